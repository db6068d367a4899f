/*
 * Checks how installed fonts are sorted into Chinese, Japanese and general lists and when those
 * lists are filled. The lists are shared by the whole program, so one test plants a made-up name
 * in them to see that the start clears it and that the first request fills them anew. Results that
 * depend on the machine's fonts are compared with a listing made here or kept to general rules.
 */
#include <gtest/gtest.h>

#include "chat/FontNames.h"

TEST(ChatFontNames, FacesGoToTheListOfTheirScript)
{
    struct Case
    {
        const wchar_t* pszFace;
        const wchar_t* pszScript;
        DWORD dwType;
        EmFontList eList;
    };
    // The script name picks the list, and several things rule a face out: a raster font, the
    // OEM/DOS script, a PUA name, a leading @ or an empty name. The two Tahoma rows differ in the
    // script alone.
    const Case cases[] = {
        {L"宋体", L"CHINESE_GB2312", TRUETYPE_FONTTYPE, emFontListChinese},
        {L"MS Gothic", L"日本語", TRUETYPE_FONTTYPE, emFontListJapanese},
        {L"MS Mincho", L"日文", TRUETYPE_FONTTYPE, emFontListJapanese},
        {L"Tahoma", L"Western", TRUETYPE_FONTTYPE, emFontListGeneral},
        {L"Tahoma", L"OEM/DOS", TRUETYPE_FONTTYPE, emFontListSkip},
        {L"System", L"Western", RASTER_FONTTYPE, emFontListSkip},
        {L"宋体-PUA", L"CHINESE_GB2312", TRUETYPE_FONTTYPE, emFontListSkip},
        {L"@Arial Unicode MS", L"Western", TRUETYPE_FONTTYPE, emFontListSkip},
        {L"", L"Western", TRUETYPE_FONTTYPE, emFontListSkip},
    };
    // The pointer difference is the row's index, printed to find a failing case.
    for (const Case& c : cases)
        EXPECT_EQ(c.eList, ClassifyFontFace(c.pszFace, c.pszScript, c.dwType)) << (&c - cases);
}

TEST(ChatFontNames, InstalledFacesAreListedOnceAndBounded)
{
    EnumInstalledFonts();
    const TChatFontNames& names = GetChatFontNames();
    // Which scripts are installed varies, so it is enough that one list has something.
    EXPECT_FALSE(names.vecChinese.empty() && names.vecJapanese.empty() && names.vecGeneral.empty());
    EXPECT_LE(names.vecGeneral.size(), 30u);
    for (size_t i = 0; i < names.vecGeneral.size(); ++i)
        for (size_t j = i + 1; j < names.vecGeneral.size(); ++j)
            EXPECT_NE(names.vecGeneral[i], names.vecGeneral[j]);

    // A second load refills rather than adds.
    const size_t nGeneral = names.vecGeneral.size();
    EnumInstalledFonts();
    EXPECT_EQ(nGeneral, GetChatFontNames().vecGeneral.size());
}

// Sets the flag behind lParam when YaHei turns up. Windows may report the family under its Chinese
// or its English name, so both are accepted. Returning 1 keeps the enumeration going.
int CALLBACK OnAnyFamily(const LOGFONTW* pLogFont, const TEXTMETRICW*, DWORD, LPARAM lParam)
{
    const wchar_t* pszFace = pLogFont->lfFaceName;
    if (wcscmp(pszFace, L"微软雅黑") == 0 || wcscmp(pszFace, L"Microsoft YaHei") == 0)
        *reinterpret_cast<bool*>(lParam) = true;
    return 1;
}

TEST(ChatFontNames, TheStartFindsYaHeiAsTheWholeListingDoes)
{
    bool bListed = false;
    HDC hdc = GetDC(nullptr);
    LOGFONTW lf = {};
    // With this character set and an empty face name, the fonts of all character sets are listed.
    lf.lfCharSet = DEFAULT_CHARSET;
    EnumFontFamiliesExW(hdc, &lf, OnAnyFamily, reinterpret_cast<LPARAM>(&bListed), 0);
    ReleaseDC(nullptr, hdc);
    // Either answer is right, depending on the machine; the two ways of looking must agree.
    EXPECT_EQ(bListed, NoteYaHeiFont());
}

TEST(ChatFontNames, TheStartListsNoFacesAndTheFirstAskListsThem)
{
    TChatFontNames fake;
    fake.vecGeneral.push_back(L"No Such Face");
    SetChatFontNames(fake);
    // Drops the planted list; the call to GetChatFontNames below then has to list the real fonts.
    NoteYaHeiFont();
    const TChatFontNames& names = GetChatFontNames();
    EXPECT_FALSE(names.vecChinese.empty() && names.vecJapanese.empty() && names.vecGeneral.empty());
    for (const CUIString& s : names.vecGeneral)
        EXPECT_NE(CUIString(L"No Such Face"), s) << "the start empties what was listed before";
    const std::vector<CUIString>& combined = CombinedFontList(1033);
    EXPECT_EQ(names.vecGeneral.size(), combined.size());
}
