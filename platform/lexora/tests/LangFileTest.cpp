/*
 * Checks the XML reader through its public methods: a table of texts for Parse, two tests of line
 * numbers, a table of byte strings for Decode, and Load on paths that cannot be opened. Each table
 * row carries a description that is printed when it fails, so a new case needs just a new row.
 * Error messages are narrowed character by character for that output, which works because they are
 * plain ASCII for these inputs.
 */
#include "LangFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// For a good text the entries must match in number, order and content. For a bad one only a
// fragment of the error is compared, so the line prefix does not matter here.
struct ParseCase
{
    const char* what;
    const wchar_t* xml;
    bool ok;
    std::vector<std::pair<std::wstring, std::wstring>> entries;  // when ok
    const wchar_t* error;                                       // part of the message when not
};

class LangFileParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(LangFileParse, ReadsKeysOrReportsTheFault)
{
    const ParseCase& c = GetParam();
    std::wstring xml(c.xml);
    CLangFile file;
    bool ok = file.Parse(xml.data(), xml.size());
    ASSERT_EQ(c.ok, ok) << c.what << ": " << std::string(file.Error().begin(), file.Error().end());
    if (!ok) {
        EXPECT_NE(std::wstring::npos, file.Error().find(c.error)) << c.what;
        // Keys read before the fault must be gone too: in "root never closed" K was already
        // complete.
        EXPECT_TRUE(file.Entries().empty());
        return;
    }
    // Asserted rather than expected, because the loop indexes both lists and would run past a
    // shorter one.
    ASSERT_EQ(c.entries.size(), file.Entries().size()) << c.what;
    for (size_t i = 0; i < c.entries.size(); ++i) {
        EXPECT_EQ(c.entries[i].first, file.Entries()[i].name) << c.what;
        EXPECT_EQ(c.entries[i].second, file.Entries()[i].text) << c.what;
    }
}

// The reference &#x1F600; must come out as the pair D83D DE00. A bare ampersand reports an unknown
// entity because no known name matches it. A backslash and "n" pass through untouched, since
// turning them into a line feed is the translator's work, and both K entries of the duplicates
// survive.
const ParseCase kParseCases[] = {
    {"plain keys in order",
     L"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n<english>\r\n <STRING_TIP>Note</STRING_TIP>\r\n"
     L" <STRING_OK>OK</STRING_OK>\r\n</english>\r\n",
     true, {{L"STRING_TIP", L"Note"}, {L"STRING_OK", L"OK"}}, nullptr},
    {"spaces inside a text are kept",
     L"<english><STRING_OK_WITH_SPACE> O K </STRING_OK_WITH_SPACE></english>", true,
     {{L"STRING_OK_WITH_SPACE", L" O K "}}, nullptr},
    {"entities and character references",
     L"<english><K>a &lt; b &amp; c &gt; &quot;d&quot; &apos;e&apos; &#65;&#x4E2D;&#x1F600;</K></english>", true,
     {{L"K", L"a < b & c > \"d\" 'e' A\x4E2D\xD83D\xDE00"}}, nullptr},
    {"CDATA is taken as written", L"<english><K><![CDATA[<b>&amp;</b>]]></K></english>", true,
     {{L"K", L"<b>&amp;</b>"}}, nullptr},
    {"comments anywhere are skipped",
     L"<!-- head --><english><!-- a --><K>x<!-- in -->y</K><!-- b --></english><!-- tail -->", true,
     {{L"K", L"xy"}}, nullptr},
    {"empty key and attributes", L"<english version='2'><K/><L a=\"1\"></L></english>", true,
     {{L"K", L""}, {L"L", L""}}, nullptr},
    {"escape \\n stays two characters in the file", L"<english><K>a\\nb</K></english>", true,
     {{L"K", L"a\\nb"}}, nullptr},
    {"line ends inside a text become line feeds", L"<english><K>a\r\nb\rc</K></english>", true,
     {{L"K", L"a\nb\nc"}}, nullptr},
    {"duplicates are all reported", L"<english><K>1</K><K>2</K></english>", true,
     {{L"K", L"1"}, {L"K", L"2"}}, nullptr},
    {"empty root", L"<english/>", true, {}, nullptr},
    {"unmatched closing tag", L"<english><K>x</L></english>", false, {}, L"unmatched closing tag </L>"},
    {"key never closed", L"<english><K>x", false, {}, L"<K> is never closed"},
    {"root never closed", L"<english><K>x</K>", false, {}, L"root element <english> is never closed"},
    {"element inside a key", L"<english><K>a<b>c</b></K></english>", false, {}, L"element inside the text of <K>"},
    {"unknown entity", L"<english><K>&copy;</K></english>", false, {}, L"unknown entity"},
    {"bare ampersand", L"<english><K>a & b</K></english>", false, {}, L"unknown entity"},
    {"bad character reference", L"<english><K>&#xD800;</K></english>", false, {}, L"bad character reference"},
    {"text beside the keys", L"<english>stray<K>x</K></english>", false, {}, L"text outside a key"},
    {"second root", L"<english></english><japanese></japanese>", false, {}, L"content after the root"},
    {"no root at all", L"   ", false, {}, L"expected the root element"},
    {"unquoted attribute", L"<english a=1></english>", false, {}, L"quoted attribute value"},
    {"control character", L"<english><K>a\x01</K></english>", false, {}, L"forbidden character"},
};

INSTANTIATE_TEST_SUITE_P(Cases, LangFileParse, ::testing::ValuesIn(kParseCases));

TEST(LangFile, ErrorNamesTheLine)
{
    std::wstring xml = L"<english>\n<A>1</A>\n<B>2</C>\n</english>";
    CLangFile file;
    ASSERT_FALSE(file.Parse(xml.data(), xml.size()));
    EXPECT_EQ(0u, file.Error().find(L"line 3: ")) << std::string(file.Error().begin(), file.Error().end());
}

TEST(LangFile, EntriesCarryTheirLine)
{
    std::wstring xml = L"<english>\n<A>1</A>\n\n<B>two\nlines</B>\n<C/>\n</english>";
    CLangFile file;
    ASSERT_TRUE(file.Parse(xml.data(), xml.size()));
    ASSERT_EQ(3u, file.Entries().size());
    EXPECT_EQ(2u, file.Entries()[0].line);
    EXPECT_EQ(4u, file.Entries()[1].line);
    EXPECT_EQ(6u, file.Entries()[2].line);
    EXPECT_EQ(L"english", file.RootName());
}

struct DecodeCase
{
    const char* what;
    std::string bytes;
    bool ok;
    std::wstring text;
};

TEST(LangFile, DecodesEveryEncodingTheFilesComeIn)
{
    // Rows with zero bytes pass an explicit length, as the literal alone would end at the first
    // zero. 2D 4E in little-endian and 4E 2D in big-endian order both give 0x4E2D. The broken
    // UTF-8 row stops after two bytes of a three-byte character.
    const DecodeCase cases[] = {
        {"UTF-16LE with mark", std::string("\xFF\xFE<\0\x2D\x4E", 6), true, L"<\x4E2D"},
        {"UTF-16BE with mark", std::string("\xFE\xFF\0<\x4E\x2D", 6), true, L"<\x4E2D"},
        {"UTF-8 with mark", "\xEF\xBB\xBF<\xE4\xB8\xAD", true, L"<\x4E2D"},
        {"UTF-8 without mark", "<\xE4\xB8\xAD", true, L"<\x4E2D"},
        {"UTF-16LE without mark", std::string("<\0a\0", 4), true, L"<a"},
        {"odd UTF-16 length", std::string("\xFF\xFE<\0a", 5), false, L""},
        {"broken UTF-8", "<\xE4\xB8", false, L""},
        {"empty", "", true, L""},
    };
    for (const auto& c : cases) {
        std::wstring out;
        bool ok = CLangFile::Decode(reinterpret_cast<const unsigned char*>(c.bytes.data()), c.bytes.size(), out);
        EXPECT_EQ(c.ok, ok) << c.what;
        // A refused input is judged by the result alone.
        if (c.ok) {
            EXPECT_EQ(c.text, out) << c.what;
        }
    }
}

TEST(LangFile, LoadReportsMissingFile)
{
    // One reader serves both calls; a null path must fail just as a missing file does.
    CLangFile file;
    EXPECT_FALSE(file.Load(L"Z:\\no\\such\\folder\\english.xml"));
    EXPECT_FALSE(file.Error().empty());
    EXPECT_FALSE(file.Load(nullptr));
}

}  // namespace
