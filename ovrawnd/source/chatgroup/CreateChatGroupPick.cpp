// The create-chat-group dialog's two pickers: filling the contact picker,
// taking a picker's selection into the selected list, the tabs with the
// organisation's loading, the search and the contact-group menu.
#include "chatgroup/CreateChatGroupDlg.h"

#include <set>

#include "ButtonUI.h"
#include "ControlUI.h"
#include "EditUI.h"
#include "IMtcContact.h"
#include "MenuElementUI.h"
#include "MenuWnd.h"
#include "PaintManagerUI.h"
#include "VerAde.h"
#include "Tarsk.h"
#include "chatdlg/ChatMsgFields.h"
#include "chatgroup/CreateChatGroupList.h"
#include "chatgroup/CreateChatGroupSelList.h"
#include "chatrecord/DataLoadProc.h"
#include "log/AppLog.h"
#include "organization/ArchList.h"
#include "organization/ArchLogic.h"
#include "organization/BaseContact.h"
#include "organization/ContactGroup.h"
#include "organization/ContactLogic.h"
#include "popup/LangText.h"
#include "system/TextHelpers.h"

using namespace LumoraCore;

namespace {

const UINT kGroupMenuLayout = 1465;
// Marks the entries of the contact-group menu, so that NotifyPicker can tell their clicks from
// others.
const UINT_PTR kGroupMenuTag = 1025;
const DWORD kPlaceholderColour = 0xFFC1C1C1;
const DWORD kTextColour = 0xFF000000;


// The node's text holds the id that AddMember and IsSelected work with, not the name on display.
CUIString Key(Node* p) { return CUIString(p->data().text.GetData()); }

// The rows a picker's selection stands for, in row order: a folder row gives
// the member rows of its subtree that the search leaves shown.
std::vector<Node*> Candidates(CUIListDefineBase* pList)
{
    std::vector<Node*> out;
    if (!pList)
        return out;
    // A chosen group whose rows wait stands for its members all the same: their rows come first.
    if (CContactRefList* pPicker = dynamic_cast<CContactRefList*>(pList))
    {
        // The groups are gathered as nodes before any is built, because building adds rows and
        // would shift the row numbers this loop is walking. The loop after it reads the selection
        // afresh.
        std::vector<Node*> groups;
        for (int nRow : pList->GetSelectItems())
            if (Node* pNode = CCreateChatGroupDlg::RowNode(pList->GetItemAt(nRow)))
                if (pPicker->HasUnbuiltRows(pNode))
                    groups.push_back(pNode);
        for (Node* pGroup : groups)
            pPicker->BuildGroupRows(pGroup);
    }
    for (int nRow : pList->GetSelectItems())
    {
        Node* pNode = CCreateChatGroupDlg::RowNode(pList->GetItemAt(nRow));
        if (!pNode)
            continue;
        // A row without children stands for itself, unless it is a folder: an empty group or
        // department gives nothing.
        if (!pNode->has_children())
        {
            if (!pNode->folder())
                out.push_back(pNode);
            continue;
        }
        // Works on the run of rows from the first child to the last, not on the direct children.
        // With rows 4 to 7, where 5 is a folder and 6 has flag2 set, the result is 4 and 7. A
        // first child without a row gives -1 and the loop doesn't start. A member selected
        // together with its folder comes out twice, so callers must cope with repeated ids.
        const int nFirst = pList->GetItemIndex(pNode->child(0)->data().list_elment);
        const int nLast = pList->GetItemIndex(pNode->get_last_child()->data().list_elment);
        for (int i = nFirst; i >= 0 && i <= nLast; ++i)
        {
            Node* p = CCreateChatGroupDlg::RowNode(pList->GetItemAt(i));
            if (p && !p->has_children() && !p->folder() && !p->data().flag2)
                out.push_back(p);
        }
    }
    return out;
}

}  // namespace

// Rows keep their Node pointer in the control's tag. Pass only list rows: a group-menu entry has
// the number kGroupMenuTag there, which must not be used as a pointer.
Node* CCreateChatGroupDlg::RowNode(CControlUI* pRow)
{
    return pRow ? reinterpret_cast<Node*>(pRow->GetTag()) : nullptr;
}

void CCreateChatGroupDlg::Show(CControlUI* p, bool bShow)
{
    if (p)
        p->SetVisible(bShow);
}

// Rebuilds the contact picker from the contact model. Member rows are only queued under their
// group; Candidates has them built when a selected group needs them.
void CCreateChatGroupDlg::LoadContactList()
{
    if (!m_pContactList)
        return;
    if (m_pContactList->GetCount() > 0)
        m_pContactList->RemoveAll();
    CContactLogic& model = CContactLogic::Instance();
    const CUIString strRecent = LangText(L"STRING_RECENT_CONTACT_GROUP");
    for (CContactGroup* pGroup : model.GetGroupList())
    {
        // The recent group is recognised by id or by its localised name. Groups with nobody to
        // offer are left out too, so no bare heading appears.
        if (pGroup->GetId() == RECENT_GROUP_SN || pGroup->GetName() == strRecent ||
            pGroup->GetContactList().empty() || !pGroup->HasAccountContact())
            continue;
        Node* pRow = m_pContactList->AddGroup(pGroup->GetId(), CUIString());
        if (!pRow)
            continue;
        // Only contacts of type 1 become rows; others in the same group are passed over.
        for (CBaseContact* p : pGroup->GetContactList())
            if (p->GetContactType() == 1)
                m_pContactList->AddContactLater(CContactList::RowOf(p), pRow);
        m_pContactList->UpdateGroupCount(pGroup->GetId());
    }
}

void CCreateChatGroupDlg::ShowLimitTip()
{
    CUIString strTip;
    // The limit counts rows, and the user's own row takes one of them: 192 rows leave 191 other
    // people, the number the tip gives.
    strTip.Format(LangText(L"STRING_GROUP_MEMBER_NUM_LIMIT"), CREATE_CHAT_GROUP_ROW_LIMIT - 1);
    Tip(strTip, m_hWnd);
}

void CCreateChatGroupDlg::AddSelectedFromList(CUIListDefineBase* pList)
{
    for (Node* p : Candidates(pList))
    {
        // Checked before every person, so what fits is still added: with one place left and three
        // candidates, the first goes in, then the tip appears once and the rest are dropped.
        if (IsMemberLimitReached())
        {
            ShowLimitTip();
            return;
        }
        AddMember(Key(p));
    }
}

// One candidate not yet selected is enough to enable Add. Although const, the call can build the
// waiting rows of a selected group, through Candidates.
bool CCreateChatGroupDlg::CanAddFromList(CUIListDefineBase* pList) const
{
    for (Node* p : Candidates(pList))
        if (!IsSelected(Key(p)))
            return true;
    return false;
}

// Goes by the tab, not by what is visible: during the organisation's loading it returns that list
// even though it is hidden.
CUIListDefineBase* CCreateChatGroupDlg::ActivePicker() const
{
    if (IsArchTabActive())
        return m_pArchList;
    return m_pContactList;
}

void CCreateChatGroupDlg::OnAddContact()
{
    // Goes by visibility, unlike ActivePicker, so nothing is added while the picker is hidden
    // behind the loading or nothing-found tip.
    if (m_pContactList && m_pContactList->IsVisible())
        AddSelectedFromList(m_pContactList);
    else if (m_pArchList && m_pArchList->IsVisible())
        AddSelectedFromList(m_pArchList);
    // Stays disabled until the next selection change has CanAddFromList decide again.
    if (m_pBtnAdd)
        m_pBtnAdd->SetEnabled(false);
}

// The disabled state of the organisation tab button is the sole record of the active tab.
// OnArchTab disables it and OnContactTab enables it; without that button the contact tab counts as
// active.
bool CCreateChatGroupDlg::IsArchTabActive() const { return m_pBtnArchTab && !m_pBtnArchTab->IsEnabled(); }

void CCreateChatGroupDlg::OnContactTab()
{
    const bool bSatellite = GetTerminalType() == L"statelliteVL";
    Show(m_pSepL, !bSatellite);
    Show(m_pSepR, false);
    if (CButtonUI* pTab = dynamic_cast<CButtonUI*>(m_pBtnContactTab))
    {
        pTab->SetNormalImage(L"res='IDB_BTN_TAB_SIX_STATUE' restype='png'  corner='20,0,60,0'");
        pTab->EnableChildClick(true);
    }
    // Must come before OnSearch below, which reads the active tab from this button and would
    // otherwise search the organisation.
    if (m_pBtnArchTab)
        m_pBtnArchTab->SetEnabled(true);
    Show(m_pTipLoadArch, false);
    Show(m_pContactList, true);
    Show(m_pArchList, false);
    // Ends the wait for the organisation that OnArchTab may have started.
    if (m_pBtnArchTab)
        GetPaintManagerPtr()->KillTimer(m_pBtnArchTab);
    OnSearch();
}

void CCreateChatGroupDlg::OnArchTab()
{
    Show(m_pSepR, true);
    Show(m_pSepL, false);
    if (CButtonUI* pTab = dynamic_cast<CButtonUI*>(m_pBtnContactTab))
    {
        pTab->SetNormalImage(L"");
        pTab->EnableChildClick(false);
    }
    if (m_pBtnArchTab)
        m_pBtnArchTab->SetEnabled(false);
    Show(m_pContactList, false);
    CArchLogic& arch = CArchLogic::Instance();
    if (arch.IsArchLoaded())
    {
        // The tree is filled only while the list is empty; coming back to the tab reuses the rows
        // already there.
        if (m_pArchList && m_pArchList->GetCount() == 0)
            LoadArchTree();
        Show(m_pTipLoadArch, false);
        Show(m_pArchList, true);
        OnSearch();
        return;
    }
    // The search's nothing-found tip must not stand beside the loading tip.
    Show(m_pFindNothing, false);
    if (m_pTipLoadArch)
    {
        m_pTipLoadArch->SetText(LangText(L"STRING_REFRESH_ARCH_NOTE"));
        m_pTipLoadArch->SetVisible(true);
    }
    // Offline no load is started, but the timer below still runs, so the tree appears once the
    // organisation has been loaded by other means.
    if (IsImConnected())
    {
        WriteContactLog(L"[CCreateChatGroupDlg::OnArchTab]组织架构已经准备好，开始从verade加载组织架构。");
        // The loader refuses a second start while it runs.
        CDataLoadProc::Instance()->LoadArchFromLibThread(nullptr);
    }
    if (m_pBtnArchTab)
    {
        // Any earlier timer is removed first, so repeated switches to this tab leave one timer,
        // ticking every 1000 ms.
        GetPaintManagerPtr()->KillTimer(m_pBtnArchTab);
        GetPaintManagerPtr()->SetTimer(m_pBtnArchTab, CREATE_CHAT_GROUP_ARCH_TIMER, 1000);
    }
}

// Polls until the organisation is loaded. An early return keeps the timer running for the next
// tick; the tick that finds the data fills the tree, applies any search text typed meanwhile and
// stops the timer.
void CCreateChatGroupDlg::OnArchTimer()
{
    if (!IsArchTabActive())
        return;
    if (!CArchLogic::Instance().IsArchLoaded())
        return;
    Show(m_pTipLoadArch, false);
    Show(m_pArchList, true);
    if (m_pArchList && m_pArchList->GetCount() == 0)
        LoadArchTree();
    OnSearch();
    if (m_pBtnArchTab)
        GetPaintManagerPtr()->KillTimer(m_pBtnArchTab, CREATE_CHAT_GROUP_ARCH_TIMER);
}

void CCreateChatGroupDlg::SetPickerSearchMode(bool bOn)
{
    if (IsArchTabActive())
    {
        if (m_pArchList)
            m_pArchList->SetSearchMode(bOn);
    }
    else if (m_pContactList)
        m_pContactList->SetSearchMode(bOn);
}

void CCreateChatGroupDlg::OnSearch()
{
    const bool bArch = IsArchTabActive();
    // While the organisation is loading, the loading tip stays as it is; OnArchTimer calls this
    // again afterwards.
    if (bArch && !CArchLogic::Instance().IsArchLoaded())
        return;
    CUIString strKey = m_pSearch ? CUIString(m_pSearch->GetText().GetData()) : CUIString();
    strKey.Trim();
    // The placeholder is real text in the edit box, so it has to be treated as empty. Text of
    // blanks alone is empty too after the trim, and both lead to the full list below.
    if (!strKey.IsEmpty() && strKey != LangText(L"STRING_PLEASE_ENTER_NUM_CHARS"))
    {
        Show(m_pBtnSearch, false);
        Show(m_pBtnSearchDel, true);
        bool bAny = false;
        CControlUI* pShown = bArch ? static_cast<CControlUI*>(m_pArchList) : m_pContactList;
        if (bArch)
        {
            // The organisation's own search arrives with its employees; until then nothing matches.
            if (m_pArchList)
                m_pArchList->SetSearchMode(true);
        }
        else if (m_pContactList)
        {
            m_pContactList->SetSearchMode(true);
            bAny = CContactLogic::Instance().SearchForPicker(strKey, m_pContactList, false);
        }
        Show(m_pFindNothing, !bAny);
        // The picker and the nothing-found tip take turns: a search without a match hides the
        // list.
        Show(pShown, bAny);
        return;
    }
    Show(m_pBtnSearchDel, false);
    Show(m_pBtnSearch, true);
    Show(m_pFindNothing, false);
    Show(bArch ? static_cast<CControlUI*>(m_pArchList) : m_pContactList, true);
    SetPickerSearchMode(false);
}

// Empties the search box and brings back the active tab's full list, with the search button in
// place of the delete button.
void CCreateChatGroupDlg::OnSearchDel()
{
    if (m_pSearch)
        m_pSearch->SetText(L"");
    Show(m_pBtnSearchDel, false);
    Show(m_pBtnSearch, true);
    Show(m_pFindNothing, false);
    SetPickerSearchMode(false);
    Show(IsArchTabActive() ? static_cast<CControlUI*>(m_pArchList) : m_pContactList, true);
}

void CCreateChatGroupDlg::OnSearchTextChanged()
{
    if (!m_pSearch)
        return;
    const CUIString strText = m_pSearch->GetText().GetData();
    // A visible delete button means that a search result is on display. The first edit after a
    // search therefore restores the full list; further typing returns early, since that edit has
    // swapped the buttons back. Typing itself never searches.
    const bool bShowingResult = m_pBtnSearchDel && m_pBtnSearchDel->IsVisible();
    if (!strText.IsEmpty() && strText != LangText(L"STRING_PLEASE_ENTER_NUM_CHARS") && !bShowingResult)
        return;
    Show(m_pFindNothing, false);
    if (!IsArchTabActive())
    {
        if (m_pContactList)
            m_pContactList->SetSearchMode(false);
        Show(m_pContactList, true);
    }
    else if (CArchLogic::Instance().IsArchLoaded())
    {
        if (m_pArchList)
            m_pArchList->SetSearchMode(false);
        Show(m_pArchList, true);
    }
    Show(m_pBtnSearchDel, false);
    Show(m_pBtnSearch, true);
}

void CCreateChatGroupDlg::OnSearchKillFocus()
{
    // Only a truly empty box gets the placeholder; blanks typed by the user remain.
    if (!m_pSearch || !CUIString(m_pSearch->GetText().GetData()).IsEmpty())
        return;
    m_pSearch->SetText(LangText(L"STRING_PLEASE_ENTER_NUM_CHARS"));
    m_pSearch->SetTextColor(kPlaceholderColour);
}

void CCreateChatGroupDlg::OnSearchSetFocus()
{
    // Clears the box only if it holds the placeholder, so a search text survives losing and
    // regaining the focus.
    if (!m_pSearch || CUIString(m_pSearch->GetText().GetData()) != LangText(L"STRING_PLEASE_ENTER_NUM_CHARS"))
        return;
    m_pSearch->SetText(L"");
    m_pSearch->SetTextColor(kTextColour);
}

void CCreateChatGroupDlg::OnContactGroupMenu()
{
    CMenuWnd* pMenu = new (std::nothrow) CMenuWnd(STRINGorID(kGroupMenuLayout), L"xml", GetPaintManagerPtr());
    if (!pMenu)
        return;
    POINT pt;
    GetCursorPos(&pt);
    pMenu->SetMinWidth(163);
    pMenu->SetMaxHeight(500);
    pMenu->TrackPopupMenu(MENU_ALIGN_LEFT | MENU_ALIGN_TOP, pt, m_hWnd);
    // Each entry's name carries what ShowContactGroup needs, a group id or AllContact, while its
    // text is what the user reads. The shared tag identifies the entry when its click arrives.
    auto add = [pMenu](const CUIString& strName, const CUIString& strText) {
        CMenuElementUI* pItem = new CMenuElementUI();
        pItem->SetName(strName);
        pItem->SetText(strText);
        pItem->SetTag(kGroupMenuTag);
        pItem->SetFixedHeight(32);
        pMenu->AddMenuItem(pItem);
    };
    add(L"AllContact", LangText(L"STRING_ALL_CONTACT"));
    const CUIString strRecent = LangText(L"STRING_RECENT_CONTACT_GROUP");
    // Empty groups and the recent group are left out, the latter by its localised name.
    for (CContactGroup* pGroup : CContactLogic::Instance().GetGroupList())
        if (!pGroup->GetContactList().empty() && pGroup->GetName() != strRecent)
            add(pGroup->GetId(), pGroup->GetName());
}

void CCreateChatGroupDlg::ShowContactGroup(const CUIString& strName)
{
    if (!m_pContactList)
        return;
    if (strName == L"AllContact")
    {
        m_pContactList->SetSearchMode(false);
        return;
    }
    // A single group is shown by way of the search mode, in which the picker can hide rows;
    // choosing AllContact leaves that mode again.
    m_pContactList->SetSearchMode(true);
    CContactLogic::Instance().ExpandGroupInPicker(strName, m_pContactList);
}

bool CCreateChatGroupDlg::NotifyPicker(TNotifyUI& msg)
{
    // The notification's sender is a copy; the control itself is the original.
    CControlUI* pSender = msg.pOrigSender ? msg.pOrigSender : msg.pSender;
    const bool bArch = IsArchTabActive();
    CUIListDefineBase* pActive = ActivePicker();
    auto rowOf = [pSender](CUIListDefineBase* pList) {
        return pList && pSender && pList->GetItemIndex(pSender) >= 0;
    };
    if (msg.sType == L"itemclick")
    {
        // The tag alone isn't proof of a menu entry, because a list row's tag is a node pointer.
        // Rows of the three lists are therefore ruled out first. On the organisation tab the click
        // is consumed without effect.
        if (pSender && pSender->GetTag() == kGroupMenuTag && !rowOf(m_pContactList) && !rowOf(m_pArchList) &&
            !rowOf(m_pSelList))
        {
            if (!bArch)
                ShowContactGroup(pSender->GetName().GetData());
            return true;
        }
        if (rowOf(pActive) || rowOf(m_pSelList))
        {
            // A row takes its button-down here: the drag starts from this point.
            POINT pt;
            GetCursorPos(&pt);
            ScreenToClient(m_hWnd, &pt);
            m_ptDown = pt;
            m_bButtonDown = true;
        }
        if (rowOf(pActive))
        {
            Node* pNode = CCreateChatGroupDlg::RowNode(pSender);
            // A click on an expandable row toggles its children and ends here. Any other row click
            // returns false, although the press has been noted for a drag.
            if (pNode && pActive->CanExpand(pNode))
            {
                pActive->SetChildVisible(pNode, !pNode->data().child_visible);
                return true;
            }
        }
        return false;
    }
    if (msg.sType == L"itemselect")
    {
        // Only the active tab's picker may change the Add button; a selection change in the other
        // one is left unhandled.
        if (pSender == m_pContactList && !bArch)
        {
            if (m_pBtnAdd)
                m_pBtnAdd->SetEnabled(CanAddFromList(m_pContactList));
            return true;
        }
        if (pSender == m_pArchList && bArch)
        {
            if (m_pBtnAdd)
                m_pBtnAdd->SetEnabled(CanAddFromList(m_pArchList));
            return true;
        }
        if (pSender == m_pSelList)
        {
            if (m_pBtnDel)
                m_pBtnDel->SetEnabled(CanDeleteSelected());
            return true;
        }
        return false;
    }
    if (msg.sType == L"itemactivate")
    {
        if (rowOf(pActive))
        {
            Node* pNode = CCreateChatGroupDlg::RowNode(pSender);
            if (!pNode)
                return true;
            // Activating a folder adds everything the current selection stands for, not just this
            // folder.
            if (pNode->folder())
            {
                OnAddContact();
                return true;
            }
            // Tested here because the contact branch calls AddMember directly, without the check
            // in AddSelectedFromList. That branch adds only the activated row, whereas the
            // organisation branch takes the list's whole selection.
            if (IsMemberLimitReached())
                ShowLimitTip();
            else if (bArch)
                AddSelectedFromList(m_pArchList);
            else
            {
                AddMember(Key(pNode));
                TarskPrintf(TRUE, FALSE, "[CCreateChatGroupDlg::Notify]双击的是Jid是%s\n",
                            ToUtf8(static_cast<const wchar_t*>(Key(pNode))).c_str());
            }
            if (m_pBtnAdd)
                m_pBtnAdd->SetEnabled(false);
            return true;
        }
        if (rowOf(m_pSelList))
        {
            const int nRow = m_pSelList->GetItemIndex(pSender);
            // In modes 3, 4 and 6 the people the dialog was opened with can't be removed by a
            // double click; the event is consumed all the same. In the other modes any row goes on
            // to OnDelContact.
            if (!(PresetsLocked() && IsPreset(m_pSelList->IdAt(nRow))))
                OnDelContact();
            return true;
        }
    }
    return false;
}
