/*
 * Covers the steps around a screen capture: windows are repainted before it starts, and afterwards
 * the quit type picks a tip, the microblog dialog or nothing. The saved picture's path comes from
 * the object GetCaptureSeam returns, so it has a meaning only once a capture has ended. The jid
 * and file helpers keep no state.
 */
#include "capture/CaptureSteps.h"

#include <string>

#include "ContactRecords.h"
#include "capture/CaptureSeam.h"
#include "chat/SendPic2BlogDlg.h"
#include "chat/ChatDlgWnd.h"
#include "log/AppLog.h"
#include "mainframe/MtcSeam.h"
#include "popup/LangText.h"
#include "popup/TipMsgBox.h"
#include "setting/IniSettings.h"
#include "system/SysHelpers.h"

namespace {

const DWORD kShareDialogStyle = 0x80CC0000;

struct TWalk
{
    DWORD dwSelf;
    DWORD dwDesk;
    int nCount;
};

void RepaintTopLevelWindows()
{
    TWalk walk = {GetCurrentProcessId(), 0, 0};
    FindProcessIdByName(L"confdesk.exe", &walk.dwDesk);
    for (HWND h = GetTopWindow(nullptr); h; h = GetWindow(h, GW_HWNDNEXT))
    {
        if (!IsWindow(h) || !IsWindowVisible(h) || IsIconic(h))
            continue;
        ++walk.nCount;
        DWORD dwPid = 0;
        GetWindowThreadProcessId(h, &dwPid);
        // UpdateWindow paints at once what is pending and does nothing for a window without an
        // update region. The test on dwDesk keeps its initial 0 from matching a window whose
        // process id could not be read.
        if (dwPid == walk.dwSelf || (walk.dwDesk && dwPid == walk.dwDesk))
            UpdateWindow(h);
    }
    Sleep(50);
    UiLog("traversed window count: %d.", walk.nCount);
}

void ShareOnMicroblog(HWND hOwner)
{
    const TAccountInfo* pSelf = GetMtcSeam().GetSelfDetailInfo();
    if (!pSelf || !pSelf->bEnablePivra)
    {
        ShowTipMsgBox(LangText(L"STRING_NO_PIVRA_PIC_RIGHT"), hOwner);
        return;
    }
    const CUIString strPath = GetSavedCapturePath();
    if (strPath.IsEmpty() || !CaptureFileExists(strPath))
        return;
    CSendPic2BlogDlg* pDlg = new CSendPic2BlogDlg();
    // Only a failed Create leaves the dialog to be deleted here; after that the end of its window
    // frees it.
    if (!pDlg->Create(hOwner, L"SendPic2BlogDlg", kShareDialogStyle, WS_EX_WINDOWEDGE))
    {
        delete pDlg;
        return;
    }
    pDlg->SetPicture(strPath);
    pDlg->CenterWindow();
    pDlg->ShowWindow(SW_SHOW);
}

}  // namespace

void PrepareScreenForCapture(CChatDlgWnd* pChatWnd)
{
    // Minimising comes first because it uncovers other windows, whose pending painting the walk
    // below then carries out.
    if (pChatWnd && IsWindow(pChatWnd->GetHWND()) && CIniSettings::Instance().GetCutScreenHideChatDlg())
        pChatWnd->ShowChatWnd(SW_MINIMIZE);
    RepaintTopLevelWindows();
}

CUIString GetSavedCapturePath()
{
    wchar_t szPath[MAX_PATH] = {};
    if (!GetCaptureSeam().GetPicFileSavedPath(szPath, MAX_PATH))
        return CUIString();
    szPath[MAX_PATH - 1] = L'\0';
    return szPath;
}

bool ShowCaptureOutcome(int nQuitType, HWND hOwner)
{
    switch (nQuitType)
    {
    case SNAPGRAB_QUIT_MICROBLOG:
        ShareOnMicroblog(hOwner);
        return true;
    case SNAPGRAB_QUIT_NO_MEMORY:
        ShowTipMsgBox(LangText(L"STRING_SCREEN_CATCH_FAIL_FOR_LACK_MEMORY"), hOwner);
        return true;
    case SNAPGRAB_QUIT_EMPTY:
        ShowTipMsgBox(LangText(L"STRING_SCREEN_CATCH_FAIL_FOR_NULL"), hOwner);
        return true;
    // Quit types 0, 2 and 6 land here, so a saved picture is left to the caller.
    default:
        return false;
    }
}

CUIString CaptureJidComponent(const CUIString& strJid)
{
    bool bPlain = !strJid.IsEmpty();
    for (int i = 0; i < strJid.GetLength() && bPlain; ++i)
    {
        const wchar_t c = strJid.GetAt(i);
        bPlain = (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') || c == L'@' ||
                 c == L'.' || c == L'_' || c == L'-';
    }
    // "." alone or ".." would name a folder, not a part of a name.
    if (bPlain && strJid.GetAt(0) != L'.')
        return strJid;
    // One character outside the set encodes the whole string: "a/b" becomes x0061002F0062, ".."
    // becomes x002E002E and an empty jid gives just "x".
    CUIString strOut = L"x";
    for (int i = 0; i < strJid.GetLength(); ++i)
    {
        wchar_t sz[8];
        swprintf(sz, 8, L"%04X", static_cast<unsigned>(strJid.GetAt(i)));
        strOut += sz;
    }
    return strOut;
}

bool CaptureFileExists(const CUIString& strPath)
{
    const DWORD dw = GetFileAttributesW(strPath);
    return dw != INVALID_FILE_ATTRIBUTES && !(dw & FILE_ATTRIBUTE_DIRECTORY);
}
