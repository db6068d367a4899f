#include "v4/V4AddContactDlg.h"

#include <new>

#include "receiver/RecverInstance.h"

namespace {
const UINT kSkin = 2164;
}

CV4AddContactDlg* CV4AddContactDlg::s_pInstance = nullptr;

LUMORA_BEGIN_MESSAGE_MAP(CV4AddContactDlg, LumoraCore::CAppWindow)
LUMORA_END_MESSAGE_MAP()

CV4AddContactDlg::CV4AddContactDlg() : CAppWindow(kSkin, 255, true) {}

CV4AddContactDlg::~CV4AddContactDlg()
{
    if (s_pInstance == this)
        s_pInstance = nullptr;
}

LPCWSTR CV4AddContactDlg::GetWindowClassName() const { return L"CV4AddContactDlg"; }

CV4AddContactDlg* CV4AddContactDlg::Instance()
{
    if (!s_pInstance)
        s_pInstance = new (std::nothrow) CV4AddContactDlg();
    return s_pInstance;
}

void CV4AddContactDlg::DestroyInstance() { DestroyRecver(s_pInstance); }
