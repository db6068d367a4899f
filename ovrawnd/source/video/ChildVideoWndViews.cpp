// The video view's views: picture-in-picture shown or hidden, and full screen as the status bar shows it.
#include "video/ChildVideoWnd.h"

#include "ContainerUI.h"
#include "LabelUI.h"
#include "video/VideoCtrlLogic.h"

using namespace LumoraCore;

namespace {
const wchar_t kStatusBarBkImage[] = L"res='IDB_STATUS_BAR_BK' restype='png'";
}  // namespace

void CChildVideoWnd::ShowPipWnd(bool bShow)
{
    CVideoCtrlLogic::Instance().SetPipShown(bShow);
    if (m_hHost && ::IsWindow(m_hHost))
        ::SendMessageW(m_hHost, WM_PIP_SHOW_CHANGED, bShow ? 1 : 0, 0);
}

void CChildVideoWnd::TogglePipWnd() { ShowPipWnd(!CVideoCtrlLogic::Instance().IsPipShown()); }

void CChildVideoWnd::ToggleFullScreen()
{
    CVideoCtrlLogic& logic = CVideoCtrlLogic::Instance();
    if (logic.IsFullScreen())
    {
        logic.SetFullScreen(false);
        ExitFullScreenView();
    }
    else
    {
        logic.SetFullScreen(true);
        EnterFullScreenView();
    }
    if (m_hHost)
        ::SetFocus(m_hHost);
}

void CChildVideoWnd::EnterFullScreenView()
{
    ShowBarControl(L"Signal", false);
    ShowBarControl(L"BtnInfo", false);
    ShowBarControl(L"RecordBarArea", true);
    if (CControlUI* pInfo = FindBarControl(L"InfoText"))
        if (!pInfo->GetText().IsEmpty())
            SetInfoTextLook(true, CUIString(static_cast<LPCWSTR>(pInfo->GetText())));
}

void CChildVideoWnd::ExitFullScreenView()
{
    ShowBarControl(L"Signal", true);
    ShowBarControl(L"BtnInfo", true);
    ShowBarControl(L"RecordBarArea", false);
    ShowBarControl(L"confstatusbar", true);
    if (CControlUI* pBk = FindBarControl(L"LayoutBK"))
        pBk->SetBkImage(kStatusBarBkImage);
    if (CControlUI* pInfo = FindBarControl(L"InfoText"))
        SetInfoTextLook(false, CUIString(static_cast<LPCWSTR>(pInfo->GetText())));
}

LRESULT CChildVideoWnd::OnFullScreenChanged(WPARAM wParam, LPARAM, bool& bHandled)
{
    bHandled = true;
    const bool* pbOn = reinterpret_cast<const bool*>(wParam);
    if (!pbOn)
        return 0;
    if (*pbOn)
        EnterFullScreenView();
    else
        ExitFullScreenView();
    return 0;
}
