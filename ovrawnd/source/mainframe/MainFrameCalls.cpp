// What the main window does for the calls of other windows.
#include "chatdlg/ChatConfState.h"
#include "conference/ConfLogic.h"
#include "mainframe/MainFrameWnd.h"

LRESULT CMainFrameWnd::OnChatHangUpRequest(WPARAM wParam, LPARAM, bool& bHandled)
{
    bHandled = true;
    if (g_pConfLogic)
        g_pConfLogic->HangUpFromChat(reinterpret_cast<HWND>(wParam));
    return 0;
}
