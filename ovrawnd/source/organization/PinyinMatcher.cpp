#include "organization/PinyinMatcher.h"

#include <windows.h>
#include <wctype.h>

#include <algorithm>
#include <new>

#include "CorvaneString.h"

namespace {

struct TPinyinRun
{
    int nFirst;
    const char* pszSyllable;
};
struct TPinyinCode
{
    int nCode;
    const char* pszSyllable;
};
#include "PinyinSyllables.inc"

const size_t kMaxTextChars = 1023;
const int kAnsiBufferBytes = 1024;
// Names worked out before the cache starts again.
const size_t kMaxCachedNames = 250000;

const wchar_t kGroupMark = 0x07;
const wchar_t kGroupSeparator = 0x08;
const wchar_t kKeyStar = 0;
const wchar_t kKeyAny = 1;

wchar_t Lower(wchar_t c)
{
    if (c >= L'A' && c <= L'Z')
        return static_cast<wchar_t>(c - L'A' + L'a');
    return c < 128 ? c : static_cast<wchar_t>(towlower(c));
}

uint32_t LetterBit(wchar_t c)
{
    c = Lower(c);
    return c >= L'a' && c <= L'z' ? 1u << (c - L'a') : 0;
}

bool UnitMatches(const CPinyinMatcher::TUnit& u, wchar_t k)
{
    return u.ch == k || (u.dwLetters & LetterBit(k)) != 0;
}

// Wildcard match of the whole text: '*' any run of units, '?' one unit.
bool MatchUnits(const CPinyinMatcher::TKey& key, const std::vector<CPinyinMatcher::TUnit>& text)
{
    size_t k = 0, t = 0, starK = SIZE_MAX, starT = 0;
    while (t < text.size())
    {
        if (k < key.size() && key[k] == kKeyStar)
        {
            starK = k++;
            starT = t;
        }
        else if (k < key.size() && (key[k] == kKeyAny || UnitMatches(text[t], key[k])))
        {
            ++k;
            ++t;
        }
        else if (starK != SIZE_MAX)
        {
            k = starK + 1;
            t = ++starT;
        }
        else
            return false;
    }
    while (k < key.size() && key[k] == kKeyStar)
        ++k;
    return k == key.size();
}

// The key with the stars a plain key gets: a contains test.
std::wstring WithStars(const CUIString& strKey)
{
    std::wstring s(static_cast<const wchar_t*>(strKey), static_cast<size_t>(strKey.GetLength()));
    if (!s.empty() && s[0] != L'*' && s[0] != L'?')
        s.insert(s.begin(), L'*');
    if (s.size() > 1 && s.back() != L'*' && s.back() != L'?')
        s.push_back(L'*');
    return s;
}

std::vector<CPinyinMatcher::TUnit> PlainUnits(const wchar_t* p, size_t n)
{
    std::vector<CPinyinMatcher::TUnit> out;
    out.reserve(n);
    for (size_t i = 0; i < n; ++i)
        out.push_back({Lower(p[i]), 0});
    return out;
}

}  // namespace

CPinyinMatcher* CPinyinMatcher::s_pInstance = nullptr;

CPinyinMatcher* CPinyinMatcher::Instance()
{
    if (!s_pInstance)
        s_pInstance = new (std::nothrow) CPinyinMatcher();
    return s_pInstance;
}

void CPinyinMatcher::DestroyInstance()
{
    delete s_pInstance;
    s_pInstance = nullptr;
}

CPinyinMatcher::CPinyinMatcher()
{
    LoadPinyinTable();
}

void CPinyinMatcher::ClearTable()
{
    m_mapInitials.clear();
    m_mapForms.clear();
}

CUIString CPinyinMatcher::BuildPattern(const CUIString& strKey)
{
    const std::wstring starred = WithStars(strKey);
    std::wstring escaped;
    for (wchar_t c : starred)
    {
        if (wcschr(L"\\^$+{}|()[].", c) && c)
            escaped.push_back(L'\\');
        escaped.push_back(c);
    }
    if (escaped.empty())
        escaped = L"*";
    std::wstring wild = L"^";
    for (wchar_t c : escaped)
        if (c == L'*')
            wild += L".*";
        else if (c == L'?')
            wild += L".";
        else
            wild.push_back(c);
    wild += L"$";
    std::wstring out;
    for (wchar_t c : wild)
    {
        if ((c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'))
        {
            const wchar_t group[] = {L'(', c, L'|', kGroupMark, L'.', L'*', c, L'.', L'*', kGroupMark, L')', 0};
            out += group;
        }
        else
            out.push_back(c);
    }
    return CUIString(out.c_str(), static_cast<int>(out.size()));
}

const CPinyinMatcher::TKey& CPinyinMatcher::CompiledKey(const CUIString& strKey)
{
    const std::wstring raw(static_cast<const wchar_t*>(strKey), static_cast<size_t>(strKey.GetLength()));
    if (m_bKeyCompiled && raw == m_strLastKey)
        return m_tLastKey;
    m_strLastKey = raw;
    m_bKeyCompiled = true;
    m_tLastKey.clear();
    std::wstring starred = WithStars(strKey);
    if (starred.empty())
        starred = L"*";
    for (wchar_t c : starred)
    {
        if (c == L'*')
        {
            if (m_tLastKey.empty() || m_tLastKey.back() != kKeyStar)
                m_tLastKey.push_back(kKeyStar);
        }
        else if (c == L'?')
            m_tLastKey.push_back(kKeyAny);
        else if (c == 0 || c == kKeyAny)
            m_tLastKey.push_back(0xFFFF);  // matches no unit: text units are never U+FFFF here
        else
            m_tLastKey.push_back(Lower(c));
    }
    return m_tLastKey;
}

const CPinyinMatcher::TNameForms& CPinyinMatcher::FormsOf(const CUIString& strText)
{
    const std::wstring text(static_cast<const wchar_t*>(strText), static_cast<size_t>(strText.GetLength()));
    auto it = m_mapForms.find(text);
    if (it != m_mapForms.end())
        return it->second;
    if (m_mapForms.size() >= kMaxCachedNames)
        m_mapForms.clear();
    TNameForms forms;
    const size_t n = std::min(text.size(), kMaxTextChars);
    for (size_t i = 0; i < n; ++i)
    {
        const wchar_t c = text[i];
        if (c <= 127)
        {
            forms.vecInitials.push_back({Lower(c), 0});
            continue;
        }
        auto found = m_mapInitials.find(c);
        if (found == m_mapInitials.end())
            continue;
        uint32_t dwBits = 0;
        for (wchar_t l : found->second)
            dwBits |= LetterBit(l);
        if (found->second.size() == 1)
            forms.vecInitials.push_back({*found->second.begin(), 0});
        else
            forms.vecInitials.push_back({0, dwBits});
    }
    const CUIString strFull = GetFullPinyin(strText);
    forms.vecFull = PlainUnits(strFull, static_cast<size_t>(strFull.GetLength()));
    return m_mapForms.emplace(text, std::move(forms)).first->second;
}

bool CPinyinMatcher::IsMatch(const CUIString& strText, const CUIString& strKey)
{
    if (strText.IsEmpty())
        return false;
    const TKey& key = CompiledKey(strKey);
    if (MatchUnits(key, PlainUnits(strText, static_cast<size_t>(strText.GetLength()))))
        return true;
    const TNameForms& forms = FormsOf(strText);
    if (!forms.vecInitials.empty() && MatchUnits(key, forms.vecInitials))
        return true;
    return !forms.vecFull.empty() && MatchUnits(key, forms.vecFull);
}

CUIString CPinyinMatcher::GetPinyinInitials(const CUIString& strText) const
{
    std::wstring out;
    const size_t n = std::min(static_cast<size_t>(strText.GetLength()), kMaxTextChars);
    for (size_t i = 0; i < n; ++i)
    {
        const wchar_t c = strText[static_cast<int>(i)];
        if (c <= 127)
        {
            out.push_back(c);
            continue;
        }
        const std::vector<wchar_t> letters = GetInitialsOfChar(c);
        if (letters.size() == 1)
            out.push_back(letters[0]);
        else if (letters.size() > 1)
        {
            out.push_back(kGroupMark);
            for (size_t j = 0; j < letters.size(); ++j)
            {
                if (j)
                    out.push_back(kGroupSeparator);
                out.push_back(letters[j]);
            }
            out.push_back(kGroupMark);
        }
    }
    return CUIString(out.c_str(), static_cast<int>(out.size()));
}

std::vector<wchar_t> CPinyinMatcher::GetInitialsOfChar(wchar_t ch) const
{
    auto it = m_mapInitials.find(ch);
    if (it == m_mapInitials.end())
        return {};
    return std::vector<wchar_t>(it->second.begin(), it->second.end());
}

CUIString CPinyinMatcher::GetFullPinyin(const CUIString& strText)
{
    // The codes are GB 2312's, whatever the machine's own code page.
    char achBuf[kAnsiBufferBytes];
    const int nLen = strText.GetLength();
    if (nLen == 0)
        return CUIString();
    const int nBytes = WideCharToMultiByte(936, 0, strText, nLen, achBuf, kAnsiBufferBytes - 1, nullptr, nullptr);
    if (nBytes <= 0)
        return CUIString();
    std::wstring out;
    for (int i = 0; i < nBytes; ++i)
    {
        const unsigned char b = static_cast<unsigned char>(achBuf[i]);
        if (b < 0x80)
        {
            out.push_back(static_cast<wchar_t>(b));
            continue;
        }
        if (i + 1 < nBytes && b >= 0xA1 && static_cast<unsigned char>(achBuf[i + 1]) >= 0xA1)
        {
            const int nCode = (b - 0xA0) * 100 + (static_cast<unsigned char>(achBuf[i + 1]) - 0xA0);
            for (const char* p = PinyinOfCode(nCode); *p; ++p)
                out.push_back(static_cast<wchar_t>(*p));
            ++i;
        }
    }
    return CUIString(out.c_str(), static_cast<int>(out.size()));
}

const char* CPinyinMatcher::PinyinOfCode(int nCode)
{
    if (nCode % 100 < 1 || nCode % 100 > 94)
        return "?";
    if (nCode >= 3432 && nCode <= 8794)
    {
        const TPinyinCode* pEnd = s_atExplicitCodes + sizeof(s_atExplicitCodes) / sizeof(s_atExplicitCodes[0]);
        const TPinyinCode* p = std::lower_bound(s_atExplicitCodes, pEnd, nCode,
                                                [](const TPinyinCode& e, int c) { return e.nCode < c; });
        if (p != pEnd && p->nCode == nCode)
            return p->pszSyllable;
    }
    if (nCode >= 1601 && nCode <= 5589)
    {
        const TPinyinRun* pEnd = s_atLevel1Runs + sizeof(s_atLevel1Runs) / sizeof(s_atLevel1Runs[0]);
        const TPinyinRun* p = std::upper_bound(s_atLevel1Runs, pEnd, nCode,
                                               [](int c, const TPinyinRun& e) { return c < e.nFirst; });
        if (p != s_atLevel1Runs)
            return (p - 1)->pszSyllable;
    }
    return "?";
}

bool CPinyinMatcher::UnscrambleFile(const wchar_t* pszSource, const wchar_t* pszTarget)
{
    HANDLE hSource = CreateFileW(pszSource, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (hSource == INVALID_HANDLE_VALUE)
        return false;
    HANDLE hTarget = CreateFileW(pszTarget, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (hTarget == INVALID_HANDLE_VALUE)
    {
        CloseHandle(hSource);
        return false;
    }
    LARGE_INTEGER size = {};
    GetFileSizeEx(hSource, &size);
    unsigned long long qwRead = 0;
    BYTE buf[1024];
    for (;;)
    {
        DWORD dwRead = 0, dwWritten = 0;
        if (!ReadFile(hSource, buf, sizeof(buf), &dwRead, nullptr) || dwRead == 0)
            break;
        qwRead += dwRead;
        for (DWORD i = 0; i < dwRead; ++i)
            buf[i] = ScrambleByte(buf[i]);
        if (!WriteFile(hTarget, buf, dwRead, &dwWritten, nullptr) || dwWritten < dwRead)
            break;
    }
    CloseHandle(hSource);
    CloseHandle(hTarget);
    return qwRead == static_cast<unsigned long long>(size.QuadPart);
}

bool CPinyinMatcher::LoadPlainTable(const wchar_t* pszPath)
{
    HANDLE h = CreateFileW(pszPath, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    BYTE mark[2] = {};
    DWORD dwRead = 0;
    if (!ReadFile(h, mark, 2, &dwRead, nullptr) || dwRead != 2 || mark[0] != 0xFF || mark[1] != 0xFE)
    {
        CloseHandle(h);
        return false;
    }
    wchar_t chLetter = L'a';
    bool bLineStart = true, bAfterSpace = false;
    BYTE buf[2000];
    size_t nCarry = 0;
    for (;;)
    {
        if (!ReadFile(h, buf + nCarry, static_cast<DWORD>(sizeof(buf) - nCarry), &dwRead, nullptr) || dwRead == 0)
            break;
        const size_t nBytes = nCarry + dwRead;
        const size_t nUnits = nBytes / 2;
        for (size_t i = 0; i < nUnits; ++i)
        {
            const wchar_t c = static_cast<wchar_t>(buf[2 * i] | (buf[2 * i + 1] << 8));
            if (c == 13 || c == 10)
            {
                bLineStart = true;
                bAfterSpace = false;
            }
            else if (c == 32)
                bAfterSpace = true;
            else if (bLineStart)
            {
                bLineStart = false;
                if (c >= chLetter && c <= L'z')
                    chLetter = c;
            }
            else if (bAfterSpace)
                m_mapInitials[c].insert(chLetter);
        }
        // A unit split between two blocks is read with the next one.
        nCarry = nBytes % 2;
        if (nCarry)
            buf[0] = buf[nBytes - 1];
    }
    CloseHandle(h);
    m_mapForms.clear();
    return true;
}

bool CPinyinMatcher::LoadPinyinTable()
{
    if (!m_mapInitials.empty())
        return true;
    const CUIString strTable = GetModuleFullPath() + L"pytable.txt";
    if (GetFileAttributesW(strTable) == INVALID_FILE_ATTRIBUTES)
        return false;
    wchar_t achTempDir[MAX_PATH + 1] = {0};
    wchar_t achTemp[MAX_PATH + 1] = {0};
    if (!GetTempPathW(MAX_PATH, achTempDir) || !GetTempFileNameW(achTempDir, L"", 0, achTemp))
        return false;
    bool bLoaded = false;
    if (UnscrambleFile(strTable, achTemp))
        bLoaded = LoadPlainTable(achTemp);
    // The plain copy goes at once: left behind, each start would use up
    // one of the folder's 65,535 unique names.
    DeleteFileW(achTemp);
    if (!bLoaded)
        m_mapInitials.clear();
    return bLoaded;
}
