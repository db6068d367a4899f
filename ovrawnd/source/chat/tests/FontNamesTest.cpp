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
    for (const Case& c : cases)
        EXPECT_EQ(c.eList, ClassifyFontFace(c.pszFace, c.pszScript, c.dwType)) << (&c - cases);
}

TEST(ChatFontNames, InstalledFacesAreListedOnceAndBounded)
{
    EnumInstalledFonts();
    const TChatFontNames& names = GetChatFontNames();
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
