/*
 * Routes the older platform's page actions through a replaceable table of functions, and gives its
 * list pages their shared event handling. BindPage has to come first, since Notify ignores every
 * message while there is no root. From then on Notify sorts clicks into row, menu and empty-area
 * handlers, and ListNode checks the node a control carries before a row handler gets it.
 */
#include "v4/V4MeetingPages.h"

#include "ContainerUI.h"
#include "ListContainerElementUI.h"
#include "MenuElementUI.h"
#include "MenuWnd.h"
#include "UIListDefineBase.h"

#include "conference/ConfLogic.h"
#include "confpage/ConfNotifyPage.h"
#include "mainpanel/PageMenu.h"
#include "app/OvrawndApp.h"
#include "mainframe/MainLogic.h"
#include "mainpanel/MoreActions.h"
#include "popup/LangText.h"
#include "popup/TipMsgBox.h"

using namespace LumoraCore;

namespace {

bool AskOnPagesProgram(const CUIString& strText, HWND hOwner)
{
    return ShowModalMsgBox(strText, LangText(L"STRING_TIP"), 1, hOwner) == 1;
}

void NoticeOnPagesProgram(const wchar_t* pszKey)
{
    if (g_pMainLogic)
        g_pMainLogic->ShowPopNotify(LangText(pszKey), LangText(L"STRING_SYS_MSG"), 2, 3000);
}

void CallOnPagesProgram(const CUIString& strAddr, int nRate)
{
    if (CConfLogic* pConf = CConfLogic::Instance())
        pConf->MakeCall(strAddr, FALSE, static_cast<WORD>(nRate), 1);
}

int MainWidthOnPagesProgram() { return g_pMainLogic ? g_pMainLogic->GetMainWndWidth() : 0; }

const TV4MeetingPagesEnv kV4PagesProgramEnv = {AskOnPagesProgram, NoticeOnPagesProgram, CallOnPagesProgram,
                                              CheckAndCreateConf, OpenCreateConfDlgWithTemplate,
                                              MainWidthOnPagesProgram};
// A working copy, so replacing it leaves kV4PagesProgramEnv intact for the reset.
TV4MeetingPagesEnv g_v4PagesEnv = kV4PagesProgramEnv;

}  // namespace

// Returns the live table by reference, so a reference kept by a caller shows later replacements
// too.
const TV4MeetingPagesEnv& V4MeetingPagesEnv() { return g_v4PagesEnv; }
void SetV4MeetingPagesEnv(const TV4MeetingPagesEnv& env) { g_v4PagesEnv = env; }
void ResetV4MeetingPagesEnv() { g_v4PagesEnv = kV4PagesProgramEnv; }

namespace {

// Searches all levels below pParent, but pParent itself is no match. Only addresses are compared
// and pNode is never dereferenced, so it may point to a node that is already gone.
bool TreeHoldsNode(Node* pParent, Node* pNode)
{
    for (int i = 0; i < pParent->num_children(); ++i)
        if (pParent->child(i) == pNode || TreeHoldsNode(pParent->child(i), pNode))
            return true;
    return false;
}

}  // namespace

void ShowV4Control(CControlUI* p, bool bShow)
{
    if (p)
        p->SetVisible(bShow);
}

void CV4ListPage::BindPage(CContainerUI* pRoot, HWND hOwner, CPaintManagerUI* pManager)
{
    m_pRoot = pRoot;
    m_hOwner = hOwner;
    m_pManager = pManager;
    m_pConfNotify = pRoot ? dynamic_cast<CContainerUI*>(pRoot->FindSubControl(L"V4ConfNotify")) : nullptr;
    m_pConfNotifyLayout = pRoot ? pRoot->FindSubControl(L"V4ConfNotifyLayout") : nullptr;
}

void CV4ListPage::Activate()
{
    CConfNotifyPage* pBar = CConfNotifyPage::GetInstance();
    TakeNotifyBar(m_pConfNotify, m_pConfNotifyLayout, pBar ? pBar->GetRoot() : nullptr);
}

void CV4ListPage::Deactivate()
{
    CConfNotifyPage* pBar = CConfNotifyPage::GetInstance();
    GiveNotifyBar(m_pConfNotify, m_pConfNotifyLayout, pBar ? pBar->GetRoot() : nullptr);
}

Node* CV4ListPage::ListNode(CControlUI* pItem) const
{
    Node* pNode = pItem ? reinterpret_cast<Node*>(pItem->GetTag()) : nullptr;
    Node* pRoot = m_pRowList ? m_pRowList->GetRootNode() : nullptr;
    // Null for a missing item, a zero tag, the root node or a node no longer in the tree.
    return pNode && pRoot && TreeHoldsNode(pRoot, pNode) ? pNode : nullptr;
}

bool CV4ListPage::IsListRow(CControlUI* pControl) const
{
    return m_pRowList && dynamic_cast<CListContainerElementUI*>(pControl) && m_pRowList->GetItemIndex(pControl) >= 0;
}

bool CV4ListPage::Notify(TNotifyUI& msg)
{
    if (!m_pRoot || !m_pRoot->IsVisible())
        return false;
    // The control itself: the notice's sender may be a copy of it.
    CControlUI* pSender = msg.pOrigSender ? msg.pOrigSender : msg.pSender;
    // With the list hidden, clicks skip both branches and go to the base class.
    const bool bListShown = m_pRowList && m_pRowList->IsVisible();
    if (msg.sType == L"itemclick" && bListShown)
    {
        if (IsListRow(pSender))
        {
            // The node can be null here, and the click still counts as handled.
            OnRowClick(ListNode(pSender));
            return true;
        }
        // Rows were ruled out above, so this click may come from an open menu; if the page refuses
        // it, the base class gets it.
        if (OnMenuCommand(msg.pSender))
            return true;
    }
    else if (msg.sType == L"rbuttonup" && bListShown)
    {
        // The list itself as sender means its empty area was hit, not a row.
        if (pSender == m_pRowList)
        {
            ShowListMenu();
            return true;
        }
        if (IsListRow(pSender))
        {
            ShowRowMenu(ListNode(pSender));
            return true;
        }
    }
    return CBasePage::Notify(msg);
}

CMenuWnd* CV4ListPage::OpenMenu(std::initializer_list<TMenuRow> rows, Node* pNode)
{
    CMenuWnd* pMenu = OpenPageMenu(m_pManager, m_hOwner);
    if (!pMenu)
        return nullptr;
    // Rows without bNode get tag 0, which ListNode turns into null.
    for (const TMenuRow& r : rows)
        pMenu->AddMenuItem(NewPageMenuItem(r.pszName, LangText(r.pszKey), r.bNode ? reinterpret_cast<UINT_PTR>(pNode) : 0));
    return pMenu;
}
