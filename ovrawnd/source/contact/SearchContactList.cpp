/*
 * Builds the rows of a tree-shaped result list and swaps a row's description for its buttons as
 * the pointer or the selection moves. AddResultItem makes a row control and a node for each result
 * and ties them together: the node holds the control, and the control's tag holds the node.
 * ShowOperate goes back through that tag, so it works for rows made here. DoEvent and SelectItem
 * both drive ShowOperate and share m_pHotRow, the row last entered or selected.
 */
#include "contact/SearchContactList.h"

#include <cwchar>

#include "ListContainerElementUI.h"
#include "chatgroup/TreeRowInsert.h"
#include "controls/PictureUI.h"
#include "mainframe/MtcSeam.h"

using namespace LumoraCore;

namespace {
// Row texts go through a 259-character buffer.
CUIString RowText(const CUIString& s)
{
    // The 259 counts the terminating null, so 258 characters of text fit. The fixed format keeps a
    // percent sign in a name plain text.
    wchar_t sz[259] = {};
    swprintf(sz, 259, L"%ls", static_cast<const wchar_t*>(s));
    return sz;
}
}  // namespace

CSearchContactList::CSearchContactList(CPaintManagerUI& manager) : CUIListDefineBase(manager) {}

CSearchContactList::~CSearchContactList() = default;

LPCWSTR CSearchContactList::GetClass() const { return L"SearchContactList"; }

LPVOID CSearchContactList::GetInterface(LPCWSTR pstrName)
{
    if (pstrName && wcscmp(pstrName, L"SearchContactList") == 0)
        return this;
    return CUIListDefineBase::GetInterface(pstrName);
}

CControlUI* CSearchContactList::CreateControl(LPCWSTR pstrClass)
{
    if (pstrClass && _wcsicmp(pstrClass, L"Picture") == 0)
        return new CPictureUI;
    return nullptr;
}

Node* CSearchContactList::AddResultItem(const TSearchResultRow& row, Node* pParent)
{
    // A null parent puts the row at the top level.
    if (!pParent)
        pParent = m_pRoot;
    // Only the first row loads the layout resource; later rows reuse the parsed markup, so
    // SetItemXml has to come before the first row and has no effect once the markup is valid.
    CControlUI* p = m_builder.GetMarkup()->IsValid()
                        ? m_builder.Create(this, &m_paintManager)
                        : m_builder.Create(STRINGorID(m_nRowLayout), L"xml", this, &m_paintManager);
    CListContainerElementUI* pRow = dynamic_cast<CListContainerElementUI*>(p);
    if (!pRow)
    {
        delete p;
        return nullptr;
    }
    NodeData d = {};
    d.level = pParent->data().level + 1;
    d.folder = row.bFolder;
    d.flag = row.bSecond;
    d.text = static_cast<const wchar_t*>(row.strKey);
    d.list_elment = pRow;
    Node* pNode = new Node(d);
    // A row added under a folded or hidden parent starts hidden, or it would show without its
    // parent.
    if ((pParent != m_pRoot && !pParent->data().child_visible) ||
        (pParent != m_pRoot && pParent->data().list_elment && !pParent->data().list_elment->IsVisible()))
        pRow->SetVisible(false);
    // Each level shifts the row right: with a left inset of 4 and an indent of 10, a row at level
    // 2 starts at 24.
    RECT rcPadding = m_rcItemInset;
    rcPadding.left += m_nLevelIndent * d.level;
    pRow->SetPadding(rcPadding);
    if (CPictureUI* pHead = dynamic_cast<CPictureUI*>(pRow->FindSubControl(L"HeadIcon")))
        pHead->SetPicName(static_cast<const wchar_t*>(row.strKey));
    if (CControlUI* pName = pRow->FindSubControl(L"NickName"))
        pName->SetText(RowText(row.strName));
    if (CControlUI* pEmail = pRow->FindSubControl(L"Email"))
        pEmail->SetText(RowText(row.strEmail));
    if (CControlUI* pDesc = pRow->FindSubControl(L"Description"))
        if (!row.bFolder && !row.strDescription.IsEmpty())
            pDesc->SetText(RowText(row.strDescription));
    // Both buttons carry their row, whose own tag leads on to the node.
    for (const wchar_t* pszButton : {L"BtnViewInfo", L"BtnAddContact"})
        if (CControlUI* pButton = pRow->FindSubControl(pszButton))
            pButton->SetTag(reinterpret_cast<UINT_PTR>(pRow));
    pRow->SetTag(reinterpret_cast<UINT_PTR>(pNode));
    return InsertTreeRow(*this, m_pRoot, pParent, pRow, pNode) ? pNode : nullptr;
}

void CSearchContactList::RemoveAllResults()
{
    // The hot row is not owned, so it is dropped before the rows go; otherwise GetHotRow would
    // return a dead control.
    m_pHotRow = nullptr;
    RemoveAll();
}

// Operate and Description take turns: one is shown when the other is hidden. Folder rows, and
// controls that are not list rows, are left as they are.
void CSearchContactList::ShowOperate(CControlUI* pRow, bool bShow)
{
    CListContainerElementUI* pElement = dynamic_cast<CListContainerElementUI*>(pRow);
    Node* pNode = pElement ? reinterpret_cast<Node*>(pElement->GetTag()) : nullptr;
    if (!pNode || pNode->folder())
        return;
    if (CControlUI* pOperate = pElement->FindSubControl(L"Operate"))
        pOperate->SetVisible(bShow);
    // The connection is read only when the buttons are shown, so a row already showing them keeps
    // its state until the next call.
    if (bShow)
        if (CControlUI* pAdd = pElement->FindSubControl(L"BtnAddContact"))
            pAdd->SetEnabled(GetMtcSeam().IsImConnected());
    if (CControlUI* pDesc = pElement->FindSubControl(L"Description"))
        pDesc->SetVisible(!bShow);
}

void CSearchContactList::DoEvent(TEventUI& event)
{
    if (event.Type == EVT_MOUSEENTER && event.pSender && event.pSender != this)
    {
        m_pHotRow = event.pSender;
        ShowOperate(m_pHotRow, true);
        return;
    }
    // Leaving does not clear m_pHotRow, so GetHotRow still gives the row last entered.
    if (event.Type == EVT_MOUSELEAVE && event.pSender && event.pSender != this)
    {
        // The selected row keeps its buttons.
        if (m_pHotRow == event.pSender && GetItemIndex(m_pHotRow) != GetCurSel())
            ShowOperate(m_pHotRow, false);
        return;
    }
    CUIListDefineBase::DoEvent(event);
}

bool CSearchContactList::SelectItem(int iIndex, bool bTakeFocus)
{
    if (iIndex == GetCurSel())
        return true;
    // The old row is looked up before the base class selects, because GetCurSel gives the new
    // index afterwards.
    if (CControlUI* pOld = GetItemAt(GetCurSel()))
    {
        ShowOperate(pOld, false);
    }
    if (iIndex < 0 || !CUIListDefineBase::SelectItem(iIndex, bTakeFocus))
        return false;
    if (CControlUI* pNew = GetItemAt(iIndex))
    {
        m_pHotRow = pNew;
        ShowOperate(pNew, true);
    }
    return true;
}
