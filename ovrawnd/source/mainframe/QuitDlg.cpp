/*
 * Shows the stored quit choice and writes it back when the user confirms. Init selects the options
 * from the ini settings and the seam. Clicking an option only changes the mode in memory, while
 * OnBtnOk reads the controls again and saves before it closes the window.
 */
#include "mainframe/QuitDlg.h"

#include "CheckBoxUI.h"
#include "OptionUI.h"
#include "mainframe/MtcSeam.h"
#include "setting/IniSettings.h"

using namespace LumoraCore;

LUMORA_BEGIN_MESSAGE_MAP(CQuitDlg, CAppWindow)
LUMORA_ON_NOTIFY(CQuitDlg, L"click", L"BtnClose", OnClose)
LUMORA_ON_NOTIFY(CQuitDlg, L"click", L"BtnOk", OnBtnOk)
LUMORA_ON_NOTIFY(CQuitDlg, L"click", L"BtnCancel", OnBtnCancel)
LUMORA_ON_NOTIFY(CQuitDlg, L"click", L"CheckMin", OnCheckMin)
LUMORA_ON_NOTIFY(CQuitDlg, L"click", L"CheckQuit", OnCheckQuit)
LUMORA_END_MESSAGE_MAP()

CQuitDlg::CQuitDlg()
    : CAppWindow(1473, 255, false), m_pCheckMin(nullptr), m_pCheckQuit(nullptr), m_pCheckNoTip(nullptr), m_nMode(1)
{
}

CQuitDlg::~CQuitDlg() {}

LPCWSTR CQuitDlg::GetWindowClassName() const { return L"CQuitDlg"; }

void CQuitDlg::Init()
{
    // The casts give null when the layout lacks a control or has another type under that name,
    // hence the null tests before each use.
    m_pCheckMin = dynamic_cast<COptionUI*>(m_PaintManager.FindControl(L"CheckMin"));
    m_pCheckQuit = dynamic_cast<COptionUI*>(m_PaintManager.FindControl(L"CheckQuit"));
    m_pCheckNoTip = dynamic_cast<CCheckBoxUI*>(m_PaintManager.FindControl(L"CheckNoTip"));
    // Any stored value other than 1 counts as quit.
    if (CIniSettings::Instance().GetQuitSelectMode() == 1)
    {
        if (m_pCheckMin)
            m_pCheckMin->Selected(true);
        m_nMode = 1;
    }
    else
    {
        if (m_pCheckQuit)
            m_pCheckQuit->Selected(true);
        m_nMode = 0;
    }
    // The box means "do not ask again", the reverse of the stored tip mode: mode 0 shows it
    // checked.
    if (m_pCheckNoTip)
        m_pCheckNoTip->SetCheck(GetMtcSeam().GetQuitTipMode() == 0);
}

bool CQuitDlg::OnCheckMin(TNotifyUI&)
{
    m_nMode = 1;
    return true;
}

bool CQuitDlg::OnCheckQuit(TNotifyUI&)
{
    m_nMode = 0;
    return true;
}

// If neither option is selected, the mode and the stored choice stay unchanged, yet the tip mode
// is still written.
bool CQuitDlg::OnBtnOk(TNotifyUI&)
{
    // The mode is what the options show, however they were set.
    if (m_pCheckMin && m_pCheckMin->IsSelected())
    {
        m_nMode = 1;
        CIniSettings::Instance().SetQuitSelectMode(1);
    }
    else if (m_pCheckQuit && m_pCheckQuit->IsSelected())
    {
        m_nMode = 0;
        CIniSettings::Instance().SetQuitSelectMode(0);
    }
    // Checked stores 0. Unchecked, or a missing box, stores 1 and keeps the question.
    GetMtcSeam().SetQuitTipMode(m_pCheckNoTip && m_pCheckNoTip->GetCheck() ? 0 : 1);
    Close(1);
    return true;
}

bool CQuitDlg::OnBtnCancel(TNotifyUI&)
{
    Close(2);
    return true;
}

bool CQuitDlg::OnClose(TNotifyUI&)
{
    Close(2);
    return true;
}
