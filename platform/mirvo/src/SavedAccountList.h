#pragma once
// The saved accounts as the settings page offers them: the list of the
// platform the program logs in to, and their removal as the login panel's
// clear-account dialog does it, from the list only or with the account's
// folder below Users.
#include <string>
#include <vector>

#include "SavedAccounts.h"

class IMtcConfig;

// The list prefix of the platform the program logs in to ("Jyve" for the older one).
const wchar_t* SavedAccountPrefix(IMtcConfig* pConfig);
std::vector<TSavedAccount> LoadSavedAccounts(const std::wstring& strIni, const wchar_t* pszPrefix);
// The text a row shows: the name with the number, or the number alone.
std::wstring SavedAccountText(const TSavedAccount& t);

// The clear-account dialog's stored choice: 0 from the list only, 1 with the record files.
int GetClearSelectMode(const std::wstring& strIni);
void SetClearSelectMode(const std::wstring& strIni, int nMode);

struct TForgetResult
{
    int nRemoved = 0;
    int nFoldersKept = 0;  // folders left: in use, or no folder name
    bool bFailed = false;  // login.ini could not be written
};
// Removes the entries from the list; with bWithFiles also each account's
// folder below strDataDir\Users, except the folder named strFolderInUse (the
// account logged in, whose files are open), and the older platform's alias.
TForgetResult ForgetSavedAccounts(const std::wstring& strDataDir, const wchar_t* pszPrefix,
                                  const std::vector<TSavedAccount>& vecWhich, bool bWithFiles,
                                  const std::wstring& strFolderInUse, IMtcConfig* pConfig);
