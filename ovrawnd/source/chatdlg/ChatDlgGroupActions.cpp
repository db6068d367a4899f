// What a chat pane does to its group or its peer: invite, quit, dissolve,
// screen, add the peer as a contact, start a group from a one-to-one chat,
// and drop the mention rows of a member who left.
#include "chatdlg/ChatDlg.h"

#include <string.h>

#include <string>
#include <vector>

#include "ChatRecordRows.h"
#include "DBTReferManager.h"
#include "IMtcContact.h"
#include "VerAde.h"
#include "chatdlg/ChatMsgFields.h"
#include "chatgroup/ChatGroupLogic.h"
#include "chatgroup/CreateChatGroupDlg.h"
#include "chatgroup/GroupLeaveConfirm.h"
#include "chatrecord/ChatRecordFiles.h"
#include "mainframe/MainLogic.h"
#include "mainframe/MtcSeam.h"
#include "mainpanel/BottomArea.h"
#include "popup/LangText.h"
#include "popup/TipMsgBox.h"

using namespace LumoraCore;

extern CMainLogic* g_pMainLogic;

namespace {
const int kInviteMode = 6;
const DWORD kInviteDlgStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU;

std::string OwnJid()
{
    const TAccountInfo* pSelf = GetMtcSeam().GetSelfDetailInfo();
    return pSelf ? FieldUtf8(pSelf->achJid, sizeof(pSelf->achJid)) : std::string();
}
}  // namespace

bool CChatDlg::RefuseWithoutIm(const wchar_t* pszKey)
{
    if (GetMtcSeam().IsImConnected())
        return false;
    m_strLastGroupTip = LangText(pszKey);
    ShowTipMsgBox(m_strLastGroupTip, m_hHost);
    return true;
}

std::vector<std::string> CChatDlg::InvitePreselection() const { return OwnJidFirst(m_vecMembers, OwnJid()); }

void CChatDlg::OnBtnInviteContactIntoGroup()
{
    if (RefuseWithoutIm(L"STRING_CANNOT_INVITE_INTO_CHAT_FOR_SERVER_UNAVAILABLE"))
        return;
    CCreateChatGroupMgr& mgr = CCreateChatGroupMgr::Instance();
    // One such dialog at a time, whichever group it was opened for.
    if (IsVisibleGroupDialog(mgr.GetDlgHwnd(), L"CCreateChatGroupDlg"))
    {
        ::SetWindowPos(mgr.GetDlgHwnd(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        return;
    }
    CCreateChatGroupDlg* pDlg = new CCreateChatGroupDlg(true);
    pDlg->SetMode(kInviteMode);
    pDlg->SetRoomId(GetRoomId());
    pDlg->SetGroupName(FieldText(m_tGroupInfo.achName).c_str());
    pDlg->SetPreselected(InvitePreselection());
    HWND hMain = g_pMainLogic ? g_pMainLogic->GetMainWnd() : nullptr;
    if (!pDlg->Create(hMain, L"CCreateChatGroupDlg", kInviteDlgStyle, WS_EX_WINDOWEDGE))
    {
        delete pDlg;
        return;
    }
    pDlg->CenterWindow();
    mgr.SetDlgHwnd(pDlg->GetHWND());
    mgr.SetRoomId(GetRoomId());
    pDlg->ShowWindow(SW_SHOW);
}

void CChatDlg::OnBtnAddContact() { OpenAddContact(m_tContact); }

void CChatDlg::OnBtnQuitGroup()
{
    if (RefuseWithoutIm(L"STRING_CANNOT_QUIT_GROUP_FOR_SERVER_UNAVAILABLE"))
        return;
    const CUIString strRoom = GetRoomId();
    if (ConfirmGroupLeave(m_hHost, strRoom, false) == 1)
        CChatGroupLogic::Instance().QuitChatGroup(strRoom);
}

void CChatDlg::OnBtnDestroyGroup()
{
    if (RefuseWithoutIm(L"STRING_CANNOT_DESTROY_GROUP_FOR_SERVER_UNAVAILABLE"))
        return;
    const CUIString strRoom = GetRoomId();
    if (ConfirmGroupLeave(m_hHost, strRoom, true) != 1)
        return;
    CChatGroupLogic::Instance().DestroyChatGroup(strRoom);
    // The invite dialog of a group that is gone has nothing left to do.
    CCreateChatGroupMgr& mgr = CCreateChatGroupMgr::Instance();
    if (IsVisibleGroupDialog(mgr.GetDlgHwnd(), L"CCreateChatGroupDlg") && mgr.GetRoomId() == strRoom)
    {
        mgr.SetRoomId(CUIString());
        ::PostMessageW(mgr.GetDlgHwnd(), WM_CHAT_GROUP_DISSOLVED, 0, 0);
    }
}

void CChatDlg::ToggleShieldGroup()
{
    m_bGroupShielded = !m_bGroupShielded;
    TScreenChatroomReq tReq;
    memset(&tReq, 0, sizeof(tReq));
    tReq.bScreen = m_bGroupShielded ? 1 : 0;
    PutUtf8Field(tReq.achRoomId, static_cast<const wchar_t*>(GetRoomId()));
    // Only persistent rooms are known to the server; a temporary one is screened here.
    if (m_tGroupInfo.bPersistent)
        GetChatGroupRequests().ScreenChatroomCmd(tReq);
    else
        CChatGroupLogic::Instance().OnScreenChatRoomResult(tReq);
}

void CChatDlg::CreateGroupFromChat(int bPersistent)
{
    if (RefuseWithoutIm(L"STRING_CANNOT_CREATE_GROUP_FOR_SERVER_UNAVAILABLE"))
        return;
    // The bottom bar reads only lists it handed out, and frees them.
    std::vector<std::string>* pMembers = CBottomArea::NewCreateGroupMembers();
    if (!pMembers)
        return;
    pMembers->push_back(OwnJid().substr(0, ZQVMT_CHAT_JID_LEN - 1));
    pMembers->push_back(FieldUtf8(m_tContact.achJid, sizeof(m_tContact.achJid)));
    HWND hMain = g_pMainLogic ? g_pMainLogic->GetMainWnd() : nullptr;
    if (hMain)
        ::PostMessageW(hMain, WM_CREATE_CHAT_GROUP, static_cast<WPARAM>(bPersistent), reinterpret_cast<LPARAM>(pMembers));
    m_vecLastNewGroup = *pMembers;
}

void CChatDlg::DeleteReferRecords(const TMultiChatMemberEvent& tEvent)
{
    // Rows are written with the member's jid, so that is what they are deleted by.
    const std::string strJid = FieldUtf8(tEvent.achJid, sizeof(tEvent.achJid));
    const std::string strRoom = FieldUtf8(tEvent.achRoomId, sizeof(tEvent.achRoomId));
    std::string path;
    std::string table;
    if (strJid.empty() || strRoom.empty() || !GetChatDbPath(emReferInfo, &path, &table))
        return;
    _REFER_INFO row;
    memset(&row, 0, sizeof(row));
    PutUtf8Field(row.achRoomId, FromUtf8(strRoom));
    PutUtf8Field(row.achIdentity, FromUtf8(strJid));
    CDBTReferManager(path.c_str(), table.c_str()).Delete(row.achRoomId, row.achIdentity);
}

bool CChatDlg::OnClickGroupButton(TNotifyUI& msg)
{
    const CStdString strName = msg.pSender ? msg.pSender->GetName() : CStdString();
    if (strName == L"BtnInviteContactIntoGroup")
        OnBtnInviteContactIntoGroup();
    else if (strName == L"BtnAddContact")
        OnBtnAddContact();
    else if (strName == L"BtnQuitGroup")
        OnBtnQuitGroup();
    else if (strName == L"BtnDestroyGroup")
        OnBtnDestroyGroup();
    return true;
}
