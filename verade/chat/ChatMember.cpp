// Chat room members: the member list of each room with the presence of each
// member's terminals, every member event, the member batch and the queries.
#include "chat/Chat.h"

#include <algorithm>
#include <cstring>

#include "ZqvMtChat.h"
#include "VerAdeChatMsg.h"
#include "chat/ChatText.h"
#include "contact/ContactText.h"

namespace
{
// Values of nKind in the entries of OnMultiChatMemberEventBatch. They arrive inside the message,
// so they must stay equal to the sender's numbers.
enum
{
    kBatchAdd = 0,
    kBatchState = 1,
    kBatchOffline = 2,
    kBatchDel = 3,
    kBatchRosterAdd = 4,
    kBatchRosterDel = 5,
    kBatchJoinTip = 6,
};

// The memset leaves every terminal slot with type 0, which UpdateTerminal takes as a free slot.
TChatRoomMember NewMember(int32_t nSessionId, const std::string& strRoomId, const std::string& strJid,
                          int32_t bOwner, int32_t bSelf, int32_t nMaxState)
{
    TChatRoomMember tMember;
    memset(&tMember, 0, sizeof(tMember));
    tMember.nSessionId = nSessionId;
    PutField(tMember.achRoomId, strRoomId);
    PutField(tMember.achJid, strJid);
    tMember.bOwner = bOwner;
    tMember.bSelf = bSelf;
    tMember.nMaxState = nMaxState;
    return tMember;
}

// Gives a roster item the shape of a member event so that RemoveRoomMember can serve both.
// Terminal type and states stay 0, which is enough for a plain removal because that path does not
// read them.
TMultiChatMemberEvent EventOfItem(int32_t nSessionId, const std::string& strRoomId, const TRosterItem& tItem)
{
    TMultiChatMemberEvent tEvent;
    memset(&tEvent, 0, sizeof(tEvent));
    tEvent.nSessionId = nSessionId;
    PutField(tEvent.achRoomId, strRoomId);
    PutField(tEvent.achJid, FieldText(tItem.achJid));
    tEvent.bOwner = tItem.bOwner;
    tEvent.bSelf = tItem.bSelf;
    return tEvent;
}
}

// The result points into m_vctRoomMember: adding or erasing a room list can invalidate it, so look
// it up again after such a change.
TChatRoomMemberList* CChat::FindMemberList(const std::string& strRoomId)
{
    for (TChatRoomMemberList& tList : m_vctRoomMember)
        if (FieldText(tList.achRoomId) == strRoomId)
            return &tList;
    return nullptr;
}

TChatRoomMember* CChat::FindMember(TChatRoomMemberList& tList, const std::string& strJid)
{
    for (TChatRoomMember& tMember : tList.vctMember)
        if (FieldText(tMember.achJid) == strJid)
            return &tMember;
    return nullptr;
}

// Needs two passes, because a freed slot may stand before the one in use. With slot types 0 and 2,
// an event for type 2 must update the second slot; a single pass would take the first and list
// type 2 twice. A new type is ignored once all slots hold other types.
void CChat::UpdateTerminal(TChatRoomMember& tMember, int32_t nType, int32_t nState)
{
    for (TChatMemberTerminal& tSlot : tMember.atTerminal)
        if (tSlot.nTerminalType == nType)
        {
            tSlot.nState = nState;
            return;
        }
    for (TChatMemberTerminal& tSlot : tMember.atTerminal)
        if (tSlot.nTerminalType == 0)
        {
            tSlot.nTerminalType = nType;
            tSlot.nState = nState;
            return;
        }
}

// Copies the event out of the message and terminates both ids, since the handlers compare and log
// them as text. On false tOut must not be used.
bool CChat::ReadMemberEvent(const wchar_t* pszName, const void* p2, TMultiChatMemberEvent& tOut)
{
    if (!Body2(pszName, p2, tOut))
        return false;
    TerminateField(tOut.achJid);
    TerminateField(tOut.achRoomId);
    return true;
}

std::vector<TChatRoomMember> CChat::GetChatRoomMemberInfo(const char* pszRoomId)
{
    TChatRoomMemberList* ptList = FindMemberList(Text(pszRoomId));
    if (!ptList)
        return std::vector<TChatRoomMember>();
    // From the first read on, the caller holds a copy of the list and has to hear of later
    // changes, so this flag turns on the add notices in MemberAdded and RosterMemberAdded.
    ptList->m_bGetMember = 1;
    return ptList->vctMember;
}

void CChat::OfflineAllMultiChatMember()
{
    // Members stay listed and just lose their presence; the zeroed slots are free again for
    // UpdateTerminal. No notice goes out from here.
    for (TChatRoomMemberList& tList : m_vctRoomMember)
        for (TChatRoomMember& tMember : tList.vctMember)
        {
            tMember.nMaxState = ZQVMT_MEMBER_STATE_OFFLINE;
            memset(tMember.atTerminal, 0, sizeof(tMember.atTerminal));
        }
}

// ---- single members ----

void CChat::MemberAdded(const TMultiChatMemberEvent& tEvent)
{
    // Three cases: the room has no list yet, the member is known and reports a terminal, or the
    // member is new to a known room. The first is stored silently, the second goes out as a state
    // change, the third as an added member if the list has been read.
    std::string strRoomId = FieldText(tEvent.achRoomId);
    std::string strJid = FieldText(tEvent.achJid);
    ChatLogF(L"[CChat::OnMultiChatAddMemberNtf]添加成员：roomid=%ls, jid=%ls, bOwner=%d, bSelf=%d, emMtType=%d, emState=%d, emMaxState=%d",
             Wide(strRoomId).c_str(), Wide(strJid).c_str(), tEvent.bOwner, tEvent.bSelf, tEvent.nTerminalType,
             tEvent.nState, tEvent.nMaxState);
    // The first terminal's own state serves as the member's highest state, as no other terminal is
    // known yet.
    TChatRoomMember tNew =
        NewMember(tEvent.nSessionId, strRoomId, strJid, tEvent.bOwner, tEvent.bSelf, tEvent.nState);
    tNew.atTerminal[0].nTerminalType = tEvent.nTerminalType;
    tNew.atTerminal[0].nState = tEvent.nState;
    TChatRoomMemberList* ptList = FindMemberList(strRoomId);
    if (!ptList)
    {
        ChatLogF(L"[CChat::OnMultiChatAddMemberNtf]通过roomid在多人讨论成员列表中没找到，有可能是对应的讨论组还没创建");
        TChatRoomMemberList tList;
        // Clears the id array alone: the struct also holds a vector, which a memset over the whole
        // of it would corrupt.
        memset(tList.achRoomId, 0, sizeof(tList.achRoomId));
        PutField(tList.achRoomId, strRoomId);
        tList.m_bGetMember = 0;
        tList.vctMember.push_back(tNew);
        m_vctRoomMember.push_back(tList);
        // The second copy waits for OnMultiChatCreateRsp, which announces these members after the
        // room itself and then drops the copy.
        m_vctCachedRoomMember.push_back(tList);
        return;
    }
    if (TChatRoomMember* ptMember = FindMember(*ptList, strJid))
    {
        ptMember->bOwner = tEvent.bOwner;
        ptMember->bSelf = tEvent.bSelf;
        UpdateTerminal(*ptMember, tEvent.nTerminalType, tEvent.nState);
        // The highest state can rise here but not fall: with nMaxState 2, a terminal joining in
        // state 1 leaves 2, and one in state 3 makes it 3. MemberStateChanged is the place where
        // it can go down.
        if (tEvent.nState > ptMember->nMaxState)
            ptMember->nMaxState = tEvent.nState;
        // The receiver gets a pointer into the member vector, good until the next add or erase in
        // that list.
        Notify(MTC_UI_MULTI_CHAT_MEMBER_STATE_NTF, reinterpret_cast<WPARAM>(ptMember));
        return;
    }
    ptList->vctMember.push_back(tNew);
    // Still waiting for the creation answer: this member is announced with it too.
    for (TChatRoomMemberList& tCached : m_vctCachedRoomMember)
        if (FieldText(tCached.achRoomId) == strRoomId)
        {
            tCached.vctMember.push_back(tNew);
            break;
        }
    ChatLogF(L"[CChat::OnMultiChatAddMemberNtf]m_bGetMember=%d", ptList->m_bGetMember);
    if (ptList->m_bGetMember)
        Notify(MTC_UI_MULTI_CHAT_ADD_MEMBER_NTF, reinterpret_cast<WPARAM>(&ptList->vctMember.back()));
}

void CChat::MemberStateChanged(const TMultiChatMemberEvent& tEvent)
{
    TChatRoomMemberList* ptList = FindMemberList(FieldText(tEvent.achRoomId));
    if (!ptList)
    {
        ChatLogF(L"[CChat::OnMultiChatMemberStateChangeNtf]没有找到roomid对应的讨论组项");
        return;
    }
    TChatRoomMember* ptMember = FindMember(*ptList, FieldText(tEvent.achJid));
    if (!ptMember)
    {
        ChatLogF(L"[CChat::OnMultiChatMemberStateChangeNtf]没有找到achNO对应的成员项");
        return;
    }
    // Unlike MemberAdded, an unknown room or member is not created here. The event's nMaxState is
    // taken as it is, so it may lower the stored value.
    ptMember->bOwner = tEvent.bOwner;
    ptMember->bSelf = tEvent.bSelf;
    UpdateTerminal(*ptMember, tEvent.nTerminalType, tEvent.nState);
    ptMember->nMaxState = tEvent.nMaxState;
    Notify(MTC_UI_MULTI_CHAT_MEMBER_STATE_NTF, reinterpret_cast<WPARAM>(ptMember));
}

void CChat::RemoveRoomMember(const TMultiChatMemberEvent& tEvent, bool bOffline)
{
    // Removes one member and announces it. With bOffline set, the event concerns one terminal, and
    // the member goes only if no other terminal keeps it present. An unknown room or member ends
    // the loop without a notice.
    std::string strRoomId = FieldText(tEvent.achRoomId);
    std::string strJid = FieldText(tEvent.achJid);
    for (TChatRoomMemberList& tList : m_vctRoomMember)
    {
        if (FieldText(tList.achRoomId) != strRoomId)
            continue;
        auto it = std::find_if(tList.vctMember.begin(), tList.vctMember.end(),
                               [&](const TChatRoomMember& t) { return FieldText(t.achJid) == strJid; });
        if (it == tList.vctMember.end())
            continue;
        if (bOffline)
        {
            for (TChatMemberTerminal& tSlot : it->atTerminal)
                if (tSlot.nTerminalType == tEvent.nTerminalType)
                    memset(&tSlot, 0, sizeof(tSlot));
            // Another terminal is still present. Take a member on types 1 and 2: when type 1 goes
            // offline and nMaxState is not OFFLINE, slot 1 is cleared and the member stays,
            // without a notice.
            if (tEvent.nMaxState != ZQVMT_MEMBER_STATE_OFFLINE)
                return;
        }
        tList.vctMember.erase(it);
        // The member record is gone by now, so the notice carries the event's ids instead. The
        // copy is a local, so the receiver must be done with it when Notify returns.
        TMultiChatMemberEvent tCopy = tEvent;
        Notify(MTC_UI_MULTI_CHAT_DEL_MEMBER_NTF, reinterpret_cast<WPARAM>(&tCopy));
        return;
    }
}

void CChat::MemberOffline(const TMultiChatMemberEvent& tEvent)
{
    std::string strRoomId = FieldText(tEvent.achRoomId);
    TChatGroupInfo tRoom;
    // A room missing from m_vctChatRoom counts as not persistent.
    bool bPersistent = GetChatRoomInfoById(strRoomId.c_str(), &tRoom) && tRoom.bPersistent;
    // Own departure is tested first, whatever the room type: the whole room goes, and the UI gets
    // a quit notice rather than a member change.
    if (tEvent.bSelf)
    {
        RemoveRoomAndMembers(strRoomId);
        char achRoomId[ZQVMT_CHAT_ROOMID_LEN];
        memcpy(achRoomId, tEvent.achRoomId, sizeof(achRoomId));
        Notify(MTC_UI_QUIT_MULTI_CHAT_NTF, reinterpret_cast<WPARAM>(achRoomId));
        return;
    }
    // Persistent rooms keep absent members on the list and show them as offline; other rooms drop
    // them.
    if (bPersistent)
        MemberStateChanged(tEvent);
    else
        RemoveRoomMember(tEvent, true);
}

void CChat::MemberRemoved(const TMultiChatMemberEvent& tEvent)
{
    ChatLogF(L"[CChat::OnMultiChatDelMemberNtfInd]收到删除成员通知：sessionId = %d，jid = %ls", tEvent.nSessionId,
             Wide(FieldText(tEvent.achJid)).c_str());
    // Removal of another member touches one entry. Removal of this account drops the room and its
    // list, yet is reported with the same delete notice, so the receiver has to check bSelf.
    if (!tEvent.bSelf)
    {
        RemoveRoomMember(tEvent, false);
        return;
    }
    RemoveRoomAndMembers(FieldText(tEvent.achRoomId));
    ChatLogF(L"[CChat::OnMultiChatDelMemberNtfInd] 删除的是自己，向UI层发送MTC_UI_MULTI_CHAT_DEL_MEMBER_NTF消息");
    TMultiChatMemberEvent tCopy = tEvent;
    Notify(MTC_UI_MULTI_CHAT_DEL_MEMBER_NTF, reinterpret_cast<WPARAM>(&tCopy));
}

void CChat::RosterMemberAdded(int32_t nSessionId, const std::string& strRoomId, const TRosterItem& tItem,
                              bool bSingle)
{
    // Roster items name members without any terminal data. bSingle affects nothing but whether a
    // missing room is logged, as the batch caller has already logged it.
    std::string strJid = FieldText(tItem.achJid);
    TChatRoomMemberList* ptList = FindMemberList(strRoomId);
    if (!ptList)
    {
        if (bSingle)
            ChatLogF(L"[CChat::OnChatroomRosterItemsAddNtf]通过roomid在多人讨论成员列表中没找到，有可能是对应的讨论组还没创建");
        AddEmptyMemberList(strRoomId, 0);
        // AddEmptyMemberList appends, so back() is the list just made for this room.
        m_vctRoomMember.back().vctMember.push_back(
            NewMember(nSessionId, strRoomId, strJid, tItem.bOwner, tItem.bSelf, 0));
        return;
    }
    ChatLogF(L"[CChat::OnChatroomRosterItemsAddNtf]添加离线成员：roomid=%ls, jid=%ls, bOwner=%d, bSelf=%d",
             Wide(strRoomId).c_str(), Wide(strJid).c_str(), tItem.bOwner, tItem.bSelf);
    // A member already listed may carry live terminal states, which a roster item must not
    // overwrite with offline.
    if (FindMember(*ptList, strJid))
        return;
    ptList->vctMember.push_back(
        NewMember(nSessionId, strRoomId, strJid, tItem.bOwner, tItem.bSelf, ZQVMT_MEMBER_STATE_OFFLINE));
    if (ptList->m_bGetMember)
        Notify(MTC_UI_MULTI_CHAT_ADD_MEMBER_NTF, reinterpret_cast<WPARAM>(&ptList->vctMember.back()));
}

void CChat::MemberJoinTip(const TMultiChatMemberEvent& tEvent)
{
    // A tip makes sense just for a member the room already lists; it changes no stored data.
    TChatRoomMemberList* ptList = FindMemberList(FieldText(tEvent.achRoomId));
    if (!ptList || !FindMember(*ptList, FieldText(tEvent.achJid)))
        return;
    TMultiChatMemberEvent tCopy = tEvent;
    Notify(MTC_UI_MULTI_CHAT_ADD_MEMBER_TIP_NTF, reinterpret_cast<WPARAM>(&tCopy));
}

// ---- events ----

void CChat::OnMultiChatAddMemberNtf(void* p1, void* p2)
{
    TMultiChatMemberEvent tEvent;
    // The order matters: the body is read only after Accept has taken the message, and MemberAdded
    // runs only on a filled event. The next four handlers work the same way.
    if (Accept(L"OnMultiChatAddMemberNtf", p1, 0) && ReadMemberEvent(L"OnMultiChatAddMemberNtf", p2, tEvent))
        MemberAdded(tEvent);
}

void CChat::OnMultiChatMemberStateChangeNtf(void* p1, void* p2)
{
    TMultiChatMemberEvent tEvent;
    if (Accept(L"OnMultiChatMemberStateChangeNtf", p1, 0) &&
        ReadMemberEvent(L"OnMultiChatMemberStateChangeNtf", p2, tEvent))
        MemberStateChanged(tEvent);
}

void CChat::OnMultiChatMemberOffLineNtf(void* p1, void* p2)
{
    TMultiChatMemberEvent tEvent;
    if (Accept(L"OnMultiChatMemberOffLineNtf", p1, 0) && ReadMemberEvent(L"OnMultiChatMemberOffLineNtf", p2, tEvent))
        MemberOffline(tEvent);
}

void CChat::OnMultiChatDelMemberNtfInd(void* p1, void* p2)
{
    TMultiChatMemberEvent tEvent;
    if (Accept(L"OnMultiChatDelMemberNtfInd", p1, 0) && ReadMemberEvent(L"OnMultiChatDelMemberNtfInd", p2, tEvent))
        MemberRemoved(tEvent);
}

void CChat::OnChatroomMemberAddNtf(void* p1, void* p2)
{
    TMultiChatMemberEvent tEvent;
    if (Accept(L"OnChatroomMemberAddNtf", p1, 0) && ReadMemberEvent(L"OnChatroomMemberAddNtf", p2, tEvent))
        MemberJoinTip(tEvent);
}

void CChat::OnChatroomRosterItemsAddNtf(void* p1, void* p2)
{
    if (!Accept(L"OnChatroomRosterItemsAddNtf", p1, 0))
        return;
    TRosterItemsNtf tNtf;
    // The size passed stops at abyPad, so the trailing padding is not required of the body.
    if (!Body2(L"OnChatroomRosterItemsAddNtf", p2, tNtf, offsetof(TRosterItemsNtf, abyPad)))
        return;
    TerminateField(tNtf.achRoomId);
    // The count comes from the message and is capped at the item array's limit, so the loops below
    // stay inside atItem.
    uint32_t dwCount = std::min<uint32_t>(tNtf.dwCount, ZQVMT_CHAT_ROSTER_MAX);
    std::string strRoomId = FieldText(tNtf.achRoomId);
    if (!FindMemberList(strRoomId))
    {
        ChatLogF(L"[CChat::OnChatroomRosterItemsAddNtf]通过roomid在多人讨论成员列表中没找到，有可能是对应的讨论组还没创建");
        // A fresh list starts with m_bGetMember 0: nobody has read it, so its members are stored
        // without notices and reach the UI through GetChatRoomMemberInfo.
        AddEmptyMemberList(strRoomId, 0);
        for (uint32_t i = 0; i < dwCount; ++i)
        {
            TerminateField(tNtf.atItem[i].achJid);
            m_vctRoomMember.back().vctMember.push_back(NewMember(tNtf.nSessionId, strRoomId,
                                                                 FieldText(tNtf.atItem[i].achJid),
                                                                 tNtf.atItem[i].bOwner, tNtf.atItem[i].bSelf, 0));
        }
        return;
    }
    for (uint32_t i = 0; i < dwCount; ++i)
    {
        TerminateField(tNtf.atItem[i].achJid);
        RosterMemberAdded(tNtf.nSessionId, strRoomId, tNtf.atItem[i], false);
    }
}

void CChat::OnChatroomRosterItemsDelNtf(void* p1, void* p2)
{
    if (!Accept(L"OnChatroomRosterItemsDelNtf", p1, 0))
        return;
    TRosterItemsNtf tNtf;
    if (!Body2(L"OnChatroomRosterItemsDelNtf", p2, tNtf, offsetof(TRosterItemsNtf, abyPad)))
        return;
    TerminateField(tNtf.achRoomId);
    uint32_t dwCount = std::min<uint32_t>(tNtf.dwCount, ZQVMT_CHAT_ROSTER_MAX);
    for (uint32_t i = 0; i < dwCount; ++i)
    {
        TerminateField(tNtf.atItem[i].achJid);
        // Each item is removed and announced on its own; items not on the list are passed over.
        RemoveRoomMember(EventOfItem(tNtf.nSessionId, FieldText(tNtf.achRoomId), tNtf.atItem[i]), false);
    }
}

void CChat::OnMultiChatMemberEventBatch(void* p1, void*)
{
    // Body one holds a 4-byte count followed by packed entries. Each entry is handled in order by
    // the same methods as the single events.
    uint32_t dwLen = GetBodyLen1();
    if (!p1 || dwLen < 4)
    {
        ChatLogF(L"[error][CChat::OnMultiChatMemberEventBatch] 消息体长度不足，丢弃.");
        return;
    }
    uint32_t dwDeclared = 0;
    memcpy(&dwDeclared, p1, 4);
    // The declared count is limited to the entries that really fit. If an entry took 100 bytes, a
    // 254-byte body declaring 5 would give (254 - 4) / 100 = 2. The length test above keeps the
    // subtraction from wrapping.
    uint32_t dwCount = std::min<uint32_t>(dwDeclared, (dwLen - 4) / sizeof(TMultiChatMemberBatchEntry));
    if (dwCount < dwDeclared)
        ChatLogF(L"[error][CChat::OnMultiChatMemberEventBatch] 成员事件个数%u超出消息体，按%u处理.", dwDeclared, dwCount);
    for (uint32_t i = 0; i < dwCount; ++i)
    {
        TMultiChatMemberBatchEntry tEntry;
        // Copying out avoids unaligned access behind the 4-byte count and lets the ids be
        // terminated without writing to the message.
        memcpy(&tEntry, static_cast<const uint8_t*>(p1) + 4 + i * sizeof(tEntry), sizeof(tEntry));
        // Entries carry their own handle, so a refused one is skipped while the rest of the batch
        // goes on.
        if (!AcceptHandle(L"OnMultiChatMemberEventBatch", tEntry.dwHandle))
            continue;
        TMultiChatMemberEvent& tEvent = tEntry.tEvent;
        TerminateField(tEvent.achJid);
        TerminateField(tEvent.achRoomId);
        switch (tEntry.nKind)
        {
        case kBatchAdd: MemberAdded(tEvent); break;
        case kBatchState: MemberStateChanged(tEvent); break;
        case kBatchOffline: MemberOffline(tEvent); break;
        case kBatchDel: MemberRemoved(tEvent); break;
        case kBatchRosterAdd:
        {
            // Repacks the event as a roster item, so that batch and single roster adds follow one
            // path.
            TRosterItem tItem;
            memset(&tItem, 0, sizeof(tItem));
            memcpy(tItem.achJid, tEvent.achJid, sizeof(tItem.achJid));
            tItem.bOwner = tEvent.bOwner;
            tItem.bSelf = tEvent.bSelf;
            RosterMemberAdded(tEvent.nSessionId, FieldText(tEvent.achRoomId), tItem, true);
            break;
        }
        case kBatchRosterDel: RemoveRoomMember(tEvent, false); break;
        case kBatchJoinTip: MemberJoinTip(tEvent); break;
        // Entries have a fixed size, so the next one can still be found after an unknown kind.
        default:
            ChatLogF(L"[error][CChat::OnMultiChatMemberEventBatch] 未知的成员事件类型 %d，跳过.", tEntry.nKind);
            break;
        }
    }
}
