// Two OLE controls built only for the host tests: a windowless one registered
// with a program id, a windowed one, and a third class served only through
// DllGetClassObject. What each saw is kept in counters the tests read.
#pragma once
#include <windows.h>
#include <stdint.h>

// {6A0F4C11-3B2E-4C71-9E0A-5D1B7C2E4F01}
#define AXTEST_WINDOWLESS_CLSID_TEXT L"{6A0F4C11-3B2E-4C71-9E0A-5D1B7C2E4F01}"
// {6A0F4C11-3B2E-4C71-9E0A-5D1B7C2E4F02}
#define AXTEST_WINDOWED_CLSID_TEXT L"{6A0F4C11-3B2E-4C71-9E0A-5D1B7C2E4F02}"
// {6A0F4C11-3B2E-4C71-9E0A-5D1B7C2E4F03}: never registered
#define AXTEST_MODULEONLY_CLSID_TEXT L"{6A0F4C11-3B2E-4C71-9E0A-5D1B7C2E4F03}"
// {6A0F4C11-3B2E-4C71-9E0A-5D1B7C2E4F04}: a windowed control that answers as the
// web browser does (navigation, the event connection point, accelerators); never registered
#define AXTEST_BROWSER_CLSID_TEXT L"{6A0F4C11-3B2E-4C71-9E0A-5D1B7C2E4F04}"
#define AXTEST_WINDOWLESS_PROGID L"LumoraTest.WindowlessControl"
#define AXTEST_WINDOWED_PROGID L"LumoraTest.WindowedControl"

// The windowless control paints its bounds this colour (0x00BBGGRR) and claims
// only their left half as its hit area.
#define AXTEST_WINDOWLESS_COLOUR RGB(200, 30, 40)
#define AXTEST_WINDOWED_COLOUR RGB(20, 160, 60)

struct AxTestStats {
    LONG objects;        // live objects
    LONG draws;          // IViewObject::Draw calls
    LONG mouseMessages;  // mouse messages through OnWindowMessage
    LONG keyMessages;    // key messages through OnWindowMessage
    LONG windowlessActivations;
    LONG windowedActivations;
    LONG extentCx, extentCy;  // last SetExtent, HIMETRIC
    RECT lastObjectRect;      // last SetObjectRects position
    HWND windowedChild;       // the windowed control's own window
    LONG navigations;         // the test browser's Navigate2 calls
    wchar_t lastUrl[256];     // and the last URL
    LONG advises, unadvises;  // connections to its events
    LONG accelerators;        // keys handed to its TranslateAccelerator
    IDispatch* sink;          // the connected event sink, not referenced
};

typedef void(WINAPI* AxTestGetStatsFn)(AxTestStats*);
typedef void(WINAPI* AxTestResetFn)();
