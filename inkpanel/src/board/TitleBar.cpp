/*
 * Handles the whiteboard window's title row by routing clicks on three named buttons to two
 * handlers that call ShowWindow on the dialog's handle.
 */
#include "board/TitleBar.h"

#include "ControlUI.h"
#include "PaintManagerUI.h"
#include "board/WhiteboardDlg.h"

using namespace LumoraCore;

LUMORA_BEGIN_MESSAGE_MAP(CTitleBar, CNotifyUIImpl)
LUMORA_ON_NOTIFY(CTitleBar, L"click", L"BtnMin", OnBtnMin)
LUMORA_ON_NOTIFY(CTitleBar, L"click", L"BtnMax", OnBtnMaxOrRestore)
LUMORA_ON_NOTIFY(CTitleBar, L"click", L"BtnRestore", OnBtnMaxOrRestore)
LUMORA_END_MESSAGE_MAP()

CTitleBar::CTitleBar() = default;

void CTitleBar::Init(CPaintManagerUI* pManager, CWhiteboardDlg* pDialog, CControlUI* pTitle)
{
    m_pManager = pManager;
    m_pDialog = pDialog;
    // Read once here, so the dialog's window must exist before Init for the buttons to act on it.
    m_hDialog = pDialog ? pDialog->GetHWND() : nullptr;
    m_pTitle = pTitle;
    m_pConfName = pManager ? pManager->FindControl(L"ConfName") : nullptr;
    m_pBtnMax = pManager ? pManager->FindControl(L"BtnMax") : nullptr;
}

void CTitleBar::SetTitleText(const wchar_t* pszText)
{
    if (m_pConfName)
        m_pConfName->SetText(pszText);
}

bool CTitleBar::OnBtnMin(TNotifyUI&)
{
    ::ShowWindow(m_hDialog, SW_MINIMIZE);
    return true;
}

// A visible BtnMax means maximise; a hidden or missing one means restore.
bool CTitleBar::OnBtnMaxOrRestore(TNotifyUI&)
{
    ::ShowWindow(m_hDialog, m_pBtnMax && m_pBtnMax->IsVisible() ? SW_MAXIMIZE : SW_RESTORE);
    return true;
}
