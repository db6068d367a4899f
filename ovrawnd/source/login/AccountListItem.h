#pragma once
#include "ListContainerElementUI.h"

namespace LumoraCore {
class CButtonUI;
class CPaintManagerUI;
}

// One row of the saved-account drop list (layout 1779): the account text and
// a clear button that shows while the mouse is over the row.
class CAccountListItem : public LumoraCore::CListContainerElementUI
{
public:
    CAccountListItem();
    ~CAccountListItem() override;

    void DoEvent(LumoraCore::TEventUI& event) override;
    void DrawItemText(HDC hDC, const RECT& rcItem) override;

    // Builds the row's content into it; false when the layout is missing.
    bool CreateContent(LumoraCore::CPaintManagerUI* pManager);
    LumoraCore::CButtonUI* GetClearButton() const { return m_pBtnClear; }

private:
    LumoraCore::CButtonUI* m_pBtnClear;
};
