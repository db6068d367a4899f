// The whiteboard window library as the main program sees it: a flat C
// interface, used only from the host's UI thread. Most calls pass straight to
// the whiteboard engine; the engine's answers come back as the notifications
// 9217 to 9229 posted to the host's window.
#pragma once
#include <windows.h>
#include <vector>
#include "UIString.h"
#include "ZqvMtConfTypes.h"
#include "ZqvMtDcsTypes.h"

#if defined(INKPANEL_EXPORTS)
#define INKPANEL_API extern "C" __declspec(dllexport)
#else
#define INKPANEL_API extern "C" __declspec(dllimport)
#endif

// The notifications posted to the host's window; both parameters are those of
// the engine's message, to be used as values only. There is no 9223.
enum : UINT
{
    WM_WBN_CONF_SVR_DISCONNECTED = 9217,
    WM_WBN_CONF_JOINED = 9218,
    WM_WBN_CONF_JOIN_FAILED = 9219,
    WM_WBN_USER_LIST = 9220,
    WM_WBN_OPERATOR_ADDED = 9221,
    WM_WBN_OPERATOR_REMOVED = 9222,
    WM_WBN_USER_QUIT = 9224,
    WM_WBN_USER_DELETED = 9225,
    WM_WBN_CONF_QUIT = 9226,
    WM_WBN_CONF_END = 9227,
    WM_WBN_CONF_END_NTF = 9228,
    WM_WBN_SHOW_MEMBER_MANAGE = 9229,
};

// ---- life cycle and settings ----
// Once per process: starts the engine, creates the hidden message sink and
// hands it to the engine. Later calls do nothing, also after QuitWb.
INKPANEL_API void InitWb();
// Stops the engine and destroys the sink; the library stays marked initialised.
INKPANEL_API void QuitWb();
// 1 once InitWb has run, else 0.
INKPANEL_API int IsWbInited();
// The language of the library's texts for a host that does not set the
// translator's itself: 2 Japanese, 1 English, anything else Chinese, from the
// host program's "i18n" folder.
INKPANEL_API void SetLanType(int nLanType);
INKPANEL_API void SetWbVeradeType(int bVeradeType);
// Stores the host window that receives the whiteboard notifications and
// returns the same handle.
INKPANEL_API HWND SetWbNotifyWnd(HWND hWnd);
INKPANEL_API void SetConnSessionId(unsigned nSession);
// Reaches the engine only until InitWb has run.
INKPANEL_API void MtApiMsgNotify(unsigned nEvent, unsigned char* pBody1, unsigned char* pBody2, unsigned nLen1,
                                 unsigned nLen2, unsigned nUnused);
INKPANEL_API void SetAccountE164(const char* pszE164);
INKPANEL_API void SetEnableWb(int bEnable);

// ---- the whiteboard window ----
INKPANEL_API int IsWbWndExsit();
INKPANEL_API int BringWbWndToTop();

// ---- the video conference around the whiteboard ----
// Non-zero: a multipoint conference; zero: a point-to-point call.
INKPANEL_API void NotifyVideoConfStart(int bMultipoint);
INKPANEL_API void NotifyVideoConfEnd(int nUnused);
INKPANEL_API void SetP2PVideoConfCallId(const char* pszCallId);
INKPANEL_API void SetP2PVideoConfCallerName(const char* pszName);
INKPANEL_API void SetMultiVideoConfInfo(const tagTMtConfInfo_Api* ptInfo);
// Whether this terminal manages the video conference; 0 also closes the
// operator-request dialog, refusing what it lists.
INKPANEL_API void SetVideoConfManager(BOOL bManager);

// ---- the data conference ----
INKPANEL_API int CreateWbConf(const tagTDCSCreateConf_Api* ptConf);
INKPANEL_API void HardMTInWbConfNtf(const tagTDCSCreateConfResult_Api* ptResult, const char* pszAccount);
INKPANEL_API const char* GetWbConfId();
INKPANEL_API int QuitWbConf(const char* pszDcsConfId, unsigned nReason, int bForce);
INKPANEL_API int EndWbConf(const char* pszDcsConfId, int bForce);
INKPANEL_API int IsWbConfCalling();
INKPANEL_API int IsInWbConf();
INKPANEL_API int AddWbOperator(const tagTDCSOperator_Api* ptOper);
INKPANEL_API int DelWbOperator(const tagTDCSOperator_Api* ptOper);
INKPANEL_API int GetWbConfUserList(std::vector<tagTDCSConfUserInfo_Api>* pList);

// ---- tabs and saving ----
// The tab's name, owned by the engine until the tab is renamed or removed.
INKPANEL_API const wchar_t* GetWbTabName(const CUIString* pstrTab);
INKPANEL_API int IsDcsWbNeedSave(int* pbMore, CUIString* pstrTab);
INKPANEL_API int SaveWbTabToImage(const CUIString* pstrTab, const CUIString* pstrPath);
INKPANEL_API int SaveAllWbTabToImage(const CUIString* pstrFolder);
// The picture save folder, owned by the library until that folder changes.
INKPANEL_API const wchar_t* GetWbSavePath();
INKPANEL_API void SetWbNeedAutoSave(int bNeed);
