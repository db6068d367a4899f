// The whiteboard window library as the main program sees it: a flat C
// interface, used only from the host's UI thread.
#pragma once
#include <windows.h>

#if defined(INKPANEL_EXPORTS)
#define INKPANEL_API extern "C" __declspec(dllexport)
#else
#define INKPANEL_API extern "C" __declspec(dllimport)
#endif

// Once per process: marks the library initialised and creates its hidden
// message sink window. Later calls do nothing, also after QuitWb.
INKPANEL_API void InitWb();
// Destroys the message sink; the library stays marked initialised.
INKPANEL_API void QuitWb();
// 1 once InitWb has run, else 0.
INKPANEL_API int IsWbInited();
// Stores the host window that receives the whiteboard notifications and
// returns the same handle.
INKPANEL_API HWND SetWbNotifyWnd(HWND hWnd);
// The language of the library's texts for a host that does not set the
// translator's itself: 2 Japanese, 1 English, anything else Chinese, from the
// host program's "i18n" folder.
INKPANEL_API void SetLanType(int nLanType);

// The video conference's whiteboard: ending it (a point-to-point call ended), leaving it (a multipoint
// conference ended), and whether this terminal manages the video conference (false also closes the
// library's pop-up window). Until the whiteboard windows exist they keep only what they were told.
INKPANEL_API void EndWbConf(const char* pszDcsConfId, int bEndForAll);
INKPANEL_API void QuitWbConf(const char* pszDcsConfId, int bNotifyPeer, int bQuietly);
INKPANEL_API void SetVideoConfManager(BOOL bManager);
INKPANEL_API BOOL IsVideoConfManager();
