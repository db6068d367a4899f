#pragma once
// The group name dialog: the name of a new contact group (mode 0), a
// group's new name (mode 1) or a contact's new mark name (mode 2). It sends the request itself; what was
// typed stays in the parameter block for the opener.
#include "AppWindow.h"
#include "UIString.h"

class CBaseContact;
namespace LumoraCore {
class CControlUI;
class CEditUI;
}  // namespace LumoraCore

enum
{
    GROUP_CTRL_NEW_GROUP = 0,
    GROUP_CTRL_RENAME_GROUP = 1,
    GROUP_CTRL_MARK_NAME = 2,
};

class CGroupCtrlParam
{
public:
    static CGroupCtrlParam& Instance();
    void Reset();
    void SetMode(int nMode) { m_nMode = nMode; }
    int GetMode() const { return m_nMode; }
    void SetContact(CBaseContact* pContact) { m_pContact = pContact; }
    CBaseContact* GetContact() const { return m_pContact; }
    void SetSelectNewGroup(bool b) { m_bSelectNewGroup = b; }
    bool IsSelectNewGroup() const { return m_bSelectNewGroup; }
    void SetEnteredName(const CUIString& s) { m_strEnteredName = s; }
    const CUIString& GetEnteredName() const { return m_strEnteredName; }
    const CUIString& GetParentGroupId() const { return m_strParentGroupId; }
    void SetGroupSn(const CUIString& s) { m_strGroupSn = s; }
    const CUIString& GetGroupSn() const { return m_strGroupSn; }
    void SetGroupName(const CUIString& s) { m_strGroupName = s; }
    const CUIString& GetGroupName() const { return m_strGroupName; }

private:
    CGroupCtrlParam() = default;
    int m_nMode = GROUP_CTRL_NEW_GROUP;
    CUIString m_strEnteredName;
    CUIString m_strParentGroupId;
    CUIString m_strGroupSn;
    CUIString m_strGroupName;
    CBaseContact* m_pContact = nullptr;
    bool m_bSelectNewGroup = false;
};

class CGroupCtrlDlg : public LumoraCore::CAppWindow
{
public:
    CGroupCtrlDlg();
    ~CGroupCtrlDlg() override;
    // Opens the dialog owned by the window, not modally: it disables its owner itself.
    static CGroupCtrlDlg* Open(HWND hOwner, int nMode, CBaseContact* pContact);
    // Renaming the contact group of that sn, its current name in the box.
    static CGroupCtrlDlg* OpenRename(HWND hOwner, const CUIString& strSn, const CUIString& strName);

    bool Notify(LumoraCore::TNotifyUI& msg) override;
    void OnOk();
    // The error shown, empty when none (tests read it).
    CUIString GetErrorText() const;

    LUMORA_DECLARE_MESSAGE_MAP()

protected:
    LPCWSTR GetWindowClassName() const override;
    void Init() override;
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnClose(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;

private:
    static CGroupCtrlDlg* OpenWithParam(HWND hOwner);
    bool OnBtnClose(LumoraCore::TNotifyUI& msg);
    bool OnBtnOk(LumoraCore::TNotifyUI& msg);
    bool OnTextChanged(LumoraCore::TNotifyUI& msg);
    void ShowError(const wchar_t* pszKey);

    HWND m_hOwner = nullptr;
    LumoraCore::CControlUI* m_pTitle = nullptr;
    LumoraCore::CControlUI* m_pContentName = nullptr;
    LumoraCore::CEditUI* m_pEdit = nullptr;
    LumoraCore::CControlUI* m_pError = nullptr;
};
