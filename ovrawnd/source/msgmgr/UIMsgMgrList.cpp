/*
 * Builds and maintains a tree shown as a flat list of rows. Each node added here keeps its row in
 * list_elment and the row keeps its node in the tag, so either can be found from the other. AddRow
 * makes both from an XML template and inserts them, MoveRow shifts a row and then its node, and
 * SetChildVisible opens or closes a node's children. AddRow and MoveRow place a node among its
 * siblings by comparing row indexes, so sibling order must follow list order.
 */
#include "msgmgr/UIMsgMgrList.h"

#include <wchar.h>

#include <vector>

#include "LabelUI.h"
#include "ListContainerElementUI.h"
#include "controls/PictureUI.h"

using namespace LumoraCore;

namespace {

const wchar_t kMsgMgrHeaderRow[] =
    L"<Window><ListContainerElement height=\"27\" padding=\"0,0,3,0\" hotimage=\"res='IDB_LIST_HOT_GROUP_ITEM' restype='png'\" "
    L"selectedimage=\"res='IDB_LIST_SELECTED_GROUP_ITEM' restype='png'\">"
    L"<HorizontalLayout>"
    L"<Control name=\"GroupIcon\" width=\"11\" height=\"11\" padding=\"10,8,0,5\" />"
    L"<Label name=\"GroupName\" height=\"18\" padding=\"6,4,0,7\" textcolor=\"#FF383838\" align=\"left\" font=\"3\" "
    L"endellipsis=\"true\" />"
    L"</HorizontalLayout></ListContainerElement></Window>";

const wchar_t kMsgMgrPersonRow[] =
    L"<Window><ListContainerElement height=\"42\" padding=\"0,0,3,0\" hotimage=\"res='IDB_LIST_HOT_ITEM' restype='png'\" "
    L"selectedimage=\"res='IDB_LIST_SELECTED_ITEM' restype='png'\">"
    L"<HorizontalLayout>"
    L"<Picture name=\"GroupIcon\" width=\"32\" height=\"32\" padding=\"12,5,0,5\" />"
    L"<Label name=\"GroupName\" height=\"18\" padding=\"10,10,0,16\" textcolor=\"#FF383838\" font=\"3\" "
    L"endellipsis=\"true\" />"
    L"</HorizontalLayout></ListContainerElement></Window>";

// The controls here are named chatgroupicon and chatgroupname, while the other two templates use
// GroupIcon and GroupName; RowLabel and SetRowLabel need the name that fits the row.
const wchar_t kMsgMgrGroupRow[] =
    L"<Window><ListContainerElement height=\"42\" padding=\"0,0,3,0\" hotimage=\"res='IDB_LIST_HOT_ITEM' restype='png'\" "
    L"selectedimage=\"res='IDB_LIST_SELECTED_ITEM' restype='png'\">"
    L"<HorizontalLayout>"
    L"<Control name=\"chatgroupicon\" width=\"32\" height=\"32\" padding=\"12,5,0,5\" />"
    L"<Label name=\"chatgroupname\" height=\"18\" padding=\"10,10,0,16\" textcolor=\"#FF383838\" font=\"3\" "
    L"endellipsis=\"true\" />"
    L"</HorizontalLayout></ListContainerElement></Window>";

void MsgMgrSetTextAndTip(CControlUI* pLabel, const CStdString& strText)
{
    if (!pLabel)
        return;
    pLabel->SetText(strText);
    pLabel->SetToolTip(strText);
}

}  // namespace

// The open and closed icons are two 11-pixel squares side by side in one image, at x 0 to 11 and
// 11 to 22.
CUIMsgMgrList::CUIMsgMgrList(CPaintManagerUI& manager)
    : CUIListDefineBase(manager),
      m_strExpanded(L"res='IDB_GROUP_ICON' restype='png' source='0,0,11,11' mask='#FFFF00FF'"),
      m_strCollapsed(L"res='IDB_GROUP_ICON' restype='png' source='11,0,22,11' mask='#FFFF00FF'"),
      m_strPersistent(L"res='IDB_CHAT_GROUP_PERS_ICON' restype='png'"),
      m_strPersistentShielded(L"res='IDB_CHAT_GROUP_PERS_ICON_SHIELD' restype='png'"),
      m_strTemporary(L"res='IDB_CHAT_GROUP_TEMP_ICON' restype='png'"),
      m_strTemporaryShielded(L"res='IDB_CHAT_GROUP_TEMP_ICON_SHIELD' restype='png'"),
      m_strConference(L"res='IDB_NORMAL_MEETING_ICON' restype='png'"),
      m_strQuit(L"res='IDB_QUIT_GROUP_ICON' restype='png'")
{
}

// AddRow passes the list to the builder as its callback, and this supplies the Picture class that
// the person template uses.
CControlUI* CUIMsgMgrList::CreateControl(LPCWSTR pstrClass)
{
    if (pstrClass && _wcsicmp(pstrClass, L"Picture") == 0)
        return new CPictureUI;
    return nullptr;
}

// A shielded type is its plain type times 16: 1 becomes 16 and 2 becomes 32. An unlisted type
// gives an empty string, which makes AddRow hide the icon.
CStdString CUIMsgMgrList::GroupTypeImage(uint32_t dwType) const
{
    switch (dwType)
    {
    case 1:
        return m_strPersistent;
    case 16:
        return m_strPersistentShielded;
    case 2:
        return m_strTemporary;
    case 32:
        return m_strTemporaryShielded;
    case 8:
        return m_strConference;
    case 4:
        return m_strQuit;
    default:
        return CStdString();
    }
}

Node* CUIMsgMgrList::AddHeaderRow(const TMsgMgrListItem& item, Node* pParent, int nIndex)
{
    return AddRow(ROW_HEADER, item, pParent, nIndex);
}

Node* CUIMsgMgrList::AddPersonRow(const TMsgMgrListItem& item, Node* pParent, int nIndex)
{
    return AddRow(ROW_PERSON, item, pParent, nIndex);
}

Node* CUIMsgMgrList::AddChatGroupRow(const TMsgMgrListItem& item, Node* pParent, int nIndex)
{
    return AddRow(ROW_GROUP, item, pParent, nIndex);
}

Node* CUIMsgMgrList::AddRow(ERowKind kind, const TMsgMgrListItem& item, Node* pParent, int nIndex)
{
    if (!pParent)
        pParent = m_pRoot;
    CDialogBuilder& builder = kind == ROW_HEADER ? m_headerBuilder : (kind == ROW_PERSON ? m_personBuilder : m_groupBuilder);
    const wchar_t* pszTemplate = kind == ROW_HEADER ? kMsgMgrHeaderRow : (kind == ROW_PERSON ? kMsgMgrPersonRow : kMsgMgrGroupRow);
    // Each kind has its own builder: the first row parses the template, and later rows reuse the
    // markup it left there.
    CControlUI* pBuilt = builder.GetMarkup()->IsValid() ? builder.Create(this, &m_paintManager)
                                                        : builder.Create(STRINGorID(pszTemplate), L"xml", this, &m_paintManager);
    CListContainerElementUI* pRow = dynamic_cast<CListContainerElementUI*>(pBuilt);
    if (!pRow)
    {
        delete pBuilt;
        return nullptr;
    }
    NodeData d = {};
    d.level = pParent->data().level + 1;
    d.folder = kind == ROW_HEADER;
    d.child_visible = false;
    // The low byte of the flags decides: 0x100 leaves the header openable, 0x01 does not. A new
    // node starts closed, so rows added under it stay hidden until SetChildVisible opens it.
    d.has_child = kind == ROW_HEADER && (item.dwFlags & 0xFF) == 0;
    d.text = item.strId;
    d.list_elment = pRow;
    Node* pNode = new Node(d);

    if (!pParent->data().child_visible)
        pRow->SetVisible(false);
    // An open parent may itself be hidden under a closed ancestor, so the visibility of its row
    // counts too.
    if (pParent != m_pRoot && pParent->data().list_elment && !pParent->data().list_elment->IsVisible())
    {
        if (kind == ROW_HEADER)
            pRow->SetVisible(false);
        else
            pRow->SetInternVisible(false);
    }

    switch (kind)
    {
    case ROW_HEADER:
        if (CControlUI* pIcon = pRow->FindSubControl(L"GroupIcon"))
            pIcon->SetBkImage(d.has_child && d.child_visible ? m_strExpanded : m_strCollapsed);
        MsgMgrSetTextAndTip(pRow->FindSubControl(L"GroupName"), item.strText);
        break;
    case ROW_PERSON:
        if (CPictureUI* pPic = dynamic_cast<CPictureUI*>(pRow->FindSubControl(L"GroupIcon")))
            pPic->SetPicName(item.strId);
        MsgMgrSetTextAndTip(pRow->FindSubControl(L"GroupName"), item.strText.IsEmpty() ? item.strId : item.strText);
        break;
    case ROW_GROUP:
    {
        CControlUI* pName = pRow->FindSubControl(L"chatgroupname");
        MsgMgrSetTextAndTip(pName, item.strText);
        CControlUI* pIcon = pRow->FindSubControl(L"chatgroupicon");
        const CStdString strImage = GroupTypeImage(item.dwType);
        if (pIcon && !strImage.IsEmpty())
            pIcon->SetBkImage(strImage);
        else
        {
            // Without an icon the label moves to the left edge, with a padding of 2.
            if (pIcon)
                pIcon->SetVisible(false);
            if (CLabelUI* pLabel = dynamic_cast<CLabelUI*>(pName))
                pLabel->SetTextPadding(RECT{2, 0, 0, 0});
        }
        break;
    }
    }
    pRow->SetTag(reinterpret_cast<UINT_PTR>(pNode));

    // Under a childless parent at row 3 the new row gets index 4; in an empty root it gets 0.
    if (nIndex == -1)
        nIndex = pParent->has_children() ? pParent->get_last_child()->data().list_elment->GetIndex() + 1
                 : pParent == m_pRoot    ? 0
                                         : pParent->data().list_elment->GetIndex() + 1;
    // The node takes the place among its siblings that its row takes among theirs, so a subtree's rows stay one
    // range whatever index a row was inserted at.
    int nChild = 0;
    // With siblings at rows 2, 5 and 7 and nIndex 5, only row 2 is smaller, so the node becomes
    // child 1.
    while (nChild < pParent->num_children() && pParent->child(nChild)->data().list_elment &&
           pParent->child(nChild)->data().list_elment->GetIndex() < nIndex)
        ++nChild;
    // The node joins the tree only after the list has taken the row, so on failure both can be
    // deleted without unlinking anything.
    if (!CListUI::AddAt(pRow, nIndex))
    {
        delete pRow;
        delete pNode;
        return nullptr;
    }
    pParent->add_child_at(nChild, pNode);
    return pNode;
}

void CUIMsgMgrList::SetRowLabel(CControlUI* pRow, LPCWSTR pszLabel, const CStdString& strText)
{
    if (CContainerUI* pContainer = dynamic_cast<CContainerUI*>(pRow))
        MsgMgrSetTextAndTip(pContainer->FindSubControl(pszLabel), strText);
}

CStdString CUIMsgMgrList::RowLabel(int nIndex, LPCWSTR pszLabel, bool* pbFound)
{
    CContainerUI* pRow = dynamic_cast<CContainerUI*>(GetItemAt(nIndex));
    CControlUI* pLabel = pRow ? pRow->FindSubControl(pszLabel) : nullptr;
    // Lets the caller tell a missing label from one with empty text, since both return an empty
    // string.
    if (pbFound)
        *pbFound = pLabel != nullptr;
    return pLabel ? pLabel->GetText() : CStdString();
}

void CUIMsgMgrList::MoveRow(int nFrom, int nTo)
{
    const int nCount = GetCount();
    // Moving a row before itself or before the next row changes nothing, so nTo equal to nFrom or
    // nFrom + 1 is skipped.
    if (nFrom < 0 || nFrom >= nCount || nTo < 0 || nTo > nCount || nTo == nFrom || nTo == nFrom + 1)
        return;
    CControlUI* pMoved = GetItemAt(nFrom);
    // Only the rows between the two places change. From 2 to 5 covers rows 2 to 4, reordered as 3,
    // 4, 2; from 5 to 2 covers rows 2 to 5, reordered as 5, 2, 3, 4.
    const int nFirst = nTo < nFrom ? nTo : nFrom;
    const int nLast = nTo < nFrom ? nFrom : nTo - 1;
    std::vector<CControlUI*> rows;
    for (int i = nFirst; i <= nLast; ++i)
        if (i != nFrom)
            rows.push_back(GetItemAt(i));
    rows.insert(nTo < nFrom ? rows.begin() : rows.end(), pMoved);
    ReorderRows(nFirst, rows);
    // The moved row's siblings keep the order of their rows.
    Node* pNode = reinterpret_cast<Node*>(pMoved->GetTag());
    Node* pParent = pNode ? pNode->parent() : nullptr;
    if (!pParent)
        return;
    // Taken out first, so the count below runs over the other siblings only. The parent stays the
    // same wherever the row lands.
    pParent->remove_child(pNode);
    const int nIndex = GetItemIndex(pMoved);
    int nChild = 0;
    while (nChild < pParent->num_children() && pParent->child(nChild)->data().list_elment &&
           pParent->child(nChild)->data().list_elment->GetIndex() < nIndex)
        ++nChild;
    pParent->add_child_at(nChild, pNode);
}

void CUIMsgMgrList::SetChildVisible(Node* node, bool visible)
{
    if (!node || node == m_pRoot || node->data().child_visible == visible)
        return;
    // The state and a folder's icon change even while the node's own row is hidden; in that case
    // the child rows are left alone.
    node->data().child_visible = visible;
    if (node->data().folder && node->data().list_elment)
        if (CControlUI* pIcon = node->data().list_elment->FindSubControl(L"GroupIcon"))
            pIcon->SetBkImage(visible ? m_strExpanded : m_strCollapsed);
    if (!node->data().list_elment || !node->data().list_elment->IsVisible() || !node->has_children())
        return;
    // One batch for the rows: shown one by one, each would send its own
    // notification and ask for a layout of the whole list.
    BeginRowBatch();
    // Only direct children are switched, and nothing may leave the function before EndRowBatch
    // closes the batch.
    for (int i = 0; i < node->num_children(); ++i)
        if (CListContainerElementUI* pRow = node->child(i)->data().list_elment)
            pRow->SetVisible(visible);
    EndRowBatch();
}
