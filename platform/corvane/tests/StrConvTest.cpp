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

// The GBK forms name code page 936 themselves: the same bytes under 936, 1252 and 932.
TEST(StrConvTest, GbkFormsGiveTheSameBytesUnderEveryCodePage)
{
    struct Case {
        const wchar_t* wide;
        const char* gbk;
        const wchar_t* back;   // what the bytes read back as
    };
    const Case cases[] = {
        {L"", "", L""},
        {L"abc 123", "abc 123", L"abc 123"},
        {L"\x4E2D\x6587", "\xD6\xD0\xCE\xC4", L"\x4E2D\x6587"},                      // 中文
        {L"\x5F20\x4E09" L"@zq", "\xD5\xC5\xC8\xFD@zq", L"\x5F20\x4E09" L"@zq"},     // 张三@zq
        {L"a\x0E01z", "a?z", L"a?z"},                                                 // Thai: not in GBK
    };
    for (const Case& c : cases) {
        char gbk[32];
        wchar_t back[32];
        EXPECT_EQ(CopyTCharToGbk(c.wide, gbk, sizeof gbk), int(strlen(c.gbk))) << "code page " << GetACP();
        EXPECT_STREQ(gbk, c.gbk) << "code page " << GetACP();
        EXPECT_EQ(GetGbkSize(c.wide), int(strlen(c.gbk)) + 1);
        EXPECT_EQ(CopyGbkToTChar(c.gbk, back, 32), int(wcslen(c.back)));
        EXPECT_STREQ(back, c.back) << "code page " << GetACP();
    }
}

TEST(StrConvTest, GbkNeverHalvesADoubleByteCharacter)
{
    // A 4-byte buffer holds "a" and 中 (3 bytes); a 3-byte one only "a".
    const struct {
        int size;
        const char* expect;
    } cuts[] = {{1, ""}, {2, "a"}, {3, "a"}, {4, "a\xD6\xD0"}, {5, "a\xD6\xD0"}, {6, "a\xD6\xD0\xCE\xC4"}};
    for (const auto& c : cuts) {
        char buf[16];
        memset(buf, 'X', sizeof buf);
        EXPECT_EQ(CopyTCharToGbk(L"a\x4E2D\x6587", buf, c.size), int(strlen(c.expect))) << "size " << c.size;
        EXPECT_STREQ(buf, c.expect) << "size " << c.size;
        EXPECT_EQ(buf[c.size], 'X') << "wrote past the buffer of size " << c.size;
    }

    // A source cut after the lead byte of 文, and bytes with no terminator at all.
    const char cutSource[] = "a\xD6\xD0\xCE";
    const char raw[5] = {'\xD6', '\xD0', 'x', 'y', 'z'};
    const struct {
        const char* src;
        int srcBytes;
        int dstChars;
        const wchar_t* expect;
    } reads[] = {
        {cutSource, -1, 16, L"a\x4E2D"},
        {cutSource, 4, 16, L"a\x4E2D"},
        {cutSource, 2, 16, L"a"},
        {raw, 3, 16, L"\x4E2D" L"x"},
        {raw, 5, 16, L"\x4E2D" L"xyz"},
        {raw, 5, 2, L"\x4E2D"},
    };
    for (const auto& r : reads) {
        wchar_t out[16];
        EXPECT_EQ(CopyGbkToTChar(r.src, out, r.dstChars, r.srcBytes), int(wcslen(r.expect)))
            << r.srcBytes << " bytes into " << r.dstChars;
        EXPECT_STREQ(out, r.expect) << r.srcBytes << " bytes into " << r.dstChars;
    }
}

// The Char forms follow the machine: the suite runs under 936, 1252 and 932.
TEST(StrConvTest, CharFormsFollowTheMachinesCodePage)
{
    struct Expect {
        UINT codePage;
        const char* bytes;       // 中文A
        const wchar_t* back;
        const char* cutAt4;      // a中文 into 4 bytes
    };
    const Expect table[] = {
        {936, "\xD6\xD0\xCE\xC4" "A", L"\x4E2D\x6587" L"A", "a\xD6\xD0"},
        {932, "\x92\x86\x95\xB6" "A", L"\x4E2D\x6587" L"A", "a\x92\x86"},
        {1252, "??A", L"??A", "a??"},
    };
    const Expect* e = nullptr;
    for (const Expect& x : table)
        if (x.codePage == GetACP())
            e = &x;
    ASSERT_NE(e, nullptr) << "no expectations for code page " << GetACP();

    char narrow[16];
    EXPECT_EQ(CopyTCharToChar(L"\x4E2D\x6587" L"A", narrow, sizeof narrow), int(strlen(e->bytes)));
    EXPECT_STREQ(narrow, e->bytes);
    EXPECT_EQ(GetCharSize(L"\x4E2D\x6587" L"A"), int(strlen(e->bytes)) + 1);
    wchar_t back[16];
    EXPECT_EQ(CopyCharToTChar(narrow, back, 16), int(wcslen(e->back)));
    EXPECT_STREQ(back, e->back);
    char cut[4];
    CopyTCharToChar(L"a\x4E2D\x6587", cut, sizeof cut);
    EXPECT_STREQ(cut, e->cutAt4);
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
