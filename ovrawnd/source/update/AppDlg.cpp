/*
 * Shows a top-most dialog that belongs to no owner. Run keeps the object on the stack, so it has
 * to live until ShowModal returns; it gives 0 when the window could not be created. OnClose and
 * OnOk both end with code 1, so that code does not tell them apart.
 */
#include "update/AppDlg.h"

#include "ITranslator.h"

using namespace LumoraCore;

namespace {
const UINT kAppSkin = 2517;
}

LUMORA_BEGIN_MESSAGE_MAP(CAppDlg, CAppWindow)
LUMORA_ON_NOTIFY(CAppDlg, L"click", L"Close", OnClose)
LUMORA_ON_NOTIFY(CAppDlg, L"click", L"OK", OnOk)
LUMORA_END_MESSAGE_MAP()

CAppDlg::CAppDlg() : CAppWindow(kAppSkin) {}

CAppDlg::~CAppDlg() {}

LPCWSTR CAppDlg::GetWindowClassName() const { return L"CAppDlg"; }

HWND CAppDlg::CreateCentred()
{
    ITranslator* p = GetLanPtr();
    HWND hWnd = Create(nullptr, p ? p->GetText(L"STRING_APP") : L"STRING_APP",
                       WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME, WS_EX_TOOLWINDOW);
    if (!hWnd)
        return nullptr;
    CenterWindow();
    ::SetWindowPos(hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    return hWnd;
}

UINT CAppDlg::Run()
{
    CAppDlg dlg;
    if (!dlg.CreateCentred())
        return 0;
    return dlg.ShowModal();
}

bool CAppDlg::OnClose(TNotifyUI&)
{
    Close(1);
    return true;
}

bool CAppDlg::OnOk(TNotifyUI&)
{
    Close(1);
    return true;
}
