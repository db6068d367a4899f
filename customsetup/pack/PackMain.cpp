// velmora_pack.exe: makes the installer's payload from the program folder.
//   velmora_pack payload BIN_DIR LIST VERSION OUT_DIR INI_TEMPLATE
// writes OUT_DIR\velmora.zip ("targetdir/"), OUT_DIR\system.zip
// ("systemdir/"), each with velmora.manifest at its top, and OUT_DIR\setup.ini
// (GBK) from the template with the payload's size and the version filled in.
// The list names the product's files, one a line: "target PATH", "target
// FOLDER/" (all below it), "system PATH"; a "?" before the path lets it be
// missing; a "*" in the last part picks the matching files of that folder;
// "exclude PATH" keeps a later pattern from picking PATH; "#" starts a comment.
//   velmora_pack keys KEY_FILE KEY_INCLUDE [RELEASE_PUBLIC_KEY]
// makes the update signing pair KEY_FILE (a CryptoAPI private-key blob) when
// it does not exist yet, and writes its public blob, or the release key's
// when one is named, as C array items into KEY_INCLUDE.
//   velmora_pack update BIN_DIR LIST VERSION KEY_FILE OUT_ZIP
// makes the signed update package: "velmora_files/" with the listed files
// (the system folder's below "systemdir/", the update installer as
// "refitter-new.exe"), velmora.manifest and velmora.manifest.sig.
#include <windows.h>

#include "SetupZipIo.h"
#include <minizip/zip.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "CheckedZip.h"
#include "SetupManifest.h"
#include "Sha256.h"
#include "UpdateSignature.h"

namespace {

// A picked file: strSource is the path it is read from, strRelative the name it gets in the
// archive and the manifest. The two are independent, so a file can be packed under another name
// than it has on disk.
struct TFile
{
    std::wstring strSource;
    std::string strRelative;  // UTF-8, '/'
};

// Prints the message and returns 1, so a caller can return the result straight away and it becomes
// the program's exit code.
int Fail(const std::wstring& strText)
{
    fwprintf(stderr, L"velmora_pack: %ls\n", strText.c_str());
    return 1;
}

// Walks a folder depth first. strRel is empty or ends in a backslash, because the "*" and the
// found names are put straight behind it. Names are relative to strBase, not to the folder being
// walked. Each folder found is recorded before its contents, so empty ones get an entry too. A
// folder that cannot be opened adds nothing and raises no error.
void AddFolder(const std::wstring& strBase, const std::wstring& strRel, std::vector<TFile>& files,
               std::vector<std::string>& folders)
{
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((strBase + strRel + L"*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE)
        return;
    do
    {
        // Following these two entries would make the walk recurse into itself without end.
        const std::wstring name = fd.cFileName;
        if (name == L"." || name == L"..")
            continue;
        const std::wstring rel = strRel + name;
        std::string relu = WideToUtf8(rel);
        std::replace(relu.begin(), relu.end(), '\\', '/');
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        {
            folders.push_back(relu);
            AddFolder(strBase, rel + L"\\", files, folders);
        }
        else
            files.push_back({strBase + rel, relu});
    } while (FindNextFileW(h, &fd));
    FindClose(h);
}

// Adds one entry whose bytes are already in memory. Level 0 stores them as they are, any other
// level deflates them. A folder is an entry with a name ending in "/" and no bytes.
bool AddEntry(zipFile zip, const std::string& strName, const std::string& strBytes, int nLevel)
{
    // One fixed date: the same product gives the same bytes, so an unchanged
    // payload leaves the installer alone.
    zip_fileinfo info = {};
    // tm_mon stays 0, which minizip counts as January, so entries are dated 1 January 2026,
    // midnight.
    info.tmz_date.tm_year = 2026;
    info.tmz_date.tm_mday = 1;
    // Bit 11: the name is UTF-8.
    if (zipOpenNewFileInZip4_64(zip, strName.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                nLevel ? Z_DEFLATED : 0, nLevel, 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY,
                                nullptr, 0, 0, 1 << 11, strBytes.size() >= 0xFFFFFFFFu) != ZIP_OK)
        return false;
    // An empty entry has nothing to write and counts as written.
    bool bOk = strBytes.empty() ||
               zipWriteInFileInZip(zip, strBytes.data(), static_cast<unsigned>(strBytes.size())) == ZIP_OK;
    // The close stands first so that it runs even after a failed write; behind the && it would be
    // skipped and the entry left open.
    return zipCloseFileInZip(zip) == ZIP_OK && bOk;
}

// Reads all the files, builds the manifest from their sizes and SHA-256 hashes, then writes
// manifest, signature, folders and files in that order. nUnpacked returns the sum of the file
// sizes. Without pPrivateKey no signature entry is made. On failure a partial file can stay at
// strZip, so callers pass a temporary name and move it when all went well.
bool WriteZip(const std::wstring& strZip, const std::string& strTop, const std::string& strVersion,
              const std::vector<TFile>& files, const std::vector<std::string>& folders, uint64_t& nUnpacked,
              const std::string* pPrivateKey = nullptr)
{
    TSetupManifest manifest;
    manifest.strVersion = strVersion;
    // bytes[i] belongs to files[i] and is kept until it is packed. What was hashed is therefore
    // exactly what goes into the archive, even if the file changes on disk in between; the price
    // is that the whole product is held in memory.
    std::vector<std::string> bytes(files.size());
    nUnpacked = 0;
    for (size_t i = 0; i < files.size(); ++i)
    {
        if (!ReadWholeFile(files[i].strSource, bytes[i]))
        {
            fwprintf(stderr, L"velmora_pack: cannot read %ls\n", files[i].strSource.c_str());
            return false;
        }
        // The manifest's names leave out strTop, while the archive entries below carry it.
        manifest.vecEntries.push_back({CSha256::OfBytes(bytes[i].data(), bytes[i].size()), bytes[i].size(),
                                       files[i].strRelative});
        nUnpacked += bytes[i].size();
    }
    zlib_filefunc64_def def;
    // The wide set of file functions makes minizip take the path as UTF-16, which is why a wide
    // string is passed to zipOpen2_64.
    fill_win32_filefunc64W(&def);
    DeleteFileW(strZip.c_str());
    zipFile zip = zipOpen2_64(strZip.c_str(), APPEND_STATUS_CREATE, nullptr, &def);
    if (!zip)
        return false;
    // Formatted once: the signature covers the very bytes that are stored, so the text must not be
    // formatted again or changed between signing and packing.
    const std::string text = FormatManifest(manifest);
    std::string signature;
    if (pPrivateKey && !UpdateSignature::Sign(*pPrivateKey, text, signature))
    {
        zipClose(zip, nullptr);
        fwprintf(stderr, L"velmora_pack: cannot sign the manifest\n");
        return false;
    }
    // The manifest and its signature come before the files, outside strTop. The && chain stops at
    // the first entry that fails, and the loops below then add nothing more.
    bool bOk = AddEntry(zip, kManifestName, text, 9) && (!pPrivateKey || AddEntry(zip, kSignatureName, signature, 0)) &&
               AddEntry(zip, strTop + "/", "", 0);
    // Recorded folder names have no slash at the end; the one added here is what marks the entry
    // as a folder.
    for (const std::string& f : folders)
        bOk = bOk && AddEntry(zip, strTop + "/" + f + "/", "", 0);
    for (size_t i = 0; bOk && i < files.size(); ++i)
        bOk = AddEntry(zip, strTop + "/" + files[i].strRelative, bytes[i], 6);
    // zipClose writes the archive's directory, so it has to run in every case and its own failure
    // counts too.
    return zipClose(zip, nullptr) == ZIP_OK && bOk;
}

// The search goes on behind the inserted text, so a replacement that itself contains the marker is
// not replaced again. The marker must not be empty, or the search would match at every position
// and never end.
std::string ReplaceAll(std::string s, const std::string& from, const std::string& to)
{
    for (size_t pos = 0; (pos = s.find(from, pos)) != std::string::npos; pos += to.size())
        s.replace(pos, from.size(), to);
    return s;
}


// What PickFiles gathers, kept apart by the folder it is meant for. The file lists keep the order
// of the list; the folder lists end up sorted, without repeats and without a slash at the end.
struct TPicked
{
    std::vector<TFile> target, system;
    std::vector<std::string> targetFolders, systemFolders;
};

// The files the list picks from the program folder; 0, or the exit code.
int PickFiles(const std::wstring& bin, const wchar_t* pszList, TPicked& picked)
{
    // Callers pass bin with a backslash at its end, since paths are put straight behind it. Lines
    // take effect in order, so an "exclude" line has to stand before the pattern it restricts.
    std::string list;
    if (!ReadWholeFile(pszList, list))
        return Fail(L"cannot read the list");
    std::vector<TFile>& target = picked.target;
    std::vector<TFile>& system = picked.system;
    std::vector<std::string>& targetFolders = picked.targetFolders;
    std::vector<std::string>& systemFolders = picked.systemFolders;
    std::vector<std::string> excluded;  // names a later pattern skips
    size_t pos = 0;
    while (pos < list.size())
    {
        // The last line may lack a line break; it then runs to the end of the text.
        size_t end = list.find('\n', pos);
        if (end == std::string::npos)
            end = list.size();
        std::string line = list.substr(pos, end - pos);
        pos = end + 1;
        // Takes off the "\r" of Windows line ends and spaces at the end. Spaces at the front stay,
        // so an indented line has an empty first word and is refused as malformed.
        while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        // Only the first space splits the line, so a path may contain spaces: "target My File.txt"
        // gives "target" and "My File.txt". A line without a space leaves the path empty and is
        // refused below.
        const size_t sp = line.find(' ');
        const std::string where = line.substr(0, sp);
        std::string path = sp == std::string::npos ? std::string() : line.substr(sp + 1);
        const bool bOptional = !path.empty() && path[0] == '?';
        if (bOptional)
            path.erase(0, 1);
        if (where == "exclude" && !path.empty())
        {
            excluded.push_back(path);
            continue;
        }
        // A lone "?" ends here too, because its path is empty once the mark is taken off.
        if ((where != "target" && where != "system") || path.empty())
            return Fail(L"a malformed list line: " + Utf8ToWide(line));
        std::vector<TFile>& files = where == "target" ? target : system;
        std::vector<std::string>& folders = where == "target" ? targetFolders : systemFolders;
        const std::wstring wpath = ManifestPathToWindows(path);
        if (path.back() == '/')
        {
            // The folder itself is recorded, so it is made even when nothing lies in it. Only an
            // optional folder is looked up first and left out when it is missing. Exclusions do
            // not apply to this form.
            std::string folder = path.substr(0, path.size() - 1);
            if (!bOptional || GetFileAttributesW((bin + wpath).c_str()) != INVALID_FILE_ATTRIBUTES)
                folders.push_back(folder);
            else
                continue;
            AddFolder(bin, wpath, files, folders);
            continue;
        }
        if (path.find('*') != std::string::npos)
        {
            // A pattern picks the files of one folder (not below it).
            const size_t slash = path.rfind('/');
            const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
            WIN32_FIND_DATAW fd;
            HANDLE h = FindFirstFileW((bin + wpath).c_str(), &fd);
            // When nothing matches, the handle is invalid and the body does not run; a pattern
            // without matches is no error.
            for (BOOL b = h != INVALID_HANDLE_VALUE; b; b = FindNextFileW(h, &fd))
            {
                if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                    continue;
                const std::string rel = folder + WideToUtf8(fd.cFileName);
                // The comparison is exact, case included, so an "exclude" line must spell the name
                // as the folder listing gives it, with "/" between the parts.
                if (std::find(excluded.begin(), excluded.end(), rel) == excluded.end())
                    files.push_back({bin + ManifestPathToWindows(rel), rel});
            }
            if (h != INVALID_HANDLE_VALUE)
                FindClose(h);
            continue;
        }
        if (GetFileAttributesW((bin + wpath).c_str()) == INVALID_FILE_ATTRIBUTES)
        {
            if (bOptional)
                continue;
            return Fail(L"a listed file is missing: " + bin + wpath);
        }
        // Records the folder the file lies in: "a/b/c.dll" adds "a/b".
        const size_t slash = path.rfind('/');
        if (slash != std::string::npos)
            folders.push_back(path.substr(0, slash));
        files.push_back({bin + wpath, path});
    }
    // Many files name the same folder. std::unique drops only neighbouring repeats, so the sort
    // must come first; it also puts a parent before its subfolders.
    for (auto* f : {&targetFolders, &systemFolders})
    {
        std::sort(f->begin(), f->end());
        f->erase(std::unique(f->begin(), f->end()), f->end());
    }
    return 0;
}

// Leaves a file with the same bytes untouched, so its time stays and a build that depends on it
// has no reason to run again.
bool WriteIfChanged(const std::wstring& strPath, const std::string& strBytes)
{
    std::string old;
    return (ReadWholeFile(strPath, old) && old == strBytes) || WriteWholeFile(strPath, strBytes);
}

// Makes one level only. The result is ignored because the folder usually exists already; a real
// failure shows when the file is written.
void MakeParentFolder(const std::wstring& strPath)
{
    const size_t slash = strPath.rfind(L'\\');
    if (slash != std::wstring::npos)
        CreateDirectoryW(strPath.substr(0, slash).c_str(), nullptr);
}

// The public key comes from one of three places, tried in this order: the named release key, the
// existing KEY_FILE, a newly made pair. With a release key KEY_FILE is neither read nor made. Only
// the public part goes into the include.
int Keys(int argc, wchar_t** argv)
{
    if (argc != 4 && argc != 5)
        return Fail(L"usage: velmora_pack keys KEY_FILE KEY_INCLUDE [RELEASE_PUBLIC_KEY]");
    std::string priv, pub;
    // An empty release key argument counts as none, so a script can always pass it.
    if (argc == 5 && argv[4][0])
    {
        if (!ReadWholeFile(argv[4], pub))
            return Fail(std::wstring(L"cannot read the release key ") + argv[4]);
    }
    else if (ReadWholeFile(argv[2], priv))
    {
        // A readable file that is no key blob stops the run instead of being overwritten with a
        // new pair.
        if (!UpdateSignature::PublicOf(priv, pub))
            return Fail(std::wstring(L"not a private-key blob: ") + argv[2]);
    }
    else
    {
        if (!UpdateSignature::MakeKeyPair(priv, pub))
            return Fail(L"cannot make a key pair");
        MakeParentFolder(argv[2]);
        if (!WriteIfChanged(argv[2], priv))
            return Fail(std::wstring(L"cannot write ") + argv[2]);
    }
    std::string inc = "// The update key's public blob, written by velmora_pack keys.\n";
    char sz[8];
    for (size_t i = 0; i < pub.size(); ++i)
    {
        // Without the cast, bytes from 0x80 up would be sign-extended where char is signed and
        // print as more than two digits. Each item takes five characters and the terminator, which
        // fits sz.
        snprintf(sz, sizeof sz, "0x%02x,", static_cast<unsigned char>(pub[i]));
        inc += sz;
        if (i % 16 == 15)
            inc += "\n";
    }
    inc += "\n";
    MakeParentFolder(argv[3]);
    return WriteIfChanged(argv[3], inc) ? 0 : Fail(std::wstring(L"cannot write ") + argv[3]);
}

// Merges both picked groups into one archive, the system files one folder deeper, and signs its
// manifest with KEY_FILE.
int Update(int argc, wchar_t** argv)
{
    if (argc != 7)
        return Fail(L"usage: velmora_pack update BIN_DIR LIST VERSION KEY_FILE OUT_ZIP");
    TPicked picked;
    if (int rc = PickFiles(std::wstring(argv[2]) + L"\\", argv[3], picked))
        return rc;
    std::string priv;
    if (!ReadWholeFile(argv[5], priv))
        return Fail(std::wstring(L"cannot read the key ") + argv[5]);
    std::vector<TFile> files;
    std::vector<std::string> folders = picked.targetFolders;
    // The loop works on a copy, so only the packed name changes; strSource still points at the
    // file in the program folder.
    for (TFile f : picked.target)
    {
        // The running update installer cannot be replaced: the unpacker puts this copy in its place.
        if (f.strRelative == "refitter.exe")
            f.strRelative = "refitter-new.exe";
        files.push_back(f);
    }
    // The parent folder's entry goes in ahead of the subfolders added below.
    if (!picked.system.empty())
        folders.push_back("systemdir");
    for (TFile f : picked.system)
    {
        f.strRelative = "systemdir/" + f.strRelative;
        files.push_back(f);
    }
    for (const std::string& f : picked.systemFolders)
        folders.push_back("systemdir/" + f);
    uint64_t n = 0;
    const std::wstring out = argv[6];
    MakeParentFolder(out);
    // The package is built beside its final name and moved over it only when complete, so a failed
    // run leaves an earlier package as it was.
    if (!WriteZip(out + L".tmp", "velmora_files", WideToUtf8(argv[4]), files, folders, n, &priv) ||
        !MoveFileExW((out + L".tmp").c_str(), out.c_str(), MOVEFILE_REPLACE_EXISTING))
        return Fail(L"cannot write " + out);
    wprintf(L"velmora_pack: update of %u files\n", static_cast<unsigned>(files.size()));
    return 0;
}

}  // namespace

// The mode word picks the branch; "payload" is handled here. The argument count is tested before
// argv[1] is read, since it may not exist.
int wmain(int argc, wchar_t** argv)
{
    if (argc >= 2 && wcscmp(argv[1], L"keys") == 0)
        return Keys(argc, argv);
    if (argc >= 2 && wcscmp(argv[1], L"update") == 0)
        return Update(argc, argv);
    if (argc != 7 || wcscmp(argv[1], L"payload") != 0)
        return Fail(L"usage: velmora_pack payload BIN_DIR LIST VERSION OUT_DIR INI_TEMPLATE");
    const std::wstring bin = std::wstring(argv[2]) + L"\\";
    const std::string version = WideToUtf8(argv[4]);
    const std::wstring out = std::wstring(argv[5]) + L"\\";
    TPicked picked;
    if (int rc = PickFiles(bin, argv[3], picked))
        return rc;
    const std::vector<TFile>& target = picked.target;
    const std::vector<TFile>& system = picked.system;
    // WriteZip fills these with unpacked bytes; their sum becomes the size in setup.ini. 1048576
    // bytes give 1 MB, 1048577 give 2.
    uint64_t nTarget = 0, nSystem = 0;
    CreateDirectoryW(out.c_str(), nullptr);
    if (!WriteZip(out + L"velmora.zip.tmp", "targetdir", version, target, picked.targetFolders, nTarget) ||
        !WriteZip(out + L"system.zip.tmp", "systemdir", version, system, picked.systemFolders, nSystem))
        return Fail(L"cannot write the archives in " + out);
    std::string ini;
    if (!ReadWholeFile(argv[6], ini))
        return Fail(L"cannot read the settings template");
    // The megabytes the unpacked product takes, rounded up.
    const uint64_t nMb = (nTarget + nSystem + (1 << 20) - 1) >> 20;
    std::vector<std::string> parts;
    // Splits the version at its dots. "3.12" gives "3" and "12", and the padding below makes it
    // 3.12.0. Parts after the third do not reach setup.ini, while the manifests get the version in
    // full.
    for (size_t b = 0, e; b <= version.size(); b = e + 1)
    {
        e = version.find('.', b);
        if (e == std::string::npos)
            e = version.size();
        parts.push_back(version.substr(b, e - b));
    }
    while (parts.size() < 3)
        parts.push_back("0");
    ini = ReplaceAll(ini, "@SPACE_NEED@", std::to_string(nMb));
    ini = ReplaceAll(ini, "@DISPLAY_VERSION@", parts[0] + "." + parts[1] + "." + parts[2]);
    ini = ReplaceAll(ini, "@MAJOR@", parts[0]);
    ini = ReplaceAll(ini, "@MINOR@", parts[1]);
    ini = ReplaceAll(ini, "@MICRO@", parts[2]);
    ini = ReplaceAll(ini, "@FILE_COUNT@", std::to_string(target.size() + system.size()));
    const std::wstring wide = Utf8ToWide(ini);
    // The first call only measures, the second fills the buffer. The length is passed explicitly,
    // so no terminating zero ends up in the file.
    const int n = WideCharToMultiByte(936, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string gbk(n > 0 ? n : 0, '\0');
    if (n > 0)
        WideCharToMultiByte(936, 0, wide.data(), static_cast<int>(wide.size()), &gbk[0], n, nullptr, nullptr);
    HANDLE h = CreateFileW((out + L"setup.ini.tmp").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD cb = 0;
    const bool bIni = h != INVALID_HANDLE_VALUE && WriteFile(h, gbk.data(), static_cast<DWORD>(gbk.size()), &cb, nullptr);
    if (h != INVALID_HANDLE_VALUE)
        CloseHandle(h);
    if (!bIni)
        return Fail(L"cannot write setup.ini");
    // Nothing is moved until all three temporary files are written. A result equal to the existing
    // file is dropped and the old one keeps its time; the fixed entry dates in the archives make
    // such equality possible.
    for (const wchar_t* name : {L"velmora.zip", L"system.zip", L"setup.ini"})
    {
        std::string fresh, old;
        if (ReadWholeFile(out + name + L".tmp", fresh) && ReadWholeFile(out + name, old) && fresh == old)
        {
            DeleteFileW((out + name + L".tmp").c_str());
            continue;
        }
        if (!MoveFileExW((out + name + L".tmp").c_str(), (out + name).c_str(), MOVEFILE_REPLACE_EXISTING))
            return Fail(std::wstring(L"cannot put ") + name + L" in place");
    }
    wprintf(L"velmora_pack: %u + %u files, %llu MB unpacked\n", static_cast<unsigned>(target.size()),
            static_cast<unsigned>(system.size()), static_cast<unsigned long long>(nMb));
    return 0;
}
