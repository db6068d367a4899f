// Velmora.exe driven from outside its process as a user drives it: its main
// window found, the login form typed into and clicked. Shared by the
// end-to-end test and the start benchmark.
#pragma once

#include <windows.h>

#include <cwchar>
#include <string>
#include <utility>
#include <vector>

#include "DataDir.h"

namespace LoginDriver {

inline std::wstring DataDir()
{
    wchar_t sz[MAX_PATH] = {};
    GetDataDir(sz, MAX_PATH);
    return sz;
}

inline std::wstring LoginIni() { return DataDir() + L"login.ini"; }

inline std::wstring ReadIni(const wchar_t* pszSection, const wchar_t* pszKey)
{
    wchar_t sz[512] = {};
    GetPrivateProfileStringW(pszSection, pszKey, L"", sz, 512, LoginIni().c_str());
    return sz;
}

// The stored account lists go; the next start shows an empty form.
inline void ClearAccounts()
{
    for (const wchar_t* pszSection :
         {L"UserNum", L"Password", L"UserJid", L"UserName", L"UserAccount", L"Remember", L"AutoLogin"})
        WritePrivateProfileStringW(pszSection, nullptr, nullptr, LoginIni().c_str());
}

// Not a first start (the guide would hold it until closed), on the demo
// world's access server.
inline void PrepareDemoStart()
{
    CreateDirectoryW(DataDir().c_str(), nullptr);
    const std::wstring strIni = LoginIni();
    WritePrivateProfileStringW(L"SoftUpdate", L"FirstStart", L"0", strIni.c_str());
    WritePrivateProfileStringW(L"Server", L"SerCount", L"1", strIni.c_str());
    WritePrivateProfileStringW(L"Server", L"ServerAddr0", L"127.0.50.10", strIni.c_str());
}

// For its life login.ini starts on the demo world with no stored account;
// afterwards the accounts go and the server list is put back.
class CDemoStartScope
{
public:
    CDemoStartScope() : m_strSerCount(ReadIni(L"Server", L"SerCount")), m_strServer0(ReadIni(L"Server", L"ServerAddr0"))
    {
        ClearAccounts();
        PrepareDemoStart();
    }
    ~CDemoStartScope()
    {
        ClearAccounts();
        const std::wstring strIni = LoginIni();
        WritePrivateProfileStringW(L"Server", L"SerCount", m_strSerCount.empty() ? nullptr : m_strSerCount.c_str(),
                                   strIni.c_str());
        WritePrivateProfileStringW(L"Server", L"ServerAddr0", m_strServer0.empty() ? nullptr : m_strServer0.c_str(),
                                   strIni.c_str());
    }
    CDemoStartScope(const CDemoStartScope&) = delete;
    CDemoStartScope& operator=(const CDemoStartScope&) = delete;

private:
    std::wstring m_strSerCount, m_strServer0;
};

inline bool StartProgram(const std::wstring& strExe, PROCESS_INFORMATION& pi)
{
    std::wstring strCmd = L"\"" + strExe + L"\"";
    std::vector<wchar_t> cmd(strCmd.begin(), strCmd.end());
    cmd.push_back(0);
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    pi = PROCESS_INFORMATION{};
    if (!CreateProcessW(strExe.c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return false;
    CloseHandle(pi.hThread);
    pi.hThread = nullptr;
    return true;
}

struct TFindWindow
{
    DWORD dwPid;  // 0: any process but dwNot and this one
    DWORD dwNot;
    const wchar_t* pszClass;
    HWND hFound;
    bool bHiddenToo;  // a window not shown yet is found too
};

inline BOOL CALLBACK FindWindowOf(HWND hWnd, LPARAM lp)
{
    TFindWindow* p = reinterpret_cast<TFindWindow*>(lp);
    DWORD dwPid = 0;
    GetWindowThreadProcessId(hWnd, &dwPid);
    wchar_t szClass[64] = {};
    GetClassNameW(hWnd, szClass, 64);
    if ((p->dwPid ? dwPid == p->dwPid : dwPid != p->dwNot && dwPid != GetCurrentProcessId()) &&
        wcscmp(szClass, p->pszClass) == 0 && (p->bHiddenToo || IsWindowVisible(hWnd)))
    {
        p->hFound = hWnd;
        return FALSE;
    }
    return TRUE;
}

// A shown top-level window of the class before the time-out, polled every 20 ms.
inline HWND WaitWindow(DWORD dwPid, DWORD dwNot, const wchar_t* pszClass, DWORD dwMs)
{
    const DWORD dwStart = GetTickCount();
    do
    {
        TFindWindow find = {dwPid, dwNot, pszClass, nullptr};
        EnumWindows(FindWindowOf, reinterpret_cast<LPARAM>(&find));
        if (find.hFound)
            return find.hFound;
        Sleep(20);
    } while (GetTickCount() - dwStart < dwMs);
    return nullptr;
}

// Asks the main window to end the program, waits for it (ending it when it
// does not), and leaves the watchdog the moment it needs to end with it.
inline void EndProgram(PROCESS_INFORMATION& pi, HWND hMain)
{
    if (hMain)
        PostMessageW(hMain, 5152 /* WM_EXIT_PROGRAM */, 0, 0);
    if (WaitForSingleObject(pi.hProcess, 30000) != WAIT_OBJECT_0)
    {
        TerminateProcess(pi.hProcess, 99);
        WaitForSingleObject(pi.hProcess, 5000);
    }
    CloseHandle(pi.hProcess);
    Sleep(500);
}

// The program's process, once its first-start guide or main window shows.
inline DWORD ProgramPid()
{
    for (const wchar_t* pszClass : {L"CVlStartDlg", L"CMainFrameWnd"})
    {
        if (HWND h = WaitWindow(0, 0, pszClass, 200))
        {
            DWORD dwPid = 0;
            GetWindowThreadProcessId(h, &dwPid);
            return dwPid;
        }
    }
    return 0;
}

inline BOOL CALLBACK FindEditField(HWND hWnd, LPARAM lp)
{
    wchar_t szClass[32] = {};
    GetClassNameW(hWnd, szClass, 32);
    if (wcscmp(szClass, L"EditWnd") == 0 && IsWindowVisible(hWnd))
    {
        *reinterpret_cast<HWND*>(lp) = hWnd;
        return FALSE;
    }
    return TRUE;
}

// Posts a click and leaves the window time to run it. A window lays its controls out as it paints,
// and posted input is taken before a paint: the paint a new window still owes is made first, as the
// user sees a window before clicking it.
inline void ClickAt(HWND hWnd, int x, int y, DWORD dwSettleMs = 200)
{
    UpdateWindow(hWnd);
    const LPARAM lp = MAKELPARAM(x, y);
    PostMessageW(hWnd, WM_MOUSEMOVE, 0, lp);
    PostMessageW(hWnd, WM_LBUTTONDOWN, MK_LBUTTON, lp);
    PostMessageW(hWnd, WM_LBUTTONUP, 0, lp);
    if (dwSettleMs)
        Sleep(dwSettleMs);
}

// The shown native edit field over a point of the screen.
struct TEditAt
{
    POINT pt;
    HWND hEdit;
};
inline BOOL CALLBACK FindEditFieldAt(HWND hWnd, LPARAM lp)
{
    auto* p = reinterpret_cast<TEditAt*>(lp);
    wchar_t szClass[32] = {};
    GetClassNameW(hWnd, szClass, 32);
    RECT rc = {};
    if (wcscmp(szClass, L"EditWnd") == 0 && IsWindowVisible(hWnd) && GetWindowRect(hWnd, &rc) && PtInRect(&rc, p->pt))
    {
        p->hEdit = hWnd;
        return FALSE;
    }
    return TRUE;
}

// A click into a box opens its native edit field; the text is typed into it
// (in place of what it held, when asked) and read back from it. The field is
// the one over the box: on a busy machine the box left before may still show
// its own.
// A click that came while the panel was still being laid out opens nothing: as
// a user who sees no caret, the driver clicks again.
// Why the last TypeAt that failed did, for a failure's message.
inline std::string& TypeAtWhy()
{
    static std::string why;
    return why;
}
inline bool TypeAt(HWND hMain, POINT pt, const wchar_t* pszText, bool bReplace = false)
{
    const std::string strAt = std::to_string(pt.x) + "," + std::to_string(pt.y);
    // The edit field closes when the program takes the focus elsewhere (a
    // window of its own made meanwhile): as a user would, the driver clicks
    // the box again and types into the new field.
    for (int nOpen = 0; nOpen < 3; ++nOpen)
    {
        ClickAt(hMain, pt.x, pt.y);
        TEditAt at = {pt, nullptr};
        ClientToScreen(hMain, &at.pt);
        for (DWORD t = 0; t < 10000 && !at.hEdit; t += 20, Sleep(20))
        {
            if (t > 0 && t % 2000 == 0)
                ClickAt(hMain, pt.x, pt.y);
            EnumChildWindows(hMain, FindEditFieldAt, reinterpret_cast<LPARAM>(&at));
        }
        HWND hEdit = at.hEdit;
        if (!hEdit)
        {
            TypeAtWhy() = "no edit field opened over the box at " + strAt;
            return false;
        }
        // A program busy past a second after its first paint let the selection's
        // message time out, and the text went after what the box held: as a user
        // who sees the wrong text, the driver selects it all and types again.
        for (int nTry = 0; nTry < 3 && IsWindow(hEdit); ++nTry)
        {
            if (bReplace || nTry > 0 || nOpen > 0)
                SendMessageTimeoutW(hEdit, EM_SETSEL, 0, -1, SMTO_ABORTIFHUNG, 10000, nullptr);
            for (const wchar_t* p = pszText; *p; ++p)
                PostMessageW(hEdit, WM_CHAR, *p, 1);
            for (DWORD t = 0; t < 5000 && IsWindow(hEdit); t += 20, Sleep(20))
            {
                wchar_t sz[64] = {};
                SendMessageTimeoutW(hEdit, WM_GETTEXT, 64, reinterpret_cast<LPARAM>(sz), SMTO_ABORTIFHUNG, 1000, nullptr);
                if (wcscmp(sz, pszText) == 0)
                    return true;
            }
        }
        if (IsWindow(hEdit))
        {
            wchar_t sz[64] = {};
            SendMessageTimeoutW(hEdit, WM_GETTEXT, 64, reinterpret_cast<LPARAM>(sz), SMTO_ABORTIFHUNG, 1000, nullptr);
            TypeAtWhy() = "the box at " + strAt + " holds " + std::to_string(wcslen(sz)) + " characters, not the " +
                          std::to_string(wcslen(pszText)) + " typed";
            return false;
        }
        TypeAtWhy() = "the edit field over the box at " + strAt + " closed while the text was typed, " +
                      std::to_string(nOpen + 1) + " times";
    }
    return false;
}

// Points of the login form in the main window's client area: the title bar is
// 35 high and the form, 32 in from the left and 200 wide, stacks 40, the logo
// 48, 30, the portrait 84, the name 30 and 10 above the account box (33), then
// 12, the password box (33), the dotted line (8 + 1), the check-box row
// (10 + 24) and the login button (18 + 36).
const POINT kAccountBox = {132, 35 + 242 + 16};
const POINT kPwdBox = {132, 35 + 287 + 16};
const POINT kRemember = {32 + 50, 35 + 339 + 12};
const POINT kAutoLogin = {232 - 45, 35 + 339 + 12};
const POINT kLoginButton = {132, 35 + 381 + 18};

inline BOOL CALLBACK DescribeShownWindow(HWND hWnd, LPARAM lp)
{
    auto* p = reinterpret_cast<std::pair<DWORD, std::string>*>(lp);
    DWORD dwPid = 0;
    GetWindowThreadProcessId(hWnd, &dwPid);
    if (dwPid != p->first || !IsWindowVisible(hWnd))
        return TRUE;
    char szClass[64] = {}, szTitle[64] = {};
    GetClassNameA(hWnd, szClass, 64);
    GetWindowTextA(hWnd, szTitle, 64);
    p->second += std::string(" [") + szClass + " \"" + szTitle + "\"]";
    return TRUE;
}

// What a process still shows, for a failure's message.
inline std::string ShownWindows(DWORD dwPid)
{
    std::pair<DWORD, std::string> ctx(dwPid, "shown:");
    EnumWindows(DescribeShownWindow, reinterpret_cast<LPARAM>(&ctx));
    return ctx.second;
}

// Types the account and the password into the form; false when a box took no text.
inline bool FillLoginForm(HWND hMain, const wchar_t* pszAccount, const wchar_t* pszPwd)
{
    return TypeAt(hMain, kAccountBox, pszAccount) && TypeAt(hMain, kPwdBox, pszPwd);
}

}  // namespace LoginDriver
