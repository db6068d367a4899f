/*
 * Creates the one tray box window on demand and moves it to the bottom right of the work area.
 * Instance sets the shared pointer and the destructor clears it, so a later Instance call builds a
 * fresh object.
 */
#include "chatrecord/MsgBoxTipDlg.h"

#include <new>

#include "receiver/RecverInstance.h"
#include "controls/ControlFactory.h"

namespace {
const UINT kSkin = 1476;
}

CMsgBoxTipDlg* CMsgBoxTipDlg::s_pInstance = nullptr;

LUMORA_BEGIN_MESSAGE_MAP(CMsgBoxTipDlg, LumoraCore::CAppWindow)
LUMORA_END_MESSAGE_MAP()

CMsgBoxTipDlg::CMsgBoxTipDlg() : CAppWindow(kSkin, 255, true) {}

CMsgBoxTipDlg::~CMsgBoxTipDlg()
{
    if (s_pInstance == this)
        s_pInstance = nullptr;
}

LPCWSTR CMsgBoxTipDlg::GetWindowClassName() const { return L"CMsgBoxTipDlg"; }

CMsgBoxTipDlg* CMsgBoxTipDlg::Instance()
{
    if (!s_pInstance)
        s_pInstance = new (std::nothrow) CMsgBoxTipDlg();
    // Null when the allocation failed, because the nothrow form of new is used.
    return s_pInstance;
}

void CMsgBoxTipDlg::DestroyInstance() { DestroyRecver(s_pInstance); }

LumoraCore::CControlUI* CMsgBoxTipDlg::CreateControl(LPCWSTR pstrClass) { return CreateOvrawndControl(pstrClass); }

void CMsgBoxTipDlg::MoveAboveTray()
{
    if (!GetHWND())
        return;
    // With a work area ending at 1920 by 1040, a box of 300 by 200 goes to 1620, 840.
    RECT work = {};
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    RECT rc = {};
    ::GetWindowRect(GetHWND(), &rc);
    const int w = rc.right - rc.left;
    const int h = rc.bottom - rc.top;
    ::SetWindowPos(GetHWND(), HWND_TOPMOST, work.right - w, work.bottom - h, w, h, SWP_NOACTIVATE);
}
