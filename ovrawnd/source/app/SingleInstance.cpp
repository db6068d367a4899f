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

}  // namespace

int IsExistZantrixTerminal()
{
    HANDLE hMutex = CreateMutexW(nullptr, FALSE, kInstanceMutex);
    if (GetLastError() == ERROR_ALREADY_EXISTS)
    {
        UiErr(__FILE__, __LINE__);
        UiLogW(L"[IsExistZantrixTerminal]CreateMutex == ERROR_ALREADY_EXISTS");
        if (hMutex)
            CloseHandle(hMutex);
        return 1;
    }

    HANDLE hSnap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (hSnap == INVALID_HANDLE_VALUE)
    {
        UiErr(__FILE__, __LINE__);
        UiLogW(L"[IsExistZantrixTerminal]hSnapshot == INVALID_HANDLE_VALUE");
        if (hMutex)
            CloseHandle(hMutex);
        return 0;
    }

    // This process is one of the matches: a second one is another instance.
    int nCount = 0;
    int nResult = 0;
    PROCESSENTRY32W pe = {};
    pe.dwSize = sizeof pe;
    for (BOOL b = Process32FirstW(hSnap, &pe); b; b = Process32NextW(hSnap, &pe))
    {
        if (!IsProductProcess(pe.szExeFile))
            continue;
        if (nCount >= 1)
        {
            UiErr(__FILE__, __LINE__);
            UiLogW(L"[IsExistZantrixTerminal]%s", L"赞特客户端还存在");
            nResult = 1;
            break;
        }
        ++nCount;
    }
    CloseHandle(hSnap);
    if (hMutex)
        CloseHandle(hMutex);
    return nResult;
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
    HANDLE hMutex = CreateMutexW(nullptr, FALSE, kInstanceMutex);
    const bool bExisted = GetLastError() == ERROR_ALREADY_EXISTS;
    const CUIString strCmdLine = CLoginLogic::Instance().GetCmdLine();

    bool bBroughtForward = false;
    for (HWND hWnd = GetWindow(GetDesktopWindow(), GW_CHILD); hWnd; hWnd = GetWindow(hWnd, GW_HWNDNEXT))
    {
        if (!GetPropW(hWnd, kMainWndProperty))
            continue;
        DWORD dwPid = 0;
        GetWindowThreadProcessId(hWnd, &dwPid);
        CUIString strLine = L"[CheckSingleInstance] command line: ";
        strLine += MaskCmdLinePassword(strCmdLine);
        WriteContactLog(strLine);

        // A hung or suspended instance can never answer: it is ended and
        // this process takes its place.
        if (!IsHungAppWindow(hWnd) && IsProcessNotSuspended(dwPid) && strCmdLine.Find(L"-Restart") < 0)
        {
            BringInstanceForward(hWnd);
            bBroughtForward = true;
            break;
        }
        wchar_t szCmd[32];
        _snwprintf(szCmd, 32, L"taskkill /F /PID %d", static_cast<int>(dwPid));
        szCmd[31] = 0;
        _wsystem(szCmd);
        // This process becomes the instance; the mutex handle stays open.
        return 1;
    }
    if (hMutex)
        CloseHandle(hMutex);
    return (bExisted || bBroughtForward) ? 0 : 1;
}
