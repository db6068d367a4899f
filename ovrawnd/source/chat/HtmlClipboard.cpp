/*
 * Takes "HTML Format" text from the clipboard, or from the caller, and cuts out the fragment named
 * by its header. Parse copies the data and hands it to ParseText, which checks the header, reads
 * the offsets, decides whether the text is our own copy and then runs m_markup over the fragment.
 * That order matters: the own-copy test needs both offsets, and the markup parser needs its mode
 * before loading.
 */
#include "chat/HtmlClipboard.h"

#include <cstring>

namespace {

// First position of the word at or after nFrom; npos when absent.
size_t FindWord(const std::string& s, const char* pszWord, size_t nFrom = 0) { return s.find(pszWord, nFrom); }

// Last start of the word that lies at or before nAt.
size_t FindWordBackwards(const std::string& s, const char* pszWord, size_t nAt)
{
    const size_t n = strlen(pszWord);
    if (s.size() < n)
        return std::string::npos;
    // Starts at nAt or at the last place where the word still fits: with 20 characters and a word
    // of 9, nAt 50 becomes 11.
    size_t i = nAt < s.size() - n ? nAt : s.size() - n;
    for (;;)
    {
        if (s.compare(i, n, pszWord) == 0)
            return i;
        // Tested before the decrement, because an unsigned 0 would wrap round.
        if (i == 0)
            return std::string::npos;
        --i;
    }
}

}  // namespace

CHtmlClipboard::CHtmlClipboard(UINT uFormat) : m_uFormat(uFormat), m_nStart(0), m_nEnd(0), m_bOwnCopy(false) {}

CHtmlClipboard::~CHtmlClipboard() {}

// A format of 0 or a clipboard that cannot be opened leaves raw empty, which ParseText refuses.
// The lock and the open clipboard cover only the copying, not the parsing.
bool CHtmlClipboard::Parse()
{
    std::string raw;
    m_lock.Lock();
    if (m_uFormat && ::OpenClipboard(nullptr))
    {
        HANDLE h = ::GetClipboardData(m_uFormat);
        const char* p = h ? static_cast<const char*>(::GlobalLock(h)) : nullptr;
        if (p)
        {
            // Only within the block the owner handed over.
            const size_t cb = ::GlobalSize(h);
            const void* pNul = memchr(p, 0, cb);
            raw.assign(p, pNul ? static_cast<const char*>(pNul) - p : cb);
            ::GlobalUnlock(h);
        }
        ::CloseClipboard();
    }
    m_lock.Unlock();
    return ParseText(raw.data(), raw.size());
}

// The number after "Key:": an optional "-" and decimal digits; one that does
// not fit 32 bits fails.
bool CHtmlClipboard::ReadNumber(const char* pszKey, int& nValue) const
{
    const size_t nKey = FindWord(m_strRaw, pszKey);
    if (nKey == std::string::npos)
        return false;
    // The extra 1 steps over the colon, so keys are passed without it.
    size_t i = nKey + strlen(pszKey) + 1;
    bool bNegative = false;
    if (i < m_strRaw.size() && m_strRaw[i] == '-')
    {
        bNegative = true;
        ++i;
    }
    long long ll = 0;
    for (; i < m_strRaw.size() && m_strRaw[i] >= '0' && m_strRaw[i] <= '9'; ++i)
    {
        // Checking after each digit keeps ll far from overflow; on failure nValue stays as it was.
        ll = ll * 10 + (m_strRaw[i] - '0');
        if (ll > 0x7FFFFFFFLL)
            return false;
    }
    nValue = static_cast<int>(bNegative ? -ll : ll);
    return true;
}

// Our own copy: the marker where the copy writes it, and the copy's offsets.
bool CHtmlClipboard::IsOwnCopyHeader() const
{
    const size_t nMarker = strlen(OwnMarker());
    // The marker is 14 characters, so it fills 97 to 110 and StartHTML follows directly at 111.
    if (m_strRaw.size() < OWN_MARKER_OFFSET + nMarker ||
        m_strRaw.compare(OWN_MARKER_OFFSET, nMarker, OwnMarker()) != 0)
        return false;
    int nStartHtml = 0;
    int nEndHtml = 0;
    if (!ReadNumber("StartHTML", nStartHtml) || !ReadNumber("EndHTML", nEndHtml))
        return false;
    // With EndFragment 400, EndHTML has to be 436 and the text at least that long.
    return nStartHtml == OWN_START_HTML && m_nStart == OWN_START_FRAGMENT && m_nEnd > m_nStart &&
           nEndHtml - m_nEnd == OWN_TAIL_BYTES && static_cast<size_t>(nEndHtml) <= m_strRaw.size();
}

bool CHtmlClipboard::ParseText(const char* pData, size_t cb)
{
    const void* pNul = pData ? memchr(pData, 0, cb) : nullptr;
    m_strRaw.assign(pData ? pData : "", pNul ? static_cast<const char*>(pNul) - pData : (pData ? cb : 0));
    m_strSourceUrl.clear();
    m_bOwnCopy = false;
    m_markup.Release();
    if (m_strRaw.size() <= 11 || m_strRaw.compare(0, 11, "Version:0.9") != 0)
        return false;
    if (!ReadNumber("StartFragment", m_nStart) || !ReadNumber("EndFragment", m_nEnd))
        return false;
    if (m_nStart < 0 || static_cast<size_t>(m_nStart) >= m_strRaw.size())
        return false;
    // An end before the start or past the data means "up to the end". For 500 bytes and start 125,
    // end 400 gives 275 bytes, while 900 or -1 gives 375.
    size_t nLength = m_strRaw.size() - static_cast<size_t>(m_nStart);
    if (m_nEnd >= m_nStart && static_cast<size_t>(m_nEnd - m_nStart) < nLength)
        nLength = static_cast<size_t>(m_nEnd - m_nStart);
    if (nLength == 0)
        return false;
    m_bOwnCopy = IsOwnCopyHeader();
    m_markup.SetOwnCopyMode(m_bOwnCopy);
    m_markup.LoadFromMem(reinterpret_cast<const BYTE*>(m_strRaw.data() + m_nStart), static_cast<DWORD>(nLength));
    // Other programs' HTML is only of interest here with a picture; our own copy may be plain
    // text.
    if (!m_bOwnCopy && !m_markup.HasPicture())
        return false;
    // Searching back from the fragment keeps a "SourceURL" further on in the pasted text from
    // being taken for the header's.
    const size_t nUrl = FindWordBackwards(m_strRaw, "SourceURL", static_cast<size_t>(m_nStart));
    if (nUrl != std::string::npos)
    {
        size_t i = nUrl + strlen("SourceURL");
        if (i < m_strRaw.size() && m_strRaw[i] == ':')
            ++i;
        const size_t nEol = m_strRaw.find_first_of("\r\n", i);
        m_strSourceUrl = m_strRaw.substr(i, nEol == std::string::npos ? std::string::npos : nEol - i);
    }
    return true;
}
