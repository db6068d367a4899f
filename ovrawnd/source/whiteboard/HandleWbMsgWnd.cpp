/*
 * Sorts the messages that reach a hidden relay window. Engine messages are handed to
 * InkPanelLibrary first; what remains is acted on only inside the whiteboard range and during a
 * conference, and everything else falls to the base window. Accepted notifications become a
 * refresh of the whiteboard's notify window, the member window or both, a failure tip, or the
 * member management menu. Two replaceable function pointers supply the conference state and the
 * tip display.
 */
#include "whiteboard/HandleWbMsgWnd.h"

#include "IMtcConf.h"
#include "conference/ConfCtrlLogic.h"
#include "conference/ConfModules.h"
#include "popup/LangText.h"
#include "popup/TipMsgBox.h"
#include "receiver/RecverInstance.h"
#include "video/ChildVideoWnd.h"
#include "whiteboard/InkPanelLibrary.h"

namespace {
bool (*g_pfnWbInConf)() = nullptr;
void (*g_pfnWbTipSink)(const wchar_t*) = nullptr;

bool WbInConf()
{
    if (g_pfnWbInConf)
        return g_pfnWbInConf();
    IMtcConf* pConf = ConfLogicConf();
    return pConf && pConf->IsInConf();
}

// The handle may be null or outlive its window, so both are checked; the send is synchronous and
// returns only after the receiver has handled it.
void SendIfWindow(HWND hWnd, WPARAM wParam)
{
    if (hWnd && IsWindow(hWnd))
        SendMessageW(hWnd, WM_CONFCTRL_NOTIFY, wParam, 0);
}
}  // namespace

CHandleWbMsgWnd* CHandleWbMsgWnd::s_pInstance = nullptr;

LUMORA_BEGIN_MESSAGE_MAP(CHandleWbMsgWnd, LumoraCore::CAppWindow)
LUMORA_END_MESSAGE_MAP()

CHandleWbMsgWnd::CHandleWbMsgWnd() : CAppWindow(RECVER_SKIN_EMPTY, RECVER_OPACITY, true) {}

CHandleWbMsgWnd::~CHandleWbMsgWnd()
{
    // Clearing the pointer lets the next Instance() build a new object instead of returning a
    // freed one.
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

void CHandleWbMsgWnd::SetInConfSource(bool (*pfnInConf)()) { g_pfnWbInConf = pfnInConf; }
void CHandleWbMsgWnd::SetTipSink(void (*pfnShow)(const wchar_t*)) { g_pfnWbTipSink = pfnShow; }

void CHandleWbMsgWnd::NotifyWbWindow()
{
    if (CConfCtrlLogic* pCtrl = CConfCtrlLogic::Instance())
        SendIfWindow(pCtrl->GetWbNotifyWnd(), CONFCTRL_MEMBERS_CHANGED);
}

void CHandleWbMsgWnd::NotifyMemberWindow()
{
    if (CConfCtrlLogic* pCtrl = CConfCtrlLogic::Instance())
        SendIfWindow(pCtrl->GetNotifyWnd(), 0);
}

// The library posts its notifications; outside a conference none of them is acted upon.
LRESULT CHandleWbMsgWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    LRESULT lRelayed = 0;
    // This comes before the conference test, so engine messages are passed on outside a conference
    // too.
    if (InkPanelLibrary::RelayToEngine(m_hWnd, uMsg, wParam, lParam, &lRelayed))
        return lRelayed;
    // WbInConf() stands last, so the conference is queried only for messages within the range.
    if (uMsg < WM_WBN_CONF_SVR_DISCONNECTED || uMsg > WM_WBN_SHOW_MEMBER_MANAGE || uMsg == 9223 || !WbInConf())
        return CAppWindow::HandleMessage(uMsg, wParam, lParam);
    switch (uMsg)
    {
    case WM_WBN_CONF_SVR_DISCONNECTED:
    case WM_WBN_CONF_QUIT:
    case WM_WBN_CONF_END:
    case WM_WBN_CONF_END_NTF:
        NotifyWbWindow();
        NotifyMemberWindow();
        return 0;
    case WM_WBN_CONF_JOINED:
        NotifyMemberWindow();
        return 0;
    case WM_WBN_CONF_JOIN_FAILED:
    {
        const wchar_t* pszText = LangText(L"STRING_WB_JOIN_CONF_FAIL");
        if (g_pfnWbTipSink)
            g_pfnWbTipSink(pszText);
        else
            ::ShowTipMsgBox(pszText);
        return 0;
    }
    case WM_WBN_SHOW_MEMBER_MANAGE:
        if (CChildVideoWnd* pVideo = CChildVideoWnd::Instance())
            pVideo->OnMenuMemberManage(LumoraCore::TNotifyUI());
        return 1;
    // Any other notification in the range refreshes the whiteboard's window alone.
    default:
        NotifyWbWindow();
        return 0;
    }
}
