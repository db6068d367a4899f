/*
 * Adapts the shared screen layout editor to older-platform logins by overriding hooks of its base
 * class. Open hands OpenEditor a factory, so the base class decides when a new dialog is made.
 * When the section is switched on again, OnSectionOn reads the conference's stored layout, selects
 * its style and then lets PlaceStoredMembers fill the cells, which have to exist by then. Stored
 * positions hold just ids, so names come from the conference's current member list.
 */
#include "callmeeting/V4ConfCtrlVMPDlg.h"

#include <new>
#include <vector>

#include "CheckBoxUI.h"
#include "conference/ConfCtrlLogic.h"
#include "conference/ConfLogicText.h"
#include "confctrl/ConfCtrlVMPOption.h"
#include "confctrl/ConfCtrlVMPSubOption.h"
#include "confctrl/VmpLayouts.h"
#include "log/AppLog.h"

using namespace LumoraCore;

namespace {
const int kLayout25 = 60;

// Falls back from name to alias to number; the number is returned even when it is empty too.
const wchar_t* ShownName(const TConfMemberInfo& t)
{
    return t.achName[0] ? t.achName : (t.achAlias[0] ? t.achAlias : t.achE164);
}
}  // namespace

CV4ConfCtrlVMPDlg::CV4ConfCtrlVMPDlg() : CConfCtrlVMPDlg(SKIN_V4, 0) {}

CConfCtrlVMPDlg* CV4ConfCtrlVMPDlg::Open(HWND hOwner)
{
    return OpenEditor(hOwner, 0, +[]() -> CConfCtrlVMPDlg* { return new (std::nothrow) CV4ConfCtrlVMPDlg(); });
}

void CV4ConfCtrlVMPDlg::Init()
{
    CConfCtrlVMPDlg::Init();
    // Older-platform compositions carry no aliases; the box's state still goes with a start.
    if (CControlUI* pAlias = m_PaintManager.FindControl(L"ckShowAlian"))
        pAlias->SetVisible(false);
}

// The 25-cell layout keeps every place; leaving it, or going to a smaller id, compacts.
bool CV4ConfCtrlVMPDlg::KeepsPositions(int nOld, int nNew) const
{
    // For example, 5 to 9 and 9 to 60 return true, while 9 to 5, 60 to 9 and an unchanged 9 return
    // false.
    return nNew == kLayout25 || (nOld != kLayout25 && nOld < nNew);
}

CUIString CV4ConfCtrlVMPDlg::MemberKey(const TConfMemberInfo& t) const { return CUIString(t.achName); }

// Returns the number of positions the layout uses, counting those whose member or cell was not
// found; without a controller or a view it returns 0 and touches nothing.
int CV4ConfCtrlVMPDlg::PlaceStoredMembers(const TVmpParam& p)
{
    CConfCtrlLogic* pCtrl = CConfCtrlLogic::HasInstance() ? CConfCtrlLogic::Instance() : nullptr;
    CConfCtrlVMPOption* pView = GetView();
    if (!pCtrl || !pView)
        return 0;
    const std::vector<TConfMemberInfo> vtMembers = pCtrl->GetConfMemberList();
    const int n = UsedPositions(p);
    for (int k = 0; k < n; ++k)
    {
        const uint32_t dwMcu = p.atMember[k].dwMcuId, dwMt = p.atMember[k].dwTerId;
        const TConfMemberInfo* pFound = nullptr;
        for (const TConfMemberInfo& t : vtMembers)
            if (t.McuId == dwMcu && t.MtID == dwMt)
            {
                pFound = &t;
                break;
            }
        UiLog("[CV4ConfCtrlVMPDlg::SetVMPMemberPosInLyOption]:GetSubOptionShowDetail result:%d \n", pFound ? 1 : 0);
        if (!pFound)
            continue;
        // Stored position k belongs to cell k, so a member that was not found leaves its own cell
        // as it is and later members do not move up.
        CConfCtrlVMPSubOption* pCell = pView->GetCell(k);
        if (!pCell)
        {
            ConfLogF(L"[CV4ConfCtrlVMPDlg::EnableVMP()] m_pLyOption->GetItemAt( index ) return null,index = %d", k);
            continue;
        }
        pCell->SetMember(dwMcu, dwMt);
        pCell->SetMemberName(CUIString(ShownName(*pFound)));
        pCell->SetMemberTip(CUIString(pFound->achName));
    }
    UiLog("[CV4ConfCtrlVMPDlg::InitConfVMPParam]:当前的画面合成风格人数:%d \n", n);
    ConfLogF(L"[CV4ConfCtrlVMPDlg::InitConfVMPParam]:当前的画面合成风格人数:%d ,合成风格类型：%d", n, pView->GetLayout());
    return n;
}

// Switched on again, the editor shows the conference's own layout with its members.
void CV4ConfCtrlVMPDlg::OnSectionOn()
{
    CConfCtrlLogic* pCtrl = CConfCtrlLogic::HasInstance() ? CConfCtrlLogic::Instance() : nullptr;
    if (!pCtrl)
        return;
    TVmpParam p;
    pCtrl->GetVmpParam(p);
    // A style at or below VMP_LAYOUT_AUTO is not brought back; the editor keeps what it shows.
    if (p.emStyle <= VMP_LAYOUT_AUTO)
        return;
    const bool bFound = SelectStyleById(p.emStyle);
    UiLog("[CV4ConfCtrlVMPDlg::EnableVMP]:SetSelOptionBtnByConfStyle result:%d \n", bFound ? 1 : 0);
    if (bFound && GetView() && GetView()->GetCells())
        PlaceStoredMembers(p);
}
