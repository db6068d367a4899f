// The right-click menus of the contacts tab's contact list: which one a
// click opens, and their items, sub-menus, tags and greyed entries.
#include <string.h>

#include <set>
#include <string>

#include "ControlUI.h"
#include "CorvaneString.h"
#include "MenuElementUI.h"
#include "MenuWnd.h"
#include "PaintManagerUI.h"
#include "ZqvMtImTypes.h"
#include "contact/ContactPage.h"
#include "contact/ContactRowKeys.h"
#include "mainframe/MtcSeam.h"
#include "mainpanel/PageMenu.h"
#include "organization/BaseContact.h"
#include "organization/ContactGroup.h"
#include "organization/ContactList.h"
#include "organization/ContactLogic.h"
#include "popup/LangText.h"

using namespace LumoraCore;

namespace {

const int kContactMenuMaxHeight = 550;
// The sn of the recent contacts' group. Right-clicks on that group or on its contacts get menus of
// their own, and the group is left out wherever a contact is to be moved or copied.
const wchar_t kRecentSn[] = L"999";

// The row the command acts on travels as a raw node address in the item's tag; a null pTag gives a
// tag of 0. The tag does not keep the node alive.
CMenuElementUI* NewContactMenuItem(LPCWSTR pszName, LPCWSTR pszText, Node* pTag)
{
    return NewPageMenuItem(pszName, pszText, reinterpret_cast<UINT_PTR>(pTag));
}

void AddContactMenuItem(CMenuWnd* pMenu, LPCWSTR pszName, LPCWSTR pszKey, Node* pTag = nullptr)
{
    pMenu->AddMenuItem(NewContactMenuItem(pszName, LangText(pszKey), pTag));
}

CMenuElementUI* NewContactMenuParent(LPCWSTR pszName, LPCWSTR pszKey)
{
    return NewPageMenuParent(pszName, LangText(pszKey));
}

// A sub-item shows only in its parent's sub-menu.
void AddContactSubItem(CMenuElementUI* pParent, CControlUI* pSub)
{
    pSub->SetInternVisible(false);
    pParent->Add(pSub);
}

// One sub-item per group but the skipped ones: named by sn, its family in
// the user data.
void AddGroupSubItems(CMenuElementUI* pParent, const std::vector<CContactGroup*>& vecGroups, LPCWSTR pszFamily,
                      Node* pTag, const CUIString& strSkipSn, bool bSkipRecent)
{
    for (CContactGroup* g : vecGroups)
    {
        const CUIString& strSn = g->GetId();
        // An empty strSkipSn skips nothing, which the recent contacts' menu relies on.
        if (!strSkipSn.IsEmpty() && strSn.CompareNoCase(strSkipSn) == 0)
            continue;
        // Needed when vecGroups comes straight from GetGroupList; a caller that passes
        // GetGroupsExceptRecent can leave bSkipRecent false.
        if (bSkipRecent && strSn.CompareNoCase(kRecentSn) == 0)
            continue;
        // The name is the target group's sn, so a move and a copy sub-item for group 7 are both
        // named 7. The family set below is what tells the two commands apart, and dropping it
        // would make them look alike.
        CMenuElementUI* pSub = NewContactMenuItem(strSn, g->GetName(), pTag);
        pSub->SetUserData(pszFamily);
        AddContactSubItem(pParent, pSub);
    }
}

// Calls first, then chat unless the contact is only a number.
void AddContactMenuHead(CMenuWnd* pMenu, Node* pNode, bool bChat)
{
    AddContactMenuItem(pMenu, L"VideoCall", L"STRING_VIDEO_CALL", pNode);
    AddContactMenuItem(pMenu, L"AudioCall", L"STRING_AUDIO_CALL", pNode);
    if (bChat)
    {
        AddContactMenuItem(pMenu, L"SendContactMsg", L"STRING_SEND_GROUP_MSG", pNode);
        AddContactMenuItem(pMenu, L"MsgManger", L"STRING_MSG_MGR", pNode);
    }
}

// Removal, adding and, but for a number, the details.
void AddContactMenuTail(CMenuWnd* pMenu, Node* pNode, bool bDetails)
{
    AddContactMenuItem(pMenu, L"DelContact", L"STRING_DEL_CONTACT", pNode);
    pMenu->AddMenuItem(NewPageMenuSeparator());
    AddContactMenuItem(pMenu, L"AddContact", L"STRING_ADD_CONTACT", pNode);
    AddContactMenuItem(pMenu, L"AddContactGroup", L"STRING_ADD_CONTACT_GROUP");
    if (bDetails)
    {
        pMenu->AddMenuItem(NewPageMenuSeparator());
        AddContactMenuItem(pMenu, L"ViewDetailInfo", L"STRING_VIEW_DETAIL_INFO", pNode);
    }
}

}  // namespace

CMenuWnd* CContactPage::NewMenu()
{
    return OpenPageMenu(m_pManager, m_hOwner);
}

// Picks the menu from three things in turn: where the click fell, whether the row is a group, and
// how many rows are selected. With three rows selected, a click on an ordinary group gives the
// adding menu and a click on a contact gives the multi-select menu; with one row selected they
// give the group's and the contact's full menus.
CMenuWnd* CContactPage::ShowMenuForRow(CControlUI* pRow)
{
    if (!m_pList)
        return nullptr;
    if (!pRow || pRow == m_pList)
        return ShowContactTypeMenu();
    Node* pNode = reinterpret_cast<Node*>(pRow->GetTag());
    // The tag is used as a node only once the control proves to be a row of this list, since other
    // controls may carry other values in it.
    if (!pNode || m_pList->GetItemIndex(pRow) < 0)
        return nullptr;
    const size_t nSelected = m_pList->GetSelectItems().size();
    if (pNode->folder())
    {
        // Tested before the selection count, so the recent group's header keeps its own menu
        // however many rows are selected.
        if (ContactRowKey(pNode) == kRecentSn)
            return ShowRecentGroupMenu(pNode);
        return nSelected > 1 ? ShowGroupAddMenu(pNode) : ShowGroupMenu(pNode);
    }
    if (ContactRowGroupKey(pNode) == kRecentSn && nSelected <= 1)
        return ShowRecentContactMenu(pNode);
    return nSelected > 1 ? ShowMultiSelectMenu() : ShowContactMenu(pNode);
}

// Returns true once the click belongs to the contact list, even if no menu came up; false lets
// Notify offer the click to the history list.
bool CContactPage::OnRightButtonUp(TNotifyUI& msg)
{
    if (!m_pList || !m_pList->IsVisible())
        return false;
    CControlUI* pSender = msg.pOrigSender ? msg.pOrigSender : msg.pSender;
    if (pSender != m_pList && (!pSender || m_pList->GetItemIndex(pSender) < 0))
        return false;
    ShowMenuForRow(pSender);
    return true;
}

bool CContactPage::OnSubContactButton(TNotifyUI&)
{
    ShowContactTypeMenu();
    return true;
}

CMenuWnd* CContactPage::ShowContactTypeMenu()
{
    CMenuWnd* pMenu = NewMenu();
    if (!pMenu)
        return nullptr;
    CMenuElementUI* pType = NewContactMenuParent(L"ShowType", L"STRING_SHOW_CONTACT_TYPE");
    AddContactSubItem(pType, NewContactMenuItem(L"ShowAllContact", LangText(L"STRING_ALL_CONTACT"), nullptr));
    AddContactSubItem(pType, NewContactMenuItem(L"ShowOnline", LangText(L"STRING_CURRENT_ONLINE"), nullptr));
    AddContactSubItem(pType, NewPageMenuSeparator());
    for (CContactGroup* g : CContactLogic::Instance().GetGroupList())
        AddContactSubItem(pType, NewContactMenuItem(g->GetId(), g->GetName(), nullptr));
    pMenu->AddMenuItem(pType);
    AddContactMenuItem(pMenu, L"AddContact", L"STRING_ADD_CONTACT");
    AddContactMenuItem(pMenu, L"AddContactGroup", L"STRING_ADD_CONTACT_GROUP");
    pMenu->AddMenuItem(NewPageMenuSeparator());
    AddContactMenuItem(pMenu, L"CreateConf", L"STRING_CREATE_MLITICONF");
    return pMenu;
}

CMenuWnd* CContactPage::ShowGroupAddMenu(Node*)
{
    CMenuWnd* pMenu = NewMenu();
    if (!pMenu)
        return nullptr;
    AddContactMenuItem(pMenu, L"AddContact", L"STRING_ADD_CONTACT");
    AddContactMenuItem(pMenu, L"AddContactGroup", L"STRING_ADD_CONTACT_GROUP");
    return pMenu;
}

// The items a group row's menu and the recent group's menu share.
void CContactPage::AddGroupItems(CMenuWnd* pMenu, Node* pNode)
{
    AddContactMenuItem(pMenu, L"AddContact", L"STRING_ADD_CONTACT");
    AddContactMenuItem(pMenu, L"AddContactGroup", L"STRING_ADD_CONTACT_GROUP");
    pMenu->AddMenuItem(NewPageMenuSeparator());
    AddContactMenuItem(pMenu, L"GroupChat", L"STRING_GROUP_CHAT", pNode);
    AddContactMenuItem(pMenu, L"GroupCall", L"STRING_GROUP_CALL", pNode);
    // Greyed rather than left out, and decided when the menu opens: a later change of readiness
    // does not reach an open menu.
    if (!GetMtcSeam().IsGroupCallReady())
        pMenu->EnableMenuItem(L"GroupCall", false);
}

CMenuWnd* CContactPage::ShowGroupMenu(Node* pNode)
{
    if (!pNode)
        return nullptr;
    CMenuWnd* pMenu = NewMenu();
    if (!pMenu)
        return nullptr;
    AddGroupItems(pMenu, pNode);
    const ContactGroupNode* pGroup = dynamic_cast<const ContactGroupNode*>(pNode);
    const CStdString strName = pGroup ? pGroup->strName : CStdString();
    // The group of ungrouped contacts is known by its name in the current language, not by an sn,
    // so the name stored in the node must come from the same text.
    if (strName != LangText(L"STRING_UNGROUPED_CONTACT_GROUP"))
    {
        AddContactMenuItem(pMenu, L"RenameGroup", L"STRING_RENAME_GROUP", pNode);
        AddContactMenuItem(pMenu, L"DelGroup", L"STRING_DEL_GROUP", pNode);
    }
    return pMenu;
}

CMenuWnd* CContactPage::ShowRecentGroupMenu(Node* pNode)
{
    if (!pNode)
        return nullptr;
    CMenuWnd* pMenu = NewMenu();
    if (!pMenu)
        return nullptr;
    AddGroupItems(pMenu, pNode);
    AddContactMenuItem(pMenu, L"ClearRecentContact", L"STRING_CLEAR_RCONTACT");
    return pMenu;
}

// Builds the full menu of one contact: the contact's kind is asked of the middleware first,
// because it decides whether chat and details are offered, then the items go in and what the row
// forbids is greyed.
CMenuWnd* CContactPage::ShowContactMenu(Node* pNode)
{
    if (!pNode)
        return nullptr;
    const CUIString strKey = ContactRowKey(pNode);
    const CUIString strGroupKey = ContactRowGroupKey(pNode);
    // Only the middleware's contact type counts: 2 is a phone contact.
    bool bPhone = false;
    CContactLogic& model = CContactLogic::Instance();
    if (CBaseContact* pContact = model.FindContact(strGroupKey, strKey))
    {
        tagTImMemberInfo_Api tInfo;
        // Cleared so that a lookup which finds nothing and leaves tInfo alone gives type 0, and
        // the contact then counts as no phone contact.
        memset(&tInfo, 0, sizeof(tInfo));
        char achKey[128] = {};
        ContactPutUtf8Field(achKey, sizeof(achKey), strKey);
        // The model's type picks the lookup, by number or by jid; it does not settle bPhone. A
        // contact of type 2 in the model whose middleware record says another type keeps its chat
        // items.
        if (pContact->GetContactType() == 2)
            GetMtcSeam().FindContactByNumber(achKey, &tInfo);
        else
            GetMtcSeam().GetContactInfo(achKey, &tInfo);
        bPhone = tInfo.dwContactType == 2;
    }
    CMenuWnd* pMenu = NewMenu();
    if (!pMenu)
        return nullptr;
    pMenu->SetMaxHeight(kContactMenuMaxHeight);
    AddContactMenuHead(pMenu, pNode, !bPhone);
    AddContactMenuItem(pMenu, L"RenameContact", L"STRING_MODIFY_MARK", pNode);
    const std::vector<CContactGroup*>& vecGroups = model.GetGroupList();
    CMenuElementUI* pMove = NewContactMenuParent(L"MoveContact", L"STRING_REMOVE_CONTACT_TO");
    // With groups 999, 5 and 7 and a contact of group 5, both sub-menus offer just group 7: its
    // own group and the recent one are skipped.
    AddGroupSubItems(pMove, vecGroups, L"MoveContact", pNode, strGroupKey, true);
    pMenu->AddMenuItem(pMove);
    CMenuElementUI* pCopy = NewContactMenuParent(L"CopyContact", L"STRING_COPY_CONTACT_TO");
    AddGroupSubItems(pCopy, vecGroups, L"CopyContact", pNode, strGroupKey, true);
    pMenu->AddMenuItem(pCopy);
    AddContactMenuTail(pMenu, pNode, !bPhone);
    // Comes last because items are greyed by name and must be in the menu by then.
    GreyContactItems(pMenu, true);
    return pMenu;
}

CMenuWnd* CContactPage::ShowRecentContactMenu(Node* pNode)
{
    if (!pNode)
        return nullptr;
    CMenuWnd* pMenu = NewMenu();
    if (!pMenu)
        return nullptr;
    AddContactMenuHead(pMenu, pNode, true);
    CMenuElementUI* pCopy = NewContactMenuParent(L"CopyContact", L"STRING_COPY_CONTACT_TO");
    // No own group to skip: the contact is listed under 999, which bSkipRecent drops, so groups
    // that already hold it are offered too.
    AddGroupSubItems(pCopy, CContactLogic::Instance().GetGroupList(), L"CopyContact", pNode, CUIString(), true);
    pMenu->AddMenuItem(pCopy);
    AddContactMenuTail(pMenu, pNode, true);
    GreyContactItems(pMenu, false);
    return pMenu;
}

// What the row allows greys the rest; the recent contacts' menu has no
// mark name and no move.
void CContactPage::GreyContactItems(CMenuWnd* pMenu, bool bMarkAndMove)
{
    if (m_bNoVideoCall)
        pMenu->EnableMenuItem(L"VideoCall", false);
    if (m_bNoAudioCall)
        pMenu->EnableMenuItem(L"AudioCall", false);
    if (m_bNoChat)
        pMenu->EnableMenuItem(L"SendContactMsg", false);
    if (!m_bNoContactEdit)
        return;
    if (bMarkAndMove)
        for (const wchar_t* n : {L"RenameContact", L"MoveContact"})
            pMenu->EnableMenuItem(n, false);
    for (const wchar_t* n : {L"CopyContact", L"DelContact", L"AddContact", L"AddContactGroup"})
        pMenu->EnableMenuItem(n, false);
}

CMenuWnd* CContactPage::ShowMultiSelectMenu()
{
    if (!m_pList)
        return nullptr;
    const std::vector<CContactGroup*> vecGroups = CContactLogic::Instance().GetGroupsExceptRecent();
    std::set<int> setSelected = m_pList->GetSelectItems();
    // The group that holds the whole selection, if one does: the first group
    // with a selected contact decides.
    CUIString strCommonSn;
    for (CContactGroup* g : vecGroups)
    {
        size_t nIn = 0;
        for (int i : setSelected)
        {
            CControlUI* pRow = m_pList->GetItemAt(i);
            Node* pNode = pRow ? reinterpret_cast<Node*>(pRow->GetTag()) : nullptr;
            if (pNode && !pNode->has_children() && ContactRowGroupKey(pNode) == g->GetId())
                ++nIn;
        }
        if (nIn == 0)
            continue;
        // Three selected contacts of group 5 give nIn 3 of 3, and group 5 is left out as a target.
        // Two of group 5 and one of group 7 stop at group 5 with 2 of 3, so the sn stays empty and
        // all of vecGroups is offered.
        if (nIn == setSelected.size())
            strCommonSn = g->GetId();
        break;
    }
    CMenuWnd* pMenu = NewMenu();
    if (!pMenu)
        return nullptr;
    AddContactMenuItem(pMenu, L"DelSelectContact", L"STRING_DEL_SELECT_CONTACT");
    // One recent contact among the selected is enough to drop the move; copying stays possible.
    if (!IsRecentContactSelected())
    {
        CMenuElementUI* pMove = NewContactMenuParent(L"MoveSelectContact", L"STRING_MOVE_SELECT_CONTACT");
        // No node goes into the tag, as the command works on the list's selection; the recent
        // group is already out of vecGroups, hence false.
        AddGroupSubItems(pMove, vecGroups, L"MoveSelectContact", nullptr, strCommonSn, false);
        pMenu->AddMenuItem(pMove);
    }
    CMenuElementUI* pCopy = NewContactMenuParent(L"CopySelectContact", L"STRING_COPY_SELECT_CONTACT");
    AddGroupSubItems(pCopy, vecGroups, L"CopySelectContact", nullptr, strCommonSn, false);
    pMenu->AddMenuItem(pCopy);
    return pMenu;
}

// Headers with children and rows without a node are passed over, and an empty selection gives
// false.
bool CContactPage::IsRecentContactSelected()
{
    if (!m_pList)
        return false;
    for (int i : m_pList->GetSelectItems())
    {
        CControlUI* pRow = m_pList->GetItemAt(i);
        Node* pNode = pRow ? reinterpret_cast<Node*>(pRow->GetTag()) : nullptr;
        if (pNode && !pNode->has_children() && ContactRowGroupKey(pNode).CompareNoCase(kRecentSn) == 0)
            return true;
    }
    return false;
}
