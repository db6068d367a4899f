// The contact page's chat-group view: its loading and empty states, the
// refresh, the right-click menu and its commands, the dissolve and quit
// confirmations, and the chat-group loader's two messages.
#include <string.h>

#include <memory>
#include <string>
#include <vector>

#include "ContainerUI.h"
#include "ControlUI.h"
#include "MenuElementUI.h"
#include "MenuWnd.h"
#include "ChatRecords.h"
#include "chatdialogcontainer/ChatDialogContainer.h"
#include "chatdlg/ChatDlg.h"
#include "app/OvrawndApp.h"
#include "chatdlg/ChatMsgFields.h"
#include "chatgroup/ChatGroup.h"
#include "chatgroup/ChatGroupList.h"
#include "chatgroup/ChatGroupLogic.h"
#include "chatgroup/CreateChatGroupDlg.h"
#include "conference/ConfLogic.h"
#include "contact/ContactHistroyLogic.h"
#include "contact/ContactPage.h"
#include "chatgroup/GroupLeaveConfirm.h"
#include "log/AppLog.h"
#include "mainframe/DialogList.h"
#include "mainframe/MainLogic.h"
#include "mainframe/MtcSeam.h"
#include "mainpanel/PageMenu.h"
#include "msgmgr/RenameChatGroupDlg.h"
#include "popup/LangText.h"
#include "popup/MessageBoxDlg.h"
#include "popup/TipMsgBox.h"

using namespace LumoraCore;

namespace {

// Shows the user's chat groups and carries out what is asked of them. CChatGroupLogic holds the
// groups; the view derives its loading, filled or empty look from that model whenever
// UpdateChatGroupPageState runs. A right click builds a menu whose items carry a name and the
// row's node, and the command handler turns these back into an action and a room id. Commands that
// change a group on the server are stopped with a tip while the connection is down. When a load
// finishes, rooms that vanished are taken out of the history and the list before the look is
// worked out anew.
const DWORD kGroupDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU;

// Dialogs are owned by the main window when it exists, else by the window the page was given.
HWND GroupOwnerWnd(HWND hOwner)
{
    HWND hMain = g_pMainLogic ? g_pMainLogic->GetMainWnd() : nullptr;
    return hMain ? hMain : hOwner;
}

// Accepts null, so a layout without one of these parts still works.
void ShowPart(CControlUI* p, bool bShow)
{
    if (p)
        p->SetVisible(bShow);
}

// The tooltip repeats the note, which keeps the text readable where the control is too narrow for
// it.
void SetGroupNote(CControlUI* p, const wchar_t* pszKey)
{
    if (!p)
        return;
    p->SetText(LangText(pszKey));
    p->SetToolTip(LangText(pszKey));
}

// Empty when no account details are at hand; a caller must not take that for a match with another
// empty jid.
std::string GroupSelfJid()
{
    const TAccountInfo* pSelf = GetMtcSeam().GetSelfDetailInfo();
    return pSelf ? FieldUtf8(pSelf->achJid, sizeof(pSelf->achJid)) : std::string();
}

// The group record carries no owner: the room's member list marks it.
bool IsOwnGroup(const TChatGroupInfo& tInfo)
{
    // A member is the user if the room marks it so or if its jid equals the user's own. The test
    // for an empty own jid matters: without it, an owner entry with a blank jid would make the
    // group look like the user's.
    const std::string self = GroupSelfJid();
    for (const TChatRoomMember& m : GetMtcSeam().GetChatRoomMembers(FieldUtf8(tInfo.achRoomId, sizeof(tInfo.achRoomId)).c_str()))
        if (m.bOwner && (m.bSelf || (!self.empty() && FieldUtf8(m.achJid, sizeof(m.achJid)) == self)))
            return true;
    return false;
}

}  // namespace

// Sets the visible parts from the model's state and does nothing while another view is shown, so
// it must run again when this view opens.
void CContactPage::UpdateChatGroupPageState()
{
    if (!m_bChatGroupView || !m_pGroupList)
        return;
    const CChatGroupLogic& groups = CChatGroupLogic::Instance();
    // Loading is tested before the count, because a count of zero means "no groups" only once the
    // load is done.
    if (!groups.IsChatGroupLoaded())
    {
        ShowPart(m_pChatGroupTipCt, true);
        ShowPart(m_pGroupList, false);
        ShowPart(m_pBtnCreateOneGroup, false);
        ShowPart(m_pBtnRefreshChatGroup, false);
        SetGroupNote(m_pChatGroupTipNoteText, L"STRING_PREPARING_CHAT_GROUP");
    }
    else if (groups.GetChatGroupCount() > 0)
    {
        ShowPart(m_pChatGroupTipCt, false);
        ShowPart(m_pGroupList, true);
        ShowPart(m_pBtnRefreshChatGroup, true);
    }
    else
    {
        // Loaded but empty: the note gives way to an invitation, and the button for creating a
        // group appears in place of the refresh button.
        SetGroupNote(m_pChatGroupTipNoteText, L"STRING_CHAT_GROUP_TIP_NOTE");
        ShowPart(m_pBtnCreateOneGroup, true);
        ShowPart(m_pBtnRefreshChatGroup, false);
        ShowPart(m_pChatGroupTipCt, true);
        ShowPart(m_pGroupList, false);
    }
}

bool CContactPage::OnBtnRefreshChatGroup(TNotifyUI&)
{
    if (!m_bChatGroupView)
        return true;
    // The loading look is set by hand. IsChatGroupLoaded may still be true from the previous load,
    // and UpdateChatGroupPageState would then put the old list back. The look lasts until that
    // method next runs.
    ShowPart(m_pChatGroupTipCt, true);
    ShowPart(m_pGroupList, false);
    ShowPart(m_pBtnCreateOneGroup, false);
    ShowPart(m_pBtnRefreshChatGroup, false);
    SetGroupNote(m_pChatGroupTipNoteText, L"STRING_PREPARING_CHAT_GROUP");
    GetMtcSeam().EnterPersistChatRoom();
    return true;
}

bool CContactPage::OnCreateOneGroup(TNotifyUI&)
{
    CreatePersistChatGroup({}, GroupOwnerWnd(m_hOwner));
    return true;
}

// Builds the menu for a row, or for the empty area when pNode is null; then only the two create
// items appear, as the others need a room.
CMenuWnd* CContactPage::ShowChatGroupMenu(Node* pNode)
{
    bool bOwner = false;
    CUIString strRoom;
    if (pNode)
    {
        strRoom = pNode->data().text.GetData();
        TChatGroupInfo tInfo;
        // If the model doesn't know the room, bOwner stays false and the menu offers quitting
        // instead of the owner's commands.
        if (CChatGroupLogic::Instance().GetChatGroupInfo(strRoom, tInfo))
            bOwner = IsOwnGroup(tInfo);
    }
    CMenuWnd* pMenu = NewMenu();
    if (!pMenu)
        return nullptr;
    // Every item carries the node as its tag, which is how OnChatGroupMenuCommand finds the room
    // again. The item names must match the ones tested there.
    const UINT_PTR tag = reinterpret_cast<UINT_PTR>(pNode);
    auto add = [&](const wchar_t* pszName, const wchar_t* pszKey) {
        pMenu->AddMenuItem(NewPageMenuItem(pszName, LangText(pszKey), tag));
    };
    if (pNode)
    {
        add(L"SendChatGroupMsg", L"STRING_SEND_GROUP_MSG");
        add(L"ChatGroupMsgMgr", L"STRING_MSG_MGR");
        if (bOwner)
        {
            add(L"RenameChatGroup", L"STRING_RENAME_CHAT_GROUP");
            add(L"ModifyChatGroupMember", L"STRING_ADD_DEL_GROUP_MEMBER");
            add(L"DestroyChatGroup", L"STRING_DESTROY_GROUP");
        }
        else
            add(L"QuitChatGroup", L"STRING_QUIT_GROUP");
        pMenu->AddMenuItem(NewPageMenuSeparator());
    }
    add(L"CreatePersistGroup", L"STRING_CREATE_PERSIST_CHAT_GROUP");
    add(L"CreateTempGroup", L"STRING_CREATE_TEMP_CHAT_GROUP");
    if (pNode)
    {
        pMenu->AddMenuItem(NewPageMenuSeparator());
        // One item serves both directions: the text follows the current state, the name stays the
        // same, and the handler reads the state again to toggle it.
        add(L"ShieldChatGroupMsg", CChatGroupLogic::Instance().IsChatGroupShielded(strRoom)
                                       ? L"STRING_CANCEL_SHIELD_MSG_TIP"
                                       : L"STRING_SHIELD_MSG_TIP");
    }
    return pMenu;
}

bool CContactPage::OnChatGroupRightClick(TNotifyUI& msg)
{
    // The original sender is preferred, as the notification may be passed on by a control that
    // contains it.
    CControlUI* pSender = msg.pOrigSender ? msg.pOrigSender : msg.pSender;
    if (!pSender)
        return false;
    // While the list is visible it alone decides: its own background gives the short menu, one of
    // its rows the full one, and any other control is left to other handlers by returning false.
    if (m_pGroupList && m_pGroupList->IsVisible())
    {
        if (pSender == m_pGroupList)
            ShowChatGroupMenu(nullptr);
        else if (m_pGroupList->GetItemIndex(pSender) >= 0)
            ShowChatGroupMenu(reinterpret_cast<Node*>(pSender->GetTag()));
        else
            return false;
        return true;
    }
    if (m_pChatGroupTipCt && m_pChatGroupTipCt->IsVisible() && pSender == m_pChatGroupTipCt)
    {
        // During loading the click is swallowed without a menu.
        if (CChatGroupLogic::Instance().IsChatGroupLoaded())
            ShowChatGroupMenu(nullptr);
        return true;
    }
    return false;
}

// Runs the command named by the menu item. False means the name belongs to some other menu; true
// means the command was taken, even if nothing could be done.
bool CContactPage::OnChatGroupMenuCommand(CControlUI* pItem)
{
    if (!pItem)
        return false;
    const CUIString strName = pItem->GetName().GetData();
    auto is = [&](const wchar_t* p) { return strName.CompareNoCase(p) == 0; };
    // A new menu command has to be entered here as well as below; otherwise it is turned away as
    // unknown.
    static const wchar_t* const kKnown[] = {L"SendChatGroupMsg",      L"ChatGroupMsgMgr", L"RenameChatGroup",
                                            L"ModifyChatGroupMember", L"DestroyChatGroup", L"QuitChatGroup",
                                            L"ShieldChatGroupMsg",    L"CreatePersistGroup", L"CreateTempGroup"};
    bool bKnown = false;
    for (const wchar_t* p : kKnown)
        bKnown = bKnown || is(p);
    if (!bKnown)
        return false;
    // Creating needs no row; its checks are the create-group dialog's own.
    if (is(L"CreatePersistGroup"))
    {
        CreatePersistChatGroup({}, GroupOwnerWnd(m_hOwner));
        return true;
    }
    if (is(L"CreateTempGroup"))
    {
        CreateTempChatGroup({}, GroupOwnerWnd(m_hOwner));
        return true;
    }
    // The remaining commands act on a room, so an item without a node is taken and ignored.
    Node* pNode = reinterpret_cast<Node*>(pItem->GetTag());
    if (!pNode)
        return true;
    // The room id is copied out of the node first, so what follows, including the deferred
    // actions, works with the id and not with the row.
    const CUIString strRoom = pNode->data().text.GetData();
    if (is(L"SendChatGroupMsg"))
        PostDeferredAction(DEFERRED_OPEN_GROUP_CHAT, 0, strRoom);
    else if (is(L"ChatGroupMsgMgr"))
        PostDeferredAction(DEFERRED_OPEN_MSG_MANAGER, 1, strRoom);
    else
    {
        // The tip is chosen before the connection test so that each command can name what failed.
        // The last text is the default and belongs to shielding, the only command left. Opening a
        // chat or the message manager was handled above and needs no connection here.
        const wchar_t* pszDown = is(L"RenameChatGroup")         ? L"STRING_CANNOT_RENAME_GROUP_FOR_SERVER_UNAVAILABLE"
                                 : is(L"ModifyChatGroupMember") ? L"STRING_CANNOT_MODIFY_GROUP_MEMBER_FOR_SERVER_UNAVAILABLE"
                                 : is(L"DestroyChatGroup")      ? L"STRING_CANNOT_DESTROY_GROUP_FOR_SERVER_UNAVAILABLE"
                                 : is(L"QuitChatGroup")         ? L"STRING_CANNOT_QUIT_GROUP_FOR_SERVER_UNAVAILABLE"
                                                                : L"STRING_CANNOT_SHIELD_GROUP_MSG_FOR_SERVER_UNAVAILABLE";
        if (!GetMtcSeam().IsImConnected())
        {
            ShowTip(LangText(pszDown));
            return true;
        }
        CChatGroupLogic& groups = CChatGroupLogic::Instance();
        if (is(L"RenameChatGroup"))
        {
            CUIString strCurrent;
            // If the lookup fails, strCurrent stays as it was made and the dialog starts with an
            // empty name.
            groups.GetChatGroupName(strRoom, strCurrent);
            CRenameChatGroupDlg::RenameChatGroup(GroupOwnerWnd(m_hOwner), strRoom, strCurrent);
        }
        else if (is(L"ModifyChatGroupMember"))
            ModifyChatGroupMember(strRoom);
        else if (is(L"DestroyChatGroup"))
            DestroyChatGroup(strRoom);
        else if (is(L"QuitChatGroup"))
            QuitChatGroup(strRoom);
        else
            groups.ShieldChatGroup(strRoom, groups.IsChatGroupShielded(strRoom) ? 0 : 1);
    }
    return true;
}

// Opens the create-group dialog on an existing room, with its present members already chosen. The
// manager's window handle ensures that only one such dialog is open.
void CContactPage::ModifyChatGroupMember(const CUIString& strRoomId)
{
    CCreateChatGroupMgr& mgr = CCreateChatGroupMgr::Instance();
    // A dialog already on screen is only raised, without moving or resizing it, and keeps the room
    // it was opened for.
    if (IsVisibleGroupDialog(mgr.GetDlgHwnd(), L"CCreateChatGroupDlg"))
    {
        SetWindowPos(mgr.GetDlgHwnd(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        return;
    }
    CChatGroup* pGroup = CChatGroupLogic::Instance().FindChatGroup(strRoomId);
    if (!pGroup)
        return;
    TChatGroupInfo tInfo;
    pGroup->GetInfo(tInfo);
    // The user's own jid is handed over with the members so that it can be placed at the head of
    // the list.
    const std::vector<std::string> members = OwnJidFirst(
        GetMtcSeam().GetChatRoomMembers(FieldUtf8(tInfo.achRoomId, sizeof(tInfo.achRoomId)).c_str()), GroupSelfJid());
    CCreateChatGroupDlg dlg(false);
    dlg.SetMode(5);
    dlg.SetGroupName(FieldText(tInfo.achName).c_str());
    dlg.SetRoomId(strRoomId);
    dlg.SetPreselected(members);
    if (!dlg.Create(GroupOwnerWnd(m_hOwner), L"CCreateChatGroupDlg", kGroupDialogStyle, WS_EX_WINDOWEDGE))
        return;
    dlg.CenterWindow();
    // The handle is published only after Create succeeded and is cleared after the modal loop. The
    // dialog is a local object, so a handle left behind would refer to a window that is gone.
    mgr.SetDlgHwnd(dlg.GetHWND());
    CDialogList* pDialogs = GetDialogList();
    if (pDialogs)
        pDialogs->AddDialog(&dlg);
    dlg.ShowModal();
    if (pDialogs)
        pDialogs->RemoveDialog(&dlg);
    mgr.SetDlgHwnd(nullptr);
}

// The true passed to the question selects dissolving, where QuitChatGroup passes false; only the
// answer 1 goes on to the model.
void CContactPage::DestroyChatGroup(const CUIString& strRoomId)
{
    if (ConfirmGroupLeave(m_hOwner, strRoomId, true) == 1)
        CChatGroupLogic::Instance().DestroyChatGroup(strRoomId);
}

void CContactPage::QuitChatGroup(const CUIString& strRoomId)
{
    if (ConfirmGroupLeave(m_hOwner, strRoomId, false) == 1)
        CChatGroupLogic::Instance().QuitChatGroup(strRoomId);
}

// Opens the chat of a group or, failing that, of the current conference. False means the room is
// neither.
bool CContactPage::OpenGroupChatOf(const CUIString& strRoomId)
{
    // A conference's chat room is not among the user's groups.
    TChatGroupInfo tInfo;
    if (!CChatGroupLogic::Instance().GetChatGroupInfo(strRoomId, tInfo))
    {
        CConfLogic* pConf = CConfLogic::Instance();
        if (!pConf)
            return false;
        tInfo = pConf->GetConfChatGroup();
        // The empty test is needed because a conference record without a room has an empty id,
        // which would equal an empty strRoomId and open a chat for no room.
        if (FromUtf8(FieldUtf8(tInfo.achRoomId, sizeof(tInfo.achRoomId))) != static_cast<const wchar_t*>(strRoomId) ||
            strRoomId.IsEmpty())
            return false;
    }
    CChatDialogContainer::Instance().CreateMultiChat(&tInfo, 1);
    return true;
}

// Adds or renews one member in the chat window of the member's room. Without an open window there
// is nothing to update, and the message ends with a log line.
LRESULT CContactPage::OnAddMultiChatMember(WPARAM wParam, LPARAM, bool& bHandled)
{
    bHandled = true;
    const TChatRoomMember* pMember = reinterpret_cast<const TChatRoomMember*>(wParam);
    if (!pMember)
        return 0;
    const CUIString strRoom = FieldText(pMember->achRoomId).c_str();
    CChatDlg* pDlg = CChatDialogContainer::Instance().FindChatDlg(strRoom);
    if (!pDlg)
    {
        WriteChatLog(L"[CContactPage::OnAddMultiChatMember]没有找到讨论组");
        return 0;
    }
    // The same person again replaces the entry.
    std::vector<TChatRoomMember> members = pDlg->GetMembers();
    // The message's record is copied, and the copy is terminated by force before its text fields
    // are stored.
    TChatRoomMember tNew = *pMember;
    tNew.achJid[sizeof(tNew.achJid) - 1] = 0;
    tNew.achRoomId[sizeof(tNew.achRoomId) - 1] = 0;
    const std::string jid = FieldUtf8(tNew.achJid, sizeof(tNew.achJid));
    bool bReplaced = false;
    // The jid is the identity. If the list holds a and b, a new record for b overwrites the second
    // entry and the size stays two; a record for c makes it three.
    for (TChatRoomMember& m : members)
        if (FieldUtf8(m.achJid, sizeof(m.achJid)) == jid)
        {
            m = tNew;
            bReplaced = true;
        }
    if (!bReplaced)
        members.push_back(tNew);
    // The changes were made on a copy of the list, so nothing shows until it is set back as a
    // whole.
    pDlg->SetMultiChatMembers(members);
    return 0;
}

// Ends a load. The model reports the rooms that no longer exist, and these are then cleared from
// the history and from the rows.
LRESULT CContactPage::OnBuildMultiChatFin(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    std::vector<std::string> removed;
    CChatGroupLogic::Instance().OnBuildMuitlChatFin(removed);
    CContactHistroyLogic::Instance().DeleteVanishedRooms(removed);
    for (const std::string& room : removed)
        if (m_pGroupList)
            m_pGroupList->RemoveChatGroup(FromUtf8(room).c_str());
    // This comes last: the model has settled by now, and the view can switch from loading to the
    // list or, with no group left, to the empty note.
    UpdateChatGroupPageState();
    return 0;
}
