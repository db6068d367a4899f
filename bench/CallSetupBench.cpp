// Call set-up: 20 calls placed by the main program's call logic (logged in as alice in this process)
// to conf_peer.exe (bob), which answers each ring, over the simulated conference server of this
// process. Median and worst milliseconds from MakeCall to the peer ringing, from the ring to both
// ends in the call, and from CallDown to both ends idle, as the server sees the two terminals.
#include <winsock2.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "BenchClock.h"
#include "BenchConfState.h"
#include "ConfSession.h"
#include "IMtcConf.h"
#include "SimClient.h"
#include "VerAde.h"
#include "ZqvSim.h"
#include "ZqvSimConf.h"
#include "conference/ConfLogic.h"

namespace {
const int kCalls = 20;

bool Both(const char* pszState)
{
    return BenchTermState("8001") == pszState && BenchTermState("8002") == pszState;
}

void PrintMeasure(const char* pszName, std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const double dMedian = v.empty() ? 0 : v[v.size() / 2];
    const double dWorst = v.empty() ? 0 : v.back();
    printf("call_setup %s: median %.2f ms, worst %.2f ms over %u calls (aim 150 ms)\n", pszName, dMedian, dWorst,
           static_cast<unsigned>(v.size()));
}
}

int main()
{
    wchar_t szTemp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, szTemp);
    const std::wstring folder = std::wstring(szTemp) + L"velmora-callsetup-" + std::to_wstring(GetCurrentProcessId()) + L"\\";
    CreateDirectoryW(folder.c_str(), nullptr);
    const uint16_t wPort = ZqvSimConf_StartServer(0);
    if (!wPort)
        return 1;
    const std::string json = ConfSession::WorldJson({{"alice", "Alice-pw1", "8001"}, {"bob", "Bob-pw1", "8002"}},
                                                    "\"server\": " + std::to_string(wPort));
    const std::wstring world = folder + L"world.json";
    ConfSession::WriteText(world, json);
    if (ZqvSim_LoadWorld(world.c_str()) != 1 || !ConfSession::LogIn("alice", "Alice-pw1", "8001"))
    {
        printf("call_setup: the login failed\n");
        return 2;
    }
    std::string script = "ready\n";
    for (int i = 1; i <= kCalls; ++i)
        script += "wait 12031 " + std::to_string(i) + "\nanswer\nwait 12033 " + std::to_string(i) + "\n";
    const std::wstring scriptPath = folder + L"peer.txt", report = folder + L"report.txt";
    ConfSession::WriteText(scriptPath, script);
    wchar_t szExe[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, szExe, MAX_PATH);
    std::wstring exeDir = szExe;
    exeDir.resize(exeDir.find_last_of(L'\\') + 1);
    std::wstring cmd = L"\"" + exeDir + L"..\\tests\\conf_peer.exe\" \"" + world + L"\" bob Bob-pw1 \"" + scriptPath +
                       L"\" \"" + report + L"\"";
    STARTUPINFOW si = {};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi = {};
    if (!CreateProcessW(nullptr, &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return 3;
    CloseHandle(pi.hThread);
    // The peer takes calls once its script runs.
    if (!TestSupport::PumpUntil([&] { return ("\n" + ConfSession::ReadText(report)).find("\nready") != std::string::npos &&
                                             BenchTermState("8002") == "idle"; }, 60000))
    {
        printf("call_setup: the peer never registered\n");
        return 4;
    }
    CConfLogic* pLogic = CConfLogic::Instance();
    std::vector<double> vRing, vAnswer, vHangUp;
    for (int i = 0; i < kCalls; ++i)
    {
        const double t0 = BenchNowMs();
        if (!pLogic->MakeCall(L"8002", FALSE, 768, 1))
        {
            printf("call_setup: call %d not placed\n", i + 1);
            break;
        }
        // A quick answer may take the peer past its ring before this poll looks.
        if (!TestSupport::PumpUntil([] { const std::string s = BenchTermState("8002"); return s == "ringing" || s == "p2p"; },
                                    20000))
        {
            printf("call_setup: call %d never rang (%s)\n", i + 1, BenchTermState("8002").c_str());
            break;
        }
        const double t1 = BenchNowMs();
        if (!TestSupport::PumpUntil([] { return Both("p2p") && GetConfPtr()->IsInP2PConf(); }, 20000))
        {
            printf("call_setup: call %d never came up (%s, %s); the peer saw:\n%s\n", i + 1, BenchTermState("8001").c_str(),
                   BenchTermState("8002").c_str(), ConfSession::ReadText(report).c_str());
            break;
        }
        const double t2 = BenchNowMs();
        pLogic->CallDown();
        if (!TestSupport::PumpUntil([] { return Both("idle") && !GetConfPtr()->IsInConf(); }, 20000))
        {
            printf("call_setup: call %d never ended\n", i + 1);
            break;
        }
        const double t3 = BenchNowMs();
        vRing.push_back(t1 - t0);
        vAnswer.push_back(t2 - t1);
        vHangUp.push_back(t3 - t2);
        // The call logic follows the middleware's own return to idle.
        pLogic->ChangeConfState(em_State_Idle, nullptr);
    }
    PrintMeasure("to the peer's ring", vRing);
    PrintMeasure("answer to both in the call", vAnswer);
    PrintMeasure("CallDown to both idle", vHangUp);
    WaitForSingleObject(pi.hProcess, 20000);
    CloseHandle(pi.hProcess);
    CConfLogic::DestroyInstance();
    ConfSession::Stop();
    ZqvSimConf_StopServer();
    return vRing.size() == static_cast<size_t>(kCalls) ? 0 : 5;
}
