#pragma once
// The shared ini files' reads, answered from one read of the whole file for
// as long as the file stays as it was read: each profile read of a file
// under Wine costs a file open and, for a missing section, a second read
// under the file's mutex.
#include <windows.h>

namespace SharedIniCache
{
enum EAnswer
{
    ANSWER_NONE,      // the file is not one the cache reads: ask the profile functions
    ANSWER_FOUND,     // the key and its value
    ANSWER_NO_KEY,    // the section has keys, but not this one
    ANSWER_NO_SECTION // the section is missing or holds no keys
};

// The value, or the default, as GetPrivateProfileString copies it into
// pszOut, with its length in *pdwLength; nothing for ANSWER_NONE.
EAnswer Find(const wchar_t* pszFile, const wchar_t* pszSection, const wchar_t* pszKey, const wchar_t* pszDefault,
             wchar_t* pszOut, DWORD cchOut, DWORD* pdwLength);

// After this process replaced or edited the file.
void Forget(const wchar_t* pszFile);
}
