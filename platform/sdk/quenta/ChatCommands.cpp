// IM requests of chat: one-to-one messages, typing, shakes, server time,
// files and chat rooms. Each is recorded by the platform core, then answered
// by the platform's chat service.
#include <cstdio>
#include <cstring>
#include "ZqvMtChat.h"
#include "ZqvSimChat.h"
#include "ZqvSimCore.h"

namespace
{
// Carries chat requests through two stages: the core records the call, then the chat service
// answers it, and that answer is the caller's result. A refusal by the core ends the call with the
// core's code. Struct arguments go through ChatForwardRecord, while loose strings are first copied
// into a TChatField so that they have a fixed size. The log text names the peer or room and a few
// numbers, with each struct text cut by a "%.Ns" precision. A number that has no place in the
// record, such as a transfer id, travels as dwExtra.
u32 ChatForward(const char* pszFunc, const char* pszArgs, u32 dwHandle, const void* pRecord, u32 dwLen,
                u32 dwExtra = 0)
{
    u32 dwResult = ZqvSimCore_OnCall(pszFunc, pszArgs, pRecord, dwLen);
    if (dwResult != ZQVMT_OK)
        return dwResult;
    // The text was for the core alone; the service works from the record, the handle and dwExtra.
    return ZqvSimChat_OnCall(pszFunc, dwHandle, pRecord, dwLen, dwExtra);
}

// Takes the length from the record's type, so size and struct can't drift apart. A null record is
// forwarded with length 0, not refused here.
template <class T>
u32 ChatForwardRecord(const char* pszFunc, const char* pszArgs, u32 dwHandle, const T* ptRecord)
{
    return ChatForward(pszFunc, pszArgs, dwHandle, ptRecord, ptRecord ? sizeof(*ptRecord) : 0);
}

// A text argument travels as its fixed field.
template <size_t N>
struct TChatField
{
    char ach[N];
    explicit TChatField(const char* psz)
    {
        // The whole array is sent, so it is cleared first: no stray stack bytes go out, null
        // becomes an empty text, and the last byte stays zero after a strncpy of at most N - 1
        // characters.
        memset(ach, 0, N);
        if (psz)
            strncpy(ach, psz, N - 1);
    }
};
}

// Logs the receiver and the content length, not the message text. At most 64 characters, a space,
// ten digits and the terminator make 76 bytes, inside the 100 of args.
QUENTA_API u32 ZqvMt_IMSendP2PMessageReq(u32 dwHandle, const TImP2PMessage* ptMsg, u32)
{
    char args[100] = "";
    if (ptMsg)
        snprintf(args, sizeof(args), "%.64s %u", ptMsg->achReceiverJid, ptMsg->wContentLen);
    return ChatForwardRecord(__func__, args, dwHandle, ptMsg);
}

QUENTA_API u32 ZqvMt_IMSendCharStateReq(u32 dwHandle, const TImCharState* ptState, u32)
{
    char args[100] = "";
    if (ptState)
        snprintf(args, sizeof(args), "%.64s %d %d", ptState->achPeerJid, ptState->nValue1, ptState->nValue2);
    return ChatForwardRecord(__func__, args, dwHandle, ptState);
}

// Shares the typing record, but logs just the peer; the record's two values are still forwarded.
QUENTA_API u32 ZqvMt_IMSendSplashReq(u32 dwHandle, const TImCharState* ptState, u32)
{
    char args[100] = "";
    if (ptState)
        snprintf(args, sizeof(args), "%.64s", ptState->achPeerJid);
    return ChatForwardRecord(__func__, args, dwHandle, ptState);
}

QUENTA_API u32 ZqvMt_IMGetServerTimeReq(u32 dwHandle, u32)
{
    return ChatForward(__func__, nullptr, dwHandle, nullptr, 0);
}

// Takes no handle, so 0 is passed in its place.
QUENTA_API u32 ZqvMt_IMModifyTimeZoneCmd(u32)
{
    return ChatForward(__func__, nullptr, 0, nullptr, 0);
}

QUENTA_API u32 ZqvMt_IMSendFileReq(u32 dwHandle, const TFileTransInfo* ptInfo, u32)
{
    char args[120] = "";
    if (ptInfo)
        snprintf(args, sizeof(args), "%.64s %u %d", ptInfo->achPeerJid, ptInfo->dwFileSize, ptInfo->nKind);
    return ChatForwardRecord(__func__, args, dwHandle, ptInfo);
}

// The transfer id is not part of the record, so it goes as dwExtra. The path is left out of the
// log text but is in the record.
QUENTA_API u32 ZqvMt_IMAcceptFileReq(u32 dwHandle, s32 nTransferId, s32 nValue1, s32 nValue2, const char* pszPath,
                                     u32)
{
    // The path, then the accept and with-path flags, so the platform can tell
    // an accept into its receive folder from a refusal.
    struct
    {
        TChatField<ZQVMT_CHAT_PATH_LEN> path;
        // Spelled out and zeroed so that these bytes are never stray stack data. The two values
        // fill the last 8 of the 1,036 bytes and so start at offset 1,028, a multiple of four.
        u8 abyPad[3];
        s32 anValue[2];
    } rec = {TChatField<ZQVMT_CHAT_PATH_LEN>(pszPath), {}, {nValue1, nValue2}};
    // The record is passed on as a bare pointer and a length, so the compiler can't check its
    // layout further on; a changed path length or packing stops the build here instead.
    static_assert(sizeof(rec) == 1036, "accept record is 1,036 bytes");
    char args[48];
    snprintf(args, sizeof(args), "%d %d %d", nTransferId, nValue1, nValue2);
    return ChatForward(__func__, args, dwHandle, &rec, sizeof(rec), static_cast<u32>(nTransferId));
}

// There is no record, so the id travels as dwExtra. The cast keeps its bits: -1 arrives as
// 4294967295.
QUENTA_API u32 ZqvMt_IMCancelFileReq(u32 dwHandle, s32 nTransferId, u32)
{
    char args[16];
    snprintf(args, sizeof(args), "%d", nTransferId);
    return ChatForward(__func__, args, dwHandle, nullptr, 0, static_cast<u32>(nTransferId));
}

// Passes no log text; the core still gets the record itself.
QUENTA_API u32 ZqvMt_IMSetFileSavePathReq(u32 dwHandle, const TImFileSavePathReq* ptReq, u32)
{
    return ChatForwardRecord(__func__, nullptr, dwHandle, ptReq);
}

QUENTA_API u32 ZqvMt_IMSendGroupChatFileCmd(u32 dwHandle, const TImGroupFileReq* ptReq, u32)
{
    char args[160] = "";
    if (ptReq)
        snprintf(args, sizeof(args), "%.128s %d", ptReq->achRoomId, ptReq->nKind);
    return ChatForwardRecord(__func__, args, dwHandle, ptReq);
}

QUENTA_API u32 ZqvMt_IMMulitChatCreateReq(u32 dwHandle, const TChatGroupInfo* ptInfo, u32)
{
    char args[120] = "";
    if (ptInfo)
        snprintf(args, sizeof(args), "%.64s %d %d", ptInfo->achName, ptInfo->nRoomType, ptInfo->bPersistent);
    return ChatForwardRecord(__func__, args, dwHandle, ptInfo);
}

QUENTA_API u32 ZqvMt_ImGetHoldPersistentRoomReq(u32 dwHandle, u32)
{
    return ChatForward(__func__, nullptr, dwHandle, nullptr, 0);
}

// The first room's id stands for the whole list in the log, next to the count; the record carries
// the list.
QUENTA_API u32 ZqvMt_IMQueryEnterSavedPersistentChatroomsReq(u32 dwHandle, const TEnterSavedRoomsReq* ptReq, u32)
{
    char args[160] = "";
    if (ptReq)
        snprintf(args, sizeof(args), "%u %.128s", ptReq->dwCount, ptReq->atRoom[0].achRoomId);
    return ChatForwardRecord(__func__, args, dwHandle, ptReq);
}

QUENTA_API u32 ZqvMt_IMSendMulitSMSReq(u32 dwHandle, const TImMultiChatMessage* ptMsg, u32)
{
    char args[160] = "";
    if (ptMsg)
        snprintf(args, sizeof(args), "%.128s %u", ptMsg->achRoomId, ptMsg->wContentLen);
    return ChatForwardRecord(__func__, args, dwHandle, ptMsg);
}

// Adding and removing members use the same record and log text, so the function name is all that
// tells them apart.
QUENTA_API u32 ZqvMt_IMMulitChatAddMemberReq(u32 dwHandle, const TChatGroupMemberReq* ptReq, u32)
{
    char args[160] = "";
    if (ptReq)
        snprintf(args, sizeof(args), "%.128s %u", ptReq->achRoomId, ptReq->dwCount);
    return ChatForwardRecord(__func__, args, dwHandle, ptReq);
}

QUENTA_API u32 ZqvMt_IMMulitChatDelMemberReq(u32 dwHandle, const TChatGroupMemberReq* ptReq, u32)
{
    char args[160] = "";
    if (ptReq)
        snprintf(args, sizeof(args), "%.128s %u", ptReq->achRoomId, ptReq->dwCount);
    return ChatForwardRecord(__func__, args, dwHandle, ptReq);
}

// The longest text is 128 + 1 + 64 characters and the terminator, 194 bytes, hence the larger
// args.
QUENTA_API u32 ZqvMt_IMSetChatroomReq(u32 dwHandle, const TRoomConfigNtf* ptReq, u32)
{
    char args[200] = "";
    if (ptReq)
        snprintf(args, sizeof(args), "%.128s %.64s", ptReq->achRoomId, ptReq->achName);
    return ChatForwardRecord(__func__, args, dwHandle, ptReq);
}

// The room id arrives as a loose string and is sent as its full zero-padded field, whatever its
// length. nValue is not in that record, so it goes as dwExtra.
QUENTA_API u32 ZqvMt_IMMulitChatQuitReq(u32 dwHandle, s32 nValue, const char* pszRoomId, u32)
{
    TChatField<ZQVMT_CHAT_ROOMID_LEN> room(pszRoomId);
    char args[160];
    // Plain "%s" is enough here, because TChatField has already ended the text inside its array.
    snprintf(args, sizeof(args), "%d %s", nValue, room.ach);
    return ChatForward(__func__, args, dwHandle, room.ach, sizeof(room.ach), static_cast<u32>(nValue));
}

// Same record and dwExtra as the quit request; the service tells the two apart by function name.
QUENTA_API u32 ZqvMt_IMMulitChatDestroyReq(u32 dwHandle, s32 nValue, const char* pszRoomId, u32)
{
    TChatField<ZQVMT_CHAT_ROOMID_LEN> room(pszRoomId);
    char args[160];
    snprintf(args, sizeof(args), "%d %s", nValue, room.ach);
    return ChatForward(__func__, args, dwHandle, room.ach, sizeof(room.ach), static_cast<u32>(nValue));
}

QUENTA_API u32 ZqvMt_IMScreenChatromReq(u32 dwHandle, const TScreenChatroomReq* ptReq, u32)
{
    char args[160] = "";
    if (ptReq)
        snprintf(args, sizeof(args), "%d %.128s", ptReq->bScreen, ptReq->achRoomId);
    return ChatForwardRecord(__func__, args, dwHandle, ptReq);
}

QUENTA_API u32 ZqvMt_IMGetScreenedChatromsReq(u32 dwHandle, u32)
{
    return ChatForward(__func__, nullptr, dwHandle, nullptr, 0);
}
