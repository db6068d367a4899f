/*
 * Holds one preview cell's member and shows it through a picture, a name label and a close button,
 * with a background chosen by cell size and state. The owner tags the cell with its layout and
 * sets its fixed size, then calls ApplyCellSize or MakeAutoCell. Members are filled in after that,
 * ids before the tip. The mouse cursor itself serves as the signal that a member row is being
 * dragged over the cell.
 */
#include "confctrl/ConfCtrlVMPSubOption.h"

#include "PaintManagerUI.h"
#include "confctrl/MouseButtonUI.h"
#include "confctrl/MouseLabelUI.h"
#include "confctrl/VmpLayouts.h"
#include "controls/PictureUI.h"
#include "popup/LangText.h"

using namespace LumoraCore;

namespace {
const DWORD kCellBorder = 0xFF09A706;
const DWORD kNameColour = 0xFFFFFFFF;
const int kNameHeight = 18;
const int kCloseSide = 16;

void PlaceFloat(CControlUI* p, int x, int y, int cx, int cy)
{
    p->SetFloat(true);
    p->SetFixedXY({x, y});
    p->SetFixedWidth(cx);
    p->SetFixedHeight(cy);
}
}  // namespace

// LoadCursorW gives shared handles for system cursors, so DoEvent can compare them with GetCursor,
// and they need no destroying.
CConfCtrlVMPSubOption::CConfCtrlVMPSubOption()
    : m_dwMcuId(0), m_dwMtId(0), m_pPicture(new CPictureUI()), m_pName(new CMouseLabelUI()),
      m_pClose(new CMouseButtonUI()), m_bSelected(0), m_bHot(0), m_hWaitCursor(LoadCursorW(nullptr, IDC_WAIT)),
      m_hNoCursor(LoadCursorW(nullptr, IDC_NO))
{
    m_pPicture->SetLocalFileMode(true);
    m_pPicture->SetShowDefault(false);
    Add(m_pPicture);
    Add(m_pName);
    Add(m_pClose);
    SetBorderColor(kCellBorder);
    m_pClose->SetNormalImage(L"res='IDB_BTN_VMP_STYLE_CLOSE' restype='png'");
    m_pName->SetBkImage(L"res='IDB_VMP_STYLE_SUB_OPT_NAME_BK' restype='png' fade='224'");
    m_pPicture->SetVisible(false);
    m_pName->SetVisible(false);
    m_pClose->SetVisible(false);
}

void CConfCtrlVMPSubOption::DoEvent(TEventUI& event)
{
    // The automatic cell holds no member, so it swallows every event, before hover or drag
    // feedback can start.
    if (GetTag() == VMP_LAYOUT_AUTO)
        return;
    if (event.Type == EVT_MOUSEENTER)
    {
        if (!m_pName->GetText().IsEmpty())
            m_pClose->SetVisible(true);
        // A member row being dragged shows the no-entry cursor; over a cell it becomes the busy one.
        if (GetCursor() == m_hNoCursor)
        {
            SetCursor(m_hWaitCursor);
            SetHot(true);
        }
    }
    else if (event.Type == EVT_MOUSELEAVE)
    {
        // Moving onto the close button can also count as leaving the cell; the button stays while
        // the pointer is within it, or it could not be clicked.
        const RECT rcClose = m_pClose->GetPos();
        if (!PtInRect(&rcClose, event.ptMouse))
            m_pClose->SetVisible(false);
        // Puts the no-entry cursor back, so the next cell entered recognises the drag again.
        if (GetCursor() == m_hWaitCursor)
        {
            SetCursor(m_hNoCursor);
            SetHot(false);
        }
    }
    CContainerUI::DoEvent(event);
}

void CConfCtrlVMPSubOption::SetMember(uint32_t dwMcuId, uint32_t dwMtId)
{
    m_dwMcuId = dwMcuId;
    m_dwMtId = dwMtId;
}

void CConfCtrlVMPSubOption::GetMember(uint32_t& dwMcuId, uint32_t& dwMtId) const
{
    dwMcuId = m_dwMcuId;
    dwMtId = m_dwMtId;
}

void CConfCtrlVMPSubOption::SetMemberName(const CUIString& strName)
{
    if (strName.IsEmpty() || GetTag() == VMP_LAYOUT_AUTO)
        return;
    m_strName = strName;
    m_pName->SetText(strName);
    m_pName->SetVisible(true);
}

void CConfCtrlVMPSubOption::SetMemberTip(const CUIString& strTip)
{
    // Needs SetMember first: while both ids are zero the tip is dropped and the picture stays
    // hidden.
    if (IsEmpty())
        return;
    m_strTip = strTip;
    m_pPicture->SetShowDefault(true);
    m_pPicture->SetPicName(static_cast<const wchar_t*>(strTip));
    m_pPicture->SetVisible(true);
}

void CConfCtrlVMPSubOption::ClearMember()
{
    // Zero in both ids is what IsEmpty tests. Selection and background are left as they are.
    m_dwMcuId = m_dwMtId = 0;
    m_strTip.Empty();
    m_strName.Empty();
    m_pName->SetText(L"");
    m_pName->SetVisible(false);
    m_pClose->SetVisible(false);
    m_pPicture->SetVisible(false);
}

void CConfCtrlVMPSubOption::SetSelected(bool bSelected)
{
    if (IsSelected() == bSelected)
        return;
    m_bSelected = bSelected ? 1 : 0;
    SetBkImage(bSelected ? m_strSelectedImage : m_strNormalImage);
}

void CConfCtrlVMPSubOption::SetHot(bool bHot)
{
    if (IsHot() == bHot)
        return;
    m_bHot = bHot ? 1 : 0;
    // A selected cell already shows the selected image and must keep it when the drag moves on, so
    // only the flag changes.
    if (!IsSelected())
        SetBkImage(bHot ? m_strSelectedImage : m_strNormalImage);
}

void CConfCtrlVMPSubOption::ShowCloseButton(bool bShow) { m_pClose->SetVisible(bShow); }

void CConfCtrlVMPSubOption::ApplyCellSize()
{
    const int w = GetFixedWidth(), h = GetFixedHeight();
    // The image name carries the size, so the resources must hold a normal and a selected picture
    // for every cell size in the table.
    m_strNormalImage.Format(L"res='IDB_VMP_STYLE_OPT_BK_NOR_%d_%d' restype='png'", w, h);
    m_strSelectedImage.Format(L"res='IDB_VMP_STYLE_OPT_BK_SEL_%d_%d' restype='png'", w, h);
    SetBkImage(m_strNormalImage);
    const int s = VmpAvatarSize(w, h);
    PlaceFloat(m_pPicture, (w - s) / 2, (h - s) / 2, s, s);
    // In a cell 100 wide and 80 high, the name runs from x 1 to 99 and y 61 to 79, and the close
    // button from x 83 to 99, leaving a one-pixel rim.
    PlaceFloat(m_pName, 1, h - 19, w - 2, kNameHeight);
    m_pName->SetText(L"");
    m_pName->SetTextStyle(DT_CENTER);
    m_pName->SetTextPadding({0, 2, 0, 0});
    m_pName->SetTextColor(kNameColour);
    PlaceFloat(m_pClose, w - 17, 1, kCloseSide, kCloseSide);
}

void CConfCtrlVMPSubOption::MakeAutoCell()
{
    m_pPicture->SetVisible(false);
    m_pName->SetVisible(false);
    m_pClose->SetVisible(false);
    CLabelUI* pTip = new CLabelUI();
    pTip->SetName(L"LabAutoVMPTip");
    pTip->SetBkColor(0xFFFFFFFF);
    pTip->SetText(LangText(L"STRING_AUTO_VMP"));
    pTip->SetTextStyle(DT_CENTER | DT_VCENTER);
    pTip->SetFont(1);
    // Each call adds another label, so this is meant to run once per cell; SetLayout makes fresh
    // cells each time.
    Add(pTip);
    PlaceFloat(pTip, 0, 0, GetFixedWidth(), GetFixedHeight());
}
