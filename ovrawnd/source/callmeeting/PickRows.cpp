/*
 * Builds and places the rows of the member pick trees and keeps their look in step with the tree
 * state. A row comes from BuildPickRow, is filled by one of the two Add functions and goes through
 * PlaceRow, which links row and node: the node holds the row, and the row's tag holds the node.
 * PickSetChildVisible and PickNodeOf depend on that tag to get from a list row back to its node.
 * The call-type box works on its own, with its items told apart by their names.
 */
#include "callmeeting/PickRows.h"

#include "ComboUI.h"
#include "ControlUI.h"
#include "DialogBuilder.h"
#include "IDialogBuilderCallback.h"
#include "ListContainerElementUI.h"
#include "ListLabelElementUI.h"
#include "chatgroup/TreeRowInsert.h"
#include "controls/PictureUI.h"

using namespace LumoraCore;

// Both marks lie side by side in one picture: columns 0 to 17 are the on-line mark, 17 to 34 the
// off-line one.
const wchar_t* const kPickSatelliteOnline = L"res='IDB_SATELLITE_ACCOUNT_ICON' restype='png' source='0,0,17,17' ";
const wchar_t* const kPickSatelliteOffline = L"res='IDB_SATELLITE_ACCOUNT_ICON' restype='png' source='17,0,34,17' ";

namespace {

// The class name has to match exactly. Callers test this before they read the tag as a node
// pointer, since the tag of another kind of control could hold anything.
bool IsListRow(CControlUI* p)
{
    return p && wcscmp(p->GetClass(), L"ListContainerElementUI") == 0;
}

// Visibility, inset, tag and place of a new row; the row and node are freed when the list refuses it.
CPickNode* PlaceRow(const TPickListParts& parts, CListContainerElementUI* pRow, CPickNode* pNode, Node* pParent)
{
    // A new row starts hidden when its parent is closed or is itself hidden. The root is tested by
    // its flag alone because it stands for the list and has no row to ask.
    if (!pParent->data().child_visible || (pParent != parts.pRoot && !pParent->data().list_elment->IsVisible()))
        pRow->SetVisible(false);
    RECT rc = parts.rcInset;
    // Each level adds one indent: with nLevelIndent 10, a node of level 2 starts 20 further right
    // than the plain inset.
    rc.left += parts.nLevelIndent * pNode->data().level;
    pRow->SetInset(rc);
    // The pointer is converted to Node* before it becomes a number, because readers cast the tag
    // back to Node*. Storing the CPickNode* directly would break them if the two addresses ever
    // differed.
    pRow->SetTag(reinterpret_cast<UINT_PTR>(static_cast<Node*>(pNode)));
    return InsertTreeRow(parts.list, parts.pRoot, pParent, pRow, pNode) ? pNode : nullptr;
}

CListLabelElementUI* CallTypeItem(const wchar_t* pszName, const wchar_t* pszNormal, const wchar_t* pszHot,
                                  const wchar_t* pszSelected)
{
    CListLabelElementUI* p = new CListLabelElementUI;
    p->SetName(pszName);
    p->SetFixedHeight(36);
    p->SetNormalImage(pszNormal);
    p->SetHotImage(pszHot);
    p->SetSelectedItemImage(pszSelected);
    return p;
}

}  // namespace

CListContainerElementUI* BuildPickRow(CDialogBuilder& builder, UINT nLayout, IDialogBuilderCallback* pCallback,
                                      CPaintManagerUI& manager)
{
    CControlUI* p = builder.GetMarkup()->IsValid()
                        ? builder.Create(pCallback, &manager)
                        : builder.Create(STRINGorID(nLayout), L"xml", pCallback, &manager);
    // A layout whose root is another kind of control is deleted here and reported as null, which
    // the Add functions accept and pass on.
    CListContainerElementUI* pRow = dynamic_cast<CListContainerElementUI*>(p);
    if (!pRow)
        delete p;
    return pRow;
}

CPickNode* AddPickMemberRow(const TPickListParts& parts, CListContainerElementUI* pRow,
                            const TCallMeetingMemberItem& item, Node* pParent, bool bSelectedRow)
{
    if (!pRow)
        return nullptr;
    // No parent means the top level of the tree.
    if (!pParent)
        pParent = parts.pRoot;
    NodeData d = {};
    d.level = pParent->data().level + 1;
    d.text = item.strKey;
    d.list_elment = pRow;
    CPickNode* pNode = new CPickNode(d);
    TPickItem& t = pNode->item();
    t.strAccountId = item.strAccountId;
    t.strName = item.strName;
    t.strE164 = item.strE164;
    t.strPhone = item.strPhone;
    t.nCallKinds = item.nCallKinds;
    t.bySatellite = item.bySatellite;
    t.nState = item.nState;
    t.nContactType = item.nContactType;
    // Rows of the pick lists leave these two at their defaults, an empty text and kind 1.
    if (bSelectedRow)
    {
        t.strFurther = item.strFurther;
        t.nPreferredKind = item.nPreferredKind;
    }
    // Only contacts of type 1 are greyed, and only in state 0 or 1. Type 1 in state 2 keeps its
    // colours, as does another type in state 0.
    const bool bGrey = item.nContactType == 1 && (item.nState == 0 || item.nState == 1);
    if (CPictureUI* pIcon = dynamic_cast<CPictureUI*>(pRow->FindSubControl(L"ContactIcon")))
    {
        pIcon->SetPicName(item.strKey);
        pIcon->SetUserType(item.nContactType);
        pIcon->SetGray(bGrey);
    }
    if (CControlUI* pState = pRow->FindSubControl(L"StateIcon"))
        pState->SetBkImage(item.strStateImage.GetData());
    if (CControlUI* pName = pRow->FindSubControl(L"ContactName"))
    {
        pName->SetText(item.strName.GetData());
        pName->SetToolTip(item.strName.GetData());
    }
    if (CControlUI* pType = pRow->FindSubControl(L"AccountType"); pType && item.bySatellite)
        pType->SetBkImage(bGrey ? kPickSatelliteOffline : kPickSatelliteOnline);
    if (bSelectedRow)
        FillCallTypeBox(dynamic_cast<CComboUI*>(pRow->FindSubControl(L"CmbCallType")), item.nCallKinds,
                        item.nPreferredKind);
    return PlaceRow(parts, pRow, pNode, pParent);
}

CPickNode* AddPickGroupRow(const TPickListParts& parts, CListContainerElementUI* pRow, const CStdString& strKey,
                           const CStdString& strName, bool bExpandIcon, Node* pParent, const CStdString& strCollapsed)
{
    if (!pRow)
        return nullptr;
    if (!pParent)
        pParent = parts.pRoot;
    NodeData d = {};
    d.level = pParent->data().level + 1;
    d.folder = true;
    d.has_child = true;  // a group opens and closes by a click
    // Remembers whether the icon follows the open state; PickSetChildVisible swaps the picture
    // only when this is set.
    d.flag = bExpandIcon;
    d.text = strKey;
    d.list_elment = pRow;
    CPickNode* pNode = new CPickNode(d);
    if (CControlUI* pIcon = pRow->FindSubControl(L"GroupIcon"))
        pIcon->SetBkImage(strCollapsed.GetData());
    if (CControlUI* pName = pRow->FindSubControl(L"GroupName"))
    {
        CStdString s = strName;
        // Only the shown name is cut, so 300 characters become 258; the key in the node stays
        // whole.
        if (s.GetLength() > 258)
            s = s.Left(258);
        pName->SetText(s.GetData());
    }
    return PlaceRow(parts, pRow, pNode, pParent);
}

void PickSetChildVisible(const TPickListParts& parts, Node* pNode, bool bVisible, const CStdString& strExpanded,
                         const CStdString& strCollapsed)
{
    // The root cannot be closed, and a group already in the wanted state needs no work.
    if (!pNode || pNode == parts.pRoot || pNode->data().child_visible == bVisible)
        return;
    pNode->data().child_visible = bVisible;
    if (pNode->data().flag)
        if (CControlUI* pIcon = pNode->data().list_elment->FindSubControl(L"GroupIcon"))
            pIcon->SetBkImage(bVisible ? strExpanded.GetData() : strCollapsed.GetData());
    // Under a hidden row only the state and the picture change. The rows below get their
    // visibility when an ancestor is opened.
    if (!pNode->data().list_elment->IsVisible() || !pNode->has_children())
        return;
    // The rows of a subtree lie together in the list, so one index range covers the descendants at
    // their different depths.
    const int nFirst = pNode->child(0)->data().list_elment->GetIndex();
    const int nLast = pNode->get_last_child()->data().list_elment->GetIndex();
    for (int i = nFirst; i <= nLast; ++i)
    {
        CControlUI* pRow = parts.list.GetItemAt(i);
        if (!IsListRow(pRow))
            continue;
        Node* n = reinterpret_cast<Node*>(pRow->GetTag());
        if (!n)
            continue;
        // Closing hides the whole range but leaves the open state of nested groups alone, so
        // reopening brings back the same picture.
        if (!bVisible)
        {
            pRow->SetVisible(false);
            continue;
        }
        // Parents come before their children in the list, so the parent's visibility is already up
        // to date here. If an opened group A holds a closed group B with a member M, B appears and
        // M stays hidden.
        Node* p = n->parent();
        const bool bParentOpen = p && p->data().child_visible &&
                                 (p == parts.pRoot || p->data().list_elment->IsVisible());
        pRow->SetVisible(bParentOpen && !n->data().flag2);
    }
}

void ShowCallTypeChoice(CComboUI* pBox)
{
    if (!pBox)
        return;
    CControlUI* pChosen = pBox->GetItemAt(pBox->GetCurSel());
    for (int i = 0; i < pBox->GetCount(); ++i)
    {
        CListLabelElementUI* p = dynamic_cast<CListLabelElementUI*>(pBox->GetItemAt(i));
        if (!p)
            continue;
        const bool bAudio = wcscmp(p->GetName().GetData(), L"Audio") == 0;
        // Both branches set the text and all three pictures, since an item may have been in the
        // other role before the choice changed.
        if (p == pChosen)
        {
            p->SetText(bAudio ? L"<x -1><i res='IDB_PHONE_CONTACT_ICON' restype='png'>"
                              : L"<x -1><i res='IDB_VIDEO_CONTACT_ICON' restype='png'>");
            p->SetNormalImage(L"");
            p->SetHotImage(L"");
            p->SetSelectedItemImage(L"");
            continue;
        }
        p->SetText(L"");
        p->SetNormalImage(bAudio ? L"res='IDB_PHONE_CONTACT_ICON' restype='png' dest='10,6,31,26'"
                                 : L"res='IDB_VIDEO_CONTACT_ICON' restype='png' dest='10,6,31,26'");
        const wchar_t* pszHot = bAudio ? L"res='IDB_PHONE_CONTACT_HOT_ICON' restype='png' dest='9,6,33,30'"
                                       : L"res='IDB_VIDEO_CONTACT_HOT_ICON' restype='png' dest='9,6,33,30'";
        p->SetHotImage(pszHot);
        p->SetSelectedItemImage(pszHot);
    }
}

// Kind 0 offers audio, 1 video and 2 both. Items are added without clearing the box, so it has to
// come in empty.
void FillCallTypeBox(CComboUI* pBox, int nCallKinds, int nPreferredKind)
{
    if (!pBox)
        return;
    if (nCallKinds == 0 || nCallKinds == 2)
        pBox->Add(CallTypeItem(L"Audio", L"res='IDB_PHONE_CONTACT_ICON' restype='png' dest='10,6,31,26'",
                               L"res='IDB_PHONE_CONTACT_HOT_ICON' restype='png' dest='9,6,33,30'",
                               L"res='IDB_PHONE_CONTACT_HOT_ICON' restype='png' dest='9,6,33,30'"));
    if (nCallKinds == 1 || nCallKinds == 2)
        pBox->AddAt(CallTypeItem(L"Video", L"res='IDB_VIDEO_CONTACT_ICON' restype='png' dest='10,6,31,26'",
                                 L"res='IDB_VIDEO_CONTACT_HOT_ICON' restype='png' dest='9,6,33,30'",
                                 L"res='IDB_VIDEO_CONTACT_HOT_ICON' restype='png' dest='9,6,33,30'"),
                    0);
    // With a single kind the only item is at index 0. With both, Video is at 0 and Audio at 1, so
    // preferred kind 1 selects Video and any other value Audio.
    const bool bFirst = nCallKinds == 0 || nCallKinds == 1 || nPreferredKind == 1;
    pBox->SelectItem(bFirst ? 0 : 1, false);
    ShowCallTypeChoice(pBox);
}

CPickNode* PickNodeOf(CControlUI* pRow)
{
    if (!IsListRow(pRow) || !pRow->GetTag())
        return nullptr;
    // Gives null as well when the tag holds a plain Node that is not a CPickNode.
    return dynamic_cast<CPickNode*>(reinterpret_cast<Node*>(pRow->GetTag()));
}
