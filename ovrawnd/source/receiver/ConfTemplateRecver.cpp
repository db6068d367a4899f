// The conference receiver's template-list, save and delete notifications:
// the call-meeting logic takes them. The template detail (12094) and the room
// types (12114) wait until the conference module's records for them and the
// client's agree in size; a pointer without a length cannot be read safely.
#include "receiver/ConfMsgRecver.h"

#include "VerAdeConfMsg.h"
#include "callmeeting/CallMeetingLogic.h"

LRESULT CConfMsgRecver::OnTemplateListFin(WPARAM wParam, LPARAM lParam, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_TEMPLATE_LIST_FIN");
    CCallMeetingLogic::Instance().NotifyTemplatesChanged(wParam, lParam);
    return 0;
}

LRESULT CConfMsgRecver::OnSaveTemplateOk(WPARAM, LPARAM lParam, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_SAVE_TEMPLATE_OK");
    CCallMeetingLogic::Instance().NotifyAddTemplateResult(true, lParam);
    return 0;
}

LRESULT CConfMsgRecver::OnSaveTemplateFail(WPARAM, LPARAM lParam, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_SAVE_TEMPLATE_FAIL");
    CCallMeetingLogic::Instance().NotifyAddTemplateResult(false, lParam);
    return 0;
}

LRESULT CConfMsgRecver::OnDeleteTemplateOk(WPARAM, LPARAM lParam, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_DELETE_TEMPLATE_OK");
    CCallMeetingLogic::Instance().NotifyDeleteTemplateResult(true, lParam);
    return 0;
}

LRESULT CConfMsgRecver::OnDeleteTemplateFail(WPARAM, LPARAM lParam, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_DELETE_TEMPLATE_FAIL");
    CCallMeetingLogic::Instance().NotifyDeleteTemplateResult(false, lParam);
    return 0;
}
