/*
 * Runs real windows inside a test by pumping the thread's messages by hand. Input is posted to the
 * window, the pump delivers it, controls turn it into notifications, and the message maps route
 * those to handlers that only count calls and keep the last values. Tests then compare the
 * counters, so they have to pump between posting input and checking.
 */
#include "TestWindow.h"

using namespace LumoraCore;

namespace LumoraTest {

// The queue is emptied before each test of done(), so a condition met by the last message still
// counts when the time has run out. The wait ends after 10 ms even without input, so a condition
// that no message signals is still polled.
bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs) {
    DWORD start = ::GetTickCount();
    for (;;) {
        MSG msg;
        while (::PeekMessageW(&msg, NULL, 0, 0, PM_REMOVE)) {
            // The paint manager sees each message first, and only those it doesn't take go on to
            // normal dispatch.
            if (!CPaintManagerUI::TranslateMessage(&msg)) {
                ::TranslateMessage(&msg);
                ::DispatchMessageW(&msg);
            }
        }
        if (done()) return true;
        // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10
        // it gives 32 ms.
        if (::GetTickCount() - start > timeoutMs) return false;
        ::MsgWaitForMultipleObjects(0, NULL, FALSE, 10, QS_ALLINPUT);
    }
}

void PumpFor(DWORD ms) {
    DWORD start = ::GetTickCount();
    // The extra second keeps the timeout from ending the loop before the condition does.
    PumpUntil([&] { return ::GetTickCount() - start >= ms; }, ms + 1000);
}

// Most handled events return here and never reach the base class. Timer events are counted and
// then passed on, as are all the types not listed.
void CClickyUI::DoEvent(TEventUI& event) {
    switch (event.Type) {
    case EVT_BUTTONDOWN:
        nButtonDowns++;
        return;
    case EVT_RBUTTONDOWN:
        nRButtonDowns++;
        return;
    case EVT_BUTTONUP:
        if (m_pManager) m_pManager->SendNotify(this, L"click");
        return;
    case EVT_KEYDOWN:
        if (event.chKey == VK_RETURN && m_pManager) m_pManager->SendNotify(this, L"return");
        return;
    case EVT_SCROLLWHEEL:
        // Only code 1, which is SB_LINEDOWN, is counted; other wheel codes are swallowed
        // uncounted.
        if (event.wParam == 1) nWheelDown++;
        return;
    case EVT_TIMER:
        nTimerEvents++;
        break;
    }
    CControlUI::DoEvent(event);
}

// An entry pairs a notification type with a sender name, so "click" goes to different handlers for
// btn and BtnClose. The derived maps below reuse the inherited OnBtnClick, so their clicks land in
// the same nClicks.
LUMORA_BEGIN_MESSAGE_MAP(CTestWindow, CAppWindow)
LUMORA_ON_NOTIFY(CTestWindow, L"click", L"btn", OnBtnClick)
LUMORA_ON_NOTIFY(CTestWindow, L"click", L"BtnClose", OnBtnCloseClick)
LUMORA_ON_NOTIFY(CTestWindow, L"timer", L"btn", OnTimer)
LUMORA_ON_NOTIFY(CTestWindow, L"return", L"btn", OnReturn)
LUMORA_ON_NOTIFY_VOID(CTestWindow, L"windowinit", L"root", OnWindowInit)
LUMORA_ON_MESSAGE(CTestWindow, WM_USER + 1, OnUserOne)
LUMORA_END_MESSAGE_MAP()

LUMORA_BEGIN_MESSAGE_MAP(CNoCloseWindow, CTestWindow)
LUMORA_ON_NOTIFY(CNoCloseWindow, L"click", L"btn", OnBtnClick)
LUMORA_END_MESSAGE_MAP()

LUMORA_BEGIN_MESSAGE_MAP(CClosingWindow, CTestWindow)
LUMORA_ON_NOTIFY(CClosingWindow, L"click", L"close", OnClose)
LUMORA_ON_NOTIFY(CClosingWindow, L"click", L"btn", OnBtnClick)
LUMORA_END_MESSAGE_MAP()

HWND CTestWindow::CreateShown(int cx, int cy) {
    // Shown without activation: activating a window under Xvfb waits for a window manager.
    HWND h = Create(NULL, L"lumora test", WS_POPUP, 0, 0, 0, cx, cy);
    if (h) {
        ::ShowWindow(h, SW_SHOWNOACTIVATE);
        Layout();
    }
    return h;
}

CControlUI* CTestWindow::CreateControl(LPCWSTR pstrClass) {
    if (wcscmp(pstrClass, L"Clicky") == 0) return new CClickyUI;
    if (wcscmp(pstrClass, L"FakeButton") == 0) return new CFakeButtonUI;
    return NULL;
}

// UpdateWindow paints at once, and the short pump then delivers whatever was posted meanwhile.
void CTestWindow::Layout() {
    ::InvalidateRect(m_hWnd, NULL, FALSE);
    ::UpdateWindow(m_hWnd);
    PumpFor(20);
}

// Aims at the middle of the control, so 10 to 50 gives 30, and needs a control that is already
// laid out. The messages are only posted: nothing happens until the caller pumps.
void CTestWindow::Click(CControlUI* pControl) {
    const RECT& rc = pControl->GetPos();
    LPARAM lp = MAKELPARAM((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
    ::PostMessageW(m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, lp);
    ::PostMessageW(m_hWnd, WM_LBUTTONUP, 0, lp);
}

bool CTestWindow::OnBtnClick(TNotifyUI& msg) {
    nClicks++;
    lastSenderName = msg.pSender->GetName().GetData();
    lastSenderClass = msg.sSenderClass.GetData();
    return true;
}
bool CTestWindow::OnBtnCloseClick(TNotifyUI&) {
    nBtnCloseClicks++;
    return true;
}
bool CTestWindow::OnTimer(TNotifyUI& msg) {
    nTimers++;
    lastTimerId = msg.wParam;
    return true;
}
bool CTestWindow::OnReturn(TNotifyUI&) {
    nReturns++;
    return true;
}
void CTestWindow::OnWindowInit() { nInits++; }
LRESULT CTestWindow::OnUserOne(WPARAM, LPARAM, bool& bHandled) {
    nUserOne++;
    bHandled = true;
    // A distinct result lets the sender see that this handler's value came back.
    return 5;
}

}  // namespace LumoraTest

namespace {
// The constructor of the global below runs during static initialisation, so the instance handle is
// set before main starts a test.
struct InstanceSetter {
    InstanceSetter() { LumoraCore::CPaintManagerUI::SetInstance(::GetModuleHandleW(NULL)); }
} g_instanceSetter;
}  // namespace
