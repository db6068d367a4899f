// The simulated recording server's web service in the test's own process, on a loopback address of this
// process's own, with the rooms of the world text given.
#pragma once
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "ZqvMtMediaTypes.h"
#include "ZqvSim.h"
#include "ZqvSimMedia.h"
#include "ZqvSimVrs.h"

namespace vrsworld {

// The live tests of one program share the service: one address and one token.
const unsigned kArea = 53;
const char kToken[] = "sso-live-7f3a";

// One address per process and area, so that runs of other trees and other programs do not meet this one's service.
inline std::string Address(unsigned nArea)
{
    char sz[32];
    snprintf(sz, sizeof(sz), "127.%u.%u.%u", nArea,
             static_cast<unsigned>((GetCurrentProcessId() >> 8) % 250 + 1),
             static_cast<unsigned>(GetCurrentProcessId() % 250 + 1));
    return sz;
}

inline std::string Base(unsigned nArea) { return "http://" + Address(nArea) + ":8090"; }

// Loads {"vrs": {address, port 8090, token, ROOMS}} and logs in to the recording server, which starts the service.
inline void Start(unsigned nArea, const char* pszToken, const std::string& rooms, const wchar_t* pszFile)
{
    wchar_t szDir[MAX_PATH];
    GetTempPathW(MAX_PATH, szDir);
    const std::wstring path = std::wstring(szDir) + pszFile;
    const std::string world = "{\"vrs\": {\"address\": \"" + Address(nArea) + "\", \"port\": 8090, \"token\": \"" +
                              pszToken + "\", " + rooms + "}}";
    FILE* f = _wfopen(path.c_str(), L"wb");
    ASSERT_NE(nullptr, f);
    fwrite(world.data(), 1, world.size(), f);
    fclose(f);
    ASSERT_EQ(1, ZqvSim_LoadWorld(path.c_str()));
    DeleteFileW(path.c_str());
    TVrsSvrCfg t = {};
    t.dwEnable = 1;
    strcpy(t.achAccount, "demo1");
    ZqvSimMedia_OnCommand("ZqvMt_CFGSetVRSCfgCmd", 0, &t, sizeof(t));
    ZqvSim_WaitIdle(5000);
}

}  // namespace vrsworld
