#include "video/VideoWnd.h"

#include "ContainerUI.h"
#include "video/ChildVideoWnd.h"
#include "video/LiveVideoWnd.h"
#include "video/VideoCtrlLogic.h"

using namespace LumoraCore;

LUMORA_BEGIN_MESSAGE_MAP(CVideoWnd, CAppWindow)
LUMORA_END_MESSAGE_MAP()

CVideoWnd::CVideoWnd() : CAppWindow(1503, 255, false), m_nMode(0) {}

CVideoWnd::~CVideoWnd() {}

// The panels outlive this window; they leave it before its controls go.
LRESULT CVideoWnd::OnDestroy(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled)
{
    DetachConfVideo();
    DetachLiveView();
    return CAppWindow::OnDestroy(uMsg, wParam, lParam, bHandled);
}

LPCWSTR CVideoWnd::GetWindowClassName() const { return L"CVideoWnd"; }

void CVideoWnd::Init() {}

CContainerUI* CVideoWnd::Area() { return dynamic_cast<CContainerUI*>(m_PaintManager.FindControl(L"VideoArea")); }

void CVideoWnd::AttachConfVideo()
{
    DetachLiveView();
    if (CChildVideoWnd* pConf = CChildVideoWnd::Instance())
    {
        pConf->AttachTo(Area(), m_hWnd, &m_PaintManager, 1);
        CVideoCtrlLogic::Instance().SetMainWnd(pConf->GetHostWnd());
    }
}

void CVideoWnd::DetachConfVideo()
{
    if (CChildVideoWnd::HasInstance())
        CChildVideoWnd::Instance()->DetachFrom(Area(), &m_PaintManager);
}

void CVideoWnd::AttachStream(int nFlag)
{
    DetachConfVideo();
    if (CLiveVideoWnd* pLive = CLiveVideoWnd::Instance())
    {
        pLive->AttachTo(Area(), m_hWnd, &m_PaintManager, 1);
        pLive->SetWindowModeFlag(nFlag);
    }
}

void CVideoWnd::AttachLiveView() { AttachStream(1); }
void CVideoWnd::AttachVodView() { AttachStream(0); }

void CVideoWnd::DetachLiveView()
{
    if (CLiveVideoWnd::HasInstance())
        CLiveVideoWnd::Instance()->DetachFrom(Area(), &m_PaintManager);
}

void CVideoWnd::DetachVodView() { DetachLiveView(); }
