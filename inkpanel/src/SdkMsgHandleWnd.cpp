#include "SdkMsgHandleWnd.h"

// The sink's layout: an empty vertical layout without shadow.
static const UINT kSinkSkin = 2547;

LUMORA_BEGIN_MESSAGE_MAP(CSdkMsgHandleWnd, LumoraCore::CAppWindow)
LUMORA_END_MESSAGE_MAP()

CSdkMsgHandleWnd::CSdkMsgHandleWnd() : CAppWindow(kSinkSkin, 255, false) {}

CSdkMsgHandleWnd::~CSdkMsgHandleWnd() {}

LRESULT CSdkMsgHandleWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    return CAppWindow::HandleMessage(uMsg, wParam, lParam);
}
