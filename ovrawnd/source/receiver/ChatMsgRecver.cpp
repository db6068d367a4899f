/*
 * Receives the chat middleware's window messages and hands their payloads to the chat dialogs. The
 * message map picks a handler by message id; the handler casts wParam or lParam to the type that
 * id carries, drops null payloads and calls CChatDialogContainer. Unread messages arrive as a bare
 * signal and transfer events as an id, so those handlers first fetch the data from IMtcChat. The
 * handlers in this file set bHandled before they check anything, so a message whose payload is
 * dropped still counts as handled.
 */
#include "receiver/ChatMsgRecver.h"

#include <string.h>

#include "ChatRecords.h"
#include "IMtcChat.h"
#include "IMtcContact.h"
#include "VerAde.h"
#include "VerAdeChatMsg.h"
#include "chat/RichEditUINotify.h"
#include "chatdialogcontainer/ChatDialogContainer.h"
#include "chatdlg/ChatMsgFields.h"
#include "chatgroup/ChatGroupLogic.h"
#include "log/AppLog.h"
#include "mainframe/MainLogic.h"
#include "popup/LangText.h"
#include "receiver/RecverInstance.h"
#include "system/TextHelpers.h"

extern CMainLogic* g_pMainLogic;

namespace {

// A body whose content cannot hold a message's text is not read.
bool ChatContentReadable(uint16_t wLen, const wchar_t* pszWhere)
{
    // The lower bound asks for at least one byte of text behind the fixed part of TImChatMsg: a
    // length equal to offsetof(TImChatMsg, achText) means no text and is refused, one more passes.
    // The upper bound is inclusive, so a body of exactly ZQVMT_CHAT_CONTENT_LEN is still read.
    if (wLen >= offsetof(TImChatMsg, achText) + 1 && wLen <= ZQVMT_CHAT_CONTENT_LEN)
        return true;
    // pszWhere is the calling handler's name, so the log shows which notification was dropped. The
    // cast matches %u, because a uint16_t would be promoted to int in a variadic call.
    CUIString strLine;
    strLine.Format(L"[error][CChatMsgRecver::%s] 消息内容无法解析，长度: %u，丢弃.", pszWhere, static_cast<unsigned>(wLen));
    WriteChatLog(strLine);
    return false;
}

// The tip a received message's encryption status calls for; empty for none.
const wchar_t* EncryptTipKey(int nStatus)
{
    // Two groups of status share a tip each. For example 2013 gives the decrypt-failed key and
    // 2016 the abnormal key, while 2011, 2020 and values outside the range give no tip.
    if (nStatus == 2013 || nStatus == 2015)
        return L"STRING_GM_MSG_DECRYPT_FAILD";
    if (nStatus == 2012 || nStatus == 2014 || (nStatus >= 2016 && nStatus <= 2019))
        return L"STRING_QUANTUM_ENCRYPT_ABNORMAL";
    // Null is the "no tip" result; callers test the pointer before they pass the key to LangText.
    return nullptr;
}

// The range is inclusive and wider than the set of statuses with a tip. A message with status 2013
// therefore gets both a tip and the encryption flag, while 2011 and 2020 get the flag alone.
bool IsEncryptedStatus(int nStatus) { return nStatus >= 2011 && nStatus <= 2020; }

// Returns an empty string when there is no contact module or no own account detail yet, so callers
// must treat empty as "unknown" and not compare against it.
std::string ChatRecverSelfJid()
{
    // The field size is passed along so that the JID is read as a bounded array and not as a
    // string of unknown length.
    IMtcContact* pContact = GetContactPtr();
    const TAccountInfo* pSelf = pContact ? pContact->GetSelfDetailInfo() : nullptr;
    return pSelf ? FieldUtf8(pSelf->achJid, sizeof(pSelf->achJid)) : std::string();
}

bool IsOwnGroupMessage(const TImMultiChatMessage& tBody)
{
    // An unknown own JID makes no message count as own. Without the empty test, a message with an
    // empty sender field would match an empty own JID and be hidden.
    const std::string self = ChatRecverSelfJid();
    return !self.empty() && FieldUtf8(tBody.achSenderJid, sizeof(tBody.achSenderJid)) == self;
}

// Looks up a transfer by its id in the chat module. False means that there is no chat module or
// that it gave no record; the handlers then ignore the event.
bool ChatTransferRecord(int nId, TFileTransInfo* pInfo)
{
    IMtcChat* pChat = GetChatPtr();
    // Cleared before the lookup, so the caller's structure never holds stack leftovers, even when
    // there is no chat module to fill it.
    memset(pInfo, 0, sizeof(*pInfo));
    return pChat && pChat->GetFileTransInfo(nId, pInfo);
}

}  // namespace

// Null until Instance() first succeeds, and null again once the object is destroyed.
CChatMsgRecver* CChatMsgRecver::s_pInstance = nullptr;

// Ties each notification id to its handler. The transfer events use the OnTransferEvent template
// with their own id as the argument, since a handler's signature does not carry the id. An event
// added to that group needs only a new entry here, provided its wParam is a transfer id.
LUMORA_BEGIN_MESSAGE_MAP(CChatMsgRecver, LumoraCore::CAppWindow)
LUMORA_ON_MESSAGE(CChatMsgRecver, MTC_UI_SEND_P2P_MESSAGE_INSTANT_ACK, OnSendP2PMsgInstantAck)
LUMORA_ON_MESSAGE(CChatMsgRecver, MTC_UI_SEND_P2P_MESSAGE_ACK, OnSendP2PMsgAck)
LUMORA_ON_MESSAGE(CChatMsgRecver, MTC_UI_SEND_P2P_MESSAGE_NACK, OnSendP2PMsgNack)
LUMORA_ON_MESSAGE(CChatMsgRecver, MTC_UI_RECEIVE_P2P_MESSAGE, OnRecvP2PMsg)
LUMORA_ON_MESSAGE(CChatMsgRecver, MTC_UI_RECEIVE_UNREAD_P2P_MESSAGE_NTF, OnRecvUnreadP2PMsg)
LUMORA_ON_MESSAGE(CChatMsgRecver, MTC_UI_P2P_MESSAGE_OVERFLOW, OnP2PMsgOverflow)
LUMORA_ON_MESSAGE(CChatMsgRecver, MTC_UI_SEND_MULTI_SMS_INSTANT_ACK, OnSendMultiSmsInstantAck)
LUMORA_ON_MESSAGE(CChatMsgRecver, MTC_UI_SEND_MULTI_SMS_ACK, OnSendMultiSmsAck)
LUMORA_ON_MESSAGE(CChatMsgRecver, MTC_UI_SEND_MULTI_SMS_NACK, OnSendMultiSmsNack)
LUMORA_ON_MESSAGE(CChatMsgRecver, MTC_UI_SEND_MULTI_SMS_NTF, OnRecvMultiMsg)
LUMORA_ON_MESSAGE(CChatMsgRecver, MTC_UI_RECEIVE_UNREAD_MULTI_SMS_NTF, OnRecvUnreadMultiMsg)
LUMORA_ON_MESSAGE(CChatMsgRecver, MTC_UI_SEND_FILE_ACK_IND, OnSendFileAck)
LUMORA_ON_MESSAGE(CChatMsgRecver, MTC_UI_SEND_FILE_NACK_IND, OnSendFileNack)
LUMORA_ON_MESSAGE(CChatMsgRecver, MTC_UI_ACCEPT_FILE_NACK_IND, OnTransferEvent<MTC_UI_ACCEPT_FILE_NACK_IND>)
LUMORA_ON_MESSAGE(CChatMsgRecver, MTC_UI_CANCEL_FILE_ACK_IND, OnTransferEvent<MTC_UI_CANCEL_FILE_ACK_IND>)
LUMORA_ON_MESSAGE(CChatMsgRecver, MTC_UI_CANCEL_FILE_NACK_IND, OnTransferEvent<MTC_UI_CANCEL_FILE_NACK_IND>)
LUMORA_ON_MESSAGE(CChatMsgRecver, MTC_UI_FILE_SHARE_OFFER_NTF, OnFileShareOffer)
LUMORA_ON_MESSAGE(CChatMsgRecver, MTC_UI_FILE_SHARE_START_NTF, OnTransferEvent<MTC_UI_FILE_SHARE_START_NTF>)
LUMORA_ON_MESSAGE(CChatMsgRecver, MTC_UI_FILE_SHARE_COMPLETE_NTF, OnTransferEvent<MTC_UI_FILE_SHARE_COMPLETE_NTF>)
LUMORA_ON_MESSAGE(CChatMsgRecver, MTC_UI_FILE_SHARE_CANCEL_NTF, OnTransferEvent<MTC_UI_FILE_SHARE_CANCEL_NTF>)
LUMORA_ON_MESSAGE(CChatMsgRecver, MTC_UI_FILE_SHARE_FAILURE_NTF, OnTransferEvent<MTC_UI_FILE_SHARE_FAILURE_NTF>)
LUMORA_ON_MESSAGE(CChatMsgRecver, MTC_UI_FILE_SHARE_PROGRESS_NTF, OnTransferEvent<MTC_UI_FILE_SHARE_PROGRESS_NTF>)
LUMORA_ON_MESSAGE(CChatMsgRecver, MTC_UI_IM_CHAR_STATE_NTF, OnCharStateNtf)
LUMORA_ON_MESSAGE(CChatMsgRecver, MTC_UI_IM_SHAKE_WINDOW_NTF, OnShakeWindowNtf)
LUMORA_ON_MESSAGE(CChatMsgRecver, MTC_UI_MULTI_CHAT_CREATE_ACK, OnCreateMultiChatSuccess)
LUMORA_ON_MESSAGE(CChatMsgRecver, MTC_UI_MULTI_CHAT_CREATE_NACK, OnCreateMultiChatFailed)
LUMORA_ON_MESSAGE(CChatMsgRecver, MTC_UI_MULTI_CHAT_CREATE_NTF, OnCreateMultiChatNtf)
LUMORA_ON_MESSAGE(CChatMsgRecver, MTC_UI_MULTI_PERSIST_ROOM_ENTER_NTF, OnMultiChatFixedRoomEnterNtf)
LUMORA_ON_MESSAGE(CChatMsgRecver, MTC_UI_DESTROY_MULTI_CHAT_NACK, OnDestroyMultiChatFailed)
LUMORA_ON_MESSAGE(CChatMsgRecver, MTC_UI_DESTROY_MULTI_CHAT_NTF, OnDestroyMultiChatNtf)
LUMORA_ON_MESSAGE(CChatMsgRecver, MTC_UI_QUIT_MULTI_CHAT_NACK, OnQuitMultiChatFailed)
LUMORA_ON_MESSAGE(CChatMsgRecver, MTC_UI_QUIT_MULTI_CHAT_NTF, OnQuitMultiChatNtf)
LUMORA_ON_MESSAGE(CChatMsgRecver, MTC_UI_ENTER_PERSIST_CHAT_ROOM_FIN, OnEnterPersistChatRoomFin)
LUMORA_ON_MESSAGE(CChatMsgRecver, MTC_UI_MULTI_CHAT_ADD_MEMBER_NACK, OnAddMultiChatMemberFailed)
LUMORA_ON_MESSAGE(CChatMsgRecver, MTC_UI_MULTI_CHAT_ADD_MEMBER_NTF, OnAddMultiChatMemberNotify)
LUMORA_ON_MESSAGE(CChatMsgRecver, MTC_UI_MULTI_CHAT_DEL_MEMBER_NACK, OnDelMultiChatMemberFailed)
LUMORA_ON_MESSAGE(CChatMsgRecver, MTC_UI_MULTI_CHAT_DEL_MEMBER_NTF, OnDelMultiChatMemberNtf)
LUMORA_ON_MESSAGE(CChatMsgRecver, MTC_UI_MULTI_CHAT_MEMBER_STATE_NTF, OnMultiChatMemberStateNtf)
LUMORA_ON_MESSAGE(CChatMsgRecver, MTC_UI_SET_CHATROOM_NACK, OnSetChatroomFailed)
LUMORA_ON_MESSAGE(CChatMsgRecver, MTC_UI_SET_CHATROOM_NTF, OnSetChatroomNtf)
LUMORA_ON_MESSAGE(CChatMsgRecver, MTC_UI_MULTI_CHAT_ADD_MEMBER_TIP_NTF, OnAddMemberTipNtf)
LUMORA_ON_MESSAGE(CChatMsgRecver, MTC_UI_DECLINE_NTF, OnDeclineNtf)
LUMORA_ON_MESSAGE(CChatMsgRecver, MTC_UI_PERSIST_CHAT_ROOM_FIN_NTF, OnPersistChatRoomFinNtf)
LUMORA_ON_MESSAGE(CChatMsgRecver, MTC_UI_ACCEPT_FILE_ACK_IND, OnAcceptFileAck)
LUMORA_ON_MESSAGE(CChatMsgRecver, MTC_UI_SET_FILE_SAVE_PATH_ACK_IND, OnSetFileSavePathAck)
LUMORA_ON_MESSAGE(CChatMsgRecver, MTC_UI_SET_FILE_SAVE_PATH_NACK_IND, OnSetFileSavePathNack)
LUMORA_ON_MESSAGE(CChatMsgRecver, MTC_UI_IM_CONFIG_DATA_READY_NTF, OnConfigDataReady)
LUMORA_ON_MESSAGE(CChatMsgRecver, MTC_UI_IM_GET_SCREENED_CHATROMS_ACK, OnGetScreenedChatroomsAck)
LUMORA_ON_MESSAGE(CChatMsgRecver, MTC_UI_IM_SCREEN_CHATROM_ACK, OnScreenChatroomAck)
LUMORA_ON_MESSAGE(CChatMsgRecver, MTC_UI_IM_SCREEN_CHATROM_NACK, OnScreenChatroomNack)
LUMORA_ON_MESSAGE(CChatMsgRecver, MTC_UI_IM_GET_SERVER_TIME_ACK, OnGetServerTimeAck)
LUMORA_ON_MESSAGE(CChatMsgRecver, MTC_UI_IM_GET_SERVER_TIME_NACK, OnGetServerTimeNack)
LUMORA_END_MESSAGE_MAP()

CChatMsgRecver::CChatMsgRecver() : CAppWindow(RECVER_SKIN_EMPTY, RECVER_OPACITY, true) {}

CChatMsgRecver::~CChatMsgRecver()
{
    // Clears the pointer only if it refers to this object, so that the next Instance() call makes
    // a new window instead of returning a freed one.
    if (s_pInstance == this)
        s_pInstance = nullptr;
}

CChatMsgRecver* CChatMsgRecver::Instance()
{
    // The allocation does not throw; on failure the result is null and the next call tries again.
    // Callers have to allow for null.
    if (!s_pInstance)
        s_pInstance = new (std::nothrow) CChatMsgRecver();
    return s_pInstance;
}

// The pointer is not reset here; the destructor does that when it runs.
void CChatMsgRecver::DestroyInstance() { DestroyRecver(s_pInstance); }

LRESULT CChatMsgRecver::OnSendP2PMsgInstantAck(WPARAM wParam, LPARAM, bool& bHandled)
{
    // Set before the checks, so a null or unreadable message is still consumed here.
    bHandled = true;
    PrintMsg("MTC_UI_SEND_P2P_MESSAGE_INSTANT_ACK");
    const TImP2PMessage* p = reinterpret_cast<const TImP2PMessage*>(wParam);
    // The null test must come first, because the length is read through the same pointer.
    if (p && ChatContentReadable(p->wContentLen, L"OnSendP2PMsgInstantAck"))
        CChatDialogContainer::Instance().SendP2PMsgInstantAck(*p);
    return 0;
}

LRESULT CChatMsgRecver::OnSendP2PMsgAck(WPARAM, LPARAM, bool& bHandled)
{
    // The final acknowledgement is only traced. The dialogs are updated by the instant
    // acknowledgement or by the refusal.
    bHandled = true;
    PrintMsg("MTC_UI_SEND_P2P_MESSAGE_ACK");
    return 0;
}

LRESULT CChatMsgRecver::OnSendP2PMsgNack(WPARAM wParam, LPARAM lParam, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_SEND_P2P_MESSAGE_NACK");
    const TImP2PMessage* p = reinterpret_cast<const TImP2PMessage*>(wParam);
    // lParam travels with the refused message and is handed on as an int without being interpreted
    // here.
    if (p && ChatContentReadable(p->wContentLen, L"OnSendP2PMsgNack"))
        CChatDialogContainer::Instance().SendP2PMsgNack(*p, static_cast<int>(lParam));
    return 0;
}

LRESULT CChatMsgRecver::OnRecvP2PMsg(WPARAM wParam, LPARAM lParam, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_RECEIVE_P2P_MESSAGE");
    const TImP2PMessage* p = reinterpret_cast<const TImP2PMessage*>(wParam);
    // Stops before the content is copied: a message without readable text leaves no bubble, no tip
    // and no change to the encryption flag.
    if (!p || !ChatContentReadable(p->wContentLen, L"OnRecvP2PMsg"))
        return 0;
    // The sender's JID selects the conversation for the message, the tip and the flag alike.
    const CUIString strJid = FieldText(p->achSenderJid).c_str();
    TImChatMsg tMsg;
    // The content arrives as a byte array, so it is copied into a real TImChatMsg and not read
    // through a cast pointer.
    memcpy(&tMsg, p->abyContent, sizeof(tMsg));
    const int nStatus = static_cast<int>(lParam);
    CChatDialogContainer& c = CChatDialogContainer::Instance();
    // Only 2011 takes the encrypted path. The other statuses, including those that call for a tip,
    // go through the ordinary one. The last two arguments, 0 and 1, mark a live message; the
    // unread handler passes 1 and the record's own bNew instead.
    if (nStatus == 2011)
        c.RecvEncryptedP2PMsg(strJid, tMsg);
    else
        c.RecvP2PMsg(strJid, tMsg, 0, 1);
    // Added after the message, so the tip follows the text it is about.
    if (const wchar_t* pszKey = EncryptTipKey(nStatus))
        c.AppendTipText(strJid, LangText(pszKey));
    // Called for each message that gets this far, with false as well, so a plain message after an
    // encrypted one also reports its state.
    c.ShowEncryptFlag(strJid, IsEncryptedStatus(nStatus));
    return 0;
}

LRESULT CChatMsgRecver::OnRecvUnreadP2PMsg(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_RECEIVE_UNREAD_P2P_MESSAGE_NTF");
    IMtcChat* pChat = GetChatPtr();
    if (!pChat)
        return 0;
    // The notification carries no messages itself; the records are pulled from the chat module
    // into a local list.
    std::vector<TUnreadP2PMsg> vec;
    pChat->GetUnreadP2PRecordList(vec);
    // Runs after the list has been fetched and before the dialogs see it. The argument is 1 here
    // and 0 in the group counterpart.
    pChat->UpdateUnreadAddMark(1);
    for (const TUnreadP2PMsg& u : vec)
    {
        TImChatMsg tMsg;
        memcpy(&tMsg, u.tMsg.abyContent, sizeof(tMsg));
        // Each record goes to its own sender's conversation, so one notification can feed several
        // of them, in the order of the list.
        CChatDialogContainer::Instance().RecvP2PMsg(FieldText(u.tMsg.achSenderJid).c_str(), tMsg, 1, u.bNew);
    }
    return 0;
}

LRESULT CChatMsgRecver::OnP2PMsgOverflow(WPARAM wParam, LPARAM, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_P2P_MESSAGE_OVERFLOW");
    // wParam is a bare character pointer with no structure around it, so the JID length is given
    // explicitly to bound the read.
    if (const char* psz = reinterpret_cast<const char*>(wParam))
        CChatDialogContainer::Instance().P2PMsgOverflow(FieldText(psz, ZQVMT_CHAT_JID_LEN).c_str());
    return 0;
}

LRESULT CChatMsgRecver::OnSendMultiSmsInstantAck(WPARAM wParam, LPARAM, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_SEND_MULTI_SMS_INSTANT_ACK");
    const TImMultiChatMessage* p = reinterpret_cast<const TImMultiChatMessage*>(wParam);
    // Same checks as for a single-chat message: null first, then the content length.
    if (p && ChatContentReadable(p->wContentLen, L"OnSendMultiSmsInstantAck"))
        CChatDialogContainer::Instance().SendMultiSmsInstantAck(*p);
    return 0;
}

LRESULT CChatMsgRecver::OnSendMultiSmsAck(WPARAM, LPARAM, bool& bHandled)
{
    // Traced only, like the single-chat acknowledgement.
    bHandled = true;
    PrintMsg("MTC_UI_SEND_MULTI_SMS_ACK");
    return 0;
}

LRESULT CChatMsgRecver::OnSendMultiSmsNack(WPARAM wParam, LPARAM lParam, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_SEND_MULTI_SMS_NACK");
    const TImMultiChatMessage* p = reinterpret_cast<const TImMultiChatMessage*>(wParam);
    if (p && ChatContentReadable(p->wContentLen, L"OnSendMultiSmsNack"))
        CChatDialogContainer::Instance().SendMultiSmsNack(*p, static_cast<int>(lParam));
    return 0;
}

LRESULT CChatMsgRecver::OnRecvMultiMsg(WPARAM wParam, LPARAM lParam, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_SEND_MULTI_SMS_NTF");
    const TImMultiChatMessage* p = reinterpret_cast<const TImMultiChatMessage*>(wParam);
    if (!p || !ChatContentReadable(p->wContentLen, L"OnRecvMultiMsg"))
        return 0;
    // Done before the check for own messages, so a message the user sent also lifts its group to
    // the top of the list.
    if (IChatGroupInterface* pList = CChatGroupLogic::Instance().GetChatGroupInterface())
        pList->MoveChatGroupToTop(FieldText(p->achRoomId).c_str());
    // The server's copy of an own message is not shown. The log line is tagged
    // OnReceiveMultiChatMsg, which is the name to search for.
    if (IsOwnGroupMessage(*p))
    {
        WriteChatLog(L"[CChatMsgRecver::OnReceiveMultiChatMsg]此消息是自己发的消息，不用调用CChatDialogContainer::Instance().AddMultiChatMsg通知UI层显示");
        return 0;
    }
    const int nStatus = static_cast<int>(lParam);
    CChatDialogContainer& c = CChatDialogContainer::Instance();
    // The same split as in single chat: 2011 goes to the encrypted path, any other status to the
    // ordinary one.
    if (nStatus == 2011)
        c.RecvEncryptedMultiMsg(*p);
    else
        c.RecvMultiMsg(*p, 0, 1);
    // Addressed by room id and not by sender, because the conversation here is the group. No
    // encryption flag is set for groups.
    if (const wchar_t* pszKey = EncryptTipKey(nStatus))
        c.AppendTipText(FieldText(p->achRoomId).c_str(), LangText(pszKey));
    return 0;
}

LRESULT CChatMsgRecver::OnRecvUnreadMultiMsg(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_RECEIVE_UNREAD_MULTI_SMS_NTF");
    IMtcChat* pChat = GetChatPtr();
    if (!pChat)
        return 0;
    std::vector<TUnreadMultiMsg> vec;
    pChat->GetUnreadMultiRecordList(vec);
    for (const TUnreadMultiMsg& u : vec)
    {
        // Own messages are skipped one by one, so the rest of the list is still delivered.
        if (IsOwnGroupMessage(u.tMsg))
        {
            WriteChatLog(L"[CChatMsgRecver::OnReceiveUnreadMultiMsgNtf]此消息是自己发的消息，不用调用CChatDialogContainer::Instance().AddMultiChatMsg通知UI层显示");
            continue;
        }
        CChatDialogContainer::Instance().RecvMultiMsg(u.tMsg, 1, u.bNew);
    }
    // Runs after the loop and also for an empty list; only a missing chat module skips it.
    pChat->UpdateUnreadAddMark(0);
    return 0;
}

LRESULT CChatMsgRecver::OnSendFileAck(WPARAM wParam, LPARAM, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_SEND_FILE_ACK_IND");
    TFileTransInfo tInfo;
    const int nId = static_cast<int>(wParam);
    // The notification brings only the transfer id. The closing 1 sets a file sent from here apart
    // from an offered one, for which OnFileShareOffer passes 0.
    if (ChatTransferRecord(nId, &tInfo))
        CChatDialogContainer::Instance().AddFileTransfer(nId, tInfo, 1);
    return 0;
}

LRESULT CChatMsgRecver::OnSendFileNack(WPARAM wParam, LPARAM lParam, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_SEND_FILE_NACK_IND");
    // A refused send brings its record in lParam, so nothing is looked up by id, unlike in
    // OnSendFileAck.
    if (const TFileTransInfo* p = reinterpret_cast<const TFileTransInfo*>(lParam))
        CChatDialogContainer::Instance().SendFileFailed(*p, static_cast<int>(wParam));
    return 0;
}

LRESULT CChatMsgRecver::OnFileShareOffer(WPARAM wParam, LPARAM lParam, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_FILE_SHARE_OFFER_NTF");
    const TFileTransInfo* pOffer = reinterpret_cast<const TFileTransInfo*>(lParam);
    // A skipped offer is neither shown nor answered.
    if (!pOffer || pOffer->bSkip)
        return 0;
    const int nId = static_cast<int>(wParam);
    // A picture of a chat message is taken only when a pane waits for it,
    // into the picture folder under a name the pane makes.
    if (pOffer->nKind == 2)
    {
        // Without the chat module no answer can be sent, so the pane is not asked either.
        IMtcChat* pChat = GetChatPtr();
        if (!pChat)
            return 0;
        std::wstring strLocal;
        // The size is tested first, so a picture over the limit never reaches the pane; one of
        // exactly MAX_PICTURE_BYTES may pass. If either test fails, the offer is answered with a
        // refusal instead of being left open.
        if (pOffer->dwFileSize <= CRichEditUINotify::MAX_PICTURE_BYTES &&
            CChatDialogContainer::Instance().TakePictureOffer(FieldText(pOffer->achPeerJid).c_str(),
                                                              FieldText(pOffer->achFilePath), pOffer->dwFileSize,
                                                              strLocal))
        {
            // The local path is wide text while AcceptFileReq takes a narrow one, so it is
            // converted to UTF-8 in a buffer of 1024 bytes.
            char achPath[1024];
            PutUtf8Field(achPath, sizeof(achPath), strLocal);
            pChat->AcceptFileReq(nId, 1, 1, achPath);
        }
        else
            pChat->AcceptFileReq(nId, 0, 0, "");
        return 0;
    }
    // Placed after the picture branch, so this terminal type still handles pictures in messages
    // but shows no ordinary file offers.
    if (GetTerminalType() == L"statelliteVL")
        return 0;
    // The record is read afresh from the chat module; the offer's own structure has only served to
    // sort the cases above.
    TFileTransInfo tInfo;
    if (ChatTransferRecord(nId, &tInfo))
        CChatDialogContainer::Instance().AddFileTransfer(nId, tInfo, 0);
    return 0;
}

// Common end of the template handlers. The peer's JID in the transfer record finds the
// conversation, and uEvent tells the dialog what happened. lParam is passed on untouched, as its
// meaning depends on the event.
LRESULT CChatMsgRecver::OnTransferEvent(UINT uEvent, WPARAM wParam, LPARAM lParam, bool& bHandled)
{
    bHandled = true;
    // One shared trace name for the whole group, so the trace does not tell which event came in.
    PrintMsg("MTC_UI_FILE_TRANSFER_EVENT");
    TFileTransInfo tInfo;
    const int nId = static_cast<int>(wParam);
    // An event whose id the chat module no longer knows is ignored, since there is no peer to
    // address it to.
    if (ChatTransferRecord(nId, &tInfo))
        CChatDialogContainer::Instance().TransferEvent(FieldText(tInfo.achPeerJid).c_str(), nId, uEvent, lParam);
    return 0;
}

LRESULT CChatMsgRecver::OnCharStateNtf(WPARAM wParam, LPARAM, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_IM_CHAR_STATE_NTF");
    if (const TImCharState* p = reinterpret_cast<const TImCharState*>(wParam))
    {
        // Works on a copy because the payload is const. The last byte is set to zero so that the
        // JID ends within its array.
        TImCharState t = *p;
        t.achPeerJid[sizeof(t.achPeerJid) - 1] = 0;
        CChatDialogContainer::Instance().CharStateNtf(t);
    }
    return 0;
}

LRESULT CChatMsgRecver::OnShakeWindowNtf(WPARAM wParam, LPARAM, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_IM_SHAKE_WINDOW_NTF");
    // As with the overflow notice, only a character pointer arrives, and the JID length bounds the
    // read.
    if (const char* psz = reinterpret_cast<const char*>(wParam))
        CChatDialogContainer::Instance().ShakeWindowNtf(FieldText(psz, ZQVMT_CHAT_JID_LEN).c_str());
    return 0;
}
