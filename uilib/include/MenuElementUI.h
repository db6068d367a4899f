/*
 * Adds a check mark and a sub-menu to the container row. Menu items among the children are not
 * shown in the row itself: CMenuUI hides them when the item joins a menu, and CreateMenuWnd opens
 * a CMenuWnd for them. Sizing, placement, painting and control search are therefore overridden
 * from the plain row.
 */
#pragma once
#include "ListContainerElementUI.h"

namespace LumoraCore {

class CMenuWnd;

// One menu item; menu items among its children form its sub-menu.
class LUMORA_API CMenuElementUI : public CListContainerElementUI {
    friend class CMenuWnd;

public:
    CMenuElementUI();
    ~CMenuElementUI() override;

    LPCWSTR GetClass() const override;
    LPVOID GetInterface(LPCWSTR pstrName) override;
    void DoPaint(HDC hDC, const RECT& rcPaint) override;
    void SetPos(RECT rc) override;
    CControlUI* FindControl(FINDCONTROLPROC Proc, LPVOID pData, UINT uFlags) override;
    SIZE EstimateSize(SIZE szAvailable) override;
    void DoEvent(TEventUI& event) override;
    bool Activate() override;
    bool SetSelect(bool bSelect = true) override;

    void CheckMenu(bool bCheck, bool bLeft = true);
    void SetCheckPos(RECT rc);
    void SetDefaultCheckImage(LPCWSTR pStrImage);
    void SetDefaultSelCheckImage(LPCWSTR pStrImage);
    CControlUI* GetCheckMark() const { return m_pCheckMark; }
    void CreateMenuWnd();
    CMenuWnd* GetMenuWnd() const { return m_pWindow; }

protected:
    bool HasSubItems() const;
    void BroadcastCloseAll();

    // A CMenuWnd deletes itself once its window is gone, so this pointer is good only while the
    // sub-menu exists; as a friend, that class can reach it.
    CMenuWnd* m_pWindow;
    CControlUI* m_pCheckMark;
    CStdString m_sDefaultCheckImage;
    CStdString m_sDefaultSelCheckImage;
};

}  // namespace LumoraCore
