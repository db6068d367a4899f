/*
 * A drop-down list whose rows are its own container items, although they are laid out in a pop-up
 * and not inside the combo. Activate opens a CComboWnd that borrows the rows; on closing it hands
 * them back through SetManager and SetPos. m_pWindow is set while the pop-up exists, and m_iCurSel
 * is the selected row or -1, corrected as rows are inserted, moved or removed. Keys, the wheel and
 * removals change it through SelectItem, which notifies listeners. In editable mode m_pEdit, owned
 * but not an item, supplies the text, and m_ListInfo holds the look shared by the rows.
 */
#include "ComboUI.h"
#include "AttributeParse.h"
#include "ComboWnd.h"
#include "EditUI.h"
#include "LabelUI.h"
#include "ListInfoSupport.h"
#include "PaintManagerUI.h"
#include "VerticalLayoutUI.h"

namespace LumoraCore {

using ListOwner::AsRow;

// A drop box width of 0 means as wide as the combo, and its height of 150 is an upper limit. The
// row defaults are loaded before the combo's own values are written over them.
CComboUI::CComboUI()
    : m_pWindow(NULL), m_pEdit(NULL), m_iCurSel(-1), m_uTextStyle(DT_VCENTER), m_rcTextPadding{5, 0, 5, 0},
      m_szDropBox{0, 150}, m_uButtonState(0), m_bEditable(false), m_bScrollWheel(true), m_bReadOnly(false),
      m_nDropIconWidth(0), m_rcWndLayoutInset{1, 1, 1, 1}, m_nWndLayoutBorderSize(1),
      m_dwWndLayoutBkColor(0xFFFFFFFF), m_dwWndLayoutBorderColor(0xFF008CCD) {
    ListInfo::SetDefaults(m_ListInfo);
    m_ListInfo.rcTextPadding = RECT{5, 0, 5, 0};
    m_ListInfo.dwSelectedTextColor = 0xFFFFFFFF;
    m_ListInfo.dwHotTextColor = 0xFFFFFFFF;
}

CComboUI::~CComboUI() {
    if (m_pWindow != NULL) {
        // The rows go back to the combo before the pop-up and its paint manager die.
        CContainerUI::SetManager(m_pManager, m_pParent, false);
        HWND hWnd = m_pWindow->GetHWND();
        // There is no delete here: CComboWnd deletes itself in OnFinalMessage, which also writes
        // to this combo, so the window has to go while the members still exist.
        if (hWnd != NULL) ::DestroyWindow(hWnd);
        m_pWindow = NULL;
    }
    // The edit is not among the container's items, so it is deleted by hand.
    delete m_pEdit;
}

LPCWSTR CComboUI::GetClass() const { return L"ComboUI"; }

LPVOID CComboUI::GetInterface(LPCWSTR pstrName) {
    if (wcscmp(pstrName, L"Combo") == 0) return static_cast<CComboUI*>(this);
    if (wcscmp(pstrName, L"IListOwner") == 0) return static_cast<IListOwnerUI*>(this);
    return CContainerUI::GetInterface(pstrName);
}

UINT CComboUI::GetControlFlags() const { return FLAG_TABSTOP; }

// The edit gets the combo's parent, not the combo, since it is no row and must not count as one.
// CComboWnd also calls this when it closes, to take the rows back from its layout.
void CComboUI::SetManager(CPaintManagerUI* pManager, CControlUI* pParent, bool bInit) {
    CContainerUI::SetManager(pManager, pParent, bInit);
    if (m_pEdit != NULL) m_pEdit->SetManager(pManager, pParent, bInit);
}

void CComboUI::SetName(LPCWSTR pstrName) {
    CContainerUI::SetName(pstrName);
    // The edit speaks for the combo in its notifications.
    if (m_pEdit != NULL) m_pEdit->SetName(pstrName);
}

void CComboUI::ReindexFrom(int iFirst) { ListOwner::Reindex(this, iFirst); }

bool CComboUI::Add(CControlUI* pControl) {
    if (pControl == NULL) return false;
    // The count before the append is the index the new row will have.
    ListOwner::Adopt(pControl, this, GetCount());
    return CContainerUI::Add(pControl);
}

bool CComboUI::AddAt(CControlUI* pControl, int iIndex) {
    // The container inserts first because it may refuse; a refused control is not adopted and no
    // index moves.
    if (!CContainerUI::AddAt(pControl, iIndex)) return false;
    ListOwner::Adopt(pControl, this, iIndex);
    ReindexFrom(iIndex + 1);
    // The selection stays with its row: with row 2 selected, an insert at 1 makes it 3, while an
    // insert at 3 leaves it at 2.
    if (m_iCurSel >= iIndex) m_iCurSel++;
    return true;
}

bool CComboUI::SetItemIndex(CControlUI* pControl, int iIndex) {
    int iOld = GetItemIndex(pControl);
    if (iOld < 0) return false;
    if (iOld == iIndex) return true;
    // The selected row is remembered by pointer, as its index may change in the move. Once the
    // rows are renumbered, its new index becomes the selection.
    IListItemUI* pSelected = m_iCurSel >= 0 ? AsRow(GetItemAt(m_iCurSel)) : NULL;
    if (!CContainerUI::SetItemIndex(pControl, iIndex)) return false;
    ReindexFrom(0);
    if (pSelected) m_iCurSel = pSelected->GetIndex();
    return true;
}

bool CComboUI::Remove(CControlUI* pControl) {
    int iIndex = GetItemIndex(pControl);
    if (iIndex < 0) return false;
    // An open pop-up holds the same pointer in its layout, so the row leaves there before the
    // combo lets go of it.
    if (m_pWindow != NULL && m_pWindow->GetLayout() != NULL) m_pWindow->GetLayout()->Remove(pControl);
    if (!CContainerUI::Remove(pControl)) return false;
    ReindexFrom(iIndex);
    if (iIndex == m_iCurSel) {
        // Clearing the selection first makes SelectItem treat the replacement as a new choice and
        // keeps it from deselecting whichever row has moved into the old index.
        m_iCurSel = -1;
        if (GetCount() > 0) SelectItem(FindSelectable(iIndex, false), false);
    } else if (iIndex < m_iCurSel) {
        // A row above the selected one is gone: selection 4 becomes 3 when row 1 is removed.
        m_iCurSel--;
    }
    return true;
}

bool CComboUI::RemoveAt(int iIndex) { return Remove(GetItemAt(iIndex)); }

void CComboUI::RemoveAll() {
    // The selection is dropped without an itemselect notification. The pop-up's layout is emptied
    // before the combo's own list, so it keeps no pointers to removed rows.
    m_iCurSel = -1;
    if (m_pWindow != NULL && m_pWindow->GetLayout() != NULL) m_pWindow->GetLayout()->RemoveAll();
    CContainerUI::RemoveAll();
}

TListInfoUI* CComboUI::GetListInfo() { return &m_ListInfo; }
int CComboUI::GetCurSel() const { return m_iCurSel; }

bool CComboUI::SelectItem(int iIndex, bool bTakeFocus) {
    // An open pop-up is told to close even if the index is then refused. The message is posted, so
    // the close happens after the current event has been handled.
    if (m_pWindow != NULL && m_pWindow->GetHWND() != NULL) ::PostMessageW(m_pWindow->GetHWND(), WM_CLOSE, 1, 0);
    int n = GetCount();
    // A refused index keeps the current selection.
    if (iIndex < 0 || n == 0) return false;
    // An index past the end picks the last row: with 5 rows, 9 becomes 4.
    if (iIndex >= n) iIndex = n - 1;
    CControlUI* pControl = GetItemAt(iIndex);
    IListItemUI* pRow = AsRow(pControl);
    if (pControl == NULL || !pControl->IsEnabled() || pRow == NULL) return false;
    if (iIndex != m_iCurSel) {
        int iOldSel = m_iCurSel;
        IListItemUI* pOld = AsRow(GetItemAt(m_iCurSel));
        if (pOld) pOld->Select(false);
        // Stored before the row is marked and listeners are told, so a handler that calls
        // GetCurSel sees the new row, and a nested SelectItem for the same row finds no change.
        m_iCurSel = iIndex;
        if (m_pWindow != NULL || bTakeFocus) pControl->SetFocus();
        pRow->Select(true);
        // The new index travels in wParam and the previous one in lParam, which is -1 if nothing
        // was selected.
        if (m_pManager) m_pManager->SendNotify(this, L"itemselect", static_cast<WPARAM>(m_iCurSel),
                                               static_cast<LPARAM>(iOldSel));
        Invalidate();
    } else if (m_pWindow != NULL || bTakeFocus) {
        pControl->SetFocus();
    }
    if (m_bEditable && m_pEdit != NULL) {
        // The edit takes over the row's text even when the selection did not change, which
        // replaces what the user had typed.
        m_pEdit->SetText(pControl->GetText());
        if (m_pManager) m_pManager->SetFocus(NULL);
    }
    return true;
}

bool CComboUI::Activate() {
    if (!IsVisible() || !IsEnabled()) return false;
    // An empty list or a pop-up that is already open counts as success, though nothing is opened.
    if (GetCount() == 0 || m_pWindow != NULL) return true;
    if (m_pManager == NULL || m_pManager->GetPaintWindow() == NULL) return false;
    m_pWindow = new CComboWnd;
    m_pWindow->SetManager(m_pManager);
    m_pWindow->Init(this);
    // Messages handled during Init can already have closed the pop-up and cleared m_pWindow, hence
    // the second test. An object that got no window will not reach OnFinalMessage, so it is
    // deleted here.
    if (m_pWindow != NULL && m_pWindow->GetHWND() == NULL) {
        delete m_pWindow;
        m_pWindow = NULL;
        return false;
    }
    if (m_pManager) m_pManager->SendNotify(this, L"dropdown");
    Invalidate();
    return true;
}

CStdString CComboUI::GetText() const {
    // In editable mode the typed text is returned, whether or not a row matches it. Otherwise the
    // selected row answers, and with no selection the result is empty.
    if (m_bEditable && m_pEdit != NULL) return m_pEdit->GetText();
    CControlUI* p = GetItemAt(m_iCurSel);
    return p ? p->GetText() : CStdString();
}

// Reaches the edit alone; the selection stays as it is.
void CComboUI::SetText(LPCWSTR pstrText) {
    if (m_pEdit != NULL) m_pEdit->SetText(pstrText);
}

UINT_PTR CComboUI::GetTag() const {
    if (m_bEditable && m_pEdit != NULL) return m_pEdit->GetTag();
    CControlUI* p = GetItemAt(m_iCurSel);
    // 0xFFFFFFFF stands for no selection. In a 64-bit build the upper half is zero, so comparing
    // with -1 widened to UINT_PTR does not match.
    return p ? p->GetTag() : static_cast<UINT_PTR>(0xFFFFFFFF);
}

void CComboUI::SetVisible(bool bVisible) {
    CContainerUI::SetVisible(bVisible);
    // The edit is no child item, so visibility is passed on by hand, using the state the combo
    // really ended up with.
    if (m_pEdit != NULL) m_pEdit->SetInternVisible(IsVisible());
}

void CComboUI::SetEnabled(bool bEnable) {
    CContainerUI::SetEnabled(bEnable);
    if (m_pEdit != NULL) m_pEdit->SetInternEnable(IsEnabled());
    // Hot, pushed and captured flags must not outlive the enabled state, or the combo would come
    // back looking pressed.
    if (!IsEnabled()) m_uButtonState = 0;
}

void CComboUI::SetPos(RECT rc) {
    // While the pop-up is open its layout places the rows, so they are left alone here. CComboWnd
    // clears m_pWindow before calling this on close, which is what gets them parked.
    if (m_pWindow == NULL) {
        // Parked rows never paint or take input inside the combo's window.
        RECT rcNull = {0, 0, 0, 0};
        for (int i = 0; i < GetCount(); i++) GetItemAt(i)->SetPos(rcNull);
    }
    if (m_pEdit != NULL) {
        // The edit stops short of the drop icon and leaves that strip to the combo. With a right
        // edge of 200 and an icon width of 20 it ends at 180; with no icon width and a padding of
        // 5, at 195.
        int right = m_nDropIconWidth != 0 ? rc.right - m_nDropIconWidth : rc.right - m_rcTextPadding.right;
        m_pEdit->SetPos(RECT{rc.left, rc.top, right, rc.bottom});
    }
    // The container's version is bypassed, as it would lay the rows out inside the combo.
    CControlUI::SetPos(rc);
}

SIZE CComboUI::EstimateSize(SIZE) {
    // Without a fixed height the default font decides: a text height of 16 gives 28.
    if (m_cxyFixed.cy == 0 && m_pManager != NULL)
        return SIZE{m_cxyFixed.cx, m_pManager->GetDefaultFontInfo()->tm.tmHeight + 12};
    return m_cxyFixed;
}

void CComboUI::DoEvent(TEventUI& event) {
    if (!IsMouseEnabled() && event.Type >= EVT__MOUSEBEGIN && event.Type <= EVT__MOUSEEND) {
        if (m_pParent != NULL) m_pParent->DoEvent(event);
        else CContainerUI::DoEvent(event);
        return;
    }
    if (m_bEditable && m_pEdit != NULL) {
        if (event.Type == EVT_SETFOCUS) {
            m_uButtonState |= STATE_FOCUSED;
            Invalidate();
            m_pEdit->DoEvent(event);
            return;
        }
        RECT rcEdit = m_pEdit->GetPos();
        // Events over the edit go to it. A press on the strip beside it falls through to the cases
        // below and opens the list.
        if (::PtInRect(&rcEdit, event.ptMouse)) {
            m_uButtonState |= STATE_HOT;
            Invalidate();
            m_pEdit->DoEvent(event);
            return;
        }
    }
    if (event.Type == EVT_SETFOCUS) Invalidate();
    if (event.Type == EVT_KILLFOCUS) {
        m_uButtonState &= ~STATE_FOCUSED;
        Invalidate();
    }
    switch (event.Type) {
    case EVT_BUTTONDOWN:
        if (IsEnabled()) {
            Activate();
            // Releasing the button clears the capture flag alone. STATE_PUSHED is taken away in
            // CComboWnd::OnFinalMessage, so the combo looks pressed for as long as the list is
            // open.
            m_uButtonState |= STATE_PUSHED | STATE_CAPTURED;
        }
        return;
    case EVT_BUTTONUP:
        if (m_uButtonState & STATE_CAPTURED) {
            m_uButtonState &= ~STATE_CAPTURED;
            Invalidate();
        }
        return;
    case EVT_MOUSEMOVE:
        if (m_bEditable && ::PtInRect(&m_rcItem, event.ptMouse) && !(m_uButtonState & STATE_HOT)) {
            m_uButtonState |= STATE_HOT;
            Invalidate();
        }
        return;
    case EVT_KEYDOWN: {
        int n = GetCount();
        // -2 marks a key that does not navigate and goes on to the base class. A navigation key is
        // used up even when the search finds no row and gives a negative result.
        int iFound = -2;
        switch (event.chKey) {
        case VK_UP:
        case VK_PRIOR: iFound = FindSelectable(m_iCurSel - 1, false); break;
        case VK_DOWN:
        case VK_NEXT: iFound = FindSelectable(m_iCurSel + 1, true); break;
        case VK_HOME: iFound = FindSelectable(0, false); break;
        case VK_END: iFound = FindSelectable(n - 1, true); break;
        case VK_F4: Activate(); return;
        default: break;
        }
        if (iFound != -2) {
            if (iFound >= 0) SelectItem(iFound, false);
            return;
        }
        break;
    }
    case EVT_SCROLLWHEEL:
        if (IsEnabled() && m_bScrollWheel) {
            // The wheel moves the selection to another selectable row without opening the list.
            // The event is used up even when wheel scrolling is turned off.
            int iFound = LOWORD(event.wParam) == SB_LINEDOWN ? FindSelectable(m_iCurSel + 1, true)
                                                              : FindSelectable(m_iCurSel - 1, false);
            if (iFound >= 0) SelectItem(iFound, false);
        }
        return;
    case EVT_CONTEXTMENU:
        return;
    case EVT_MOUSEENTER:
        if (::PtInRect(&m_rcItem, event.ptMouse)) {
            m_uButtonState |= STATE_HOT;
            Invalidate();
        }
        return;
    case EVT_MOUSELEAVE:
        if (m_uButtonState & STATE_HOT) {
            m_uButtonState &= ~STATE_HOT;
            Invalidate();
        }
        return;
    default:
        break;
    }
    CControlUI::DoEvent(event);
}

CStdString CComboUI::GetDropBoxAttributeList() const { return m_sDropBoxAttributes; }
void CComboUI::SetDropBoxAttributeList(LPCWSTR pstrList) { m_sDropBoxAttributes = pstrList; }
SIZE CComboUI::GetDropBoxSize() const { return m_szDropBox; }
void CComboUI::SetDropBoxSize(SIZE szDropBox) { m_szDropBox = szDropBox; }
RECT CComboUI::GetTextPadding() const { return m_rcTextPadding; }

void CComboUI::SetTextPadding(RECT rc) {
    m_rcTextPadding = rc;
    // The rows inherit the left padding only where theirs is 0; the constructor sets 5, so that
    // takes an explicit zero beforehand.
    if (m_ListInfo.rcTextPadding.left == 0) m_ListInfo.rcTextPadding.left = rc.left;
    if (m_pEdit != NULL) {
        m_pEdit->SetTextPadding(rc);
        m_pEdit->Invalidate();
    }
    Invalidate();
}

UINT CComboUI::GetTextStyle() const { return m_uTextStyle; }
void CComboUI::SetTextStyle(UINT uStyle) {
    m_uTextStyle = uStyle;
    if (m_pEdit != NULL) m_pEdit->SetTextStyle(uStyle);
    Invalidate();
}

// Generates the getter and setter for one state picture; the setter repaints at once.
#define COMBO_IMAGE_ACCESSORS(Name, field)                   \
    LPCWSTR CComboUI::Get##Name() const { return field; }     \
    void CComboUI::Set##Name(LPCWSTR pStrImage) {             \
        field = pStrImage;                                    \
        Invalidate();                                         \
    }
COMBO_IMAGE_ACCESSORS(NormalImage, m_sNormalImage)
COMBO_IMAGE_ACCESSORS(HotImage, m_sHotImage)
COMBO_IMAGE_ACCESSORS(PushedImage, m_sPushedImage)
COMBO_IMAGE_ACCESSORS(FocusedImage, m_sFocusedImage)
COMBO_IMAGE_ACCESSORS(DisabledImage, m_sDisabledImage)
#undef COMBO_IMAGE_ACCESSORS

RECT CComboUI::GetWndLayoutInset() const { return m_rcWndLayoutInset; }
// CComboWnd reads the inset, colours and border size while it creates its window, so a change made
// with the list open shows at the next opening.
void CComboUI::SetWndLayoutInset(RECT rc) { m_rcWndLayoutInset = rc; }
DWORD CComboUI::GetWndLayoutBkColor() const { return m_dwWndLayoutBkColor; }
void CComboUI::SetWndLayoutBkColor(DWORD dwColor) { m_dwWndLayoutBkColor = dwColor; }
DWORD CComboUI::GetWndLayoutBorderColor() const { return m_dwWndLayoutBorderColor; }
void CComboUI::SetWndLayoutBorderColor(DWORD dwColor) { m_dwWndLayoutBorderColor = dwColor; }
int CComboUI::GetWndLayoutBorderSize() const { return m_nWndLayoutBorderSize; }
void CComboUI::SetWndLayoutBorderSize(int nSize) { m_nWndLayoutBorderSize = nSize; }

// The item setters write to the record that GetListInfo hands out. Those that can alter the closed
// combo's text, such as padding and text colour, also repaint.
void CComboUI::SetItemFont(int index) { m_ListInfo.nFont = index; }
void CComboUI::SetItemTextStyle(UINT uStyle) { m_ListInfo.uTextStyle = uStyle; }
void CComboUI::SetItemTextPadding(RECT rc) {
    m_ListInfo.rcTextPadding = rc;
    Invalidate();
}
RECT CComboUI::GetItemTextPadding() const { return m_ListInfo.rcTextPadding; }
void CComboUI::SetItemTextColor(DWORD dwTextColor) {
    m_ListInfo.dwTextColor = dwTextColor;
    Invalidate();
}
DWORD CComboUI::GetItemTextColor() const { return m_ListInfo.dwTextColor; }
void CComboUI::SetItemBkColor(DWORD dwBkColor) { m_ListInfo.dwBkColor = dwBkColor; }
void CComboUI::SetItemBkImage(LPCWSTR pStrImage) { m_ListInfo.sBkImage = pStrImage; }
void CComboUI::SetAlternateBk(bool bAlternateBk) { m_ListInfo.bAlternateBk = bAlternateBk; }
void CComboUI::SetSelectedItemTextColor(DWORD dwTextColor) { m_ListInfo.dwSelectedTextColor = dwTextColor; }
void CComboUI::SetSelectedItemBkColor(DWORD dwBkColor) { m_ListInfo.dwSelectedBkColor = dwBkColor; }
void CComboUI::SetSelectedItemImage(LPCWSTR pStrImage) { m_ListInfo.sSelectedImage = pStrImage; }
void CComboUI::SetHotItemTextColor(DWORD dwTextColor) { m_ListInfo.dwHotTextColor = dwTextColor; }
void CComboUI::SetHotItemBkColor(DWORD dwBkColor) { m_ListInfo.dwHotBkColor = dwBkColor; }
void CComboUI::SetHotItemImage(LPCWSTR pStrImage) { m_ListInfo.sHotImage = pStrImage; }
void CComboUI::SetDisabledItemTextColor(DWORD dwTextColor) { m_ListInfo.dwDisabledTextColor = dwTextColor; }
void CComboUI::SetDisabledItemBkColor(DWORD dwBkColor) { m_ListInfo.dwDisabledBkColor = dwBkColor; }
void CComboUI::SetDisabledItemImage(LPCWSTR pStrImage) { m_ListInfo.sDisabledImage = pStrImage; }
void CComboUI::SetItemLineColor(DWORD dwLineColor) { m_ListInfo.dwLineColor = dwLineColor; }
void CComboUI::SetItemShowHtml(bool bShowHtml) {
    if (m_ListInfo.bShowHtml == bShowHtml) return;
    m_ListInfo.bShowHtml = bShowHtml;
    Invalidate();
}
bool CComboUI::IsItemShowHtml() const { return m_ListInfo.bShowHtml; }

void CComboUI::SetDropDown(bool bDropDown) {
    // Turning the mode off keeps the edit and its text; m_bEditable alone decides whether it is
    // used, and turning the mode on again finds it as it was.
    m_bEditable = bDropDown;
    if (!bDropDown || m_pEdit != NULL) return;
    m_pEdit = new CEditUI;
    m_pEdit->SetManager(m_pManager, m_pParent, false);
    // Name, padding, style and read-only state may have been set before the edit existed, so they
    // are copied into it now.
    m_pEdit->SetName(GetName());
    m_pEdit->SetVisible(true);
    m_pEdit->SetTextPadding(m_rcTextPadding);
    m_pEdit->SetTextStyle(m_uTextStyle);
    m_pEdit->SetReadOnly(m_bReadOnly);
}

void CComboUI::EnableScrollWheel(bool bEnable) { m_bScrollWheel = bEnable; }
bool CComboUI::IsEnableScrollWheel() const { return m_bScrollWheel; }

void CComboUI::SetReadOnly(bool bReadOnly) {
    if (m_bReadOnly == bReadOnly) return;
    m_bReadOnly = bReadOnly;
    if (m_pEdit != NULL) m_pEdit->SetReadOnly(bReadOnly);
}
bool CComboUI::IsReadOnly() const { return m_bReadOnly; }

void CComboUI::LimitText(int nMax) {
    // The limit is not stored, so it is lost unless the edit exists already: dropdown has to be
    // set before maxchar.
    if (m_pEdit != NULL) m_pEdit->SetMaxChar(static_cast<UINT>(nMax));
}

void CComboUI::SetDropInhibitFilter(LPCWSTR pstrChars) {
    // Not stored either; this needs the editable mode to be on when it is called.
    if (m_bEditable && m_pEdit != NULL) m_pEdit->SetInhibitInputFilter(pstrChars);
}

int CComboUI::FindString(int nStart, LPCWSTR pstrText) const {
    if (pstrText == NULL) return -1;
    // The search includes nStart, and a negative start means the first row. Rows without the
    // ListLabelElement interface are passed over.
    for (int i = nStart < 0 ? 0 : nStart; i < GetCount(); i++) {
        CControlUI* p = GetItemAt(i);
        if (p->GetInterface(L"ListLabelElement") != NULL && p->GetText() == pstrText) return i;
    }
    return -1;
}

int CComboUI::GetIndexByItemTag(UINT_PTR tag) const {
    for (int i = 0; i < GetCount(); i++)
        if (GetItemAt(i)->GetTag() == tag) return i;
    return -1;
}

void CComboUI::SetAttribute(LPCWSTR pstrName, LPCWSTR pstrValue) {
    using namespace AttributeParse;
    // Names that belong to the row record are consumed here first; the rest are tried as
    // attributes of the combo and then of the container.
    ListInfo::AttributeKind kind = ListInfo::ApplyAttribute(m_ListInfo, pstrName, pstrValue, false);
    if (kind != ListInfo::NotAnItemAttribute) {
        // Of the record, only the rows' text padding, text colour and markup show in the closed combo.
        if (kind == ListInfo::TextLayout || wcscmp(pstrName, L"itemtextcolor") == 0) Invalidate();
        return;
    }
    if (wcscmp(pstrName, L"textpadding") == 0) SetTextPadding(ReadRect(pstrValue));
    else if (wcscmp(pstrName, L"dropiconwidth") == 0) m_nDropIconWidth = ReadInt(pstrValue);
    else if (wcscmp(pstrName, L"dropdown") == 0) SetDropDown(IsTrue(pstrValue));
    else if (wcscmp(pstrName, L"align") == 0) {
        // Alignment takes effect only with an edit in use, so dropdown must come before align in
        // an attribute list.
        if (m_bEditable && m_pEdit != NULL) {
            m_uTextStyle = TextAlign::ApplyHorizontal(m_uTextStyle, pstrValue);
            m_pEdit->SetTextStyle(m_uTextStyle);
            m_pEdit->Invalidate();
        }
    } else if (wcscmp(pstrName, L"wndlayoutinset") == 0) SetWndLayoutInset(ReadRect(pstrValue));
    else if (wcscmp(pstrName, L"wndlayoutbkcolor") == 0) SetWndLayoutBkColor(ReadBkColor(pstrValue));
    else if (wcscmp(pstrName, L"wndlayoutbordercolor") == 0) SetWndLayoutBorderColor(ReadColor(pstrValue));
    else if (wcscmp(pstrName, L"wndlayoutbordersize") == 0) SetWndLayoutBorderSize(ReadInt(pstrValue));
    else if (wcscmp(pstrName, L"normalimage") == 0) SetNormalImage(pstrValue);
    else if (wcscmp(pstrName, L"hotimage") == 0) SetHotImage(pstrValue);
    else if (wcscmp(pstrName, L"pushedimage") == 0) SetPushedImage(pstrValue);
    else if (wcscmp(pstrName, L"focusedimage") == 0) SetFocusedImage(pstrValue);
    else if (wcscmp(pstrName, L"disabledimage") == 0) SetDisabledImage(pstrValue);
    else if (wcscmp(pstrName, L"dropbox") == 0) SetDropBoxAttributeList(pstrValue);
    else if (wcscmp(pstrName, L"dropboxsize") == 0) SetDropBoxSize(ReadSize(pstrValue));
    else if (wcscmp(pstrName, L"enablescrollwheel") == 0) EnableScrollWheel(IsTrue(pstrValue));
    else if (wcscmp(pstrName, L"readonly") == 0) SetReadOnly(IsTrue(pstrValue));
    else if (wcscmp(pstrName, L"inhibitinputfilter") == 0) SetDropInhibitFilter(pstrValue);
    else CContainerUI::SetAttribute(pstrName, pstrValue);
}

// Skips the container's painting, which would draw the rows as children; PaintText draws the
// selected one instead.
void CComboUI::DoPaint(HDC hDC, const RECT& rcPaint) { CControlUI::DoPaint(hDC, rcPaint); }

void CComboUI::PaintStatusImage(HDC hDC) {
    if (!IsEnabled()) m_uButtonState |= STATE_DISABLED;
    else m_uButtonState &= ~STATE_DISABLED;
    CStdString* pImage = NULL;
    // The first state that applies picks the picture, in the order disabled, pushed, hot, focused.
    if (m_uButtonState & STATE_DISABLED) pImage = &m_sDisabledImage;
    else if (m_uButtonState & STATE_PUSHED) pImage = &m_sPushedImage;
    else if (m_uButtonState & STATE_HOT) pImage = &m_sHotImage;
    else if (m_uButtonState & STATE_FOCUSED) pImage = &m_sFocusedImage;
    if (pImage != NULL && !pImage->IsEmpty()) {
        if (DrawImage(hDC, *pImage)) return;
        // A picture that cannot be drawn is forgotten, and the normal one stands in for it.
        pImage->Empty();
    }
    if (!m_sNormalImage.IsEmpty() && !DrawImage(hDC, m_sNormalImage)) m_sNormalImage.Empty();
}

void CComboUI::PaintText(HDC hDC) {
    if (m_iCurSel < 0) return;
    CControlUI* pControl = GetItemAt(m_iCurSel);
    if (pControl == NULL) return;
    RECT rcText = m_rcItem;
    rcText.left += m_rcTextPadding.left;
    rcText.right -= m_rcTextPadding.right;
    rcText.top += m_rcTextPadding.top;
    rcText.bottom -= m_rcTextPadding.bottom;
    IListItemUI* pRow = AsRow(pControl);
    if (pRow != NULL) {
        // A real row draws its own text into the combo's rectangle, without being moved.
        pRow->DrawItemText(hDC, rcText);
        return;
    }
    // Other controls are moved in for one paint. The old position must return, since with the
    // pop-up open it is the control's place in the list.
    RECT rcOld = pControl->GetPos();
    pControl->SetPos(rcText);
    pControl->DoPaint(hDC, rcText);
    pControl->SetPos(rcOld);
}

}  // namespace LumoraCore
