#pragma once
#include <windows.h>

#include "StdString.h"

// A non-modal note box (layout 1436) titled with STRING_TIP's text, OK only,
// owned by the window (null: the main window), kept out of the open-dialog
// list. The box frees itself when closed. Returns its window, null when it
// could not be created.
HWND ShowTipMsgBox(const wchar_t* pszText, HWND hOwner = nullptr);
// A modal box with the title and button type; its result (1 OK, 2 Cancel,
// 10 to 12 the whiteboard answers, 0 closed from outside). While it is up
// it is the conference's active pop-up: a second one closes it.
UINT ShowModalMsgBox(const wchar_t* pszText, const wchar_t* pszTitle, int nButtonType, HWND hOwner = nullptr);
// A modal question (layout 1497), with a "don't remind" check box when
// bShowCheck; bNoTip tells whether it was ticked. 1 OK, 2 Cancel or close,
// 0 closed from outside.
UINT ShowInfoTipDlg(const wchar_t* pszText, const wchar_t* pszTitle, bool bShowCheck, bool& bNoTip,
                    HWND hOwner = nullptr);
