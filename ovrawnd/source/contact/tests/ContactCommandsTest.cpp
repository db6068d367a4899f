// The contact list's menu commands on a small world: what each one asks of
// the middleware (through a recording seam and conference module), how it
// changes the list, which dialog or note it opens, and the limits of the
// group-level commands and of the batch copy.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ContainerUI.h"
#include "MenuElementUI.h"
#include "VerticalLayoutUI.h"
#include "ZqvMtConfRecords.h"
#include "ZqvMtImTypes.h"
#include "callmeeting/CallMeetingLogic.h"
#include "chatdialogcontainer/ChatDialogContainer.h"
#include "chatdlg/ChatMsgFields.h"
#include "chatgroup/ChatGroupLogic.h"
#include "chatgroup/GroupCtrlDlg.h"
#include "chatgroup/tests/ChatGroupTestKit.h"
#include "conference/ConfLogic.h"
#include "conference/ConfModules.h"
#include "conference/tests/ModuleStubs.h"
#include "contact/ContactPage.h"
#include "contact/tests/ContactRowsKit.h"
#include "mainframe/MainFrameMsg.h"
#include "mainframe/MtcSeam.h"
#include "organization/BaseContact.h"
#include "organization/ContactGroup.h"
#include "organization/ContactInfoDlg.h"
#include "organization/ContactList.h"
#include "organization/ContactLogic.h"
#include "organization/dialogs/DelContactDlg.h"
#include "organization/tests/ListTestWindow.h"
#include "popup/LangText.h"
#include "mainpanel/tests/ThreadWindows.h"

using namespace LumoraCore;

namespace contactcommands {

// These tests drive the contact page's menu handler directly and compare what it asked for, as
// recorded text, with the expected requests. Pick builds a menu item from a command name, a row as
// its tag and an optional user-data word, and hands it to the page; the fakes for the middleware,
// conference module and chat-group requests note what arrives. Results are then read from those
// records, from the page's last tip, from the rows shown or from windows of this thread. Each test
// starts from the same five-group model, which SetUp builds and TearDown takes apart. The derived
// BatchCopy fixture adds a roster of a chosen size.
size_t CommandsKnownGroups() { return 3; }

// The middleware as the commands reach it: every request is noted.
class CCommandSeam : public IMtcSeam
{
public:
    const TAccountInfo* GetSelfDetailInfo() override { return &tSelf; }
    int GetPreLoginPlatformType() override { return 2; }
    bool IsGKConnected() override { return bGk; }
    bool IsCalling() override { return bCalling; }
    bool IsWaitAnswer() override { return bWaitAnswer; }
    bool IsInConf() override { return bInConf; }
    bool IsUpdateDownloading() override { return bDownloading; }
    // Fills the record from the key alone, so a test can tell which contact was looked up. Its sn
    // is "sn-" plus the key, unlike the "s-group-jid" sn in the model, so the recorded text shows
    // which source a command used. The group is set to "old", so a copy that kept the looked-up
    // group would read "to old".
    int GetContactInfo(const char* pszKey, tagTImMemberInfo_Api* pt) override
    {
        memset(pt, 0, sizeof(*pt));
        snprintf(pt->achMemberSn, sizeof(pt->achMemberSn), "sn-%s", pszKey);
        snprintf(pt->achGroupSn, sizeof(pt->achGroupSn), "old");
        snprintf(pt->achJid, sizeof(pt->achJid), "%s", pszKey);
        snprintf(pt->tAccount.achJid, sizeof(pt->tAccount.achJid), "%s", pszKey);
        snprintf(pt->tAccount.achName, sizeof(pt->tAccount.achName), "Name of %s", pszKey);
        pt->dwContactType = 1;
        return 4;
    }
    // Gives the same record as GetContactInfo, but with contact type 2, the type the tests use for
    // entries known by a phone number.
    int FindContactByNumber(const char* pszNumber, tagTImMemberInfo_Api* pt) override
    {
        GetContactInfo(pszNumber, pt);
        pt->dwContactType = 2;
        return 1;
    }
    int GetContactState(const char*, TContactState*, uint8_t) override { return 0; }
    // Membership here comes only from inGroup, whose keys are "group/jid", such as "8/pick00@im".
    // It does not follow the model, so a test must insert the pairs it wants reported as present.
    bool IsContactInGroup(const char* pszJid, const char* pszGroupSn) override
    {
        return inGroup.count(std::string(pszGroupSn) + "/" + pszJid) != 0;
    }
    int AddContact(const tagTImMemberInfo_Api* p) override { return Note("AddContact", p); }
    int CopyContact(const tagTImMemberInfo_Api* p) override { return Note("CopyContact", p); }
    int MoveContact(const char* pszSn, const char* pszFrom, const char* pszTo) override
    {
        calls.push_back(std::string("MoveContact ") + pszSn + " " + pszFrom + " " + pszTo);
        return 1;
    }
    // Kept in the same list as the copies, so a test can check that the count was announced before
    // the first contact was sent.
    void SetAddContactPending(int n) override { calls.push_back("Pending " + std::to_string(n)); }
    int DelGroup(const char* pszSn, uint32_t bMove) override
    {
        calls.push_back(std::string("DelGroup ") + pszSn + " " + std::to_string(bMove));
        return 1;
    }
    int DelContact(const char* pszSn) override
    {
        calls.push_back(std::string("DelContact ") + pszSn);
        return 1;
    }
    // Writes one line with the jid, the target group and the roster sn, for example "CopyContact
    // peer@im to 8 sn[sn-peer@im]". An empty sn shows as "sn[]", which tells it apart from a
    // copied one.
    int Note(const char* pszWhat, const tagTImMemberInfo_Api* p)
    {
        calls.push_back(std::string(pszWhat) + " " + FieldUtf8(p->achJid, sizeof(p->achJid)) + " to " +
                        FieldUtf8(p->achGroupSn, sizeof(p->achGroupSn)) + " sn[" +
                        FieldUtf8(p->achMemberSn, sizeof(p->achMemberSn)) + "]");
        return 1;
    }
    // Counts the noted calls that begin with the prefix. A longer prefix narrows the count:
    // "CopyContact" counts every copy, while "CopyContact pick08" counts those of one contact.
    size_t Count(const char* pszPrefix) const
    {
        size_t n = 0;
        for (const std::string& c : calls)
            n += c.compare(0, strlen(pszPrefix), pszPrefix) == 0;
        return n;
    }

    TAccountInfo tSelf = {};
    bool bGk = true, bCalling = false, bWaitAnswer = false, bInConf = false, bDownloading = false;
    std::set<std::string> inGroup;
    std::vector<std::string> calls;
};

// The conference module: calls and conference requests, both refused.
class CCommandConf : public CConfStub
{
public:
    uint32_t MakeCall(const TMtCallAddr* pt, int bAudioOnly, uint16_t wRate) override
    {
        calls.push_back(std::string(pt->achAlias) + " audio " + std::to_string(bAudioOnly) + " rate " +
                        std::to_string(wRate));
        return 1;
    }
    // Copies the whole parameter block, so the test can still read it after the command has
    // returned. A null created therefore means that no conference was asked for since the last
    // reset.
    uint32_t NewCreateConf(TCreateConfParam* ptParam, int bAudioOnly, int bFillDefaults) override
    {
        created.reset(new TCreateConfParam(*ptParam));
        nAudio = bAudioOnly;
        nDefaults = bFillDefaults;
        return 1;
    }
    // Lists the members in the order sent, each as number and address kind, for example
    // "13700000000/3". With no conference created the list is empty.
    std::vector<std::string> Members() const
    {
        std::vector<std::string> v;
        for (int i = 0; created && i < created->nMemberCount; ++i)
            v.push_back(FieldUtf8(created->atMember[i].tMember.achNumber, 65) + "/" +
                        std::to_string(created->atMember[i].tMember.nAddrKind));
        return v;
    }
    std::vector<std::string> calls;
    std::unique_ptr<TCreateConfParam> created;
    int nAudio = -1, nDefaults = -1;
};

// Puts the list into one comma-separated string, so a single comparison checks content, order and
// count, and a failure prints the whole sequence. An empty list gives an empty string.
std::string Join(const std::vector<std::string>& v)
{
    std::string s;
    for (const std::string& e : v)
        s += (s.empty() ? "" : ",") + e;
    return s;
}

// Finds the removal dialog among this thread's windows, or returns null while there is none. The
// window's user data holds a CWindowWnd pointer, so it is read as that type first and then cast
// down to the dialog.
CDelContactDlg* OpenRemoval()
{
    HWND h = ThreadWindow(L"CDelContactDlg");
    return h ? static_cast<CDelContactDlg*>(reinterpret_cast<CWindowWnd*>(GetWindowLongPtrW(h, GWLP_USERDATA)))
             : nullptr;
}

// Answers the modal removal dialog from inside its own message loop, since the test's code is
// blocked until the dialog closes. While no dialog is found the timer goes on firing. Once one is
// found the timer is killed before OnOk, so a later tick cannot confirm twice.
void CALLBACK ConfirmRemoval(HWND, UINT, UINT_PTR idEvent, DWORD)
{
    // The modal loop may take a while to show its window on a busy machine.
    if (CDelContactDlg* p = OpenRemoval())
    {
        KillTimer(nullptr, idEvent);
        p->OnOk();
    }
}

// Holds the fakes, the window, the list and the page for each test. The page works on singletons
// that outlive a test, so what SetUp installs or fills there has to be undone in TearDown.
class ContactCommands : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The fakes go in before the logic singletons are used, so that no request goes past them.
        // The earlier seam is kept and put back at the end of TearDown.
        m_pOldSeam = SetMtcSeam(&m_seam);
        SetConfModules(&m_conf, nullptr, nullptr, nullptr);
        CConfLogic::Instance();
        SetChatGroupRequests(&m_requests);
        CChatGroupLogic::Instance().ResetForTest();
        strcpy(m_seam.tSelf.achName, "Demo One");
        strcpy(m_seam.tSelf.achE164, "8001");
        // A fatal assertion: without a window there is no paint manager for the list and the page
        // that follow.
        ASSERT_TRUE(m_window.Create(300, 600));
        CContactLogic::SetKnownGroupCounter(&CommandsKnownGroups);
        CContactLogic& model = CContactLogic::Instance();
        model.Reset();
        AddGroup("1", L"Ungrouped");
        AddGroup("7", L"Amber");
        AddGroup("8", L"Birch");
        AddGroup("9", L"Empty");
        model.LoadRecentContacts();
        // The people differ in what the commands look at: lone@im has state 0, peer@im has state 3
        // and ghost@im state 1, while 13800138000 is of type 2 with no E164 number. peer@im stands
        // under both 7 and 999, which lets tests compare the same person copied from either group.
        AddPerson("lone@im", "1", 1, "1001", 0);
        AddPerson("peer@im", "7", 1, "1002", 3);
        AddPerson("13800138000", "7", 2, "", 0);
        AddPerson("ghost@im", "8", 1, "1004", 1);
        AddPerson("peer@im", "999", 1, "1002", 3);

        m_pRoot = new CVerticalLayoutUI;
        m_pList = new CContactList(m_window.m_pm);
        m_pList->SetName(L"ContactList");
        m_pList->SetAttribute(L"header", L"hidden");
        m_pList->SetMultiSelectItem(true);
        m_pRoot->Add(m_pList);
        // The root has to be attached before InitPage, which receives it together with the window
        // and its manager. The page is registered both as notifier and as message filter: picks
        // and row clicks arrive the first way, window messages such as the deferred actions the
        // second.
        m_window.m_pm.AttachDialog(m_pRoot);
        m_window.m_pm.AddNotifier(&m_page);
        m_window.m_pm.AddMessageFilter(&m_page);
        m_page.InitPage(m_pRoot, m_window.m_hWnd, &m_window.m_pm);
        ExpandAll();
        // Puts the call-meeting state back to its plain values, because the singleton would
        // otherwise carry a mode over from an earlier test.
        CCallMeetingLogic::Instance().SetupCallMeeting(false, false, 0, CUIString());
    }
    void TearDown() override
    {
        // Dialogs that a test left open are destroyed first. The lookup is repeated after each
        // one, because the handle just destroyed can no longer be used and several windows may
        // share a class.
        for (const wchar_t* pszClass : {L"CGroupCtrlDlg", L"CDelGroupDlg", L"CMessageBoxDlg", L"CContactInfoDlg"})
            for (HWND h = ThreadWindow(pszClass); h; h = ThreadWindow(pszClass))
                DestroyWindow(h);
        // Lets messages still queued run while the page, the model and the fakes are all in place.
        // Only after that are the page and the listener detached and the window destroyed.
        CListTestWindow::Pump();
        m_window.m_pm.RemoveMessageFilter(&m_page);
        m_window.m_pm.RemoveNotifier(&m_page);
        CContactLogic::Instance().SetListener(nullptr);
        CContactLogic::Instance().Reset();
        CContactLogic::SetKnownGroupCounter(nullptr);
        CGroupCtrlParam::Instance().Reset();
        CChatGroupLogic::Instance().ResetForTest();
        SetChatGroupRequests(nullptr);
        m_window.Destroy();
        // The conference logic goes before its modules are cleared, so it does not outlive the
        // fake it was made with. The seam is restored last, as the steps above may still reach it.
        CConfLogic::DestroyInstance();
        SetConfModules(nullptr, nullptr, nullptr, nullptr);
        SetMtcSeam(m_pOldSeam);
    }
    static void AddGroup(const char* sn, const wchar_t* name) { contactrows::AddGroup(sn, name); }
    static void AddPerson(const char* jid, const char* group, uint32_t type, const char* e164, uint32_t state)
    {
        tagTImMemberInfo_Api m = {};
        // The sn joins the group and the first eight characters of the jid: ghost@im in group 8
        // becomes "s-8-ghost@im", the text the removal test expects. The same person in two groups
        // thus has two different sns.
        snprintf(m.achMemberSn, sizeof(m.achMemberSn), "s-%s-%.8s", group, jid);
        strcpy(m.achGroupSn, group);
        strcpy(m.achJid, jid);
        strcpy(m.tAccount.achName, jid);
        strcpy(m.tAccount.achE164, e164);
        m.dwContactType = type;
        CContactLogic::Instance().AddContact(m, group, 0);
        CBaseContact* p = CContactLogic::Instance().FindContact(CUIString(FromUtf8(group).c_str()),
                                                                CUIString(FromUtf8(jid).c_str()));
        if (p)
        {
            // The state is copied, changed and set back, so only dwState differs from what the
            // contact had.
            TContactState t = *p->GetState();
            t.dwState = state;
            p->SetState(t);
        }
    }
    // Opens the groups that have a row and skips those without one. Contacts of a folded group are
    // not visible rows, so tests that compare shown rows depend on this.
    void ExpandAll()
    {
        for (CContactGroup* g : CContactLogic::Instance().GetGroupList())
            if (Node* n = m_pList->FindGroupNode(g->GetId()))
                m_pList->SetChildVisible(n, true);
    }
    Node* GroupRow(const wchar_t* sn) const { return m_pList->FindGroupNode(sn); }
    Node* PersonRow(const wchar_t* sn, const wchar_t* jid) const { return m_pList->FindContactNode(sn, jid); }
    int IndexOf(Node* n) const { return m_pList->GetItemIndex(n->data().list_elment); }
    void Select(const std::vector<Node*>& rows) { contactrows::Select(m_pList, rows); }
    // A menu item as the builders make it, picked.
    bool Pick(const wchar_t* pszName, Node* pTag = nullptr, const wchar_t* pszUserData = nullptr)
    {
        // The item lives only for this call, and the handler is called directly, with no
        // notification or queue in between. The result tells whether the page took the name as a
        // command, not whether the command did anything.
        CMenuElementUI item;
        item.SetName(pszName);
        item.SetTag(reinterpret_cast<UINT_PTR>(pTag));
        // User data is set only when given, because it changes the meaning of a group sn. "8" with
        // no tag or user data shows that group alone, "8" with "CopyContact" copies the tagged
        // contact into it, and "7" with a tag but no user data is not handled.
        if (pszUserData)
            item.SetUserData(pszUserData);
        return m_page.OnContactMenuCommand(&item);
    }
    // The rows shown: "g:sn" for a group, "c:jid" for a contact.
    std::string ShownRows()
    {
        std::string s;
        for (int i = 0; i < m_pList->GetCount(); ++i)
        {
            CControlUI* pRow = m_pList->GetItemAt(i);
            Node* n = reinterpret_cast<Node*>(pRow->GetTag());
            // Rows with no node behind them and rows now hidden are left out, so the string
            // changes with folding and with the list mode.
            if (!n || !pRow->IsVisible())
                continue;
            s += (s.empty() ? "" : ",") + std::string(n->folder() ? "g:" : "c:") +
                 ToUtf8(n->data().text.GetData());
        }
        return s;
    }
    static std::wstring English(const wchar_t* pszKey) { return LangText(pszKey); }
    std::wstring Tip() const { return static_cast<const wchar_t*>(m_page.GetLastTip()); }
    // Every jid the discussion group's creation invites, in order.
    std::vector<std::string> InvitedOfLastCreate()
    {
        std::vector<std::string> v;
        if (m_requests.creates.empty())
            return v;
        // Plays the server's answer to the last create: the recorded request gets a room id and
        // goes back to the chat-group logic, which then invites the members it had kept. Earlier
        // adds are cleared first, so only this creation's invitations are read.
        TChatGroupInfo t = m_requests.creates.back();
        strcpy(t.achRoomId, "room-1");
        m_requests.adds.clear();
        CChatGroupLogic::Instance().InviteCreateMembers(t);
        // The invitations may be spread over several requests, each with its own count, so they
        // are joined in the order sent.
        for (const TChatGroupMemberReq& r : m_requests.adds)
            for (uint32_t i = 0; i < r.dwCount; ++i)
                v.push_back(FieldUtf8(r.aachJid[i], sizeof(r.aachJid[i])));
        return v;
    }
    // A group of n contacts, made by the call.
    void FillGroup(const char* sn, int n, uint32_t (*state)(int), uint32_t type = 1)
    {
        for (int i = 0; i < n; ++i)
        {
            char jid[32], e164[16];
            snprintf(jid, sizeof(jid), "m%03d@im", i);
            snprintf(e164, sizeof(e164), "2%03d", i);
            AddPerson(jid, sn, type, e164, state(i));
        }
    }

    CCommandSeam m_seam;
    IMtcSeam* m_pOldSeam = nullptr;
    CCommandConf m_conf;
    cgkit::CRecordingRequests m_requests;
    CListTestWindow m_window;
    CVerticalLayoutUI* m_pRoot = nullptr;
    CContactList* m_pList = nullptr;
    CContactPage m_page;
};

TEST_F(ContactCommands, NamesThatAreNeitherCommandsNorGroupsAreLeftToOthers)
{
    EXPECT_FALSE(Pick(L"NoSuchCommand"));
    EXPECT_FALSE(Pick(L"42"));
    // A command without its row still counts as handled and does nothing.
    for (const wchar_t* pszName : {L"VideoCall", L"DelContact", L"DelGroup", L"GroupChat", L"GroupCall", L"ViewDetailInfo"})
        EXPECT_TRUE(Pick(pszName)) << ToUtf8(pszName);
    EXPECT_TRUE(m_seam.calls.empty()) << Join(m_seam.calls);
    EXPECT_TRUE(m_conf.calls.empty());
    EXPECT_FALSE(m_conf.created);
    EXPECT_TRUE(m_requests.creates.empty());
}

TEST_F(ContactCommands, APickedItemReachesTheCommandsWhileARowClickStillOpensItsGroup)
{
    // A group row is named by its sn like a group's sub-item: its click opens or closes it.
    Node* pGroup = GroupRow(L"8");
    // The group must start open, or the first click would open it and both checks below would be
    // reversed.
    ASSERT_TRUE(pGroup->data().child_visible);
    m_window.m_pm.SendNotify(pGroup->data().list_elment, L"itemclick", 0, 0, false);
    EXPECT_FALSE(pGroup->data().child_visible);
    m_window.m_pm.SendNotify(pGroup->data().list_elment, L"itemclick", 0, 0, false);
    EXPECT_TRUE(pGroup->data().child_visible);
    EXPECT_TRUE(m_seam.calls.empty()) << Join(m_seam.calls);

    // The menu's pick comes as the same notification, from the item.
    // The menu's pick comes posted, as the menu sends it, and its item may be gone by then.
    CMenuElementUI* pItem = new CMenuElementUI();
    pItem->SetName(L"DelGroup");
    pItem->SetTag(reinterpret_cast<UINT_PTR>(GroupRow(L"9")));
    m_pRoot->Add(pItem);
    m_window.m_pm.SendNotify(pItem, L"itemclick", 0, 0, true);
    m_pRoot->Remove(pItem);
    // A posted notification must do nothing until messages are pumped. The loop then allows up to
    // 250 rounds of 10 ms, about two and a half seconds, and stops at the first recorded call.
    EXPECT_TRUE(m_seam.calls.empty());
    for (int i = 0; i < 250 && m_seam.calls.empty(); ++i)
    {
        CListTestWindow::Pump();
        Sleep(10);
    }
    EXPECT_EQ("DelGroup 9 0", Join(m_seam.calls));
}

TEST_F(ContactCommands, ListModesShowOnlineOneGroupAndAllAgain)
{
    const std::string all = ShownRows();
    EXPECT_NE(std::string::npos, all.find("c:lone@im"));
    // Showing everything while everything shows leaves open groups open.
    EXPECT_TRUE(Pick(L"ShowAllContact"));
    EXPECT_EQ(all, ShownRows());

    EXPECT_TRUE(Pick(L"ShowOnline"));
    // Only peer@im, with state 3, passes the online filter. ghost@im with state 1 and the contacts
    // with state 0 are hidden, and so are groups left with nobody to show.
    EXPECT_EQ("g:7,c:peer@im,g:999,c:peer@im", ShownRows());
    EXPECT_TRUE(Pick(L"ShowAllContact"));
    EXPECT_EQ("g:7,g:8,g:9,g:1,g:999", ShownRows()) << "every group again, folded";

    // A show-type group item: that group alone, open, even when empty.
    EXPECT_TRUE(Pick(L"8"));
    EXPECT_EQ("g:8,c:ghost@im", ShownRows());
    EXPECT_TRUE(Pick(L"9"));
    EXPECT_EQ("g:9", ShownRows());
    // A copy onto a group row does nothing; a tagged sub-item of no family is a row, not a command.
    EXPECT_TRUE(Pick(L"7", GroupRow(L"7"), L"CopyContact"));
    // With a tag present, the user data must name a known family of commands. Returning false here
    // leaves the click to the row handling.
    EXPECT_FALSE(Pick(L"7", PersonRow(L"8", L"ghost@im"), L"Other"));
    EXPECT_FALSE(Pick(L"7", GroupRow(L"7")));
    EXPECT_TRUE(m_seam.calls.empty()) << Join(m_seam.calls);

    // With nobody on line the online view shows nothing.
    Pick(L"ShowAllContact");
    for (CContactGroup* g : CContactLogic::Instance().GetGroupList())
        for (CBaseContact* p : g->GetContactList())
        {
            // State 1 is the highest value that still counts as off line, so this checks the edge
            // of the filter and not just zero.
            TContactState t = *p->GetState();
            t.dwState = 1;
            p->SetState(t);
        }
    EXPECT_TRUE(Pick(L"ShowOnline"));
    EXPECT_EQ("", ShownRows());
}

TEST_F(ContactCommands, CallsDialTheNumberAndRateOfTheContactsType)
{
    // A type 1 contact is dialled by its E164 number with rate 0, so peer@im becomes 1002. A type
    // 2 contact has no E164 number here and is dialled by its jid with rate 2. The command alone
    // decides the audio flag.
    const struct
    {
        const wchar_t* pszCommand;
        Node* pRow;
        const char* expected;
    } cases[] = {
        {L"VideoCall", PersonRow(L"7", L"peer@im"), "1002 audio 0 rate 0"},
        {L"AudioCall", PersonRow(L"7", L"peer@im"), "1002 audio 1 rate 0"},
        {L"VideoCall", PersonRow(L"7", L"13800138000"), "13800138000 audio 0 rate 2"},
        {L"AudioCall", PersonRow(L"7", L"13800138000"), "13800138000 audio 1 rate 2"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.expected);
        ASSERT_NE(nullptr, c.pRow);
        m_conf.calls.clear();
        EXPECT_TRUE(Pick(c.pszCommand, c.pRow));
        EXPECT_EQ(c.expected, Join(m_conf.calls));
    }
}

TEST_F(ContactCommands, ChatAndMessageManagerRunOnlyAfterTheMenuClosed)
{
    // Empties the queue first, so the message found below can only come from the command just
    // picked.
    CListTestWindow::Pump();
    Node* pPeer = PersonRow(L"7", L"peer@im");
    for (const auto& c : {std::make_pair(L"SendContactMsg", DEFERRED_OPEN_CHAT),
                          std::make_pair(L"MsgManger", DEFERRED_OPEN_MSG_MANAGER)})
    {
        EXPECT_TRUE(Pick(c.first, pPeer));
        // Nothing ran inside the command: the action waits in the queue.
        MSG msg = {};
        // The message is taken out by hand instead of being pumped, so its record can be examined
        // before the page handles it.
        ASSERT_TRUE(PeekMessageW(&msg, m_window.m_hWnd, WM_CONTACT_DEFERRED_ACTION, WM_CONTACT_DEFERRED_ACTION,
                                 PM_REMOVE));
        EXPECT_EQ(c.second, msg.wParam);
        const TDeferredMenuAction* p = reinterpret_cast<const TDeferredMenuAction*>(msg.lParam);
        ASSERT_NE(nullptr, p);
        EXPECT_EQ(0, p->nKind);
        // The length is in bytes and includes the terminator: peer@im has seven characters, so
        // eight wide characters of two bytes give 16.
        EXPECT_EQ(static_cast<int>(sizeof(L"peer@im")), p->nBytes);
        EXPECT_EQ(std::wstring(L"peer@im"), p->pszId);
        // The page takes it, and frees it, once it is dispatched.
        DispatchMessageW(&msg);
    }
}

// The action's message number is public: a record the page did not post is neither acted on nor freed.
TEST_F(ContactCommands, AMadeUpDeferredActionIsIgnored)
{
    CListTestWindow::Pump();
    // The id and the record are both on the stack, so a page that freed them would damage memory
    // it does not own. The checks below confirm that the pointer and text are unchanged and that
    // no chat window was opened for the id.
    wchar_t szId[] = L"forged@im";
    TDeferredMenuAction forged = {0, static_cast<int>(sizeof(szId)), szId};
    SendMessageW(m_window.m_hWnd, WM_CONTACT_DEFERRED_ACTION, DEFERRED_OPEN_CHAT, reinterpret_cast<LPARAM>(&forged));
    CListTestWindow::Pump();
    EXPECT_EQ(nullptr, CChatDialogContainer::Instance().FindChatDlg(L"forged@im"));
    EXPECT_EQ(szId, forged.pszId);
    EXPECT_EQ(std::wstring(L"forged@im"), szId);
}

TEST_F(ContactCommands, NewGroupsStopAtAThousand)
{
    // The loop stops on the model's size and not on i, because SetUp has already added groups. The
    // "g" prefix keeps the new sns apart from the numeric ones.
    for (int i = 0; CContactLogic::Instance().GetGroupList().size() < 999; ++i)
    {
        char sn[16];
        snprintf(sn, sizeof(sn), "g%d", i);
        AddGroup(sn, L"Group");
    }
    EXPECT_TRUE(Pick(L"AddContactGroup"));
    EXPECT_NE(nullptr, ThreadWindow(L"CGroupCtrlDlg")) << "999 groups: the dialog opens";
    EXPECT_EQ(L"", Tip());
    // The first dialog is closed before the second attempt, or the later check for no dialog would
    // find this one.
    DestroyWindow(ThreadWindow(L"CGroupCtrlDlg"));
    CListTestWindow::Pump();

    AddGroup("g-last", L"Group");
    ASSERT_EQ(1000u, CContactLogic::Instance().GetGroupList().size());
    EXPECT_TRUE(Pick(L"AddContactGroup"));
    EXPECT_EQ(nullptr, ThreadWindow(L"CGroupCtrlDlg"));
    EXPECT_EQ(English(L"STRING_GROUP_REACH_LIMIT"), Tip());
}

TEST_F(ContactCommands, AnEmptyGroupIsDeletedAtOnceAFullOneAsksFirst)
{
    // Group 9 has no members, so the request goes out at once with a move flag of 0. Group 8 holds
    // ghost@im, so its deletion only opens the dialog and nothing is sent until the user answers.
    EXPECT_TRUE(Pick(L"DelGroup", GroupRow(L"9")));
    EXPECT_EQ("DelGroup 9 0", Join(m_seam.calls));
    EXPECT_EQ(nullptr, ThreadWindow(L"CDelGroupDlg"));

    m_seam.calls.clear();
    EXPECT_TRUE(Pick(L"DelGroup", GroupRow(L"8")));
    EXPECT_TRUE(m_seam.calls.empty()) << Join(m_seam.calls);
    EXPECT_NE(nullptr, ThreadWindow(L"CDelGroupDlg"));
}

TEST_F(ContactCommands, RenamingOpensTheNameDialogsWithWhatTheyChange)
{
    EXPECT_TRUE(Pick(L"RenameGroup", GroupRow(L"8")));
    // The dialog gets its input through the shared CGroupCtrlParam: the mode says which kind of
    // renaming it is, and the sn and name are those of the row picked.
    EXPECT_EQ(GROUP_CTRL_RENAME_GROUP, CGroupCtrlParam::Instance().GetMode());
    EXPECT_EQ(std::wstring(L"8"), static_cast<const wchar_t*>(CGroupCtrlParam::Instance().GetGroupSn()));
    EXPECT_EQ(std::wstring(L"Birch"), static_cast<const wchar_t*>(CGroupCtrlParam::Instance().GetGroupName()));
    HWND hRename = ThreadWindow(L"CGroupCtrlDlg");
    ASSERT_NE(nullptr, hRename);
    CListTestWindow::SaveWindowShot(hRename, L"rename-group.bmp");
    DestroyWindow(hRename);
    CListTestWindow::Pump();

    // The mark name acts on the selection: two rows are one too many.
    Select({PersonRow(L"7", L"peer@im"), PersonRow(L"8", L"ghost@im")});
    EXPECT_TRUE(Pick(L"RenameContact"));
    EXPECT_EQ(nullptr, ThreadWindow(L"CGroupCtrlDlg"));
    // With exactly one contact selected the command opens the dialog. No row is passed in the tag,
    // so the contact can only come from the list's selection.
    Select({PersonRow(L"8", L"ghost@im")});
    EXPECT_TRUE(Pick(L"RenameContact"));
    EXPECT_NE(nullptr, ThreadWindow(L"CGroupCtrlDlg"));
    EXPECT_EQ(GROUP_CTRL_MARK_NAME, CGroupCtrlParam::Instance().GetMode());
    ASSERT_NE(nullptr, CGroupCtrlParam::Instance().GetContact());
    EXPECT_EQ(std::wstring(L"ghost@im"),
              static_cast<const wchar_t*>(CGroupCtrlParam::Instance().GetContact()->GetJid()));
}

TEST_F(ContactCommands, DeletingAContactAsksModallyAndRemovesItsRosterEntry)
{
    // The timer must be armed before Pick, which does not return until the modal dialog closes.
    // The KillTimer after it covers the case where no dialog appeared and the callback never
    // stopped the timer itself.
    UINT_PTR idTimer = SetTimer(nullptr, 0, 50, ConfirmRemoval);
    EXPECT_TRUE(Pick(L"DelContact", PersonRow(L"8", L"ghost@im")));
    KillTimer(nullptr, idTimer);
    EXPECT_EQ("DelContact s-8-ghost@im", Join(m_seam.calls));
    EXPECT_EQ(nullptr, OpenRemoval());
    // A row the model no longer knows opens nothing.
    m_seam.calls.clear();
    // The fake only noted the deletion, so the row is still there. Its node is fetched before the
    // contact leaves the model, giving a row whose contact can no longer be found. No timer runs
    // this time, so nothing would confirm a dialog if one opened.
    Node* pGhost = PersonRow(L"8", L"ghost@im");
    CContactLogic::Instance().FindGroup(L"8")->RemoveContactByJid(L"ghost@im");
    EXPECT_TRUE(Pick(L"DelContact", pGhost));
    EXPECT_TRUE(m_seam.calls.empty());
}

TEST_F(ContactCommands, ADiscussionGroupTakesAtMost191AccountsOnlineFirst)
{
    CContactLogic& model = CContactLogic::Instance();
    // 191, all off line: every one, in the model's order.
    AddGroup("40", L"Forty");
    FillGroup("40", 191, [](int) -> uint32_t { return 0; });
    m_page.RebuildContactList();
    std::vector<std::string> expected;
    // The expected jids are read from the model's own list instead of being counted up from zero,
    // since the model decides the order of its contacts.
    for (CBaseContact* p : model.FindGroup(L"40")->GetContactList())
        expected.push_back(ToUtf8(static_cast<const wchar_t*>(p->GetJid())));
    EXPECT_TRUE(Pick(L"GroupChat", GroupRow(L"40")));
    ASSERT_EQ(1u, m_requests.creates.size());
    EXPECT_EQ(0, m_requests.creates[0].bPersistent);
    EXPECT_EQ("Demo One's group", FieldUtf8(m_requests.creates[0].achName, 65));
    EXPECT_EQ(expected, InvitedOfLastCreate());

    // 192 with ten on line: those ten first, then 181 of the others.
    AddGroup("41", L"FortyOne");
    // The condition holds for 5, 24, 43 and so on up to 176, which makes ten contacts on line,
    // spread through the group. The other 182 are off line.
    FillGroup("41", 192, [](int i) -> uint32_t { return i % 19 == 5 && i < 190 ? 3u : 0u; });
    m_page.RebuildContactList();
    std::vector<std::string> online, offline;
    for (CBaseContact* p : model.FindGroup(L"41")->GetContactList())
        (p->GetState()->dwState > 1 ? online : offline).push_back(ToUtf8(static_cast<const wchar_t*>(p->GetJid())));
    ASSERT_EQ(10u, online.size());
    expected = online;
    // Ten on line plus 181 off line make 191, so exactly one contact, the last of those off line,
    // is left out.
    expected.insert(expected.end(), offline.begin(), offline.begin() + 181);
    // A chat group of that name exists now: the next name is made unique.
    CChatGroupLogic::Instance().AddChatGroup(cgkit::Group("room-x", L"Demo One's group", false));
    EXPECT_TRUE(Pick(L"GroupChat", GroupRow(L"41")));
    ASSERT_EQ(2u, m_requests.creates.size());
    EXPECT_EQ("Demo One's group2", FieldUtf8(m_requests.creates[1].achName, 65));
    EXPECT_EQ(expected, InvitedOfLastCreate());

    // Numbers have no chat: a group of phone contacts creates nothing.
    AddGroup("42", L"Phones");
    AddPerson("13900000001", "42", 2, "", 3);
    AddPerson("13900000002", "42", 2, "", 0);
    m_page.RebuildContactList();
    EXPECT_TRUE(Pick(L"GroupChat", GroupRow(L"42")));
    // The count stays at the two creations made above. One of the phone contacts has state 3, so
    // it is the contact type that rules them out and not their being off line.
    EXPECT_EQ(2u, m_requests.creates.size());
    EXPECT_EQ(English(L"STRING_NO_CAONTACT_IN_GROUP"), Tip());
}

TEST_F(ContactCommands, ALongOwnNameStillFitsTheGroupNameField)
{
    // 30 CJK characters: 90 bytes of UTF-8 before the suffix.
    std::wstring name(30, L'\x7814');
    PutUtf8Field(m_seam.tSelf.achName, name);
    EXPECT_TRUE(Pick(L"GroupChat", GroupRow(L"7")));
    ASSERT_EQ(1u, m_requests.creates.size());
    const std::string sent = FieldUtf8(m_requests.creates[0].achName, 65);
    // The field holds 64 bytes and a terminator. At three bytes each, 21 characters take 63 bytes
    // and a 22nd would end at 66, so the cut has to fall back to a character boundary.
    EXPECT_LE(sent.size(), 64u);
    // Half a character would not survive the way to UTF-16 and back unchanged, so equality shows
    // that the text was not split inside one.
    EXPECT_EQ(sent, ToUtf8(FromUtf8(sent))) << "cut between characters";
    EXPECT_EQ(0u, sent.size() % 3);
}

TEST_F(ContactCommands, AGroupCallSkipsTheBusyAndCallsNumbersAndTheOffline)
{
    AddGroup("50", L"Call");
    // Each contact stands for one rule. States 4 and 5 are left out as busy, while 3 and 0 are
    // called; an account with no number cannot be called; a phone contact is called by its jid.
    AddPerson("on@im", "50", 1, "3001", 3);
    AddPerson("dnd@im", "50", 1, "3002", 4);
    AddPerson("inconf@im", "50", 1, "3003", 5);
    AddPerson("off@im", "50", 1, "3004", 0);
    AddPerson("nonumber@im", "50", 1, "", 3);
    AddPerson("13700000000", "50", 2, "", 0);
    m_page.RebuildContactList();
    EXPECT_TRUE(Pick(L"GroupCall", GroupRow(L"50")));
    ASSERT_TRUE(m_conf.created);
    std::vector<std::string> members = m_conf.Members();
    // Sorting starts at the second entry, so the user's own entry keeps its place and is still
    // checked as the first. The rest are compared as text, without regard to the order in which
    // they were added.
    std::sort(members.begin() + 1, members.end());
    EXPECT_EQ("8001/1,13700000000/3,3001/1,3004/1", Join(members)) << "own entry first";
    EXPECT_EQ(1, m_conf.created->nLastWord);
    EXPECT_EQ(0, m_conf.nAudio);
    EXPECT_EQ(1, m_conf.nDefaults);
    EXPECT_EQ(L"", Tip());

    // A group of phone contacts only is called all the same.
    m_conf.created.reset();
    AddGroup("51", L"Phones");
    AddPerson("13900000001", "51", 2, "", 0);
    m_page.RebuildContactList();
    EXPECT_TRUE(Pick(L"GroupCall", GroupRow(L"51")));
    EXPECT_EQ("8001/1,13900000001/3", Join(m_conf.Members()));
}

TEST_F(ContactCommands, AGroupCallStopsAt191Participants)
{
    // Exactly 191 fit without the note.
    AddGroup("61", L"Fits");
    FillGroup("61", 191, [](int) -> uint32_t { return 0; });
    AddGroup("60", L"Big");
    FillGroup("60", 200, [](int) -> uint32_t { return 3; });
    m_page.RebuildContactList();
    EXPECT_TRUE(Pick(L"GroupCall", GroupRow(L"61")));
    ASSERT_TRUE(m_conf.created);
    // The limit applies to the others: 191 contacts plus the user's own entry make 192. Group 60
    // has 200 contacts and reaches the same count, so nine of them are left out, and only then
    // does the tip appear.
    EXPECT_EQ(192, m_conf.created->nMemberCount);
    EXPECT_EQ(L"", Tip());

    m_conf.created.reset();
    EXPECT_TRUE(Pick(L"GroupCall", GroupRow(L"60")));
    ASSERT_TRUE(m_conf.created);
    EXPECT_EQ(192, m_conf.created->nMemberCount) << "the user and 191 others";
    EXPECT_EQ(English(L"STRING_REACH_CONF_CALL_LIMIT"), Tip());
}

TEST_F(ContactCommands, ACreatedConferenceIsRefusedInItsOrder)
{
    struct Case
    {
        const char* name;
        bool bGk, bCalling, bWait, bInConf, bDownloading;
        const wchar_t* pszKey;  // null: the creation goes on
        bool bTipBox;
    };
    // Each row sets its own obstacle and all those that come later in the order, so the message
    // shows which check comes first. In "called", for example, the user is also in a conference
    // and downloading, yet the waiting call is what gets reported.
    const Case cases[] = {
        {"server-down", false, true, true, true, true, L"STRING_CONF_UNAVAILABLE_RETRY_LATER", true},
        {"calling", true, true, true, true, true, L"STRING_RETRAY_AFTER_CANCEL_CALLING", false},
        {"called", true, false, true, true, true, L"STRING_RETRAY_AFTER_CANCEL_CALLED", false},
        {"in-conf", true, false, false, true, true, L"STRING_RETRAY_AFTER_QIUT_CONF", false},
        {"downloading", true, false, false, false, true, L"STRING_UPDATE_DISABLE_CONF_CREATE", false},
        {"free", true, false, false, false, false, nullptr, false},
    };
    // Set on the account for all cases, but read only in the last one, where the meeting state
    // must have taken it over.
    m_seam.tSelf.bEnableSatellite = 1;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_seam.bGk = c.bGk;
        m_seam.bCalling = c.bCalling;
        m_seam.bWaitAnswer = c.bWait;
        m_seam.bInConf = c.bInConf;
        m_seam.bDownloading = c.bDownloading;
        // Both outputs are put back before each case: the conference tip is emptied and create
        // mode turned off, so whatever is found afterwards comes from this pick.
        CConfLogic::Instance()->ShowTipMsg(L"", nullptr);
        CCallMeetingLogic::Instance().SetupCallMeeting(false, false, 0, CUIString());
        // The page's tip is not cleared between cases and still holds the first case's text. It is
        // therefore saved and compared, which shows that the later refusals use only the
        // conference tip.
        const std::wstring before = Tip();
        EXPECT_TRUE(Pick(L"CreateConf"));
        const std::wstring confTip = CConfLogic::Instance()->GetLastTipMsg();
        if (!c.pszKey)
        {
            EXPECT_TRUE(CCallMeetingLogic::Instance().IsCreateMode());
            EXPECT_TRUE(CCallMeetingLogic::Instance().IsSatelliteAccount());
            EXPECT_EQ(L"", confTip);
            continue;
        }
        EXPECT_FALSE(CCallMeetingLogic::Instance().IsCreateMode());
        EXPECT_EQ(English(c.pszKey), c.bTipBox ? Tip() : confTip);
        if (!c.bTipBox)
            EXPECT_EQ(before, Tip());
    }
}

TEST_F(ContactCommands, SingleCopiesAndMovesNameTheTargetGroup)
{
    // The source group decides the request: peer@im under 7 is copied, while the same person under
    // 999 is sent as an addition. Both carry the looked-up sn, but the move uses the model's own
    // s-7-peer@im along with the old and new group.
    EXPECT_TRUE(Pick(L"8", PersonRow(L"7", L"peer@im"), L"CopyContact"));
    EXPECT_TRUE(Pick(L"8", PersonRow(L"999", L"peer@im"), L"CopyContact"));
    EXPECT_TRUE(Pick(L"8", PersonRow(L"7", L"peer@im"), L"MoveContact"));
    EXPECT_EQ("CopyContact peer@im to 8 sn[sn-peer@im],AddContact peer@im to 8 sn[sn-peer@im],"
              "MoveContact s-7-peer@im 7 8",
              Join(m_seam.calls));
}

TEST_F(ContactCommands, DetailsOpenedFromTheMenuFollowPortraitAndAccountUpdates)
{
    EXPECT_TRUE(Pick(L"ViewDetailInfo", PersonRow(L"7", L"peer@im")));
    HWND hDlg = ThreadWindow(L"CContactInfoDlg");
    ASSERT_NE(nullptr, hDlg);
    CContactInfoDlg* pDlg = static_cast<CContactInfoDlg*>(reinterpret_cast<CWindowWnd*>(GetWindowLongPtrW(hDlg, GWLP_USERDATA)));
    ASSERT_NE(nullptr, pDlg);
    EXPECT_EQ(std::wstring(L"peer@im"), static_cast<const wchar_t*>(pDlg->GetShownJid()));
    // Reads the dialog's rows afresh at each call, so the text before and after an update can be
    // compared.
    auto rows = [&]() {
        std::wstring s;
        for (const CUIString& r : pDlg->GetRowTexts())
            s += std::wstring(static_cast<const wchar_t*>(r)) + L"|";
        return s;
    };
    const std::wstring before = rows();
    EXPECT_EQ(std::wstring::npos, before.find(L"5550123"));

    // The updates reach the main window, whose pages pass them on.
    TAccountInfo tOther = {};
    strcpy(tOther.achJid, "ghost@im");
    strcpy(tOther.achE164, "5550123");
    // SendMessage returns only after the window has handled the message, so a pointer to a local
    // record is valid for as long as it is used here.
    SendMessageW(m_window.m_hWnd, WM_CONTACT_ACCOUNT_INFO, reinterpret_cast<WPARAM>(&tOther), 0);
    EXPECT_EQ(before, rows()) << "another person's update is not shown";
    TAccountInfo tPeer = tOther;
    strcpy(tPeer.achJid, "peer@im");
    strcpy(tPeer.achName, "Name of peer@im");
    SendMessageW(m_window.m_hWnd, WM_CONTACT_ACCOUNT_INFO, reinterpret_cast<WPARAM>(&tPeer), 0);
    EXPECT_NE(std::wstring::npos, rows().find(L"5550123")) << ToUtf8(rows());

    // Paints already waiting are finished before the count is taken, so they cannot pass for the
    // new portrait being drawn.
    CListTestWindow::Pump();
    const int nPaints = pDlg->PortraitPaints();
    char jid[257] = "peer@im";
    SendMessageW(m_window.m_hWnd, WM_CONTACT_PORTRAIT, reinterpret_cast<WPARAM>(jid), 0);
    // Drawing may come some time after the message, so the loop pumps for up to 250 rounds of 20
    // ms, about five seconds, and ends at the first new paint.
    for (int i = 0; i < 250 && pDlg->PortraitPaints() == nPaints; ++i)
    {
        CListTestWindow::Pump();
        Sleep(20);
    }
    EXPECT_GT(pDlg->PortraitPaints(), nPaints) << "the new portrait is drawn";
    CListTestWindow::SaveWindowShot(hDlg, L"details-from-menu.bmp");
}

// Adds a roster of known size to the base fixture. The limit shown by these tests is 256: 250
// contacts leave room for six copies, and 246 leave room for exactly ten.
class BatchCopy : public ContactCommands
{
protected:
    // The roster grows to the total with contacts in group 1; ten are chosen in group 7.
    void Roster(int nTotal)
    {
        int nNow = 0;
        // Contacts that SetUp added are counted first, leaving out the recent ones, so nTotal is
        // the final size and not the number added. The ten picks are part of that total.
        for (const CContactGroup* g : CContactLogic::Instance().GetGroupsExceptRecent())
            nNow += g->GetContactCount();
        for (int i = 0; i < 10; ++i)
        {
            char jid[32];
            snprintf(jid, sizeof(jid), "pick%02d@im", i);
            AddPerson(jid, "7", 1, "", 3);
        }
        nNow += 10;
        for (int i = 0; nNow < nTotal; ++i, ++nNow)
        {
            char jid[32];
            snprintf(jid, sizeof(jid), "fill%03d@im", i);
            AddPerson(jid, "1", 1, "", 0);
        }
        // The list is built again from the model and its groups opened, so that Picks can then
        // find a row for each new contact.
        m_page.RebuildContactList();
        ExpandAll();
    }
    std::vector<Node*> Picks(int n)
    {
        std::vector<Node*> v;
        for (int i = 0; i < n; ++i)
        {
            wchar_t jid[32];
            swprintf(jid, 32, L"pick%02d@im", i);
            v.push_back(PersonRow(L"7", jid));
        }
        return v;
    }
    std::wstring LimitTip(int n)
    {
        wchar_t sz[256];
        // The language text is itself the format, and n is the number of contacts actually sent.
        swprintf(sz, 256, English(L"STRING_MAX_CONTACT_TIP").c_str(), n);
        return sz;
    }
};

TEST_F(BatchCopy, StopsAtTheRosterLimitAndSaysHowManyWent)
{
    Roster(250);
    Select(Picks(10));
    EXPECT_TRUE(Pick(L"8", nullptr, L"CopySelectContact"));
    EXPECT_EQ("Pending 6", m_seam.calls.front());
    EXPECT_EQ(6u, m_seam.Count("CopyContact"));
    // Six copies and the announcement make seven calls, so nothing was sent for the four contacts
    // over the limit.
    EXPECT_EQ(m_seam.calls.size(), 7u);
    EXPECT_EQ(LimitTip(6), Tip());
    EXPECT_EQ(10u, m_pList->GetSelectItems().size()) << "the selection stays";
    // The copies carry no roster sn of their own.
    EXPECT_EQ("CopyContact pick00@im to 8 sn[]", m_seam.calls[1]);
}

TEST_F(BatchCopy, ExactlyTheLimitSendsAllAndStillSaysSo)
{
    Roster(246);
    Select(Picks(10));
    EXPECT_TRUE(Pick(L"8", nullptr, L"CopySelectContact"));
    EXPECT_EQ("Pending 10", m_seam.calls.front());
    EXPECT_EQ(10u, m_seam.Count("CopyContact"));
    // All ten fit, as 246 and 10 make 256, yet the tip appears: reaching the limit is enough,
    // without going over it.
    EXPECT_EQ(LimitTip(10), Tip());
}

TEST_F(BatchCopy, MembersAlreadyThereAreNeitherSentNorCounted)
{
    Roster(250);
    // Three of the ten are reported as already in group 8, so seven are left for six places.
    // pick03 to pick08 are sent and pick09 is the one dropped. Had the three used up places, only
    // three copies would have gone out.
    for (const char* jid : {"pick00@im", "pick01@im", "pick02@im"})
        m_seam.inGroup.insert(std::string("8/") + jid);
    Select(Picks(10));
    EXPECT_TRUE(Pick(L"8", nullptr, L"CopySelectContact"));
    EXPECT_EQ("Pending 6", m_seam.calls.front());
    EXPECT_EQ(6u, m_seam.Count("CopyContact"));
    EXPECT_EQ(0u, m_seam.Count("CopyContact pick00"));
    EXPECT_EQ(1u, m_seam.Count("CopyContact pick08"));
    EXPECT_EQ(0u, m_seam.Count("CopyContact pick09"));
}

TEST_F(BatchCopy, GroupRowsAreSkippedAndTheAnnouncedCountIsWhatIsSent)
{
    Roster(200);
    std::vector<Node*> rows = Picks(5);
    rows.push_back(GroupRow(L"1"));
    rows.push_back(GroupRow(L"8"));
    // Five picks and this contact make six that can be sent, and the two group rows bring the
    // selection to eight. This contact comes from 999, so it goes out as AddContact but still
    // counts towards the announced number.
    rows.push_back(PersonRow(L"999", L"peer@im"));
    Select(rows);
    ASSERT_EQ(8u, m_pList->GetSelectItems().size());
    EXPECT_TRUE(Pick(L"8", nullptr, L"CopySelectContact"));
    // Announcing the selection's 8 would leave the module waiting for two more.
    EXPECT_EQ("Pending 6", m_seam.calls.front());
    EXPECT_EQ(5u, m_seam.Count("CopyContact"));
    EXPECT_EQ(1u, m_seam.Count("AddContact peer@im to 8"));
    EXPECT_EQ(L"", Tip());
    EXPECT_TRUE(m_pList->GetSelectItems().empty()) << "below the limit the selection is cleared";
}

}  // namespace contactcommands
