// The main window's capture entries and global hot keys: the key handler,
// the capture from the hot key and the capture a chat pane asks for.
#include <exception>
#include <string>

#include "app/OvrawndApp.h"
#include "ContactRecords.h"
#include "capture/CaptureSeam.h"
#include "capture/CaptureSteps.h"
#include "chat/ChatDlgWnd.h"
#include "chatdialogcontainer/ChatDialogContainer.h"
#include "chatdlg/ChatDlg.h"
#include "msgbox/MsgBoxLogic.h"
#include "conference/ConfLogic.h"
#include "log/AppLog.h"
#include "mainframe/HotkeyLogic.h"
#include "mainframe/MainFrameWnd.h"
#include "mainframe/MainLogic.h"
#include "mainframe/MtcSeam.h"
#include "RichEditUI.h"

using namespace LumoraCore;

namespace {

// Compares without regard to case. A window that is gone gives no class name and counts as no
// match.
bool CaptureClassIs(HWND hWnd, const wchar_t* pszClass)
{
    wchar_t sz[64] = {};
    return GetClassNameW(hWnd, sz, 64) && _wcsicmp(sz, pszClass) == 0;
}

void CloseOwnMenus()
{
    const DWORD dwSelf = GetCurrentProcessId();
    for (HWND h = GetTopWindow(nullptr); h;)
    {
        // Taken before the close, since h may be destroyed by it and could then no longer lead to
        // the next window.
        HWND hNext = GetWindow(h, GW_HWNDNEXT);
        DWORD dwPid = 0;
        GetWindowThreadProcessId(h, &dwPid);
        // Menus of other processes are left alone, even if their class has the same name.
        if (dwPid == dwSelf && ::IsWindowVisible(h) && CaptureClassIs(h, L"CMenuWnd"))
            ::SendMessageW(h, WM_CLOSE, 0, 0);
        h = hNext;
    }
}

CUIString OwnJid()
{
    const TAccountInfo* pSelf = GetMtcSeam().GetSelfDetailInfo();
    if (!pSelf)
        return CUIString();
    // The length is bounded by the array, so a jid that fills it without a terminator is not read
    // past its end. The bytes are widened one by one, which is right for ASCII only.
    const std::string strJid(pSelf->achJid, strnlen(pSelf->achJid, sizeof(pSelf->achJid)));
    return CUIString(std::wstring(strJid.begin(), strJid.end()).c_str());
}

// The picture goes to the pane under a name that carries the own jid, in
// the picture folder where the capture saved it.
void InsertCaptureIntoPane(CChatDlg* pDlg)
{
    if (!GetCaptureSeam().IsPicFileSaved())
        return;
    const CUIString strSaved = GetSavedCapturePath();
    if (strSaved.IsEmpty() || !CaptureFileExists(strSaved))
        return;
    const std::wstring strPath = static_cast<const wchar_t*>(strSaved);
    const size_t nDot = strPath.find_last_of(L'.');
    const size_t nSlash = strPath.find_last_of(L"\\/");
    // The last dot must belong to the file name: in C:\a.b\pic the dot is at 4 and the last slash
    // at 6, so there is no extension to put the jid before.
    if (nDot == std::wstring::npos || (nSlash != std::wstring::npos && nDot < nSlash))
        return;
    // The jid goes between name and extension: 1.png becomes 1_, the jid component, then .png.
    const std::wstring strNew = strPath.substr(0, nDot) + L"_" +
                                static_cast<const wchar_t*>(CaptureJidComponent(OwnJid())) + strPath.substr(nDot);
    // FALSE lets the copy replace an older file of that name. The original is deleted only once
    // the copy has succeeded.
    if (!CopyFileW(strPath.c_str(), strNew.c_str(), FALSE))
        return;
    DeleteFileW(strPath.c_str());
    if (CaptureFileExists(strNew.c_str()) && pDlg->GetInput())
        pDlg->GetInput()->InsertPic(strNew.c_str(), CChatDlg::NextPicNumber(), 1, false);
}

}  // namespace

LRESULT CMainFrameWnd::OnHotKeyMessage(WPARAM wParam, LPARAM, bool& bHandled)
{
    bHandled = true;
    OnHotKey(static_cast<int>(wParam));
    return 0;
}

void CMainFrameWnd::OnHotKey(int nId)
{
    // With this platform type all three hot keys are ignored.
    if (GetMtcSeam().GetPreLoginPlatformType() == 1)
        return;
    switch (nId)
    {
    case CHotkeyLogic::HOTKEY_RECEIVE_MESSAGE:
        CMsgBoxLogic::Instance().FindAndShowMsgUnreadDlg();
        BringUpFromHotKey();
        break;
    case CHotkeyLogic::HOTKEY_ACCEPT_CALL:
        if (GetMtcSeam().IsWaitAnswer() && g_pConfLogic)
            g_pConfLogic->AcceptCallNotify();
        break;
    case CHotkeyLogic::HOTKEY_SNAPGRAB:
        if (!g_pMainLogic)
            break;
        // The flag is shared with the capture from a chat pane, so whichever comes second is
        // turned away.
        if (g_pMainLogic->IsSnapgrabStarted())
        {
            UiLog("[CMainFrameWnd::OnHotKey] a capture is running");
            break;
        }
        CloseOwnMenus();
        g_pMainLogic->SetSnapgrabStarted(1);
        try
        {
            ProcessSnapgrabHotKey();
        }
        catch (...)
        {
            // Reset before the message box, whose own message loop could deliver the next hot key.
            // Left set, the flag would block every later capture.
            g_pMainLogic->SetSnapgrabStarted(0);
            ::MessageBoxW(m_hWnd, L"[CMainFrameWnd::OnHotKey]catch some exceptions!", L"Tip", MB_OK);
        }
        g_pMainLogic->SetSnapgrabStarted(0);
        break;
    default:
        break;
    }
}

void CMainFrameWnd::BringUpFromHotKey()
{
    if (::IsIconic(m_hWnd))
        ::ShowWindow(m_hWnd, SW_RESTORE);
    else if (!::IsWindowVisible(m_hWnd))
        ::ShowWindow(m_hWnd, SW_SHOW);
    // A window hidden at a screen edge is moved back along that one axis; its other coordinate and
    // its size stay.
    if (IsHide() && GetSideHideMode() != SideHideNone)
    {
        RECT rc = {};
        ::GetWindowRect(m_hWnd, &rc);
        const int w = rc.right - rc.left;
        const int h = rc.bottom - rc.top;
        RECT work = {};
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
        switch (GetSideHideMode())
        {
        // The window overlaps its edge by 2 pixels. For the right edge, a work area ending at 1920
        // and a width of 300 give left = 1622, so the window ends at 1922.
        case SideHideTop: rc.top = work.top - 2; break;
        case SideHideLeft: rc.left = work.left - 2; break;
        case SideHideRight: rc.left = work.right + 2 - w; break;
        case SideHideBottom: rc.top = work.bottom + 2 - h; break;
        default: break;
        }
        SetHide(false);
        ::SetWindowPos(m_hWnd, nullptr, rc.left, rc.top, w, h, SWP_NOZORDER | SWP_NOSIZE | SWP_SHOWWINDOW);
    }
    ::SetForegroundWindow(m_hWnd);
}

void CMainFrameWnd::ProcessSnapgrabHotKey()
{
    CChatDialogContainer& chats = CChatDialogContainer::Instance();
    CChatDlgWnd* pChatWnd = chats.FindChatDlgWndByHwnd(::GetForegroundWindow());
    // The handle is kept for use after the capture, when the object behind pChatWnd may no longer
    // exist.
    HWND hChatWnd = pChatWnd ? pChatWnd->GetHWND() : nullptr;
    if (pChatWnd)
        pChatWnd->CancelSplitterDrag();
    PrepareScreenForCapture(pChatWnd);
    // GetFocus sees only windows of the calling thread's queue, and gives null when the focus is
    // elsewhere.
    HWND hFocus = ::GetFocus();
    DWORD dwPid = 0;
    if (hFocus)
        GetWindowThreadProcessId(hFocus, &dwPid);
    if (hFocus && dwPid == GetCurrentProcessId() && (CaptureClassIs(hFocus, L"ComboWnd") || CaptureClassIs(hFocus, L"CCameraCtrlDlg")))
        ::SendMessageW(hFocus, WM_CLOSE, 0, 0);
    ICaptureSeam& capture = GetCaptureSeam();
    capture.DoSnapgrab(g_pMainLogic->GetUserPicDir());
    // The chat window may have gone while the capture ran.
    if (hChatWnd && !chats.FindChatDlgWndByHwnd(hChatWnd))
        hChatWnd = nullptr;
    if (hChatWnd && ::IsIconic(hChatWnd))
        ::ShowWindow(hChatWnd, SW_RESTORE);
    const int nQuit = capture.GetQuitType();
    if (nQuit == SNAPGRAB_QUIT_SAVED || nQuit == SNAPGRAB_QUIT_SAVED_ALT)
    {
        // Posted, so the chat window handles it later, while the file is deleted just below. The
        // paste handler cannot count on finding that file.
        if (hChatWnd)
            ::PostMessageW(hChatWnd, WM_CHAT_PASTE_CAPTURE, 0, 0);
        const CUIString strPath = GetSavedCapturePath();
        if (!strPath.IsEmpty())
            DeleteFileW(strPath);
        return;
    }
    ShowCaptureOutcome(nQuit, m_hWnd);
}

LRESULT CMainFrameWnd::OnDoSnapgrabFromChatDlg(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    if (!g_pMainLogic)
        return 0;
    if (g_pMainLogic->IsSnapgrabStarted())
    {
        UiLog("[CMainFrameWnd::OnDoSnapgrabFromChatDlg] a capture is running");
        return 0;
    }
    CChatDialogContainer& chats = CChatDialogContainer::Instance();
    // A copy, because the member may change while the capture runs, and the pane is looked up
    // again by this name afterwards.
    const CUIString strPeer = m_strSnapgrabPeer;
    CChatDlg* pDlg = chats.FindChatDlg(strPeer);
    if (!pDlg)
        return 0;
    HWND hChatWnd = pDlg->GetParentHwnd();
    ICaptureSeam& capture = GetCaptureSeam();
    g_pMainLogic->SetSnapgrabStarted(1);
    try
    {
        PrepareScreenForCapture(chats.FindChatDlgWndByHwnd(hChatWnd));
        capture.DoSnapgrab(g_pMainLogic->GetUserPicDir());
    }
    catch (...)
    {
        UiLog("[CMainFrameWnd::OnDoSnapgrabFromChatDlg] the capture failed with an exception");
        // Every way out after the flag was set has to clear it, or no further capture could start.
        g_pMainLogic->SetSnapgrabStarted(0);
        return 0;
    }
    g_pMainLogic->SetSnapgrabStarted(0);
    CChatDlgWnd* pNow = chats.FindChatDlgWnd(strPeer);
    // The picture is for the pane that asked. If that was closed meanwhile, or now sits in another
    // window, the result is dropped without a notice.
    if (!pNow || pNow->GetHWND() != hChatWnd)
        return 0;
    if (::IsIconic(hChatWnd))
        ::ShowWindow(hChatWnd, SW_RESTORE);
    // Fetched anew, since the pointer from before the capture may be stale.
    pDlg = chats.FindChatDlg(strPeer);
    if (!pDlg)
        return 0;
    const int nQuit = capture.GetQuitType();
    // Unlike the hot key's path, the picture goes in as a file, so InsertCaptureIntoPane renames
    // it instead of just deleting it.
    if (nQuit == SNAPGRAB_QUIT_SAVED || nQuit == SNAPGRAB_QUIT_SAVED_ALT)
        InsertCaptureIntoPane(pDlg);
    else
        ShowCaptureOutcome(nQuit, hChatWnd);
    return 0;
}
