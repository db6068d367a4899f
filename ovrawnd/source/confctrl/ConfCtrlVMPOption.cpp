/*
 * Builds the layout preview as child cells taken from the layout table, and turns clicks on them
 * into selection or removal of a member. SetLayout drops the old cells, makes new ones and places
 * them; the hit test and the click handler then walk those same children. A cell's index is also
 * its index in the table.
 */
#include "confctrl/ConfCtrlVMPOption.h"

#include "conference/ConfCtrlLogic.h"
#include "confctrl/ConfCtrlVMPSubOption.h"
#include "confctrl/MouseButtonUI.h"
#include "confctrl/MouseLabelUI.h"
#include "confctrl/VmpLayouts.h"
#include "controls/PictureUI.h"

using namespace LumoraCore;

void CConfCtrlVMPOption::SetLayout(int nLayout)
{
    RemoveAll();
    // Must be set before BuildLayout, which looks the table up by this field. A layout the table
    // lacks gives zero cells and leaves the preview empty.
    m_nLayout = nLayout;
    CreateCells(nLayout);
    BuildLayout();
}

int CConfCtrlVMPOption::GetCellCount(int nLayout)
{
    const TVmpLayout* p = FindVmpLayout(nLayout);
    return p ? p->nCells : 0;
}

CConfCtrlVMPSubOption* CConfCtrlVMPOption::GetCell(int nIndex) const
{
    return static_cast<CConfCtrlVMPSubOption*>(GetItemAt(nIndex));
}

void CConfCtrlVMPOption::CreateCells(int nLayout)
{
    for (int i = 0, n = GetCellCount(nLayout); i < n; ++i)
    {
        CConfCtrlVMPSubOption* pCell = new CConfCtrlVMPSubOption();
        // The cell compares this tag with the automatic layout to refuse names and ignore events.
        pCell->SetTag(static_cast<UINT_PTR>(nLayout));
        Add(pCell);
        pCell->SetFloat(true);
    }
}

void CConfCtrlVMPOption::BuildLayout()
{
    const TVmpLayout* pLayout = FindVmpLayout(m_nLayout);
    if (!pLayout)
        return;
    for (int i = 0; i < pLayout->nCells && i < GetCount(); ++i)
    {
        CConfCtrlVMPSubOption* pCell = GetCell(i);
        const TVmpCellRect& rc = pLayout->aCells[i];
        // Position and size come first, because ApplyCellSize and MakeAutoCell read the fixed size
        // back.
        pCell->SetFixedXY({rc.x, rc.y});
        pCell->SetFixedWidth(rc.w);
        pCell->SetFixedHeight(rc.h);
        if (m_nLayout == VMP_LAYOUT_AUTO)
            pCell->MakeAutoCell();
        else
            pCell->ApplyCellSize();
        pCell->SetVisible(true);
    }
    NeedUpdate();
}

CConfCtrlVMPSubOption* CConfCtrlVMPOption::CellAt(POINT pt) const
{
    // Walks from the last cell down, so where cell 5 lies over cell 0, cell 5 is found.
    for (int i = GetCount() - 1; i >= 0; --i)
    {
        CConfCtrlVMPSubOption* pCell = GetCell(i);
        const RECT rc = pCell->GetPos();
        if (PtInRect(&rc, pt))
            return pCell;
    }
    return nullptr;
}

bool CConfCtrlVMPOption::OnClick(const TNotifyUI& msg)
{
    if (m_nLayout == VMP_LAYOUT_AUTO)
        return true;
    CControlUI* pSender = msg.pOrigSender ? msg.pOrigSender : msg.pSender;
    for (int i = 0; i < GetCount(); ++i)
    {
        CConfCtrlVMPSubOption* pCell = GetCell(i);
        if (pSender == pCell->GetCloseButton())
        {
            pCell->ClearMember();
            // The cell is already empty when the dialog gets this, and SendMessageW returns only
            // once the dialog has handled it.
            if (CConfCtrlLogic::HasInstance())
                if (HWND hDlg = CConfCtrlLogic::Instance()->GetVmpDlgWnd())
                    SendMessageW(hDlg, WM_VMP_CELL_CLEARED, 0, 0);
            return true;
        }
        if (pSender == pCell || pSender == pCell->GetPicture() || pSender == pCell->GetNameLabel())
        {
            for (int j = 0; j < GetCount(); ++j)
                GetCell(j)->SetSelected(false);
            pCell->SetSelected(true);
            return false;
        }
    }
    return false;
}
