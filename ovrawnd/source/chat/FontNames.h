#pragma once
// The installed font faces offered by the chat font dialog, by script.
#include <windows.h>

#include <vector>

#include "UIString.h"

struct TChatFontNames
{
    std::vector<CUIString> vecChinese;   // faces of the GB2312 script
    std::vector<CUIString> vecJapanese;  // faces of the Japanese script
    std::vector<CUIString> vecGeneral;   // every other face, at most 30
};

enum EmFontList
{
    emFontListSkip = 0,
    emFontListChinese,
    emFontListJapanese,
    emFontListGeneral,
};

// Which list a face of the given script and font type joins.
EmFontList ClassifyFontFace(const wchar_t* pszFace, const wchar_t* pszScript, DWORD dwFontType);

// Refills the lists (and empties the combined one) from the installed font families of every character set;
// an installed Microsoft YaHei face is recorded in login.ini, so that the
// windows use it.
void EnumInstalledFonts();
// The start's check: records an installed Microsoft YaHei face as above and
// empties the lists, which the first of the calls below fills. True when found.
bool NoteYaHeiFont();
const TChatFontNames& GetChatFontNames();
// Puts these lists in place of the installed ones (tests); the combined list is built anew.
void SetChatFontNames(const TChatFontNames& names);
// The faces the face boxes offer, built once from the three lists: the user interface's own script first
// (2052 Chinese, then Japanese; 1041 Japanese, then Chinese; neither for other languages), then the others.
const std::vector<CUIString>& CombinedFontList(LANGID wUiLanguage);
// The face is in the combined list, exactly; false before a face box was filled.
bool IsFontInstalled(const CUIString& strFace);
