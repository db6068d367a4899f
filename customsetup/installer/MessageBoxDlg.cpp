/*
 * Shows a modal box and reduces every way of ending it to 1 for OK or 2 for anything else.
 * SetupMessageBox fills in a box and runs DoModal, which creates, places and shows it. The setters
 * only store values and Init copies them into the controls, so they have to be called before
 * DoModal.
 */
#include "MessageBoxDlg.h"

#include "ControlUI.h"
#include "ProcessLogic.h"
#include "SetupText.h"

using namespace LumoraCore;

LUMORA_BEGIN_MESSAGE_MAP(CMessageBoxDlg, CAppWindow)
LUMORA_ON_NOTIFY(CMessageBoxDlg, L"click", L"Close", OnClose)
LUMORA_ON_NOTIFY(CMessageBoxDlg, L"click", L"OK", OnOk)
LUMORA_ON_NOTIFY(CMessageBoxDlg, L"click", L"OK_Center", OnOk)
LUMORA_ON_NOTIFY(CMessageBoxDlg, L"click", L"Cancel", OnClose)
LUMORA_END_MESSAGE_MAP()

CMessageBoxDlg::CMessageBoxDlg(UINT nLayout) : CAppWindow(nLayout ? nLayout : IDR_SETUP_XML_MSGBOX) {}

// The texts take effect only as a pair: Init ignores them if either is null or empty.
void CMessageBoxDlg::SetButtonTexts(const wchar_t* pszOk, const wchar_t* pszCancel)
{
    m_strOk = pszOk ? pszOk : L"";
    m_strCancel = pszCancel ? pszCancel : L"";
}

void CMessageBoxDlg::Init()
{
    CControlUI* pTitle = m_PaintManager.FindControl(L"title");
    CControlUI* pNote = m_PaintManager.FindControl(L"note");
    CControlUI* pClose = m_PaintManager.FindControl(L"Close");
    CControlUI* pOk = m_PaintManager.FindControl(L"OK");
    CControlUI* pOkCenter = m_PaintManager.FindControl(L"OK_Center");
    CControlUI* pCancel = m_PaintManager.FindControl(L"Cancel");
    if (pTitle)
        pTitle->SetText(m_strTitle);
    if (pNote)
        pNote->SetText(m_strText);
    // Title and text are already set here; a layout without all three buttons keeps the rest as
    // the layout defines it.
    if (!pOk || !pOkCenter || !pCancel)
        return;
    if (pClose)
        pClose->SetToolTip(SetupText(ST_CLOSE));
    pOkCenter->SetText(SetupText(ST_OK));
    switch (m_nKind)
    {
    case SETUP_BOX_OK:
        pOk->SetVisible(false);
        pCancel->SetVisible(false);
        break;
    case SETUP_BOX_YES_NO:
        pOkCenter->SetVisible(false);
        pOk->SetText(SetupText(ST_YES));
        pCancel->SetText(SetupText(ST_NO));
        break;
    // The close box is hidden, but Alt+F4 still answers 2 through HandleMessage.
    case SETUP_BOX_RETRY_CANCEL:
        pOkCenter->SetVisible(false);
        pOk->SetText(SetupText(ST_RETRY));
        pCancel->SetText(SetupText(ST_CANCEL));
        if (pClose)
            pClose->SetVisible(false);
        break;
    // Kind 1 and unknown kinds both end up here.
    default:
        pOkCenter->SetVisible(false);
        pOk->SetText(SetupText(ST_OK));
        pCancel->SetText(SetupText(ST_CANCEL));
        break;
    }
    // Runs after the switch so that it wins over the kind: even a one-button box becomes a
    // two-button box.
    if (!m_strOk.IsEmpty() && !m_strCancel.IsEmpty())
    {
        pOk->SetText(m_strOk);
        pCancel->SetText(m_strCancel);
        pOk->SetVisible(true);
        pCancel->SetVisible(true);
        pOkCenter->SetVisible(false);
    }
    if (!m_bButtonsEnabled)
    {
        pOk->SetEnabled(false);
        pCancel->SetEnabled(false);
    }
}

bool CMessageBoxDlg::OnOk(TNotifyUI&)
{
    Close(1);
    return true;
}

// Even in the one-button kind the close box gives 2, while the button gives 1.
bool CMessageBoxDlg::OnClose(TNotifyUI&)
{
    Close(2);
    return true;
}

LRESULT CMessageBoxDlg::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    // Alt+F4 and the system menu answer as the close box does.
    if (uMsg == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_CLOSE)
    {
        Close(2);
        return 0;
    }
    return CAppWindow::HandleMessage(uMsg, wParam, lParam);
}

int CMessageBoxDlg::DoModal()
{
    // Without a visible owner the box is made topmost so that it is not hidden behind other
    // windows, and the tool window style keeps it off the taskbar.
    const DWORD dwExStyle = m_hOwner && ::IsWindowVisible(m_hOwner) ? 0 : WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
    if (!Create(m_hOwner, m_strTitle, WS_POPUP | WS_CAPTION | WS_SYSMENU, dwExStyle, 0, 0, 0, 0))
        return 2;
    CenterWindow();
    if (m_nOffsetX || m_nOffsetY)
    {
        RECT rc;
        GetWindowRect(&rc);
        RECT work;
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
        OffsetRect(&rc, m_nOffsetX, m_nOffsetY);
        // Pulls the shifted box back into the work area: with a right edge of 1935 and a work area
        // ending at 1920 it moves 15 pixels left.
        if (rc.right > work.right)
            OffsetRect(&rc, work.right - rc.right, 0);
        if (rc.bottom > work.bottom)
            OffsetRect(&rc, 0, work.bottom - rc.bottom);
        SetWindowPos(GetHWND(), HWND_TOPMOST, rc.left, rc.top, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
    }
    const UINT n = ShowModal();
    // The owner may have been destroyed while the box was open, hence the check before it is
    // enabled again.
    if (m_hOwner && IsWindow(m_hOwner))
        EnableWindow(m_hOwner, TRUE);
    return n == 1 ? 1 : 2;
}

int SetupMessageBox(HWND hOwner, int nKind, const wchar_t* pszTitle, const wchar_t* pszText)
{
    CMessageBoxDlg box;
    // A handle that is no longer a window is dropped, and the box is created without an owner.
    box.SetOwner(hOwner && IsWindow(hOwner) ? hOwner : nullptr);
    box.SetKind(nKind);
    box.SetTitle(pszTitle);
    box.SetText(pszText);
    // Stays empty without an owner, so the comparison below fails and no offset is set.
    wchar_t szClass[64] = L"";
    if (hOwner)
        GetClassNameW(hOwner, szClass, 64);
    // The language window's exit question sits below and right of its centre.
    if (wcscmp(szClass, L"CLangSelDlg") == 0)
        box.SetOffset(25, 45);
    return box.DoModal();
}
