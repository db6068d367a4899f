#pragma once
#include "ListLabelElementUI.h"
#include "StdPtrArray.h"

namespace LumoraCore {

// A list row with one text per header column and clickable links.
class LUMORA_API CListTextElementUI : public CListLabelElementUI {
public:
    enum { MAX_LINK = 8 };

    CListTextElementUI();
    ~CListTextElementUI() override;

    LPCWSTR GetClass() const override;
    LPVOID GetInterface(LPCWSTR pstrName) override;
    UINT GetControlFlags() const override;
    void SetOwner(CControlUI* pOwner) override;
    void DoEvent(TEventUI& event) override;
    SIZE EstimateSize(SIZE szAvailable) override;
    void DrawItemText(HDC hDC, const RECT& rcItem) override;

    // Null for a column that is unset or outside the list's columns.
    LPCWSTR GetText(int iIndex) const;
    void SetText(int iIndex, LPCWSTR pstrText);
    CStdString* GetLinkContent(int iIndex);
    int GetLinkCount() const { return m_nLinks; }
    const RECT& GetLinkRect(int iIndex) const { return m_rcLinks[iIndex]; }

    using CListLabelElementUI::GetText;
    using CListLabelElementUI::SetText;

protected:
    int m_nLinks;
    RECT m_rcLinks[MAX_LINK];
    CStdString m_sLinks[MAX_LINK];
    int m_nHoverLink;
    IListUI* m_pOwnerList;
    CStdPtrArray m_aTexts;
};

}  // namespace LumoraCore
