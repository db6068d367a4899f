#pragma once
// The immediate meeting: a name, with the last five names offered, and a
// duration. Run modally; it ends with 1 when the meeting is to be created.
#include <vector>

#include "AppWindow.h"
#include "UIString.h"

namespace LumoraCore {
class CComboUI;
class CControlUI;
}  // namespace LumoraCore

class CVConfCreateDlg : public LumoraCore::CAppWindow
{
public:
    CVConfCreateDlg();
    ~CVConfCreateDlg() override;

    // The preset name; before the window is created.
    void SetConfName(const CUIString& strName) { m_strPreset = strName; }
    // Valid once the dialog ended with 1.
    const CUIString& GetConfName() const { return m_strName; }
    int GetConfDuration() const { return m_nDuration; }
    // Create: false when the name is refused and the dialog stays.
    bool OnCreateConf();
    // The main window it disables while it shows (tests hand in another).
    static void SetMainWnd(HWND hMain);

    LUMORA_DECLARE_MESSAGE_MAP()

protected:
    LPCWSTR GetWindowClassName() const override;
    void Init() override;
    void Prepare() override {}
    LRESULT OnClose(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;

private:
    bool OnBtnCreate(LumoraCore::TNotifyUI& msg);
    bool OnBtnCancel(LumoraCore::TNotifyUI& msg);
    bool OnNameChanged(LumoraCore::TNotifyUI& msg);
    void ShowError(const wchar_t* pszKey);
    static HWND MainWnd();

    CUIString m_strPreset;
    CUIString m_strName;
    int m_nDuration = 0;
    std::vector<CUIString> m_vecRecent;  // oldest first
    bool m_bNameEdited = false;
    LumoraCore::CComboUI* m_pName = nullptr;
    LumoraCore::CComboUI* m_pTime = nullptr;
    LumoraCore::CControlUI* m_pError = nullptr;
};
