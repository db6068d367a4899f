// The call logic's operations whose windows are not built yet: each notes its
// call so that what the receiver asked of them can be read back.
#include "conference/ConfLogic.h"

#include "log/StandInLog.h"

namespace {
int g_bDynPwdError = 0;
}

void SetDynPwdErrorFlag(int bError) { g_bDynPwdError = bError ? 1 : 0; }
int GetDynPwdErrorFlag() { return g_bDynPwdError; }

void CConfLogic::MtChanged(WPARAM, LPARAM) { NoteStandInCall("CConfLogic::MtChanged"); }
void CConfLogic::ConfPwdMsg(WPARAM, LPARAM) { NoteStandInCall("CConfLogic::ConfPwdMsg"); }
void CConfLogic::NeedDynPwdMsg(WPARAM, LPARAM) { NoteStandInCall("CConfLogic::NeedDynPwdMsg"); }
void CConfLogic::CancelDynPwdMsg(WPARAM, LPARAM) { NoteStandInCall("CConfLogic::CancelDynPwdMsg"); }

void CConfLogic::ShowDualTipPopup(BOOL bShow, const CUIString&)
{
    NoteStandInCall("CConfLogic::ShowDualTipPopup");
    if (!bShow)
        HideDualTipPopup();
}
