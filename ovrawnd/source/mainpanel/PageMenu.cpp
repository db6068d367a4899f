/*
 * Builds pop-up menus at run time from one empty layout plus rows made by small factory functions.
 * A caller opens the menu first, at the cursor or at a given point, and then adds rows to the
 * window it gets back.
 */
#include "mainpanel/PageMenu.h"

#include <new>

#include "MenuElementUI.h"
#include "MenuWnd.h"
#include "PaintManagerUI.h"
#include "STRINGorID.h"

using namespace LumoraCore;

namespace {

const UINT kPageMenuLayout = 1465;
const int kPageMenuItemHeight = 32;

}  // namespace

CMenuWnd* OpenPageMenu(CPaintManagerUI* pManager, HWND hOwner)
{
    // Zeroed first, so a failed cursor query opens the menu at the screen origin and not at a
    // random point.
    POINT pt = {};
    GetCursorPos(&pt);
    return OpenPageMenuAt(pManager, hOwner, pt, MENU_ALIGN_LEFT | MENU_ALIGN_TOP);
}

CMenuWnd* OpenPageMenuAt(CPaintManagerUI* pManager, HWND hOwner, POINT pt, DWORD dwFlags)
{
    if (!pManager)
        return nullptr;
    CMenuWnd* pMenu = new (std::nothrow) CMenuWnd(STRINGorID(kPageMenuLayout), L"xml", pManager);
    // The non-throwing new makes this test meaningful: callers must expect null here as well as
    // for a missing paint manager.
    if (!pMenu)
        return nullptr;
    pMenu->TrackPopupMenu(dwFlags, pt, hOwner);
    return pMenu;
}

CMenuElementUI* NewPageMenuItem(LPCWSTR pszName, LPCWSTR pszText, UINT_PTR tag)
{
    CMenuElementUI* pItem = new CMenuElementUI();
    pItem->SetName(pszName);
    pItem->SetText(pszText);
    pItem->SetFixedHeight(kPageMenuItemHeight);
    pItem->SetTag(tag);
    return pItem;
}

CMenuElementUI* NewPageMenuParent(LPCWSTR pszName, LPCWSTR pszText)
{
    // The tag is 0 because a parent row has no object to act on.
    CMenuElementUI* p = NewPageMenuItem(pszName, pszText, 0);
    p->SetBkImage(L"res='IDB_PARENT_MENU_ITEM_NORMAL_BK' restype='png' corner='0,0,20,0'");
    p->SetSelectedBkImage(L"res='IDB_PARENT_MENU_ITEM_HOT_BK' restype='png' corner='0,0,20,0'");
    return p;
}

CControlUI* NewPageMenuSeparator()
{
    CControlUI* p = new CControlUI();
    p->SetName(L"Separator");
    p->SetFixedHeight(1);
    p->SetBkImage(L"res='IDB_MENU_SEPERATOR_LINE' restype='png'");
    return p;
}
