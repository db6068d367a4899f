// The video logic's messages to the view, the dual stream's sender and permission, the presentation program
// and the call's text discussion, with the modules played by fakes and a recording window as the view.
#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "IMtcContact.h"
#include "MainFrameTestSupport.h"
#include "ZqvMtChatTypes.h"
#include "chatdlg/ChatMsgFields.h"
#include "confdlg/CameraCtrlDlg.h"
#include "confdlg/tests/FakeCam.h"
#include "confdlg/tests/FakeMonitor.h"
#include "conference/ConfCtrlLogic.h"
#include "conference/ConfLogic.h"
#include "conference/ConfNoticeLog.h"
#include "conference/tests/ConfTestKit.h"
#include "mainframe/MainLogic.h"
#include "video/ChildVideoWnd.h"
#include "video/VideoCtrlLogic.h"
#include "video/tests/ShowStandIn.h"
#include "mainpanel/tests/ThreadWindows.h"

namespace videologictest {

// The view's side: each message as "id", "id:wParam" or, for the messages that carry a bool's address,
// "id:true|false" and the lParam where it means something.
class CHostRecorder
{
public:
    // One recorder is made per test, so later registrations of the same class name fail; the
    // result is ignored because CreateWindowExW finds the class by its name.
    CHostRecorder()
    {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = Proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"VideoLogicHostRecorder";
        RegisterClassW(&wc);
        m_hWnd = CreateWindowExW(0, wc.lpszClassName, L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, wc.hInstance,
                                 nullptr);
        // Set after creation: messages that arrive while the window is being created find a null
        // pointer in Proc and go to DefWindowProcW. The window holds this object's address, so the
        // recorder must stay where it is while the window lives.
        SetWindowLongPtrW(m_hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    // The window's closing messages still run through Proc here, but they are below WM_USER and so
    // leave the record alone.
    ~CHostRecorder() { DestroyWindow(m_hWnd); }
    HWND Wnd() const { return m_hWnd; }
    std::vector<std::string> got;

private:
    static LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM w, LPARAM l)
    {
        CHostRecorder* p = reinterpret_cast<CHostRecorder*>(GetWindowLongPtrW(h, GWLP_USERDATA));
        // System messages such as WM_DESTROY go to the default handler, so the record holds just
        // the messages from WM_USER upwards.
        if (!p || m < WM_USER)
            return DefWindowProcW(h, m, w, l);
        std::string s = std::to_string(m);
        // For these two the wParam is an address, read while the message is handled; the bool must
        // therefore live until then. A volume message for true with level 37 becomes
        // "5215:true:37", and a missing address becomes ":null" instead of being read.
        if (m == WM_VOLUME_CHANGED || m == WM_SEND_PIC_STATUS)
        {
            s += w ? (*reinterpret_cast<const bool*>(w) ? ":true" : ":false") : ":null";
            if (m == WM_VOLUME_CHANGED)
                s += ":" + std::to_string(static_cast<long long>(l));
        }
        else if (m == WM_CONF_DUAL_NTF)
            s += ":" + std::to_string(static_cast<unsigned long long>(w)) + ":" + std::to_string(static_cast<long long>(l));
        p->got.push_back(s);
        return 0;
    }
    HWND m_hWnd = nullptr;
};

// A contact module that knows one person: the key strKnownE164 leads to strJid, and other keys are
// answered with 0.
class CLookupContact : public conftest::CFakeContact
{
public:
    std::string strKnownE164, strJid;
    // What a successful lookup returns. The discussion test varies it, since a filled-in record
    // with answer 1 opens no chat while answer 2 does.
    int nFoundAnswer = 2;
    std::vector<std::string> asked;
    TAccountInfo tSelf = {};
    TAccountInfo* GetSelfDetailInfo() override { return &tSelf; }
    int GetContactInfo(const char* pszKey, tagTImMemberInfo_Api* p) override
    {
        asked.push_back(pszKey ? pszKey : "");
        // The null check comes first because a std::string must not be compared with a null
        // pointer. On a miss the caller's record is left untouched.
        if (!pszKey || strKnownE164 != pszKey)
            return 0;
        // Zeroing first keeps achJid terminated: strncpy copies at most size - 1 characters and
        // adds no terminator to a string that fills them.
        memset(p, 0, sizeof(*p));
        strncpy(p->achJid, strJid.c_str(), sizeof(p->achJid) - 1);
        return nFoundAnswer;
    }
};

// A camera module whose device list the test fills in; its byCnt tells the logic how many cameras
// there are.
class CPresentCam : public conftest::CCountingCam
{
public:
    TMtDevList tList = {};
    const TMtDevList* GetVidCapDevList() override { return &tList; }
};

// Read through kLogicEnv at each call, so a test can change the answer midway. SetUp puts it back
// to 1.
inline int g_nDiagnosed = 1;
inline int LogicIsLoginV4() { return 0; }
inline int LogicIsDiagnosed() { return g_nDiagnosed; }
inline bool LogicDiagPage(int) { return false; }
inline void LogicShowDiagnose() {}
inline IMtcWhiteBoard* LogicWhiteBoard() { return nullptr; }
inline int LogicIsDcsConnected() { return 1; }
// Filled by position. Three of the functions share the signature int(), so swapping them would
// still compile and quietly change the answers.
inline const TVideoViewEnv kLogicEnv = {&LogicIsLoginV4, &LogicIsDiagnosed, &LogicDiagPage, &LogicShowDiagnose,
                                        &LogicWhiteBoard, &LogicIsDcsConnected};

// Globals because the opener's lambdas capture nothing and have no other place to record to. SetUp
// empties both lists before each test.
std::vector<std::wstring> g_openedChats, g_openedGroups;
const CVideoCtrlLogic::TChatOpener kOpener = {
    [](const CUIString& strJid) { g_openedChats.push_back(static_cast<const wchar_t*>(strJid)); },
    [](const TChatGroupInfo& t) { g_openedGroups.push_back(FieldText(t.achRoomId)); }};

// Puts the fakes and recorders behind the video logic for one test. That logic is a single
// instance shared by the tests, so SetUp clears what an earlier test left in it and TearDown takes
// the fixture's pointers out again before the members they point to are destroyed.
class VideoLogic : public conftest::ConfFixture
{
protected:
    void SetUp() override
    {
        conftest::ConfFixture::SetUp();
        UseProductResources();
        // Comes after the base class's SetUp so that the lookup of this fixture is the contact
        // module in place when the test runs.
        SetConfModules(&conf, &lookup, &config, &chat);
        g_nDiagnosed = 1;
        CChildVideoWnd::SetViewEnvForTest(&kLogicEnv);
        CVideoCtrlLogic::SetMonitorForTest(&monitor);
        CVideoCtrlLogic::SetChatOpenerForTest(&kOpener);
        // Two windows are at work: mainLogic gets the main window's counter, while the video
        // logic's own SetMainWnd below gets the view's recorder.
        mainLogic.SetMainWnd(main.Wnd());
        g_pMainLogic = &mainLogic;
        m_pOldSeam = SetMtcSeam(&seam);
        logic().SetNotifyState(0, L"");
        logic().ClearDualSender();
        logic().SetMainWnd(host.Wnd());
        g_openedChats.clear();
        g_openedGroups.clear();
        // Both records are cleared after the resets above, since those can send messages
        // themselves and a test compares the whole record.
        host.got.clear();
        main.got.clear();
        CConfNoticeLog::Instance().Clear();
    }
    void TearDown() override
    {
        // The view is detached before the state is reset, so the resets send nothing to the
        // recorder. g_pMainLogic is dropped after them, as a change of state is told to the main
        // window too.
        logic().SetMainWnd(nullptr);
        logic().SetNotifyState(0, L"");
        logic().ClearDualSender();
        SetMtcSeam(m_pOldSeam);
        g_pMainLogic = nullptr;
        CVideoCtrlLogic::SetChatOpenerForTest(nullptr);
        CVideoCtrlLogic::SetMonitorForTest(nullptr);
        CChildVideoWnd::SetViewEnvForTest(nullptr);
        conftest::ConfFixture::TearDown();
    }
    static CVideoCtrlLogic& logic() { return CVideoCtrlLogic::Instance(); }
    // The notice log's lines without their time stamps.
    static std::vector<std::wstring> Notices()
    {
        std::vector<std::wstring> out;
        for (const CUIString& s : CConfNoticeLog::Instance().GetLines())
        {
            std::wstring line = static_cast<const wchar_t*>(s);
            // The text starts after the first run of three spaces: "stamp   text" gives "text". A
            // line without such a run is kept whole.
            const size_t n = line.find(L"   ");
            line = n == std::wstring::npos ? line : line.substr(n + 3);
            // The check for empty comes first because back() on an empty string is undefined.
            while (!line.empty() && (line.back() == L'\n' || line.back() == L'\r'))
                line.pop_back();
            out.push_back(line);
        }
        return out;
    }

    CLookupContact lookup;
    conftest::CFakeMonitor monitor;
    CFakeMtcSeam seam;
    // The seam found by SetUp, put back by TearDown.
    IMtcSeam* m_pOldSeam = nullptr;
    CMainLogic mainLogic;
    // Stands for the main window and receives the 5204 and 5205 messages of a state change.
    conftest::CMessageCounter main;
    CHostRecorder host;
};

// The ids are written out as decimal numbers, so renumbering a message breaks the table. Each case
// compares the whole record, so an additional message fails as well as a missing one.
TEST_F(VideoLogic, EachDeviceAndCallNoticeReachesTheViewWithItsValue)
{
    struct TCase
    {
        const char* pszWhat;
        std::function<void()> fn;
        std::vector<std::string> expected;
    };
    // In the volume cases the bool tells input (true) from output (false) and the last number is
    // the level. The duration message carries no value; the view has to fetch it, which the check
    // after the loop does.
    const TCase cases[] = {
        {"microphone", [] { logic().NotifyMicChanged(); }, {"5212"}},
        {"speaker", [] { logic().NotifySpeakerChanged(); }, {"5213"}},
        {"camera list", [] { logic().NotifyCameraChanged(); }, {"5214"}},
        {"input volume", [] { logic().NotifyInputVolume(37); }, {"5215:true:37"}},
        {"output volume", [] { logic().NotifyOutputVolume(12); }, {"5215:false:12"}},
        {"picture sent", [] { logic().NotifySendPicStatus(true); }, {"5222:true"}},
        {"picture not sent", [] { logic().NotifySendPicStatus(false); }, {"5222:false"}},
        {"duration", [] { logic().SetConfDuration(90061); }, {"5221"}},
    };
    for (const TCase& c : cases)
    {
        host.got.clear();
        c.fn();
        EXPECT_EQ(c.expected, host.got) << c.pszWhat;
    }
    // 90061 seconds are one day, one hour, one minute and one second, and more than 16 bits can
    // hold.
    EXPECT_EQ(90061u, logic().GetConfDuration());
    EXPECT_TRUE(main.got.empty()) << "the main window got a message meant for the view";
}

TEST_F(VideoLogic, WithoutACameraTheStaticPictureIsSentOnceTheListsAreIn)
{
    CPresentCam cam;
    CCameraCtrlDlg::SetCamForTest(&cam);
    struct TCase
    {
        int nDiagnosed, nCameras;
        bool bStatic;
    };
    // No cameras counts as having none just when the diagnosis is done: {1, 0} turns the static
    // picture on, while {0, 0} leaves it off because the list may not be filled yet.
    for (const TCase& c : {TCase{1, 0, true}, TCase{1, 1, false}, TCase{0, 0, false}})
    {
        g_nDiagnosed = c.nDiagnosed;
        cam.tList.byCnt = static_cast<u8>(c.nCameras);
        // Without this the true of the first case would carry over into the next two.
        logic().SetStaticPicture(false);
        logic().NotifyCameraChanged();
        EXPECT_EQ(c.bStatic, logic().IsStaticPicture()) << c.nDiagnosed << c.nCameras;
    }
    // The camera is a local of this test, so the dialog must let go of it before it goes out of
    // scope.
    CCameraCtrlDlg::SetCamForTest(nullptr);
}

TEST_F(VideoLogic, ACallOrConferenceSetAgainRenamesOtherStatesRepeatedAreDropped)
{
    // State 4 takes a second name, while state 1 further down ignores one.
    logic().SetNotifyState(4, L"Weekly");
    logic().SetNotifyState(4, L"Weekly (renamed)");
    // Each accepted change sends 5205 and then 5204. 5205 carries 1 just for the repeated state 4,
    // which is the rename; 5204 carries 1 for a state in use and 0 for state 0.
    EXPECT_EQ((std::vector<std::string>{"5205:0", "5204:1", "5205:1", "5204:1"}), main.got);
    EXPECT_EQ((std::vector<std::string>{"5209", "5209"}), host.got);
    EXPECT_EQ(std::wstring(L"Weekly (renamed)"), static_cast<const wchar_t*>(logic().GetNotifyName()));

    main.got.clear();
    host.got.clear();
    logic().SetNotifyState(1, L"8002");
    logic().SetNotifyState(1, L"other");
    // One pair of messages for two calls: the second was dropped, and so the name stays "8002".
    EXPECT_EQ((std::vector<std::string>{"5205:0", "5204:1"}), main.got);
    EXPECT_EQ((std::vector<std::string>{"5209"}), host.got);
    EXPECT_EQ(std::wstring(L"8002"), static_cast<const wchar_t*>(logic().GetNotifyName()));

    main.got.clear();
    logic().SetNotifyState(0, L"");
    EXPECT_EQ((std::vector<std::string>{"5205:0", "5204:0"}), main.got);
}

// ---- who sends the dual stream ----

struct TSenderCase
{
    const char* pszWhat;
    // The two ids together name a terminal; they are also what the logic must have stored
    // afterwards, even for a terminal it doesn't know.
    uint32_t dwMcu, dwTer;
    int bAudio;
    // The lParam of the message; nonzero says that the own sharing was ended by the new sender.
    LPARAM lTakenOver;
    std::vector<std::wstring> notices;
    // The name kept with the sender. It includes the number when there are both, except in an
    // audio call, where the bare alias is kept.
    std::wstring strStoredAlias;
    std::wstring strMarked;  // the member list's E.164 of the member marked as sender
    size_t nPops;
};

// Runs the ways a sender can be named, then repeats one sender to show that it is announced a
// single time.
TEST_F(VideoLogic, TheDualStreamsSenderIsToldByAliasAndNumberOnce)
{
    conf.bMConf = 1;
    // Terminals 2 to 5 cover the four combinations: alias and number, alias alone, number alone,
    // neither.
    conf.vtMembers = {conftest::Mt(1, 2, L"Alice", L"8002"), conftest::Mt(1, 3, L"Bob", L""),
                      conftest::Mt(1, 4, L"", L"8004"), conftest::Mt(1, 5, L"", L"")};
    const std::wstring kTaken = L"Your sharing has been over.";
    // When taken over, the notice about the own sharing comes before the one about the new sender.
    // An audio call stores the sender but gives no notice, pop-up or mark. For the unknown
    // terminal 7/9 the ids are stored and nothing is announced, although lParam is 1.
    const TSenderCase cases[] = {
        {"alias and number", 1, 2, 0, 0, {L"Alice(no.: 8002) is sending Desktop Sharing now"}, L"Alice(no.: 8002)",
         L"8002", 0},
        {"alias only", 1, 3, 0, 0, {L"[Bob] is sending Desktop Sharing now"}, L"Bob", L"", 0},
        {"number only", 1, 4, 0, 0, {L"8004(call number) is sending Desktop Sharing now"}, L"8004", L"8004", 0},
        {"neither", 1, 5, 0, 0, {}, L"", L"", 0},
        {"taken over", 1, 2, 0, 1, {kTaken, L"Alice(no.: 8002) is sending Desktop Sharing now"}, L"Alice(no.: 8002)",
         L"8002", 1},
        {"audio call, taken over", 1, 2, 1, 1, {}, L"Alice", L"", 0},
        {"unknown terminal", 7, 9, 0, 1, {}, L"", L"", 0},
    };
    for (const TSenderCase& c : cases)
    {
        // Needed because a sender equal to the stored one is ignored; cases 1, 5 and 6 use the
        // same terminal 1/2.
        logic().ClearDualSender();
        // A fresh member list, so that a mark set by the case before isn't counted in this one.
        CConfCtrlLogic::DestroyInstance();
        for (const TConfMtInfo& t : conf.vtMembers)
            CConfCtrlLogic::Instance()->AddMemberMt(t, false);
        CConfNoticeLog::Instance().Clear();
        mainLogic.ClearPopNotices();
        conf.bAudio = c.bAudio;
        // The message carries the address of the pair, MCU id first, so the array must live until
        // the call returns.
        const uint32_t adwLabel[2] = {c.dwMcu, c.dwTer};
        logic().DualVideoSendMsg(reinterpret_cast<WPARAM>(adwLabel), c.lTakenOver);
        EXPECT_EQ(c.notices, Notices()) << c.pszWhat;
        EXPECT_EQ(c.dwMcu, logic().GetDualSender().m_dwMcuId) << c.pszWhat;
        EXPECT_EQ(c.dwTer, logic().GetDualSender().m_dwTerId) << c.pszWhat;
        EXPECT_EQ(c.strStoredAlias, static_cast<const wchar_t*>(logic().GetDualSender().m_strAlias)) << c.pszWhat;
        // The numbers of marked members are joined, so a second mark would show as a longer
        // string. Bob has no number, so his case expects an empty string whether he is marked or
        // not.
        std::wstring strMarked;
        for (const TConfMemberInfo& m : CConfCtrlLogic::Instance()->GetConfMemberList())
            if (m.bSendDual)
                strMarked += m.achE164;
        EXPECT_EQ(c.strMarked, strMarked) << c.pszWhat;
        // Asserted rather than expected because the first pop-up is read by index below.
        ASSERT_EQ(c.nPops, mainLogic.GetPopNotices().size()) << c.pszWhat;
        if (c.nPops)
        {
            EXPECT_EQ(kTaken, static_cast<const wchar_t*>(mainLogic.GetPopNotices()[0].strText));
            EXPECT_EQ(2, mainLogic.GetPopNotices()[0].nPopType);
            EXPECT_EQ(3000, mainLogic.GetPopNotices()[0].nStayMs);
        }
    }

    // The same terminal again adds nothing, not even the taken-over pop-up; no sender given reads nothing.
    CConfNoticeLog::Instance().Clear();
    mainLogic.ClearPopNotices();
    conf.bAudio = 0;
    const uint32_t adwAlice[2] = {1, 2};
    // The last case left 7/9 as the sender, so Alice is new here and gives the one notice counted
    // below. The next call names her again and the last one passes no address; both leave her as
    // sender.
    logic().DualVideoSendMsg(reinterpret_cast<WPARAM>(adwAlice), 0);
    logic().DualVideoSendMsg(reinterpret_cast<WPARAM>(adwAlice), 1);
    logic().DualVideoSendMsg(0, 1);
    EXPECT_EQ(1u, Notices().size());
    EXPECT_TRUE(mainLogic.GetPopNotices().empty());
    EXPECT_EQ(2u, logic().GetDualSender().m_dwTerId);
}

// Follows one call through receiving and own sending, then a stop outside a call. The sender is
// kept as long as a stream is still received.
TEST_F(VideoLogic, ReceivingAndOwnSendingAreToldToTheViewAndTheSenderForgotten)
{
    conf.bP2P = 1;
    conf.vtMembers = {conftest::Mt(1, 2, L"Alice", L"8002")};
    for (const TConfMtInfo& t : conf.vtMembers)
        CConfCtrlLogic::Instance()->AddMemberMt(t, false);
    strncpy(lookup.tSelf.achE164, "8001", sizeof(lookup.tSelf.achE164) - 1);
    const uint32_t adwAlice[2] = {1, 2};
    logic().DualVideoSendMsg(reinterpret_cast<WPARAM>(adwAlice), 0);

    logic().RecvDualIndMsg(1, 0);
    EXPECT_TRUE(logic().GetDualSender().IsValid()) << "receiving forgot the sender";
    // The own sending stops while the other's stream is still received: the sender stays.
    monitor.bRecv = 1;
    logic().DualVideoStopMsg(0, 0);
    EXPECT_TRUE(logic().GetDualSender().IsValid());
    // With the end of receiving both the stored sender and the mark in the member list go.
    logic().RecvDualIndMsg(0, 0);
    EXPECT_FALSE(logic().GetDualSender().IsValid());
    EXPECT_FALSE(CConfCtrlLogic::Instance()->GetConfMemberList()[0].bSendDual);
    monitor.bRecv = 0;
    logic().DualVideoStartMsg(0, 0);
    logic().DualVideoStopMsg(0, 0);
    // In 5233 the wParam is 0 for receiving and 1 for own sending, and the lParam is 1 for begun
    // and 0 for ended. The five entries are receive on, own stop, receive off, own start, own
    // stop; naming Alice as sender sent the view nothing.
    EXPECT_EQ((std::vector<std::string>{"5233:0:1", "5233:1:0", "5233:0:0", "5233:1:1", "5233:1:0"}), host.got);

    // Outside a call a stop forgets the sender and tells nobody.
    host.got.clear();
    logic().DualVideoSendMsg(reinterpret_cast<WPARAM>(adwAlice), 0);
    conf.bP2P = 0;
    logic().DualVideoStopMsg(0, 0);
    EXPECT_FALSE(logic().GetDualSender().IsValid());
    EXPECT_TRUE(host.got.empty());
}

// The own share hides the main window; its end shows it again as it was, unless it was out of sight before.
TEST_F(VideoLogic, TheMainWindowTheShareHidComesBackAtItsEndAsItWas)
{
    struct TCase
    {
        const char* pszWhat;
        int nShowBefore;  // SW_HIDE, SW_SHOWNOACTIVATE or SW_MAXIMIZE
        // bShareMain shares the main window itself, which must then stay visible. bInConfAtStop
        // false ends the call before the share, and the window must come back all the same.
        bool bShareMain, bInConfAtStop;
        bool bHiddenDuring, bShownAfter;
    };
    const TCase cases[] = {
        {"the desktop", SW_SHOWNOACTIVATE, false, true, true, true},
        {"the desktop, maximised", SW_MAXIMIZE, false, true, true, true},
        {"the desktop, the conference gone first", SW_SHOWNOACTIVATE, false, false, true, true},
        {"the desktop, the main window in the tray", SW_HIDE, false, true, true, false},
        {"the main window itself", SW_SHOWNOACTIVATE, true, true, false, true},
    };
    const HWND hMain = main.Wnd();
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.pszWhat);
        // Undoes a maximised state left by the case before; hiding or showing the window alone
        // would keep it.
        ShowWindow(hMain, SW_RESTORE);
        ShowWindow(hMain, c.nShowBefore);
        conf.bP2P = 1;
        monitor.hDual = c.bShareMain ? hMain : GetDesktopWindow();
        logic().DualVideoStartMsg(0, 0);
        // In the tray case the window is out of sight before the share starts, so it has to be
        // invisible here in any case.
        EXPECT_EQ(c.bHiddenDuring || c.nShowBefore == SW_HIDE, !IsWindowVisible(hMain));
        conf.bP2P = c.bInConfAtStop ? 1 : 0;
        logic().DualVideoStopMsg(0, 0);
        EXPECT_EQ(c.bShownAfter, IsWindowVisible(hMain) != FALSE);
        // A window that was maximised must come back maximised, and one that wasn't must not.
        EXPECT_EQ(c.nShowBefore == SW_MAXIMIZE, IsZoomed(hMain) != FALSE);
    }
    ShowWindow(hMain, SW_RESTORE);
    ShowWindow(hMain, SW_HIDE);
    monitor.hDual = nullptr;
}

// ---- who may share ----

TEST_F(VideoLogic, OnlyTheSpeakerSharesInAConferenceThatAllowsOnlyTheSpeaker)
{
    struct TCase
    {
        int bMConf;
        // 0 leaves sharing to the speaker, 1 opens it to the others.
        uint32_t dwDualMode;
        int bSpeaker, bChair;
        bool bSent;
    };
    // Being the chair is not enough: {1, 0, 0, 1} is refused. In the last case there is a
    // two-party call, where mode 0 holds nobody back.
    const TCase cases[] = {
        {1, 0, 0, 0, false}, {1, 0, 0, 1, false}, {1, 0, 1, 0, true}, {1, 1, 0, 0, true}, {0, 0, 0, 0, true},
    };
    for (const TCase& c : cases)
    {
        conf.bMConf = c.bMConf;
        conf.bP2P = !c.bMConf;
        conf.tInfo.dwDualMode = c.dwDualMode;
        conf.bSpeaker = c.bSpeaker;
        conf.bChair = c.bChair;
        monitor.calls.clear();
        monitor.bSend = 0;
        // A new instance has no last tip, so the text of a refused case can't show up in the next
        // one.
        CConfLogic::DestroyInstance();
        logic().StartDualStream();
        EXPECT_EQ(c.bSent, monitor.bSend != 0) << c.bMConf << c.dwDualMode << c.bSpeaker << c.bChair;
        EXPECT_EQ(c.bSent ? std::wstring() : std::wstring(L"The current conference allowed the speaker to send desktop sharing."),
                  CConfLogic::Instance()->GetLastTipMsg())
            << c.bMConf << c.dwDualMode << c.bSpeaker << c.bChair;
        // Gives a refusal's message box time to appear, so that the loop below closes it before
        // the next case.
        PumpFor(20);
        for (HWND h = ThreadWindow(L"CMessageBoxDlg"); h; h = ThreadWindow(L"CMessageBoxDlg"))
            DestroyWindow(h);
    }
    // In full screen nothing starts.
    conf.bMConf = 0;
    // The same two-party call that could share in the last case, so full screen is what stops it
    // here.
    conf.bP2P = 1;
    monitor.bSend = 0;
    logic().SetFullScreen(true);
    logic().StartDualStream();
    logic().SetFullScreen(false);
    EXPECT_EQ(0, monitor.bSend);
}

// ---- a presentation program's show ----

TEST_F(VideoLogic, AProgramNamedAsAPresentationProgramIsKnownByItsProcess)
{
    struct TCase
    {
        const wchar_t* pszName;
        bool bPresentation;
    };
    for (const TCase& c : {TCase{L"POWERPNT.EXE", true}, TCase{L"wpp.exe", true}, TCase{L"notes.exe", false}})
    {
        showstandin::TStandIn app;
        ASSERT_TRUE(app.Start(c.pszName)) << c.bPresentation;
        logic().SetShareWnd(app.hMain);
        // For another program the process id is 0 and the image name empty, yet its window is
        // still handed to the monitor as the one to share.
        EXPECT_EQ(c.bPresentation ? app.pi.dwProcessId : 0u, logic().GetSharedPid());
        EXPECT_EQ(c.bPresentation ? std::wstring(c.pszName) : std::wstring(), logic().GetSharedImage());
        EXPECT_EQ(app.hMain, monitor.hDual);
    }
    logic().SetShareWnd(GetDesktopWindow());
    EXPECT_EQ(0u, logic().GetSharedPid());
}

// ---- the text discussion ----

TEST_F(VideoLogic, TheCallsTextDiscussionOpensThePeersChatOrTheConferencesGroup)
{
    struct TCase
    {
        const char* pszWhat;
        bool bIm;
        int bP2P, bMConf;
        const wchar_t* pszPeer;
        // The contact module's answer for a number it knows; a number it doesn't know gives 0
        // whatever stands here.
        int nFoundAnswer;
        const char* pszRoom;
        std::vector<std::wstring> chats, groups;
        // How many message boxes the call adds. A failed lookup or a missing group is silent; the
        // broken IM link is reported.
        int nTips;
    };
    // "no call" has a group stored and still opens nothing, so it is the call's state that decides
    // and not the group alone.
    const TCase cases[] = {
        {"call, peer known", true, 1, 0, L"8002", 2, "", {L"demo2@velmora"}, {}, 0},
        {"call, lookup answers 1", true, 1, 0, L"8002", 1, "", {}, {}, 0},
        {"call, peer unknown", true, 1, 0, L"9999", 2, "", {}, {}, 0},
        {"conference with a group", true, 0, 1, L"", 2, "room-7", {}, {L"room-7"}, 0},
        {"conference without a group", true, 0, 1, L"", 2, "", {}, {}, 0},
        {"no call", true, 0, 0, L"", 2, "room-7", {}, {}, 0},
        {"IM link down", false, 1, 0, L"8002", 2, "", {}, {}, 1},
    };
    lookup.strKnownE164 = "8002";
    lookup.strJid = "demo2@velmora";
    for (const TCase& c : cases)
    {
        g_openedChats.clear();
        g_openedGroups.clear();
        seam.m_bImConnected = c.bIm;
        conf.tPeer = conftest::Mt(1, 2, L"demo2", c.pszPeer);
        lookup.nFoundAnswer = c.nFoundAnswer;
        // The conference's group as its creation confirmed it.
        CConfLogic::DestroyInstance();
        // The group is confirmed while a conference is on, whatever the case is about; the case's
        // own call state is set after that.
        conf.bP2P = 0;
        conf.bMConf = 1;
        strncpy(conf.tInfo.achConfE164, "7102", sizeof(conf.tInfo.achConfE164) - 1);
        strncpy(conf.tInfo.achConfName, "Weekly", sizeof(conf.tInfo.achConfName) - 1);
        TChatGroupInfo tGroup = {};
        tGroup.nRoomType = 2;
        // The same number as the conference's, which ties the group to it.
        strncpy(tGroup.achConfE164, "7102", sizeof(tGroup.achConfE164) - 1);
        strncpy(tGroup.achRoomId, c.pszRoom, sizeof(tGroup.achRoomId) - 1);
        CConfLogic::Instance()->CreateMultiChatSuccess(tGroup);
        // Makes sure the group was taken over; otherwise a case that expects nothing to open could
        // pass for the wrong reason.
        ASSERT_EQ(std::string(c.pszRoom), CConfLogic::Instance()->GetConfChatGroup().achRoomId) << c.pszWhat;
        conf.bP2P = c.bP2P;
        conf.bMConf = c.bMConf;
        // Counted before and after, so that a box already open on this thread doesn't count as a
        // tip.
        const int nBefore = [] {
            return static_cast<int>(ThreadWindows(L"CMessageBoxDlg", false).size());
        }();
        logic().OpenConfChat();
        PumpFor(30);
        const int nAfter = static_cast<int>(ThreadWindows(L"CMessageBoxDlg", false).size());
        EXPECT_EQ(c.chats, g_openedChats) << c.pszWhat;
        EXPECT_EQ(c.groups, g_openedGroups) << c.pszWhat;
        EXPECT_EQ(c.nTips, nAfter - nBefore) << c.pszWhat;
        for (HWND h = ThreadWindow(L"CMessageBoxDlg"); h; h = ThreadWindow(L"CMessageBoxDlg"))
            DestroyWindow(h);
    }
}

// The middleware's switches as the logic uses them, and who holds the camera.
struct TEncoderRecord
{
    // The calls in order, together with the two answers the logic asks for: whether the settings
    // window shows its video page and whether the diagnosis holds the camera.
    std::vector<std::string> calls;
    bool bSettingsVideo = false, bDiagCamera = false;
};
inline TEncoderRecord g_encoder;
// Entries read "encode on caller" and "static on caller store", so "static 1 3 1" is static
// picture on, caller 3, stored.
inline const CVideoCtrlLogic::TEncoderApi kRecordingEncoder = {
    [](int bOn, int nCaller) { g_encoder.calls.push_back("encode " + std::to_string(bOn) + " " + std::to_string(nCaller)); },
    [](int bOn, int nCaller, int bStore) {
        g_encoder.calls.push_back("static " + std::to_string(bOn) + " " + std::to_string(nCaller) + " " +
                                  std::to_string(bStore));
        return 0;
    },
    [] { return g_encoder.bSettingsVideo; },
    [] { g_encoder.calls.push_back("settings video page refreshed"); },
    [] { return g_encoder.bDiagCamera; }};

class CForbiddingMonitor : public conftest::CFakeMonitor
{
public:
    // Nonzero makes the monitor report video as forbidden, which must keep the encoder switch from
    // being passed on.
    int bForbidden = 0;
    int IsVideoForbidden() override { return bForbidden; }
};

// The encoder and the static picture go to the middleware as the conference's, or as the settings window's
// while it shows its video page; the diagnosis' camera test and forbidden video keep the encoder as it is.
TEST_F(VideoLogic, TheCameraSwitchesReachTheMiddlewareUnlessTheCameraIsHeldElsewhere)
{
    CForbiddingMonitor forbidding;
    // Takes the place of the fixture's own monitor, which can't report forbidden video.
    CVideoCtrlLogic::SetMonitorForTest(&forbidding);
    CVideoCtrlLogic::SetEncoderApiForTest(&kRecordingEncoder);
    struct TCase
    {
        const char* pszWhat;
        bool bSettings, bDiag;
        int bForbidden;
        std::function<void()> fn;
        std::vector<std::string> expected;
    };
    // The caller is 3 for the conference, 1 while the settings window shows its video page, and 2
    // when the static picture is turned off during the camera test. Turning it on during that test
    // sends nothing. The settings page is refreshed after the switch, not before it.
    const TCase cases[] = {
        {"encoder off", false, false, 0, [] { logic().EnableVideoEncode(0); }, {"encode 0 3"}},
        {"encoder on", false, false, 0, [] { logic().EnableVideoEncode(1); }, {"encode 1 3"}},
        {"encoder, settings' video page", true, false, 0, [] { logic().EnableVideoEncode(0); }, {}},
        {"encoder, camera test", false, true, 0, [] { logic().EnableVideoEncode(0); }, {}},
        {"encoder, video forbidden", false, false, 1, [] { logic().EnableVideoEncode(1); }, {}},
        {"static on", false, false, 0, [] { logic().SendStaticPic(true); }, {"static 1 3 1"}},
        {"static off", false, false, 0, [] { logic().SendStaticPic(false); }, {"static 0 3 1"}},
        {"static on, settings' video page", true, false, 0, [] { logic().SendStaticPic(true); },
         {"static 1 1 1", "settings video page refreshed"}},
        {"static on, camera test", false, true, 0, [] { logic().SendStaticPic(true); }, {}},
        {"static off, camera test", false, true, 0, [] { logic().SendStaticPic(false); }, {"static 0 2 1"}},
    };
    for (const TCase& c : cases)
    {
        // Empties the calls and both flags, so it has to come before the case's flags are set.
        g_encoder = TEncoderRecord();
        g_encoder.bSettingsVideo = c.bSettings;
        g_encoder.bDiagCamera = c.bDiag;
        forbidding.bForbidden = c.bForbidden;
        c.fn();
        EXPECT_EQ(c.expected, g_encoder.calls) << c.pszWhat;
    }
    CVideoCtrlLogic::SetEncoderApiForTest(nullptr);
}

}  // namespace videologictest
