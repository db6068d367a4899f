/*
 * Answers questions about other processes and program files: whether a process is suspended, which
 * processes run from a given path, and whether a file carries meaningful version data. The
 * suspension test reads the raw system process list from ntdll and walks its records. The path
 * functions take a Toolhelp snapshot into m_vecProcesses and compare each process's first module
 * with the wanted path. Killing by path checks the path again on the opened process before ending
 * it.
 */
#include "app/ProcessHelper.h"

#include <cstdio>
#include <cstring>
#include <cwctype>
#include <vector>

namespace {

typedef LONG(WINAPI* PFN_QUERYSYSINFO)(ULONG, void*, ULONG, ULONG*);
const ULONG kSystemProcessInformation = 5;
const ULONG kProcessListBytes = 0x80000;

}  // namespace

// True with *pnThreads at 0 means the process was found without threads, and pFirstThread is then
// left untouched. False means the process was not found or its first thread record does not fit
// the buffer.
bool FindProcessRecord(const void* pBuffer, size_t cbBuffer, DWORD dwPid, uint32_t* pnThreads,
                       TSysThreadRecord* pFirstThread)
{
    const uint8_t* pBytes = static_cast<const uint8_t*>(pBuffer);
    size_t offset = 0;
    // Every record is looked at, the last one (next offset 0) included; a
    // record that does not fit the buffer ends the walk.
    while (pBytes && offset + sizeof(TSysProcessRecord) <= cbBuffer)
    {
        TSysProcessRecord process;
        // Copied out rather than read through a cast pointer, so the record's position in the byte
        // buffer need not be aligned.
        memcpy(&process, pBytes + offset, sizeof process);
        if (process.uniqueProcessId == dwPid)
        {
            if (process.numberOfThreads == 0)
            {
                *pnThreads = 0;
                return true;
            }
            // The thread records follow directly behind their process record, so the first one has
            // to fit as well before it is copied.
            if (offset + sizeof(TSysProcessRecord) + sizeof(TSysThreadRecord) > cbBuffer)
                return false;
            *pnThreads = process.numberOfThreads;
            memcpy(pFirstThread, pBytes + offset + sizeof(TSysProcessRecord), sizeof *pFirstThread);
            return true;
        }
        if (process.nextEntryOffset == 0)
            break;
        // The offset counts from the current record, not from the start of the buffer: steps of
        // 0x200 and then 0x180 lead to 0x380.
        offset += process.nextEntryOffset;
    }
    return false;
}

// Only the first thread is examined. The answer is 0 just when that thread is waiting with the
// suspended reason; an unknown process or one without threads gives 1.
int ProcessListSaysNotSuspended(const void* pBuffer, size_t cbBuffer, DWORD dwPid)
{
    uint32_t nThreads = 0;
    TSysThreadRecord thread = {};
    if (!FindProcessRecord(pBuffer, cbBuffer, dwPid, &nThreads, &thread) || nThreads == 0)
        return 1;
    const TSysThreadState& state = thread.state;
    return (state.threadState == SYS_THREAD_STATE_WAITING && state.waitReason == SYS_WAIT_REASON_SUSPENDED) ? 0 : 1;
}

bool QueryProcessList(std::vector<uint8_t>* pBuffer)
{
    HMODULE hNtdll = GetModuleHandleW(L"ntdll.dll");
    if (!hNtdll)
        return false;
    auto pfnQuery = reinterpret_cast<PFN_QUERYSYSINFO>(
        reinterpret_cast<void*>(GetProcAddress(hNtdll, "ZwQuerySystemInformation")));
    if (!pfnQuery)
        return false;
    // The size is fixed at 512 KB and the query is not repeated with a larger buffer. A list that
    // does not fit makes the call fail.
    pBuffer->assign(kProcessListBytes, 0);
    ULONG cbReturned = 0;
    // The result is an NTSTATUS, where negative values are errors.
    if (pfnQuery(kSystemProcessInformation, pBuffer->data(), kProcessListBytes, &cbReturned) < 0)
    {
        pBuffer->clear();
        return false;
    }
    // Cuts the buffer to the bytes actually filled, so that the walk's bounds check stops at the
    // real end of the list.
    if (cbReturned != 0 && cbReturned < kProcessListBytes)
        pBuffer->resize(cbReturned);
    return true;
}

// A failed query counts as not suspended, the same answer as for a process that is not in the
// list.
int IsProcessNotSuspended(DWORD dwPid)
{
    std::vector<uint8_t> buffer;
    if (!QueryProcessList(&buffer))
        return 1;
    return ProcessListSaysNotSuspended(buffer.data(), buffer.size(), dwPid);
}

bool CProcessHelper::Refresh()
{
    // Cleared first, so a failed snapshot leaves an empty list and not the processes of an earlier
    // call.
    m_vecProcesses.clear();
    HANDLE hSnap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (hSnap == INVALID_HANDLE_VALUE)
        return false;
    PROCESSENTRY32W pe = {};
    // Process32FirstW fails unless the structure's size is set beforehand.
    pe.dwSize = sizeof pe;
    const BOOL bFirst = Process32FirstW(hSnap, &pe);
    for (BOOL b = bFirst; b; b = Process32NextW(hSnap, &pe))
        m_vecProcesses.push_back(pe);
    CloseHandle(hSnap);
    return bFirst != FALSE;
}

bool CProcessHelper::GetProcessList(std::vector<PROCESSENTRY32W>& vecList)
{
    if (!Refresh())
        return false;
    // Copied only after a successful refresh; on failure the caller's list keeps its contents.
    vecList = m_vecProcesses;
    return true;
}

// The first module of a process is its executable, so me.szExePath holds the program's full path.
// It fails for a process whose modules may not be read.
bool CProcessHelper::GetFirstModule(DWORD dwPid, MODULEENTRY32W& me)
{
    HANDLE hSnap = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, dwPid);
    if (hSnap == INVALID_HANDLE_VALUE)
        return false;
    me.dwSize = sizeof me;
    const bool bRead = Module32FirstW(hSnap, &me) != FALSE;
    CloseHandle(hSnap);
    return bRead;
}

std::vector<uint32_t> CProcessHelper::FindProcessesByPath(const CUIString& strPath)
{
    std::vector<uint32_t> vecPids;
    // The result can be ignored, because a failed refresh leaves nothing to loop over.
    Refresh();
    if (strPath.IsEmpty())
        return vecPids;
    for (const PROCESSENTRY32W& pe : m_vecProcesses)
    {
        MODULEENTRY32W me = {};
        // The comparison ignores case but is otherwise literal: a short 8.3 name does not match
        // the long form of the same path. Processes whose module cannot be read are left out.
        if (GetFirstModule(pe.th32ProcessID, me) && _wcsicmp(me.szExePath, strPath) == 0)
            vecPids.push_back(pe.th32ProcessID);
    }
    return vecPids;
}

// True says that the process could be opened for termination, not that it has already ended.
bool CProcessHelper::TerminateProcessById(DWORD dwPid)
{
    HANDLE hProcess = OpenProcess(PROCESS_TERMINATE, FALSE, dwPid);
    if (!hProcess)
        return false;
    TerminateProcess(hProcess, 0);
    CloseHandle(hProcess);
    return true;
}

bool CProcessHelper::TerminateProcessIfPath(DWORD dwPid, const CUIString& strPath)
{
    HANDLE hProcess = OpenProcess(PROCESS_TERMINATE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, dwPid);
    if (!hProcess)
        return false;
    wchar_t szPath[MAX_PATH * 2] = {};
    DWORD cch = MAX_PATH * 2;
    // The path is read through the same handle that is then terminated. A process id can be reused
    // after the list was made, and this keeps a new owner of the id from being ended. An empty
    // path or a failed query leaves the process running.
    const bool bSame = !strPath.IsEmpty() && QueryFullProcessImageNameW(hProcess, 0, szPath, &cch) &&
                       _wcsicmp(szPath, strPath) == 0;
    if (bSame)
        TerminateProcess(hProcess, 0);
    CloseHandle(hProcess);
    return bSame;
}

bool CProcessHelper::KillProcessesByPath(const CUIString& strPath)
{
    for (uint32_t dwPid : FindProcessesByPath(strPath))
        TerminateProcessIfPath(dwPid, strPath);
    // The result is true even when no process matched or none could be opened.
    return true;
}

// Dots and commas both separate parts, spaces are skipped, and other characters end the reading.
// "1, 2, 0, 0" gives 1, 2, 0, 0; "2.5 beta" gives 2, 5, 0, 0, since missing parts stay 0. Text
// without a digit returns false.
bool CProcessHelper::ParseVersion(const CUIString& strVersion, uint32_t parts[4])
{
    for (int i = 0; i < 4; ++i)
        parts[i] = 0;
    const wchar_t* p = strVersion;
    int nPart = 0;
    bool bDigit = false;
    for (; *p && nPart < 4; ++p)
    {
        if (iswdigit(*p))
        {
            bDigit = true;
            const uint32_t digit = static_cast<uint32_t>(*p - L'0');
            // A part beyond 32 bits stays at the largest value.
            parts[nPart] = parts[nPart] > (0xFFFFFFFFu - digit) / 10 ? 0xFFFFFFFFu : parts[nPart] * 10 + digit;
        }
        else if (*p == L'.' || *p == L',')
        {
            ++nPart;
        }
        else if (*p != L' ')
        {
            break;
        }
    }
    return bDigit;
}

bool CProcessHelper::IsAbovePlaceholder(const CUIString& strVersion)
{
    static const uint32_t kPlaceholder[4] = {1, 0, 0, 1};
    uint32_t parts[4];
    if (!ParseVersion(strVersion, parts))
        return false;
    for (int i = 0; i < 4; ++i)
        if (parts[i] != kPlaceholder[i])
            return parts[i] > kPlaceholder[i];
    return false;
}

// True needs both a file version above the placeholder and a file description that is not empty.
bool CProcessHelper::HasVersionInfo(const CUIString& strPath)
{
    DWORD dwHandle = 0;
    const DWORD cbInfo = GetFileVersionInfoSizeW(strPath, &dwHandle);
    if (cbInfo == 0)
        return false;
    std::vector<BYTE> info(cbInfo + 1, 0);
    if (!GetFileVersionInfoW(strPath, 0, cbInfo, info.data()))
        return false;

    struct TTranslation
    {
        WORD wLanguage;
        WORD wCodePage;
    };
    TTranslation* pTrans = nullptr;
    UINT cbTrans = 0;
    // The pointers returned by VerQueryValueW lead into info, so they are valid only while that
    // buffer lives. Of several translations the first is used.
    if (!VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&pTrans), &cbTrans) ||
        !pTrans || cbTrans < sizeof(TTranslation))
        return false;

    wchar_t szQuery[80];
    // The string table is named by language and code page as four hex digits each: 0x0409 and
    // 0x04B0 give "040904b0".
    _snwprintf(szQuery, 80, L"\\StringFileInfo\\%04x%04x\\FileVersion", pTrans->wLanguage, pTrans->wCodePage);
    // _snwprintf writes no terminator when the text fills the buffer, so the last character is set
    // by hand.
    szQuery[79] = 0;
    wchar_t* pszValue = nullptr;
    UINT cchValue = 0;
    if (!VerQueryValueW(info.data(), szQuery, reinterpret_cast<void**>(&pszValue), &cchValue) || !pszValue)
        return false;
    // Compared as numbers: as text "1,2,0,0" would sort below "1.0.0.1".
    if (!IsAbovePlaceholder(CUIString(pszValue)))
        return false;

    _snwprintf(szQuery, 80, L"\\StringFileInfo\\%04x%04x\\FileDescription", pTrans->wLanguage, pTrans->wCodePage);
    szQuery[79] = 0;
    pszValue = nullptr;
    cchValue = 0;
    return VerQueryValueW(info.data(), szQuery, reinterpret_cast<void**>(&pszValue), &cchValue) && pszValue &&
           cchValue > 0 && pszValue[0] != 0;
}
