/*
 * Declares a drop-down whose rows are its own container children, while it also acts as the list
 * owner those rows report to. A choice made by mouse, keyboard or program ends in SelectItem and
 * is remembered as the index m_iCurSel, from which the closed control finds the text to show. The
 * pop-up is a separate window, CComboWnd, that works on the same rows and reaches into this class
 * as a friend. Because rows are known by position, adding, moving or removing one must keep the
 * indexes and the selection in step.
 */
#pragma once
#include "ContainerUI.h"
#include "IListUI.h"

namespace LumoraCore {

class CComboWnd;
class CEditUI;

// A drop-down list: shows the chosen row's text and opens its rows in a pop-up.
class LUMORA_API CComboUI : public CContainerUI, public IListOwnerUI {
    // The pop-up may use the protected members directly, so a change to the selection, window or
    // button state fields has to be checked against CComboWnd too.
    friend class CComboWnd;

public:
    CComboUI();
    ~CComboUI() override;

    LPCWSTR GetClass() const override;
    LPVOID GetInterface(LPCWSTR pstrName) override;
    UINT GetControlFlags() const override;
    bool Activate() override;
    CStdString GetText() const override;
    void SetText(LPCWSTR pstrText) override;
    void SetName(LPCWSTR pstrName) override;
    void SetManager(CPaintManagerUI* pManager, CControlUI* pParent, bool bInit = true) override;
    void SetPos(RECT rc) override;
    // Overridden without a matching SetTag, so the value read here need not be the one stored on
    // the combo through the base setter.
    UINT_PTR GetTag() const override;
    void SetVisible(bool bVisible = true) override;
    void SetEnabled(bool bEnable = true) override;
    void DoEvent(TEventUI& event) override;
    void SetAttribute(LPCWSTR pstrName, LPCWSTR pstrValue) override;
    SIZE EstimateSize(SIZE szAvailable) override;
    void DoPaint(HDC hDC, const RECT& rcPaint) override;
    void PaintStatusImage(HDC hDC) override;
    void PaintText(HDC hDC) override;

    // The calls that add, move or remove rows are overridden from here to RemoveAll. Changing the
    // item array by another route skips the upkeep of row indexes and selection.
    bool SetItemIndex(CControlUI* pControl, int iIndex) override;
    bool Add(CControlUI* pControl) override;
    bool AddAt(CControlUI* pControl, int iIndex) override;
    bool Remove(CControlUI* pControl) override;
    bool RemoveAt(int iIndex) override;
    void RemoveAll() override;

    TListInfoUI* GetListInfo() override;
    int GetCurSel() const override;
    bool SelectItem(int iIndex, bool bTakeFocus = false) override;
    // One index, m_iCurSel, holds the selection, so there is no place for a second selected row.
    bool IsMultiSelectItem() const override { return false; }

    CStdString GetDropBoxAttributeList() const;
    void SetDropBoxAttributeList(LPCWSTR pstrList);
    SIZE GetDropBoxSize() const;
    void SetDropBoxSize(SIZE szDropBox);
    // This padding belongs to the text of the closed control; rows have their own, set by
    // SetItemTextPadding.
    RECT GetTextPadding() const;
    void SetTextPadding(RECT rc);
    UINT GetTextStyle() const;
    void SetTextStyle(UINT uStyle);
    LPCWSTR GetNormalImage() const;
    void SetNormalImage(LPCWSTR pStrImage);
    LPCWSTR GetHotImage() const;
    void SetHotImage(LPCWSTR pStrImage);
    LPCWSTR GetPushedImage() const;
    void SetPushedImage(LPCWSTR pStrImage);
    LPCWSTR GetFocusedImage() const;
    void SetFocusedImage(LPCWSTR pStrImage);
    LPCWSTR GetDisabledImage() const;
    void SetDisabledImage(LPCWSTR pStrImage);
    RECT GetWndLayoutInset() const;
    void SetWndLayoutInset(RECT rc);
    DWORD GetWndLayoutBkColor() const;
    void SetWndLayoutBkColor(DWORD dwColor);
    DWORD GetWndLayoutBorderColor() const;
    void SetWndLayoutBorderColor(DWORD dwColor);
    int GetWndLayoutBorderSize() const;
    void SetWndLayoutBorderSize(int nSize);

    // The item setters from here on describe the look shared by the rows. It is held once in
    // m_ListInfo and handed out through GetListInfo, not stored row by row.
    void SetItemFont(int index);
    void SetItemTextStyle(UINT uStyle);
    void SetItemTextPadding(RECT rc);
    RECT GetItemTextPadding() const;
    void SetItemTextColor(DWORD dwTextColor);
    DWORD GetItemTextColor() const;
    void SetItemBkColor(DWORD dwBkColor);
    void SetItemBkImage(LPCWSTR pStrImage);
    void SetAlternateBk(bool bAlternateBk);
    void SetSelectedItemTextColor(DWORD dwTextColor);
    void SetSelectedItemBkColor(DWORD dwBkColor);
    void SetSelectedItemImage(LPCWSTR pStrImage);
    void SetHotItemTextColor(DWORD dwTextColor);
    void SetHotItemBkColor(DWORD dwBkColor);
    void SetHotItemImage(LPCWSTR pStrImage);
    void SetDisabledItemTextColor(DWORD dwTextColor);
    void SetDisabledItemBkColor(DWORD dwBkColor);
    void SetDisabledItemImage(LPCWSTR pStrImage);
    void SetItemLineColor(DWORD dwLineColor);
    void SetItemShowHtml(bool bShowHtml = true);
    bool IsItemShowHtml() const;

    void SetDropDown(bool bDropDown);
    // Reports the editable mode, not whether the list is open at the moment.
    bool IsDropDown() const { return m_bEditable; }
    void EnableScrollWheel(bool bEnable);
    bool IsEnableScrollWheel() const;
    void SetReadOnly(bool bReadOnly);
    bool IsReadOnly() const;
    void LimitText(int nMax);
    void SetDropInhibitFilter(LPCWSTR pstrChars);
    int FindString(int nStart, LPCWSTR pstrText) const;
    // Looks for the tag of a row, which is separate from the combo's own GetTag.
    int GetIndexByItemTag(UINT_PTR tag) const;

    CEditUI* GetEdit() const { return m_pEdit; }
    // The pop-up has a shorter life than the combo, so fetch this pointer when needed instead of
    // keeping it.
    CComboWnd* GetDropWindow() const { return m_pWindow; }
    UINT GetButtonState() const { return m_uButtonState; }

protected:
    // Rows before iFirst keep their numbers. After an insert at 2 into five rows, the old rows 2
    // to 4 stand at 3 to 5, so renumbering starts at 2.
    void ReindexFrom(int iFirst);

    CComboWnd* m_pWindow;
    CEditUI* m_pEdit;
    // A position, not a pointer: with row 3 selected, an insert at 1 moves that row to 4 and this
    // value must follow.
    int m_iCurSel;
    UINT m_uTextStyle;
    RECT m_rcTextPadding;
    CStdString m_sDropBoxAttributes;
    SIZE m_szDropBox;
    UINT m_uButtonState;
    bool m_bEditable;
    bool m_bScrollWheel;
    bool m_bReadOnly;
    int m_nDropIconWidth;
    CStdString m_sNormalImage;
    CStdString m_sHotImage;
    CStdString m_sPushedImage;
    CStdString m_sFocusedImage;
    CStdString m_sDisabledImage;
    RECT m_rcWndLayoutInset;
    int m_nWndLayoutBorderSize;
    DWORD m_dwWndLayoutBkColor;
    DWORD m_dwWndLayoutBorderColor;
    TListInfoUI m_ListInfo;
};

}  // namespace LumoraCore
