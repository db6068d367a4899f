/*
 * Asks a question with caller-supplied texts and remembers the state of its check box for the
 * caller. SetInfo fills the members first, then Init carries them into the controls. The
 * constructor passes false for deletion on the final message, so the object outlives its window
 * and the caller can still query the check box after the answer.
 */
#include "popup/InfoTipDlg.h"

#include "CheckBoxUI.h"

using namespace LumoraCore;

LUMORA_BEGIN_MESSAGE_MAP(CInfoTipDlg, CAppWindow)
LUMORA_ON_NOTIFY(CInfoTipDlg, L"click", L"BtnClose", OnBtnClose)
LUMORA_ON_NOTIFY(CInfoTipDlg, L"click", L"BtnOk", OnBtnOk)
LUMORA_ON_NOTIFY(CInfoTipDlg, L"click", L"BtnCancel", OnBtnClose)
LUMORA_ON_NOTIFY(CInfoTipDlg, L"click", L"CheckNoTip", OnCheckNoTip)
LUMORA_END_MESSAGE_MAP()

CInfoTipDlg::CInfoTipDlg()
    : CAppWindow(1497, 255, false), m_bShowCheck(0), m_bNoTip(0), m_pIcon(nullptr), m_pTitle(nullptr),
      m_pTextNote(nullptr), m_pCheckNoTip(nullptr)
{
}

LPCWSTR CInfoTipDlg::GetWindowClassName() const { return L"CInfoTipDlg"; }

void CInfoTipDlg::SetInfo(LPCWSTR pszText, LPCWSTR pszTitle, bool bShowCheck)
{
    m_strText = pszText ? pszText : L"";
    m_strTitle = pszTitle ? pszTitle : L"";
    m_bShowCheck = bShowCheck ? 1 : 0;
}

void CInfoTipDlg::Init()
{
    m_pIcon = m_PaintManager.FindControl(L"icon");
    m_pTitle = m_PaintManager.FindControl(L"title");
    m_pTextNote = m_PaintManager.FindControl(L"TextNote");
    m_pCheckNoTip = m_PaintManager.FindControl(L"CheckNoTip");
    if (m_pTitle)
        m_pTitle->SetText(m_strTitle);
    if (m_pTextNote)
        m_pTextNote->SetText(m_strText);
    if (m_pIcon)
        m_pIcon->SetBkImage(L"res='IDB_PUBLIC_TIP_ICON' restype='png'");
    // The box is hidden, not removed, when SetInfo was told not to offer it; m_bNoTip then keeps
    // its initial 0.
    if (m_pCheckNoTip)
        m_pCheckNoTip->SetVisible(m_bShowCheck != 0);
}

bool CInfoTipDlg::OnBtnClose(TNotifyUI&)
{
    // BtnCancel is mapped here too, so declining and closing both give 2, while OK gives 1.
    Close(2);
    return true;
}

bool CInfoTipDlg::OnBtnOk(TNotifyUI&)
{
    Close(1);
    return true;
}

// The check box has toggled before its click arrives.
bool CInfoTipDlg::OnCheckNoTip(TNotifyUI&)
{
    // The state is taken at each click, not at OK, so it also holds after Cancel.
    CCheckBoxUI* pCheck = dynamic_cast<CCheckBoxUI*>(m_pCheckNoTip);
    m_bNoTip = pCheck && pCheck->GetCheck() ? 1 : 0;
    return true;
}
