/*
 * Records the SDK calls made on the simulated platform, answers them with a settable result and
 * raises the events a real one would. A call is logged under m_lock, its result looked up, and
 * only when that is ZQVMT_OK does it go on to React, which queues events on the event thread.
 * Loading a world hands its root to the login, IM, chat, organisation, conference, data-conference
 * and media simulations before the core keeps its own copy. The exported functions at the end
 * forward to the single CSimCore instance.
 */
#include "SimAddrBook.h"
#include "SimCore.h"
#include "SimMedia.h"

#include "SimIm.h"
#include "SimChat.h"
#include "SimOrg.h"
#include "SimLogin.h"
#include "SimConf.h"
#include "SimDcs.h"

#include <cstring>
#include <cwchar>
#include "ZqvMtCfgEvent.h"
#include "ZqvMtEvent.h"
#include "ZqvSimCore.h"

namespace
{
// No SDK body is larger than this; bigger injections are refused.
const u32 kMaxBodyBytes = 1024 * 1024;
}

CSimCore& CSimCore::Instance()
{
    static CSimCore s_core;
    return s_core;
}

// The flag is claimed under the lock before the load starts, so two first calls cannot both load.
// A failed load leaves it set, so later calls do not search again. The load itself runs outside
// this scope because LoadDefaultWorld takes m_lock on its own.
void CSimCore::LoadDefaultWorldOnce()
{
    {
        CSimLock::Scope scope(m_lock);
        if (m_bWorldChosen)
            return;
        m_bWorldChosen = true;
    }
    LoadDefaultWorld();
}

bool CSimCore::LoadDefaultWorld()
{
    // ZQVSIM_WORLD names the world; otherwise platform.json beside this library.
    wchar_t szPath[MAX_PATH] = {};
    // Returns 0 when the variable is unset and the size needed when the buffer is too small. Both
    // cases fall back to platform.json, so a cut-off path is never opened.
    DWORD n = GetEnvironmentVariableW(L"ZQVSIM_WORLD", szPath, MAX_PATH);
    if (n == 0 || n >= MAX_PATH)
    {
        HMODULE hSelf = nullptr;
        // An address inside this library finds its own module, not the host program's. The
        // reference count is left unchanged, so there is no handle to free.
        GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           reinterpret_cast<LPCWSTR>(&ZqvSimCore_OnCall), &hSelf);
        DWORD len = GetModuleFileNameW(hSelf, szPath, MAX_PATH);
        // A returned length of MAX_PATH means the path was truncated, so it counts as a failure.
        // The file name needs 13 characters and a terminator after the slash: with the slash at
        // index 244, the last one passed, the terminator lands at 258, inside the 260 of szPath.
        wchar_t* pSlash = len && len < MAX_PATH ? wcsrchr(szPath, L'\\') : nullptr;
        if (!pSlash || (pSlash - szPath) + 15 >= MAX_PATH)
            return false;
        wcscpy(pSlash + 1, L"platform.json");
    }
    // Parsed into a local first, so a missing or bad file leaves the current world and the modules
    // as they were.
    CSimWorld world;
    if (!world.LoadFile(szPath))
        return false;
    CSimLogin::Instance().SetWorld(world.Root());
    CSimIm::Instance().SetWorld(world.Root());
    CSimChat::Instance().SetWorld(world.Root());
    CSimOrg::Instance().SetWorld(world.Root());
    CSimConf::Instance().SetWorld(world.Root());
    CSimDcs::Instance().SetWorld(world.Root());
    CSimMedia::Instance().SetWorld(world.Root());
    // Taken only after the modules have their world, so m_lock is not held while their SetWorld
    // runs.
    CSimLock::Scope scope(m_lock);
    m_world = world;
    m_bWorldChosen = true;
    return true;
}

Json::Value CSimCore::WorldRoot()
{
    CSimLock::Scope scope(m_lock);
    return m_world.Root();
}

u32 CSimCore::OnCall(const char* pszFunc, const char* pszArgs, const void* pRecord, u32 dwRecordLen)
{
    LoadDefaultWorldOnce();
    // A std::string must not be built from a null pointer, so null becomes empty.
    std::string func(pszFunc ? pszFunc : "");
    std::string args(pszArgs ? pszArgs : "");
    u32 dwResult = ZQVMT_OK;
    {
        CSimLock::Scope scope(m_lock);
        // Logged before the override is looked up, so calls made to fail are counted too. Starting
        // the service "trosk" gives the entry "ZqvMt_SYSStartService trosk".
        m_calls.push_back(args.empty() ? func : func + " " + args);
        if (pRecord && dwRecordLen)
        {
            const u8* p = static_cast<const u8*>(pRecord);
            // Replaces the function's previous record; a call without a record leaves the earlier
            // one in place.
            m_records[func].assign(p, p + dwRecordLen);
        }
        auto it = m_results.find(func);
        if (it != m_results.end())
            dwResult = it->second;
    }
    // An override other than ZQVMT_OK also suppresses the reactions, so a failed call raises no
    // events from here. The lock is released by now, since React takes it again to read the stack
    // settings.
    if (dwResult == ZQVMT_OK)
    {
        React(func, args);
        // The gatekeeper and SIP server settings are what a registration answers to.
        if (func == "ZqvMt_CFGSetCSUCfgCmd" || func == "ZqvMt_CFGSetSipSvrCfgCmd")
            CSimLogin::Instance().OnCall(func, pRecord, dwRecordLen);
    }
    return dwResult;
}

void CSimCore::RaiseDevices(const char* pszKind, u32 dwListEvent, u32 dwCurEvent, bool bList)
{
    // The world's devices as plugged and removed since; the chosen one is current.
    if (bList)
    {
        // Freed right after Queue returns, so this relies on the queue keeping its own copy of the
        // bytes.
        TMtDevList* ptList = new TMtDevList(CSimMedia::Instance().List(pszKind));
        m_events.Queue(dwListEvent, ptList, sizeof(*ptList), nullptr, 0);
        delete ptList;
        return;
    }
    TMtDevInfo tCur = CSimMedia::Instance().Current(pszKind);
    m_events.Queue(dwCurEvent, &tCur, sizeof(tCur), nullptr, 0);
}

void CSimCore::React(const std::string& func, const std::string& args)
{
    // The event id that does not apply is passed as 0 and is not read, as bList picks which one is
    // used. Functions not named here raise nothing.
    if (func == "ZqvMt_GetVidCapDevListCmd")
        RaiseDevices("videoCapture", EV_ZQVMT_VIDCAP_DEV_LIST_NTF, 0, true);
    else if (func == "ZqvMt_AudGetCurWaveInDevCmd")
        RaiseDevices("waveIn", 0, EV_ZQVMT_CUR_WAVEIN_DEV_NTF, false);
    else if (func == "ZqvMt_AudGetWaveInDevListCmd")
        RaiseDevices("waveIn", EV_ZQVMT_WAVEIN_DEV_LIST_NTF, 0, true);
    else if (func == "ZqvMt_AudGetCurWaveOutDevCmd")
        RaiseDevices("waveOut", 0, EV_ZQVMT_CUR_WAVEOUT_DEV_NTF, false);
    else if (func == "ZqvMt_AudGetWaveOutDevListCmd")
        RaiseDevices("waveOut", EV_ZQVMT_WAVEOUT_DEV_LIST_NTF, 0, true);

    // Starting the protocol-stack service brings the stack up; it reports on
    // the SDK thread like every answer.
    if (func == "ZqvMt_SYSStartService" && args == "trosk")
    {
        bool bAuto;
        TZqvStackInitRes tRes = {};
        TZqvStackInitReason tReason = {};
        {
            // The settings are read under the lock and the events queued after it is released.
            CSimLock::Scope scope(m_lock);
            bAuto = m_world.GetBool("stack.autoStart", true);
            tRes.dwProtocol = static_cast<u32>(m_world.GetInt("stack.protocol", ZQVMT_PROTOCOL_H323));
            tReason.dwReason = static_cast<u32>(m_world.GetInt("stack.reason", 0));
        }
        if (bAuto)
        {
            // The stack's result is queued ahead of the service's start, and the notify side is
            // meant to see them in that order.
            m_events.Queue(EV_ZQVMT_STACK_INIT_RES_NTF, &tRes, sizeof(tRes), &tReason, sizeof(tReason));
            // The protocol service of gresho.dll runs: the GK may be registered with.
            u32 dwStarted = 1;
            TMtServiceName tName = {};
            // The zeroed struct and the size less one keep the name terminated even if it fills
            // the array.
            strncpy(tName.achName, ZQVMT_GRESHO_SERVICE_NAME, sizeof(tName.achName) - 1);
            m_events.Queue(EV_ZQVMT_SERVICE_STARTED_NTF, &dwStarted, sizeof(dwStarted), &tName, sizeof(tName));
        }
    }
}

void CSimCore::Reset()
{
    // Server work goes first because it can raise events, which the second wait then covers. The
    // results are ignored: after 5 seconds on either wait the reset goes ahead anyway.
    m_server.WaitIdle(5000);
    m_events.WaitIdle(5000);
    CSimIm::Instance().Reset();
    CSimChat::Instance().Reset();
    CSimOrg::Instance().Reset();
    CSimConf::Instance().Reset();
    CSimDcs::Instance().Reset();
    CSimMedia::Instance().Reset();
    CSimContent::Instance().Reset();
    CSimAddrBook::Instance().Reset();
    CSimLock::Scope scope(m_lock);
    m_calls.clear();
    m_results.clear();
    m_records.clear();
    m_world.Clear();
    // Set rather than cleared, so the next call does not bring in the default world; the world
    // stays empty until one is loaded explicitly.
    m_bWorldChosen = true;
    m_events.ResetRaisedCount();
}

bool CSimCore::LoadWorld(const std::wstring& path)
{
    CSimWorld world;
    if (!world.LoadFile(path))
        return false;
    CSimLogin::Instance().SetWorld(world.Root());
    CSimIm::Instance().SetWorld(world.Root());
    CSimChat::Instance().SetWorld(world.Root());
    CSimOrg::Instance().SetWorld(world.Root());
    CSimConf::Instance().SetWorld(world.Root());
    CSimDcs::Instance().SetWorld(world.Root());
    CSimMedia::Instance().SetWorld(world.Root());
    CSimLock::Scope scope(m_lock);
    m_world = world;
    m_bWorldChosen = true;
    return true;
}

u32 CSimCore::GetCallCount()
{
    CSimLock::Scope scope(m_lock);
    return static_cast<u32>(m_calls.size());
}

// Returns the entry's full length even when the copy is cut, or -1 past the end. A 10-character
// entry with a 4-byte buffer copies 3 characters and a terminator and returns 10; a null buffer
// just asks for the length.
int CSimCore::GetCall(u32 nIndex, char* pszBuf, u32 dwBufSize)
{
    CSimLock::Scope scope(m_lock);
    if (nIndex >= m_calls.size())
        return -1;
    const std::string& entry = m_calls[nIndex];
    if (pszBuf && dwBufSize)
    {
        size_t n = entry.size() < dwBufSize - 1 ? entry.size() : dwBufSize - 1;
        memcpy(pszBuf, entry.data(), n);
        pszBuf[n] = '\0';
    }
    return static_cast<int>(entry.size());
}

// Unlike GetCall, returns the length capped to the buffer: a 100-byte record with a 40-byte buffer
// gives 40, so a result equal to the buffer size may mean a cut record. -1 means no record was
// kept for that function.
int CSimCore::GetLastRecord(const char* pszFunc, void* pBuf, u32 dwBufSize)
{
    CSimLock::Scope scope(m_lock);
    auto it = m_records.find(pszFunc ? pszFunc : "");
    if (it == m_records.end())
        return -1;
    size_t n = it->second.size() < dwBufSize ? it->second.size() : dwBufSize;
    if (pBuf && n)
        memcpy(pBuf, it->second.data(), n);
    return static_cast<int>(n);
}

// The override holds for each later call of that function until it is replaced or Reset clears it;
// setting ZQVMT_OK brings the reactions back.
void CSimCore::SetResult(const char* pszFunc, u32 dwResult)
{
    CSimLock::Scope scope(m_lock);
    m_results[pszFunc ? pszFunc : ""] = dwResult;
}

// ---- exports ----

ZQVSIM_API u32 ZqvSimCore_OnCall(const char* pszFunc, const char* pszArgs, const void* pRecord,
                                 u32 dwRecordLen)
{
    return CSimCore::Instance().OnCall(pszFunc, pszArgs, pRecord, dwRecordLen);
}

ZQVSIM_API void ZqvSimCore_SetNotify(PFN_ZqvMtNotify pfnNotify)
{
    CSimCore::Instance().Events().SetNotify(pfnNotify);
}

ZQVSIM_API void ZqvSim_Reset()
{
    CSimCore::Instance().Reset();
}

ZQVSIM_API int ZqvSim_LoadWorld(const wchar_t* pszPath)
{
    return pszPath && CSimCore::Instance().LoadWorld(pszPath) ? 1 : 0;
}

ZQVSIM_API int ZqvSim_LoadDefaultWorld()
{
    // Searches each time it is asked, whatever m_bWorldChosen says, so it also works after a
    // reset.
    return CSimCore::Instance().LoadDefaultWorld() ? 1 : 0;
}

ZQVSIM_API int ZqvSim_InjectEvent(uint32_t dwEvent, const void* pBody1, uint32_t dwLen1, const void* pBody2,
                                  uint32_t dwLen2)
{
    // The limit is inclusive: 1048576 bytes pass, one more is refused. A length given with a null
    // body is not checked here.
    if ((pBody1 && dwLen1 > kMaxBodyBytes) || (pBody2 && dwLen2 > kMaxBodyBytes))
        return 0;
    return CSimCore::Instance().Events().Queue(dwEvent, pBody1, dwLen1, pBody2, dwLen2) ? 1 : 0;
}

ZQVSIM_API int ZqvSim_WaitIdle(uint32_t dwTimeoutMs)
{
    // The servers' work raises events of its own: it ends first.
    CSimCore& core = CSimCore::Instance();
    // The timeout applies to each wait separately, so the call can take up to twice dwTimeoutMs.
    // If the server work does not finish, the events are not waited for.
    return core.Server().WaitIdle(dwTimeoutMs) && core.Events().WaitIdle(dwTimeoutMs) ? 1 : 0;
}

ZQVSIM_API uint32_t ZqvSim_GetRaisedCount()
{
    return CSimCore::Instance().Events().GetRaisedCount();
}

ZQVSIM_API uint32_t ZqvSim_GetCallCount()
{
    return CSimCore::Instance().GetCallCount();
}

ZQVSIM_API int ZqvSim_GetCall(uint32_t nIndex, char* pszBuf, uint32_t dwBufSize)
{
    return CSimCore::Instance().GetCall(nIndex, pszBuf, dwBufSize);
}

ZQVSIM_API int ZqvSim_GetLastRecord(const char* pszFunc, void* pBuf, uint32_t dwBufSize)
{
    return CSimCore::Instance().GetLastRecord(pszFunc, pBuf, dwBufSize);
}

ZQVSIM_API void ZqvSim_SetResult(const char* pszFunc, uint32_t dwResult)
{
    CSimCore::Instance().SetResult(pszFunc, dwResult);
}
