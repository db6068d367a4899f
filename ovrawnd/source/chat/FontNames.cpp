/*
 * Keeps the installed font faces sorted by script, and one combined list made from them, in
 * statics that live as long as the process. GetChatFontNames() enumerates the fonts on first use
 * through EnumInstalledFonts(), and CombinedFontList() joins the lists with the user interface's
 * script first. Whatever replaces the three lists also empties the combined one, which would
 * otherwise go on offering the old faces. IsFontInstalled() looks only into the combined list, so
 * CombinedFontList() has to run before it.
 */
#include "chat/FontNames.h"

#include <algorithm>

#include "setting/IniSettings.h"

namespace {

const size_t kMaxGeneralFaces = 30;

TChatFontNames& Names()
{
    static TChatFontNames s_names;
    return s_names;
}

std::vector<CUIString>& Combined()
{
    static std::vector<CUIString> s_combined;
    return s_combined;
}

// The start lists no faces: a machine's hundreds of families cost it up to
// 130 ms; the first font dialog lists them.
bool& Listed()
{
    static bool s_bListed = false;
    return s_bListed;
}

int CALLBACK OnFaceFound(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM lParam)
{
    *reinterpret_cast<bool*>(lParam) = true;
    // Returning 0 ends the enumeration, as one match is enough.
    return 0;
}

bool Contains(const std::vector<CUIString>& vec, const wchar_t* pszFace)
{
    return std::any_of(vec.begin(), vec.end(), [pszFace](const CUIString& s) { return s == pszFace; });
}

struct TEnumState
{
    bool bYaHei;
};

int CALLBACK OnFontFamily(const LOGFONTW* pLogFont, const TEXTMETRICW*, DWORD dwFontType, LPARAM lParam)
{
    const ENUMLOGFONTEXW* pFont = reinterpret_cast<const ENUMLOGFONTEXW*>(pLogFont);
    const wchar_t* pszFace = pFont->elfLogFont.lfFaceName;
    TEnumState* pState = reinterpret_cast<TEnumState*>(lParam);
    // Windows may report this font under its Chinese or its English name, so both are tried.
    if (wcscmp(pszFace, L"微软雅黑") == 0 || wcscmp(pszFace, L"Microsoft YaHei") == 0)
        pState->bYaHei = true;

    TChatFontNames& names = Names();
    std::vector<CUIString>* pList = nullptr;
    switch (ClassifyFontFace(pszFace, reinterpret_cast<const wchar_t*>(pFont->elfScript), dwFontType))
    {
    case emFontListChinese: pList = &names.vecChinese; break;
    case emFontListJapanese: pList = &names.vecJapanese; break;
    case emFontListGeneral:
        // Once 30 general faces are listed, pList stays null and further ones are dropped; the two
        // script lists have no such limit.
        if (names.vecGeneral.size() < kMaxGeneralFaces)
            pList = &names.vecGeneral;
        break;
    default: break;
    }
    // A family comes once per character set; list it once.
    if (pList && !Contains(*pList, pszFace))
        pList->push_back(pszFace);
    return 1;
}

}  // namespace

EmFontList ClassifyFontFace(const wchar_t* pszFace, const wchar_t* pszScript, DWORD dwFontType)
{
    if (!pszFace || !*pszFace || (dwFontType & RASTER_FONTTYPE))
        return emFontListSkip;
    const wchar_t* pszScriptText = pszScript ? pszScript : L"";
    if (wcscmp(pszScriptText, L"OEM/DOS") == 0)
        return emFontListSkip;
    // These names are tested before the script, so 宋体-PUA is left out even when its script is
    // CHINESE_GB2312.
    static const wchar_t* const kHidden[] = {L"宋体-PUA", L"@宋体-PUA", L"Arial Unicode MS", L"@Arial Unicode MS"};
    for (const wchar_t* pszHidden : kHidden)
        if (wcscmp(pszFace, pszHidden) == 0)
            return emFontListSkip;
    if (wcscmp(pszScriptText, L"CHINESE_GB2312") == 0)
        return emFontListChinese;
    if (wcscmp(pszScriptText, L"日文") == 0 || wcscmp(pszScriptText, L"日本語") == 0)
        return emFontListJapanese;
    return emFontListGeneral;
}

void EnumInstalledFonts()
{
    TChatFontNames& names = Names();
    names.vecChinese.clear();
    names.vecJapanese.clear();
    names.vecGeneral.clear();
    Combined().clear();

    HDC hdc = GetDC(nullptr);
    LOGFONTW lf = {};
    // DEFAULT_CHARSET with an empty face name asks for every family in every character set.
    lf.lfCharSet = DEFAULT_CHARSET;
    TEnumState state = {false};
    EnumFontFamiliesExW(hdc, &lf, OnFontFamily, reinterpret_cast<LPARAM>(&state), 0);
    ReleaseDC(nullptr, hdc);
    Listed() = true;
    if (state.bYaHei)
        CIniSettings::Instance().SetYaHei();
}

bool NoteYaHeiFont()
{
    Names() = TChatFontNames();
    Combined().clear();
    Listed() = false;
    bool bFound = false;
    HDC hdc = GetDC(nullptr);
    for (const wchar_t* pszFace : {L"微软雅黑", L"Microsoft YaHei"})
    {
        LOGFONTW lf = {};
        lf.lfCharSet = DEFAULT_CHARSET;
        // At most 31 characters are copied, so the zeroed structure keeps its terminator.
        wcsncpy(lf.lfFaceName, pszFace, LF_FACESIZE - 1);
        if (!bFound)
            EnumFontFamiliesExW(hdc, &lf, OnFaceFound, reinterpret_cast<LPARAM>(&bFound), 0);
    }
    ReleaseDC(nullptr, hdc);
    if (bFound)
        CIniSettings::Instance().SetYaHei();
    return bFound;
}

const TChatFontNames& GetChatFontNames()
{
    if (!Listed())
        EnumInstalledFonts();
    return Names();
}

void SetChatFontNames(const TChatFontNames& names)
{
    Names() = names;
    Combined().clear();
    Listed() = true;
}

const std::vector<CUIString>& CombinedFontList(LANGID wUiLanguage)
{
    std::vector<CUIString>& vec = Combined();
    // The language counts only while the list is being built: a filled list is returned in the
    // order it has, whatever language is passed.
    if (!vec.empty())
        return vec;
    const TChatFontNames& names = GetChatFontNames();
    // A face found in two lists keeps its first place: for 1041, one that is both Japanese and
    // Chinese stands among the Japanese faces.
    auto append = [&vec](const std::vector<CUIString>& from) {
        for (const CUIString& s : from)
            if (!Contains(vec, s))
                vec.push_back(s);
    };
    if (wUiLanguage == 2052)
    {
        append(names.vecChinese);
        append(names.vecJapanese);
    }
    else if (wUiLanguage == 1041)
    {
        append(names.vecJapanese);
        append(names.vecChinese);
    }
    append(names.vecGeneral);
    return vec;
}

bool IsFontInstalled(const CUIString& strFace) { return Contains(Combined(), strFace); }
