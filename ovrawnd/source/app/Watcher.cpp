#include "app/Watcher.h"

#include <vector>

#include "CorvaneString.h"

DWORD StartWatcherFrom(const CUIString& strFolder, const wchar_t* pszOrder)
{
    CUIString strCmd = L"\"";
    strCmd += strFolder;
    strCmd += L"vlwatcher.exe\" ";
    strCmd += pszOrder ? pszOrder : L"";

    // CreateProcessW may write into the command line.
    std::vector<wchar_t> cmd(static_cast<const wchar_t*>(strCmd),
                             static_cast<const wchar_t*>(strCmd) + strCmd.GetLength() + 1);
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESHOWWINDOW;
    si.wShowWindow = SW_HIDE;
    PROCESS_INFORMATION pi = {};
    if (!CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return GetLastError();
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return 0;
}

DWORD StartWatcher(const wchar_t* pszOrder) { return StartWatcherFrom(GetModuleFullPath(), pszOrder); }

CUIString FormatExitModeOrder(int nMode, DWORD dwPid)
{
    CUIString strOrder;
    if (nMode == 1)
        strOrder.Format(L"-terminate#%d#r", static_cast<int>(dwPid));
    else if (nMode == 2)
        strOrder.Format(L"-terminate#%d#rl", static_cast<int>(dwPid));
    else
        strOrder.Format(L"-terminate#%d", static_cast<int>(dwPid));
    return strOrder;
}

void StartWatcherExitMode(int nMode) { StartWatcher(FormatExitModeOrder(nMode, GetCurrentProcessId())); }
