/*
 * Runs a stack-based CMessageBoxDlg to its answer; if the window cannot be created, the result is
 * MSGBOX_RESULT_NONE, not a confirmation.
 */
#include "popup/ModalMsgBox.h"

#include "popup/MessageBoxDlg.h"

UINT ShowModalMsgBox(LPCWSTR pszText, LPCWSTR pszTitle, int nButtonType, HWND hOwner)
{
    CMessageBoxDlg dlg;
    dlg.SetMessage(pszText, pszTitle, hOwner, nButtonType);
    if (!dlg.Create(hOwner, pszTitle, WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_EX_TOOLWINDOW))
        return MSGBOX_RESULT_NONE;
    dlg.CenterWindow();
    return dlg.ShowModal();
}
