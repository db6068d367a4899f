#include <gtest/gtest.h>

#include <string.h>
#include <string>

#include "StrConv.h"

namespace {

struct RoundTrip {
    const wchar_t* wide;
    const char* utf8;
};

// UTF-8 bytes written out so the table does not depend on the source charset.
const RoundTrip kUtf8[] = {
    {L"", ""},
    {L"abc 123", "abc 123"},
    {L"\x4E2D\x6587", "\xE4\xB8\xAD\xE6\x96\x87"},                 // 中文
    {L"a\xD83D\xDE00z", "a\xF0\x9F\x98\x80z"},                      // a😀z
    {L"\x00E9t\x00E9", "\xC3\xA9t\xC3\xA9"},                        // été
};

TEST(StrConvTest, Utf8RoundTripsEveryTableEntry)
{
    for (const RoundTrip& c : kUtf8) {
        char u8[64];
        wchar_t back[64];
        EXPECT_EQ(CopyTCharToUtf8(c.wide, u8, sizeof u8), int(strlen(c.utf8)));
        EXPECT_STREQ(u8, c.utf8);
        EXPECT_EQ(CopyUtf8ToTChar(c.utf8, back, 64), int(wcslen(c.wide)));
        EXPECT_STREQ(back, c.wide);
        EXPECT_EQ(GetUtf8Size(c.wide), int(strlen(c.utf8)) + 1);
    }
}

TEST(StrConvTest, LocalCodePageIsGbkUnderTheTestLocale)
{
    ASSERT_EQ(GetACP(), 936u) << "tests run with the Chinese ANSI code page";
    char gbk[16];
    EXPECT_EQ(CopyTCharToChar(L"\x4E2D\x6587" L"A", gbk, sizeof gbk), 5);
    EXPECT_STREQ(gbk, "\xD6\xD0\xCE\xC4" "A");
    wchar_t back[16];
    EXPECT_EQ(CopyCharToTChar(gbk, back, 16), 3);
    EXPECT_STREQ(back, L"\x4E2D\x6587" L"A");
}

TEST(StrConvTest, CutsAtWholeCharacters)
{
    struct Case {
        int size;
        const char* expectUtf8;
    };
    // 中 is 3 bytes in UTF-8: a 5-byte buffer holds "a" and 中 (4 bytes), a 4-byte one only "a".
    const Case cases[] = {{1, ""}, {2, "a"}, {4, "a"}, {5, "a\xE4\xB8\xAD"}, {7, "a\xE4\xB8\xAD"},
                          {8, "a\xE4\xB8\xAD\xE6\x96\x87"}};
    for (const Case& c : cases) {
        char buf[16];
        memset(buf, 'X', sizeof buf);
        int n = CopyTCharToUtf8(L"a\x4E2D\x6587", buf, c.size);
        EXPECT_STREQ(buf, c.expectUtf8) << "size " << c.size;
        EXPECT_EQ(n, int(strlen(c.expectUtf8)));
        EXPECT_EQ(buf[c.size], 'X') << "wrote past the buffer of size " << c.size;
    }
    // A double-byte GBK character is never split either.
    char gbk[4];
    EXPECT_EQ(CopyTCharToChar(L"a\x4E2D\x6587", gbk, sizeof gbk), 3);
    EXPECT_STREQ(gbk, "a\xD6\xD0");
    // Nor a surrogate pair on the way to UTF-16.
    wchar_t w[3];
    EXPECT_EQ(CopyUtf8ToTChar("ab\xF0\x9F\x98\x80", w, 3), 2);
    EXPECT_STREQ(w, L"ab");
    EXPECT_EQ(CopyUtf8ToTChar("a\xF0\x9F\x98\x80", w, 3), 1);
    EXPECT_STREQ(w, L"a");
}

TEST(StrConvTest, NullAndEmptyArgumentsAreHarmless)
{
    char buf[4] = "zz";
    wchar_t wbuf[4] = L"zz";
    EXPECT_EQ(CopyTCharToUtf8(nullptr, buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "");
    EXPECT_EQ(CopyUtf8ToTChar(nullptr, wbuf, 4), 0);
    EXPECT_STREQ(wbuf, L"");
    EXPECT_EQ(CopyTCharToChar(L"abc", nullptr, 10), 0);
    EXPECT_EQ(CopyCharToTChar("abc", wbuf, 0), 0);
    EXPECT_EQ(GetUtf8Size(nullptr), 0);
}

TEST(StrConvTest, SourceCountBoundsAnUnterminatedBuffer)
{
    // Bytes peeked from a pipe carry no terminator of their own.
    const char raw[6] = {'p', 'i', 'n', 'g', '!', '!'};
    wchar_t out[16];
    EXPECT_EQ(CopyCharToTChar(raw, out, 16, 4), 4);
    EXPECT_STREQ(out, L"ping");
    // A NUL before the count ends the text there.
    EXPECT_EQ(CopyUtf8ToTChar("ab\0cd", out, 16, 5), 2);
    EXPECT_STREQ(out, L"ab");
}

}  // namespace
