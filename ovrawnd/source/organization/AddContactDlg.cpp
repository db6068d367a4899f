/*
 * Keeps one add-contact window object: Instance() creates it on demand and the destructor clears
 * the shared pointer, so a later call can create another.
 */
#include "organization/AddContactDlg.h"

#include <new>

#include "receiver/RecverInstance.h"
#include "controls/ControlFactory.h"

namespace {
const UINT kSkin = 1481;
}

CAddContactDlg* CAddContactDlg::s_pInstance = nullptr;

LUMORA_BEGIN_MESSAGE_MAP(CAddContactDlg, LumoraCore::CAppWindow)
LUMORA_END_MESSAGE_MAP()

CAddContactDlg::CAddContactDlg() : CAppWindow(kSkin, 255, true) {}

CAddContactDlg::~CAddContactDlg()
{
    if (s_pInstance == this)
        s_pInstance = nullptr;
}

LPCWSTR CAddContactDlg::GetWindowClassName() const { return L"CAddContactDlg"; }

CAddContactDlg* CAddContactDlg::Instance()
{
    // The allocation does not throw, so callers can get null, and the next call tries again.
    if (!s_pInstance)
        s_pInstance = new (std::nothrow) CAddContactDlg();
    return s_pInstance;
}

void CAddContactDlg::DestroyInstance() { DestroyRecver(s_pInstance); }

LumoraCore::CControlUI* CAddContactDlg::CreateControl(LPCWSTR pstrClass) { return CreateOvrawndControl(pstrClass); }
