// The exported C interface. Everything that needs the library answers 0 or
// null (or does nothing) before InitVerAde and after FreeVerAde.
#include "VerAde.h"

#include <cstring>

#include "IMtcConfig.h"
#include "LoginManagerBase.h"
#include "MainManager.h"
#include "SdkEventQueue.h"
#include "StateMachine.h"
#include "VeradeSettings.h"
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
// Asked afresh in each export, so none holds a hub pointer across FreeVerAde. The manager is
// tested first, and without one the hub pointer isn't even looked at. Callers must still test for
// null.
StateMachine* Hub()
{
    return CMainManager::Existing() ? StateMachine::Get() : nullptr;
}

// Same gate as Hub(), for the exports that talk to the login manager directly.
LoginManagerBase* Login_()
{
    return CMainManager::Existing() ? CMainManager::GetLoginManager() : nullptr;
}

// Single inheritance throughout: the module's event base is the interface.
template <class I>
I* AsInterface(CDispEvent* p)
{
    // A reinterpret_cast never adjusts the address, so this holds only while the interface starts
    // at the same address as the CDispEvent part. Giving a module a second base class in front
    // would make the host call through the wrong table. Null stays null.
    return reinterpret_cast<I*>(p);
}
}

// The result is that of InitService, or 0 when there is no manager to ask.
VERADE_API int InitVerAde()
{
    CMainManager* pManager = CMainManager::Instance();
    return pManager ? pManager->InitService() : 0;
}

VERADE_API void FreeVerAde()
{
    CMainManager::Free();
}

// Goes to the process-wide settings and not through the hub, so the host may choose the mode
// before InitVerAde. The answer is the value just passed in, not the previous one. Only 1 counts
// as callback mode.
VERADE_API int SetVerAdeType(int nMode)
{
    CVeradeSettings::SetMode(nMode);
    return nMode;
}

// Hands back the new callback, not the one it replaces, so a host that wants to restore the old
// one must remember it itself. Null stops the callbacks.
VERADE_API PFN_VerAdeMsgCallBack SetSDKMsgCallBackFunc(PFN_VerAdeMsgCallBack pfn)
{
    CVeradeSettings::SetCallBack(pfn);
    return pfn;
}

VERADE_API int SetVerAdeLogOn(int bOn)
{
    CVeradeSettings::SetLogOn(bOn);
    return bOn;
}

VERADE_API int SetVeradeWbType(int bWbHost)
{
    CVeradeSettings::SetWbHost(bWbHost);
    return bWbHost;
}

VERADE_API int IsEntVer()
{
    return 1;
}

// A non-null result says only that the hub exists. Whether the kind was accepted is the hub's own
// bool, which is not passed on; reading back with GetNotifyWnd shows it.
VERADE_API void* SetNotifyWnd(int nKind, HWND hWnd)
{
    StateMachine* pHub = Hub();
    if (!pHub)
        return nullptr;
    pHub->SetNotifyWnd(nKind, hWnd);
    return pHub;
}

VERADE_API HWND GetNotifyWnd(int nKind)
{
    StateMachine* pHub = Hub();
    return pHub ? pHub->GetNotifyWnd(nKind) : nullptr;
}

// Bypasses Hub() and pushes straight to the event queue's single instance, so the answer before
// InitVerAde or after FreeVerAde is up to the queue.
VERADE_API int BaseMsgNotify(uint32_t dwEvent, void* pBody1, void* pBody2, uint32_t dwLen1, uint32_t dwLen2)
{
    return CSdkEventQueue::Instance().Push(dwEvent, pBody1, pBody2, dwLen1, dwLen2);
}

VERADE_API int Login(const void* pLoginParam)
{
    LoginManagerBase* pLogin = Login_();
    StateMachine* pHub = Hub();
    if (!pLogin || !pHub || !pLoginParam)
        return 0;
    // The platform word is stored before either login call, so that code asking the hub for
    // IsLoginV4 during the login already sees the right platform.
    IMtcConfig* pConfig = pHub->GetConfigInterface();
    if (pConfig && pConfig->IsLoginPlatformV4())
    {
        pHub->SetLoginPlatform(VERADE_PLATFORM_V4);
        return pLogin->LoginV4(pLoginParam);
    }
    // Each login with a configuration overwrites what the host set through SetLoginPlatform; that
    // value lasts only when there is no configuration module.
    if (pConfig)
        pHub->SetLoginPlatform(pConfig->GetLoginPlatformType());
    return pLogin->Login(pLoginParam);
}

VERADE_API int CancelLogin()
{
    LoginManagerBase* pLogin = Login_();
    return pLogin ? pLogin->CancelLogin() : 0;
}

VERADE_API int LogOutVerAde()
{
    StateMachine* pHub = Hub();
    return pHub ? pHub->LogOut() : 0;
}

VERADE_API void LoginSus()
{
    if (LoginManagerBase* pLogin = Login_())
        pLogin->LoginSUS();
}

// Takes any number unchecked; 1 means only that a hub was there to store it.
VERADE_API int SetLoginPlatform(int nPlatform)
{
    StateMachine* pHub = Hub();
    if (!pHub)
        return 0;
    pHub->SetLoginPlatform(nPlatform);
    return 1;
}

VERADE_API void* SetSDKLoginSvrAddr(const char* pszAddr)
{
    StateMachine* pHub = Hub();
    if (!pHub)
        return nullptr;
    pHub->SetLoginSvrAddr(pszAddr);
    return pHub;
}

VERADE_API int GetServerState(void* pBlock)
{
    LoginManagerBase* pLogin = Login_();
    if (!pLogin || !pBlock)
        return 0;
    // The caller's block must have room for VERADE_SERVER_STATE_SIZE bytes, since no length is
    // passed in to check against. The host gets a snapshot and must ask again to see later
    // changes.
    memcpy(pBlock, pLogin->GetServerStateBlock(), VERADE_SERVER_STATE_SIZE);
    return 1;
}

VERADE_API int IsUnRegGkByRepeatLogin()
{
    LoginManagerBase* pLogin = Login_();
    return pLogin ? pLogin->IsUnRegGkByRepeatLogin() : 0;
}

VERADE_API int IsImConnected()
{
    StateMachine* pHub = Hub();
    return pHub ? pHub->IsImLoginSuccess() : 0;
}

VERADE_API int IsPivraConnected()
{
    StateMachine* pHub = Hub();
    return pHub ? pHub->IsApiLoginSuccess() : 0;
}

VERADE_API int IsDcsConnected()
{
    StateMachine* pHub = Hub();
    return pHub ? pHub->IsDcsLoginSuccess() : 0;
}

VERADE_API int IsLogin()
{
    StateMachine* pHub = Hub();
    return pHub ? pHub->IsLoggedIn() : 0;
}

VERADE_API int IsLoginV4()
{
    StateMachine* pHub = Hub();
    return pHub ? pHub->IsLoginV4() : 0;
}

VERADE_API int IsDiagnosed()
{
    StateMachine* pHub = Hub();
    return pHub ? pHub->IsDiagnosed() : 0;
}

VERADE_API int DetectDevice()
{
    StateMachine* pHub = Hub();
    if (!pHub)
        return 0;
    return pHub->DetectDevice();
}

// The result is 0 in every case and tells nothing about success. The last argument passed on is
// the no-follow flag: 0 lets the camera follow the static picture.
VERADE_API int SendStatic(int bOn, int nType, int bStore)
{
    if (StateMachine* pHub = Hub())
        pHub->SendStatic(bOn, nType, bStore, 0);
    return 0;
}

VERADE_API void VideoEncode(int bOn, int nType)
{
    if (StateMachine* pHub = Hub())
        pHub->VideoEncode(bOn, nType);
}

VERADE_API void LoadUdpateFile()
{
    StateMachine* pHub = Hub();
    // A missing hub is turned into a null module, so one test covers both cases.
    if (CUpdCtrl* pUpd = pHub ? pHub->GetUpdCtrlModule() : nullptr)
        pUpd->LoadUdpateFile();
}

// Asking for an interface may create its module, as GetModule goes through the hub's slot. The
// interface and the slot must belong together: the cast in AsInterface lets the compiler accept
// any pair, so a mismatch shows up only at run time.
#define VERADE_GETTER(name, iface, slot)                                  \
    VERADE_API iface* name()                                              \
    {                                                                     \
        StateMachine* pHub = Hub();                                       \
        return pHub ? AsInterface<iface>(pHub->GetModule(slot)) : nullptr; \
    }

// No semicolons follow, because each use expands to a whole function. Name and slot differ for
// GetSusPtr, which serves emModuleUpdCtrl.
VERADE_GETTER(GetConnectPtr, IMtcConnectMt, emModuleConnect)
VERADE_GETTER(GetConfPtr, IMtcConf, emModuleConf)
VERADE_GETTER(GetLivePtr, IMtcLive, emModuleLive)
VERADE_GETTER(GetConfigPtr, IMtcConfig, emModuleConfig)
VERADE_GETTER(GetMonitorPtr, IMtcMonitor, emModuleMonitor)
VERADE_GETTER(GetContactPtr, IMtcContact, emModuleContact)
VERADE_GETTER(GetChatPtr, IMtcChat, emModuleChat)
VERADE_GETTER(GetPivraPtr, IMtcPivra, emModulePivra)
VERADE_GETTER(GetNmsPtr, IMtcNMS, emModuleNms)
VERADE_GETTER(GetPicManagerPtr, IMtcPicManager, emModulePicManager)
VERADE_GETTER(GetAudioPtr, IMtcAudio, emModuleAudio)
VERADE_GETTER(GetRecoderPtr, IMtcRecoder, emModuleRecoder)
VERADE_GETTER(GetCamPtr, IMtcCam, emModuleCam)
VERADE_GETTER(GetSusPtr, IMtcSus, emModuleUpdCtrl)
VERADE_GETTER(GetWhiteBoardPtr, IMtcWhiteBoard, emModuleWhiteBoard)
VERADE_GETTER(GetV4ContactManagerPtr, IMtcV4ContactManager, emModuleV4Contact)
