/*
 * Checks a zip package held in memory against the SHA-256 manifest inside it, and unpacks it.
 * CheckZip reads the manifest first, verifies its signature when a public key is given, and only
 * then parses it and compares it with the entries in both directions. ExtractZip runs that whole
 * check before it makes any folder, then walks the archive again and hashes each file once more
 * while writing it. Both passes share Classify for names and ReadEntry for data, differing only in
 * the sink that takes the bytes.
 */
#include "CheckedZip.h"

#include <windows.h>

#include <minizip/unzip.h>

#include <cstring>
#include <set>
#include <vector>

#include "SetupFiles.h"
#include "Sha256.h"
#include "UpdateSignature.h"

namespace {

// minizip over an archive held in memory: nothing is read from a file that
// another process could change between the check and the extraction.
struct TMemZip
{
    // Points at the caller's bytes without copying them, so they must outlive the reader.
    const unsigned char* p;
    ZPOS64_T n;
    // MemRead and MemSeek keep this at or below n, so that n - pos cannot wrap.
    ZPOS64_T pos;
};

voidpf ZCALLBACK MemOpen(voidpf opaque, const void*, int mode)
{
    if ((mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) != ZLIB_FILEFUNC_MODE_READ)
        return nullptr;
    const TMemZip* pSrc = static_cast<const TMemZip*>(opaque);
    // Each open gets its own cursor at 0, which MemClose deletes; the TMemZip behind opaque is
    // only the template.
    return new TMemZip{pSrc->p, pSrc->n, 0};
}
uLong ZCALLBACK MemRead(voidpf, voidpf stream, void* buf, uLong size)
{
    TMemZip* m = static_cast<TMemZip*>(stream);
    const ZPOS64_T left = m->n - m->pos;
    // Near the end the request is cut to what is left: with n 100 and pos 90, a request for 64
    // bytes copies and returns 10.
    const uLong n = left < size ? static_cast<uLong>(left) : size;
    memcpy(buf, m->p + m->pos, n);
    m->pos += n;
    return n;
}
uLong ZCALLBACK MemWrite(voidpf, voidpf, const void*, uLong) { return 0; }
ZPOS64_T ZCALLBACK MemTell(voidpf, voidpf stream) { return static_cast<TMemZip*>(stream)->pos; }
long ZCALLBACK MemSeek(voidpf, voidpf stream, ZPOS64_T offset, int origin)
{
    TMemZip* m = static_cast<TMemZip*>(stream);
    ZPOS64_T base = 0;
    if (origin == ZLIB_FILEFUNC_SEEK_CUR)
        base = m->pos;
    else if (origin == ZLIB_FILEFUNC_SEEK_END)
        base = m->n;
    // A position equal to n is allowed, as that is where a seek to the end lands; a larger one
    // fails and leaves pos as it was.
    if (base + offset > m->n)
        return -1;
    m->pos = base + offset;
    return 0;
}
int ZCALLBACK MemClose(voidpf, voidpf stream)
{
    delete static_cast<TMemZip*>(stream);
    return 0;
}
int ZCALLBACK MemError(voidpf, voidpf) { return 0; }

// Keeps the archive open for one pass and closes it with the scope. minizip holds on to the
// pointer to m_src, so the object must not move while the archive is open.
class CZipReader
{
public:
    CZipReader(const void* pData, size_t nSize) : m_src{static_cast<const unsigned char*>(pData), nSize, 0}
    {
        zlib_filefunc64_def def = {};
        def.zopen64_file = MemOpen;
        def.zread_file = MemRead;
        def.zwrite_file = MemWrite;
        def.ztell64_file = MemTell;
        def.zseek64_file = MemSeek;
        def.zclose_file = MemClose;
        def.zerror_file = MemError;
        def.opaque = &m_src;
        // Null or empty data leaves m_zip null, as does an archive minizip cannot open, so callers
        // test Get() first. MemOpen ignores the name given here.
        if (pData && nSize)
            m_zip = unzOpen2_64("payload", &def);
    }
    ~CZipReader()
    {
        if (m_zip)
            unzClose(m_zip);
    }
    unzFile Get() const { return m_zip; }

private:
    TMemZip m_src;
    unzFile m_zip = nullptr;
};

std::wstring Quoted(const std::string& strName)
{
    std::wstring w = Utf8ToWide(strName);
    if (w.empty() && !strName.empty())
        w = L"(a name that is not UTF-8)";
    return L"\"" + w + L"\"";
}

// Names that differ only in case mean the same file to Windows, so they must give one key:
// "app/A.dll" and "app/a.dll" both become "APP/A.DLL".
std::wstring UpperKey(const std::string& strName)
{
    std::wstring w = Utf8ToWide(strName);
    CharUpperBuffW(&w[0], static_cast<DWORD>(w.size()));
    return w;
}

bool CurrentName(unzFile zip, std::string& strName, unz_file_info64& info)
{
    char sz[1024];
    if (unzGetCurrentFileInfo64(zip, &info, sz, sizeof sz, nullptr, 0, nullptr, 0) != UNZ_OK)
        return false;
    // size_filename is the full length in the archive even when sz received only a part, so 1023
    // bytes is the longest name accepted.
    if (info.size_filename >= sizeof sz)
        return false;
    strName.assign(sz, info.size_filename);
    return strName.find('\0') == std::string::npos;
}

// Reads the current entry whole through pfnSink while hashing; false with a
// reason when it cannot be read, is longer than nMax or fails its CRC.
template <typename Sink>
bool ReadEntry(unzFile zip, uint64_t nMax, std::string& strDigest, uint64_t& nRead, std::wstring& strWhy, Sink sink)
{
    nRead = 0;
    if (unzOpenCurrentFile(zip) != UNZ_OK)
    {
        strWhy = L"cannot be opened";
        return false;
    }
    CSha256 sha;
    // 256 KB per thread, kept between calls. A sink must not start another ReadEntry with its own
    // sink type, which would overwrite the data it is handling.
    static thread_local std::vector<char> buf(1 << 18);
    bool bOk = true;
    for (;;)
    {
        const int n = unzReadCurrentFile(zip, buf.data(), static_cast<unsigned>(buf.size()));
        if (n < 0)
        {
            strWhy = L"is damaged (cut short or not inflatable)";
            bOk = false;
            break;
        }
        if (n == 0)
            break;
        nRead += static_cast<uint64_t>(n);
        // Tested before the hash and the sink, so the sink never gets more than nMax bytes however
        // far the entry inflates. With nMax 300000, a first block of 262144 passes; a second of
        // 50000 brings nRead to 312144 and is dropped.
        if (nRead > nMax)
        {
            strWhy = L"is larger than the manifest says";
            bOk = false;
            break;
        }
        sha.Update(buf.data(), static_cast<size_t>(n));
        if (!sink(buf.data(), static_cast<DWORD>(n)))
        {
            strWhy = L"cannot be written";
            bOk = false;
            break;
        }
    }
    // minizip compares the CRC on closing, once the entry was read to its end, so a loop without
    // errors can still fail here. After an earlier error the first reason is kept.
    const int close = unzCloseCurrentFile(zip);
    if (bOk && close != UNZ_OK)
    {
        strWhy = L"fails its checksum";
        bOk = false;
    }
    strDigest = sha.FinishHex();
    return bOk;
}

enum class EEntry
{
    Manifest,
    Signature,
    Folder,
    File
};

// Classifies one name; false with the reason when it is not allowed.
bool Classify(const std::string& strName, const std::string& strTop, bool bSigned, EEntry& kind,
              std::string& strRelative, std::wstring& strWhy)
{
    if (strName == kManifestName)
    {
        kind = EEntry::Manifest;
        return true;
    }
    // Without a public key this name falls through to the prefix test and is refused as lying
    // outside the top folder.
    if (bSigned && strName == kSignatureName)
    {
        kind = EEntry::Signature;
        return true;
    }
    const std::string prefix = strTop + "/";
    if (strName.compare(0, prefix.size(), prefix) != 0)
    {
        strWhy = L"lies outside \"" + Utf8ToWide(strTop) + L"/\"";
        return false;
    }
    strRelative = strName.substr(prefix.size());
    // The matched prefix ends in '/', so strName is not empty here. With strTop "app", "app/conf/"
    // is a Folder with strRelative "conf", and "app/conf/a.ini" is a File with "conf/a.ini".
    kind = strName.back() == '/' ? EEntry::Folder : EEntry::File;
    if (kind == EEntry::Folder && !strRelative.empty())
        strRelative.pop_back();
    if (strRelative.empty() && kind == EEntry::Folder)
        return true;  // the top folder itself
    if (!IsSafeRelativeName(strRelative))
    {
        strWhy = L"has a name that would leave the folder or name a device or stream";
        return false;
    }
    return true;
}

// Verifies the manifest's bytes as they were read. The data is appended to strSignature, which
// must come in empty; CheckZip sees to that by resetting check.
bool ReadSignature(unzFile zip, const std::string& strText, const std::string& strKey, std::string& strSignature,
                   std::wstring& strError)
{
    if (unzLocateFile(zip, kSignatureName, 1) != UNZ_OK)
    {
        strError = L"the package holds no velmora.manifest.sig";
        return false;
    }
    std::string digest;
    uint64_t nRead = 0;
    std::wstring why;
    if (!ReadEntry(zip, 4096, digest, nRead, why, [&](const char* p, DWORD n) {
            strSignature.append(p, n);
            return true;
        }))
    {
        strError = L"velmora.manifest.sig " + why;
        return false;
    }
    if (!UpdateSignature::Verify(strKey.data(), strKey.size(), strText, strSignature))
    {
        strError = L"the signature of velmora.manifest does not match the update key";
        return false;
    }
    return true;
}

bool ReadManifest(unzFile zip, TSetupManifest& manifest, std::string& text, std::wstring& strError)
{
    if (unzLocateFile(zip, kManifestName, 1) != UNZ_OK)
    {
        strError = L"the package holds no velmora.manifest";
        return false;
    }
    std::string digest;
    uint64_t nRead = 0;
    std::wstring why;
    // The text is kept unparsed, up to 16 MB, because the signature covers exactly these bytes.
    if (!ReadEntry(zip, 16 << 20, digest, nRead, why, [&](const char* p, DWORD n) {
            text.append(p, n);
            return true;
        }))
    {
        strError = L"velmora.manifest " + why;
        return false;
    }
    return true;
}

}  // namespace

bool CheckZip(const void* pData, size_t nSize, const std::string& strTop, TZipCheck& check, std::wstring& strError,
              const std::string* pPublicKey)
{
    check = TZipCheck();
    CZipReader reader(pData, nSize);
    unzFile zip = reader.Get();
    if (!zip)
    {
        strError = L"the package cannot be read: it is cut short or damaged";
        return false;
    }
    if (!ReadManifest(zip, check.manifest, check.strManifestText, strError))
        return false;
    // Nothing a signed archive says is believed before its signature.
    if (pPublicKey && !ReadSignature(zip, check.strManifestText, *pPublicKey, check.strSignature, strError))
        return false;
    if (!ParseManifest(check.strManifestText, check.manifest, strError))
        return false;
    std::set<std::wstring> seen;
    int nManifests = 0;
    int rc = unzGoToFirstFile(zip);
    for (; rc == UNZ_OK; rc = unzGoToNextFile(zip))
    {
        std::string name;
        unz_file_info64 info;
        if (!CurrentName(zip, name, info))
        {
            strError = L"an entry of the package has an unreadable name";
            return false;
        }
        EEntry kind;
        std::string rel;
        std::wstring why;
        if (!Classify(name, strTop, pPublicKey != nullptr, kind, rel, why))
        {
            strError = L"the entry " + Quoted(name) + L" " + why;
            return false;
        }
        // Files get a closing '|', which no Windows name can hold, while folders keep their '/':
        // "app/x" gives "APP/X|" and "app/x/" gives "APP/X/". The loop over the manifest at the
        // end builds the same file keys and must change together with this line.
        if (!seen.insert(UpperKey(kind == EEntry::Folder ? name : name + "|")).second ||
            ((kind == EEntry::Manifest || kind == EEntry::Signature) && ++nManifests > (pPublicKey ? 2 : 1)))
        {
            strError = L"the entry " + Quoted(name) + L" appears twice";
            return false;
        }
        if (kind != EEntry::File)
            continue;
        const TManifestEntry* pEntry = check.manifest.Find(rel);
        if (!pEntry)
        {
            strError = L"the entry " + Quoted(name) + L" is not listed in the manifest";
            return false;
        }
        std::string digest;
        uint64_t nRead = 0;
        // The listed size is the limit, so a longer entry stops early, and the comparison below
        // catches a shorter one. The sink drops the data, as this pass only hashes.
        if (!ReadEntry(zip, pEntry->nSize, digest, nRead, why, [](const char*, DWORD) { return true; }))
        {
            strError = L"the entry " + Quoted(name) + L" " + why;
            return false;
        }
        if (nRead != pEntry->nSize)
        {
            strError = L"the entry " + Quoted(name) + L" is not the size the manifest says";
            return false;
        }
        if (digest != pEntry->strDigest)
        {
            strError = L"the entry " + Quoted(name) + L" does not match its SHA-256 in the manifest";
            return false;
        }
        check.nUnpackedBytes += nRead;
        ++check.nFiles;
    }
    // The walk also stops on a read error, so only the end-of-list code lets the check go on.
    if (rc != UNZ_END_OF_LIST_OF_FILE)
    {
        strError = L"the package cannot be read to its end: it is cut short or damaged";
        return false;
    }
    for (const TManifestEntry& e : check.manifest.vecEntries)
        if (!seen.count(UpperKey(strTop + "/" + e.strPath + "|")))
        {
            strError = L"the file " + Quoted(strTop + "/" + e.strPath) + L" listed in the manifest is missing";
            return false;
        }
    return true;
}

namespace {

// Makes the part before each '\': "a\b\c.txt" gives "a" and "a\b". A path ending in '\' gets its
// last part too, which is why ExtractZip appends one for folder entries.
bool CreateFolders(const std::wstring& strBase, const std::wstring& strRelative)
{
    // Each level in turn, so that nothing is made outside the base.
    size_t pos = 0;
    while ((pos = strRelative.find(L'\\', pos)) != std::wstring::npos)
    {
        const std::wstring dir = strBase + strRelative.substr(0, pos);
        if (!CreateDirectoryW(dir.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
            return false;
        // A link or junction here would lead later writes elsewhere. When the attributes cannot be
        // read, the returned value has all bits set and is refused by the same test.
        if (GetFileAttributesW(dir.c_str()) & FILE_ATTRIBUTE_REPARSE_POINT)
            return false;
        ++pos;
    }
    return true;
}

bool IsEmptyOrMissing(const std::wstring& strFolder)
{
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((SetupFiles::WithSlash(strFolder) + L"*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE)
        return true;
    bool bEmpty = true;
    do
        bEmpty = bEmpty && (wcscmp(fd.cFileName, L".") == 0 || wcscmp(fd.cFileName, L"..") == 0);
    while (bEmpty && FindNextFileW(h, &fd));
    FindClose(h);
    return bEmpty;
}

}  // namespace

bool ExtractZip(const void* pData, size_t nSize, const std::string& strTop, const std::wstring& strFolder,
                TZipCheck& check, std::wstring& strError, const std::string* pPublicKey)
{
    if (!CheckZip(pData, nSize, strTop, check, strError, pPublicKey))
        return false;
    const std::wstring base = SetupFiles::WithSlash(strFolder);
    const std::wstring top = base + Utf8ToWide(strTop) + L"\\";
    if (!IsEmptyOrMissing(top))
    {
        strError = L"the folder to unpack into is not empty: " + top;
        return false;
    }
    // The base may exist already, so the result is ignored; if it could not be made, making top
    // fails and is reported.
    CreateDirectoryW(base.c_str(), nullptr);
    if (!CreateDirectoryW(top.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
    {
        strError = L"the folder to unpack into cannot be made: " + top;
        return false;
    }
    CZipReader reader(pData, nSize);
    unzFile zip = reader.Get();
    bool bOk = zip != nullptr;
    for (int rc = bOk ? unzGoToFirstFile(zip) : UNZ_END_OF_LIST_OF_FILE; bOk && rc == UNZ_OK; rc = unzGoToNextFile(zip))
    {
        std::string name, rel;
        unz_file_info64 info;
        EEntry kind;
        std::wstring why;
        if (!CurrentName(zip, name, info) || !Classify(name, strTop, pPublicKey != nullptr, kind, rel, why))
        {
            strError = L"the entry " + Quoted(name) + L" changed after the check";
            bOk = false;
            break;
        }
        if (kind == EEntry::Manifest || kind == EEntry::Signature || (kind == EEntry::Folder && rel.empty()))
            continue;
        const std::wstring wrel = ManifestPathToWindows(rel) + (kind == EEntry::Folder ? L"\\" : L"");
        if (!CreateFolders(top, wrel))
        {
            strError = L"the folders of the entry " + Quoted(name) + L" cannot be made";
            bOk = false;
            break;
        }
        if (kind == EEntry::Folder)
            continue;
        const TManifestEntry* pEntry = check.manifest.Find(rel);
        const std::wstring path = top + wrel;
        // CREATE_NEW fails on an existing file instead of overwriting it, and share mode 0 keeps
        // other processes out while it is written.
        HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (!pEntry || h == INVALID_HANDLE_VALUE)
        {
            if (h != INVALID_HANDLE_VALUE)
                CloseHandle(h);
            strError = L"the entry " + Quoted(name) + L" cannot be written";
            bOk = false;
            break;
        }
        std::string digest;
        uint64_t nRead = 0;
        const bool bRead = ReadEntry(zip, pEntry->nSize, digest, nRead, why, [h](const char* p, DWORD n) {
            DWORD cb = 0;
            return WriteFile(h, p, n, &cb, nullptr) && cb == n;
        });
        // Closed before the result is judged, because RemoveTree below could not delete a file
        // still open with share mode 0.
        CloseHandle(h);
        if (!bRead || nRead != pEntry->nSize || digest != pEntry->strDigest)
        {
            strError = L"the entry " + Quoted(name) + L" " + (bRead ? L"changed after the check" : why);
            bOk = false;
            break;
        }
    }
    if (!bOk)
    {
        if (strError.empty())
            strError = L"the package cannot be read: it is cut short or damaged";
        // top was found empty or missing at the start, so this removes the partly unpacked package
        // and not older files.
        SetupFiles::RemoveTree(top);
    }
    return bOk;
}

bool ReadWholeFile(const std::wstring& strPath, std::string& strBytes)
{
    strBytes.clear();
    // Others may read meanwhile but not write, so the size stays valid until the read.
    HANDLE h = CreateFileW(strPath.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    LARGE_INTEGER size = {};
    bool bOk = GetFileSizeEx(h, &size) && size.QuadPart < (1LL << 31);
    if (bOk)
    {
        strBytes.resize(static_cast<size_t>(size.QuadPart));
        DWORD cb = 0;
        // An empty file succeeds without a read; a short read counts as failure.
        bOk = strBytes.empty() ||
              (ReadFile(h, &strBytes[0], static_cast<DWORD>(strBytes.size()), &cb, nullptr) && cb == strBytes.size());
    }
    CloseHandle(h);
    return bOk;
}

bool WriteWholeFile(const std::wstring& strPath, const std::string& strBytes)
{
    HANDLE h = CreateFileW(strPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    DWORD cb = 0;
    // CREATE_ALWAYS has already emptied an existing file, so a failure here can leave it empty or
    // partly written.
    const bool bOk = WriteFile(h, strBytes.data(), static_cast<DWORD>(strBytes.size()), &cb, nullptr) &&
                     cb == strBytes.size() && FlushFileBuffers(h);
    CloseHandle(h);
    return bOk;
}
