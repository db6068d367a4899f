#pragma once
#include <atomic>
#include "UIString.h"

// Results of CLoginLogic::ParseCmdLine.
enum
{
    LOGIN_CMDLINE_LOGIN = 0,      // a complete login command line
    LOGIN_CMDLINE_EMPTY = 1,
    LOGIN_CMDLINE_MALFORMED = 2,  // the process ends with exit code 2
    LOGIN_CMDLINE_RESTART = 3,
};

// The login logic: keeps the program's command line and what a login command
// line ("loginPlatform=3#serverAddr=...#account=...#password=...") asks for.
class CLoginLogic
{
public:
    static CLoginLogic& Instance();

    void SetCmdLine(const CUIString& strCmdLine);
    CUIString GetCmdLine() const;
    int ParseCmdLine();

    bool IsCmdLineLogin() const { return m_bCmdLineLogin; }
    CUIString GetCmdLineServerAddr() const { return m_strServerAddr; }
    CUIString GetCmdLineAccount() const { return m_strAccount; }

    void SetFirstInstall() { m_bFirstInstall = 1; }
    // Set when a login completes, cleared at log-out; read by the performance
    // monitor's thread.
    void SetLoginSuccess(bool bSuccess) { m_bLoginSuccess = bSuccess; }
    bool IsLoginSuccess() const { return m_bLoginSuccess; }
    int IsFirstInstall() const { return m_bFirstInstall; }

    // After a command-line login: auto-login off, and the command line's
    // server first in the stored server list of login.ini.
    void ApplyCmdLineServer();
    void ApplyCmdLineServer(const CUIString& strIniPath);

    CLoginLogic() = default;

private:
    CLoginLogic(const CLoginLogic&) = delete;
    CLoginLogic& operator=(const CLoginLogic&) = delete;

    CUIString m_strCmdLine;
    CUIString m_strPlatform;
    CUIString m_strServerAddr;
    CUIString m_strAccount;
    CUIString m_strPassword;  // never logged
    bool m_bCmdLineLogin = false;
    int m_bFirstInstall = 0;
    std::atomic<bool> m_bLoginSuccess{false};
};
