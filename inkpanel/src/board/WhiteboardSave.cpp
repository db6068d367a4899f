// The whiteboard window's saving: one tab through the save dialog, all tabs
// into a chosen folder, and the automatic saves into the picture folder. A save
// counts only when the engine wrote the picture; otherwise the user is told and
// the conference stays joined, so no drawing is lost.
#include <aclapi.h>
#include <algorithm>
#include <vector>
#include "InkCore.h"
#include "WbLanguage.h"
#include "WbLibState.h"
#include "WbShell.h"
#include "board/WbFileNames.h"
#include "board/WhiteboardDlg.h"
#include "notice/WbMessageBoxDlg.h"
#include "notice/WbPopContainerDlg.h"

namespace
{
const int kAutoSaveNoticeMs = 30000;

// Centred under the whiteboard window, its bottom edge one pixel below the window's, kept on the screen.
UINT_PTR CALLBACK PlaceSaveDialog(HWND hChild, UINT uMsg, WPARAM, LPARAM lParam)
{
    // CDN_INITDONE arrives once the dialog has laid out its controls, so the size read below is
    // the final one. Returning 0 leaves every message to the dialog's own handling.
    if (uMsg != WM_NOTIFY || reinterpret_cast<const NMHDR*>(lParam)->code != CDN_INITDONE)
        return 0;
    // For an Explorer-style dialog the hook receives a child window; the visible dialog is its
    // parent, and that one has to be moved.
    HWND hDialog = GetParent(hChild);
    HWND hBoard = GetWindow(hDialog, GW_OWNER);
    RECT rcBoard = {}, rcDialog = {};
    if (!GetWindowRect(hBoard, &rcBoard) || !GetWindowRect(hDialog, &rcDialog))
        return 0;
    const int cx = rcDialog.right - rcDialog.left, cy = rcDialog.bottom - rcDialog.top;
    // A board with left 100, width 1080 and bottom 800 puts a 600 by 400 dialog at x = 100 + 480 /
    // 2 = 340 and y = 801 - 400 = 401.
    int x = rcBoard.left + (rcBoard.right - rcBoard.left - cx) / 2;
    int y = rcBoard.bottom + 1 - cy;
    const int cxScreen = GetSystemMetrics(SM_CXSCREEN), cyScreen = GetSystemMetrics(SM_CYSCREEN);
    // The outer max wins: a dialog larger than the screen gets a negative limit from min and is
    // put at 0, which keeps its top left corner visible.
    x = std::max(0, std::min(x, cxScreen - cx));
    y = std::max(0, std::min(y, cyScreen - cy));
    SetWindowPos(hDialog, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return 0;
}

// Whether the user's token may add files to the folder; a check that cannot be made leaves it to the save.
bool MayWriteFolder(const std::wstring& strFolder)
{
    // AccessCheck rejects a descriptor that lacks its owner or group, so both are read along with
    // the access list.
    const SECURITY_INFORMATION si = OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION |
                                    DACL_SECURITY_INFORMATION;
    DWORD cbNeeded = 0;
    // This call has no buffer and is expected to fail; it only reports the size needed. A size
    // still at zero means the descriptor cannot be read at all.
    GetFileSecurityW(strFolder.c_str(), si, nullptr, 0, &cbNeeded);
    if (!cbNeeded)
        return true;
    std::vector<BYTE> sd(cbNeeded);
    if (!GetFileSecurityW(strFolder.c_str(), si, sd.data(), cbNeeded, &cbNeeded))
        return true;
    HANDLE hToken = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY | TOKEN_DUPLICATE, &hToken))
        return true;
    HANDLE hImpersonation = nullptr;
    bool bMay = true;
    // AccessCheck accepts only an impersonation token, hence the duplicate and the TOKEN_DUPLICATE
    // right asked for above.
    if (DuplicateToken(hToken, SecurityImpersonation, &hImpersonation))
    {
        GENERIC_MAPPING mapping = {FILE_GENERIC_READ, FILE_GENERIC_WRITE, FILE_GENERIC_EXECUTE, FILE_ALL_ACCESS};
        DWORD dwAccess = FILE_ADD_FILE;
        MapGenericMask(&dwAccess, &mapping);
        PRIVILEGE_SET privileges = {};
        DWORD cbPrivileges = sizeof(privileges), dwGranted = 0;
        BOOL bStatus = FALSE;
        // The return value says whether the check ran, bStatus what it found. Only a completed
        // check can turn bMay to false.
        if (AccessCheck(sd.data(), hImpersonation, dwAccess, &mapping, &privileges, &cbPrivileges, &dwGranted,
                        &bStatus))
            bMay = bStatus != FALSE;
        CloseHandle(hImpersonation);
    }
    CloseHandle(hToken);
    return bMay;
}

// Remembers the current directory and sets it back on scope exit, so each return path of a save
// restores it.
class CCurrentDirectory
{
public:
    CCurrentDirectory() { GetCurrentDirectoryW(MAX_PATH, m_sz); }
    ~CCurrentDirectory()
    {
        if (*m_sz)
            SetCurrentDirectoryW(m_sz);
    }

private:
    wchar_t m_sz[MAX_PATH] = {};
};

// strWhere is what the text names, strFolder what the request carries: a single tab passes its
// file path and the folder, a save of all tabs passes the folder twice.
void ShowSavedNotice(const std::wstring& strWhere, const std::wstring& strFolder)
{
    TWbNoticeRequest req;
    req.strTitle = WbText(L"STRING_TIP");
    req.strText = WbFillText(WbText(L"STRING_WB_AUTO_SAVE"), {strWhere});
    req.nMode = 1;
    req.nStayMs = kAutoSaveNoticeMs;
    req.strFolder = strFolder;
    CWbPopContainerDlg::Show(req);
}
}  // namespace

void CWhiteboardDlg::SaveFailed()
{
    // Once closing has begun no modal box may open, as it would hold up the close with its own
    // message loop.
    if (!WbIsClosing())
        CWbMessageBoxDlg::Run(WbText(L"STRING_TIP"), WbText(L"STRING_WB_SAVE_FAIL"), WB_BOX_OK, m_hWnd);
}

bool CWhiteboardDlg::SaveTabWithDialog(const CUIString& strTab)
{
    wchar_t szFile[260] = {};
    const std::wstring strProposed = WbPictureFileName(static_cast<const wchar_t*>(GetTabPageName(strTab)));
    // At most 259 characters are copied into the zeroed buffer, so the last one stays the
    // terminator even when a long name is cut.
    wcsncpy(szFile, strProposed.c_str(), 259);
    OPENFILENAMEW ofn = {};
    ofn.lStructSize = sizeof(ofn);
    ofn.hwndOwner = m_hWnd;
    ofn.lpstrFilter = L"png(*.png)\0*.png\0jpg(*.jpg)\0*.jpg\0bmp(*.bmp)\0*.bmp\0";
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = szFile;
    ofn.nMaxFile = 260;
    ofn.lpstrDefExt = L"png";
    // OFN_ENABLEHOOK makes the dialog use lpfnHook; without it PlaceSaveDialog would not be
    // called.
    ofn.Flags = OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_EXPLORER |
                OFN_ENABLEHOOK;
    ofn.lpfnHook = PlaceSaveDialog;
    DWORD dwError = 0;
    const bool bChosen = WbShell().pfnGetSaveFileName(&ofn, &dwError);
    // The dialog runs a message loop, so closing may have started while it was open. A file chosen
    // by then is not written.
    if (WbIsClosing())
        return false;
    if (bChosen)
    {
        szFile[259] = 0;
        if (SaveTabToImage(strTab, szFile))
            return true;
        SaveFailed();
        return false;
    }
    // No choice and a zero error is treated as the user cancelling and passes without a message; a
    // nonzero error is reported as a failed save.
    if (dwError)
        SaveFailed();
    return false;
}

bool CWhiteboardDlg::SaveAllTabsWithFolder()
{
    CCurrentDirectory keep;
    std::wstring strFolder;
    const bool bChosen = WbShell().pfnBrowseFolder(m_hWnd, WbText(L"STRING_FILE_SAVE_PATH").c_str(), &strFolder);
    if (WbIsClosing() || !bChosen)
        return false;
    auto tell = [this](const std::wstring& strText) {
        CWbMessageBoxDlg::Run(WbText(L"STRING_TIP"), strText, WB_BOX_OK, m_hWnd);
    };
    // A path that exists but lacks the directory attribute, such as a plain file, gets the same
    // message as a missing one. This test comes before the permission check, which treats an
    // unreadable descriptor as writable.
    const DWORD dwAttr = GetFileAttributesW(strFolder.c_str());
    if (strFolder.empty() || dwAttr == INVALID_FILE_ATTRIBUTES || !(dwAttr & FILE_ATTRIBUTE_DIRECTORY))
    {
        tell(WbText(L"STRING_WB_SAVE_PATH_NOT_EXIST"));
        return false;
    }
    if (!MayWriteFolder(strFolder))
    {
        tell(WbFillText(WbText(L"STRING_NO_PERMISSION_TO_SAVE_FILE"), {strFolder}));
        return false;
    }
    if (strFolder.size() > MAX_PATH)
    {
        tell(WbText(L"STRING_FILE_SAVE_PATH_TOO_LONG"));
        return false;
    }
    if (SaveAllTabToImage(strFolder.c_str()))
        return true;
    SaveFailed();
    return false;
}

void CWhiteboardDlg::AutoSaveAllTabs()
{
    const std::wstring strFolder = static_cast<const wchar_t*>(m_strSaveFolder);
    if (!WbEnsureFolder(strFolder))
        return;
    // The notice names the folder as the place of the pictures, so it waits for the engine to
    // report them written.
    if (SaveAllTabToImage(strFolder.c_str()))
        ShowSavedNotice(strFolder, strFolder);
}

void CWhiteboardDlg::AutoSaveTab(const CUIString& strTab)
{
    CCurrentDirectory keep;
    // A tab the engine does not report as needing a save is skipped before a folder is created or
    // a notice shown.
    if (!IsNeedSaveTabPage(strTab))
        return;
    const std::wstring strFolder = static_cast<const wchar_t*>(m_strSaveFolder);
    const std::wstring strPath =
        strFolder + L"\\" + WbPictureFileName(static_cast<const wchar_t*>(GetTabPageName(strTab)));
    if (!WbEnsureFolder(strFolder))
        return;
    if (SaveTabToImage(strTab, strPath.c_str()))
        ShowSavedNotice(strPath, strFolder);
}
