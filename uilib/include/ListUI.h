/*
 * Presents a header and a scrolling body as one control. Rows live in the body, so the item and
 * scroll calls inherited from the container are overridden to deal with rows. The item font,
 * colour and image setters describe one drawing record for the whole list, which spares a copy per
 * row. Rows know their own index and the list knows its selected and expanded rows by index, so
 * adding, removing or moving a row must keep these numbers in step.
 */
#pragma once
#include "VerticalLayoutUI.h"
#include "IListUI.h"

namespace LumoraCore {

class CListBodyUI;
class CListHeaderUI;

// The list view: a header row and a scrolling body of rows, one shared
// drawing record, a single selection and keyboard and wheel navigation.
class LUMORA_API CListUI : public CVerticalLayoutUI, public IListUI {
public:
    CListUI();
    ~CListUI() override;

    LPCWSTR GetClass() const override;
    LPVOID GetInterface(LPCWSTR pstrName) override;
    UINT GetControlFlags() const override;

    bool GetScrollSelect() const;
    void SetScrollSelect(bool bScrollSelect);
    int GetCurSel() const override;
    bool SelectItem(int iIndex, bool bTakeFocus = false) override;
    bool IsMultiSelectItem() const override { return false; }

    // Rows shown or hidden between these send one "itemsvisible" from the
    // list (wParam: how many changed) and ask for one layout, in place of a
    // "showwindow" and a layout per row. Batches nest.
    void BeginRowBatch();
    // Closes one BeginRowBatch, so the calls must pair up. If an outer batch hides 3 rows and an
    // inner one 2 others, the depth runs 1, 2, 1, 0 and the list reports 5 rows once, when the
    // outer batch ends.
    void EndRowBatch();
    bool DeferRowVisible(CControlUI* pRow) override;
    // Ties a batch to a scope, so that an early return or an exception still closes it. With a
    // null list both ends do nothing. The guard holds a bare pointer, so the list must outlive it.
    class CRowBatch {
    public:
        explicit CRowBatch(CListUI* pList) : m_pList(pList) { if (m_pList) m_pList->BeginRowBatch(); }
        ~CRowBatch() { if (m_pList) m_pList->EndRowBatch(); }
        // A copy would call EndRowBatch a second time for a single BeginRowBatch and could close
        // an outer batch too early.
        CRowBatch(const CRowBatch&) = delete;
        CRowBatch& operator=(const CRowBatch&) = delete;

    private:
        CListUI* m_pList;
    };

    CListHeaderUI* GetHeader() const override;
    CContainerUI* GetList() const override;
    TListInfoUI* GetListInfo() override;
    IListCallbackUI* GetTextCallback() const override;
    void SetTextCallback(IListCallbackUI* pCallback) override;
    bool ExpandItem(int iIndex, bool bExpand = true) override;
    int GetExpandedItem() const override;

    CControlUI* GetItemAt(int iIndex) const override;
    int GetItemIndex(CControlUI* pControl) const override;
    bool SetItemIndex(CControlUI* pControl, int iIndex) override;
    bool SetItemIndexByName(LPCWSTR pstrName, int iIndex);
    int GetCount() const override;
    bool Add(CControlUI* pControl) override;
    bool AddAt(CControlUI* pControl, int iIndex) override;
    bool Remove(CControlUI* pControl) override;
    bool RemoveAt(int iIndex) override;
    void RemoveAll() override;

    void EnsureVisible(int iIndex);
    void Scroll(int dx, int dy);
    // Gives direct access to the array: rows put in or taken out through it bypass Add and Remove,
    // and with them the upkeep of row and selection indices.
    CStdPtrArray& GetItemList();

    int GetChildPadding() const override;
    void SetChildPadding(int iPadding) override;
    void SetAutoDestroy(bool bAuto) override;
    void SetMultiExpanding(bool bMultiExpandable);

    void SetItemFont(int iFont);
    int GetItemFont() const;
    void SetItemTextStyle(UINT uStyle);
    UINT GetItemTextStyle() const;
    void SetItemTextPadding(RECT rc);
    RECT GetItemTextPadding() const;
    void SetItemTextColor(DWORD dwColor);
    DWORD GetItemTextColor() const;
    void SetItemBkColor(DWORD dwColor);
    DWORD GetItemBkColor() const;
    void SetItemBkImage(LPCWSTR pStrImage);
    LPCWSTR GetItemBkImage() const;
    void SetAlternateBk(bool bAlternateBk);
    bool IsAlternateBk() const;
    void SetSelectedItemTextColor(DWORD dwColor);
    DWORD GetSelectedItemTextColor() const;
    void SetSelectedItemBkColor(DWORD dwColor);
    DWORD GetSelectedItemBkColor() const;
    void SetSelectedItemImage(LPCWSTR pStrImage);
    LPCWSTR GetSelectedItemImage() const;
    void SetHotItemTextColor(DWORD dwColor);
    DWORD GetHotItemTextColor() const;
    void SetHotItemBkColor(DWORD dwColor);
    DWORD GetHotItemBkColor() const;
    void SetHotItemImage(LPCWSTR pStrImage);
    LPCWSTR GetHotItemImage() const;
    void SetDisabledItemTextColor(DWORD dwColor);
    DWORD GetDisabledItemTextColor() const;
    void SetDisabledItemBkColor(DWORD dwColor);
    DWORD GetDisabledItemBkColor() const;
    void SetDisabledItemImage(LPCWSTR pStrImage);
    LPCWSTR GetDisabledItemImage() const;
    void SetItemLineColor(DWORD dwColor);
    DWORD GetItemLineColor() const;
    void SetItemShowHtml(bool bShowHtml = true);
    bool IsItemShowHtml() const;

    void SetPos(RECT rc) override;
    void DoEvent(TEventUI& event) override;
    void SetAttribute(LPCWSTR pstrName, LPCWSTR pstrValue) override;

    SIZE GetScrollPos() const override;
    SIZE GetScrollRange() const override;
    void SetScrollPos(SIZE szPos) override;
    void LineUp() override;
    void LineDown() override;
    void PageUp() override;
    void PageDown() override;
    void HomeUp() override;
    void EndDown() override;
    void LineLeft() override;
    void LineRight() override;
    void PageLeft() override;
    void PageRight() override;
    void HomeLeft() override;
    void EndRight() override;
    void EnableScrollBar(bool bEnableVertical = true, bool bEnableHorizontal = false) override;
    CScrollBarUI* GetVerticalScrollBar() const override;
    CScrollBarUI* GetHorizontalScrollBar() const override;

    // Places the header's items at their columns, shifted by the body's horizontal scroll.
    void UpdateColumns(int dxScroll);

protected:
    void RecountColumns();
    // Rows store their index, so a change in the middle leaves those behind it with old numbers:
    // after removing row 2 of rows 0 to 4, rows 3 and 4 become 2 and 3. Since -1 is no row index,
    // it can stand for an end not given.
    void ReindexFrom(int iFirst, int iLast = -1);

    bool m_bScrollSelect;
    // Held as an index, so it has to follow changes ahead of it: with row 4 selected, removing row
    // 1 makes the same row number 3.
    int m_iCurSel;
    int m_iExpandedItem;
    IListCallbackUI* m_pCallback;
    CListBodyUI* m_pList;
    CListHeaderUI* m_pHeader;
    TListInfoUI m_ListInfo;
    int m_nRowBatch = 0;
    int m_nRowBatchChanged = 0;
};

}  // namespace LumoraCore
