// The contact page's search over its current view, and the history list's
// two right-click menus with their commands.
#include <string.h>

#include <string>

#include "ContainerUI.h"
#include "CorvaneString.h"
#include "MenuElementUI.h"
#include "MenuWnd.h"
#include "ZqvMtImTypes.h"
#include "chatdlg/ChatMsgFields.h"
#include "chatgroup/ChatGroupList.h"
#include "chatgroup/ChatGroupLogic.h"
#include "conference/ConfLogic.h"
#include "contact/ContactHistroyLogic.h"
#include "contact/ContactPage.h"
#include "contact/HistroyList.h"
#include "log/AppLog.h"
#include "mainframe/MtcSeam.h"
#include "mainpanel/PageMenu.h"
#include "organization/ContactGroup.h"
#include "organization/ContactList.h"
#include "organization/ContactLogic.h"
#include "popup/LangText.h"
#include "popup/TipMsgBox.h"

using namespace LumoraCore;

namespace {

// A missing control counts as hidden, so OnSearch can test containers the layout may lack.
bool Shows(const CControlUI* p) { return p && p->IsVisible(); }

void SetVisible(CControlUI* p, bool bShow)
{
    if (p)
        p->SetVisible(bShow);
}

// The name is what OnHistoryMenuCommand dispatches on, and the tag carries the node. A null node
// gives tag 0, which HistoryRowOfTag never matches.
void AddHistoryItem(CMenuWnd* pMenu, LPCWSTR pszName, LPCWSTR pszKey, Node* pTag)
{
    pMenu->AddMenuItem(NewPageMenuItem(pszName, LangText(pszKey), reinterpret_cast<UINT_PTR>(pTag)));
}

// "OK" of an OK/Cancel question titled "Note".
bool ConfirmHistory(LPCWSTR pszKey, HWND hOwner)
{
    return ShowModalMsgBox(LangText(pszKey), LangText(L"STRING_TIP"), 1, hOwner) == 1;
}

}  // namespace

// The tip text control is shared with the search, which writes its "no match" line there.
// Comparing the text separates the two: only the preparing note and the history tip count, so a
// leftover "no match" line is not taken for a note.
bool CContactPage::IsHistoryNoteShown() const
{
    CControlUI* pText = m_pRoot ? m_pRoot->FindSubControl(L"HistroyTipText") : nullptr;
    if (!Shows(pText))
        return false;
    const CUIString strText = pText->GetText().GetData();
    return strText == LangText(L"STRING_PREPARING_CHAT_HISTORY") || strText == LangText(L"STRING_CHAT_HISTORY_TIP");
}

// A nonzero wParam ends the search; otherwise lParam points to the key, and null counts as an
// empty one. The visible container picks what is searched: contacts, then history, then chat
// groups. bHandled is set only by a search that reached its view, not by clearing.
LRESULT CContactPage::OnSearch(WPARAM wParam, LPARAM lParam, bool& bHandled)
{
    if (!m_pRoot)
        return 0;
    const bool bClear = wParam != 0;
    // A hidden page skips a search but still obeys a clear, or it would come back later with its
    // old filter on.
    if (!bClear && !m_pRoot->IsVisible())
        return 1;
    CControlUI* pContactTip = m_pRoot->FindSubControl(L"ContactTipCt");
    CControlUI* pHistoryTip = m_pRoot->FindSubControl(L"HistroyTipCt");
    CContactHistroyLogic& history = CContactHistroyLogic::Instance();
    if (bClear)
    {
        // Clearing resets contacts, chat groups and history together, because the view may have
        // been switched since the search began.
        CContactLogic::Instance().SetSearchMode(false);
        SetVisible(pContactTip, false);
        SetVisible(m_pList, true);
        FlashLauncherContacts();
        CChatGroupLogic::Instance().SetSearchMode(false);
        UpdateChatGroupPageState();
        // While a history note is up, the tip and the list stay as they are, and the history's
        // search mode is left alone too.
        if (IsHistoryNoteShown())
            return 1;
        history.SetSearchMode(false);
        SetVisible(pHistoryTip, false);
        SetVisible(m_pHistoryList, true);
        return 0;
    }
    const CUIString strKey = lParam ? reinterpret_cast<const wchar_t*>(lParam) : L"";
    if (Shows(m_pContactContainer))
    {
        CContactLogic& model = CContactLogic::Instance();
        model.SetSearchMode(true);
        const bool bFound = model.SearchContacts(strKey);
        SetVisible(pContactTip, !bFound);
        SetVisible(m_pList, bFound);
        // With no contact found, the tip may offer to dial the typed text itself; both call
        // buttons follow IsCallableSearchKey, so they appear or vanish together.
        if (!bFound)
        {
            const bool bCallable = IsCallableSearchKey(strKey);
            SetVisible(m_pRoot->FindSubControl(L"AudioCallBySearch"), bCallable);
            SetVisible(m_pRoot->FindSubControl(L"VideoCallBySearch"), bCallable);
        }
        FlashLauncherContacts();
        bHandled = true;
        return 1;
    }
    if (Shows(m_pHistoryContainer))
    {
        // A note must not be overwritten by "no match", so the search stops before touching the
        // tip. bHandled stays as it came in.
        if (IsHistoryNoteShown())
            return 1;
        bHandled = true;
        // History that is not loaded yet is not searched, as an empty result would wrongly read as
        // "no match"; the message still counts as handled.
        if (!history.IsHistoryLoaded())
            return 1;
        history.SetSearchMode(true);
        if (history.SearchRecord(strKey))
        {
            SetVisible(pHistoryTip, false);
            SetVisible(m_pHistoryList, true);
        }
        else
        {
            SetVisible(m_pRoot->FindSubControl(L"HistroyTipIcon"), true);
            if (CControlUI* pText = m_pRoot->FindSubControl(L"HistroyTipText"))
                pText->SetText(LangText(L"STRING_NO_MATCH_RESULT"));
            SetVisible(pHistoryTip, true);
        }
        return 1;
    }
    if (Shows(m_pChatGroupContainer))
    {
        // The view is first put into its "found" state, which undoes an earlier miss; the branch
        // below turns it round if this key finds nothing.
        SetVisible(m_pGroupList, true);
        SetVisible(m_pChatGroupTipCt, false);
        CChatGroupLogic& groups = CChatGroupLogic::Instance();
        groups.SetSearchMode(true);
        if (!groups.SearchChatGroup(strKey))
        {
            if (m_pChatGroupTipNoteText)
            {
                m_pChatGroupTipNoteText->SetText(LangText(L"STRING_NO_MATCH_RESULT"));
                m_pChatGroupTipNoteText->SetToolTip(LangText(L"STRING_NO_MATCH_RESULT"));
            }
            // The tip is shared with another use that offers creating a group; that button has no
            // place under a failed search.
            SetVisible(m_pBtnCreateOneGroup, false);
            SetVisible(m_pGroupList, false);
            SetVisible(m_pChatGroupTipCt, true);
        }
        bHandled = true;
        return 1;
    }
    return 0;
}

// The entries concern the whole list, so they carry no node. "ClearHistory" works with tag 0
// because its command never looks up a row.
CMenuWnd* CContactPage::ShowHistoryFilterMenu()
{
    CMenuWnd* pMenu = NewMenu();
    if (!pMenu)
        return nullptr;
    AddHistoryItem(pMenu, L"ShowAllRecord", L"STRING_ALL_RECORD", nullptr);
    AddHistoryItem(pMenu, L"ShowTodayRecord", L"STRING_TODAY", nullptr);
    AddHistoryItem(pMenu, L"ShowYestodayRecord", L"STRING_LAST_DAY", nullptr);
    AddHistoryItem(pMenu, L"ShowThisWeekRecord", L"STRING_LAST_WEEK", nullptr);
    pMenu->AddMenuItem(NewPageMenuSeparator());
    AddHistoryItem(pMenu, L"ClearHistory", L"STRING_CLEAR_HISTORY_MSG", nullptr);
    return pMenu;
}

// Builds the menu for one row. A row with nonzero byKind gets a single delete entry; a record row
// gets entries by its call type. Null comes back when the node is no history node, when a type 1
// row finds no contact groups, or when no menu could be made.
CMenuWnd* CContactPage::ShowHistoryRowMenu(Node* pNode)
{
    CHistoryNode* pRow = dynamic_cast<CHistoryNode*>(pNode);
    if (!pRow)
        return nullptr;
    if (pRow->Data().byKind != 0)
    {
        CMenuWnd* pMenu = NewMenu();
        if (pMenu)
            AddHistoryItem(pMenu, L"DelHistoryDetail", L"STRING_DEL_HISTORY_MSG", pNode);
        return pMenu;
    }
    // Fills the m_bNo... flags that the EnableMenuItem calls at the end read, so nothing in
    // between may run another state update.
    UpdateHistoryOperateState(pNode);
    const int nType = pRow->Data().nCallType;
    const std::vector<CContactGroup*>& vecGroups = CContactLogic::Instance().GetGroupList();
    if (nType == 1 && vecGroups.empty())
        return nullptr;
    CMenuWnd* pMenu = NewMenu();
    if (!pMenu || nType == 2)
        return pMenu;
    if (nType == 1)
    {
        AddHistoryItem(pMenu, L"VideoCallHistory", L"STRING_VIDEO_CALL", pNode);
        AddHistoryItem(pMenu, L"AudioCallHistory", L"STRING_AUDIO_CALL", pNode);
        AddHistoryItem(pMenu, L"MsgManger", L"STRING_MSG_MGR", pNode);
        CMenuElementUI* pAdd = NewPageMenuParent(L"AddContactTo", LangText(L"STRING_ADD_CONTACT_TO"));
        // The parent node's text is compared with the group ids, and the group that equals it is
        // left out of the submenu. A row without a parent gives an empty string, and then no group
        // is skipped.
        const CUIString strParent = pNode->parent() ? pNode->parent()->data().text.GetData() : L"";
        for (CContactGroup* g : vecGroups)
        {
            if (!strParent.IsEmpty() && g->GetId() == strParent)
                continue;
            // The entry's name is the group's id, not a fixed command word; OnHistoryMenuCommand
            // recognises it through HasGroupSn and uses it as the target group.
            CMenuElementUI* pSub = NewPageMenuItem(g->GetId(), g->GetName(), reinterpret_cast<UINT_PTR>(pNode));
            pSub->SetInternVisible(false);
            pAdd->Add(pSub);
        }
        pMenu->AddMenuItem(pAdd);
    }
    else
    {
        AddHistoryItem(pMenu, L"SendChatGroupMsg", L"STRING_SEND_GROUP_MSG", pNode);
        AddHistoryItem(pMenu, L"MsgManger", L"STRING_MSG_MGR", pNode);
    }
    AddHistoryItem(pMenu, L"DelHistoryMsg", L"STRING_DEL_HISTORY_MSG", pNode);
    AddHistoryItem(pMenu, L"ClearHistory", L"STRING_CLEAR_HISTORY_MSG", pNode);
    // Entries must exist before they can be enabled or disabled. Unlike the hover panel, the menu
    // keeps a forbidden entry and disables it: during a one-to-one call both call entries stay
    // listed but cannot be chosen.
    if (nType == 1)
    {
        pMenu->EnableMenuItem(L"VideoCallHistory", !m_bNoVideoCall);
        pMenu->EnableMenuItem(L"AudioCallHistory", !m_bNoAudioCall);
        pMenu->EnableMenuItem(L"AddContactTo", !m_bNoContactEdit);
    }
    else
        pMenu->EnableMenuItem(L"SendChatGroupMsg", !m_bNoChat);
    return pMenu;
}

// A click on the list itself opens the filter menu, a click on one of its rows that row's menu.
// Senders outside the list, or a hidden list, give false. True only says that the click was in the
// list, even if no menu came up.
bool CContactPage::OnHistoryRightClick(CControlUI* pSender)
{
    if (!m_pHistoryList || !m_pHistoryList->IsVisible() || !pSender)
        return false;
    if (pSender == m_pHistoryList)
        ShowHistoryFilterMenu();
    else if (m_pHistoryList->GetItemIndex(pSender) >= 0)
        ShowHistoryRowMenu(CHistroyList::NodeOf(pSender));
    else
        return false;
    return true;
}

// Turns a menu entry's tag back into a row by searching the list for it. Null means the tag is 0,
// no row has it now, or the row found is of another kind: a tag that now belongs to a detail row
// gives null when kind 0 is asked for.
CHistoryNode* CContactPage::HistoryRowOfTag(UINT_PTR tag, BYTE byKind) const
{
    // Compared before it is read: the row may have gone while the menu was open.
    for (int i = 0; tag && m_pHistoryList && i < m_pHistoryList->GetCount(); ++i)
        if (m_pHistoryList->GetItemAt(i)->GetTag() == tag)
        {
            CHistoryNode* pNode = CHistroyList::NodeOf(m_pHistoryList->GetItemAt(i));
            return pNode && pNode->Data().byKind == byKind ? pNode : nullptr;
        }
    return nullptr;
}

// Dispatches on the entry's name. A known command returns true even if the user declined the
// question or the row is gone; false is kept for names this page does not know.
bool CContactPage::OnHistoryMenuCommand(CControlUI* pItem)
{
    if (!pItem)
        return false;
    const CUIString strName = pItem->GetName().GetData();
    auto is = [&](const wchar_t* pszCommand) { return strName == pszCommand; };
    CContactHistroyLogic& history = CContactHistroyLogic::Instance();
    const UINT_PTR tag = pItem->GetTag();
    if (is(L"ClearHistory"))
    {
        if (ConfirmHistory(L"STRING_CLEAR_ALL_HISTORY", m_hOwner))
        {
            history.ClearAllRecord(true);
            // The remembered row belongs to the list just cleared; left in place, the next mouse
            // enter would try to remove a panel from it.
            m_pHoverHistoryItem = nullptr;
        }
    }
    else if (is(L"ShowAllRecord") || is(L"ShowTodayRecord") || is(L"ShowYestodayRecord") ||
             is(L"ShowThisWeekRecord"))
    {
        // The four entry names double as the filter types, so renaming an entry means changing the
        // history logic as well.
        history.SetShowRecordType(strName);
        CControlUI* pTip = m_pRoot ? m_pRoot->FindSubControl(L"HistroyTipCt") : nullptr;
        SetVisible(pTip, false);
    }
    else if (is(L"DelHistoryDetail"))
    {
        CHistoryNode* pDetail = HistoryRowOfTag(tag, 1);
        if (pDetail && ConfirmHistory(L"STRING_CONFIRM_DEL_HISTORY_UNRECOVER", m_hOwner))
        {
            // The answer took a while: the row is looked up again.
            if ((pDetail = HistoryRowOfTag(tag, 1)) != nullptr)
            {
                // A copy, so that the id and number handed to the deletion do not live in the node
                // that may go with it.
                const THistoryNodeData d = pDetail->Data();
                history.DeleteHistoryRecord(d.nCallMode, d.strId, d.strNumber, pDetail->data().text.GetData());
            }
        }
    }
    else if (is(L"VideoCallHistory") || is(L"AudioCallHistory"))
    {
        CHistoryNode* pGroup = HistoryRowOfTag(tag, 0);
        // No row means no lookup of the conference logic and no call. The comparison supplies the
        // audio argument: true for "AudioCallHistory", false for the video entry.
        if (CConfLogic* pConf = pGroup ? CConfLogic::Instance() : nullptr)
            pConf->MakeCall(pGroup->Data().strNumber, is(L"AudioCallHistory"), 0, 1);
    }
    else if (is(L"MsgManger"))
    {
        if (CHistoryNode* pGroup = HistoryRowOfTag(tag, 0))
        {
            const int nType = pGroup->Data().nCallType;
            // Call types 2 to 4 pass 1 and all others 0: a type 3 row gives 1, a type 1 row gives
            // 0.
            PostDeferredAction(DEFERRED_OPEN_MSG_MANAGER, nType >= 2 && nType <= 4 ? 1 : 0, pGroup->Data().strId);
        }
    }
    else if (is(L"DelHistoryMsg"))
    {
        // Looked up before the question, so that nobody is asked about a row that has vanished,
        // and again after it, as the list may change while the box is open.
        if (HistoryRowOfTag(tag, 0) && ConfirmHistory(L"STRING_CONFIRM_DEL_HISTORY", m_hOwner))
            if (CHistoryNode* pGroup = HistoryRowOfTag(tag, 0))
            {
                const THistoryNodeData d = pGroup->Data();
                // A person's records are deleted by number and id together, all other types by the
                // id alone.
                if (d.nCallType == 1)
                    history.DeletePersonRecord(d.strNumber, d.strId);
                else
                    history.DeleteRoomRecord(d.strId);
            }
    }
    else if (is(L"SendChatGroupMsg"))
    {
        if (CHistoryNode* pGroup = HistoryRowOfTag(tag, 0))
            PostDeferredAction(DEFERRED_OPEN_GROUP_CHAT, 1, pGroup->Data().strId);
    }
    else if (CContactLogic::Instance().HasGroupSn(strName))
    {
        // Reached only when no fixed command matched, since group ids are data; strName is here
        // the id of the group to add the row's contact to.
        if (CHistoryNode* pGroup = HistoryRowOfTag(tag, 0))
            AddHistoryContactTo(pGroup->Data().strId, strName);
    }
    else
        return false;
    return true;
}

// Adds the account behind a history row to a contact group. It starts from the details the contact
// module has for the key and falls back to a bare entry made of the jid.
void CContactPage::AddHistoryContactTo(const CUIString& strKey, const CUIString& strGroupSn)
{
    IMtcSeam& seam = GetMtcSeam();
    const std::string key = ToUtf8(static_cast<const wchar_t*>(strKey));
    tagTImMemberInfo_Api tContact;
    memset(&tContact, 0, sizeof(tContact));
    const int nFound = key.empty() ? 0 : seam.GetContactInfo(key.c_str(), &tContact);
    // Results 0 and 1 both count as "no details". An empty key is not looked up at all and lands
    // here as 0, where the missing '@' then rejects it.
    if (nFound == 0 || nFound == 1)
    {
        // Unknown to the contact module: only a jid can be added as it is.
        memset(&tContact, 0, sizeof(tContact));
        // The length must be below the array size: with an array of N bytes at most N - 1 are
        // copied, and the byte left from the memset ends the string.
        if (key.find('@') == std::string::npos || key.size() >= sizeof(tContact.achJid))
        {
            CUIString strLine;
            strLine.Format(L"[CContactPage::AddHistoryContactTo] no account for the row \"%s\": nothing added",
                           static_cast<const wchar_t*>(strKey));
            WriteHistoryLog(strLine);
            return;
        }
        memcpy(tContact.achJid, key.data(), key.size());
        tContact.dwContactType = 1;
    }
    // Details that were found may carry the serial number of an existing entry, so it is wiped,
    // and the group field is then set to the chosen group before the contact is added.
    memset(tContact.achMemberSn, 0, sizeof(tContact.achMemberSn));
    PutUtf8Field(tContact.achGroupSn, static_cast<const wchar_t*>(strGroupSn));
    seam.AddContact(&tContact);
}
