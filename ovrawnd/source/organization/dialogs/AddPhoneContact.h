#pragma once
// The phone contact page of the add-contact dialog: a name, a number checked
// before anything is sent, and the group chooser.
#include <windows.h>

#include "NotifyUIImpl.h"
#include "UIString.h"
#include "organization/dialogs/GroupChooser.h"

namespace LumoraCore {
class CPaintManagerUI;
class CControlUI;
class CEditUI;
}  // namespace LumoraCore
struct tagTImMemberInfo_Api;

class CAddPhoneContact : public LumoraCore::CNotifyUIImpl
{
public:
    bool Notify(LumoraCore::TNotifyUI& msg) override;
    LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;
    virtual void InitPane(LumoraCore::CPaintManagerUI* pManager, HWND hDlg);

    // The check, then the record sent; false with the refusal in the tip line.
    bool OnOk();
    void ClearPage();
    // The refusal's language key for the number, empty when it passes the text checks.
    static const wchar_t* CheckNumberText(const CUIString& strTrimmedNumber);
    // The record for a phone contact of that name and number in the group.
    static void BuildRecord(tagTImMemberInfo_Api& t, const CUIString& strName, const CUIString& strNumber,
                            const std::string& strGroupSn);
    CGroupChooser& Chooser() { return m_chooser; }
    CUIString GetTipText() const;

    LUMORA_DECLARE_MESSAGE_MAP()

private:
    bool OnBtnOk(LumoraCore::TNotifyUI& msg);
    bool OnBtnCancel(LumoraCore::TNotifyUI& msg);
    bool OnBtnCreateGroup(LumoraCore::TNotifyUI& msg);
    bool OnNothing(LumoraCore::TNotifyUI& msg);
    bool OnShowWindow(LumoraCore::TNotifyUI& msg);
    bool OnTextChanged(LumoraCore::TNotifyUI& msg);
    LRESULT OnGroupsChanged(WPARAM wParam, LPARAM lParam, bool& bHandled);
    void Refuse(const wchar_t* pszKey);

    HWND m_hDlg = nullptr;
    LumoraCore::CPaintManagerUI* m_pManager = nullptr;
    LumoraCore::CEditUI* m_pName = nullptr;
    LumoraCore::CEditUI* m_pNumber = nullptr;
    LumoraCore::CControlUI* m_pTip = nullptr;
    CGroupChooser m_chooser;
};
