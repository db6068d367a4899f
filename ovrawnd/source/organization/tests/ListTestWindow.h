// A window of the program's kind for the list and page tests: its paint
// manager handles its messages, pictures come from the resource library and
// texts from the English language file.
#pragma once
#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <string>

#include "ITranslator.h"
#include "PaintManagerUI.h"

// Puts a paint manager on a bare popup window, so that tests can show lists and pages without the
// main window. Create starts GDI+, points the paint manager at the resources and texts, makes the
// window and ties m_pm to it through the window's user data, where WndProc finds it for each
// message. Destroy undoes the tie, the window and GDI+, in that order. The picture helper stands
// apart and works for any window handle.
class CListTestWindow
{
public:
    bool Create(int nWidth, int nHeight)
    {
        Gdiplus::GdiplusStartupInput input;
        Gdiplus::GdiplusStartup(&m_gdiplus, &input, nullptr);
        // Pictures are found through the index beside the resource library.
        static HMODULE s_hResources =
            LoadLibraryExW(VELMORA_BIN_DIR L"\\ovraresource.dll", nullptr, LOAD_LIBRARY_AS_DATAFILE);
        LumoraCore::CPaintManagerUI::SetInstance(GetModuleHandleW(nullptr));
        // The library is held in a static local, so it is loaded once and shared by later windows.
        // Loaded as a data file, it gives its resources without running its code.
        LumoraCore::CPaintManagerUI::SetResourceDll(s_hResources);
        // The index lies in the program folder's res\\, not the tests'.
        LumoraCore::CPaintManagerUI::SetResourceIndexFileName(L"..\\..\\bin\\res\\resource.ini");
        GetLanPtr()->Init(VELMORA_BIN_DIR L"\\i18n", L"english");
        WNDCLASSW wc = {};
        wc.lpfnWndProc = WndProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"VelmoraListTestWindow";
        RegisterClassW(&wc);
        m_hWnd = CreateWindowExW(0, wc.lpszClassName, L"list", WS_POPUP | WS_VISIBLE, 0, 0, nWidth, nHeight, nullptr,
                                 nullptr, wc.hInstance, nullptr);
        // GDI+ is already started at this point. Destroy skips the missing window and still shuts
        // GDI+ down.
        if (!m_hWnd)
            return false;
        m_pm.Init(m_hWnd);
        // Messages sent during CreateWindowExW come before this line, so WndProc finds no manager
        // and gives them to DefWindowProcW.
        SetWindowLongPtrW(m_hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&m_pm));
        // The main window's fonts, which the rows name by number.
        m_pm.SetDefaultFont(L"Tahoma", 12, false, false, false);
        // Rows pick fonts by number, so the order of these calls matters, and the third stays
        // although it repeats the first.
        m_pm.AddFont(L"Tahoma", 12, false, false, false);
        m_pm.AddFont(L"Tahoma", 14, false, false, false);
        m_pm.AddFont(L"Tahoma", 12, false, false, false);
        return true;
    }
    void Destroy()
    {
        LumoraCore::CPaintManagerUI::SetInstance(GetModuleHandleW(nullptr));
        if (m_hWnd)
        {
            // Cleared first, so that the messages DestroyWindow sends go to DefWindowProcW and no
            // longer to m_pm.
            SetWindowLongPtrW(m_hWnd, GWLP_USERDATA, 0);
            DestroyWindow(m_hWnd);
            m_hWnd = nullptr;
        }
        Gdiplus::GdiplusShutdown(m_gdiplus);
    }
    static void Pump()
    {
        MSG msg;
        // Takes messages for all windows of the thread and returns as soon as the queue is empty.
        // It does not wait, so a timer not yet due stays unhandled.
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
    }

    // With VELMORA_TEST_OUT set, the window as a bitmap file there, to look at.
    void SaveShot(const wchar_t* name) { SaveWindowShot(m_hWnd, name); }
    // The same for any window of the test.
    static void SaveWindowShot(HWND m_hWnd, const wchar_t* name)
    {
        const wchar_t* dir = _wgetenv(L"VELMORA_TEST_OUT");
        if (!dir || !IsWindow(m_hWnd))
            return;
        // The picture is copied from the window's own surface, so everything must be painted
        // before the BitBlt.
        RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        Pump();
        UpdateWindow(m_hWnd);
        RECT rc;
        GetClientRect(m_hWnd, &rc);
        HDC wdc = GetDC(m_hWnd);
        HDC dc = CreateCompatibleDC(wdc);
        BITMAPINFO bi = {};
        bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
        bi.bmiHeader.biWidth = rc.right;
        // A positive height means rows run from the bottom up, as a bitmap file stores them, so
        // the bits can be written out unchanged.
        bi.bmiHeader.biHeight = rc.bottom;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        HBITMAP bmp = CreateDIBSection(wdc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
        HGDIOBJ old = SelectObject(dc, bmp);
        BitBlt(dc, 0, 0, rc.right, rc.bottom, wdc, 0, 0, SRCCOPY);
        // GDI may batch its drawing; the flush makes sure the copy has landed before the bits are
        // read directly.
        GdiFlush();
        // At 32 bits a pixel the rows need no padding: 800 by 600 gives 1,920,000 bytes. With
        // headers of 14 and 40 bytes the pixels start at 54 and the file has 1,920,054.
        const DWORD size = static_cast<DWORD>(rc.right * rc.bottom * 4);
        BITMAPFILEHEADER fh = {};
        fh.bfType = 0x4D42;
        fh.bfOffBits = sizeof(fh) + sizeof(bi.bmiHeader);
        fh.bfSize = fh.bfOffBits + size;
        HANDLE f = CreateFileW((std::wstring(dir) + L"\\" + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                               0, nullptr);
        DWORD n = 0;
        WriteFile(f, &fh, sizeof(fh), &n, nullptr);
        WriteFile(f, &bi.bmiHeader, sizeof(bi.bmiHeader), &n, nullptr);
        WriteFile(f, bits, size, &n, nullptr);
        CloseHandle(f);
        // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back
        // first.
        SelectObject(dc, old);
        DeleteObject(bmp);
        DeleteDC(dc);
        ReleaseDC(m_hWnd, wdc);
    }

    HWND m_hWnd = nullptr;
    LumoraCore::CPaintManagerUI m_pm;

private:
    static LRESULT CALLBACK WndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
    {
        auto* pm = reinterpret_cast<LumoraCore::CPaintManagerUI*>(GetWindowLongPtrW(hWnd, GWLP_USERDATA));
        LRESULT lRes = 0;
        // lRes counts only when the manager reports the message as handled; otherwise Windows'
        // default handling gives the result.
        if (pm && pm->MessageHandler(uMsg, wParam, lParam, lRes))
            return lRes;
        return DefWindowProcW(hWnd, uMsg, wParam, lParam);
    }

    ULONG_PTR m_gdiplus = 0;
};
