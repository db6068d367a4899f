#pragma once
#include "AppWindow.h"

class CUpdateMainDlg;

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

    // The update window, made hidden by Init and kept for the whole run.
    CUpdateMainDlg* GetUpdateDlg() const { return m_pUpdateDlg; }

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
    // Update: the menu's check, the automatic check after a login, the
    // unpacker's start; the about box and the app dialog.
    LRESULT OnMenuCheckUpdate(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnAutoCheckUpdate(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnUpdateInstallStarted(WPARAM wParam, LPARAM lParam, bool& bHandled);
    bool OnMenuCheckUpdateItem(LumoraCore::TNotifyUI& msg);
    bool OnMenuAbout(LumoraCore::TNotifyUI& msg);
    bool OnMenuApp(LumoraCore::TNotifyUI& msg);

    bool m_bExiting = false;
    CUpdateMainDlg* m_pUpdateDlg = nullptr;
};
