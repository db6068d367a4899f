// The benches with a second conference client: alice logged in here over this process's simulated
// conference server, and bob as conf_peer.exe on the script given, registered and ready.
#pragma once

#include <winsock2.h>
#include <windows.h>

#include <cstdio>
#include <string>

#include "BenchConfState.h"
#include "BenchProgram.h"
#include "ConfSession.h"
#include "SimClient.h"
#include "ZqvSim.h"
#include "ZqvSimConf.h"

struct TBenchConfPeer
{
    std::wstring folder, world, script, report, go;   // go: where bob's "await" lines read their words
    PROCESS_INFORMATION pi = {};
};

// 0 when bob is ready; else the bench's exit code, with a line saying why.
inline int BenchStartConfPeer(const char* pszBench, const wchar_t* pszFolderKind, const std::string& script,
                              TBenchConfPeer& out)
{
    wchar_t szTemp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, szTemp);
    out.folder = std::wstring(szTemp) + L"velmora-" + pszFolderKind + L"-" + std::to_wstring(GetCurrentProcessId()) + L"\\";
    CreateDirectoryW(out.folder.c_str(), nullptr);
    const uint16_t wPort = ZqvSimConf_StartServer(0);
    if (!wPort)
        return 11;
    const std::string json = ConfSession::WorldJson({{"alice", "Alice-pw1", "8001"}, {"bob", "Bob-pw1", "8002"}},
                                                    "\"server\": " + std::to_string(wPort));
    out.world = out.folder + L"world.json";
    ConfSession::WriteText(out.world, json);
    if (ZqvSim_LoadWorld(out.world.c_str()) != 1 || !ConfSession::LogIn("alice", "Alice-pw1", "8001"))
    {
        std::printf("%s: the login failed\n", pszBench);
        return 12;
    }
    out.script = out.folder + L"peer.txt";
    out.report = out.folder + L"report.txt";
    out.go = out.script + L".go";
    ConfSession::WriteText(out.script, script);
    ConfSession::WriteText(out.go, "");
    std::wstring cmd = L"\"" + BenchProgramPath(L"..\\tests\\conf_peer.exe") + L"\" \"" + out.world +
                       L"\" bob Bob-pw1 \"" + out.script + L"\" \"" + out.report + L"\"";
    STARTUPINFOW si = {};
    si.cb = sizeof(si);
    if (!CreateProcessW(nullptr, &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &out.pi))
        return 13;
    if (!TestSupport::PumpUntil([&] {
            return ("\n" + ConfSession::ReadText(out.report)).find("\nready") != std::string::npos &&
                   BenchTermState("8002") == "idle";
        }, 60000))
    {
        std::printf("%s: the peer never registered\n", pszBench);
        return 14;
    }
    return 0;
}
