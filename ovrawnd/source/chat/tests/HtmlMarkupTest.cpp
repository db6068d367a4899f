// The HTML fragment parser in both modes and the "HTML Format" reader, as
// tables, and a fixed-seed mutation run with every input ending at a page
// that cannot be read.
#include <gtest/gtest.h>

#include <windows.h>

#include <random>
#include <string>
#include <vector>

#include "chat/HtmlClipboard.h"
#include "chat/HtmlMarkup.h"
#include "chat/RichEditUINotify.h"
#include "chat/tests/HtmlFormatKit.h"

namespace {

// The first call measures and the second one converts. Lengths are passed explicitly, so no
// terminator is counted, and an empty string stays empty.
std::string Utf8(const std::wstring& s)
{
    const int n = WideCharToMultiByte(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), &out[0], n, nullptr, nullptr);
    return out;
}

// Items written as "T:text" and "P:source#id", one string for a whole parse.
std::wstring Describe(const std::vector<THtmlItem>& items)
{
    // A picture without a face id shows as #-1, so the tables can tell it from a face.
    std::wstring out;
    for (const THtmlItem& i : items)
    {
        if (!out.empty())
            out += L"|";
        if (i.nKind == HTML_ITEM_TEXT)
            out += L"T:" + i.strText;
        else
            out += L"P:" + i.strText + L"#" + std::to_wstring(i.nFaceId);
    }
    return out;
}

// The items and the picture flag are compared for failed parses too, so a refused fragment must
// leave no items behind.
struct TParseCase
{
    const char* pszName;
    bool bOwnCopy;
    const wchar_t* pszHtml;
    bool bOk;
    const wchar_t* pszItems;
    bool bHasPicture;
};

}  // namespace

TEST(HtmlMarkup, ParsesBothModesAsTheCopyAndBrowsersWriteThem)
{
    // The modes differ on purpose. In an own copy a picture counts only with a usable faceid after
    // its src, and other tags such as <b> come back as text. In general mode tags are dropped, src
    // alone is enough, and an unfinished tag or attribute makes the whole parse fail.
    const TParseCase cases[] = {
        {"own copy: text, face, break, escapes", true,
         L"<!--StartFragment --><DIV>\r\na&nbsp;b<IMG src=\"file:///C:\\V\\Face\\12.gif\" faceid=12><br>x&lt;y\r\n</DIV>",
         true, L"T:a b|P:file:///C:\\V\\Face\\12.gif#12|T:\r\n|T:x<y", true},
        {"own copy: escaped face token stays text", true, L"&lt;\\3&gt;", true, L"T:<\\3>", false},
        {"own copy: face token as a tag", true, L"<\\3>", true, L"T:<\\3>", false},
        {"own copy: faceid before src gives no picture", true, L"<IMG faceid=4 src=\"file:///C:\\a.gif\">", true, L"",
         false},
        {"own copy: faceid too large", true, L"<IMG src=\"file:///C:\\a.gif\" faceid=99999999999>", true, L"", false},
        {"own copy: IMG without faceid", true, L"<IMG src=\"file:///C:\\a.gif\">", true, L"", false},
        {"own copy: other tag comes back as text", true, L"<b>bold", true, L"T:<b>|T:bold", false},
        {"own copy: inner less-than", true, L"<a<br>z", true, L"T:<a|T:\r\n|T:z", false},
        {"general: word, img with alt first, br, word", false,
         L"<p>one <img alt=\"x y\" src=\"http://h/p.png\" width=3></p><br>two", true,
         L"T:one |P:http://h/p.png#-1|T:\r\n|T:two", true},
        {"general: no image", false, L"<div>just <b>text</b></div>", true, L"T:just |T:text", false},
        {"general: amp and an unknown entity", false, L"<p>&amp;&zork;</p>", true, L"T:&&zork;", false},
        {"general: unclosed attribute value", false, L"<img src=\"http://h/p.png", false, L"", false},
        {"general: src without equals", false, L"<img src \"x\">", false, L"", false},
        {"general: ends after tag name", false, L"<p", false, L"", false},
        {"general: tag left open", false, L"<p class=a", false, L"", false},
        {"general: text after closing and self-closing tags keeps its first letter", false,
         L"</b>after<br/>next", true, L"T:after|T:\r\n|T:next", false},
        {"general: upper-case BR gives no break", false, L"a<BR>b", true, L"T:a|T:b", false},
        {"general: single quotes and unquoted", false, L"<IMG src='a b.gif'><img src=c.png>", true,
         L"P:a b.gif#-1|P:c.png#-1", true},
        {"general: comment and processing instruction", false, L"<!-- x --><?xml v?>t", true, L"T:t", false},
        {"general: decoded src", false, L"<img src=\"a&amp;b.png\">", true, L"P:a&b.png#-1", true},
    };
    for (const TParseCase& c : cases)
    {
        // A new parser for each row, with the mode set before loading, so nothing carries over
        // from the row before.
        CHtmlMarkup markup;
        markup.SetOwnCopyMode(c.bOwnCopy);
        const std::string bytes = Utf8(c.pszHtml);
        EXPECT_EQ(c.bOk, markup.LoadFromMem(reinterpret_cast<const BYTE*>(bytes.data()), static_cast<DWORD>(bytes.size())))
            << c.pszName;
        EXPECT_EQ(std::wstring(c.pszItems), Describe(markup.GetItems())) << c.pszName;
        EXPECT_EQ(c.bHasPicture, markup.HasPicture()) << c.pszName;
        // A failure must also leave a message that is not empty.
        if (!c.bOk)
            EXPECT_NE(0, markup.GetLastErrorMessage()[0]) << c.pszName;
    }
}

TEST(HtmlMarkup, SkipsAByteOrderMark)
{
    CHtmlMarkup markup;
    // The three escaped bytes are the UTF-8 mark. The last escape ends before the h, which is not
    // a hex digit.
    const std::string bytes = "\xEF\xBB\xBFhi<br>";
    ASSERT_TRUE(markup.LoadFromMem(reinterpret_cast<const BYTE*>(bytes.data()), static_cast<DWORD>(bytes.size())));
    EXPECT_EQ(std::wstring(L"T:hi|T:\r\n"), Describe(markup.GetItems()));
}

TEST(HtmlClipboard, ReadsTheFragmentByItsOffsetsAndTellsOwnCopies)
{
    const std::string own = CRichEditUINotify::WrapHtmlFragment(
        "a&nbsp;b<IMG src=\"file:///C:\\F\\1.gif\" faceid=1><br>x");
    std::string moved = own;  // the marker no longer at its place
    // The replacement is also 14 characters long, so the header's offsets still point at the
    // fragment and just the marker is lost. The face then comes back as a plain picture with id
    // -1.
    moved.replace(97, 14, "<xxxxxxx html>");
    std::string bigNumber = own;
    // Eleven digits in place of eight: 99999999999 is above 4294967295, the largest 32-bit value.
    bigNumber.replace(bigNumber.find("StartFragment:") + 14, 8, "99999999999");
    // Raw clipboard text and what the reader should make of it. In the row with the end before the
    // start, offset 44 is exactly where <img begins after the header words. Version:0.9 has 11
    // characters, which is why the other version is joined to the rest from 11 on.
    struct
    {
        const char* pszName;
        std::string strRaw;
        bool bOk;
        bool bOwn;
        const wchar_t* pszItems;
        const char* pszUrl;
    } cases[] = {
        {"own copy", own, true, true, L"T:a b|P:file:///C:\\F\\1.gif#1|T:\r\n|T:x", ""},
        {"marker removed: general mode", moved, true, false, L"T:a b|P:file:///C:\\F\\1.gif#-1|T:\r\n|T:x", ""},
        {"other version", "Version:1.0" + own.substr(11), false, false, L"", ""},
        {"no EndFragment", "Version:0.9\r\nStartFragment:00000028\r\n<img src=a.gif>", false, false, L"", ""},
        {"offset beyond 32 bits", bigNumber, false, false, L"", ""},
        {"foreign text only", ForeignHtmlFormat("<b>just text</b>"), false, false, L"", ""},
        {"foreign with an image and its page", ForeignHtmlFormat("<img src=\"p.png\">", "http://127.0.0.1/x/"), true,
         false, L"P:p.png#-1", "http://127.0.0.1/x/"},
        {"start beyond the text", "Version:0.9\r\nStartFragment:00009999\r\nEndFragment:00010000\r\n", false, false,
         L"", ""},
        {"end before start takes the rest", "Version:0.9 StartFragment:44 EndFragment:10 <img src=a.gif>", true,
         false, L"P:a.gif#-1", ""},
        {"only the header", "Version:0.9", false, false, L"", ""},
    };
    for (const auto& c : cases)
    {
        CHtmlClipboard reader(0);
        EXPECT_EQ(c.bOk, reader.ParseText(c.strRaw.data(), c.strRaw.size())) << c.pszName;
        // For refused text only the return value is laid down, so the other columns of those rows
        // are not looked at.
        if (!c.bOk)
            continue;
        EXPECT_EQ(c.bOwn, reader.IsOwnCopy()) << c.pszName;
        EXPECT_EQ(std::wstring(c.pszItems), Describe(reader.GetItems())) << c.pszName;
        EXPECT_EQ(std::string(c.pszUrl), reader.GetSourceUrl()) << c.pszName;
    }
}

namespace {

// Bytes placed so that their last one lies just before a page nobody may read.
class CGuardedBuffer
{
public:
    CGuardedBuffer()
    {
        SYSTEM_INFO si;
        GetSystemInfo(&si);
        m_nPage = si.dwPageSize;
        // One page more than the data needs; the extra one at the end becomes the guard.
        m_pBase = static_cast<BYTE*>(VirtualAlloc(nullptr, m_nPage * (kPages + 1), MEM_RESERVE | MEM_COMMIT,
                                                  PAGE_READWRITE));
        // VirtualProtect fails without a place for the old protection, though the value is not
        // used here.
        DWORD dwOld = 0;
        if (m_pBase)
            VirtualProtect(m_pBase + m_nPage * kPages, m_nPage, PAGE_NOACCESS, &dwOld);
    }
    ~CGuardedBuffer()
    {
        // MEM_RELEASE wants the base address and a size of 0, and frees all pages together.
        if (m_pBase)
            VirtualFree(m_pBase, 0, MEM_RELEASE);
    }
    // The bytes in front of the guard page, 65536 with pages of 4096.
    size_t Capacity() const { return m_nPage * kPages; }
    // The text must not be longer than Capacity. No terminator is added, so a parser looking for
    // one runs into the guard page. The next call overwrites the bytes, so the pointer is good for
    // one input at a time.
    const BYTE* Place(const std::string& s)
    {
        BYTE* p = m_pBase + Capacity() - s.size();
        memcpy(p, s.data(), s.size());
        return p;
    }
    bool IsValid() const { return m_pBase != nullptr; }

private:
    enum { kPages = 16 };
    BYTE* m_pBase = nullptr;
    size_t m_nPage = 4096;
};

}  // namespace

// Touching the guard page raises an access violation, so an overrun shows at once. Inputs may be
// refused or accepted; what is checked is that the parsers stay inside them and give results that
// fit.
TEST(HtmlClipboardFuzz, MutatedFragmentsAndHeadersNeverReadPastTheirEnd)
{
    CGuardedBuffer guard;
    ASSERT_TRUE(guard.IsValid());
    // Whole fragments in both styles, then short pieces that stop inside a tag, an attribute, an
    // entity, a comment and, in the last one, a UTF-8 character.
    const std::vector<std::string> seeds = {
        CRichEditUINotify::WrapHtmlFragment("a&nbsp;b<IMG src=\"file:///C:\\F\\1.gif\" faceid=1><br>x&lt;y"),
        ForeignHtmlFormat("<p>one <img alt=\"x\" src=\"http://h/p.png\"></p><br>two", "http://h/"),
        ForeignHtmlFormat("<!-- c --><?x?><IMG src='a.gif' width=3/>&amp;&lt;&#39;"),
        "<img src=", "<IMG src=\"file:///", "&nbsp;&#38", "<!-", "\xEF\xBB\xBF<br", "\xE6\xBC\x94\xE7\xA4",
    };
    // The fixed seed gives the same inputs on each run, so the run number in a failure message is
    // enough to find the input again.
    std::mt19937 rng(20261216u);
    int nRuns = 0;
    for (int i = 0; i < 20000; ++i)
    {
        std::string s = seeds[rng() % seeds.size()];
        const int nSteps = 1 + static_cast<int>(rng() % 4);
        // One to four changes. A cut at position 0 empties the text, and the loop then stops
        // because no position is left to choose.
        for (int k = 0; k < nSteps && !s.empty(); ++k)
        {
            const size_t at = rng() % s.size();
            switch (rng() % 4)
            {
            case 0:  // flip
                s[at] = static_cast<char>(s[at] ^ (1 << (rng() % 8)));
                break;
            case 1:  // cut
                s.resize(at);
                break;
            case 2:  // splice a piece of another seed
            {
                const std::string& o = seeds[rng() % seeds.size()];
                const size_t from = rng() % o.size();
                // The length goes from 0 up to the whole rest of the other seed; the + 1 makes the
                // full rest possible.
                s.insert(at, o.substr(from, rng() % (o.size() - from + 1)));
                break;
            }
            default:  // an offset or a quote in the header's place
                s.replace(at, 1, (rng() % 2) ? "\"" : "99999999");
                break;
            }
        }
        // Splices can make the text grow, and it has to fit in front of the guard page.
        if (s.size() > guard.Capacity())
            s.resize(guard.Capacity());
        const BYTE* p = guard.Place(s);
        // The input's length in UTF-16 units, the measure for the items, whose text is wide. An
        // empty input gives 0.
        const size_t nChars = static_cast<size_t>(
            MultiByteToWideChar(CP_UTF8, 0, reinterpret_cast<const char*>(p), static_cast<int>(s.size()), nullptr, 0));
        // The same bytes go through both modes. The result of the load is not checked, since a
        // damaged fragment may fail.
        for (bool bOwn : {false, true})
        {
            CHtmlMarkup markup;
            markup.SetOwnCopyMode(bOwn);
            markup.LoadFromMem(p, static_cast<DWORD>(s.size()));
            for (const THtmlItem& item : markup.GetItems())
                ASSERT_LE(item.strText.size(), nChars + 2) << "an item lies within its input, run " << i;
        }
        CHtmlClipboard reader(0);
        if (reader.ParseText(reinterpret_cast<const char*>(p), s.size()))
        {
            ASSERT_GE(reader.GetStartOffset(), 0);
            // An accepted text must have a fragment that starts inside it; a start equal to the
            // length would already be past the last byte.
            ASSERT_LT(static_cast<size_t>(reader.GetStartOffset()), s.size());
            for (const THtmlItem& item : reader.GetItems())
                ASSERT_LE(item.strText.size(), nChars + 2) << "run " << i;
        }
        ++nRuns;
    }
    // Shows that the loop went through all its runs.
    EXPECT_EQ(20000, nRuns);
}
