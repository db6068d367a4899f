// The media modules in the running program: Velmora.exe logged in as demo1 on
// the demo world answers its console's device, diagnosis and recording-server
// commands with what the world holds, the recording server reached through
// the live module's login.
#include "conference/tests/ConsoleClient.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ConfRunKit.h"

using namespace ConfRunKit;

namespace
{
// What the console printed for the command, asked again until it holds every
// text (the device detection and the recording server's login take a while).
// Each question takes a session of its own: the console admits few at once,
// and one that was just left may still count.
std::string AskUntil(WORD wPort, const std::string& strCommand, const std::vector<std::string>& vtWant)
{
    std::string strAnswer;
    for (DWORD t0 = GetTickCount(); GetTickCount() - t0 < kWaitMs; Sleep(500))
    {
        ConsoleClient::CSession console(wPort);
        if (!console.IsOpen() || !console.ReadUntil("Velmora->", 10000))
            continue;
        const size_t nFrom = console.Output().size();
        console.Type(strCommand);
        console.ReadUntil("Velmora->", 10000, nFrom + strCommand.size());
        strAnswer = console.Output().substr(nFrom);
        bool bAll = true;
        for (const std::string& s : vtWant)
            bAll = bAll && strAnswer.find(s) != std::string::npos;
        if (bAll)
            break;
    }
    return strAnswer;
}
}  // namespace

TEST(MediaEndToEnd, VelmoraExeAnswersItsConsoleWithTheDemoWorldsDevices)
{
    CConfRun run;
    HWND hMain = StartAndLogIn(run.m_pi, L"demo1", L"Demo-123");
    ASSERT_NE(nullptr, hMain) << "no main window, or a box of the login form took no text";
    ASSERT_TRUE(WaitMainView(hMain)) << "the login did not end in the main panel";
    const WORD wPort = ConsoleClient::WaitProgramConsole(run.m_pi.dwProcessId, "showdiag", "showdiagresult", kWaitMs);
    ASSERT_NE(0, wPort) << "no console of the program answered";

    struct TCase
    {
        const char* pszCommand;
        std::vector<std::string> vtWant;
    };
    const TCase cases[] = {
        {"audinfo", {"wavein#0", "waveout#0", "Realtek High Definition Audio", "(0--false, 1--true) 0"}},
        {"audlist", {"wavein#0", "waveout#0"}},
        {"vidinfo", {"usb#vid_0c45&pid_6713", "Integrated Camera"}},
        {"showdiagresult", {"IsMicDiagOK = 1.", "IsSpkDiagOK = 1.", "IsCamDiagOK = 1."}},
        {"diaginfo", {"IsMicDiagOK : 1", "IsSpkDiagOK : 1", "IsCamDiagOK : 1"}},
        // demo1 holds the recording right: the live module logged in with the world's server.
        {"getvrsstate", {"Current Vrs State is : VRSLoginSuccess", "The vrs IP is : 127.0.50.15:8090"}},
    };
    for (const TCase& c : cases)
    {
        const std::string strAnswer = AskUntil(wPort, c.pszCommand, c.vtWant);
        for (const std::string& s : c.vtWant)
            EXPECT_NE(std::string::npos, strAnswer.find(s)) << c.pszCommand << " lacks " << s << ":\n" << strAnswer;
    }
}
