/*
 * Runs a modal prompt for a one-time code and passes what was typed to the conference module. Init
 * resets the controls and starts a tick timer. Each text change refreshes m_strCode and decides
 * whether the OK button is enabled, and OnOk sends that copy, not the field's text. Run reports
 * m_nResult, which stays 2 unless OnOk sets it to 1 before closing. The rejection tip's flag is
 * static, so it carries over from one prompt to the next.
 */
#include "confdlg/DynamicPwdDlg.h"

#include "EditUI.h"
#include "IMtcConf.h"
#include "conference/ConfModules.h"
#include "confdlg/ConfPswDlg.h"
#include "popup/LangText.h"

using namespace LumoraCore;

namespace {
const UINT kDynamicPwdDlgSkin = 2322;
const UINT_PTR kTickTimer = 1;
const wchar_t kHintKey[] = L"STRING_PLEASE_ENTER_DYNAMIC_PASSWORD";
}

bool CDynamicPwdDlg::s_bShowErrorTip = false;
UINT CDynamicPwdDlg::s_uTickMs = 1000;

LUMORA_BEGIN_MESSAGE_MAP(CDynamicPwdDlg, CAppWindow)
LUMORA_ON_NOTIFY(CDynamicPwdDlg, L"click", L"BtnDynamicOk", OnOk)
LUMORA_ON_NOTIFY(CDynamicPwdDlg, L"click", L"BtnDynamicCancel", OnCancel)
LUMORA_ON_NOTIFY(CDynamicPwdDlg, L"click", L"BtnDynamicClose", OnCancel)
LUMORA_ON_NOTIFY(CDynamicPwdDlg, L"setfocus", L"EditDynamic", OnEditSetFocus)
LUMORA_ON_NOTIFY(CDynamicPwdDlg, L"killfocus", L"EditDynamic", OnEditKillFocus)
LUMORA_ON_NOTIFY(CDynamicPwdDlg, L"return", L"EditDynamic", OnReturn)
LUMORA_ON_NOTIFY(CDynamicPwdDlg, L"textchanged", L"EditDynamic", OnTextChanged)
LUMORA_END_MESSAGE_MAP()

CDynamicPwdDlg::CDynamicPwdDlg()
    : CAppWindow(kDynamicPwdDlgSkin, 255, false), m_pErrorTip(nullptr), m_pHint(nullptr), m_pEdit(nullptr),
      m_pBtnOk(nullptr), m_nResult(2), m_nElapsed(0), m_bTimerOn(false)
{
}

void CDynamicPwdDlg::SetShowErrorTip(bool bShow) { s_bShowErrorTip = bShow; }

LPCWSTR CDynamicPwdDlg::GetWindowClassName() const { return L"DynamicWnd"; }

void CDynamicPwdDlg::Init()
{
    m_pErrorTip = m_PaintManager.FindControl(L"LabDynamicErrorTip");
    m_pHint = m_PaintManager.FindControl(L"LabDynamicHint");
    m_pEdit = dynamic_cast<CEditUI*>(m_PaintManager.FindControl(L"EditDynamic"));
    m_pBtnOk = m_PaintManager.FindControl(L"BtnDynamicOk");
    if (m_pErrorTip)
        m_pErrorTip->SetVisible(s_bShowErrorTip);
    if (m_pEdit)
    {
        m_pEdit->SetText(L"");
        m_pEdit->SetFocus();
    }
    // Comes after SetFocus because ShowHint asks the paint manager which control has the focus.
    ShowHint();
    if (m_pBtnOk)
        m_pBtnOk->SetEnabled(false);
    m_nElapsed = 0;
    // If the timer cannot be made, m_bTimerOn stays false and the prompt waits without a time
    // limit.
    m_bTimerOn = ::SetTimer(m_hWnd, kTickTimer, s_uTickMs, nullptr) != 0;
}

UINT CDynamicPwdDlg::Run()
{
    // Set before the loop, so an end that never passes through OnOk counts as cancelled.
    m_nResult = 2;
    ShowModal();
    return m_nResult;
}

// The hint shows over the field while it is empty and has not the focus.
void CDynamicPwdDlg::ShowHint()
{
    if (!m_pHint)
        return;
    const bool bFocused = m_pEdit && m_PaintManager.GetFocus() == m_pEdit;
    m_pHint->SetVisible(!bFocused && m_strCode.IsEmpty());
}

bool CDynamicPwdDlg::OnEditSetFocus(TNotifyUI&)
{
    if (m_pHint)
        m_pHint->SetVisible(false);
    if (m_pEdit)
        m_pEdit->SetSelAll();
    return true;
}

bool CDynamicPwdDlg::OnEditKillFocus(TNotifyUI&)
{
    if (m_pHint)
        m_pHint->SetVisible(m_strCode.IsEmpty());
    return true;
}

bool CDynamicPwdDlg::OnReturn(TNotifyUI&)
{
    // Return goes through the button's own click, so it ends in OnOk, and does nothing while no
    // code is entered.
    if (m_pBtnOk && m_pBtnOk->IsEnabled())
        m_PaintManager.SendNotify(m_pBtnOk, L"click");
    return true;
}

bool CDynamicPwdDlg::OnTextChanged(TNotifyUI&)
{
    if (!m_pEdit)
        return true;
    CUIString strText = static_cast<const wchar_t*>(m_pEdit->GetText());
    // When the text had to be cut, m_strCode is left alone here; the change raised by SetText
    // comes back to this method and stores the fitted text.
    if (FitSecretToField(strText))
    {
        // Setting the text raises the change again, with what fits.
        m_pEdit->SetText(strText);
        m_pEdit->SetPosition(strText.GetLength());
        return true;
    }
    m_strCode = strText;
    // The hint itself is no code.
    const bool bCode = !m_strCode.IsEmpty() && m_strCode != CUIString(LangText(kHintKey));
    if (m_pBtnOk)
        m_pBtnOk->SetEnabled(bCode);
    // Only the visible tip goes away on typing. The static flag stays set until OnOk, so a prompt
    // that is cancelled leaves the tip for the next one.
    if (bCode && m_pErrorTip)
        m_pErrorTip->SetVisible(false);
    return true;
}

bool CDynamicPwdDlg::OnOk(TNotifyUI&)
{
    if (!m_pBtnOk || !m_pBtnOk->IsEnabled())
        return true;
    if (IMtcConf* pConf = ConfLogicConf())
        pConf->InputDynamicPwd(m_strCode);
    s_bShowErrorTip = false;
    ::KillTimer(m_hWnd, kTickTimer);
    m_bTimerOn = false;
    // Must be set before Close, as Run returns this member and ignores what ShowModal gives back.
    m_nResult = 1;
    Close(1);
    return true;
}

bool CDynamicPwdDlg::OnCancel(TNotifyUI&)
{
    ::KillTimer(m_hWnd, kTickTimer);
    m_bTimerOn = false;
    Close(2);
    return true;
}

LRESULT CDynamicPwdDlg::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    switch (uMsg)
    {
    case WM_TIMER:
        if (wParam != kTickTimer)
            break;
        // With the default tick of 1000 ms the 180th tick closes the prompt, after about 180
        // seconds. The flag is tested because KillTimer does not remove a WM_TIMER already in the
        // queue, and such a late tick must not close the prompt again.
        if (m_bTimerOn && ++m_nElapsed >= kTimeoutTicks)
        {
            ::KillTimer(m_hWnd, kTickTimer);
            m_bTimerOn = false;
            Close(2);
        }
        return 0;
    case WM_CLOSE:
        ::KillTimer(m_hWnd, kTickTimer);
        m_bTimerOn = false;
        // Goes on to the base class, which does the closing; m_nResult is not touched, so Run
        // gives 2 unless OnOk came first.
        break;
    case WM_KEYDOWN:
        // Keys addressed to the prompt itself do nothing; the field's own window has its own.
        return 0;
    default: break;
    }
    return CAppWindow::HandleMessage(uMsg, wParam, lParam);
}
