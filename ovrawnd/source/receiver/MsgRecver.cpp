#include "receiver/MsgRecver.h"

#include "VerAdeMsg.h"
#include "app/OvrawndApp.h"
#include "mainframe/MainFrameMsg.h"
#include "mainframe/MainLogic.h"
#include "receiver/RecverInstance.h"

CMsgRecver* CMsgRecver::s_pInstance = nullptr;

LUMORA_BEGIN_MESSAGE_MAP(CMsgRecver, LumoraCore::CAppWindow)
LUMORA_ON_MESSAGE(CMsgRecver, MTC_UI_CONNECTED, OnConnected)
LUMORA_END_MESSAGE_MAP()

CMsgRecver::CMsgRecver() : CAppWindow(RECVER_SKIN_EMPTY, RECVER_OPACITY, true) {}

CMsgRecver::~CMsgRecver()
{
    if (s_pInstance == this)
        s_pInstance = nullptr;
}

CMsgRecver* CMsgRecver::Instance()
{
    if (!s_pInstance)
        s_pInstance = new (std::nothrow) CMsgRecver();
    return s_pInstance;
}

void CMsgRecver::DestroyInstance() { DestroyRecver(s_pInstance); }

// The session is up: the logging-in notice may go, the anti-virus watch may
// end, and the main window comes forward.
LRESULT CMsgRecver::OnConnected(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_CONNECTED");
    HANDLE hKill = CreateEventW(nullptr, TRUE, FALSE, L"EVENT_KILL_LOGIN_OUT_WND");
    if (hKill)
    {
        SetEvent(hKill);
        CloseHandle(hKill);
    }
    if (HANDLE hDetect = theApp.GetDetectEvent())
        SetEvent(hDetect);
    HWND hMain = g_pMainLogic ? g_pMainLogic->GetMainWnd() : nullptr;
    if (IsWindow(hMain))
    {
        ::SendMessageW(hMain, WM_IM_CONNECTED, 0, 0);
        ::ShowWindow(hMain, SW_SHOW);
    }
    return 0;
}
