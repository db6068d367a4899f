#pragma once
// The meeting web view's window (layout 1490): the site's pages for the
// logged-in user, the host program's records and orders, and the notices
// shown in the pages' place.
#include <string>

#include "AppWindow.h"

class CWkeWebkitUI;

enum
{
    CONFDESK_NOTICE_NONE = 0,
    CONFDESK_NOTICE_CANNOT_LOAD = 1,
    CONFDESK_NOTICE_NO_RIGHT = 3,
    CONFDESK_NOTICE_LOADING = 4,
    CONFDESK_TIMER_LOAD = 2014,
    CONFDESK_LOAD_MS = 120000,
    CONFDESK_LOGIN_TRIES = 3,
};

class CMainFrameDlg : public LumoraCore::CAppWindow
{
public:
    explicit CMainFrameDlg(const wchar_t* pszCommandLine);

    LumoraCore::CControlUI* CreateControl(LPCWSTR pstrClass) override;
    bool Notify(LumoraCore::TNotifyUI& msg) override;

    int NoticeState() const { return m_nNotice; }
    const std::wstring& Server() const { return m_strServer; }
    const std::wstring& User() const { return m_strUser; }
    bool HasPassword() const { return !m_strPassword.empty(); }
    HWND Host() const { return m_hHost; }
    // Tests run the window in their own process: no ending with the host.
    void SetWatchHost(bool b) { m_bWatchHost = b; }
    void LoadLoginPage();

    LUMORA_DECLARE_MESSAGE_MAP()

protected:
    LPCWSTR GetWindowClassName() const override { return L"CMainFrameDlg"; }
    void Init() override;
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnCreate(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    LRESULT OnDestroy(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;

private:
    bool OnBtnClose(LumoraCore::TNotifyUI& msg);
    bool OnBtnMin(LumoraCore::TNotifyUI& msg);
    bool OnBtnMax(LumoraCore::TNotifyUI& msg);
    bool OnBtnRestore(LumoraCore::TNotifyUI& msg);
    bool OnReload(LumoraCore::TNotifyUI& msg);
    bool OnLoadTimer(LumoraCore::TNotifyUI& msg);

    void OnPrepare();
    void OnLoadingFinished(const wchar_t* pszUrl);
    void OnCopyData(HWND hSender, const COPYDATASTRUCT* pCds);
    void OnCommand(WPARAM wParam);
    void ShowNotice(int nState, const wchar_t* pszKey);
    void ShowSizeButtons(bool bZoomed);
    void BringToFront();
    bool IsOurHost(HWND hWnd) const;

    std::wstring m_strCommandLine;
    std::wstring m_strServer;
    std::wstring m_strUser;
    std::wstring m_strPassword;
    HWND m_hHost = nullptr;
    int m_nNotice = CONFDESK_NOTICE_NONE;
    int m_nLoginTries = 0;
    bool m_bWatchHost = true;
    LumoraCore::CControlUI* m_pBtnMin = nullptr;
    LumoraCore::CControlUI* m_pBtnMax = nullptr;
    LumoraCore::CControlUI* m_pBtnRestore = nullptr;
    LumoraCore::CControlUI* m_pBtnClose = nullptr;
};

// No page of the login has finished with success yet.
extern bool g_bConfdeskFirstPage;
