#pragma once
// The result list of the account search: one row per found person, whose
// view and add buttons show while the pointer is over it.
#include "DialogBuilder.h"
#include "IDialogBuilderCallback.h"
#include "UIListDefineBase.h"
#include "UIString.h"

struct TSearchResultRow
{
    bool bFolder = false;
    bool bSecond = true;
    CUIString strKey;  // the jid
    CUIString strName;
    CUIString strEmail;
    CUIString strDescription;  // shown only when not empty
};

class CSearchContactList : public LumoraCore::CUIListDefineBase, public LumoraCore::IDialogBuilderCallback
{
public:
    explicit CSearchContactList(LumoraCore::CPaintManagerUI& manager);
    ~CSearchContactList() override;

    LPCWSTR GetClass() const override;
    LPVOID GetInterface(LPCWSTR pstrName) override;
    LumoraCore::CControlUI* CreateControl(LPCWSTR pstrClass) override;
    void DoEvent(LumoraCore::TEventUI& event) override;
    bool SelectItem(int iIndex, bool bTakeFocus = false) override;

    void SetItemXml(UINT nLayout) { m_nRowLayout = nLayout; }
    // Null when the row could not be built or placed.
    LumoraCore::Node* AddResultItem(const TSearchResultRow& row, LumoraCore::Node* pParent);
    LumoraCore::CControlUI* GetHotRow() const { return m_pHotRow; }
    // Forgets the rows' nodes with the rows.
    void RemoveAllResults();

private:
    void ShowOperate(LumoraCore::CControlUI* pRow, bool bShow);

    UINT m_nRowLayout = 0;
    LumoraCore::CDialogBuilder m_builder;
    LumoraCore::CControlUI* m_pHotRow = nullptr;
};
