#pragma once
#include <windows.h>

#include <vector>

#include "UIString.h"

class CMainLogic;
struct TAppAccountSource;

// The program's own icon resource.
#define VELMORA_ICON_APP 496

// The application object: the start-up sequence before the message loop and
// the shut-down sequence after it.
class COvrawndApp
{
public:
    COvrawndApp();

    // 1 when the main window stands and the message loop may run; 0 when the
    // process is to end.
    int InitInstance(LPCWSTR pszCmdLine);
    // After the message loop. Always 0.
    int ExitInstance();

    // Lets a window message through the privilege filter; the filter
    // function's answer, or 0 when the system lacks it.
    static int AllowWindowMessage(UINT uMsg, bool bAllow);
    // Enables the debug privilege of the process; 1 when it was enabled.
    static int GetPrivileges();

    HANDLE GetDetectEvent() const { return m_hDetectEvent; }
    HWND GetHideWnd() const { return m_hHideWnd; }
    BOOL IsFirstStart() const { return m_bFirstStart; }
    BOOL IsOnlineUpdate() const { return m_bOnlineUpdate; }

    // Reads (and clears) the installer's first-start and online-update marks
    // into the two flags.
    void CheckLocalSettings();

private:
    COvrawndApp(const COvrawndApp&) = delete;
    COvrawndApp& operator=(const COvrawndApp&) = delete;

    // Writes the language back for the other programs; false when the data
    // folder refused the write.
    bool LoadLanguage();
    // Hands a watch over this start to the watchdog, which waits for the
    // connected session's signal on the "DetectAir" event.
    void DetectAntivirus();
    void RunAlreadyRunning();
    void ApplyLoginPorts();
    void CreateReceivers();
    bool CreateMainWindow();
    // The first start after an installation or update: the guide, then the
    // machine work the installation leaves to the program.
    void RunFirstStartWork();

    ULONG_PTR m_gdiplusToken;
    HMODULE m_hRichEdit;
    BYTE m_bFirstStart;
    BYTE m_bOnlineUpdate;
    HWND m_hHideWnd;
    HANDLE m_hDetectEvent;
    std::vector<CUIString> m_vecShortcutFolders;
};

extern COvrawndApp theApp;
extern HINSTANCE g_hInstance;
extern int g_bRestart;
extern CMainLogic* g_pMainLogic;
extern int g_bCrashAlert;

// The product resource library's module, loaded as data before WinMain.
HMODULE GetResourceModule();

// Sets g_bRestart when the kept command line holds "-Restart". Returns 1.
int ParseRestartArgs();
// Creates the data folder's "log" folder (and the data folder itself on a
// machine where nothing made it yet).
void InitLogFolder();
// Where the per-user folder's name comes from in the program: the middleware's
// configuration and contact modules.
TAppAccountSource ProgramAccountSource();

// Start-up work the login panel does not wait for: queued by the start-up in
// its order, it runs once on the UI thread when the main window has painted
// for the first time, or earlier when something needs it first.
void RunAfterFirstPaint(void (*pfnWork)());
// Runs what is queued, in order, and empties the queue.
void RunStartWorkNow();
