#pragma once
#include "WindowWnd.h"
#include "IDialogBuilderCallback.h"
#include "ObserverImplBase.h"
#include "PaintManagerUI.h"
#include "STRINGorID.h"

namespace LumoraCore {

class CMenuUI;
class CMenuElementUI;
class CSkinShadow;

enum {
    MENU_ALIGN_LEFT = 2,
    MENU_ALIGN_TOP = 4,
    MENU_ALIGN_RIGHT = 8,
    MENU_ALIGN_BOTTOM = 16
};

// Layout-builder callback of menus: "Menu" and "MenuElement".
class LUMORA_API CMenuBuilderCallback : public IDialogBuilderCallback {
public:
    CControlUI* CreateControl(LPCWSTR pstrClass) override;
};

// A pop-up menu window, top-level from a layout or a sub-menu of an item.
// Created with new; deletes itself when its window is gone.
class LUMORA_API CMenuWnd : public CWindowWnd, public ReceiverImpl<int, ContextMenuParam> {
public:
    CMenuWnd(STRINGorID xml, LPCWSTR pSkinType, CPaintManagerUI* pTarget);
    CMenuWnd(CMenuElementUI* pOwner, CPaintManagerUI* pTarget);
    ~CMenuWnd() override;

    bool Notify(TNotifyUI& msg) override;
    int Receive(ContextMenuParam param) override;

    void TrackPopupMenu(DWORD dwFlags, POINT ptAnchor, HWND hWndParent);
    bool AddMenuItem(CControlUI* pItem);
    void CheckMenuItem(LPCWSTR pstrName, bool bCheck);
    void EnableMenuItem(LPCWSTR pstrName, bool bEnable);
    void ModifyMenuW(LPCWSTR pstrName, LPCWSTR pstrText);
    void DeleteMenuItem(LPCWSTR pstrName);
    void SetItemTextPadding(RECT rc);
    void SetMaxHeight(int cy) { m_nMaxHeight = cy; }
    int GetMaxHeight() const { return m_nMaxHeight; }
    void SetMinWidth(int cx) { m_nMinWidth = cx; }
    int GetMinWidth() const { return m_nMinWidth; }
    CMenuUI* GetMenuRoot() const { return m_pRoot; }
    CMenuUI* GetSubMenuList() const { return m_pLayout; }
    CPaintManagerUI& GetPaintManager() { return m_pm; }
    CSkinShadow* GetShadow() const { return m_pShadow; }

    // The menu window of a handle among those registered, or null.
    static CMenuWnd* FromHandle(HWND hWnd);

protected:
    LPCWSTR GetWindowClassName() const override;
    UINT GetClassStyle() const override;
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void OnFinalMessage(HWND hWnd) override;
    virtual LRESULT OnCreate(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    virtual LRESULT OnClose(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    virtual LRESULT OnKillFocus(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);

    void CreateWndByXml();
    void CreateWndByOwner();
    void FitOpenMenu();
    CControlUI* FindItem(LPCWSTR pstrName) const;
    // The end of the chain of targets, past every menu of it (each hidden).
    CPaintManagerUI* ChainTarget();
    static RECT WorkAreaOf(HWND hWnd);
    static void KeepCaptionActive(HWND hWnd);

    HWND m_hParent;
    CPaintManagerUI* m_pTarget;
    CPaintManagerUI m_pm;
    POINT m_ptAnchor;
    STRINGorID m_xml;
    CStdString m_sType;
    CMenuElementUI* m_pOwner;
    CMenuUI* m_pLayout;
    CMenuUI* m_pRoot;
    DWORD m_dwAlignment;
    CSkinShadow* m_pShadow;
    int m_nMaxHeight;
    int m_nMinWidth;
    bool m_bShadowWanted;
    bool m_bRegistered;
};

}  // namespace LumoraCore
