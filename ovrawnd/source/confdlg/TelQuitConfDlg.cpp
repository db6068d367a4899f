/*
 * Asks whether a dropped telephone is to be called again and reports 1 or 0 to the configuration
 * module. The buttons and the timer all lead to Answer, which acts once, takes the window off
 * CConfCtrlLogic's list and closes it. A window ended in another way reaches only OnFinalMessage,
 * which unlists it and reports nothing.
 */
#include "confdlg/TelQuitConfDlg.h"
#include "confdlg/ShowOverMainWnd.h"

#include <new>

#include "ControlUI.h"
#include "IMtcConfig.h"
#include "app/OvrawndApp.h"
#include "conference/ConfCtrlLogic.h"
#include "conference/ConfLogicText.h"
#include "conference/ConfModules.h"
#include "conference/ConfNoticeLog.h"
#include "mainframe/MainLogic.h"
#include "popup/LangText.h"

using namespace LumoraCore;

namespace {
const UINT kTelQuitSkin = 1590;
const UINT kAnswerTimer = 285;
}

UINT CTelQuitConfDlg::s_uWaitMs = 10000;

LUMORA_BEGIN_MESSAGE_MAP(CTelQuitConfDlg, CAppWindow)
LUMORA_ON_NOTIFY(CTelQuitConfDlg, L"click", L"BtnOk", OnYes)
LUMORA_ON_NOTIFY(CTelQuitConfDlg, L"click", L"BtnCancel", OnNo)
LUMORA_ON_NOTIFY(CTelQuitConfDlg, L"click", L"BtnClose", OnNo)
LUMORA_ON_NOTIFY(CTelQuitConfDlg, L"timer", L"TelQuitConfDlg", OnTimer)
LUMORA_END_MESSAGE_MAP()

CTelQuitConfDlg::CTelQuitConfDlg()
    : CAppWindow(kTelQuitSkin, 255, true), m_bAutoNo(false), m_bAnswered(false), m_pRoot(nullptr)
{
}

HWND CTelQuitConfDlg::Open(const CUIString& strNote, const CUIString& strPhone, bool bAutoNo)
{
    CTelQuitConfDlg* p = new (std::nothrow) CTelQuitConfDlg();
    if (!p)
        return nullptr;
    // The texts are set before the window is created, because Init copies them into the controls.
    p->SetTexts(strNote, LangText(L"STRING_TIP"), strPhone);
    p->SetAutoNo(bAutoNo);
    return ShowOverMainWnd(p, LangText(L"STRING_TIP"));
}

void CTelQuitConfDlg::SetTexts(const CUIString& strNote, const CUIString& strTitle, const CUIString& strPhone)
{
    m_strNote = strNote;
    m_strTitle = strTitle;
    m_strPhone = strPhone;
}

LPCWSTR CTelQuitConfDlg::GetWindowClassName() const { return L"CTelQuitConfDlg"; }

void CTelQuitConfDlg::Init()
{
    m_pRoot = m_PaintManager.FindControl(L"TelQuitConfDlg");
    if (CControlUI* p = m_PaintManager.FindControl(L"TxNote"))
        p->SetText(m_strNote);
    if (CControlUI* p = m_PaintManager.FindControl(L"Title"))
        p->SetText(m_strTitle);
    // The timer belongs to the root control, whose name the message map uses to route it to
    // OnTimer. Without that control no timer runs and the question waits for a click.
    if (m_pRoot)
        m_PaintManager.SetTimer(m_pRoot, kAnswerTimer, s_uWaitMs);
}

void CTelQuitConfDlg::Answer(bool bYes)
{
    if (m_bAnswered)
        return;
    // Set before the calls below, so a click or timer tick that arrives during them gives no
    // second answer.
    m_bAnswered = true;
    if (m_pRoot)
        m_PaintManager.KillTimer(m_pRoot, kAnswerTimer);
    IMtcConfig* pConfig = ConfLogicConfig();
    if (bYes)
    {
        if (pConfig)
            pConfig->ConfDetermineRecallDial(1);
        CConfNoticeLog::Instance().AddNotice(
            LangFormat(L"STRING_CALLING_PHONE_WAIT", static_cast<const wchar_t*>(m_strPhone)), false);
    }
    // The two answers differ in order: a yes is reported before the window is unlisted, a no only
    // afterwards.
    if (CConfCtrlLogic* pCtrl = CConfCtrlLogic::Instance())
        pCtrl->RemoveTelQuitDlg(m_hWnd);
    if (!bYes && pConfig)
        pConfig->ConfDetermineRecallDial(0);
    Close(bYes ? 1 : 2);
}

bool CTelQuitConfDlg::OnYes(TNotifyUI&)
{
    Answer(true);
    return true;
}

bool CTelQuitConfDlg::OnNo(TNotifyUI&)
{
    Answer(false);
    return true;
}

bool CTelQuitConfDlg::OnTimer(TNotifyUI&)
{
    // With m_bAutoNo set, silence counts as no; otherwise it counts as yes and the telephone is
    // called again.
    Answer(!m_bAutoNo);
    return true;
}

// Runs after an answer too, so RemoveTelQuitDlg is then called a second time for the same window.
void CTelQuitConfDlg::OnFinalMessage(HWND hWnd)
{
    // Closed from outside (the conference ended, an application came): no answer is given.
    if (CConfCtrlLogic* pCtrl = CConfCtrlLogic::Instance())
        pCtrl->RemoveTelQuitDlg(hWnd);
    CAppWindow::OnFinalMessage(hWnd);
}
