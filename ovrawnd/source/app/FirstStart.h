#pragma once
// The one-time marks the installer and the update installer leave behind, and
// the work of the first start after an installation or update.
#include <windows.h>

#include <vector>

#include "UIString.h"

// The product's login server, the same default as the middleware's.
extern const wchar_t kDefaultLoginServer[];
// The installation's login server (res\Install.ini), else the product's.
CUIString DefaultLoginServer();
// HKEY_LOCAL_MACHINE key that holds the "OnlineUpdate" mark.
extern const wchar_t kLocalSettingsKey[];

// login.ini "SoftUpdate" "FirstStart": true exactly when it reads 1 (a
// missing value reads 1); the mark is then set to 0 for the next start.
bool TakeFirstStartMark(const CUIString& strLoginIni);
// "OnlineUpdate" below hRoot\pszSubKey: true when it is set or missing in an
// existing key; it is set back to 0. A key made here counts as no update.
bool TakeOnlineUpdateMark(HKEY hRoot, const wchar_t* pszSubKey);

// Registers picembed.dll, the rich-edit object library, from the system
// folder, else from the program's folder (both ending without a backslash).
// False, with an error-log line, when neither holds the library.
bool RegisterPicembedFrom(const CUIString& strSystemFolder, const CUIString& strProgramFolder);
bool RegisterPicembedFromSystemFolder();

// The stored login-server list with the default first: blank and default
// entries dropped, spaces trimmed, at most 19 addresses.
std::vector<CUIString> MergeServerList(const std::vector<CUIString>& stored, const CUIString& strDefault);
// login.ini "Server": seeds an empty list and writes the merged one back.
void InitServerList();

// Removes the conference still pictures below the program folder; missing
// files are fine.
void DeleteConferenceStillPictures(const CUIString& strProgramDir);
