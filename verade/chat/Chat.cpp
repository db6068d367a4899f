/*
 * Connects the SDK's chat events, the user interface's requests and the unread-message store. The
 * constructor registers the event handlers; a handler typically checks the body length and the
 * session handle, then reports to the user interface through Notify. Requests run the other way
 * and, except for the time-zone command, reach the SDK only while m_dwXmppHandle is non-zero. A
 * successful login sets that handle, and a lost link or a server drop clears it, which also shuts
 * out late events of the old session. The load flags decide when unread messages are announced and
 * whether a new one-to-one message is passed on at once or stored.
 */
#include "chat/Chat.h"

#include <cstring>

#include "ZqvMtChat.h"
#include "ZqvMtIm.h"
#include "VerAdeChatMsg.h"
#include "chat/ChatHost.h"
#include "chat/ChatText.h"
#include "chat/UnreadChatRecord.h"
#include "contact/ContactText.h"
#include "loginmgr/LoginMsg.h"

CChat::CChat()
    : m_pHost(&CChatHost::Instance()), m_dwXmppHandle(0), m_bHaveNotifyLoadChatroomList(0),
      m_bRoomServiceAvailable(0), m_bContactLoadFin(0), m_bChatGroupLoadFin(0), m_bSwitchtoMainUISuccess(0),
      m_bConfigDataReady(0), m_nEnterRoomCount(0)
{
    memset(m_achSelfJid, 0, sizeof(m_achSelfJid));
    // Reset does not touch the screened rooms, so they get their zero state here.
    memset(&m_tScreenedChatrooms, 0, sizeof(m_tScreenedChatrooms));
    Reset();
    RegisterEvents();
}

CChat::~CChat()
{
    // Unread() hands this object to the store, which outlives it as a singleton; without this call
    // the store would keep a dangling pointer.
    CUnreadChatRecord::Instance().ForgetChat(this);
}

void CChat::SetHost(IChatHost* pHost)
{
    // Null brings back the running middleware, so m_pHost is never null and Notify can use it
    // unchecked.
    m_pHost = pHost ? pHost : &CChatHost::Instance();
}

// Binds each id to a member function taking the two event bodies. An id left out here never
// reaches its handler, however complete that handler is.
void CChat::RegisterEvents()
{
    Register(EV_ZQVMT_IM_LOGIN_RSP, &CChat::OnImLoginRsp);
    Register(EV_ZQVMT_IM_LINK_LOST_IND, &CChat::OnImDisconnectNtf);
    Register(EV_ZQVMT_IM_USER_DROPPED_NTF, &CChat::OnUserDisConnectNtf);
    // The timer id sits in the same table as the SDK events, so its handler has the same two-body
    // signature.
    Register(CHAT_TIMER_ENTER_ROOM, &CChat::OnReqEnterChatroomTimer);
    Register(EV_ZQVMT_IM_P2P_SEND_INSTANT_RSP, &CChat::OnSendP2PMessageInstantRsp);
    Register(EV_ZQVMT_IM_P2P_SEND_RSP, &CChat::OnSendP2PMessageRsp);
    Register(EV_ZQVMT_IM_P2P_MESSAGE_NTF, &CChat::OnSendP2PMessageNtf);
    Register(EV_ZQVMT_IM_P2P_OFFLINE_OVERFLOW, &CChat::OnP2POfflineMsgOverflowNtf);
    Register(EV_ZQVMT_IM_CHAR_STATE_NTF, &CChat::OnChatStateNtf);
    Register(EV_ZQVMT_IM_SPLASH_NTF, &CChat::OnSendSplashNtf);
    Register(EV_ZQVMT_IM_ROOM_SERVICE_NTF, &CChat::OnChatroomServiceAvailableNtf);
    Register(EV_ZQVMT_IM_CONFIG_DATA_READY_NTF, &CChat::OnConfigDataReadyNtf);
    Register(EV_ZQVMT_IM_PERSIST_ROOMS_NTF, &CChat::OnPersistChatroomsNtf);
    Register(EV_ZQVMT_IM_PERSIST_ROOMS_FIN_NTF, &CChat::OnPersistChatroomsFinNtf);
    Register(EV_ZQVMT_IM_ROOM_CREATE_RSP, &CChat::OnMultiChatCreateRsp);
    Register(EV_ZQVMT_IM_ROOM_CREATE_NTF, &CChat::OnMultiChatCreateNtf);
    Register(EV_ZQVMT_IM_ROOM_MEMBER_JOIN_NTF, &CChat::OnChatroomMemberAddNtf);
    Register(EV_ZQVMT_IM_ROOM_DECLINE_NTF, &CChat::OnDeclineNtf);
    Register(EV_ZQVMT_IM_ENTER_SAVED_ROOMS_RSP, &CChat::OnQueryEnterSavedPersistentChatroomsRsp);
    Register(EV_ZQVMT_IM_PERSIST_ROOM_ENTER_NTF, &CChat::OnMultiPersistRoomEnterNtf);
    Register(EV_ZQVMT_IM_PERSIST_ROOM_ENTER_FAIL, &CChat::OnMultiPersistRoomEnterFailNtf);
    Register(EV_ZQVMT_IM_ROOM_SMS_INSTANT_RSP, &CChat::OnSendMultiSMSInstantRsp);
    Register(EV_ZQVMT_IM_ROOM_SMS_RSP, &CChat::OnSendMultiSMSRsp);
    Register(EV_ZQVMT_IM_ROOM_SMS_NTF, &CChat::OnSendMultiSMSNtf);
    Register(EV_ZQVMT_IM_ROOM_ADD_MEMBER_RSP, &CChat::OnMultiChatAddMemberRsp);
    Register(EV_ZQVMT_IM_ROOM_ADD_MEMBER_NTF, &CChat::OnMultiChatAddMemberNtf);
    Register(EV_ZQVMT_IM_ROOM_MEMBER_BATCH_NTF, &CChat::OnMultiChatMemberEventBatch);
    Register(EV_ZQVMT_IM_ROOM_DEL_MEMBER_RSP, &CChat::OnMultiChatDelMemberRsp);
    Register(EV_ZQVMT_IM_ROOM_DEL_MEMBER_NTF, &CChat::OnMultiChatDelMemberNtfInd);
    Register(EV_ZQVMT_IM_ROOM_ROSTER_ADD_NTF, &CChat::OnChatroomRosterItemsAddNtf);
    Register(EV_ZQVMT_IM_ROOM_ROSTER_DEL_NTF, &CChat::OnChatroomRosterItemsDelNtf);
    Register(EV_ZQVMT_IM_ROOM_MEMBER_OFFLINE_NTF, &CChat::OnMultiChatMemberOffLineNtf);
    Register(EV_ZQVMT_IM_ROOM_MEMBER_STATE_NTF, &CChat::OnMultiChatMemberStateChangeNtf);
    Register(EV_ZQVMT_IM_ROOM_QUIT_RSP, &CChat::OnMultiChatQuitRsp);
    Register(EV_ZQVMT_IM_ROOM_DESTROY_RSP, &CChat::OnMultiChatDestroyRsp);
    Register(EV_ZQVMT_IM_ROOM_DESTROY_NTF, &CChat::OnMultiChatDestroyNtf);
    Register(EV_ZQVMT_IM_ROOM_SET_RSP, &CChat::OnSetChatroomRsp);
    Register(EV_ZQVMT_IM_ROOM_CONFIG_NTF, &CChat::OnNotifyRoomConfigNtf);
    Register(EV_ZQVMT_IM_SCREEN_ROOM_RSP, &CChat::OnSetScreenChatromRsp);
    Register(EV_ZQVMT_IM_SCREENED_ROOMS_RSP, &CChat::OnGetScreenedChatromsRsp);
    Register(EV_ZQVMT_IM_FILE_SEND_RSP, &CChat::OnSendFileRsp);
    Register(EV_ZQVMT_IM_FILE_ACCEPT_RSP, &CChat::OnAcceptFileRsp);
    Register(EV_ZQVMT_IM_FILE_CANCEL_RSP, &CChat::OnCancelFileRsp);
    Register(EV_ZQVMT_IM_FILE_SAVE_PATH_RSP, &CChat::OnSetFileSavePathRsp);
    Register(EV_ZQVMT_IM_FILE_OFFER_NTF, &CChat::OnFileShareOfferNtf);
    Register(EV_ZQVMT_IM_FILE_START_NTF, &CChat::OnFileShareStartNtf);
    Register(EV_ZQVMT_IM_FILE_CANCEL_NTF, &CChat::OnFileShareCancelNtf);
    Register(EV_ZQVMT_IM_FILE_FAILURE_NTF, &CChat::OnFileShareFailureNtf);
    Register(EV_ZQVMT_IM_FILE_PROGRESS_NTF, &CChat::OnFileShareProgressNtf);
    Register(EV_ZQVMT_IM_FILE_COMPLETE_NTF, &CChat::OnFileShareCompleteNtf);
    Register(EV_ZQVMT_IM_SERVER_TIME_RSP, &CChat::OnGetServerTimeRsp);
}

// Several handlers pass the address of a record on their own stack in wParam or lParam. That
// address dies when the handler returns, so a receiver has to copy what it wants to keep during
// the call.
int CChat::Notify(unsigned short wId, WPARAM wParam, LPARAM lParam)
{
    return m_pHost->SendUiMsg(wId, wParam, lParam);
}

// Guards the requests, which return 0 when this fails. bFullStop changes nothing but the end of
// the logged sentence.
bool CChat::HasSession(const wchar_t* pszName, bool bFullStop)
{
    if (m_dwXmppHandle)
        return true;
    ChatLogF(bFullStop ? L"[error][CChat::%ls] 非法的XMPP句柄." : L"[error][CChat::%ls] 非法的XMPP句柄", pszName);
    return false;
}

// Copies with memcpy because the body is plain bytes with no promised alignment. The length is
// that of the event being handled now, so p1 must be its first body. A result of 0 may be a real
// zero or a short body; offset 8, for example, needs at least 12 bytes.
uint32_t CChat::Word1(const void* p1, uint32_t dwOffset)
{
    uint32_t dw = 0;
    if (p1 && GetBodyLen1() >= dwOffset + 4)
        memcpy(&dw, static_cast<const uint8_t*>(p1) + dwOffset, 4);
    return dw;
}

// Kept apart from Accept for callers that have already taken the handle out of a record, as
// ReadFileHead does for the file events.
bool CChat::AcceptHandle(const wchar_t* pszName, uint32_t dwHandle)
{
    // Logged out there is no session of ours, even for a body that names none.
    if (m_dwXmppHandle && dwHandle == m_dwXmppHandle)
        return true;
    ChatLogF(L"[error][CChat::%ls] 不是自己的数据，不处理.", pszName);
    return false;
}

// The offset is 0 where the body opens with the handle and 4 where an error or status word comes
// first. With offset 4 the body must hold 8 bytes, so after a true result the word at 0 can be
// read as well.
bool CChat::Accept(const wchar_t* pszName, const void* p1, uint32_t dwOffset)
{
    if (!p1 || GetBodyLen1() < dwOffset + 4)
    {
        ChatLogF(L"[error][CChat::%ls] 消息体长度不足，丢弃.", pszName);
        return false;
    }
    return AcceptHandle(pszName, Word1(p1, dwOffset));
}

// Zeroes the record first, so fields beyond a short but accepted body read as 0 rather than as
// stack contents. Bytes beyond sizeof(T) are ignored. T must be a plain record, since it is filled
// bytewise, and its texts may still lack a terminator: callers run TerminateField before using
// them.
template <class T>
bool CChat::Body2(const wchar_t* pszName, const void* p2, T& tOut, uint32_t dwMinLen)
{
    memset(&tOut, 0, sizeof(T));
    if (!p2 || GetBodyLen2() < dwMinLen)
    {
        ChatLogF(L"[error][CChat::%ls] 消息体长度不足，丢弃.", pszName);
        return false;
    }
    memcpy(&tOut, p2, GetBodyLen2() < sizeof(T) ? GetBodyLen2() : sizeof(T));
    return true;
}

// Both limits are inclusive. The lower one exists because the content is then treated as a
// TImChatMsg, which a shorter content would fill only in part.
bool CChat::ContentFits(uint16_t wLength)
{
    return wLength <= ZQVMT_CHAT_CONTENT_LEN && wLength >= sizeof(TImChatMsg);
}

// Binds the store to this module on every use, so go through here rather than calling Instance()
// directly. The destructor undoes the binding.
CUnreadChatRecord& CChat::Unread()
{
    CUnreadChatRecord& store = CUnreadChatRecord::Instance();
    store.SetChat(this);
    return store;
}

// ---- core ----

int CChat::Reset()
{
    // Returns the module to the state before login. The own JID goes too, so SetSelfJid has to be
    // called again; until then OnSendP2PMessageNtf cannot compare receivers and skips that test.
    ChatLogF(L"[CChat::Reset]执行到Reset函数");
    memset(m_achSelfJid, 0, sizeof(m_achSelfJid));
    m_bHaveNotifyLoadChatroomList = 0;
    m_bContactLoadFin = 0;
    m_bChatGroupLoadFin = 0;
    m_bSwitchtoMainUISuccess = 0;
    m_dwXmppHandle = 0;
    m_bRoomServiceAvailable = 0;
    m_bConfigDataReady = 0;
    m_vctChatRoom.clear();
    m_vctRoomMember.clear();
    m_vctCachedRoomMember.clear();
    m_vctCreateReq.clear();
    m_vctSavedPersistRoom.clear();
    m_nEnterRoomCount = 0;
    return 0;
}

// Zero means no session: requests are then refused and events are rejected by AcceptHandle.
int CChat::SetXmppHandle(uint32_t dwHandle)
{
    m_dwXmppHandle = dwHandle;
    return 0;
}

int CChat::SetSelfJid(const char* pszJid)
{
    // Used as the sender of outgoing messages and as the account that incoming ones are compared
    // with.
    PutField(m_achSelfJid, Text(pszJid));
    return 0;
}

int CChat::SendP2PMsg(const char* pszPeerJid, const void* pContent, uint16_t wLength)
{
    if (!HasSession(L"SendP2PMsg"))
        return 0;
    // The content field holds 3,206 bytes: a longer or missing content would
    // be read past the caller's buffer.
    if (!pContent || wLength > ZQVMT_CHAT_CONTENT_LEN)
    {
        ChatLogF(L"[error][CChat::SendP2PMsg] 消息内容非法, length: %u.", static_cast<unsigned>(wLength));
        return 0;
    }
    TImP2PMessage tMsg;
    // Keeps leftover stack bytes out of the record handed to the SDK: texts and content rarely
    // fill their fields, and wContentLen tells how much of the content counts.
    memset(&tMsg, 0, sizeof(tMsg));
    PutField(tMsg.achReceiverJid, Text(pszPeerJid));
    PutField(tMsg.achSenderJid, FieldText(m_achSelfJid));
    tMsg.nKind = 1;
    tMsg.wContentLen = wLength;
    memcpy(tMsg.abyContent, pContent, wLength);
    return static_cast<int>(ZqvMt_IMSendP2PMessageReq(m_dwXmppHandle, &tMsg, ZQVMT_SESSION));
}

// The untyped pointer must point to a TImCharState; nothing here can check that.
int CChat::SendCharStateNotify(const void* pState)
{
    if (!HasSession(L"SendCharStateNotify"))
        return 0;
    return static_cast<int>(
        ZqvMt_IMSendCharStateReq(m_dwXmppHandle, static_cast<const TImCharState*>(pState), ZQVMT_SESSION));
}

// Takes the same TImCharState record as the character state request, although it goes out through
// a different SDK call.
int CChat::SendShakeWindowCmd(const void* pShake)
{
    if (!HasSession(L"SendShakeWindowCmd"))
        return 0;
    return static_cast<int>(
        ZqvMt_IMSendSplashReq(m_dwXmppHandle, static_cast<const TImCharState*>(pShake), ZQVMT_SESSION));
}

int CChat::GetServerTimeCmd()
{
    if (!HasSession(L"GetServerTimeCmd"))
        return 0;
    return static_cast<int>(ZqvMt_IMGetServerTimeReq(m_dwXmppHandle, ZQVMT_SESSION));
}

// The SDK call takes no handle, so this works without a session.
int CChat::ModifyTimeZoneCmd()
{
    return static_cast<int>(ZqvMt_IMModifyTimeZoneCmd(ZQVMT_SESSION));
}

// ---- load flags ----

void CChat::SetContactLoadFin(int bTimeOut)
{
    // Acts once until the next Reset. bTimeOut is only logged: a load that timed out counts as
    // finished, otherwise messages would stay in the store and never be shown directly.
    ChatLogF(L"[CChat::SetContactLoadFin] m_bContactLoadFin : %d, bTimeOut : %d.", m_bContactLoadFin, bTimeOut);
    if (m_bContactLoadFin)
        return;
    // Set before the notification, so code that runs inside it already sees the contacts as
    // loaded.
    m_bContactLoadFin = 1;
    if (Unread().HasP2P())
        Notify(MTC_UI_RECEIVE_UNREAD_P2P_MESSAGE_NTF);
}

void CChat::SetChatGroupLoadFin()
{
    // Room messages are announced only when the rooms are loaded and the main window is up. These
    // two reports may come in either order, so SetSwitchtoMainUISuccess makes the mirrored test
    // and whichever comes second sends the notification. If the window reports first, it finds
    // m_bChatGroupLoadFin at 0 and stays quiet, and this call announces the messages.
    ChatLogF(L"[CChat::SetChatGroupLoadFin] 讨论组加载完成.");
    m_bChatGroupLoadFin = 1;
    if (m_bSwitchtoMainUISuccess && Unread().HasMulti())
    {
        ChatLogF(L"[CChat::SetChatGroupLoadFin] 向界面发送MTC_UI_RECEIVE_UNREAD_MULTI_SMS_NTF.");
        Notify(MTC_UI_RECEIVE_UNREAD_MULTI_SMS_NTF);
    }
}

int CChat::SetSwitchtoMainUISuccess()
{
    ChatLogF(L"[CChat::SetSwitchtoMainUISuccess] 界面切换成登陆成功状态.");
    m_bSwitchtoMainUISuccess = 1;
    // The other half of the test in SetChatGroupLoadFin.
    if (m_bChatGroupLoadFin && Unread().HasMulti())
    {
        ChatLogF(L"[CChat::SetSwitchtoMainUISuccess] 向界面发送MTC_UI_RECEIVE_UNREAD_MULTI_SMS_NTF.");
        Notify(MTC_UI_RECEIVE_UNREAD_MULTI_SMS_NTF);
    }
    return Notify(MTC_UI_SWITCH_TO_MAIN_UI_SUCCESS);
}

// ---- events ----

void CChat::OnImLoginRsp(void* p1, void*)
{
    // Accept cannot be used here, because this event brings the handle that Accept compares with.
    // The error word is at offset 0 and the handle at offset 4.
    if (!p1 || GetBodyLen1() < sizeof(TImStatusHandle))
    {
        ChatLogF(L"[error][CChat::OnImLoginRsp] 消息体长度不足，丢弃.");
        return;
    }
    uint32_t dwErr = Word1(p1, 0);
    // A failed login names no session: keeping its handle would make the
    // module act connected.
    if (dwErr != 0)
    {
        ChatLogF(L"[error][CChat::OnImLoginRsp] XMPP登录失败, ErrID: %u.", dwErr);
        return;
    }
    m_dwXmppHandle = Word1(p1, 4);
    ChatLogF(L"[CChat::OnImLoginRsp] XMPP登录成功, Xmpp句柄 ： %d.", static_cast<int>(m_dwXmppHandle));
    // Readiness belongs to one session, so both flags start again at 0 and wait for the new
    // session's notifications.
    m_bRoomServiceAvailable = 0;
    m_bConfigDataReady = 0;
    ResetMultiChatData();
    m_vctSavedPersistRoom.clear();
    Unread().Load();
}

void CChat::OnImDisconnectNtf(void* p1, void*)
{
    // The link-lost event may come without a body: then it is the open session's.
    if (p1 && GetBodyLen1() >= 4 && !Accept(L"OnImDisconnectNtf", p1, 0))
        return;
    // Runs only for the own session. The timer is stopped because entering rooms needs a session,
    // and the cleared handle makes AcceptHandle refuse whatever the dead session still delivers.
    // Rooms and member lists stay, with the members marked offline.
    m_bHaveNotifyLoadChatroomList = 0;
    m_pHost->KillTimer(CHAT_TIMER_ENTER_ROOM);
    m_bRoomServiceAvailable = 0;
    m_bConfigDataReady = 0;
    m_dwXmppHandle = 0;
    OfflineAllMultiChatMember();
    ChatLogF(L"[CChat::OnImDisconnectNtf] 中途与XMPP断链，调用OfflineAllMultiChatMember函数清空讨论组相关信息.");
}

void CChat::OnUserDisConnectNtf(void* p1, void*)
{
    // Follows the body rule of OnImDisconnectNtf: a missing or too short body is taken as meant
    // for the open session. Here room data is cleared, not just the members' online state.
    if (p1 && GetBodyLen1() >= 4 && !Accept(L"OnUserDisConnectNtf", p1, 0))
        return;
    m_bRoomServiceAvailable = 0;
    m_bConfigDataReady = 0;
    m_dwXmppHandle = 0;
    ClearAllNormalMultiChatInfo();
    ChatLogF(L"[CChat::OnUserDisConnectNtf] XMPP服务器断开了本客户端，清空普通讨论组信息.");
}

void CChat::OnSendP2PMessageInstantRsp(void* p1, void* p2)
{
    if (Accept(L"OnSendP2PMessageInstantRsp", p1, 0))
        Notify(MTC_UI_SEND_P2P_MESSAGE_INSTANT_ACK, reinterpret_cast<WPARAM>(p2));
}

void CChat::OnSendP2PMessageRsp(void* p1, void* p2)
{
    if (!Accept(L"OnSendP2PMessageRsp", p1, 4))
        return;
    // Accept was called with offset 4, so the error word in front of the handle is known to be
    // present.
    uint32_t dwErr = Word1(p1, 0);
    if (dwErr == 0)
    {
        Notify(MTC_UI_SEND_P2P_MESSAGE_ACK, reinterpret_cast<WPARAM>(p2));
        return;
    }
    ChatLogF(L"[CChat::OnSendP2PMessageRsp] 发送点对点消息失败，ErrID: %d.", static_cast<int>(dwErr));
    Notify(MTC_UI_SEND_P2P_MESSAGE_NACK, reinterpret_cast<WPARAM>(p2), static_cast<LPARAM>(dwErr));
}

void CChat::OnSendP2PMessageNtf(void* p1, void* p2)
{
    if (!Accept(L"OnSendP2PMessageNtf", p1, 4))
        return;
    TImP2PMessage tMsg;
    // The body may end where its content ends, so only the part before abyContent is required
    // here. The content itself is measured next.
    if (!Body2(L"OnSendP2PMessageNtf", p2, tMsg, offsetof(TImP2PMessage, abyContent)))
        return;
    // wContentLen comes from the sender's data and is tested against the field and against the
    // bytes that arrived. If it claims 2,000 bytes and the body holds 1,900 after the fixed part,
    // the message is dropped; otherwise the missing 100 would pass as zeros.
    if (!ContentFits(tMsg.wContentLen) || GetBodyLen2() < offsetof(TImP2PMessage, abyContent) + tMsg.wContentLen)
    {
        ChatLogF(L"[error][CChat::OnSendP2PMessageNtf] 消息内容长度非法: %u，丢弃.",
                 static_cast<unsigned>(tMsg.wContentLen));
        return;
    }
    // Must come before the texts are read, since a received text can fill its field without a
    // terminator. TerminateMessage works on the content inside tMsg, so the user interface and the
    // store both get the corrected message.
    TerminateField(tMsg.achReceiverJid);
    TerminateField(tMsg.achSenderJid);
    TerminateMessage(*reinterpret_cast<TImChatMsg*>(tMsg.abyContent));
    if (!tMsg.achSenderJid[0])
        return;
    // The server routes by the receiver: one naming another account is not ours.
    std::string strReceiver = BareJid(FieldText(tMsg.achReceiverJid));
    std::string strSelf = BareJid(FieldText(m_achSelfJid));
    // The test needs both names. If the message names no receiver or the own JID is not set yet,
    // the message is accepted.
    if (!strReceiver.empty() && !strSelf.empty() && strReceiver != strSelf)
    {
        ChatLogF(L"[error][CChat::OnSendP2PMessageNtf] 接收者不是自己: %ls，丢弃.", Wide(strReceiver).c_str());
        return;
    }
    uint32_t dwStatus = Word1(p1, 0);
    // Before the contacts are loaded the message goes to the store, without its status word.
    // SetContactLoadFin later announces the stored messages, and the user interface fetches them
    // with GetUnreadP2PRecordList.
    if (m_bContactLoadFin)
    {
        ChatLogF(L"[CChat::OnSendP2PMessageNtf] m_bContactLoadFin为TRUE，直接抛给界面层");
        Notify(MTC_UI_RECEIVE_P2P_MESSAGE, reinterpret_cast<WPARAM>(&tMsg), static_cast<LPARAM>(dwStatus));
        return;
    }
    ChatLogF(L"[CChat::OnSendP2PMessageNtf] m_bContactLoadFin为FALSE，不抛给界面，保存到数据库中.");
    Unread().StoreP2PMessage(tMsg);
}

void CChat::OnP2POfflineMsgOverflowNtf(void* p1, void*)
{
    if (!Accept(L"OnP2POfflineMsgOverflowNtf", p1, 4))
        return;
    char achJid[ZQVMT_CHAT_JID_LEN] = {};
    // The JID follows three 32-bit words and runs to the end of the body. A 32-byte body, for
    // example, gives 20 characters. Accept guarantees only 8 bytes, so a body without the text
    // reports an empty JID. The copy stops one short of the buffer, which leaves the final zero in
    // place.
    if (GetBodyLen1() > 12)
    {
        uint32_t n = GetBodyLen1() - 12;
        memcpy(achJid, static_cast<const uint8_t*>(p1) + 12, n < sizeof(achJid) - 1 ? n : sizeof(achJid) - 1);
    }
    ChatLogF(L"[CChat::OnP2POfflineMsgOverflowNtf] 离线消息满.");
    Notify(MTC_UI_P2P_MESSAGE_OVERFLOW, reinterpret_cast<WPARAM>(achJid));
}

void CChat::OnChatStateNtf(void* p1, void* p2)
{
    if (Accept(L"OnChatStateNtf", p1, 0))
        Notify(MTC_UI_IM_CHAR_STATE_NTF, reinterpret_cast<WPARAM>(p2));
}

void CChat::OnSendSplashNtf(void* p1, void* p2)
{
    if (!Accept(L"OnSendSplashNtf", p1, 0))
        return;
    ChatLogF(L"[CChat::OnSendSplashNtf] 响应窗口抖动.");
    Notify(MTC_UI_IM_SHAKE_WINDOW_NTF, reinterpret_cast<WPARAM>(p2));
}

void CChat::OnConfigDataReadyNtf(void* p1, void*)
{
    if (!Accept(L"OnConfigDataReadyNtf", p1, 0))
        return;
    ChatLogF(L"[CChat::OnConfigDataReadyNtf] IM配置数据准备就绪.");
    // Stays set until Reset, a new login or the loss of the session.
    m_bConfigDataReady = 1;
    Notify(MTC_UI_IM_CONFIG_DATA_READY_NTF);
}

void CChat::OnGetServerTimeRsp(void* p1, void*)
{
    if (!Accept(L"OnGetServerTimeRsp", p1, 4))
        return;
    // The time is the third word, after error and handle. Success and failure both use wParam, so
    // only the notification id tells a time from an error code.
    uint32_t dwErr = Word1(p1, 0);
    if (dwErr == 0)
        Notify(MTC_UI_IM_GET_SERVER_TIME_ACK, static_cast<WPARAM>(Word1(p1, 8)));
    else
        Notify(MTC_UI_IM_GET_SERVER_TIME_NACK, static_cast<WPARAM>(dwErr));
}

// ---- the unread store ----

void CChat::GetUnreadP2PRecordList(std::vector<TUnreadP2PMsg>& vecOut)
{
    std::vector<TUnreadP2PMsg> vecList = Unread().GetP2PList();
    // Replaces what the caller's vector held instead of appending to it. The swapped list is a
    // local copy, so the caller can change the result without touching the store.
    vecOut.swap(vecList);
}

void CChat::GetUnreadMultiRecordList(std::vector<TUnreadMultiMsg>& vecOut)
{
    std::vector<TUnreadMultiMsg> vecList = Unread().GetMultiList();
    vecOut.swap(vecList);
}

void CChat::AddUnreadP2PRecord(CUIString strPeerJid, const TImChatMsg* ptMsg)
{
    // The store takes the message by reference, so a null pointer has to be stopped here; it is
    // ignored without a log entry.
    if (ptMsg)
        Unread().AddP2PRecord(strPeerJid, *ptMsg);
}

void CChat::AddUnreadMultiRecord(const TImMultiChatMessage* ptMsg)
{
    if (ptMsg)
        Unread().AddMultiRecord(*ptMsg, true);
}

void CChat::DelUnreadRecord(CUIString strId, int bMulti)
{
    Unread().DelRecord(strId, bMulti);
}

void CChat::DelAllUnreadRecord()
{
    Unread().DelAllRecord();
}

void CChat::UpdateUnreadAddMark(int bP2P)
{
    Unread().UpdateAddMark(bP2P);
}
