/*
 * Runs one dialog layout in two forms: a waiting display while logging off, and a message with an
 * OK button that closes itself after a while. Init chooses the form from m_nKind by showing,
 * hiding and filling controls. RunLogOutDlg creates the window, centres it and blocks until it
 * closes. The antivirus kind adds a checkbox whose state OnOk saves to login.ini.
 */
#include "LogOutDlg.h"

#include "AnimCtrlUI.h"
#include "CheckBoxUI.h"
#include "ControlUI.h"
#include "DataDir.h"
#include "SharedIni.h"
#include "WatchText.h"

using namespace LumoraCore;

LUMORA_BEGIN_MESSAGE_MAP(CLogOutDlg, CAppWindow)
LUMORA_ON_NOTIFY(CLogOutDlg, L"click", L"IDC_BTN_CLOSE", OnClose)
LUMORA_ON_NOTIFY(CLogOutDlg, L"click", L"IDC_BTN_OK", OnOk)
LUMORA_ON_NOTIFY(CLogOutDlg, L"timer", L"IDC_TEXT_TIP", OnTimer)
LUMORA_END_MESSAGE_MAP()

CLogOutDlg::CLogOutDlg(int nKind, const wchar_t* pszMessage)
    : CAppWindow(1853), m_nKind(nKind), m_strMessage(pszMessage ? pszMessage : L"")
{
}

CLogOutDlg::~CLogOutDlg() {}

void CLogOutDlg::Init()
{
    CControlUI* pTitle = m_PaintManager.FindControl(L"IDC_TEXT_TITLE");
    CControlUI* pIcon = m_PaintManager.FindControl(L"IDC_TIP_ICON");
    CControlUI* pTip = m_PaintManager.FindControl(L"IDC_TEXT_TIP");
    CControlUI* pAnim = m_PaintManager.FindControl(L"IDC_ANIM_WAIT");
    CControlUI* pUnlogin = m_PaintManager.FindControl(L"IDC_TEXT_UNLOGIN");
    CControlUI* pCheck = m_PaintManager.FindControl(L"IDC_CHECKBOX_NOTIP");
    CControlUI* pOk = m_PaintManager.FindControl(L"IDC_BTN_OK");
    // Tolerates a null control, so a layout lacking one of these names still works.
    auto show = [](CControlUI* p, bool b) {
        if (p)
            p->SetVisible(b);
    };
    if (m_nKind == LOGOUT_KIND_LOGGING_OFF)
    {
        if (pTitle)
            pTitle->SetText(L"Velmora");
        // The cast is made only on what GetInterface returns for "AnimCtrl"; a missing control
        // gives null and nothing is played.
        if (CAnimCtrlUI* p = pAnim ? static_cast<CAnimCtrlUI*>(pAnim->GetInterface(L"AnimCtrl")) : nullptr)
            p->Play(static_cast<eAnimateMode>(0), 100);
        show(pAnim, true);
        if (pUnlogin)
            pUnlogin->SetText(WatchText(L"STRING_UNLOGINING").c_str());
        show(pOk, false);
        show(pIcon, false);
        show(pTip, false);
        show(pCheck, false);
        show(pUnlogin, true);
        // Returning here skips the timer below, so the waiting form does not close by itself.
        return;
    }
    show(pAnim, false);
    show(pOk, true);
    show(pIcon, true);
    if (pTitle)
        pTitle->SetText(WatchText(L"STRING_TIP").c_str());
    if (pTip)
        pTip->SetText(m_strMessage);
    show(pUnlogin, false);
    show(pCheck, m_nKind == LOGOUT_KIND_ANTIVIRUS);
    // The timer belongs to the tip control because the message map listens for timers from
    // IDC_TEXT_TIP; set on another control, it would not reach OnTimer.
    if (pTip)
        m_PaintManager.SetTimer(pTip, LOGOUT_TIMER_CLOSE, LOGOUT_CLOSE_MS);
}

bool CLogOutDlg::OnClose(TNotifyUI&)
{
    Close(1);
    return true;
}

bool CLogOutDlg::OnOk(TNotifyUI& msg)
{
    // The checkbox counts only when OK is pressed. Leaving by the close button or the timer writes
    // nothing, even if it is ticked.
    if (m_nKind == LOGOUT_KIND_ANTIVIRUS)
    {
        CControlUI* p = m_PaintManager.FindControl(L"IDC_CHECKBOX_NOTIP");
        COptionUI* pCheck = p ? static_cast<COptionUI*>(p->GetInterface(L"Option")) : nullptr;
        if (pCheck && pCheck->IsSelected())
        {
            wchar_t szData[MAX_PATH] = {};
            GetDataDir(szData, MAX_PATH);
            CSharedIni::Write((std::wstring(szData) + L"login.ini").c_str(), L"DetectProcess", L"AntiAir", L"0");
        }
    }
    return OnClose(msg);
}

bool CLogOutDlg::OnTimer(TNotifyUI& msg)
{
    if (msg.wParam == LOGOUT_TIMER_CLOSE)
        Close(1);
    return true;
}

// Blocks until the dialog closes. While it runs, *phWnd holds the window handle so that other code
// can reach it, and it is reset to null afterwards. If the window cannot be created the result is
// 0 and *phWnd is left untouched.
UINT RunLogOutDlg(CLogOutDlg& dlg, HWND* phWnd, bool bTopMost)
{
    HWND hWnd = dlg.Create(nullptr, L"", WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_EX_TOOLWINDOW, CW_USEDEFAULT,
                           CW_USEDEFAULT, 0, 0);
    if (!hWnd)
        return 0;
    if (phWnd)
        *phWnd = hWnd;
    dlg.CenterWindow();
    // The two flags keep the position set by CenterWindow and the current size; only the stacking
    // order changes.
    if (bTopMost)
        SetWindowPos(hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    const UINT nResult = dlg.ShowModal();
    if (phWnd)
        *phWnd = nullptr;
    return nResult;
}
