#include "SimMedia.h"

#include <process.h>
#include <cstring>
#include "SimCore.h"
#include "ZqvMtConf.h"
#include "ZqvSimMedia.h"

namespace
{
const char* const kMediaKinds[] = {"waveIn", "waveOut", "videoCapture"};

void MediaPut(char* p, size_t n, const std::string& s)
{
    memset(p, 0, n);
    memcpy(p, s.data(), s.size() < n - 1 ? s.size() : n - 1);
}

TMtDevInfo MediaDev(const std::string& name, const std::string& id)
{
    TMtDevInfo d = {};
    MediaPut(d.achDevName, sizeof(d.achDevName), name);
    MediaPut(d.achDevId, sizeof(d.achDevId), id);
    return d;
}
}

CSimMedia& CSimMedia::Instance()
{
    static CSimMedia s_media;
    return s_media;
}

void CSimMedia::SetWorld(const Json::Value& root)
{
    CSimLock::Scope scope(m_lock);
    m_world = root;
    m_bLoaded = false;
}

void CSimMedia::Reset()
{
    StopThread();
    CSimLock::Scope scope(m_lock);
    m_world = Json::Value();
    m_bLoaded = false;
    m_devs.clear();
    m_current.clear();
    m_dwVolIn = m_dwVolOut = 16;
}

void CSimMedia::Load()
{
    if (m_bLoaded)
        return;
    m_bLoaded = true;
    m_devs.clear();
    m_current.clear();
    const Json::Value& devices = m_world.isObject() ? m_world["devices"] : Json::Value::nullSingleton();
    for (const char* kind : kMediaKinds)
    {
        const Json::Value& a = devices.isObject() ? devices[kind] : Json::Value::nullSingleton();
        for (Json::ArrayIndex i = 0; a.isArray() && i < a.size(); ++i)
            if (a[i].isObject())
            {
                std::string name = a[i].get("name", "").asString();
                m_devs[kind].push_back({name, a[i].get("id", name).asString()});
            }
    }
}

TMtDevList CSimMedia::List(const std::string& kind)
{
    CSimLock::Scope scope(m_lock);
    Load();
    TMtDevList list = {};
    for (const TDev& d : m_devs[kind])
        if (list.byCnt < ZQVMT_MAX_DEV)
            list.atDev[list.byCnt++] = MediaDev(d.name, d.id);
    return list;
}

TMtDevInfo CSimMedia::Current(const std::string& kind)
{
    CSimLock::Scope scope(m_lock);
    Load();
    const std::vector<TDev>& devs = m_devs[kind];
    for (const TDev& d : devs)
        if (d.id == m_current[kind])
            return MediaDev(d.name, d.id);
    return devs.empty() ? TMtDevInfo() : MediaDev(devs[0].name, devs[0].id);
}

bool CSimMedia::Plug(const std::string& kind, const std::string& name, const std::string& id, bool bIn)
{
    TMtDevList* ptLists = new TMtDevList[2]();
    bool bOk = false;
    {
        CSimLock::Scope scope(m_lock);
        Load();
        bool bKnownKind = false;
        for (const char* k : kMediaKinds)
            bKnownKind |= kind == k;
        std::vector<TDev>& devs = m_devs[kind];
        auto it = devs.begin();
        while (it != devs.end() && it->id != id)
            ++it;
        if (bKnownKind && bIn && it == devs.end() && devs.size() < ZQVMT_MAX_DEV)
        {
            devs.push_back({name, id});
            ptLists[0].atDev[ptLists[0].byCnt++] = MediaDev(name, id);
            bOk = true;
        }
        else if (bKnownKind && !bIn && it != devs.end())
        {
            ptLists[1].atDev[ptLists[1].byCnt++] = MediaDev(it->name, it->id);
            devs.erase(it);
            bOk = true;
        }
    }
    if (bOk)
        CSimCore::Instance().Events().Queue(kind == "videoCapture" ? EV_ZQVMT_VID_DEVICE_CHECK : EV_ZQVMT_AUD_DEVICE_CHECK,
                                            &ptLists[0], sizeof(TMtDevList), &ptLists[1], sizeof(TMtDevList));
    delete[] ptLists;
    return bOk;
}

u32 CSimMedia::Volume(bool bIn)
{
    CSimLock::Scope scope(m_lock);
    return bIn ? m_dwVolIn : m_dwVolOut;
}

void CSimMedia::SetVolume(bool bIn, u32 dwVolume)
{
    CSimLock::Scope scope(m_lock);
    (bIn ? m_dwVolIn : m_dwVolOut) = dwVolume;
}

bool CSimMedia::IsTestRunning(bool bIn)
{
    CSimLock::Scope scope(m_lock);
    return bIn ? m_bTestIn : m_bTestOut;
}

void CSimMedia::OnCommand(const std::string& func, u32 dwArg, const void* pRecord, u32 dwLen)
{
    CSimEventThread& events = CSimCore::Instance().Events();
    if ((func == "ZqvMt_AudSetWaveInDevCmd" || func == "ZqvMt_AudSetWaveOutDevCmd") && dwLen == sizeof(TMtDevInfo))
    {
        TMtDevInfo d;
        memcpy(&d, pRecord, sizeof(d));
        d.achDevId[sizeof(d.achDevId) - 1] = '\0';
        bool bIn = func == "ZqvMt_AudSetWaveInDevCmd";
        {
            CSimLock::Scope scope(m_lock);
            m_current[bIn ? "waveIn" : "waveOut"] = d.achDevId;
        }
        TMtDevInfo cur = Current(bIn ? "waveIn" : "waveOut");
        events.Queue(bIn ? EV_ZQVMT_CUR_WAVEIN_DEV_NTF : EV_ZQVMT_CUR_WAVEOUT_DEV_NTF, &cur, sizeof(cur), nullptr, 0);
    }
    else if (func == "ZqvMt_AudMuteLocalMicCmd" || func == "ZqvMt_AudQuiteLocalSpeakerCmd")
    {
        u32 dwOn = dwArg ? 1 : 0;
        events.Queue(func == "ZqvMt_AudMuteLocalMicCmd" ? EV_ZQVMT_CONF_MUTE_IND : EV_ZQVMT_CONF_QUIET_IND, &dwOn, 4,
                     nullptr, 0);
    }
    else if (func == "ZqvMt_CFGSetAudVolInCfgCmd" || func == "ZqvMt_CFGSetAudVolOutCfgCmd")
    {
        bool bIn = func == "ZqvMt_CFGSetAudVolInCfgCmd";
        u32 dwVol = dwArg > ZQVMT_AUD_VOL_MAX ? ZQVMT_AUD_VOL_MAX : dwArg;
        SetVolume(bIn, dwVol);
        events.Queue(bIn ? EV_ZQVMT_AUD_IN_VOL_IND : EV_ZQVMT_AUD_OUT_VOL_IND, &dwVol, 4, nullptr, 0);
    }
    else if (func == "ZqvMt_DiagnoseAudioInPowerTestCmd" || func == "ZqvMt_DiagnoseAudioOutPowerTestCmd")
    {
        bool bIn = func == "ZqvMt_DiagnoseAudioInPowerTestCmd";
        bool bStart = dwArg != 0;
        bool bRun;
        {
            CSimLock::Scope scope(m_lock);
            (bIn ? m_bTestIn : m_bTestOut) = bStart;
            bRun = m_bTestIn || m_bTestOut;
            if (bRun && !m_hThread)
            {
                m_hStop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
                m_hThread = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, &CSimMedia::ThreadProc, this, 0, nullptr));
            }
        }
        if (!bRun)
            StopThread();
    }
}

unsigned __stdcall CSimMedia::ThreadProc(void* p)
{
    static_cast<CSimMedia*>(p)->RunTests();
    return 0;
}

void CSimMedia::RunTests()
{
    // Synthetic levels: a saw of 0-100 in steps of 10, one reading each 200 ms.
    u32 dwStep = 0;
    HANDLE hStop;
    {
        CSimLock::Scope scope(m_lock);
        hStop = m_hStop;
    }
    while (WaitForSingleObject(hStop, 200) == WAIT_TIMEOUT)
    {
        bool bIn, bOut;
        {
            CSimLock::Scope scope(m_lock);
            bIn = m_bTestIn;
            bOut = m_bTestOut;
        }
        TAudioPowerInd t = {0, 0, (dwStep++ % 11) * 10};
        if (bIn)
        {
            t.emStreamIdx = 2;
            CSimCore::Instance().Events().Queue(EV_ZQVMT_AUD_POWER_IN, &t, sizeof(t), nullptr, 0);
        }
        if (bOut)
        {
            t.emStreamIdx = 3;
            CSimCore::Instance().Events().Queue(EV_ZQVMT_AUD_POWER_OUT, &t, sizeof(t), nullptr, 0);
        }
    }
}

void CSimMedia::StopThread()
{
    HANDLE hThread, hStop;
    {
        CSimLock::Scope scope(m_lock);
        hThread = m_hThread;
        hStop = m_hStop;
        m_hThread = m_hStop = nullptr;
        m_bTestIn = m_bTestOut = false;
    }
    if (hStop)
        SetEvent(hStop);
    if (hThread)
    {
        WaitForSingleObject(hThread, 5000);
        CloseHandle(hThread);
    }
    if (hStop)
        CloseHandle(hStop);
}

ZQVSIM_API int ZqvSimMedia_PlugDevice(const char* pszKind, const char* pszName, const char* pszId)
{
    return CSimMedia::Instance().Plug(pszKind ? pszKind : "", pszName ? pszName : "", pszId ? pszId : "", true) ? 1 : 0;
}

ZQVSIM_API int ZqvSimMedia_UnplugDevice(const char* pszKind, const char* pszId)
{
    return CSimMedia::Instance().Plug(pszKind ? pszKind : "", "", pszId ? pszId : "", false) ? 1 : 0;
}

ZQVSIM_API void ZqvSimMedia_SetVolume(const char* pszWhich, uint32_t dwVolume)
{
    CSimMedia::Instance().SetVolume(pszWhich && strcmp(pszWhich, "in") == 0, dwVolume);
}

ZQVSIM_API int ZqvSimMedia_IsPowerTestRunning(const char* pszWhich)
{
    return CSimMedia::Instance().IsTestRunning(pszWhich && strcmp(pszWhich, "in") == 0) ? 1 : 0;
}

ZQVSIM_API void ZqvSimMedia_OnCommand(const char* pszFunc, uint32_t dwArg, const void* pRecord, uint32_t dwLen)
{
    CSimMedia::Instance().OnCommand(pszFunc ? pszFunc : "", dwArg, pRecord, dwLen);
}

ZQVSIM_API uint32_t ZqvSimMedia_GetVolume(int bIn)
{
    return CSimMedia::Instance().Volume(bIn != 0);
}
