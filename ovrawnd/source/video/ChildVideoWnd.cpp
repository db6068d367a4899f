#include "video/ChildVideoWnd.h"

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
