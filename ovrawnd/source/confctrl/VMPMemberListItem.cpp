/*
 * Builds a member row and turns mouse events into a drag. A left press arms it, a move past the
 * threshold sends MSG_DRAG_BEGIN, further moves send MSG_DRAG_MOVING, and the release sends
 * MSG_DRAG_OVER with the member's two ids. Once begun, the drag is marked by the mouse cursor and
 * not by a field: the wait and no-entry cursors both mean that one is running.
 */
#include "confctrl/VMPMemberListItem.h"

#include <cstdlib>

#include "PaintManagerUI.h"
#include "confctrl/ListRowEvents.h"
#include "confctrl/MouseLabelUI.h"
#include "confctrl/MousePictureUI.h"

using namespace LumoraCore;

namespace {
const DWORD kRowNameOn = 0xFF323232;
const DWORD kRowNameOff = 0xFFF0F0F0;

void PlaceRowChild(CControlUI* p, int x, int y, int cx, int cy)
{
    p->SetFloat(true);
    p->SetFixedXY({x, y});
    p->SetFixedWidth(cx);
    p->SetFixedHeight(cy);
}
}  // namespace

CVMPMemberListItem::CVMPMemberListItem()
    : m_dwMcuId(0), m_dwMtId(0), m_bPressed(0), m_ptPress{0, 0}, m_hNoCursor(LoadCursorW(nullptr, IDC_NO)),
      m_hWaitCursor(LoadCursorW(nullptr, IDC_WAIT)), m_hOldCursor(nullptr), m_pAvatar(nullptr), m_pName(nullptr),
      m_pRole(nullptr)
{
}

void CVMPMemberListItem::InitItem(uint32_t dwMcuId, uint32_t dwMtId, const CUIString& strName,
                                  const CUIString& strXmppId, bool bChairman, bool bSpeaker)
{
    // Leaving here keeps the child pointers null, which is why GetShowName and SetItemEnabled test
    // them.
    if (!dwMcuId || !dwMtId)
        return;
    m_dwMcuId = dwMcuId;
    m_dwMtId = dwMtId;
    m_pAvatar = new CMousePictureUI();
    Add(m_pAvatar);
    PlaceRowChild(m_pAvatar, 18, 6, 32, 32);
    m_pName = new CMouseLabelUI();
    Add(m_pName);
    PlaceRowChild(m_pName, 60, 0, 60, ROW_HEIGHT);
    m_pName->SetAttribute(L"align", L"left");
    m_pName->SetAttribute(L"endellipsis", L"true");
    m_pName->SetAttribute(L"font", L"1");
    const wchar_t* pszMark = nullptr;
    // The double role has a picture of its own, so it is tested before the single ones. With
    // neither role no mark is made and m_pRole stays null.
    if (bChairman && bSpeaker)
        pszMark = L"res='IDB_LABEL_VMP_STYLE_SPEAK_AND_CHAIR' restype='png'";
    else if (bChairman)
        pszMark = L"res='IDB_LABEL_VMP_STYLE_CHAIR' restype='png'";
    else if (bSpeaker)
        pszMark = L"res='IDB_LABEL_VMP_STYLE_SPEAK' restype='png'";
    if (pszMark)
    {
        m_pRole = new CMouseLabelUI();
        Add(m_pRole);
        PlaceRowChild(m_pRole, 125, 12, 23, 22);
        m_pRole->SetBkImage(pszMark);
    }
    m_strXmppId = strXmppId;
    m_pAvatar->SetPicName(static_cast<const wchar_t*>(strXmppId));
    m_pName->SetText(strName);
    m_pName->SetToolTip(strName);
    // The list body shares its height among rows without a fixed one, past their maximum.
    SetFixedHeight(ROW_HEIGHT);
    SetMinHeight(ROW_HEIGHT);
    SetMaxHeight(ROW_HEIGHT);
}

void CVMPMemberListItem::GetLabel(uint32_t& dwMcuId, uint32_t& dwMtId) const
{
    dwMcuId = m_dwMcuId;
    dwMtId = m_dwMtId;
}

CUIString CVMPMemberListItem::GetShowName() const
{
    return m_pName ? CUIString(m_pName->GetText().GetData()) : CUIString();
}

// Changes looks only; IsEnabled, which DoEvent asks before a press or a highlight, is left as it
// was.
void CVMPMemberListItem::SetItemEnabled(bool bEnabled)
{
    if (m_pRole)
        m_pRole->SetVisible(bEnabled);
    if (m_pName)
        m_pName->SetTextColor(bEnabled ? kRowNameOn : kRowNameOff);
    if (m_pAvatar)
        m_pAvatar->SetGray(!bEnabled);
    Invalidate();
}

// Windows hands out one shared handle for each predefined cursor, so comparing handles works
// across rows.
bool CVMPMemberListItem::IsDragCursor() const
{
    const HCURSOR h = GetCursor();
    return h == m_hWaitCursor || h == m_hNoCursor;
}

void CVMPMemberListItem::DoEvent(TEventUI& event)
{
    // Takes mouse events of a row whose mouse is off, Return on an enabled row and every double
    // click, so the cases below see none of these.
    if (HandleCommonRowEvent(this, event))
        return;
    switch (event.Type)
    {
    case EVT_BUTTONDOWN:
    case EVT_RBUTTONDOWN:
        if (IsEnabled())
        {
            // The notice goes out before the row is selected, so a listener still finds the
            // earlier selection.
            if (m_pManager)
                m_pManager->SendNotify(this, L"itemclick");
            Select(true);
            Invalidate();
            if (event.Type == EVT_BUTTONDOWN)
            {
                // Only the left button arms a drag, and only on an enabled row.
                m_bPressed = 1;
                m_ptPress = event.ptMouse;
            }
        }
        return;
    case EVT_BUTTONUP:
        m_bPressed = 0;
        if (IsDragCursor())
        {
            SetCursor(m_hOldCursor);
            // The pair is read during the call only.
            uint32_t adwLabel[2] = {m_dwMcuId, m_dwMtId};
            if (m_pManager)
                m_pManager->SendNotify(this, MSG_DRAG_OVER, MAKEWPARAM(event.ptMouse.x, event.ptMouse.y),
                                       reinterpret_cast<LPARAM>(adwLabel));
        }
        return;
    case EVT_MOUSEMOVE:
        if (m_bPressed)
        {
            // Either axis is enough to start. After a press at (30, 100), a move to (40, 110) is
            // still within 10, while (41, 100) begins the drag.
            if (std::abs(event.ptMouse.x - m_ptPress.x) <= DRAG_THRESHOLD &&
                std::abs(event.ptMouse.y - m_ptPress.y) <= DRAG_THRESHOLD)
                return;
            m_hOldCursor = SetCursor(m_hWaitCursor);
            // Disarming here sends later moves to the branch below, so MSG_DRAG_BEGIN goes out
            // once for each press.
            m_bPressed = 0;
            const RECT rc = GetPos();
            // The offset from the press point to the row's corner. A row at (0, 90) pressed at
            // (30, 100) gives -30 and -10; they travel as the words 65506 and 65526, so the
            // receiver must cast them back to short.
            const short dx = static_cast<short>(rc.left - m_ptPress.x);
            const short dy = static_cast<short>(rc.top - m_ptPress.y);
            if (m_pManager)
                m_pManager->SendNotify(this, MSG_DRAG_BEGIN, MAKEWPARAM(static_cast<WORD>(dx), static_cast<WORD>(dy)),
                                       MAKELPARAM(rc.right - rc.left, rc.bottom - rc.top));
        }
        else if (IsDragCursor() && m_pManager)
            m_pManager->SendNotify(this, MSG_DRAG_MOVING);
        return;
    case EVT_RBUTTONUP:
        // The right button ends a drag without a drop; the window hides the row's picture.
        if (IsDragCursor())
            SetCursor(m_hOldCursor);
        // Sent for every right release, with or without a drag, so a listener cannot take it as
        // the sign of one.
        if (m_pManager)
            m_pManager->SendNotify(this, L"rbuttonup");
        return;
    case EVT_MOUSEENTER:
        if (IsEnabled())
        {
            m_uButtonState |= STATE_HOT;
            Invalidate();
        }
        // During a drag the cursor is the wait one over a row and the no-entry one after leaving
        // it; both still count as dragging.
        if (GetCursor() == m_hNoCursor)
            SetCursor(m_hWaitCursor);
        return;
    case EVT_MOUSELEAVE:
        if (m_uButtonState & STATE_HOT)
        {
            m_uButtonState &= ~STATE_HOT;
            Invalidate();
        }
        if (GetCursor() == m_hWaitCursor)
            SetCursor(m_hNoCursor);
        return;
    default:
        break;
    }
    // What has no case above goes to the list, such as a key other than Return, or Return on a
    // disabled row.
    if (m_pOwner)
        m_pOwner->DoEvent(event);
    else
        CControlUI::DoEvent(event);
}
