/*
 * Listens for the Windows time-change message and passes it to the chat module through the seam.
 */
#include "mainframe/SysTimeChangeDetectWnd.h"

#include "app/OvrawndApp.h"
#include "mainframe/MainLogic.h"
#include "mainframe/MtcSeam.h"

LUMORA_BEGIN_MESSAGE_MAP(CSysTimeChangeDetectWnd, LumoraCore::CAppWindow)
LUMORA_END_MESSAGE_MAP()

CSysTimeChangeDetectWnd::CSysTimeChangeDetectWnd() : CAppWindow(2097, 255, true) {}

LPCWSTR CSysTimeChangeDetectWnd::GetWindowClassName() const { return L"CSysTimeChangeDetectWnd"; }

LRESULT CSysTimeChangeDetectWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    // The request is marked only after the seam has taken the command, so none is noted without a
    // chat module.
    if (uMsg == WM_TIMECHANGE && GetMtcSeam().ModifyTimeZoneCmd() && g_pMainLogic)
        g_pMainLogic->MarkServerTimeRequest();
    return CAppWindow::HandleMessage(uMsg, wParam, lParam);
}
