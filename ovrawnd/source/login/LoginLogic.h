#pragma once
#include <atomic>
#include <vector>

#include "LoginUserInfo.h"
#include "UIString.h"

// Results of CLoginLogic::ParseCmdLine.
enum
{
    LOGIN_CMDLINE_LOGIN = 0,      // a complete login command line
    LOGIN_CMDLINE_EMPTY = 1,
    LOGIN_CMDLINE_MALFORMED = 2,  // the process ends with exit code 2
    LOGIN_CMDLINE_RESTART = 3,
};

enum
{
    LOGIN_ACCOUNT_LIST_MAX = 20,  // a write keeps at most this many entries
};

// The login logic: the saved accounts of login.ini (the V4 list under the
// prefix "Jyve", the other platforms' list without prefix), the record of the
// login being attempted, the login account text, and what a login command
// line ("loginPlatform=3#serverAddr=...#account=...#password=...") asks for.
// UI thread only, except IsLoginSuccess; login.ini gets the lists from a
// writer thread.
class CLoginLogic
{
public:
    static CLoginLogic& Instance();

    // Reads both lists from login.ini.
    CLoginLogic();
    ~CLoginLogic();

    // Chooses the V4 list on the V4 platform, else the other, and copies it.
    std::vector<TLoginUserInfo>& GetAccountList(std::vector<TLoginUserInfo>& out);
    bool GetAccountAt(int nIndex, TLoginUserInfo& out) const;
    void SetCurLoginInfo(TLoginUserInfo info);
    TLoginUserInfo GetCurLoginInfo() const { return m_tCurLogin; }
    // The typed password has no use after the login record was saved or the
    // login failed.
    void WipeCurLoginPassword();
    void SaveLoginAccount();
    CUIString RemoveAccount(const CUIString& strNum);
    // Hands the selected list to the writer's thread; the file has it once
    // WaitForAccountWrites returns.
    void WriteAccountList();
    // Every list handed over before has reached login.ini; the quit waits here.
    static void WaitForAccountWrites();
    void ReadAccountList(bool bV4);

    void SetLoginAccount(const CUIString& strAccount) { m_strLoginAccount = strAccount; }
    CUIString GetLoginAccount() const { return m_strLoginAccount; }

    void SetFirstInstall() { m_bFirstInstall = 1; }
    int IsFirstInstall() const { return m_bFirstInstall; }
    // Set once a login completes; read by the performance monitor's thread.
    void SetLoginSuccess(bool bSuccess = true) { m_bLoginSuccess = bSuccess; }
    bool IsLoginSuccess() const { return m_bLoginSuccess; }

    // The kept command line never shows the command-line password.
    void SetCmdLine(const CUIString& strCmdLine);
    CUIString GetCmdLine() const;
    int ParseCmdLine();
    bool IsCmdLineLogin() const { return m_bCmdLineLogin; }
    CUIString GetCmdLineServerAddr() const { return m_strServerAddr; }
    CUIString GetCmdLineAccount() const { return m_strAccount; }
    CUIString GetCmdLinePassword() const { return m_strPassword; }
    // Once the login record holds it, the command-line password goes.
    void WipeCmdLinePassword();

    // After a command-line login: auto-login off, and the command line's
    // server first in the section Server of login.ini.
    void UpdateServerList();
    void UpdateServerList(const CUIString& strIniPath);
    // The server list of a copy of the file with the command line's server first.
    bool PutServerFirst(const wchar_t* pszIni) const;
    // Opens the product's web site from a detached thread.
    void OpenWebSite();

    // Which platform picks the list; the middleware's configuration unless a
    // test says otherwise.
    typedef bool (*PFN_IS_V4)();
    void SetPlatformSource(PFN_IS_V4 pfn) { m_pfnIsV4 = pfn; }

private:
    CLoginLogic(const CLoginLogic&) = delete;
    CLoginLogic& operator=(const CLoginLogic&) = delete;

    bool IsV4() const;
    std::vector<TLoginUserInfo>& Selected() { return m_bV4Selected ? m_vecV4 : m_vecOther; }
    const std::vector<TLoginUserInfo>& Selected() const { return m_bV4Selected ? m_vecV4 : m_vecOther; }

    std::vector<TLoginUserInfo> m_vecV4;
    std::vector<TLoginUserInfo> m_vecOther;
    TLoginUserInfo m_tCurLogin;
    bool m_bV4Selected = false;
    std::atomic<bool> m_bLoginSuccess{false};
    CUIString m_strLoginAccount;
    CUIString m_strCmdLine;
    CUIString m_strPlatform;
    CUIString m_strServerAddr;
    CUIString m_strAccount;
    CUIString m_strPassword;  // never logged
    bool m_bCmdLineLogin = false;
    int m_bFirstInstall = 0;
    PFN_IS_V4 m_pfnIsV4 = nullptr;
};

// The kept form of a command line: the value of every "password" key masked.
CUIString MaskCmdLinePasswordValue(const CUIString& strCmdLine);
