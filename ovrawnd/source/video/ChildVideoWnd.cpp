#include "video/ChildVideoWnd.h"

#include "conference/ConfCtrlLogic.h"
#include "log/StandInLog.h"

#include <new>

CChildVideoWnd* CChildVideoWnd::s_pInstance = nullptr;

CChildVideoWnd::CChildVideoWnd() : CVideoPanel(1506, L"ConfVolumePanel"), m_nVideoSizeMode(0), m_nPipResizes(0) {}

CChildVideoWnd* CChildVideoWnd::Instance()
{
    if (!s_pInstance)
        s_pInstance = new (std::nothrow) CChildVideoWnd();
    return s_pInstance;
}

void CChildVideoWnd::ReleaseInstance()
{
    delete s_pInstance;
    s_pInstance = nullptr;
}

void CChildVideoWnd::ResizePipWnd()
{
    // No picture-in-picture window stands without the video engine; the
    // request is counted so the layout code can be followed.
    ++m_nPipResizes;
}

void CChildVideoWnd::OnMenuMemberManage(const LumoraCore::TNotifyUI&)
{
    CConfCtrlLogic* pCtrl = CConfCtrlLogic::Instance();
    HWND hDlg = pCtrl ? pCtrl->GetSlot(SLOT_CTRL_DLG) : nullptr;
    if (hDlg && IsWindow(hDlg) && IsWindowVisible(hDlg))
    {
        ::SetWindowPos(hDlg, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        ::SetForegroundWindow(hDlg);
        return;
    }
    NoteStandInCall("CChildVideoWnd::OpenConfCtrlDlg");
}
