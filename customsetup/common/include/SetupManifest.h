#pragma once
// velmora.manifest: the files a payload or an installation holds.
//   velmora-manifest 1 <version>\n
//   <sha256 lower-case hex> <size> <path relative, '/'>\n ...
// UTF-8, LF line ends.
#include <cstdint>
#include <string>
#include <vector>

struct TManifestEntry
{
    std::string strDigest;
    uint64_t nSize = 0;
    std::string strPath;  // UTF-8, '/' between parts
};

struct TSetupManifest
{
    std::string strVersion;
    std::vector<TManifestEntry> vecEntries;

    // The entry of a path, compared without case as Windows names files.
    const TManifestEntry* Find(const std::string& strPath) const;
};

extern const char kManifestName[];  // "velmora.manifest"

// False with the reason when the text is not a well-formed manifest, or a
// path in it is not a safe relative name.
bool ParseManifest(const std::string& strText, TSetupManifest& manifest, std::wstring& strError);
std::string FormatManifest(const TSetupManifest& manifest);

// The trees an installation keeps in the data folder, not beside the
// program: "conf/" and "pic/" (any case). An installed manifest names only
// what stays in the program folder.
bool IsDataFolderPath(const std::string& strPath);
TSetupManifest WithoutDataFolderPaths(const TSetupManifest& manifest);

// Reads an installed manifest; false when missing or malformed.
bool ReadManifestFile(const std::wstring& strPath, TSetupManifest& manifest);

// A relative name that stays inside the folder it is joined to on Windows:
// no "..", ".", empty part, root, drive, UNC, stream (':'), device name,
// reserved character, control character or part ending in a dot or blank.
bool IsSafeRelativeName(const std::string& strUtf8Path);

std::wstring Utf8ToWide(const std::string& str);
std::string WideToUtf8(const std::wstring& str);
// '/' to '\'.
std::wstring ManifestPathToWindows(const std::string& strPath);
