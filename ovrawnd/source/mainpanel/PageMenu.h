#pragma once
#include <windows.h>

namespace LumoraCore {
class CControlUI;
class CMenuElementUI;
class CMenuWnd;
class CPaintManagerUI;
}  // namespace LumoraCore

// The tab pages' run-time menus: the empty menu layout opened at the cursor,
// to be filled with rows of 32 pixels; it frees itself when it closes.
LumoraCore::CMenuWnd* OpenPageMenu(LumoraCore::CPaintManagerUI* pManager, HWND hOwner);
// The same opened at a point of the screen, with the menu library's alignment flags.
LumoraCore::CMenuWnd* OpenPageMenuAt(LumoraCore::CPaintManagerUI* pManager, HWND hOwner, POINT pt, DWORD dwFlags);
// A row named by its command, with its shown text and the object it acts on.
LumoraCore::CMenuElementUI* NewPageMenuItem(LPCWSTR pszName, LPCWSTR pszText, UINT_PTR tag);
// A row that opens its child rows as a sub-menu, with the arrow background.
LumoraCore::CMenuElementUI* NewPageMenuParent(LPCWSTR pszName, LPCWSTR pszText);
// The thin line between groups of rows.
LumoraCore::CControlUI* NewPageMenuSeparator();
