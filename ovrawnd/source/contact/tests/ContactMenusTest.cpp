// The contact list's right-click menus on a small world: which menu a click
// opens, its items in order, what is left out or greyed, and the sub-menus
// of groups. With VELMORA_TEST_OUT set, menus.txt lists every case's menu and
// contact-menu.bmp shows a contact menu.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "ContainerUI.h"
#include "MenuElementUI.h"
#include "MenuUI.h"
#include "MenuWnd.h"
#include "PaintManagerUI.h"
#include "VerticalLayoutUI.h"
#include "ZqvMtImTypes.h"
#include "contact/ContactPage.h"
#include "contact/tests/ContactRowsKit.h"
#include "mainframe/MtcSeam.h"
#include "organization/ContactGroup.h"
#include "organization/ContactList.h"
#include "organization/ContactLogic.h"
#include "organization/tests/ListTestWindow.h"
#include "popup/LangText.h"
#include "mainpanel/tests/ThreadWindows.h"

using namespace LumoraCore;

namespace {

// The fixed count that SetUp gives CContactLogic as its known-group counter. It equals the groups
// SetUp adds by hand, 1, 7 and 8; group 999 is not in it.
size_t MenusTestKnownGroups() { return 3; }

// Keeps only the low byte of each wide character, so the result is exact for ASCII alone. It is
// used on control names, such as ShowType or a group's sn, and not on captions, which may be
// translated.
std::string MenusTestNarrow(const CStdString& s)
{
    std::string out;
    for (const wchar_t* p = s.GetData(); *p; ++p)
        out += static_cast<char>(*p);
    return out;
}

// The middleware as the menus ask it: numbers are phone contacts, ghost@im
// is unknown, and the group call's readiness is the test's to set.
class MenusTestSeam : public IMtcSeam
{
public:
    // Each case sets bReady before its menu is built; the group-in-call case sets it to false and
    // expects GroupCall greyed rather than left out.
    bool IsGroupCallReady() override { return bReady; }
    int GetContactInfo(const char* pszKey, tagTImMemberInfo_Api* pt) override
    {
        // The record stays untouched for this key. The unknown-contact case still expects the
        // items of an account contact, only with its own group 8 in place of 7 left out of the
        // sub-menus.
        if (strcmp(pszKey, "ghost@im") == 0)
            return 1;
        pt->dwContactType = 1;
        return 0;
    }
    int FindContactByNumber(const char*, tagTImMemberInfo_Api* pt) override
    {
        // The same type that SetUp gives 13800138000 in the model, so the seam and the model agree
        // that it is a phone contact.
        pt->dwContactType = 2;
        return 0;
    }
    bool bReady = true;
};

// Fixture with a real window, a real list and the page over the CContactLogic singleton. The model
// is shared by the whole process, so it is reset both before and after each test. The page is a
// member, so it is destroyed only after TearDown has taken the window and the seam away.
class ContactMenusTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Put in before the window, model and page exist, so that their questions reach m_seam
        // from the start. The seam that was there is kept for TearDown.
        m_pOldSeam = SetMtcSeam(&m_seam);
        // When this fails the test body is skipped but TearDown still runs, with m_pRoot and
        // m_pList still null.
        ASSERT_TRUE(m_window.Create(300, 600));
        CContactLogic::SetKnownGroupCounter(&MenusTestKnownGroups);
        CContactLogic& model = CContactLogic::Instance();
        model.Reset();
        AddGroup("1", LangText(L"STRING_UNGROUPED_CONTACT_GROUP"));
        AddGroup("7", L"Amber");
        AddGroup("8", L"Birch");
        // No AddGroup call makes group 999, the recent contacts. The tests count it as the fourth
        // group, after 1, 7 and 8, and the last AddPerson below files peer@im in it.
        model.LoadRecentContacts();
        AddPerson("lone@im", "1", 1);
        AddPerson("peer@im", "7", 1);
        AddPerson("13800138000", "7", 2);
        AddPerson("ghost@im", "8", 1);
        // The same jid is now in groups 7 and 999. A test can click the person as an ordinary or
        // as a recent contact, which is why PersonRow needs the group as well as the jid.
        AddPerson("peer@im", "999", 1);

        // The fixture does not delete the controls it makes: the list is handed to the root, and
        // the root to the paint manager through AttachDialog.
        m_pRoot = new CVerticalLayoutUI;
        m_pRoot->SetBkColor(0xFFFFFFFF);
        m_pList = new CContactList(m_window.m_pm);
        m_pList->SetName(L"ContactList");
        m_pList->SetAttribute(L"header", L"hidden");
        m_pList->SetMultiSelectItem(true);
        m_pRoot->Add(m_pList);
        m_window.m_pm.AttachDialog(m_pRoot);
        // The list must have its name and its place in the tree by now, since the page gets only
        // the root. The rows that the next loop looks up exist after this call.
        m_page.InitPage(m_pRoot, m_window.m_hWnd, &m_window.m_pm);
        // Unfolds the groups so that their contact rows are shown; a group without a row is
        // skipped.
        for (const wchar_t* sn : {L"1", L"7", L"8", L"999"})
            if (Node* g = m_pList->FindGroupNode(sn))
                m_pList->SetChildVisible(g, true);
        POINT pt = {40, 40};
        ClientToScreen(m_window.m_hWnd, &pt);
        SetCursorPos(pt.x, pt.y);
    }
    void TearDown() override
    {
        // The listener goes first, so that emptying the model does not call into a page whose
        // window is about to be destroyed.
        CContactLogic::Instance().SetListener(nullptr);
        CContactLogic::Instance().Reset();
        CContactLogic::SetKnownGroupCounter(nullptr);
        m_window.Destroy();
        // Comes last, so that anything asked while the window goes down is still answered by
        // m_seam.
        SetMtcSeam(m_pOldSeam);
    }
    static void AddGroup(const char* sn, const wchar_t* name) { contactrows::AddGroup(sn, name); }
    // Puts a contact straight into the model. The member sn joins group and jid, so peer@im is
    // "s-7-peer@im" in one group and "s-999-peer@im" in the other, and the two entries stay
    // distinct.
    static void AddPerson(const char* jid, const char* group, uint32_t type)
    {
        tagTImMemberInfo_Api m = {};
        snprintf(m.achMemberSn, sizeof(m.achMemberSn), "s-%s-%s", group, jid);
        strcpy(m.achJid, jid);
        strcpy(m.tAccount.achName, jid);
        m.dwContactType = type;
        CContactLogic::Instance().AddContact(m, group, 0);
    }
    Node* GroupRow(const wchar_t* sn) const { return m_pList->FindGroupNode(sn); }
    Node* PersonRow(const wchar_t* sn, const wchar_t* jid) const { return m_pList->FindContactNode(sn, jid); }
    int IndexOf(Node* n) const { return m_pList->GetItemIndex(n->data().list_elment); }
    // Selects the rows as Ctrl-clicks do.
    void Select(const std::vector<Node*>& rows) { contactrows::Select(m_pList, rows); }

    // "a,!b,c[x,y]": names in order, greyed ones marked, sub-menus bracketed.
    static std::string Items(CContainerUI* pBox)
    {
        std::string s;
        // A null box gives an empty string, which fails the comparison in the test instead of
        // crashing here.
        for (int i = 0; pBox && i < pBox->GetCount(); ++i)
        {
            CControlUI* p = pBox->GetItemAt(i);
            // Menu items are told from other controls by their interface, not by name. A separator
            // is not an item but is kept by its name, since its place is part of the expected
            // order; other controls are passed over.
            const bool bItem = p->GetInterface(L"MenuElement") != nullptr;
            if (!bItem && p->GetName() != L"Separator")
                continue;
            // The comma is left out before the first entry only. A greyed MoveContact holding
            // groups 1 and 8 gives "!MoveContact" here, and the recursion below adds "[1,8]"; a
            // parent without sub-items would end in "[]".
            s += (s.empty() ? "" : ",") + std::string(p->IsEnabled() ? "" : "!") + MenusTestNarrow(p->GetName());
            // A parent item wears the parent's background, empty sub-menu or not.
            if (bItem && std::wstring(p->GetBkImage()).find(L"IDB_PARENT_MENU_ITEM") != std::wstring::npos)
                s += "[" + Items(static_cast<CContainerUI*>(p)) + "]";
        }
        return s;
    }
    // Closes synchronously and then pumps, so that what the closing posts is handled before the
    // next menu opens. A null menu, or one whose window has gone, is accepted.
    static void Close(CMenuWnd* pMenu)
    {
        if (pMenu && pMenu->GetHWND())
            SendMessageW(pMenu->GetHWND(), WM_CLOSE, 0, 0);
        CListTestWindow::Pump();
    }
    // Lines gather in case order, including those of cases whose comparison failed, because
    // EXPECT_EQ does not stop the test.
    void Record(const char* name, const std::string& items) { m_lines.push_back(std::string(name) + "\t" + items); }
    void WriteMenus()
    {
        // Without the variable, or when the file cannot be opened, nothing is written and the
        // test's result does not change.
        const char* dir = getenv("VELMORA_TEST_OUT");
        if (!dir)
            return;
        FILE* f = fopen((std::string(dir) + "\\menus.txt").c_str(), "w");
        if (!f)
            return;
        for (const std::string& l : m_lines)
            fprintf(f, "%s\n", l.c_str());
        fclose(f);
    }

    MenusTestSeam m_seam;
    IMtcSeam* m_pOldSeam = nullptr;
    CListTestWindow m_window;
    CVerticalLayoutUI* m_pRoot = nullptr;
    CContactList* m_pList = nullptr;
    CContactPage m_page;
    std::vector<std::string> m_lines;
};

TEST_F(ContactMenusTest, EachClickOpensItsMenuWithItsItems)
{
    Node* pUngrouped = GroupRow(L"1");
    Node* pSeven = GroupRow(L"7");
    Node* pRecent = GroupRow(L"999");
    Node* pLone = PersonRow(L"1", L"lone@im");
    Node* pPeer = PersonRow(L"7", L"peer@im");
    Node* pPhone = PersonRow(L"7", L"13800138000");
    Node* pGhost = PersonRow(L"8", L"ghost@im");
    Node* pRecentPeer = PersonRow(L"999", L"peer@im");
    // Checked before the table is built, because the loop dereferences the clicked nodes and a
    // null there means the empty area, which would silently test another menu.
    for (Node* n : {pUngrouped, pSeven, pRecent, pLone, pPeer, pPhone, pGhost, pRecentPeer})
        ASSERT_NE(nullptr, n);

    // The ShowType sub-menu lists the recent group 999 too, while the move and copy sub-menus
    // below leave it out as a target.
    const std::string kType = "ShowType[ShowAllContact,ShowOnline,Separator,1,7,8,999],AddContact,AddContactGroup,"
                              "Separator,CreateConf";
    const std::string kGroup = "AddContact,AddContactGroup,Separator,GroupChat,GroupCall";
    // The menu for a contact in group 7. Its own group is no target, so of 1, 7 and 8 only 1 and 8
    // remain.
    const std::string kContact = "VideoCall,AudioCall,SendContactMsg,MsgManger,RenameContact,MoveContact[1,8],"
                                 "CopyContact[1,8],DelContact,Separator,AddContact,AddContactGroup,Separator,"
                                 "ViewDetailInfo";
    // One right-click: the rows selected beforehand, the row hit, the state of the call and of the
    // page's flags, and the menu in the notation of Items. The name labels failures and the lines
    // of menus.txt.
    struct Case
    {
        const char* name;
        std::vector<Node*> selected;
        Node* clicked;  // null: the empty area of the list
        bool bReady;
        bool bFlags;
        std::string expected;
    };
    // The multi-select rows show how targets are chosen. Peer and phone are both in 7, so 7 drops
    // out and [1,8] is left; lone is in 1 and peer in 7, so there is no common group to drop and
    // [1,7,8] stays. With a recent contact in the selection, moving is not offered, only copying
    // and deleting.
    const Case cases[] = {
        {"empty-area", {}, nullptr, true, false, kType},
        {"empty-area-with-selection", {pPeer, pGhost}, nullptr, true, false, kType},
        {"group", {pSeven}, pSeven, true, false, kGroup + ",RenameGroup,DelGroup"},
        {"group-in-call", {pSeven}, pSeven, false, false,
         "AddContact,AddContactGroup,Separator,GroupChat,!GroupCall,RenameGroup,DelGroup"},
        {"ungrouped-group", {pUngrouped}, pUngrouped, true, false, kGroup},
        {"group-multi-select", {pPeer, pGhost}, pSeven, true, false, "AddContact,AddContactGroup"},
        {"recent-group-multi-select", {pPeer, pGhost}, pRecent, true, false, kGroup + ",ClearRecentContact"},
        {"account-contact", {pPeer}, pPeer, true, false, kContact},
        {"phone-contact", {pPhone}, pPhone, true, false,
         "VideoCall,AudioCall,RenameContact,MoveContact[1,8],CopyContact[1,8],DelContact,Separator,AddContact,"
         "AddContactGroup"},
        {"unknown-contact", {pGhost}, pGhost, true, false,
         "VideoCall,AudioCall,SendContactMsg,MsgManger,RenameContact,MoveContact[1,7],CopyContact[1,7],DelContact,"
         "Separator,AddContact,AddContactGroup,Separator,ViewDetailInfo"},
        {"contact-four-flags", {pPeer}, pPeer, true, true,
         "!VideoCall,!AudioCall,!SendContactMsg,MsgManger,!RenameContact,!MoveContact[1,8],!CopyContact[1,8],"
         "!DelContact,Separator,!AddContact,!AddContactGroup,Separator,ViewDetailInfo"},
        {"ungrouped-contact", {pLone}, pLone, true, false,
         "VideoCall,AudioCall,SendContactMsg,MsgManger,RenameContact,MoveContact[7,8],CopyContact[7,8],DelContact,"
         "Separator,AddContact,AddContactGroup,Separator,ViewDetailInfo"},
        {"recent-contact", {pRecentPeer}, pRecentPeer, true, false,
         "VideoCall,AudioCall,SendContactMsg,MsgManger,CopyContact[1,7,8],DelContact,Separator,AddContact,"
         "AddContactGroup,Separator,ViewDetailInfo"},
        {"recent-contact-four-flags", {pRecentPeer}, pRecentPeer, true, true,
         "!VideoCall,!AudioCall,!SendContactMsg,MsgManger,!CopyContact[1,7,8],!DelContact,Separator,!AddContact,"
         "!AddContactGroup,Separator,ViewDetailInfo"},
        {"multi-select-one-group", {pPeer, pPhone}, pPeer, true, false,
         "DelSelectContact,MoveSelectContact[1,8],CopySelectContact[1,8]"},
        {"multi-select-several-groups", {pLone, pPeer}, pPeer, true, false,
         "DelSelectContact,MoveSelectContact[1,7,8],CopySelectContact[1,7,8]"},
        {"multi-select-with-recent", {pRecentPeer, pGhost}, pRecentPeer, true, false,
         "DelSelectContact,CopySelectContact[1,7,8]"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Select(c.selected);
        m_seam.bReady = c.bReady;
        // The four flags are set by hand, so the greying is tested apart from the presence and
        // call state they normally follow. They are assigned in every round, so a case with flags
        // does not leak into the next.
        m_page.m_bNoVideoCall = m_page.m_bNoAudioCall = m_page.m_bNoChat = m_page.m_bNoContactEdit = c.bFlags;
        // For the empty area the list itself is passed as the clicked control, as the sender of
        // such a click would be.
        CMenuWnd* pMenu = m_page.ShowMenuForRow(c.clicked ? static_cast<CControlUI*>(c.clicked->data().list_elment) : m_pList);
        ASSERT_NE(nullptr, pMenu);
        const std::string items = Items(pMenu->GetMenuRoot());
        EXPECT_EQ(c.expected, items);
        Record(c.name, items);
        if (strcmp(c.name, "contact-four-flags") == 0)
            CListTestWindow::SaveWindowShot(pMenu->GetHWND(), L"contact-menu-greyed.bmp");
        // Each round closes its menu, so only one is open when the next case selects its rows.
        Close(pMenu);
    }
    WriteMenus();
}

TEST_F(ContactMenusTest, ItemsCarryTheirRowGroupsAndLooks)
{
    Node* pPeer = PersonRow(L"7", L"peer@im");
    ASSERT_NE(nullptr, pPeer);
    Select({pPeer});
    CMenuWnd* pMenu = m_page.ShowContactMenu(pPeer);
    ASSERT_NE(nullptr, pMenu);
    EXPECT_EQ(550, pMenu->GetMaxHeight());
    CMenuUI* pRoot = pMenu->GetMenuRoot();
    ASSERT_NE(nullptr, pRoot);
    CContainerUI* pMove = nullptr;
    for (int i = 0; i < pRoot->GetCount(); ++i)
    {
        CControlUI* p = pRoot->GetItemAt(i);
        // Separators are checked for height only; they carry neither a row nor a command.
        if (p->GetName() == L"Separator")
        {
            EXPECT_EQ(1, p->GetFixedHeight());
            continue;
        }
        EXPECT_EQ(32, p->GetFixedHeight()) << MenusTestNarrow(p->GetName());
        // The tag is the clicked row's Node pointer stored as an integer. AddContactGroup and the
        // two sub-menu parents are expected to hold 0, every other item the row.
        const bool bTagged = p->GetName() != L"AddContactGroup" && p->GetName() != L"MoveContact" &&
                             p->GetName() != L"CopyContact";
        EXPECT_EQ(bTagged ? reinterpret_cast<UINT_PTR>(pPeer) : 0u, p->GetTag()) << MenusTestNarrow(p->GetName());
        if (p->GetName() == L"MoveContact")
            pMove = static_cast<CContainerUI*>(p);
    }
    ASSERT_NE(nullptr, pMove);
    EXPECT_NE(std::wstring::npos, std::wstring(pMove->GetBkImage()).find(L"IDB_PARENT_MENU_ITEM_NORMAL_BK"));
    // Fatal on a wrong count, because the next line reads the second entry. The contact is in 7,
    // so the entries are 1 and then 8.
    ASSERT_EQ(2, pMove->GetCount());
    CControlUI* pSub = pMove->GetItemAt(1);
    // A sub-item holds the whole command: its name is the target group's sn, its text the group's
    // caption, its user data the parent's command and its tag the contact's row.
    EXPECT_EQ(L"8", std::wstring(pSub->GetName().GetData()));
    EXPECT_EQ(L"Birch", std::wstring(pSub->GetText().GetData()));
    EXPECT_EQ(L"MoveContact", std::wstring(pSub->GetUserData().GetData()));
    EXPECT_EQ(reinterpret_cast<UINT_PTR>(pPeer), pSub->GetTag());
    EXPECT_FALSE(pSub->IsVisible());  // shown only in the parent's sub-menu
    // Lets the menu handle its pending messages before the picture is taken.
    CListTestWindow::Pump();
    CListTestWindow::SaveWindowShot(pMenu->GetHWND(), L"contact-menu.bmp");
    Close(pMenu);
}

TEST_F(ContactMenusTest, RecentSelectionIsSeenOnlyOnContactRows)
{
    Node* pRecent = GroupRow(L"999");
    Node* pRecentPeer = PersonRow(L"999", L"peer@im");
    Node* pPeer = PersonRow(L"7", L"peer@im");
    Select({});
    EXPECT_FALSE(m_page.IsRecentContactSelected());
    // The recent group's own row and an ordinary contact are both selected, yet neither counts: a
    // group row is no contact, and peer@im here is the one in group 7.
    Select({pRecent, pPeer});
    EXPECT_FALSE(m_page.IsRecentContactSelected());
    // One contact row under 999 is enough, whatever else is selected.
    Select({pPeer, pRecentPeer});
    EXPECT_TRUE(m_page.IsRecentContactSelected());
}

TEST_F(ContactMenusTest, ARightClickReachesThePageThroughItsNotifications)
{
    // Only this test registers the page, since the others call its methods directly. It is removed
    // again at the end, before the fixture takes the window down.
    m_window.m_pm.AddNotifier(&m_page);
    const struct
    {
        Node* pRow;  // null: the list's empty area
        const char* first;
    } cases[] = {{nullptr, "ShowType"}, {GroupRow(L"8"), "AddContact"}, {PersonRow(L"8", L"ghost@im"), "VideoCall"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.first);
        Select({});
        CControlUI* pSender = c.pRow ? static_cast<CControlUI*>(c.pRow->data().list_elment) : m_pList;
        m_window.m_pm.SendNotify(pSender, L"rbuttonup", 0, 0, false);
        // The menu may take a moment to open on a busy machine.
        HWND hMenu = nullptr;
        // Polls up to 250 times with a 20 ms sleep, about five seconds, and stops at the first
        // menu window found. Pumping in between lets the menu be created on this thread.
        for (int i = 0; i < 250 && !(hMenu = ThreadWindow(L"CMenuWnd")); ++i)
        {
            CListTestWindow::Pump();
            Sleep(20);
        }
        CMenuWnd* pMenu = CMenuWnd::FromHandle(hMenu);
        ASSERT_NE(nullptr, pMenu);
        // Position 0 means the menu's text begins with the expected item, which is enough to tell
        // the three menus apart.
        EXPECT_EQ(0u, Items(pMenu->GetMenuRoot()).find(c.first));
        Close(pMenu);
        // The window must really be gone, or the next round's poll would find this menu instead of
        // its own.
        EXPECT_EQ(nullptr, ThreadWindow(L"CMenuWnd"));
    }
    m_window.m_pm.RemoveNotifier(&m_page);
}

TEST_F(ContactMenusTest, AThousandGroupsFillTheSubMenus)
{
    // 996 new groups and the four from SetUp, 1, 7, 8 and 999, make 1000. They all share one
    // caption, so only the sn tells them apart.
    for (int i = 0; i < 996; ++i)
    {
        char sn[16];
        snprintf(sn, sizeof(sn), "g%d", i);
        AddGroup(sn, L"Group");
    }
    ASSERT_EQ(1000u, CContactLogic::Instance().GetGroupList().size());
    // The groups were added to the model behind the list's back, so the rows are built anew, and
    // the contact's row is looked up only afterwards.
    m_page.RebuildContactList();
    Node* pPeer = PersonRow(L"7", L"peer@im");
    ASSERT_NE(nullptr, pPeer);
    Select({pPeer});
    CMenuWnd* pMenu = m_page.ShowContactMenu(pPeer);
    ASSERT_NE(nullptr, pMenu);
    CMenuUI* pRoot = pMenu->GetMenuRoot();
    // Starting at -1 tells a missing item from a sub-menu that is there but empty, which would
    // give 0.
    int nMove = -1;
    int nCopy = -1;
    for (int i = 0; i < pRoot->GetCount(); ++i)
    {
        CControlUI* p = pRoot->GetItemAt(i);
        if (p->GetName() == L"MoveContact")
            nMove = static_cast<CContainerUI*>(p)->GetCount();
        if (p->GetName() == L"CopyContact")
            nCopy = static_cast<CContainerUI*>(p)->GetCount();
    }
    // Every group but the contact's own and the recent contacts.
    EXPECT_EQ(998, nMove);
    EXPECT_EQ(998, nCopy);
    Close(pMenu);
}

}  // namespace
