/*
 * Checks the HTML reader and the URL helpers on literal strings, with no window or network
 * involved. The page test flattens the parsed runs into one string and a list of links, so text
 * order, breaks and links can be compared in one step. The remaining tests go through good and bad
 * colours, broken markup, address parsing, origin comparison and relative resolution.
 */
#include <gtest/gtest.h>

#include "WkeHtml.h"
#include "WkeUrl.h"

namespace {

TEST(WkeHtml, TitleBackgroundTextAndLinks)
{
    const TWkeDoc doc = ParseWkeHtml(
        "<html><head><title> Meeting &amp; rooms </title><style>body{color:red}</style>"
        "<script>var a = '<a href=x>';</script></head>"
        "<body BGCOLOR=\"#3366cc\"><p>Hello,\n   world!</p><!-- <a href=hidden>no</a> -->"
        "<a href='/next?a=1&amp;b=2'>Go on</a> after<br>&#20320;&#x597D; &lt;ok&gt;</body></html>");
    EXPECT_EQ(L"Meeting & rooms", doc.strTitle);
    EXPECT_TRUE(doc.bHasBackground);
    EXPECT_EQ(RGB(0x33, 0x66, 0xcc), doc.crBackground);
    std::wstring text;
    std::vector<std::string> hrefs;
    for (const TWkeRun& run : doc.runs)
    {
        text += run.bBreak ? L"|" : run.strText;
        if (!run.strHref.empty())
            hrefs.push_back(run.strHref);
    }
    EXPECT_EQ(L"Hello, world!|Go on after|\u4f60\u597d <ok>", text);
    // Exactly one entry: the links inside the script and the comment must not appear, and "Go on"
    // must be a single run, as each run with a link adds its own entry.
    EXPECT_EQ(std::vector<std::string>{"/next?a=1&b=2"}, hrefs);
}

TEST(WkeHtml, ColoursAndBrokenMarkup)
{
    const struct
    {
        const char* value;
        bool bOk;
        COLORREF color;
    } colours[] = {{"#fff", true, RGB(255, 255, 255)}, {"#00FF00", true, RGB(0, 255, 0)}, {"red", true, RGB(255, 0, 0)},
                   {"#12345", false, 0},              {"#gg0000", false, 0},            {"", false, 0}};
    for (const auto& c : colours)
    {
        // 1 equals none of the expected colours, so a parser that reports success without writing
        // the colour fails the check below.
        COLORREF color = 1;
        EXPECT_EQ(c.bOk, ParseWkeColor(c.value, &color)) << c.value;
        if (c.bOk)
        {
            EXPECT_EQ(c.color, color) << c.value;
        }
    }
    // Unclosed tags and comments end the text without reading past it.
    for (const char* html : {"<body bgcolor=#000><a href=\"x", "text <!-- never closed", "<title>only", "<", "&#99999999;"})
        ParseWkeHtml(html);
    EXPECT_FALSE(ParseWkeHtml("<body>").bHasBackground);
}

TEST(WkeUrl, AddressesOriginsAndResolution)
{
    TWkeUrl u;
    ASSERT_TRUE(ParseWkeUrl("HTTP://Meet.Example:8080/a/b?x=1#frag", &u));
    // Scheme and host are lowered, while the path keeps its query and loses the fragment.
    EXPECT_EQ("http", u.strScheme);
    EXPECT_EQ("meet.example", u.strHost);
    EXPECT_EQ(8080, u.nPort);
    EXPECT_EQ("/a/b?x=1", u.strPath);
    for (const char* bad : {"file:///c:/x", "javascript:alert(1)", "http://user:pw@host/", "http://host:0/",
                            "http://host:99999/", "http:///path", "no address"})
        EXPECT_FALSE(ParseWkeUrl(bad, &u)) << bad;

    TWkeUrl a, b;
    ParseWkeUrl("http://127.0.0.1/x", &a);
    // An explicit port 80 equals the implied one for http, and the differing paths do not count. A
    // changed port or scheme below makes another origin.
    ParseWkeUrl("http://127.0.0.1:80/y", &b);
    EXPECT_TRUE(WkeSameOrigin(a, b));
    ParseWkeUrl("http://127.0.0.1:81/y", &b);
    EXPECT_FALSE(WkeSameOrigin(a, b));
    ParseWkeUrl("https://127.0.0.1/y", &b);
    EXPECT_FALSE(WkeSameOrigin(a, b));

    // "other" replaces the last segment "page" along with the query, "?z=2" keeps the segment, and
    // "//x/y" takes just the scheme from the base.
    const char* base = "http://h:81/dir/page?q=1";
    EXPECT_EQ("http://h:81/dir/other", ResolveWkeUrl(base, "other"));
    EXPECT_EQ("http://h:81/top", ResolveWkeUrl(base, "/top"));
    EXPECT_EQ("http://h:81/dir/page?z=2", ResolveWkeUrl(base, "?z=2"));
    EXPECT_EQ("http://x/y", ResolveWkeUrl(base, "//x/y"));
    EXPECT_EQ("https://else/", ResolveWkeUrl(base, "https://else/"));
    EXPECT_EQ("", ResolveWkeUrl(base, "javascript:void(0)"));
    EXPECT_EQ("", ResolveWkeUrl(base, "file:///c:/windows"));
}

}  // namespace
