#include "login/FindPwdDlg.h"

#include <new>

#include "receiver/RecverInstance.h"
#include "controls/ControlFactory.h"

namespace {
const UINT kSkin = 1472;
}

CFindPwdDlg* CFindPwdDlg::s_pInstance = nullptr;

LUMORA_BEGIN_MESSAGE_MAP(CFindPwdDlg, LumoraCore::CAppWindow)
LUMORA_END_MESSAGE_MAP()

CFindPwdDlg::CFindPwdDlg() : CAppWindow(kSkin, 255, true) {}

CFindPwdDlg::~CFindPwdDlg()
{
    if (s_pInstance == this)
        s_pInstance = nullptr;
}

LPCWSTR CFindPwdDlg::GetWindowClassName() const { return L"CFindPwdDlg"; }

CFindPwdDlg* CFindPwdDlg::Instance()
{
    if (!s_pInstance)
        s_pInstance = new (std::nothrow) CFindPwdDlg();
    return s_pInstance;
}

void CFindPwdDlg::DestroyInstance() { DestroyRecver(s_pInstance); }

LumoraCore::CControlUI* CFindPwdDlg::CreateControl(LPCWSTR pstrClass) { return CreateOvrawndControl(pstrClass); }
