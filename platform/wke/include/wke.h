/*
 * Lets a host program embed a small web view through plain C functions and opaque handles. The
 * host calls wkeInitializeEx first, makes a view, registers its callbacks and then loads an
 * address. A load first asks the navigation callback, later paints through the paint callback and
 * then reports to the finish callback. Input goes in through the wkeFire functions, whose result
 * says whether the view used the event. Finished loads reach the view as window messages, so the
 * thread that made it has to run a message loop.
 */
#pragma once
// The web view engine's flat interface, as the meeting web view binds it by
// name from WebKit.dll. One view per window thread: every call and callback
// runs on the thread that made the view.
#include <winsock2.h>
#include <windows.h>

#ifdef WKE_EXPORTS
// extern "C" keeps C++ decoration off the exported names, which binding by name depends on.
#define WKE_API extern "C" __declspec(dllexport)
#else
#define WKE_API extern "C" __declspec(dllimport)
#endif
#define WKE_CALL __cdecl

typedef struct _tagWkeWebView* wkeWebView;
typedef struct _tagWkeString* wkeString;
typedef struct _tagWkeSettings
{
    int reserved;
} wkeSettings;

typedef struct
{
    int x;
    int y;
    int w;
    int h;
} wkeRect;

enum wkeLoadingResult
{
    WKE_LOADING_SUCCEEDED = 0,
    WKE_LOADING_FAILED = 1,
    WKE_LOADING_CANCELED = 2,
};

enum wkeNavigationType
{
    WKE_NAVIGATION_TYPE_LINKCLICK = 0,
    WKE_NAVIGATION_TYPE_OTHER = 5,
};

enum wkeCursorInfoType
{
    WkeCursorInfoPointer = 0,
    WkeCursorInfoHand = 2,
};

// Mouse flags, as wParam's key bits.
enum
{
    WKE_LBUTTON = 0x01,
    WKE_RBUTTON = 0x02,
    WKE_SHIFT = 0x04,
    WKE_CONTROL = 0x08,
    WKE_MBUTTON = 0x10,
};

// hdc is the view's own memory DC, not one of the host's window, so the host has to copy the given
// rectangle to the screen itself.
typedef void(WKE_CALL* wkePaintUpdatedCallback)(wkeWebView webView, void* param, const HDC hdc, int x, int y, int cx,
                                                 int cy);
// False cancels the navigation.
typedef bool(WKE_CALL* wkeNavigationCallback)(wkeWebView webView, void* param, int navigationType, wkeString url);
// Both strings end with the call, so text to be kept is copied out through wkeGetStringW first.
// result is a wkeLoadingResult.
typedef void(WKE_CALL* wkeLoadingFinishCallback)(wkeWebView webView, void* param, const wkeString url, int result,
                                                  const wkeString failedReason);

WKE_API void WKE_CALL wkeInitializeEx(const wkeSettings* settings);
WKE_API void WKE_CALL wkeFinalize();
WKE_API wkeWebView WKE_CALL wkeCreateWebView();
WKE_API void WKE_CALL wkeDestroyWebView(wkeWebView webView);
WKE_API void WKE_CALL wkeSetHandle(wkeWebView webView, HWND hWnd);
WKE_API void WKE_CALL wkeSetUserAgent(wkeWebView webView, const char* userAgent);
WKE_API void WKE_CALL wkeOnPaintUpdated(wkeWebView webView, wkePaintUpdatedCallback callback, void* param);
WKE_API void WKE_CALL wkeOnNavigation(wkeWebView webView, wkeNavigationCallback callback, void* param);
WKE_API void WKE_CALL wkeOnLoadingFinish(wkeWebView webView, wkeLoadingFinishCallback callback, void* param);
WKE_API void WKE_CALL wkeLoadURLW(wkeWebView webView, const wchar_t* url);
WKE_API void WKE_CALL wkeResize(wkeWebView webView, int w, int h);
// The view keeps ownership, and an accepted wkeResize replaces the DC, so ask again after
// resizing.
WKE_API HDC WKE_CALL wkeGetViewDC(wkeWebView webView);
WKE_API void WKE_CALL wkeFocus(wkeWebView webView);
WKE_API void WKE_CALL wkeUnfocus(wkeWebView webView);
WKE_API bool WKE_CALL wkeFireMouseEvent(wkeWebView webView, unsigned int message, int x, int y, unsigned int flags);
WKE_API bool WKE_CALL wkeFireMouseWheelEvent(wkeWebView webView, int x, int y, int delta, unsigned int flags);
WKE_API bool WKE_CALL wkeFireContextMenuEvent(wkeWebView webView, int x, int y, unsigned int flags);
WKE_API bool WKE_CALL wkeFireKeyDownEvent(wkeWebView webView, unsigned int virtualKeyCode, unsigned int flags,
                                          bool systemKey);
WKE_API bool WKE_CALL wkeFireKeyUpEvent(wkeWebView webView, unsigned int virtualKeyCode, unsigned int flags,
                                        bool systemKey);
WKE_API bool WKE_CALL wkeFireKeyPressEvent(wkeWebView webView, unsigned int charCode, unsigned int flags,
                                           bool systemKey);
WKE_API int WKE_CALL wkeGetCursorInfoType(wkeWebView webView);
WKE_API wkeRect WKE_CALL wkeGetCaret(wkeWebView webView);
WKE_API const wchar_t* WKE_CALL wkeGetStringW(wkeString string);
