#pragma once
// What the history viewer and the message manager do alike around pictures in
// a pane of records: the picture under the mouse, where the picture toolbar
// goes, when it may stay, the pane's context menu and the picture commands.
#include <windows.h>

#include "UIString.h"

namespace LumoraCore {
class CMenuWnd;
class CRichEditUI;
}  // namespace LumoraCore
class CRichEditUINotify;

// The picture the mouse rests on: its file, its picture id and its rectangle on the screen.
bool ReadPictureUnderMouse(LumoraCore::CRichEditUI* pPane, HWND hWnd, CUIString* pPath, long* pnId, RECT* prcScreen);
// The toolbar's 64 x 30 rectangle beside the picture, kept within the pane where it fits.
RECT PictureToolbarRect(const RECT& rcPicture, const RECT& rcPane);
// Whether the cursor is on the picture (clipped to the pane) or on the toolbar.
bool PictureToolbarHovered(const POINT& pt, bool bPicture, RECT rcPicture, const RECT& rcPane, HWND hToolbar);
// The cursor, read now, is on neither the picture (clipped to the pane) nor the toolbar: the toolbar goes.
bool PictureToolbarLeft(LumoraCore::CRichEditUI* pPane, HWND hWnd, HWND hToolbar, bool bPicture, const RECT& rcPicture);
// The pane's rectangle on the screen.
RECT RecordPaneScreenRect(LumoraCore::CRichEditUI* pPane, HWND hWnd);

void AddRecordMenuItem(LumoraCore::CMenuWnd* pMenu, const wchar_t* pszName, const wchar_t* pszKey);
void AddRecordMenuSeparator(LumoraCore::CMenuWnd* pMenu);
// The picture items, a separator and "Copy", enabled as the selection and the picture under the mouse allow; the
// picture's file becomes *pPicPath.
void AddRecordPictureMenu(LumoraCore::CMenuWnd* pMenu, LumoraCore::CRichEditUI* pPane, bool bPicture, long nPicId,
                          const CUIString& strPath, CUIString* pPicPath);
// A context-menu item's picture command; false for an item that is none of them.
bool RunRecordMenuCommand(CRichEditUINotify* pClipboard, const CUIString& strItem, const CUIString& strPicPath);
// A command of the picture toolbar (add to faces, save as, view).
void RunPictureToolbarCommand(CRichEditUINotify* pClipboard, int nCommand, const CUIString& strPicPath);
