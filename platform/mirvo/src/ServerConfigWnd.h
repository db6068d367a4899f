#pragma once
// The server-settings window shown before login: the access servers with
// add, change, remove and order, the DNS server and the H.323 proxy. Every
// text is checked; nothing is written before OK, and OK writes nothing while
// a text is wrong (the window names what is wrong).
#include <string>

#include "AppWindow.h"
#include "SettingsStore.h"

namespace LumoraCore {
class CEditUI;
class CListUI;
class COptionUI;
class CControlUI;
}

class CServerConfigWnd : public LumoraCore::CAppWindow
{
public:
    CServerConfigWnd();

    // Made, centred and shown; null when the window could not be made.
    HWND Open();

    LUMORA_DECLARE_MESSAGE_MAP()

    // What the controls hold now, as OK would save it.
    TServerSettings Collect() const;
    // The STRING_ key of the error shown, empty while none is.
    const std::wstring& ShownError() const { return m_strErrorKey; }

protected:
    LPCWSTR GetWindowClassName() const override;
    void Init() override;
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;

private:
    bool OnClose(LumoraCore::TNotifyUI& msg) override;
    bool OnOk(LumoraCore::TNotifyUI& msg);
    bool OnAdd(LumoraCore::TNotifyUI& msg);
    bool OnChange(LumoraCore::TNotifyUI& msg);
    bool OnRemove(LumoraCore::TNotifyUI& msg);
    bool OnUp(LumoraCore::TNotifyUI& msg);
    bool OnDown(LumoraCore::TNotifyUI& msg);
    bool OnServerSelect(LumoraCore::TNotifyUI& msg);
    bool OnSwitch(LumoraCore::TNotifyUI& msg);

    void Fill(const TServerSettings& tSettings);
    void SetServers(const std::vector<std::wstring>& vecServers, int nSelect);
    std::vector<std::wstring> Servers() const;
    // The edit box's text applied to the list: replaces the chosen server
    // (bReplace) or is added. False, with the error shown, when refused.
    bool ApplyEdit(bool bReplace);
    void Move(int nStep);
    void ShowError(const wchar_t* pszKey);
    void UpdateSwitches();
    std::wstring EditText(LumoraCore::CEditUI* pEdit) const;

    LumoraCore::CListUI* m_pServerList;
    LumoraCore::CEditUI* m_pEditServer;
    LumoraCore::COptionUI* m_pCheckDns;
    LumoraCore::CEditUI* m_pEditDns;
    LumoraCore::COptionUI* m_pCheckProxy;
    LumoraCore::CEditUI* m_pEditProxyAddr;
    LumoraCore::CEditUI* m_pEditProxyPort;
    LumoraCore::CControlUI* m_pTextError;
    std::wstring m_strErrorKey;
};
