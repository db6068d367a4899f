#pragma once
// What the composition and tile tests share: a control painted into pixels they can read.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "ControlUI.h"

namespace confctrltest {

// The control painted over a white canvas of the window's size, as 0xRRGGBB pixels; kept as a bitmap
// file for the reader when the run asks for its output.
inline std::vector<DWORD> PaintOf(LumoraCore::CControlUI* pControl, int cx, int cy, const wchar_t* pszKeep)
{
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = cx;
    bi.bmiHeader.biHeight = -cy;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bmp = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(dc, bmp);
    RECT all = {0, 0, cx, cy};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    pControl->DoPaint(dc, all);
    GdiFlush();
    std::vector<DWORD> px(static_cast<const DWORD*>(bits), static_cast<const DWORD*>(bits) + cx * cy);
    wchar_t szOut[MAX_PATH] = {};
    if (pszKeep && GetEnvironmentVariableW(L"VELMORA_TEST_OUT", szOut, MAX_PATH) && szOut[0])
        if (FILE* f = _wfopen((std::wstring(szOut) + L"\\" + pszKeep).c_str(), L"wb"))
        {
            BITMAPFILEHEADER fh = {};
            fh.bfType = 0x4D42;
            fh.bfOffBits = sizeof(fh) + sizeof(bi.bmiHeader);
            fh.bfSize = fh.bfOffBits + static_cast<DWORD>(px.size() * 4);
            fwrite(&fh, sizeof(fh), 1, f);
            fwrite(&bi.bmiHeader, sizeof(bi.bmiHeader), 1, f);
            fwrite(px.data(), 4, px.size(), f);
            fclose(f);
        }
    for (DWORD& p : px)
        p &= 0xFFFFFF;
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return px;
}

}  // namespace confctrltest
