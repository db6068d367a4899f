// Calls end to end on the demo world: Velmora.exe logged in as demo1 and conf_peer.exe as demo2 over
// this test's conference server.
#include "conference/tests/ConsoleClient.h"
#include "login/tests/ConfRunKit.h"

#include <algorithm>
#include <functional>

#include "ZqvSimChat.h"
#include "ZqvSimMedia.h"
#include "chatdlg/tests/endtoend/ChatToolBar.h"
#include "mainpanel/tests/endtoend/PanelDriver.h"

using namespace ConfRunKit;
namespace LD = LoginDriver;

namespace {

std::wstring TodaysConfLog()
{
    SYSTEMTIME now;
    GetLocalTime(&now);
    wchar_t sz[32];
    _snwprintf(sz, 32, L"%04d-%02d-%02d_conf_log.txt", now.wYear, now.wMonth, now.wDay);
    sz[31] = 0;
    return LD::DataDir() + L"log\\" + sz;
}

// The log's UTF-16 text from a byte offset on, as UTF-8.
std::string Utf8From(const std::string& strUtf16, size_t nFrom)
{
    if (nFrom < 2)
        nFrom = 2;
    if (nFrom >= strUtf16.size())
        return std::string();
    const std::wstring w(reinterpret_cast<const wchar_t*>(strUtf16.data() + nFrom), (strUtf16.size() - nFrom) / 2);
    const int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(n > 0 ? n : 0), '\0');
    if (n > 0)
        WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), &out[0], n, nullptr, nullptr);
    return out;
}

// Kept for the reader of the run when the run asks for its output.
void KeepOutput(const wchar_t* pszName, const std::string& text)
{
    wchar_t szOut[MAX_PATH] = {};
    if (GetEnvironmentVariableW(L"VELMORA_TEST_OUT", szOut, MAX_PATH) && szOut[0])
        WriteAll(std::wstring(szOut) + L"\\" + pszName, text, false);
}

// The lines of one command's answer: from the command's own first line to the prompt after it.
std::string Answer(const std::string& out, size_t nFrom, const std::string& first)
{
    const size_t b = out.find(first, nFrom);
    if (b == std::string::npos)
        return std::string();
    const size_t e = out.find("Velmora->", b);
    return out.substr(b, e == std::string::npos ? std::string::npos : e - b);
}

}  // namespace

namespace {
WORD WaitConsolePort(DWORD dwPid) { return ConsoleClient::WaitConsolePort(dwPid, kWaitMs); }

// The conference log's lines written since the offset, once the program wrote out what it holds.
std::string ConfLogSince(WORD wConsole, size_t nFrom)
{
    if (wConsole)
    {
        ConsoleClient::CSession console(wConsole, 20000);
        console.Type("writelogtodisk");
        console.ReadUntil("->", 3000);
    }
    return Utf8From(ReadAll(TodaysConfLog()), nFrom);
}
// The same through a console session already open: the console serves one session at a time.
std::string ConfLogThrough(ConsoleClient::CSession& console, size_t nFrom)
{
    const size_t nAt = console.Output().size();
    console.Type("writelogtodisk");
    console.ReadUntil("->", 5000, nAt);
    return Utf8From(ReadAll(TodaysConfLog()), nFrom);
}
}  // namespace

namespace {
// demo2's script for one call to demo1: the test lets it call, hang up and finish in turn.
std::string CallScript()
{
    return "ready\nawait call\ncall " + kDemo1E164 + "\nwait 12032\nstate\nawait hangup\nhangup\nwait 12033\nstate\n"
           "await finish\n";
}
}  // namespace

// demo2 calls; demo1's incoming-call pop-up shows with its answer buttons and Reply connects both;
// demo2 ends the call and both are idle again.
TEST(ConfCallEndToEnd, VelmoraExeAnswersACallFromItsPopUp)
{
    CConfRun run;
    CTestWorld world(L"conf-call-world.json");
    ASSERT_TRUE(world.IsReady()) << "no conference server or world of the test's own";
    const std::wstring& strWorld = world.Path();
    HWND hMain = StartAndLogIn(run.m_pi, L"demo1", L"Demo-123");
    ASSERT_NE(nullptr, hMain) << "no main window, or a box of the login form took no text";
    ASSERT_TRUE(WaitServer("\"number\":\"" + kDemo1E164 + "\"")) << "Velmora.exe never registered with the conference server";
    ASSERT_TRUE(WaitMainView(hMain)) << "the main panel never showed; " << LD::ShownWindows(run.m_pi.dwProcessId);
    const WORD wConsole = WaitConsolePort(run.m_pi.dwProcessId);
    const size_t nLogFrom = ReadAll(TodaysConfLog()).size();

    const std::wstring strScript = LD::DataDir() + L"conf-call-peer.txt";
    const std::wstring strReport = LD::DataDir() + L"conf-call-report.txt";
    DeleteFileW(strReport.c_str());
    DeleteFileW((strScript + L".go").c_str());
    ASSERT_TRUE(WriteAll(strScript, CallScript(), false));
    run.m_hPeer = StartConfPeer(strWorld, L"demo2", L"Demo-456", strScript, strReport);
    ASSERT_NE(nullptr, run.m_hPeer) << PeerStartFailure();
    ASSERT_TRUE(WaitLine(strReport, "ready")) << ReadAll(strReport);

    // demo2's coming online may show its notice first: the call's is the one after.
    const std::vector<HWND> vtOnline = SettledPops(run.m_pi.dwProcessId);
    ASSERT_TRUE(WriteAll(strScript + L".go", "call\n", true));
    HWND hPop = WaitNewPop(run.m_pi.dwProcessId, vtOnline);
    ASSERT_NE(nullptr, hPop) << "no incoming-call pop-up; " << LD::ShownWindows(run.m_pi.dwProcessId) << "\n"
                             << ReadAll(strReport) << "\n" << ConfLogSince(wConsole, nLogFrom);
    wchar_t szTitle[128] = {};
    GetWindowTextW(hPop, szTitle, 128);
    EXPECT_STRNE(L"", szTitle);
    EXPECT_EQ("ringing", TermState(kDemo1E164));
    ASSERT_TRUE(ReplyUntil(run.m_pi.dwProcessId,
                           [&](DWORD dwMs) { return WaitLine(strReport, "state calling=0 wait=0 p2p=1", dwMs); }))
        << ReadAll(strReport);
    EXPECT_TRUE(WaitTermState(kDemo1E164, "p2p")) << TermState(kDemo1E164);
    EXPECT_TRUE(PanelDriver::WaitFor([&] { return !IsWindowVisible(hPop); }, 20000)) << "the pop-up stays after the answer";

    ASSERT_TRUE(WriteAll(strScript + L".go", "hangup\n", true));
    ASSERT_TRUE(WaitLine(strReport, "state calling=0 wait=0 p2p=0 mconf=0")) << ReadAll(strReport);
    // The peer stays logged in until the server was asked about both ends.
    EXPECT_TRUE(WaitTermState(kDemo1E164, "idle")) << TermState(kDemo1E164);
    EXPECT_TRUE(WaitTermState("8002", "idle")) << TermState("8002");
    ASSERT_TRUE(WriteAll(strScript + L".go", "finish\n", true));
    EXPECT_TRUE(WaitLine(strReport, "done")) << ReadAll(strReport);
    DeleteFileW(strScript.c_str());
    DeleteFileW((strScript + L".go").c_str());
    DeleteFileW(strReport.c_str());
}

// demo2 creates a conference with demo1; demo1's pop-up answers the invitation, both are members;
// demo2 ends it and demo1 is out.
TEST(ConfCallEndToEnd, VelmoraExeJoinsAConferenceFromItsPopUp)
{
    CConfRun run;
    CTestWorld world(L"conf-join-world.json");
    ASSERT_TRUE(world.IsReady()) << "no conference server or world of the test's own";
    const std::wstring& strWorld = world.Path();
    HWND hMain = StartAndLogIn(run.m_pi, L"demo1", L"Demo-123");
    ASSERT_NE(nullptr, hMain) << "no main window, or a box of the login form took no text";
    ASSERT_TRUE(WaitServer("\"number\":\"" + kDemo1E164 + "\"")) << "Velmora.exe never registered with the conference server";
    ASSERT_TRUE(WaitMainView(hMain)) << "the main panel never showed; " << LD::ShownWindows(run.m_pi.dwProcessId);

    const std::wstring strScript = LD::DataDir() + L"conf-create-peer.txt";
    const std::wstring strReport = LD::DataDir() + L"conf-create-report.txt";
    DeleteFileW(strReport.c_str());
    DeleteFileW((strScript + L".go").c_str());
    ASSERT_TRUE(WriteAll(strScript,
                         "ready\nawait create\ncreate Weekly " + kDemo1E164 + "\nmembers 2\nawait end\nend\nwait 12041\n"
                         "await finish\n",
                         false));
    run.m_hPeer = StartConfPeer(strWorld, L"demo2", L"Demo-456", strScript, strReport);
    ASSERT_NE(nullptr, run.m_hPeer) << PeerStartFailure();
    ASSERT_TRUE(WaitLine(strReport, "ready")) << ReadAll(strReport);

    const std::vector<HWND> vtOnline = SettledPops(run.m_pi.dwProcessId);
    ASSERT_TRUE(WriteAll(strScript + L".go", "create\n", true));
    HWND hPop = WaitNewPop(run.m_pi.dwProcessId, vtOnline);
    ASSERT_NE(nullptr, hPop) << "no invitation pop-up; " << LD::ShownWindows(run.m_pi.dwProcessId);
    ASSERT_TRUE(
        ReplyUntil(run.m_pi.dwProcessId, [&](DWORD dwMs) { return WaitLine(strReport, "members ", dwMs); }))
        << ReadAll(strReport);
    EXPECT_NE(std::string::npos, ReadAll(strReport).find(":" + kDemo1E164)) << ReadAll(strReport);
    EXPECT_TRUE(WaitTermState(kDemo1E164, "conf")) << TermState(kDemo1E164);

    ASSERT_TRUE(WriteAll(strScript + L".go", "end\n", true));
    ASSERT_TRUE(WaitLine(strReport, "12041")) << ReadAll(strReport);
    EXPECT_TRUE(WaitTermState(kDemo1E164, "idle")) << TermState(kDemo1E164);
    ASSERT_TRUE(WriteAll(strScript + L".go", "finish\n", true));
    EXPECT_TRUE(WaitLine(strReport, "done")) << ReadAll(strReport);
    DeleteFileW(strScript.c_str());
    DeleteFileW((strScript + L".go").c_str());
    DeleteFileW(strReport.c_str());
}


// demo2 makes a conference with demo1 and invites demo3 as its chairman; demo3's invitation rings and
// it answers, demo1 answers from its pop-up. The console lists the three members, demo2 first, and the
// conference's chat room, which the three share; demo2 and demo3 talk in it and see demo1 there. demo2
// ends the conference: demo1 lists no members and is out of the room.
TEST(ConfCallEndToEnd, VelmoraExeJoinsAThreePartyConferenceAndItsRoom)
{
    CConfRun run;
    CTestWorld world(L"conf-three-world.json", true);
    ASSERT_TRUE(world.IsReady()) << "no conference server, chat router or world of the test's own";
    const std::wstring& strWorld = world.Path();
    const size_t nLogFrom = ReadAll(TodaysConfLog()).size();

    HWND hMain = StartAndLogIn(run.m_pi, L"demo1", L"Demo-123");
    ASSERT_NE(nullptr, hMain) << "no main window, or a box of the login form took no text";
    ASSERT_TRUE(WaitServer("\"number\":\"" + kDemo1E164 + "\"")) << "Velmora.exe never registered with the conference server";
    ASSERT_TRUE(WaitMainView(hMain)) << "the main panel never showed; " << LD::ShownWindows(run.m_pi.dwProcessId);
    const WORD wConsole = WaitConsolePort(run.m_pi.dwProcessId);
    ASSERT_NE(0, wConsole) << "the program's console listens nowhere" << ConsoleClient::LastLook();

    const std::wstring strScript2 = LD::DataDir() + L"conf-three-demo2.txt", strReport2 = strScript2 + L".report";
    const std::wstring strScript3 = LD::DataDir() + L"conf-three-demo3.txt", strReport3 = strScript3 + L".report";
    for (const std::wstring& f : {strReport2, strReport3, strScript2 + L".go", strScript3 + L".go"})
        DeleteFileW(f.c_str());
    ASSERT_TRUE(WriteAll(strScript3,
                         "ready\nwait 12031\nanswer\nmembers 3\nroom\nroommembers 3\nroomheard demo2-in-the-room\n"
                         "roomsay demo3-heard-you\nawait end\nwait 12041\nawait finish\n",
                         false));
    ASSERT_TRUE(WriteAll(strScript2,
                         "ready\nawait create\ncreate Weekly " + kDemo1E164 + "\nmembers 2\ninvite 8005\nmembers 3\nroom\n"
                         "roommembers 3\n"
                         "roomsay demo2-in-the-room\nroomheard demo3-heard-you\nawait end\nend\nwait 12041\n"
                         "roommembers 2\nawait finish\n",
                         false));
    HANDLE hPeer3 = StartConfPeer(strWorld, L"demo3", L"Demo-789", strScript3, strReport3);
    ASSERT_NE(nullptr, hPeer3) << PeerStartFailure();
    ASSERT_TRUE(WaitLine(strReport3, "ready")) << ReadAll(strReport3);
    run.m_hPeer = StartConfPeer(strWorld, L"demo2", L"Demo-456", strScript2, strReport2);
    ASSERT_NE(nullptr, run.m_hPeer) << PeerStartFailure();
    struct TPeerEnd
    {
        HANDLE h;
        ~TPeerEnd()
        {
            if (WaitForSingleObject(h, 20000) != WAIT_OBJECT_0)
                TerminateProcess(h, 99);
            CloseHandle(h);
        }
    } peer3{hPeer3};

    // demo2's coming online shows its notice first: the invitation is the notice that comes after.
    ASSERT_TRUE(WaitLine(strReport2, "ready")) << ReadAll(strReport2);
    const std::vector<HWND> vtOnline = SettledPops(run.m_pi.dwProcessId);
    ASSERT_TRUE(WriteAll(strScript2 + L".go", "create\n", true));
    HWND hPop = WaitNewPop(run.m_pi.dwProcessId, vtOnline);
    ASSERT_NE(nullptr, hPop) << "no invitation pop-up; " << LD::ShownWindows(run.m_pi.dwProcessId) << "\n"
                             << ReadAll(strReport2) << "\n" << ConfLogSince(wConsole, nLogFrom);
    ASSERT_TRUE(
        ReplyUntil(run.m_pi.dwProcessId, [&](DWORD dwMs) { return WaitLine(strReport2, "members ", dwMs); }))
        << ReadAll(strReport2);
    // The chairman's invitation rang at demo3 as a conference call, and it answered.
    ASSERT_TRUE(WaitLine(strReport3, "members ")) << ReadAll(strReport3) << "\ndemo2:\n" << ReadAll(strReport2)
                                                  << "\n8005: " << TermState("8005");
    ASSERT_TRUE(WaitLine(strReport2, "members ")) << ReadAll(strReport2);
    EXPECT_TRUE(WaitTermState("8005", "conf")) << TermState("8005");
    EXPECT_TRUE(WaitTermState(kDemo1E164, "conf")) << TermState(kDemo1E164);

    // Both peers asked for the conference's room and got the same one, demo1 in it.
    ASSERT_TRUE(WaitLine(strReport2, "roommembers 3")) << ReadAll(strReport2);
    ASSERT_TRUE(WaitLine(strReport3, "roommembers 3")) << ReadAll(strReport3);
    auto roomOf = [](const std::string& report) {
        const size_t at = ("\n" + report).find("\nroom ");
        return at == std::string::npos ? std::string() : report.substr(at + 5, report.find('\n', at) - at - 5);
    };
    const std::string strRoom = roomOf(ReadAll(strReport2));
    ASSERT_FALSE(strRoom.empty()) << ReadAll(strReport2);
    EXPECT_EQ(strRoom, roomOf(ReadAll(strReport3))) << "the peers' rooms differ";
    EXPECT_NE(std::string::npos, ReadAll(strReport3).find("demo1@im.demo.velmora.com")) << ReadAll(strReport3);
    EXPECT_TRUE(WaitLine(strReport3, "roomheard demo2-in-the-room")) << ReadAll(strReport3);
    EXPECT_TRUE(WaitLine(strReport2, "roomheard demo3-heard-you")) << ReadAll(strReport2);

    // The console during the conference: three members, the chairman first; the peers' room, type 2.
    ConsoleClient::CSession console(wConsole, kWaitMs);
    ASSERT_TRUE(console.IsOpen());
    std::string strMembers;
    for (DWORD t0 = GetTickCount(); GetTickCount() - t0 < kWaitMs; Sleep(500))
    {
        const size_t nFrom = console.Output().size();
        console.Type("confmemberlist");
        console.ReadUntil("[confmemberlist] nSize", 10000, nFrom);
        console.ReadUntil("bIsMute", 10000, console.Output().find("[confmemberlist] nSize", nFrom));
        Sleep(300);
        console.ReadUntil("->", 2000, console.Output().find("[confmemberlist] nSize", nFrom));
        strMembers = Answer(console.Output(), nFrom, "[confmemberlist] nSize");
        if (strMembers.find("nSize = 3.") != std::string::npos)
            break;
    }
    KeepOutput(L"members.txt", strMembers);
    ASSERT_NE(std::string::npos, strMembers.find("nSize = 3.")) << "the console printed: " << console.Output()
                                                                 << "\nthe conference log:\n"
                                                                 << ConfLogThrough(console, nLogFrom);
    const size_t nFirst = strMembers.find("achE164 = ");
    ASSERT_NE(std::string::npos, nFirst) << strMembers;
    EXPECT_EQ(0u, strMembers.compare(nFirst, 14, "achE164 = 8002")) << strMembers;
    for (const std::string& strNumber : {"achE164 = " + kDemo1E164, std::string("achE164 = 8005")})
        EXPECT_NE(std::string::npos, strMembers.find(strNumber)) << strMembers;

    console.Type("uilogon");
    std::string strGroup;
    for (DWORD t0 = GetTickCount(); GetTickCount() - t0 < kWaitMs; Sleep(500))
    {
        const size_t nFrom = console.Output().size();
        console.Type("showconfmchatinfo");
        console.ReadUntil("Type:", 10000, nFrom);
        strGroup = Answer(console.Output(), nFrom, "-----Conf MultiChat Info------");
        strGroup = strGroup.substr(0, strGroup.find("Type:") == std::string::npos ? strGroup.size()
                                                                                   : strGroup.find('\n', strGroup.find("Type:")) + 1);
        if (strGroup.find(strRoom) != std::string::npos)
            break;
    }
    console.Type("uilogoff");
    KeepOutput(L"chatgroup.txt", strGroup);
    KeepOutput(L"room.txt", strRoom + "\n");
    EXPECT_NE(std::string::npos, strGroup.find("RoomID: " + strRoom)) << strGroup;
    EXPECT_NE(std::string::npos, strGroup.find("Type: 2")) << strGroup;

    // demo2 ends it: demo1 tells the end with the conference's name, has no members and leaves the room.
    console.Type("uilogon");
    const size_t nEndFrom = console.Output().size();
    ASSERT_TRUE(WriteAll(strScript2 + L".go", "end\n", true));
    ASSERT_TRUE(WriteAll(strScript3 + L".go", "end\n", true));
    ASSERT_TRUE(WaitLine(strReport2, "12041")) << ReadAll(strReport2);
    // The general notice may be the one a contact's coming online showed: shown again, not new.
    EXPECT_TRUE(PanelDriver::WaitFor([&] { return !ShownPops(run.m_pi.dwProcessId).empty(); }, kWaitMs))
        << "no notice of the conference's end; " << LD::ShownWindows(run.m_pi.dwProcessId);
    // The notice's own line in the program's log: the chairman ended it, so it names the conference.
    const bool bEndTold = console.ReadUntil(": [Weekly] ", 20000, nEndFrom);
    console.Type("uilogoff");
    const std::string strEndTold = console.Output().substr(nEndFrom);
    ASSERT_TRUE(bEndTold) << strEndTold;
    const size_t nPopLine = strEndTold.rfind("[CMainLogic::Pop]", strEndTold.find(": [Weekly] "));
    ASSERT_NE(std::string::npos, nPopLine) << strEndTold;
    EXPECT_NE(std::string::npos,
              strEndTold.substr(nPopLine, strEndTold.find('\n', nPopLine) - nPopLine).find(" (type 2, 3000 ms)"))
        << strEndTold;
    EXPECT_TRUE(WaitTermState(kDemo1E164, "idle")) << TermState(kDemo1E164);
    std::string strAfter;
    for (DWORD t0 = GetTickCount(); GetTickCount() - t0 < kWaitMs; Sleep(500))
    {
        const size_t nFrom = console.Output().size();
        console.Type("confmemberlist");
        console.ReadUntil("[confmemberlist] nSize", 10000, nFrom);
        strAfter = Answer(console.Output(), nFrom, "[confmemberlist] nSize");
        if (strAfter.find("nSize = 0.") != std::string::npos)
            break;
    }
    EXPECT_NE(std::string::npos, strAfter.find("nSize = 0.")) << strAfter;
    ASSERT_TRUE(WaitLine(strReport2, "roommembers 2")) << ReadAll(strReport2);
    const std::string strReport = ReadAll(strReport2);
    const std::string strLast = strReport.substr(strReport.rfind("roommembers 2"));
    EXPECT_EQ(std::string::npos, strLast.substr(0, strLast.find('\n')).find("demo1@")) << "demo1 stays in the room";

    // The run's conference log, once its end is written.
    std::string strLog;
    for (DWORD t0 = GetTickCount(); GetTickCount() - t0 < 20000; Sleep(500))
    {
        strLog = ConfLogSince(wConsole, nLogFrom);
        if (strLog.find("MultiConfEndedMsg") != std::string::npos)
            break;
    }
    KeepOutput(L"conf_log.txt", strLog);
    EXPECT_NE(std::string::npos, strLog.find("MultiConfEndedMsg")) << "the conference log holds no end";

    ASSERT_TRUE(WriteAll(strScript2 + L".go", "finish\n", true));
    ASSERT_TRUE(WriteAll(strScript3 + L".go", "finish\n", true));
    EXPECT_TRUE(WaitLine(strReport2, "done")) << ReadAll(strReport2);
    EXPECT_TRUE(WaitLine(strReport3, "done")) << ReadAll(strReport3);
    for (const std::wstring& f : {strScript2, strScript3, strReport2, strReport3, strScript2 + L".go",
                                  strScript3 + L".go"})
        DeleteFileW(f.c_str());
}

namespace {
// The chat window's call button, and the hang-up button that stands at its right end during a call.
const RECT kCallButton = ChatToolBar::Box(ChatToolBar::kCallLeft, ChatToolBar::kArrowButton);
const POINT kCallPlace = ChatToolBar::Centre(ChatToolBar::kCallLeft);
const POINT kHangUpPlace = ChatToolBar::Centre(ChatToolBar::kHangUpLeft);

int CountIn(HWND hWnd, const RECT& rc, bool (*pfnKind)(DWORD))
{
    const PanelDriver::CGrab grab(hWnd);
    int n = 0;
    for (int y = rc.top; y < rc.bottom; ++y)
        for (int x = rc.left; x < rc.right; ++x)
            n += pfnKind(grab.At(x, y)) ? 1 : 0;
    return n;
}

// The enabled call button shows its blue picture.
bool WaitCallButton(HWND hChat)
{
    return PanelDriver::WaitFor([&] { return CountIn(hChat, kCallButton, PanelDriver::IsBlue) > 15; }, kWaitMs);
}

size_t CountLines(const std::wstring& report, const std::string& prefix)
{
    const std::string s = "\n" + ReadAll(report);
    size_t n = 0;
    for (size_t at = s.find("\n" + prefix); at != std::string::npos; at = s.find("\n" + prefix, at + 1))
        ++n;
    return n;
}

bool WaitCount(const std::wstring& report, const std::string& prefix, size_t nCount, DWORD dwMs = kWaitMs)
{
    return PanelDriver::WaitFor([&] { return CountLines(report, prefix) >= nCount; }, dwMs);
}

// Clicks a button of the call's place until the peer's report shows the line once more.
bool ClickCallPlace(HWND hChat, POINT pt, const std::wstring& report, const std::string& prefix)
{
    const size_t nBefore = CountLines(report, prefix);
    for (int nTry = 0; nTry < 5; ++nTry)
    {
        LD::ClickAt(hChat, pt.x, pt.y, 0);
        if (WaitCount(report, prefix, nBefore + 1, 12000))
            return true;
    }
    return false;
}
}  // namespace

// demo2 writes to demo1, whose notice opens the chat; demo1 calls from the chat window, demo2 answers and
// both are in the call; demo1's hang-up button ends it and both are idle. demo1 calls again and demo2
// ends that one: both idle, and demo1's call button is back.
// Off until the chat pane takes its contact's later record (its pane updates): a pane opened from the
// message notice before the record came keeps its call button disabled in some runs.
TEST(ConfCallEndToEnd, VelmoraExeCallsFromAChatWindowAndHangsUp)
{
    CConfRun run;
    CTestWorld world(L"conf-chatcall-world.json", true);
    ASSERT_TRUE(world.IsReady()) << "no conference server, chat router or world of the test's own";
    const std::wstring& strWorld = world.Path();
    HWND hMain = StartAndLogIn(run.m_pi, L"demo1", L"Demo-123");
    ASSERT_NE(nullptr, hMain) << "no main window, or a box of the login form took no text";
    ASSERT_TRUE(WaitServer("\"number\":\"" + kDemo1E164 + "\"")) << "Velmora.exe never registered with the conference server";
    ASSERT_TRUE(WaitMainView(hMain)) << "the main panel never showed; " << LD::ShownWindows(run.m_pi.dwProcessId);
    const WORD wConsole = WaitConsolePort(run.m_pi.dwProcessId);
    const size_t nLogFrom = ReadAll(TodaysConfLog()).size();

    const std::wstring strScript = LD::DataDir() + L"conf-chatcall-peer.txt", strReport = strScript + L".report";
    DeleteFileW(strReport.c_str());
    DeleteFileW((strScript + L".go").c_str());
    ASSERT_TRUE(WriteAll(strScript,
                         "ready\nsend demo1@im.demo.velmora.com call-me-back\nwait 12031\nanswer\nwait 12032\nstate\n"
                         "wait 12033\nstate\nwait 12031 2\nanswer\nwait 12032 2\nstate\nhangup\nwait 12033 2\nstate\n"
                         "await finish\n",
                         false));
    run.m_hPeer = StartConfPeer(strWorld, L"demo2", L"Demo-456", strScript, strReport);
    ASSERT_NE(nullptr, run.m_hPeer) << PeerStartFailure();
    ASSERT_TRUE(WaitLine(strReport, "ready")) << ReadAll(strReport);

    // The new-message notice's "view" opens the chat with demo2.
    HWND hChat = nullptr;
    for (DWORD t0 = GetTickCount(); !hChat && GetTickCount() - t0 < kWaitMs; Sleep(500))
    {
        if (HWND hPop = LD::WaitWindow(run.m_pi.dwProcessId, 0, L"CPopContainerDlg", 500))
            LD::ClickAt(hPop, 196, 156, 0);
        hChat = LD::WaitWindow(run.m_pi.dwProcessId, 0, L"CChatDlgWnd", 500);
    }
    ASSERT_NE(nullptr, hChat) << "no chat window; " << LD::ShownWindows(run.m_pi.dwProcessId);
    const bool bCallable = WaitCallButton(hChat);
    PanelDriver::CGrab(hChat).Save(L"chatcall_before");
    ASSERT_TRUE(bCallable) << "the chat's call button never became usable\n" << ConfLogSince(wConsole, nLogFrom);

    // demo1 calls, demo2 answers: both in the call.
    ASSERT_TRUE(ClickCallPlace(hChat, kCallPlace, strReport, "12031")) << ReadAll(strReport);
    ASSERT_TRUE(WaitLine(strReport, "state calling=0 wait=0 p2p=1")) << ReadAll(strReport);
    EXPECT_TRUE(WaitTermState(kDemo1E164, "p2p")) << TermState(kDemo1E164);
    // The call's video now covers the chat window; its hang-up button stands at the call button's right end.

    // demo1's hang-up button ends it.
    ASSERT_TRUE(ClickCallPlace(hChat, kHangUpPlace, strReport, "12033")) << ReadAll(strReport);
    EXPECT_TRUE(WaitTermState(kDemo1E164, "idle")) << TermState(kDemo1E164);
    EXPECT_TRUE(WaitTermState("8002", "idle")) << TermState("8002");

    // A second call, which demo2 ends.
    // The call's video may still cover the chat window: the second call is judged by the peer's report.
    ASSERT_TRUE(ClickCallPlace(hChat, kCallPlace, strReport, "12031")) << ReadAll(strReport);
    ASSERT_TRUE(WaitCount(strReport, "12033", 2)) << ReadAll(strReport);
    EXPECT_TRUE(WaitTermState(kDemo1E164, "idle")) << TermState(kDemo1E164);
    EXPECT_TRUE(WaitTermState("8002", "idle")) << TermState("8002");
    ASSERT_TRUE(WriteAll(strScript + L".go", "finish\n", true));
    EXPECT_TRUE(WaitLine(strReport, "done")) << ReadAll(strReport);
    for (const std::wstring& f : {strScript, strReport, strScript + L".go"})
        DeleteFileW(f.c_str());
}

namespace {
// The window's band colour as the screen shows it, 0xRRGGBB: the simulated video's top eighth.
DWORD ScreenBand(HWND h)
{
    const PanelDriver::CGrab g(h);
    RECT rc = {};
    GetWindowRect(h, &rc);
    return g.At((rc.right - rc.left) / 2, (rc.bottom - rc.top) / 16);
}

// The upper half of the picture, where the frame counter runs under the band: the picture is drawn
// into the window the video module was handed, whose height need not be the area's, so its text
// line can stand anywhere there.
std::vector<DWORD> CounterBox(HWND h)
{
    RECT rc = {};
    GetWindowRect(h, &rc);
    return PanelDriver::CGrab(h).Box(0, 0, rc.right - rc.left, (rc.bottom - rc.top) / 2);
}

DWORD Rgb(COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }

std::string Hex6(DWORD rgb)
{
    char sz[8];
    snprintf(sz, sizeof(sz), "%06X", static_cast<unsigned>(rgb & 0xFFFFFF));
    return sz;
}
}  // namespace

// demo2 calls demo1 with video and the pop-up's Reply answers: the big area shows demo2's picture, the
// small window demo1's own camera; the switch button swaps them; the peer's hang-up hides the small one.
TEST(ConfVideoEndToEnd, TheCallsPicturesFillTheBigAndTheSmallWindow)
{
    CConfRun run;
    CTestWorld world(L"conf-video-world.json");
    ASSERT_TRUE(world.IsReady()) << "no conference server or world of the test's own";
    HWND hMain = StartAndLogIn(run.m_pi, L"demo1", L"Demo-123");
    ASSERT_NE(nullptr, hMain) << "no main window, or a box of the login form took no text";
    ASSERT_TRUE(WaitServer("\"number\":\"" + kDemo1E164 + "\"")) << "Velmora.exe never registered with the conference server";
    ASSERT_TRUE(WaitMainView(hMain)) << "the main panel never showed; " << LD::ShownWindows(run.m_pi.dwProcessId);

    const std::wstring strScript = LD::DataDir() + L"conf-video-peer.txt";
    const std::wstring strReport = LD::DataDir() + L"conf-video-report.txt";
    DeleteFileW(strReport.c_str());
    DeleteFileW((strScript + L".go").c_str());
    ASSERT_TRUE(WriteAll(strScript, CallScript(), false));
    run.m_hPeer = StartConfPeer(world.Path(), L"demo2", L"Demo-456", strScript, strReport);
    ASSERT_NE(nullptr, run.m_hPeer) << PeerStartFailure();
    ASSERT_TRUE(WaitLine(strReport, "ready")) << ReadAll(strReport);
    const std::vector<HWND> vtOnline = SettledPops(run.m_pi.dwProcessId);
    ASSERT_TRUE(WriteAll(strScript + L".go", "call\n", true));
    ASSERT_NE(nullptr, WaitNewPop(run.m_pi.dwProcessId, vtOnline)) << "no incoming-call pop-up";
    ASSERT_TRUE(ReplyUntil(run.m_pi.dwProcessId,
                           [&](DWORD dwMs) { return WaitLine(strReport, "state calling=0 wait=0 p2p=1", dwMs); }))
        << ReadAll(strReport);

    const DWORD dwOwn = Rgb(ZqvSimMedia_ColourOf(kDemo1E164.c_str()));
    const DWORD dwPeer = Rgb(ZqvSimMedia_ColourOf("8002"));
    ASSERT_NE(dwOwn, dwPeer);
    HWND hBig = nullptr, hPip = nullptr;
    ASSERT_TRUE(PanelDriver::WaitFor([&] {
        hBig = FindBelow(hMain, L"BigVideoWnd");
        hPip = hBig ? FindBelow(hBig, L"CPipWnd") : nullptr;
        return hPip && IsWindowVisible(hBig) && IsWindowVisible(hPip) && ScreenBand(hBig) == dwPeer &&
               ScreenBand(hPip) == dwOwn;
    }, kWaitMs))
        << "big " << (hBig ? Hex6(ScreenBand(hBig)) : "none") << ", small " << (hPip ? Hex6(ScreenBand(hPip)) : "none")
        << "; want " << Hex6(dwPeer) << " and " << Hex6(dwOwn);
    std::string strBands = "big " + Hex6(ScreenBand(hBig)) + "\nsmall " + Hex6(ScreenBand(hPip)) + "\n";
    PanelDriver::CGrab(hMain).Save(L"confvideo-call");
    // A loaded machine may draw no frame for a while; a counter that stands still for seconds is stuck.
    const std::vector<DWORD> vtBigBefore = CounterBox(hBig), vtSmallBefore = CounterBox(hPip);
    EXPECT_TRUE(PanelDriver::WaitFor([&] { return CounterBox(hBig) != vtBigBefore; }, 5000))
        << "the far end's frame counter stands still";
    EXPECT_TRUE(PanelDriver::WaitFor([&] { return CounterBox(hPip) != vtSmallBefore; }, 5000))
        << "the own camera's frame counter stands still";

    // The small window's bar comes under the mouse; its switch button swaps the pictures.
    bool bSwapped = false;
    for (int nTry = 0; nTry < 5 && !bSwapped; ++nTry)
    {
        PostMessageW(hPip, WM_MOUSEMOVE, 0, MAKELPARAM(100, 80));
        Sleep(300);
        HWND hBar = FindBelow(hPip, L"ControlWndUI");
        ASSERT_NE(nullptr, hBar) << "the small window has no button bar";
        LD::ClickAt(hBar, 4 + 23, 2 + 19, 0);
        bSwapped = PanelDriver::WaitFor([&] { return ScreenBand(hBig) == dwOwn && ScreenBand(hPip) == dwPeer; }, 5000);
    }
    strBands += "big-swapped " + Hex6(ScreenBand(hBig)) + "\nsmall-swapped " + Hex6(ScreenBand(hPip)) + "\n";
    PanelDriver::CGrab(hMain).Save(L"confvideo-swapped");
    EXPECT_TRUE(bSwapped) << "after the switch big " << Hex6(ScreenBand(hBig)) << ", small " << Hex6(ScreenBand(hPip));
    strBands += "expect-8001 " + Hex6(dwOwn) + "\nexpect-8002 " + Hex6(dwPeer) + "\n";
    KeepOutput(L"bands.txt", strBands);

    ASSERT_TRUE(WriteAll(strScript + L".go", "hangup\n", true));
    ASSERT_TRUE(WaitLine(strReport, "state calling=0 wait=0 p2p=0 mconf=0")) << ReadAll(strReport);
    EXPECT_TRUE(PanelDriver::WaitFor([&] { return !IsWindowVisible(hPip); }, kWaitMs)) << "the small window stays";
    EXPECT_TRUE(PanelDriver::WaitFor([&] { return ScreenBand(hBig) != dwPeer; }, kWaitMs)) << "demo2's picture stays";
    PanelDriver::CGrab(hMain).Save(L"confvideo-ended");
    ASSERT_TRUE(WriteAll(strScript + L".go", "finish\n", true));
    EXPECT_TRUE(WaitLine(strReport, "done")) << ReadAll(strReport);
    DeleteFileW(strScript.c_str());
    DeleteFileW((strScript + L".go").c_str());
    DeleteFileW(strReport.c_str());
}
