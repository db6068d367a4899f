// Painting and repaint helpers shared by the list's row classes.
#pragma once
#include "ControlUI.h"
#include "IListUI.h"

namespace LumoraCore {
namespace ListRow {

// Repaints only the part of the row that its parent's client area shows.
void Invalidate(CControlUI* pRow);
// Whether rc lies outside what the row's parent and its ancestors show.
bool OutOfSight(CControlUI* pRow, const RECT& rc);

struct BkImages {
    CStdString* pOwnBkImage;        // the row's own background image (cleared on failure)
    const CStdString* pOwnSelected;  // container rows: tried before the record's selected image
    const CStdString* pOwnHot;       // container rows: tried before the record's hot image
};

// Background colour, state images and bottom line from the owner's record.
void DrawBk(HDC hDC, CControlUI* pRow, IListOwnerUI* pOwner, int iIndex, bool bSelected, UINT uButtonState,
            const BkImages& images);

// The row's text (one cell) in the record's colours for its state.
DWORD TextColor(const TListInfoUI* pInfo, bool bEnabled, bool bSelected, UINT uButtonState);
void DrawText(HDC hDC, CControlUI* pRow, const TListInfoUI* pInfo, RECT rc, LPCWSTR pstrText, DWORD color);

}  // namespace ListRow
}  // namespace LumoraCore
