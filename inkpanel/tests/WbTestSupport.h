// What the whiteboard window tests share: pumping the thread's messages until
// a condition holds, clicks posted where a control is, and a fixture that
// points the UI library at the product resource library and the language files.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include "AppWindow.h"
#include "ITranslator.h"
#include "PaintManagerUI.h"
#include "WbLanguage.h"
#include "WbLibState.h"

inline void Pump()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
    {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

template <class F>
bool PumpUntil(F f, DWORD dwMs = 10000)
{
    const DWORD dwStart = GetTickCount();
    while (!f())
    {
        if (GetTickCount() - dwStart > dwMs)
            return false;
        Pump();
        Sleep(5);
    }
    return true;
}

inline void ClickAt(HWND h, const RECT& rc)
{
    const LPARAM lp = MAKELPARAM((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
    PostMessageW(h, WM_MOUSEMOVE, 0, lp);
    PostMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, lp);
    PostMessageW(h, WM_LBUTTONUP, 0, lp);
}

inline LumoraCore::CControlUI* Ctl(LumoraCore::CAppWindow* p, const wchar_t* pszName)
{
    return p->GetPaintManagerPtr()->FindControl(pszName);
}

inline RECT WindowRectOf(HWND h)
{
    RECT rc = {};
    GetWindowRect(h, &rc);
    return rc;
}

// The window object behind a handle of the UI library.
template <class T>
T* WindowObject(HWND h)
{
    return h ? dynamic_cast<T*>(reinterpret_cast<LumoraCore::CAppWindow*>(GetWindowLongPtrW(h, GWLP_USERDATA)))
             : nullptr;
}

class WbWindowsFixture : public ::testing::Test
{
protected:
    void SetUpLibrary()
    {
        using namespace LumoraCore;
        CPaintManagerUI::SetInstance(GetModuleHandleW(nullptr));
        ASSERT_NE(nullptr, WbResourceLibrary()) << "ovraresource.dll";
        CPaintManagerUI::SetResourceDll(WbResourceLibrary());
        CPaintManagerUI::SetResourceIndexFileName(L"..\\..\\bin\\res\\resource.ini");
        if (ITranslator* p = WbTranslator())
        {
            p->Init(VELMORA_TEST_DATA L"\\", L"chinese");
            p->SetLanguage(L"english");
        }
    }
};
