#pragma once
// Adding one found person as an account contact: the portrait and info line,
// a mark name and the group, checked before the request goes out. The add
// dialog that opened it waits, disabled, until it closes.
#include "AppWindow.h"
#include "IDrawEvent.h"
#include "UIString.h"
#include "organization/dialogs/GroupChooser.h"
#include "organization/dialogs/SearchedContact.h"

namespace LumoraCore {
class CControlUI;
class CContainerUI;
class CEditUI;
}  // namespace LumoraCore

class CAddSearchedContactDlg : public LumoraCore::CAppWindow, public LumoraCore::IDrawEvent
{
public:
    CAddSearchedContactDlg();
    ~CAddSearchedContactDlg() override;
    bool Notify(LumoraCore::TNotifyUI& msg) override;
    void DoDrawEvent(LPCWSTR pstrName, HDC hDC) override;

    void SetContactInfo(TSearchedContact tContact);
    // The check, then the record sent and the window closed; false with the refusal shown.
    bool OnOk();
    // The info line's markup, every outside text escaped.
    static CUIString BuildInfoMarkup(const CUIString& strName, const CUIString& strSecond, const CUIString& strEmail);
    static CUIString EscapeMarkup(const CUIString& strText);
    CUIString GetErrorText() const;
    CUIString GetInfoText() const;
    CGroupChooser& Chooser() { return m_chooser; }

    LUMORA_DECLARE_MESSAGE_MAP()

protected:
    LPCWSTR GetWindowClassName() const override;
    void Init() override;
    void Prepare() override {}
    bool OnClose(LumoraCore::TNotifyUI& msg) override;
    LRESULT OnClose(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;

private:
    bool OnBtnOk(LumoraCore::TNotifyUI& msg);
    bool OnBtnClose(LumoraCore::TNotifyUI& msg);
    bool OnBtnNewGroup(LumoraCore::TNotifyUI& msg);
    bool OnNothing(LumoraCore::TNotifyUI& msg);
    LRESULT OnGroupsChanged(WPARAM wParam, LPARAM lParam, bool& bHandled);
    void Refuse(const CUIString& strText);

    CUIString m_strJid;
    CUIString m_strName;
    LumoraCore::CEditUI* m_pMarkName = nullptr;
    LumoraCore::CControlUI* m_pInfo = nullptr;
    LumoraCore::CControlUI* m_pError = nullptr;
    LumoraCore::CContainerUI* m_pPhoto = nullptr;
    CGroupChooser m_chooser;
    HWND m_hOwner = nullptr;
};
