// The conference receiver's template-list, detail, save and delete
// notifications and the virtual-room types: the call-meeting logic takes them.
// The template answers have no names of their own to trace, and stay unhandled.
#include "receiver/ConfMsgRecver.h"

#include "VerAdeConfMsg.h"
#include "callmeeting/CallMeetingLogic.h"

LRESULT CConfMsgRecver::OnTemplateListFin(WPARAM wParam, LPARAM lParam, bool& bHandled)
{
    bHandled = false;
    CCallMeetingLogic::Instance().NotifyTemplatesChanged(wParam, lParam);
    return 0;
}

LRESULT CConfMsgRecver::OnSaveTemplateOk(WPARAM, LPARAM lParam, bool& bHandled)
{
    bHandled = false;
    CCallMeetingLogic::Instance().NotifyAddTemplateResult(true, lParam);
    return 0;
}

LRESULT CConfMsgRecver::OnSaveTemplateFail(WPARAM, LPARAM lParam, bool& bHandled)
{
    bHandled = false;
    CCallMeetingLogic::Instance().NotifyAddTemplateResult(false, lParam);
    return 0;
}

LRESULT CConfMsgRecver::OnDeleteTemplateOk(WPARAM, LPARAM lParam, bool& bHandled)
{
    bHandled = false;
    CCallMeetingLogic::Instance().NotifyDeleteTemplateResult(true, lParam);
    return 0;
}

LRESULT CConfMsgRecver::OnDeleteTemplateFail(WPARAM, LPARAM lParam, bool& bHandled)
{
    bHandled = false;
    CCallMeetingLogic::Instance().NotifyDeleteTemplateResult(false, lParam);
    return 0;
}

LRESULT CConfMsgRecver::OnTemplateDetail(WPARAM wParam, LPARAM lParam, bool& bHandled)
{
    bHandled = false;
    // The conference module sends the record the flag names, whole.
    const bool bPersonal = lParam == 1;
    CCallMeetingLogic::Instance().OnTemplateDetail(reinterpret_cast<const void*>(wParam),
                                                   bPersonal ? sizeof(TPerTemplateDetail) : sizeof(TPubTemplateDetail),
                                                   bPersonal);
    return 0;
}

LRESULT CConfMsgRecver::OnVirtualConfRes(WPARAM wParam, LPARAM, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_VIRTUAL_CONF_RES");
    if (wParam)
        CCallMeetingLogic::Instance().SetRoomTypes(*reinterpret_cast<const TRoomTypeList*>(wParam));
    return 0;
}
