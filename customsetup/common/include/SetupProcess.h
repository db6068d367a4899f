#pragma once
// Processes of the product, found by where their image lies, and programs
// started with the desktop shell's rights.
#include <windows.h>

#include <string>
#include <vector>

namespace SetupProcess
{
// Member of the built-in Administrators group; a failing check says no.
bool IsAdministrator();
// The full image path of a process; empty when it cannot be read.
std::wstring ImagePath(DWORD dwPid);
// Processes whose image is named strName (no case) and lies inside one of
// the folders.
std::vector<DWORD> FindIn(const std::wstring& strName, const std::vector<std::wstring>& vecFolders);
// Ends every such process and waits for each; true when none is left.
bool EndIn(const std::wstring& strName, const std::vector<std::wstring>& vecFolders, DWORD dwWaitMs = 5000);

// Starts a program without administrator rights: when this process runs
// elevated, with the token of the desktop shell's process, else with this
// token's linked limited one; otherwise as this process's child. False when
// it could not be started.
bool StartUnelevated(const std::wstring& strFile, const std::wstring& strParams, int nShow);
}  // namespace SetupProcess
