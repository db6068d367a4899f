/*
 * Converts a UTF-8 fragment to a wide buffer and walks it once, collecting text and picture items
 * in document order. LoadFromMem picks ParseGeneral or ParseOwnCopy by the mode set beforehand.
 * Both loop over ScanToTag, which deals with loose text and comments and stops behind the "<" of a
 * tag for the caller to handle. The scanners move one shared pointer forward and rely on the
 * buffer's closing NUL to stop. General mode gives up on a malformed tag, while own-copy mode
 * turns unknown tags back into text.
 */
#include "chat/HtmlMarkup.h"

#include <cwchar>
#include <cwctype>

namespace {

// Control characters up to 32 count as blanks; a no-break space (160) does not and stays in the
// text.
void SkipWhitespace(wchar_t*& p)
{
    while (*p && *p <= 32)
        ++p;
}

// The hyphen and colon belong to a name, so "data-src" is read as one word and is not mistaken for
// "src".
bool IsIdentChar(wchar_t c)
{
    return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') || c == L'_' ||
           c == L':' || c == L'-' || (c > 127 && std::iswalnum(c));
}

void SkipIdentifier(wchar_t*& p)
{
    while (*p && IsIdentChar(*p))
        ++p;
}

// Up to NUL or the stop character; an unquoted value (stop blank) also ends at ">".
void ScanData(wchar_t*& p, wchar_t cStop)
{
    while (*p && *p != cStop && !(cStop == L' ' && *p == L'>'))
        ++p;
}

// Drops a leading CR LF, and a trailing one from a run of two or more.
void TrimRun(const wchar_t*& pFrom, const wchar_t*& pTo)
{
    if (pTo - pFrom >= 2 && pFrom[0] == L'\r' && pFrom[1] == L'\n')
        pFrom += 2;
    if (pTo - pFrom >= 2 && pTo[-2] == L'\r' && pTo[-1] == L'\n')
        pTo -= 2;
}

bool StartsWith(const wchar_t* p, const wchar_t* pTo, const wchar_t* pszWord)
{
    for (; *pszWord; ++p, ++pszWord)
        if (p >= pTo || *p != *pszWord)
            return false;
    return true;
}

}  // namespace

// One pass only: decoded characters are not looked at again, so "&amp;lt;" gives "&lt;" and not
// "<". Names match in lower case only.
std::wstring DecodeHtmlEntities(const wchar_t* pFrom, const wchar_t* pTo)
{
    static const struct
    {
        const wchar_t* pszName;
        wchar_t c;
    } entities[] = {
        {L"&nbsp;", L' '}, {L"&amp;", L'&'},   {L"&#38;", L'&'}, {L"&lt;", L'<'},  {L"&#60;", L'<'},  {L"&gt;", L'>'},
        {L"&#62;", L'>'},  {L"&quot;", L'"'}, {L"&#34;", L'"'}, {L"&apos;", L'\''}, {L"&#39;", L'\''},
    };
    std::wstring out;
    out.reserve(static_cast<size_t>(pTo - pFrom));
    const wchar_t* p = pFrom;
    while (p < pTo)
    {
        if (*p == L'&')
        {
            bool bDone = false;
            for (const auto& e : entities)
                if (StartsWith(p, pTo, e.pszName))
                {
                    out += e.c;
                    p += wcslen(e.pszName);
                    bDone = true;
                    break;
                }
            if (bDone)
                continue;
        }
        out += *p++;
    }
    return out;
}

CHtmlMarkup::CHtmlMarkup() : m_pBuffer(nullptr), m_bInImage(false), m_bHasPicture(false), m_bOwnCopy(false)
{
    m_szErrorMsg[0] = 0;
}

CHtmlMarkup::~CHtmlMarkup() { Release(); }

// Leaves the error message alone, so it can still be read after a failed load has released the
// rest.
void CHtmlMarkup::Release()
{
    delete[] m_pBuffer;
    m_pBuffer = nullptr;
    m_vecItems.clear();
}

// The mode has to be set before this call. Empty input succeeds with no items.
bool CHtmlMarkup::LoadFromMem(const BYTE* pBytes, DWORD cb)
{
    Release();
    m_szErrorMsg[0] = 0;
    m_bInImage = false;
    if (pBytes && cb >= 3 && pBytes[0] == 0xEF && pBytes[1] == 0xBB && pBytes[2] == 0xBF)
    {
        pBytes += 3;
        cb -= 3;
    }
    const char* psz = reinterpret_cast<const char*>(pBytes);
    // MultiByteToWideChar takes its length as an int, hence the cap.
    const int nBytes = cb > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(cb);
    const int nChars = (pBytes && nBytes > 0) ? MultiByteToWideChar(CP_UTF8, 0, psz, nBytes, nullptr, 0) : 0;
    // With an explicit byte count the conversion writes no terminator, so one more place is
    // reserved and the NUL is set by hand.
    m_pBuffer = new wchar_t[static_cast<size_t>(nChars) + 1];
    if (nChars > 0)
        MultiByteToWideChar(CP_UTF8, 0, psz, nBytes, m_pBuffer, nChars);
    m_pBuffer[nChars] = 0;
    const bool bOk = m_bOwnCopy ? ParseOwnCopy() : ParseGeneral();
    // Items collected before the error are dropped too, so no half-read list remains.
    if (!bOk)
        Release();
    return bOk;
}

bool CHtmlMarkup::Failed(const wchar_t* pszError)
{
    // wcsncpy adds no NUL to a message of 99 characters or more; the next line makes sure of one.
    wcsncpy(m_szErrorMsg, pszError, 99);
    m_szErrorMsg[99] = 0;
    return false;
}

// Decodes without trimming line ends, which HandleOwnTag needs for text it gives back. An empty
// run makes no item.
void CHtmlMarkup::PushDecoded(const wchar_t* pFrom, const wchar_t* pTo)
{
    if (pTo <= pFrom)
        return;
    m_vecItems.push_back(THtmlItem{HTML_ITEM_TEXT, DecodeHtmlEntities(pFrom, pTo), 0});
}

void CHtmlMarkup::PushText(const wchar_t* pFrom, const wchar_t* pTo)
{
    TrimRun(pFrom, pTo);
    PushDecoded(pFrom, pTo);
}

void CHtmlMarkup::PushTextAfterTag(wchar_t*& p)
{
    const wchar_t* pStart = p;
    ScanData(p, L'<');
    PushText(pStart, p);
}

// "<!" runs to the first "->", "<?" to "?>"; p stands on the "!" or "?".
void CHtmlMarkup::SkipMarkupDecl(wchar_t*& p)
{
    const wchar_t* pszEnd = (*p == L'!') ? L"->" : L"?>";
    ++p;
    while (*p && !(p[0] == pszEnd[0] && p[1] == pszEnd[1]))
        ++p;
    if (*p)
        p += 2;
    SkipWhitespace(p);
}

// Text before the next tag is pushed and comments are skipped (SCAN_DONE);
// SCAN_TAG leaves p behind the "<" of a tag.
CHtmlMarkup::EScan CHtmlMarkup::ScanToTag(wchar_t*& p)
{
    SkipWhitespace(p);
    if (!*p)
        return SCAN_END;
    if (*p != L'<')
    {
        PushTextAfterTag(p);
        return SCAN_DONE;
    }
    ++p;
    SkipWhitespace(p);
    if (*p == L'!' || *p == L'?')
    {
        SkipMarkupDecl(p);
        return SCAN_DONE;
    }
    return SCAN_TAG;
}

bool CHtmlMarkup::ParseGeneral()
{
    wchar_t* p = m_pBuffer;
    for (;;)
    {
        const EScan eScan = ScanToTag(p);
        if (eScan == SCAN_END)
            return true;
        if (eScan == SCAN_DONE)
            continue;
        // An end tag carries no item, but the text behind it does.
        if (*p == L'/')
        {
            while (*p && *p != L'>')
                ++p;
            if (*p)
                ++p;
            PushTextAfterTag(p);
            continue;
        }
        const wchar_t* pName = p;
        SkipIdentifier(p);
        const size_t nName = static_cast<size_t>(p - pName);
        // The buffer ended inside the tag, so the whole parse fails.
        if (!*p)
            return Failed(L"Error parsing element name");
        // The length test keeps longer names that begin with "img" out.
        if (nName == 3 && _wcsnicmp(pName, L"IMG", 3) == 0)
        {
            m_bInImage = true;
            if (!ParseAttributes(p))
                return false;
        }
        else
        {
            if (nName == 2 && wcsncmp(pName, L"br", 2) == 0)
                m_vecItems.push_back(THtmlItem{HTML_ITEM_TEXT, L"\r\n", 0});
            m_bInImage = false;
            while (*p && *p != L'>')
                ++p;
        }
        SkipWhitespace(p);
        // ParseAttributes can stop at the "/" of an image tag, so "/>" is checked here. For other
        // tags the loop above has already run on to ">".
        if (p[0] == L'/' && p[1] == L'>')
            p += 2;
        else if (*p == L'>')
            ++p;
        else
            return Failed(L"Expected start-tag closing");
        PushTextAfterTag(p);
    }
}

// Leaves p on the ">" or "/" that ends the tag, for ParseGeneral to step over. False means an
// error message has been set.
bool CHtmlMarkup::ParseAttributes(wchar_t*& p)
{
    if (*p == L'>')
        return true;
    SkipWhitespace(p);
    while (*p && *p != L'>' && *p != L'/')
    {
        const wchar_t* pName = p;
        SkipIdentifier(p);
        const bool bSource = m_bInImage && p - pName == 3 && wcsncmp(pName, L"src", 3) == 0;
        SkipWhitespace(p);
        if (bSource && *p != L'=')
            return Failed(L"Error while parsing attributes");
        if (*p)
            ++p;
        SkipWhitespace(p);
        const wchar_t* pValue;
        const wchar_t* pValueEnd;
        if (*p == L'"' || *p == L'\'')
        {
            // Only the opening kind of quote ends the value, so the other kind, blanks and ">" may
            // stand inside it.
            const wchar_t cQuote = *p++;
            pValue = p;
            ScanData(p, cQuote);
            if (!*p)
                return Failed(L"Error while parsing attribute string");
            pValueEnd = p++;
        }
        else
        {
            pValue = p;
            ScanData(p, L' ');
            if (!*p)
                return Failed(L"Error while parsing attribute string");
            // p stays on the blank or ">", so a ">" directly behind the value still ends the loop.
            pValueEnd = p;
        }
        SkipWhitespace(p);
        // An empty src makes no picture. Entities are decoded, so "a&amp;b.png" becomes "a&b.png".
        if (bSource && pValueEnd > pValue)
        {
            m_bHasPicture = true;
            m_vecItems.push_back(THtmlItem{HTML_ITEM_PICTURE, DecodeHtmlEntities(pValue, pValueEnd), -1});
        }
    }
    return true;
}

// Has no failure path: what is not recognised as a tag goes through HandleOwnTag and comes back as
// text.
bool CHtmlMarkup::ParseOwnCopy()
{
    wchar_t* p = m_pBuffer;
    for (;;)
    {
        const EScan eScan = ScanToTag(p);
        if (eScan == SCAN_END)
            return true;
        if (eScan == SCAN_DONE)
            continue;
        const wchar_t* pTag = p;
        while (*p && *p != L'>')
            ++p;
        HandleOwnTag(std::wstring(pTag, static_cast<const wchar_t*>(p)));
        if (*p)
            ++p;
        SkipWhitespace(p);
        PushTextAfterTag(p);
    }
}

// Takes the characters between "<" and ">". A "<" typed as plain text can swallow the start of a
// real tag, so the loop peels off one "<" at a time and tries the rest again.
void CHtmlMarkup::HandleOwnTag(const std::wstring& strTag)
{
    std::wstring tag = strTag;
    for (;;)
    {
        if (tag == L"DIV" || tag == L"/DIV")
            return;
        if (tag == L"br")
        {
            m_vecItems.push_back(THtmlItem{HTML_ITEM_TEXT, L"\r\n", 0});
            return;
        }
        if (tag.compare(0, 3, L"IMG") == 0)
        {
            // The copy writes: IMG src="file:///PATH" faceid=N. Anything else,
            // also the two keys in the other order, gives no picture.
            const size_t nSrc = tag.find(L"src=");
            const size_t nFace = tag.find(L"faceid");
            // The smallest gap is 5 for src=", one path character and 2 for the closing quote and
            // blank.
            if (nSrc == std::wstring::npos || nFace == std::wstring::npos || nFace < nSrc + 5 + 2 + 1)
                return;
            const size_t nFrom = nSrc + 5;
            const size_t nTo = nFace - 2;
            size_t i = nFace + 7;
            bool bNegative = false;
            if (i < tag.size() && tag[i] == L'-')
            {
                bNegative = true;
                ++i;
            }
            int64_t llId = 0;
            size_t nDigits = 0;
            for (; i < tag.size() && tag[i] >= L'0' && tag[i] <= L'9'; ++i, ++nDigits)
            {
                llId = llId * 10 + (tag[i] - L'0');
                // A number beyond 32 bits drops the picture; stopping here also keeps llId from
                // overflowing.
                if (llId > 0x7FFFFFFF)
                    return;
            }
            if (nDigits == 0)
                return;
            m_bHasPicture = true;
            m_vecItems.push_back(THtmlItem{HTML_ITEM_PICTURE, tag.substr(nFrom, nTo - nFrom),
                                           static_cast<int32_t>(bNegative ? -llId : llId)});
            return;
        }
        const size_t nInner = tag.find(L'<');
        if (nInner == std::wstring::npos)
        {
            const std::wstring text = L"<" + tag + L">";
            PushDecoded(text.c_str(), text.c_str() + text.size());
            return;
        }
        // For "1<2<br>" the tag is "2<br": "<2" is pushed as text, then "br" goes round again and
        // gives the line break.
        const std::wstring text = L"<" + tag.substr(0, nInner);
        PushDecoded(text.c_str(), text.c_str() + text.size());
        tag = tag.substr(nInner + 1);
    }
}
