// This process's real main window, receivers and middleware on the login
// panel, for end-to-end tests that log in as a user does. Started once per
// test; Stop (or the destructor) takes everything down again.
#pragma once

#include <windows.h>

#include <string>

namespace LumoraCore {
class CPaintManagerUI;
}
class CMainFrameWnd;
class IMtcConfig;

class CInProcessClient
{
public:
    CInProcessClient() = default;
    ~CInProcessClient() { Stop(); }
    // User folders under the data folder; the login panel asks the access server given, or on the older
    // platform (bOlderPlatform) the gatekeeper given.
    void Start(const std::wstring& strDataDir, const wchar_t* pszAccessServer, bool bOlderPlatform = false);
    void Stop();
    bool IsStarted() const { return m_bStarted; }

    CMainFrameWnd* Frame() const { return m_pFrame; }
    HWND Hwnd() const { return m_hFrame; }
    LumoraCore::CPaintManagerUI* PM() const;
    // Input as a user gives it: a click in the middle of a control, a text typed into a box.
    void Click(const wchar_t* pszName);
    void Type(const wchar_t* pszName, const wchar_t* pszText);
    // The main panel stands alone where the login panel was.
    bool MainPanelShown() const;

private:
    CInProcessClient(const CInProcessClient&) = delete;
    CInProcessClient& operator=(const CInProcessClient&) = delete;

    bool m_bStarted = false;
    CMainFrameWnd* m_pFrame = nullptr;
    HWND m_hFrame = nullptr;
    IMtcConfig* m_pConfig = nullptr;
    int m_nOldPlatform = 0;
};
