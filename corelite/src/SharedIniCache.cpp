#include "SharedIniCache.h"

#include <cwchar>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Settings files are small; a larger one is left to the profile functions.
const DWORD kMaxBytes = 1u << 20;

// A change within one step of the file system's clock keeps the size and the
// time as they were: a file written this recently (100-ns units) is read
// again at each read until it is older.
const ULONGLONG kSettleTime = 10000000ull;

struct TKey
{
    std::wstring strName;  // lower case
    std::wstring strValue;
    bool bHasValue;
};

struct TSection
{
    std::wstring strName;  // lower case
    std::vector<TKey> keys;
    bool bHasKeys;  // a key the profile functions list (not a comment)
};

struct TSnapshot
{
    bool bExists;
    bool bUsable;  // false: a file the profile functions read their own way
    ULONGLONG ullSize;
    FILETIME ftWrite;
    ULONGLONG ullReadAt;
    std::vector<TSection> sections;
};

typedef std::shared_ptr<const TSnapshot> PSnapshot;

// The setup programs build this without corelite.dll's lock class.
SRWLOCK g_lock = SRWLOCK_INIT;

std::map<std::wstring, PSnapshot>& Snapshots()
{
    static std::map<std::wstring, PSnapshot> s_map;
    return s_map;
}

ULONGLONG Value(const FILETIME& ft) { return (static_cast<ULONGLONG>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime; }

ULONGLONG Now()
{
    FILETIME ft;
    GetSystemTimeAsFileTime(&ft);
    return Value(ft);
}

std::wstring FileKey(const wchar_t* pszFile)
{
    wchar_t szFull[MAX_PATH * 2] = {0};
    const DWORD n = GetFullPathNameW(pszFile, MAX_PATH * 2, szFull, nullptr);
    std::wstring str = n && n < MAX_PATH * 2 ? szFull : pszFile;
    if (!str.empty())
        CharLowerBuffW(&str[0], static_cast<DWORD>(str.size()));
    return str;
}

std::wstring Lower(const wchar_t* p, size_t n)
{
    std::wstring str(p, n);
    if (!str.empty())
        CharLowerBuffW(&str[0], static_cast<DWORD>(str.size()));
    return str;
}

// The blanks the profile functions trim; other Unicode spaces they may trim
// too, so a file holding one is left to them.
bool IsBlank(wchar_t ch) { return ch == L' ' || (ch >= L'\t' && ch <= L'\r') || ch == 0x1A; }

bool IsOtherSpace(wchar_t ch)
{
    return ch == 0x85 || ch == 0xA0 || ch == 0x1680 || (ch >= 0x2000 && ch <= 0x200A) || ch == 0x2028 ||
           ch == 0x2029 || ch == 0x202F || ch == 0x205F || ch == 0x3000 || ch == 0xFEFF || ch == 0;
}

// Lines as the profile functions split them. False for anything they might
// read otherwise than this does.
bool Parse(const wchar_t* p, size_t n, std::vector<TSection>& sections)
{
    for (size_t i = 0; i < n; ++i)
        if (IsOtherSpace(p[i]))
            return false;
    const wchar_t* pEnd = p + n;
    // Keys before the first section header belong to a nameless one.
    sections.push_back(TSection{std::wstring(), {}, false});
    const wchar_t* pLine = p;
    while (pLine < pEnd)
    {
        const wchar_t* pLineEnd = std::wmemchr(pLine, L'\n', pEnd - pLine);
        if (!pLineEnd)
            pLineEnd = std::wmemchr(pLine, L'\r', pEnd - pLine);
        if (!pLineEnd)
            pLineEnd = pEnd;
        const wchar_t* pNext = pLineEnd + 1;
        while (pLine < pLineEnd && IsBlank(*pLine))
            ++pLine;
        while (pLineEnd > pLine && IsBlank(pLineEnd[-1]))
            --pLineEnd;
        if (pLine < pLineEnd)
        {
            if (*pLine == L'[')
            {
                // Only "[name]" with nothing after and no blanks inside the brackets.
                if (pLineEnd[-1] != L']' || pLineEnd - pLine < 2)
                    return false;
                const wchar_t* pName = pLine + 1;
                const size_t nName = static_cast<size_t>(pLineEnd - 1 - pName);
                if (nName && (IsBlank(pName[0]) || IsBlank(pName[nName - 1])))
                    return false;
                sections.push_back(TSection{Lower(pName, nName), {}, false});
            }
            else
            {
                const wchar_t* pEq = std::wmemchr(pLine, L'=', pLineEnd - pLine);
                TKey key = {std::wstring(), std::wstring(), pEq != nullptr};
                const wchar_t* pNameEnd = pEq ? pEq : pLineEnd;
                while (pNameEnd > pLine && IsBlank(pNameEnd[-1]))
                    --pNameEnd;
                if (pNameEnd == pLine)
                    return false;
                key.strName = Lower(pLine, static_cast<size_t>(pNameEnd - pLine));
                if (pEq)
                {
                    const wchar_t* pValue = pEq + 1;
                    while (pValue < pLineEnd && IsBlank(*pValue))
                        ++pValue;
                    key.strValue.assign(pValue, pLineEnd);
                }
                TSection& section = sections.back();
                section.bHasKeys = section.bHasKeys || key.strName[0] != L';';
                section.keys.push_back(std::move(key));
            }
        }
        pLine = pNext;
    }
    return true;
}

// The file with the size and time its handle gives, so that what was read
// and what it is compared with later belong together.
PSnapshot Load(const wchar_t* pszFile)
{
    std::shared_ptr<TSnapshot> p = std::make_shared<TSnapshot>();
    p->bExists = false;
    p->bUsable = false;
    p->ullSize = 0;
    p->ftWrite = FILETIME();
    p->ullReadAt = Now();
    HANDLE hFile = CreateFileW(pszFile, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (hFile == INVALID_HANDLE_VALUE)
    {
        const DWORD dwError = GetLastError();
        p->bUsable = dwError == ERROR_FILE_NOT_FOUND || dwError == ERROR_PATH_NOT_FOUND;
        return p;
    }
    BY_HANDLE_FILE_INFORMATION info;
    std::vector<char> bytes;
    bool bRead = GetFileInformationByHandle(hFile, &info) != FALSE && !info.nFileSizeHigh &&
                 info.nFileSizeLow <= kMaxBytes;
    if (bRead)
    {
        bytes.resize(info.nFileSizeLow);
        DWORD dwGot = 0;
        bRead = bytes.empty() ||
                (ReadFile(hFile, bytes.data(), static_cast<DWORD>(bytes.size()), &dwGot, nullptr) &&
                 dwGot == bytes.size());
    }
    CloseHandle(hFile);
    if (!bRead)
        return p;
    p->bExists = true;
    p->ullSize = info.nFileSizeLow;
    p->ftWrite = info.ftLastWriteTime;
    // UTF-16 with its mark, as the program's own files are; any other
    // encoding is read by the profile functions as before.
    const unsigned char* pb = reinterpret_cast<const unsigned char*>(bytes.data());
    if (bytes.size() < 2 || pb[0] != 0xFF || pb[1] != 0xFE || bytes.size() % 2)
        return p;
    std::vector<wchar_t> text((bytes.size() - 2) / 2);
    for (size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<wchar_t>(pb[2 + 2 * i] | (pb[3 + 2 * i] << 8));
    p->bUsable = Parse(text.data(), text.size(), p->sections);
    return p;
}

bool StillSo(const TSnapshot& s, const wchar_t* pszFile)
{
    if (s.bExists && Value(s.ftWrite) + kSettleTime > s.ullReadAt)
        return false;
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(pszFile, GetFileExInfoStandard, &data))
    {
        const DWORD dwError = GetLastError();
        return !s.bExists && (dwError == ERROR_FILE_NOT_FOUND || dwError == ERROR_PATH_NOT_FOUND);
    }
    return s.bExists && !data.nFileSizeHigh && data.nFileSizeLow == s.ullSize &&
           Value(data.ftLastWriteTime) == Value(s.ftWrite);
}

PSnapshot Current(const wchar_t* pszFile)
{
    const std::wstring strKey = FileKey(pszFile);
    PSnapshot p;
    AcquireSRWLockShared(&g_lock);
    std::map<std::wstring, PSnapshot>::const_iterator it = Snapshots().find(strKey);
    if (it != Snapshots().end())
        p = it->second;
    ReleaseSRWLockShared(&g_lock);
    if (p && StillSo(*p, pszFile))
        return p;
    p = Load(pszFile);
    AcquireSRWLockExclusive(&g_lock);
    Snapshots()[strKey] = p;
    ReleaseSRWLockExclusive(&g_lock);
    return p;
}

std::wstring Trimmed(const wchar_t* p)
{
    while (IsBlank(*p))
        ++p;
    size_t n = wcslen(p);
    while (n && IsBlank(p[n - 1]))
        --n;
    return Lower(p, n);
}

// As the profile functions copy a value: a value in matching quotes loses
// them, when the buffer holds the closing one.
DWORD CopyValue(const wchar_t* pszValue, wchar_t* pszOut, DWORD cchOut)
{
    wchar_t chQuote = 0;
    if ((*pszValue == L'\'' || *pszValue == L'"') && pszValue[1] && pszValue[wcslen(pszValue) - 1] == *pszValue)
        chQuote = *pszValue++;
    const size_t nValue = wcslen(pszValue);
    const size_t nCopy = nValue < cchOut - 1 ? nValue : cchOut - 1;
    wmemcpy(pszOut, pszValue, nCopy);
    pszOut[nCopy] = 0;
    size_t nOut = nCopy;
    if (chQuote && cchOut >= nValue && nOut)
        pszOut[--nOut] = 0;
    return static_cast<DWORD>(nOut);
}
}

SharedIniCache::EAnswer SharedIniCache::Find(const wchar_t* pszFile, const wchar_t* pszSection, const wchar_t* pszKey,
                                             const wchar_t* pszDefault, wchar_t* pszOut, DWORD cchOut,
                                             DWORD* pdwLength)
{
    // A quoted default is copied two ways by the profile functions.
    if (!pszFile || !*pszFile || !pszSection || !pszKey || !pszOut || !cchOut || *pszDefault == L'\'' ||
        *pszDefault == L'"')
        return ANSWER_NONE;
    PSnapshot p = Current(pszFile);
    if (!p->bUsable)
        return ANSWER_NONE;
    const std::wstring strSection = Trimmed(pszSection);
    const std::wstring strKey = Trimmed(pszKey);
    const TSection* pFound = nullptr;
    for (const TSection& section : p->sections)
        if (section.strName == strSection)
        {
            pFound = &section;
            break;
        }
    if (pFound)
        for (const TKey& key : pFound->keys)
            if (key.strName == strKey)
            {
                if (!key.bHasValue)
                    break;
                *pdwLength = CopyValue(key.strValue.c_str(), pszOut, cchOut);
                return ANSWER_FOUND;
            }
    // The profile functions drop a default's trailing spaces.
    size_t nDefault = wcslen(pszDefault);
    while (nDefault && pszDefault[nDefault - 1] == L' ')
        --nDefault;
    const std::wstring strDefault(pszDefault, nDefault);
    *pdwLength = CopyValue(strDefault.c_str(), pszOut, cchOut);
    return pFound && pFound->bHasKeys ? ANSWER_NO_KEY : ANSWER_NO_SECTION;
}

void SharedIniCache::Forget(const wchar_t* pszFile)
{
    if (!pszFile || !*pszFile)
        return;
    const std::wstring strKey = FileKey(pszFile);
    AcquireSRWLockExclusive(&g_lock);
    Snapshots().erase(strKey);
    ReleaseSRWLockExclusive(&g_lock);
}
