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

// Refills the lists from the installed font families of every character set;
// an installed Microsoft YaHei face is recorded in login.ini, so that the
// windows use it.
void LoadInstalledFontNames();
const TChatFontNames& GetChatFontNames();
