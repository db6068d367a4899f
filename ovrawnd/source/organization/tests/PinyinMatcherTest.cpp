// Name matching by text, pinyin initials and full pinyin, with the table the
// build makes and small tables of the tests' own.
#include <gtest/gtest.h>

#include <windows.h>

#include <random>
#include <regex>
#include <string>
#include <vector>

#include "PinyinTestTable.h"
#include "organization/PinyinMatcher.h"

namespace {

std::wstring W(const CUIString& s)
{
    return std::wstring(static_cast<const wchar_t*>(s), static_cast<size_t>(s.GetLength()));
}


class PinyinMatcherTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_p = CPinyinMatcher::Instance();
        ASSERT_NE(nullptr, m_p);
        LoadTable(kSmallTable);
    }
    void TearDown() override { m_p->ClearTable(); }
    void LoadTable(const std::wstring& text) { ASSERT_TRUE(LoadTestTable(m_p, text)); }
    bool Match(const wchar_t* text, const wchar_t* key) { return m_p->IsMatch(text, key); }

    CPinyinMatcher* m_p = nullptr;
};

TEST_F(PinyinMatcherTest, KeysAndWildcards)
{
    struct Case
    {
        const wchar_t* text;
        const wchar_t* key;
        bool match;
    } cases[] = {
        {L"anything", L"", true},
        {L"", L"", false},
        {L"", L"a", false},
        {L"Smith", L"mit", true},      // contains
        {L"Smith", L"MIT", true},      // without regard to case
        {L"Smith", L"tim", false},
        {L"Smith", L"smi*", true},     // a trailing star: a star only in front
        {L"xSmith", L"smi*", true},
        {L"Smith", L"*ith", true},     // a leading star: a star only at the end
        {L"Smithy", L"*ith", true},
        {L"S", L"?", true},            // one question mark: texts of one character
        {L"Sm", L"?", false},
        {L"a.b", L".", true},          // a dot is a dot
        {L"ab", L".", false},
        {L"axb", L"a?b", true},
        {L"a(b", L"(", true},          // markup of expressions is plain text
        {L"a+b", L"a+b", true},
        {L"ab", L"a+b", false},
        {L"\x5F20\x4E09", L"zs", true},   // initials
        {L"\x5F20\x4E09", L"Z", true},
        {L"\x5F20\x4E09", L"s", true},
        {L"\x5F20\x4E09", L"sz", false},
        {L"\x957F", L"c", true},          // either letter of a polyphone
        {L"\x957F", L"z", true},
        {L"\x957F", L"x", false},
        {L"\x957F\x884C", L"zx", true},
        {L"\x957F\x884C", L"ch", true},
        {L"\x957F\x884C", L"zz", false},  // a group is one character: it cannot spell two
        {L"\x5F20\x4E09", L"zhangsan", true},  // full pinyin
        {L"\x5F20\x4E09", L"zhang", true},
        {L"\x5F20\x4E09", L"SAN", true},
        {L"\x5F20\x4E09", L"z*s", true},
        {L"\x5F20\x4E09", L"zhangsi", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.match, Match(c.text, c.key)) << "text " << testing::PrintToString(std::wstring(c.text))
                                                 << " key " << testing::PrintToString(std::wstring(c.key));
}

TEST_F(PinyinMatcherTest, InitialsWritePolyphonesAsGroups)
{
    EXPECT_EQ(L"zs", W(m_p->GetPinyinInitials(L"\x5F20\x4E09")));
    EXPECT_EQ(std::wstring(L"a\x07" L"c\x08z\x07"), W(m_p->GetPinyinInitials(L"a\x957F\x4E00")));
    EXPECT_EQ(L"", W(m_p->GetPinyinInitials(L"")));
    // Only the first 1,023 characters count.
    EXPECT_EQ(1023, m_p->GetPinyinInitials(CUIString(L'x', 1500)).GetLength());
}

TEST_F(PinyinMatcherTest, SyllablesOfCodes)
{
    struct Case
    {
        int code;
        const char* syllable;
    } cases[] = {{1601, "A"},  {1602, "A"},    {1603, "AI"},  {1615, "AI"},  {1616, "AN"},   {5580, "ZUN"},
                 {5582, "ZUO"}, {5585, "ZUO"}, {5589, "ZUO"}, {3432, "LV"},  {5601, "CHU"},  {5603, "WU"},
                 {8794, "ZHA"}, {5337, "ZHANG"}, {4093, "SAN"}, {101, "?"}, {301, "?"},    {995, "?"},
                 {8795, "?"},  {1600, "?"}};
    for (const Case& c : cases)
        EXPECT_STREQ(c.syllable, CPinyinMatcher::PinyinOfCode(c.code)) << c.code;
}

TEST_F(PinyinMatcherTest, FullPinyinReadsGb2312WhateverTheCodePage)
{
    EXPECT_EQ(L"ZHANGSAN", W(CPinyinMatcher::GetFullPinyin(L"\x5F20\x4E09")));
    EXPECT_EQ(L"Li ZHANGSAN", W(CPinyinMatcher::GetFullPinyin(L"Li \x5F20\x4E09")));
    // Full-width symbols (zones 1 to 9) have no syllable.
    EXPECT_EQ(L"??", W(CPinyinMatcher::GetFullPinyin(L"\xFF01\x3001")));
    // Too long for the conversion buffer: no full pinyin at all.
    EXPECT_EQ(L"", W(CPinyinMatcher::GetFullPinyin(CUIString(L'\x5F20', 600))));
    EXPECT_EQ(L"", W(CPinyinMatcher::GetFullPinyin(L"")));
}

TEST_F(PinyinMatcherTest, TableLoader)
{
    std::vector<wchar_t> both = {L'c', L'z'};
    EXPECT_EQ(both, m_p->GetInitialsOfChar(L'\x957F'));
    EXPECT_TRUE(m_p->GetInitialsOfChar(L'\x4E00').empty());

    // A line of b after one of c files its characters under c.
    LoadTable(L"c \x4E00\r\nb \x4E8C\r\nd \x4E09");
    EXPECT_EQ(std::vector<wchar_t>{L'c'}, m_p->GetInitialsOfChar(L'\x4E8C'));
    EXPECT_EQ(std::vector<wchar_t>{L'd'}, m_p->GetInitialsOfChar(L'\x4E09'));

    const std::wstring path = TempPath(L"velmora_pinyin_nomark.txt");
    const std::string starts[] = {Utf16File(L"a \x4E00", false), std::string("\xEF\xBB\xBF" "a x"),
                                  std::string("\xFE\xFF\x00\x61", 4)};
    for (const std::string& start : starts)
    {
        WriteBytes(path, start);
        m_p->ClearTable();
        EXPECT_FALSE(m_p->LoadPlainTable(path.c_str()));
        EXPECT_EQ(0u, m_p->GetTableSize());
    }
    DeleteFileW(path.c_str());
    EXPECT_FALSE(m_p->LoadPlainTable(TempPath(L"velmora_no_such_table.txt").c_str()));
    EXPECT_FALSE(CPinyinMatcher::UnscrambleFile(TempPath(L"velmora_no_such_table.txt").c_str(),
                                                path.c_str()));
}

// The table shipped beside the program, loaded the way the program loads it,
// leaves no plain copy in the temporary folder.
TEST_F(PinyinMatcherTest, ShippedTableLoadsAndLeavesNoCopy)
{
    wchar_t self[MAX_PATH] = {0};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring beside(self);
    beside = beside.substr(0, beside.rfind(L'\\') + 1) + L"pytable.txt";
    const std::wstring shipped = std::wstring(VELMORA_BIN_DIR) + L"\\pytable.txt";
    // The folder's other programs may keep a table there too: one found stays.
    const bool bPlaced = GetFileAttributesW(beside.c_str()) == INVALID_FILE_ATTRIBUTES;
    if (bPlaced)
        ASSERT_TRUE(CopyFileW(shipped.c_str(), beside.c_str(), FALSE));

    auto count_temp = [] {
        WIN32_FIND_DATAW fd;
        int n = 0;
        HANDLE h = FindFirstFileW(TempPath(L"*.tmp").c_str(), &fd);
        if (h != INVALID_HANDLE_VALUE)
        {
            do
                ++n;
            while (FindNextFileW(h, &fd));
            FindClose(h);
        }
        return n;
    };
    const int before = count_temp();
    m_p->ClearTable();
    EXPECT_TRUE(m_p->LoadPinyinTable());
    EXPECT_EQ(before, count_temp());
    if (bPlaced)
        DeleteFileW(beside.c_str());

    EXPECT_GT(m_p->GetTableSize(), 6763u);
    EXPECT_EQ(std::vector<wchar_t>{L'z'}, m_p->GetInitialsOfChar(L'\x5F20'));
    const std::vector<wchar_t> chang = m_p->GetInitialsOfChar(L'\x957F');
    EXPECT_EQ((std::vector<wchar_t>{L'c', L'z'}), chang);
    EXPECT_TRUE(Match(L"\x738B\x5C0F\x660E", L"wxm"));
    EXPECT_TRUE(Match(L"\x738B\x5C0F\x660E", L"wangxiaoming"));

    // Unscrambling is its own inverse.
    const std::wstring plain = TempPath(L"velmora_pytable_plain.txt");
    const std::wstring again = TempPath(L"velmora_pytable_again.txt");
    ASSERT_TRUE(CPinyinMatcher::UnscrambleFile(shipped.c_str(), plain.c_str()));
    ASSERT_TRUE(CPinyinMatcher::UnscrambleFile(plain.c_str(), again.c_str()));
    HANDLE a = CreateFileW(shipped.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    HANDLE b = CreateFileW(again.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    std::string da(1 << 20, '\0'), db(1 << 20, '\0');
    DWORD na = 0, nb = 0;
    ReadFile(a, &da[0], static_cast<DWORD>(da.size()), &na, nullptr);
    ReadFile(b, &db[0], static_cast<DWORD>(db.size()), &nb, nullptr);
    CloseHandle(a);
    CloseHandle(b);
    EXPECT_EQ(na, nb);
    EXPECT_TRUE(da == db);
    DeleteFileW(plain.c_str());
    DeleteFileW(again.c_str());
}

// Where names have no polyphones the match is exactly what the expression of
// the key accepts in the text, its initials or its full pinyin.
TEST_F(PinyinMatcherTest, AgreesWithTheExpressionOfTheKey)
{
    const wchar_t textChars[] = L"abzsZ.\x5F20\x4E09";
    const wchar_t keyChars[] = L"abzshSANG*?.";
    std::mt19937 rng(7);
    int compared = 0;
    for (int i = 0; i < 3000; ++i)
    {
        std::wstring text, key;
        const int nt = static_cast<int>(rng() % 5);
        const int nk = static_cast<int>(rng() % 5);
        for (int j = 0; j < nt; ++j)
            text.push_back(textChars[rng() % (sizeof(textChars) / sizeof(wchar_t) - 1)]);
        for (int j = 0; j < nk; ++j)
            key.push_back(keyChars[rng() % (sizeof(keyChars) / sizeof(wchar_t) - 1)]);
        bool expected = false;
        if (!text.empty())
        {
            const std::wregex re(W(CPinyinMatcher::BuildPattern(key.c_str())), std::regex::ECMAScript | std::regex::icase);
            const std::wstring forms[] = {text, W(m_p->GetPinyinInitials(text.c_str())),
                                          W(CPinyinMatcher::GetFullPinyin(text.c_str()))};
            for (const std::wstring& f : forms)
                expected = expected || (!f.empty() && std::regex_match(f, re));
        }
        EXPECT_EQ(expected, Match(text.c_str(), key.c_str()))
            << testing::PrintToString(text) << " " << testing::PrintToString(key);
        ++compared;
    }
    EXPECT_EQ(3000, compared);
}

// Names of one to five characters drawn from chars.
std::vector<std::wstring> RandomNames(const std::wstring& chars, int nCount, unsigned nSeed)
{
    std::mt19937 rng(nSeed);
    std::vector<std::wstring> names;
    for (int i = 0; i < nCount; ++i)
    {
        std::wstring name;
        for (int n = 1 + static_cast<int>(rng() % 5); n > 0; --n)
            name.push_back(chars[rng() % chars.size()]);
        names.push_back(name);
    }
    return names;
}

// Names are worked out once and found again however a search walks them:
// in the order first seen, backwards, with repeats, and past the first
// thousand names; a name of a character outside GB 2312 as well.
TEST_F(PinyinMatcherTest, WorkedOutNamesAreFoundInAnyOrder)
{
    const std::vector<std::wstring> names = RandomNames(L"ab\x5F20\x4E09\x957F\x884C\x4E02", 3000, 11);
    const wchar_t* keys[] = {L"zs", L"z*s", L"zhang", L"cx", L"sa", L"@"};
    for (const wchar_t* key : keys)
    {
        std::vector<bool> fresh;
        for (const std::wstring& name : names)
        {
            m_p->ForgetNames();
            fresh.push_back(Match(name.c_str(), key));
        }
        m_p->ForgetNames();
        for (int pass = 0; pass < 3; ++pass)
            for (size_t n = 0; n < names.size(); ++n)
            {
                const size_t i = pass == 1 ? names.size() - 1 - n : n;
                EXPECT_EQ(fresh[i], Match(names[i].c_str(), key)) << key << " " << testing::PrintToString(names[i]);
            }
    }
    // A character outside GB 2312 gives the whole text's conversion.
    EXPECT_TRUE(Match(L"a\x4E02\x5F20", L"a@zhang"));
}

// A search remembers the names a key missed while the user types on; the
// answers stay those of a matcher asked afresh through additions, deletions,
// keys ending in '?' or without a star, and case changes.
TEST_F(PinyinMatcherTest, TypingOnAndBackGivesTheAnswersOfAFreshMatcher)
{
    const std::vector<std::wstring> names = RandomNames(L"abzsSZ?\x5F20\x4E09\x957F\x884C\x4E02", 1500, 23);
    const wchar_t* typed[] = {L"", L"z", L"zh", L"zha", L"zhan", L"zhang", L"zhangs", L"zhang", L"zh", L"z",
                              L"z?", L"z?s", L"z?sa", L"zs", L"zS", L"zs*", L"zs*a", L"zs*", L"?", L"?z",
                              L"c", L"cx", L"cxa", L"a", L"ab", L"abz", L"ab", L"a", L"*", L"*s", L"s"};
    std::vector<std::vector<bool>> fresh;
    for (const wchar_t* key : typed)
    {
        fresh.emplace_back();
        for (const std::wstring& name : names)
        {
            m_p->ForgetNames();
            m_p->IsMatch(L"#", L"#");  // a key of its own: nothing carried over
            fresh.back().push_back(Match(name.c_str(), key));
        }
    }
    m_p->ForgetNames();
    for (int pass = 0; pass < 2; ++pass)
        for (size_t k = 0; k < sizeof(typed) / sizeof(typed[0]); ++k)
            for (size_t n = 0; n < names.size(); ++n)
                EXPECT_EQ(fresh[k][n], Match(names[n].c_str(), typed[k]))
                    << "pass " << pass << " key " << testing::PrintToString(std::wstring(typed[k])) << " name "
                    << testing::PrintToString(names[n]);
}

TEST_F(PinyinMatcherTest, PatternOfAKey)
{
    EXPECT_EQ(std::wstring(L"^.*(a|\x07.*a.*\x07)\\..*$"), W(CPinyinMatcher::BuildPattern(L"a.")));
    EXPECT_EQ(L"^.*$", W(CPinyinMatcher::BuildPattern(L"")));
    EXPECT_EQ(L"^.$", W(CPinyinMatcher::BuildPattern(L"?")));
    EXPECT_EQ(L"^.*\\\\\\(.*$", W(CPinyinMatcher::BuildPattern(L"\\(")));
}

TEST_F(PinyinMatcherTest, LongPolyphoneTextWithALongKeyReturns)
{
    const CUIString text(L'\x957F', 1023);
    const CUIString key(L"zczczczczczczczczczczczczczczczczczczczczczczczczczczczx");
    EXPECT_FALSE(m_p->IsMatch(text, key));
    EXPECT_TRUE(m_p->IsMatch(text, L"zczc*czcz"));
}

}  // namespace
