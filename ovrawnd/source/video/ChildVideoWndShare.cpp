// Dual-stream sharing in the video view: stopping, the indications of sending and receiving, and timer 289
// following a shared window into its presentation window and stopping when it is gone.
#include "video/ChildVideoWnd.h"

#include "ContainerUI.h"
#include "IMtcConf.h"
#include "IMtcConfig.h"
#include "IMtcMonitor.h"
#include "conference/ConfCtrlLogic.h"
#include "conference/ConfLogic.h"
#include "conference/ConfModules.h"
#include "confdlg/ConfDualHideDlg.h"
#include "confdlg/ConfShareSetDlg.h"
#include "log/AppLog.h"
#include "popup/LangText.h"
#include "video/BigVideoWnd.h"
#include "video/ShareFollow.h"
#include "video/VideoCtrlLogic.h"

using namespace LumoraCore;

namespace {
const UINT kShareFollowPeriodMs = 500;
}  // namespace

void CChildVideoWnd::OnStopDual()
{
    StopShareFollowTimer();
    IMtcMonitor* pMonitor = CVideoCtrlLogic::Monitor();
    if (pMonitor && pMonitor->IsDeskDual() && m_pDualBar)
    {
        WriteConfLog(L"[CChildVideoWnd::OnStopDual]OnStopShareDeskTop\n");
        m_pDualBar->ShowBorder(false);
    }
    CVideoCtrlLogic::Instance().ToggleDualStream();
}

void CChildVideoWnd::StartShareFollowTimer()
{
    if (CControlUI* p = FindBarControl(L"BtnVideoContainer"))
        if (m_pManager)
            m_pManager->SetTimer(p, kShareFollowTimerId, kShareFollowPeriodMs);
}

void CChildVideoWnd::StopShareFollowTimer()
{
    if (CControlUI* p = FindBarControl(L"BtnVideoContainer"))
        if (m_pManager)
            m_pManager->KillTimer(p, kShareFollowTimerId);
}

LRESULT CChildVideoWnd::OnConfDualNtf(WPARAM wParam, LPARAM lParam, bool& bHandled)
{
    bHandled = true;
    wchar_t szLine[128];
    swprintf(szLine, 128, L"[CChildVideoWnd::OnConfDualNtf]:%ls %ls 双流\n", lParam ? L"开始" : L"结束",
             wParam ? L"发送" : L"接收");
    WriteConfLog(szLine);
    IMtcConf* pConf = ConfLogicConf();
    if (!pConf || !pConf->IsInConf())
        return 0;
    if (wParam)
    {
        UpdateDualBtn();
        ShowConfDualFollowWnd(lParam != 0);
        IMtcMonitor* pMonitor = CVideoCtrlLogic::Monitor();
        if (lParam && pMonitor && !pMonitor->IsDeskDual())
            StartShareFollowTimer();
        else if (!lParam)
        {
            if (CVideoCtrlLogic::Instance().IsFullScreen())
                ToggleFullScreen();
            StopShareFollowTimer();
        }
        return 0;
    }
    const bool bVideoCall = !pConf->IsAudioCall() && !pConf->IsConfShareMode();
    if (bVideoCall)
    {
        if (lParam)
            ShowPipWnd(true);
        else if (pConf->IsSpeaker() && pConf->IsSeeingMyself())
            ShowPipWnd(false);
    }
    // The windows go to the video module again: the received stream takes the big area.
    CVideoCtrlLogic& logic = CVideoCtrlLogic::Instance();
    if (CBigVideoWndUI* pBig = GetBigVideo())
        logic.SetBigVideoWnd(pBig->GetHWND());
    logic.SetSmallVideoWnd(GetPipHwnd());
    // The bar follows too: a share brings the full-screen button, and an audio call shows the video bar.
    ShowConfView();
    if (lParam && bVideoCall && pConf->IsInP2PConf())
        OfferShareModeForPoorNetwork(pConf);
    return 0;
}

// A call whose bandwidth is short for its rate is offered the share mode once the peer shares.
void CChildVideoWnd::OfferShareModeForPoorNetwork(IMtcConf* pConf) const
{
    IMtcConfig* pConfig = ConfLogicConfig();
    if (!pConfig || pConfig->GetConfCallProtocol() == 2)
        return;
    const tagTMtConfInfo_Api* pInfo = pConf->GetConfInfo();
    const uint32_t dwRate = pInfo ? pInfo->wBitRate : 0;
    if (pConf->IsBandwidthEnough(1, 0, dwRate))
        CConfLogic::Instance()->ShowDualTipPopup(TRUE, LangText(L"STRING_IF_START_SHARE_MODE_FOR_NETWORK"));
}

void CChildVideoWnd::OnShareFollowTimer()
{
    IMtcMonitor* pMonitor = CVideoCtrlLogic::Monitor();
    CVideoCtrlLogic& logic = CVideoCtrlLogic::Instance();
    const HWND hShared = pMonitor ? pMonitor->GetDualHwnd() : nullptr;
    if (hShared && hShared == logic.GetMainWnd())
        return;
    if (hShared && ::IsWindow(hShared) && (::IsWindowVisible(hShared) || ::IsIconic(hShared)))
    {
        const HWND hShow = logic.GetPresentationWnd();
        if (hShow)
        {
            if (::IsWindow(hShow) && (::IsWindowVisible(hShow) || ::IsWindowEnabled(hShow)))
                return;
            logic.SetPresentationWnd(nullptr);
            pMonitor->SwitchDualHwnd(hShared);
            return;
        }
        if (logic.GetSharedPid())
        {
            const HWND hFound = FindPresentationWnd(logic.GetSharedImage(), ::GetSystemMetrics(SM_CXSCREEN),
                                                    ::GetSystemMetrics(SM_CYSCREEN));
            if (hFound)
            {
                logic.SetPresentationWnd(hFound);
                pMonitor->SwitchDualHwnd(hFound);
            }
        }
        return;
    }
    // Gone, or hidden without being minimised: the share ends.
    logic.ToggleDualStream();
    StopShareFollowTimer();
}

// An open chooser comes forward; a participant who may not share is told so instead.
void CChildVideoWnd::OpenShareChooser()
{
    CConfCtrlLogic* pCtrl = CConfCtrlLogic::Instance();
    const HWND hOpen = pCtrl ? pCtrl->GetShareSetWnd() : nullptr;
    if (!(hOpen && ::IsWindow(hOpen) && ::IsWindowVisible(hOpen)) && !CVideoCtrlLogic::MayShare(ConfLogicConf()))
    {
        CConfLogic::Instance()->ShowTipMsg(LangText(L"STRING_ONLY_SPEAKER_CAN_DUAL"), m_hHost);
        return;
    }
    CConfShareSetDlg::Open(CVideoCtrlLogic::Instance().GetMainWnd());
}

bool CChildVideoWnd::OnShareButton(TNotifyUI& msg)
{
    if (!msg.pSender || msg.sType != L"click")
        return false;
    const CStdString strName = msg.pSender->GetName();
    if (strName == L"BtnStopDual")
    {
        OnStopDual();
        return true;
    }
    if (strName != L"BtnStartDual")
        return false;
    OpenShareChooser();
    return true;
}
