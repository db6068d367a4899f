/*
 * Turns the bytes of an XML file into a tree of elements by recursive descent and stops at the
 * first fault. Decode makes UTF-16 text of the bytes, and Parse walks that text once from start to
 * end. The reading methods share one cursor and a line count. Each returns false once Fail has
 * stored its message, and callers hand that false straight up, so the first message is the one
 * kept.
 */
#include "XmlDocument.h"

#include <windows.h>
#include <cwchar>
#include <cwctype>

namespace {

bool IsSpace(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n'; }
// Accepts every code unit from 0x80 up, surrogate halves included, so names outside ASCII need no
// table.
bool IsNameStart(wchar_t c) { return c == L'_' || c == L':' || iswalpha(c) || c >= 0x80; }
bool IsNameChar(wchar_t c) { return IsNameStart(c) || iswdigit(c) || c == L'-' || c == L'.'; }
bool IsForbidden(wchar_t c) { return (c < 0x20 && !IsSpace(c)) || c == 0xFFFE || c == 0xFFFF; }

}  // namespace

// The match is case-sensitive. The pointer refers into the attributes vector and lasts only until
// that vector changes.
const XmlAttribute* XmlElement::Find(const wchar_t* attribute) const
{
    for (const auto& a : attributes)
        if (a.name == attribute)
            return &a;
    return nullptr;
}

bool CXmlDocument::Decode(const std::string& bytes, std::wstring& text)
{
    text.clear();
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
        static_cast<unsigned char>(bytes[1]) == 0xFE) {
        // UTF-16 units take two bytes, so an odd size means a cut unit. The even size also keeps
        // bytes[i + 1] in range below.
        if (bytes.size() % 2)
            return false;
        // Joins low byte and high byte: 41 00 becomes 0x0041. The casts to unsigned stop bytes
        // from 0x80 up from being sign-extended.
        for (size_t i = 2; i < bytes.size(); i += 2)
            text += static_cast<wchar_t>(static_cast<unsigned char>(bytes[i]) |
                                         (static_cast<unsigned char>(bytes[i + 1]) << 8));
        return true;
    }
    size_t skip = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    // An empty file is valid here and gives empty text. It has to be caught first, because
    // MultiByteToWideChar fails on a length of zero.
    if (bytes.size() == skip)
        return true;
    // The first call only measures. With MB_ERR_INVALID_CHARS malformed UTF-8 gives 0, and as the
    // length is explicit, n counts no terminator.
    int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes.data() + skip,
                                static_cast<int>(bytes.size() - skip), nullptr, 0);
    if (n <= 0)
        return false;
    text.resize(n);
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes.data() + skip,
                        static_cast<int>(bytes.size() - skip), &text[0], n);
    return true;
}

// Always returns false, so a caller can report and leave in one statement.
bool CXmlDocument::Fail(const std::wstring& message)
{
    m_error = L"line " + std::to_wstring(m_line) + L": " + message;
    return false;
}

// Near the end of the text compare sees a shorter piece, which simply does not match. The cursor
// must not lie beyond the end, or compare throws.
bool CXmlDocument::StartsWith(const wchar_t* s) const { return m_text.compare(m_pos, wcslen(s), s) == 0; }

// Moves the cursor and the line count together, stopping at the end of the text. Only the line
// feed counts, so CR LF is one line.
void CXmlDocument::Advance(size_t n)
{
    for (; n && m_pos < m_text.size(); --n, ++m_pos)
        if (m_text[m_pos] == L'\n')
            ++m_line;
}

void CXmlDocument::SkipSpace()
{
    while (m_pos < m_text.size() && IsSpace(m_text[m_pos]))
        Advance(1);
}

bool CXmlDocument::SkipMisc()
{
    for (;;) {
        SkipSpace();
        const wchar_t* end = StartsWith(L"<!--") ? L"-->" : StartsWith(L"<?") ? L"?>" : nullptr;
        if (!end)
            return true;
        size_t found = m_text.find(end, m_pos + 2);
        if (found == std::wstring::npos)
            return Fail(L"unterminated comment or processing instruction");
        // Going through Advance counts the line breaks inside a long comment, which keeps later
        // error lines right.
        Advance(found + wcslen(end) - m_pos);
    }
}

bool CXmlDocument::ReadName(std::wstring& name)
{
    size_t start = m_pos;
    if (m_pos >= m_text.size() || !IsNameStart(m_text[m_pos]))
        return Fail(L"expected a name");
    // Names hold no line breaks, so the cursor may move here without Advance.
    while (m_pos < m_text.size() && IsNameChar(m_text[m_pos]))
        ++m_pos;
    name = m_text.substr(start, m_pos - start);
    return true;
}

bool CXmlDocument::ReadReference(std::wstring& out)
{
    // The cursor stands on the '&'. The longest usual forms, such as &#x10FFFF;, have their
    // semicolon 9 places on, so one more than 10 away belongs to other text.
    size_t semi = m_text.find(L';', m_pos);
    if (semi == std::wstring::npos || semi - m_pos > 10)
        return Fail(L"bare '&'");
    std::wstring ref = m_text.substr(m_pos + 1, semi - m_pos - 1);
    static const struct { const wchar_t* name; wchar_t c; } named[] = {
        {L"amp", L'&'}, {L"lt", L'<'}, {L"gt", L'>'}, {L"quot", L'"'}, {L"apos", L'\''}};
    for (const auto& e : named) {
        if (ref == e.name) {
            out += e.c;
            Advance(semi + 1 - m_pos);
            return true;
        }
    }
    if (ref.size() > 1 && ref[0] == L'#') {
        wchar_t* end = nullptr;
        bool hex = ref[1] == L'x';
        unsigned long cp = wcstoul(ref.c_str() + (hex ? 2 : 1), &end, hex ? 16 : 10);
        // Requires that the digits reach the end of the reference and rejects zero, surrogates and
        // values above 0x10FFFF. For "#x" alone cp is 0, so it fails as well.
        if (end && !*end && cp > 0 && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF)) {
            if (cp >= 0x10000) {
                // Splits the value into a surrogate pair: 0x1F600 leaves 0xF600, which gives
                // 0xD83D and 0xDE00.
                cp -= 0x10000;
                out += static_cast<wchar_t>(0xD800 + (cp >> 10));
                out += static_cast<wchar_t>(0xDC00 + (cp & 0x3FF));
            } else {
                out += static_cast<wchar_t>(cp);
            }
            Advance(semi + 1 - m_pos);
            return true;
        }
    }
    return Fail(L"unknown entity &" + ref + L";");
}

// Expects the cursor on '<' and on success leaves it just past the element. It calls itself for
// each child, so stack use grows with the nesting depth.
bool CXmlDocument::ReadElement(XmlElement& element)
{
    Advance(1);  // "<"
    element.line = m_line;
    if (!ReadName(element.name))
        return false;
    for (;;) {
        // Noted before the space is skipped, but enforced only if another attribute follows: <a/>
        // passes, while x="1"y="2" fails.
        bool spaced = m_pos < m_text.size() && IsSpace(m_text[m_pos]);
        SkipSpace();
        if (m_pos >= m_text.size())
            return Fail(L"unterminated tag <" + element.name + L">");
        if (StartsWith(L"/>")) {
            Advance(2);
            return true;
        }
        if (m_text[m_pos] == L'>') {
            Advance(1);
            break;
        }
        if (!spaced)
            return Fail(L"expected white space between attributes");
        XmlAttribute a;
        if (!ReadName(a.name))
            return false;
        if (element.Find(a.name.c_str()))
            return Fail(L"attribute " + a.name + L" given twice");
        SkipSpace();
        if (m_pos >= m_text.size() || m_text[m_pos] != L'=')
            return Fail(L"expected '=' after " + a.name);
        Advance(1);
        SkipSpace();
        if (m_pos >= m_text.size() || (m_text[m_pos] != L'"' && m_text[m_pos] != L'\''))
            return Fail(L"unquoted value of " + a.name);
        // Only the same quote ends the value, so the other kind may appear inside it.
        a.quote = m_text[m_pos];
        Advance(1);
        while (m_pos < m_text.size() && m_text[m_pos] != a.quote) {
            wchar_t c = m_text[m_pos];
            // Tests the raw character, so a '<' written as &lt; still gets into the value.
            if (c == L'<' || IsForbidden(c))
                return Fail(L"bad character in the value of " + a.name);
            if (c == L'&') {
                if (!ReadReference(a.value))
                    return false;
            } else {
                a.value += c;
                Advance(1);
            }
        }
        if (m_pos >= m_text.size())
            return Fail(L"unterminated value of " + a.name);
        Advance(1);
        element.attributes.push_back(a);
    }
    for (;;) {
        if (m_pos >= m_text.size())
            return Fail(L"<" + element.name + L"> is never closed");
        wchar_t c = m_text[m_pos];
        // The order of these tests matters: closing tags, CDATA and comments also begin with '<',
        // so the child element has to come last.
        if (StartsWith(L"</")) {
            Advance(2);
            std::wstring closing;
            if (!ReadName(closing))
                return false;
            SkipSpace();
            if (closing != element.name || m_pos >= m_text.size() || m_text[m_pos] != L'>')
                return Fail(L"</" + closing + L"> closes <" + element.name + L">");
            Advance(1);
            return true;
        }
        if (StartsWith(L"<![CDATA[")) {
            size_t end = m_text.find(L"]]>", m_pos);
            if (end == std::wstring::npos)
                return Fail(L"unterminated CDATA section");
            // 9 is the length of the opening mark. The content is copied as it stands, so an '&'
            // in it starts no reference.
            element.text += m_text.substr(m_pos + 9, end - m_pos - 9);
            Advance(end + 3 - m_pos);
        } else if (StartsWith(L"<!--") || StartsWith(L"<?")) {
            if (!SkipMisc())
                return false;
        } else if (c == L'<') {
            element.children.emplace_back();
            // The reference to the new child stays valid during the call, since nothing is added
            // to this element's own children until it returns.
            if (!ReadElement(element.children.back()))
                return false;
        } else if (c == L'&') {
            if (!ReadReference(element.text))
                return false;
        } else if (IsForbidden(c)) {
            return Fail(L"forbidden character");
        } else {
            element.text += c;
            Advance(1);
        }
    }
}

bool CXmlDocument::Parse(const std::wstring& text)
{
    // Resets all state, so one object can parse several texts in turn. After a failure the root
    // may hold a partly built tree.
    m_text = text;
    m_pos = 0;
    m_line = 1;
    m_root = XmlElement();
    m_error.clear();
    if (!SkipMisc())
        return false;
    if (m_pos >= m_text.size() || m_text[m_pos] != L'<')
        return Fail(L"no root element");
    // A document type declaration also gets this far, and then fails because '!' cannot start a
    // name.
    if (!ReadElement(m_root))
        return false;
    if (!SkipMisc())
        return false;
    if (m_pos < m_text.size())
        return Fail(L"content after the root element");
    return true;
}

std::string Narrow(const std::wstring& s)
{
    // With length -1 the count includes the terminator: "abc" gives n = 4 and a string of 3. The
    // second call writes its zero onto the string's own terminator.
    int n = WideCharToMultiByte(CP_UTF8, 0, s.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string out(n > 0 ? n - 1 : 0, '\0');
    if (n > 1)
        WideCharToMultiByte(CP_UTF8, 0, s.c_str(), -1, &out[0], n, nullptr, nullptr);
    return out;
}

std::string ReadFileBytes(const std::wstring& path)
{
    std::string bytes;
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return bytes;
    DWORD size = GetFileSize(h, nullptr), read = 0;
    bytes.resize(size);
    // A short read counts as a failure, so callers get the whole file or nothing. An empty file
    // looks the same as an unreadable one.
    if (size && (!ReadFile(h, &bytes[0], size, &read, nullptr) || read != size))
        bytes.clear();
    CloseHandle(h);
    return bytes;
}
