#pragma once
#include "AppWindow.h"

// The main window, built from layout 1502 and owned by the hidden owner
// window. Its exit sequence logs out and frees the middleware before the
// message loop ends; its destruction ends the loop.
class CMainFrameWnd : public LumoraCore::CAppWindow
{
public:
    CMainFrameWnd();
    ~CMainFrameWnd() override;

    LUMORA_DECLARE_MESSAGE_MAP()

    LumoraCore::CControlUI* CreateControl(LPCWSTR pstrClass) override;

    // Whether the chat-record load thread runs; the log-out reads it.
    void SetDbLoadThreadRunning(bool bRunning) { m_bDbLoadThreadRunning = bRunning; }
    bool IsDbLoadThreadRunning() const { return m_bDbLoadThreadRunning; }

protected:
    LPCWSTR GetWindowClassName() const override;
    void Init() override;
    LRESULT OnClose(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    using CAppWindow::OnClose;

private:
    LRESULT OnExitProgram(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnMenuNetTest(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnExportSelfCheck(WPARAM wParam, LPARAM lParam, bool& bHandled);
    bool OnBtnClose(LumoraCore::TNotifyUI& msg);
    bool OnBtnMin(LumoraCore::TNotifyUI& msg);
    // The title menu's guide entry shows the first-start guide again.
    bool OnMenuOpenGuide(LumoraCore::TNotifyUI& msg);

    bool m_bExiting = false;
    volatile bool m_bDbLoadThreadRunning = false;
};
