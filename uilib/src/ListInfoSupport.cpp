/*
 * Fills and edits the drawing record that rows read, and keeps each row's owner and index in step
 * with its place. An attribute name is looked up in two tables that tie names to record members,
 * then compared with the names that need their own parsing. The kind returned tells the caller how
 * much to refresh. The index bookkeeping reaches rows through AsRow, so controls that are no rows
 * are passed over.
 */
#include "ListInfoSupport.h"
#include "AttributeParse.h"
#include "LabelUI.h"

namespace LumoraCore {
namespace ListInfo {

void SetDefaults(TListInfoUI& info) {
    info.nColumns = 0;
    ::ZeroMemory(info.rcColumn, sizeof(info.rcColumn));
    info.nFont = -1;
    info.uTextStyle = DT_VCENTER;
    info.rcTextPadding = RECT{0, 0, 0, 0};
    info.dwTextColor = 0xFF464646;
    info.dwBkColor = 0;
    info.bAlternateBk = false;
    info.dwSelectedTextColor = 0xFF464646;
    info.dwSelectedBkColor = 0xFF008CCD;
    info.dwHotTextColor = 0xFF000000;
    info.dwHotBkColor = 0xFF008CCD;
    info.dwDisabledTextColor = 0xFFCCCCCC;
    info.dwDisabledBkColor = 0xFFFFFFFF;
    info.dwLineColor = 0;
    info.bShowHtml = false;
    info.bMultiExpandable = false;
}

namespace {
// Ties an attribute name to a record member, so one loop stores them all; another colour needs
// just another table entry.
struct ColorField {
    LPCWSTR name;
    DWORD TListInfoUI::*field;
};
const ColorField kColors[] = {
    {L"itemtextcolor", &TListInfoUI::dwTextColor},
    {L"itembkcolor", &TListInfoUI::dwBkColor},
    {L"itemselectedtextcolor", &TListInfoUI::dwSelectedTextColor},
    {L"itemselectedbkcolor", &TListInfoUI::dwSelectedBkColor},
    {L"itemhottextcolor", &TListInfoUI::dwHotTextColor},
    {L"itemhotbkcolor", &TListInfoUI::dwHotBkColor},
    {L"itemdisabledtextcolor", &TListInfoUI::dwDisabledTextColor},
    {L"itemdisabledbkcolor", &TListInfoUI::dwDisabledBkColor},
    {L"itemlinecolor", &TListInfoUI::dwLineColor},
};
struct ImageField {
    LPCWSTR name;
    CStdString TListInfoUI::*field;
};
const ImageField kImages[] = {
    {L"itembkimage", &TListInfoUI::sBkImage},
    {L"itemselectedimage", &TListInfoUI::sSelectedImage},
    {L"itemhotimage", &TListInfoUI::sHotImage},
    {L"itemdisabledimage", &TListInfoUI::sDisabledImage},
};
}  // namespace

AttributeKind ApplyAttribute(TListInfoUI& info, LPCWSTR pstrName, LPCWSTR pstrValue, bool bEllipsis) {
    using namespace AttributeParse;
    // Names without the prefix leave before the tables are scanned. An unknown name that has it
    // reaches the last return with the same answer, so the caller can treat both alike.
    if (wcsncmp(pstrName, L"item", 4) != 0) return NotAnItemAttribute;
    for (const ColorField& c : kColors) {
        if (wcscmp(pstrName, c.name) != 0) continue;
        info.*c.field = ReadColor(pstrValue);
        return Look;
    }
    for (const ImageField& i : kImages) {
        if (wcscmp(pstrName, i.name) != 0) continue;
        info.*i.field = pstrValue;
        return Look;
    }
    if (wcscmp(pstrName, L"itemaltbk") == 0) {
        info.bAlternateBk = IsTrue(pstrValue);
        return Look;
    }
    if (wcscmp(pstrName, L"itemfont") == 0) {
        info.nFont = ReadInt(pstrValue);
        return Stored;
    }
    if (wcscmp(pstrName, L"itemalign") == 0) {
        info.uTextStyle = TextAlign::ApplyHorizontal(info.uTextStyle, pstrValue);
        return Stored;
    }
    if (bEllipsis && wcscmp(pstrName, L"itemendellipsis") == 0) {
        if (IsTrue(pstrValue)) info.uTextStyle |= DT_END_ELLIPSIS;
        else info.uTextStyle &= ~DT_END_ELLIPSIS;
        return Stored;
    }
    if (wcscmp(pstrName, L"itemtextpadding") == 0) {
        info.rcTextPadding = ReadRect(pstrValue);
        return TextLayout;
    }
    if (wcscmp(pstrName, L"itemshowhtml") == 0) {
        info.bShowHtml = IsTrue(pstrValue);
        return TextLayout;
    }
    return NotAnItemAttribute;
}

}  // namespace ListInfo

namespace ListOwner {

IListItemUI* AsRow(CControlUI* p) {
    // The interface arrives as an untyped pointer, so a row must answer this name with an
    // IListItemUI pointer exactly; with several base classes another address would be wrong here.
    return p ? static_cast<IListItemUI*>(p->GetInterface(L"ListItem")) : NULL;
}

void Adopt(CControlUI* pControl, CControlUI* pOwner, int iIndex) {
    IListItemUI* pRow = AsRow(pControl);
    if (pRow == NULL) return;
    pRow->SetOwner(pOwner);
    pRow->SetIndex(iIndex);
}

void Reindex(CContainerUI* pItems, int iFirst, int iLast) {
    int n = pItems->GetCount();
    // A negative or too large iLast becomes the last place: 5 items from 3 to -1 renumber 3 and 4.
    // An empty container gives -1, and the loop does not run.
    if (iLast < 0 || iLast >= n) iLast = n - 1;
    for (int i = iFirst < 0 ? 0 : iFirst; i <= iLast; i++) {
        // An item that is no row still uses up a number, because a row's index is its place in the
        // container.
        IListItemUI* pRow = AsRow(pItems->GetItemAt(i));
        if (pRow) pRow->SetIndex(i);
    }
}

}  // namespace ListOwner
}  // namespace LumoraCore
