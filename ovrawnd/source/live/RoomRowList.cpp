/*
 * Builds the rows of the live and VOD lists and ties each row to a tree node through the row's
 * tag. The node holds the room's key and points back to its row, which lets a search get from a
 * list index to the key. AddRoomRow does the shared work of building, indenting and placing; the
 * two lists supply the layout, control names and order, then fill in their own extra texts. A
 * search needs search mode switched on first.
 */
#include "live/RoomRowList.h"

#include "ControlUI.h"
#include "ListContainerElementUI.h"
#include "callmeeting/PickRows.h"
#include "popup/LangText.h"

using namespace LumoraCore;

namespace {
const UINT kLiveRowLayout = 2288;
const UINT kVodRowLayout = 2450;
}  // namespace

void CRoomRowList::SetSearchMode(bool bOn)
{
    // Switching on again hides the rows an earlier search had shown.
    m_bSearchMode = bOn;
    for (int i = 0; i < GetCount(); ++i)
        if (CControlUI* pRow = GetItemAt(i))
            pRow->SetVisible(!bOn);
}

// Gives null when the index yields no row of the expected class; otherwise the tag is taken to be
// the node AddRoomRow stored there.
Node* CRoomRowList::NodeAt(int i) const
{
    CListContainerElementUI* pRow = dynamic_cast<CListContainerElementUI*>(GetItemAt(i));
    return pRow ? reinterpret_cast<Node*>(pRow->GetTag()) : nullptr;
}

void CRoomRowList::ShowMatches(const wchar_t* pszName, const CUIString& strText)
{
    if (!m_bSearchMode)
        return;
    const wchar_t* pszText = strText;
    for (int i = 0; i < GetCount(); ++i)
    {
        Node* pNode = NodeAt(i);
        if (!pNode)
            continue;
        CControlUI* pRow = GetItemAt(i);
        // The plain cast holds because NodeAt has just checked the class of the row at this index.
        CControlUI* pName = static_cast<CListContainerElementUI*>(pRow)->FindSubControl(pszName);
        // Compares whole texts, so part of a name shows nothing. Rooms that share a name all
        // appear.
        if (pNode->data().text == pszText || (pName && pName->GetText() == pszText))
            pRow->SetVisible(true);
    }
}

CListContainerElementUI* CRoomRowList::AddRoomRow(const TRowParts& parts, const TLiveListItem& item, Node* pParent,
                                                  Node*& pNodeOut)
{
    pNodeOut = nullptr;
    if (!pParent)
        pParent = m_pRoot;
    CListContainerElementUI* pRow = BuildPickRow(m_builder, parts.nLayout, nullptr, m_paintManager);
    if (!pRow)
        return nullptr;
    NodeData d = {};
    d.level = pParent->data().level + 1;
    d.text = item.strKey;
    d.list_elment = pRow;
    Node* pNode = new Node(d);
    const UINT_PTR tag = reinterpret_cast<UINT_PTR>(pNode);
    // A row starts hidden if its parent is collapsed or itself hidden. The root is left out of the
    // second test because it is not handled as a row.
    if (!pParent->data().child_visible || (pParent != m_pRoot && !pParent->data().list_elment->IsVisible()))
        pRow->SetVisible(false);
    RECT rc = m_rcItemInset;
    // With an indent of 10, a row at level 2 starts 20 further right.
    rc.left += m_nLevelIndent * d.level;
    pRow->SetInset(rc);
    if (CControlUI* pIcon = pRow->FindSubControl(parts.pszIcon))
    {
        pIcon->SetBkImage(parts.pszIconImage);
        pIcon->SetTag(tag);
    }
    if (CControlUI* pName = pRow->FindSubControl(parts.pszName))
    {
        pName->SetText(item.strName.GetData());
        pName->SetToolTip(item.strName.GetData());
    }
    pRow->SetTag(tag);
    int nIndex;
    if (pParent->has_children())
        nIndex = pParent->get_last_child()->data().list_elment->GetIndex() + (parts.bNewestFirst ? 0 : 1);
    else
        nIndex = pParent == m_pRoot ? 0 : pParent->data().list_elment->GetIndex() + 1;
    if (!CListUI::AddAt(pRow, nIndex))
    {
        // The list did not take the row and the node is not yet in the tree, so both are still
        // owned here.
        delete pRow;
        delete pNode;
        return nullptr;
    }
    pParent->add_child(pNode);
    pNodeOut = pNode;
    return pRow;
}

LPCWSTR CLiveList::GetClass() const { return L"LiveList"; }

Node* CLiveList::AddItem(const TLiveListItem& item, Node* pParent)
{
    static const TRowParts kParts = {kLiveRowLayout, L"liveroomicon", L"res='IDB_LIVE_LIST_ICON' restype='png'",
                                     L"liveroomname", false};
    Node* pNode = nullptr;
    if (CListContainerElementUI* pRow = AddRoomRow(kParts, item, pParent, pNode))
        if (CControlUI* pText = pRow->FindSubControl(L"description"))
            pText->SetText(item.strDescription.GetData());
    return pNode;
}

void CLiveList::SearchLiveByName(const CUIString& strText) { ShowMatches(L"liveroomname", strText); }

LPCWSTR CVodPlayList::GetClass() const { return L"VodPlayList"; }

Node* CVodPlayList::AddNode(const TLiveListItem& item, Node* pParent)
{
    static const TRowParts kParts = {kVodRowLayout, L"vodplayroomicon", L"res='IDB_VODPLAY_LIST_ICON' restype='png'",
                                     L"vodplayroomname", true};
    Node* pNode = nullptr;
    CListContainerElementUI* pRow = AddRoomRow(kParts, item, pParent, pNode);
    if (!pRow)
        return nullptr;
    if (CControlUI* pDuration = pRow->FindSubControl(L"duration"))
    {
        CUIString str = LangText(L"STRING_VOPPLAY_DURATION");
        str += L" ";
        str += item.strHidden.GetData();
        pDuration->SetText(str);
    }
    // The button carries the node too, so the room can be reached from the button alone.
    if (CControlUI* pButton = pRow->FindSubControl(L"BtnVideoCall"))
        pButton->SetTag(reinterpret_cast<UINT_PTR>(pNode));
    return pNode;
}

void CVodPlayList::SearchVodByName(const CUIString& strText) { ShowMatches(L"vodplayroomname", strText); }
