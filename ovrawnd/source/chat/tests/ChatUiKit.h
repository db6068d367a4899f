// What the chat window tests share: GDI+, the product's layouts and language, and a wait on a condition that
// keeps the windows of this thread running.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>
#include <gdiplus.h>

#include "ITranslator.h"
#include "PaintManagerUI.h"
#include "app/OvrawndApp.h"

inline void StartChatUi(ULONG_PTR& gdiplus)
{
    Gdiplus::GdiplusStartupInput input;
    ASSERT_EQ(Gdiplus::Ok, Gdiplus::GdiplusStartup(&gdiplus, &input, nullptr));
    LumoraCore::CPaintManagerUI::SetInstance(GetModuleHandleW(nullptr));
    LumoraCore::CPaintManagerUI::SetResourceDll(GetResourceModule());
    LumoraCore::CPaintManagerUI::SetResourceIndexFileName(VELMORA_BIN_DIR L"\\res\\resource.ini");
    if (ITranslator* p = GetLanPtr())
        p->Init(VELMORA_BIN_DIR L"\\i18n", L"english");
}

inline void PumpChatUi(DWORD dwMs)
{
    const DWORD dwEnd = GetTickCount() + dwMs;
    do
    {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        Sleep(5);
    } while (static_cast<LONG>(dwEnd - GetTickCount()) > 0);
}

template <class Cond>
bool WaitForChatUi(Cond cond, DWORD dwMs)
{
    const DWORD dwEnd = GetTickCount() + dwMs;
    while (!cond())
    {
        if (static_cast<LONG>(dwEnd - GetTickCount()) <= 0)
            return false;
        PumpChatUi(20);
    }
    return true;
}
