/*
 * Keeps fixed-size records in a file behind a head made of a version text and an owner text, both
 * zero-padded to a fixed width. Read loads the whole file, checks the head and keeps the body for
 * GetRecord; a file whose head does not fit is renamed beside the original, and the reason and new
 * name stay available until the next Read. Write builds the same layout from the caller's records,
 * not from those loaded, and swaps it in through a temporary file. Both sides must agree on the
 * version, owner width and record size given to the constructor.
 */
#include "HtrFile.h"

#include <windows.h>

#include <cctype>
#include <cstdlib>
#include <string>

struct HtrFile::TState
{
    std::string strVersion;
    size_t nOwnerWidth = 0;
    std::vector<uint8_t> vecRecords;
    size_t nDropped = 0;
    std::wstring strReason;
    std::wstring strKeptAs;
};

namespace {

// A field's text up to its first zero byte, within the field.
std::string HtrText(const uint8_t* p, size_t n)
{
    size_t len = 0;
    while (len < n && p[len])
        ++len;
    return std::string(reinterpret_cast<const char*>(p), len);
}

// The dotted number that ends a version text ("...Version3.6.2"), and what comes before it.
bool HtrSplitVersion(const std::string& strText, std::string& strKind, std::vector<unsigned long>& vecParts)
{
    // Scans back from the end over digits and dots, then gives leading dots back to the kind.
    // "Version3.6.2" yields the kind "Version" and the parts 3, 6 and 2.
    size_t at = strText.size();
    while (at > 0 && (isdigit(static_cast<unsigned char>(strText[at - 1])) || strText[at - 1] == '.'))
        --at;
    while (at < strText.size() && strText[at] == '.')
        ++at;
    if (at == strText.size())
        return false;
    strKind = strText.substr(0, at);
    vecParts.clear();
    // The <= lets a trailing dot be seen: for "3." the second pass starts at the end of the text,
    // finds an empty part and fails, as "3..2" does.
    for (size_t pos = at; pos <= strText.size();)
    {
        const size_t dot = strText.find('.', pos);
        const std::string part = strText.substr(pos, dot == std::string::npos ? std::string::npos : dot - pos);
        if (part.empty())
            return false;
        vecParts.push_back(strtoul(part.c_str(), nullptr, 10));
        if (dot == std::string::npos)
            break;
        pos = dot + 1;
    }
    return true;
}

// Whether the found text is the expected kind of file written by a later version.
bool HtrIsNewer(const std::string& strFound, const std::string& strExpected)
{
    std::string kindFound, kindExpected;
    std::vector<unsigned long> found, expected;
    if (!HtrSplitVersion(strFound, kindFound, found) || !HtrSplitVersion(strExpected, kindExpected, expected) ||
        kindFound != kindExpected)
        return false;
    for (size_t i = 0; i < found.size() || i < expected.size(); ++i)
    {
        // Parts compare as numbers and a missing one counts as 0, so 3.10 is newer than 3.9, while
        // 3.6 and 3.6.0 are equal.
        const unsigned long a = i < found.size() ? found[i] : 0, b = i < expected.size() ? expected[i] : 0;
        if (a != b)
            return a > b;
    }
    return false;
}

// Must list each reason Read can give; copies named with a reason absent here would never be
// cleared away.
const wchar_t* const kHtrReasons[] = {L"short", L"newer", L"version", L"owner"};

// "<reason>" or "<reason>.<n>", as this and earlier versions named a copy.
bool HtrIsAsideSuffix(const std::wstring& strSuffix)
{
    for (const wchar_t* pszReason : kHtrReasons)
    {
        const size_t n = wcslen(pszReason);
        if (strSuffix.compare(0, n, pszReason) != 0)
            continue;
        if (strSuffix.size() == n)
            return true;
        // "short.12" passes; "short." and "shorter" do not.
        if (strSuffix[n] == L'.' && strSuffix.size() > n + 1 &&
            strSuffix.find_first_not_of(L"0123456789", n + 1) == std::wstring::npos)
            return true;
    }
    return false;
}

// The copies of this file set aside before, except strKeep.
void HtrRemoveOlderCopies(const std::wstring& strPath, const std::wstring& strKeep)
{
    const size_t nSlash = strPath.find_last_of(L"\\/");
    const std::wstring strDir = nSlash == std::wstring::npos ? std::wstring() : strPath.substr(0, nSlash + 1);
    const std::wstring strBase = strPath.substr(strDir.size()) + L".";
    WIN32_FIND_DATAW data;
    HANDLE h = FindFirstFileW((strPath + L".*").c_str(), &data);
    if (h == INVALID_HANDLE_VALUE)
        return;
    do
    {
        const std::wstring strName = data.cFileName;
        // The order matters: the prefix test proves the name is at least as long as strBase,
        // without which substr could throw. It also rejects files the wildcard matched through
        // their short names.
        if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ||
            _wcsnicmp(strName.c_str(), strBase.c_str(), strBase.size()) != 0 ||
            !HtrIsAsideSuffix(strName.substr(strBase.size())) ||
            _wcsicmp((strDir + strName).c_str(), strKeep.c_str()) == 0)
            continue;
        DeleteFileW((strDir + strName).c_str());
    } while (FindNextFileW(h, &data));
    FindClose(h);
}

// Moves a refused file to "<name>.<reason>" beside it. Only the newest copy of
// a file is kept: a cache refused at every start would otherwise fill the folder.
std::wstring HtrSetAside(const std::wstring& strPath, const std::wstring& strReason)
{
    const std::wstring to = strPath + L"." + strReason;
    // Older copies are removed only once this move has worked. On failure the refused file stays
    // where it is and the empty result tells the caller so.
    if (!MoveFileExW(strPath.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return std::wstring();
    HtrRemoveOlderCopies(strPath, to);
    return to;
}

// Reads in pieces of at most 1 MiB. Reaching the end early is no error: the result is true and
// nGot is smaller than n.
bool HtrReadAll(HANDLE h, uint8_t* p, size_t n, size_t& nGot)
{
    nGot = 0;
    while (nGot < n)
    {
        DWORD cb = 0;
        const DWORD want = static_cast<DWORD>(n - nGot > 0x100000 ? 0x100000 : n - nGot);
        if (!ReadFile(h, p + nGot, want, &cb, nullptr))
            return false;
        if (cb == 0)
            break;
        nGot += cb;
    }
    return true;
}

}  // namespace

// A record size of 0 becomes 1, since the record count and the dropped remainder both divide by
// it. The version is cut to its field width so that Write's copy fits the head and Read compares
// equal texts.
HtrFile::HtrFile(const char* pszVersion, size_t nOwnerWidth, size_t nRecordSize)
    : m_p(new TState), m_nRecordSize(nRecordSize ? nRecordSize : 1)
{
    m_p->strVersion = pszVersion ? std::string(pszVersion).substr(0, HTR_VERSION_WIDTH) : std::string();
    m_p->nOwnerWidth = nOwnerWidth;
}

HtrFile::~HtrFile() { delete m_p; }

EHtrRead HtrFile::Read(const wchar_t* pszPath, const char* pszOwner)
{
    // Cleared before any exit, so the getters never show results of an earlier file after a failed
    // read.
    m_p->vecRecords.clear();
    m_p->nDropped = 0;
    m_p->strReason.clear();
    m_p->strKeptAs.clear();
    if (!pszPath || !*pszPath)
        return emHtrUnreadable;
    // No sharing is granted, so a file another process holds open normally ends as emHtrUnreadable
    // and is not set aside.
    HANDLE h = CreateFileW(pszPath, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
    {
        const DWORD dw = GetLastError();
        return dw == ERROR_FILE_NOT_FOUND || dw == ERROR_PATH_NOT_FOUND ? emHtrNoFile : emHtrUnreadable;
    }
    LARGE_INTEGER size = {};
    if (!GetFileSizeEx(h, &size) || size.QuadPart > 0x40000000)
    {
        CloseHandle(h);
        return emHtrUnreadable;
    }
    if (size.QuadPart == 0)
    {
        CloseHandle(h);
        return emHtrEmpty;
    }
    const size_t nHead = HTR_VERSION_WIDTH + m_p->nOwnerWidth;
    std::vector<uint8_t> bytes(static_cast<size_t>(size.QuadPart));
    size_t nGot = 0;
    const bool bRead = HtrReadAll(h, bytes.data(), bytes.size(), nGot);
    // Closed before the checks, because HtrSetAside could not rename the file while this unshared
    // handle was open.
    CloseHandle(h);
    if (!bRead)
        return emHtrUnreadable;
    bytes.resize(nGot);

    // The owner is cut to the field width, as Write stores it, so an overlong owner still matches
    // its own file. A null owner equals an empty field.
    const std::string owner = HtrText(reinterpret_cast<const uint8_t*>(pszOwner ? pszOwner : ""),
                                        pszOwner ? strnlen(pszOwner, m_p->nOwnerWidth) : 0);
    std::wstring reason;
    // The length test comes first, as the version and owner fields are read straight from these
    // bytes. The owner is compared only when the version matches.
    if (bytes.size() < nHead)
        reason = L"short";
    else
    {
        const std::string version = HtrText(bytes.data(), HTR_VERSION_WIDTH);
        if (version != m_p->strVersion)
            reason = HtrIsNewer(version, m_p->strVersion) ? L"newer" : L"version";
        else if (HtrText(bytes.data() + HTR_VERSION_WIDTH, m_p->nOwnerWidth) != owner)
            reason = L"owner";
    }
    if (!reason.empty())
    {
        m_p->strReason = reason;
        m_p->strKeptAs = HtrSetAside(pszPath, reason);
        return emHtrRefused;
    }
    const size_t nBody = bytes.size() - nHead;
    // An incomplete last record is left out, not refused: a body of 100 bytes with 32-byte records
    // gives 3 records and 4 dropped bytes.
    m_p->nDropped = nBody % m_nRecordSize;
    m_p->vecRecords.assign(bytes.begin() + nHead, bytes.end() - m_p->nDropped);
    return emHtrRead;
}

size_t HtrFile::GetRecordCount() const { return m_p->vecRecords.size() / m_nRecordSize; }

// The pointer leads into the loaded buffer and is valid until the next Read or the object's
// destruction. An index past the end gives null.
const void* HtrFile::GetRecord(size_t nIndex) const
{
    return nIndex < GetRecordCount() ? m_p->vecRecords.data() + nIndex * m_nRecordSize : nullptr;
}

size_t HtrFile::GetDroppedBytes() const { return m_p->nDropped; }
const wchar_t* HtrFile::GetReason() const { return m_p->strReason.c_str(); }
const wchar_t* HtrFile::GetKeptAs() const { return m_p->strKeptAs.c_str(); }

bool HtrFile::Write(const wchar_t* pszPath, const char* pszOwner, const void* pRecords, size_t nCount,
                    EHtrEmpty eEmpty) const
{
    if (!pszPath || !*pszPath || (nCount && !pRecords))
        return false;
    // A file that is already gone counts as deleted.
    if (nCount == 0 && eEmpty == emHtrDeleteWhenEmpty)
        return DeleteFileW(pszPath) || GetLastError() == ERROR_FILE_NOT_FOUND;
    std::vector<uint8_t> bytes;
    // With no records and no deletion asked for, the buffer stays empty and a zero-byte file
    // without a head is written, which Read reports as emHtrEmpty.
    if (nCount)
    {
        // The zero fill pads both fields; HtrText relies on it to find where a shorter text ends.
        bytes.assign(HTR_VERSION_WIDTH + m_p->nOwnerWidth, 0);
        memcpy(bytes.data(), m_p->strVersion.data(), m_p->strVersion.size());
        if (pszOwner)
            memcpy(bytes.data() + HTR_VERSION_WIDTH, pszOwner, strnlen(pszOwner, m_p->nOwnerWidth));
        const uint8_t* p = static_cast<const uint8_t*>(pRecords);
        bytes.insert(bytes.end(), p, p + nCount * m_nRecordSize);
    }
    // The old file stays whole until the new one is complete. The suffix "new" is not one
    // HtrIsAsideSuffix accepts, so the clean-up leaves this file alone.
    const std::wstring path = pszPath, temp = path + L".new";
    HANDLE h = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    bool bOk = true;
    for (size_t at = 0; bOk && at < bytes.size();)
    {
        DWORD cb = 0;
        const DWORD want = static_cast<DWORD>(bytes.size() - at > 0x100000 ? 0x100000 : bytes.size() - at);
        bOk = WriteFile(h, bytes.data() + at, want, &cb, nullptr) && cb == want;
        at += cb;
    }
    // The calls stand before "&& bOk" so that they run even after a failed write; otherwise the
    // handle would stay open and block the deletion below.
    bOk = FlushFileBuffers(h) && bOk;
    bOk = CloseHandle(h) && bOk;
    if (bOk && MoveFileExW(temp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    DeleteFileW(temp.c_str());
    return false;
}
