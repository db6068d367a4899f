/*
 * Builds the watchdog's orders as text and starts the program with them. The Format functions and
 * QuoteWatcherArg only make strings; each start ends in StartWatcherFrom, reached directly,
 * through StartWatcher with the program's own folder, or on a thread from StartWatcherAside. No
 * handle to the started process is kept, so a caller learns at most whether the start worked, not
 * how the order ended.
 */
#include "app/Watcher.h"

#include <process.h>

#include <memory>
#include <new>
#include <string>
#include <vector>

#include "CorvaneString.h"

// Adds no separator: the folder C:\App without its final backslash would give C:\Appvlwatcher.exe.
CUIString WatcherPathIn(const CUIString& strFolder)
{
    CUIString strPath = strFolder;
    strPath += L"vlwatcher.exe";
    return strPath;
}

DWORD StartWatcherFrom(const CUIString& strFolder, const wchar_t* pszOrder)
{
    CUIString strCmd = L"\"";
    strCmd += WatcherPathIn(strFolder);
    strCmd += L"\" ";
    strCmd += pszOrder ? pszOrder : L"";

    // CreateProcessW may write into the command line.
    std::vector<wchar_t> cmd(static_cast<const wchar_t*>(strCmd),
                             static_cast<const wchar_t*>(strCmd) + strCmd.GetLength() + 1);
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    // Without this flag wShowWindow is ignored and SW_HIDE has no effect.
    si.dwFlags = STARTF_USESHOWWINDOW;
    si.wShowWindow = SW_HIDE;
    PROCESS_INFORMATION pi = {};
    if (!CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return GetLastError();
    // Closing the handles does not end the process; keeping them would leak two with each order.
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return 0;
}

DWORD StartWatcher(const wchar_t* pszOrder) { return StartWatcherFrom(GetModuleFullPath(), pszOrder); }

namespace {

// Own copies of the texts, since the caller's order string may be gone before the thread reads it.
struct TWatcherStart
{
    std::wstring strFolder;
    std::wstring strOrder;
};

unsigned __stdcall WatcherStartThread(void* pParam)
{
    // The thread owns the block from here and frees it on return; the result of the start is
    // dropped.
    std::unique_ptr<TWatcherStart> pStart(static_cast<TWatcherStart*>(pParam));
    StartWatcherFrom(CUIString(pStart->strFolder.c_str()), pStart->strOrder.c_str());
    return 0;
}

}  // namespace

bool StartWatcherAside(const wchar_t* pszOrder)
{
    const CUIString strFolder = GetModuleFullPath();
    std::unique_ptr<TWatcherStart> pStart(new (std::nothrow) TWatcherStart());
    if (pStart)
    {
        pStart->strFolder = static_cast<const wchar_t*>(strFolder);
        pStart->strOrder = pszOrder ? pszOrder : L"";
        HANDLE h = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, &WatcherStartThread, pStart.get(), 0, nullptr));
        if (h)
        {
            // Ownership passes only once the thread exists. If it could not be made, the pointer
            // still frees the block. The thread may already have deleted it by now, which does no
            // harm, as release does not touch the object.
            pStart.release();
            CloseHandle(h);
            return true;
        }
    }
    // Reached when either the memory or the thread was refused. False says only that the start ran
    // on the calling thread, not that it failed.
    StartWatcherFrom(strFolder, pszOrder);
    return false;
}

// For process 1234, mode 1 gives -terminate#1234#r, mode 2 gives -terminate#1234#rl and mode 0
// gives -terminate#1234.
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

CUIString FormatDetectAntivirOrder(DWORD dwPid)
{
    CUIString strOrder;
    strOrder.Format(L"-detectantivir#%d", static_cast<int>(dwPid));
    return strOrder;
}

namespace {

// "-name#" and the folder in double quotes; the doubled backslash of a folder
// that ends in one is harmless.
CUIString FolderOrder(const wchar_t* pszName, const CUIString& strFolder, const wchar_t* pszSub)
{
    CUIString strOrder = pszName;
    strOrder += L"\"";
    strOrder += strFolder;
    strOrder += L"\\";
    strOrder += pszSub;
    strOrder += L"\"";
    return strOrder;
}

}  // namespace

CUIString FormatDeletePicOrder(const CUIString& strUserDir) { return FolderOrder(L"-deletepicfile#", strUserDir, L"ZQCPic"); }

CUIString FormatDeleteLogOrder(const CUIString& strDataDir) { return FolderOrder(L"-deletelogfile#", strDataDir, L"log"); }

bool QuoteWatcherArg(const CUIString& strValue, CUIString* pQuoted)
{
    if (strValue.Find(L'"') >= 0)
        return false;
    CUIString strQuoted = L"\"";
    strQuoted += strValue;
    // Backslashes are literal except before a quote, where each pair is one.
    for (int i = strValue.GetLength() - 1; i >= 0 && strValue[i] == L'\\'; --i)
        strQuoted += L"\\";
    strQuoted += L"\"";
    *pQuoted = strQuoted;
    return true;
}

bool FormatBackupOrder(const CUIString& strFolder, const CUIString& strFile, const CUIString& strJid,
                       const CUIString& strLast, bool bResume, CUIString* pOrder)
{
    CUIString strOrder = L"-backupfile#";
    // Options and values are paired by index, so both arrays must keep the same order. An empty
    // value still gives a pair of quotes, so its option never takes the following one as its
    // value.
    const wchar_t* const kOptions[] = {L" -p ", L" -n ", L" -u ", L" -e "};
    const CUIString* const kValues[] = {&strFolder, &strFile, &strJid, &strLast};
    for (int i = 0; i < 4; ++i)
    {
        CUIString strQuoted;
        if (!QuoteWatcherArg(*kValues[i], &strQuoted))
            return false;
        strOrder += kOptions[i];
        strOrder += strQuoted;
    }
    if (!bResume)
        strOrder += L" ";
    *pOrder = strOrder;
    return true;
}

DWORD StartWatcherBackup(const CUIString& strFolder, const CUIString& strFile, const CUIString& strJid,
                         const CUIString& strLast, bool bResume)
{
    CUIString strOrder;
    if (!FormatBackupOrder(strFolder, strFile, strJid, strLast, bResume, &strOrder))
        return ERROR_INVALID_PARAMETER;
    return StartWatcher(strOrder);
}
