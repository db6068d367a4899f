/*
 * Runs real windows built from small layout texts and checks what arrives at the other end of the
 * message path. Input is posted or sent to the window, the paint manager finds the control
 * concerned, and notifications come back to counters in the test window classes. Posted work
 * happens only while messages are pumped, so tests wait with PumpUntil for something that should
 * happen and with PumpFor for something that should not. Further tests cover the paint manager's
 * timers, notifiers and off-screen bitmap, the modal loop, and how window objects live and end.
 */
#include <gtest/gtest.h>
#include "TestWindow.h"
#include "TestSupport.h"

using namespace LumoraCore;
using namespace LumoraTest;

namespace {
// The numbers within an attribute differ where possible, so that swapped fields are noticed. One
// colour is written without the hash sign, and both spellings must parse.
const wchar_t kLayout[] =
    L"<Window size=\"320,240\" caption=\"0,0,0,40\" sizebox=\"4,5,6,7\" roundcorner=\"5,6\" mininfo=\"100,80\" "
    L"maxinfo=\"800,600\" defaultfontcolor=\"#FF112233\" selectedcolor=\"FF445566\" shadow=\"no\">"
    L"<Clicky name=\"root\" bkcolor=\"#FF0000FF\"/>"
    L"</Window>";

// Takes client coordinates, but WM_NCHITTEST carries screen coordinates, hence the conversion.
LRESULT HitTest(HWND hWnd, int x, int y) {
    POINT pt = {x, y};
    ::ClientToScreen(hWnd, &pt);
    return ::SendMessageW(hWnd, WM_NCHITTEST, 0, MAKELPARAM(pt.x, pt.y));
}

// Paints the window's tree into a memory bitmap and reads one pixel back.
COLORREF PrintedPixel(HWND hWnd, int x, int y) {
    HDC hScreen = ::GetDC(hWnd);
    HDC hdc = ::CreateCompatibleDC(hScreen);
    RECT rc;
    ::GetClientRect(hWnd, &rc);
    // Made from the window's DC, because a new memory DC holds a monochrome bitmap and a bitmap
    // compatible with it would lose the colours.
    HBITMAP bmp = ::CreateCompatibleBitmap(hScreen, rc.right, rc.bottom);
    // The old bitmap has to be selected back before the new one is deleted; GDI does not delete a
    // bitmap that is still selected into a DC.
    HGDIOBJ old = ::SelectObject(hdc, bmp);
    ::SendMessageW(hWnd, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(hdc), PRF_CLIENT);
    COLORREF c = ::GetPixel(hdc, x, y);
    ::SelectObject(hdc, old);
    ::DeleteObject(bmp);
    ::DeleteDC(hdc);
    ::ReleaseDC(hWnd, hScreen);
    return c;
}

// Records the type of every notification it is offered. Its return value decides whether the
// manager goes on to the next listener, and a test may change it between notifications.
class Listener : public CNotifyUIImpl {
public:
    explicit Listener(bool bResult) : m_bResult(bResult) {}
    bool Notify(TNotifyUI& msg) override {
        seen.push_back(msg.sType.GetData());
        return m_bResult;
    }
    std::vector<std::wstring> seen;
    bool m_bResult;
};
}  // namespace

TEST(AppWindow, AppliesTheLayoutsWindowAttributes) {
    TempDir logs;
    // The log folder is a static setting. It is set before the window exists, so that a failure
    // during creation or painting would leave a log file, and replaced at the end, when the
    // temporary folder goes.
    CLumoraLogPrint::SetLogFolder(logs.Path().c_str());
    CTestWindow wnd(kLayout);
    ASSERT_NE(wnd.CreateShown(), nullptr);
    CPaintManagerUI& pm = wnd.PM();
    RECT rcWnd;
    ::GetWindowRect(wnd.GetHWND(), &rcWnd);
    EXPECT_EQ(rcWnd.right - rcWnd.left, 320);
    EXPECT_EQ(rcWnd.bottom - rcWnd.top, 240);
    EXPECT_EQ(pm.GetInitSize().cx, 320);
    EXPECT_EQ(pm.GetCaptionRect().bottom, 40);
    EXPECT_EQ(pm.GetSizeBox().left, 4);
    // The box reads left, top, right, bottom, so 4,5,6,7 puts 7 at the bottom.
    EXPECT_EQ(pm.GetSizeBox().bottom, 7);
    EXPECT_EQ(pm.GetRoundCorner().cy, 6);
    EXPECT_EQ(pm.GetMinInfo().cx, 100);
    EXPECT_EQ(pm.GetMaxInfo().cy, 600);
    EXPECT_EQ(pm.GetDefaultFontColor(), 0xFF112233u);
    EXPECT_EQ(pm.GetDefaultSelectedBkColor(), 0xFF445566u);
    EXPECT_FALSE(pm.IsShadow());
    // The caption attribute defines a strip inside the client area. The window has no system title
    // bar, and since WS_CAPTION includes WS_BORDER, no thin border either.
    EXPECT_EQ(::GetWindowLongW(wnd.GetHWND(), GWL_STYLE) & WS_CAPTION, 0);

    // The root fills the client area and paints its colour.
    CControlUI* pRoot = pm.GetRoot();
    ASSERT_NE(pRoot, nullptr);
    EXPECT_EQ(pRoot->GetWidth(), 320);
    // The layout colour is written as alpha, red, green, blue, so FF0000FF is opaque blue.
    EXPECT_EQ(PrintedPixel(wnd.GetHWND(), 160, 120), RGB(0, 0, 255));
    EXPECT_EQ(wnd.nInits, 1);
    wnd.Layout();
    wnd.Layout();
    EXPECT_EQ(wnd.nInits, 1);  // once per attached root
    // An empty path means that no log file was opened during the whole test.
    EXPECT_TRUE(CLumoraLogPrint::GetLogFilePath().IsEmpty());  // painting logged no failure
    ::DestroyWindow(wnd.GetHWND());
    CLumoraLogPrint::SetLogFolder(L"");
}

// With a sizing border of 4 in a window 200 wide, x = 1 counts as left and x = 198 as right. The
// point (100, 1) also lies in the caption strip, which shows that the border is tested first.
TEST(AppWindow, HitTestGivesBordersCaptionAndClientParts) {
    CTestWindow wnd(
        L"<Window size=\"200,100\" caption=\"0,0,0,30\" sizebox=\"4,4,4,4\">"
        L"<Clicky name=\"root\"/></Window>");
    ASSERT_NE(wnd.CreateShown(200, 100), nullptr);
    HWND h = wnd.GetHWND();
    EXPECT_EQ(HitTest(h, 1, 1), HTTOPLEFT);
    EXPECT_EQ(HitTest(h, 198, 1), HTTOPRIGHT);
    EXPECT_EQ(HitTest(h, 100, 1), HTTOP);
    EXPECT_EQ(HitTest(h, 1, 98), HTBOTTOMLEFT);
    EXPECT_EQ(HitTest(h, 1, 50), HTLEFT);
    EXPECT_EQ(HitTest(h, 198, 50), HTRIGHT);
    EXPECT_EQ(HitTest(h, 100, 15), HTCAPTION);  // a plain control in the caption band
    EXPECT_EQ(HitTest(h, 100, 60), HTCLIENT);
    ::DestroyWindow(h);

    // The same point in the caption strip now lies over a button. It must count as client area, or
    // the press would drag the window instead of reaching the button.
    CTestWindow btn(L"<Window size=\"200,100\" caption=\"0,0,0,30\"><FakeButton name=\"b\"/></Window>");
    ASSERT_NE(btn.CreateShown(200, 100), nullptr);
    EXPECT_EQ(HitTest(btn.GetHWND(), 100, 15), HTCLIENT);
    ::DestroyWindow(btn.GetHWND());
}

// The click is posted, so nothing has happened when Click returns; the counters move once the
// queue is pumped.
TEST(AppWindow, PostedClickAndKeyReachTheMapEntryOfThatControl) {
    CTestWindow wnd(L"<Window size=\"300,200\"><Clicky name=\"btn\"/></Window>");
    ASSERT_NE(wnd.CreateShown(), nullptr);
    CControlUI* pBtn = wnd.Find(L"btn");
    ASSERT_NE(pBtn, nullptr);
    wnd.Click(pBtn);
    ASSERT_TRUE(PumpUntil([&] { return wnd.nClicks == 1; }));
    EXPECT_EQ(wnd.lastSenderName, L"btn");
    EXPECT_EQ(wnd.lastSenderClass, L"ClickyUI");
    // Key messages carry no position and go to the focused control, so the click has to come
    // before the Return key below.
    EXPECT_EQ(wnd.PM().GetFocus(), pBtn);  // a press focuses the control

    ::PostMessageW(wnd.GetHWND(), WM_KEYDOWN, VK_RETURN, 0);
    ::PostMessageW(wnd.GetHWND(), WM_KEYUP, VK_RETURN, 0);
    ASSERT_TRUE(PumpUntil([&] { return wnd.nReturns == 1; }));
    ::DestroyWindow(wnd.GetHWND());
}

TEST(AppWindow, ControlNamesMatchCaseSensitively) {
    CTestWindow wnd(L"<Window size=\"300,200\"><Clicky name=\"btnclose\"/></Window>");
    ASSERT_NE(wnd.CreateShown(), nullptr);
    wnd.Click(wnd.Find(L"btnclose"));
    // There is no event to wait for when nothing should happen, so the test pumps for a fixed time
    // and then looks at the counter.
    PumpFor(100);
    EXPECT_EQ(wnd.nBtnCloseClicks, 0);
    ::DestroyWindow(wnd.GetHWND());
}

TEST(AppWindow, DispatchSearchesOnlyTheClassesOwnMap) {
    // CTestWindow's table has no ("click", "close") entry although its base's has.
    CNoCloseWindow noClose(L"<Window size=\"300,200\"><Clicky name=\"close\"/></Window>");
    ASSERT_NE(noClose.CreateShown(), nullptr);
    noClose.Click(noClose.Find(L"close"));
    PumpFor(150);
    // The click went through the queue without closing the window, so the entry in the base
    // class's table was not used.
    EXPECT_TRUE(::IsWindow(noClose.GetHWND()));
    ::DestroyWindow(noClose.GetHWND());

    CClosingWindow closing(L"<Window size=\"300,200\"><Clicky name=\"close\"/></Window>");
    // The handle is kept in a local because the window is expected to vanish. The click ends it,
    // so there is no DestroyWindow afterwards.
    HWND h = closing.CreateShown();
    ASSERT_NE(h, nullptr);
    closing.Click(closing.Find(L"close"));
    EXPECT_TRUE(PumpUntil([&] { return !::IsWindow(h); }));
}

TEST(AppWindow, WindowMessageEntryResultIsNotPassedOn) {
    CTestWindow wnd(L"<Window size=\"300,200\"><Clicky name=\"root\"/></Window>");
    ASSERT_NE(wnd.CreateShown(), nullptr);
    // The sender gets 0 whatever the table entry returned; the counter below shows that the entry
    // did run.
    EXPECT_EQ(::SendMessageW(wnd.GetHWND(), WM_USER + 1, 0, 0), 0);
    EXPECT_EQ(wnd.nUserOne, 1);
    ::DestroyWindow(wnd.GetHWND());
}

TEST(AppWindow, TimerNotificationArrives) {
    CTestWindow wnd(L"<Window size=\"300,200\"><Clicky name=\"btn\"/></Window>");
    ASSERT_NE(wnd.CreateShown(), nullptr);
    CControlUI* pBtn = wnd.Find(L"btn");
    ASSERT_TRUE(wnd.PM().SetTimer(pBtn, 7, 10));
    ASSERT_TRUE(PumpUntil([&] { return wnd.nTimers >= 1; }));
    // The notification carries the id the control chose, not the one the manager uses for the
    // timer in Windows.
    EXPECT_EQ(wnd.lastTimerId, 7u);
    EXPECT_TRUE(wnd.PM().KillTimer(pBtn, 7));
    // The first call already stopped the timer, so a second one finds nothing active and says so.
    EXPECT_FALSE(wnd.PM().KillTimer(pBtn, 7));
    int n = wnd.nTimers;
    // Eight periods of the 10 ms timer, long enough for a timer still running to show itself.
    PumpFor(80);
    EXPECT_EQ(wnd.nTimers, n);
    EXPECT_EQ(wnd.PM().GetTimerCount(), 1);  // a killed record stays and is re-armed
    ASSERT_TRUE(wnd.PM().SetTimer(pBtn, 7, 10));
    // Setting the same id for the same control reuses the dead record, so the count does not grow.
    EXPECT_EQ(wnd.PM().GetTimerCount(), 1);
    ASSERT_TRUE(PumpUntil([&] { return wnd.nTimers > n; }));
    ::DestroyWindow(wnd.GetHWND());
}

// Each control picks its own id 1, yet the window needs a different id for every timer. The
// manager has 255 of them and must refuse the next request instead of giving an id to two
// controls.
TEST(PaintManager, TimerIdsAreNeverSharedAfterTheyWrap) {
    CTestWindow wnd(L"<Window size=\"100,100\"><Control name=\"root\"/></Window>");
    ASSERT_NE(wnd.Create(NULL, L"timers", WS_POPUP, 0, 0, 0, 100, 100), nullptr);
    CPaintManagerUI& pm = wnd.PM();
    std::vector<CClickyUI*> controls;
    for (int i = 0; i < 255; i++) {
        controls.push_back(new CClickyUI);
        // A period of a million milliseconds, more than a quarter of an hour, keeps real timers
        // from firing; the test sends WM_TIMER itself.
        ASSERT_TRUE(pm.SetTimer(controls.back(), 1, 1000000)) << i;
    }
    CClickyUI extra;
    EXPECT_FALSE(pm.SetTimer(&extra, 1, 1000000));  // every id 0..254 is held
    pm.KillTimer(controls[3]);
    ASSERT_TRUE(pm.SetTimer(&extra, 1, 1000000));  // takes the freed id
    // Fires each id once by hand. The 255 events must reach 254 controls and extra; controls[3],
    // whose id was taken over, gets none.
    for (UINT id = 0; id < 255; id++) ::SendMessageW(wnd.GetHWND(), WM_TIMER, id, 0);
    EXPECT_EQ(extra.nTimerEvents, 1);
    for (size_t i = 0; i < controls.size(); i++) EXPECT_EQ(controls[i]->nTimerEvents, i == 3 ? 0 : 1) << i;
    for (CClickyUI* c : controls) {
        // The timers are removed before the controls are deleted, or the manager would be left
        // with records of freed controls. These controls are in no tree, so the test owns them.
        pm.KillTimer(c);
        delete c;
    }
    // The object is a local of this test and has to leave the manager's records before it goes.
    pm.KillTimer(&extra);
    ::DestroyWindow(wnd.GetHWND());
}

TEST(PaintManager, NotifiersAreOfferedInOrderUntilOneHandles) {
    CTestWindow wnd(L"<Window size=\"100,100\"><Clicky name=\"root\"/></Window>");
    ASSERT_NE(wnd.CreateShown(100, 100), nullptr);
    Listener first(true), second(false);
    EXPECT_TRUE(wnd.PM().AddNotifier(&first));
    // A listener already registered is refused, so it can never be offered the same notification
    // twice.
    EXPECT_FALSE(wnd.PM().AddNotifier(&first));
    wnd.PM().AddNotifier(&second);
    CControlUI* pRoot = wnd.PM().GetRoot();
    wnd.PM().SendNotify(pRoot, L"custom");
    // The first listener returned true, which ends the round before the second is asked.
    ASSERT_EQ(first.seen.size(), 1u);
    EXPECT_TRUE(second.seen.empty());

    // An asynchronous notification arrives later; one whose sender is gone never arrives.
    first.m_bResult = false;
    first.seen.clear();
    wnd.PM().SendNotify(pRoot, L"later", 0, 0, true);
    // Nothing may arrive during the call itself; delivery waits for the message queue.
    EXPECT_TRUE(first.seen.empty());
    ASSERT_TRUE(PumpUntil([&] { return !first.seen.empty(); }));
    EXPECT_EQ(first.seen[0], L"later");
    // The first listener now returns false, so the second one is offered the notification as well.
    EXPECT_EQ(second.seen.size(), 1u);

    CClickyUI* pTemp = new CClickyUI;
    // The control knows the manager without being in its tree. Deleting it leaves a queued
    // notification without a sender, and the manager has to drop it instead of using the freed
    // pointer.
    pTemp->SetManager(&wnd.PM(), NULL, false);
    wnd.PM().SendNotify(pTemp, L"orphan", 0, 0, true);
    delete pTemp;
    PumpFor(50);
    for (const std::wstring& s : first.seen) EXPECT_NE(s, L"orphan");
    // Both listeners are locals of this test, so they are unregistered before they go and before
    // the window sends its last notifications.
    wnd.PM().RemoveNotifier(&first);
    wnd.PM().RemoveNotifier(&second);
    ::DestroyWindow(wnd.GetHWND());
}

TEST(PaintManager, MouseInputReachesTheControlUnderThePointer) {
    CTestWindow wnd(L"<Window size=\"300,200\"><Clicky name=\"btn\"/></Window>");
    ASSERT_NE(wnd.CreateShown(), nullptr);
    CClickyUI* pBtn = static_cast<CClickyUI*>(wnd.Find(L"btn"));
    HWND h = wnd.GetHWND();
    ::PostMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
    ::PostMessageW(h, WM_RBUTTONDOWN, MK_LBUTTON | MK_RBUTTON, MAKELPARAM(10, 10));  // ignored: left is down
    ::PostMessageW(h, WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
    ::PostMessageW(h, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(10, 10));
    ::PostMessageW(h, WM_RBUTTONUP, 0, MAKELPARAM(10, 10));
    // The wheel message takes screen coordinates, unlike the button messages above. Its distance
    // sits in the high word: -120 cast to WORD becomes 65416 and is read back as a signed value.
    POINT pt = {10, 10};
    ::ClientToScreen(h, &pt);
    ::PostMessageW(h, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), MAKELPARAM(pt.x, pt.y));
    // The wheel message was posted last, so once it has arrived the button messages before it have
    // been handled too.
    ASSERT_TRUE(PumpUntil([&] { return pBtn->nWheelDown == 1; }));
    EXPECT_EQ(pBtn->nButtonDowns, 1);
    // Two right presses were posted, but the one made while the left button was down does not
    // count.
    EXPECT_EQ(pBtn->nRButtonDowns, 1);
    ::DestroyWindow(h);
}

TEST(WindowWnd, ShowModalReturnsTheCloseResult) {
    CTestWindow owner(L"<Window size=\"100,100\"><Control/></Window>");
    ASSERT_NE(owner.CreateShown(100, 100), nullptr);

    CClosingWindow dlg(L"<Window size=\"200,100\"><Clicky name=\"close\"/></Window>");
    ASSERT_NE(dlg.Create(owner.GetHWND(), L"dlg", WS_POPUP, 0, 0, 0, 200, 100), nullptr);
    ::ShowWindow(dlg.GetHWND(), SW_SHOWNOACTIVATE);
    // No loop has run yet, so the layout is done by hand; the click needs the position of its
    // control.
    dlg.Layout();
    dlg.Click(dlg.Find(L"close"));
    // The click is still waiting in the queue. The modal loop itself delivers it, the window
    // closes, and 1 comes back as the result.
    EXPECT_EQ(dlg.ShowModal(), 1u);
    // The owner is disabled while the dialog runs and must be usable again afterwards.
    EXPECT_TRUE(::IsWindowEnabled(owner.GetHWND()));

    CTestWindow dlg2(L"<Window size=\"200,100\"><Control/></Window>");
    ASSERT_NE(dlg2.Create(owner.GetHWND(), L"dlg2", WS_POPUP, 0, 0, 0, 200, 100), nullptr);
    // Closing before the loop starts must not lose the result: the 7 is kept until ShowModal
    // returns it.
    dlg2.Close(7);
    EXPECT_EQ(dlg2.ShowModal(), 7u);

    // A quit request ends the modal loop and is passed on to the outer loop.
    CTestWindow dlg3(L"<Window size=\"200,100\"><Control/></Window>");
    ASSERT_NE(dlg3.Create(owner.GetHWND(), L"dlg3", WS_POPUP, 0, 0, 0, 200, 100), nullptr);
    ::PostQuitMessage(3);
    // No one closed the dialog, so there is no close result and the value is 0.
    EXPECT_EQ(dlg3.ShowModal(), 0u);
    EXPECT_TRUE(::IsWindowEnabled(owner.GetHWND()));
    MSG msg;
    bool bQuit = false;
    // Empties the queue until the quit message turns up again. Its exit code must still be 3,
    // since an outer loop would end the program with it.
    while (!bQuit && ::PeekMessageW(&msg, NULL, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) bQuit = msg.wParam == 3;
        else ::DispatchMessageW(&msg);
    }
    EXPECT_TRUE(bQuit);
    ::DestroyWindow(dlg3.GetHWND());
    ::DestroyWindow(owner.GetHWND());
}

namespace {
// A window object that frees itself with its window, as the program's receivers do.
class CSelfDeletingWnd : public CWindowWnd {
public:
    explicit CSelfDeletingWnd(int* pnFinals) : m_pnFinals(pnFinals) {}
    LPCWSTR GetWindowClassName() const override { return L"LumoraOneWindowTest"; }
    // Counts before the object deletes itself, as no member may be touched afterwards. The counter
    // lives outside the object so that it can be read later, and the object has to come from new.
    void OnFinalMessage(HWND) override {
        ++*m_pnFinals;
        delete this;
    }
    int* m_pnFinals;
};

// Uses the same window class name so that one helper counts both kinds. It does not delete itself,
// so it may live on the stack and outlast its window.
class CKeptWnd : public CWindowWnd {
public:
    explicit CKeptWnd(int* pnFinals) : m_pnFinals(pnFinals) {}
    LPCWSTR GetWindowClassName() const override { return L"LumoraOneWindowTest"; }
    void OnFinalMessage(HWND) override { ++*m_pnFinals; }
    int* m_pnFinals;
};

// The parameter carries the address of the counter. Returning TRUE keeps the enumeration going.
BOOL CALLBACK CountClassWindows(HWND hWnd, LPARAM lParam) {
    wchar_t szClass[64] = {};
    ::GetClassNameW(hWnd, szClass, 64);
    if (wcscmp(szClass, L"LumoraOneWindowTest") == 0) ++*reinterpret_cast<int*>(lParam);
    return TRUE;
}

// EnumThreadWindows visits the thread's top-level windows, which is enough because the tests
// create popups.
int ClassWindowsOfThisThread() {
    int n = 0;
    ::EnumThreadWindows(::GetCurrentThreadId(), CountClassWindows, reinterpret_cast<LPARAM>(&n));
    return n;
}
}  // namespace

TEST(WindowWnd, ASecondCreateKeepsTheOneWindowOfTheObject) {
    int nFinals = 0;
    // There is no matching delete: the object frees itself with its window, and p must not be used
    // after DestroyWindow.
    auto* p = new CSelfDeletingWnd(&nFinals);
    const HWND hFirst = p->Create(nullptr, L"one", WS_POPUP, 0, 0, 0, 10, 10);
    ASSERT_NE(nullptr, hFirst);
    // A second window would outlive the object that goes with the first.
    EXPECT_EQ(hFirst, p->Create(nullptr, L"two", WS_POPUP, 0, 0, 0, 10, 10));
    EXPECT_EQ(1, ClassWindowsOfThisThread());
    ::DestroyWindow(hFirst);
    // DestroyWindow works synchronously, so the final message has already run when it returns.
    EXPECT_EQ(1, nFinals);
    EXPECT_EQ(0, ClassWindowsOfThisThread()) << "no window is left on the freed object";

    // An object kept past its window's end makes a new one.
    int nKept = 0;
    CKeptWnd kept(&nKept);
    const HWND hOld = kept.Create(nullptr, L"old", WS_POPUP, 0, 0, 0, 10, 10);
    ASSERT_NE(nullptr, hOld);
    ::DestroyWindow(hOld);
    const HWND hNew = kept.Create(nullptr, L"new", WS_POPUP, 0, 0, 0, 10, 10);
    ASSERT_NE(nullptr, hNew);
    // Asks whether the window exists instead of comparing it with the old handle, since Windows
    // may reuse handle values.
    EXPECT_TRUE(::IsWindow(hNew));
    EXPECT_EQ(1, ClassWindowsOfThisThread());
    ::DestroyWindow(hNew);
    // One final message for each of the two windows this object had in turn.
    EXPECT_EQ(2, nKept);
}

TEST(PaintManager, DelayedCleanupOptionGroupsAndInitSize) {
    CTestWindow wnd(L"<Window size=\"100,100\"><VerticalLayout name=\"box\"><Clicky name=\"leaving\"/>"
                    L"<Clicky name=\"staying\"/></VerticalLayout></Window>");
    ASSERT_NE(wnd.CreateShown(100, 100), nullptr);
    CPaintManagerUI& pm = wnd.PM();
    CContainerUI* box = static_cast<CContainerUI*>(wnd.Find(L"box")->GetInterface(L"Container"));
    CControlUI* leaving = wnd.Find(L"leaving");
    // Remove takes the control out of the tree but leaves its deletion to a posted message. The
    // pointer stays usable only until messages are pumped.
    ASSERT_TRUE(box->Remove(leaving));
    EXPECT_STREQ(leaving->GetName(), L"leaving");  // still alive until the posted clean-up
    // The tracer list is static and may hold entries from earlier tests, so the test looks at the
    // newest one, at the back, and compares its name.
    ASSERT_TRUE(PumpUntil([] {
        return !CControlUI::m_deqTracer.empty() && CControlUI::m_deqTracer.back()->sName == L"leaving";
    }));
    EXPECT_EQ(pm.FindControl(L"leaving"), nullptr);
    EXPECT_EQ(CControlUI::m_deqTracer.back()->hWndOwner, wnd.GetHWND());

    CControlUI* staying = wnd.Find(L"staying");
    EXPECT_TRUE(pm.AddOptionGroup(L"g", staying));
    // A control can be in a group once; adding it again is refused, and the size stays 1.
    EXPECT_FALSE(pm.AddOptionGroup(L"g", staying));
    ASSERT_NE(pm.GetOptionGroup(L"g"), nullptr);
    EXPECT_EQ(pm.GetOptionGroup(L"g")->GetSize(), 1);
    pm.RemoveOptionGroup(L"g", staying);
    EXPECT_EQ(pm.GetOptionGroup(L"g"), nullptr);  // an empty group goes away

    pm.SetInitSize(300, 300);  // a tree is attached: only recorded
    RECT rc;
    ::GetWindowRect(wnd.GetHWND(), &rc);
    // The window keeps its 100 pixels while the manager already reports 300.
    EXPECT_EQ(rc.right - rc.left, 100);
    EXPECT_EQ(pm.GetInitSize().cx, 300);
    ::DestroyWindow(wnd.GetHWND());
}

// A full relayout at the same size keeps the window-sized off-screen bitmap
// and still shows what changed; another size makes one of that size.
TEST(PaintManager, OffscreenCopyIsKeptUntilTheSizeChanges) {
    // Two strips of 50 pixels fill the height of 100, so the point (10, 10) shows which of them is
    // on top.
    CTestWindow wnd(L"<Window size=\"120,100\"><VerticalLayout name=\"box\">"
                    L"<Clicky name=\"red\" height=\"50\" bkcolor=\"#FFFF0000\"/>"
                    L"<Clicky name=\"blue\" height=\"50\" bkcolor=\"#FF0000FF\"/></VerticalLayout></Window>");
    ASSERT_NE(wnd.CreateShown(120, 100), nullptr);
    CPaintManagerUI& pm = wnd.PM();
    wnd.Layout();
    const HBITMAP first = pm.GetSourceBitmap();
    ASSERT_NE(first, nullptr);
    // Reads from the window's own DC, not from the kept bitmap, so it also proves that the new
    // picture was copied to the window.
    auto screenPixel = [&](int x, int y) {
        HDC hdc = ::GetDC(wnd.GetHWND());
        const COLORREF c = ::GetPixel(hdc, x, y);
        ::ReleaseDC(wnd.GetHWND(), hdc);
        return c;
    };
    EXPECT_EQ(screenPixel(10, 10), RGB(255, 0, 0));

    for (int i = 0; i < 5; ++i) {
        // On even rounds the red strip is hidden and the blue one moves up to the top, so (10, 10)
        // turns blue; on odd rounds red is back.
        wnd.Find(L"red")->SetVisible(i % 2 == 0 ? false : true);
        // Marks the root for a new layout, so the whole tree is arranged and painted again
        // although the size is unchanged.
        pm.GetRoot()->NeedUpdate();
        wnd.Layout();
        EXPECT_EQ(pm.GetSourceBitmap(), first) << "relayout " << i;
        EXPECT_EQ(screenPixel(10, 10), i % 2 == 0 ? RGB(0, 0, 255) : RGB(255, 0, 0)) << "relayout " << i;
    }

    ::SetWindowPos(wnd.GetHWND(), NULL, 0, 0, 160, 140, SWP_NOMOVE | SWP_NOZORDER);
    wnd.Layout();
    RECT rc = {};
    ::GetClientRect(wnd.GetHWND(), &rc);
    BITMAP bm = {};
    ASSERT_NE(pm.GetSourceBitmap(), nullptr);
    // GetObject returns the number of bytes it filled in, so this makes sure that bm is complete
    // before its size is compared.
    ASSERT_EQ(::GetObjectW(pm.GetSourceBitmap(), sizeof(bm), &bm), static_cast<int>(sizeof(bm)));
    EXPECT_EQ(bm.bmWidth, rc.right);
    EXPECT_EQ(bm.bmHeight, rc.bottom);
    ::DestroyWindow(wnd.GetHWND());
}
