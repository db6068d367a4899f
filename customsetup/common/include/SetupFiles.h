#pragma once
// Folder and file helpers shared by the installer, the update chain and the
// uninstaller.
#include <windows.h>

#include <functional>
#include <string>

#include "SetupManifest.h"

namespace SetupFiles
{
// "C:", "C:\" or "C:/" (also with a lower-case letter), or an empty path.
bool IsDriveRoot(const std::wstring& strPath);
bool Exists(const std::wstring& strPath);
bool IsFolder(const std::wstring& strPath);
std::wstring WithSlash(const std::wstring& strPath);
std::wstring WithoutSlash(const std::wstring& strPath);
// strPath equals strFolder or lies below it; no case, either slash form.
bool IsInside(const std::wstring& strPath, const std::wstring& strFolder);
bool SameFolder(const std::wstring& a, const std::wstring& b);

// A folder only the Administrators group and SYSTEM may open (protected
// access list, nothing inherited). False when it exists already or cannot
// be made.
bool CreatePrivateFolder(const std::wstring& strFolder);
// A new private folder below strParent (created when missing), named
// strWord + a unique number, with its closing backslash; empty on failure.
std::wstring CreateUniquePrivateFolder(const std::wstring& strParent, const std::wstring& strWord);

// Removes a whole tree; links and junctions are removed, never followed.
bool RemoveTree(const std::wstring& strFolder);

// Removal by list: the manifest's files below strFolder, each unless pfnKeep
// says otherwise, then, with bPrune, the folders left empty (strFolder itself
// included when bRemoveTop). The number of listed files that could not be deleted.
int RemoveListedFiles(const std::wstring& strFolder, const TSetupManifest& manifest,
                      const std::function<bool(const std::wstring& strRelative)>& pfnKeep, bool bRemoveTop,
                      bool bPrune = true);
// Removes every empty folder below strFolder, and strFolder when bTop and empty.
void RemoveEmptyFolders(const std::wstring& strFolder, bool bTop);
}  // namespace SetupFiles
