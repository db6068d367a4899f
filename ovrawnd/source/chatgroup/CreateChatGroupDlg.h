#pragma once
// The create-chat-group dialog: creates a persistent or temporary group, or
// changes the members of an existing one (modes 1 to 6). Its contact and
// organisation pickers come with the directory's reference lists; until then
// members arrive as presets, by AddMember, and leave through Delete.
#include <string>
#include <vector>

#include "AppWindow.h"
#include "UIString.h"

class CCreateChatGroupSelList;
namespace LumoraCore {
class CControlUI;
class CEditUI;
}  // namespace LumoraCore

const UINT WM_CLOSE_CREATE_CHAT_GROUP = 5267;
const int CREATE_CHAT_GROUP_ROW_LIMIT = 192;

class CCreateChatGroupMgr
{
public:
    static CCreateChatGroupMgr& Instance();
    HWND GetDlgHwnd() const { return m_hDlg; }
    void SetDlgHwnd(HWND h)
    {
        m_hDlg = h;
        m_strRoomId.Empty();
    }
    void SetRoomId(const CUIString& s) { m_strRoomId = s; }
    const CUIString& GetRoomId() const { return m_strRoomId; }

private:
    CCreateChatGroupMgr() = default;
    HWND m_hDlg = nullptr;
    CUIString m_strRoomId;
};

class CCreateChatGroupDlg : public LumoraCore::CAppWindow
{
public:
    explicit CCreateChatGroupDlg(bool bDeleteOnClose);
    ~CCreateChatGroupDlg() override;

    void SetMode(int nMode) { m_nMode = nMode; }
    void SetPreselected(std::vector<std::string> vecIds) { m_vecPreset = std::move(vecIds); }
    void SetGroupName(const CUIString& strName);
    void SetRoomId(const CUIString& strRoomId) { m_strRoomId = strRoomId; }

    void AddMember(const CUIString& strId);
    bool IsSelected(const CUIString& strId) const;
    bool IsMemberLimitReached() const;
    bool CanDeleteSelected() const;
    void OnDelContact();
    // Ids dragged in or out (UTF-8), as a drop delivers them.
    void DropAddMembers(const std::vector<std::string>& vecIds);
    void DropRemoveMembers(const std::vector<std::string>& vecIds);
    void OnOk();
    void OnCancel();
    void SetNameText(const CUIString& strText);

    CCreateChatGroupSelList* GetSelectedList() const { return m_pSelList; }
    // The last tip the dialog showed (tests read it).
    const CUIString& GetLastTip() const { return m_strLastTip; }

    bool Notify(LumoraCore::TNotifyUI& msg) override;
    LumoraCore::CControlUI* CreateControl(LPCWSTR pstrClass) override;

    LUMORA_DECLARE_MESSAGE_MAP()

protected:
    LPCWSTR GetWindowClassName() const override;
    void Init() override;

private:
    bool OnBtnCancel(LumoraCore::TNotifyUI& msg);
    bool OnBtnOk(LumoraCore::TNotifyUI& msg);
    bool OnBtnDel(LumoraCore::TNotifyUI& msg);
    LRESULT OnCloseRequest(WPARAM wParam, LPARAM lParam, bool& bHandled);
    void InitByMode();
    void AddPreselectedMembers();
    bool IsPreset(const CUIString& strId) const;
    bool PresetsLocked() const { return m_nMode == 3 || m_nMode == 4 || m_nMode == 6; }
    void Tip(const CUIString& strText, HWND hOwner);
    void Finish();

    int m_nMode = 1;
    std::vector<std::string> m_vecPreset;
    CUIString m_strRoomId;
    CUIString m_strGroupName;
    CCreateChatGroupSelList* m_pSelList = nullptr;
    LumoraCore::CEditUI* m_pName = nullptr;
    LumoraCore::CControlUI* m_pBtnAdd = nullptr;
    LumoraCore::CControlUI* m_pBtnDel = nullptr;
    CUIString m_strLastTip;
};

// Opens the dialog for a new persistent or temporary group with those members
// (own id first), after the opening checks; modal to the owner window.
void CreatePersistChatGroup(const std::vector<std::string>& vecMembers, HWND hOwner);
void CreateTempChatGroup(const std::vector<std::string>& vecMembers, HWND hOwner);
