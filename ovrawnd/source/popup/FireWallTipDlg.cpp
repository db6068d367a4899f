/*
 * Shows a title and note supplied through SetInfo and, on OK, stores in the configuration whether
 * the tip may appear again. SetInfo has to run before Init, which copies the stored texts into the
 * controls; a later call changes only the members. Closing without OK leaves the setting
 * untouched.
 */
#include "popup/FireWallTipDlg.h"

#include "CheckBoxUI.h"
#include "IMtcConfig.h"
#include "VerAde.h"

using namespace LumoraCore;

LUMORA_BEGIN_MESSAGE_MAP(CFireWallTipDlg, CAppWindow)
LUMORA_ON_NOTIFY(CFireWallTipDlg, L"click", L"BtnClose", OnBtnClose)
LUMORA_ON_NOTIFY(CFireWallTipDlg, L"click", L"BtnOk", OnBtnOk)
LUMORA_END_MESSAGE_MAP()

CFireWallTipDlg::CFireWallTipDlg(bool bDeleteOnFinalMessage)
    : CAppWindow(1550, 255, bDeleteOnFinalMessage), m_pTitle(nullptr), m_pTextNote(nullptr), m_pCheckNoTip(nullptr)
{
}

LPCWSTR CFireWallTipDlg::GetWindowClassName() const { return L"CFireWallTipDlg"; }

void CFireWallTipDlg::SetInfo(LPCWSTR pszText, LPCWSTR pszTitle)
{
    m_strText = pszText ? pszText : L"";
    m_strTitle = pszTitle ? pszTitle : L"";
}

void CFireWallTipDlg::Init()
{
    m_pTitle = m_PaintManager.FindControl(L"title");
    m_pTextNote = m_PaintManager.FindControl(L"TextNote");
    m_pCheckNoTip = m_PaintManager.FindControl(L"CheckNoTip");
    if (m_pTitle)
        m_pTitle->SetText(m_strTitle);
    if (m_pTextNote)
        m_pTextNote->SetText(m_strText);
}

bool CFireWallTipDlg::OnBtnClose(TNotifyUI&)
{
    Close(2);
    return true;
}

bool CFireWallTipDlg::OnBtnOk(TNotifyUI&)
{
    // A missing control or one of another type gives null and counts as unticked, so mode 1 is
    // stored; a ticked box stores 0.
    CCheckBoxUI* pCheck = dynamic_cast<CCheckBoxUI*>(m_pCheckNoTip);
    if (IMtcConfig* pConfig = GetConfigPtr())
        pConfig->SetFireWallTipMode(pCheck && pCheck->GetCheck() ? 0 : 1);
    Close(1);
    return true;
}
