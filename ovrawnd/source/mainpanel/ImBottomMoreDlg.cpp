/*
 * Takes a screen capture from the more page while holding the main logic's capture flag, then
 * deletes the saved picture file or, for other results, passes the quit type to
 * ShowCaptureOutcome.
 */
#include "app/OvrawndApp.h"
#include "mainpanel/ImBottomMoreDlg.h"

#include "capture/CaptureSeam.h"
#include "capture/CaptureSteps.h"
#include "log/AppLog.h"
#include "mainframe/MainLogic.h"

void CImBottomMoreDlg::OnScreenShot()
{
    if (!g_pMainLogic)
        return;
    // One capture at a time, as from the hot key and the chat panes.
    if (g_pMainLogic->IsSnapgrabStarted())
    {
        UiLog("[CImBottomMoreDlg::OnScreenShot] a capture is running");
        return;
    }
    UiLog("[CImBottomMoreDlg::OnScreenShot] capture from the more page");
    ICaptureSeam& capture = GetCaptureSeam();
    g_pMainLogic->SetSnapgrabStarted(1);
    // The flag has to be cleared on the exception path too: left at 1, it would make later calls
    // stop at the running-capture test.
    try
    {
        capture.DoSnapgrab(g_pMainLogic->GetUserPicDir());
    }
    catch (...)
    {
        UiLog("[CImBottomMoreDlg::OnScreenShot] the capture failed with an exception");
        g_pMainLogic->SetSnapgrabStarted(0);
        return;
    }
    g_pMainLogic->SetSnapgrabStarted(0);
    const int nQuit = capture.GetQuitType();
    if (nQuit == SNAPGRAB_QUIT_SAVED || nQuit == SNAPGRAB_QUIT_SAVED_ALT)
    {
        // The picture stays on the clipboard only.
        const CUIString strPath = GetSavedCapturePath();
        // An empty path means there is no file to delete.
        if (!strPath.IsEmpty())
            DeleteFileW(strPath);
        return;
    }
    ShowCaptureOutcome(nQuit, g_pMainLogic->GetMainWnd());
}
