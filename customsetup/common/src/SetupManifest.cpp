/*
 * Reads, checks and writes the manifest: a header line with the version, then one line per file
 * holding its SHA-256 digest, size and path. ParseManifest accepts an entry only after
 * IsSafeRelativeName has passed its path and Find has shown that the path is new. Paths stay in
 * UTF-8 with forward slashes inside a TSetupManifest, and ManifestPathToWindows turns them into
 * Windows form. FormatManifest writes the same layout back, and ReadManifestFile loads a file from
 * disk and parses it.
 */
#include "SetupManifest.h"

#include <windows.h>

#include <cstdlib>
#include <cstring>

const char kManifestName[] = "velmora.manifest";

std::wstring Utf8ToWide(const std::string& str)
{
    if (str.empty())
        return std::wstring();
    // Strict conversion: one invalid byte sequence makes the whole result empty, which
    // IsSafeRelativeName relies on to reject such names.
    const int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, str.data(), static_cast<int>(str.size()), nullptr, 0);
    if (n <= 0)
        return std::wstring();
    std::wstring w(n, L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, str.data(), static_cast<int>(str.size()), &w[0], n);
    return w;
}

std::string WideToUtf8(const std::wstring& str)
{
    if (str.empty())
        return std::string();
    const int n = WideCharToMultiByte(CP_UTF8, 0, str.data(), static_cast<int>(str.size()), nullptr, 0, nullptr, nullptr);
    std::string s(n > 0 ? n : 0, '\0');
    if (n > 0)
        WideCharToMultiByte(CP_UTF8, 0, str.data(), static_cast<int>(str.size()), &s[0], n, nullptr, nullptr);
    return s;
}

std::wstring ManifestPathToWindows(const std::string& strPath)
{
    std::wstring w = Utf8ToWide(strPath);
    for (wchar_t& c : w)
        if (c == L'/')
            c = L'\\';
    return w;
}

// True for something inside the conf or pic folder, in any case: "Conf/a.ini" passes, while "conf"
// and "conf/" don't, as they name nothing inside it.
bool IsDataFolderPath(const std::string& strPath)
{
    const size_t slash = strPath.find('/');
    if (slash == std::string::npos || slash + 1 == strPath.size())
        return false;
    const std::string first = strPath.substr(0, slash);
    return _stricmp(first.c_str(), "conf") == 0 || _stricmp(first.c_str(), "pic") == 0;
}

TSetupManifest WithoutDataFolderPaths(const TSetupManifest& manifest)
{
    TSetupManifest kept;
    kept.strVersion = manifest.strVersion;
    for (const TManifestEntry& e : manifest.vecEntries)
        if (!IsDataFolderPath(e.strPath))
            kept.vecEntries.push_back(e);
    return kept;
}

namespace {

// Takes a copy because it cuts and upper-cases the text: "com1 .txt" becomes "com1 ", then "com1",
// then "COM1", which is a device.
bool IsDeviceName(std::wstring strPart)
{
    // A device name stays one with any extension: "CON.txt" opens the console.
    const size_t dot = strPart.find(L'.');
    if (dot != std::wstring::npos)
        strPart.resize(dot);
    while (!strPart.empty() && strPart.back() == L' ')
        strPart.pop_back();
    for (wchar_t& c : strPart)
        c = static_cast<wchar_t>(towupper(c));
    static const wchar_t* const kNames[] = {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$", L"CLOCK$"};
    for (const wchar_t* p : kNames)
        if (strPart == p)
            return true;
    if (strPart.size() == 4 && (strPart.compare(0, 3, L"COM") == 0 || strPart.compare(0, 3, L"LPT") == 0))
    {
        const wchar_t d = strPart[3];
        // Also the superscript digits Windows treats as port numbers.
        return (d >= L'0' && d <= L'9') || d == 0xB9 || d == 0xB2 || d == 0xB3;
    }
    return false;
}

}  // namespace

// Accepts a path only if, joined to a folder, it stays below that folder and names an ordinary
// file. Each part between slashes is checked by itself, and one bad part rejects the whole path.
// The limit of 400 counts UTF-8 bytes, not characters.
bool IsSafeRelativeName(const std::string& strUtf8Path)
{
    if (strUtf8Path.empty() || strUtf8Path.size() > 400)
        return false;
    const std::wstring w = Utf8ToWide(strUtf8Path);
    if (w.empty())
        return false;  // not valid UTF-8
    size_t start = 0;
    for (;;)
    {
        const size_t slash = w.find(L'/', start);
        const std::wstring part = w.substr(start, slash == std::wstring::npos ? std::wstring::npos : slash - start);
        // An empty part comes from a leading, doubled or trailing slash, as in "/a", "a//b" or
        // "a/". A ".." part would climb out of the folder.
        if (part.empty() || part == L"." || part == L"..")
            return false;
        // Windows drops trailing dots and spaces, so "a.exe." would reach the same file as "a.exe"
        // and slip past the duplicate check.
        if (part.back() == L'.' || part.back() == L' ')
            return false;
        for (wchar_t c : part)
            if (c < 32 || wcschr(L"\\:*?\"<>|", c))
                return false;
        if (IsDeviceName(part))
            return false;
        if (slash == std::wstring::npos)
            break;
        start = slash + 1;
    }
    return true;
}

// Compares without regard to case, as Windows file names do. The pointer leads into vecEntries, so
// adding or removing entries may invalidate it; null means not found.
const TManifestEntry* TSetupManifest::Find(const std::string& strPath) const
{
    const std::wstring w = Utf8ToWide(strPath);
    for (const TManifestEntry& e : vecEntries)
    {
        const std::wstring we = Utf8ToWide(e.strPath);
        if (CompareStringOrdinal(we.c_str(), static_cast<int>(we.size()), w.c_str(), static_cast<int>(w.size()), TRUE) ==
            CSTR_EQUAL)
            return &e;
    }
    return nullptr;
}

// Stops at the first bad line and sets strError. After false, manifest may still hold the version
// and the entries read so far, so it must not be used.
bool ParseManifest(const std::string& strText, TSetupManifest& manifest, std::wstring& strError)
{
    manifest = TSetupManifest();
    size_t pos = 0;
    bool bHeader = false;
    int nLine = 0;
    while (pos < strText.size())
    {
        size_t end = strText.find('\n', pos);
        // Each line must end in a line feed, so a file cut off in the middle of its last line is
        // refused.
        if (end == std::string::npos)
        {
            strError = L"the manifest does not end with a line end";
            return false;
        }
        const std::string line = strText.substr(pos, end - pos);
        pos = end + 1;
        ++nLine;
        if (!bHeader)
        {
            static const char kHead[] = "velmora-manifest 1 ";
            // The second test refuses a header that has nothing after the final space.
            if (line.compare(0, sizeof kHead - 1, kHead) != 0 || line.size() == sizeof kHead - 1)
            {
                strError = L"the manifest's first line is not \"velmora-manifest 1 <version>\"";
                return false;
            }
            manifest.strVersion = line.substr(sizeof kHead - 1);
            bHeader = true;
            continue;
        }
        const size_t sp1 = line.find(' ');
        // Only the first two spaces separate fields, so a path may contain spaces: "<digest> 12 my
        // file.txt" gives the size 12 and the path "my file.txt".
        const size_t sp2 = sp1 == std::string::npos ? std::string::npos : line.find(' ', sp1 + 1);
        TManifestEntry e;
        // A SHA-256 digest is 64 hex digits, so the first space must be at index 64. The last test
        // demands at least one digit of size.
        bool bOk = sp1 == 64 && sp2 != std::string::npos && sp2 > sp1 + 1;
        if (bOk)
        {
            e.strDigest = line.substr(0, 64);
            for (char c : e.strDigest)
                bOk = bOk && ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'));
            const std::string size = line.substr(sp1 + 1, sp2 - sp1 - 1);
            for (char c : size)
                bOk = bOk && c >= '0' && c <= '9';
            // Fifteen digits stay far below the 64-bit limit, so strtoull can't overflow.
            bOk = bOk && size.size() <= 15;
            e.nSize = bOk ? std::strtoull(size.c_str(), nullptr, 10) : 0;
            e.strPath = line.substr(sp2 + 1);
        }
        if (!bOk)
        {
            strError = L"line " + std::to_wstring(nLine) + L" of the manifest is malformed";
            return false;
        }
        if (!IsSafeRelativeName(e.strPath))
        {
            strError = L"the manifest names an unsafe path: " + Utf8ToWide(e.strPath);
            return false;
        }
        if (manifest.Find(e.strPath))
        {
            strError = L"the manifest names a file twice: " + Utf8ToWide(e.strPath);
            return false;
        }
        manifest.vecEntries.push_back(e);
    }
    if (!bHeader)
    {
        strError = L"the manifest is empty";
        return false;
    }
    return true;
}

std::string FormatManifest(const TSetupManifest& manifest)
{
    std::string str = "velmora-manifest 1 " + manifest.strVersion + "\n";
    for (const TManifestEntry& e : manifest.vecEntries)
        str += e.strDigest + " " + std::to_string(e.nSize) + " " + e.strPath + "\n";
    return str;
}

bool ReadManifestFile(const std::wstring& strPath, TSetupManifest& manifest)
{
    HANDLE h = CreateFileW(strPath.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    LARGE_INTEGER size = {};
    std::string text;
    // The size must be below 64 MiB, which also lets it fit the DWORD that ReadFile takes.
    bool bOk = GetFileSizeEx(h, &size) && size.QuadPart < (64 << 20);
    if (bOk)
    {
        text.resize(static_cast<size_t>(size.QuadPart));
        DWORD cb = 0;
        // An empty file skips the read and is then refused by ParseManifest for want of a header.
        // A short read counts as a failure.
        bOk = text.empty() || (ReadFile(h, &text[0], static_cast<DWORD>(text.size()), &cb, nullptr) && cb == text.size());
    }
    CloseHandle(h);
    std::wstring strError;
    return bOk && ParseManifest(text, manifest, strError);
}
