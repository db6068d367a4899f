#pragma once
#include "LumoraDefs.h"
#include "StdString.h"

namespace LumoraCore {

class CControlUI;
class CContainerUI;
class CListHeaderUI;

enum { UILIST_MAX_COLUMNS = 32 };

// The drawing record a list (or combo) shares with all its rows.
typedef struct tagTListInfoUI {
    int nColumns;
    RECT rcColumn[UILIST_MAX_COLUMNS];
    int nFont;
    UINT uTextStyle;
    RECT rcTextPadding;
    DWORD dwTextColor;
    DWORD dwBkColor;
    CStdString sBkImage;
    bool bAlternateBk;
    DWORD dwSelectedTextColor;
    DWORD dwSelectedBkColor;
    CStdString sSelectedImage;
    DWORD dwHotTextColor;
    DWORD dwHotBkColor;
    CStdString sHotImage;
    DWORD dwDisabledTextColor;
    DWORD dwDisabledBkColor;
    CStdString sDisabledImage;
    DWORD dwLineColor;
    bool bShowHtml;
    bool bMultiExpandable;
} TListInfoUI;

// What a row needs of whatever owns it (a list or a combo).
class LUMORA_API IListOwnerUI {
public:
    virtual TListInfoUI* GetListInfo() = 0;
    virtual int GetCurSel() const = 0;
    virtual bool SelectItem(int iIndex, bool bTakeFocus = false) = 0;
    virtual void DoEvent(TEventUI& event) = 0;
    virtual bool IsMultiSelectItem() const = 0;
    // Whether a batch of the owner takes the row's change of visibility, to
    // tell and lay out once for all its rows; the row then only switches.
    virtual bool DeferRowVisible(CControlUI* /*pRow*/) { return false; }
};

class LUMORA_API IListCallbackUI {
public:
    // The text of one cell; copied at once by the row.
    virtual LPCWSTR GetItemText(CControlUI* pList, int iItem, int iSubItem) = 0;
};

class LUMORA_API IListUI : public IListOwnerUI {
public:
    virtual CListHeaderUI* GetHeader() const = 0;
    virtual CContainerUI* GetList() const = 0;
    virtual IListCallbackUI* GetTextCallback() const = 0;
    virtual void SetTextCallback(IListCallbackUI* pCallback) = 0;
    virtual bool ExpandItem(int iIndex, bool bExpand = true) = 0;
    virtual int GetExpandedItem() const = 0;
};

// What the list needs of a row.
class LUMORA_API IListItemUI {
public:
    virtual int GetIndex() const = 0;
    virtual void SetIndex(int iIndex) = 0;
    virtual IListOwnerUI* GetOwner() = 0;
    virtual void SetOwner(CControlUI* pOwner) = 0;
    virtual bool IsSelected() const = 0;
    virtual bool Select(bool bSelect = true) = 0;
    virtual bool IsExpanded() const = 0;
    virtual bool Expand(bool bExpand = true) = 0;
    virtual void DrawItemText(HDC hDC, const RECT& rcItem) = 0;
    virtual bool SetSelect(bool bSelect = true) = 0;
};

}  // namespace LumoraCore
