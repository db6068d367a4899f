#include "mainframe/QuitDlg.h"

#include "OptionUI.h"

using namespace LumoraCore;

LUMORA_BEGIN_MESSAGE_MAP(CQuitDlg, CAppWindow)
LUMORA_ON_NOTIFY(CQuitDlg, L"click", L"BtnOk", OnBtnOk)
LUMORA_ON_NOTIFY(CQuitDlg, L"click", L"BtnCancel", OnBtnCancel)
LUMORA_ON_NOTIFY(CQuitDlg, L"click", L"BtnClose", OnBtnCancel)
LUMORA_END_MESSAGE_MAP()

CQuitDlg::CQuitDlg() : CAppWindow(1473, 255, false), m_nMode(1) {}

LPCWSTR CQuitDlg::GetWindowClassName() const { return L"CQuitDlg"; }

void CQuitDlg::Init() {}

bool CQuitDlg::OnBtnOk(TNotifyUI&)
{
    COptionUI* pQuit = dynamic_cast<COptionUI*>(m_PaintManager.FindControl(L"CheckQuit"));
    m_nMode = pQuit && pQuit->IsSelected() ? 0 : 1;
    Close(1);
    return true;
}

bool CQuitDlg::OnBtnCancel(TNotifyUI&)
{
    Close(2);
    return true;
}
