/*
 * Reads a small part of XML by hand: one root element whose children each become a name and a
 * text. Load fetches the bytes, Decode turns them into wide characters, and Parse walks these once
 * with a cursor, m_pos, and a line counter, m_line, that the helpers share and move forward. A
 * helper that fails through Fail has already set the error and emptied the results, so callers
 * just pass false up. Nothing steps back, so the order of the prefix tests decides how markup is
 * read.
 */
#include "LangFile.h"

#include <windows.h>
#include <cwchar>
#include <cwctype>

namespace {

bool IsSpace(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n'; }

bool IsNameStart(wchar_t c) { return c == L'_' || c == L':' || iswalpha(c) || c >= 0x80; }

bool IsNameChar(wchar_t c)
{
    return IsNameStart(c) || iswdigit(c) || c == L'-' || c == L'.';
}

// Characters XML forbids in a document (control codes other than tab and the
// line ends, and the two non-characters of the basic plane).
bool IsForbidden(wchar_t c)
{
    return (c < 0x20 && c != L'\t' && c != L'\r' && c != L'\n') || c == 0xFFFE || c == 0xFFFF;
}

void AppendCodePoint(std::wstring& out, unsigned long cp)
{
    // Windows wide characters hold 16 bits, so a code point beyond 0xFFFF becomes a surrogate
    // pair. 0x1F600 less 0x10000 is 0xF600; its upper bits give 0xD83D and its low ten bits
    // 0xDE00.
    if (cp >= 0x10000) {
        cp -= 0x10000;
        out += static_cast<wchar_t>(0xD800 + (cp >> 10));
        out += static_cast<wchar_t>(0xDC00 + (cp & 0x3FF));
    } else {
        out += static_cast<wchar_t>(cp);
    }
}

}  // namespace

// Chooses the encoding from the first bytes, marks before guesses. On false, out is left empty; an
// input that is empty or holds just a mark decodes to an empty text.
bool CLangFile::Decode(const unsigned char* data, size_t size, std::wstring& out)
{
    out.clear();
    if (!data && size)
        return false;
    bool utf16 = false, bigEndian = false;
    size_t skip = 0;
    if (size >= 2 && data[0] == 0xFF && data[1] == 0xFE) {
        utf16 = true;
        skip = 2;
    } else if (size >= 2 && data[0] == 0xFE && data[1] == 0xFF) {
        utf16 = bigEndian = true;
        skip = 2;
    } else if (size >= 3 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF) {
        skip = 3;
    } else if (size >= 2 && data[0] != 0 && data[0] < 0x80 && data[1] == 0) {
        // A "<" stored as 3C 00 shows unmarked UTF-16LE; in UTF-8 the second byte would be zero
        // only if the text held a NUL.
        utf16 = true;
    }
    if (utf16) {
        if ((size - skip) % 2)
            return false;
        out.resize((size - skip) / 2);
        for (size_t i = 0; i < out.size(); ++i) {
            unsigned char a = data[skip + 2 * i], b = data[skip + 2 * i + 1];
            out[i] = static_cast<wchar_t>(bigEndian ? (a << 8) | b : (b << 8) | a);
        }
        return true;
    }
    size -= skip;
    // MultiByteToWideChar treats a length of zero as an error, so an empty text has to leave here.
    if (size == 0)
        return true;
    if (size > static_cast<size_t>(INT_MAX))
        return false;
    const char* src = reinterpret_cast<const char*>(data + skip);
    // The first call only measures. With MB_ERR_INVALID_CHARS a malformed sequence gives 0, so the
    // file is refused instead of being filled with replacement characters.
    int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, src, static_cast<int>(size), nullptr, 0);
    if (n <= 0)
        return false;
    out.resize(n);
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, src, static_cast<int>(size), &out[0], n);
    return true;
}

bool CLangFile::Load(const wchar_t* path)
{
    m_root.clear();
    m_entries.clear();
    m_error.clear();
    if (!path || !*path) {
        m_error = L"no file name";
        return false;
    }
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        m_error = L"cannot open the file";
        return false;
    }
    LARGE_INTEGER size = {};
    std::string bytes;
    bool ok = GetFileSizeEx(file, &size) != 0;
    if (ok && static_cast<unsigned long long>(size.QuadPart) > kMaxFileSize) {
        m_error = L"file too large";
        ok = false;
    } else if (ok) {
        bytes.resize(static_cast<size_t>(size.QuadPart));
        DWORD read = 0;
        // A read shorter than the measured size counts as a failure. An empty file passes without
        // a read and is refused later by Parse, which finds no root element.
        ok = bytes.empty() ||
             (ReadFile(file, &bytes[0], static_cast<DWORD>(bytes.size()), &read, nullptr) &&
              read == bytes.size());
        if (!ok)
            m_error = L"cannot read the file";
    } else {
        m_error = L"cannot read the file";
    }
    CloseHandle(file);
    if (!ok)
        return false;
    std::wstring text;
    if (!Decode(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), text)) {
        m_error = L"the file is neither UTF-16 nor UTF-8";
        return false;
    }
    // The cursor will point into the local text, which ends with this call. That works because
    // entries copy their strings and Parse sets the cursor anew each time.
    return Parse(text.data(), text.size());
}

// Always returns false, so a caller can fail in one statement. The line named is the one the
// cursor has reached; for an unterminated piece that is the end of the text, not where it began.
// Entries read so far are dropped, so a failed parse never yields part of a file.
bool CLangFile::Fail(const wchar_t* message)
{
    wchar_t buffer[32];
    swprintf(buffer, 32, L"line %u: ", m_line);
    m_error = buffer;
    m_error += message;
    m_entries.clear();
    m_root.clear();
    return false;
}

bool CLangFile::StartsWith(const wchar_t* s) const
{
    size_t n = wcslen(s);
    // The subtraction cannot wrap, since no step moves m_pos past m_len.
    return m_len - m_pos >= n && wmemcmp(m_text + m_pos, s, n) == 0;
}

// Lines are counted nowhere else, so whatever may hold a line feed has to be passed through here.
// "\r\n" counts once, by its "\n".
void CLangFile::Advance(size_t n)
{
    for (; n && m_pos < m_len; --n, ++m_pos)
        if (m_text[m_pos] == L'\n')
            ++m_line;
}

void CLangFile::SkipSpace()
{
    while (!AtEnd() && IsSpace(m_text[m_pos]))
        Advance(1);
}

// Leaves the cursor behind the terminator. At the end of the text it returns false without setting
// an error; the caller knows what was left open and calls Fail.
bool CLangFile::SkipUntil(const wchar_t* terminator)
{
    while (!AtEnd()) {
        if (StartsWith(terminator)) {
            Advance(wcslen(terminator));
            return true;
        }
        Advance(1);
    }
    return false;
}

// White space, comments and processing instructions between elements.
bool CLangFile::SkipMisc(bool allowDoctype)
{
    // Loops because these pieces may follow one another in any order. It stops at the first thing
    // it does not know, possibly the end, and leaves judging that to Parse.
    for (;;) {
        SkipSpace();
        if (StartsWith(L"<!--")) {
            Advance(4);
            if (!SkipUntil(L"-->"))
                return Fail(L"unterminated comment");
        } else if (StartsWith(L"<?")) {
            Advance(2);
            if (!SkipUntil(L"?>"))
                return Fail(L"unterminated processing instruction");
        } else if (allowDoctype && StartsWith(L"<!DOCTYPE")) {
            if (!SkipUntil(L">"))
                return Fail(L"unterminated document type");
        } else {
            return true;
        }
    }
}

bool CLangFile::ReadName(std::wstring& name)
{
    size_t start = m_pos;
    if (AtEnd() || !IsNameStart(m_text[m_pos]))
        return Fail(L"expected an element name");
    // Moves m_pos directly: a name holds no line feed, so the line count stays right.
    while (!AtEnd() && IsNameChar(m_text[m_pos]))
        ++m_pos;
    name.assign(m_text + start, m_pos - start);
    return true;
}

bool CLangFile::ReadReference(std::wstring& out)
{
    static const struct { const wchar_t* name; wchar_t c; } named[] = {
        {L"&amp;", L'&'}, {L"&lt;", L'<'}, {L"&gt;", L'>'}, {L"&quot;", L'"'}, {L"&apos;", L'\''}};
    // The names include the "&" and the ";", so "&copy;" and a bare "&" both fall through to the
    // unknown entity error.
    for (const auto& e : named) {
        if (StartsWith(e.name)) {
            Advance(wcslen(e.name));
            out += e.c;
            return true;
        }
    }
    if (StartsWith(L"&#")) {
        Advance(2);
        bool hex = !AtEnd() && m_text[m_pos] == L'x';
        if (hex)
            Advance(1);
        unsigned long cp = 0;
        size_t digits = 0;
        // For "&#x4E2D;" cp runs through 0x4, 0x4E, 0x4E2 and 0x4E2D. Testing the range after each
        // digit stops a long run of digits before cp can overflow.
        while (!AtEnd() && m_text[m_pos] != L';') {
            wchar_t c = m_text[m_pos];
            unsigned v;
            if (c >= L'0' && c <= L'9')
                v = c - L'0';
            else if (hex && c >= L'a' && c <= L'f')
                v = c - L'a' + 10;
            else if (hex && c >= L'A' && c <= L'F')
                v = c - L'A' + 10;
            else
                return Fail(L"bad character reference");
            cp = cp * (hex ? 16 : 10) + v;
            if (cp > 0x10FFFF)
                return Fail(L"bad character reference");
            ++digits;
            Advance(1);
        }
        // Zero, lone surrogate halves and forbidden characters are refused even when written as
        // numbers. The cast is made only below 0x10000, where it loses nothing.
        if (AtEnd() || digits == 0 || cp == 0 || (cp >= 0xD800 && cp <= 0xDFFF) ||
            (cp < 0x10000 && IsForbidden(static_cast<wchar_t>(cp))))
            return Fail(L"bad character reference");
        Advance(1);
        AppendCodePoint(out, cp);
        return true;
    }
    return Fail(L"unknown entity");
}

// Starts right behind the element name and runs through the end of the tag; empty tells the caller
// whether content follows. Attributes are checked for form and then discarded.
bool CLangFile::ReadAttributes(bool& empty)
{
    for (;;) {
        // Noted before the spaces are skipped: a="1"b="2" is refused, while a tag that ends at
        // once needs no space.
        bool spaced = !AtEnd() && IsSpace(m_text[m_pos]);
        SkipSpace();
        if (AtEnd())
            return Fail(L"unterminated tag");
        if (StartsWith(L"/>")) {
            Advance(2);
            empty = true;
            return true;
        }
        if (m_text[m_pos] == L'>') {
            Advance(1);
            empty = false;
            return true;
        }
        if (!spaced)
            return Fail(L"expected white space before an attribute");
        std::wstring name, value;
        if (!ReadName(name))
            return false;
        SkipSpace();
        if (AtEnd() || m_text[m_pos] != L'=')
            return Fail(L"expected '=' after an attribute name");
        Advance(1);
        SkipSpace();
        if (AtEnd() || (m_text[m_pos] != L'"' && m_text[m_pos] != L'\''))
            return Fail(L"expected a quoted attribute value");
        wchar_t quote = m_text[m_pos];
        Advance(1);
        while (!AtEnd() && m_text[m_pos] != quote) {
            wchar_t c = m_text[m_pos];
            if (c == L'<')
                return Fail(L"'<' inside an attribute value");
            if (IsForbidden(c))
                return Fail(L"forbidden character");
            if (c == L'&') {
                if (!ReadReference(value))
                    return false;
            } else {
                value += c;
                Advance(1);
            }
        }
        if (AtEnd())
            return Fail(L"unterminated attribute value");
        Advance(1);
    }
}

// Expects the cursor on "</". Names are compared with their letter case, so K is not closed by k.
bool CLangFile::ReadClosingTag(const std::wstring& name)
{
    Advance(2);  // "</"
    std::wstring closing;
    if (!ReadName(closing))
        return false;
    SkipSpace();
    if (closing != name || AtEnd() || m_text[m_pos] != L'>')
        return Fail((L"unmatched closing tag </" + closing + L">").c_str());
    Advance(1);
    return true;
}

// The content of one key: text, references and CDATA sections up to its
// closing tag. Keys hold no elements of their own.
bool CLangFile::ReadContent(const std::wstring& name, std::wstring& text)
{
    // A closing tag, CDATA and a comment all begin with "<", so the test for a bare "<" must come
    // after them. Pieces are appended, so "x" and "y" around a comment come out as "xy".
    for (;;) {
        if (AtEnd())
            return Fail((L"element <" + name + L"> is never closed").c_str());
        wchar_t c = m_text[m_pos];
        if (StartsWith(L"</"))
            return ReadClosingTag(name);
        if (StartsWith(L"<![CDATA[")) {
            Advance(9);
            size_t start = m_pos;
            if (!SkipUntil(L"]]>"))
                return Fail(L"unterminated CDATA section");
            // SkipUntil has already passed the terminator, hence the 3 taken off for "]]>".
            text.append(m_text + start, m_pos - 3 - start);
        } else if (StartsWith(L"<!--")) {
            Advance(4);
            if (!SkipUntil(L"-->"))
                return Fail(L"unterminated comment");
        } else if (c == L'<') {
            return Fail((L"element inside the text of <" + name + L">").c_str());
        } else if (c == L'&') {
            if (!ReadReference(text))
                return false;
        } else if (IsForbidden(c)) {
            return Fail(L"forbidden character");
        } else if (c == L'\r') {
            // XML reads "\r\n" and a lone "\r" as one line feed.
            text += L'\n';
            Advance(StartsWith(L"\r\n") ? 2 : 1);
        } else {
            text += c;
            Advance(1);
        }
    }
}

bool CLangFile::Parse(const wchar_t* text, size_t length)
{
    m_text = text;
    m_len = text ? length : 0;
    m_pos = 0;
    m_line = 1;
    m_root.clear();
    m_entries.clear();
    m_error.clear();

    if (!SkipMisc(true))
        return false;
    if (AtEnd() || m_text[m_pos] != L'<')
        return Fail(L"expected the root element");
    Advance(1);
    std::wstring root;
    if (!ReadName(root))
        return false;
    bool empty = false;
    if (!ReadAttributes(empty))
        return false;
    if (!empty) {
        for (;;) {
            if (!SkipMisc(false))
                return false;
            if (AtEnd())
                return Fail((L"root element <" + root + L"> is never closed").c_str());
            // Tested before the "<" is consumed below, as ReadClosingTag expects both characters.
            if (StartsWith(L"</")) {
                if (!ReadClosingTag(root))
                    return false;
                break;
            }
            if (m_text[m_pos] != L'<')
                return Fail(L"text outside a key");
            Advance(1);
            Entry entry;
            // Taken before the content is read, since a text over several lines moves m_line on.
            entry.line = m_line;
            if (!ReadName(entry.name))
                return false;
            bool emptyKey = false;
            if (!ReadAttributes(emptyKey))
                return false;
            if (!emptyKey && !ReadContent(entry.name, entry.text))
                return false;
            // Repeated names are kept in file order; choosing between them is left to the caller.
            m_entries.push_back(std::move(entry));
        }
    }
    if (!SkipMisc(false))
        return false;
    if (!AtEnd())
        return Fail(L"content after the root element");
    // Set last, so RootName stays empty unless the whole text was accepted.
    m_root = root;
    return true;
}
