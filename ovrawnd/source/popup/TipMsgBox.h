#pragma once
#include <windows.h>

// A non-modal note box (layout 1436) titled with STRING_TIP's text, OK only,
// owned by the window (null: the main window). The box frees itself when
// closed. Returns its window, null when it could not be created.
HWND ShowTipMsgBox(const wchar_t* pszText, HWND hOwner = nullptr);
