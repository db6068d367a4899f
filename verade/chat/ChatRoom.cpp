// Chat rooms: creation (held while the room service is down), the login-time
// run that enters the saved persistent rooms one by one, room messages,
// renames, leaving, ending and screening.
#include "chat/Chat.h"

#include <algorithm>
#include <cstring>

#include "ZqvMtChat.h"
#include "VerAdeChatMsg.h"
#include "chat/ChatText.h"
#include "chat/UnreadChatRecord.h"
#include "contact/ContactText.h"

namespace
{
// Works for any record with an achRoomId field: rooms, member lists and saved rooms. Returns end()
// when the id is absent, so callers must test before use.
template <class T>
typename std::vector<T>::iterator FindRoomId(std::vector<T>& vec, const std::string& strRoomId)
{
    return std::find_if(vec.begin(), vec.end(),
                        [&](const T& t) { return FieldText(t.achRoomId) == strRoomId; });
}

// Erases the first match and does nothing for an unknown id. Iterators and pointers into the
// vector are invalid afterwards.
template <class T>
void EraseRoomId(std::vector<T>& vec, const std::string& strRoomId)
{
    auto it = FindRoomId(vec, strRoomId);
    if (it != vec.end())
        vec.erase(it);
}

// Run on every room record copied from a message before its text fields are searched, logged or
// passed on.
void TerminateRoom(TChatGroupInfo& tRoom)
{
    TerminateField(tRoom.achName);
    TerminateField(tRoom.achConfE164);
    TerminateField(tRoom.achRoomId);
}

void TerminateSaved(TSavedChatRoom& tRoom)
{
    TerminateField(tRoom.achRoomId);
    TerminateField(tRoom.achName);
}
}

// ---- requests ----

void CChat::SendCreateReq(const TChatGroupInfo& tReq)
{
    // Used for held requests, where nobody waits for the call's result. It makes no session check
    // of its own; the caller has already accepted a message for this session.
    ZqvMt_IMMulitChatCreateReq(m_dwXmppHandle, &tReq, ZQVMT_SESSION);
}

int CChat::CreateMultiChat(const TChatGroupInfo* ptReq)
{
    // A return of 0 covers a missing session, a null request and also a request that was merely
    // held, so it does not prove that creation failed.
    if (!HasSession(L"CreateMultiChat") || !ptReq)
        return 0;
    if (m_bRoomServiceAvailable)
    {
        ChatLogF(L"[CChat::CreateMultiChat] 创建讨论组: %ls.", Wide(FieldText(ptReq->achName)).c_str());
        return static_cast<int>(ZqvMt_IMMulitChatCreateReq(m_dwXmppHandle, ptReq, ZQVMT_SESSION));
    }
    ChatLogF(L"[CChat::CreateMultiChat]m_bRoomServiceAvailable为FALSE，讨论组服务不可用，暂时缓存创建请求.");
    // Stores a copy, so the caller may release its request. OnChatroomServiceAvailableNtf sends or
    // discards it later.
    m_vctCreateReq.push_back(*ptReq);
    return 0;
}

void CChat::GetHoldPersistentRoomReq()
{
    if (!HasSession(L"GetHoldPersistentRoomReq"))
        return;
    // Start of the persistent-room run. Saved rooms are gathered by OnPersistChatroomsNtf,
    // OnPersistChatroomsFinNtf asks for the first one, and each answer leads through
    // ContinueEnterRun to the next. The cleared flag lets the end of this run be announced once,
    // by FinishEnterRun or by the timer, whichever comes first.
    m_bHaveNotifyLoadChatroomList = 0;
    ZqvMt_ImGetHoldPersistentRoomReq(m_dwXmppHandle, ZQVMT_SESSION);
}

int CChat::EnterPersistChatRoom()
{
    if (!HasSession(L"EnterPersistChatRoom"))
        return 0;
    // Nothing left to enter, so the run ends here; this also covers an account without saved
    // rooms.
    if (m_vctSavedPersistRoom.empty())
    {
        FinishEnterRun();
        return 0;
    }
    TSavedChatRoom tRoom = m_vctSavedPersistRoom.front();
    // The room leaves the queue before its request is sent. A failed room is therefore not tried
    // again, and each step brings the run nearer to its end.
    m_vctSavedPersistRoom.erase(m_vctSavedPersistRoom.begin());
    TEnterSavedRoomsReq* ptReq = new TEnterSavedRoomsReq;
    memset(ptReq, 0, sizeof(*ptReq));
    // One room per request, although atRoom is an array: the answer to this room triggers the
    // request for the next.
    ptReq->dwCount = 1;
    ptReq->atRoom[0] = tRoom;
    ++m_nEnterRoomCount;
    ChatLogF(L"[CChat::EnterPersistChatRoom] 请求进入第%d个讨论组：roomid=%ls, chatname=%ls", m_nEnterRoomCount,
             Wide(FieldText(tRoom.achRoomId)).c_str(), Wide(FieldText(tRoom.achName)).c_str());
    int nResult = static_cast<int>(ZqvMt_IMQueryEnterSavedPersistentChatroomsReq(m_dwXmppHandle, ptReq, ZQVMT_SESSION));
    // The request is freed as soon as the call returns, so the call must be finished with the
    // pointer by then.
    delete ptReq;
    return nResult;
}

int CChat::SendMultiChatMsg(const char* pszRoomId, const char* pszSenderJid, const void* pContent, uint16_t wLength)
{
    if (!HasSession(L"SendMultiChatMsg"))
        return 0;
    // The limit itself is allowed, and so is a length of 0 with a valid pointer. Anything longer
    // would overrun abyContent in the memcpy below.
    if (!pContent || wLength > ZQVMT_CHAT_CONTENT_LEN)
    {
        ChatLogF(L"[error][CChat::SendMultiChatMsg] 消息内容非法, length: %u.", static_cast<unsigned>(wLength));
        return 0;
    }
    TImMultiChatMessage* ptMsg = new TImMultiChatMessage;
    memset(ptMsg, 0, sizeof(*ptMsg));
    PutField(ptMsg->achRoomId, Text(pszRoomId));
    PutField(ptMsg->achSenderJid, Text(pszSenderJid));
    ptMsg->nKind = 1;
    // The length travels separately because content of full length leaves no room for a
    // terminator.
    ptMsg->wContentLen = wLength;
    memcpy(ptMsg->abyContent, pContent, wLength);
    int nResult = static_cast<int>(ZqvMt_IMSendMulitSMSReq(m_dwXmppHandle, ptMsg, ZQVMT_SESSION));
    delete ptMsg;
    return nResult;
}

int CChat::AddMultiChatMember(const TChatGroupMemberReq* ptReq)
{
    if (!HasSession(L"AddMultiChatMember"))
        return 0;
    ChatLogF(L"[CChat::AddMultiChatMember] 添加讨论组成员（管理员操作）.");
    return static_cast<int>(ZqvMt_IMMulitChatAddMemberReq(m_dwXmppHandle, ptReq, ZQVMT_SESSION));
}

int CChat::DelMultiChatMember(const TChatGroupMemberReq* ptReq)
{
    if (!HasSession(L"DelMultiChatMember"))
        return 0;
    ChatLogF(L"[CChat::DelMultiChatMember] 删除讨论组成员（管理员操作）.");
    return static_cast<int>(ZqvMt_IMMulitChatDelMemberReq(m_dwXmppHandle, ptReq, ZQVMT_SESSION));
}

int CChat::ReNameChatGroup(const TRoomConfigNtf* ptReq)
{
    if (!HasSession(L"ReNameChatGroup"))
        return 0;
    ChatLogF(L"[CChat::ReNameChatGroup] 修改讨论组名.");
    return static_cast<int>(ZqvMt_IMSetChatroomReq(m_dwXmppHandle, ptReq, ZQVMT_SESSION));
}

// Sends the request and leaves the local lists alone. The room is dropped when the member event
// about this account arrives, in MemberOffline or MemberRemoved.
int CChat::QuitMultiChat(int32_t nValue, const char* pszRoomId)
{
    if (!HasSession(L"QuitMultiChat"))
        return 0;
    ChatLogF(L"[CChat::QuitMultiChat] 请求退出多人讨论.");
    return static_cast<int>(ZqvMt_IMMulitChatQuitReq(m_dwXmppHandle, nValue, pszRoomId, ZQVMT_SESSION));
}

// As with quitting, local data stays until the service confirms; OnMultiChatDestroyNtf then
// removes the room and its members.
int CChat::DestroyMultiChat(int32_t nValue, const char* pszRoomId)
{
    if (!HasSession(L"DestroyMultiChat"))
        return 0;
    ChatLogF(L"[CChat::DestroyMultiChat] 结束多人讨论.");
    return static_cast<int>(ZqvMt_IMMulitChatDestroyReq(m_dwXmppHandle, nValue, pszRoomId, ZQVMT_SESSION));
}

int CChat::ScreenChatroomCmd(const TScreenChatroomReq* ptReq)
{
    if (!HasSession(L"ScreenChatroomCmd"))
        return 0;
    ChatLogF(L"[CChat::ScreenChatroomCmd] 设置讨论组屏蔽.");
    return static_cast<int>(ZqvMt_IMScreenChatromReq(m_dwXmppHandle, ptReq, ZQVMT_SESSION));
}

// The list comes back in OnGetScreenedChatromsRsp; the return value here is just the result of
// sending.
int CChat::GetScreenedChatroomsCmd()
{
    if (!HasSession(L"GetScreenedChatroomsCmd"))
        return 0;
    ChatLogF(L"[CChat::GetScreenedChatroomsCmd] 获取已屏蔽的讨论组信息.");
    return static_cast<int>(ZqvMt_IMGetScreenedChatromsReq(m_dwXmppHandle, ZQVMT_SESSION));
}

// ---- local ----

void CChat::RemoveChatRoom(const char* pszRoomId)
{
    // Erases the room record and leaves its member list in place, unlike RemoveRoomAndMembers.
    EraseRoomId(m_vctChatRoom, Text(pszRoomId));
}

// A null ptOut turns this into a plain test for existence. When 0 is returned, *ptOut is left
// unchanged.
int CChat::GetChatRoomInfoById(const char* pszRoomId, TChatGroupInfo* ptOut)
{
    auto it = FindRoomId(m_vctChatRoom, Text(pszRoomId));
    if (it == m_vctChatRoom.end())
        return 0;
    if (ptOut)
        *ptOut = *it;
    return 1;
}

void CChat::AddRoom(const TChatGroupInfo& tRoom)
{
    // Erasing first keeps one record per id when a room is announced again; the new record goes to
    // the end.
    EraseRoomId(m_vctChatRoom, FieldText(tRoom.achRoomId));
    m_vctChatRoom.push_back(tRoom);
}

void CChat::RemoveRoomAndMembers(const std::string& strRoomId)
{
    EraseRoomId(m_vctRoomMember, strRoomId);
    EraseRoomId(m_vctChatRoom, strRoomId);
}

// The list is appended, and callers rely on reaching it through back(). Pass 1 for bGetMember if
// new members should be announced at once, 0 if they should stay silent until
// GetChatRoomMemberInfo has read the list.
void CChat::AddEmptyMemberList(const std::string& strRoomId, int32_t bGetMember)
{
    TChatRoomMemberList tList;
    memset(tList.achRoomId, 0, sizeof(tList.achRoomId));
    PutField(tList.achRoomId, strRoomId);
    tList.m_bGetMember = bGetMember;
    m_vctRoomMember.push_back(tList);
}

void CChat::ResetMultiChatData()
{
    // Rooms, members and the queue of saved rooms are dropped together so that none refers to data
    // of another. Held creation requests in m_vctCreateReq are kept and still go out once the room
    // service is available.
    m_vctChatRoom.clear();
    m_vctRoomMember.clear();
    m_vctCachedRoomMember.clear();
    m_vctSavedPersistRoom.clear();
    ChatLogF(L"[CChat::ResetMultiChatData] XMPP连接成功，清空讨论组创建信息列表及成员列表信息");
}

void CChat::ClearAllNormalMultiChatInfo()
{
    // The conference room ids are collected first, because the member lists carry no room type and
    // can be sorted out by id alone.
    std::vector<std::string> vecConfRooms;
    for (const TChatGroupInfo& tRoom : m_vctChatRoom)
        if (tRoom.nRoomType == ZQVMT_CHAT_ROOM_CONF)
            vecConfRooms.push_back(FieldText(tRoom.achRoomId));
    // Runs backwards, so an erase moves only entries already visited. With 3 rooms the body sees
    // 2, 1, 0; with none, the test 0 > 0 fails at once and the unsigned index is not used.
    for (size_t i = m_vctChatRoom.size(); i-- > 0;)
        if (m_vctChatRoom[i].nRoomType == ZQVMT_CHAT_ROOM_NORMAL)
            m_vctChatRoom.erase(m_vctChatRoom.begin() + static_cast<ptrdiff_t>(i));
    // Keeps the lists whose id belongs to a conference room and erases the rest.
    m_vctRoomMember.erase(std::remove_if(m_vctRoomMember.begin(), m_vctRoomMember.end(),
                                         [&](const TChatRoomMemberList& t) {
                                             return std::find(vecConfRooms.begin(), vecConfRooms.end(),
                                                              FieldText(t.achRoomId)) == vecConfRooms.end();
                                         }),
                          m_vctRoomMember.end());
    // Room messages arriving from now on are stored as unread by OnSendMultiSMSNtf until the flag
    // is set again.
    m_bChatGroupLoadFin = 0;
}

// ---- creation ----

void CChat::OnChatroomServiceAvailableNtf(void* p1, void*)
{
    if (!Accept(L"OnChatroomServiceAvailableNtf", p1, 4))
        return;
    ChatLogF(L"[CChat::OnChatroomServiceAvailableNtf] 讨论室服务可用通知");
    m_bRoomServiceAvailable = 1;
    std::vector<TChatGroupInfo> vecHeld;
    // The swap empties the member before anything is sent, so each held request is handled once
    // and a request held meanwhile cannot disturb the loop.
    vecHeld.swap(m_vctCreateReq);
    for (const TChatGroupInfo& tReq : vecHeld)
    {
        // A conference room goes out only while that conference still runs.
        if (tReq.nRoomType == ZQVMT_CHAT_ROOM_CONF &&
            !(m_pHost->IsInMConf() && m_pHost->GetConfE164() == FieldText(tReq.achConfE164)))
        {
            // Reached when no conference runs, and also when a different one does: a request held
            // for conference 1001 is dropped if 1002 is running now.
            ChatLogF(L"[CChat::OnChatroomServiceAvailableNtf] 会议已结束，丢弃会议讨论组创建请求.");
            continue;
        }
        SendCreateReq(tReq);
    }
}

void CChat::OnMultiChatCreateRsp(void* p1, void* p2)
{
    // The 4 stands for the error word that Word1 reads from offset 0 below.
    if (!Accept(L"OnMultiChatCreateRsp", p1, 4))
        return;
    TChatGroupInfo tRoom;
    if (!Body2(L"OnMultiChatCreateRsp", p2, tRoom))
        return;
    TerminateRoom(tRoom);
    uint32_t dwErr = Word1(p1, 0);
    // On failure nothing is stored. The UI gets the room data from the answer, so it can tell
    // which creation failed, with the error in lParam.
    if (dwErr != 0)
    {
        ChatLogF(L"[error][CChat::OnMultiChatCreateRsp] 创建讨论组失败，chatname=%ls, errcode=%d",
                 Wide(FieldText(tRoom.achName)).c_str(), static_cast<int>(dwErr));
        ChatLogF(L"[CChat::OnMultiChatCreateRsp] 向界面发送MTC_UI_MULTI_CHAT_CREATE_NACK.");
        Notify(MTC_UI_MULTI_CHAT_CREATE_NACK, reinterpret_cast<WPARAM>(&tRoom), static_cast<LPARAM>(dwErr));
        return;
    }
    std::string strRoomId = FieldText(tRoom.achRoomId);
    ChatLogF(L"[CChat::OnMultiChatCreateRsp]创建讨论组成功：roomid=%ls, chatname=%ls", Wide(strRoomId).c_str(),
             Wide(FieldText(tRoom.achName)).c_str());
    AddRoom(tRoom);
    AddEmptyMemberList(strRoomId, 1);
    // Sent after the room is stored, so a handler can already look it up, and before the cached
    // members below, so the UI knows the room before it hears of its members.
    Notify(MTC_UI_MULTI_CHAT_CREATE_ACK, reinterpret_cast<WPARAM>(&tRoom));
    auto itCached = FindRoomId(m_vctCachedRoomMember, strRoomId);
    if (itCached == m_vctCachedRoomMember.end())
        return;
    // Members are copied and the cache entry erased before the first notice. They are thus
    // announced once, and changes to the cache during a notice cannot upset the loop.
    std::vector<TChatRoomMember> vecMembers = itCached->vctMember;
    m_vctCachedRoomMember.erase(itCached);
    for (TChatRoomMember& tMember : vecMembers)
    {
        ChatLogF(L"[CChat::OnMultiChatCreateRsp]添加临时缓存的成员：roomid=%ls, jid=%ls, bOwner=%d, bSelf=%d, emMaxState=%d",
                 Wide(strRoomId).c_str(), Wide(FieldText(tMember.achJid)).c_str(), tMember.bOwner, tMember.bSelf,
                 tMember.nMaxState);
        Notify(MTC_UI_MULTI_CHAT_ADD_MEMBER_NTF, reinterpret_cast<WPARAM>(&tMember));
    }
}

void CChat::OnMultiChatCreateNtf(void* p1, void* p2)
{
    if (!Accept(L"OnMultiChatCreateNtf", p1, 0))
        return;
    TChatGroupInfo tRoom;
    if (!Body2(L"OnMultiChatCreateNtf", p2, tRoom))
        return;
    TerminateRoom(tRoom);
    std::string strRoomId = FieldText(tRoom.achRoomId);
    ChatLogF(L"[CChat::OnMultiChatCreateNtf] 被邀请加入讨论组：roomid=%ls", Wide(strRoomId).c_str());
    // A room already known keeps its record and is not announced a second time.
    if (FindRoomId(m_vctChatRoom, strRoomId) != m_vctChatRoom.end())
        return;
    m_vctChatRoom.push_back(tRoom);
    // Member events may come before the invitation, in which case MemberAdded has already made a
    // list that must not be hidden by an empty one.
    if (!FindMemberList(strRoomId))
        AddEmptyMemberList(strRoomId, 1);
    ChatLogF(L"[CChat::OnMultiChatCreateNtf] 向界面发送MTC_UI_MULTI_CHAT_CREATE_NTF.");
    Notify(MTC_UI_MULTI_CHAT_CREATE_NTF, reinterpret_cast<WPARAM>(&tRoom));
}

// ---- the persistent-room run ----

void CChat::OnPersistChatroomsNtf(void* p1, void* p2)
{
    if (!Accept(L"OnPersistChatroomsNtf", p1, 0))
        return;
    // Body two holds a 4-byte count and then packed room records. Rooms add up over several such
    // messages until OnPersistChatroomsFinNtf starts entering them.
    uint32_t dwLen = GetBodyLen2();
    if (!p2 || dwLen < 4)
        return;
    uint32_t dwDeclared = 0;
    memcpy(&dwDeclared, p2, 4);
    // Trusts the body length over the declared count: a body of exactly 4 bytes gives (4 - 4) /
    // size = 0 rooms, whatever count it declares.
    uint32_t dwCount = std::min<uint32_t>(dwDeclared, (dwLen - 4) / sizeof(TSavedChatRoom));
    if (dwCount < dwDeclared)
        ChatLogF(L"[error][CChat::OnPersistChatroomsNtf] 固定讨论组个数%u超出消息体，按%u处理.", dwDeclared, dwCount);
    for (uint32_t i = 0; i < dwCount; ++i)
    {
        TSavedChatRoom tRoom;
        memcpy(&tRoom, static_cast<const uint8_t*>(p2) + 4 + i * sizeof(TSavedChatRoom), sizeof(tRoom));
        TerminateSaved(tRoom);
        std::string strRoomId = FieldText(tRoom.achRoomId);
        if (FindRoomId(m_vctSavedPersistRoom, strRoomId) != m_vctSavedPersistRoom.end())
        {
            ChatLogF(L"[CChat::OnPersistChatroomsNtf] 此讨论组信息已存在，先delete后add");
            // A repeated room replaces the queued one and moves to the end, so it is entered once,
            // with the latest data.
            EraseRoomId(m_vctSavedPersistRoom, strRoomId);
        }
        ChatLogF(L"[CChat::OnPersistChatroomsNtf]收到固定讨论组信息，roomid: %ls, roomname: %ls",
                 Wide(strRoomId).c_str(), Wide(FieldText(tRoom.achName)).c_str());
        m_vctSavedPersistRoom.push_back(tRoom);
    }
}

void CChat::OnPersistChatroomsFinNtf(void* p1, void*)
{
    if (!Accept(L"OnPersistChatroomsFinNtf", p1, 0))
        return;
    ChatLogF(L"[CChat::OnPersistChatroomsFinNtf] 固定讨论组信息通知完毕，共有%d个固定讨论组",
             static_cast<int>(m_vctSavedPersistRoom.size()));
    m_nEnterRoomCount = 0;
    Notify(MTC_UI_PERSIST_CHAT_ROOM_FIN_NTF);
    // Asks for the first room only; the others follow as answers come in. With an empty queue this
    // finishes the run on the spot.
    EnterPersistChatRoom();
    // Stopping the timer first makes the full period count from now. It limits the run as a whole
    // and is not restarted for each room. If the run has ended by then, OnReqEnterChatroomTimer
    // finds the flag set and stays silent.
    m_pHost->KillTimer(CHAT_TIMER_ENTER_ROOM);
    m_pHost->SetTimer(CHAT_TIMER_ENTER_ROOM, CHAT_ENTER_ROOM_PERIOD_MS);
}

void CChat::FinishEnterRun()
{
    m_nEnterRoomCount = 0;
    // The timer may already have announced the end, and late answers can lead here again; the flag
    // keeps the UI from getting the notice twice.
    if (m_bHaveNotifyLoadChatroomList)
    {
        ChatLogF(L"[CChat::FinishEnterRun] 已通知过固定讨论组进入完毕，不再通知.");
        return;
    }
    m_bHaveNotifyLoadChatroomList = 1;
    ChatLogF(L"[CChat::FinishEnterRun] 固定讨论组进入完毕，向UI层发送MTC_UI_ENTER_PERSIST_CHAT_ROOM_FIN.");
    Notify(MTC_UI_ENTER_PERSIST_CHAT_ROOM_FIN);
}

void CChat::ContinueEnterRun()
{
    // Called once for each room's outcome, good or bad. With three saved rooms, the Fin notice
    // requests the first and leaves 2 queued, the first two outcomes request the second and third,
    // and the third outcome finds the queue empty and ends the run.
    if (m_vctSavedPersistRoom.empty())
        FinishEnterRun();
    else
        EnterPersistChatRoom();
}

void CChat::OnMultiPersistRoomEnterNtf(void* p1, void* p2)
{
    if (!Accept(L"OnMultiPersistRoomEnterNtf", p1, 0))
        return;
    TChatGroupInfo tRoom;
    if (!Body2(L"OnMultiPersistRoomEnterNtf", p2, tRoom))
        return;
    TerminateRoom(tRoom);
    std::string strRoomId = FieldText(tRoom.achRoomId);
    ChatLogF(L"[CChat::OnMultiPersistRoomEnterNtf] 进入固定讨论组：roomid=%ls, chatname=%ls", Wide(strRoomId).c_str(),
             Wide(FieldText(tRoom.achName)).c_str());
    AddRoom(tRoom);
    // While the run lasts, the new list stays silent until the UI reads it. A room entered after
    // the end was announced gets 1, so that its members are reported one by one.
    if (!FindMemberList(strRoomId))
        AddEmptyMemberList(strRoomId, m_bHaveNotifyLoadChatroomList ? 1 : 0);
    Notify(MTC_UI_MULTI_PERSIST_ROOM_ENTER_NTF, reinterpret_cast<WPARAM>(&tRoom));
    // Must come after the room is stored and announced, since it may send the notice that ends the
    // run.
    ContinueEnterRun();
}

void CChat::OnMultiPersistRoomEnterFailNtf(void* p1, void* p2)
{
    if (!Accept(L"OnMultiPersistRoomEnterFailNtf", p1, 0))
        return;
    TSavedChatRoom tRoom;
    Body2(L"OnMultiPersistRoomEnterFailNtf", p2, tRoom);
    TerminateSaved(tRoom);
    ChatLogF(L"[error][CChat::OnMultiPersistRoomEnterFailNtf] 进入固定讨论组失败：roomid=%ls, chatname=%ls",
             Wide(FieldText(tRoom.achRoomId)).c_str(), Wide(FieldText(tRoom.achName)).c_str());
    // A room that cannot be entered must not stall the run, so the next one is requested just as
    // after a success.
    ContinueEnterRun();
}

void CChat::OnQueryEnterSavedPersistentChatroomsRsp(void* p1, void* p2)
{
    if (!Accept(L"OnQueryEnterSavedPersistentChatroomsRsp", p1, 4))
        return;
    uint32_t dwErr = Word1(p1, 0);
    // Success needs no step here, because OnMultiPersistRoomEnterNtf moves the run on. Continuing
    // in both places would send two requests for one room entered.
    if (dwErr == 0)
        return;
    TSavedChatRoom tRoom;
    memset(&tRoom, 0, sizeof(tRoom));
    // The first room record follows a 4-byte word. It serves the log alone, so a short body just
    // leaves the fields zeroed and the run still goes on.
    if (p2 && GetBodyLen2() >= 4 + sizeof(TSavedChatRoom))
        memcpy(&tRoom, static_cast<const uint8_t*>(p2) + 4, sizeof(tRoom));
    TerminateSaved(tRoom);
    ChatLogF(L"[error][CChat::OnQueryEnterSavedPersistentChatroomsRsp] 进入固定讨论组失败：roomid=%ls, chatname=%ls, dwErrID=%d",
             Wide(FieldText(tRoom.achRoomId)).c_str(), Wide(FieldText(tRoom.achName)).c_str(), static_cast<int>(dwErr));
    ContinueEnterRun();
}

void CChat::OnReqEnterChatroomTimer(void*, void*)
{
    // A Windows timer repeats until it is killed; this one is meant to fire once per run.
    m_pHost->KillTimer(CHAT_TIMER_ENTER_ROOM);
    if (m_bHaveNotifyLoadChatroomList)
    {
        ChatLogF(L"[CChat::OnReqEnterChatroomTimer] m_bHaveNotifyLoadChatroomList为TRUE，定时器定时时间到，不再通知.");
        return;
    }
    // Stops the UI from waiting on a slow run. The queue is left as it is, so the remaining rooms
    // are still entered as answers arrive, while FinishEnterRun finds the flag set and sends
    // nothing.
    m_bHaveNotifyLoadChatroomList = 1;
    ChatLogF(L"[CChat::OnReqEnterChatroomTimer] m_bHaveNotifyLoadChatroomList为FALSE，定时器定时时间到，向UI层发送MTC_UI_ENTER_PERSIST_CHAT_ROOM_FIN.");
    Notify(MTC_UI_ENTER_PERSIST_CHAT_ROOM_FIN);
}

// ---- room messages ----

void CChat::OnSendMultiSMSInstantRsp(void* p1, void* p2)
{
    if (Accept(L"OnSendMultiSMSInstantRsp", p1, 0))
        Notify(MTC_UI_SEND_MULTI_SMS_INSTANT_ACK, reinterpret_cast<WPARAM>(p2));
}

void CChat::OnSendMultiSMSRsp(void* p1, void* p2)
{
    if (!Accept(L"OnSendMultiSMSRsp", p1, 4))
        return;
    uint32_t dwErr = Word1(p1, 0);
    if (dwErr == 0)
    {
        // The UI receives body two as it came, on success and failure alike; failure adds the
        // error code in lParam.
        Notify(MTC_UI_SEND_MULTI_SMS_ACK, reinterpret_cast<WPARAM>(p2));
        return;
    }
    ChatLogF(L"[error][CChat::OnSendMultiSMSRsp] 发送多人讨论消息失败，ErrID: %d", static_cast<int>(dwErr));
    Notify(MTC_UI_SEND_MULTI_SMS_NACK, reinterpret_cast<WPARAM>(p2), static_cast<LPARAM>(dwErr));
}

void CChat::OnSendMultiSMSNtf(void* p1, void* p2)
{
    if (!Accept(L"OnSendMultiSMSNtf", p1, 4))
        return;
    TImMultiChatMessage* ptMsg = new TImMultiChatMessage;
    // The size passed ends where the content begins, which is enough to read wContentLen before it
    // is checked below.
    bool bRead = Body2(L"OnSendMultiSMSNtf", p2, *ptMsg, offsetof(TImMultiChatMessage, abyContent));
    // The room id follows the whole content field: a body must reach it.
    if (bRead && (!ContentFits(ptMsg->wContentLen) || GetBodyLen2() < sizeof(TImMultiChatMessage) - 3))
    {
        ChatLogF(L"[error][CChat::OnSendMultiSMSNtf] 消息内容长度非法: %u，丢弃.",
                 static_cast<unsigned>(ptMsg->wContentLen));
        // Clears the flag instead of returning, so that the single delete at the end still runs.
        bRead = false;
    }
    if (bRead)
    {
        TerminateField(ptMsg->achSenderJid);
        TerminateField(ptMsg->achRoomId);
        // The content bytes are themselves a TImChatMsg, whose text needs terminating just like
        // the outer fields.
        TerminateMessage(*reinterpret_cast<TImChatMsg*>(ptMsg->abyContent));
        // Both flags must be set before the UI gets room messages directly; otherwise the message
        // is kept as an unread record.
        if (m_bChatGroupLoadFin && m_bSwitchtoMainUISuccess)
        {
            ChatLogF(L"[CChat::OnSendMultiSMSNtf] 收到多人讨论消息，抛给界面层.");
            Notify(MTC_UI_SEND_MULTI_SMS_NTF, reinterpret_cast<WPARAM>(ptMsg), static_cast<LPARAM>(Word1(p1, 0)));
        }
        else
        {
            // Also reached when m_bSwitchtoMainUISuccess is 0, although the log line below names
            // just the other flag.
            Unread().AddMultiRecord(*ptMsg, false);
            ChatLogF(L"[CChat::OnSendMultiSMSNtf] m_bChatGroupLoadFin为FALSE，该多点消息没有抛给界面层");
        }
    }
    // The message is gone after this, so whoever handles the notice must copy what it wants to
    // keep.
    delete ptMsg;
}

// ---- answers that report errors ----

void CChat::OnMultiChatAddMemberRsp(void* p1, void*)
{
    if (!Accept(L"OnMultiChatAddMemberRsp", p1, 4))
        return;
    uint32_t dwErr = Word1(p1, 0);
    // Success is not reported from here: the new member shows up through the member events, which
    // update the list and notify the UI.
    if (dwErr != 0)
    {
        ChatLogF(L"[error][CChat::OnMultiChatAddMemberRsp] 添加多人讨论成员应答, 错误ID : %d", static_cast<int>(dwErr));
        Notify(MTC_UI_MULTI_CHAT_ADD_MEMBER_NACK, static_cast<WPARAM>(dwErr));
    }
}

void CChat::OnMultiChatDelMemberRsp(void* p1, void*)
{
    if (!Accept(L"OnMultiChatDelMemberRsp", p1, 4))
        return;
    uint32_t dwErr = Word1(p1, 0);
    ChatLogF(L"[error][CChat::OnMultiChatDelMemberRsp] 删除多人讨论成员应答, 错误ID : %d", static_cast<int>(dwErr));
    if (dwErr != 0)
        Notify(MTC_UI_MULTI_CHAT_DEL_MEMBER_NACK, static_cast<WPARAM>(dwErr));
}

void CChat::OnMultiChatQuitRsp(void* p1, void* p2)
{
    if (!Accept(L"OnMultiChatQuitRsp", p1, 4))
        return;
    uint32_t dwErr = Word1(p1, 0);
    ChatLogF(L"[CChat::OnMultiChatQuitRsp] 退出多人讨论应答, 错误ID : %d", static_cast<int>(dwErr));
    // A successful answer does not remove the room; that happens when the member event for this
    // account arrives.
    if (dwErr != 0)
        Notify(MTC_UI_QUIT_MULTI_CHAT_NACK, reinterpret_cast<WPARAM>(p2), static_cast<LPARAM>(dwErr));
}

void CChat::OnMultiChatDestroyRsp(void* p1, void*)
{
    if (!Accept(L"OnMultiChatDestroyRsp", p1, 4))
        return;
    uint32_t dwErr = Word1(p1, 0);
    ChatLogF(L"[CChat::OnMultiChatDestroyRsp] 结束多人讨论应答, 错误ID : %d", static_cast<int>(dwErr));
    // On success the room stays until OnMultiChatDestroyNtf, which every member's client can act
    // on in the same way.
    if (dwErr != 0)
        Notify(MTC_UI_DESTROY_MULTI_CHAT_NACK, static_cast<WPARAM>(dwErr));
}

void CChat::OnSetChatroomRsp(void* p1, void*)
{
    if (!Accept(L"OnSetChatroomRsp", p1, 4))
        return;
    uint32_t dwErr = Word1(p1, 0);
    ChatLogF(L"[CChat::OnSetChatroomRsp] 修改讨论组名应答, 错误ID : %d", static_cast<int>(dwErr));
    // The stored name is not changed here, even on success; OnNotifyRoomConfigNtf does that.
    if (dwErr != 0)
        Notify(MTC_UI_SET_CHATROOM_NACK, static_cast<WPARAM>(dwErr));
}

// ---- room changes ----

void CChat::OnMultiChatDestroyNtf(void* p1, void* p2)
{
    if (!Accept(L"OnMultiChatDestroyNtf", p1, 4))
        return;
    char achRoomId[ZQVMT_CHAT_ROOMID_LEN] = {};
    // Copies at most one byte less than the zeroed buffer holds, so the id stays terminated even
    // when the body is longer or has no terminator.
    if (p2)
        memcpy(achRoomId, p2, std::min<uint32_t>(GetBodyLen2(), sizeof(achRoomId) - 1));
    ChatLogF(L"[CChat::OnMultiChatDestroyNtf] 讨论组已结束：roomid=%ls", Wide(FieldText(achRoomId)).c_str());
    // Local data goes first, so a handler that queries the room during the notice no longer finds
    // it.
    RemoveRoomAndMembers(FieldText(achRoomId));
    Notify(MTC_UI_DESTROY_MULTI_CHAT_NTF, reinterpret_cast<WPARAM>(achRoomId));
}

void CChat::OnNotifyRoomConfigNtf(void* p1, void* p2)
{
    if (!Accept(L"OnNotifyRoomConfigNtf", p1, 0))
        return;
    TRoomConfigNtf tNtf;
    if (!Body2(L"OnNotifyRoomConfigNtf", p2, tNtf, offsetof(TRoomConfigNtf, abyPad)))
        return;
    TerminateField(tNtf.achName);
    TerminateField(tNtf.achRoomId);
    ChatLogF(L"[CChat::OnNotifyRoomConfigNtf] 重命名讨论组通知.");
    auto it = FindRoomId(m_vctChatRoom, FieldText(tNtf.achRoomId));
    // A rename for a room not listed here is dropped without telling the UI.
    if (it == m_vctChatRoom.end())
        return;
    PutField(it->achName, FieldText(tNtf.achName));
    Notify(MTC_UI_SET_CHATROOM_NTF, reinterpret_cast<WPARAM>(&tNtf));
}

void CChat::OnDeclineNtf(void* p1, void* p2)
{
    if (!Accept(L"OnDeclineNtf", p1, 0))
        return;
    ChatLogF(L"[error][CChat::OnDeclineNtf] 邀请失败通知");
    Notify(MTC_UI_DECLINE_NTF, reinterpret_cast<WPARAM>(p2));
}

void CChat::OnGetScreenedChatromsRsp(void* p1, void* p2)
{
    // On an error the list from the last good answer stays in place, and the UI hears nothing.
    if (!Accept(L"OnGetScreenedChatromsRsp", p1, 4) || Word1(p1, 0) != 0)
        return;
    TScreenedChatrooms tRooms;
    if (!Body2(L"OnGetScreenedChatromsRsp", p2, tRooms))
        return;
    // Keeps readers that loop up to byCount inside aachRoomId.
    if (tRooms.byCount > ZQVMT_CHAT_SCREENED_MAX)
        tRooms.byCount = ZQVMT_CHAT_SCREENED_MAX;
    for (auto& achRoomId : tRooms.aachRoomId)
        TerminateField(achRoomId);
    // Kept in a member so that the pointer sent below outlives this call; the next good answer
    // overwrites it.
    m_tScreenedChatrooms = tRooms;
    Notify(MTC_UI_IM_GET_SCREENED_CHATROMS_ACK, reinterpret_cast<WPARAM>(&m_tScreenedChatrooms));
}

void CChat::OnSetScreenChatromRsp(void* p1, void* p2)
{
    if (!Accept(L"OnSetScreenChatromRsp", p1, 4))
        return;
    // Just passes the outcome on. m_tScreenedChatrooms is not updated here, so a current list
    // takes a new GetScreenedChatroomsCmd.
    uint32_t dwErr = Word1(p1, 0);
    if (dwErr == 0)
        Notify(MTC_UI_IM_SCREEN_CHATROM_ACK, reinterpret_cast<WPARAM>(p2));
    else
        Notify(MTC_UI_IM_SCREEN_CHATROM_NACK, reinterpret_cast<WPARAM>(p2), static_cast<LPARAM>(dwErr));
}
