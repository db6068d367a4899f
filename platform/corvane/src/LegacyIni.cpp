/*
 * Converts settings files without a byte-order mark to marked UTF-16, remembering per process
 * which files are done. ConvertLegacyIniOnce checks that record and calls
 * ConvertLegacyIniToUnicode for a new path, which reads, decodes, writes a temporary file and
 * moves it over the original as the last step. The locks nest in one order: g_doneLock outside,
 * the file's CSharedIni lock inside.
 */
#include "LegacyIni.h"

#include <stdio.h>
#include <set>
#include <string>
#include <vector>

#include "SharedIni.h"
#include "StrConv.h"

namespace {

// Settings files are small; anything larger is not one of them.
const DWORD kMaxIniBytes = 16u << 20;

bool ReadWhole(const wchar_t* path, std::vector<char>& bytes)
{
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    LARGE_INTEGER size;
    // The size limit also keeps the later casts to DWORD and int in range.
    bool ok = GetFileSizeEx(file, &size) && size.QuadPart <= kMaxIniBytes;
    if (ok) {
        bytes.resize(static_cast<size_t>(size.QuadPart));
        DWORD got = 0;
        ok = bytes.empty() || (ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr) &&
                               got == bytes.size());
    }
    CloseHandle(file);
    return ok;
}

bool HasMark(const std::vector<char>& b)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(b.data());
    if (b.size() >= 2 && ((p[0] == 0xFF && p[1] == 0xFE) || (p[0] == 0xFE && p[1] == 0xFF)))
        return true;
    return b.size() >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF;
}

// The first call only counts the UTF-16 units, the second fills the text. Empty input counts as 0
// and gives false, so DecodeLegacy tests for it beforehand.
bool Decode(UINT cp, DWORD flags, const std::vector<char>& b, std::wstring& out)
{
    const int len = static_cast<int>(b.size());
    const int n = MultiByteToWideChar(cp, flags, b.data(), len, nullptr, 0);
    if (n <= 0)
        return false;
    out.assign(static_cast<size_t>(n), L'\0');
    return MultiByteToWideChar(cp, flags, b.data(), len, &out[0], n) == n;
}

// GBK first, as earlier versions wrote on Chinese machines; a file that is
// not valid GBK was most likely written in this machine's own code page.
std::wstring DecodeLegacy(const std::vector<char>& b)
{
    std::wstring text;
    if (b.empty() || Decode(CP_GBK, MB_ERR_INVALID_CHARS, b, text))
        return text;
    if (GetACP() != CP_GBK && Decode(CP_ACP, MB_ERR_INVALID_CHARS, b, text))
        return text;
    // Last resort: without the strict flag invalid bytes no longer make the call fail, so a
    // damaged file still converts.
    Decode(CP_GBK, 0, b, text);
    return text;
}

bool WriteMarked(const wchar_t* path, const std::wstring& text)
{
    HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    std::vector<unsigned char> out;
    out.reserve(2 + text.size() * 2);
    out.push_back(0xFF);
    out.push_back(0xFE);
    for (wchar_t ch : text) {
        // Low byte first, to match the FF FE mark: U+4E2D is written as 2D 4E.
        out.push_back(static_cast<unsigned char>(ch & 0xFF));
        out.push_back(static_cast<unsigned char>((ch >> 8) & 0xFF));
    }
    DWORD written = 0;
    // Flushed before the move, so the original is not replaced by a file whose data has yet to
    // reach the disk.
    bool ok = WriteFile(file, out.data(), static_cast<DWORD>(out.size()), &written, nullptr) &&
              written == out.size() && FlushFileBuffers(file);
    CloseHandle(file);
    return ok;
}

SRWLOCK g_doneLock = SRWLOCK_INIT;

// Use the set only with g_doneLock held, exclusively for an insert.
std::set<std::wstring>& DoneFiles()
{
    static std::set<std::wstring> done;
    return done;
}

// Full, lower-case path: the same file named two ways is converted once.
std::wstring FileKey(const wchar_t* path)
{
    std::wstring full(MAX_PATH, L'\0');
    DWORD n = GetFullPathNameW(path, static_cast<DWORD>(full.size()), &full[0], nullptr);
    // When the buffer is too small the result is the size needed with the terminator, otherwise
    // the length without it. A path of 300 characters gives 301 first, then 300 in a buffer of
    // 301.
    if (n >= full.size()) {
        full.assign(n, L'\0');
        n = GetFullPathNameW(path, n, &full[0], nullptr);
    }
    if (n == 0 || n >= full.size())
        full = path;
    else
        full.resize(n);
    if (!full.empty())
        CharLowerBuffW(&full[0], static_cast<DWORD>(full.size()));
    return full;
}

}  // namespace

int ConvertLegacyIniToUnicode(const wchar_t* pszPath)
{
    if (!pszPath || !*pszPath)
        return LEGACY_INI_UNCHANGED;
    // Other processes of the program write the file meanwhile.
    CSharedIni::CLock lock(pszPath);
    std::vector<char> bytes;
    // A missing file has nothing to convert; one that exists but cannot be read, or is over the
    // size limit, is a failure.
    if (!ReadWhole(pszPath, bytes))
        return GetFileAttributesW(pszPath) == INVALID_FILE_ATTRIBUTES ? LEGACY_INI_UNCHANGED : LEGACY_INI_FAILED;
    if (HasMark(bytes))
        return LEGACY_INI_UNCHANGED;
    std::wstring text = DecodeLegacy(bytes);
    // An empty file goes on and becomes one that holds just the mark.
    if (!bytes.empty() && text.empty())
        return LEGACY_INI_FAILED;

    // A fresh name: the profile functions cache files by name.
    static LONG seq = 0;
    wchar_t suffix[48];
    // The process id and the counter keep the names of processes and threads apart, as in
    // ".4120.1.cnv".
    _snwprintf(suffix, 48, L".%lu.%ld.cnv", GetCurrentProcessId(), InterlockedIncrement(&seq));
    // _snwprintf writes no terminator when the text fills the buffer.
    suffix[47] = 0;
    std::wstring temp = std::wstring(pszPath) + suffix;
    if (WriteMarked(temp.c_str(), text) &&
        MoveFileExW(temp.c_str(), pszPath, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return LEGACY_INI_CONVERTED;
    DeleteFileW(temp.c_str());
    return LEGACY_INI_FAILED;
}

int ConvertLegacyIniOnce(const wchar_t* pszPath)
{
    if (!pszPath || !*pszPath)
        return LEGACY_INI_UNCHANGED;
    const std::wstring key = FileKey(pszPath);
    // Finished files are the common case, so they take just the shared lock and do not hold each
    // other up.
    AcquireSRWLockShared(&g_doneLock);
    const bool done = DoneFiles().count(key) != 0;
    ReleaseSRWLockShared(&g_doneLock);
    if (done)
        return LEGACY_INI_UNCHANGED;

    // Exclusive while converting, so two threads never rewrite one file at once.
    AcquireSRWLockExclusive(&g_doneLock);
    int result = LEGACY_INI_UNCHANGED;
    // Looked up again, because another thread may have converted the file between the two locks.
    if (!DoneFiles().count(key)) {
        result = ConvertLegacyIniToUnicode(pszPath);
        // A missing file also returns LEGACY_INI_UNCHANGED; recording it would keep a file created
        // later from being converted.
        if (result != LEGACY_INI_FAILED && GetFileAttributesW(pszPath) != INVALID_FILE_ATTRIBUTES)
            DoneFiles().insert(key);
    }
    ReleaseSRWLockExclusive(&g_doneLock);
    return result;
}
