/*
 * Shows meetings as rows of a tree list and narrows them during a search. AddMeetingItem builds a
 * row, hangs its node under a parent and stores the node pointer as the row's tag, which
 * MeetingNodeOf reads back. A search runs in order: SetSearchMode(true) hides the rows,
 * SearchByName calls then show the ones they name, and SetSearchMode(false) shows them all again.
 */
#include "meeting/MeetingList.h"

#include "ControlUI.h"
#include "ListContainerElementUI.h"
#include "callmeeting/PickRows.h"
#include "chatgroup/TreeRowInsert.h"
#include "meeting/MeetingInfo.h"
#include "meeting/MeetingItem.h"

using namespace LumoraCore;

namespace {
const UINT kMeetingRowLayout = 1530;
const int kSatelliteIconWidth = 14;

// Null for a null control or one that is no container row, so callers can use this as the type
// test.
Node* MeetingNodeOf(CControlUI* p)
{
    CListContainerElementUI* pRow = dynamic_cast<CListContainerElementUI*>(p);
    return pRow ? reinterpret_cast<Node*>(pRow->GetTag()) : nullptr;
}
}  // namespace

CMeetingList::CMeetingList(CPaintManagerUI& manager) : CUIListDefineBase(manager) {}

CMeetingList::~CMeetingList() = default;

LPCWSTR CMeetingList::GetClass() const { return L"MeetingList"; }

Node* CMeetingList::AddMeetingItem(const TMeetingListItem& item, Node* pParent)
{
    if (item.nKind == emMeetingIdle)
        return nullptr;
    CListContainerElementUI* pRow = BuildPickRow(m_builder, kMeetingRowLayout, nullptr, m_paintManager);
    if (!pRow)
        return nullptr;
    if (!pParent)
        pParent = m_pRoot;
    NodeData d = {};
    d.level = pParent->data().level + 1;
    // This text is what SearchByName compares: the name for a template, the number for the others.
    d.text = item.nKind == emMeetingV4Template ? item.strName : item.strKey;
    d.list_elment = pRow;
    Node* pNode = new Node(d);
    const UINT_PTR tag = reinterpret_cast<UINT_PTR>(pNode);
    // The root is tested apart, so its list_elment is not read here; a row under a collapsed or
    // hidden parent starts hidden.
    if (!pParent->data().child_visible || (pParent != m_pRoot && !pParent->data().list_elment->IsVisible()))
        pRow->SetVisible(false);
    RECT rc = m_rcItemInset;
    rc.left += m_nLevelIndent * d.level;
    pRow->SetInset(rc);
    if (CControlUI* pIcon = pRow->FindSubControl(L"conficon"))
    {
        pIcon->SetBkImage(MeetingIconOf(item.nKind, item.bSatellite));
        pIcon->SetTag(tag);
    }
    if (CControlUI* pName = pRow->FindSubControl(L"confname"))
    {
        pName->SetText(item.strName.GetData());
        pName->SetToolTip(item.strName.GetData());
    }
    if (CControlUI* pMark = pRow->FindSubControl(L"satelliteicon"))
        pMark->SetVisible(item.bSatellite);
    if (CControlUI* pState = pRow->FindSubControl(L"description"))
        pState->SetText(item.strDescription.GetData());
    // The buttons carry the node too, so the meeting can be reached from the button itself.
    for (const wchar_t* pszButton : {L"BtnVideoCall", L"BtnAudioCall"})
        if (CControlUI* pButton = pRow->FindSubControl(pszButton))
            pButton->SetTag(tag);
    pRow->SetTag(tag);
    // A refused row takes its node with it.
    return InsertTreeRow(*this, m_pRoot, pParent, pRow, pNode) ? pNode : nullptr;
}

void CMeetingList::SetNameWidth(int nWidth)
{
    // Covers the rows present now; a row added later needs another call. With a width of 200 a row
    // with a visible mark gets 186.
    for (int i = 0; i < GetCount(); ++i)
    {
        CListContainerElementUI* pRow = dynamic_cast<CListContainerElementUI*>(GetItemAt(i));
        CControlUI* pName = pRow ? pRow->FindSubControl(L"confname") : nullptr;
        if (!pName)
            continue;
        CControlUI* pMark = pRow->FindSubControl(L"satelliteicon");
        pName->SetMaxWidth(pMark && pMark->IsVisible() ? nWidth - kSatelliteIconWidth : nWidth);
    }
}

void CMeetingList::SearchByName(const CUIString& strText)
{
    if (!m_bSearchMode)
        return;
    const wchar_t* pszText = strText;
    for (int i = 0; i < GetCount(); ++i)
    {
        CControlUI* pRow = GetItemAt(i);
        Node* pNode = MeetingNodeOf(pRow);
        if (!pNode)
            continue;
        // A non-null node proves the row type, so static_cast is enough.
        CControlUI* pName = static_cast<CListContainerElementUI*>(pRow)->FindSubControl(L"confname");
        // Whole texts are compared, and rows are never hidden here, so the results of several
        // calls add up.
        if (pNode->data().text == pszText || (pName && pName->GetText() == pszText))
            pRow->SetVisible(true);
    }
}

void CMeetingList::SetSearchMode(bool bOn)
{
    m_bSearchMode = bOn;
    for (int i = 0; i < GetCount(); ++i)
        if (CControlUI* pRow = GetItemAt(i))
            pRow->SetVisible(!bOn);
}

Node* CMeetingList::NodeAt(int i) const { return MeetingNodeOf(GetItemAt(i)); }
