#pragma once
// The shortcut refresh of the first start after an online update: every
// shortcut to the program or its launcher goes, Start-menu folders of another
// language are cleaned, and a desktop shortcut and a Start-menu folder with
// the program and removal-program shortcuts are made in the installation's
// language.
#include <windows.h>

#include <vector>

#include "UIString.h"

// Where the refresh works. The program fills it from the system; tests point
// every folder and key at scratch places.
struct TShortcutPlaces
{
    CUIString strCommonDesktop;   // CSIDL_COMMON_DESKTOPDIRECTORY
    CUIString strUserDesktop;     // CSIDL_DESKTOPDIRECTORY
    CUIString strCommonPrograms;  // CSIDL_COMMON_PROGRAMS
    CUIString strUserPrograms;    // CSIDL_PROGRAMS
    CUIString strProgramDir;      // ends in a backslash
    HKEY hUninstallRoot;          // the installed-programs list
    CUIString strUninstallKey;
};
// The system's folders; one that cannot be read stays empty, and the refresh
// stops where it is first needed.
TShortcutPlaces SystemShortcutPlaces();

// Installation language index: 0 Chinese, 1 English, 2 Japanese.
enum
{
    INSTALL_LANG_CHINESE = 0,
    INSTALL_LANG_ENGLISH = 1,
    INSTALL_LANG_JAPANESE = 2,
};

class CShortcutRefresh
{
public:
    explicit CShortcutRefresh(const TShortcutPlaces& places);

    // The whole refresh. bWin7OrLater and bElevated choose where the new
    // shortcuts go: the all-users folders before Windows 7 or when elevated,
    // else the user's. False when it stopped early (no language, a missing
    // folder).
    bool RefreshShortcuts(bool bWin7OrLater, bool bElevated);

    // 1 when the language index was set from the installed-programs entry
    // ("Language" missing counts as Chinese), 0 when it cannot be read.
    int ReadInstallLanguage();
    int GetLanguage() const { return m_nLanguage; }
    void SetLanguage(int nLanguage) { m_nLanguage = nLanguage; }
    // The product name of the language: folder, desktop and program shortcut.
    CUIString GetProductName() const;
    CUIString GetRemoverLinkName() const;

    // Deletes the program's shortcuts lying directly in the folder.
    void DeleteProgramShortcuts(const CUIString& strFolder);
    // Walks a programs folder one folder deep: program shortcuts directly in
    // it are deleted, sub-folders holding one are listed.
    void ScanProgramShortcuts(const CUIString& strFolder, int nLevel);
    // Cleans the listed folders: a folder of another language's name is
    // removed once nothing else is left in it.
    void CleanOldMenuFolders();
    // Deletes the shortcuts to the program, its launcher and its removal
    // program in the folder tree; other files stay. With bRemove the folder
    // is removed when it is then empty. 0 when a folder to remove stays.
    int DeleteFolderContents(const CUIString& strFolder, bool bRemove);
    const std::vector<CUIString>& GetShortcutFolders() const { return m_vecShortcutFolders; }

    void CreateDesktopShortcut(const CUIString& strDesktop);
    void CreateStartMenuShortcuts(const CUIString& strPrograms);

    CUIString GetLauncherPath() const;
    CUIString GetRemoverPath() const;

private:
    TShortcutPlaces m_places;
    int m_nLanguage;
    std::vector<CUIString> m_vecShortcutFolders;
};

// 1 when the shortcut's target contains "Velmora.exe" or "RunVelmora.exe".
int IsProgramShortcut(const wchar_t* pszLink);
// The target path stored in a shortcut file; empty when it cannot be read.
CUIString ReadShortcutTarget(const wchar_t* pszLink);
// 1 when the shortcut file was saved.
int CreateShortcut(const wchar_t* pszTarget, const wchar_t* pszLink, WORD wHotKey, const wchar_t* pszDesc,
                   int nShowCmd);
// The own token's elevation; 0 when it cannot be read.
int IsProcessElevated();
// Raises Explorer's association counter and tells the shell; 1 on success.
int NotifyAssocChanged();

// The start-up's refresh on the system's folders; the folders found to hold
// an old program shortcut are added to the list.
void RefreshShortcuts(std::vector<CUIString>* pShortcutFolders);
// The same over the given places. The shell hears of changed associations
// only when the refresh ran whole; false when it stopped early.
bool RefreshShortcutsAt(const TShortcutPlaces& places, std::vector<CUIString>* pShortcutFolders);
