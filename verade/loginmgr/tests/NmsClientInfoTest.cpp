/*
 * Checks that PutUtf8Field cuts a long text between whole characters and fills the rest of the
 * field with zeros.
 */
#include <gtest/gtest.h>

#include <windows.h>
#include <cstring>
#include <string>

#include "loginmgr/NmsClientInfo.h"

namespace
{
struct TFieldCase
{
    const char* name;
    std::wstring text;
    size_t expectBytes;
};
}

TEST(NmsClientInfo, TextsAreCutOnACharacterBoundaryAndStayTerminated)
{
    const std::wstring cjk43(43, L'\x82af');           // three UTF-8 bytes each
    std::wstring pairs;
    for (int i = 0; i < 32; ++i)
        pairs += L"\xD83D\xDE00";                      // four UTF-8 bytes each
    // The field takes 128 bytes and a terminator. 43 characters of three bytes would need 129, so
    // 42 stay, which is 126 bytes; 32 pairs of four bytes come to exactly 128.
    const TFieldCase cases[] = {
        {"short", L"Intel(R) Core(TM)", 17},
        {"ascii longer than the field", std::wstring(200, L'x'), 128},
        {"CJK longer than the field", cjk43, 126},
        {"surrogate pairs longer than the field", pairs, 128},
        {"empty", L"", 0},
    };
    for (const TFieldCase& c : cases)
    {
        char field[129];
        // The fill makes a byte that the call leaves unwritten show up as 0x55 in the zero check
        // below.
        memset(field, 0x55, sizeof(field));
        PutUtf8Field(field, sizeof(field), c.text.c_str());
        EXPECT_EQ(c.expectBytes, strlen(field)) << c.name;
        for (size_t i = c.expectBytes; i < sizeof(field); ++i)
            ASSERT_EQ('\0', field[i]) << c.name << " byte " << i;
        // What was kept decodes back to the start of the text.
        wchar_t back[200] = {};
        int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, field, -1, back, 200);
        ASSERT_GT(n, 0) << c.name;
        EXPECT_EQ(c.text.substr(0, wcslen(back)), back) << c.name;
    }
}
