// The simulated platform core: the log of SDK calls, result overrides, the
// records last passed, the world, and the platform's reactions to calls.
#pragma once

#include <map>
#include <string>
#include <vector>
#include "SimEventThread.h"
#include "SimLock.h"
#include "SimServerWork.h"
#include "SimWorld.h"

class CSimCore
{
public:
    static CSimCore& Instance();

    // Every SDK function of the module libraries enters here.
    u32 OnCall(const char* pszFunc, const char* pszArgs, const void* pRecord, u32 dwRecordLen);

    void Reset();
    // Looks for the default world (see ZqvSim_LoadDefaultWorld).
    bool LoadDefaultWorld();
    bool LoadWorld(const std::wstring& path);

    u32 GetCallCount();
    int GetCall(u32 nIndex, char* pszBuf, u32 dwBufSize);
    int GetLastRecord(const char* pszFunc, void* pBuf, u32 dwBufSize);
    void SetResult(const char* pszFunc, u32 dwResult);

    CSimEventThread& Events() { return m_events; }
    CSimServerWork& Server() { return m_server; }
    // A copy of the loaded world's root (empty before a load).
    Json::Value WorldRoot();

private:
    CSimCore() = default;
    void React(const std::string& func, const std::string& args);
    void LoadDefaultWorldOnce();
    void RaiseDevices(const char* pszKind, u32 dwListEvent, u32 dwCurEvent, bool bList);

    CSimLock m_lock;
    std::vector<std::string> m_calls;
    std::map<std::string, u32> m_results;
    std::map<std::string, std::vector<u8>> m_records;
    CSimWorld m_world;
    bool m_bWorldChosen = false;   // a world was loaded, reset, or the default looked for
    CSimEventThread m_events;
    CSimServerWork m_server;
};
