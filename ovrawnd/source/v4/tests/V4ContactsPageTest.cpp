// The older platform's contacts tab on the main panel's own layout, in a real
// window: what shows before and after the contacts are there, the search and
// the search message, the address a contact is dialled at, deleting the
// selected rows, and the info tip's timers and placement.
#include "ContainerUI.h"
#include "DialogBuilder.h"
#include "IDialogBuilderCallback.h"
#include "VerticalLayoutUI.h"
#include "chatgroup/tests/WindowShot.h"
#include "mainframe/MtcSeam.h"
#include "organization/ContactInfoDlg.h"
#include "organization/tests/ListTestWindow.h"
#include "v4/V4ContactList.h"
#include "v4/V4ContactPage.h"
#include "v4/tests/V4ContactKit.h"

using namespace v4test;
using namespace LumoraCore;

namespace {

// The gatekeeper's state as the page asks it. SetUp installs it and a test clears bGk halfway, so
// the same page is seen with and without the gatekeeper.
class CPageSeam : public IMtcSeam
{
public:
    bool IsGKConnected() override { return bGk; }
    bool bGk = true;
};

class CPanelControls : public IDialogBuilderCallback
{
public:
    explicit CPanelControls(CPaintManagerUI& pm) : m_pm(pm) {}
    CControlUI* CreateControl(LPCWSTR pstrClass) override
    {
        // The list takes the paint manager in its constructor, which is why this class holds one.
        // Any other class name gets null here.
        return wcscmp(pstrClass, L"CV4ContactList") == 0 ? new CV4ContactList(m_pm) : nullptr;
    }

private:
    CPaintManagerUI& m_pm;
};

}  // namespace

class V4ContactsPage : public V4ContactTest
{
protected:
    CListTestWindow window;
    CPageSeam seam;
    IMtcSeam* pOldSeam = nullptr;
    CV4ContactPage* page = nullptr;
    // One line per call the page asked for, kind first and then the address, such as "video 6001".
    std::vector<std::string> calls;
    int nConfirms = 0;
    // The answer the confirm sink gives. nConfirms counts the questions, refused ones included.
    bool bConfirm = true;

    void SetUp() override
    {
        V4ContactTest::SetUp();
        // The old seam is kept for TearDown. The new one is a member of this fixture, so the
        // program must not hold it once the test is over.
        pOldSeam = SetMtcSeam(&seam);
        ASSERT_TRUE(window.Create(300, 520));
        CPanelControls controls(window.m_pm);
        CDialogBuilder builder;
        CControlUI* pPanel = builder.Create(STRINGorID(1542), L"xml", &controls, &window.m_pm);
        ASSERT_NE(nullptr, pPanel);
        window.m_pm.AttachDialog(pPanel);
        window.m_pm.SetDefaultFont(L"Tahoma", 12, false, false, false);
        // Only the older platform's tabs show.
        CContainerUI* pPanelRoot = static_cast<CContainerUI*>(pPanel);
        for (int i = 0; i < pPanelRoot->GetCount(); ++i)
            pPanelRoot->GetItemAt(i)->SetVisible(std::wstring(pPanelRoot->GetItemAt(i)->GetName()) == L"V4IMLayout");
        // The cast gives null both when the name is not found and when the control is no
        // container, so one check covers both.
        CContainerUI* pPageRoot = dynamic_cast<CContainerUI*>(window.m_pm.FindControl(L"V4ContactPage"));
        ASSERT_NE(nullptr, pPageRoot);
        // Both sinks are static and capture this fixture, so TearDown has to clear them before the
        // fixture goes.
        CV4ContactPage::SetCallSink([this](const CUIString& s, bool bAudio) {
            calls.push_back((bAudio ? "audio " : "video ") + N(s));
        });
        CV4ContactPage::SetConfirmSink([this](const CUIString&, int) {
            ++nConfirms;
            return bConfirm;
        });
        page = new CV4ContactPage();
        // The page gets its root before it is registered below, so no notice from the manager
        // reaches it half set up.
        page->InitPage(pPageRoot, window.m_hWnd, &window.m_pm);
        window.m_pm.AddNotifier(page);
        window.m_pm.AddMessageFilter(page);
    }
    void TearDown() override
    {
        // The manager is told to forget the page before the page is deleted; otherwise the
        // messages pumped below and the window's own end would reach a dead object. After a SetUp
        // that stopped early the page is still null and the delete does nothing.
        window.m_pm.RemoveNotifier(page);
        window.m_pm.RemoveMessageFilter(page);
        delete page;    // it takes the contact logic with it
        cgkit::PumpWindowMessages(30);
        window.Destroy();
        CV4ContactPage::SetCallSink(nullptr);
        CV4ContactPage::SetConfirmSink(nullptr);
        SetMtcSeam(pOldSeam);
        V4ContactTest::TearDown();
    }
    CControlUI* C(const wchar_t* pszName) { return page->GetRoot()->FindSubControl(pszName); }
    // A control that is not found counts as not shown, so false can mean either.
    bool Shown(const wchar_t* pszName) { return C(pszName) && C(pszName)->IsVisible(); }
    std::vector<std::string> VisibleRows()
    {
        // Rows a search has filtered out stay in the list but are invisible, so the list's count
        // alone does not tell what the user sees. The keys come in list order.
        std::vector<std::string> v;
        for (int i = 0; i < page->GetList()->GetCount(); ++i)
            if (page->GetList()->GetItemAt(i)->IsVisible())
                v.push_back(N(page->GetList()->KeyAt(i)));
        return v;
    }
    void Search(const wchar_t* pszKey)
    {
        // Sent, not posted: the key's pointer need only live through the call, and the rows can be
        // checked right after it. The first parameter is 0 to search and 1 to end the search.
        SendMessageW(window.m_hWnd, 5201, 0, reinterpret_cast<LPARAM>(pszKey));
    }
    void ThreeContacts()
    {
        L().LoadContacts();
        // The three differ in what they can be dialled by: east has an address and a number, west
        // only an address, north neither.
        L().AddContact(Contact("east", "10.0.0.1", "6001"), false);
        L().AddContact(Contact("west", "172.16.5.9", ""), false);
        L().AddContact(Contact("north", "", ""), false);
    }
};

TEST_F(V4ContactsPage, RefreshStates)
{
    // The logic of this test's fixture was replaced by the page's: registered there.
    EXPECT_FALSE(L().IsLoaded());
    page->RefreshPage();
    EXPECT_TRUE(Shown(L"V4ContactTipCt"));
    EXPECT_FALSE(Shown(L"V4HLaySearch"));
    EXPECT_FALSE(Shown(L"V4ContactList"));
    EXPECT_EQ(std::wstring(LangText(L"STRING_PREPARING_CONTACT_LIST")), std::wstring(C(L"V4ContactTip")->GetText()));

    // From here on nothing calls RefreshPage: the page has to follow the changes in the contact
    // logic by itself.
    L().LoadContacts();
    EXPECT_TRUE(Shown(L"V4ContactTipCt")) << "loaded, but no contacts";
    cgkit::SaveShot(window.m_hWnd, L"v4_contacts_page_empty");

    L().AddContact(Contact("east", "10.0.0.1"), false);
    EXPECT_FALSE(Shown(L"V4ContactTipCt"));
    EXPECT_TRUE(Shown(L"V4HLaySearch"));
    EXPECT_TRUE(Shown(L"V4ContactList"));
    EXPECT_EQ((std::vector<std::string>{"east"}), VisibleRows());

    // Removing the last contact brings back the same state as a loaded but empty list.
    L().DeleteContact(L"east");
    EXPECT_TRUE(Shown(L"V4ContactTipCt"));
    EXPECT_FALSE(Shown(L"V4HLaySearch"));
}

TEST_F(V4ContactsPage, SearchAndTheSearchMessage)
{
    ThreeContacts();
    ASSERT_EQ((std::vector<std::string>{"east", "west", "north"}), VisibleRows());
    cgkit::SaveShot(window.m_hWnd, L"v4_contacts_page");

    // A part of the address is enough: the key is the start of west's 172.16.5.9.
    Search(L"172.16");
    EXPECT_EQ((std::vector<std::string>{"west"}), VisibleRows());
    EXPECT_FALSE(Shown(L"LabContactListTip"));

    Search(L"nothing-like-it");
    EXPECT_TRUE(Shown(L"LabContactListTip"));
    EXPECT_FALSE(Shown(L"V4ContactList"));
    cgkit::SaveShot(window.m_hWnd, L"v4_contacts_page_nomatch");
    // With the list hidden a new search does nothing until the search ends.
    Search(L"east");
    EXPECT_TRUE(Shown(L"LabContactListTip"));

    // Ending the search takes the message away and brings back all three rows, not just those of
    // the last match.
    SendMessageW(window.m_hWnd, 5201, 1, 0);
    EXPECT_FALSE(Shown(L"LabContactListTip"));
    EXPECT_EQ((std::vector<std::string>{"east", "west", "north"}), VisibleRows());

    // Read as a wildcard, this key would find north.
    Search(L"no*th");
    EXPECT_TRUE(Shown(L"LabContactListTip")) << "a key with \"*\" never matches";
    // The failed search left the list hidden, so it has to be ended before the next one can work.
    SendMessageW(window.m_hWnd, 5201, 1, 0);

    // The search bar: Enter sends the key and turns the button into the clear one.
    C(L"V4EditSearchInfo")->SetText(L"6001");
    window.m_pm.SendNotify(C(L"V4EditSearchInfo"), L"return");
    // The button's tag is its state: 0 while a click clears the search, 1 while a click starts
    // one. The key 6001 is east's number, so numbers are searched as well as addresses.
    EXPECT_EQ(0u, C(L"V4BtnSearch")->GetTag());
    EXPECT_EQ((std::vector<std::string>{"east"}), VisibleRows());
    window.m_pm.SendNotify(C(L"V4BtnSearch"), L"click");
    EXPECT_EQ(1u, C(L"V4BtnSearch")->GetTag());
    EXPECT_EQ(std::wstring(LangText(L"STRING_ENTER_SEARCH_KEYWORD")), std::wstring(C(L"V4EditSearchInfo")->GetText()));
    EXPECT_EQ((std::vector<std::string>{"east", "west", "north"}), VisibleRows());
    // The placeholder text is never searched for.
    window.m_pm.SendNotify(C(L"V4BtnSearch"), L"click");
    // A search would have turned the tag to 0; still 1, it shows that none was started.
    EXPECT_EQ(1u, C(L"V4BtnSearch")->GetTag());
}

TEST_F(V4ContactsPage, TheDialAddressRule)
{
    ThreeContacts();
    CV4ContactList* pList = page->GetList();
    ASSERT_TRUE(page->GetRoot()->IsVisible());
    ASSERT_TRUE(pList->IsVisible());
    for (const wchar_t* pszAlias : {L"east", L"west", L"north"})
    {
        Node* pNode = pList->FindItemNode(pszAlias);
        ASSERT_NE(nullptr, pNode);
        window.m_pm.SendNotify(pNode->data().list_elment, L"itemactivate");
    }
    // The number wins over the address, the address over the alias: east has both and is dialled
    // at 6001, west at its address, and north, with neither, by its name.
    EXPECT_EQ((std::vector<std::string>{"video 6001", "video 172.16.5.9", "video north"}), calls);

    // From the menu, only with the gatekeeper.
    calls.clear();
    // A bare control plays the menu row: the page reads the command from its name and the node
    // from its tag.
    CControlUI item;
    item.SetName(L"AudioCall");
    item.SetTag(reinterpret_cast<UINT_PTR>(pList->FindItemNode(L"east")));
    EXPECT_TRUE(page->OnMenuCommand(&item));
    seam.bGk = false;
    // The command is still taken without the gatekeeper, so the result is true; that no call was
    // made shows only in the single entry checked below.
    EXPECT_TRUE(page->OnMenuCommand(&item));
    EXPECT_EQ((std::vector<std::string>{"audio 6001"}), calls);
    item.SetName(L"NoSuchCommand");
    EXPECT_FALSE(page->OnMenuCommand(&item));
}

TEST_F(V4ContactsPage, ThreeSelectedRowsAreDeletedWhereverTheyAre)
{
    L().LoadContacts();
    for (const char* psz : {"a", "b", "c", "d", "e", "f"})
        L().AddContact(Contact(psz), false);
    CV4ContactList* pList = page->GetList();
    ASSERT_EQ(6, pList->GetCount());
    pList->SetMultiSelectItem(true);
    // Ctrl held, as a user adds rows to the selection.
    BYTE keys[256] = {};
    // The thread's whole key table is read, only Ctrl is changed, and the table is written back.
    // The high bit, 0x80, marks a key as down.
    GetKeyboardState(keys);
    keys[VK_CONTROL] = 0x80;
    SetKeyboardState(keys);
    // The rows are a, c and f. Deleting by these positions one after another would go wrong: with
    // a gone, c has moved from 2 to 1.
    for (int i : {0, 2, 5})
        pList->SelectItem(i);
    keys[VK_CONTROL] = 0;
    SetKeyboardState(keys);
    ASSERT_EQ(3u, pList->GetSelectItems().size());

    bConfirm = false;
    // Refused, the delete reports false and all six contacts stay.
    EXPECT_FALSE(page->DeleteSelectedContacts());
    EXPECT_EQ(6, L().GetContactCount());
    bConfirm = true;
    EXPECT_TRUE(page->DeleteSelectedContacts());
    // One question for each delete, not for each row: two attempts on three rows make two.
    EXPECT_EQ(2, nConfirms);
    EXPECT_EQ((std::vector<std::string>{"b", "d", "e"}), Aliases(L().GetContactList()));
    EXPECT_EQ((std::vector<std::string>{"b", "d", "e"}), VisibleRows());
    // The logic, the list and the saved file are checked apart, since each could keep a deleted
    // contact on its own.
    EXPECT_EQ((std::vector<std::string>{"b", "d", "e"}), Aliases(manager->FileRecords()));
}

TEST_F(V4ContactsPage, TheInfoTipsTimersAndPlacement)
{
    ThreeContacts();
    Node* pNode = page->GetList()->FindItemNode(L"west");
    ASSERT_NE(nullptr, pNode);
    CControlUI* pIcon = pNode->data().list_elment->FindSubControl(L"ContactIcon");
    ASSERT_NE(nullptr, pIcon);
    cgkit::PumpWindowMessages(50);
    RECT rc = pIcon->GetPos();
    // The icon's place is in the window's coordinates and the cursor's is in the screen's. The
    // rectangle is converted as two points.
    MapWindowPoints(window.m_hWnd, nullptr, reinterpret_cast<POINT*>(&rc), 2);
    // The notice below is sent by hand, but the real cursor is put on the icon too, because the
    // tip stays or closes by where the cursor is.
    SetCursorPos((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
    window.m_pm.SendNotify(pIcon, L"mouseenter");
    cgkit::PumpWindowMessages(600);
    EXPECT_EQ(nullptr, page->GetInfoTip()) << "not before a second";
    // A loaded machine's timers come late, never early: wait for what they bring.
    auto pumpUntil = [](auto done) {
        // Gives up after five seconds. The unsigned difference holds even when the tick count
        // wraps: from 0xFFFFFFF0 to 0x10 is 32 ms. The condition is asked once more on return, so
        // one met in the last pump still counts.
        for (DWORD t0 = GetTickCount(); !done() && GetTickCount() - t0 < 5000;)
            cgkit::PumpWindowMessages(20);
        return done();
    };
    pumpUntil([&] { return page->GetInfoTip() != nullptr; });
    ASSERT_NE(nullptr, page->GetInfoTip());
    HWND hTip = page->GetInfoTip()->GetHWND();
    EXPECT_TRUE(IsWindowVisible(hTip));
    // No room on the left of the window at the screen's edge: the tip goes right of it.
    RECT rcTip = {}, rcMain = {};
    GetWindowRect(hTip, &rcTip);
    GetWindowRect(window.m_hWnd, &rcMain);
    EXPECT_EQ(rcMain.right, rcTip.left);
    // The icon's top is already in screen coordinates here; the tip starts 6 pixels above it.
    EXPECT_EQ(rc.top - 6, rcTip.top);
    EXPECT_EQ(400, rcTip.right - rcTip.left);
    cgkit::SaveShot(hTip, L"v4_contact_tip");

    // Still over the icon it stays; away from both it closes.
    cgkit::PumpWindowMessages(400);
    EXPECT_TRUE(IsWindowVisible(hTip));
    // The tip covers the 400 pixels right of the window, so 600 is beyond both the tip and the
    // icon.
    SetCursorPos(rcMain.right + 600, rcMain.bottom - 5);
    EXPECT_TRUE(pumpUntil([&] { return !IsWindowVisible(hTip); }));

    // Several rows selected: no tip.
    page->GetList()->SetMultiSelectItem(true);
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    keys[VK_CONTROL] = 0x80;
    SetKeyboardState(keys);
    page->GetList()->SelectItem(0);
    page->GetList()->SelectItem(1);
    keys[VK_CONTROL] = 0;
    SetKeyboardState(keys);
    ASSERT_EQ(2u, page->GetList()->GetSelectItems().size());
    SetCursorPos((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
    window.m_pm.SendNotify(pIcon, L"mouseenter");
    // Longer than the second after which a single row's tip came up, so a tip that was still due
    // would have shown by now.
    cgkit::PumpWindowMessages(1300);
    // False for a hidden window and for a destroyed one alike, so the check holds whichever way
    // the tip was closed.
    EXPECT_FALSE(IsWindowVisible(hTip));
}
