#pragma once
// The settings window after login. Its pages by the numbers the main
// program opens them with: 1 account information, 2 password, 3 hot keys
// (the screen capture's among them), 4 general, 5 chat, 6 sounds and tips,
// 7 saved accounts, 8 folders (also answering for 9, the save paths), and
// the devices page, which shows the audio devices (12) and the video devices
// (13) and answers for all three numbers 12, 13 and 16.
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
    CFG_PAGE_HOTKEYS = 3,
    CFG_PAGE_GENERAL = 4,
    CFG_PAGE_CHAT = 5,
    CFG_PAGE_SOUNDS = 6,
    CFG_PAGE_ACCOUNTS = 7,
    CFG_PAGE_FOLDERS = 8,
    CFG_PAGE_SAVE_PATHS = 9,
    CFG_PAGE_AUDIO = 12,
    CFG_PAGE_VIDEO = 13,
    CFG_PAGE_DEVICES = 16,
};

// Callback types the main program acts on.
enum EmConfigCallBack
{
    CFG_CB_FRONT_SHOW = 2,
    CFG_CB_LEAVE_STATE = 3,
    CFG_CB_ONLINE_UPDATE = 4,
    CFG_CB_SET_LOCAL_VIDEO = 5,
    CFG_CB_CLEAR_LOCAL_VIDEO = 6,
    CFG_CB_SNAPGRAB_HOTKEY = 9,
    CFG_CB_RELOAD_ACCOUNTS = 10,
    CFG_CB_TYPING_NOTIFY = 11,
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
    // The main window the hot keys are registered on; null when none was given.
    virtual HWND MainWindow() = 0;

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
    // A satellite terminal is sent no meeting notices: their switch is closed.
    void SetSatellite(bool bSatellite);

    LUMORA_DECLARE_MESSAGE_MAP()

    // What the general, sounds and folder pages hold now.
    TUserSettings Collect() const;
    TChatSettings CollectChat() const;
    THotKeySettings CollectHotKeys() const;
    const std::wstring& ShownError() const { return m_strErrorKey; }
    int ShownPage() const { return m_nPage; }
    // The window the middleware draws the own camera's picture in on the devices page.
    HWND PreviewWindow() const { return m_hPreview; }

protected:
    LPCWSTR GetWindowClassName() const override;
    void Init() override;
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;

private:
    bool OnClose(LumoraCore::TNotifyUI& msg) override;
    bool OnOk(LumoraCore::TNotifyUI& msg);
    bool OnPageOption(LumoraCore::TNotifyUI& msg);
    bool OnChangePwd(LumoraCore::TNotifyUI& msg);
    bool OnCheckUpdate(LumoraCore::TNotifyUI& msg);
    bool OnClearFolders(LumoraCore::TNotifyUI& msg);
    bool OnDeviceSelect(LumoraCore::TNotifyUI& msg);
    bool OnAwaySwitch(LumoraCore::TNotifyUI& msg);
    bool OnClearHotKey(LumoraCore::TNotifyUI& msg);
    bool OnRemoveAccount(LumoraCore::TNotifyUI& msg);
    bool OnClearAccounts(LumoraCore::TNotifyUI& msg);
    bool OnAccountYes(LumoraCore::TNotifyUI& msg);
    bool OnAccountNo(LumoraCore::TNotifyUI& msg);

    void ShowPage(int nPage);
    void LoadSettings();
    void LoadAccount();
    // The folder boxes from what is stored (read now when none is given).
    void LoadFolders(const TUserSettings* pLoaded = nullptr);
    void LoadDevices();
    void LoadSavedAccountPage();
    void LoadChatPage();
    void UpdateAwayMinutes();
    // The preview is the main program's while the devices page is in sight.
    void AttachPreview(bool bAttach);
    void PlacePreview();
    void LoadHotKeyPage();
    // The changed keys registered on the main window in place of the stored
    // ones, their states given back; false, with every key as it was, when
    // another program holds one.
    bool RegisterHotKeys(const THotKeySettings& tOld, const THotKeySettings& tNew, int anState[HOTKEY_COUNT]);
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
    HWND m_hPreview;
    bool m_bPreviewAttached;
};

// The folder name below Users of the account logged in; empty before a login.
std::wstring UserFolderInUse();
