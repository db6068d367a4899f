// The contact page's history view: the list the history store drives, its
// loading and empty notes, and clicks on its rows.
#include "ContainerUI.h"
#include "chatdialogcontainer/ChatDialogContainer.h"
#include "chatgroup/ChatGroupList.h"
#include "chatgroup/ChatGroupLogic.h"
#include "contact/ContactHistroyLogic.h"
#include "contact/ContactPage.h"
#include "contact/HistroyList.h"
#include "popup/LangText.h"

using LumoraCore::CControlUI;
using LumoraCore::TNotifyUI;

// Connects the history list of the page's layout to the history store, which fills the list itself
// and holds pointers to both list and page. Binding rebuilds the list if records were already
// read, and UnbindHistory must take the pointers back before the page goes away. The view then
// shows a loading note, an empty note or the list, depending on the store. Clicks fold a row's
// details or open the chat it stands for.
void CContactPage::BindHistory()
{
    m_pHistoryList = m_pRoot ? dynamic_cast<CHistroyList*>(m_pRoot->FindSubControl(L"ContactHistroyList")) : nullptr;
    if (!m_pHistoryList)
        return;
    m_pHistoryList->SetAttribute(L"childpadding", L"1");
    CContactHistroyLogic& history = CContactHistroyLogic::Instance();
    history.SetHistoryList(m_pHistoryList);
    history.SetHistoryPage(this);
    // What was read before the page existed.
    if (history.IsHistoryLoaded())
        history.RebuildList();
    UpdateHistoryView(0);
}

// The store's list is cleared only if it is still this page's, so a list bound by someone else
// survives. The page pointer is cleared in any case.
void CContactPage::UnbindHistory()
{
    CContactHistroyLogic& history = CContactHistroyLogic::Instance();
    if (m_pHistoryList && history.GetHistoryList() == m_pHistoryList)
        history.SetHistoryList(nullptr);
    history.SetHistoryPage(nullptr);
    m_pHistoryList = nullptr;
}

void CContactPage::UpdateHistoryView(int bResetHoverRow)
{
    // The hover row is forgotten before the early return, since a stale pointer must go even while
    // the view is hidden.
    if (bResetHoverRow)
        m_pHoverHistoryItem = nullptr;
    if (!m_pRoot || !m_pHistoryList || !m_bHistoryView)
        return;
    CControlUI* pTip = m_pRoot->FindSubControl(L"HistroyTipCt");
    CControlUI* pIcon = m_pRoot->FindSubControl(L"HistroyTipIcon");
    CControlUI* pText = m_pRoot->FindSubControl(L"HistroyTipText");
    const CContactHistroyLogic& history = CContactHistroyLogic::Instance();
    const bool bLoaded = history.IsHistoryLoaded();
    const bool bEmpty = history.GetRecords().empty();
    // Three states come out of two flags: not loaded shows the preparing text without an icon,
    // loaded and empty shows the icon with the empty text, and loaded with records shows the list
    // alone.
    const bool bList = bLoaded && !bEmpty;
    m_pHistoryList->SetVisible(bList);
    if (pTip)
        pTip->SetVisible(!bList);
    if (pIcon)
        pIcon->SetVisible(bLoaded && bEmpty);
    if (pText && !bList)
        pText->SetText(LangText(bLoaded ? L"STRING_CHAT_HISTORY_TIP" : L"STRING_PREPARING_CHAT_HISTORY"));
}

// True for any row of this list, though only rows of kind 0 fold and unfold their children.
bool CContactPage::OnHistoryRowClick(CControlUI* pRow)
{
    if (!m_pHistoryList || !pRow || m_pHistoryList->GetItemIndex(pRow) < 0)
        return false;
    CHistoryNode* pNode = CHistroyList::NodeOf(pRow);
    if (pNode && pNode->Data().byKind == 0)
        m_pHistoryList->SetChildVisible(pNode, !pNode->data().child_visible);
    return true;
}

bool CContactPage::OnHistoryRowActivate(CControlUI* pRow)
{
    if (!m_pHistoryList || !pRow || m_pHistoryList->GetItemIndex(pRow) < 0)
        return false;
    CHistoryNode* pNode = CHistroyList::NodeOf(pRow);
    // A row of another kind or without an id has no chat to open, but the click still counts as
    // taken.
    if (!pNode || pNode->Data().byKind != 0 || pNode->Data().strId.IsEmpty())
        return true;
    const int nType = pNode->Data().nCallType;
    // Type 1 opens a chat with one person; types 3 and 4 open a group's chat, whose failure is
    // passed back to the caller.
    if (nType == 1)
        CChatDialogContainer::Instance().CreateChat(pNode->Data().strId);
    else if (nType == 3 || nType == 4)
        return OpenGroupChatOf(pNode->Data().strId);
    return true;
}

bool CContactPage::OnDelCallHistory(TNotifyUI& msg)
{
    // The pointer is only compared, never followed, so it doesn't matter whether the row still
    // exists.
    if (m_pHoverHistoryItem && msg.wParam == reinterpret_cast<WPARAM>(m_pHoverHistoryItem))
        m_pHoverHistoryItem = nullptr;
    return true;
}

LRESULT CContactPage::OnGroupRecordAdded(WPARAM wParam, LPARAM, bool&)
{
    // A chat group's latest message shows on its row of the chat-group view too.
    const TCallHistoryRecord* pRecord = reinterpret_cast<const TCallHistoryRecord*>(wParam);
    // The room id is read with a bound of 129 characters in case it lacks a terminator. Records
    // without a room are skipped.
    if (m_pGroupList && pRecord && pRecord->szRoomID[0])
        m_pGroupList->SetLastChatInfo(CUIString(pRecord->szRoomID, static_cast<int>(wcsnlen(pRecord->szRoomID, 129))),
                                      *pRecord);
    return 0;
}
