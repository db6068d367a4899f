#include "app/SingleInstance.h"

#include <tlhelp32.h>

#include "app/ProcessHelper.h"
#include "log/AppLog.h"
#include "login/LoginLogic.h"

namespace {

const wchar_t kInstanceMutex[] = L"Global\\VELMORA";
const wchar_t kMainWndProperty[] = L"Velmora_Property";

bool IsProductProcess(const wchar_t* pszExe)
{
    return _wcsicmp(pszExe, L"Velmora.exe") == 0 || _wcsicmp(pszExe, L"JYVE.exe") == 0;
}

// Whether the process the handle names runs one of the product's programs.
bool RunsProduct(HANDLE hProcess)
{
    wchar_t szImage[MAX_PATH * 2] = {};
    DWORD cch = MAX_PATH * 2;
    if (!QueryFullProcessImageNameW(hProcess, 0, szImage, &cch))
        return false;
    const wchar_t* pszName = wcsrchr(szImage, L'\\');
    return IsProductProcess(pszName ? pszName + 1 : szImage);
}

// A window carries the mark in whatever process hosts the main window (a
// test program does): only the product's own process is an instance.
bool IsInstanceProcess(DWORD dwPid)
{
    HANDLE hProcess = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, dwPid);
    if (!hProcess)
        return false;
    const bool bProduct = RunsProduct(hProcess);
    CloseHandle(hProcess);
    return bProduct;
}

}  // namespace

namespace {

// Held from the first check until the process ends: whoever made it first is
// the instance.
HANDLE g_hInstanceMutex = nullptr;
bool g_bInstanceMutexExisted = false;

void OpenInstanceMutex()
{
    if (g_hInstanceMutex)
        return;
    g_hInstanceMutex = CreateMutexW(nullptr, FALSE, kInstanceMutex);
    g_bInstanceMutexExisted = GetLastError() == ERROR_ALREADY_EXISTS;
}

}  // namespace

void ReleaseSingleInstance()
{
    if (g_hInstanceMutex)
        CloseHandle(g_hInstanceMutex);
    g_hInstanceMutex = nullptr;
    g_bInstanceMutexExisted = false;
}

bool EndOldInstance(DWORD dwPid)
{
    HANDLE hProcess = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, dwPid);
    if (!hProcess)
        return false;
    bool bEnded = false;
    // Judged through the handle it is ended by: the id may have been handed on.
    if (RunsProduct(hProcess) && TerminateProcess(hProcess, 0))
        bEnded = WaitForSingleObject(hProcess, 5000) == WAIT_OBJECT_0;
    CloseHandle(hProcess);
    return bEnded;
}

int CountOtherEditionProcesses(bool bCountOwnEdition)
{
    HANDLE hSnap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (hSnap == INVALID_HANDLE_VALUE)
        return -1;
    int nCount = 0;
    PROCESSENTRY32W pe = {};
    pe.dwSize = sizeof pe;
    for (BOOL b = Process32FirstW(hSnap, &pe); b; b = Process32NextW(hSnap, &pe))
    {
        if (_wcsicmp(pe.szExeFile, L"JYVE.exe") == 0)
            ++nCount;
        else if (bCountOwnEdition && pe.th32ProcessID != GetCurrentProcessId() && IsProductProcess(pe.szExeFile))
            ++nCount;
    }
    CloseHandle(hSnap);
    return nCount;
}

int IsExistZantrixTerminal()
{
    OpenInstanceMutex();
    // Another Velmora.exe holds the mutex for its life: the window scan
    // decides whether it answers.
    if (g_bInstanceMutexExisted)
    {
        UiErr(__FILE__, __LINE__);
        UiLogW(L"[IsExistZantrixTerminal]CreateMutex == ERROR_ALREADY_EXISTS");
        return 0;
    }
    // This process made the mutex: other Velmora.exe processes are starting
    // behind it and give way, so only the other edition counts.
    const int nOthers = CountOtherEditionProcesses(false);
    if (nOthers < 0)
    {
        UiErr(__FILE__, __LINE__);
        UiLogW(L"[IsExistZantrixTerminal]hSnapshot == INVALID_HANDLE_VALUE");
        return 0;
    }
    if (nOthers > 0)
    {
        UiErr(__FILE__, __LINE__);
        UiLogW(L"[IsExistZantrixTerminal]%s", L"赞特客户端还存在");
        return 1;
    }
    return 0;
}

CUIString MaskCmdLinePassword(const CUIString& strCmdLine)
{
    int nPos = strCmdLine.Find(L"password=");
    if (nPos < 0)
        return strCmdLine;
    int nValue = nPos + 9;
    int nEnd = strCmdLine.Find(L'#', nValue);
    CUIString strMasked = strCmdLine.Left(nValue);
    strMasked += L"******";
    if (nEnd >= 0)
        strMasked += strCmdLine.Mid(nEnd);
    return strMasked;
}

POINT KeepOnScreen(const RECT& rc, int nEdge, int nScreenWidth)
{
    POINT pt = {rc.left, rc.top};
    if (rc.top < -2 * nEdge)
        pt.y = 0;
    else if (rc.left < -2 * nEdge)
        pt.x = 0;
    else if (rc.right > nScreenWidth)
        pt.x = nScreenWidth - (rc.right - rc.left);
    return pt;
}

void BringInstanceForward(HWND hWnd)
{
    if (IsIconic(hWnd) || !IsWindowVisible(hWnd))
        ShowWindow(hWnd, SW_RESTORE);

    RECT rc = {};
    GetWindowRect(hWnd, &rc);
    POINT pt = KeepOnScreen(rc, GetSystemMetrics(SM_CYEDGE), GetSystemMetrics(SM_CXSCREEN));
    if (pt.x != rc.left || pt.y != rc.top)
        MoveWindow(hWnd, pt.x, pt.y, rc.right - rc.left, rc.bottom - rc.top, TRUE);

    SetForegroundWindow(hWnd);
    SetForegroundWindow(GetLastActivePopup(hWnd));
}

int CheckSingleInstance()
{
    OpenInstanceMutex();
    const CUIString strCmdLine = CLoginLogic::Instance().GetCmdLine();

    for (HWND hWnd = GetWindow(GetDesktopWindow(), GW_CHILD); hWnd; hWnd = GetWindow(hWnd, GW_HWNDNEXT))
    {
        if (!GetPropW(hWnd, kMainWndProperty))
            continue;
        DWORD dwPid = 0;
        GetWindowThreadProcessId(hWnd, &dwPid);
        if (dwPid == GetCurrentProcessId() || !IsInstanceProcess(dwPid))
            continue;
        CUIString strLine = L"[CheckSingleInstance] command line: ";
        strLine += MaskCmdLinePassword(strCmdLine);
        WriteContactLog(strLine);

        if (!IsHungAppWindow(hWnd) && IsProcessNotSuspended(dwPid) && strCmdLine.Find(L"-Restart") < 0)
        {
            BringInstanceForward(hWnd);
            return 0;
        }
        // A hung or suspended instance can never answer: it is ended here,
        // without a command interpreter, and this process takes its place
        // (its mutex handle stays open for its life).
        EndOldInstance(dwPid);
        return 1;
    }
    // The mutex's maker is the instance; one that found it made goes on only
    // after it ended the old instance above.
    return g_bInstanceMutexExisted ? 0 : 1;
}
