// Calls end to end on the demo world: Velmora.exe logged in as demo1 and conf_peer.exe as demo2 over
// this test's conference server.
#include "login/tests/ConfRunKit.h"

using namespace ConfRunKit;
namespace LD = LoginDriver;

namespace {
// The answer page's Reply button, in the notice's client area below its 50-pixel title row.
const POINT kReplyButton = {120, 149};

// Clicks Reply until the notice goes: a click that comes before the
// notice's first layout finds no button under it.
bool ClickReply(HWND hPop)
{
    for (int i = 0; i < 600; ++i)
    {
        if (!IsWindowVisible(hPop))
            return i > 0;
        RECT rc = {};
        GetClientRect(hPop, &rc);
        if (rc.right == 260 && rc.bottom == 180 && i % 20 == 0)
            LD::ClickAt(hPop, kReplyButton.x, kReplyButton.y, 0);
        Sleep(50);
    }
    return false;
}
}

// demo2 calls; demo1's incoming-call pop-up shows with its answer buttons and Reply connects both;
// demo2 ends the call and both are idle again.
TEST(ConfCallEndToEnd, VelmoraExeAnswersACallFromItsPopUp)
{
    CConfRun run;
    const std::wstring strWorld = std::wstring(VELMORA_BIN_DIR) + L"\\platform.json";
    ASSERT_EQ(1, ZqvSim_LoadWorld(strWorld.c_str()));
    ASSERT_EQ(kDemoConfPort, StartDemoConfServer()) << "the demo world's conference port is taken";
    HWND hMain = StartAndLogIn(run.m_pi, L"demo1", L"Demo-123");
    ASSERT_NE(nullptr, hMain) << "no main window, or a box of the login form took no text";
    ASSERT_TRUE(WaitServer("\"number\":\"8001\"")) << "Velmora.exe never registered with the conference server";

    const std::wstring strScript = LD::DataDir() + L"conf-call-peer.txt";
    const std::wstring strReport = LD::DataDir() + L"conf-call-report.txt";
    DeleteFileW(strReport.c_str());
    DeleteFileW((strScript + L".go").c_str());
    ASSERT_TRUE(WriteAll(strScript, "ready\ncall 8001\nwait 12032\nstate\nawait hangup\nhangup\nwait 12033\nstate\nawait finish\n",
                         false));
    run.m_hPeer = StartConfPeer(strWorld, L"demo2", L"Demo-456", strScript, strReport);
    ASSERT_NE(nullptr, run.m_hPeer);
    ASSERT_TRUE(WaitLine(strReport, "ready")) << ReadAll(strReport);

    HWND hPop = LD::WaitWindow(run.m_pi.dwProcessId, 0, L"CPopContainerDlg", kWaitMs);
    ASSERT_NE(nullptr, hPop) << "no incoming-call pop-up; " << LD::ShownWindows(run.m_pi.dwProcessId);
    wchar_t szTitle[128] = {};
    GetWindowTextW(hPop, szTitle, 128);
    EXPECT_STRNE(L"", szTitle);
    EXPECT_EQ("ringing", TermState("8001"));
    ASSERT_TRUE(ClickReply(hPop)) << "Reply never took the pop-up away";

    ASSERT_TRUE(WaitLine(strReport, "state calling=0 wait=0 p2p=1")) << ReadAll(strReport);
    EXPECT_TRUE(WaitTermState("8001", "p2p")) << TermState("8001");
    EXPECT_FALSE(IsWindowVisible(hPop)) << "the pop-up stays after the answer";

    ASSERT_TRUE(WriteAll(strScript + L".go", "hangup\n", true));
    ASSERT_TRUE(WaitLine(strReport, "state calling=0 wait=0 p2p=0 mconf=0")) << ReadAll(strReport);
    // The peer stays logged in until the server was asked about both ends.
    EXPECT_TRUE(WaitTermState("8001", "idle")) << TermState("8001");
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
    const std::wstring strWorld = std::wstring(VELMORA_BIN_DIR) + L"\\platform.json";
    ASSERT_EQ(1, ZqvSim_LoadWorld(strWorld.c_str()));
    ASSERT_EQ(kDemoConfPort, StartDemoConfServer()) << "the demo world's conference port is taken";
    HWND hMain = StartAndLogIn(run.m_pi, L"demo1", L"Demo-123");
    ASSERT_NE(nullptr, hMain) << "no main window, or a box of the login form took no text";
    ASSERT_TRUE(WaitServer("\"number\":\"8001\"")) << "Velmora.exe never registered with the conference server";

    const std::wstring strScript = LD::DataDir() + L"conf-create-peer.txt";
    const std::wstring strReport = LD::DataDir() + L"conf-create-report.txt";
    DeleteFileW(strReport.c_str());
    DeleteFileW((strScript + L".go").c_str());
    ASSERT_TRUE(WriteAll(strScript, "ready\ncreate Weekly 8001\nmembers 2\nawait end\nend\nwait 12041\nawait finish\n",
                         false));
    run.m_hPeer = StartConfPeer(strWorld, L"demo2", L"Demo-456", strScript, strReport);
    ASSERT_NE(nullptr, run.m_hPeer);
    ASSERT_TRUE(WaitLine(strReport, "ready")) << ReadAll(strReport);

    HWND hPop = LD::WaitWindow(run.m_pi.dwProcessId, 0, L"CPopContainerDlg", kWaitMs);
    ASSERT_NE(nullptr, hPop) << "no invitation pop-up; " << LD::ShownWindows(run.m_pi.dwProcessId);
    ASSERT_TRUE(ClickReply(hPop)) << "Reply never took the pop-up away";
    ASSERT_TRUE(WaitLine(strReport, "members ")) << ReadAll(strReport);
    EXPECT_NE(std::string::npos, ReadAll(strReport).find(":8001")) << ReadAll(strReport);
    EXPECT_TRUE(WaitTermState("8001", "conf")) << TermState("8001");

    ASSERT_TRUE(WriteAll(strScript + L".go", "end\n", true));
    ASSERT_TRUE(WaitLine(strReport, "12041")) << ReadAll(strReport);
    EXPECT_TRUE(WaitTermState("8001", "idle")) << TermState("8001");
    ASSERT_TRUE(WriteAll(strScript + L".go", "finish\n", true));
    EXPECT_TRUE(WaitLine(strReport, "done")) << ReadAll(strReport);
    DeleteFileW(strScript.c_str());
    DeleteFileW((strScript + L".go").c_str());
    DeleteFileW(strReport.c_str());
}
