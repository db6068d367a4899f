// The contact page in a real window on a small world: its notify dispatch,
// what a row may offer, the information card's timers with the cursor put
// where a user's pointer would be, batch moves and deletions on injected
// ticks, dragging and dropping, and the chat-group view's menus.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "AppWindow.h"
#include "ChatRecords.h"
#include "ContainerUI.h"
#include "MenuElementUI.h"
#include "MenuUI.h"
#include "MenuWnd.h"
#include "VerticalLayoutUI.h"
#include "ZqvMtImTypes.h"
#include "chatdlg/ChatMsgFields.h"
#include "chatgroup/ChatGroupList.h"
#include "chatgroup/ChatGroupLogic.h"
#include "chatgroup/tests/ChatGroupTestKit.h"
#include "contact/ContactPage.h"
#include "contact/tests/ContactRowsKit.h"
#include "msgbox/MsgBoxLogic.h"
#include "controls/FlashLabelUI.h"
#include "controls/PictureUI.h"
#include "mainframe/MtcSeam.h"
#include "organization/BaseContact.h"
#include "organization/ContactGroup.h"
#include "organization/ContactInfoDlg.h"
#include "organization/ContactList.h"
#include "organization/ContactLogic.h"
#include "organization/dialogs/DelContactDlg.h"
#include "organization/tests/ListTestWindow.h"
#include "msgmgr/RenameChatGroupDlg.h"
#include "popup/LangText.h"
#include "mainpanel/tests/ThreadWindows.h"

using namespace LumoraCore;

namespace contactpage {

// The count given to the model as its known groups: 1, 7 and 8, the ones SetUp adds by hand.
size_t PageKnownGroups() { return 3; }

// The middleware as the page reaches it; every roster request is noted.
class CPageSeam : public IMtcSeam
{
public:
    // Gives out the address of tSelf, so what SetUp or a test writes there later is what the page
    // reads.
    const TAccountInfo* GetSelfDetailInfo() override { return &tSelf; }
    int GetPreLoginPlatformType() override { return nPlatform; }
    bool IsGKConnected() override { return bGk; }
    bool IsCalling() override { return bCalling; }
    bool IsWaitAnswer() override { return false; }
    // Derived from the two kinds of conference, so a case that sets only bP2P or bMConf cannot
    // contradict itself here.
    bool IsInConf() override { return bP2P || bMConf; }
    bool IsInP2PConf() override { return bP2P; }
    bool IsInMConf() override { return bMConf; }
    bool IsChairman() override { return bChair; }
    bool IsVideoCall() override { return bVideoConf; }
    bool IsUpdateDownloading() override { return false; }
    bool IsImConnected() override { return bIm; }
    bool IsLoginV4() override { return bV4; }
    uint32_t GetAccountRightB() override { return dwRightB; }
    int GetRosterSize() override { return nRoster; }
    // Knows every key. The record is zeroed first, and its sn is "sn-" with at most twelve
    // characters of the key, so "peer@im" gives "sn-peer@im", which the watch-result test finds
    // again in the DelContact request.
    int GetContactInfo(const char* pszKey, tagTImMemberInfo_Api* pt) override
    {
        memset(pt, 0, sizeof(*pt));
        snprintf(pt->achMemberSn, sizeof(pt->achMemberSn), "sn-%.12s", pszKey);
        snprintf(pt->achJid, sizeof(pt->achJid), "%s", pszKey);
        snprintf(pt->tAccount.achJid, sizeof(pt->tAccount.achJid), "%s", pszKey);
        pt->dwContactType = 1;
        return 3;
    }
    int GetAccountInfo(const char* pszKey) override
    {
        calls.push_back(std::string("GetAccountInfo ") + pszKey);
        return 1;
    }
    // Every peer is in the same state, dwPeerState; only that field of the caller's record is
    // written.
    int GetContactState(const char*, TContactState* pt, uint8_t) override
    {
        pt->dwState = dwPeerState;
        return 1;
    }
    int AddContact(const tagTImMemberInfo_Api* p) override
    {
        // Notes the jid and the target group, as in "AddContact recent@im to 8". FieldUtf8 gets
        // each field's size along with the field.
        calls.push_back("AddContact " + FieldUtf8(p->achJid, sizeof(p->achJid)) + " to " +
                        FieldUtf8(p->achGroupSn, sizeof(p->achGroupSn)));
        return 1;
    }
    int MoveContact(const char* pszSn, const char* pszFrom, const char* pszTo) override
    {
        calls.push_back(std::string("MoveContact ") + pszSn + " " + pszFrom + " " + pszTo);
        return 1;
    }
    int DelContact(const char* pszSn) override
    {
        calls.push_back(std::string("DelContact ") + pszSn);
        return 1;
    }
    void DelRecentContact(const CUIString& s) override
    {
        // The request is noted before the switch is looked at, so it shows in Calls() whether or
        // not the model is told.
        calls.push_back("DelRecentContact " + ToUtf8(static_cast<const wchar_t*>(s)));
        // Off by default, so most tests see the request alone and the row stays. When on, the
        // model drops the contact while the page is still inside its own deletion.
        if (!bRemovesRecent)
            return;
        // The middleware tells the model before it returns.
        tagTImMemberInfo_Api t = {};
        snprintf(t.achJid, sizeof(t.achJid), "%s", ToUtf8(static_cast<const wchar_t*>(s)).c_str());
        CContactLogic::Instance().DeleteRecentContact(t);
    }
    int MoveBatchContact(const std::vector<CUIString>& v, const char* pszGroupSn) override
    {
        // Only the number of contacts and the target are noted, as in "MoveBatch 64 to 7", because
        // the tests check the size of the steps.
        calls.push_back("MoveBatch " + std::to_string(v.size()) + " to " + pszGroupSn);
        return 1;
    }
    int DelBatchContact(const std::vector<CUIString>& v) override
    {
        calls.push_back("DelBatch " + std::to_string(v.size()));
        return 1;
    }
    CUIString GetShowNameById(const CUIString& s) override { return s; }
    std::vector<TChatRoomMember> GetChatRoomMembers(const char* pszRoomId) override
    {
        std::vector<TChatRoomMember> v;
        // Ownership comes from here. own-room has self@im, the jid SetUp gives tSelf, as its
        // owner; any other room has no members, so the user does not own it.
        if (strcmp(pszRoomId, "own-room") == 0)
        {
            TChatRoomMember m = {};
            strcpy(m.achJid, "self@im");
            m.bOwner = 1;
            v.push_back(m);
        }
        return v;
    }
    // Joins the requests in the order they came; an empty string means that none was sent.
    std::string Calls() const
    {
        std::string s;
        for (const std::string& c : calls)
            s += (s.empty() ? "" : ",") + c;
        return s;
    }

    // The defaults describe a connected user with no call and no conference. A test changes just
    // the fields it is about, and each test starts with a new seam because the seam is a fixture
    // member.
    TAccountInfo tSelf = {};
    int nPlatform = 2, nRoster = 10;
    bool bGk = true, bCalling = false, bP2P = false, bMConf = false, bChair = false, bVideoConf = true;
    bool bIm = true, bV4 = false, bRemovesRecent = false;
    uint32_t dwRightB = 0, dwPeerState = 3;
    std::vector<std::string> calls;
};

// Fixture for the whole page: contact list, chat-group view and a recording seam in a real window.
// Most tests feed the page through Send and Tick and then read m_seam.calls, the last tip or the
// state of the rows.
class ContactPage : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_pOldSeam = SetMtcSeam(&m_seam);
        // Must be the jid that GetChatRoomMembers names as the owner of own-room, or the menus
        // would treat that room as someone else's.
        strcpy(m_seam.tSelf.achJid, "self@im");
        m_seam.tSelf.bEnableCall = 1;
        SetChatGroupRequests(&m_requests);
        CChatGroupLogic::Instance().ResetForTest();
        ASSERT_TRUE(m_window.Create(300, 700));
        // Placed at x 500 to leave room on the left for the information card, which opens 400
        // pixels left of the icon: its left edge is then at least 100 and stays on the screen.
        SetWindowPos(m_window.m_hWnd, nullptr, 500, 0, 300, 700, SWP_NOZORDER);
        CContactLogic::SetKnownGroupCounter(&PageKnownGroups);
        CContactLogic& model = CContactLogic::Instance();
        model.Reset();
        contactrows::AddGroup("1", L"Ungrouped");
        contactrows::AddGroup("7", L"Amber");
        contactrows::AddGroup("8", L"Birch");
        model.LoadRecentContacts();
        // The last argument is the presence the row tests rely on: peer@im with 3 is offered
        // everything, dnd@im with 4 only chat. The phone contact has no number in its account and
        // state 0.
        AddPerson("peer@im", "7", 1, "1002", 3);
        AddPerson("dnd@im", "7", 1, "1003", 4);
        AddPerson("13800138000", "7", 2, "", 0);
        AddPerson("recent@im", "999", 1, "1005", 3);

        // The tree is built completely, names included, before InitPage below, because the page
        // gets nothing but the root to work from.
        m_pRoot = new CVerticalLayoutUI;
        m_pRoot->SetName(L"ContactPage");
        m_pRoot->SetBkColor(0xFFFFFFFF);
        m_pContacts = Add(m_pRoot, L"ContactContainer");
        m_pList = new CContactList(m_window.m_pm);
        m_pList->SetName(L"ContactList");
        m_pList->SetAttribute(L"header", L"hidden");
        m_pList->SetAttribute(L"dragdrop", L"true");
        m_pList->SetMultiSelectItem(true);
        m_pContacts->Add(m_pList);
        m_pGroups = Add(m_pRoot, L"ChatGroupContainer");
        m_pTip = Add(m_pGroups, L"ChatGroupTipCt");
        m_pNote = new CControlUI;
        m_pNote->SetName(L"ChatGroupTipNoteText");
        m_pTip->Add(m_pNote);
        m_pCreate = new CControlUI;
        m_pCreate->SetName(L"BtnCreateOneGroup");
        m_pTip->Add(m_pCreate);
        m_pGroupList = new CChatGroupList(m_window.m_pm);
        m_pGroupList->SetName(L"ChatGroupList");
        m_pGroupList->SetAttribute(L"header", L"hidden");
        m_pGroups->Add(m_pGroupList);
        m_window.m_pm.AttachDialog(m_pRoot);
        m_window.m_pm.AddNotifier(&m_page);
        // Besides notifications the page gets the window's messages this way; the flash tests
        // reach it through the window's handle alone.
        m_window.m_pm.AddMessageFilter(&m_page);
        m_page.InitPage(m_pRoot, m_window.m_hWnd, &m_window.m_pm);
        for (CContactGroup* g : model.GetGroupList())
            if (Node* n = m_pList->FindGroupNode(g->GetId()))
                m_pList->SetChildVisible(n, true);
        // Gives the rows their positions now, because PointAt works from them.
        Layout();
    }
    void TearDown() override
    {
        // A test that stopped halfway may leave a dialog open. Each class is looked up again after
        // every DestroyWindow until none is left, so several of one kind go too.
        for (const wchar_t* pszClass : {L"CDelContactDlg", L"CMessageBoxDlg", L"CContactInfoDlg", L"CCreateChatGroupDlg"})
            for (HWND h = ThreadWindow(pszClass); h; h = ThreadWindow(pszClass))
                DestroyWindow(h);
        CListTestWindow::Pump();
        // The page is a member and lives on after TearDown, so it is taken off the paint manager
        // and the model before either of them is torn down.
        m_window.m_pm.RemoveMessageFilter(&m_page);
        m_window.m_pm.RemoveNotifier(&m_page);
        CContactLogic::Instance().SetListener(nullptr);
        CContactLogic::Instance().Reset();
        CContactLogic::SetKnownGroupCounter(nullptr);
        CChatGroupLogic::Instance().ResetForTest();
        SetChatGroupRequests(nullptr);
        m_window.Destroy();
        SetMtcSeam(m_pOldSeam);
    }
    static CVerticalLayoutUI* Add(CContainerUI* pParent, const wchar_t* pszName)
    {
        CVerticalLayoutUI* p = new CVerticalLayoutUI;
        p->SetName(pszName);
        pParent->Add(p);
        return p;
    }
    // Puts a contact in the model and sets its presence. The sn takes at most twelve characters of
    // the jid, so jids used in one test must differ within those: "peer@im" gives "s-peer@im".
    static void AddPerson(const char* jid, const char* group, uint32_t type, const char* e164, uint32_t state)
    {
        tagTImMemberInfo_Api m = {};
        snprintf(m.achMemberSn, sizeof(m.achMemberSn), "s-%.12s", jid);
        strcpy(m.achGroupSn, group);
        strcpy(m.achJid, jid);
        strcpy(m.tAccount.achName, jid);
        strcpy(m.tAccount.achE164, e164);
        m.dwContactType = type;
        CContactLogic::Instance().AddContact(m, group, 0);
        if (CBaseContact* p = CContactLogic::Instance().FindContact(FromUtf8(group).c_str(), FromUtf8(jid).c_str()))
        {
            // The presence is not part of the member record, so it is set on the stored contact
            // afterwards. The state is copied and only dwState changed, which keeps its other
            // fields as the model made them.
            TContactState t = *p->GetState();
            t.dwState = state;
            p->SetState(t);
        }
    }
    // Shows the page, asks for a layout and paints at once, then pumps. Without this, rows added
    // since the last paint would have no position for PointAt to use.
    void Layout()
    {
        m_page.ShowPage(true);
        m_window.m_pm.NeedUpdate();
        RedrawWindow(m_window.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        CListTestWindow::Pump();
    }
    Node* Row(const wchar_t* sn, const wchar_t* jid) const { return m_pList->FindContactNode(sn, jid); }
    CControlUI* RowControl(Node* n) const { return n->data().list_elment; }
    // The cursor over the middle of a control, as a pointer resting there.
    void PointAt(CControlUI* p, int dx = 0, int dy = 0) const
    {
        // GetPos is in the window's client coordinates and the cursor in the screen's, hence the
        // conversion. The offsets let the drag test move a known number of pixels from the middle.
        const RECT rc = p->GetPos();
        POINT pt = {(rc.left + rc.right) / 2 + dx, (rc.top + rc.bottom) / 2 + dy};
        ClientToScreen(m_window.m_hWnd, &pt);
        SetCursorPos(pt.x, pt.y);
    }
    // Calls the page's Notify directly, so the result says whether the page took the notification.
    // The rows' own handling of a real click is not involved.
    bool Send(const wchar_t* pszType, CControlUI* pSender, WPARAM wParam = 0)
    {
        TNotifyUI msg = {};
        msg.sType = pszType;
        msg.pSender = pSender;
        msg.pOrigSender = pSender;
        msg.wParam = wParam;
        return m_page.Notify(msg);
    }
    // Delivers a timer's tick by hand, so no test waits for a real one. The tests use 313 to open
    // the information card, 314 to hide it and 316 to send the next step of a batch.
    bool Tick(CControlUI* pOn, UINT nTimer) { return Send(L"timer", pOn, nTimer); }
    void SelectRows(const std::vector<Node*>& rows) { contactrows::Select(m_pList, rows); }
    // That many new contacts "<prefix>NNN@im" in the group Birch, all its rows selected.
    void SelectNewContacts(const char* pszPrefix, int nCount)
    {
        for (int i = 0; i < nCount; ++i)
        {
            char jid[32];
            snprintf(jid, sizeof(jid), "%s%03d@im", pszPrefix, i);
            AddPerson(jid, "8", 1, "3000", 3);
        }
        // The contacts went straight into the model, so the list is rebuilt, and the group's node
        // is looked up only after that.
        m_page.RebuildContactList();
        Node* pGroup = m_pList->FindGroupNode(L"8");
        m_pList->SetChildVisible(pGroup, true);
        std::vector<Node*> rows;
        // SetUp puts nobody in group 8, so the first call in a test selects exactly nCount rows.
        for (int i = 0; i < pGroup->num_children(); ++i)
            rows.push_back(pGroup->child(i));
        SelectRows(rows);
    }
    // Acts as a choice from the chat-group menu without opening one: the item carries the command
    // in its name and the row in its tag. Returns whether the page knew the command.
    bool PickGroupItem(const wchar_t* pszName, Node* pTag)
    {
        CMenuElementUI item;
        item.SetName(pszName);
        item.SetTag(reinterpret_cast<UINT_PTR>(pTag));
        return m_page.OnChatGroupMenuCommand(&item);
    }
    // Lists the names of a menu's direct children in order, with no mark for greyed items and no
    // sub-menus. A null menu gives an empty string.
    static std::string Items(CMenuWnd* pMenu)
    {
        std::string s;
        CContainerUI* pBox = pMenu ? static_cast<CContainerUI*>(pMenu->GetMenuRoot()) : nullptr;
        for (int i = 0; pBox && i < pBox->GetCount(); ++i)
            s += (s.empty() ? "" : ",") + ToUtf8(pBox->GetItemAt(i)->GetName().GetData());
        return s;
    }
    // Sends the close and pumps, so that the menu is gone before the next one is asked for; null
    // is accepted.
    static void CloseMenu(CMenuWnd* pMenu)
    {
        if (pMenu && pMenu->GetHWND())
            SendMessageW(pMenu->GetHWND(), WM_CLOSE, 0, 0);
        CListTestWindow::Pump();
    }

    CPageSeam m_seam;
    IMtcSeam* m_pOldSeam = nullptr;
    cgkit::CRecordingRequests m_requests;
    CListTestWindow m_window;
    CVerticalLayoutUI* m_pRoot = nullptr;
    CVerticalLayoutUI* m_pContacts = nullptr;
    CVerticalLayoutUI* m_pGroups = nullptr;
    CVerticalLayoutUI* m_pTip = nullptr;
    CControlUI* m_pNote = nullptr;
    CControlUI* m_pCreate = nullptr;
    CContactList* m_pList = nullptr;
    CChatGroupList* m_pGroupList = nullptr;
    CContactPage m_page;
};

TEST_F(ContactPage, DispatchActsOnItsOwnRowsAndSelections)
{
    // All three rows are in group 7, so the group can be folded below without losing sight of
    // which rows were used.
    Node* pPeer = Row(L"7", L"peer@im");
    Node* pDnd = Row(L"7", L"dnd@im");
    Node* pPhone = Row(L"7", L"13800138000");
    ASSERT_TRUE(pPeer && pDnd && pPhone);
    // A press on the list's empty area clears a selection of several rows, not of one.
    SelectRows({pPeer});
    Send(L"buttondown", m_pList);
    EXPECT_EQ(1u, m_pList->GetSelectItems().size());
    SelectRows({pPeer, pDnd, pPhone});
    Send(L"buttondown", m_pList);
    EXPECT_EQ(0u, m_pList->GetSelectItems().size());
    // A double-click on a phone contact opens nothing and is still the page's.
    EXPECT_TRUE(Send(L"itemactivate", RowControl(pPhone)));
    // A click on a group row folds it.
    Node* pGroup = m_pList->FindGroupNode(L"7");
    EXPECT_TRUE(Send(L"itemclick", RowControl(pGroup)));
    EXPECT_FALSE(pGroup->data().child_visible);
    // Hidden, the page takes nothing but its own row removals.
    m_pRoot->SetVisible(false);
    // The very click that was taken a moment ago is now refused, so the page's visibility decides
    // and not the row.
    EXPECT_FALSE(Send(L"itemclick", RowControl(pGroup)));
    // Row removals must get through even then, because the list can lose rows while another page
    // is in front.
    EXPECT_TRUE(Send(L"DelContact", m_pList));
}

TEST_F(ContactPage, ViewTabsSwitchAndReportTheirContainers)
{
    CControlUI* pPrevious = nullptr;
    CControlUI* pCurrent = nullptr;
    EXPECT_TRUE(m_page.IsContactView()) << "the first show is the contacts";
    // True means the view was switched; asking for the view already shown gives false and changes
    // nothing.
    EXPECT_TRUE(m_page.ShowChatGroupView(nullptr));
    m_page.GetSwitchedViews(&pPrevious, &pCurrent);
    EXPECT_EQ(m_pContacts, pPrevious);
    EXPECT_EQ(m_pGroups, pCurrent);
    EXPECT_FALSE(m_page.ShowChatGroupView(nullptr)) << "already shown";
    m_pContacts->SetVisible(false);  // as the panel's slide leaves them
    m_pGroups->SetVisible(true);
    EXPECT_TRUE(m_pTip->IsVisible()) << "groups not loaded yet";
    EXPECT_EQ(LangText(L"STRING_PREPARING_CHAT_GROUP"), std::wstring(m_pNote->GetText().GetData()));
    // Loaded and empty: the create button.
    std::vector<std::string> removed;
    // An empty list of removed groups ends the loading with no groups at all, which turns the
    // preparing note into the invitation to create one.
    CChatGroupLogic::Instance().OnBuildMuitlChatFin(removed);
    m_page.UpdateChatGroupPageState();
    EXPECT_TRUE(m_pCreate->IsVisible());
    EXPECT_EQ(LangText(L"STRING_CHAT_GROUP_TIP_NOTE"), std::wstring(m_pNote->GetText().GetData()));
    // Showing the contacts again with a refold folds every open group.
    EXPECT_TRUE(m_page.ShowContactView(nullptr, true));
    // The first call already switched, so this one reports false even though it asks for the
    // refold again.
    EXPECT_FALSE(m_page.ShowContactView(nullptr, true));
    EXPECT_FALSE(m_pList->FindGroupNode(L"7")->data().child_visible);
}

TEST_F(ContactPage, CallableSearchKeysAreThirteenDigits)
{
    // Twelve and fourteen digits fail on length, and twelve digits with a letter fail although
    // they make thirteen characters. With bV4 set even "abc" passes, so the digit rule does not
    // apply there.
    const struct
    {
        const wchar_t* pszKey;
        bool bV4;
        bool bCallable;
    } cases[] = {{L"1380013800012", false, true}, {L"138001380001", false, false}, {L"13800138000123", false, false},
                 {L"138001380001a", false, false}, {L"abc", true, true}};
    for (const auto& c : cases)
    {
        m_seam.bV4 = c.bV4;
        EXPECT_EQ(c.bCallable, CContactPage::IsCallableSearchKey(c.pszKey)) << ToUtf8(c.pszKey);
    }
}

TEST_F(ContactPage, RowActionsFollowPresenceRightsAndCallState)
{
    // video, audio, chat offered ("vac", "-" for none)
    const struct
    {
        // Each case starts from the default seam and changes it through arrange, a lambda without
        // captures so that it fits a plain function pointer.
        const char* pszName;
        const wchar_t* pszJid;
        void (*arrange)(CPageSeam&);
        const char* pszOffered;
    } cases[] = {
        {"account contact", L"peer@im", [](CPageSeam&) {}, "vac"},
        {"do not disturb: chat only", L"dnd@im", [](CPageSeam&) {}, "c"},
        {"IM down: calls only", L"peer@im", [](CPageSeam& s) { s.bIm = false; }, "va"},
        {"point-to-point call: no calls", L"peer@im", [](CPageSeam& s) { s.bP2P = true; }, "c"},
        {"chair of a video conference", L"peer@im",
         [](CPageSeam& s) { s.bMConf = s.bChair = true; }, "vc"},
        {"chair of an audio conference", L"peer@im",
         [](CPageSeam& s) { s.bMConf = s.bChair = true, s.bVideoConf = false; }, "ac"},
        {"member of a conference", L"peer@im", [](CPageSeam& s) { s.bMConf = true; }, "c"},
        {"phone contact on platform 2 without the right word", L"13800138000", [](CPageSeam&) {}, "-"},
        {"phone contact on platform 2 with it", L"13800138000", [](CPageSeam& s) { s.dwRightB = 1; }, "a"},
        {"phone contact on platform 3", L"13800138000",
         [](CPageSeam& s) { s.dwRightB = 1, s.nPlatform = 3; }, "-"},
    };
    // For the chair, the conference's own medium decides which call is offered: a video conference
    // gives "vc", an audio one "ac". A plain member, or someone in a point-to-point call, keeps
    // chat alone.
    for (const auto& c : cases)
    {
        CPageSeam fresh;
        // Puts back exactly the fields the cases change; otherwise bP2P from one case would take
        // the calls away in the next. The seam is not replaced as a whole, because SetUp's tSelf
        // must stay.
        m_seam.bIm = fresh.bIm, m_seam.bP2P = fresh.bP2P, m_seam.bMConf = fresh.bMConf, m_seam.bChair = fresh.bChair;
        m_seam.bVideoConf = fresh.bVideoConf, m_seam.dwRightB = fresh.dwRightB, m_seam.nPlatform = fresh.nPlatform;
        c.arrange(m_seam);
        // Sets the three flags read below, where true means not offered. Three false flags give
        // "vac", three true ones an empty string, which is compared as "-".
        m_page.UpdateContactOperateState(Row(L"7", c.pszJid));
        std::string s;
        s += m_page.m_bNoVideoCall ? "" : "v";
        s += m_page.m_bNoAudioCall ? "" : "a";
        s += m_page.m_bNoChat ? "" : "c";
        EXPECT_EQ(c.pszOffered, s.empty() ? std::string("-") : s) << c.pszName;
    }
}

TEST_F(ContactPage, HoverPanelOpensNarrowWidensAndComesBackNarrow)
{
    CControlUI* pRow = RowControl(Row(L"7", L"peer@im"));
    m_page.OnContactItemMouseEnter(pRow);
    CContainerUI* pPanel = dynamic_cast<CContainerUI*>(static_cast<CContainerUI*>(pRow)->FindSubControl(L"ContactOperate"));
    ASSERT_NE(nullptr, pPanel);
    EXPECT_EQ(30, pPanel->GetFixedWidth());
    // The narrow panel's left edge, kept to check the move. Widening from 30 to 132 adds 102
    // pixels, and the edge goes left by the same 102, so the right edge stays at x + 30.
    const int x = pPanel->GetFixedXY().cx;
    m_page.OnBtnHoverMouseEnter(pPanel->FindSubControl(L"BtnHover"));
    EXPECT_EQ(132, pPanel->GetFixedWidth());
    EXPECT_EQ(x - 102, pPanel->GetFixedXY().cx) << "it widens leftwards";
    EXPECT_TRUE(pPanel->FindSubControl(L"BtnVideoCall")->IsVisible());
    // Left with the pointer elsewhere, then back: narrow again.
    SetCursorPos(0, 0);
    m_page.OnContactItemMouseLeave(pRow);
    // Leaving the row hides the panel but does not forget the row, so the next enter shows the
    // same panel again.
    EXPECT_EQ(pRow, m_page.GetHoverContactItem());
    EXPECT_FALSE(pPanel->IsVisible());
    m_page.OnContactItemMouseEnter(pRow);
    EXPECT_TRUE(pPanel->IsVisible());
    EXPECT_EQ(30, pPanel->GetFixedWidth());
    EXPECT_EQ(x, pPanel->GetFixedXY().cx);
    // The do-not-disturb row's panel offers chat only.
    m_page.OnContactItemMouseLeave(pRow);
    CControlUI* pDnd = RowControl(Row(L"7", L"dnd@im"));
    m_page.OnContactItemMouseEnter(pDnd);
    CContainerUI* pDndPanel = dynamic_cast<CContainerUI*>(static_cast<CContainerUI*>(pDnd)->FindSubControl(L"ContactOperate"));
    ASSERT_NE(nullptr, pDndPanel);
    m_page.OnBtnHoverMouseEnter(pDndPanel->FindSubControl(L"BtnHover"));
    EXPECT_FALSE(pDndPanel->FindSubControl(L"BtnVideoCall")->IsVisible());
    EXPECT_TRUE(pDndPanel->FindSubControl(L"BtnChat")->IsVisible());
    // The panel is taken out of the first row when another row is entered, so pPanel must not be
    // used from here on.
    EXPECT_EQ(nullptr, static_cast<CContainerUI*>(pRow)->FindSubControl(L"ContactOperate")) << "one panel at a time";
    m_window.SaveShot(L"contactpage_operate");
}

TEST_F(ContactPage, InfoCardWaitsForARestingPointerAndHidesWhenItLeaves)
{
    Node* pPeer = Row(L"7", L"peer@im");
    CControlUI* pIcon = static_cast<CContainerUI*>(RowControl(pPeer))->FindSubControl(L"contacticon");
    ASSERT_NE(nullptr, pIcon);
    // The icon's tag leads back to its row, which is how a notification from the icon can be
    // matched to a contact.
    ASSERT_EQ(pPeer, reinterpret_cast<Node*>(pIcon->GetTag()));
    // Entered, then left before the second: nothing.
    PointAt(pIcon);
    EXPECT_TRUE(Send(L"mouseenter", pIcon));
    // The corner is outside the window, which begins at x 500, so the pointer has left the icon by
    // the time the tick comes.
    SetCursorPos(0, 0);
    Tick(m_pRoot, 313);
    EXPECT_EQ(nullptr, m_page.GetContactInfoTip());
    // Resting on it: the card, and the account asked for.
    PointAt(pIcon);
    Tick(m_pRoot, 313);
    CContactInfoDlg* pTip = m_page.GetContactInfoTip();
    ASSERT_NE(nullptr, pTip);
    EXPECT_TRUE(IsWindowVisible(pTip->GetHWND()));
    // Opening the card also requests the account's details; the request is searched for within the
    // calls, so others beside it would not matter.
    EXPECT_NE(std::string::npos, m_seam.Calls().find("GetAccountInfo peer@im"));
    RECT rcTip = {};
    GetWindowRect(pTip->GetHWND(), &rcTip);
    RECT rcOwner = {};
    GetWindowRect(m_window.m_hWnd, &rcOwner);
    EXPECT_EQ(rcOwner.left + pIcon->GetPos().left - 400, rcTip.left) << "left of the icon";
    // Over the card it stays; away from both it goes.
    SetCursorPos((rcTip.left + rcTip.right) / 2, (rcTip.top + rcTip.bottom) / 2);
    Tick(m_pRoot, 314);
    EXPECT_TRUE(IsWindowVisible(pTip->GetHWND()));
    // The card's left edge is at 100 or more, so x 0 is off the card and off the icon.
    SetCursorPos(0, 699);
    Tick(m_pRoot, 314);
    EXPECT_FALSE(IsWindowVisible(pTip->GetHWND()));
    // Two rows selected: no card.
    SelectRows({pPeer, Row(L"7", L"dnd@im")});
    PointAt(pIcon);
    Tick(m_pRoot, 313);
    // The tip window is kept after hiding, so its handle is still valid here, and the tick must
    // not have shown it again.
    EXPECT_FALSE(IsWindowVisible(pTip->GetHWND()));
}

TEST_F(ContactPage, BatchMovesGoSixtyFourAStepOnTheTimer)
{
    // 130 contacts need three steps: 64 at once, 64 on the first tick and the last 2 on the
    // second.
    SelectNewContacts("b", 130);
    ASSERT_EQ(130u, m_pList->GetSelectItems().size());
    EXPECT_TRUE(m_page.MoveSelectContact(L"7"));
    EXPECT_EQ("MoveBatch 64 to 7", m_seam.Calls()) << "the first step at once";
    // A second move while the batch runs changes nothing but says so.
    EXPECT_TRUE(m_page.MoveSelectContact(L"1"));
    // The refusal is only a tip. The target of the second call, 1, appears in no request, and the
    // steps still go to 7.
    EXPECT_EQ(LangText(L"STRING_CONTACT_BATCH_RUNNING"), std::wstring(m_page.GetLastTip()));
    Tick(m_pList, 316);
    Tick(m_pList, 316);
    EXPECT_EQ("MoveBatch 64 to 7,MoveBatch 64 to 7,MoveBatch 2 to 7", m_seam.Calls());
    // The batch counts as ended as soon as its last step is sent, although its timer gets one more
    // tick.
    EXPECT_FALSE(m_page.IsBatchRunning());
    Tick(m_pList, 316);
    EXPECT_EQ(3u, m_seam.calls.size()) << "the tick after the last step only stops the timer";
    // The recent contact is added to the target group at once.
    m_seam.calls.clear();
    // A recent contact takes another way than the roster's: it goes out as a single AddContact,
    // without a batch or a tick.
    SelectRows({Row(L"999", L"recent@im")});
    m_page.MoveSelectContact(L"8");
    EXPECT_EQ("AddContact recent@im to 8", m_seam.Calls());
}

namespace {

// Finds the open removal dialog, or null. The window's user data holds a CWindowWnd pointer, so it
// is read as that type first and only then cast down, which the class name looked up makes
// correct.
CDelContactDlg* OpenRemoval()
{
    HWND h = ThreadWindow(L"CDelContactDlg");
    return h ? static_cast<CDelContactDlg*>(reinterpret_cast<CWindowWnd*>(GetWindowLongPtrW(h, GWLP_USERDATA))) : nullptr;
}

// Presses OK in the removal dialog. It runs on a timer because the call that opens the dialog does
// not return until it is answered. While there is no dialog it leaves the timer going; once there
// is one, it stops the timer before OnOk, so that only one dialog is answered.
void CALLBACK ConfirmRemoval(HWND, UINT, UINT_PTR idEvent, DWORD)
{
    // The modal loop may take a while to show its window on a busy machine.
    if (CDelContactDlg* p = OpenRemoval())
    {
        KillTimer(nullptr, idEvent);
        p->OnOk();
    }
}

}  // namespace

TEST_F(ContactPage, DeletingASelectionRemovesRecentAtOnceAndBatchesTheRoster)
{
    SelectRows({Row(L"7", L"peer@im"), Row(L"7", L"dnd@im"), Row(L"7", L"13800138000"), Row(L"999", L"recent@im")});
    // Must be set before the deletion, which blocks in the dialog's loop from there on.
    SetTimer(nullptr, 0, 50, ConfirmRemoval);
    EXPECT_TRUE(m_page.DelSelectContact());
    // The recent contact goes alone and first. The other three, the phone contact among them, fit
    // in one step of the batch, so nothing is left running afterwards.
    EXPECT_EQ("DelRecentContact recent@im,DelBatch 3", m_seam.Calls());
    EXPECT_FALSE(m_page.IsBatchRunning());
}

namespace {

// How many removal dialogs were answered; a global because a timer callback has no fixture to
// write to.
int g_nRemovalDialogs = 0;

// The refusing counterpart of ConfirmRemoval: it counts the dialog and cancels it, so a test can
// tell "not asked" from "asked and declined".
void CALLBACK CountAndCancelRemoval(HWND, UINT, UINT_PTR idEvent, DWORD)
{
    if (CDelContactDlg* p = OpenRemoval())
    {
        KillTimer(nullptr, idEvent);
        ++g_nRemovalDialogs;
        // Posted, so the dialog closes from its own loop after this callback has returned. The 2
        // in wParam is the Cancel answer.
        PostMessageW(p->GetHWND(), WM_CLOSE, 2, 0);
    }
}

}  // namespace

TEST_F(ContactPage, ADeleteWhileABatchRunsIsRefusedBeforeTheQuestion)
{
    // 70 contacts leave 6 after the first step of 64, so the batch is still waiting for its tick
    // when the deletion is tried.
    SelectNewContacts("m", 70);
    ASSERT_TRUE(m_page.MoveSelectContact(L"7"));
    ASSERT_TRUE(m_page.IsBatchRunning());
    // The menu's item: no question, the note, nothing sent.
    g_nRemovalDialogs = 0;
    // The id is kept because this timer must outlive the first, refused attempt, in which no
    // dialog comes up to stop it.
    const UINT_PTR idTimer = SetTimer(nullptr, 0, 50, CountAndCancelRemoval);
    CMenuElementUI item;
    item.SetName(L"DelSelectContact");
    EXPECT_TRUE(m_page.OnContactMenuCommand(&item));
    CListTestWindow::Pump();
    EXPECT_EQ(0, g_nRemovalDialogs) << "refused before it asks";
    EXPECT_EQ(LangText(L"STRING_CONTACT_BATCH_RUNNING"), std::wstring(m_page.GetLastTip()));
    EXPECT_EQ("MoveBatch 64 to 7", m_seam.Calls());
    // Once the batch ended the same item asks; Cancel sends nothing.
    Tick(m_pList, 316);
    // The tick above sent the last 6, so the same item is no longer refused.
    ASSERT_FALSE(m_page.IsBatchRunning());
    m_seam.calls.clear();
    EXPECT_TRUE(m_page.OnContactMenuCommand(&item));
    // Needed when no dialog appeared, since only the callback's answer would otherwise stop the
    // timer.
    KillTimer(nullptr, idTimer);
    EXPECT_EQ(1, g_nRemovalDialogs);
    EXPECT_TRUE(m_seam.calls.empty());
}

namespace {

// What the test and the timer callback exchange: nResult is the button to press, strText and
// nAnswered come back as the question shown and the number of boxes answered.
struct TGroupBoxAnswer
{
    UINT nResult;
    std::wstring strText;
    int nAnswered;
};
// A timer callback gets no pointer of the caller's, so the current case's answer is reached
// through this global; null means that no case is waiting.
TGroupBoxAnswer* g_pGroupAnswer = nullptr;

void CALLBACK AnswerGroupBox(HWND, UINT, UINT_PTR idEvent, DWORD)
{
    HWND hBox = ThreadWindow(L"CMessageBoxDlg");
    CAppWindow* pBox =
        hBox && IsWindowVisible(hBox)
            ? dynamic_cast<CAppWindow*>(reinterpret_cast<CWindowWnd*>(GetWindowLongPtrW(hBox, GWLP_USERDATA)))
            : nullptr;
    // Until the box is visible the timer keeps running and the next tick tries again, so the text
    // is not read from a box still being made.
    if (!pBox || !g_pGroupAnswer)
        return;
    KillTimer(nullptr, idEvent);
    CControlUI* pNote = pBox->GetPaintManagerPtr()->FindControl(L"note");
    g_pGroupAnswer->strText = pNote ? pNote->GetText().GetData() : L"";
    ++g_pGroupAnswer->nAnswered;
    // The answer travels in wParam of the close and is posted, so the box ends its own loop after
    // the callback has returned.
    PostMessageW(hBox, WM_CLOSE, g_pGroupAnswer->nResult, 0);
}

}  // namespace

TEST_F(ContactPage, DissolvingAndQuittingAskWithTheGroupsNameAndActOnlyOnOk)
{
    CChatGroupLogic& groups = CChatGroupLogic::Instance();
    groups.AddChatGroup(cgkit::Group("own-room", L"Mine", true));
    groups.AddChatGroup(cgkit::Group("other-room", L"Theirs", true));
    m_page.ShowChatGroupView(nullptr);
    Node* pOwn = m_pGroupList->FindRow(L"own-room");
    Node* pOther = m_pGroupList->FindRow(L"other-room");
    ASSERT_TRUE(pOwn && pOther);
    // nDestroys and nQuits are totals since the start of the test, not per case. The confirmed
    // destroy in the second row raises nDestroys to 1, and the quit rows still expect that 1.
    const struct
    {
        const wchar_t* pszItem;
        Node* pRow;
        const wchar_t *pszQuestion, *pszName;
        UINT nAnswer;
        size_t nDestroys, nQuits;
    } cases[] = {
        {L"DestroyChatGroup", pOwn, L"STRING_CONFIRM_DESTROY_GROUP", L"Mine", 2, 0, 0},
        {L"DestroyChatGroup", pOwn, L"STRING_CONFIRM_DESTROY_GROUP", L"Mine", 1, 1, 0},
        {L"QuitChatGroup", pOther, L"STRING_CONFIRM_QUIT_GROUP", L"Theirs", 2, 1, 0},
        {L"QuitChatGroup", pOther, L"STRING_CONFIRM_QUIT_GROUP", L"Theirs", 1, 1, 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(ToUtf8(c.pszItem) + (c.nAnswer == 1 ? " OK" : " Cancel"));
        TGroupBoxAnswer answer = {c.nAnswer, L"", 0};
        g_pGroupAnswer = &answer;
        // Set before the item is picked, because the pick returns only after the box has been
        // answered.
        SetTimer(nullptr, 0, 50, AnswerGroupBox);
        EXPECT_TRUE(PickGroupItem(c.pszItem, c.pRow));
        // The answer is a local of this round, so the global must not point to it any longer.
        g_pGroupAnswer = nullptr;
        EXPECT_EQ(1, answer.nAnswered);
        CUIString strWant;
        // The expected question is built from the same language text with the group's name filled
        // in, so the check holds in any language.
        strWant.Format(LangText(c.pszQuestion), c.pszName);
        EXPECT_EQ(std::wstring(strWant), answer.strText);
        EXPECT_EQ(c.nDestroys, m_requests.destroys.size());
        EXPECT_EQ(c.nQuits, m_requests.dels.size());
        EXPECT_EQ(nullptr, groups.GetDestroyConfirmDlg()) << "the open box is forgotten once answered";
        EXPECT_EQ(nullptr, groups.GetQuitConfirmDlg());
    }
    ASSERT_EQ(1u, m_requests.destroys.size());
    EXPECT_EQ("own-room", m_requests.destroys[0]);
}

TEST_F(ContactPage, TheInfoCardStaysOnTheScreenAtItsEdges)
{
    Node* pPeer = Row(L"7", L"peer@im");
    CControlUI* pIcon = static_cast<CContainerUI*>(RowControl(pPeer))->FindSubControl(L"contacticon");
    ASSERT_NE(nullptr, pIcon);
    const int nScreenX = GetSystemMetrics(SM_CXSCREEN);
    const int nScreenY = GetSystemMetrics(SM_CYSCREEN);
    const int nIconBottom = pIcon->GetPos().bottom;
    // At x 0 or 100 the card's usual place, 400 left of an icon in a 300-wide window, would be off
    // the screen, so it goes to the owner's right side. The bottom cases put the icon's lower edge
    // about 20 pixels above the screen's bottom, too little for the card below it.
    const struct
    {
        const char* pszCase;
        int x, y;
        bool bRightOfOwner, bLifted;
    } cases[] = {
        {"room on the left", 500, 0, false, false},
        {"at the left edge", 0, 0, true, false},
        {"at the bottom", 500, nScreenY - nIconBottom - 20, false, true},
        {"at the bottom left", 100, nScreenY - nIconBottom - 20, true, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszCase);
        SetWindowPos(m_window.m_hWnd, nullptr, c.x, c.y, 300, 700, SWP_NOZORDER | SWP_NOACTIVATE);
        CListTestWindow::Pump();
        // The window has moved, so the pointer is put on the icon again and the enter is sent anew
        // in every round.
        PointAt(pIcon);
        EXPECT_TRUE(Send(L"mouseenter", pIcon));
        Tick(m_pRoot, 313);
        CContactInfoDlg* pTip = m_page.GetContactInfoTip();
        ASSERT_NE(nullptr, pTip);
        ASSERT_TRUE(IsWindowVisible(pTip->GetHWND()));
        RECT rcTip = {}, rcOwner = {};
        GetWindowRect(pTip->GetHWND(), &rcTip);
        GetWindowRect(m_window.m_hWnd, &rcOwner);
        POINT ptIcon = {pIcon->GetPos().left, pIcon->GetPos().top};
        ClientToScreen(m_window.m_hWnd, &ptIcon);
        EXPECT_EQ(c.bRightOfOwner ? rcOwner.right : ptIcon.x - 400, rcTip.left);
        EXPECT_GE(rcTip.left, 0);
        EXPECT_LE(rcTip.right, nScreenX);
        // Normally the card's top is 6 pixels above the icon's. Where it would run off the bottom,
        // its lower edge is held 10 pixels above the screen's instead.
        if (c.bLifted)
            EXPECT_EQ(nScreenY - 10, rcTip.bottom) << "lifted above the screen's bottom";
        else
            EXPECT_EQ(ptIcon.y - 6, rcTip.top);
        // The screen's top right corner is off the icon and the card, so the tick hides the card
        // and the next round starts without one.
        SetCursorPos(nScreenX - 1, 0);
        Tick(m_pRoot, 314);
        EXPECT_FALSE(IsWindowVisible(pTip->GetHWND()));
    }
}

TEST_F(ContactPage, DeletingAFlashingRecentContactStopsItsGroupsFlash)
{
    // A second recent contact keeps the group's row alive after the deletion, so there is still a
    // label whose flashing can be checked.
    AddPerson("recent2@im", "999", 1, "1006", 3);
    m_page.RebuildContactList();
    m_page.FlashUnreadContacts({CUIString(L"recent@im")});
    CFlashLabelUI* pName = dynamic_cast<CFlashLabelUI*>(
        static_cast<CContainerUI*>(RowControl(m_pList->FindGroupNode(L"999")))->FindSubControl(L"GroupName"));
    ASSERT_NE(nullptr, pName);
    ASSERT_TRUE(pName->IsFlashing());
    // Makes the seam delete the contact from the model within the request, so the flashing row
    // disappears while the deletion is still under way.
    m_seam.bRemovesRecent = true;
    SelectRows({Row(L"999", L"recent@im")});
    SetTimer(nullptr, 0, 50, ConfirmRemoval);
    EXPECT_TRUE(m_page.DelSelectContact());
    EXPECT_EQ(nullptr, Row(L"999", L"recent@im"));
    ASSERT_NE(nullptr, Row(L"999", L"recent2@im")) << "the group stays with its other contact";
    EXPECT_FALSE(pName->IsFlashing()) << "no flashing contact left in it";
}

TEST_F(ContactPage, DragDataIsParsedBeforeUse)
{
    // The second name, 80 characters long, is longer than its field, which keeps 63.
    std::vector<std::pair<std::string, std::string>> in = {{"a@im", "7"}, {std::string(80, 'x'), "8"}};
    std::vector<char> data = PackDragItems(in);
    std::vector<std::pair<std::string, std::string>> out;
    ASSERT_TRUE(UnpackDragItems(data.data(), data.size(), out));
    ASSERT_EQ(2u, out.size());
    EXPECT_EQ("a@im", out[0].first);
    EXPECT_EQ(63u, out[1].first.size()) << "cut inside its field";
    // A name too long for its field loses the whole character that would not fit.
    const std::string strWide = std::string(62, 'y') + "\xE4\xB8\xAD";
    // The name has 62 letters and one character of three bytes, 65 bytes in all. With 63 to keep,
    // only one byte of that character would fit, so it is dropped whole and 62 letters remain.
    std::vector<char> wide = PackDragItems({{strWide, "9"}});
    ASSERT_TRUE(UnpackDragItems(wide.data(), wide.size(), out));
    EXPECT_EQ(std::string(62, 'y'), out[0].first);
    // A global block rounded up past the entries still holds them; the bytes after are not read.
    wide.resize(wide.size() + 7, 'z');
    ASSERT_TRUE(UnpackDragItems(wide.data(), wide.size(), out));
    // One entry and not three: each call replaces what out held from the one before.
    ASSERT_EQ(1u, out.size());
    EXPECT_EQ("9", out[0].second);
    EXPECT_FALSE(UnpackDragItems(data.data(), data.size() - 1, out)) << "short";
    // Three bytes are not even enough for the four-byte count at the start.
    EXPECT_FALSE(UnpackDragItems(data.data(), 3, out));
    uint32_t nHuge = 256;
    // Overwrites the count at the head of the data and leaves the entries as they are, so this
    // call must be refused for the number it claims.
    memcpy(data.data(), &nHuge, sizeof(nHuge));
    EXPECT_FALSE(UnpackDragItems(data.data(), data.size(), out)) << "more than 255 entries";
}

TEST_F(ContactPage, DropsMoveAtMostFiftyAndNeverIntoTheRecentGroup)
{
    for (int i = 0; i < 60; ++i)
    {
        char jid[32];
        snprintf(jid, sizeof(jid), "d%03d@im", i);
        AddPerson(jid, "1", 1, "3000", 3);
    }
    m_page.RebuildContactList();
    std::vector<std::pair<std::string, std::string>> items;
    for (int i = 0; i < 60; ++i)
    {
        char jid[32];
        snprintf(jid, sizeof(jid), "d%03d@im", i);
        items.emplace_back(jid, "1");
    }
    items.emplace_back("stranger@im", "1");  // not in the list: ignored
    // The new rows need positions, because a drop finds its target by the row under the cursor.
    Layout();
    // Onto the recent group and onto no row: nothing.
    PointAt(RowControl(m_pList->FindGroupNode(L"999")));
    m_page.DropContacts(items);
    // Outside the window, so no row is under the cursor.
    SetCursorPos(0, 699);
    m_page.DropContacts(items);
    EXPECT_TRUE(m_seam.calls.empty());
    PointAt(RowControl(m_pList->FindGroupNode(L"8")));
    // Exactly the limit: all fifty go and no tip is shown, while the full list below sends fifty
    // as well but with the tip.
    std::vector<std::pair<std::string, std::string>> fifty(items.begin(), items.begin() + 50);
    m_page.DropContacts(fifty);
    EXPECT_EQ(50u, m_seam.calls.size());
    // The request names the sn, "s-" and the jid, then the group the contact came from and the one
    // it goes to.
    EXPECT_EQ("MoveContact s-d000@im 1 8", m_seam.calls[0]);
    EXPECT_TRUE(m_page.GetLastTip().IsEmpty());
    m_seam.calls.clear();
    // The seam only notes the moves and the model keeps the contacts in group 1, so the same ones
    // can be dropped a second time.
    m_page.DropContacts(items);
    EXPECT_EQ(50u, m_seam.calls.size());
    EXPECT_EQ(LangText(L"STRING_DROP_CONTACT_MAX_ONCE"), std::wstring(m_page.GetLastTip()));
    // A recent contact dropped on a group is added there.
    m_seam.calls.clear();
    // The cursor still rests on group 8 from the earlier drops.
    m_page.DropContacts({{"recent@im", "999"}});
    EXPECT_EQ("AddContact recent@im to 8", m_seam.Calls());
}

TEST_F(ContactPage, DragStartsTenPixelsFromThePress)
{
    Node* pPeer = Row(L"7", L"peer@im");
    CControlUI* pRow = RowControl(pPeer);
    PointAt(pRow);
    // The press fixes the point that the drag distance is measured from.
    Send(L"buttondown", pRow);
    // Nine pixels on both axes are more than twelve along the diagonal, yet no drag starts, so the
    // distance is taken per axis. Ten on one axis alone, below, is enough.
    PointAt(pRow, 9, 9);
    m_page.BeginDragContacts();
    EXPECT_TRUE(m_pList->FindGroupNode(L"7")->data().child_visible) << "9 pixels: no drag";
    PointAt(pRow, 10, 0);
    m_page.BeginDragContacts();
    // The drag folds the groups first; with no button held it ends at once.
    EXPECT_FALSE(m_pList->FindGroupNode(L"7")->data().child_visible);
}

TEST_F(ContactPage, WatchResultWithoutAnAccountDoesNothing)
{
    bool bHandled = false;
    // A null and an empty account are both ignored; neither leads to a request.
    m_page.OnAddWatchResult(1, 0, bHandled);
    m_page.OnAddWatchResult(1, reinterpret_cast<LPARAM>(""), bHandled);
    EXPECT_TRUE(m_seam.calls.empty());
    // With result 1 and a real account the contact is removed from the roster, by the sn that the
    // seam's GetContactInfo makes for it.
    m_page.OnAddWatchResult(1, reinterpret_cast<LPARAM>("peer@im"), bHandled);
    EXPECT_EQ("DelContact sn-peer@im", m_seam.Calls());
    m_seam.calls.clear();
    // With a roster of 256 and result 0 the success is still told, but no roster request goes out.
    m_seam.nRoster = 256;
    m_page.OnAddWatchResult(0, reinterpret_cast<LPARAM>("new@im"), bHandled);
    EXPECT_FALSE(bHandled);
    EXPECT_EQ(LangText(L"STRING_ADD_WATCH_SUCC"), std::wstring(m_page.GetLastTip()));
    EXPECT_TRUE(m_seam.calls.empty());
}

TEST_F(ContactPage, ChatGroupMenusFollowOwnershipAndTheServer)
{
    CChatGroupLogic& groups = CChatGroupLogic::Instance();
    groups.AddChatGroup(cgkit::Group("own-room", L"Mine", true));
    groups.AddChatGroup(cgkit::Group("other-room", L"Theirs", true));
    m_page.ShowChatGroupView(nullptr);
    Node* pOwn = m_pGroupList->FindRow(L"own-room");
    Node* pOther = m_pGroupList->FindRow(L"other-room");
    // Both rows differ only in who owns the room, which the seam's member list decides.
    ASSERT_TRUE(pOwn && pOther);
    // The owner may rename, change the members and dissolve; for the other room a single item to
    // quit stands in their place.
    CMenuWnd* pMenu = m_page.ShowChatGroupMenu(pOwn);
    EXPECT_EQ("SendChatGroupMsg,ChatGroupMsgMgr,RenameChatGroup,ModifyChatGroupMember,DestroyChatGroup,Separator,"
              "CreatePersistGroup,CreateTempGroup,Separator,ShieldChatGroupMsg",
              Items(pMenu));
    CloseMenu(pMenu);
    pMenu = m_page.ShowChatGroupMenu(pOther);
    EXPECT_EQ("SendChatGroupMsg,ChatGroupMsgMgr,QuitChatGroup,Separator,CreatePersistGroup,CreateTempGroup,Separator,"
              "ShieldChatGroupMsg",
              Items(pMenu));
    CloseMenu(pMenu);
    // Null stands for the view's empty area, where only creating a group makes sense.
    pMenu = m_page.ShowChatGroupMenu(nullptr);
    EXPECT_EQ("CreatePersistGroup,CreateTempGroup", Items(pMenu));
    CloseMenu(pMenu);
    // Server down: a tip, nothing sent.
    m_seam.bIm = false;
    EXPECT_TRUE(PickGroupItem(L"DestroyChatGroup", pOwn));
    EXPECT_EQ(LangText(L"STRING_CANNOT_DESTROY_GROUP_FOR_SERVER_UNAVAILABLE"), std::wstring(m_page.GetLastTip()));
    // An unknown name gives false even with the server down, so the server check does not swallow
    // commands that are not the page's.
    EXPECT_FALSE(PickGroupItem(L"NotAGroupCommand", pOwn)) << "left to other handlers";
}

TEST_F(ContactPage, AnUnreadChatInTheLauncherFlashesItsPeersRowAndGroup)
{
    Node* pPeer = Row(L"7", L"peer@im");
    CPictureUI* pIcon = dynamic_cast<CPictureUI*>(static_cast<CContainerUI*>(RowControl(pPeer))->FindSubControl(L"contacticon"));
    ASSERT_NE(nullptr, pIcon);
    // Fatal if the icon flashes already, because the launcher could then not be shown to be the
    // cause.
    ASSERT_FALSE(pIcon->IsFlashing());
    tagTImMemberInfo_Api tPeer = {};
    strcpy(tPeer.achJid, "peer@im");
    // The launcher tells the page's window when its first entry for a peer arrives.
    CMsgBoxLogic::Instance().SetContactPageWnd(m_window.m_hWnd);
    // The check follows without pumping, so the page must have been told before this call returns.
    CMsgBoxLogic::Instance().AddContactToMsgLauncherList(tPeer, CUIString(L"hello"));
    EXPECT_TRUE(pIcon->IsFlashing());
    CFlashLabelUI* pName = dynamic_cast<CFlashLabelUI*>(
        static_cast<CContainerUI*>(RowControl(m_pList->FindGroupNode(L"7")))->FindSubControl(L"GroupName"));
    ASSERT_NE(nullptr, pName);
    EXPECT_TRUE(pName->IsFlashing());
    // The launcher's logic is a singleton: its list and the window handle are cleared, so that
    // later tests do not send to a window that is gone.
    CMsgBoxLogic::Instance().ClearLauncherList(false);
    CMsgBoxLogic::Instance().SetContactPageWnd(nullptr);
}

TEST_F(ContactPage, StoppingAContactsFlashStopsItsGroupWhenNoneFlashesThere)
{
    m_page.FlashUnreadContacts({CUIString(L"peer@im")});
    Node* pPeer = Row(L"7", L"peer@im");
    CPictureUI* pIcon = dynamic_cast<CPictureUI*>(static_cast<CContainerUI*>(RowControl(pPeer))->FindSubControl(L"contacticon"));
    ASSERT_NE(nullptr, pIcon);
    EXPECT_TRUE(pIcon->IsFlashing());
    CFlashLabelUI* pName = dynamic_cast<CFlashLabelUI*>(
        static_cast<CContainerUI*>(RowControl(m_pList->FindGroupNode(L"7")))->FindSubControl(L"GroupName"));
    ASSERT_NE(nullptr, pName);
    EXPECT_TRUE(pName->IsFlashing());
    // Sent, not posted, so the page has handled it before the next line. The message names peer@im
    // as the contact whose flash ends; no other contact in group 7 flashes, so the group's name
    // stops as well.
    SendMessageW(m_window.m_hWnd, WM_CONTACT_FLASH, 0, reinterpret_cast<LPARAM>(L"peer@im"));
    EXPECT_FALSE(pIcon->IsFlashing());
    EXPECT_FALSE(pName->IsFlashing());
}


// The rename dialog the page opened, answered once it shows: the name typed
// and Enter, or its close when there is no name.
const wchar_t* g_pszRenameAnswer = nullptr;
void CALLBACK AnswerRename(HWND, UINT, UINT_PTR idEvent, DWORD)
{
    HWND h = ThreadWindow(L"CRenameChatGroupDlg");
    // No dialog yet, or one not shown: the timer stays on and the next tick looks again.
    if (!h || !IsWindowVisible(h))
        return;
    KillTimer(nullptr, idEvent);
    auto* p = static_cast<CRenameChatGroupDlg*>(reinterpret_cast<CWindowWnd*>(GetWindowLongPtrW(h, GWLP_USERDATA)));
    CControlUI* pEdit = p->GetPaintManagerPtr()->FindControl(L"ChatGroupName");
    // Without a name to type, or without the edit field, the dialog is closed, so the call that
    // opened it is not left waiting.
    if (!g_pszRenameAnswer || !pEdit)
    {
        PostMessageW(h, WM_CLOSE, 0, 0);
        return;
    }
    // The text is in the field before Enter is sent, as the dialog reads it when it accepts.
    pEdit->SetText(g_pszRenameAnswer);
    SendMessageW(h, WM_KEYDOWN, VK_RETURN, 0);
}

TEST_F(ContactPage, RenamingAChatGroupSendsTheRequestTheMiddlewareReads)
{
    CChatGroupLogic::Instance().AddChatGroup(cgkit::Group("own-room", L"Mine", true));
    m_page.ShowChatGroupView(nullptr);
    Node* pOwn = m_pGroupList->FindRow(L"own-room");
    ASSERT_NE(nullptr, pOwn);
    const struct
    {
        const wchar_t* pszTyped;  // null: the dialog closed
        const char* pszSent;      // null: nothing sent
    } cases[] = {
        {L"\x65B0\x540D\x5B57", "\xE6\x96\xB0\xE5\x90\x8D\xE5\xAD\x97"},  // 新名字
        {nullptr, nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszSent ? c.pszSent : "closed");
        // Cleared in each round, so that the closed dialog in the second is not judged by the
        // request of the first.
        m_requests.renames.clear();
        g_pszRenameAnswer = c.pszTyped;
        const UINT_PTR idTimer = SetTimer(nullptr, 0, 50, AnswerRename);
        EXPECT_TRUE(PickGroupItem(L"RenameChatGroup", pOwn));
        // Stops the timer if no dialog came up to be answered, so it cannot act on a later round.
        KillTimer(nullptr, idTimer);
        if (!c.pszSent)
        {
            EXPECT_TRUE(m_requests.renames.empty());
            continue;
        }
        ASSERT_EQ(1u, m_requests.renames.size());
        // The name at 4 and the room at 69 of the 200-byte record, as 12228 carries them.
        const char* p = reinterpret_cast<const char*>(&m_requests.renames[0]);
        EXPECT_STREQ(c.pszSent, p + 4);
        EXPECT_STREQ("own-room", p + 69);
    }
    g_pszRenameAnswer = nullptr;
}

}  // namespace contactpage
