// The chat receiver's chat-group entries: the group life cycle, members,
// screening, the receive folder and the server time. Bodies are read within
// their fields and copied before they are handed on.
#include "receiver/ChatMsgRecver.h"

#include <string.h>

#include "ChatRecords.h"
#include "ZqvMtConfTypes.h"
#include "IMtcChat.h"
#include "IMtcConf.h"
#include "IMtcConfig.h"
#include "VerAde.h"
#include "VerAdeChatMsg.h"
#include "chatdialogcontainer/ChatDialogContainer.h"
#include "chatdlg/ChatMsgFields.h"
#include "chatgroup/ChatGroupLogic.h"
#include "msgbox/MsgBoxLogic.h"
#include "chatrecord/UpdateMsgmgrItem.h"
#include "conference/ConfLogic.h"
#include "contact/ContactHistroyLogic.h"
#include "error/ErrorText.h"
#include "log/AppLog.h"
#include "mainframe/MainLogic.h"
#include "mainframe/ToolLibrary.h"
#include "popup/LangText.h"

// Handles the chat-group messages that reach the client and carries each one into the program's
// own state and windows. A handler marks its message as handled, logs its name, reads what the
// message parameters carry, and returns 0 whatever the outcome. A group lives in several places at
// once: the group model, the chat panes, the message manager and the contact history. Handlers
// that add, rename or drop a group must therefore touch each place concerned, and must read what
// they need from the model before removing it there. The main logic pointer may be null and is
// tested before each use.
extern CMainLogic* g_pMainLogic;

namespace {

// A copy of a group record whose texts end within their fields; false for a
// body that cannot be read.
bool ReadGroup(WPARAM wParam, TChatGroupInfo& tOut)
{
    const void* p = reinterpret_cast<const void*>(wParam);
    // The whole record must be readable, because the copy below takes sizeof(TChatGroupInfo)
    // bytes. On false tOut is left untouched, so a caller must not use its fields.
    if (!p || IsBadReadPtr(p, sizeof(TChatGroupInfo)))
        return false;
    memcpy(&tOut, p, sizeof(tOut));
    // Ending each text at its last byte costs a text that fills its field one byte, but keeps
    // later reads from running into the next field.
    tOut.achName[sizeof(tOut.achName) - 1] = 0;
    tOut.achConfE164[sizeof(tOut.achConfE164) - 1] = 0;
    tOut.achRoomId[sizeof(tOut.achRoomId) - 1] = 0;
    return true;
}

// The text found under pszKey is used as a format string with the group's name as its one
// argument, so every key passed here must name a text with a single string placeholder.
void ShowGroupPop(const wchar_t* pszKey, const CUIString& strName)
{
    if (!g_pMainLogic)
        return;
    CUIString strText;
    strText.Format(LangText(pszKey), static_cast<const wchar_t*>(strName));
    g_pMainLogic->ShowPopNotify(strText, LangText(L"STRING_SYS_MSG"), 2, 3000);
}

// pszContext is the calling handler's name and goes only into the log. The log line is written
// even when there is no main logic to show the tip.
void ShowErrorTip(int nCode, const wchar_t* pszContext)
{
    CUIString strLine;
    strLine.Format(L"[CChatMsgRecver::%s] error %d", pszContext, nCode);
    WriteChatLog(strLine);
    if (g_pMainLogic)
        g_pMainLogic->ShowErrorCodeTip(nCode);
}

// A group that left the model: pane, model, message manager and history.
void DropGroup(const CUIString& strRoom, const CUIString& strName)
{
    // Both arguments are still used after the model has let go of the group, so callers must pass
    // their own copies, and must have looked up the name beforehand.
    CChatDialogContainer::Instance().RemoveChat(strRoom);
    CChatGroupLogic::Instance().RemoveChatGroup(strRoom);
    CUpdateMsgmgrItem::Instance()->QuitGroup(strRoom, strName);
    CContactHistroyLogic::Instance().DeleteRoomRecord(strRoom);
}

// For messages whose body starts with a bare room id instead of a group record. There is no struct
// to take a size from, so the length is given explicitly; callers test for null first.
CUIString RoomText(const void* p) { return FieldText(static_cast<const char*>(p), ZQVMT_CHAT_ROOMID_LEN).c_str(); }

// Matches by conference number, not by name or room id. pstrConfName is written only when the
// result is true.
bool IsInThisConference(const TChatGroupInfo& tInfo, std::string* pstrConfName)
{
    IMtcConf* pConf = GetConfPtr();
    if (!pConf || !pConf->IsInMConf())
        return false;
    const tagTMtConfInfo_Api* pInfo = pConf->GetConfInfo();
    if (!pInfo)
        return false;
    const std::string e164 = FieldUtf8(pInfo->achConfE164, sizeof(pInfo->achConfE164));
    // An empty number never matches. Without this test, a conference and a group that both lack a
    // number would compare equal and be taken for the same one.
    if (e164.empty() || e164 != FieldUtf8(tInfo.achConfE164, sizeof(tInfo.achConfE164)))
        return false;
    *pstrConfName = FieldUtf8(pInfo->achConfName, sizeof(pInfo->achConfName));
    return true;
}

// Called after both the ack and the nack of a save-path change. A settings window that is not
// visible gets no update.
void UpdateSavePathPage()
{
    if (g_pMainLogic && g_pMainLogic->IsConfigWndVisible())
        CToolLibrary::Settings().Call<void>(MIRVO_UPDATE_CONFIG_PAGE, 9);
}

}  // namespace

// Answers a creation request along two routes: room type 2 is a conference's group and needs a
// running conference with the same number, and any other type is handled as an ordinary group
// whose members are still to be invited.
LRESULT CChatMsgRecver::OnCreateMultiChatSuccess(WPARAM wParam, LPARAM, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_MULTI_CHAT_CREATE_ACK");
    TChatGroupInfo tInfo;
    if (!ReadGroup(wParam, tInfo))
        return 0;
    WriteChatLog(L"[CChatMsgRecver::OnCreateMultiChatSuccess]收到MTC_UI_MULTI_CHAT_CREATE_ACK消息");
    CChatGroupLogic& logic = CChatGroupLogic::Instance();
    if (tInfo.nRoomType == 2)
    {
        std::string name;
        if (!IsInThisConference(tInfo, &name))
        {
            // The conference logic leaves a group whose conference is over.
            CConfLogic::Instance()->CreateMultiChatSuccess(tInfo);
            return 0;
        }
        WriteChatLog(L"[CMsgRecver::OnCreateMultiChatSuccess]创建会议讨论组成功");
        // The conference's name replaces the one in the record before the pane, the conference
        // logic and the message manager receive it, so all three get the same name.
        PutUtf8Field(tInfo.achName, FromUtf8(name));
        CChatDialogContainer::Instance().CreateMultiChat(&tInfo, 0);
        CConfLogic::Instance()->CreateMultiChatSuccess(tInfo);
        CUpdateMsgmgrItem::Instance()->AddChatGroup(tInfo);
        return 0;
    }
    // The model must have the group before the lookup further down, which reads the record back
    // from it.
    logic.AddChatGroup(tInfo);
    CChatDialogContainer::Instance().CreateMultiChat(&tInfo, 1);
    logic.InviteCreateMembers(tInfo);
    TChatGroupInfo tModel;
    // Only an open group goes to the message manager here, and with the model's record instead of
    // the one from the message. If the model does not know the room, nothing is added.
    if (tInfo.bOpen && logic.GetChatGroupInfo(FieldText(tInfo.achRoomId).c_str(), tModel))
        CUpdateMsgmgrItem::Instance()->AddChatGroup(tModel);
    return 0;
}

// The error code comes in lParam because wParam holds the group record. The quit failure also uses
// lParam, while the destroy, add-member, delete-member and set-room failures carry the code in
// wParam, so the two must not be swapped.
LRESULT CChatMsgRecver::OnCreateMultiChatFailed(WPARAM wParam, LPARAM lParam, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_MULTI_CHAT_CREATE_NACK");
    TChatGroupInfo tInfo;
    // An unreadable record only skips the clean-up; the error tip below is shown either way.
    if (ReadGroup(wParam, tInfo))
    {
        if (tInfo.nRoomType == 2)
            CConfLogic::Instance()->ClearConfChatGroupFlag();
        // A refused request would otherwise wait for an acknowledgement for ever.
        CChatGroupLogic::Instance().DropCreateRequest(tInfo);
    }
    ShowErrorTip(static_cast<int>(lParam), L"OnCreateMultiChatFailed");
    return 0;
}

LRESULT CChatMsgRecver::OnCreateMultiChatNtf(WPARAM wParam, LPARAM, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_MULTI_CHAT_CREATE_NTF");
    TChatGroupInfo tInfo;
    // Only room type 1 is announced this way. A conference's group, type 2, stops here and gets no
    // pane or notice from this message.
    if (!ReadGroup(wParam, tInfo) || tInfo.nRoomType != 1)
        return 0;
    CChatGroupLogic::Instance().AddChatGroup(tInfo);
    CChatDialogContainer::Instance().CreateMultiChat(&tInfo, 0);
    CUpdateMsgmgrItem::Instance()->AddChatGroup(tInfo);
    CMsgBoxLogic::Instance().UpdateLauncherChatGroup(tInfo);
    // The name is taken from the local copy, and bPersistent alone decides which of the two
    // invitation texts is shown.
    ShowGroupPop(tInfo.bPersistent ? L"STRING_INVITED_PERSIS_GROUP" : L"STRING_INVITED_TEMP_GROUP",
                 FieldText(tInfo.achName).c_str());
    return 0;
}

LRESULT CChatMsgRecver::OnMultiChatFixedRoomEnterNtf(WPARAM wParam, LPARAM, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_MULTI_PERSIST_ROOM_ENTER_NTF");
    TChatGroupInfo tInfo;
    if (!ReadGroup(wParam, tInfo))
        return 0;
    // The group enters the model only: no pane is opened and no notice shown. Any other room type
    // is just logged.
    if (tInfo.nRoomType == 1)
    {
        CChatGroupLogic::Instance().AddChatGroup(tInfo);
        return 0;
    }
    CUIString strLine;
    strLine.Format(L"[CChatMsgRecver::OnMultiChatFixedRoomEnterNtf]emMultiChatType != EM_MULTICHAT_NORMAL_Api, "
                   L"emMultiChatType: %d",
                   tInfo.nRoomType);
    WriteChatLog(strLine);
    return 0;
}

LRESULT CChatMsgRecver::OnDestroyMultiChatFailed(WPARAM wParam, LPARAM, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_DESTROY_MULTI_CHAT_NACK");
    ShowErrorTip(static_cast<int>(wParam), L"OnDestroyMultiChatFailed");
    return 0;
}

LRESULT CChatMsgRecver::OnDestroyMultiChatNtf(WPARAM wParam, LPARAM, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_DESTROY_MULTI_CHAT_NTF");
    if (!wParam)
        return 0;
    // The body is only a room id, so the group's name and type have to come from the model.
    const CUIString strRoom = RoomText(reinterpret_cast<const void*>(wParam));
    TChatGroupInfo tInfo;
    // nRoomType is read after the lookup block even when the lookup fails, so the record has to be
    // cleared first to keep that test from reading an unset value.
    ClearChatGroupInfo(tInfo);
    CUIString strName;
    if (CChatGroupLogic::Instance().GetChatGroupInfo(strRoom, tInfo))
    {
        // The name is saved before RemoveChatGroup, since the message manager still needs it at
        // the end.
        strName = FieldText(tInfo.achName).c_str();
        ShowGroupPop(tInfo.bPersistent ? L"STRING_PERSIST_GROUP_DESTROYED" : L"STRING_TEMP_GROUP_DESTROYED", strName);
        CChatDialogContainer::Instance().RemoveChat(strRoom);
        CChatGroupLogic::Instance().RemoveChatGroup(strRoom);
        CContactHistroyLogic::Instance().DeleteRoomRecord(strRoom);
    }
    // This is why DropGroup is not used: the message manager is told even about a room the model
    // does not hold, in which case the name is empty, but is not told about a conference's group.
    if (tInfo.nRoomType != 2)
        CUpdateMsgmgrItem::Instance()->QuitGroup(strRoom, strName);
    return 0;
}

// A refused quit is only logged; no tip is shown and the group stays in place.
LRESULT CChatMsgRecver::OnQuitMultiChatFailed(WPARAM, LPARAM lParam, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_QUIT_MULTI_CHAT_NACK");
    const int nCode = static_cast<int>(lParam);
    CUIString strText = static_cast<const wchar_t*>(GetErrorText(nCode));
    // A code without a text of its own still leaves its number in the log.
    if (strText.IsEmpty())
        strText.Format(LangText(L"STRING_ERR_CODE"), nCode);
    CUIString strLine;
    strLine.Format(L"[CChatMsgRecver::OnQuitMultiChatFailed]退出多人讨论组失败，%s", static_cast<const wchar_t*>(strText));
    WriteChatLog(strLine);
    return 0;
}

LRESULT CChatMsgRecver::OnQuitMultiChatNtf(WPARAM wParam, LPARAM, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_QUIT_MULTI_CHAT_NTF");
    if (!wParam)
        return 0;
    const CUIString strRoom = RoomText(reinterpret_cast<const void*>(wParam));
    TChatGroupInfo tInfo;
    // A room the model does not hold ends here, so no notice is shown for it and nothing is
    // removed.
    if (!CChatGroupLogic::Instance().GetChatGroupInfo(strRoom, tInfo))
        return 0;
    const CUIString strName = FieldText(tInfo.achName).c_str();
    // Only type 1 gets a notice, but the group is dropped whatever its type.
    if (tInfo.nRoomType == 1)
        ShowGroupPop(tInfo.bPersistent ? L"STRING_QUIT_PERSIST_GROUP_SUCC" : L"STRING_QUIT_TEMP_GROUP_SUCC", strName);
    DropGroup(strRoom, strName);
    return 0;
}

LRESULT CChatMsgRecver::OnEnterPersistChatRoomFin(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_ENTER_PERSIST_CHAT_ROOM_FIN");
    CChatGroupLogic::Instance().StartLoadChatMember();
    // OnMultiChatFixedRoomEnterNtf leaves the message manager alone, so it is brought in here,
    // once for all the rooms.
    CUpdateMsgmgrItem::Instance()->SyncChatGroups();
    return 0;
}

LRESULT CChatMsgRecver::OnAddMultiChatMemberFailed(WPARAM wParam, LPARAM, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_MULTI_CHAT_ADD_MEMBER_NACK");
    ShowErrorTip(static_cast<int>(wParam), L"OnAddMultiChatMemberFailed");
    return 0;
}

LRESULT CChatMsgRecver::OnAddMultiChatMemberNotify(WPARAM wParam, LPARAM, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_MULTI_CHAT_ADD_MEMBER_NTF");
    const TChatRoomMember* p = reinterpret_cast<const TChatRoomMember*>(wParam);
    if (!p)
    {
        WriteChatLog(L"[error][CChatMsgRecver::OnAddMultiChatMemberNotify]ptMultiChatMemberInfo == NULL");
        return 0;
    }
    // Working on a copy allows the texts to be ended without writing into the sender's record,
    // which is reached through a const pointer.
    TChatRoomMember t = *p;
    t.achJid[sizeof(t.achJid) - 1] = 0;
    t.achRoomId[sizeof(t.achRoomId) - 1] = 0;
    CChatDialogContainer::Instance().AddMultiChatMember(t);
    return 0;
}

LRESULT CChatMsgRecver::OnDelMultiChatMemberFailed(WPARAM wParam, LPARAM, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_MULTI_CHAT_DEL_MEMBER_NACK");
    ShowErrorTip(static_cast<int>(wParam), L"OnDelMultiChatMemberFailed");
    return 0;
}

LRESULT CChatMsgRecver::OnDelMultiChatMemberNtf(WPARAM wParam, LPARAM, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_MULTI_CHAT_DEL_MEMBER_NTF");
    const TMultiChatMemberEvent* p = reinterpret_cast<const TMultiChatMemberEvent*>(wParam);
    if (!p)
        return 0;
    TMultiChatMemberEvent t = *p;
    t.achJid[sizeof(t.achJid) - 1] = 0;
    t.achRoomId[sizeof(t.achRoomId) - 1] = 0;
    // bSelf separates two cases. When someone else was removed, only the pane's member list is
    // concerned; when it is this user, the whole group is dropped as after a quit.
    if (!t.bSelf)
    {
        CChatDialogContainer::Instance().DelMultiChatMember(t);
        return 0;
    }
    const CUIString strRoom = FieldText(t.achRoomId).c_str();
    TChatGroupInfo tInfo;
    // A group already gone from the model brings no second notice and no second removal.
    if (!CChatGroupLogic::Instance().GetChatGroupInfo(strRoom, tInfo))
        return 0;
    const CUIString strName = FieldText(tInfo.achName).c_str();
    ShowGroupPop(tInfo.bPersistent ? L"STRING_QUITED_PERSIST_GROUP" : L"STRING_QUITED_TEMP_GROUP", strName);
    DropGroup(strRoom, strName);
    return 0;
}

LRESULT CChatMsgRecver::OnMultiChatMemberStateNtf(WPARAM wParam, LPARAM, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_MULTI_CHAT_MEMBER_STATE_NTF");
    const void* p = reinterpret_cast<const void*>(wParam);
    if (!p || IsBadReadPtr(p, sizeof(TChatRoomMember)))
        return 0;
    TChatRoomMember t;
    memcpy(&t, p, sizeof(t));
    t.achJid[sizeof(t.achJid) - 1] = 0;
    t.achRoomId[sizeof(t.achRoomId) - 1] = 0;
    CChatDialogContainer::Instance().MultiChatMemberStateNtf(t);
    return 0;
}

LRESULT CChatMsgRecver::OnSetChatroomFailed(WPARAM wParam, LPARAM, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_SET_CHATROOM_NACK");
    ShowErrorTip(static_cast<int>(wParam), L"OnSetChatroomFailed");
    return 0;
}

LRESULT CChatMsgRecver::OnSetChatroomNtf(WPARAM wParam, LPARAM, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_SET_CHATROOM_NTF");
    const TRoomConfigNtf* p = reinterpret_cast<const TRoomConfigNtf*>(wParam);
    if (!p)
        return 0;
    TRoomConfigNtf t = *p;
    t.achName[sizeof(t.achName) - 1] = 0;
    t.achRoomId[sizeof(t.achRoomId) - 1] = 0;
    // The conference's chat group keeps the conference's name.
    CConfLogic* pConf = CConfLogic::Instance();
    // A rename that concerns the conference's own group is overridden: if the room ids match, the
    // name in the message is replaced by the one the conference logic holds. With either of those
    // texts empty, the message's name stands.
    if (pConf->HasConfChatGroup())
    {
        const TChatGroupInfo& tConf = pConf->GetConfChatGroup();
        const std::string room = FieldUtf8(tConf.achRoomId, sizeof(tConf.achRoomId));
        const std::string name = FieldUtf8(tConf.achName, sizeof(tConf.achName));
        if (!room.empty() && !name.empty() && room == FieldUtf8(t.achRoomId, sizeof(t.achRoomId)))
        {
            // The field is cleared first because memcpy brings no terminator. Copying "Sales" over
            // "Marketing" without this would leave "Salesting".
            memset(t.achName, 0, sizeof(t.achName));
            memcpy(t.achName, name.data(), name.size());
        }
    }
    // Both texts are taken after the possible replacement, so the model, the history, the pane and
    // the message manager all end up with the same name.
    const CUIString strRoom = FieldText(t.achRoomId).c_str();
    const CUIString strName = FieldText(t.achName).c_str();
    CChatGroupLogic::Instance().RenameChatGroup(t);
    CContactHistroyLogic::Instance().UpdateRoomName(strRoom, strName);
    CChatDialogContainer::Instance().RenameChatGroup(strRoom, strName);
    CUpdateMsgmgrItem::Instance()->RenameChatGroup(strRoom, strName);
    return 0;
}

LRESULT CChatMsgRecver::OnAddMemberTipNtf(WPARAM wParam, LPARAM, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_MULTI_CHAT_ADD_MEMBER_TIP_NTF");
    if (const TMultiChatMemberEvent* p = reinterpret_cast<const TMultiChatMemberEvent*>(wParam))
    {
        TMultiChatMemberEvent t = *p;
        t.achJid[sizeof(t.achJid) - 1] = 0;
        t.achRoomId[sizeof(t.achRoomId) - 1] = 0;
        CChatDialogContainer::Instance().AddMemberTipNtf(t);
    }
    return 0;
}

LRESULT CChatMsgRecver::OnDeclineNtf(WPARAM wParam, LPARAM, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_DECLINE_NTF");
    // The pointer is passed on as it came, without a copy or a change to its texts; only null is
    // held back.
    if (wParam)
        CChatDialogContainer::Instance().DeclineNtf(reinterpret_cast<const void*>(wParam));
    return 0;
}

LRESULT CChatMsgRecver::OnPersistChatRoomFinNtf(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_PERSIST_CHAT_ROOM_FIN_NTF");
    CChatGroupLogic::Instance().SetOldChatGroupFlag();
    return 0;
}

LRESULT CChatMsgRecver::OnAcceptFileAck(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_ACCEPT_FILE_ACK_IND");
    return 0;
}

LRESULT CChatMsgRecver::OnSetFileSavePathAck(WPARAM wParam, LPARAM, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_SET_FILE_SAVE_PATH_ACK_IND");
    // The path is stored before the settings page is updated. A null body or a missing config
    // object skips the storing, but the page is updated all the same.
    if (const char* psz = reinterpret_cast<const char*>(wParam))
        if (IMtcConfig* pConfig = GetConfigPtr())
            pConfig->SetRecvPath(FieldText(psz, ZQVMT_CHAT_PATH_LEN).c_str());
    UpdateSavePathPage();
    return 0;
}

LRESULT CChatMsgRecver::OnSetFileSavePathNack(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_SET_FILE_SAVE_PATH_NACK_IND");
    // Nothing is stored on refusal, so the configured path stays as it was.
    UpdateSavePathPage();
    return 0;
}

LRESULT CChatMsgRecver::OnConfigDataReady(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_IM_CONFIG_DATA_READY_NTF");
    // Only sends the request; the list comes back through OnGetScreenedChatroomsAck.
    if (IMtcChat* pChat = GetChatPtr())
        pChat->GetScreenedChatroomsCmd();
    return 0;
}

LRESULT CChatMsgRecver::OnGetScreenedChatroomsAck(WPARAM wParam, LPARAM, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_IM_GET_SCREENED_CHATROMS_ACK");
    if (const TScreenedChatrooms* p = reinterpret_cast<const TScreenedChatrooms*>(wParam))
    {
        const TScreenedChatrooms tCopy = *p;
        CChatGroupLogic::Instance().ApplyScreenedChatRooms(tCopy);
    }
    return 0;
}

LRESULT CChatMsgRecver::OnScreenChatroomAck(WPARAM wParam, LPARAM, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_IM_SCREEN_CHATROM_ACK");
    if (const TScreenChatroomReq* p = reinterpret_cast<const TScreenChatroomReq*>(wParam))
    {
        TScreenChatroomReq t = *p;
        t.achRoomId[sizeof(t.achRoomId) - 1] = 0;
        // The model is told of a screening change only here, on success. OnScreenChatroomNack just
        // logs, so a refused change never reaches the model from these handlers.
        CChatGroupLogic::Instance().OnScreenChatRoomResult(t);
    }
    return 0;
}

LRESULT CChatMsgRecver::OnScreenChatroomNack(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_IM_SCREEN_CHATROM_NACK");
    return 0;
}

LRESULT CChatMsgRecver::OnGetServerTimeAck(WPARAM wParam, LPARAM, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_IM_GET_SERVER_TIME_ACK");
    // wParam is the time itself and not a pointer, so zero is passed on like any other value, and
    // only the low 32 bits are kept.
    if (g_pMainLogic)
        g_pMainLogic->SetServerTime(static_cast<uint32_t>(wParam));
    return 0;
}

LRESULT CChatMsgRecver::OnGetServerTimeNack(WPARAM, LPARAM, bool& bHandled)
{
    // Nothing is set on failure, so the main logic keeps whatever server time it had.
    bHandled = true;
    PrintMsg("MTC_UI_IM_GET_SERVER_TIME_NACK");
    return 0;
}
