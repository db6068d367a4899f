#pragma once
#include <windows.h>

// A modal message box (layout 1436) with a text and title as shown, the
// button kind of CMessageBoxDlg and an owner (may be null), centred. Returns
// the box's result (MSGBOX_RESULT_OK when the user confirmed).
UINT ShowModalMsgBox(LPCWSTR pszText, LPCWSTR pszTitle, int nButtonType, HWND hOwner);
