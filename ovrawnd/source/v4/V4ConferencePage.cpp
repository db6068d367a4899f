#include "v4/V4ConferencePage.h"

#include "ContainerUI.h"
#include "IMtcConfig.h"
#include "MenuElementUI.h"
#include "MenuWnd.h"
#include "VerAde.h"
#include "confpage/ConfNotifyPage.h"
#include "contact/HistroyList.h"
#include "mainframe/MtcSeam.h"
#include "mainpanel/PageMenu.h"
#include "meeting/MeetingHistoryLogic.h"
#include "popup/LangText.h"
#include "v4/V4MeetingPages.h"

using namespace LumoraCore;

namespace {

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
    m_pRoot = pRoot;
    m_hOwner = hOwner;
    m_pManager = pManager;
    if (!pRoot)
        return;
    m_pConfNotify = dynamic_cast<CContainerUI*>(pRoot->FindSubControl(L"V4ConfNotify"));
    m_pConfNotifyLayout = pRoot->FindSubControl(L"V4ConfNotifyLayout");
    m_pTip = pRoot->FindSubControl(L"V4MeetingHistoryTipContainer");
    m_pTipIcon = pRoot->FindSubControl(L"V4MeetingHistoryTipIcon");
    m_pTipText = pRoot->FindSubControl(L"V4MeetingHistoryTipText");
    m_pList = dynamic_cast<CHistroyList*>(pRoot->FindSubControl(L"V4MeetingHistroyList"));
    CMeetingHistoryLogic& history = CMeetingHistoryLogic::Instance();
    if (m_pList)
    {
        m_pList->SetChildPadding(1);
        history.SetHistoryList(m_pList);
    }
    history.SetHistoryPage(this);
    UpdateHistoryView(0);
}

void CV4ConferencePage::ShowPage(bool) {}

void CV4ConferencePage::Activate()
{
    CConfNotifyPage* pBar = CConfNotifyPage::GetInstance();
    TakeNotifyBar(m_pConfNotify, m_pConfNotifyLayout, pBar ? pBar->GetRoot() : nullptr);
}

void CV4ConferencePage::Deactivate()
{
    CConfNotifyPage* pBar = CConfNotifyPage::GetInstance();
    GiveNotifyBar(m_pConfNotify, m_pConfNotifyLayout, pBar ? pBar->GetRoot() : nullptr);
}

void CV4ConferencePage::UpdateHistoryView(int)
{
    CMeetingHistoryLogic& history = CMeetingHistoryLogic::Instance();
    const bool bLoaded = history.IsHistoryLoaded();
    const bool bRows = bLoaded && history.GetRecordCount() > 0;
    ShowV4Control(m_pTip, !bRows);
    ShowV4Control(m_pList, bRows);
    if (bRows)
        return;
    ShowV4Control(m_pTipIcon, bLoaded);
    if (m_pTipText)
        m_pTipText->SetText(LangText(bLoaded ? L"STRING_MEETING_HISTORY_TIP" : L"STRING_PREPARING_MEETING_HISTORY"));
}

bool CV4ConferencePage::Notify(TNotifyUI& msg)
{
    if (!m_pRoot || !m_pRoot->IsVisible())
        return false;
    CControlUI* pSender = V4Sender(msg);
    const bool bListShown = m_pList && m_pList->IsVisible();
    if (msg.sType == L"itemclick" && bListShown)
    {
        if (IsV4ListRow(m_pList, pSender))
        {
            // A click only folds or unfolds a number's calls; calling is the menu's.
            Node* pNode = V4ListNode(m_pList, pSender);
            if (pNode && m_pList->CanExpand(pNode))
                m_pList->SetChildVisible(pNode, !pNode->data().child_visible);
            return true;
        }
        if (OnMenuCommand(msg.pSender))
            return true;
    }
    else if (msg.sType == L"rbuttonup" && bListShown)
    {
        if (pSender == m_pList)
        {
            ShowListMenu();
            return true;
        }
        if (IsV4ListRow(m_pList, pSender))
        {
            ShowRowMenu(V4ListNode(m_pList, pSender));
            return true;
        }
    }
    return CBasePage::Notify(msg);
}

CMenuWnd* CV4ConferencePage::ShowListMenu()
{
    CMenuWnd* pMenu = OpenPageMenu(m_pManager, m_hOwner);
    if (pMenu)
        pMenu->AddMenuItem(NewPageMenuItem(L"ClearHistoryMsg", LangText(L"STRING_CLEAR_HISTORY_MSG"), 0));
    return pMenu;
}

CMenuWnd* CV4ConferencePage::ShowRowMenu(Node* pNode)
{
    CHistoryNode* pRow = static_cast<CHistoryNode*>(pNode);
    if (!pRow)
        return nullptr;
    CMenuWnd* pMenu = OpenPageMenu(m_pManager, m_hOwner);
    if (!pMenu)
        return nullptr;
    const UINT_PTR tag = reinterpret_cast<UINT_PTR>(pNode);
    if (pRow->Data().byKind)
    {
        pMenu->AddMenuItem(NewPageMenuItem(L"DelHistoryDetailMsg", LangText(L"STRING_DEL_HISTORY_MSG"), tag));
        return pMenu;
    }
    pMenu->AddMenuItem(NewPageMenuItem(L"DelHistoryMsg", LangText(L"STRING_DEL_HISTORY_MSG"), tag));
    pMenu->AddMenuItem(NewPageMenuItem(L"ClearHistoryMsg", LangText(L"STRING_CLEAR_HISTORY_MSG"), tag));
    pMenu->AddMenuItem(NewPageMenuItem(L"CallMsg", LangText(L"STRING_CALL"), tag));
    return pMenu;
}

bool CV4ConferencePage::OnMenuCommand(CControlUI* pItem)
{
    if (!pItem)
        return false;
    const CUIString strName = pItem->GetName().GetData();
    auto is = [&](const wchar_t* psz) { return _wcsicmp(strName, psz) == 0; };
    CMeetingHistoryLogic& history = CMeetingHistoryLogic::Instance();
    Node* pNode = V4ListNode(m_pList, pItem);
    if (is(L"DelHistoryMsg"))
    {
        if (!pNode)
            return false;
        if (AskAboutHistory(L"STRING_DEL_MEETING_HISTORY", m_hOwner))
            history.DeleteRecordsByNumber(HistoryKeyOf(pNode));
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
    if (!GetMtcSeam().IsGKConnected())
    {
        V4MeetingPagesEnv().pfnNotice(L"STRING_CONF_UNAVAILABLE_RETRY_LATER");
        return;
    }
    if (!pNode)
        return;
    IMtcConfig* pConfig = GetConfigPtr();
    V4MeetingPagesEnv().pfnCall(HistoryKeyOf(pNode), pConfig ? pConfig->GetBandWidth() : 0);
}
