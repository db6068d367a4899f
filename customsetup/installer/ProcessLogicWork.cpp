// The installation's work sequence on its worker thread.
#include <lm.h>
#include <shlobj.h>
#include <shlwapi.h>

#include "ProcessLogic.h"
#include "SetupFiles.h"
#include "SharedIni.h"
#include "SetupText.h"

using namespace SetupFiles;

// The returned name is the value stored in login.ini. For any other language the result is null,
// and OperateFun then writes no language there.
const wchar_t* LangTypeName(int nLang)
{
    switch (nLang)
    {
    case emLangIDCHN:
        return L"chinese";
    case emLangIDJAP:
        return L"japanese";
    case emLangIDENG:
        return L"english";
    default:
        return nullptr;
    }
}

namespace {

const DWORD kEndWaitMs = 30000;

bool IsWindows8OrLater()
{
    // The version comes from the workstation service because GetVersionEx answers according to the
    // program's manifest. Windows 8 is 6.2, so 6.1 gives false while 6.2 and 10.0 give true. If
    // the query fails, the system is treated as older.
    WKSTA_INFO_100* pInfo = nullptr;
    if (NetWkstaGetInfo(nullptr, 100, reinterpret_cast<BYTE**>(&pInfo)) != NERR_Success || !pInfo)
        return false;
    const bool b = pInfo->wki100_ver_major > 6 || (pInfo->wki100_ver_major == 6 && pInfo->wki100_ver_minor >= 2);
    NetApiBufferFree(pInfo);
    return b;
}

}  // namespace

DWORD WINAPI CProcessLogic::InstallThread(void* pParam)
{
    // The object is passed as a bare pointer, so it must outlive the thread. The result of
    // OperateFun is dropped.
    static_cast<CProcessLogic*>(pParam)->OperateFun();
    return 0;
}

void CProcessLogic::StartInstallThread(HWND hWnd)
{
    // Set before the thread is created, since the worker may send its first message at once.
    m_hNotifyWnd = hWnd;
    m_hThread = CreateThread(nullptr, 0, InstallThread, this, 0, nullptr);
    if (m_hThread)
        m_bThreadStarted = 1;
    else
        ShowBox(hWnd, SETUP_BOX_OK, SetupText(ST_THREAD_FAILED));
}

// The worker's own end (the C runtime's per-thread clean-up) must be over
// before the program's: an exit that overlaps it can hang for good with no
// window left. Messages the worker sends are answered while waiting.
void CProcessLogic::EndInstallThread()
{
    // Covers a thread that failed to start as well as a second call, as the handle is cleared at
    // the end.
    if (!m_hThread)
        return;
    const DWORD dwStart = GetTickCount();
    for (;;)
    {
        // Unsigned subtraction stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x10
        // gives 32 ms.
        const DWORD dwSpent = GetTickCount() - dwStart;
        // Each wait gets only what is left of the limit, so incoming messages cannot extend it:
        // after 12000 ms the next wait lasts at most 18000 ms.
        const DWORD r = dwSpent < kEndWaitMs
                            ? MsgWaitForMultipleObjects(1, &m_hThread, FALSE, kEndWaitMs - dwSpent, QS_SENDMESSAGE)
                            : WAIT_TIMEOUT;
        if (r == WAIT_OBJECT_0 + 1)
        {
            MSG msg;
            // The call itself delivers the pending sent messages to their window procedures;
            // nothing posted is taken from the queue. Without it a worker inside SendMessage would
            // wait for this thread while this thread waits for the worker.
            PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
            continue;
        }
        if (r != WAIT_OBJECT_0)
            WriteLog(L"[CProcessLogic::EndInstallThread]the work did not end");
        break;
    }
    // Closing the handle does not stop the thread; after a timeout the worker is still running.
    CloseHandle(m_hThread);
    m_hThread = nullptr;
}

// Runs on the worker thread from start to end. The result is 0 on every path, so completion is
// told only by WM_INSTALL_COMPLETE. The order of the numbered steps matters: later ones use the
// folders and flags set by earlier ones.
int CProcessLogic::OperateFun()
{
    // SendMessageW returns only after the window has handled the message, so the worker runs in
    // step with the window's thread.
    auto send = [this](UINT uMsg, WPARAM w, LPARAM l) {
        if (m_hNotifyWnd)
            SendMessageW(m_hNotifyWnd, uMsg, w, l);
    };
    // Tells the user and asks the window to close, but does not leave OperateFun; each caller has
    // to return after it.
    auto fail = [&](const wchar_t* pszText) {
        ShowBox(m_hNotifyWnd, SETUP_BOX_OK, pszText);
        send(WM_CLOSE, 0, 0);
    };
    // The payload is checked whole before anything of an old installation
    // is touched; a refusal changes nothing and reports no completion.
    std::wstring strRefusal;
    if (!CheckPayload(strRefusal))
    {
        WriteLogf(L"[CProcessLogic::OperateFun]the payload is refused: %ls", strRefusal.c_str());
        wchar_t sz[1600];
        swprintf(sz, 1600, SetupText(ST_PAYLOAD_REFUSED_FMT), strRefusal.c_str());
        fail(sz);
        return 0;
    }
    // 1, 2: the old version and its user data.
    if (!m_strOldInstallPath.empty())
        UninstallExistingVer();
    if (m_bMoveUserFile)
        MoveUserFile();
    // 3
    send(WM_INSTALL_STATUS, 2, 0);
    m_nProgress = 22;
    send(WM_INSTALL_PROGRESS, 0, m_nProgress);
    // Taken after the old version has been dealt with, so the least working time checked in step
    // 15 counts only the unpacking and what follows.
    const DWORD dwStart = GetTickCount();
    // 4, 5: the archives stay in the program's resources; the unpack folder.
    std::wstring unpack = m_strDecompressionDir;
    // True when the two folders are on different drives, for example C: and D:. The main archive
    // is then unpacked in a hidden folder inside the install folder, on the destination's own
    // drive.
    const bool bInside = !PathIsSameRootW(m_strZipStoreDir.c_str(), m_strInstallPath.c_str());
    if (bInside)
    {
        unpack = m_strInstallPath + L"DecompressionDir\\";
        // Leftovers of an interrupted run would otherwise be copied along with the new files.
        RemoveTree(unpack);
        CreateDirectoryW(unpack.c_str(), nullptr);
        SetFileAttributesW(unpack.c_str(), FILE_ATTRIBUTE_HIDDEN);
    }
    // 6
    if (!Unzip(unpack, true))
    {
        WriteLog(L"[CProcessLogic::OperateFun]Unzip velmora.zip Failed!");
        fail(SetupText(ST_COPY_FAILED));
        return 0;
    }
    // The second archive goes to m_strDecompressionDir even when the first was unpacked elsewhere;
    // step 11 reads its systemdir folder from there.
    if (!Unzip(m_strDecompressionDir, false))
    {
        WriteLog(L"[CProcessLogic::OperateFun]Unzip system.zip Failed!");
        fail(SetupText(ST_COPY_FAILED));
        return 0;
    }
    // 7, 8
    const std::wstring source = unpack + L"targetdir\\";
    const std::wstring data = m_places.strDataDir;
    if (data.empty())
        WriteLog(L"[CProcessLogic::OperateFun]:get user's profile path failed.");
    if (m_places.bNt6 && !data.empty())
    {
        for (const wchar_t* name : {L"pic\\", L"conf\\"})
        {
            // The payload may lack one of these folders; an empty one is created so that the copy
            // has a source.
            if (!IsFolder(source + name))
                CreateDirectoryW((source + name).c_str(), nullptr);
            if (!CopyFileToSpecialDir(source + name, data + name))
                return 0;
        }
    }
    // 9
    if (CopyFileToDstDir(source, m_strInstallPath, true) == 2)
    {
        WriteLogf(L"[CProcessLogic::OperateFun]文件夹错误：[ %ls ] [ %ls ], CopyFile to velmoradir failed!", source.c_str(),
                  m_strInstallPath.c_str());
        fail(SetupText(ST_COPY_FAILED));
        return 0;
    }
    // The installation keeps its manifest: a later run removes only what it names,
    // and what went to the data folder is the user's from now on.
    {
        const bool bMovedOut = m_places.bNt6 && !data.empty();
        const std::string text =
            FormatManifest(bMovedOut ? WithoutDataFolderPaths(m_targetCheck.manifest) : m_targetCheck.manifest);
        // CREATE_ALWAYS replaces the manifest of an earlier installation at the same place. This
        // comes after the copy, which has filled the install folder.
        HANDLE h = CreateFileW((m_strInstallPath + Utf8ToWide(kManifestName)).c_str(), GENERIC_WRITE, 0, nullptr,
                               CREATE_ALWAYS, 0, nullptr);
        DWORD cb = 0;
        if (h != INVALID_HANDLE_VALUE)
        {
            WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &cb, nullptr);
            CloseHandle(h);
        }
    }
    // 10
    if (bInside)
        DeleteDirectoryEx(unpack, m_bNeedReboot);
    WriteLog(L"[CProcessLogic::OperateFun]CopyFile to velmoradir Success!");
    // 11, 12
    const int bRebootBefore = m_bNeedReboot;
    CopyFileToDstDir(m_strDecompressionDir + L"systemdir\\", m_places.strSystemDir + L"\\", true);
    WriteLog(L"[CProcessLogic::OperateFun]CopyFile to systemdir Success!");
    DWORD dwMajor = 0, dwMinor = 0;
    // Drops a restart that only the system files asked for, if the installed version is 3 or
    // later. Going from 0 to 1 with version 3 resets the flag; with version 2 it stays 1, as does
    // a flag that was already set before the copy.
    if (!bRebootBefore && m_bNeedReboot && GetInstalledVersion(dwMajor, dwMinor) && dwMajor >= 3)
        m_bNeedReboot = 0;
    // 13
    if (RegComponent() == -1)
    {
        // A failed registration is reported, but the work goes on with the shortcuts and the steps
        // after them.
        wchar_t szProduct[261] = L"";
        ReadSetupString(szProduct, L"SetupInfo", L"ProductENName");
        wchar_t sz[600];
        swprintf(sz, 600, SetupText(ST_INSTALL_FAILED_FMT), szProduct);
        ShowBox(m_hNotifyWnd, SETUP_BOX_OK, sz);
    }
    else
        WriteLog(L"[CProcessLogic::OperateFun]RegComponent Success!");
    // 14
    CreateDesktopShortcut();
    CreateProgramsShortcuts();
    WriteLog(L"[CProcessLogic::OperateFun]CreateShortcut Success!");
    // 15
    const DWORD dwSpent = GetTickCount() - dwStart;
    // Keeps the work from ending sooner than m_dwLeastWorkMs: with 5000 set and 3200 spent, the
    // thread sleeps 1800 ms.
    if (dwSpent < m_dwLeastWorkMs)
    {
        Sleep(m_dwLeastWorkMs - dwSpent);
        WriteLogf(L"[CProcessLogic::OperateFun]Sleep %d ms", static_cast<int>(m_dwLeastWorkMs - dwSpent));
    }
    // 16, 17
    if (IsWindows8OrLater())
        RefreshShortcutIconInWin8OrAbove();
    else
        SHChangeNotify(SHCNE_ASSOCCHANGED, 0x3000, nullptr, nullptr);
    if (IsWindows8OrLater())
        SetCompatLayer();
    // 18
    DeleteFileW((m_strInstallPath + L"refitter-new.exe").c_str());
    // 19
    if (!m_bUpgrade)
    {
        // The settings lie beside the program unless bNt6 is set, in which case they go to the
        // user's data folder, created first if needed.
        std::wstring ini = m_strInstallPath + L"login.ini";
        if (m_places.bNt6)
        {
            CreateDir(data);
            ini = data + L"login.ini";
        }
        // Stays 0 when the language has no name in LangTypeName, and that 0 is still handed to
        // WriteRegLanguage.
        DWORD dwLanguage = 0;
        if (const wchar_t* pszLang = LangTypeName(g_emLangID))
        {
            CSharedIni::Write(ini.c_str(), L"LangType", L"lang", pszLang);
            WriteLogf(L"[CProcessLogic::OperateFun]清装写配置文件：lang = %ls!", pszLang);
            const LANGID ui = SetupUiLanguage(m_places);
            // Chinese gives 2052 and Japanese 1041. For English the system's interface language is
            // kept unless it is one of those two: 1031 stays 1031, but 2052 becomes 1033.
            dwLanguage = g_emLangID == emLangIDCHN ? 2052
                         : g_emLangID == emLangIDJAP ? 1041
                         : (ui == 2052 || ui == 1041) ? 1033
                                                      : ui;
        }
        WriteRegLanguage(dwLanguage);
    }
    // 20
    if (!SameFolder(m_strOldInstallPath, m_strInstallPath))
    {
        m_bPathChanged = 1;
        if (m_places.bNt6)
            CSharedIni::Write((data + L"login.ini").c_str(), L"TrayIcon", nullptr, nullptr);
        // The old folder is cleared only if it is set, exists and is not the root of a drive.
        // RemoveDirectoryW then takes away the folder itself only when it is empty, so files that
        // were left behind keep it in place.
        TRemovalRecord record;
        wcsncpy(record.szOldDir, WithoutSlash(m_strOldInstallPath).c_str(), 259);
        wcsncpy(record.szNewDir, WithoutSlash(m_strInstallPath).c_str(), 259);
        // The user's items go only once they have been carried over.
        if (!m_strOldInstallPath.empty() && Exists(m_strOldInstallPath) && !IsDriveRoot(m_strOldInstallPath) &&
            RemoveOldInstallation(record, m_bUserFilesMoved))
            RemoveDirectoryW(record.szOldDir);
    }
    else
        m_bPathChanged = 0;
    // 21
    send(WM_INSTALL_COMPLETE, 0, 0);
    // Written only after the window has finished handling the completion message.
    WriteLog(L"[CProcessLogic::OperateFun]SendMessage WM_INSTALL_COMPLETE to MainWnd!");
    return 0;
}
