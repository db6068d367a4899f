// What the whiteboard window tests share: pumping the thread's messages until
// a condition holds, clicks posted where a control is, and a fixture that
// points the UI library at the product resource library and the language files.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>
#include <functional>
#include <string>
#include <vector>

#include "AppWindow.h"
#include "ControlUI.h"
#include "ITranslator.h"
#include "PaintManagerUI.h"
#include "WbLanguage.h"
#include "WbLibState.h"
#include "notice/WbMessageBoxDlg.h"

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

// This thread's first window of the class, the visible ones only unless
// asked; null when none. FindWindowW searches the whole desktop, which the
// programs of a shared test lane share.
inline HWND FindThreadWindow(const wchar_t* pszClass, bool bVisibleOnly = true)
{
    struct TFind
    {
        const wchar_t* pszClass;
        bool bVisibleOnly;
        HWND hFound;
        static BOOL CALLBACK Visit(HWND h, LPARAM lp)
        {
            TFind* p = reinterpret_cast<TFind*>(lp);
            wchar_t sz[64] = {};
            GetClassNameW(h, sz, 64);
            if (wcscmp(sz, p->pszClass) != 0 || (p->bVisibleOnly && !IsWindowVisible(h)))
                return TRUE;
            p->hFound = h;
            return FALSE;
        }
    } find = {pszClass, bVisibleOnly, nullptr};
    EnumThreadWindows(GetCurrentThreadId(), TFind::Visit, reinterpret_cast<LPARAM>(&find));
    return find.hFound;
}

// The thread's visible message box, while its modal run goes on; null when none.
inline HWND FindShownBox() { return FindThreadWindow(L"CWbMessageBoxDlg"); }

// The window object behind a handle of the UI library.
template <class T>
T* WindowObject(HWND h)
{
    return h ? dynamic_cast<T*>(reinterpret_cast<LumoraCore::CAppWindow*>(GetWindowLongPtrW(h, GWLP_USERDATA)))
             : nullptr;
}

// The type and the text of a box shown while its modal run goes on; -1 and empty when none.
inline int BoxType(HWND hBox)
{
    auto* p = WindowObject<CWbMessageBoxDlg>(hBox);
    return p ? p->GetType() : -1;
}

inline std::wstring BoxText(HWND hBox)
{
    auto* p = WindowObject<CWbMessageBoxDlg>(hBox);
    LumoraCore::CControlUI* pText = p ? Ctl(p, L"TipTxt") : nullptr;
    return pText ? std::wstring(static_cast<LPCWSTR>(pText->GetText())) : std::wstring();
}

// A click on the named control of a window of the UI library.
inline void ClickControl(HWND h, const wchar_t* pszName)
{
    auto* p = WindowObject<LumoraCore::CAppWindow>(h);
    LumoraCore::CControlUI* pControl = p ? Ctl(p, pszName) : nullptr;
    ASSERT_NE(nullptr, pControl) << pszName;
    ClickAt(h, pControl->GetPos());
}

// Answers the boxes shown while the code under test runs them modally, one
// answer per box in order: an optional step first (selecting a choice, a
// click elsewhere), then a click on the named button. What each box showed is kept.
struct TBoxAnswer
{
    std::wstring strButton;
    std::function<void(HWND hBox)> fnBefore;
};

struct TBoxSeen
{
    int nType;
    std::wstring strText;
};

class CBoxAnswerer
{
public:
    explicit CBoxAnswerer(std::vector<TBoxAnswer> answers) : m_answers(std::move(answers))
    {
        Current() = this;
        m_idTimer = SetTimer(nullptr, 0, 50, Tick);
    }
    ~CBoxAnswerer()
    {
        KillTimer(nullptr, m_idTimer);
        Current() = nullptr;
    }
    std::vector<TBoxSeen> seen;
    bool Done() const { return m_nNext >= m_answers.size(); }

private:
    static CBoxAnswerer*& Current()
    {
        static CBoxAnswerer* s_p = nullptr;
        return s_p;
    }
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD)
    {
        CBoxAnswerer* p = Current();
        HWND hBox = FindShownBox();
        if (!p || !hBox || hBox == p->m_hAnswered || p->Done())
            return;
        p->m_hAnswered = hBox;
        p->seen.push_back({BoxType(hBox), BoxText(hBox)});
        const TBoxAnswer& a = p->m_answers[p->m_nNext++];
        if (a.fnBefore)
            a.fnBefore(hBox);
        ClickControl(hBox, a.strButton.c_str());
    }

    std::vector<TBoxAnswer> m_answers;
    size_t m_nNext = 0;
    HWND m_hAnswered = nullptr;
    UINT_PTR m_idTimer = 0;
};

// With VELMORA_TEST_OUT set, the window as the screen shows it goes to NAME.bmp there.
inline void SaveWindowShot(HWND h, const wchar_t* pszName)
{
    wchar_t szOut[MAX_PATH] = {};
    if (!GetEnvironmentVariableW(L"VELMORA_TEST_OUT", szOut, MAX_PATH) || !IsWindow(h))
        return;
    RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    Pump();
    const RECT rc = WindowRectOf(h);
    const int cx = rc.right - rc.left, cy = rc.bottom - rc.top;
    HDC hScreen = GetDC(nullptr);
    HDC hMem = CreateCompatibleDC(hScreen);
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = cx;
    bi.bmiHeader.biHeight = cy;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* pBits = nullptr;
    HBITMAP hBmp = CreateDIBSection(hScreen, &bi, DIB_RGB_COLORS, &pBits, nullptr, 0);
    HGDIOBJ hOld = SelectObject(hMem, hBmp);
    BitBlt(hMem, 0, 0, cx, cy, hScreen, rc.left, rc.top, SRCCOPY);
    SelectObject(hMem, hOld);
    const std::wstring strPath = std::wstring(szOut) + L"\\" + pszName + L".bmp";
    HANDLE hFile = CreateFileW(strPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (hFile != INVALID_HANDLE_VALUE)
    {
        const DWORD cbBits = static_cast<DWORD>(cx) * static_cast<DWORD>(cy) * 4;
        BITMAPFILEHEADER fh = {};
        fh.bfType = 0x4D42;
        fh.bfOffBits = sizeof(fh) + sizeof(bi.bmiHeader);
        fh.bfSize = fh.bfOffBits + cbBits;
        DWORD dw = 0;
        WriteFile(hFile, &fh, sizeof(fh), &dw, nullptr);
        WriteFile(hFile, &bi.bmiHeader, sizeof(bi.bmiHeader), &dw, nullptr);
        WriteFile(hFile, pBits, cbBits, &dw, nullptr);
        CloseHandle(hFile);
    }
    DeleteObject(hBmp);
    DeleteDC(hMem);
    ReleaseDC(nullptr, hScreen);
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
