#pragma once
// One tab of a combined chat window (layout 1466): the chat's picture, name,
// unread badge and close button. A press raises "buttondown", a double click
// "dbclick" on the tab's container.
#include "UIString.h"

namespace LumoraCore {
class CControlUI;
class CHorizontalLayoutUI;
class CLabelUI;
class CPaintManagerUI;
}  // namespace LumoraCore

class CChatTitleDlg
{
public:
    CChatTitleDlg();
    // Builds the tab; its root is then added to the window's tab strip, which owns it.
    bool CreateTitle(LumoraCore::CPaintManagerUI* pManager, const CUIString& strChatId);
    LumoraCore::CHorizontalLayoutUI* GetRoot() const { return m_pRoot; }
    const CUIString& GetChatId() const { return m_strChatId; }
    void SetChatId(const CUIString& strId) { m_strChatId = strId; }
    void SetChatType(int nKind);
    int GetChatType() const { return m_nChatType; }
    void SetP2PTitle(const CUIString& strName);
    void SetMultiChatTitle(const CUIString& strName, bool bPersistent);
    const CUIString& GetTitleName() const { return m_strName; }
    void SetSelected(bool bSelected);
    bool IsSelected() const { return m_bSelected; }
    void SetUnreadCount(int nCount);
    void ClearUnreadCount() { SetUnreadCount(0); }
    int GetUnreadCount() const { return m_nUnread; }
    void SetFixedWidth(int cx);
    // Whether the control belongs to this tab (its close button or the tab itself).
    bool Owns(const LumoraCore::CControlUI* pControl) const;
    bool IsCloseButton(const LumoraCore::CControlUI* pControl) const;

private:
    void UpdateIcon();

    LumoraCore::CHorizontalLayoutUI* m_pRoot;
    LumoraCore::CLabelUI* m_pIcon;
    LumoraCore::CLabelUI* m_pName;
    LumoraCore::CLabelUI* m_pUnread;
    LumoraCore::CControlUI* m_pClose;
    CUIString m_strChatId;
    CUIString m_strName;
    int m_nChatType;
    bool m_bPersistent;
    bool m_bSelected;
    int m_nUnread;
};
