// The conference tab's right-click menus: joining a meeting, and the
// meeting history's filter, conference and call menus, with their commands.
#include "ControlUI.h"
#include "MenuElementUI.h"
#include "MenuWnd.h"
#include "UIListDefineBase.h"
#include "confpage/ConferencePage.h"
#include "contact/HistroyList.h"
#include "mainpanel/PageMenu.h"
#include "meeting/MeetingHistoryLogic.h"
#include "meeting/MeetingListLogic.h"
#include "popup/LangText.h"
#include "video/LiveState.h"

using namespace LumoraCore;

namespace {

// A row's item carries a copy of the row's key, never the row: the list may be rebuilt while the menu is open
// (a call ends, the ten-minute refresh), and the command then acts on the key the user chose.
void AddItem(CMenuWnd* pMenu, LPCWSTR pszName, LPCWSTR pszKey, Node* pRow = nullptr)
{
    CMenuElementUI* pItem = NewPageMenuItem(pszName, LangText(pszKey), pRow ? 1 : 0);
    if (pRow)
        pItem->SetUserData(pRow->data().text.GetData());
    pMenu->AddMenuItem(pItem);
}

CControlUI* NewSeparator()
{
    CControlUI* p = new CControlUI();
    p->SetName(L"Separator");
    p->SetFixedHeight(1);
    p->SetBkImage(L"res='IDB_MENU_SEPERATOR_LINE' restype='png'");
    return p;
}

bool Is(CControlUI* pItem, LPCWSTR pszName) { return pItem->GetName().CompareNoCase(pszName) == 0; }

// The key of the item's row; false for an item of no row.
bool RowKey(CControlUI* pItem, CUIString& strKey)
{
    if (!pItem->GetTag())
        return false;
    strKey = pItem->GetUserData().GetData();
    return !strKey.IsEmpty();
}

}  // namespace

CMenuWnd* CConferencePage::ShowJoinMeetingMenu(Node* pNode)
{
    CMenuWnd* pMenu = OpenPageMenu(m_pManager, m_hOwner);
    if (!pMenu)
        return nullptr;
    AddItem(pMenu, L"VideoCallConf", L"STRING_VIDEO_JOIN_CONF", pNode);
    AddItem(pMenu, L"AudioCallConf", L"STRING_AUDIO_JOIN_CONF", pNode);
    return pMenu;
}

CMenuWnd* CConferencePage::ShowHistoryFilterMenu()
{
    CMenuWnd* pMenu = OpenPageMenu(m_pManager, m_hOwner);
    if (!pMenu)
        return nullptr;
    AddItem(pMenu, L"ShowAllRecord", L"STRING_ALL_RECORD");
    AddItem(pMenu, L"ShowTodayRecord", L"STRING_TODAY");
    AddItem(pMenu, L"ShowYestodayRecord", L"STRING_LAST_DAY");
    AddItem(pMenu, L"ShowThisWeekRecord", L"STRING_LAST_WEEK");
    pMenu->AddMenuItem(NewSeparator());
    AddItem(pMenu, L"ClearHistoryMsg", L"STRING_CLEAR_HISTORY_MSG");
    return pMenu;
}

CMenuWnd* CConferencePage::ShowHistoryItemMenu(CControlUI* pRow)
{
    CHistoryNode* pNode = CHistroyList::NodeOf(pRow);
    if (!dynamic_cast<CHistroyList*>(m_pHistoryList) || !pNode)
        return nullptr;
    CMenuWnd* pMenu = OpenPageMenu(m_pManager, m_hOwner);
    if (!pMenu)
        return nullptr;
    // A conference's row, or one of the calls folded under it.
    if (pNode->Data().byKind == 0)
    {
        AddItem(pMenu, L"MessageManageMsg", L"STRING_MSG_MGR", pNode);
        AddItem(pMenu, L"DelHistoryMsg", L"STRING_DEL_HISTORY_MSG", pNode);
        AddItem(pMenu, L"ClearHistoryMsg", L"STRING_CLEAR_HISTORY_MSG");
    }
    else
        AddItem(pMenu, L"DelHistoryDetailMsg", L"STRING_DEL_HISTORY_MSG", pNode);
    return pMenu;
}

bool CConferencePage::OnMeetingMenuCommand(CControlUI* pItem)
{
    if (!pItem)
        return false;
    const bool bVideo = Is(pItem, L"VideoCallConf");
    if (bVideo || Is(pItem, L"AudioCallConf"))
    {
        // The buttons' checks, the programme's included.
        if (!LeaveLiveOrVod(bVideo))
            return true;
        CUIString strNumber;
        if (RowKey(pItem, strNumber))
            CMeetingListLogic::Instance().CallMeeting(strNumber, bVideo ? 0 : 1);
        return true;
    }
    return Is(pItem, L"ConveneBookConf") || Is(pItem, L"CancelBookConf");
}

bool CConferencePage::OnHistoryMenuCommand(CControlUI* pItem)
{
    if (!pItem)
        return false;
    CMeetingHistoryLogic& history = CMeetingHistoryLogic::Instance();
    CUIString strKey;
    const bool bRow = RowKey(pItem, strKey);
    if (Is(pItem, L"MessageManageMsg"))
    {
        if (bRow && Env().pfnLocateMsgMgr)
            Env().pfnLocateMsgMgr(2, strKey);
        return true;
    }
    if (Is(pItem, L"DelHistoryMsg"))
    {
        if (bRow && Env().pfnAsk(L"STRING_DEL_MEETING_HISTORY", m_hOwner))
            history.DeleteRecordsByNumber(strKey);
        return true;
    }
    if (Is(pItem, L"ClearHistoryMsg"))
    {
        if (Env().pfnAsk(L"STRING_CLEAR_MEETING_HISTORY", m_hOwner))
            history.ClearAllRecord(true);
        return true;
    }
    if (Is(pItem, L"DelHistoryDetailMsg"))
    {
        if (bRow && Env().pfnAsk(L"STRING_CONFIRM_DEL_HISTORY_UNRECOVER", m_hOwner))
            history.DeleteRecordByTime(strKey);
        return true;
    }
    for (LPCWSTR pszFilter : {L"ShowAllRecord", L"ShowTodayRecord", L"ShowYestodayRecord", L"ShowThisWeekRecord"})
        if (Is(pItem, pszFilter))
        {
            history.SetShowRecordType(pszFilter);
            if (m_pHistoryTipContainer && m_pHistoryTipContainer->IsVisible())
                m_pHistoryTipContainer->SetVisible(false);
            return true;
        }
    return false;
}
