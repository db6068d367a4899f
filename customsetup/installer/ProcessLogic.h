#pragma once
// The installer's work object: the settings it was built with, the folders it
// works in, and every operation of the installation, run by the wizard on
// the UI thread and by one worker thread.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "CheckedZip.h"
#include "SetupLog.h"
#include "SetupPlaces.h"

enum
{
    WM_INSTALL_PROGRESS = WM_USER + 1,
    WM_INSTALL_COMPLETE = WM_USER + 3,
    WM_INSTALL_STATUS = WM_USER + 5,
};

// The installer's message-box kinds.
enum
{
    SETUP_BOX_OK = 0,
    SETUP_BOX_OK_CANCEL = 1,
    SETUP_BOX_YES_NO = 2,
    SETUP_BOX_RETRY_CANCEL = 3,
};

enum
{
    IDR_SETUP_XML_MSGBOX = 110,
    IDR_SETUP_XML_LANGSEL = 111,
    IDR_SETUP_XML_WIZARD = 112,
    IDR_SETUP_INI = 132,
    IDR_SETUP_ZIP_TARGET = 133,
    IDR_SETUP_ZIP_SYSTEM = 134,
    IDB_SETUP_SHADOW = 113,
};

// The three resources the installer carries, as bytes.
struct TSetupPayload
{
    std::string strTargetZip;
    std::string strSystemZip;
    std::string strSetupIni;  // GBK
};
// Reads them from a module's resources; false when one is missing.
bool LoadSetupPayload(HMODULE hModule, TSetupPayload& payload);

// The removal record shared by the removal operations.
struct TRemovalRecord
{
    wchar_t szOldDir[260] = {};
    wchar_t szNewDir[260] = {};
    int bSameDriveAsSystem = 0;
};

class CProcessLogic
{
public:
    int m_bThreadStarted = 0;
    int m_bNeedReboot = 0;
    int m_bUpgrade = 0;
    int m_bPathChanged = 0;
    int m_bMovingUserFile = 0;
    int m_bMoveUserFile = 0;
    HWND m_hNotifyWnd = nullptr;
    HANDLE m_hThread = nullptr;
    uint32_t m_nProgress = 0;
    std::wstring m_strZipStoreDir;
    std::wstring m_strDecompressionDir;
    std::wstring m_strImageResDir;
    std::wstring m_strLogFile;
    std::wstring m_strInstallPath;
    std::wstring m_strOldInstallPath;
    std::vector<std::wstring> m_vecProgramsDirs;
    int m_nFailedMoves = 0;  // files a copy could neither move nor schedule

    // The installer's own places and payload; tests call it again with scratch ones.
    void Reset(const TSetupPlaces& places, const TSetupPayload& payload);
    const TSetupPlaces& Places() const { return m_places; }
    const TSetupPayload& Payload() const { return m_payload; }
    const std::wstring& WorkDir() const { return m_strWorkDir; }
    // Removes the work folders at exit; the log stays.
    void RemoveWorkFolders();

    // The box the worker and the start-up show: the button kind's result
    // (1 confirmed, 2 cancelled). Tests put a recorder here.
    std::function<int(HWND hOwner, int nKind, const wchar_t* pszTitle, const wchar_t* pszText)> m_pfnShowBox;
    int ShowBox(HWND hOwner, int nKind, const wchar_t* pszText, const wchar_t* pszTitle = nullptr);
    // The fixed pauses of the work (per file, per removal step, the least
    // duration); the benchmark and tests set them to 0.
    DWORD m_dwFilePauseMs = 40;
    DWORD m_dwStepPauseMs = 1000;
    DWORD m_dwLeastWorkMs = 15000;
    // Started programs (launcher, web site); tests record instead.
    std::function<bool(const std::wstring& strFile, const std::wstring& strParams, int nShow)> m_pfnStart;

    // Settings and log
    int ReadSetupString(wchar_t* pszBuffer, const wchar_t* pszSection, const wchar_t* pszKey);
    int ReadSetupInt(const wchar_t* pszSection, const wchar_t* pszKey, int& nValue);
    bool SetInstallPath(const std::wstring& strPath);
    std::wstring GetInstallPath() const { return m_strInstallPath; }
    std::wstring GetPreviousPath() const { return m_strOldInstallPath; }
    int IsPathChanged();
    void WriteLog(const wchar_t* pszText) const { m_log.Write(pszText); }
    template <typename... Args>
    void WriteLogf(const wchar_t* pszFormat, Args... args) const
    {
        m_log.Writef(pszFormat, args...);
    }
    int ExportSetting();

    // Payload and copy
    bool CheckPayload(std::wstring& strError);
    int Unzip(const std::wstring& strFolder, bool bTarget);
    int CopyFileToDstDir(const std::wstring& strSource, const std::wstring& strDest, bool bCounting);
    int CopyFileToSpecialDir(const std::wstring& strSource, const std::wstring& strDest);
    void CreateDir(const std::wstring& strPath);
    int DeleteDirectory(const std::wstring& strFolder);
    int DeleteDirectoryEx(const std::wstring& strFolder, int bAfterRestart);
    int IsWorkFolder(const std::wstring& strFolder) const;
    int IsDiskSpaceSufficient(const std::wstring& strDrive, const std::wstring& strMeasured, double dFactor);
    static int CalcFileFolderSize(const std::wstring& strFolder, uint64_t& nSize);
    int GetCurUserDesktopPath(wchar_t* pszBuffer);
    int GetPublicUserDesktopPath(wchar_t* pszBuffer);
    int GetProgramsPath(wchar_t* pszBuffer);
    int GetWinProgPath(wchar_t* pszBuffer);
    int GetWinSysPath(wchar_t* pszBuffer);
    // SpaceNeed of setup.ini, -1 when missing.
    int SpaceNeed();

    // Registration
    int RegComponent();
    bool RegKey(HKEY hKey, const wchar_t* pszName, const std::wstring& strText);
    bool RegKey(HKEY hKey, const wchar_t* pszName, DWORD dwValue);
    void WriteRegFirstStart();
    void SelfRegister();
    void RegisterPicembed();
    void AutoRegsvr32(const std::wstring& strPath);
    void RegisterMediaCodecs();
    int SetUp(const wchar_t* pszFile, const wchar_t* pszDesc, const wchar_t* pszAlias);
    void WriteRegLanguage();
    void WriteRegLanguage(DWORD dwLanguage);
    void SetLanguageFromSystem();
    void SetAutoStart();
    void DeleteAutoStart();
    void SetCompatLayer();
    int RefreshShortcutIconInWin8OrAbove();
    std::wstring UninstallKey() const;
    std::wstring LoginIniPath() const;

    // Previous installation and user data
    int GetInstalledPath(wchar_t* pszBuffer);
    int GetInstalledVersion(DWORD& dwMajor, DWORD& dwMinor);
    void UninstallExistingVer();
    int RemoveOldInstallation(TRemovalRecord& record, bool bUserItemsToo);
    static int IsKeptUserItem(const wchar_t* pszName);
    static int IsKeptFolder(const std::wstring& strFolder, const TRemovalRecord& record);
    void MoveUserFile();
    bool UserFilesMoved() const { return m_bUserFilesMoved; }

    // Shortcuts, processes, restart
    void RemoveOldShortcuts();
    void DeleteShortcutsInFolder(const std::wstring& strFolder);
    void ScanProgramsShortcuts(const std::wstring& strFolder, int nDepth);
    void DeleteProgramsFolders();
    static int IsProductShortcut(const std::wstring& strPath);
    void CreateDesktopShortcut();
    void CreateProgramsShortcuts();
    // The folders whose product processes may be ended: the previous and the
    // chosen installation folder, else the default one.
    std::vector<std::wstring> ProductFolders() const;
    int IsProcessRunning(const wchar_t* pszName);
    int KillProcessByName(const wchar_t* pszName);
    void RemoveDeadTrayIcons();
    int SysReboot();
    void StartLauncher();
    void OpenWebSite();

    // The work
    void StartInstallThread(HWND hWnd);
    void EndInstallThread();
    int OperateFun();

private:
    TSetupPlaces m_places;
    TSetupPayload m_payload;
    TZipCheck m_targetCheck;
    TZipCheck m_systemCheck;
    std::wstring m_strWorkDir;
    CSetupLog m_log;
    bool m_bUserFilesMoved = false;
    std::wstring m_strProductFolder;  // an old folder found holding Velmora.exe
    static DWORD WINAPI InstallThread(void* pParam);
};

CProcessLogic& GetProcessLogic();

// 1 when the user declined to close the running product (the installer ends), else 0.
int CheckRunningProduct();
// The toolbars of the notification area (and its overflow panel on NT 6).
int FindTrayToolbars(HWND ahToolbars[2]);
// Writes a shell link; 1 when saved.
int CreateFileShortcut(const std::wstring& strTarget, const std::wstring& strLink);
// The language name login.ini keeps for a g_emLangID.
const wchar_t* LangTypeName(int nLang);
