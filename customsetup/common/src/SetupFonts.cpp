/*
 * Finds out whether the Microsoft YaHei font is installed by having GDI call FontProc for the
 * fonts it lists. The answer comes back through a bool whose address travels in lParam.
 */
#include "SetupFonts.h"

#include <windows.h>

#include <cwchar>

namespace {

int CALLBACK FontProc(const LOGFONTW* pFont, const TEXTMETRICW*, DWORD dwType, LPARAM lParam)
{
    const ENUMLOGFONTEXW* pEx = reinterpret_cast<const ENUMLOGFONTEXW*>(pFont);
    if ((dwType & RASTER_FONTTYPE) || wcscmp(pEx->elfScript, L"OEM/DOS") == 0)
        return 1;
    const wchar_t* pszFace = pFont->lfFaceName;
    for (const wchar_t* p : {L"宋体-PUA", L"@宋体-PUA", L"Arial Unicode MS", L"@Arial Unicode MS"})
        if (wcscmp(pszFace, p) == 0)
            return 1;
    // The font may be listed under its Chinese or its English name.
    if (wcscmp(pszFace, L"微软雅黑") == 0 || wcscmp(pszFace, L"Microsoft YaHei") == 0)
        *reinterpret_cast<bool*>(lParam) = true;
    // Zero would stop the enumeration.
    return 1;
}

}  // namespace

namespace SetupFonts
{

bool HasYaHei()
{
    bool bYaHei = false;
    HDC hdc = GetDC(nullptr);
    LOGFONTW lf = {};
    lf.lfCharSet = DEFAULT_CHARSET;
    EnumFontFamiliesExW(hdc, &lf, FontProc, reinterpret_cast<LPARAM>(&bYaHei), 0);
    ReleaseDC(nullptr, hdc);
    return bYaHei;
}

}  // namespace SetupFonts
