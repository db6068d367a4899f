#pragma once
#include <string>

#include "AppWindow.h"
#include "UIString.h"

// The main program's side of the meeting-management program confdesk.exe: a
// hidden window (layout 2097) whose handle confdesk gets on its command line;
// it answers confdesk's greeting with the site's address and the user's
// credentials, brings a running confdesk forward, and ends it at log-out.
class CConfdeskDlg : public LumoraCore::CAppWindow
{
public:
    enum
    {
        WM_CONFDESK_COMMAND = 7777,
        CMD_HELLO = 1,
        CMD_LOAD = 5,
        CMD_FRONT = 11,
        CMD_NO_RIGHT = 23,
        DATA_SERVER_URL = 2,
        DATA_USER_NAME = 3,
        DATA_PASSWORD = 4,
        PASSWORD_UNITS = 100,
    };

    static CConfdeskDlg* Instance();
    static bool HasInstance() { return s_pInstance != nullptr; }
    ~CConfdeskDlg() override;

    // 1 when the request was handled here (no right, raised, or started),
    // 0 when confdesk could not be started.
    int OpenConfdesk();
    int BringConfdeskToFront();
    int StartConfdesk();
    // Ends this installation's running confdesk.exe processes.
    void CloseConfdesk();
    // At log-out: confdesk ends and the user's credentials are forgotten.
    void LogOut();
    // Another folder for confdesk.exe (ending in a backslash); empty: the program's.
    void SetProgramFolder(const wchar_t* pszFolder);

    void SetRight(int bRight) { m_bRight = bRight; }
    int GetRight() const { return m_bRight; }
    void SetUserName(const CUIString& strUser) { m_strUserName = strUser; }
    const CUIString& GetUserName() const { return m_strUserName; }
    // Stores the encoded form: two characters per UTF-16 unit, at most 100 units.
    void SetPassword(const CUIString& strPlain);
    const CUIString& GetEncodedPassword() const { return m_strPassword; }
    // The base address with "/" and "meeting" appended.
    void SetServerUrl(const CUIString& strBase);
    const CUIString& GetServerUrl() const { return m_strServerUrl; }
    HWND GetConfdeskWindow() const { return m_hConfdesk; }
    bool SetBrowserEmulation();

    static CUIString EncodePassword(const CUIString& strPlain);

    LUMORA_DECLARE_MESSAGE_MAP()

protected:
    LPCWSTR GetWindowClassName() const override;

private:
    CConfdeskDlg();
    LRESULT OnConfdeskMessage(WPARAM wParam, LPARAM lParam, bool& bHandled);
    void SendCopyData(ULONG_PTR nCode, const CUIString& strText);
    std::wstring ConfdeskPath() const;
    bool IsOurConfdesk(HWND hWnd) const;

    static CConfdeskDlg* s_pInstance;
    HWND m_hConfdesk = nullptr;
    // The confdesk process this host started; only its windows are answered.
    DWORD m_dwStartedPid = 0;
    int m_bRight = 0;
    CUIString m_strServerUrl;
    CUIString m_strUserName;
    CUIString m_strPassword;
    std::wstring m_strFolder;
};
