// A window's client area as the screen shows it: the count of its dark (text) pixels, and with
// VELMORA_TEST_OUT set a 24-bit BMP of it under that name.
#pragma once
#include <windows.h>

#include <string>

// Copies the client area into a 24-bit DIB section whose memory serves both the dark-pixel count
// and the optional file. An empty client area returns 0 before any DC is taken, and a file that
// cannot be created leaves the count unaffected.
inline int KeepWindowShot(HWND hWnd, const wchar_t* pszName)
{
    RECT rc = {};
    GetClientRect(hWnd, &rc);
    if (rc.right <= 0 || rc.bottom <= 0)
        return 0;
    HDC hdc = GetDC(hWnd);
    HDC mem = CreateCompatibleDC(hdc);
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = rc.right;
    // A positive height stores rows bottom-up, as a BMP file does, so the bits are written
    // unchanged.
    bi.bmiHeader.biHeight = rc.bottom;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 24;
    void* pBits = nullptr;
    HBITMAP hbm = CreateDIBSection(hdc, &bi, DIB_RGB_COLORS, &pBits, nullptr, 0);
    HGDIOBJ old = SelectObject(mem, hbm);
    BitBlt(mem, 0, 0, rc.right, rc.bottom, hdc, 0, 0, SRCCOPY);
    // GDI may batch the blit; flush it before reading the bits directly.
    GdiFlush();
    // Rows are padded to four bytes: 175 pixels take 525 bytes, so 528.
    const DWORD dwRow = ((static_cast<DWORD>(rc.right) * 3 + 3) / 4) * 4;
    int nDark = 0;
    for (int y = 0; y < rc.bottom; ++y)
        for (int x = 0; x < rc.right; ++x)
        {
            const BYTE* p = static_cast<const BYTE*>(pBits) + y * dwRow + x * 3;
            // All three channels must be below 90, so saturated colours don't count.
            nDark += (p[0] < 90 && p[1] < 90 && p[2] < 90) ? 1 : 0;
        }
    wchar_t szOut[MAX_PATH] = {};
    if (GetEnvironmentVariableW(L"VELMORA_TEST_OUT", szOut, MAX_PATH) && szOut[0])
    {
        BITMAPFILEHEADER bf = {};
        bf.bfType = 0x4D42;
        bf.bfOffBits = sizeof(bf) + sizeof(bi.bmiHeader);
        bf.bfSize = bf.bfOffBits + dwRow * rc.bottom;
        const std::wstring path = std::wstring(szOut) + L"\\" + pszName + L".bmp";
        HANDLE hf = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        if (hf != INVALID_HANDLE_VALUE)
        {
            DWORD dw = 0;
            WriteFile(hf, &bf, sizeof(bf), &dw, nullptr);
            WriteFile(hf, &bi.bmiHeader, sizeof(bi.bmiHeader), &dw, nullptr);
            WriteFile(hf, pBits, dwRow * rc.bottom, &dw, nullptr);
            CloseHandle(hf);
        }
    }
    // Deselect the bitmap first: GDI won't delete one still selected into a DC.
    SelectObject(mem, old);
    DeleteObject(hbm);
    DeleteDC(mem);
    ReleaseDC(hWnd, hdc);
    return nDark;
}
