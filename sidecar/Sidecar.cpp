/*
 * Shows one common open or save dialog and exchanges its request and answer through an ini file.
 * RunSidecar picks a handler by the verb; the handler reads the request keys, wipes the earlier
 * answer, runs the dialog and then writes the flag, names and count. Because flag 0 is written
 * before the dialog opens, it also stands for a cancel and for a process that ended early. Both
 * open verbs share the [fileopen] section, while saving uses [filesave].
 */
#include "Sidecar.h"

#include <windows.h>
#include <commdlg.h>

#include <vector>

#include "HelperDataDir.h"
#include "SharedIni.h"

namespace {

std::wstring Read(const std::wstring& strIni, const wchar_t* pszSection, const wchar_t* pszKey, DWORD cch)
{
    std::vector<wchar_t> buf(cch + 1, 0);
    CSharedIni::ReadText(strIni.c_str(), pszSection, pszKey, L"", buf.data(), cch + 1);
    return buf.data();
}

void Write(const std::wstring& strIni, const wchar_t* pszSection, const wchar_t* pszKey, const std::wstring& str)
{
    CSharedIni::Write(strIni.c_str(), pszSection, pszKey, str.c_str());
}

// Before Windows 7 the dialog is moved to the middle of the screen.
UINT_PTR CALLBACK CentreHook(HWND hWnd, UINT uMsg, WPARAM, LPARAM)
{
    if (uMsg != WM_INITDIALOG)
        return 0;
    // For an Explorer-style dialog the hook receives a child window, so the parent is the one to
    // move.
    HWND hDlg = GetParent(hWnd);
    RECT rc = {};
    GetWindowRect(hDlg, &rc);
    const int cx = rc.right - rc.left, cy = rc.bottom - rc.top;
    SetWindowPos(hDlg, nullptr, (GetSystemMetrics(SM_CXSCREEN) - cx) / 2, (GetSystemMetrics(SM_CYSCREEN) - cy) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER);
    return TRUE;
}

bool IsBeforeWindows7()
{
    OSVERSIONINFOW version = {sizeof version};
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    GetVersionExW(&version);
#pragma GCC diagnostic pop
    // Windows 7 is version 6.1, so 6.0 counts as before it and 6.1 does not.
    return version.dwMajorVersion < 6 || (version.dwMajorVersion == 6 && version.dwMinorVersion < 1);
}

// The returned structure only points at strFilter and pBuffer, so both must outlive the dialog
// call. An empty filter becomes a null pointer, which the dialog takes as no filter.
OPENFILENAMEW Dialog(const std::wstring& strFilter, wchar_t* pBuffer, DWORD cch, DWORD dwFlags)
{
    OPENFILENAMEW ofn = {};
    ofn.lStructSize = sizeof ofn;
    ofn.lpstrFilter = strFilter.empty() ? nullptr : strFilter.c_str();
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = pBuffer;
    ofn.nMaxFile = cch;
    ofn.Flags = dwFlags;
    if (IsBeforeWindows7())
    {
        ofn.Flags |= OFN_ENABLEHOOK;
        ofn.lpfnHook = CentreHook;
    }
    return ofn;
}

// A dialog that dies leaves no earlier answer to be read as this one's.
void ClearAnswer(const std::wstring& strIni, const wchar_t* pszSection, bool bNames)
{
    Write(strIni, pszSection, L"flag", L"0");
    CSharedIni::Write(strIni.c_str(), pszSection, L"name", nullptr);
    if (!bNames)
        return;
    // WriteMultiSelection numbers the names without gaps, so the first absent one ends the run:
    // with name0 to name2 present, three keys go and name3 stops the loop. A few characters are
    // enough to see that a name is there.
    for (int i = 0; i < SIDECAR_MAX_FILES; ++i)
    {
        const std::wstring strKey = L"name" + std::to_wstring(i);
        if (Read(strIni, pszSection, strKey.c_str(), 4).empty())
            break;
        CSharedIni::Write(strIni.c_str(), pszSection, strKey.c_str(), nullptr);
    }
}

void SingleFile(const std::wstring& strIni, bool bSave)
{
    const wchar_t* pszSection = bSave ? L"filesave" : L"fileopen";
    const std::wstring strFilter = FilterList(Read(strIni, pszSection, L"filtername", 512));
    const std::wstring strInit = Read(strIni, pszSection, bSave ? L"initfilename" : L"initpath", 260);
    ClearAnswer(strIni, pszSection, false);
    wchar_t szFile[260] = {};
    if (bSave)
        lstrcpynW(szFile, strInit.c_str(), 260);
    OPENFILENAMEW ofn = Dialog(strFilter, szFile, 260,
                               OFN_EXPLORER | OFN_PATHMUSTEXIST | (bSave ? OFN_OVERWRITEPROMPT : 0));
    if (!bSave && !strInit.empty())
        ofn.lpstrInitialDir = strInit.c_str();
    const BOOL bOk = bSave ? GetSaveFileNameW(&ofn) : GetOpenFileNameW(&ofn);
    if (!bOk)
        return;
    Write(strIni, pszSection, L"flag", L"1");
    Write(strIni, pszSection, L"name", szFile);
}

void MultiFile(const std::wstring& strIni)
{
    const std::wstring strFilter = FilterList(Read(strIni, L"fileopen", L"fullfilter", 512));
    int nCount = static_cast<int>(GetPrivateProfileIntW(L"fileopen", L"filecount", 1, strIni.c_str()));
    // Bounds the buffer whatever the request says: 0 becomes 1 and gives 261 characters, 5000
    // becomes 1000 and gives 260001.
    nCount = nCount < 1 ? 1 : nCount > SIDECAR_MAX_FILES ? SIDECAR_MAX_FILES : nCount;
    ClearAnswer(strIni, L"fileopen", true);
    std::vector<wchar_t> buffer(static_cast<size_t>(nCount) * 260 + 1, 0);
    OPENFILENAMEW ofn = Dialog(strFilter, buffer.data(), static_cast<DWORD>(buffer.size()),
                               OFN_EXPLORER | OFN_PATHMUSTEXIST | OFN_ALLOWMULTISELECT);
    if (!GetOpenFileNameW(&ofn))
    {
        // -1 keeps a selection that did not fit the buffer apart from a cancel or another failure,
        // which stay 0.
        Write(strIni, L"fileopen", L"flag", CommDlgExtendedError() == FNERR_BUFFERTOOSMALL ? L"-1" : L"0");
        return;
    }
    Write(strIni, L"fileopen", L"flag", L"1");
    Write(strIni, L"fileopen", L"filecount", std::to_wstring(WriteMultiSelection(buffer.data(), strIni)));
}

}  // namespace

std::wstring SidecarIniPath()
{
    const std::wstring strData = HelperPaths::DataDir();
    if (strData.empty())
        return L"login.ini";
    wchar_t szDrive[_MAX_DRIVE] = {}, szDir[_MAX_DIR] = {};
    _wsplitpath(strData.c_str(), szDrive, szDir, nullptr, nullptr);
    return std::wstring(szDrive) + szDir + L"login.ini";
}

std::wstring FilterList(const std::wstring& strFilter)
{
    std::wstring str = strFilter;
    for (wchar_t& ch : str)
        if (ch == L'|')
            ch = 0;
    // The list ends with two zeros.
    str.push_back(0);
    return strFilter.empty() ? std::wstring() : str;
}

int WriteMultiSelection(const wchar_t* pszBuffer, const std::wstring& strIni)
{
    const std::wstring strFirst = pszBuffer;
    const wchar_t* p = pszBuffer + strFirst.size() + 1;
    // An empty second string means the first is already a full path and not a folder.
    if (!*p)
    {
        Write(strIni, L"fileopen", L"name0", strFirst);
        return 1;
    }
    int n = 0;
    for (; *p; p += wcslen(p) + 1)
    {
        const std::wstring strPath = strFirst + L"\\" + p;
        // A left-out name does not use up a number: with a.txt, an over-long name and c.txt, c.txt
        // becomes name1 and the result is 2.
        if (strPath.size() > 259)
            continue;
        Write(strIni, L"fileopen", (L"name" + std::to_wstring(n)).c_str(), strPath);
        ++n;
    }
    return n;
}

bool RunSidecar(const std::wstring& strVerb, const std::wstring& strIni)
{
    if (strVerb == L"fileopen")
        SingleFile(strIni, false);
    else if (strVerb == L"filesave")
        SingleFile(strIni, true);
    else if (strVerb == L"multifileopen")
        MultiFile(strIni);
    else
        return false;
    return true;
}
