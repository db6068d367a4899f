/*
 * Holds the hub: it creates and owns the sixteen modules and the login state part, and brings up
 * the SDK. Modules are made through GetModule, which also registers them with the message driver,
 * and the event queue opens once they have been created. Login questions are answered by comparing
 * state names supplied by the state part. Device detection collects three list arrivals into one
 * UI notice. Video switching first gathers facts from the modules, then takes a decision from
 * those facts alone, and last carries it out through the configuration module.
 */
#include "StateMachine.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <cwchar>
#include <regex>
#include <string>
#include "DispEvent.h"
#include "IMtcConfig.h"
#include "MsgDriver.h"
#include "SdkEventQueue.h"
#include "VeradeSettings.h"
#include "ZqvMtApi.h"
#include "log/LogWriter.h"
#include "MainManager.h"
#include "media/Audio.h"
#include "media/Cam.h"
#include "modules/Chat.h"
#include "modules/Contact.h"
#include "live/Live.h"
#include "media/Monitor.h"
#include "conf/MtcConf.h"
#include "modules/MtcNMS.h"
#include "modules/MtcPivra.h"
#include "modules/PicManager.h"
#include "media/Recoder.h"
#include "modules/UpdCtrl.h"
#include "contact/V4ContactManager.h"
#include "whiteboard/WhiteBoard.h"

namespace
{
const unsigned short kUiAllDeviceLists = 12019;   // every list of a detection arrived
StateMachine* g_pHub = nullptr;

// The driver appends modules as they are made, so this is also the order in which they are offered
// events. A new slot belongs in both tables, because an entry left out is filled with slot 0.
const EmModuleSlot kCreateOrder[emModuleCount] = {
    emModuleConnect, emModuleConf,  emModuleLive,    emModuleMonitor, emModuleAudio,      emModuleConfig,
    emModuleCam,     emModulePivra, emModuleNms,     emModuleContact, emModuleChat,       emModuleRecoder,
    emModulePicManager, emModuleUpdCtrl, emModuleWhiteBoard, emModuleV4Contact};

// Same as the creation order except that contact and chat go before pivra and NMS.
const EmModuleSlot kDestroyOrder[emModuleCount] = {
    emModuleConnect, emModuleConf,    emModuleLive,  emModuleMonitor, emModuleAudio,      emModuleConfig,
    emModuleCam,     emModuleContact, emModuleChat,  emModulePivra,   emModuleNms,        emModuleRecoder,
    emModulePicManager, emModuleUpdCtrl, emModuleWhiteBoard, emModuleV4Contact};

// Index of a kind in the window fields: kinds 2 and 3 are stored swapped.
int WndIndex(int nKind)
{
    if (nKind < 1 || nKind > 10)
        return -1;
    if (nKind == 2)
        return 2;
    if (nKind == 3)
        return 1;
    return nKind - 1;
}

bool IsState(const StateMachine& hub, EmServerKind emKind, const char* pszName)
{
    return strcmp(hub.GetCurStateName(emKind), pszName) == 0;
}

// Single inheritance throughout: a module's CDispEvent part is the module.
template <class T>
T* AsModule(CDispEvent* p)
{
    // The pointer is not adjusted, so a module class with another base laid out before CDispEvent
    // would break this cast.
    return reinterpret_cast<T*>(p);
}
}

StateMachine* StateMachine::Get()
{
    return g_pHub;
}

void StateMachine::Set(StateMachine* pHub)
{
    g_pHub = pHub;
}

StateMachine::StateMachine()
    : m_pStates(nullptr), m_bDeviceCheckRunning(0), m_bWaveInArrived(0), m_bWaveOutArrived(0),
      m_bVideoArrived(0), m_nLoginPlatform(0)
{
    // The slots must be null before CreateModules, because GetModule takes a non-null slot for a
    // finished module.
    memset(m_apModules, 0, sizeof(m_apModules));
    memset(m_ahNotifyWnd, 0, sizeof(m_ahNotifyWnd));
    memset(m_achLoginSvrAddr, 0, sizeof(m_achLoginSvrAddr));
    m_pStates = CVeradeFactory::NewServerStates(this);
    CreateModules();
}

StateMachine::~StateMachine()
{
    // Modules go first, so that the state part still exists while their destructors run.
    DestroyModules();
    delete m_pStates;
    m_pStates = nullptr;
}

CDispEvent* StateMachine::NewModule(EmModuleSlot emSlot)
{
    switch (emSlot)
    {
    case emModuleAudio:      return new (std::nothrow) CAudio();
    case emModuleCam:        return new (std::nothrow) CCam();
    case emModuleConf:       return new (std::nothrow) CMtcConf();
    case emModuleLive:       return new (std::nothrow) CLive();
    case emModuleMonitor:    return new (std::nothrow) CMonitor();
    case emModuleRecoder:    return new (std::nothrow) CRecoder();
    case emModuleContact:    return new (std::nothrow) CContact();
    case emModuleChat:       return new (std::nothrow) CChat();
    case emModulePivra:      return new (std::nothrow) CMtcPivra();
    case emModuleNms:        return new (std::nothrow) CMtcNMS();
    case emModulePicManager: return new (std::nothrow) CPicManager();
    case emModuleUpdCtrl:    return new (std::nothrow) CUpdCtrl();
    case emModuleWhiteBoard: return new (std::nothrow) CWhiteBoard();
    case emModuleV4Contact:  return new (std::nothrow) CV4ContactManager();
    default:                 return CVeradeFactory::NewModule(emSlot);   // configuration, connection
    }
}

void StateMachine::CreateModules()
{
    for (EmModuleSlot emSlot : kCreateOrder)
        GetModule(emSlot);
    // Opened after the modules are made, so SDK events that come earlier are dropped by Push
    // rather than queued for a half-built hub.
    CSdkEventQueue::Instance().Open();
    m_achLoginSvrAddr[0] = '\0';
}

void StateMachine::DestroyModules()
{
    for (EmModuleSlot emSlot : kDestroyOrder)
    {
        // Unregistered before the delete, or the driver would keep a dangling pointer and call it
        // with the next event.
        if (CMsgDriver* pDriver = CMsgDriver::Instance())
            pDriver->UnregHandler(m_apModules[emSlot]);
        delete m_apModules[emSlot];
        m_apModules[emSlot] = nullptr;
    }
    // Frees whatever is still queued and makes later pushes fail at their first test.
    CSdkEventQueue::Instance().Close();
}

// Returns the slot's module, making and registering it when the slot is empty. An id out of range
// or a failed creation gives null; after a failure the slot stays empty, so the next call tries
// again. Use PeekModule where asking must not create anything.
CDispEvent* StateMachine::GetModule(EmModuleSlot emSlot)
{
    if (emSlot < 0 || emSlot >= emModuleCount)
        return nullptr;
    if (!m_apModules[emSlot])
    {
        CDispEvent* pModule = NewModule(emSlot);
        if (!pModule)
            return nullptr;
        m_apModules[emSlot] = pModule;
        if (CMsgDriver* pDriver = CMsgDriver::Instance())
            pDriver->AddDispEvent(pModule);
    }
    return m_apModules[emSlot];
}

CDispEvent* StateMachine::PeekModule(EmModuleSlot emSlot) const
{
    return emSlot >= 0 && emSlot < emModuleCount ? m_apModules[emSlot] : nullptr;
}

// These getters go through GetModule, so they can create a module as a side effect and can return
// null.
CConnectMt* StateMachine::GetConnectMt() { return AsModule<CConnectMt>(GetModule(emModuleConnect)); }
CAudio* StateMachine::GetAudioModule() { return static_cast<CAudio*>(GetModule(emModuleAudio)); }
CCam* StateMachine::GetCamModule() { return static_cast<CCam*>(GetModule(emModuleCam)); }
CConfig* StateMachine::GetConfigModule() { return AsModule<CConfig>(GetModule(emModuleConfig)); }
CMtcConf* StateMachine::GetConfModule() { return static_cast<CMtcConf*>(GetModule(emModuleConf)); }
CLive* StateMachine::GetLiveModule() { return static_cast<CLive*>(GetModule(emModuleLive)); }
CMonitor* StateMachine::GetMonitorModule() { return static_cast<CMonitor*>(GetModule(emModuleMonitor)); }
CRecoder* StateMachine::GetRecoderModule() { return static_cast<CRecoder*>(GetModule(emModuleRecoder)); }
CContact* StateMachine::GetContactModule() { return static_cast<CContact*>(GetModule(emModuleContact)); }
CChat* StateMachine::GetChatModule() { return static_cast<CChat*>(GetModule(emModuleChat)); }
CMtcPivra* StateMachine::GetPivraModule() { return static_cast<CMtcPivra*>(GetModule(emModulePivra)); }
CMtcNMS* StateMachine::GetNmsModule() { return static_cast<CMtcNMS*>(GetModule(emModuleNms)); }
CPicManager* StateMachine::GetPicManagerModule()
{
    return static_cast<CPicManager*>(GetModule(emModulePicManager));
}
CUpdCtrl* StateMachine::GetUpdCtrlModule() { return static_cast<CUpdCtrl*>(GetModule(emModuleUpdCtrl)); }
CWhiteBoard* StateMachine::GetWhiteBoardModule()
{
    return static_cast<CWhiteBoard*>(GetModule(emModuleWhiteBoard));
}
CV4ContactManager* StateMachine::GetV4ContactManagerModule()
{
    return static_cast<CV4ContactManager*>(GetModule(emModuleV4Contact));
}

int StateMachine::SetEvent(int nEvent)
{
    return m_pStates ? m_pStates->SetEvent(nEvent) : 0;
}

int StateMachine::GetLastEvent() const
{
    return m_pStates ? m_pStates->GetLastEvent() : 0;
}

const char* StateMachine::GetCurStateName(EmServerKind emKind) const
{
    const char* pszName = m_pStates ? m_pStates->GetCurStateName(emKind) : nullptr;
    // An empty string stands in for a missing name, so that IsState can hand the result to strcmp,
    // and it matches no login state.
    return pszName ? pszName : "";
}

int StateMachine::IsImLoginSuccess() const { return IsState(*this, emServerIm, "ImLoginSuccess") ? 1 : 0; }
int StateMachine::IsApiLoginSuccess() const { return IsState(*this, emServerApi, "APILoginSuccess") ? 1 : 0; }
int StateMachine::IsDcsLoginSuccess() const { return IsState(*this, emServerDcs, "DCSLoginSuccess") ? 1 : 0; }

// A V4 login is judged by the PV4 state alone. Otherwise the IM state decides, and "ImRelogin"
// counts as logged in here although IsImLoginSuccess gives 0 for it.
int StateMachine::IsLoggedIn() const
{
    if (IsLoginV4())
        return IsState(*this, emServerPv4, "PV4LoginSuccess") ? 1 : 0;
    return IsState(*this, emServerIm, "ImLoginSuccess") || IsState(*this, emServerIm, "ImRelogin") ? 1 : 0;
}

HWND StateMachine::GetNotifyWnd(int nKind) const
{
    int i = WndIndex(nKind);
    return i < 0 ? nullptr : m_ahNotifyWnd[i];
}

bool StateMachine::SetNotifyWnd(int nKind, HWND hWnd)
{
    int i = WndIndex(nKind);
    if (i < 0)
        return false;
    m_ahNotifyWnd[i] = hWnd;
    return true;
}

void StateMachine::SetLoginSvrAddr(const char* pszAddr)
{
    // At most size - 1 characters are taken, which leaves room for the terminator. A null address
    // clears the stored one.
    size_t n = pszAddr ? strnlen(pszAddr, sizeof(m_achLoginSvrAddr) - 1) : 0;
    if (n)
        memcpy(m_achLoginSvrAddr, pszAddr, n);
    m_achLoginSvrAddr[n] = '\0';
}

int StateMachine::DetectDevice()
{
    // The marks are cleared before the requests go out; clearing them afterwards could wipe an
    // arrival that belongs to this round.
    BeginDeviceCheck();
    int nResult = 0;
    if (CCam* pCam = GetCamModule())
        pCam->GetVidCapDevListCmd();
    if (CAudio* pAudio = GetAudioModule())
    {
        pAudio->AudGetWaveInDevListCmd();
        // The result is that of the wave-out request alone, and 0 when there is no audio module.
        nResult = pAudio->AudGetWaveOutDevListCmd();
    }
    return nResult;
}

void StateMachine::BeginDeviceCheck()
{
    // Marks left from an earlier round would let the first new list complete the check by itself.
    m_bWaveInArrived = m_bWaveOutArrived = m_bVideoArrived = 0;
    m_bDeviceCheckRunning = 1;
}

void StateMachine::MarkWaveInArrived() { m_bWaveInArrived = 1; FinishDeviceCheckIfComplete(); }
void StateMachine::MarkWaveOutArrived() { m_bWaveOutArrived = 1; FinishDeviceCheckIfComplete(); }
void StateMachine::MarkVideoArrived() { m_bVideoArrived = 1; FinishDeviceCheckIfComplete(); }

void StateMachine::FinishDeviceCheckIfComplete()
{
    // An arrival outside a running check just sets its mark. In a check, video and wave-in alone
    // send nothing, and the wave-out list then brings the notice.
    if (!m_bDeviceCheckRunning || !IsDiagnosed())
        return;
    // Cleared before the notice, so a handler that starts a new detection from it does not have
    // its running flag wiped on return.
    m_bDeviceCheckRunning = 0;
    // Whichever list came last, the UI is told once.
    if (CMainManager* p = CMainManager::Existing())
        p->SendMsg(kUiAllDeviceLists, 0, 0);
}

int StateMachine::IsDiagnosed() const
{
    return m_bWaveInArrived && m_bWaveOutArrived && m_bVideoArrived ? 1 : 0;
}

void StateMachine::InitSdk()
{
    // In this mode none of the SDK calls below are made, including the registration of
    // BaseMsgNotify.
    if (CVeradeSettings::IsWbHostMode())
        return;
    ZqvMt_BSInitalize(0, 0, "");

    u32 dwSession = ZQVMT_SESSION;
    TZqvSessionParam tParam;
    memset(&tParam, 0, sizeof(tParam));
    tParam.dwKind = 5;
    tParam.dwMode = 1;
    strncpy(tParam.achPassword, CVeradeSettings::GetSessionPassword(), sizeof(tParam.achPassword) - 1);
    tParam.wPort = 60001;
    ZqvMt_CreateSession(&dwSession, &tParam);
    // The password is wiped from the stack once the session call has returned. SecureZeroMemory is
    // used because a plain memset of a variable no longer read may be optimised away.
    SecureZeroMemory(tParam.achPassword, sizeof(tParam.achPassword));

    // The call above takes the id by address, so the whiteboard is given the value as it stands
    // afterwards.
    if (CWhiteBoard* pWb = GetWhiteBoardModule())
        pWb->SetConnectSessionId(dwSession);
    ZqvMt_BSSetNotify(&BaseMsgNotify);
    ZqvMt_SetIsUsedFileLogon(1, 1);

    ZqvMt_IMInitalize();
    ZqvMt_DiagnoseInitalize();
    ZqvMt_CMInitalize();
    ZqvMt_VCInitalize();
    ZqvMt_MGInitalize();
    ZqvMt_VNCInitalize();
    ZqvMt_DCSInitalize();

    TZqvVidEncParam tEnc;
    memset(&tEnc, 0, sizeof(tEnc));
    // Each stream's settings are read first and written back with just the format changed, so the
    // other fields keep what the SDK reported. The second read reuses the same structure.
    ZqvMt_CFGGetPriVidEncParamCfg(&tEnc, ZQVMT_SESSION);
    tEnc.dwEncFormat = 46;
    ZqvMt_CFGSetPriVidEncParamCfgCmd(&tEnc, ZQVMT_SESSION);
    ZqvMt_CFGGetAssVidEncParamCfg(&tEnc, ZQVMT_SESSION);
    tEnc.dwEncFormat = 45;
    ZqvMt_CFGSetAssVidEncParamCfgCmd(&tEnc, ZQVMT_SESSION);
}

IMtcConfig* StateMachine::GetConfigInterface()
{
    return AsModule<IMtcConfig>(GetModule(emModuleConfig));
}

TVideoFacts StateMachine::GatherVideoFacts(IMtcConfig* pConfig)
{
    // Facts whose module cannot be had stay zero: without the camera module, for instance, the
    // camera counts as unavailable.
    TVideoFacts t = {};
    t.bStaticPicOn = pConfig->GetStaticPicOn();
    t.bStaticPicSending = pConfig->GetStaticPicStatus();
    t.bConfigState = pConfig->GetConfigState();
    t.bVidCapCtrlFlag = pConfig->GetVidCapCtrlFlag();
    if (CCam* pCam = GetCamModule())
        t.bCamAvailable = pCam->IsCamAvailable();
    if (CMtcConf* pConf = GetConfModule())
    {
        t.bInConf = pConf->IsInConf();
        t.bAudioCall = pConf->IsAudioCall();
        t.bUpRateLessThan64 = pConf->IsUpRateLessThan64();
        t.bConfShareMode = pConf->IsConfShareMode();
    }
    if (CMonitor* pMonitor = GetMonitorModule())
        t.bVideoForbidden = pMonitor->IsVideoForbidden();
    return t;
}

// Works on its arguments alone and changes nothing. In the result nVidCap is 1 to start capture, 0
// to stop it and -1 to leave it as it is.
TVideoDecision StateMachine::DecideVideoEncode(int bOn, int nType, const TVideoFacts& t)
{
    TVideoDecision d = {false, -1};
    // A static picture that is switched on outranks bOn and nType: capture stops, and the picture
    // is sent unless it is already going out or video is forbidden.
    if (t.bStaticPicOn)
    {
        d.bSendStatic = !t.bStaticPicSending && !t.bVideoForbidden;
        d.nVidCap = 0;
        return d;
    }
    if (bOn && !t.bCamAvailable)
    {
        d.bSendStatic = true;   // no camera: the static picture stands in
        return d;
    }
    if (nType == 1 || nType == 2)
    {
        if (bOn)
        {
            d.nVidCap = 1;
            return d;
        }
        // For example, bOn 0 with type 1 in a conference that is an audio call becomes type 3 and
        // gives nVidCap 0. In a conference where none of the three conditions holds, the same call
        // gives 1.
        nType = 3;   // switching off: the automatic rule decides
    }
    if (nType != 3)
        return d;
    if (t.bInConf)
        d.nVidCap = t.bAudioCall || t.bUpRateLessThan64 || t.bConfShareMode ? 0 : 1;
    else
        d.nVidCap = t.bConfigState && t.bVidCapCtrlFlag ? 1 : 0;
    return d;
}

void StateMachine::VideoEncode(int bOn, int nType)
{
    IMtcConfig* pConfig = GetConfigInterface();
    if (!pConfig)
        return;
    TVideoDecision d = DecideVideoEncode(bOn, nType, GatherVideoFacts(pConfig));
    // The last argument suppresses the follow-up, since SendStatic would otherwise call back into
    // VideoEncode. The picture is sent before capture is touched.
    if (d.bSendStatic)
        SendStatic(1, nType, 1, 1);
    if (d.nVidCap >= 0)
        pConfig->VidCapCtrlCmd(d.nVidCap);
}

void StateMachine::SendStatic(int bOn, int nType, int bStore, int bNoFollow)
{
    IMtcConfig* pConfig = GetConfigInterface();
    if (!pConfig)
        return;
    // With bStore 0 the stored switch keeps its value, and that switch is what GatherVideoFacts
    // reads.
    if (bStore)
        pConfig->SetStaticPicOn(bOn);
    pConfig->SetStaticPicCfg(bOn);
    // Camera video is asked for as the opposite of the picture: picture on gives bOn 0, picture
    // off gives bOn 1. The recursion ends there, because VideoEncode calls back with bNoFollow
    // set.
    if (!bNoFollow)
        VideoEncode(bOn == 0 ? 1 : 0, nType);
}

int StateMachine::ApplyCallCap()
{
    IMtcConfig* pConfig = GetConfigInterface();
    if (!pConfig)
        return 0;
    // Both branches copy into these 16-place arrays so that one call serves them. The longest list
    // has 13 entries, and the counts tell how many places are filled.
    int anFirst[16] = {};
    int anSecond[16] = {};
    unsigned nFirst, nSecond;
    if (CheckHdCapability())
    {
        const int first[] = {21, 17, 5, 3, 0};
        const int second[] = {21, 18, 23, 24, 44, 50, 22, 43, 17, 49, 12, 11, 10};
        nFirst = sizeof(first) / sizeof(first[0]);
        nSecond = sizeof(second) / sizeof(second[0]);
        memcpy(anFirst, first, sizeof(first));
        memcpy(anSecond, second, sizeof(second));
    }
    else
    {
        const int first[] = {5, 3, 0};
        const int second[] = {12, 11, 10};
        nFirst = 3;
        nSecond = 3;
        memcpy(anFirst, first, sizeof(first));
        memcpy(anSecond, second, sizeof(second));
    }
    return pConfig->SetCallCap(anFirst, nFirst, anSecond, nSecond);
}

bool StateMachine::IsHdCapableProcessor(const char* pszName, unsigned nProcessors, unsigned nMHz)
{
    std::string name(pszName ? pszName : "");
    // The patterns below are lower case, so the name is lowered first. The cast to unsigned char
    // in the lambda's parameter keeps tolower within its valid range.
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (name.find("intel") != std::string::npos || name.find("pentium") != std::string::npos)
    {
        static const std::regex s_reModern(".*(core.*i[0-9]|xeon).*");
        // regex_match must cover the whole name, hence the ".*" at both ends. "intel(r) core(tm)
        // i5" passes here whatever its processor count and clock.
        if (std::regex_match(name, s_reModern))
            return true;
        if (nProcessors <= 2)
            return false;
        // The clock matters just for exactly four processors: four at 1400 MHz fail, four at 1500
        // MHz pass.
        if (nProcessors == 4 && nMHz < 1500)
            return false;
        return true;
    }
    if (name.find("amd") != std::string::npos)
        return nProcessors >= 4;
    // An unknown maker counts as capable, and so does an empty name, which is what a failed
    // registry read leaves.
    return true;
}

int StateMachine::CheckHdCapability()
{
    // Outside a V4 login the user's own HD setting comes first, and a missing contact module
    // counts as HD not enabled.
    if (!IsLoginV4())
    {
        CContact* pContact = GetContactModule();
        if (!pContact || !pContact->IsSelfEnableHD())
            return 0;
    }
    DWORD dwMHz = 0;
    char szName[129] = {};
    HKEY hKey = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0", 0, KEY_READ,
                      &hKey) == ERROR_SUCCESS)
    {
        DWORD dwSize = sizeof(dwMHz);
        if (RegQueryValueExW(hKey, L"~MHz", nullptr, nullptr, reinterpret_cast<BYTE*>(&dwMHz), &dwSize) !=
            ERROR_SUCCESS)
            dwMHz = 0;
        // A registry string may come without a terminator, so one byte is held back and set to
        // zero below.
        dwSize = sizeof(szName) - 1;
        if (RegQueryValueExA(hKey, "ProcessorNameString", nullptr, nullptr, reinterpret_cast<BYTE*>(szName),
                             &dwSize) != ERROR_SUCCESS)
            szName[0] = '\0';
        szName[sizeof(szName) - 1] = '\0';
        RegCloseKey(hKey);
    }
    wchar_t szLine[200];
    _snwprintf(szLine, 199, L"[StateMachine::CheckHdCapability] ProcessorNameString: %hs", szName);
    szLine[199] = L'\0';
    WriteConfigLog(szLine);
    SYSTEM_INFO si = {};
    GetSystemInfo(&si);
    return IsHdCapableProcessor(szName, si.dwNumberOfProcessors, dwMHz) ? 1 : 0;
}

int StateMachine::LogOut()
{
    // The portrait files and their stamps stay for the next login.
    if (CDispEvent* p = PeekModule(emModulePicManager))
        static_cast<CPicManager*>(p)->ClearPortraitCache();
    return SetEvent(Event_LogOut);
}
