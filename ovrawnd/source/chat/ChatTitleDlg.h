#pragma once
// One tab of a combined chat window (layout 1466): the chat's name, a picture
// for groups, the unread badge and, while selected or under the mouse, the
// close button. The tab is itself the control in the window's strip, which
// owns it. A press raises "buttondown", a double click "dbclick"; its menu's
// "SepCurChat" item carries the tab as its tag.
#include "ContainerUI.h"
#include "UIString.h"

namespace LumoraCore {
class CControlUI;
class CLabelUI;
class CPaintManagerUI;
}  // namespace LumoraCore

class CChatTitleDlg : public LumoraCore::CContainerUI
{
public:
    CChatTitleDlg();
    ~CChatTitleDlg() override;
    LPCWSTR GetClass() const override { return L"ChatTitleDlg"; }
    void SetPos(RECT rc) override;
    void DoEvent(LumoraCore::TEventUI& event) override;
    void DoPaint(HDC hDC, const RECT& rcPaint) override;

    // Builds the tab; it is then added to the window's tab strip.
    bool CreateTitle(LumoraCore::CPaintManagerUI* pManager, const CUIString& strChatId);
    LumoraCore::CContainerUI* GetRoot() { return this; }
    const CUIString& GetChatId() const { return m_strChatId; }
    void SetChatId(const CUIString& strId);
    void SetChatType(int nKind) { m_nChatType = nKind; }
    int GetChatType() const { return m_nChatType; }
    void SetP2PTitle(const CUIString& strName);
    void SetMultiChatTitle(const CUIString& strName, bool bPersistent);
    void SetShowName(const CUIString& strName);
    const CUIString& GetTitleName() const { return m_strName; }
    bool IsGroupTitle() const { return m_bGroup; }
    bool IsHot() const { return m_bHot; }
    void SetSelected(bool bSelected);
    bool IsSelected() const { return m_bSelected; }
    void SetUnreadCount(unsigned nCount);
    void ClearUnreadCount();
    unsigned GetUnreadCount() const { return m_nUnread; }
    // Whether the control belongs to this tab (its close button or the tab itself).
    bool Owns(const LumoraCore::CControlUI* pControl) const;
    bool IsCloseButton(const LumoraCore::CControlUI* pControl) const;
    LumoraCore::CLabelUI* GetNameLabel() const { return m_pName; }
    LumoraCore::CLabelUI* GetBadge() const { return m_pUnread; }
    LumoraCore::CLabelUI* GetMoreBadge() const { return m_pUnreadMore; }
    LumoraCore::CControlUI* GetCloseButton() const { return m_pClose; }
    // The group picture the tab draws in its state (empty for one-to-one tabs).
    const wchar_t* GetGroupPicture() const;

private:
    void SetNameText(const CUIString& strName, RECT rcPadding);
    void UpdateTextColor();
    void UpdateCloseButton();
    void ShowMenu();

    HWND m_hPaintWnd;
    LumoraCore::CControlUI* m_pLayout;
    LumoraCore::CLabelUI* m_pName;
    LumoraCore::CLabelUI* m_pUnread;
    LumoraCore::CLabelUI* m_pUnreadMore;
    LumoraCore::CControlUI* m_pClose;
    CUIString m_strChatId;
    CUIString m_strName;
    int m_nChatType;
    bool m_bPersistent;
    bool m_bGroup;
    bool m_bHot;
    bool m_bSelected;
    unsigned m_nUnread;
};
