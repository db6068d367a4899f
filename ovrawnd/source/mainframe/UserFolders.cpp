// The per-user folder tree below the data folder's Users folder.
#include <cstdio>
#include <cstring>

#include "CorvaneString.h"
#include "IMtcContact.h"
#include "VerAde.h"
#include "log/AppLog.h"
#include "mainframe/MainLogic.h"
#include "popup/LangText.h"
#include "popup/TipMsgBox.h"
#include "system/AppPaths.h"
#include "system/FileHelpers.h"

namespace {
// When set, this function replaces the contact module as the source of the own account record;
// null goes back to the module.
bool (*g_pfnSelfRecord)(TAccountInfo*) = nullptr;

bool SelfRecord(TAccountInfo* ptInfo)
{
    if (g_pfnSelfRecord)
        return g_pfnSelfRecord(ptInfo);
    IMtcContact* pContact = GetContactPtr();
    const TAccountInfo* pSelf = pContact ? pContact->GetSelfDetailInfo() : nullptr;
    if (!pSelf)
        return false;
    memcpy(ptInfo, pSelf, sizeof(*ptInfo));
    return true;
}

CUIString UsersFolder()
{
    CUIString strUsers = GetAppDataDir();
    strUsers += L"Users";
    return strUsers;
}

CUIString Utf8Field(const char* pch, size_t nSize)
{
    // The length is limited to the field size, because a completely filled field has no
    // terminating zero.
    std::string strText(pch, strnlen(pch, nSize));
    return CopyUtf8ToCStringT(strText.c_str());
}

// The folder paths here end in a backslash, while the create and rename calls get them without it.
CUIString WithoutSlash(const CUIString& strPath)
{
    CUIString strOut = strPath;
    strOut.TrimRight(L'\\');
    return strOut;
}

// Creates only the last level of the path, so the parent must exist already. That is why the Users
// folder is made before anything below it.
bool EnsureFolder(const CUIString& strPath)
{
    if (IsDirExist(strPath))
        return true;
    return CreateDirectoryW(WithoutSlash(strPath), nullptr) != FALSE;
}

void FolderTip(const wchar_t* pszKey) { ::ShowTipMsgBox(LangText(pszKey), nullptr); }

// Takes over the folder a server-given name (E.164 number or e-mail) names.
// Only a name that can name one folder below Users is used, through the
// wide-character calls; false when the rename failed.
bool TakeOverFolder(const CUIString& strUsers, const CUIString& strName, const CUIString& strUserDir)
{
    // True here means that nothing had to be taken over, so the caller carries on.
    if (strName.IsEmpty() || !IsSafeUserFolderName(strName))
        return true;
    CUIString strOld = strUsers;
    strOld += L"\\";
    strOld += strName;
    strOld += L"\\";
    // A rename happens only when the old folder exists and the user folder does not. An existing
    // user folder is thus never merged or replaced.
    if (strOld == strUserDir || !IsDirExist(strOld) || IsDirExist(strUserDir))
        return true;
    if (_wrename(WithoutSlash(strOld), WithoutSlash(strUserDir)) == 0)
        return true;
    wchar_t szLine[1024];
    _snwprintf(szLine, 1023, L"目录：%s,重命名到：%s 失败，错误码 = %d ", static_cast<const wchar_t*>(strOld),
               static_cast<const wchar_t*>(strUserDir), static_cast<int>(GetLastError()));
    szLine[1023] = 0;
    WriteConfLog(szLine);
    FolderTip(L"STRING_CREATE_ACCOUNT_FOLDER_FAILED");
    return false;
}
}  // namespace

void CMainLogic::SetSelfRecordSource(bool (*pfnSelf)(TAccountInfo*)) { g_pfnSelfRecord = pfnSelf; }

void CMainLogic::InitUserPicDir()
{
    m_strUserPicDir = GetUserDir();
    m_strUserPicDir += L"ZQCPic\\";
}

// Goes from the outside in: Users, the user folder, then its subfolders. The first failure shows
// its tip and ends the work, so later folders are not tried.
void CMainLogic::CreateUserFolders()
{
    InitUserPicDir();
    const CUIString strUsers = UsersFolder();
    if (!EnsureFolder(strUsers))
    {
        FolderTip(L"STRING_CREATE_USER_PATH_FAILED");
        return;
    }
    TAccountInfo tSelf = {};
    const bool bSelf = SelfRecord(&tSelf);
    const CUIString strUserDir = GetUserDir();
    // An account text that is no safe folder name gives no folder at all.
    if (strUserDir.IsEmpty())
    {
        FolderTip(L"STRING_CREATE_ACCOUNT_FOLDER_FAILED");
        return;
    }
    if (bSelf)
    {
        // The number is tried before the e-mail. Once its folder has been renamed the user folder
        // exists, and the second call changes nothing.
        if (!TakeOverFolder(strUsers, Utf8Field(tSelf.achE164, sizeof(tSelf.achE164)), strUserDir))
            return;
        if (!TakeOverFolder(strUsers, Utf8Field(tSelf.achentMail, sizeof(tSelf.achentMail)), strUserDir))
            return;
    }
    // Creates the folder for a new account; after a takeover it is already there.
    if (!EnsureFolder(strUserDir))
    {
        FolderTip(L"STRING_CREATE_ACCOUNT_FOLDER_FAILED");
        return;
    }
    struct TSubFolder
    {
        const wchar_t* pszName;
        const wchar_t* pszFailKey;
    };
    static const TSubFolder s_folders[] = {
        {L"ZQCRecv", L"STRING_CREATE_RECV_PATH_FAILED"},     {L"ZQCVideo", L"STRING_CREATE_RECORD_PATH_FAILED"},
        {L"ZQCCap", L"STRING_CREATE_SNAPSHORT_PATH_FAILED"}, {L"ZQCPic", L"STRING_CREATE_PICSAVE_PATH_FAILED"},
        {L"DefineFace", L"STRING_CREATE_FACE_PATH_FAILED"},  {L"chat", nullptr},
    };
    for (const TSubFolder& f : s_folders)
    {
        CUIString strPath = strUserDir;
        strPath += f.pszName;
        if (EnsureFolder(strPath))
            continue;
        // The chat folder has no language key and gets a fixed text.
        if (f.pszFailKey)
            FolderTip(f.pszFailKey);
        else
            ::ShowTipMsgBox(L"Create chat path failed!", nullptr);
        return;
    }
}

// Older files are copied only in the run that creates the user folder. If the folder exists, the
// function returns before looking for an older one.
void CMainLogic::CreateV4UserFolders()
{
    const CUIString strUsers = UsersFolder();
    if (!EnsureFolder(strUsers))
    {
        FolderTip(L"STRING_CREATE_USER_PATH_FAILED");
        return;
    }
    const CUIString strUserDir = GetUserDir();
    if (strUserDir.IsEmpty())
    {
        FolderTip(L"STRING_CREATE_ACCOUNT_FOLDER_FAILED");
        return;
    }
    if (IsDirExist(strUserDir))
        return;
    if (!CreateDirectoryW(WithoutSlash(strUserDir), nullptr))
    {
        FolderTip(L"STRING_CREATE_ACCOUNT_FOLDER_FAILED");
        return;
    }
    // The user folder is "Jyve" and the login account; the older folder
    // is named by the account alone.
    const CUIString strFolder = WithoutSlash(strUserDir);
    // For a folder ending in \Users\Jyve1234 the part after the last backslash is "Jyve1234".
    // Without its first four characters it is "1234", so the older folder is \Users\1234\. A name
    // without the prefix has no older folder to look for.
    const int nSlash = strFolder.ReverseFind(L'\\');
    CUIString strAccount = strFolder.Mid(nSlash + 1);
    if (strAccount.Left(4) != L"Jyve")
        return;
    strAccount = strAccount.Mid(4);
    // The shortened name is checked again, since it becomes a path of its own below Users.
    if (strAccount.IsEmpty() || !IsSafeUserFolderName(strAccount))
        return;
    CUIString strOld = strUsers;
    strOld += L"\\";
    strOld += strAccount;
    strOld += L"\\";
    if (strOld == strUserDir || !IsDirExist(strOld))
        return;
    // TRUE keeps a file that already exists in the new folder. The results are not looked at, so
    // an absent older file is simply skipped, and the older folder stays in place.
    for (const wchar_t* pszFile : {L"config.ini", L"V4MeetingHistory.htr", L"V4Contact.htr"})
        CopyFileW(strOld + pszFile, strUserDir + pszFile, TRUE);
}
