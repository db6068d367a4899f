#include "whiteboard/HandleWbMsgWnd.h"

#include "receiver/RecverInstance.h"

CHandleWbMsgWnd* CHandleWbMsgWnd::s_pInstance = nullptr;

LUMORA_BEGIN_MESSAGE_MAP(CHandleWbMsgWnd, LumoraCore::CAppWindow)
LUMORA_END_MESSAGE_MAP()

CHandleWbMsgWnd::CHandleWbMsgWnd() : CAppWindow(RECVER_SKIN_EMPTY, RECVER_OPACITY, true) {}

CHandleWbMsgWnd::~CHandleWbMsgWnd()
{
    if (s_pInstance == this)
        s_pInstance = nullptr;
}

CHandleWbMsgWnd* CHandleWbMsgWnd::Instance()
{
    if (!s_pInstance)
        s_pInstance = new (std::nothrow) CHandleWbMsgWnd();
    return s_pInstance;
}

void CHandleWbMsgWnd::DestroyInstance() { DestroyRecver(s_pInstance); }
