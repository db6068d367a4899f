// A host program over ovra_verade.dll and the SDK stand-in: it initialises the
// library, registers notify windows, hears the connected notification that
// the SDK's stack report leads to, and frees the library; the SDK calls are
// read back from the simulated platform in the order they arrived.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "IMtcConf.h"
#include "VerAde.h"
#include "ZqvMtEvent.h"
#include "ZqvMtTypes.h"
#include "ZqvSim.h"

namespace
{
// One message as the window procedure received it, with the thread that ran the procedure.
struct TMsg
{
    HWND hWnd;
    UINT uMsg;
    WPARAM wParam;
    LPARAM lParam;
    DWORD dwThread;
};

// Needs no lock: Windows runs a window's procedure on the thread that created the window, here the
// test thread, even for messages sent from other threads.
std::vector<TMsg> g_msgs;

LRESULT CALLBACK SinkProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    // Messages below WM_USER must reach DefWindowProcW, because window creation fails if
    // WM_NCCREATE is answered with 0. The recorded ones return 1, which a sender can tell apart
    // from a message nobody handled.
    if (uMsg >= WM_USER)
    {
        g_msgs.push_back({hWnd, uMsg, wParam, lParam, GetCurrentThreadId()});
        return 1;
    }
    return DefWindowProcW(hWnd, uMsg, wParam, lParam);
}

HWND CreateSink()
{
    // The class is registered once per process, since a second registration of the same name
    // fails; later calls reuse it.
    static ATOM s_atom = 0;
    if (!s_atom)
    {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = &SinkProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"VerAdeHostSink";
        s_atom = RegisterClassW(&wc);
    }
    // The window is not made visible, but it receives messages on the thread that calls this.
    return CreateWindowExW(0, L"VerAdeHostSink", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
}

// Dispatches this thread's messages until pred holds or the time is up. With a null pred it simply
// pumps for the whole time and returns false. The unsigned subtraction survives a wrap of the tick
// count: from 0xFFFFFFF0 to 0x10 gives 32 ms.
bool Pump(bool (*pred)(), DWORD dwTimeoutMs)
{
    DWORD dwStart = GetTickCount();
    for (;;)
    {
        MSG msg;
        // The deadline is tested here too, so a steady stream of messages cannot keep the loop
        // from ending.
        while (GetTickCount() - dwStart <= dwTimeoutMs && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
        // Asked after the queue is drained and before the timeout is tested, so a message handled
        // at the last moment still counts.
        if (pred && pred())
            return true;
        if (GetTickCount() - dwStart > dwTimeoutMs)
            return false;
        // Sleeps 10 ms at most, because pred may depend on state that changes without a message
        // for this thread.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

size_t Count(UINT uMsg)
{
    return std::count_if(g_msgs.begin(), g_msgs.end(), [&](const TMsg& m) { return m.uMsg == uMsg; });
}

// Stays true until g_msgs is cleared, so a test that connects twice must clear the log in between
// or its second wait ends at once.
bool Connected()
{
    return Count(MTC_UI_CONNECTED) > 0;
}

// Takes a snapshot of the simulated platform's log. An entry is the call's name, followed by a
// space and its arguments where it has any, as in "ZqvMt_BSInitalize 0 0".
std::vector<std::string> Calls()
{
    std::vector<std::string> calls;
    for (uint32_t i = 0; i < ZqvSim_GetCallCount(); ++i)
    {
        char buf[512];
        ZqvSim_GetCall(i, buf, sizeof(buf));
        calls.push_back(buf);
    }
    return calls;
}

// The calls of the start, connection and stop sequences, in arrival order;
// other modules' traffic is left out.
std::vector<std::string> RoadCalls()
{
    static const std::set<std::string> kRoad = {
        "ZqvMt_SetSysWorkPathPrefix", "ZqvMt_MtStart", "ZqvMt_MtStop", "ZqvMt_BSInitalize",
        "ZqvMt_BSUnInitalize", "ZqvMt_CreateSession", "ZqvMt_BSSetNotify", "ZqvMt_SetIsUsedFileLogon",
        "ZqvMt_IMInitalize", "ZqvMt_IMUnInitalize", "ZqvMt_DiagnoseInitalize", "ZqvMt_DiagnoseUnInitalize",
        "ZqvMt_CMInitalize", "ZqvMt_CMUnInitalize", "ZqvMt_VCInitalize", "ZqvMt_VCUnInitalize",
        "ZqvMt_MGInitalize", "ZqvMt_MGUnInitalize", "ZqvMt_VNCInitalize", "ZqvMt_DCSInitalize",
        "ZqvMt_DCSUnInitalize", "ZqvMt_CFGGetPriVidEncParamCfg", "ZqvMt_CFGSetPriVidEncParamCfgCmd",
        "ZqvMt_CFGGetAssVidEncParamCfg", "ZqvMt_CFGSetAssVidEncParamCfgCmd", "ZqvMt_SYSBindService",
        "ZqvMt_SYSStartService", "ZqvMt_AgentShoudConnectServersReportCmd", "ZqvMt_CFGSetFecInfoCfgCmd",
        "ZqvMt_CFGSetLoadAdaptiveVideoCfgCmd"};
    std::vector<std::string> road;
    for (const std::string& call : Calls())
    {
        // Without a space, find returns npos and substr keeps the whole entry. The work path call
        // is cut down to its name because its argument is a folder that depends on the machine.
        std::string name = call.substr(0, call.find(' '));
        if (kRoad.count(name))
            road.push_back(name == "ZqvMt_SetSysWorkPathPrefix" ? name : call);
    }
    return road;
}

// Compared entry by entry, arguments included. A call added to one of these sequences needs its
// name in kRoad as well, or the filter drops it and the comparison does not notice.
const std::vector<std::string> kStartCalls = {
    "ZqvMt_SetSysWorkPathPrefix", "ZqvMt_MtStart", "ZqvMt_BSInitalize 0 0", "ZqvMt_CreateSession",
    "ZqvMt_BSSetNotify set", "ZqvMt_SetIsUsedFileLogon 1 1", "ZqvMt_IMInitalize", "ZqvMt_DiagnoseInitalize",
    "ZqvMt_CMInitalize", "ZqvMt_VCInitalize", "ZqvMt_MGInitalize", "ZqvMt_VNCInitalize", "ZqvMt_DCSInitalize",
    "ZqvMt_CFGGetPriVidEncParamCfg", "ZqvMt_CFGSetPriVidEncParamCfgCmd 46", "ZqvMt_CFGGetAssVidEncParamCfg",
    "ZqvMt_CFGSetAssVidEncParamCfgCmd 45"};
// One table is bound for ten services, which are then started by name. The starting order is not
// the table's: "trosk" is third in the table but starts last.
const std::vector<std::string> kConnectCalls = {
    "ZqvMt_SYSBindService 10", "ZqvMt_SYSStartService im", "ZqvMt_SYSStartService rest",
    "ZqvMt_SYSStartService mtmp", "ZqvMt_SYSStartService agent", "ZqvMt_SYSStartService upgrade",
    "ZqvMt_SYSStartService misc", "ZqvMt_SYSStartService record", "ZqvMt_SYSStartService vod",
    "ZqvMt_SYSStartService dcs", "ZqvMt_SYSStartService trosk", "ZqvMt_AgentShoudConnectServersReportCmd 7",
    "ZqvMt_CFGSetFecInfoCfgCmd", "ZqvMt_CFGSetLoadAdaptiveVideoCfgCmd 1"};
// Runs roughly backwards through the start sequence, with the session base and the stack going
// last, because the modules were initialised on top of them. It is not an exact mirror: VC stops
// before MG although it also starts before it.
const std::vector<std::string> kStopCalls = {
    "ZqvMt_DCSUnInitalize", "ZqvMt_VCUnInitalize", "ZqvMt_MGUnInitalize", "ZqvMt_CMUnInitalize",
    "ZqvMt_DiagnoseUnInitalize", "ZqvMt_IMUnInitalize", "ZqvMt_BSUnInitalize", "ZqvMt_MtStop"};

std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts)
{
    std::vector<std::string> all;
    for (const auto& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

// Notification ids in the order the callback received them; the other two arguments are ignored.
std::vector<uint32_t> g_callbacks;
void OnCallBack(uint32_t dwId, uint32_t, uint32_t)
{
    g_callbacks.push_back(dwId);
}

// Runs each test against an emptied call log and a new session window. Tests initialise the
// library themselves, because several of them check what happens before that or change a setting
// first.
class VerAdeHostTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // These settings can be made without an initialised library and outlast it, so they go
        // back to their defaults before and after each test.
        SetVerAdeType(0);
        SetSDKMsgCallBackFunc(nullptr);
        SetVeradeWbType(0);
        ZqvSim_Reset();
        g_msgs.clear();
        g_callbacks.clear();
        m_hSession = CreateSink();
        ASSERT_NE(nullptr, m_hSession);
    }
    void TearDown() override
    {
        // Comes before the window is destroyed, since the library still holds its handle. A test
        // that has already freed the library can get here too, as a second call does nothing.
        FreeVerAde();
        DestroyWindow(m_hSession);
        SetVerAdeType(0);
        SetSDKMsgCallBackFunc(nullptr);
        SetVeradeWbType(0);
        ZqvSim_WaitIdle(3000);
        // Takes the messages still queued for this thread, so that they do not turn up in the next
        // test.
        Pump(nullptr, 20);
    }
    // Initialise, register the session window, wait for the connected notification.
    void StartAndConnect(DWORD dwTimeoutMs = 3000)
    {
        // The order is fixed: SetNotifyWnd returns null until the library is initialised, and
        // without a registered window the notification would not reach g_msgs.
        ASSERT_NE(0, InitVerAde());
        ASSERT_NE(nullptr, SetNotifyWnd(1, m_hSession));
        ASSERT_TRUE(Pump(&Connected, dwTimeoutMs));
    }

    HWND m_hSession = nullptr;
};
}


// The dispatch window of this process: other test programs run their own
// drivers on the same desktop, so a plain FindWindow may find theirs.
struct TFindDriver
{
    // The process to look for goes in through pid; hWnd stays null unless a match is found.
    DWORD pid;
    HWND hWnd;
};

BOOL CALLBACK FindDriverProc(HWND h, LPARAM l)
{
    TFindDriver* p = reinterpret_cast<TFindDriver*>(l);
    DWORD pid = 0;
    // Both expected texts fit in 16 characters. A longer class or title is cut to 15 characters
    // and so cannot match by accident.
    wchar_t cls[16] = {}, title[16] = {};
    GetWindowThreadProcessId(h, &pid);
    GetClassNameW(h, cls, 16);
    GetWindowTextW(h, title, 16);
    // Returning TRUE continues the enumeration, and FALSE below ends it at the first match.
    if (pid != p->pid || wcscmp(cls, L"Static") != 0 || wcscmp(title, L"MsgDriver") != 0)
        return TRUE;
    p->hWnd = h;
    return FALSE;
}

HWND FindOwnDriver()
{
    TFindDriver f = {GetCurrentProcessId(), nullptr};
    // EnumWindows visits top-level windows only, so a message-only window would not be found this
    // way.
    EnumWindows(FindDriverProc, reinterpret_cast<LPARAM>(&f));
    return f.hWnd;
}

TEST_F(VerAdeHostTest, EveryExportAnswersNothingBeforeInitAndAfterFree)
{
    // The first round runs before any initialisation, the second after a full start and free, so
    // pointers left over from the earlier run would be caught.
    for (int round = 0; round < 2; ++round)
    {
        unsigned char block[VERADE_SERVER_STATE_SIZE];
        // The pattern shows that GetServerState leaves the caller's block alone when it returns 0.
        memset(block, 0xAB, sizeof(block));
        EXPECT_EQ(nullptr, SetNotifyWnd(1, m_hSession));
        EXPECT_EQ(nullptr, GetConfPtr());
        EXPECT_EQ(nullptr, GetChatPtr());
        EXPECT_EQ(nullptr, GetConfigPtr());
        EXPECT_EQ(nullptr, SetSDKLoginSvrAddr("10.1.1.1"));
        EXPECT_EQ(0, Login(block));
        EXPECT_EQ(0, CancelLogin());
        EXPECT_EQ(0, LogOutVerAde());
        EXPECT_EQ(0, SetLoginPlatform(1));
        EXPECT_EQ(0, GetServerState(block));
        EXPECT_EQ(0xAB, block[0]);
        EXPECT_EQ(0, IsUnRegGkByRepeatLogin());
        EXPECT_EQ(0, IsImConnected() + IsPivraConnected() + IsDcsConnected() + IsLogin() + IsLoginV4());
        EXPECT_EQ(0, IsDiagnosed());
        EXPECT_EQ(0, DetectDevice());
        EXPECT_EQ(0, BaseMsgNotify(EV_ZQVMT_STACK_INIT_RES_NTF, block, nullptr, 4, 0));
        // The one export here that answers 1 without a library.
        EXPECT_EQ(1, IsEntVer());
        FreeVerAde();   // without a library: calls nothing
        // None of the exports above may reach the SDK. The count starts at zero in both rounds,
        // through SetUp in the first and the reset below in the second.
        EXPECT_EQ(0u, ZqvSim_GetCallCount());
        if (round == 0)
        {
            StartAndConnect();
            FreeVerAde();
            ZqvSim_Reset();
        }
    }
}

TEST_F(VerAdeHostTest, StartsConnectsAndStopsTheSdkInOrder)
{
    StartAndConnect();
    // Compared as soon as the notification has arrived, so the connection calls have to be in the
    // log by then.
    EXPECT_EQ(Join({kStartCalls, kConnectCalls}), RoadCalls());
    // Taking the last entry also requires that no other message followed the notification.
    const TMsg& connected = g_msgs.back();
    EXPECT_EQ(m_hSession, connected.hWnd);
    EXPECT_EQ(MTC_UI_CONNECTED, connected.uMsg);
    EXPECT_EQ(0u, connected.wParam);
    EXPECT_EQ(0, connected.lParam);
    EXPECT_EQ(GetCurrentThreadId(), connected.dwThread);   // the stack reported on the SDK thread

    FreeVerAde();
    // The stop calls must be in the log when FreeVerAde returns; nothing is pumped or waited for
    // in between.
    EXPECT_EQ(Join({kStartCalls, kConnectCalls, kStopCalls}), RoadCalls());
}

TEST_F(VerAdeHostTest, HandsTheSdkTheRecordsItExpects)
{
    StartAndConnect();

    TZqvMtStartInfo tStart = {};
    // The return value is the length of the record the SDK was handed, so each of these checks
    // also pins a structure size that both sides have to agree on.
    ASSERT_EQ(400, ZqvSim_GetLastRecord("ZqvMt_MtStart", &tStart, sizeof(tStart)));
    EXPECT_EQ(16u, tStart.dwTerminalType);
    EXPECT_STREQ("Velmora", tStart.achProductName);
    EXPECT_STREQ("5.2.0.3.0.20181011", tStart.achVersion);
    EXPECT_STREQ(GetVerAdeVersion(), tStart.achVersion);

    TZqvSessionParam tSession = {};
    ASSERT_EQ(112, ZqvSim_GetLastRecord("ZqvMt_CreateSession", &tSession, sizeof(tSession)));
    EXPECT_EQ(5u, tSession.dwKind);
    EXPECT_EQ(1u, tSession.dwMode);
    EXPECT_EQ(60001, tSession.wPort);
    // A length below the field size means that a terminator lies inside the field; strnlen keeps
    // the search within it if there is none.
    size_t nPwd = strnlen(tSession.achPassword, sizeof(tSession.achPassword));
    EXPECT_GT(nPwd, 0u);
    EXPECT_LT(nPwd, sizeof(tSession.achPassword));
    const std::string password(tSession.achPassword, nPwd);
    // The value is taken from the record, so the test need not know it, and then no log entry may
    // contain it.
    for (const std::string& call : Calls())
        EXPECT_EQ(std::string::npos, call.find(password)) << "the session password reached the log";

    // Kept on the heap because the table is large: it has room for 64 entries, of which ten are
    // used.
    std::vector<unsigned char> raw(sizeof(TZqvServiceTable));
    ASSERT_EQ(29700, ZqvSim_GetLastRecord("ZqvMt_SYSBindService", raw.data(), 29700));
    const TZqvServiceTable* pTable = reinterpret_cast<const TZqvServiceTable*>(raw.data());
    EXPECT_EQ(10, pTable->wCount);
    struct TSvc
    {
        u32 dwId;
        const char *pszFile, *pszName, *pszStart, *pszStop;
    };
    const TSvc svcs[] = {{123, "snevra.dll", "im", "ImStart", "ImStop"},
                         {121, "tolvic.dll", "rest", "RestStart", "RestStop"},
                         {111, "gresho.dll", "trosk", "TroskStart", "TroskStop"},
                         {105, "vimbal.dll", "mtmp", "MtMpStart", "MtMpStop"},
                         {108, "cuddra.dll", "agent", "AgentStart", "AgentStop"},
                         {125, "pramek.dll", "upgrade", "UpgradeStart", "UpgradeStop"},
                         {116, "frisvel.dll", "misc", "MiscStart", "MiscStop"},
                         {128, "hoxlen.dll", "record", "RecordStart", "RecordStop"},
                         {120, "trebba.dll", "vod", "MtVodStart", "MtVodStop"},
                         {138, "selvro.dll", "dcs", "StartMtDcs", "StopMtDcs"}};
    char szDll[MAX_PATH] = {};
    GetModuleFileNameA(GetModuleHandleW(L"ovra_verade.dll"), szDll, MAX_PATH);
    std::string folder(szDll, strrchr(szDll, '\\') + 1);
    for (int i = 0; i < 10; ++i)
    {
        const TZqvServiceEntry& e = pTable->atEntry[i];
        EXPECT_EQ(svcs[i].dwId, e.dwServiceId) << i;
        EXPECT_EQ(folder + svcs[i].pszFile, std::string(e.achPath)) << i;
        EXPECT_STREQ(svcs[i].pszName, e.achName);
        EXPECT_STREQ(svcs[i].pszStart, e.achStartFunc);
        EXPECT_STREQ(svcs[i].pszStop, e.achStopFunc);
    }
    // The remaining 54 entries have to be zero bytes, so that no stale memory is handed over as a
    // service.
    const unsigned char* pAfter = reinterpret_cast<const unsigned char*>(&pTable->atEntry[10]);
    EXPECT_TRUE(std::all_of(pAfter, pAfter + 54 * sizeof(TZqvServiceEntry), [](unsigned char b) { return b == 0; }));

    TZqvServerKindList tKinds = {};
    ASSERT_EQ(64, ZqvSim_GetLastRecord("ZqvMt_AgentShoudConnectServersReportCmd", &tKinds, sizeof(tKinds)));
    // Seven kinds are given and the initialiser zeroes the other nine, so the comparison covers
    // the whole 64-byte record, including the unused tail.
    const u32 kinds[16] = {1, 2, 3, 6, 10, 11, 9};
    EXPECT_EQ(0, memcmp(kinds, tKinds.adwKind, sizeof(kinds)));

    TZqvFecInfo tFec = {};
    ASSERT_EQ(20, ZqvSim_GetLastRecord("ZqvMt_CFGSetFecInfoCfgCmd", &tFec, sizeof(tFec)));
    const u32 fec[5] = {1, 0, 0, 0, 0};
    EXPECT_EQ(0, memcmp(fec, tFec.adwValue, sizeof(fec)));
}

TEST_F(VerAdeHostTest, CallbackModeHearsTheConnectionAndUsesTheSdkFolder)
{
    struct TCase
    {
        int nMode;
        const char* pszFolderEnd;
        size_t nCallBacks;
    };
    // The callback is set in both cases, but only mode 1 may call it, and exactly once for the
    // connection. The mode also chooses the work folder.
    const TCase cases[] = {{0, "\\Velmora\\", 0}, {1, "\\VelmoraSDK\\", 1}};
    for (const TCase& c : cases)
    {
        // SetUp runs once for both cases, so the logs are emptied here; otherwise the first
        // connection would satisfy the second wait at once.
        ZqvSim_Reset();
        g_msgs.clear();
        g_callbacks.clear();
        // Has to come before the library starts, because the folder goes out with the first SDK
        // call.
        SetVerAdeType(c.nMode);
        SetSDKMsgCallBackFunc(&OnCallBack);
        StartAndConnect();
        // Entry 0 is taken on purpose: the work folder has to be set before any other SDK call.
        std::string path = Calls().at(0);
        ASSERT_EQ(0u, path.find("ZqvMt_SetSysWorkPathPrefix "));
        ASSERT_GT(path.size(), strlen(c.pszFolderEnd));
        EXPECT_EQ(c.pszFolderEnd, path.substr(path.size() - strlen(c.pszFolderEnd))) << path;
        EXPECT_EQ(c.nCallBacks,
                  static_cast<size_t>(std::count(g_callbacks.begin(), g_callbacks.end(), MTC_UI_CONNECTED)));
        FreeVerAde();
    }
}

TEST_F(VerAdeHostTest, WhiteboardHostModeLeavesTheSdkAloneAndTakesEventsFromTheHost)
{
    SetVeradeWbType(1);
    ASSERT_NE(0, InitVerAde());
    ASSERT_NE(nullptr, SetNotifyWnd(1, m_hSession));
    Pump(nullptr, 100);   // the connection step runs and does nothing
    // The single call shows that in this mode the library neither starts the stack nor binds
    // services.
    EXPECT_EQ(std::vector<std::string>{"ZqvMt_SetSysWorkPathPrefix"}, RoadCalls());
    EXPECT_FALSE(Connected());

    // The host forwards its SDK's stack report from a thread of its own, with
    // the sixth argument its own callback receives.
    typedef int (*PFN_Forward6)(uint32_t, void*, void*, uint32_t, uint32_t, uint32_t);
    // The function is fetched by name and cast so that the sixth argument can be passed, which the
    // direct call in the first test does not do.
    PFN_Forward6 pfnForward =
        reinterpret_cast<PFN_Forward6>(GetProcAddress(GetModuleHandleW(L"ovra_verade.dll"), "BaseMsgNotify"));
    ASSERT_NE(nullptr, pfnForward);
    std::thread host([&] {
        // Both records live on the host thread's stack and are gone before this thread pumps, so
        // the library must take what it needs before the call returns.
        TZqvStackInitRes tRes = {ZQVMT_PROTOCOL_H323};
        TZqvStackInitReason tReason = {0};
        pfnForward(EV_ZQVMT_STACK_INIT_RES_NTF, &tRes, &tReason, sizeof(tRes), sizeof(tReason), 99);
    });
    // Nothing is pumped while joining. If the library forwarded the report with a blocking send to
    // a window of this thread, both threads would wait for each other.
    host.join();
    ASSERT_TRUE(Pump(&Connected, 3000));
    FreeVerAde();
    // The log is read after FreeVerAde and still holds no stop calls, because what the host
    // started is the host's to stop.
    EXPECT_EQ((std::vector<std::string>{"ZqvMt_SetSysWorkPathPrefix", "ZqvMt_CFGSetLoadAdaptiveVideoCfgCmd 1"}),
              RoadCalls());
}

TEST_F(VerAdeHostTest, ConnectsAfterTheStackWaitWhenTheStackNeverReports)
{
    ASSERT_EQ(1, ZqvSim_LoadWorld(VELMORA_TEST_DATA L"\\world_stack_silent.json"));
    ASSERT_NE(0, InitVerAde());
    ASSERT_NE(nullptr, SetNotifyWnd(1, m_hSession));
    // Reports the stack must not count: a bad body and another protocol's.
    uint32_t sip = ZQVMT_PROTOCOL_SIP, reason = 0;
    // A report without a body must be ignored without being read; the next one is well formed but
    // names a protocol other than the one waited for.
    ZqvSim_InjectEvent(EV_ZQVMT_STACK_INIT_RES_NTF, nullptr, 0, nullptr, 0);
    ZqvSim_InjectEvent(EV_ZQVMT_STACK_INIT_RES_NTF, &sip, sizeof(sip), &reason, sizeof(reason));
    // The clock starts after the library does, so part of the two seconds may already have passed.
    // The limit of 1500 ms allows for that and still catches a connection caused by one of the two
    // reports.
    DWORD dwStart = GetTickCount();
    ASSERT_TRUE(Pump(&Connected, 5000));
    DWORD dwWaited = GetTickCount() - dwStart;
    EXPECT_GE(dwWaited, 1500u) << "connected before the two-second wait ran out";
    HWND hDriver = FindOwnDriver();
    ASSERT_NE(nullptr, hDriver);
    // KillTimer succeeds only if the timer exists, so FALSE means that the wait had already
    // removed it.
    EXPECT_FALSE(KillTimer(hDriver, MTC_UI_START_STACK_TIMER)) << "the wait's timer was left running";
    EXPECT_EQ(1u, Count(MTC_UI_CONNECTED));
}

TEST_F(VerAdeHostTest, NotifyWindowsByKindAndModulePointers)
{
    StartAndConnect();
    HWND hOther = CreateSink();
    EXPECT_NE(nullptr, SetNotifyWnd(11, hOther));   // outside 1 to 10: stored nowhere
    EXPECT_NE(nullptr, SetNotifyWnd(0, hOther));
    // A 300-character address is accepted without failing.
    EXPECT_NE(nullptr, SetSDKLoginSvrAddr(std::string(300, 'a').c_str()));
    EXPECT_EQ(1, SetLoginPlatform(1));
    EXPECT_EQ(1, IsLoginV4());
    EXPECT_EQ(1, SetLoginPlatform(2));
    EXPECT_EQ(0, IsLoginV4());

    IMtcConf* pConf = GetConfPtr();
    ASSERT_NE(nullptr, pConf);
    EXPECT_EQ(pConf, GetConfPtr());
    void* const modules[] = {GetLivePtr(), GetMonitorPtr(), GetContactPtr(), GetChatPtr(), GetPivraPtr(),
                             GetNmsPtr(), GetPicManagerPtr(), GetAudioPtr(), GetRecoderPtr(), GetCamPtr(),
                             GetSusPtr(), GetWhiteBoardPtr(), GetV4ContactManagerPtr()};
    // The set merges equal pointers, so 13 modules plus the conference pointer make 14 only if
    // they all differ. A single null would still count as an element, which is why it is checked
    // separately.
    std::set<void*> distinct(std::begin(modules), std::end(modules));
    distinct.insert(pConf);
    EXPECT_EQ(14u, distinct.size());
    EXPECT_EQ(0u, distinct.count(nullptr));

    // The stack already reported: a later wait sets no timer.
    HWND hDriver = FindOwnDriver();
    ASSERT_NE(nullptr, hDriver);
    // Clears the ground first: with no timer before StartStackTimer, the check after it can only
    // find one that this call set.
    EXPECT_FALSE(KillTimer(hDriver, MTC_UI_START_STACK_TIMER));
    pConf->StartStackTimer();
    EXPECT_FALSE(KillTimer(hDriver, MTC_UI_START_STACK_TIMER)) << "a wait was started after the stack reported";
    // Can go before FreeVerAde, because neither of the kinds it was registered under was stored.
    DestroyWindow(hOther);
    FreeVerAde();
    EXPECT_EQ(nullptr, GetConfPtr());
}

TEST_F(VerAdeHostTest, DeviceCheckEndsWhenTheSdkHasAnsweredAllThreeLists)
{
    StartAndConnect();
    // Marks the end of the log so far, so that only the calls made by DetectDevice are compared.
    uint32_t nBefore = ZqvSim_GetCallCount();
    EXPECT_EQ(0, DetectDevice());
    EXPECT_EQ(0, IsDiagnosed());   // the answers come later, from the SDK thread
    std::vector<std::string> calls = Calls();
    const std::vector<std::string> expected = {"ZqvMt_GetVidCapDevListCmd", "ZqvMt_AudGetCurWaveInDevCmd",
                                               "ZqvMt_AudGetWaveInDevListCmd", "ZqvMt_AudGetCurWaveOutDevCmd",
                                               "ZqvMt_AudGetWaveOutDevListCmd"};
    // The five requests have to be in the log when DetectDevice returns, in this order and with
    // nothing after them.
    EXPECT_EQ(expected, std::vector<std::string>(calls.begin() + nBefore, calls.end()));
    // The check ends only once this thread has pumped for a while, as the answers come in from
    // another thread.
    ASSERT_TRUE(Pump([] { return IsDiagnosed() != 0; }, 3000));

    // A list request that fails leaves the check open.
    ZqvSim_SetResult("ZqvMt_AudGetWaveOutDevListCmd", 7);
    EXPECT_EQ(7, DetectDevice());
    Pump(nullptr, 100);
    // The flag was 1 after the first check, so 0 here also shows that a new check resets it and
    // that the remaining answers are not enough to set it again.
    EXPECT_EQ(0, IsDiagnosed());
}
