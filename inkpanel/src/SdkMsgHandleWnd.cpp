/*
 * Receives the engine's messages in a hidden window on behalf of the library. HandleMessage passes
 * most of them to the host under the number HostNotification gives, opens or raises the whiteboard
 * when a conference is joined, and keeps the operator-request dialog in step. The whiteboard
 * pointer in WbLib() is shared state, and DialogWindow is the check that its window still exists.
 */
#include "SdkMsgHandleWnd.h"

#include "InkCore.h"
#include "WbLanguage.h"
#include "WbLibState.h"
#include "WbMessages.h"
#include "board/WhiteboardDlg.h"
#include "request/OperReqAnswerDlg.h"

// The sink's layout: an empty vertical layout without shadow.
static const UINT kSinkSkin = 2547;

namespace
{
// Before the host names its window the notifications have nowhere to go.
void PostHost(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (WbLib().hNotifyWnd)
        ::PostMessageW(WbLib().hNotifyWnd, uMsg, wParam, lParam);
}
}  // namespace

HWND CSdkMsgHandleWnd::DialogWindow()
{
    CWhiteboardDlg* p = WbLib().pDialog;
    return p && ::IsWindow(p->GetHWND()) ? p->GetHWND() : nullptr;
}

int CSdkMsgHandleWnd::RaiseDialog()
{
    HWND hOpen = DialogWindow();
    if (!hOpen)
        return 0;
    // SetForegroundWindow does not restore a minimised window, so that is done first.
    if (::IsIconic(hOpen))
        ::ShowWindow(hOpen, SW_RESTORE);
    return ::SetForegroundWindow(hOpen) ? 1 : 0;
}

LUMORA_BEGIN_MESSAGE_MAP(CSdkMsgHandleWnd, LumoraCore::CAppWindow)
LUMORA_END_MESSAGE_MAP()

CSdkMsgHandleWnd::CSdkMsgHandleWnd() : CAppWindow(kSinkSkin, 255, false) {}

CSdkMsgHandleWnd::~CSdkMsgHandleWnd() {}

// Returns 0 for a message without a host counterpart; WM_WB_USER_LIST, for example, becomes 9220.
UINT CSdkMsgHandleWnd::HostNotification(UINT uEngineMsg)
{
    switch (uEngineMsg)
    {
    case WM_WB_CONF_SVR_DISCONNECTED: return WM_WBN_CONF_SVR_DISCONNECTED;
    case WM_WB_CONF_JOINED: return WM_WBN_CONF_JOINED;
    case WM_WB_CONF_JOIN_FAILED: return WM_WBN_CONF_JOIN_FAILED;
    case WM_WB_CONF_QUIT: return WM_WBN_CONF_QUIT;
    case WM_WB_CONF_END: return WM_WBN_CONF_END;
    case WM_WB_CONF_END_NTF: return WM_WBN_CONF_END_NTF;
    case WM_WB_USER_QUIT: return WM_WBN_USER_QUIT;
    case WM_WB_USER_DELETED: return WM_WBN_USER_DELETED;
    case WM_WB_OPERATOR_ADDED: return WM_WBN_OPERATOR_ADDED;
    case WM_WB_OPERATOR_REMOVED: return WM_WBN_OPERATOR_REMOVED;
    case WM_WB_USER_LIST: return WM_WBN_USER_LIST;
    default: return 0;
    }
}

void CSdkMsgHandleWnd::CloseOperReqDialog()
{
    HWND h = WbOperReqHolder().hWnd;
    // Sent, not posted, so the close message has been handled when this returns.
    if (h && ::IsWindow(h))
        ::SendMessageW(h, WM_CLOSE, 0, 0);
}

void CSdkMsgHandleWnd::OpenWhiteboard(WPARAM wParam, LPARAM lParam)
{
    if (DialogWindow())
    {
        RaiseDialog();
        PostHost(WM_WBN_CONF_JOINED, wParam, lParam);
        return;
    }
    if (CWhiteboardDlg* pStale = WbLib().pDialog)
    {
        // Cleared before the delete, so nothing that runs during destruction finds the dying
        // dialog through the global.
        WbLib().pDialog = nullptr;
        delete pStale;
    }
    HardMTInDcsConf(static_cast<int>(lParam));
    CWhiteboardDlg* p = new CWhiteboardDlg(static_cast<int>(wParam));
    // Set before Create, so that messages handled while the window is being made can already find
    // the dialog.
    WbLib().pDialog = p;
    if (!p->Create(nullptr, WbText(L"STRING_WB_DATA_OPER").c_str(),
                   WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_CLIPCHILDREN |
                       WS_CLIPSIBLINGS,
                   0))
    {
        // Create may have run code that changed the global, so it is cleared only if it still
        // names this dialog.
        if (WbLib().pDialog == p)
            WbLib().pDialog = nullptr;
        delete p;
    }
    PostHost(WM_WBN_CONF_JOINED, wParam, lParam);
}

LRESULT CSdkMsgHandleWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    switch (uMsg)
    {
    case WM_WB_CONF_JOINED:
        OpenWhiteboard(wParam, lParam);
        return 0;
    case WM_WB_CONF_SVR_DISCONNECTED:
    case WM_WB_CONF_QUIT:
    case WM_WB_CONF_END:
    case WM_WB_CONF_END_NTF:
        // The host's notification is queued before the request dialog closes, ahead of what
        // closing may post.
        PostHost(HostNotification(uMsg), wParam, lParam);
        CloseOperReqDialog();
        return 0;
    case WM_WB_CONF_JOIN_FAILED:
    case WM_WB_USER_QUIT:
    case WM_WB_USER_DELETED:
    case WM_WB_OPERATOR_ADDED:
    case WM_WB_OPERATOR_REMOVED:
    case WM_WB_USER_LIST:
        PostHost(HostNotification(uMsg), wParam, lParam);
        return 0;
    case WM_WB_OPER_REQUEST_ADDED:
        COperReqAnswerDlg::OpenOrRefresh(DialogWindow());
        return 0;
    case WM_WB_APPLY_OPER_REJECTED:
        if (HWND h = DialogWindow())
            ::PostMessageW(h, uMsg, wParam, lParam);
        return 0;
    case WM_WB_OPER_REQUEST_REMOVED:
        // Only an open request dialog is refreshed; a removed request never opens one, unlike an
        // added one.
        if (HWND h = WbOperReqHolder().hWnd; h && ::IsWindow(h))
            ::PostMessageW(h, WM_OPER_REQ_REFRESH, 0, 0);
        return 0;
    default:
        return CAppWindow::HandleMessage(uMsg, wParam, lParam);
    }
}
