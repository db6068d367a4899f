#pragma once
// The sizes of the user's folders and their clearing. The chat-record
// database and the settings files are never removed, wherever they lie.
#include <cstdint>
#include <string>

// Bytes of the files below the folder (a folder ending in a backslash or not).
uint64_t FolderSize(const std::wstring& strFolder);
// Removes the files and sub-folders below the folder, keeping the folder
// itself; files in use stay. The number of files that stayed.
int ClearFolder(const std::wstring& strFolder);
// True for the files clearing leaves in place.
bool IsKeptFile(const std::wstring& strName);
// "12.3 MB" and the like.
std::wstring SizeText(uint64_t nBytes);
// Removes the folder with everything below it. Links are removed, never
// followed.
void RemoveFolderTree(const std::wstring& strFolder);
