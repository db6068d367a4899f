// The exported C interface of ovra_verade.dll: initialise and free, modes,
// notify windows and the callback, logins, server and connection states, and
// the module getters. Everything but BaseMsgNotify runs on the host's UI
// thread, the thread that called InitVerAde. Functions that need the library
// return 0 or null (or do nothing) before InitVerAde and after FreeVerAde.
#pragma once

#include <windows.h>
#include <stdint.h>
#include "LoginUserInfo.h"
#include "VerAdeApi.h"
#include "VerAdeMsg.h"

class IMtcConnectMt;
class IMtcConf;
class IMtcLive;
class IMtcConfig;
class IMtcMonitor;
class IMtcContact;
class IMtcChat;
class IMtcPivra;
class IMtcNMS;
class IMtcPicManager;
class IMtcAudio;
class IMtcRecoder;
class IMtcCam;
class IMtcSus;
class IMtcWhiteBoard;
class IMtcV4ContactManager;

// Callback of callback mode: (UI id, wparam, lparam), on the UI thread.
typedef void (*PFN_VerAdeMsgCallBack)(uint32_t dwId, uint32_t dwWParam, uint32_t dwLParam);

// Size of the server-state block: three 64-byte UTF-8 texts.
#define VERADE_SERVER_STATE_SIZE 192

// Lifetime.
VERADE_API int InitVerAde();
VERADE_API void FreeVerAde();

// Modes: call before InitVerAde; each stores its argument and returns it.
VERADE_API int SetVerAdeType(int nMode);                        // 1 = callback mode
VERADE_API PFN_VerAdeMsgCallBack SetSDKMsgCallBackFunc(PFN_VerAdeMsgCallBack pfn);
VERADE_API int SetVerAdeLogOn(int bOn);                         // category logs in callback mode
VERADE_API int SetVeradeWbType(int bWbHost);                    // 1 = whiteboard-host mode
VERADE_API int IsEntVer();                                      // always 1

// Notifications and events.
VERADE_API void* SetNotifyWnd(int nKind, HWND hWnd);            // kinds 1 to 10
// The window registered for a kind, or null.
VERADE_API HWND GetNotifyWnd(int nKind);
// Any thread. A sixth argument passed by a forwarder is ignored.
VERADE_API int BaseMsgNotify(uint32_t dwEvent, void* pBody1, void* pBody2, uint32_t dwLen1,
                             uint32_t dwLen2);

// Login and servers.
VERADE_API int Login(const void* pLoginParam);                  // 460-byte login record
VERADE_API int CancelLogin();
VERADE_API int LogOutVerAde();
VERADE_API void LoginSus();
VERADE_API int SetLoginPlatform(int nPlatform);
VERADE_API void* SetSDKLoginSvrAddr(const char* pszAddr);
VERADE_API int GetServerState(void* pBlock);                   // VERADE_SERVER_STATE_SIZE bytes
VERADE_API int IsUnRegGkByRepeatLogin();

// State tests.
VERADE_API int IsImConnected();
VERADE_API int IsPivraConnected();
VERADE_API int IsDcsConnected();
VERADE_API int IsLogin();
VERADE_API int IsLoginV4();
VERADE_API int IsDiagnosed();

// Devices and media.
VERADE_API int DetectDevice();
VERADE_API int SendStatic(int bOn, int nType, int bStore);
VERADE_API void VideoEncode(int bOn, int nType);
VERADE_API void LoadUdpateFile();

// The version text, e.g. "5.2.0.3.0.20181011".
VERADE_API const char* GetVerAdeVersion();

// Module getters: valid until FreeVerAde; never freed by the caller.
VERADE_API IMtcConnectMt* GetConnectPtr();
VERADE_API IMtcConf* GetConfPtr();
VERADE_API IMtcLive* GetLivePtr();
VERADE_API IMtcConfig* GetConfigPtr();
VERADE_API IMtcMonitor* GetMonitorPtr();
VERADE_API IMtcContact* GetContactPtr();
VERADE_API IMtcChat* GetChatPtr();
VERADE_API IMtcPivra* GetPivraPtr();
VERADE_API IMtcNMS* GetNmsPtr();
VERADE_API IMtcPicManager* GetPicManagerPtr();
VERADE_API IMtcAudio* GetAudioPtr();
VERADE_API IMtcRecoder* GetRecoderPtr();
VERADE_API IMtcCam* GetCamPtr();
VERADE_API IMtcSus* GetSusPtr();
VERADE_API IMtcWhiteBoard* GetWhiteBoardPtr();
VERADE_API IMtcV4ContactManager* GetV4ContactManagerPtr();
