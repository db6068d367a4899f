#include "video/LiveVideoWnd.h"

#include <new>

CLiveVideoWnd* CLiveVideoWnd::s_pInstance = nullptr;

CLiveVideoWnd::CLiveVideoWnd()
    : CVideoPanel(2289, L"LiveVolumePanel"), m_bCreated(false), m_nWindowModeFlag(1), m_bFullScreen(false)
{
}

CLiveVideoWnd* CLiveVideoWnd::Instance()
{
    if (!s_pInstance)
        s_pInstance = new (std::nothrow) CLiveVideoWnd();
    return s_pInstance;
}

void CLiveVideoWnd::ReleaseInstance()
{
    delete s_pInstance;
    s_pInstance = nullptr;
}

bool CLiveVideoWnd::Create()
{
    m_bCreated = true;
    return true;
}
