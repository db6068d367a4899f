/*
 * Feeds the markup parser from strings, memory blocks, loose files and zip archives, then compares
 * the nodes it yields, or its error text and error location, with fixed expectations. Tests that
 * load by file name first point the library's static resource settings at a folder through
 * ResourceFolder, then pick an archive if they need one. Those settings outlive a single test, so
 * the guard's destructor puts them back to empty. Most malformed or unusual inputs sit in tables,
 * with a new parser for each row so that no error state carries over.
 */
#include <gtest/gtest.h>
#include "UIlib.h"
#include "TestSupport.h"

using namespace LumoraCore;
using LumoraTest::TempDir;

namespace {
// Returns a std::wstring so that EXPECT_EQ compares characters; two wchar_t pointers would be
// compared by address.
std::wstring ErrorOf(CMarkup& xml) {
    wchar_t msg[100];
    xml.GetLastErrorMessage(msg, 100);
    return msg;
}
std::wstring LocationOf(CMarkup& xml) {
    wchar_t loc[50];
    xml.GetLastErrorLocation(loc, 50);
    return loc;
}

// Points the library's file loads at a folder for one test.
struct ResourceFolder {
    // Empties the archive setting too, so a test that reads from a zip must name its archive after
    // constructing this object, not before.
    explicit ResourceFolder(const std::wstring& path) {
        CPaintManagerUI::SetResourceZip(L"", false);
        CPaintManagerUI::SetResourcePath(path.c_str());
    }
    // Runs even when a failed ASSERT leaves the test early, so the next test does not inherit this
    // folder or archive.
    ~ResourceFolder() {
        CPaintManagerUI::SetResourceZip(L"", false);
        CPaintManagerUI::SetResourcePath(L"");
    }
};
}  // namespace

TEST(Markup, WalksElementsAndAttributes) {
    CMarkup xml(L"<?xml version=\"1.0\"?>\n<Window size=\"300,200\">\n"
                L"  <!-- a comment between elements -->\n"
                L"  <Font name=\"Arial\" size=\"12\"/>\n"
                L"  <Label text=\"a &lt; b &amp; c\" tip=\"&copy; &quot;q&quot; &apos;\">body</Label>\n"
                L"</Window>");
    ASSERT_TRUE(xml.IsValid());
    CMarkupNode root = xml.GetRoot();
    EXPECT_STREQ(root.GetName(), L"Window");
    EXPECT_STREQ(root.GetAttributeValue(L"size"), L"300,200");
    // The first child is Font although a comment stands before it in the text: comments produce no
    // node.
    CMarkupNode font = root.GetChild();
    ASSERT_TRUE(font.IsValid());
    EXPECT_STREQ(font.GetName(), L"Font");
    EXPECT_EQ(font.GetAttributeCount(), 2);
    EXPECT_STREQ(font.GetAttributeName(1), L"size");
    CMarkupNode label = font.GetSibling();
    EXPECT_STREQ(label.GetName(), L"Label");
    EXPECT_STREQ(label.GetAttributeValue(L"text"), L"a < b & c");
    // Only some entities are decoded. &quot; and &apos; become their characters, while &copy; is
    // passed through as written.
    EXPECT_STREQ(label.GetAttributeValue(L"tip"), L"&copy; \"q\" '");
    EXPECT_STREQ(label.GetValue(), L"body");
    EXPECT_FALSE(label.GetSibling().IsValid());
    EXPECT_STREQ(label.GetParent().GetName(), L"Window");
    EXPECT_TRUE(root.GetChild(L"Label").IsValid());
    // Child lookup is case-sensitive, so "label" does not find "Label".
    EXPECT_FALSE(root.GetChild(L"label").IsValid());

    EXPECT_STREQ(label.GetAttributeValue(L"missing"), L"");
    // Room for three characters and the terminator. The value "a < b & c" is cut to "a <" and the
    // call still returns true, whereas a missing attribute returns false.
    wchar_t buf[4];
    EXPECT_FALSE(label.GetAttributeValue(L"missing", buf, 4));
    ASSERT_TRUE(label.GetAttributeValue(L"text", buf, 4));
    EXPECT_STREQ(buf, L"a <");
    // Label has two attributes, so index 7 is out of range and gives an empty string, not null.
    EXPECT_STREQ(label.GetAttributeName(7), L"");
}

// Each text must fail with its own message. A location is where parsing stopped: for
// <a><b></c></a> it begins at the c of the wrong closing tag, just past the "</", and runs on to
// the end of the text.
TEST(Markup, ReportsEachErrorText) {
    struct Case {
        const wchar_t* text;
        const wchar_t* error;
        const wchar_t* location;  // start of the error location, or null
    } cases[] = {
        {L"hello", L"Expected start tag", L"hello"},
        {L"<a x='1'/>", L"Expected attribute value", L"'1'/>"},
        {L"<a x\"1\"/>", L"Error while parsing attributes", nullptr},
        {L"<a x=\"1/>", L"Error while parsing attribute string", nullptr},
        {L"<a><b></c></a>", L"Unmatched closing tag", L"c></a>"},
        {L"<a><b><c></b></a>", L"Unmatched closing tag", L"b></a>"},
        {L"<a x=\"1\" %>", L"Error while parsing attributes", nullptr},
        {L"<a x=\"1\" ;", L"Error while parsing attributes", nullptr},
        {L"<abc", L"Error parsing element name", L"abc"},
        {L"<a><b><c>text", L"Expected end-tag start", nullptr},
        {L"<a><b><c/>", L"Expected start tag", nullptr},
        {L"<a>x</a>junk", L"Expected start tag", L"junk"},
    };
    for (const Case& c : cases) {
        CMarkup xml;
        EXPECT_FALSE(xml.Load(c.text)) << c.text;
        EXPECT_FALSE(xml.IsValid()) << c.text;
        EXPECT_EQ(ErrorOf(xml), c.error) << c.text;
        if (c.location) {
            // A find result of 0 means that the reported location starts with the expected text.
            // Whatever follows is not compared.
            EXPECT_EQ(LocationOf(xml).find(c.location), 0u) << c.text << " at " << LocationOf(xml);
        }
    }
}

// An end tag may be missing for the root or for a child of the root that holds only text. Once
// that child has an element of its own, as Box has in the third text, leaving it open makes the
// load fail.
TEST(Markup, ToleratesOnlyTheRootAndItsChildrenLeftOpen) {
    CMarkup root(L"<Window><Control name=\"a\"/>");
    EXPECT_TRUE(root.IsValid());
    CMarkup childText(L"<Window><Box>text");
    EXPECT_TRUE(childText.IsValid());
    CMarkup grandchild(L"<Window><Box><Control/>");
    EXPECT_FALSE(grandchild.IsValid());
}

TEST(Markup, MapsOnlyTheFirstSixtyFourAttributes) {
    std::wstring text = L"<a";
    // Builds k0="0" to k69="69". The first 64 are kept, so k63 is the last one found, and k64 to
    // k69 are dropped while the element stays readable.
    for (int i = 0; i < 70; i++) text += L" k" + std::to_wstring(i) + L"=\"" + std::to_wstring(i) + L"\"";
    text += L"/>";
    CMarkup xml(text.c_str());
    CMarkupNode node = xml.GetRoot();
    EXPECT_EQ(node.GetAttributeCount(), 64);
    EXPECT_STREQ(node.GetAttributeValue(L"k63"), L"63");
    EXPECT_FALSE(node.HasAttribute(L"k64"));
}

TEST(Markup, DeeplyNestedDocumentDoesNotExhaustTheStack) {
    const int depth = 200000;
    std::wstring text;
    // One level takes 7 characters, 3 for <e> and 4 for </e>, so 8 per level covers the whole text
    // without reallocating.
    text.reserve(depth * 8);
    for (int i = 0; i < depth; i++) text += L"<e>";
    for (int i = 0; i < depth; i++) text += L"</e>";
    CMarkup xml(text.c_str());
    ASSERT_TRUE(xml.IsValid());
    CMarkupNode node = xml.GetRoot();
    int n = 0;
    // Goes down in a loop, so the test itself uses no stack per level. Each element has one child
    // at most, which makes n the nesting depth.
    while (node.IsValid()) {
        n++;
        node = node.GetChild();
    }
    EXPECT_EQ(n, depth);
}

TEST(Markup, CollapsesBlanksOnlyWhenAsked) {
    CMarkup keep;
    ASSERT_TRUE(keep.Load(L"<a v=\"x   y\"/>"));
    EXPECT_STREQ(keep.GetRoot().GetAttributeValue(L"v"), L"x   y");
    CMarkup collapse;
    // Has to be set before Load for the parse to honour it. The run of three blanks then shrinks
    // to one blank, not to nothing; the default keeps all three.
    collapse.SetPreserveWhitespace(false);
    ASSERT_TRUE(collapse.Load(L"<a v=\"x   y\"/>"));
    EXPECT_STREQ(collapse.GetRoot().GetAttributeValue(L"v"), L"x y");
}

TEST(Markup, LoadsUtf8WithAndWithoutBomUtf16AndAnsi) {
    // A character of the running code page: "名" under 936 and 932, "é" under 1252.
    const bool western = GetACP() == 1252;
    const wchar_t* expect = western ? L"\x00E9" : L"\x540D";
    std::string utf8 = western ? "<a n=\"\xC3\xA9\"/>" : "<a n=\"\xE5\x90\x8D\"/>";
    std::string bom = "\xEF\xBB\xBF" + utf8;
    // ANSI bytes have a meaning only under the running code page, so the literal is chosen at run
    // time.
    std::string ansi = western ? "<a n=\"\xE9\"/>" : GetACP() == 932 ? "<a n=\"\x96\xBC\"/>" : "<a n=\"\xC3\xFB\"/>";
    // Any other code page would have fallen through to the 936 bytes above; the test stops here
    // before using them.
    ASSERT_TRUE(western || GetACP() == 932 || GetACP() == 936) << "no character for code page " << GetACP();
    // Splits the UTF-16 unit for the two byte orders: U+540D gives hi 0x54 and lo 0x0D. The array
    // le stores lo first, and be stores hi first.
    const unsigned char lo = static_cast<unsigned char>(expect[0] & 0xFF), hi = static_cast<unsigned char>(expect[0] >> 8);
    const unsigned char le[] = {0xFF, 0xFE, '<', 0, 'a', 0, ' ', 0, 'n', 0, '=', 0, '"', 0, lo, hi, '"', 0, '/', 0, '>', 0};
    const unsigned char be[] = {0xFE, 0xFF, 0, '<', 0, 'a', 0, ' ', 0, 'n', 0, '=', 0, '"', hi, lo, 0, '"', 0, '/', 0, '>'};
    struct Case {
        std::string bytes;
        int encoding;
    } cases[] = {
        {utf8, CMarkup::XMLFILE_ENCODING_UTF8},
        {bom, CMarkup::XMLFILE_ENCODING_UTF8},
        {ansi, CMarkup::XMLFILE_ENCODING_ASNI},
        {std::string(reinterpret_cast<const char*>(le), sizeof(le)), CMarkup::XMLFILE_ENCODING_UNICODE},
        {std::string(reinterpret_cast<const char*>(be), sizeof(be)), CMarkup::XMLFILE_ENCODING_UNICODE},
    };
    for (auto& c : cases) {
        CMarkup xml;
        // LoadFromMem takes a non-const pointer, so it is given a copy and the table's bytes stay
        // as they are.
        std::string copy = c.bytes;
        ASSERT_TRUE(xml.LoadFromMem(reinterpret_cast<BYTE*>(&copy[0]), static_cast<DWORD>(copy.size()), c.encoding))
            << c.encoding;
        EXPECT_STREQ(xml.GetRoot().GetAttributeValue(L"n"), expect) << c.encoding << " under code page " << GetACP();
    }
    CMarkup nobom;
    std::string noMark = "<a/>";
    // Four plain bytes without a leading FF FE or FE FF: the Unicode path refuses them, as nothing
    // tells it the byte order.
    EXPECT_FALSE(nobom.LoadFromMem(reinterpret_cast<BYTE*>(&noMark[0]), 4, CMarkup::XMLFILE_ENCODING_UNICODE));
}

// Entry names as zip tools on Chinese machines store them (GBK, no UTF-8 flag),
// and one as a Japanese machine would (code page 932).
TEST(Markup, FindsArchiveEntriesNamedInGbkUnderEveryCodePage) {
    ResourceFolder res(VELMORA_TEST_DATA L"\\");
    CPaintManagerUI::SetResourceZip(L"skin_gbk.zip", false);
    CMarkup window;
    ASSERT_TRUE(window.LoadFromFile(L"\x7A97\x53E3.xml")) << "code page " << GetACP();   // 窗口.xml
    EXPECT_STREQ(window.GetRoot().GetName(), L"Window");
    CMarkup button;
    ASSERT_TRUE(button.LoadFromFile(L"\x76AE\x80A4\\\x6309\x94AE.xml")) << "code page " << GetACP();   // 皮肤\按钮.xml
    EXPECT_STREQ(button.GetRoot().GetName(), L"Button");
    CMarkup local;
    // This entry's name is stored in code page 932, so it must be found when the process runs
    // under 932 and must fail to load under the others.
    EXPECT_EQ(local.LoadFromFile(L"\x540D\x524D.xml"), GetACP() == 932) << "code page " << GetACP();   // 名前.xml
}

TEST(Markup, FileErrorsAndTruncatedFiles) {
    TempDir dir;
    ResourceFolder res(dir.Path());
    dir.WriteText(L"ok.xml", "\xEF\xBB\xBF<Window><Control/></Window>");
    dir.WriteText(L"empty.xml", "");
    // Ends inside an attribute value, so the file opens and is read, and the failure comes from
    // the parser.
    dir.WriteText(L"cut.xml", "<Window><Box><Control name=\"a");
    // One byte over 4 MiB (4 * 1048576 = 4194304). The content is a complete element followed by
    // blanks, which leaves the size as the reason for refusal.
    std::string big(4194305, ' ');
    big.replace(0, 4, "<a/>");
    dir.WriteText(L"big.xml", big);

    CMarkup ok;
    EXPECT_TRUE(ok.LoadFromFile(L"ok.xml"));
    struct Case {
        const wchar_t* file;
        const wchar_t* error;
    } cases[] = {
        {L"missing.xml", L"Error opening file"},
        {L"empty.xml", L"File is empty"},
        {L"big.xml", L"File too large"},
        {L"cut.xml", L"Error while parsing attribute string"},
    };
    for (const Case& c : cases) {
        CMarkup xml;
        EXPECT_FALSE(xml.LoadFromFile(c.file)) << c.file;
        EXPECT_EQ(ErrorOf(xml), c.error) << c.file;
        EXPECT_FALSE(xml.IsValid());
    }
}

TEST(Markup, ReadsLayoutsFromTheSkinArchive) {
    ResourceFolder res(VELMORA_TEST_DATA L"\\");
    CPaintManagerUI::SetResourceZip(L"skin.zip", false);
    CMarkup xml;
    ASSERT_TRUE(xml.LoadFromFile(L"layout.xml"));
    EXPECT_STREQ(xml.GetRoot().GetName(), L"Window");
    CMarkup missing;
    EXPECT_FALSE(missing.LoadFromFile(L"nothere.xml"));
    // An archive that opens but lacks the entry has a different message from an archive that
    // cannot be opened, as checked below.
    EXPECT_EQ(ErrorOf(missing), L"Could not find ziped file");

    CPaintManagerUI::SetResourceZip(L"skin.zip", true);  // kept open
    CMarkup cached;
    EXPECT_TRUE(cached.LoadFromFile(L"layout.xml"));

    // The previous archive was kept open. If the switch did not drop it, layout.xml would still be
    // found and the load below would succeed.
    CPaintManagerUI::SetResourceZip(L"nozip.zip", false);
    CMarkup nozip;
    EXPECT_FALSE(nozip.LoadFromFile(L"layout.xml"));
    EXPECT_EQ(ErrorOf(nozip), L"Error opening zip file");

    std::string zipBytes = LumoraTest::ReadFileBytes(LumoraTest::DataPath(L"skin.zip"));
    ASSERT_FALSE(zipBytes.empty());
    CPaintManagerUI::SetResourceZip(L"", false);
    // This overload takes the archive as bytes in memory. There is no file name to report, so
    // GetResourceZip answers with the fixed name "membuffer".
    CPaintManagerUI::SetResourceZip(&zipBytes[0], static_cast<unsigned>(zipBytes.size()));
    EXPECT_STREQ(CPaintManagerUI::GetResourceZip(), L"membuffer");
    CMarkup mem;
    EXPECT_TRUE(mem.LoadFromFile(L"layout.xml"));
}
