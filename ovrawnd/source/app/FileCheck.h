#pragma once
// The installation check of the console commands checkmd5 and checkSm3: every
// file of the program folder's filechecklist.ini is digested and compared with
// its stored digest; each missing or different file goes to standard output,
// the check log and the result file in the data folder's log folder, and the
// totals and failures to the console.
#include <windows.h>

#include <vector>

#include "UIString.h"

// A failed entry, in check order.
struct TCheckErrItem
{
    CUIString strItem;  // the section name, "File7"
    CUIString strPath;
    CUIString strDesc;
};

// What differs between the two digest kinds.
struct TFileCheckKind
{
    CUIString (*pfnDigest)(const wchar_t* pszPath);
    const wchar_t* pszKey;         // expected digest in the list
    const wchar_t* pszLogName;     // check log in the log folder
    const wchar_t* pszResultName;  // result file in the log folder
    const wchar_t* pszPrefix;      // "[CheckMd5]"
    const wchar_t* pszPathPrefix;  // "[GenerateMd5]"
    const wchar_t* pszWord;        // "Md5"
    const wchar_t* pszLowerWord;   // "md5"
    const wchar_t* pszBanner;      // "CheckMd5"
};
const TFileCheckKind& Md5CheckKind();
const TFileCheckKind& Sm3CheckKind();

// One check of the list in strProgramDir (ending in a backslash) writing to
// strDataDir's log folder. The failed entries (empty on success); false when
// the list is missing or its file count unreadable.
bool RunFileCheck(const TFileCheckKind& kind, const CUIString& strProgramDir, const CUIString& strDataDir,
                  std::vector<TCheckErrItem>* pErrors);

// Appends "<local time> <text>" to the file in the local code page, text mode.
// 0 when the text or path is null or the file cannot be opened, else the
// result of closing it.
int AppendCheckLog(const char* pszText, const wchar_t* pszPath);

extern "C" {
__declspec(dllexport) void checkmd5();
__declspec(dllexport) void checkSm3();
}
