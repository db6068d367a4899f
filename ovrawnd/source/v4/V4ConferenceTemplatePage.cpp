/*
 * Lists the conference templates held by CCallMeetingLogic and offers creating, changing and
 * deleting them. InitPage starts with the empty view and makes the list the listener of
 * CV4MeetingListLogic. RebuildTemplateList later refills the rows, either on the rebuild message
 * or after a menu command. Dialogs, questions and the window width come through the callbacks of
 * V4MeetingPagesEnv.
 */
#include "v4/V4ConferenceTemplatePage.h"

#include "ContainerUI.h"
#include "callmeeting/CallMeetingLogic.h"
#include "chatdlg/ChatMsgFields.h"
#include "meeting/MeetingInfo.h"
#include "meeting/MeetingList.h"
#include "popup/LangText.h"
#include "v4/V4MeetingListLogic.h"

using namespace LumoraCore;

namespace {

const UINT WM_V4_REBUILD_TEMPLATES = 5202;
// Modes handed to pfnOpenTemplate: the first goes with an empty string, the second with the text
// of the row to change.
const int kV4TemplateNew = 3;
const int kV4TemplateModify = 4;
// The row's icon, margins and scroll bar beside the name.
const int kV4TemplateNameMargin = 108;

}  // namespace

LUMORA_BEGIN_MESSAGE_MAP(CV4ConferenceTemplatePage, CV4ListPage)
LUMORA_ON_NOTIFY(CV4ConferenceTemplatePage, L"click", L"V4BtnCreateConference", OnCreateConference)
LUMORA_ON_NOTIFY(CV4ConferenceTemplatePage, L"click", L"V4BtnCreateOneConf", OnCreateOneTemplate)
LUMORA_ON_MESSAGE(CV4ConferenceTemplatePage, WM_V4_REBUILD_TEMPLATES, OnRebuildMessage)
LUMORA_END_MESSAGE_MAP()

CV4ConferenceTemplatePage::~CV4ConferenceTemplatePage()
{
    CV4MeetingListLogic& logic = CV4MeetingListLogic::Instance();
    // The listener is cleared only while it is still this page's list, so a list registered later
    // by someone else keeps its place.
    if (m_pList && logic.GetListener() == m_pList)
        logic.SetListener(nullptr);
}

void CV4ConferenceTemplatePage::InitPage(CContainerUI* pRoot, HWND hOwner, CPaintManagerUI* pManager)
{
    BindPage(pRoot, hOwner, pManager);
    if (!pRoot)
        return;
    m_pRefresh = pRoot->FindSubControl(L"V4RefreshContainer");
    m_pTip = pRoot->FindSubControl(L"V4ConfTipContainer");
    m_pList = dynamic_cast<CMeetingList*>(pRoot->FindSubControl(L"V4MeetingList"));
    m_pCreateBar = pRoot->FindSubControl(L"V4CreateConf");
    m_pRowList = m_pList;
    if (m_pList)
    {
        CV4MeetingListLogic::Instance().SetListener(m_pList);
        m_pList->SetChildPadding(1);
    }
    // No templates are read here; until the first rebuild the tip stands in place of the list and
    // the create bar.
    ShowNoTemplateView();
}

void CV4ConferenceTemplatePage::ShowNoTemplateView()
{
    ShowV4Control(m_pRefresh, false);
    ShowList(false);
}

// The tip is the opposite of the list and the create bar, so exactly one of the two views is up at
// a time.
void CV4ConferenceTemplatePage::ShowList(bool bRows)
{
    ShowV4Control(m_pTip, !bRows);
    ShowV4Control(m_pList, bRows);
    ShowV4Control(m_pCreateBar, bRows);
}

void CV4ConferenceTemplatePage::RebuildTemplateList()
{
    if (!m_pList)
        return;
    // The rows are built anew from the full template list; without emptying it first, each rebuild
    // would add every template again.
    m_pList->RemoveAll();
    const CUIString strIdText = LangText(L"STRING_V4_CONF_ID");
    for (const TV4ConfInfo& t : CCallMeetingLogic::Instance().GetV4TemplateList())
    {
        const std::wstring strNumber = FieldText(t.achConfNumber);
        TMeetingListItem item;
        item.strKey = strNumber.c_str();
        item.nKind = emMeetingV4Template;
        item.strName = FieldText(t.achConfName).c_str();
        // The second line of a row joins the translated label, a space and the number: label "ID"
        // and number 1001 give "ID 1001".
        item.strDescription = (std::wstring(static_cast<const wchar_t*>(strIdText)) + L" " + strNumber).c_str();
        m_pList->AddMeetingItem(item);
    }
    // Counted from the list itself after filling, so an empty template list brings the tip back.
    const bool bRows = m_pList->GetCount() > 0;
    ShowList(bRows);
    // The name gets what the main window leaves beside the fixed margin: a width of 400 gives 400
    // - 108 = 292. A rebuild recomputes it, but only when there are rows.
    if (bRows)
        m_pList->SetNameWidth(V4MeetingPagesEnv().pfnMainWidth() - kV4TemplateNameMargin);
}

LRESULT CV4ConferenceTemplatePage::OnRebuildMessage(WPARAM, LPARAM, bool&)
{
    // Both message parameters are ignored; the templates are read afresh from CCallMeetingLogic,
    // so the sender has to pass no data.
    RebuildTemplateList();
    return 0;
}

bool CV4ConferenceTemplatePage::OnCreateConference(TNotifyUI&)
{
    V4MeetingPagesEnv().pfnCreateConf();
    return true;
}

bool CV4ConferenceTemplatePage::OnCreateOneTemplate(TNotifyUI&)
{
    // The empty name goes with the mode for a new template, as in the add command of the menus.
    V4MeetingPagesEnv().pfnOpenTemplate(kV4TemplateNew, CUIString());
    return true;
}

CMenuWnd* CV4ConferenceTemplatePage::ShowListMenu()
{
    return OpenMenu({{L"V4_ADD_CONF_TEMPLATE", L"STRING_V4_ADD_CONF_TEMPLATE", false}}, nullptr);
}

CMenuWnd* CV4ConferenceTemplatePage::ShowRowMenu(Node* pNode)
{
    // Changing and deleting need a row, so no menu opens without one; adding alone is offered by
    // ShowListMenu.
    if (!pNode)
        return nullptr;
    return OpenMenu({{L"V4_MODIFY_CONF_TEMPLATE", L"STRING_V4_MODIFY_CONF_TEMPLATE", true},
                     {L"V4_DEL_CONF_TEMPLATE", L"STRING_V4_DEL_CONF_TEMPLATE", true},
                     {L"V4_ADD_CONF_TEMPLATE", L"STRING_V4_ADD_CONF_TEMPLATE", false}},
                    pNode);
}

bool CV4ConferenceTemplatePage::OnMenuCommand(CControlUI* pItem)
{
    if (!pItem)
        return false;
    const CUIString strName = pItem->GetName().GetData();
    auto is = [&](const wchar_t* psz) { return _wcsicmp(strName, psz) == 0; };
    Node* pNode = ListNode(pItem);
    // The row node's key is the template's name.
    const CUIString strTemplate = pNode ? CUIString(pNode->data().text.GetData()) : CUIString();
    if (is(L"V4_MODIFY_CONF_TEMPLATE"))
    {
        // Without a row the command is taken as handled, but nothing opens and the list is not
        // rebuilt.
        if (!pNode)
            return true;
        V4MeetingPagesEnv().pfnOpenTemplate(kV4TemplateModify, strTemplate);
    }
    else if (is(L"V4_DEL_CONF_TEMPLATE"))
    {
        if (!pNode)
            return true;
        // Joined, not formatted: a name may hold "%".
        const CUIString strQuestion =
            (std::wstring(LangText(L"STRING_V4_DEL_CONF_TEMPLATE")) + L":" + static_cast<const wchar_t*>(strTemplate))
                .c_str();
        // Deletion waits for the user's consent; after a refusal the code still runs on to the
        // rebuild, which then just reads the same templates again.
        if (V4MeetingPagesEnv().pfnAsk(strQuestion, m_hOwner))
            CCallMeetingLogic::Instance().DeleteV4Template(strTemplate);
    }
    else if (is(L"V4_ADD_CONF_TEMPLATE"))
        V4MeetingPagesEnv().pfnOpenTemplate(kV4TemplateNew, CUIString());
    else
        return false;
    // Reached by the three known commands once they have run; an unknown name has already returned
    // false and leaves the rows untouched.
    RebuildTemplateList();
    return true;
}
