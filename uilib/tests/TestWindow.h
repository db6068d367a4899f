// A small window class and controls used by the window, builder and control tests.
#pragma once
#include "UIlib.h"
#include <functional>
#include <string>

namespace LumoraTest {

// Pumps this thread's messages until done() or the time runs out.
bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs = 3000);
void PumpFor(DWORD ms);

// A control that raises "click" on a left-button release and "return" on Enter,
// and counts the events it gets.
class CClickyUI : public LumoraCore::CControlUI {
public:
    LPCWSTR GetClass() const override { return L"ClickyUI"; }
    UINT GetControlFlags() const override { return LumoraCore::FLAG_TABSTOP; }
    void DoEvent(LumoraCore::TEventUI& event) override;
    int nTimerEvents = 0;
    int nButtonDowns = 0;
    int nRButtonDowns = 0;
    int nWheelDown = 0;
};

// Pretends to be a button for hit testing.
class CFakeButtonUI : public LumoraCore::CControlUI {
public:
    LPCWSTR GetClass() const override { return L"ButtonUI"; }
};

class CTestWindow : public LumoraCore::CAppWindow {
    LUMORA_DECLARE_MESSAGE_MAP()
public:
    explicit CTestWindow(LPCWSTR xml) : CAppWindow(LumoraCore::STRINGorID(xml)) {}
    HWND CreateShown(int cx = 300, int cy = 200);
    LumoraCore::CControlUI* CreateControl(LPCWSTR pstrClass) override;
    LumoraCore::CPaintManagerUI& PM() { return m_PaintManager; }
    LumoraCore::CControlUI* Find(LPCWSTR name) { return m_PaintManager.FindControl(name); }
    // Lays the tree out and paints once.
    void Layout();
    void Click(LumoraCore::CControlUI* pControl);

    bool OnBtnClick(LumoraCore::TNotifyUI& msg);
    bool OnBtnCloseClick(LumoraCore::TNotifyUI& msg);
    bool OnTimer(LumoraCore::TNotifyUI& msg);
    bool OnReturn(LumoraCore::TNotifyUI& msg);
    void OnWindowInit();
    LRESULT OnUserOne(WPARAM wParam, LPARAM lParam, bool& bHandled);

    int nClicks = 0;
    int nBtnCloseClicks = 0;
    int nTimers = 0;
    int nReturns = 0;
    int nInits = 0;
    int nUserOne = 0;
    WPARAM lastTimerId = 0;
    std::wstring lastSenderName;
    std::wstring lastSenderClass;
};

// A window whose own map lacks the ("click", "close") entry of its base.
class CNoCloseWindow : public CTestWindow {
    LUMORA_DECLARE_MESSAGE_MAP()
public:
    explicit CNoCloseWindow(LPCWSTR xml) : CTestWindow(xml) {}
};

// A window whose map repeats the base's close entry.
class CClosingWindow : public CTestWindow {
    LUMORA_DECLARE_MESSAGE_MAP()
public:
    explicit CClosingWindow(LPCWSTR xml) : CTestWindow(xml) {}
};

}  // namespace LumoraTest
