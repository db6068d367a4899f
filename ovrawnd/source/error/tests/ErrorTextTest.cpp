#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "ITranslator.h"
#include "error/ErrorText.h"
#include "system/AppPaths.h"

namespace {

const std::wstring kData = VELMORA_TEST_DATA;

std::wstring W(const LumoraCore::CStdString& s)
{
    return s.GetData();
}

class ErrorTextTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ITranslator* translator = GetLanPtr();
        ASSERT_NE(nullptr, translator);
        ASSERT_TRUE(translator->Init((kData + L"\\i18n\\").c_str(), L"english"));
        m_ini = kData + L"\\error.ini";
    }
    std::wstring m_ini;
};

TEST_F(ErrorTextTest, CodesGiveTranslatedOrLiteralTexts)
{
    struct Case { int code; std::wstring text; } cases[] = {
        {9, L"Find no friends"},
        {1013, L"Cannot find the file"},
        {77, L"直接显示的文字"},
        {-5, L"Negative code"},
        {12, L""},
        {0, L""},
        {55, L"STRING_NOT_IN_FILES"},  // what the translator gives for a missing key
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.text, W(GetErrorTextFrom(m_ini.c_str(), c.code))) << c.code;
    EXPECT_EQ(std::wstring(256, L'x'), W(GetErrorTextFrom(m_ini.c_str(), 300)));

    ASSERT_TRUE(GetLanPtr()->SetLanguage(L"chinese"));
    EXPECT_EQ(L"没有找到好友", W(GetErrorTextFrom(m_ini.c_str(), 9)));
}

TEST_F(ErrorTextTest, MissingFileGivesEmptyTexts)
{
    std::wstring missing = kData + L"\\no-such-error.ini";
    EXPECT_EQ(L"", W(GetErrorTextFrom(missing.c_str(), 9)));
    EXPECT_EQ(L"", W(GetErrorTextFrom(L"", 9)));
    // The test program's folder ships no error.ini.
    ASSERT_EQ(INVALID_FILE_ATTRIBUTES,
              GetFileAttributesW((std::wstring(GetProgramDir()) + L"error.ini").c_str()));
    EXPECT_EQ(L"", W(GetErrorText(9)));
}

TEST(ShippedErrorFile, ListsTheCodesWithTheirTextKeys)
{
    // The file that ships with the product, read the way the program reads it.
    std::wstring shipped = kData + L"\\..\\..\\..\\..\\..\\resource\\data\\error.ini";
    wchar_t value[257] = {0};
    struct Case { const wchar_t* code; const wchar_t* key; } cases[] = {
        {L"9", L"STRING_ERROR_30010"}, {L"44", L"STRING_ERROR_30045"},
        {L"1007", L"STRING_ERROR_31008"}, {L"1016", L"STRING_ERROR_31016"},
    };
    for (const Case& c : cases) {
        GetPrivateProfileStringW(L"ERROR", c.code, L"", value, 257, shipped.c_str());
        EXPECT_STREQ(c.key, value) << c.code;
    }
    GetPrivateProfileStringW(L"ERROR", L"12", L"", value, 257, shipped.c_str());
    EXPECT_STREQ(L"", value);
}

}  // namespace
