#pragma once
// Confirming the removal of one contact, which the dialog then removes, or of
// several selected ones, which its opener removes. Shown modally from its
// opener's stack: 1 after OK, 2 after Close or Cancel.
#include "AppWindow.h"
#include "ContactRecords.h"
#include "IDrawEvent.h"
#include "UIString.h"

class CContactInfoDlg;

class CDelContactDlg : public LumoraCore::CAppWindow, public LumoraCore::IDrawEvent
{
public:
    CDelContactDlg();
    ~CDelContactDlg() override;
    void DoDrawEvent(LPCWSTR pstrName, HDC hDC) override;

    void SetContact(bool bRecent, const tagTImMemberInfo_Api& tContact, const TContactState& tState);
    void SetDeleteKey(const CUIString& strKey) { m_strKey = strKey; }
    void SetDeleteText(bool bSeveral, const CUIString& strText);
    // Removes as OK does and closes with 1.
    void OnOk();
    CContactInfoDlg* OnUserInfo();
    // The person line as shown, and the portrait drawn: greyed, or the phone default.
    static CUIString PersonLine(const CUIString& strName, const CUIString& strE164);
    bool IsPortraitGrey() const;
    bool UsesPhonePicture() const { return m_tContact.dwContactType != 1; }

    LUMORA_DECLARE_MESSAGE_MAP()

protected:
    LPCWSTR GetWindowClassName() const override;
    void Init() override;
    void Prepare() override {}
    bool OnClose(LumoraCore::TNotifyUI& msg) override;

private:
    bool OnBtnOk(LumoraCore::TNotifyUI& msg);
    bool OnBtnCancel(LumoraCore::TNotifyUI& msg);
    bool OnBtnUserInfo(LumoraCore::TNotifyUI& msg);
    void Remove();

    LumoraCore::CControlUI* m_pTitle = nullptr;
    LumoraCore::CControlUI* m_pUserInfo = nullptr;
    LumoraCore::CControlUI* m_pUserEmail = nullptr;
    LumoraCore::CControlUI* m_pAffirm = nullptr;
    LumoraCore::CControlUI* m_pSelectTip = nullptr;
    LumoraCore::CControlUI* m_pSelectIcon = nullptr;
    bool m_bRecent = false;
    bool m_bSeveral = false;
    tagTImMemberInfo_Api m_tContact;
    TContactState m_tState;
    CUIString m_strKey;
    CUIString m_strSeveralText;
};

// Removing a contact group: its contacts move to the ungrouped group, or go
// with it. Not modal; it disables its owner until it closes and frees itself.
class CDelGroupDlg : public LumoraCore::CAppWindow
{
public:
    CDelGroupDlg();
    ~CDelGroupDlg() override;
    void SetGroupSn(const CUIString& strSn) { m_strGroupSn = strSn; }
    bool IsMoveChosen() const { return m_bMove; }
    void OnOk();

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
    bool OnRemoveAll(LumoraCore::TNotifyUI& msg);
    bool OnMoveToUnGroup(LumoraCore::TNotifyUI& msg);

    bool m_bMove = true;
    CUIString m_strGroupSn;
    HWND m_hOwner = nullptr;
};
