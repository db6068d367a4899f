// What the contact list's menu items do once picked: list modes, calls,
// chats, the contact and group dialogs, and the group-level commands.
#include <string.h>

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ControlUI.h"
#include "PostedPointers.h"
#include "CorvaneString.h"
#include "IMtcConf.h"
#include "MenuWnd.h"
#include "ZqvMtConfRecords.h"
#include "ZqvMtImTypes.h"
#include "app/OvrawndApp.h"
#include "callmeeting/CallMeetingLogic.h"
#include "chatdialogcontainer/ChatDialogContainer.h"
#include "chatdlg/ChatMsgFields.h"
#include "chatgroup/ChatGroupLogic.h"
#include "chatgroup/GroupCtrlDlg.h"
#include "conference/ConfLogic.h"
#include "conference/ConfModules.h"
#include "contact/ContactPage.h"
#include "contact/ContactRowKeys.h"
#include "log/AppLog.h"
#include "mainframe/DialogList.h"
#include "mainframe/MainLogic.h"
#include "mainframe/MtcSeam.h"
#include "mainpanel/MoreActions.h"
#include "msgmgr/MsgMgrDlg.h"
#include "organization/BaseContact.h"
#include "organization/ContactGroup.h"
#include "organization/ContactInfoDlg.h"
#include "organization/ContactList.h"
#include "organization/ContactLogic.h"
#include "organization/dialogs/DelContactDlg.h"
#include "popup/LangText.h"
#include "popup/TipMsgBox.h"

using namespace LumoraCore;

namespace {

const DWORD kCommandDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;
// AddContactGroup refuses a new group once the list holds this many: at 999 groups the dialog
// still opens, at 1000 only the tip shows.
const size_t kContactGroupLimit = 1000;
// A discussion group holds at most this many contacts besides its creator.
const size_t kGroupChatMembers = 191;
// A group call: the user's own entry and at most 191 called participants.
const int kGroupCallEntries = 192;

// Dialogs and tips hang on the main window when there is one; the page's own owner stands in while
// the main logic or its window is absent.
HWND CommandOwnerWnd(HWND hOwner)
{
    HWND hMain = g_pMainLogic ? g_pMainLogic->GetMainWnd() : nullptr;
    return hMain ? hMain : hOwner;
}

// Menu items and list rows both carry a tree node's address in their tag. The pointer is borrowed,
// is null where no row was tagged, and must be checked before use.
Node* CommandTagNode(CControlUI* pItem) { return reinterpret_cast<Node*>(pItem->GetTag()); }

bool IsRecentGroupSn(const CUIString& strSn) { return strSn.CompareNoCase(RECENT_GROUP_SN) == 0; }

// The text goes through a zeroed buffer of nWidth bytes, so it is cut to the width the receiving
// field has. Returning through c_str() drops the zero padding; without that the result would be
// nWidth bytes long whatever the text.
std::string CommandUtf8(const CUIString& s, size_t nWidth)
{
    std::string field(nWidth, '\0');
    PutUtf8Field(&field[0], nWidth, static_cast<const wchar_t*>(s));
    return field.c_str();
}

// States 0 and 1 both count as offline; from 2 up the contact can answer.
bool IsOfflineContact(const CBaseContact* p) { return p->GetState()->dwState <= 1; }

// The own account's name for the default group name; the number without one.
CUIString OwnAccountName()
{
    const TAccountInfo* pSelf = GetMtcSeam().GetSelfDetailInfo();
    if (!pSelf)
        return CUIString();
    std::wstring name = FieldText(pSelf->achName);
    if (name.empty())
        name = FieldText(pSelf->achE164);
    return name.c_str();
}

}  // namespace

// The text is stored in m_strLastTip before the box is shown, so the member already names the tip
// while the box is up.
void CContactPage::ShowTip(const wchar_t* pszText)
{
    m_strLastTip = pszText;
    ShowTipMsgBox(pszText, CommandOwnerWnd(m_hOwner));
}

// Dispatches on the item's name: the fixed commands are tried first, and a name that matches none
// of them is looked up as a group's key. False means the item was not handled here, which callers
// must tell apart from a known command that had nothing to act on, such as a call without a row:
// that still returns true.
bool CContactPage::OnContactMenuCommand(CControlUI* pItem)
{
    if (!pItem)
        return false;
    const CUIString strName = pItem->GetName().GetData();
    Node* pNode = CommandTagNode(pItem);
    CContactLogic& model = CContactLogic::Instance();
    // Command names are compared without regard to case, while the family texts further down must
    // match exactly.
    auto is = [&](const wchar_t* pszCommand) { return strName.CompareNoCase(pszCommand) == 0; };
    if (is(L"ShowAllContact"))
        model.SetSearchMode(false);
    else if (is(L"ShowOnline"))
    {
        model.SetSearchMode(true);
        model.ShowOnlineOnly();
    }
    else if (is(L"VideoCall") || is(L"AudioCall"))
        CallContact(pNode, is(L"AudioCall"));
    else if (is(L"SendContactMsg"))
    {
        // The chat is opened from a posted message and not from within the menu's own callback.
        // The row's key travels instead of its node, so the row may be gone or rebuilt by the time
        // the message is handled.
        if (pNode)
            PostDeferredAction(DEFERRED_OPEN_CHAT, 0, ContactRowKey(pNode));
    }
    else if (is(L"AddContact"))
        OpenAddContactDlg();
    else if (is(L"DelContact"))
        DelContact(pNode);
    else if (is(L"DelSelectContact"))
        DelSelectContact();
    else if (is(L"AddContactGroup"))
        AddContactGroup();
    else if (is(L"DelGroup"))
        DelGroup(pNode);
    else if (is(L"RenameGroup"))
        RenameGroup(pNode);
    else if (is(L"GroupChat"))
        GroupChat(pNode);
    else if (is(L"GroupCall"))
        GroupCall(pNode);
    else if (is(L"CreateConf"))
        CreateConf();
    else if (is(L"ClearRecentContact"))
        model.ClearRecentContacts();
    else if (is(L"MsgManger"))
    {
        if (pNode)
            PostDeferredAction(DEFERRED_OPEN_MSG_MANAGER, 0, ContactRowKey(pNode));
    }
    else if (is(L"RenameContact"))
    {
        // Renaming works on the list's selection and not on the item's tag, and only when exactly
        // one row is selected. A selected group row is passed over because its node is a folder.
        if (m_pList && m_pList->GetSelectItems().size() == 1)
        {
            CControlUI* pRow = m_pList->GetItemAt(*m_pList->GetSelectItems().begin());
            Node* pSel = pRow ? CommandTagNode(pRow) : nullptr;
            if (pSel && !pSel->folder())
                ShowAddContactGroupDlg(model.FindContact(ContactRowGroupKey(pSel), ContactRowKey(pSel)));
        }
    }
    else if (is(L"ViewDetailInfo"))
    {
        if (pNode)
            ViewContactInfo(ContactRowKey(pNode));
    }
    else if (!model.HasGroup(strName))
        return false;
    else
    {
        // A group's sub-item: the family in its user data, the row in its tag.
        const CUIString strFamily = pItem->GetUserData().GetData();
        // Without a row in the tag the command concerns the whole selection, or, with neither
        // family, filters the list to that one group. With a row it concerns that single contact.
        if (!pNode)
        {
            // The copy's result is passed on to the caller, as CopySelectContact can report a
            // broken selection; the move reports nothing.
            if (strFamily == L"MoveSelectContact")
                MoveSelectContact(strName);
            else if (strFamily == L"CopySelectContact")
                return CopySelectContact(strName);
            else
            {
                model.SetSearchMode(true);
                model.ShowGroupOnly(strName);
            }
        }
        else if (strFamily == L"CopyContact" || strFamily == L"MoveContact")
        {
            // A folder row is no contact: the command counts as handled and nothing is copied or
            // moved.
            if (pNode->folder())
                return true;
            if (strFamily == L"CopyContact")
                CopyContact(pNode, strName);
            else
                MoveContact(pNode, strName);
        }
        else
            return false;  // the list's own group rows are named and tagged alike
    }
    return true;
}

void CContactPage::CallContact(Node* pRow, bool bAudio)
{
    if (!pRow)
        return;
    CBaseContact* p = CContactLogic::Instance().FindContact(ContactRowGroupKey(pRow), ContactRowKey(pRow));
    // The conference logic is asked for only when the contact was found, so the one null check
    // below covers a missing contact and a missing module alike.
    CConfLogic* pConf = p ? CConfLogic::Instance() : nullptr;
    if (!pConf)
        return;
    // A phone contact's jid is its number; the older platform dials it at rate 2.
    if (p->GetContactType() == 1)
        pConf->MakeCall(p->GetE164(), bAudio, 0, 1);
    else
        pConf->MakeCall(p->GetJid(), bAudio, 2, 1);
}

namespace {
// The one register of records under way in posted messages, built at first use and shared by
// posting and receiving. A function-local static needs no order of initialisation among source
// files.
CPostedPointers<TDeferredMenuAction>& DeferredActions()
{
    static CPostedPointers<TDeferredMenuAction> s_actions;
    return s_actions;
}
}  // namespace

// Takes the record out of the register and hands its ownership to the caller, who must free both
// the record and its text. A null result means the address is not one that is waiting, and it must
// not be dereferenced.
TDeferredMenuAction* TakeDeferredMenuAction(LPARAM lParam)
{
    return DeferredActions().Take(static_cast<UINT_PTR>(lParam));
}

// Packs an action into a heap record and posts its address to the owner window, where
// OnDeferredMenuAction frees it. The text is copied because strId may not outlive this call.
// Without an owner window nothing is allocated or posted.
void CContactPage::PostDeferredAction(WPARAM wAction, int nKind, const CUIString& strId)
{
    if (!m_hOwner)
        return;
    // The count includes the terminator, and nBytes is in bytes: an id of 5 characters gives
    // nChars 6 and nBytes 12 with the 2-byte wchar_t of Windows.
    const size_t nChars = static_cast<size_t>(strId.GetLength()) + 1;
    TDeferredMenuAction* p = new TDeferredMenuAction;
    p->nKind = nKind;
    p->nBytes = static_cast<int>(nChars * sizeof(wchar_t));
    p->pszId = new wchar_t[nChars];
    wcscpy(p->pszId, strId);
    // Registered before it is posted, so the handler finds the record however soon the message
    // arrives.
    DeferredActions().Add(p);
    if (!::PostMessageW(m_hOwner, WM_CONTACT_DEFERRED_ACTION, wAction, reinterpret_cast<LPARAM>(p)))
    {
        // The message will never arrive, so the record is freed here. It leaves the register
        // first; otherwise a freed address would stay listed and could be accepted later.
        TakeDeferredMenuAction(reinterpret_cast<LPARAM>(p));
        delete[] p->pszId;
        delete p;
    }
}

LRESULT CContactPage::OnDeferredMenuAction(WPARAM wParam, LPARAM lParam, bool& bHandled)
{
    // The id is shared with other windows' messages: only the page's own actions are taken.
    if (!lParam || (wParam != DEFERRED_OPEN_CHAT && wParam != DEFERRED_OPEN_GROUP_CHAT &&
                    wParam != DEFERRED_OPEN_MSG_MANAGER))
        return 0;
    // Nor a record another process made up: only one this page posted is read and freed.
    std::unique_ptr<TDeferredMenuAction> p(TakeDeferredMenuAction(lParam));
    if (!p)
        return 0;
    // Set only once the record is known to be the page's own, so that a foreign message with the
    // same id goes on to other handlers.
    bHandled = true;
    // The text is a separate allocation, so it gets its own owner beside the record's; both are
    // freed on leaving, whichever branch runs.
    std::unique_ptr<wchar_t[]> id(p->pszId);
    // The text is read within the length the record gives.
    const size_t nChars = id && p->nBytes > 0 ? static_cast<size_t>(p->nBytes) / sizeof(wchar_t) : 0;
    // wcsnlen stops at the terminator or at the recorded length, whichever comes first: nBytes 12
    // allows 6 characters, and an id of 5 yields 5. A missing text or a length of zero or less
    // gives an empty id.
    const CUIString strId = nChars ? CUIString(id.get(), static_cast<int>(wcsnlen(id.get(), nChars))) : CUIString();
    if (wParam == DEFERRED_OPEN_CHAT)
        CChatDialogContainer::Instance().CreateChat(strId);
    else if (wParam == DEFERRED_OPEN_GROUP_CHAT)
    {
        // For a group chat nKind chooses how the id is read: nonzero goes to OpenGroupChatOf, zero
        // opens the id as a chat group directly. The message manager gets nKind passed through.
        if (p->nKind)
            OpenGroupChatOf(strId);
        else
            CChatGroupLogic::Instance().OpenChatGroup(strId);
    }
    else if (CMsgMgrDlg* pMgr = CMsgMgrDlg::Instance())
        pMgr->LocateItem(p->nKind, strId);
    return 0;
}

// Deletes nothing itself: it gathers the contact's details and state, then leaves the decision to
// a modal dialog. The row must still resolve to a contact in its group, since the same contact can
// also stand among the recent ones.
void CContactPage::DelContact(Node* pRow)
{
    if (!pRow)
        return;
    const CUIString strGroupKey = ContactRowGroupKey(pRow);
    CBaseContact* p = CContactLogic::Instance().FindContact(strGroupKey, ContactRowKey(pRow));
    if (!p)
        return;
    IMtcSeam& seam = GetMtcSeam();
    const std::string key = CommandUtf8(ContactRowKey(pRow), 128);
    tagTImMemberInfo_Api tContact;
    memset(&tContact, 0, sizeof(tContact));
    // Type 2 contacts are known by number, so their key is looked up as one; the others are looked
    // up by jid. The record is zeroed beforehand, so fields the lookup leaves alone reach the
    // dialog empty.
    if (p->GetContactType() == 2)
        seam.FindContactByNumber(key.c_str(), &tContact);
    else
        seam.GetContactInfo(key.c_str(), &tContact);
    TContactState tState;
    NewContactState(tState);
    seam.GetContactState(key.c_str(), &tState, 1);
    const bool bRecent = IsRecentGroupSn(strGroupKey);
    CDelContactDlg dlg;
    dlg.SetContact(bRecent, tContact, tState);
    dlg.SetDeleteKey(p->GetSn());
    if (!dlg.Create(CommandOwnerWnd(m_hOwner), LangText(L"STRING_DEL_CONTACT_TIP"), kCommandDialogStyle, WS_EX_WINDOWEDGE))
        return;
    dlg.CenterWindow();
    CDialogList* pList = GetDialogList();
    // The dialog lives on this stack frame, so its entry in the dialog list must be removed before
    // the function returns; a pointer left there would dangle.
    if (pList)
        pList->AddDialog(&dlg);
    dlg.ShowModal();
    if (pList)
        pList->RemoveDialog(&dlg);
}

void CContactPage::AddContactGroup()
{
    if (CContactLogic::Instance().GetGroupList().size() >= kContactGroupLimit)
        return ShowTip(LangText(L"STRING_GROUP_REACH_LIMIT"));
    CGroupCtrlDlg::Open(CommandOwnerWnd(m_hOwner), GROUP_CTRL_NEW_GROUP, nullptr);
}

void CContactPage::DelGroup(Node* pGroup)
{
    if (!pGroup)
        return;
    const CUIString strSn = ContactRowKey(pGroup);
    // An empty group goes at once: there is nothing to ask about.
    if (pGroup->num_children() == 0)
    {
        GetMtcSeam().DelGroup(CommandUtf8(strSn, 128).c_str(), 0);
        return;
    }
    // This dialog is shown without waiting, so it has to outlive the function and is made on the
    // heap. It is deleted here only when its window could not be created.
    CDelGroupDlg* pDlg = new CDelGroupDlg();
    pDlg->SetGroupSn(strSn);
    if (!pDlg->Create(CommandOwnerWnd(m_hOwner), LangText(L"STRING_DEL_CONTACT_GROUP_TIP"), kCommandDialogStyle, WS_EX_WINDOWEDGE))
    {
        delete pDlg;
        return;
    }
    pDlg->CenterWindow();
    pDlg->ShowWindow(SW_SHOW);
}

void CContactPage::RenameGroup(Node* pGroup)
{
    if (!pGroup)
        return;
    const CUIString strSn = ContactRowKey(pGroup);
    // The dialog gets the group's key to act on and the current name as its starting text.
    CGroupCtrlDlg::OpenRename(CommandOwnerWnd(m_hOwner), strSn, CContactLogic::Instance().GetGroupNameBySn(strSn));
}

void CContactPage::ShowAddContactGroupDlg(CBaseContact* pContact)
{
    if (pContact)
        CGroupCtrlDlg::Open(CommandOwnerWnd(m_hOwner), GROUP_CTRL_MARK_NAME, pContact);
}

// ---- the group-level commands -----------------------------------------------------

void CContactPage::GroupChat(Node* pGroup)
{
    if (!pGroup)
        return;
    CContactGroup* g = CContactLogic::Instance().FindGroup(ContactRowKey(pGroup));
    if (!g)
        return;
    const std::vector<CBaseContact*>& contacts = g->GetContactList();
    TChatGroupCreateReq tReq;
    // One pass over the group, stopping at the member limit. In a group of at most 191 contacts
    // the first pass takes all type 1 contacts whatever their state. In a larger one each pass
    // takes one half: with 150 online and 50 offline, the first adds 150 and the second 41, making
    // 191.
    auto take = [&](bool bOnline) {
        for (const CBaseContact* p : contacts)
        {
            if (tReq.vecMembers.size() >= kGroupChatMembers)
                return;
            // Phone contacts have no chat.
            if (p->GetContactType() == 1 && (contacts.size() <= kGroupChatMembers || IsOfflineContact(p) != bOnline))
                tReq.vecMembers.push_back(CommandUtf8(p->GetJid(), ZQVMT_IM_JID_LEN));
        }
    };
    // Above the limit those who can answer come first.
    take(true);
    if (contacts.size() > kGroupChatMembers)
        take(false);
    // Reached also by a group that has contacts but none of type 1; no chat is created then.
    if (tReq.vecMembers.empty())
        return ShowTip(LangText(L"STRING_NO_CAONTACT_IN_GROUP"));
    tReq.tInfo.bPersistent = 0;
    CUIString strName;
    strName.Format(LangText(L"STRING_DEFAULT_GROUP_NAME"), static_cast<const wchar_t*>(OwnAccountName()));
    // The name and the number that makes it unique must fit the field.
    const size_t nField = sizeof(tReq.tInfo.achName) - 1;
    // The fit is measured in UTF-8 bytes, not characters, since one character can take several
    // bytes. The loop asks for a new name with a count one lower each time until the result fits,
    // and gives up at 1; nField leaves one byte for the terminator.
    CUIString strUnique = MakeUniqueChatGroupName(strName, 0);
    for (int nChars = strName.GetLength(); nChars > 1 && ToUtf8(static_cast<const wchar_t*>(strUnique)).size() > nField;
         --nChars)
        strUnique = MakeUniqueChatGroupName(strName, nChars);
    PutUtf8Field(tReq.tInfo.achName, static_cast<const wchar_t*>(strUnique));
    CChatGroupLogic::Instance().CreateMultiChat(tReq);
}

void CContactPage::GroupCall(Node* pGroup)
{
    std::unique_ptr<TCreateConfParam> pParam(new TCreateConfParam);
    memset(pParam.get(), 0, sizeof(TCreateConfParam));
    pParam->nLastWord = 1;
    // Fills the next entry and advances the count. It checks no bound, so a caller must compare
    // nMemberCount with the limit first.
    auto append = [&](const CUIString& strAddr, int nKind) {
        TConfMemberEntry& e = pParam->atMember[pParam->nMemberCount++].tMember;
        PutUtf8Field(e.achNumber, static_cast<const wchar_t*>(strAddr));
        e.nAddrKind = nKind;
    };
    const TAccountInfo* pSelf = GetMtcSeam().GetSelfDetailInfo();
    // The user's own entry comes first and is added even when the account is unknown, with an
    // empty number. It uses one of the 192 entries, which leaves 191 for the group's contacts.
    append(pSelf ? CUIString(FieldText(pSelf->achE164).c_str()) : CUIString(), 1);
    if (!pGroup)
        return;
    CContactGroup* g = CContactLogic::Instance().FindGroup(ContactRowKey(pGroup));
    if (!g)
        return;
    for (const CBaseContact* p : g->GetContactList())
    {
        // Tested before the contact is looked at: the contacts gathered so far are still called
        // after the tip.
        if (pParam->nMemberCount >= kGroupCallEntries)
        {
            ShowTip(LangText(L"STRING_REACH_CONF_CALL_LIMIT"));
            break;
        }
        const uint32_t dwState = p->GetState()->dwState;
        if (p->GetContactType() == 1)
        {
            // Busy in a conference or not to be disturbed: not called.
            if (dwState != 4 && dwState != 5 && !p->GetE164().IsEmpty())
                append(p->GetE164(), 1);
        }
        else if (p->GetContactType() == 2)
            append(p->GetJid(), 3);
    }
    if (IMtcConf* pConf = ConfLogicConf())
        pConf->NewCreateConf(pParam.get(), 0, 1);
}

// Checks run from the most basic to the most specific, and the first that fails ends the command
// with its tip. Only a connected and idle client reaches the dialog.
void CContactPage::CreateConf()
{
    IMtcSeam& seam = GetMtcSeam();
    const HWND hMain = CommandOwnerWnd(m_hOwner);
    if (!seam.IsGKConnected())
        return ShowTip(LangText(L"STRING_CONF_UNAVAILABLE_RETRY_LATER"));
    // The order decides which tip wins: a client that is both in a conference and downloading an
    // update is told about the conference. Null means nothing is in the way.
    const wchar_t* pszBusy = seam.IsCalling()             ? L"STRING_RETRAY_AFTER_CANCEL_CALLING"
                             : seam.IsWaitAnswer()        ? L"STRING_RETRAY_AFTER_CANCEL_CALLED"
                             : seam.IsInConf()            ? L"STRING_RETRAY_AFTER_QIUT_CONF"
                             : seam.IsUpdateDownloading() ? L"STRING_UPDATE_DISABLE_CONF_CREATE"
                                                          : nullptr;
    if (pszBusy)
    {
        if (CConfLogic* pConf = CConfLogic::Instance())
            pConf->ShowTipMsg(LangText(pszBusy), hMain);
        return;
    }
    const TAccountInfo* pSelf = seam.GetSelfDetailInfo();
    // The meeting is set up before the dialog is opened; an unknown account counts as one without
    // satellite.
    CCallMeetingLogic::Instance().SetupCallMeeting(true, pSelf && pSelf->bEnableSatellite != 0, 0, CUIString());
    if (g_pMainLogic)
        g_pMainLogic->OpenCreateConfDlg();
}

// ---- copying and moving between groups --------------------------------------------

void CContactPage::CopyContact(Node* pRow, const CUIString& strGroupSn)
{
    IMtcSeam& seam = GetMtcSeam();
    tagTImMemberInfo_Api tContact;
    memset(&tContact, 0, sizeof(tContact));
    seam.GetContactInfo(CommandUtf8(ContactRowKey(pRow), 128).c_str(), &tContact);
    // Overwrites the group the lookup filled in, so the record names the target group and not the
    // one the contact came from.
    PutUtf8Field(tContact.achGroupSn, static_cast<const wchar_t*>(strGroupSn));
    // From the recent contacts it is an addition to the roster.
    if (IsRecentGroupSn(ContactRowGroupKey(pRow)))
        seam.AddContact(&tContact);
    else
        seam.CopyContact(&tContact);
}

void CContactPage::MoveContact(Node* pRow, const CUIString& strGroupSn)
{
    CBaseContact* p = CContactLogic::Instance().FindContact(ContactRowGroupKey(pRow), ContactRowKey(pRow));
    if (!p)
        return;
    // The contact's own key and group are sent, not the row's jid, so the move takes it out of one
    // particular group.
    GetMtcSeam().MoveContact(CommandUtf8(p->GetSn(), ZQVMT_IM_SN_LEN).c_str(), CommandUtf8(p->GetGroupSn(), ZQVMT_IM_SN_LEN).c_str(),
                             CommandUtf8(strGroupSn, ZQVMT_IM_SN_LEN).c_str());
}

// Copies the selected contacts into a group in two steps, gathering and then sending, while
// keeping the roster within 256 entries. The recent group does not count towards that number.
// False is returned only when a selected row carried no node.
bool CContactPage::CopySelectContact(const CUIString& strGroupSn)
{
    if (!m_pList)
        return true;
    const int nLimit = 256;
    int nRoster = 0;
    for (const CContactGroup* g : CContactLogic::Instance().GetGroupsExceptRecent())
        nRoster += g->GetContactCount();
    const std::set<int> selected = m_pList->GetSelectItems();
    const int nSelected = static_cast<int>(selected.size());
    IMtcSeam& seam = GetMtcSeam();
    const std::string target = CommandUtf8(strGroupSn, ZQVMT_IM_SN_LEN);
    // Collected first, so that the count announced is the count sent.
    std::vector<std::pair<tagTImMemberInfo_Api, bool>> batch;
    bool bComplete = true;
    for (int i : selected)
    {
        // Counts what is already gathered as well: with 250 in the roster and 10 selected, the
        // loop stops after 6, and the tip at the end names 6.
        if (nRoster + static_cast<int>(batch.size()) >= nLimit)
            break;
        CControlUI* pRow = m_pList->GetItemAt(i);
        if (!pRow)
            continue;
        Node* pNode = CommandTagNode(pRow);
        if (!pNode)
        {
            // Gathering ends here, but the contacts collected before this row are still sent
            // before false is returned.
            bComplete = false;
            break;
        }
        if (pNode->has_children() || pNode->folder())
            continue;
        const std::string jid = CommandUtf8(ContactRowKey(pNode), 128);
        batch.emplace_back();
        // The reference points into the vector and holds only until the next emplace_back or the
        // pop_back below; it must not be kept beyond this round.
        tagTImMemberInfo_Api& tContact = batch.back().first;
        memset(&tContact, 0, sizeof(tContact));
        seam.GetContactInfo(jid.c_str(), &tContact);
        // The key of the existing entry is cleared, so the copy does not go out under the identity
        // of the original.
        memset(tContact.achMemberSn, 0, sizeof(tContact.achMemberSn));
        PutUtf8Field(tContact.achGroupSn, static_cast<const wchar_t*>(strGroupSn));
        batch.back().second = IsRecentGroupSn(ContactRowGroupKey(pNode));
        // Already a member there: neither sent nor counted.
        if (seam.IsContactInGroup(jid.c_str(), target.c_str()))
            batch.pop_back();
    }
    // The count is announced before the first request goes out, also when it is 0.
    seam.SetAddContactPending(static_cast<int>(batch.size()));
    for (const auto& b : batch)
        b.second ? seam.AddContact(&b.first) : seam.CopyContact(&b.first);
    if (!bComplete)
        return false;
    if (nSelected + nRoster < nLimit)
    {
        // The selection is dropped only on this path; when the limit tip is shown the rows stay
        // selected.
        m_pList->UnSelectAll();
        return true;
    }
    CUIString strTip;
    strTip.Format(LangText(L"STRING_MAX_CONTACT_TIP"), static_cast<int>(batch.size()));
    ShowTip(strTip);
    return true;
}
