/*
 * Reads the saved logins from login.ini, words them for display, and removes chosen ones with or
 * without their files. The platform prefix selects which list is read or changed, so loading and
 * forgetting must be given the same one. Entries are removed by account number, not by their place
 * in the loaded list.
 */
#include "SavedAccountList.h"

#include <windows.h>

#include "FolderCleaner.h"
#include "IMtcConfig.h"
#include "SharedIni.h"
#include "VerAdePaths.h"

const wchar_t* SavedAccountPrefix(IMtcConfig* pConfig)
{
    // Without a configuration object the unprefixed list is used.
    return pConfig && pConfig->IsLoginPlatformV4() ? L"Jyve" : L"";
}

std::vector<TSavedAccount> LoadSavedAccounts(const std::wstring& strIni, const wchar_t* pszPrefix)
{
    std::vector<TSavedAccount> vec;
    const int nCount = SavedAccountCount(strIni.c_str(), pszPrefix);
    for (int i = 0; i < nCount; ++i)
    {
        TSavedAccount t;
        // Unreadable entries and those without a number are skipped, so a place in the result can
        // differ from the index in the file.
        if (ReadSavedAccount(strIni.c_str(), pszPrefix, i, &t) && t.szNum[0])
            vec.push_back(t);
    }
    return vec;
}

std::wstring SavedAccountText(const TSavedAccount& t)
{
    // Name "Ann" with number "1001" gives "Ann  (1001)"; a name equal to the number is not shown
    // twice.
    if (!t.szName[0] || wcscmp(t.szName, t.szNum) == 0)
        return t.szNum;
    return std::wstring(t.szName) + L"  (" + t.szNum + L")";
}

int GetClearSelectMode(const std::wstring& strIni)
{
    // Any stored value other than 0 reads as 1.
    return static_cast<int>(CSharedIni::ReadInt(strIni.c_str(), L"ClearSelect", L"Mode", 0)) != 0 ? 1 : 0;
}

void SetClearSelectMode(const std::wstring& strIni, int nMode)
{
    CSharedIni::Write(strIni.c_str(), L"ClearSelect", L"Mode", nMode ? L"1" : L"0");
}

TForgetResult ForgetSavedAccounts(const std::wstring& strDataDir, const wchar_t* pszPrefix,
                                  const std::vector<TSavedAccount>& vecWhich, bool bWithFiles,
                                  const std::wstring& strFolderInUse, IMtcConfig* pConfig)
{
    TForgetResult r;
    // strDataDir must end in a backslash, here and for the Users path below.
    const std::wstring strIni = strDataDir + L"login.ini";
    const bool bV4 = pszPrefix && *pszPrefix;
    for (const TSavedAccount& t : vecWhich)
    {
        const int nRemoved = RemoveSavedAccount(strIni.c_str(), pszPrefix, t.szNum);
        // A failed write leaves this account's folder alone and goes on to the next account.
        if (nRemoved < 0)
        {
            r.bFailed = true;
            continue;
        }
        r.nRemoved += nRemoved;
        // Zero means the list held no such entry, so no folder is deleted for it.
        if (!bWithFiles || nRemoved == 0)
            continue;
        wchar_t szFolder[MAX_PATH] = {};
        SavedAccountFolderName(pszPrefix, &t, szFolder, MAX_PATH);
        // Only a name that stays one folder below Users is ever removed.
        if (!IsSafeFolderName(szFolder) || _wcsicmp(szFolder, strFolderInUse.c_str()) == 0)
        {
            ++r.nFoldersKept;
            continue;
        }
        RemoveFolderTree(strDataDir + L"Users\\" + szFolder);
        if (bV4 && pConfig)
            pConfig->DelV4AccountAlias(CUIString(t.szNum));
    }
    return r;
}
