/*
 * Opens the create-conference and add-contact dialogs on behalf of several pages. A new conference
 * first runs through a chain of early returns, then has its meeting data set up, may ask the user
 * to leave a live stream or a playback, and opens the dialog last. Opening with a template goes
 * straight to the same set-up step and then to the dialog. Both add-contact entries share one
 * template function over two dialog singletons.
 */
#include "app/OvrawndApp.h"
#include "mainpanel/MoreActions.h"

#include "ContactRecords.h"
#include "callmeeting/CallMeetingLogic.h"
#include "conference/ConfLogic.h"
#include "v4/V4AddContactDlg.h"
#include "mainframe/MainLogic.h"
#include "mainframe/MtcSeam.h"
#include "organization/dialogs/AddContactDlg.h"
#include "popup/LangText.h"
#include "popup/MessageBoxDlg.h"
#include "popup/TipMsgBox.h"
#include "system/TextHelpers.h"
#include "video/LiveState.h"

namespace {

const DWORD kMoreDialogStyle = 0x80CC0000;

HWND MainWnd() { return g_pMainLogic ? g_pMainLogic->GetMainWnd() : nullptr; }

bool IsV4Login() { return GetMtcSeam().GetLoginPlatformType() == 1; }

void Refuse(const wchar_t* pszKey)
{
    // Without the main logic the refusal is silent, but the caller still returns, so the action
    // stays refused.
    if (g_pMainLogic)
        g_pMainLogic->ShowTipMsgBox(LangText(pszKey), false, MainWnd());
}

void RefuseForCall(const wchar_t* pszKey)
{
    if (CConfLogic* pConf = CConfLogic::Instance())
        pConf->ShowTipMsg(LangText(pszKey), MainWnd());
}

bool OwnSatelliteRight()
{
    const TAccountInfo* pSelf = GetMtcSeam().GetSelfDetailInfo();
    return pSelf && pSelf->bEnableSatellite != 0;
}

void PrepareCallMeeting(int nTemplate, const CUIString& strName)
{
    CCallMeetingLogic& logic = CCallMeetingLogic::Instance();
    logic.SetupCallMeeting(true, OwnSatelliteRight(), nTemplate, strName);
    // The template list matters here just for a login of platform type 1, and it is requested
    // again only while it is not marked as loaded.
    if (IsV4Login() && !logic.IsTemplateListLoaded())
        logic.LoadTemplateList();
}

// OK (1) goes on; any other answer, a closed box included, stops.
bool AskToQuit(const wchar_t* pszKey)
{
    CMessageBoxDlg box;
    box.SetAutoClose(false);
    box.SetMessage(LangText(pszKey), LangText(L"STRING_TIP"), MainWnd(), 1);
    // A box that cannot be created counts as a no, so the live stream or playback goes on and no
    // conference dialog opens.
    if (!box.Create(MainWnd(), LangText(L"STRING_TIP"), kMoreDialogStyle, WS_EX_TOOLWINDOW))
        return false;
    box.CenterWindow();
    return box.ShowModal() == MSGBOX_RESULT_OK;
}

template <class TDialog>
void ToggleAddContact(TDialog* pDlg)
{
    if (!pDlg)
        return;
    HWND hWnd = pDlg->GetHWND();
    if (hWnd && IsWindow(hWnd) && IsWindowVisible(hWnd))
        ::ShowWindow(hWnd, SW_HIDE);
    // The dialog object can outlive its window. A handle that fails IsWindow leads to a new
    // window, and the handle is then read again because the old value must not reach the final
    // ShowWindow.
    if (!hWnd || !IsWindow(hWnd))
    {
        if (!pDlg->Create(MainWnd(), LangText(L"STRING_ADD_CONTACT"), kMoreDialogStyle, WS_EX_WINDOWEDGE))
            return;
        pDlg->CenterWindow();
        hWnd = pDlg->GetHWND();
    }
    ::ShowWindow(hWnd, SW_SHOWNORMAL);
}

}  // namespace

void CheckAndCreateConf()
{
    IMtcSeam& seam = GetMtcSeam();
    if (GetTerminalType() == L"statelliteVL")
        return Refuse(L"STRING_ND_CREATE_CONF_TIP");
    if (seam.IsAccountValidated())
        return Refuse(L"STRING_GUEST_CREATE_CONF_TIP");
    // A login of platform type 1 passes even without the conference right; other logins need it.
    if (!seam.HasConfRight() && !IsV4Login())
        return Refuse(L"STRING_CREATE_CONF_TIP");
    if (!seam.IsGKConnected())
        return RefuseForCall(L"STRING_CONF_UNAVAILABLE_RETRY_LATER");
    if (seam.IsCalling())
        return RefuseForCall(L"STRING_RETRAY_AFTER_CANCEL_CALLING");
    if (seam.IsWaitAnswer())
        return RefuseForCall(L"STRING_RETRAY_AFTER_CANCEL_CALLED");
    if (seam.IsInConf())
        return RefuseForCall(L"STRING_RETRAY_AFTER_QIUT_CONF");
    if (seam.IsUpdateDownloading())
        return RefuseForCall(L"STRING_UPDATE_DISABLE_CONF_CREATE");
    PrepareCallMeeting(0, CUIString());
    if (CLiveState::IsWatching())
    {
        if (!AskToQuit(L"STRING_QUIT_LIVE_TO_CREATE_CONF"))
            return;
        CLiveState::StopLive();
    }
    if (CVodPlayState::IsPlaying())
    {
        if (!AskToQuit(L"STRING_QUIT_PLAY_TO_CREATE_CONF"))
            return;
        CVodPlayState::StopVod();
    }
    if (!g_pMainLogic)
        return;
    // With no free virtual room the user gets a notice instead of the dialog, though the stream or
    // playback was already stopped.
    if (seam.HasFreeVirtualRoom())
        g_pMainLogic->OpenCreateConfDlg();
    else
        g_pMainLogic->ShowPopNotify(LangText(L"STRING_VCONF_ERR_ALL_ROOM_USED"), LangText(L"STRING_TIP"), 2, 3000);
}

void OpenCreateConfDlgWithTemplate(int nTemplate, const CUIString& strName)
{
    PrepareCallMeeting(nTemplate, strName);
    if (g_pMainLogic)
        g_pMainLogic->OpenCreateConfDlg();
}

void OpenAddContactDlg() { ToggleAddContact(CAddContactDlg::Instance()); }

void OpenV4AddContactDlg() { ToggleAddContact(CV4AddContactDlg::Instance()); }
