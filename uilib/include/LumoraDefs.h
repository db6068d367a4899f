// Shared definitions of the LumoraCore UI library: export macro, input events,
// find flags, control flags and state bits.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <windowsx.h>
#include <commctrl.h>
#include <tchar.h>
#include <stddef.h>
#include <stdint.h>

#if defined(LUMORA_STATIC)
#define LUMORA_API
#elif defined(LUMORA_EXPORTS)
#define LUMORA_API __declspec(dllexport)
#else
#define LUMORA_API __declspec(dllimport)
#endif

#ifndef MK_ALT
#define MK_ALT 0x20
#endif
#ifndef OCM__BASE
#define OCM__BASE (WM_USER + 0x1c00)
#endif

namespace LumoraCore {

class CControlUI;
class CPaintManagerUI;

// Input event codes handed to CControlUI::Event. Codes 9 to 19 are the mouse range.
enum {
    EVT_KEYDOWN = 3,
    EVT_KEYUP = 4,
    EVT_CHAR = 5,
    EVT_SYSKEY = 6,
    EVT_MOUSEMOVE = 9,
    EVT_MOUSELEAVE = 10,
    EVT_MOUSEENTER = 11,
    EVT_MOUSEHOVER = 12,
    EVT_BUTTONDOWN = 13,
    EVT_BUTTONUP = 14,
    EVT_RBUTTONDOWN = 15,
    EVT_RBUTTONUP = 16,
    EVT_DBLCLICK = 17,
    EVT_CONTEXTMENU = 18,
    EVT_SCROLLWHEEL = 19,
    EVT_KILLFOCUS = 21,
    EVT_SETFOCUS = 22,
    EVT_WINDOWSIZE = 23,
    EVT_SETCURSOR = 24,
    EVT_TIMER = 25,
    EVT__MOUSEBEGIN = EVT_MOUSEMOVE,
    EVT__MOUSEEND = EVT_SCROLLWHEEL
};

// FindControl flags.
enum : UINT {
    FIND_ALL = 0x00000000,
    FIND_VISIBLE = 0x00000001,
    FIND_ENABLED = 0x00000002,
    FIND_HITTEST = 0x00000004,
    FIND_TOP_FIRST = 0x00000008,
    FIND_ME_FIRST = 0x80000000
};

// Control flags (GetControlFlags).
enum : UINT {
    FLAG_TABSTOP = 0x00000001,
    FLAG_SETCURSOR = 0x00000002
};

// State bits of control parts.
enum : UINT {
    STATE_FOCUSED = 0x00000001,
    STATE_SELECTED = 0x00000002,
    STATE_DISABLED = 0x00000004,
    STATE_HOT = 0x00000008,
    STATE_PUSHED = 0x00000010,
    STATE_CAPTURED = 0x00000040
};

// The input record the paint manager hands to a control.
typedef struct tagTEventUI {
    int Type;
    CControlUI* pSender;
    DWORD dwTimestamp;
    POINT ptMouse;
    WCHAR chKey;
    WORD wKeyState;
    WPARAM wParam;
    LPARAM lParam;
} TEventUI;

// Private window messages of the library, kept at the top of the WM_APP range
// so that a program's own WM_APP + n messages to the same window never reach
// the library's handlers.
enum {
    WMU_DELAYED_CLEANUP = WM_APP + 0x3F01,
    WMU_ASYNC_NOTIFY = WM_APP + 0x3F02
};

typedef CControlUI*(CALLBACK* FINDCONTROLPROC)(CControlUI*, LPVOID);
typedef CControlUI*(*LPCREATECONTROL)(LPCWSTR pstrType);

}  // namespace LumoraCore
