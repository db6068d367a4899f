// Files as the shell hands them over in a drop or a copy: a DROPFILES block of
// wide paths, each ended, then an empty one.
#pragma once

#include <windows.h>
#include <shlobj.h>

#include <cstring>
#include <string>
#include <vector>

inline HGLOBAL MakeShellDrop(const std::vector<std::wstring>& paths)
{
    size_t nChars = 1;
    for (const std::wstring& p : paths)
        nChars += p.size() + 1;
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + nChars * sizeof(wchar_t));
    if (!h)
        return nullptr;
    auto* pDrop = static_cast<DROPFILES*>(GlobalLock(h));
    pDrop->pFiles = sizeof(DROPFILES);
    pDrop->fWide = TRUE;
    wchar_t* pText = reinterpret_cast<wchar_t*>(pDrop + 1);
    for (const std::wstring& p : paths)
    {
        memcpy(pText, p.c_str(), p.size() * sizeof(wchar_t));
        pText += p.size() + 1;
    }
    GlobalUnlock(h);
    return h;
}

// Files copied in the shell: their list and the shell's own data object format.
inline bool CopyAsShellFiles(const std::vector<std::wstring>& paths)
{
    if (!OpenClipboard(nullptr))
        return false;
    EmptyClipboard();
    const bool bList = SetClipboardData(CF_HDROP, MakeShellDrop(paths)) != nullptr;
    const bool bObject =
        SetClipboardData(RegisterClipboardFormatW(L"DataObject"), GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 8)) !=
        nullptr;
    CloseClipboard();
    return bList && bObject;
}
