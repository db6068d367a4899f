// The video view's side of the conference status bar: the name or peer, the network quality, the running
// time with the password and encryption flags and the conference number, and the latest notice for ten
// seconds. A control the view does not have is skipped.
#include "video/ChildVideoWnd.h"

#include "video/ConfBarWnd.h"

#include <cstring>

#include "ContainerUI.h"
#include "CorvaneString.h"
#include "IMtcConf.h"
#include "IMtcMonitor.h"
#include "LabelUI.h"
#include "conference/ConfModules.h"
#include "conference/InfoDlg.h"
#include "popup/LangText.h"
#include "video/VideoCtrlLogic.h"

using namespace LumoraCore;

namespace {

// Keeps the controls of the conference status bar in step with the call. The handlers for state,
// statistics, conference info and notices take their message only as a signal and read the values
// from CVideoCtrlLogic or the conference module. OnConfInfoChanged writes the running time and, in
// a multipoint conference, shows the number or asks for it with the help of m_confNumCounter.
// Notices hang on a timer of the LayoutBK control, which OnConfNotice restarts and OnNoticeTimer
// ends.
const UINT kNoticeMs = 10000;
const RECT kNoticePadding = {5, 1, 0, 0};
// The full-screen picture is drawn 23 pixels wide from the left edge, so text starting at 25
// clears it; without the picture 5 is enough.
const RECT kFullScreenNoticePadding = {25, 1, 0, 0};
const wchar_t kFullScreenNoticeImage[] = L"res='IDB_CONF_RECORD_BLUE_ICON' restype='png' dest='0,0,23,23'";

// The tip repeats the text, so a name cut off by its control can still be read. A missing control
// is skipped here, which lets callers pass a lookup straight in.
void SetTextAndTip(CControlUI* p, const wchar_t* psz)
{
    if (!p)
        return;
    p->SetText(psz);
    p->SetToolTip(psz);
}

}  // namespace

LRESULT CChildVideoWnd::OnNotifyStateChanged(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    CVideoCtrlLogic& logic = CVideoCtrlLogic::Instance();
    const int nState = logic.GetNotifyState();
    const CUIString& strShow = logic.GetNotifyName();
    if (nState == 0)
        if (CControlUI* pTime = FindBarControl(L"ConfTime"))
            pTime->SetText(L"");
    // State 3 puts the name into the calling text, state 4 shows it alone, and other states leave
    // this empty, which clears ConfName and its tip. The two audio names get the plain name in
    // every state.
    CUIString strName;
    if (nState == 3)
        strName.Format(LangText(L"STRING_CALL_SOMEONE"), static_cast<const wchar_t*>(strShow));
    else if (nState == 4)
        strName = strShow;
    SetTextAndTip(FindBarControl(L"ConfName"), strName);
    if (CControlUI* p = FindBarControl(L"AudioConfName"))
        p->SetText(strShow);
    if (CControlUI* p = FindBarControl(L"MulAudioConfName"))
        p->SetText(strShow);
    // Outside states 3 and 4 there is no call for these flags and the number to describe.
    if (nState != 3 && nState != 4)
        for (const wchar_t* psz : {L"AesEncryptFlag", L"GmEncryptFlag", L"LzEncryptFlag", L"ConfNum"})
            ShowBarControl(psz, false);
    return 0;
}

LRESULT CChildVideoWnd::OnStatisticInfo(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    if (CControlUI* p = FindBarControl(L"Signal"))
        p->SetBkImage(SignalImageForLoss(CVideoCtrlLogic::Instance().GetNetLoss()));
    return 0;
}

LRESULT CChildVideoWnd::OnConfLeft(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    // The picture for no loss replaces the last call's quality.
    if (CControlUI* p = FindBarControl(L"Signal"))
        p->SetBkImage(SignalImageForLoss(0));
    return 0;
}

LRESULT CChildVideoWnd::OnConfInfoChanged(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    // Written before the conference module is looked up, so the time moves on even when that
    // module is absent.
    const std::wstring strTime = FormatConfDuration(CVideoCtrlLogic::Instance().GetConfDuration());
    for (const wchar_t* psz : {L"ConfTime", L"AudioConfTime"})
        if (CControlUI* p = FindBarControl(psz))
            p->SetText(strTime.c_str());
    IMtcConf* pConf = ConfLogicConf();
    if (!pConf)
        return 0;
    ShowBarControl(L"ConfPwdFlag", pConf->IsConfNeedPwd() != 0);
    // The two flags are only written while the conference is encrypted. A missing monitor counts
    // as type 0.
    if (pConf->IsConfEncrypte())
    {
        IMtcMonitor* pMonitor = CVideoCtrlLogic::Monitor();
        const TEncryptFlags t = EncryptFlagsForType(pMonitor ? pMonitor->GetEncryptType() : 0);
        ShowBarControl(L"AesEncryptFlag", t.bAes);
        ShowBarControl(L"GmEncryptFlag", t.bGm);
    }
    CControlUI* pNum = FindBarControl(L"ConfNum");
    // Only a multipoint conference has a number to show. Any other call hides the label and resets
    // the counter, so the next conference counts from the start.
    if (!pConf->IsInMConf())
    {
        if (pNum)
        {
            pNum->SetText(L"");
            pNum->SetVisible(false);
        }
        m_confNumCounter.Reset();
        return 0;
    }
    TConfDetailInfo tDetail = {};
    if (pConf->GetVirtualConfDetailInfo(&tDetail))
    {
        // The field may be full without a terminator, so its last byte is forced to zero before
        // the conversion reads it as a string.
        tDetail.achConfE164[sizeof(tDetail.achConfE164) - 1] = 0;
        if (pNum)
        {
            CUIString strNum;
            strNum.Format(LangText(L"STRING_CONF_NUM_WITH_COLON"),
                          static_cast<const wchar_t*>(CopyUtf8ToCStringT(tDetail.achConfE164)));
            pNum->SetText(strNum);
            pNum->SetVisible(true);
        }
        return 0;
    }
    // The details are not known yet. The counter decides which of these updates sends a request,
    // so that they do not all have to.
    if (m_confNumCounter.CountUnknown())
    {
        const tagTMtConfInfo_Api* pInfo = pConf->GetConfInfo();
        if (pInfo)
        {
            // The extra zeroed byte terminates a number that fills the whole field.
            char achE164[sizeof(pInfo->achConfE164) + 1] = {};
            memcpy(achE164, pInfo->achConfE164, sizeof(pInfo->achConfE164));
            pConf->ReqConfDetailInfo(CopyUtf8ToCStringT(achE164), 0);
        }
    }
    return 0;
}

// Text, tip, picture and padding change together, because the padding has to match the picture.
// Nothing happens when InfoText is missing or is not a label.
void CChildVideoWnd::SetInfoTextLook(bool bFullScreen, const CUIString& strText)
{
    CLabelUI* pInfo = dynamic_cast<CLabelUI*>(FindBarControl(L"InfoText"));
    if (!pInfo)
        return;
    SetTextAndTip(pInfo, strText);
    pInfo->SetBkImage(bFullScreen ? kFullScreenNoticeImage : L"");
    pInfo->SetTextPadding(bFullScreen ? kFullScreenNoticePadding : kNoticePadding);
}

LRESULT CChildVideoWnd::OnConfNotice(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    CControlUI* pBk = FindBarControl(L"LayoutBK");
    if (pBk && m_pManager)
        m_pManager->KillTimer(pBk, kNoticeTimerId);
    const CUIString strText = CVideoCtrlLogic::Instance().GetLastNotice();
    if (strText.IsEmpty())
        return 0;
    SetInfoTextLook(CVideoCtrlLogic::Instance().IsFullScreen(), strText);
    // A second notice starts the ten seconds again.
    if (pBk && m_pManager)
        m_pManager->SetTimer(pBk, kNoticeTimerId, kNoticeMs);
    return 0;
}

void CChildVideoWnd::OnNoticeTimer()
{
    // The plain look is right in full screen too, since an empty text needs no picture beside it.
    SetInfoTextLook(false, CUIString());
    // The timer would go on firing, so it is stopped after its first tick.
    if (CControlUI* pBk = FindBarControl(L"LayoutBK"))
        if (m_pManager)
            m_pManager->KillTimer(pBk, kNoticeTimerId);
}

// The notice window raises itself when it is open already.
bool CChildVideoWnd::OnBtnInfo(TNotifyUI&)
{
    CInfoDlg::Open();
    return true;
}

// Only full screen slides the bar in and out; the page's own row keeps it otherwise.
LRESULT CChildVideoWnd::OnShowConfStatusBar(WPARAM wParam, LPARAM, bool& bHandled)
{
    bHandled = true;
    // wParam is the address of the sender's bool, which must still be alive when it is read here;
    // the message therefore has to be sent and not posted.
    const bool* pbShow = reinterpret_cast<const bool*>(wParam);
    if (!pbShow)
        return 0;
    if (CConfBarWndUI* pBar = GetStatusBar())
    {
        if (*pbShow)
            pBar->ShowBar();
        else
            pBar->HideBar();
    }
    return 0;
}
