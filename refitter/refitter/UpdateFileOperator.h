#pragma once
// The update installer's work: on a worker thread it ends the product's
// programs, checks the unpacked package against its signed manifest, puts
// the new files in place with a backup that comes back when any step fails,
// renews the shortcuts, marks the update and rewrites the uninstall entry.
// It reports to the window only by posted messages.
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "SetupManifest.h"
#include "SetupPlaces.h"

#define WM_UPDATE_FAILED (WM_USER + 500)    // wParam: the failure type
#define WM_UPDATE_PROGRESS (WM_USER + 501)  // wParam: percent
#define WM_UPDATE_DONE (WM_USER + 502)      // wParam: a reboot is needed

enum EUpdateFailure
{
    UPDATE_FAIL_NONE = 0,
    UPDATE_FAIL_PROCESSES = 1,
    UPDATE_FAIL_UNPACK = 2,
    UPDATE_FAIL_NO_FILES = 3,
    UPDATE_FAIL_REPLACE = 4,
};

// Where the work reads and writes; the program fills it from the system,
// tests with scratch folders and keys.
struct TUpdateWork
{
    TSetupPlaces places;
    int nInstallLang = 0;    // chooses the product name of shortcuts and the uninstall entry
    bool bWin8OrLater = false;
    bool bPauses = true;     // the pauses that let the product's programs end
    std::string strPublicKey;  // the signed manifest must verify with it
    // Every file move goes through it, so that a test can make one fail.
    std::function<BOOL(const wchar_t*, const wchar_t*, DWORD)> pfnMoveFile;
};

class CUpdateFileOperator
{
public:
    CUpdateFileOperator();
    ~CUpdateFileOperator();

    void SetWork(const TUpdateWork& work) { m_work = work; }
    // Called on the UI thread; a worker still running is stopped first.
    void Start(const std::wstring& strInstallDir, const std::wstring& strUpdateDir, const std::wstring& strLatestVer,
               HWND hWnd);
    // Posts nothing more, stops the worker and waits for it.
    void Stop();
    // Waits for the worker to end by itself (tests).
    bool Wait(DWORD dwMs);

    // Ends every kill-list program whose image lies in the installation
    // folder; the names of those left running go into strFailed.
    int CloseProcesses(std::wstring& strFailed);
    static void Reboot();
    // The launcher beside this program, started without administrator rights.
    static int StartLauncher();
    // Puts back what an interrupted run left in its backup; true when one was found.
    bool RestoreBackup();

    int FailureType() const { return m_nFailureType; }
    bool RebootNeeded() const { return m_bRebootNeeded; }
    const std::wstring& FailedProcesses() const { return m_strFailedProcesses; }
    std::wstring ProductName() const;

private:
    struct TMove
    {
        std::wstring strSource, strDest;
        bool bRemoveOnly = false;  // an old file the new version no longer has
    };

    static DWORD WINAPI ThreadProc(void* pParam);
    void Work();
    bool Pause(int nSteps, DWORD dwMs);
    void Post(UINT uMsg, WPARAM wParam);
    bool Fail(int nType);
    void CountFiles(const std::wstring& strFolder);
    bool CheckUnpacked(TSetupManifest& manifest);
    bool PlanMoves(const TSetupManifest& manifest, std::vector<TMove>& moves, std::vector<TMove>& dataMoves);
    bool Install(const std::vector<TMove>& moves);
    bool MoveOne(const TMove& move, int nIndex, std::vector<std::wstring>& scheduled);
    void Rollback(const std::vector<std::wstring>& scheduled);
    void Journal(const std::wstring& strLine);
    BOOL MoveFile(const std::wstring& strFrom, const std::wstring& strTo, DWORD dwFlags);
    void WriteInstalledManifest(const TSetupManifest& manifest);
    void MoveDataFiles(const std::vector<TMove>& dataMoves);
    void DeleteOldShortcuts();
    void DeleteProductLinks(const std::wstring& strFolder, int nDepth);
    void CreateShortcuts();
    void WriteMarks();
    void WriteUninstallEntry();
    void RegisterPicembed();
    std::wstring UpdFolder() const { return m_strInstallDir + L"\\upd"; }
    std::wstring BackupFolder() const { return UpdFolder() + L"\\backup"; }
    std::wstring JournalFile() const { return UpdFolder() + L"\\backup.list"; }

    TUpdateWork m_work;
    std::wstring m_strStaging, m_strInstallDir, m_strUpdateDir, m_strLatestVer;
    volatile HWND m_hWnd = nullptr;
    volatile LONG m_bRunning = 0;
    HANDLE m_hThread = nullptr;
    unsigned long long m_nTotalBytes = 0;
    int m_nFileCount = 0;
    int m_nFilesDone = 0;
    bool m_bRebootNeeded = false;
    int m_nFailureType = UPDATE_FAIL_NONE;
    std::wstring m_strFailedProcesses;
};

// The system's places and settings for the update installer.
TUpdateWork SystemUpdateWork(int nInstallLang);
