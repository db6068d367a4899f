#pragma once
// RunVelmora's work: finish a pending online update, have the installation
// checked, register the rich-edit objects after an update, start Velmora.exe.
#include <string>

#include "LauncherEnv.h"

enum
{
    WM_MIGRATION_DONE = WM_USER + 1,
    IDD_MIGRATION_PROGRESS = 129,
    IDC_MIGRATION_TEXT = 1000,
};

// What the update's own step, run elevated, answers (its exit code).
enum
{
    LAUNCHER_STEP_DONE = 0,      // nothing was pending, or the update is complete
    LAUNCHER_STEP_STOP = 1,      // a restart or another launcher takes over: nothing starts
    LAUNCHER_STEP_REFUSED = 2,   // no administrator rights were given
};
// The launcher's argument for that step.
#define LAUNCHER_STEP_ARGUMENT L"-updatestep"

// How a start completes a pending online update.
enum EmUpdateRoad
{
    emRoadNone,       // none pending
    emRoadHere,       // this process may write where the update's step writes
    emRoadElevated,   // only an elevated copy of the launcher may
};
EmUpdateRoad ChooseUpdateRoad(bool bPending, bool bNt6, bool bElevated);

// The whole flow, from the data folder to the start of the main program.
// Velmora.exe starts after an update whatever the elevated step answers,
// unless a restart or another launcher takes over.
void RunLauncher(TLauncherEnv& env);
// The update's step alone, in the elevated copy: a LAUNCHER_STEP_ answer.
int RunLauncherUpdateStep(TLauncherEnv& env);

// Installed major version from the uninstall key; 0 when unreadable.
DWORD ReadInstalledMajorVersion(const TLauncherEnv& env);
// "OnlineUpdate" read as the main program reads it: a missing key is no
// update, a missing value on the key is one, else its value.
bool IsOnlineUpdatePending(const TLauncherEnv& env);

// vltools.exe -check on the program folder's list. Passes only on this run's
// "SUCCEED" with exit code 0; a missing tool or list fails.
bool CheckMd5(const TLauncherEnv& env);

// Every codec driver present in the system folder is registered under its
// alias and description.
bool AreCodecsRegistered(const TLauncherEnv& env);
bool IsCodecRegistered(const TLauncherEnv& env, const wchar_t* pszFile, const wchar_t* pszAlias,
                       const wchar_t* pszDesc);

// The system files of an update, the restart question and the user data of
// a version-2 installation. False ends the launcher without a start.
bool CompleteOnlineUpdate(TLauncherEnv& env);

// Moves every file below strSource (ending in a backslash) to strTarget,
// creating its folders; a file in use is replaced at restart, which sets
// *pbRestart. 2 when a folder is missing, else 0. Links are not followed.
int CopyFileToDstDir(const std::wstring& strSource, const std::wstring& strTarget, bool* pbRestart);

// Total bytes of the files below strFolder; links are not followed.
uint64_t FolderSize(const std::wstring& strFolder);
// size x (1 + factor) must fit the free space of strTarget's volume; asks to
// retry while it does not. False when the user gives up.
bool IsDiskSpaceSufficient(const TLauncherEnv& env, const std::wstring& strTarget, const std::wstring& strFolder,
                           double dFactor);

// Copies login.ini and the Users, conf and pic trees of the program folder
// into the data folder, keeping their relative paths and never following a
// link. The number of files that could not be copied.
int CopyUserData(const std::wstring& strProgramDir, const std::wstring& strDataDir);

// Calls DllRegisterServer of the system folder's picembed.dll when present.
void RegisterPicembed(const TLauncherEnv& env);

// Velmora.exe of the program folder, always with "open".
bool StartVelmora(const TLauncherEnv& env);
