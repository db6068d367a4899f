// A conference end to end on the demo world: Velmora.exe logged in as demo1,
// who stored the automatic answer, is invited by conf_peer.exe as demo2 over
// this test's conference server; leaving the program is held while the
// conference runs and goes ahead once the peer ended it.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "ConfRunKit.h"

using namespace ConfRunKit;
namespace LD = LoginDriver;

TEST(ConfEndToEnd, VelmoraExeAnswersAnInvitationAndLeavesOnlyAfterTheConference)
{
    CConfRun run;
    // The demo world on a conference server of the test's own, run here so that the test sees it.
    CTestWorld world(L"conf-e2e-world.json");
    ASSERT_TRUE(world.IsReady()) << "no conference server or world of the test's own";
    const std::wstring& strWorld = world.Path();
    // demo1 answers a conference's call by itself, as the settings store it.
    const std::wstring strUser = LD::DataDir() + L"Users\\demo1\\";
    CreateDirectoryW((LD::DataDir() + L"Users").c_str(), nullptr);
    CreateDirectoryW(strUser.c_str(), nullptr);
    run.m_strAnswerIni = strUser + L"config.ini";
    ASSERT_TRUE(WritePrivateProfileStringW(L"UserAnswerModel", L"AnswerModel", L"1", run.m_strAnswerIni.c_str()));

    HWND hMain = StartAndLogIn(run.m_pi, L"demo1", L"Demo-123");
    ASSERT_NE(nullptr, hMain) << "no main window, or a box of the login form took no text";
    ASSERT_TRUE(WaitServer("\"number\":\"" + kDemo1E164 + "\"")) << "Velmora.exe never registered with the conference server";

    // demo2 creates a conference with demo1 in it.
    const std::wstring strScript = LD::DataDir() + L"conf-e2e-peer.txt";
    const std::wstring strReport = LD::DataDir() + L"conf-e2e-report.txt";
    DeleteFileW(strReport.c_str());
    DeleteFileW((strScript + L".go").c_str());
    ASSERT_TRUE(WriteAll(strScript, "ready\ncreate Weekly " + kDemo1E164 + "\nmembers 2\nawait end\nend\nwait 12041\n", false));
    run.m_hPeer = StartConfPeer(strWorld, L"demo2", L"Demo-456", strScript, strReport);
    ASSERT_NE(nullptr, run.m_hPeer) << PeerStartFailure();
    ASSERT_TRUE(WaitLine(strReport, "ready")) << ReadAll(strReport);
    ASSERT_TRUE(WaitLine(strReport, "members ")) << ReadAll(strReport);
    EXPECT_NE(std::string::npos, ReadAll(strReport).find(":" + kDemo1E164)) << ReadAll(strReport);
    EXPECT_TRUE(WaitServer("\"number\":\"" + kDemo1E164 + "\",\"name\""));

    // Leaving during the conference is held with the hang-up tip.
    ASSERT_TRUE(ChooseLogOut(hMain, run.m_pi.dwProcessId)) << "no title menu; " << LD::ShownWindows(run.m_pi.dwProcessId);
    HWND hTip = LD::WaitWindow(run.m_pi.dwProcessId, 0, L"CMessageBoxDlg", 10000);
    EXPECT_NE(nullptr, hTip) << "no hang-up tip; " << LD::ShownWindows(run.m_pi.dwProcessId);
    EXPECT_EQ(static_cast<DWORD>(WAIT_TIMEOUT), WaitForSingleObject(run.m_pi.hProcess, 3000)) << "the program left";
    if (hTip)
        PostMessageW(hTip, WM_CLOSE, 0, 0);

    // Once the peer ended the conference, leaving ends the program with 0.
    ASSERT_TRUE(WriteAll(strScript + L".go", "end\n", true));
    ASSERT_TRUE(WaitLine(strReport, "done")) << ReadAll(strReport);
    DWORD dwPeer = 99;
    WaitForSingleObject(run.m_hPeer, 20000);
    GetExitCodeProcess(run.m_hPeer, &dwPeer);
    EXPECT_EQ(0u, dwPeer) << ReadAll(strReport);
    DWORD dwCode = STILL_ACTIVE;
    for (int nTry = 0; nTry < 4 && dwCode == STILL_ACTIVE; ++nTry)
    {
        Sleep(1000);
        ASSERT_TRUE(ChooseLogOut(hMain, run.m_pi.dwProcessId)) << LD::ShownWindows(run.m_pi.dwProcessId);
        if (WaitForSingleObject(run.m_pi.hProcess, 10000) == WAIT_OBJECT_0)
            GetExitCodeProcess(run.m_pi.hProcess, &dwCode);
    }
    EXPECT_EQ(0u, dwCode) << "log-out after the conference did not end the program";
    // The watchdog starts the program again at its login; that one is ended here.
    EXPECT_NE(nullptr, LD::WaitWindow(0, run.m_pi.dwProcessId, L"CMainFrameWnd", kWaitMs));
    DeleteFileW(strScript.c_str());
    DeleteFileW((strScript + L".go").c_str());
    DeleteFileW(strReport.c_str());
}
