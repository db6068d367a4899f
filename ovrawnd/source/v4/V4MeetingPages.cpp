#include "v4/V4MeetingPages.h"

#include "ListContainerElementUI.h"
#include "UIListDefineBase.h"

#include "conference/ConfLogic.h"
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
TV4MeetingPagesEnv g_v4PagesEnv = kV4PagesProgramEnv;

}  // namespace

const TV4MeetingPagesEnv& V4MeetingPagesEnv() { return g_v4PagesEnv; }
void SetV4MeetingPagesEnv(const TV4MeetingPagesEnv& env) { g_v4PagesEnv = env; }
void ResetV4MeetingPagesEnv() { g_v4PagesEnv = kV4PagesProgramEnv; }

namespace {

bool TreeHoldsNode(Node* pParent, Node* pNode)
{
    for (int i = 0; i < pParent->num_children(); ++i)
        if (pParent->child(i) == pNode || TreeHoldsNode(pParent->child(i), pNode))
            return true;
    return false;
}

}  // namespace

Node* V4ListNode(CUIListDefineBase* pList, CControlUI* pItem)
{
    Node* pNode = pItem ? reinterpret_cast<Node*>(pItem->GetTag()) : nullptr;
    return pNode && pList && pList->GetRootNode() && TreeHoldsNode(pList->GetRootNode(), pNode) ? pNode : nullptr;
}

bool IsV4ListRow(CUIListDefineBase* pList, CControlUI* pControl)
{
    return pList && dynamic_cast<CListContainerElementUI*>(pControl) && pList->GetItemIndex(pControl) >= 0;
}

void ShowV4Control(CControlUI* p, bool bShow)
{
    if (p)
        p->SetVisible(bShow);
}

CControlUI* V4Sender(const TNotifyUI& msg) { return msg.pOrigSender ? msg.pOrigSender : msg.pSender; }
