/*
 * Turns HTML bytes into a flat list of text runs and line breaks, plus a title and a background
 * colour. ParseWkeHtml walks the input once, handing text between tags to a CBuilder and turning
 * the few tags it knows into calls on it. The builder gathers characters until a link edge, a
 * block tag or the end of input flushes them as one run. Text stays UTF-8 while it is gathered and
 * becomes UTF-16 when a run is made.
 */
#include "WkeHtml.h"

#include <ctype.h>
#include <stdlib.h>
#include <string.h>

namespace {

std::string Lower(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    return s;
}

// Writes one code point as one to four bytes. For example 0xA0 is below 0x800 and gives C2 A0,
// while 0x20AC takes the three-byte branch and gives E2 82 AC.
void AppendUtf8(std::string* p, unsigned long cp)
{
    // Zero, surrogate halves and values past the Unicode range have no place in the text, so
    // U+FFFD stands in. This also covers a number too big for strtoul, which returns ULONG_MAX.
    if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        cp = 0xFFFD;
    if (cp < 0x80)
        p->push_back(static_cast<char>(cp));
    else if (cp < 0x800)
    {
        p->push_back(static_cast<char>(0xC0 | (cp >> 6)));
        p->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
    else if (cp < 0x10000)
    {
        p->push_back(static_cast<char>(0xE0 | (cp >> 12)));
        p->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        p->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
    else
    {
        p->push_back(static_cast<char>(0xF0 | (cp >> 18)));
        p->push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        p->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        p->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// Entities of text and attribute values.
std::string Decode(const std::string& s)
{
    static const struct
    {
        const char* name;
        unsigned long cp;
    } kNamed[] = {{"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}, {"nbsp", 0xA0}};
    std::string out;
    for (size_t i = 0; i < s.size(); ++i)
    {
        const size_t end = s[i] == '&' ? s.find(';', i) : std::string::npos;
        // A lone "&" or one whose ";" is far off is ordinary text. The span of 10 still fits the
        // longest plain form, as in "&#1114111;", where the ";" is 9 places after the "&".
        if (end == std::string::npos || end - i > 10)
        {
            out.push_back(s[i]);
            continue;
        }
        const std::string name = s.substr(i + 1, end - i - 1);
        bool bDone = false;
        if (name.size() > 1 && name[0] == '#')
        {
            const bool bHex = name[1] == 'x' || name[1] == 'X';
            char* pEnd = nullptr;
            const unsigned long cp = strtoul(name.c_str() + (bHex ? 2 : 1), &pEnd, bHex ? 16 : 10);
            // The digits must reach the end of the name, so "&#12x;" is not taken as a number and
            // stays as written.
            if (pEnd && *pEnd == 0)
            {
                AppendUtf8(&out, cp);
                bDone = true;
            }
        }
        for (const auto& e : kNamed)
            if (!bDone && name == e.name)
            {
                AppendUtf8(&out, e.cp);
                bDone = true;
            }
        if (bDone)
            i = end;
        else
            out.push_back(s[i]);
    }
    return out;
}

// The first call measures and the second fills. The length is passed in, so no terminator is
// counted, and empty input gives 0 and an empty result.
std::wstring Wide(const std::string& s)
{
    std::wstring w;
    const int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
    if (n > 0)
    {
        w.resize(static_cast<size_t>(n));
        MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), &w[0], n);
    }
    return w;
}

// One attribute's value from a tag's inside ("a href='x' class=y").
std::string Attribute(const std::string& strTag, const char* pszName)
{
    const std::string lower = Lower(strTag);
    const size_t nName = strlen(pszName);
    for (size_t at = lower.find(pszName); at != std::string::npos; at = lower.find(pszName, at + 1))
    {
        // A match must follow white space, so "href" is not found inside "data-href".
        if (at == 0 || !isspace(static_cast<unsigned char>(lower[at - 1])))
            continue;
        size_t i = at + nName;
        while (i < lower.size() && isspace(static_cast<unsigned char>(lower[i])))
            ++i;
        // A longer name such as "hrefx" fails here too, and the search goes on to the next match.
        if (i >= lower.size() || lower[i] != '=')
            continue;
        ++i;
        while (i < lower.size() && isspace(static_cast<unsigned char>(lower[i])))
            ++i;
        if (i >= strTag.size())
            return std::string();
        if (strTag[i] == '"' || strTag[i] == '\'')
        {
            const size_t end = strTag.find(strTag[i], i + 1);
            return Decode(strTag.substr(i + 1, end == std::string::npos ? std::string::npos : end - i - 1));
        }
        size_t end = i;
        while (end < strTag.size() && !isspace(static_cast<unsigned char>(strTag[end])) && strTag[end] != '>')
            ++end;
        return Decode(strTag.substr(i, end - i));
    }
    return std::string();
}

// Gathers text for the run being built. m_strHref applies to text flushed from now on, so it may
// change only after a flush, which Link sees to.
class CBuilder
{
public:
    explicit CBuilder(TWkeDoc* pDoc) : m_pDoc(pDoc) {}

    // Entities are decoded before blanks are folded, so "&#32;" folds like a typed blank. A blank
    // is only remembered until the next visible character: in "Hello <a>world</a>" it outlives the
    // flush at the link, and the runs become "Hello" and " world".
    void Text(const std::string& raw)
    {
        for (char c : Decode(raw))
        {
            if (isspace(static_cast<unsigned char>(c)))
            {
                m_bSpace = true;
                continue;
            }
            // Runs of white space are one blank, none at a line's start.
            const bool bLineStart = m_strText.empty() && (m_pDoc->runs.empty() || m_pDoc->runs.back().bBreak);
            if (m_bSpace && !bLineStart)
                m_strText.push_back(' ');
            m_bSpace = false;
            m_strText.push_back(c);
        }
    }
    void Flush()
    {
        if (m_strText.empty())
            return;
        TWkeRun run;
        run.strText = Wide(m_strText);
        run.strHref = m_strHref;
        m_pDoc->runs.push_back(run);
        m_strText.clear();
    }
    // Adds no break at the start of the page or after another one, so "</p><p>" gives a single
    // line break. The pending blank is dropped, as it would fall at a line's end.
    void Break()
    {
        Flush();
        m_bSpace = false;
        if (!m_pDoc->runs.empty() && !m_pDoc->runs.back().bBreak)
        {
            TWkeRun run;
            run.bBreak = true;
            m_pDoc->runs.push_back(run);
        }
    }
    void Link(const std::string& strHref)
    {
        Flush();
        m_strHref = strHref;
    }

private:
    TWkeDoc* m_pDoc;
    std::string m_strText;
    std::string m_strHref;
    bool m_bSpace = false;
};

bool IsBlockTag(const std::string& name)
{
    static const char* const kBlocks[] = {"br", "p", "div", "h1", "h2", "h3", "h4", "h5", "h6", "li", "tr", "table",
                                          "ul", "ol", "hr", "form", "center"};
    for (const char* p : kBlocks)
        if (name == p)
            return true;
    return false;
}

}  // namespace

// Leaves *pColor as it was when the value is not understood, so a page with a bad colour keeps the
// default.
bool ParseWkeColor(const std::string& strValue, COLORREF* pColor)
{
    const std::string v = Lower(strValue);
    static const struct
    {
        const char* name;
        COLORREF color;
    } kNames[] = {{"white", RGB(255, 255, 255)}, {"black", RGB(0, 0, 0)},   {"red", RGB(255, 0, 0)},
                  {"green", RGB(0, 128, 0)},     {"blue", RGB(0, 0, 255)},  {"yellow", RGB(255, 255, 0)},
                  {"gray", RGB(128, 128, 128)},  {"silver", RGB(192, 192, 192)}};
    for (const auto& n : kNames)
        if (v == n.name)
        {
            *pColor = n.color;
            return true;
        }
    // The size test also keeps an empty value away from v[0] below.
    if (v.size() != 4 && v.size() != 7)
        return false;
    if (v[0] != '#' || v.find_first_not_of("0123456789abcdef", 1) != std::string::npos)
        return false;
    // Three digits are doubled by the factor 17: "#0af" gives 0, 170 and 255, the same as
    // "#00aaff".
    const unsigned long n = strtoul(v.c_str() + 1, nullptr, 16);
    if (v.size() == 7)
        *pColor = RGB((n >> 16) & 0xFF, (n >> 8) & 0xFF, n & 0xFF);
    else
        *pColor = RGB(((n >> 8) & 0xF) * 17, ((n >> 4) & 0xF) * 17, (n & 0xF) * 17);
    return true;
}

TWkeDoc ParseWkeHtml(const std::string& strHtml)
{
    TWkeDoc doc;
    CBuilder build(&doc);
    size_t i = 0;
    while (i < strHtml.size())
    {
        if (strHtml[i] != '<')
        {
            const size_t next = strHtml.find('<', i);
            build.Text(strHtml.substr(i, next == std::string::npos ? std::string::npos : next - i));
            i = next == std::string::npos ? strHtml.size() : next;
            continue;
        }
        if (strHtml.compare(i, 4, "<!--") == 0)
        {
            const size_t end = strHtml.find("-->", i + 4);
            i = end == std::string::npos ? strHtml.size() : end + 3;
            continue;
        }
        const size_t end = strHtml.find('>', i);
        // A tag that is cut off ends the parse, but text before it is still flushed below.
        if (end == std::string::npos)
            break;
        const std::string tag = strHtml.substr(i + 1, end - i - 1);
        i = end + 1;
        const bool bClose = !tag.empty() && tag[0] == '/';
        size_t n = bClose ? 1 : 0;
        // Stopping at the first character that is no letter or digit lets "br/" count as "br", and
        // leaves "!DOCTYPE" with an empty name that matches nothing.
        while (n < tag.size() && (isalnum(static_cast<unsigned char>(tag[n]))))
            ++n;
        const std::string name = Lower(tag.substr(bClose ? 1 : 0, n - (bClose ? 1 : 0)));
        // The content of these is not markup, so it is skipped whole up to the closing tag.
        // Without one, the rest of the input is taken.
        if (!bClose && (name == "title" || name == "script" || name == "style"))
        {
            const std::string closing = "</" + name;
            // Lower changes bytes one for one, so an offset found in its result fits strHtml too.
            const size_t stop = Lower(strHtml).find(closing, i);
            const std::string inner = strHtml.substr(i, stop == std::string::npos ? std::string::npos : stop - i);
            if (name == "title")
            {
                // A builder of its own keeps the title out of the page's runs while blanks and
                // entities are treated alike.
                TWkeDoc titleOnly;
                CBuilder t(&titleOnly);
                t.Text(inner);
                t.Flush();
                doc.strTitle = titleOnly.runs.empty() ? std::wstring() : titleOnly.runs[0].strText;
            }
            const size_t after = stop == std::string::npos ? std::string::npos : strHtml.find('>', stop);
            i = after == std::string::npos ? strHtml.size() : after + 1;
            continue;
        }
        if (name == "body" && !bClose)
            doc.bHasBackground = ParseWkeColor(Attribute(" " + tag, "bgcolor"), &doc.crBackground);
        else if (name == "a")
            build.Link(bClose ? std::string() : Attribute(" " + tag, "href"));
        else if (IsBlockTag(name))
            build.Break();
    }
    build.Flush();
    return doc;
}
