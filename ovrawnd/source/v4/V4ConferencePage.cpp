/*
 * Shows the call history in a tree list and turns its menu commands into deletions or a new call.
 * InitPage finds the controls and registers list and page with the CMeetingHistoryLogic singleton,
 * which holds the records; the destructor takes both registrations back. UpdateHistoryView
 * switches between the rows and a tip by the state of that store. A menu command reads the key
 * from its row's node, asks the user where something is deleted, and then passes the key on.
 */
#include "v4/V4ConferencePage.h"

#include "ContainerUI.h"
#include "IMtcConfig.h"
#include "VerAde.h"
#include "contact/HistroyList.h"
#include "mainframe/MtcSeam.h"
#include "meeting/MeetingHistoryLogic.h"
#include "popup/LangText.h"

using namespace LumoraCore;

namespace {

// The node's text serves as the key: a group row's is used as the number to delete by or to call,
// a detail row's as the time of one record.
CUIString HistoryKeyOf(Node* pNode) { return CUIString(pNode->data().text.GetData()); }

bool AskAboutHistory(const wchar_t* pszKey, HWND hOwner)
{
    return V4MeetingPagesEnv().pfnAsk(LangText(pszKey), hOwner);
}

}  // namespace

CV4ConferencePage::~CV4ConferencePage()
{
    // The store outlives the page: it must not call into it or its list.
    CMeetingHistoryLogic& history = CMeetingHistoryLogic::Instance();
    history.SetHistoryPage(nullptr);
    if (m_pList)
        history.SetHistoryList(nullptr);
}

void CV4ConferencePage::InitPage(CContainerUI* pRoot, HWND hOwner, CPaintManagerUI* pManager)
{
    BindPage(pRoot, hOwner, pManager);
    if (!pRoot)
        return;
    m_pTip = pRoot->FindSubControl(L"V4MeetingHistoryTipContainer");
    m_pTipIcon = pRoot->FindSubControl(L"V4MeetingHistoryTipIcon");
    m_pTipText = pRoot->FindSubControl(L"V4MeetingHistoryTipText");
    // The cast gives null when the control is missing or of another class; the page then runs with
    // its tip alone and registers no list.
    m_pList = dynamic_cast<CHistroyList*>(pRoot->FindSubControl(L"V4MeetingHistroyList"));
    m_pRowList = m_pList;
    CMeetingHistoryLogic& history = CMeetingHistoryLogic::Instance();
    if (m_pList)
    {
        m_pList->SetChildPadding(1);
        history.SetHistoryList(m_pList);
    }
    history.SetHistoryPage(this);
    // Comes last because it shows and hides the controls looked up above.
    UpdateHistoryView(0);
}

void CV4ConferencePage::UpdateHistoryView(int)
{
    CMeetingHistoryLogic& history = CMeetingHistoryLogic::Instance();
    const bool bLoaded = history.IsHistoryLoaded();
    // An unloaded store counts as having no rows. Loaded with 0 records, the tip shows its icon
    // and the history text; not yet loaded, it shows the preparing text without the icon.
    const bool bRows = bLoaded && history.GetRecordCount() > 0;
    ShowV4Control(m_pTip, !bRows);
    ShowV4Control(m_pList, bRows);
    if (bRows)
        return;
    ShowV4Control(m_pTipIcon, bLoaded);
    if (m_pTipText)
        m_pTipText->SetText(LangText(bLoaded ? L"STRING_MEETING_HISTORY_TIP" : L"STRING_PREPARING_MEETING_HISTORY"));
}

void CV4ConferencePage::OnRowClick(Node* pNode)
{
    // A click only folds or unfolds a number's calls; calling is the menu's.
    if (pNode && m_pList->CanExpand(pNode))
        m_pList->SetChildVisible(pNode, !pNode->data().child_visible);
}

CMenuWnd* CV4ConferencePage::ShowListMenu()
{
    return OpenMenu({{L"ClearHistoryMsg", L"STRING_CLEAR_HISTORY_MSG", false}}, nullptr);
}

CMenuWnd* CV4ConferencePage::ShowRowMenu(Node* pNode)
{
    CHistoryNode* pRow = static_cast<CHistoryNode*>(pNode);
    if (!pRow)
        return nullptr;
    // A nonzero kind marks a single call, which can only be deleted; a group row can also be
    // called or have the whole history cleared.
    if (pRow->Data().byKind)
        return OpenMenu({{L"DelHistoryDetailMsg", L"STRING_DEL_HISTORY_MSG", true}}, pNode);
    return OpenMenu({{L"DelHistoryMsg", L"STRING_DEL_HISTORY_MSG", true},
                     {L"ClearHistoryMsg", L"STRING_CLEAR_HISTORY_MSG", true},
                     {L"CallMsg", L"STRING_CALL", true}},
                    pNode);
}

bool CV4ConferencePage::OnMenuCommand(CControlUI* pItem)
{
    if (!pItem)
        return false;
    const CUIString strName = pItem->GetName().GetData();
    auto is = [&](const wchar_t* psz) { return _wcsicmp(strName, psz) == 0; };
    CMeetingHistoryLogic& history = CMeetingHistoryLogic::Instance();
    Node* pNode = ListNode(pItem);
    if (is(L"DelHistoryMsg"))
    {
        if (!pNode)
            return false;
        if (AskAboutHistory(L"STRING_DEL_MEETING_HISTORY", m_hOwner))
            history.DeleteRecordsByNumber(HistoryKeyOf(pNode));
        // A declined question still counts as handled; false is left for a missing row or an
        // unknown command.
        return true;
    }
    if (is(L"ClearHistoryMsg"))
    {
        if (AskAboutHistory(L"STRING_CLEAR_MEETING_HISTORY", m_hOwner))
            history.ClearAllRecord(true);
        return true;
    }
    if (is(L"DelHistoryDetailMsg"))
    {
        if (!pNode)
            return false;
        if (AskAboutHistory(L"STRING_CONFIRM_DEL_HISTORY_UNRECOVER", m_hOwner))
            history.DeleteRecordByTime(HistoryKeyOf(pNode));
        return true;
    }
    if (is(L"CallMsg"))
    {
        CallNumber(pNode);
        return true;
    }
    return false;
}

void CV4ConferencePage::CallNumber(Node* pNode)
{
    // The connection is checked before the row, so the notice appears even when no row was given.
    if (!GetMtcSeam().IsGKConnected())
    {
        V4MeetingPagesEnv().pfnNotice(L"STRING_CONF_UNAVAILABLE_RETRY_LATER");
        return;
    }
    if (!pNode)
        return;
    IMtcConfig* pConfig = GetConfigPtr();
    // Without a configuration the call is requested with bandwidth 0.
    V4MeetingPagesEnv().pfnCall(HistoryKeyOf(pNode), pConfig ? pConfig->GetBandWidth() : 0);
}
