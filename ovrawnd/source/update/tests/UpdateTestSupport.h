#pragma once
// Shared pieces of the update tests: the UI library, GDI+ and the English
// texts for the whole program, a temporary folder, a package ZIP made here,
// a world of the simulated platform with an upgrade server, and a pump.
#include <windows.h>

#include <functional>
#include <string>

std::wstring UpdTempFolder(const wchar_t* pszTag);   // ends in a backslash
void UpdRemoveFolder(const std::wstring& dir);
std::string UpdReadFile(const std::wstring& path);
void UpdWriteFile(const std::wstring& path, const std::string& bytes);
bool UpdFileExists(const std::wstring& path);

// A real ZIP of one entry; its bytes.
std::string UpdMakePackage(const std::wstring& path);
// Loads a world whose upgrade server 127.0.80.8 offers the version with the
// package at packagePath, served in the mode ("exact", "altered", ...).
bool UpdLoadWorld(const std::wstring& dir, const std::string& version, const std::wstring& packagePath,
                  const std::string& mode, const std::string& description = "Faster chats");

bool UpdPumpUntil(const std::function<bool()>& done, DWORD dwTimeoutMs);
void UpdPumpFor(DWORD dwMs);

// The folder of the test program, ending in a backslash.
std::wstring UpdTestBinDir();
