// The contact receiver: the login's completion in its order, the notices of a login on another device, presence
// pop-ups, the organisation loader's progress, its timer and what it forwards to the main window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "VerAdeContactMsg.h"
#include "ZqvMtOrgTypes.h"
#include "chatrecord/ChatRecordHost.h"
#include "DBTChatRcdIndexMgr.h"
#include "chatrecord/ChatRecordFiles.h"
#include "chatrecord/DataLoadProc.h"
#include "chatrecord/MsgmgrItemHost.h"
#include "chatrecord/UpdateMsgmgrItem.h"
#include "chatrecord/tests/ChatRecordTestKit.h"
#include "conference/ConfLogic.h"
#include "login/LoginLogic.h"
#include "mainframe/MtcSeam.h"
#include "organization/ArchLogic.h"
#include "organization/BaseContact.h"
#include "organization/ContactLogic.h"
#include "organization/DepartmentNode.h"
#include "organization/IContactInterface.h"
#include "receiver/ContactMsgRecver.h"
#include "receiver/RecverInstance.h"
#include "setting/IniSettings.h"
#include "RecverTestKit.h"

namespace rk = recvkit;

namespace {

// The chat-record store's view of the login, noting what the login steps ask of it.
class CNotingChatHost : public IChatRecordHost
{
public:
    // Registers itself as the process-wide host for as long as it lives, so it has to be declared
    // before the messages that open the store and leave scope after them.
    explicit CNotingChatHost(const std::wstring& strDir) : m_strDir(strDir) { SetChatRecordHost(this); }
    ~CNotingChatHost() override { SetChatRecordHost(nullptr); }
    std::string GetOwnAccount() override { return "demo1"; }
    std::string GetOwnJid() override
    {
        // Being asked for the owner, and below for the size limit, marks a step of opening the
        // store. The login test reads the order of the steps from these notes.
        NoteStandInCall("chatrecord:owner");
        return "demo1@im.demo";
    }
    std::string GetOwnMailOrE164() override { return "8001"; }
    bool GetContactIds(const std::string&, std::string*, std::string*) override { return false; }
    std::vector<TChatRosterKey> GetRosterKeys() override { return {}; }
    CUIString GetUserDir() override { return m_strDir.c_str(); }
    int GetChatRecordMaxSizeMb() override
    {
        NoteStandInCall("chatrecord:max size");
        return 300;
    }
    void WriteChatLog(const wchar_t*) override {}
    // Reports failure with an error code, so that no process is started during a test.
    HANDLE StartWatcherProcess(const CUIString&, DWORD* pError) override
    {
        *pError = ERROR_NOT_SUPPORTED;
        return nullptr;
    }
    void QueueLoadedChat(const CUIString&) override {}
    void SetDbLoadThreadRunning(bool) override {}
    bool IsDbLoadThreadRunning() override { return false; }

private:
    std::wstring m_strDir;
};

// Notes the close and keeps the window. DefWindowProcW would destroy it, and the test still has to
// destroy it itself.
LRESULT CALLBACK SelfCheckProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (uMsg == WM_CLOSE)
    {
        NoteStandInCall("selfcheck:WM_CLOSE");
        return 0;
    }
    return DefWindowProcW(hWnd, uMsg, wParam, lParam);
}

class ContactMsgRecverTest : public ::testing::Test
{
protected:
    // The main window is known to the main logic before the receiver is created, since the
    // receiver forwards through g_pMainLogic. Whatever the creation caused is then thrown away,
    // both noted calls and seen messages.
    void SetUp() override
    {
        rk::UseEnglishTexts();
        m_hMain = rk::MakeFakeWindow(L"ContactTestMain");
        g_pMainLogic = new CMainLogic();
        g_pMainLogic->SetMainWnd(m_hMain);
        m_hRecver = CContactMsgRecver::Instance()->Create(nullptr, L"CContactMsgRecver", RECVER_WND_STYLE,
                                                           RECVER_WND_EXSTYLE);
        ASSERT_NE(nullptr, m_hRecver);
        TakeStandInCalls();
        rk::Seen().clear();
    }
    // The receiver goes first, while the main logic and the main window it forwards to still
    // exist. The pointer is cleared after the delete, because the forwarding helpers test it for
    // null.
    void TearDown() override
    {
        CContactMsgRecver::DestroyInstance();
        delete g_pMainLogic;
        g_pMainLogic = nullptr;
        DestroyWindow(m_hMain);
    }
    // Returns what reached the fake windows during this one send. Posted messages are not among
    // it, which lets a test tell the two ways of forwarding apart by also draining the queue.
    std::vector<rk::TSeen> SendAndTakeSent(UINT uId, WPARAM wParam, LPARAM lParam)
    {
        rk::Seen().clear();
        SendMessageW(m_hRecver, uId, wParam, lParam);
        return rk::Seen();
    }
    HWND m_hMain = nullptr;
    HWND m_hRecver = nullptr;
};

}  // namespace

// The expected order is contact list, call history, size limit of the store, its owner, closing of
// the self check and, by post only, the login success.
TEST_F(ContactMsgRecverTest, ContactsLoadedCompletesTheLoginInItsOrder)
{
    rk::CTempFolder folder(L"fin");
    CreateDirectoryW(folder.Path(L"chat").c_str(), nullptr);
    CNotingChatHost host(folder.Path(L""));
    // A self-check window of this process, titled in the current language, is closed on the way.
    WNDCLASSW wc = {};
    // The window must match in class name and in title, as the receiver is expected to look for
    // both.
    wc.lpfnWndProc = SelfCheckProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"CNetTestDlg";
    RegisterClassW(&wc);
    HWND hSelfCheck = CreateWindowExW(0, L"CNetTestDlg", rk::English(L"STRING_SELF_DETECT").c_str(), WS_POPUP, 0, 0, 10,
                                      10, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(nullptr, hSelfCheck);
    // Same class but another title: it must survive, which the count of exactly one close proves,
    // since both windows share a procedure that notes each close.
    HWND hOtherTitle = CreateWindowExW(0, L"CNetTestDlg", L"Network test", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                       GetModuleHandleW(nullptr), nullptr);

    SendMessageW(m_hRecver, MTC_UI_QUERY_CONTACT_INFO_FIN, 0, 0);
    std::vector<std::string> calls = TakeStandInCalls();
    const int nList = rk::IndexOf(calls, "main:5171");
    const int nHistory = rk::IndexOf(calls, "CContactHistroyLogic::LoadCallHistory");
    const int nMaxSize = rk::IndexOf(calls, "chatrecord:max size");
    const int nOwner = rk::IndexOf(calls, "chatrecord:owner");
    const int nClose = rk::IndexOf(calls, "selfcheck:WM_CLOSE");
    // Only the first position needs a test against 0. Each later one must be greater than the one
    // before, so a missing step, reported as -1, breaks the chain.
    ASSERT_GE(nList, 0);
    EXPECT_LT(nList, nHistory) << "the contact list first";
    EXPECT_LT(nHistory, nMaxSize) << "then the call history";
    EXPECT_LT(nMaxSize, nOwner) << "the store's size limit before its owner";
    EXPECT_LT(nOwner, nClose) << "the self check closes after the store opened";
    EXPECT_EQ(1, static_cast<int>(std::count(calls.begin(), calls.end(), "selfcheck:WM_CLOSE")))
        << "only the window titled as the self check";
    EXPECT_EQ(-1, rk::IndexOf(calls, "main:5142")) << "the success is posted, not sent";

    // The success comes last, after this handler has returned.
    const std::vector<rk::TSeen> posted = rk::DrainPosted(m_hMain);
    ASSERT_EQ(1u, posted.size());
    EXPECT_EQ(static_cast<UINT>(WM_LOGIN_SUCCESS), posted[0].uMsg);
    DestroyWindow(hSelfCheck);
    DestroyWindow(hOtherTitle);
}

TEST_F(ContactMsgRecverTest, LoginOnAnotherDeviceNamesTheDevice)
{
    // Change 1 is a login and -1 a logoff; 0 and 2 show nothing. Kinds 2 and 5 are phones, 3 and 6
    // pads, 4 a terminal and 8 a TV, while 1 and 7 fall to the unknown device.
    struct
    {
        uint32_t dwKind;
        LPARAM lChange;
        const wchar_t* pszDevKey;  // null: no tip
    } cases[] = {
        {2, 1, L"STRING_DEV_PHONE"},    {5, 1, L"STRING_DEV_PHONE"},    {3, 1, L"STRING_DEV_PAD"},
        {6, -1, L"STRING_DEV_PAD"},     {4, 1, L"STRING_DEV_TERMINAL"}, {8, -1, L"STRING_TV"},
        {7, 1, L"STRING_UNKNOWN_DEV"},  {1, 1, L"STRING_UNKNOWN_DEV"},  {4, 0, nullptr},
        {4, 2, nullptr},
    };
    CConfLogic* pConf = CConfLogic::Instance();
    ASSERT_NE(nullptr, pConf);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "kind " << c.dwKind << " change " << c.lChange);
        // Empties the last tip, so a text left by the previous row cannot satisfy this one.
        pConf->ShowTipMsg(L"", nullptr);
        TakeStandInCalls();
        TZqvImPresenceNtf tNtf = {};
        tNtf.dwTerminalType = c.dwKind;
        // A non-zero state is needed here: the record with state 0 after the loop shows nothing.
        tNtf.dwTerminalState = 3;
        tNtf.bSelf = 1;
        SendMessageW(m_hRecver, MTC_UI_LOGIN_ON_OTHER_DEVICE_NTF, reinterpret_cast<WPARAM>(&tNtf), c.lChange);
        if (!c.pszDevKey)
        {
            EXPECT_TRUE(pConf->GetLastTipMsg().empty());
            continue;
        }
        // Zeroed and written up to 511 characters, because _snwprintf adds no terminator when the
        // text fills the limit.
        wchar_t szWant[512] = {};
        _snwprintf(szWant, 511,
                 rk::English(c.lChange == 1 ? L"STRING_ACCOUNT_LOGIN_ON_OTHER_DEV" : L"STRING_ACCOUNT_OFFLINE_ON_OTHER_DEV")
                     .c_str(),
                 rk::English(c.pszDevKey).c_str());
        EXPECT_EQ(std::wstring(szWant), pConf->GetLastTipMsg());
        // Guards the comparison above: if the format had no place for the device, both texts would
        // agree without naming it.
        EXPECT_NE(std::wstring::npos, pConf->GetLastTipMsg().find(rk::English(c.pszDevKey)));
    }
    // A record in state 0 and a missing record show nothing.
    pConf->ShowTipMsg(L"", nullptr);
    // Kind 2 and change 1 would give a tip, so the zero state alone must suppress it.
    TZqvImPresenceNtf tOff = {};
    tOff.dwTerminalType = 2;
    SendMessageW(m_hRecver, MTC_UI_LOGIN_ON_OTHER_DEVICE_NTF, reinterpret_cast<WPARAM>(&tOff), 1);
    SendMessageW(m_hRecver, MTC_UI_LOGIN_ON_OTHER_DEVICE_NTF, 0, 1);
    EXPECT_TRUE(pConf->GetLastTipMsg().empty());
    CConfLogic::DestroyInstance();
}

// Counts the presence changes the contact model passes to its list.
class CStateCounter : public IContactInterface
{
public:
    // Counts every call and keeps the last state, so a test sees both how often the list was told
    // and with what.
    void SetContactState(CUIString, CUIString, TContactState tState) override
    {
        ++nCalls;
        dwLast = tState.dwState;
    }
    int nCalls = 0;
    uint32_t dwLast = 0;
};

namespace {
// Bob's record as the contact module answers it, and every contact notified.
class CBobSeam : public IMtcSeam
{
public:
    // Bob alone is answered with 3 and a filled record; every other key, null included, gets 1 and
    // an untouched record.
    int GetContactInfo(const char* pszKey, tagTImMemberInfo_Api* ptContact) override
    {
        if (!pszKey || strcmp(pszKey, "bob@im.demo") != 0)
            return 1;
        strcpy(ptContact->achJid, pszKey);
        strcpy(ptContact->tAccount.achentMail, "bob@mail.demo");
        return 3;
    }
    CUIString GetContactShowName(const tagTImMemberInfo_Api*) override { return L"Bob"; }
    int GetOnlineModel() override { return 1; }
};
}  // namespace

TEST_F(ContactMsgRecverTest, PresencePopsUpForLogOffAlwaysAndForLogOnWhenFresh)
{
    CBobSeam seam;
    // The previous seam is kept and put back once the pop-ups are checked, as this one is a local
    // of the test.
    IMtcSeam* pOldSeam = SetMtcSeam(&seam);
    // Bob in a group of the contact model, which the presence reaches.
    CContactLogic& model = CContactLogic::Instance();
    // The model is a singleton, so groups from an earlier test are cleared before Bob's group is
    // added.
    model.Reset();
    TContactGroupInfo tGroup = {};
    strcpy(tGroup.achGroupSn, "7");
    strcpy(tGroup.achGroupName, "Friends");
    model.AddGroup(tGroup, 1);
    tagTImMemberInfo_Api tBob = {};
    strcpy(tBob.achMemberSn, "s1");
    strcpy(tBob.achJid, "bob@im.demo");
    tBob.dwContactType = 1;
    model.AddContact(tBob, "7", 1);
    CStateCounter counter;
    model.SetListener(&counter);
    // States 1 and 0 pop up even when not fresh, and state 3 only when lFresh is 1. States 2, 4
    // and 5 stay silent, the first two even when fresh.
    struct
    {
        uint32_t dwState;
        LPARAM lFresh;
        bool bPopUp;
    } cases[] = {
        {1, 0, true}, {0, 0, true}, {3, 1, true}, {3, 0, false}, {2, 1, false}, {4, 1, false}, {5, 0, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "state " << c.dwState << " fresh " << c.lFresh);
        TContactState tState = {};
        strcpy(tState.achJid, "bob@im.demo");
        tState.dwState = c.dwState;
        g_pMainLogic->ClearPopNotices();
        counter.nCalls = 0;
        SendMessageW(m_hRecver, MTC_UI_CONTACT_ONLINE_STATE_CHANGE, reinterpret_cast<WPARAM>(&tState), c.lFresh);
        // The model and its listener are updated exactly once in every row, whether or not a
        // pop-up follows.
        EXPECT_EQ(1, counter.nCalls);
        EXPECT_EQ(c.dwState, model.FindContact(L"7", L"bob@im.demo")->GetState()->dwState);
        const auto& notices = g_pMainLogic->GetPopNotices();
        EXPECT_EQ(c.bPopUp ? 1u : 0u, notices.size());
        if (c.bPopUp && notices.size() == 1)
        {
            EXPECT_EQ(0, notices[0].nPopType);
            EXPECT_NE(std::wstring::npos, std::wstring(notices[0].strText).find(L"bob@mail.demo"));
        }
    }
    SetMtcSeam(pOldSeam);
    // A state answer updates only the states that show someone reachable.
    TContactStateQueryResult tAnswer = {};
    // All three answers name Bob, with states 1, 3 and 6. One call carrying 3 shows that the other
    // two were skipped and did not overwrite him.
    tAnswer.dwCount = 3;
    tAnswer.atState[0].dwState = 1;
    tAnswer.atState[1].dwState = 3;
    tAnswer.atState[2].dwState = 6;
    for (int i = 0; i < 3; ++i)
        strcpy(tAnswer.atState[i].achJid, "bob@im.demo");
    counter.nCalls = 0;
    SendMessageW(m_hRecver, MTC_UI_IM_QUERY_USER_STATE_ACK, reinterpret_cast<WPARAM>(&tAnswer), 0);
    EXPECT_EQ(1, counter.nCalls);
    EXPECT_EQ(3u, counter.dwLast);
    // The listener is a local, so the model must let go of it before the test returns.
    model.SetListener(nullptr);
    model.Reset();
}

// The loader's users one a message or in batches: each reaches the model
// in its department, and the progress follows the users alike.
TEST_F(ContactMsgRecverTest, OrganisationProgressFollowsTheEmployeeCount)
{
    // The counts fit one report for each tenth of the staff, rounded up to whole users. With 100
    // employees every tenth user reports, so 30 give 3 and 9 give none; with 15 every second one
    // does, so 6 give 3. A count of 0 reports each user.
    struct
    {
        WPARAM wEmployees;
        int nUsers;
        int nReports;
    } cases[] = {{100, 30, 3}, {100, 9, 0}, {0, 4, 4}, {15, 6, 3}};
    CArchLogic& model = CArchLogic::Instance();
    for (const bool bBatched : {false, true})
        for (const auto& c : cases)
        {
            SCOPED_TRACE(testing::Message() << c.wEmployees << " employees, " << c.nUsers << " users"
                                            << (bBatched ? ", batched" : ""));
            // A new receiver for each row, so that users counted in the row before do not shift
            // the points at which progress is reported. The handle is replaced as well, since the
            // old window is gone.
            CContactMsgRecver::DestroyInstance();
            m_hRecver = CContactMsgRecver::Instance()->Create(nullptr, L"CContactMsgRecver", RECVER_WND_STYLE,
                                                               RECVER_WND_EXSTYLE);
            std::vector<rk::TSeen> sent = SendAndTakeSent(MTC_UI_GET_COMPANY_EMPLOYEE_COUNT_ACK, c.wEmployees, 0);
            ASSERT_EQ(1u, sent.size());
            EXPECT_EQ(static_cast<UINT>(WM_EMPLOYEE_COUNT), sent[0].uMsg);
            EXPECT_EQ(static_cast<int>(c.wEmployees), CContactMsgRecver::Instance()->GetEmployeeCount());
            // The organisation model outlives the receiver and would otherwise still hold the
            // previous row's staff.
            model.ClearDepartments();
            tagTMTWbParse_Zorvik_Department_Api tDepartment = {};
            tDepartment.dwDepartmentId = 7;
            strcpy(tDepartment.achName, "R&D");
            model.AddDepartment(tDepartment, 1);
            std::vector<tagTMTWbParse_Zorvik_User_Api> users(static_cast<size_t>(c.nUsers));
            for (size_t i = 0; i < users.size(); ++i)
            {
                snprintf(users[i].achJid, sizeof(users[i].achJid), "u%u@im.demo", static_cast<unsigned>(i));
                users[i].dwDepartmentId = 7;
            }
            // A batch passes the array in wParam and its length in lParam; a single user passes
            // just its address. As each send empties the list of seen messages, the single sends
            // are gathered here one after another, so both ways end in the same kind of list.
            std::vector<rk::TSeen> seen;
            if (bBatched)
                seen = SendAndTakeSent(WM_ARCH_ADD_USERS, reinterpret_cast<WPARAM>(users.data()),
                                       static_cast<LPARAM>(users.size()));
            else
                for (const tagTMTWbParse_Zorvik_User_Api& tUser : users)
                    for (const rk::TSeen& s : SendAndTakeSent(WM_ARCH_ADD_USER, reinterpret_cast<WPARAM>(&tUser), 0))
                        seen.push_back(s);
            int nReports = 0;
            // Only reports with 0 and 6 are counted, which are those made for added users.
            for (const rk::TSeen& s : seen)
                if (s.uMsg == WM_ARCH_LOAD_PROGRESS && s.wParam == 0 && s.lParam == 6)
                    ++nReports;
            EXPECT_EQ(c.nReports, nReports);
            const CDepartmentNode* pDepartment = model.FindDepartment(7);
            ASSERT_NE(nullptr, pDepartment);
            const std::vector<Employee*>& staff = pDepartment->GetEmployeeList();
            // Must hold before the loop below, which uses one index for both. The loop then checks
            // that the staff keeps the order of sending.
            ASSERT_EQ(users.size(), staff.size());
            for (size_t i = 0; i < staff.size(); ++i)
                EXPECT_EQ(L"u" + std::to_wstring(i) + L"@im.demo", std::wstring(staff[i]->GetJid())) << i;
        }
    model.ClearDepartments();
}

TEST_F(ContactMsgRecverTest, LoaderAndMiddlewareNoticesReachTheMainWindow)
{
    // The parameters sent differ from 0 where it matters, so a row shows what is passed on: the
    // unavailable notice keeps both values, the version only wParam, and the finished query
    // neither. The refused version request and the lost connection end in the same message.
    struct
    {
        UINT uId;
        WPARAM w;
        LPARAM l;
        UINT uMain;
        WPARAM wMain;
        LPARAM lMain;
    } cases[] = {
        {MTC_UI_QUERY_DEPARTMENT_ALL_FIN_IND, 4, 5, WM_DEPARTMENT_QUERY_FIN, 0, 0},
        {MTC_UI_ARCH_UNAVAILABLE_NTF, 4, 5, WM_ARCH_DISCONNECTED, 4, 5},
        {MTC_UI_GET_DEPARTMENT_VER_INFO_ACK, 77, 5, WM_DEPARTMENT_VERSION, 77, 0},
        {MTC_UI_GET_DEPARTMENT_VER_INFO_NACK, 1, 2, WM_IM_DISCONNECTED, 0, 0},
        {MTC_UI_API_DISCONNECT_NTF, 1, 2, WM_IM_DISCONNECTED, 0, 0},
        {MTC_UI_ARCH_LOAD_PROGRESS_NTF, 120, 4, WM_ARCH_LOAD_PROGRESS, 120, 4},
        {MTC_UI_QUERY_CONTACT_DETAIL_INFO_FIN, 0, 0, WM_CONTACT_DETAIL_LOADED, 0, 0},
        {WM_ARCH_LOAD_FIN, 0, 0, WM_ARCH_LOADED, 0, 0},
    };
    // The organisation counts as loaded only with a department in it.
    tagTMTWbParse_Zorvik_Department_Api tRoot = {};
    tRoot.dwDepartmentId = 1;
    strcpy(tRoot.achName, "root");
    // Has to precede the table, whose last row ends the load.
    SendMessageW(m_hRecver, WM_ARCH_ADD_DEPARTMENT, reinterpret_cast<WPARAM>(&tRoot), 0);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "notification " << c.uId);
        const std::vector<rk::TSeen> sent = SendAndTakeSent(c.uId, c.w, c.l);
        ASSERT_EQ(1u, sent.size());
        EXPECT_EQ(c.uMain, sent[0].uMsg);
        EXPECT_EQ(c.wMain, sent[0].wParam);
        EXPECT_EQ(c.lMain, sent[0].lParam);
        // With exactly one message sent and none posted, a notice cannot reach the main window
        // twice.
        EXPECT_TRUE(rk::DrainPosted(m_hMain).empty());
    }
    EXPECT_TRUE(CArchLogic::Instance().IsArchLoaded());
    SendMessageW(m_hRecver, WM_ARCH_LOAD_START, 0, 0);
    EXPECT_FALSE(CArchLogic::Instance().IsArchLoaded()) << "a new load starts from nothing";
}

TEST_F(ContactMsgRecverTest, EveryTimerEndsHereAndTheIndexTimerFlushes)
{
    chatrecordtest::CTestHost host(L"recvflush");
    CUpdateMsgmgrItem* pItem = CUpdateMsgmgrItem::Instance();
    // Leaves one insert waiting in memory, which the next lines watch being kept or written.
    pItem->AddContact("queued@x", "1", "Queued");
    // The timer message is sent directly, so the test waits for no clock and decides the timer id
    // itself.
    SendMessageW(m_hRecver, WM_TIMER, 336, 0);
    EXPECT_EQ(1u, pItem->GetPendingInsertCount()) << "another timer flushes nothing";
    SendMessageW(m_hRecver, WM_TIMER, CONTACT_RECVER_TIMER_FLUSH_INDEX, 0);
    EXPECT_EQ(0u, pItem->GetPendingInsertCount());
    std::string path, table;
    // Reads the rows back from the database, since an empty queue alone could also mean that the
    // entry was dropped.
    ASSERT_TRUE(GetChatDbPath(emRecentChats, &path, &table));
    std::vector<_CHATS_INFO_LIST> rows;
    CDBTChatRcdIndexMgr(path.c_str(), table.c_str()).LookupAll(rows);
    ASSERT_EQ(1u, rows.size());
    EXPECT_STREQ("queued@x", rows[0].achId);
    // Destroyed while the chat host still exists, as that local goes only at the end of the test.
    CUpdateMsgmgrItem::DestroyInstance();
}

// Index contacts for the first use's recent chats.
class CRecentChatContacts : public IMsgmgrItemHost
{
public:
    CRecentChatContacts() { SetMsgmgrItemHost(this); }
    ~CRecentChatContacts() override { SetMsgmgrItemHost(nullptr); }
    bool IsMyContact(const std::string&) override { return true; }
    int GetContactInfo(const std::string&, TMsgmgrPeer*) override { return 1; }
    bool GetCachedUserName(const std::string&, std::string*) override { return false; }
    std::string GetShowNameById(const std::string& strJid) override { return strJid; }
    bool IsContact(const std::string&) override { return true; }
    // Two contacts, hence the two rows expected once the login has succeeded.
    std::vector<TMsgmgrContact> GetIndexContacts() override { return {{"ann@x", "Ann"}, {"bob@x", "Bob"}}; }
    std::string GetOwnDomainKaid() override { return "dom"; }
    HWND GetFlushTimerWindow() override { return nullptr; }
};

// The first use fills the recent chats from the contacts once the login
// success has been handled, not in the contacts' answer that the panel waits for.
TEST_F(ContactMsgRecverTest, TheFirstUsesRecentChatsFollowTheLoginSuccess)
{
    chatrecordtest::CTestHost host(L"recvrecent");
    CRecentChatContacts contacts;
    // Reads the database afresh at each call. A path that cannot be had counts as no rows, like an
    // empty table.
    auto stored = [] {
        std::vector<_CHATS_INFO_LIST> rows;
        std::string path, table;
        if (GetChatDbPath(emRecentChats, &path, &table))
            CDBTChatRcdIndexMgr(path.c_str(), table.c_str()).LookupAll(rows);
        return rows.size();
    };
    // Dispatches only what is queued for the receiver's own window. The main window's queue is
    // drained separately, so the test decides which of the two runs first.
    auto pumpRecver = [this] {
        MSG msg;
        while (PeekMessageW(&msg, m_hRecver, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
    };
    // A precondition: were this not the first use, the zero counts below would prove nothing.
    ASSERT_TRUE(CIniSettings::Instance().GetFirstUse()) << "no user folder reads as the first use";

    // A login that never got to its success writes nothing.
    SendMessageW(m_hRecver, MTC_UI_QUERY_CONTACT_INFO_FIN, 0, 0);
    rk::DrainPosted(m_hMain);
    // The receiver's queue runs while the login is not marked as successful, so nothing may be
    // written.
    pumpRecver();
    EXPECT_EQ(0u, stored());

    SendMessageW(m_hRecver, MTC_UI_QUERY_CONTACT_INFO_FIN, 0, 0);
    EXPECT_EQ(0u, stored()) << "written inside the contacts' answer";
    const std::vector<rk::TSeen> posted = rk::DrainPosted(m_hMain);
    ASSERT_EQ(1u, posted.size());
    EXPECT_EQ(static_cast<UINT>(WM_LOGIN_SUCCESS), posted[0].uMsg);
    // The fake main window does not act on the login success, so the test sets its result by hand
    // before the receiver's queue runs. It is taken back right after, because the login logic
    // outlives the test.
    CLoginLogic::Instance().SetLoginSuccess(true);
    pumpRecver();
    CLoginLogic::Instance().SetLoginSuccess(false);
    EXPECT_EQ(2u, stored());
    CUpdateMsgmgrItem::DestroyInstance();
}

TEST_F(ContactMsgRecverTest, AnotherProgramsSelfCheckWindowIsLeftAlone)
{
    wchar_t szExe[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, szExe, MAX_PATH);
    std::wstring strExe = szExe;
    // The helper program is expected beside the test's own: everything up to and including the
    // last backslash is kept and the file name replaced.
    strExe = strExe.substr(0, strExe.rfind(L'\\') + 1) + L"foreignwnd.exe";
    // The process id keeps the event names of two test runs at the same time apart.
    const std::wstring strEvent = L"recvtest_foreign_" + std::to_wstring(GetCurrentProcessId());
    // Created before the process starts, so the name exists when the helper looks for it.
    HANDLE hReady = CreateEventW(nullptr, TRUE, FALSE, strEvent.c_str());
    ASSERT_NE(nullptr, hReady);
    // The helper gets the window class, the title and the event name. Path and title are quoted
    // because they may contain blanks.
    std::wstring strCmd = L"\"" + strExe + L"\" CNetTestDlg \"" + rk::English(L"STRING_SELF_DETECT") + L"\" " + strEvent;
    STARTUPINFOW si = {sizeof(si)};
    PROCESS_INFORMATION pi = {};
    // CreateProcessW may write into its command line, so it is given the string's own buffer and
    // not a constant text.
    ASSERT_TRUE(CreateProcessW(nullptr, &strCmd[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(hReady, 20000));
    // Shows that a search by class and title does find the foreign window, so its survival must
    // come from the receiver telling the processes apart.
    HWND hForeign = FindWindowW(L"CNetTestDlg", rk::English(L"STRING_SELF_DETECT").c_str());
    ASSERT_NE(nullptr, hForeign);

    SendMessageW(m_hRecver, MTC_UI_QUERY_CONTACT_INFO_FIN, 0, 0);
    // Gives a close that was merely posted to the other process time to take effect before the
    // window is checked.
    Sleep(200);
    EXPECT_TRUE(IsWindow(hForeign)) << "no close is sent to another program's window";
    // A wait of 0 ms that times out means the process is still running.
    EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(pi.hProcess, 0));

    // The helper is not closed by a message, so it is ended here and given up to five seconds to
    // disappear before its handles are released.
    TerminateProcess(pi.hProcess, 0);
    WaitForSingleObject(pi.hProcess, 5000);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    CloseHandle(hReady);
    // Removes what the handler posted to the main window, so that nothing is left in this thread's
    // queue.
    rk::DrainPosted(m_hMain);
}
