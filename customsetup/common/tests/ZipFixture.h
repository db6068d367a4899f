#pragma once
// Archives the setup tests make: a payload with its manifest, and the same
// with one fault of a table's case.
#include <windows.h>

#include "SetupZipIo.h"
#include <minizip/zip.h>

#include <string>
#include <utility>
#include <vector>

#include "CheckedZip.h"
#include "SetupManifest.h"
#include "Sha256.h"

namespace SetupTest
{
struct TItem
{
    std::string strName;  // as stored in the archive
    std::string strBytes;
};

// An archive in memory holding the items in order (a name ending in "/" is a folder).
inline std::string MakeZip(const std::vector<TItem>& items)
{
    wchar_t szTemp[MAX_PATH], szFile[MAX_PATH];
    GetTempPathW(MAX_PATH, szTemp);
    GetTempFileNameW(szTemp, L"vz", 0, szFile);
    zlib_filefunc64_def def;
    fill_win32_filefunc64W(&def);
    zipFile zip = zipOpen2_64(szFile, APPEND_STATUS_CREATE, nullptr, &def);
    for (const TItem& item : items)
    {
        zip_fileinfo info = {};
        zipOpenNewFileInZip4_64(zip, item.strName.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 6, 0,
                                -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0, 0, 1 << 11, 0);
        if (!item.strBytes.empty())
            zipWriteInFileInZip(zip, item.strBytes.data(), static_cast<unsigned>(item.strBytes.size()));
        zipCloseFileInZip(zip);
    }
    zipClose(zip, nullptr);
    std::string bytes;
    ReadWholeFile(szFile, bytes);
    DeleteFileW(szFile);
    return bytes;
}

// The manifest of files (path below the top folder, bytes).
inline std::string ManifestOf(const std::vector<std::pair<std::string, std::string>>& files,
                              const std::string& strVersion = "5.2.0.3.0.20181011")
{
    TSetupManifest m;
    m.strVersion = strVersion;
    for (const auto& f : files)
        m.vecEntries.push_back({CSha256::OfBytes(f.second.data(), f.second.size()), f.second.size(), f.first});
    return FormatManifest(m);
}

// A well-formed payload of these files below strTop.
inline std::vector<TItem> PayloadItems(const std::vector<std::pair<std::string, std::string>>& files,
                                       const std::string& strTop = "targetdir")
{
    std::vector<TItem> items = {{kManifestName, ManifestOf(files)}, {strTop + "/", ""}};
    for (const auto& f : files)
        items.push_back({strTop + "/" + f.first, f.second});
    return items;
}

inline std::string MakePayload(const std::vector<std::pair<std::string, std::string>>& files,
                               const std::string& strTop = "targetdir")
{
    return MakeZip(PayloadItems(files, strTop));
}
}  // namespace SetupTest
