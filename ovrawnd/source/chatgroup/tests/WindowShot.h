// A window's picture for a person to look at, written only when VELMORA_SHOT_DIR is set.
#pragma once

#include <windows.h>

#include <string>

namespace cgkit {

inline void PumpWindowMessages(DWORD dwMs)
{
    const DWORD dwStart = GetTickCount();
    do
    {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        Sleep(5);
    } while (GetTickCount() - dwStart < dwMs);
}

// With VELMORA_SHOT_DIR set, the window's picture is written there as a BMP, to be looked at.
inline void SaveShot(HWND hWnd, const wchar_t* pszName)
{
    wchar_t szDir[MAX_PATH] = {};
    if (!GetEnvironmentVariableW(L"VELMORA_SHOT_DIR", szDir, MAX_PATH))
        return;
    PumpWindowMessages(100);
    // With VELMORA_SHOT_HOLD the window stays up that many milliseconds, for a look from outside.
    wchar_t szHold[16] = {};
    if (GetEnvironmentVariableW(L"VELMORA_SHOT_HOLD", szHold, 16))
        PumpWindowMessages(static_cast<DWORD>(_wtoi(szHold)));
    RECT rc;
    GetWindowRect(hWnd, &rc);
    const int w = rc.right - rc.left, h = rc.bottom - rc.top;
    HDC hScreen = GetDC(nullptr);
    HDC hMem = CreateCompatibleDC(hScreen);
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* pBits = nullptr;
    HBITMAP hBmp = CreateDIBSection(hMem, &bi, DIB_RGB_COLORS, &pBits, nullptr, 0);
    HGDIOBJ hOld = SelectObject(hMem, hBmp);
    // What the screen shows, as a person sees it.
    BitBlt(hMem, 0, 0, w, h, hScreen, rc.left, rc.top, SRCCOPY);
    SelectObject(hMem, hOld);
    std::wstring path = std::wstring(szDir) + L"\\" + pszName + L".bmp";
    HANDLE hFile = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (hFile != INVALID_HANDLE_VALUE)
    {
        BITMAPFILEHEADER fh = {};
        fh.bfType = 0x4D42;
        fh.bfOffBits = sizeof(fh) + sizeof(bi.bmiHeader);
        fh.bfSize = fh.bfOffBits + static_cast<DWORD>(w * h * 4);
        DWORD n = 0;
        WriteFile(hFile, &fh, sizeof(fh), &n, nullptr);
        WriteFile(hFile, &bi.bmiHeader, sizeof(bi.bmiHeader), &n, nullptr);
        WriteFile(hFile, pBits, static_cast<DWORD>(w * h * 4), &n, nullptr);
        CloseHandle(hFile);
    }
    DeleteObject(hBmp);
    DeleteDC(hMem);
    ReleaseDC(nullptr, hScreen);
}

}  // namespace cgkit
