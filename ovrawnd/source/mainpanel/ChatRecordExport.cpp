/*
 * Carries a save-file request and its answer between two windows as posted messages whose
 * arguments are heap arrays. Each array is registered in a process-wide list before it is posted,
 * and the receiving side looks the raw message values up there before it reads or frees anything,
 * so an unknown or already taken pointer is refused. Posting hands the arrays over; the Take
 * functions copy the text out and delete them. MakeExportPath prepares a chosen name for the
 * answer, and the save dialog sits behind an opener that can be swapped.
 */
#include "mainpanel/ChatRecordExport.h"

#include <commdlg.h>
#include <wchar.h>

#include <algorithm>
#include <new>
#include <vector>

#include "PostedPointers.h"
#include "UICriticalSection.h"

namespace {
// Both sizes count the terminating zero: 127 characters of a name or 259 of a path are carried at
// most.
const size_t kNameChars = 128;
const size_t kPathChars = 260;

struct TRequest
{
    wchar_t* pszName;
    UINT32* pdwWnds;
};

CUICriticalSection& Lock()
{
    static CUICriticalSection s_lock;
    return s_lock;
}

std::vector<TRequest>& Requests()
{
    static std::vector<TRequest> s_requests;
    return s_requests;
}

class CSystemSaveFileOpener : public ISaveFileOpener
{
public:
    bool Run(HWND hOwner, const wchar_t* pszFilter, wchar_t* pszFile, DWORD nChars) override
    {
        OPENFILENAMEW ofn = {};
        ofn.lStructSize = sizeof(ofn);
        ofn.hwndOwner = hOwner;
        ofn.lpstrFilter = pszFilter;
        ofn.lpstrFile = pszFile;
        ofn.nMaxFile = nChars;
        ofn.lpstrDefExt = L"txt";
        ofn.Flags = OFN_EXPLORER | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
        return GetSaveFileNameW(&ofn) != FALSE;
    }
};

ISaveFileOpener* g_pOpener = nullptr;

CPostedPointers<wchar_t>& Answers()
{
    static CPostedPointers<wchar_t> s_answers;
    return s_answers;
}

// A handle may outlive its window and be reused by the system, so the process is compared as well
// as the window's existence.
bool IsOwnWindow(HWND hWnd)
{
    DWORD dwPid = 0;
    return hWnd && IsWindow(hWnd) && GetWindowThreadProcessId(hWnd, &dwPid) && dwPid == GetCurrentProcessId();
}
}  // namespace

bool PostExportChatRecord(HWND hMain, const wchar_t* pszDefaultName, HWND hDlgOwner, HWND hAnswer)
{
    // The arrays are zeroed and the copy stops one short of the end, so a default name of 127
    // characters or more is cut but still terminated.
    wchar_t* pszName = new (std::nothrow) wchar_t[kNameChars]();
    UINT32* pdwWnds = new (std::nothrow) UINT32[2]();
    if (!pszName || !pdwWnds)
    {
        delete[] pszName;
        delete[] pdwWnds;
        return false;
    }
    if (pszDefaultName)
        wcsncpy(pszName, pszDefaultName, kNameChars - 1);
    // Window handles keep their meaning in 32 bits in both flavours.
    pdwWnds[0] = static_cast<UINT32>(reinterpret_cast<UINT_PTR>(hDlgOwner));
    pdwWnds[1] = static_cast<UINT32>(reinterpret_cast<UINT_PTR>(hAnswer));
    Lock().Lock();
    // Registered before posting, because a main window on another thread could handle the message
    // before PostMessageW returns.
    Requests().push_back({pszName, pdwWnds});
    Lock().Unlock();
    if (PostMessageW(hMain, WM_EXPORT_CHAT_RECORD, reinterpret_cast<WPARAM>(pszName),
                     reinterpret_cast<LPARAM>(pdwWnds)))
        return true;
    std::wstring strName;
    HWND hOwner = nullptr;
    HWND hBack = nullptr;
    // The post failed, so the request is taken back here to remove its entry and free both arrays;
    // the values it gives are dropped.
    TakeExportRequest(reinterpret_cast<WPARAM>(pszName), reinterpret_cast<LPARAM>(pdwWnds), &strName, &hOwner,
                      &hBack);
    return false;
}

bool TakeExportRequest(WPARAM wParam, LPARAM lParam, std::wstring* pName, HWND* phOwner, HWND* phAnswer)
{
    const wchar_t* pszName = reinterpret_cast<const wchar_t*>(wParam);
    const UINT32* pdwWnds = reinterpret_cast<const UINT32*>(lParam);
    TRequest found = {nullptr, nullptr};
    Lock().Lock();
    std::vector<TRequest>& list = Requests();
    // Both pointers must belong to the same request; a name from one and windows from another
    // match nothing.
    auto it = std::find_if(list.begin(), list.end(),
                           [&](const TRequest& r) { return r.pszName == pszName && r.pdwWnds == pdwWnds; });
    if (it != list.end())
    {
        found = *it;
        list.erase(it);
    }
    Lock().Unlock();
    if (!found.pszName)
        return false;
    // The outputs are filled even when the answer window then fails its test and the result is
    // false.
    pName->assign(found.pszName, wcsnlen(found.pszName, kNameChars));
    *phOwner = reinterpret_cast<HWND>(static_cast<UINT_PTR>(found.pdwWnds[0]));
    *phAnswer = reinterpret_cast<HWND>(static_cast<UINT_PTR>(found.pdwWnds[1]));
    delete[] found.pszName;
    delete[] found.pdwWnds;
    // The answer goes only to a window of this process.
    return IsOwnWindow(*phAnswer);
}

bool PostExportAnswer(HWND hAnswer, const std::wstring& strPath)
{
    wchar_t* pszAnswer = new (std::nothrow) wchar_t[kPathChars]();
    if (!pszAnswer)
        return false;
    wcsncpy(pszAnswer, strPath.c_str(), kPathChars - 1);
    Answers().Add(pszAnswer);
    if (::PostMessageW(hAnswer, WM_EXPORT_CHAT_RECORD_PATH, reinterpret_cast<WPARAM>(pszAnswer), 0))
        return true;
    delete[] Answers().Take(reinterpret_cast<UINT_PTR>(pszAnswer));
    return false;
}

bool TakeExportAnswer(WPARAM wParam, std::wstring* pPath)
{
    wchar_t* pszPath = Answers().Take(wParam);
    if (!pszPath)
        return false;
    pPath->assign(pszPath, wcsnlen(pszPath, kPathChars));
    delete[] pszPath;
    return true;
}

bool MakeExportPath(const std::wstring& strChosen, std::wstring* pPath)
{
    const size_t nFirst = strChosen.find_first_not_of(L" \t\r\n");
    const size_t nLast = strChosen.find_last_not_of(L" \t\r\n");
    std::wstring strPath = nFirst == std::wstring::npos ? std::wstring() : strChosen.substr(nFirst, nLast - nFirst + 1);
    // The size test keeps size() - 4 from wrapping below zero. The comparison is exact: " report "
    // gives "report.txt", "a.TXT" gives "a.TXT.txt", and blank input gives ".txt".
    if (strPath.size() < 4 || strPath.compare(strPath.size() - 4, 4, L".txt") != 0)
        strPath += L".txt";
    // A path cut to fit would name another file.
    if (strPath.size() > kPathChars - 1)
        return false;
    *pPath = strPath;
    return true;
}

ISaveFileOpener& GetSaveFileOpener()
{
    static CSystemSaveFileOpener s_system;
    return g_pOpener ? *g_pOpener : s_system;
}

// Null brings the system dialog back. The opener is not owned here, so it must outlive its use;
// the old one is returned for the caller to restore.
ISaveFileOpener* SetSaveFileOpener(ISaveFileOpener* pOpener)
{
    ISaveFileOpener* pOld = g_pOpener;
    g_pOpener = pOpener;
    return pOld;
}
