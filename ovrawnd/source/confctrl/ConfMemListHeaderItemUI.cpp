/*
 * Handles the mouse for a column title, reporting a press as "headerclick" and keeping the pushed
 * and hot state bits for painting. Presses on or near the separator are dropped here, so they
 * neither notify nor start a drag.
 */
#include "confctrl/ConfMemListHeaderItemUI.h"

#include "PaintManagerUI.h"

using namespace LumoraCore;

namespace {
// The press zone of the separator reaches this far into the cell.
const int kSepSlack = 4;
}  // namespace

CConfMemListHeaderItemUI::CConfMemListHeaderItemUI()
{
    SetSepImage(L"res='IDB_CONF_CTRL_HEADER_SEP' restype='png' dest='0,0,4,28'");
}

void CConfMemListHeaderItemUI::DoEvent(TEventUI& event)
{
    // With the mouse disabled, the parent gets the event as if the title were not there.
    if (!IsMouseEnabled() && event.Type >= EVT__MOUSEBEGIN && event.Type <= EVT__MOUSEEND)
    {
        if (GetParent())
            GetParent()->DoEvent(event);
        else
            CControlUI::DoEvent(event);
        return;
    }
    switch (event.Type)
    {
    case EVT_SETFOCUS:
    case EVT_KILLFOCUS:
        Invalidate();
        return;
    case EVT_BUTTONDOWN:
    // Windows reports the second press of a quick pair as a double click, so handling both
    // notifies once per press.
    case EVT_DBLCLICK:
    {
        if (!IsEnabled())
            return;
        RECT rcSep = GetThumbRect();
        // The sign of the width tells which side the separator is on, and the zone grows inward
        // from there: one spanning x 96 to 100 becomes 92 to 100.
        if (GetSepWidth() >= 0)
            rcSep.left -= kSepSlack;
        else
            rcSep.right += kSepSlack;
        if (::PtInRect(&rcSep, event.ptMouse))
            return;
        m_uButtonState |= STATE_PUSHED;
        if (m_pManager)
            m_pManager->SendNotify(this, L"headerclick");
        Invalidate();
        return;
    }
    case EVT_BUTTONUP:
        // Cleared even when the title was disabled during the press, so it cannot stay drawn as
        // pushed.
        m_uButtonState &= ~STATE_PUSHED;
        Invalidate();
        return;
    case EVT_MOUSEENTER:
        m_uButtonState |= STATE_HOT;
        Invalidate();
        return;
    case EVT_MOUSELEAVE:
        m_uButtonState &= ~STATE_HOT;
        Invalidate();
        return;
    default:
        break;
    }
    CControlUI::DoEvent(event);
}
