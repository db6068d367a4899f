#pragma once
// The settings window after login. Its pages by number: 1 account
// information, 2 password, 3 general, 4 sounds and tips, 5 folders, 6 chat,
// 7 saved accounts and the
// devices page, which shows the audio devices (12) and the video devices (13)
// and answers for all three numbers 12, 13 and 16.
#include <string>

#include "AppWindow.h"
#include "SettingsStore.h"

namespace LumoraCore {
class CComboUI;
class CControlUI;
class CEditUI;
class COptionUI;
class CTabLayoutUI;
}

enum EmConfigPage
{
    CFG_PAGE_ACCOUNT = 1,
    CFG_PAGE_PASSWORD = 2,
    CFG_PAGE_GENERAL = 3,
    CFG_PAGE_SOUNDS = 4,
    CFG_PAGE_FOLDERS = 5,
    CFG_PAGE_CHAT = 6,
    CFG_PAGE_ACCOUNTS = 7,
    CFG_PAGE_AUDIO = 12,
    CFG_PAGE_VIDEO = 13,
    CFG_PAGE_DEVICES = 16,
};

// Callback types the main program acts on.
enum EmConfigCallBack
{
    CFG_CB_FRONT_SHOW = 2,
    CFG_CB_ONLINE_UPDATE = 4,
    CFG_CB_RELOAD_ACCOUNTS = 10,
    CFG_CB_SEND_MODE = 12,
    CFG_CB_CHAT_FONT = 13,
    CFG_CB_RECORD_LIMIT = 14,
};

// What the window needs of its library: the main program's callback, the
// clear-folders dialog and the user's own config.ini (empty before a login).
class IConfigHost
{
public:
    virtual void RaiseCallBack(int nType, int nValue) = 0;
    virtual void ShowClearFolders() = 0;
    virtual std::wstring UserConfigIni() = 0;

protected:
    ~IConfigHost() {}
};

class CConfigWnd : public LumoraCore::CAppWindow
{
public:
    explicit CConfigWnd(IConfigHost* pHost);

    // Made when needed, shown on that page (0: the page shown last, else the
    // general page) and brought forward.
    HWND Open(int nPage);
    // True while the window is visible on that page.
    bool IsPageShown(int nPage) const;
    // The page's data read again (account, password state, device lists).
    void ReloadPage(int nPage);
    void SetSatellite(bool bSatellite) { m_bSatellite = bSatellite; }

    LUMORA_DECLARE_MESSAGE_MAP()

    // What the general, sounds and folder pages hold now.
    TUserSettings Collect() const;
    TChatSettings CollectChat() const;
    const std::wstring& ShownError() const { return m_strErrorKey; }
    int ShownPage() const { return m_nPage; }

protected:
    LPCWSTR GetWindowClassName() const override;
    void Init() override;

private:
    bool OnClose(LumoraCore::TNotifyUI& msg) override;
    bool OnOk(LumoraCore::TNotifyUI& msg);
    bool OnPageOption(LumoraCore::TNotifyUI& msg);
    bool OnChangePwd(LumoraCore::TNotifyUI& msg);
    bool OnCheckUpdate(LumoraCore::TNotifyUI& msg);
    bool OnClearFolders(LumoraCore::TNotifyUI& msg);
    bool OnDeviceSelect(LumoraCore::TNotifyUI& msg);
    bool OnRemoveAccount(LumoraCore::TNotifyUI& msg);
    bool OnClearAccounts(LumoraCore::TNotifyUI& msg);
    bool OnAccountYes(LumoraCore::TNotifyUI& msg);
    bool OnAccountNo(LumoraCore::TNotifyUI& msg);

    void ShowPage(int nPage);
    void LoadSettings();
    void LoadAccount();
    void LoadDevices();
    void LoadSavedAccountPage();
    void LoadChatPage();
    void AskAccounts(int nAsk, const std::wstring& strText);
    void RequestDeviceLists();
    void ShowError(const wchar_t* pszKey);
    void SetCheck(const wchar_t* pszName, bool bOn);
    bool IsChecked(const wchar_t* pszName) const;
    std::wstring TextOf(const wchar_t* pszName) const;
    void SetTextOf(const wchar_t* pszName, const std::wstring& strText);

    IConfigHost* m_pHost;
    LumoraCore::CTabLayoutUI* m_pPages;
    int m_nPage;
    bool m_bSatellite;
    bool m_bFilling;
    std::wstring m_strErrorKey;
    // What the saved-accounts page asks about: 0 nothing, 1 the chosen entry, 2 all.
    int m_nAccountAsk;
    std::wstring m_strAccountAsked;
};

// The folder name below Users of the account logged in; empty before a login.
std::wstring UserFolderInUse();
