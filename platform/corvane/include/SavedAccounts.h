#pragma once
// The saved accounts of login.ini as the login panel keeps them: one list per
// prefix ("" for the current platforms, "Jyve" for the older one), seven
// sections <prefix>UserNum (NumCount, Num%d), <prefix>Password (Pwd%d),
// <prefix>UserJid, <prefix>UserName, <prefix>UserAccount, <prefix>Remember
// (IsRem%d) and <prefix>AutoLogin. The operations here work on the stored
// texts only: an enciphered password moves with its entry, never deciphered.
// Every change is one edit of the shared file under its lock.
#include "CorvaneApi.h"

#define SAVED_ACCOUNT_LIST_MAX 21  // a count above this is an altered file

#define SAVED_ACCOUNT_NUM_CHARS 64
#define SAVED_ACCOUNT_NAME_CHARS 63
#define SAVED_ACCOUNT_ACCOUNT_CHARS 128

struct TSavedAccount
{
    wchar_t szNum[SAVED_ACCOUNT_NUM_CHARS + 1];          // what the user logs in with
    wchar_t szName[SAVED_ACCOUNT_NAME_CHARS + 1];        // the shown name, may be empty
    wchar_t szAccount[SAVED_ACCOUNT_ACCOUNT_CHARS + 1];  // the own account, may be empty
};

extern "C" {

// The entries the list claims, bounded by SAVED_ACCOUNT_LIST_MAX.
CORVANE_API int SavedAccountCount(const wchar_t* pszIni, const wchar_t* pszPrefix);
// 1 and the entry's texts, or 0 for an index outside the list.
CORVANE_API int ReadSavedAccount(const wchar_t* pszIni, const wchar_t* pszPrefix, int nIndex, TSavedAccount* pOut);
// Removes the first entry whose number is pszNum; the later ones move up.
// 1 removed, 0 no such entry, -1 the file could not be written.
CORVANE_API int RemoveSavedAccount(const wchar_t* pszIni, const wchar_t* pszPrefix, const wchar_t* pszNum);
// Removes the whole list. 1 done, -1 the file could not be written.
CORVANE_API int ClearSavedAccounts(const wchar_t* pszIni, const wchar_t* pszPrefix);
// The name of the account's folder below Users: the own account when the
// entry has one, else its number (with "Jyve" in front on the older platform).
CORVANE_API void SavedAccountFolderName(const wchar_t* pszPrefix, const TSavedAccount* pAccount, wchar_t* pszOut,
                                        int nChars);
}
