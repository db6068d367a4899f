/*
 * Holds the process's audio and video devices, volumes, camera settings and named byte records,
 * and turns platform command names into state changes and queued events. SetWorld stores a JSON
 * description, which Load turns into device lists and camera parameters when a method first needs
 * them. OnCommand copies binary records into typed locals, changes members under m_lock and
 * answers through the event queue of CSimCore, while recording, snapshots and conference notices
 * go on to their own singletons. The level thread takes the same lock, so code that waits for that
 * thread must release it first.
 */
#include "SimMedia.h"

#include <process.h>
#include <cstring>
#include "SimCore.h"
#include "SimLiveStream.h"
#include "SimRecord.h"
#include "SimVideo.h"
#include "SimConf.h"
#include "ZqvMtConf.h"
#include "ZqvSimMedia.h"

namespace
{
// These names are the keys under the world's "devices" as well as the keys of m_devs and
// m_current. Plug refuses a kind that is not among them.
const char* const kMediaKinds[] = {"waveIn", "waveOut", "videoCapture"};

// Zeroing first clears the field and leaves a terminator, since at most n - 1 bytes are copied:
// with n = 8, a ten-byte text keeps its first seven. n must be at least 1, because n - 1 would
// wrap at zero.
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

// Stores the description without reading it. Clearing m_bLoaded makes the next Load rebuild lists,
// choices and camera parameters; volumes, named records and a loss set by SetCallLoss stay as they
// were.
void CSimMedia::SetWorld(const Json::Value& root)
{
    CSimLock::Scope scope(m_lock);
    m_world = root;
    m_bLoaded = false;
}

void CSimMedia::Reset()
{
    // This comes before m_lock is taken, because the level thread takes the same lock in its loop
    // and could not finish while Reset held it.
    StopThread();
    CSimVideo::Instance().Reset();
    CSimRecorder::Instance().Reset();
    CSimLiveStream::Instance().Stop();
    CSimLock::Scope scope(m_lock);
    m_world = Json::Value();
    m_bLoaded = false;
    m_devs.clear();
    m_current.clear();
    m_configuredCam.clear();
    m_camParams.clear();
    m_bLossSet = false;
    m_records.clear();
    m_bVrsOn = false;
    m_dwVolIn = m_dwVolOut = 16;
}

// Runs once per world, under the m_lock its callers hold. A run replaces whatever the lists,
// choices and camera parameters held; later calls return at once, which keeps devices plugged in
// and cameras selected since then.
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
                // An id left out falls back to the name, so {"name": "Mic A"} is stored with the
                // id "Mic A".
                m_devs[kind].push_back({name, a[i].get("id", name).asString()});
            }
    }
    m_configuredCam = devices.isObject() ? devices.get("configuredCamera", "").asString() : std::string();
    // Picture parameters by type (0 hue, 1 white balance, 2 contrast, 3 saturation, 4 sharpness).
    static const char* const kParams[] = {"hue", "balance", "contrast", "saturation", "sharpness"};
    m_camParams.clear();
    const Json::Value& params = devices.isObject() ? devices["cameraParams"] : Json::Value::nullSingleton();
    for (u32 i = 0; i < 5; ++i)
    {
        TCamParam t;
        t.bAuto = i == 1 ? 1 : 0;
        const Json::Value& v = params.isObject() ? params[kParams[i]] : Json::Value::nullSingleton();
        if (v.isObject())
        {
            // A key that is given replaces its own default: {"value": 70} gives 70, while the
            // range stays 0 to 100 and the default 50.
            t.dwValue = v.get("value", t.dwValue).asUInt();
            t.dwMin = v.get("min", t.dwMin).asUInt();
            t.dwMax = v.get("max", t.dwMax).asUInt();
            t.dwDefault = v.get("default", t.dwDefault).asUInt();
            t.bAuto = v.get("auto", t.bAuto != 0).asBool() ? 1 : 0;
        }
        m_camParams[i] = t;
    }
}

// Looks up the configured id among the plugged cameras to supply its name. Unlike Current, it does
// not fall back to another device: once the chosen camera is unplugged, Current reports the first
// one left, while this still reports the chosen id.
TMtDevInfo CSimMedia::ConfiguredCamera()
{
    CSimLock::Scope scope(m_lock);
    Load();
    for (const TDev& d : m_devs["videoCapture"])
        if (d.id == m_configuredCam)
            return MediaDev(d.name, d.id);
    // A configured camera no longer plugged is still named by its identity.
    return m_configuredCam.empty() ? TMtDevInfo() : MediaDev("", m_configuredCam);
}

// Handles camera selection, parameter changes and both parameter queries. A query takes its type
// from dwArg, a change from its record. A change then runs on into the query path, so it too is
// answered with the stored value. An unknown type, such as 5, or a record of the wrong size raises
// no event.
void CSimMedia::OnCameraCommand(const std::string& func, u32 dwArg, const void* pRecord, u32 dwLen)
{
    CSimEventThread& events = CSimCore::Instance().Events();
    if (func == "ZqvMt_SetVidCapDevCmd" && dwLen == sizeof(TMtDevInfo))
    {
        TMtDevInfo d;
        memcpy(&d, pRecord, sizeof(d));
        d.achDevId[sizeof(d.achDevId) - 1] = '\0';
        CSimLock::Scope scope(m_lock);
        // Load comes first, because a first run would clear m_current and m_configuredCam and lose
        // the choice written next.
        Load();
        m_current["videoCapture"] = d.achDevId;
        m_configuredCam = d.achDevId;
        return;
    }
    bool bRange = func == "ZqvMt_CameraGetDefaultParamReq";
    u32 emType = dwArg;
    if (func == "ZqvMt_CameraSetParamCmd")
    {
        if (dwLen != sizeof(TCameraParam))
            return;
        TCameraParam t;
        memcpy(&t, pRecord, sizeof(t));
        emType = t.emType;
        CSimLock::Scope scope(m_lock);
        Load();
        auto it = m_camParams.find(emType);
        if (it == m_camParams.end())
            return;
        it->second.dwValue = t.nValue;
        it->second.bAuto = t.bAuto;
    }
    else if (!bRange && func != "ZqvMt_CameraGetParamReq")
        return;
    TCamParam p;
    {
        CSimLock::Scope scope(m_lock);
        Load();
        auto it = m_camParams.find(emType);
        if (it == m_camParams.end())
            return;
        p = it->second;
    }
    if (bRange)
    {
        TCameraParamRange r = {emType, p.dwMin, p.dwMax, p.dwDefault, 1};
        events.Queue(EV_ZQVMT_CAMERA_DEF_PARAM_NTF, &r, sizeof(r), nullptr, 0);
        return;
    }
    TCameraParam t = {emType, p.dwValue, p.bAuto};
    events.Queue(EV_ZQVMT_CAMERA_PARAM_NTF, &t, sizeof(t), nullptr, 0);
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

// Falls back to the first device when the chosen id is not in the list, which also covers a chosen
// device that was unplugged. The stored choice is left alone, so plugging that id in again makes
// it current again.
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

// Adds or removes one device, identified by its id, and announces the change. It returns false and
// queues nothing for an unknown kind, an id already plugged, a list already at ZQVMT_MAX_DEV, or
// an unplug of an id not found.
bool CSimMedia::Plug(const std::string& kind, const std::string& name, const std::string& id, bool bIn)
{
    // The event carries two zeroed lists, arrivals in [0] and removals in [1]; a successful call
    // puts one device into one of them.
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

// Stores the level as given and raises no event. The clamp to ZQVMT_AUD_VOL_MAX and the indication
// belong to the volume commands in OnCommand.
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

// Dispatches by the name of the platform call. The branches for audio devices, recording start and
// the disk alarm compare dwLen with the structure's size before they copy the record. On a
// mismatch no later branch matches either, so the command is dropped without an event, as an
// unknown name is.
void CSimMedia::OnCommand(const std::string& func, u32 dwArg, const void* pRecord, u32 dwLen)
{
    CSimEventThread& events = CSimCore::Instance().Events();
    if (func == "ZqvMt_SetVidCapDevCmd" || func.compare(0, 15, "ZqvMt_CameraGet") == 0 ||
        func == "ZqvMt_CameraSetParamCmd")
        OnCameraCommand(func, dwArg, pRecord, dwLen);
    else if (func == "ZqvMt_CFGSetVRSCfgCmd" || func.compare(0, 12, "ZqvMt_VodVrs") == 0)
        OnVrsCommand(func, pRecord, dwLen);
    else if (func == "ZqvMt_StartRecCmd" && dwLen == sizeof(TRecStartParam))
    {
        TRecStartParam t;
        memcpy(&t, pRecord, sizeof(t));
        CSimRecorder::Instance().Start(t);
    }
    else if (func == "ZqvMt_PauseRecCmd" || func == "ZqvMt_ResumeRecCmd")
        CSimRecorder::Instance().Pause(dwArg, func == "ZqvMt_PauseRecCmd");
    else if (func == "ZqvMt_StopRecCmd")
        CSimRecorder::Instance().Stop(dwArg);
    else if (func == "ZqvMt_SetRecDiskAlarmLevelCmd" && dwLen == sizeof(TRecDiskAlarm))
    {
        TRecDiskAlarm t;
        memcpy(&t, pRecord, sizeof(t));
        CSimRecorder::Instance().SetAlarm(t);
    }
    else if (func == "ZqvMt_SavePicCmd")
    {
        std::string path = pRecord ? std::string(static_cast<const char*>(pRecord), dwLen) : std::string();
        // The first call measures and the second converts. The length is passed explicitly, so n
        // counts no terminator; an empty path or a failed conversion gives an empty wide path.
        int n = MultiByteToWideChar(CP_UTF8, 0, path.c_str(), static_cast<int>(path.size()), nullptr, 0);
        std::wstring wide(n > 0 ? n : 0, L'\0');
        if (n > 0)
            MultiByteToWideChar(CP_UTF8, 0, path.c_str(), static_cast<int>(path.size()), &wide[0], n);
        if (!CSimVideo::Instance().SavePicture(dwArg, wide))
            SimConfLog("snapshot of stream %u to %s failed", dwArg, path.c_str());
    }
    else if (func == "ZqvMt_DiagnoseCallStatisticsInfoReq")
    {
        // Loss percentages of the world's "media.loss": {"recv", "send"}.
        Json::Value loss;
        {
            CSimLock::Scope scope(m_lock);
            if (m_world.isObject() && m_world["media"].isObject())
                loss = m_world["media"]["loss"];
        }
        u32 dwRecv = loss.isObject() ? loss.get("recv", 0).asUInt() : 0;
        u32 dwSend = loss.isObject() ? loss.get("send", 0).asUInt() : 0;
        {
            CSimLock::Scope scope(m_lock);
            // Figures from SetCallLoss replace the world's as a pair: with 5 and 0 set, sending
            // shows 0 even if the world says 3.
            if (m_bLossSet)
            {
                dwRecv = m_dwLossRecv;
                dwSend = m_dwLossSend;
            }
        }
        TMtCallStatistic* pStat = new TMtCallStatistic();
        memset(pStat, 0, sizeof(*pStat));
        // The streams' synthetic figures: what the media would show on a
        // 1 Mbit/s call, the world's "media.stats" overriding each.
        Json::Value stats;
        {
            CSimLock::Scope scope(m_lock);
            if (m_world.isObject() && m_world["media"].isObject())
                stats = m_world["media"]["stats"];
        }
        const struct
        {
            const char* pszName;
            u32 dwRecord, dwKbps, dwFps, dwJitter, dwWidth, dwHeight;
        } streams[] = {
            {"audioSend", ZQVMT_STAT_AUDIO_SEND, 64, 0, 8, 0, 0},
            {"audioRecv", ZQVMT_STAT_AUDIO_RECV, 64, 0, 12, 0, 0},
            {"videoRecv", ZQVMT_STAT_VIDEO_RECV, 960, 25, 15, 1280, 720},
            {"videoSend", ZQVMT_STAT_VIDEO_SEND1, 1024, 25, 10, 1280, 720},
        };
        for (const auto& st : streams)
        {
            const Json::Value one = stats.isObject() ? stats[st.pszName] : Json::Value();
            const struct
            {
                u32 dwField;
                const char* pszKey;
                u32 dwDefault;
            } fields[] = {{ZQVMT_STAT_FIELD_KBPS, "kbps", st.dwKbps},      {ZQVMT_STAT_FIELD_FPS, "fps", st.dwFps},
                          {ZQVMT_STAT_FIELD_JITTER, "jitter", st.dwJitter}, {ZQVMT_STAT_FIELD_WIDTH, "width", st.dwWidth},
                          {ZQVMT_STAT_FIELD_HEIGHT, "height", st.dwHeight}};
            for (const auto& f : fields)
            {
                // Text or a negative number leaves the default in place. With {"videoRecv":
                // {"fps": 10}} the frame rate becomes 10, while the bit rate stays 960 and the
                // size 1280 by 720.
                const u32 dw = one.isObject() && one[f.pszKey].isUInt() ? one[f.pszKey].asUInt() : f.dwDefault;
                memcpy(pStat->abyData + st.dwRecord + f.dwField, &dw, 4);
            }
        }
        memcpy(pStat->abyData + ZQVMT_STAT_VIDEO_LOSS_RECV, &dwRecv, 4);
        memcpy(pStat->abyData + ZQVMT_STAT_VIDEO_LOSS_SEND1, &dwSend, 4);
        memcpy(pStat->abyData + ZQVMT_STAT_VIDEO_LOSS_SEND2, &dwSend, 4);
        memcpy(pStat->abyData + ZQVMT_STAT_WORD_A, &dwRecv, 4);
        memcpy(pStat->abyData + ZQVMT_STAT_WORD_B, &dwSend, 4);
        events.Queue(EV_ZQVMT_CALL_STATISTIC_NTF, pStat, sizeof(*pStat), nullptr, 0);
        delete pStat;
    }
    else if ((func == "ZqvMt_AudSetWaveInDevCmd" || func == "ZqvMt_AudSetWaveOutDevCmd") && dwLen == sizeof(TMtDevInfo))
    {
        TMtDevInfo d;
        memcpy(&d, pRecord, sizeof(d));
        d.achDevId[sizeof(d.achDevId) - 1] = '\0';
        bool bIn = func == "ZqvMt_AudSetWaveInDevCmd";
        {
            CSimLock::Scope scope(m_lock);
            m_current[bIn ? "waveIn" : "waveOut"] = d.achDevId;
        }
        // The answer holds what Current resolves, not the id received: for an id that is not
        // plugged, the event names the first device of the list.
        TMtDevInfo cur = Current(bIn ? "waveIn" : "waveOut");
        events.Queue(bIn ? EV_ZQVMT_CUR_WAVEIN_DEV_NTF : EV_ZQVMT_CUR_WAVEOUT_DEV_NTF, &cur, sizeof(cur), nullptr, 0);
    }
    else if (func == "ZqvMt_AudMuteLocalMicCmd" || func == "ZqvMt_AudQuiteLocalSpeakerCmd")
    {
        u32 dwOn = dwArg ? 1 : 0;
        events.Queue(func == "ZqvMt_AudMuteLocalMicCmd" ? EV_ZQVMT_CONF_MUTE_IND : EV_ZQVMT_CONF_QUIET_IND, &dwOn, 4,
                     nullptr, 0);
        // In a conference the server tells the other members.
        if (CSimConf::Instance().IsLinked())
        {
            const char chKind = func == "ZqvMt_AudMuteLocalMicCmd" ? 'm' : 's';
            CSimConf::Instance().OnCommand("ZqvSimConf_OwnAudioCmd", dwOn, &chKind, 1);
        }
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
            // One thread serves both tests and goes on while either flag is set, so stopping the
            // input test leaves the output levels running.
            bRun = m_bTestIn || m_bTestOut;
            if (bRun && !m_hThread)
            {
                // The event must exist before the thread, which reads m_hStop when it starts. Both
                // are created under the lock, so two commands arriving together cannot start two
                // threads.
                m_hStop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
                m_hThread = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, &CSimMedia::ThreadProc, this, 0, nullptr));
            }
        }
        // This waits until the scope above has ended, because StopThread takes m_lock itself and
        // then waits for a thread that needs it.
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
        // The handle is copied once, since StopThread clears the member before it signals. If the
        // member is null already, the wait below fails instead of timing out, and the loop ends.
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
        // The remainder by 11 gives 0 to 10, so the level runs 0, 10 and on to 100, then starts
        // again at 0: eleven readings, or about 2.2 seconds a cycle. Both tests report the same
        // level in a round.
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

// Takes the handles out of the members under the lock, so a second call finds null and does
// nothing. It then signals, waits and closes, in that order and outside the lock, which the thread
// may need for its last round.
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

void CSimMedia::SetCallLoss(bool bSet, u32 dwRecv, u32 dwSend)
{
    CSimLock::Scope scope(m_lock);
    m_bLossSet = bSet;
    m_dwLossRecv = dwRecv;
    m_dwLossSend = dwSend;
}

// A negative value in either argument drops the override and brings back the world's figures,
// while zero is a real figure. So (-1, 5) ends an override.
ZQVSIM_API void ZqvSimMedia_SetCallLoss(int32_t nRecv, int32_t nSend)
{
    CSimMedia::Instance().SetCallLoss(nRecv >= 0 && nSend >= 0, static_cast<u32>(nRecv < 0 ? 0 : nRecv),
                                      static_cast<u32>(nSend < 0 ? 0 : nSend));
}

ZQVSIM_API int ZqvSimMedia_PlugDevice(const char* pszKind, const char* pszName, const char* pszId)
{
    return CSimMedia::Instance().Plug(pszKind ? pszKind : "", pszName ? pszName : "", pszId ? pszId : "", true) ? 1 : 0;
}

ZQVSIM_API int ZqvSimMedia_UnplugDevice(const char* pszKind, const char* pszId)
{
    return CSimMedia::Instance().Plug(pszKind ? pszKind : "", "", pszId ? pszId : "", false) ? 1 : 0;
}

// "in" selects the input; other text, and null, select the output.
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

// A buffer shorter than the record gets its front part; a longer one keeps its remaining bytes as
// they were.
ZQVSIM_API void ZqvSimMedia_GetConfiguredCamera(void* pDev, uint32_t dwLen)
{
    TMtDevInfo d = CSimMedia::Instance().ConfiguredCamera();
    if (pDev)
        memcpy(pDev, &d, dwLen < sizeof(d) ? dwLen : sizeof(d));
}

void CSimMedia::SetRecord(const std::string& name, const void* p, u32 n)
{
    CSimLock::Scope scope(m_lock);
    const u8* b = static_cast<const u8*>(p);
    m_records[name].assign(b, b + n);
}

// Copies the smaller of the two lengths and does not report it: with a 12-byte record and n = 20,
// the last eight bytes of p stay untouched, so callers should clear the buffer first. An empty
// record still returns true.
bool CSimMedia::GetRecord(const std::string& name, void* p, u32 n)
{
    CSimLock::Scope scope(m_lock);
    auto it = m_records.find(name);
    if (it == m_records.end())
        return false;
    memcpy(p, it->second.data(), n < it->second.size() ? n : it->second.size());
    return true;
}

ZQVSIM_API void ZqvSimMedia_SetRecord(const char* pszName, const void* p, uint32_t dwLen)
{
    if (pszName && p)
        CSimMedia::Instance().SetRecord(pszName, p, dwLen);
}

ZQVSIM_API int ZqvSimMedia_GetRecord(const char* pszName, void* p, uint32_t dwLen)
{
    return pszName && p && CSimMedia::Instance().GetRecord(pszName, p, dwLen) ? 1 : 0;
}
