#pragma once
#include <string>

#include "AppWindow.h"

// Hidden launcher of the meeting-management program confdesk.exe (layout
// 2097): starts it from the program folder, or brings the running one
// forward, and ends it at log-out.
class CConfdeskDlg : public LumoraCore::CAppWindow
{
public:
    static CConfdeskDlg* Instance();
    static bool HasInstance() { return s_pInstance != nullptr; }
    ~CConfdeskDlg() override;

    // 1 when the program runs (started now or before), 0 when it could not start.
    int OpenConfdesk();
    void LogOut();
    // Another folder for confdesk.exe (ending in a backslash); empty: the program's.
    void SetProgramFolder(const wchar_t* pszFolder);

    // What the program is told of the user after each account validation.
    void SetManageRight(int nRight) { m_nManageRight = nRight; }
    int GetManageRight() const { return m_nManageRight; }
    void SetUserName(const char* pszUtf8);
    const std::string& GetUserName() const { return m_strUserName; }
    // Kept in memory only, never logged; wiped by LogOut.
    void SetPassword(const char* pszUtf8);
    const char* GetPassword() const { return m_achPassword; }
    void SetServerUrl(const std::wstring& strUrl) { m_strServerUrl = strUrl; }
    const std::wstring& GetServerUrl() const { return m_strServerUrl; }

    LUMORA_DECLARE_MESSAGE_MAP()

protected:
    LPCWSTR GetWindowClassName() const override;

private:
    CConfdeskDlg();
    static CConfdeskDlg* s_pInstance;
    HANDLE m_hProcess;
    DWORD m_dwProcessId;
    std::wstring m_strFolder;
    int m_nManageRight = 0;
    std::string m_strUserName;
    char m_achPassword[65] = {};
    std::wstring m_strServerUrl;
};
