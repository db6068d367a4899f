// Questions the main program asks Windows about itself, and a few actions on it.
#pragma once

#include <windows.h>

#include "UIString.h"

// The program's own Windows codes.
enum
{
    OS_VERSION_OTHER = 0,
    OS_VERSION_XP = 104,    // NT 5.1 and 5.2
    OS_VERSION_WIN7 = 107,  // NT 6.1
    OS_VERSION_WIN8 = 108,  // NT 6.2, and every later Windows as it reports itself
};

// The decisions behind the two version tests, for a given version.
int OsVersionTypeFor(DWORD platformId, DWORD major, DWORD minor);
bool IsWin7OrLaterFor(DWORD platformId, DWORD major, DWORD minor);
bool IsWin8OrLaterFor(DWORD major, DWORD minor);

int GetOsVersionType();
bool IsWin7OrLater();
// 1 from Windows 8 on, as the workstation service tells it (the version
// functions answer 6.2 to a program without a manifest); 0 when it cannot.
int IsWin8OrLater();
bool Is64BitWindows();

// Loads the library from its own folder and calls its DllRegisterServer.
void RegisterComServer(const wchar_t* path);

// The product web site (a setting of the installation) and the thread body
// that opens it in the browser; repeated clicks while one opens do nothing.
void SetProductSiteAddress(const CUIString& address);
DWORD WINAPI OpenProductSite(void* param);

// Hides every window of this process, children included. Always 0.
int HideProcessWindows();

// Names a thread for a debugger; nothing happens without one.
void SetThreadName(DWORD threadId, const char* name);

// Non-zero when the Windows firewall may block this program. `allowed`
// (optional) is set to 1 when the program is listed and enabled.
int IsFirewallBlocking(int* allowed = nullptr);
// The same question asked on a thread of its own (the firewall's COM server
// takes tens of milliseconds to load): uMsg is posted to hNotify with wParam 1
// when the firewall may block this program, 0 otherwise. False when no thread
// could be started.
bool StartFirewallCheck(HWND hNotify, UINT uMsg);
// Tests answer in place of the firewall (null: the firewall).
typedef int (*PFN_FIREWALL_QUERY)();
void SetFirewallQuery(PFN_FIREWALL_QUERY pfnQuery);

// Process look-ups over one snapshot.
int GetProcessNameById(DWORD processId, CUIString& name);
int FindProcessIdByName(const wchar_t* exeName, DWORD* processId);

// Windows found by class or title may belong to any program: these look only
// at this process's own. A null class or title matches any.
bool IsOwnProcessWindow(HWND hWnd);
HWND FindOwnProcessWindow(const wchar_t* pszClass, const wchar_t* pszTitle);
