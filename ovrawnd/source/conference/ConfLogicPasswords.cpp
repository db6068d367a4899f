// The conference password and one-time code prompts as the call logic opens them, the cancelled
// strong authentication, and the chairman and share-mode tips.
#include "conference/ConfLogic.h"

#include "IMtcConf.h"
#include "conference/ConfModules.h"
#include "confdlg/ConfPswDlg.h"
#include "confdlg/DynamicPwdDlg.h"
#include "log/AppLog.h"
#include "mainframe/DialogList.h"
#include "mainframe/MainLogic.h"
#include "popup/LangText.h"
#include "popup/PopContainerDlg.h"

namespace {
const DWORD kPromptStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU;
const int kCancelReasonStayMs = 3000;
const int kShareTipStayMs = 5000;
// The hang-up reason of a conference whose password prompt was given up.
const uint32_t kPasswordGivenUp = 57;

HWND PromptOwner() { return g_pMainLogic ? g_pMainLogic->GetMainWnd() : nullptr; }

// Runs a prompt on the open-dialog list; 0 when its window could not be made.
template <class TPrompt>
UINT RunPrompt(TPrompt& dlg, const wchar_t* pszTitle, bool bTopmost, HWND& hKept)
{
    if (!dlg.Create(PromptOwner(), pszTitle, kPromptStyle, WS_EX_TOOLWINDOW))
        return 0;
    hKept = dlg.GetHWND();
    CDialogListGuard guard(&dlg);
    dlg.CenterWindow();
    if (bTopmost)
    {
        RECT rc = {};
        GetWindowRect(dlg.GetHWND(), &rc);
        SetWindowPos(dlg.GetHWND(), HWND_TOPMOST, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, 0);
    }
    const UINT nRet = dlg.Run();
    hKept = nullptr;
    return nRet;
}
}  // namespace

void CConfLogic::ConfPwdMsg(WPARAM, LPARAM)
{
    SendToMainWnd(WM_PAUSE_MEETING_TIMER, 1, 0);
    CConfPswDlg dlg;
    dlg.SetWrongPassword(m_byPwdTryCount != 0);
    if (m_byPwdTryCount < 255)
        ++m_byPwdTryCount;
    const UINT nRet = RunPrompt(dlg, L"CPwdDlg", false, m_hConfPswDlg);
    IMtcConf* pConf = ConfLogicConf();
    if (nRet == 1)
    {
        // The password counts while the call is still being set up, not only once it is a conference.
        if (pConf && (pConf->IsInMConf() || pConf->IsCalling()))
            pConf->InputConfPwd(dlg.GetPassword());
        else
            WriteConfLog(L"[CConfLogic::ConfPwdMsg] 呼叫已结束，密码不再发送。");
        SendToMainWnd(WM_PAUSE_MEETING_TIMER, 0, 0);
        return;
    }
    WriteConfLog(L"[CConfLogic::ConfPwdMsg] 取消输入会议密码，退出会议。");
    if (pConf)
        pConf->QuitConf(kPasswordGivenUp);
}

void CConfLogic::DynamicPwdMsg(WPARAM, LPARAM)
{
    CDynamicPwdDlg dlg;
    const UINT nRet = RunPrompt(dlg, L"CDynamicDlg", true, m_hDynamicPwdDlg);
    if (nRet == 1)
        return;
    WriteConfLog(L"[CConfLogic::DynamicPwdMsg] 取消强认证。");
    if (IMtcConf* pConf = ConfLogicConf())
        pConf->CancelDynamicPwd();
    m_bStrongAuth = 0;
}

CUIString CConfLogic::CancelAuthText(int nSide, int nReason)
{
    static const wchar_t* const kFar[] = {L"STRING_PEER_CANCEL", L"STRING_AUTH_FAILD", L"STRING_AUTH_TIMEOUT",
                                          L"STRING_PEER_NOT_SET_GMTLS"};
    static const wchar_t* const kNear[] = {L"STRING_MY_CANCEL", L"STRING_LOCAL_AUTH_FAILD",
                                           L"STRING_LOCAL_AUTH_TIMEOUT", L"STRING_MY_NOT_SET_GMTLS"};
    if (nReason < 1 || nReason > 4)
        return CUIString();
    return LangText((nSide == 0 ? kFar : kNear)[nReason - 1]);
}

void CConfLogic::CancelDynPwdMsg(const int* pnSide, const int* pnReason)
{
    // A body that did not come still ends the call, without a reason to tell.
    CUIString strText;
    if (pnSide && pnReason)
        strText = CancelAuthText(*pnSide, *pnReason);
    else
        WriteConfLog(L"[CConfLogic::CancelDynPwdMsg] 取消认证的消息体为空。");
    m_bSuppressCancelTip = 1;
    if (HWND h = GetDynPwdDlgWnd())
        if (IsWindow(h))
            SendMessageW(h, WM_CLOSE, 0, 0);
    CallDown();
    m_bStrongAuth = 0;
    if (!strText.IsEmpty() && g_pMainLogic)
        g_pMainLogic->ShowPopNotify(strText, LangText(L"STRING_TIP"), 2, kCancelReasonStayMs);
}

void CConfLogic::ShowDualTipPopup(BOOL bShow, const CUIString& strText)
{
    if (!bShow)
    {
        HideDualTipPopup();
        return;
    }
    CPopContainerDlg* pPop = MakePop(m_pShareTipPop, 14);
    if (!pPop)
        return;
    pPop->SetTitle(LangText(L"STRING_CONF_TIP"));
    pPop->HidePop();
    pPop->SetAutoCloseTime(kShareTipStayMs);
    pPop->ShowPop(strText, 14);
}
