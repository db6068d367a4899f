/*
 * Replaces the program's desktop and Start-menu shortcuts with new ones named in the
 * installation's language. RefreshShortcutsAt runs one CShortcutRefresh over a set of places,
 * hands back the menu folders it listed and then notifies the shell. The language is read first
 * because the folder comparison and the new names depend on it; the scan fills the folder list
 * that the cleaning works through, and creation comes last so that the new links are not deleted
 * again. Links are read and written through COM shell-link objects, so COM must be initialised on
 * the calling thread.
 */
#include "app/Shortcuts.h"

#include <objbase.h>
#include <shlguid.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <cstdlib>

#include "CorvaneString.h"
#include "ProductKeys.h"
#include "UIFileFind.h"
#include "system/SysHelpers.h"

namespace {

// Indexed by the INSTALL_LANG_ values, so the order must stay Chinese, English, Japanese.
const wchar_t* const kProductNames[] = {L"维尔莫拉", L"Velmora", L"Velmora"};

CUIString SpecialFolder(int nCsidl)
{
    // FALSE means a missing folder is not created. The empty string returned on failure is what
    // RefreshShortcuts tests for.
    wchar_t sz[MAX_PATH] = {};
    if (!SHGetSpecialFolderPathW(nullptr, sz, nCsidl, FALSE))
        return CUIString();
    return CUIString(sz);
}

bool EndsWith(const CUIString& str, const wchar_t* pszEnd)
{
    const int n = static_cast<int>(wcslen(pszEnd));
    // The length test must come first: with a shorter string the pointer would start before the
    // text. The comparison is exact, case included.
    return str.GetLength() >= n && wcscmp(static_cast<const wchar_t*>(str) + str.GetLength() - n, pszEnd) == 0;
}

CUIString Join(const CUIString& strFolder, const CUIString& strName)
{
    // "C:\A" and "C:\A\" joined with "x.lnk" both give "C:\A\x.lnk".
    CUIString str = strFolder;
    if (!EndsWith(str, L"\\"))
        str += L"\\";
    str += strName;
    return str;
}

// The removal program's file name, wherever an old installation put it.
bool IsRemoverShortcut(const wchar_t* pszLink)
{
    const CUIString strTarget = ReadShortcutTarget(pszLink);
    // A target without a backslash is taken whole as the file name. An unreadable link gives an
    // empty target, which does not match.
    const int nSlash = strTarget.ReverseFind(L'\\');
    const CUIString strName = nSlash >= 0 ? strTarget.Mid(nSlash + 1) : strTarget;
    return !strName.IsEmpty() && _wcsicmp(strName, L"remover.exe") == 0;
}

// Another process reading the link a moment (the shell's link processor, a
// scanner) holds it without sharing its deletion: the deletion fails then,
// and the old shortcut stayed for good. It is tried again a little while;
// a link the user may not delete (a common folder's, not elevated) is not.
bool DeleteShortcutFile(const CUIString& strPath)
{
    // Up to 81 attempts with 80 waits of 25 ms between them, so about two seconds at worst. The
    // error code has to be read straight after the failed deletion, before another call can
    // replace it.
    for (int nTry = 0; !DeleteFileW(strPath); ++nTry)
    {
        if (GetLastError() != ERROR_SHARING_VIOLATION || nTry == 80)
            return false;
        Sleep(25);
    }
    return true;
}

}  // namespace

TShortcutPlaces SystemShortcutPlaces()
{
    TShortcutPlaces places;
    places.strCommonDesktop = SpecialFolder(CSIDL_COMMON_DESKTOPDIRECTORY);
    places.strUserDesktop = SpecialFolder(CSIDL_DESKTOPDIRECTORY);
    places.strCommonPrograms = SpecialFolder(CSIDL_COMMON_PROGRAMS);
    places.strUserPrograms = SpecialFolder(CSIDL_PROGRAMS);
    places.strProgramDir = GetModuleFullPath();
    places.hUninstallRoot = HKEY_LOCAL_MACHINE;
    places.strUninstallKey.Format(L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\%s",
                                  VELMORA_UNINSTALL_KEY_NAME);
    return places;
}

// The places are copied, so the caller's structure need not outlive this object. Chinese holds
// until ReadInstallLanguage or SetLanguage changes it.
CShortcutRefresh::CShortcutRefresh(const TShortcutPlaces& places) : m_places(places), m_nLanguage(INSTALL_LANG_CHINESE)
{
}

CUIString CShortcutRefresh::GetProductName() const
{
    // SetLanguage takes any number, so the index is checked here: 7, for example, gives the
    // English name instead of reading past the array.
    const int n = (m_nLanguage >= 0 && m_nLanguage <= 2) ? m_nLanguage : INSTALL_LANG_ENGLISH;
    return CUIString(kProductNames[n]);
}

CUIString CShortcutRefresh::GetRemoverLinkName() const
{
    CUIString strName;
    // The Chinese name includes the product name, "卸载 维尔莫拉.lnk"; the other two are fixed texts. An
    // unknown language falls to the English one, in step with GetProductName.
    if (m_nLanguage == INSTALL_LANG_CHINESE)
        strName.Format(L"卸载 %s.lnk", static_cast<const wchar_t*>(GetProductName()));
    else if (m_nLanguage == INSTALL_LANG_JAPANESE)
        strName = L"アンインストール.lnk";
    else
        strName = L"Uninstall.lnk";
    return strName;
}

CUIString CShortcutRefresh::GetLauncherPath() const
{
    CUIString strPath;
    // No separator is added because strProgramDir ends in a backslash: "C:\App\" gives
    // "C:\App\RunVelmora.exe".
    strPath.Format(L"%sRun%s.exe", static_cast<const wchar_t*>(m_places.strProgramDir), L"Velmora");
    return strPath;
}

CUIString CShortcutRefresh::GetRemoverPath() const { return m_places.strProgramDir + L"remover.exe"; }

int CShortcutRefresh::ReadInstallLanguage()
{
    HKEY hKey = nullptr;
    if (RegOpenKeyExW(m_places.hUninstallRoot, m_places.strUninstallKey, 0, KEY_READ, &hKey) != ERROR_SUCCESS)
        return 0;
    DWORD dwValue = 0;
    DWORD cb = sizeof dwValue;
    DWORD dwType = 0;
    const LONG r = RegQueryValueExW(hKey, L"Language", nullptr, &dwType, reinterpret_cast<BYTE*>(&dwValue), &cb);
    RegCloseKey(hKey);
    // Only a missing value counts as Chinese. A missing key or another read error returns 0 and
    // leaves the language as it was.
    if (r == ERROR_FILE_NOT_FOUND)
    {
        m_nLanguage = INSTALL_LANG_CHINESE;
        return 1;
    }
    if (r != ERROR_SUCCESS)
        return 0;
    // 1041 selects Japanese and 2052 Chinese; every other number becomes English.
    if (dwValue == 1041)
        m_nLanguage = INSTALL_LANG_JAPANESE;
    else if (dwValue == 2052)
        m_nLanguage = INSTALL_LANG_CHINESE;
    else
        m_nLanguage = INSTALL_LANG_ENGLISH;
    return 1;
}

void CShortcutRefresh::DeleteProgramShortcuts(const CUIString& strFolder)
{
    CUIFileFind finder;
    BOOL bMore = finder.FindFile(Join(strFolder, L"*.*"));
    while (bMore)
    {
        // The result only decides whether another pass follows. The entry just fetched is still
        // handled when it is FALSE, so the last file is not skipped.
        bMore = finder.FindNextFile();
        if (finder.IsDots() || finder.IsDirectory())
            continue;
        const CUIString strPath = finder.GetFilePath();
        if (EndsWith(strPath, L".lnk") && IsProgramShortcut(strPath))
            DeleteShortcutFile(strPath);
    }
    finder.Close();
}

void CShortcutRefresh::ScanProgramShortcuts(const CUIString& strFolder, int nLevel)
{
    // The caller passes 0, so the programs folder itself is level 1 and its direct sub-folders are
    // level 2.
    ++nLevel;
    CUIFileFind finder;
    BOOL bMore = finder.FindFile(Join(strFolder, L"*.*"));
    while (bMore)
    {
        bMore = finder.FindNextFile();
        if (finder.IsDots())
            continue;
        const CUIString strPath = finder.GetFilePath();
        if (finder.IsDirectory())
        {
            // The walk stops below level 2: a program link in Programs\A lists that folder, while
            // one in Programs\A\B is not seen.
            if (nLevel != 2)
                ScanProgramShortcuts(strPath, nLevel);
            continue;
        }
        if (!EndsWith(strPath, L".lnk") || !IsProgramShortcut(strPath))
            continue;
        if (nLevel == 1)
        {
            DeleteShortcutFile(strPath);
        }
        else if (nLevel == 2)
        {
            // A folder holding several program links is listed once. The links stay in place here;
            // CleanOldMenuFolders deletes them later.
            bool bListed = false;
            for (const CUIString& strListed : m_vecShortcutFolders)
                bListed = bListed || strListed == strFolder;
            if (!bListed)
                m_vecShortcutFolders.push_back(strFolder);
        }
    }
    finder.Close();
}

void CShortcutRefresh::CleanOldMenuFolders()
{
    for (const CUIString& strEntry : m_vecShortcutFolders)
    {
        CUIString strFolder = strEntry;
        // With a trailing backslash the split would find no file name, and the comparison below
        // would be made against an empty text.
        strFolder.TrimRight(L'\\');
        wchar_t szName[_MAX_FNAME] = {};
        _wsplitpath(strFolder, nullptr, nullptr, szName, nullptr);
        // A folder already bearing the current product name, in whatever case, is cleaned but
        // kept.
        const bool bOtherName = _wcsicmp(szName, GetProductName()) != 0;
        DeleteFolderContents(strFolder, bOtherName);
    }
}

int CShortcutRefresh::DeleteFolderContents(const CUIString& strFolder, bool bRemove)
{
    // Join would turn an empty folder into "\*.*", the root of the current drive, and the deletion
    // would run there.
    if (strFolder.IsEmpty())
        return 1;
    // Only the program's own shortcuts go: such a folder may hold other
    // programs' shortcuts too (the common Startup folder among them).
    CUIFileFind finder;
    BOOL bMore = finder.FindFile(Join(strFolder, L"*.*"));
    bool bKept = false;
    while (bMore)
    {
        bMore = finder.FindNextFile();
        if (finder.IsDots())
            continue;
        const CUIString strPath = finder.GetFilePath();
        // The deletion stands left of the || so that it runs for every entry; the other way round,
        // the first item kept would stop all later deletions. Sub-folders are removed when
        // emptied, even if the outer folder is to be kept.
        if (finder.IsDirectory())
            bKept = !DeleteFolderContents(strPath, true) || bKept;
        else if (EndsWith(strPath, L".lnk") && (IsProgramShortcut(strPath) || IsRemoverShortcut(strPath)))
            bKept = !DeleteShortcutFile(strPath) || bKept;
        else
            bKept = true;
    }
    // The search must be closed before the removal below, since its open handle would keep the
    // folder in place.
    finder.Close();
    if (!bRemove)
        return 1;
    // A folder that still holds anything fails to go, and stays. One emptied
    // here may still list a shortcut whose deletion waits for another
    // process's handle (the shell's, a scanner's) to close.
    for (int nTry = 0; !RemoveDirectoryW(strFolder); ++nTry)
    {
        // Waiting helps only when everything was deleted, so a kept item ends the loop at once.
        // Otherwise 40 waits of 25 ms give about one second.
        if (bKept || GetLastError() != ERROR_DIR_NOT_EMPTY || nTry == 40)
            return 0;
        Sleep(25);
    }
    return 1;
}

void CShortcutRefresh::CreateDesktopShortcut(const CUIString& strDesktop)
{
    CUIString strName;
    strName.Format(L"%s.lnk", static_cast<const wchar_t*>(GetProductName()));
    CreateShortcut(GetLauncherPath(), Join(strDesktop, strName), 0, nullptr, SW_SHOWNORMAL);
}

void CShortcutRefresh::CreateStartMenuShortcuts(const CUIString& strPrograms)
{
    const CUIString strFolder = Join(strPrograms, GetProductName());
    // Fails without harm when the folder is already there; the links are then written into it.
    CreateDirectoryW(strFolder, nullptr);
    CUIString strName;
    strName.Format(L"%s.lnk", static_cast<const wchar_t*>(GetProductName()));
    CreateShortcut(GetLauncherPath(), Join(strFolder, strName), 0, nullptr, SW_SHOWNORMAL);
    CreateShortcut(GetRemoverPath(), Join(strFolder, GetRemoverLinkName()), 0, nullptr, SW_SHOWNORMAL);
}

// True means that every step was reached, not that every link was deleted or saved. An early stop
// does not undo earlier deletions: without a user desktop, the common desktop has already been
// cleared.
bool CShortcutRefresh::RefreshShortcuts(bool bWin7OrLater, bool bElevated)
{
    // Comes before any deletion, so an unreadable language leaves the old shortcuts untouched.
    if (!ReadInstallLanguage())
        return false;
    if (m_places.strCommonDesktop.IsEmpty())
        return false;
    DeleteProgramShortcuts(m_places.strCommonDesktop);
    if (m_places.strUserDesktop.IsEmpty())
        return false;
    DeleteProgramShortcuts(m_places.strUserDesktop);
    if (m_places.strCommonPrograms.IsEmpty())
        return false;
    ScanProgramShortcuts(m_places.strCommonPrograms, 0);
    CleanOldMenuFolders();

    const bool bAllUsers = !bWin7OrLater || bElevated;
    // The user's programs folder matters only when the new links go there, so its absence does not
    // stop an all-users refresh.
    if (!bAllUsers && m_places.strUserPrograms.IsEmpty())
        return false;
    CreateDesktopShortcut(bAllUsers ? m_places.strCommonDesktop : m_places.strUserDesktop);
    CreateStartMenuShortcuts(bAllUsers ? m_places.strCommonPrograms : m_places.strUserPrograms);
    return true;
}

CUIString ReadShortcutTarget(const wchar_t* pszLink)
{
    CUIString strTarget;
    IShellLinkW* pLink = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(&pLink))))
        return strTarget;
    IPersistFile* pFile = nullptr;
    if (SUCCEEDED(pLink->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&pFile))))
    {
        // Every failure from here on leaves the target empty, and both interfaces are still
        // released.
        if (SUCCEEDED(pFile->Load(pszLink, STGM_READ)))
        {
            wchar_t szPath[MAX_PATH] = {};
            if (SUCCEEDED(pLink->GetPath(szPath, MAX_PATH, nullptr, 0)))
                strTarget = szPath;
        }
        pFile->Release();
    }
    pLink->Release();
    return strTarget;
}

int IsProgramShortcut(const wchar_t* pszLink)
{
    const CUIString strTarget = ReadShortcutTarget(pszLink);
    CUIString strProgram, strLauncher;
    strProgram.Format(L"%s.exe", L"Velmora");
    strLauncher.Format(L"Run%s.exe", L"Velmora");
    // The name is searched for anywhere in the path, so links to an installation in another folder
    // match too. An unreadable link has an empty target and is left alone.
    return (strTarget.Find(strProgram) >= 0 || strTarget.Find(strLauncher) >= 0) ? 1 : 0;
}

int CreateShortcut(const wchar_t* pszTarget, const wchar_t* pszLink, WORD wHotKey, const wchar_t* pszDesc,
                   int nShowCmd)
{
    if (!pszTarget || !pszLink)
        return 0;
    IShellLinkW* pLink = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(&pLink))))
        return 0;
    IPersistFile* pFile = nullptr;
    if (FAILED(pLink->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&pFile))))
    {
        pLink->Release();
        return 0;
    }
    pLink->SetPath(pszTarget);
    // The working directory is the target's folder: "C:\App\RunVelmora.exe" gives "C:\App".
    CUIString strWorkDir = pszTarget;
    const int nSlash = strWorkDir.ReverseFind(L'\\');
    if (nSlash >= 0)
        strWorkDir = strWorkDir.Left(nSlash);
    pLink->SetWorkingDirectory(strWorkDir);
    pLink->SetIconLocation(pszTarget, 0);

    IShellLinkDataList* pData = nullptr;
    // Giving up here happens before Save, so no link file is written.
    if (FAILED(pLink->QueryInterface(IID_IShellLinkDataList, reinterpret_cast<void**>(&pData))))
    {
        pFile->Release();
        pLink->Release();
        return 0;
    }
    // An expandable icon block would win over the plain icon location.
    DWORD dwFlags = 0;
    if (SUCCEEDED(pData->GetFlags(&dwFlags)) && (dwFlags & SLDF_HAS_EXP_ICON_SZ))
    {
        pData->SetFlags(0);
        pData->RemoveDataBlock(EXP_SZ_ICON_SIG);
    }
    pData->Release();

    if (wHotKey)
        pLink->SetHotkey(wHotKey);
    if (pszDesc)
        pLink->SetDescription(pszDesc);
    pLink->SetShowCmd(nShowCmd);
    // Nothing reaches the disk before this call; all settings must be made above it.
    const HRESULT hr = pFile->Save(pszLink, TRUE);
    pFile->Release();
    pLink->Release();
    return SUCCEEDED(hr) ? 1 : 0;
}

int IsProcessElevated()
{
    HANDLE hToken = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &hToken))
        return 0;
    TOKEN_ELEVATION elevation = {};
    DWORD cb = 0;
    const BOOL bRead = GetTokenInformation(hToken, TokenElevation, &elevation, sizeof elevation, &cb);
    CloseHandle(hToken);
    return bRead ? static_cast<int>(elevation.TokenIsElevated) : 0;
}

int NotifyAssocChanged()
{
    HKEY hKey = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer", 0,
                      KEY_ALL_ACCESS, &hKey) != ERROR_SUCCESS)
        return 0;
    DWORD dwCounter = 0;
    DWORD cb = sizeof dwCounter;
    DWORD dwType = 0;
    int nResult = 0;
    // The counter is only raised, not created: when the value is missing the result is 0 and the
    // shell is not told.
    if (RegQueryValueExW(hKey, L"GlobalAssocChangedCounter", nullptr, &dwType, reinterpret_cast<BYTE*>(&dwCounter),
                         &cb) == ERROR_SUCCESS)
    {
        ++dwCounter;
        if (RegSetValueExW(hKey, L"GlobalAssocChangedCounter", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dwCounter),
                           sizeof dwCounter) == ERROR_SUCCESS)
            nResult = 1;
    }
    RegCloseKey(hKey);
    // Sent only after the new count is stored and the key is closed.
    if (nResult)
        SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_FLUSH | SHCNF_FLUSHNOWAIT, nullptr, nullptr);
    return nResult;
}

bool RefreshShortcutsAt(const TShortcutPlaces& places, std::vector<CUIString>* pShortcutFolders)
{
    CShortcutRefresh refresh(places);
    const bool bWhole = refresh.RefreshShortcuts(IsWin7OrLater(), IsProcessElevated() != 0);
    // Done before the early return, so the caller gets the folders found even when the refresh
    // stopped. Entries already in its list stay.
    if (pShortcutFolders)
        pShortcutFolders->insert(pShortcutFolders->end(), refresh.GetShortcutFolders().begin(),
                                 refresh.GetShortcutFolders().end());
    if (!bWhole)
        return false;
    // From Windows 8 on, the notice goes through the association counter; earlier systems get the
    // plain notification.
    if (IsWin8OrLater())
        NotifyAssocChanged();
    else
        SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_FLUSH | SHCNF_FLUSHNOWAIT, nullptr, nullptr);
    return true;
}

void RefreshShortcuts(std::vector<CUIString>* pShortcutFolders)
{
    // The result is dropped, so the caller learns only of the folders, not whether the refresh ran
    // whole.
    RefreshShortcutsAt(SystemShortcutPlaces(), pShortcutFolders);
}
