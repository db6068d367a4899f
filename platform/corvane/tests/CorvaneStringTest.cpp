/*
 * Checks the CUIString helpers for conversion, splitting, module path and file digests. It is
 * compiled only where UIString.h can be found, so elsewhere these tests are absent rather than
 * failing.
 */
#if __has_include("UIString.h")
#include <gtest/gtest.h>

#include <string.h>

#include "CorvaneString.h"

namespace {

TEST(CorvaneStringTest, UiStringConversionsRoundTrip)
{
    // Empty, ASCII, Chinese and a surrogate pair, so that UTF-8 lengths of one, three and four
    // bytes all occur.
    const wchar_t* texts[] = {L"", L"plain", L"\x4E2D\x6587\x540D\x5B57", L"a\xD83D\xDE00z"};
    for (const wchar_t* t : texts) {
        CUIString s(t);
        char u8[64];
        CopyCStringTToUtf8(s, u8, sizeof u8);
        CUIString back = CopyUtf8ToCStringT(u8);
        EXPECT_STREQ(static_cast<const wchar_t*>(back), t);
        EXPECT_EQ(back.GetLength(), int(wcslen(t)));
    }
    // Through GBK, whatever the machine runs, for what GBK can hold; the emoji it cannot.
    for (const wchar_t* t : {L"plain", L"\x4E2D\x6587\x540D\x5B57"}) {
        char gbk[64];
        CopyCStringTToGbk(CUIString(t), gbk, sizeof gbk);
        EXPECT_STREQ(static_cast<const wchar_t*>(CopyGbkToCStringT(gbk)), t);
    }
    char gbk[8];
    // One Chinese character takes two bytes in GBK, and the returned count leaves out the NUL.
    EXPECT_EQ(CopyCStringTToGbk(CUIString(L"\x540D"), gbk, sizeof gbk), 2);
    EXPECT_STREQ(gbk, "\xC3\xFB");
    EXPECT_EQ(CopyGbkToCStringT("\xC3\xFB" "\xC3").GetLength(), 1) << "a lone lead byte is left out";
    EXPECT_EQ(CopyGbkToCStringT(nullptr).GetLength(), 0);
    // The machine's own code page holds ASCII under every code page.
    char local[16];
    CopyCStringTToChar(CUIString(L"plain"), local, sizeof local);
    EXPECT_STREQ(static_cast<const wchar_t*>(CopyCharToCStringT(local)), L"plain");
    EXPECT_EQ(CopyUtf8ToCStringT(nullptr).GetLength(), 0);

    // Room for two units and the NUL: the "a" fits, but only half of the pair would.
    wchar_t out[3];
    EXPECT_EQ(CopyCStringTToTChar(CUIString(L"a\xD83D\xDE00"), out, 3), 1) << "a surrogate pair is never split";
    EXPECT_STREQ(out, L"a");
}

TEST(CorvaneStringTest, SplitKeepsEmptyPieces)
{
    struct Case {
        const wchar_t* text;
        std::vector<std::wstring> parts;
    };
    // Empty text yields no piece at all; otherwise n separators yield n + 1 pieces, including
    // empty ones at either end.
    const Case cases[] = {
        {L"", {}},
        {L"one", {L"one"}},
        {L"a\nb\n\nc", {L"a", L"b", L"", L"c"}},
        {L"\nx\n", {L"", L"x", L""}},
    };
    for (const Case& c : cases) {
        std::vector<CUIString> out;
        EXPECT_EQ(SplitString(CUIString(c.text), L'\n', out), int(c.parts.size())) << c.text;
        // Stops the test on a wrong count, since the loop below indexes both lists.
        ASSERT_EQ(out.size(), c.parts.size());
        for (size_t i = 0; i < out.size(); ++i)
            EXPECT_STREQ(static_cast<const wchar_t*>(out[i]), c.parts[i].c_str());
    }
}

TEST(CorvaneStringTest, PathAndDigestForms)
{
    CUIString dir = GetModuleFullPath();
    ASSERT_GT(dir.GetLength(), 0);
    EXPECT_EQ(dir[dir.GetLength() - 1], L'\\');
    // A file that cannot be opened gives an empty digest text.
    EXPECT_EQ(MD5File(L"Z:\\no\\such\\file.bin").GetLength(), 0);
    wchar_t exe[MAX_PATH];
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    // The running program is a file sure to exist. Its digests are in hex: 16 bytes of MD5 make 32
    // characters, and 32 bytes of SM3 make 64.
    EXPECT_EQ(MD5File(exe).GetLength(), 32);
    EXPECT_EQ(SM3File(exe).GetLength(), 64);
}

}  // namespace
#endif
