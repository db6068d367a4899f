// IM requests of login, roster and presence. Each is recorded by the platform
// core, then answered by the platform's IM server.
#include <cstdio>
#include <cstring>
#include "ZqvMtAddrBook.h"
#include "ZqvMtIm.h"
#include "ZqvMtOrg.h"
#include "ZqvSimCore.h"
#include "ZqvSimIm.h"

namespace
{
// Routes login, contact and presence requests to the core for recording and then to the IM server,
// returning the core's refusal or else the server's answer. The helpers above Forward differ in
// how they build the log text and the record: ForwardSn from a loose serial, ForwardMember,
// ForwardCounted and ForwardBatch from fields that several structs or requests share. They end in
// Forward, so the order of core first, server second is kept in one place. A null struct is not
// refused here; it goes on with empty text and length 0.
u32 Forward(const char* pszFunc, const char* pszArgs, u32 dwHandle, const void* pRecord, u32 dwLen, u32 dwExtra = 0)
{
    u32 dwResult = ZqvSimCore_OnCall(pszFunc, pszArgs, pRecord, dwLen);
    if (dwResult != ZQVMT_OK)
        return dwResult;
    return ZqvSimIm_OnCall(pszFunc, dwHandle, pRecord, dwLen, dwExtra);
}

// A text argument travels as its fixed field.
template <size_t N>
struct TField
{
    char ach[N];
    explicit TField(const char* psz)
    {
        // Clearing all N bytes gives the field a terminator and a defined tail, which matters
        // because the full array is sent, not just the text.
        memset(ach, 0, N);
        if (psz)
            strncpy(ach, psz, N - 1);
    }
};

const char* Ip(u32 dwIp, char* buf, size_t n)
{
    snprintf(buf, n, "%u.%u.%u.%u", dwIp & 0xFF, (dwIp >> 8) & 0xFF, (dwIp >> 16) & 0xFF, dwIp >> 24);
    return buf;
}

// One padded field serves as both log text and record. The length is that of the whole array, so a
// short serial is sent with its zero tail.
u32 ForwardSn(const char* pszFunc, u32 dwHandle, const char* pszSn, u32 dwExtra = 0)
{
    TField<ZQVMT_IM_SN_LEN> sn(pszSn);
    return Forward(pszFunc, sn.ach, dwHandle, sn.ach, sizeof(sn.ach), dwExtra);
}

// The length comes from T, so ptRecord has to point to a complete struct, not just to its used
// part.
template <class T>
u32 ForwardRecord(const char* pszFunc, const char* pszArgs, u32 dwHandle, const T* ptRecord)
{
    return Forward(pszFunc, pszArgs, dwHandle, ptRecord, ptRecord ? sizeof(*ptRecord) : 0);
}

// Requests of the same record kind show the same fields in the call log.
u32 ForwardMember(const char* pszFunc, u32 dwHandle, const tagTImMemberInfo_Api* ptMember)
{
    char args[100] = "";
    if (ptMember)
        snprintf(args, sizeof(args), "%.64s %.20s", ptMember->achJid, ptMember->achGroupSn);
    return ForwardRecord(pszFunc, args, dwHandle, ptMember);
}

// Works for any struct with a dwCount member. The count is only logged; the struct is sent at its
// full size however few entries are in use.
template <class T>
u32 ForwardCounted(const char* pszFunc, u32 dwHandle, const T* ptList)
{
    char args[16] = "";
    if (ptList)
        snprintf(args, sizeof(args), "%u", ptList->dwCount);
    return ForwardRecord(pszFunc, args, dwHandle, ptList);
}

// T needs both dwCount and achGroupSn. The longest text, ten digits, a space, 20 characters and
// the terminator, takes 32 of the 48 bytes.
template <class T>
u32 ForwardBatch(const char* pszFunc, u32 dwHandle, const T* ptBatch)
{
    char args[48] = "";
    if (ptBatch)
        snprintf(args, sizeof(args), "%u %.20s", ptBatch->dwCount, ptBatch->achGroupSn);
    return ForwardRecord(pszFunc, args, dwHandle, ptBatch);
}
}

// Has no handle to pass, so 0 is sent. The text shows the account and the server address and none
// of the other fields.
QUENTA_API u32 ZqvMt_IMUserLoginReq(const TZqvImUserLoginParam* ptParam, u32)
{
    char args[120] = "";
    char ip[20];
    if (ptParam)
        snprintf(args, sizeof(args), "%.64s %s", ptParam->achAccount, Ip(ptParam->dwServerIp, ip, sizeof(ip)));
    return ForwardRecord(__func__, args, 0, ptParam);
}

QUENTA_API u32 ZqvMt_IMLogOutCmd(u32 dwHandle, u32)
{
    return Forward(__func__, nullptr, dwHandle, nullptr, 0);
}

QUENTA_API u32 ZqvMt_IMSetReadyReq(u32 dwHandle, u32)
{
    return Forward(__func__, nullptr, dwHandle, nullptr, 0);
}

QUENTA_API u32 ZqvMt_IMQuerySubGroupInfoByGroupSnReq(u32 dwHandle, const char* pszGroupSn, u32)
{
    return ForwardSn(__func__, dwHandle, pszGroupSn);
}

QUENTA_API u32 ZqvMt_IMQueryMemberInfoByGroupSnReq(u32 dwHandle, const char* pszGroupSn, u32)
{
    return ForwardSn(__func__, dwHandle, pszGroupSn);
}

QUENTA_API u32 ZqvMt_IMAddGroupInfoReq(u32 dwHandle, const TContactGroupInfo* ptGroup, u32)
{
    char args[80] = "";
    if (ptGroup)
        snprintf(args, sizeof(args), "%.64s", ptGroup->achGroupName);
    return ForwardRecord(__func__, args, dwHandle, ptGroup);
}

QUENTA_API u32 ZqvMt_IMModifyGroupInfoReq(u32 dwHandle, const TContactGroupInfo* ptGroup, u32)
{
    char args[120] = "";
    if (ptGroup)
        snprintf(args, sizeof(args), "%.20s %.64s", ptGroup->achGroupSn, ptGroup->achGroupName);
    return ForwardRecord(__func__, args, dwHandle, ptGroup);
}

// The record is the serial alone, so dwMoveFlag reaches the server as dwExtra.
QUENTA_API u32 ZqvMt_IMDelGroupInfoReq(u32 dwHandle, const char* pszGroupSn, u32 dwMoveFlag, u32)
{
    TField<ZQVMT_IM_SN_LEN> sn(pszGroupSn);
    char args[48];
    snprintf(args, sizeof(args), "%s %u", sn.ach, dwMoveFlag);
    return Forward(__func__, args, dwHandle, sn.ach, sizeof(sn.ach), dwMoveFlag);
}

QUENTA_API u32 ZqvMt_IMAddMemberInfoReq(u32 dwHandle, const tagTImMemberInfo_Api* ptMember, u32)
{
    return ForwardMember(__func__, dwHandle, ptMember);
}

QUENTA_API u32 ZqvMt_IMBatchAddContacts(u32 dwHandle, const TZqvImBatchAddContacts* ptBatch, u32)
{
    return ForwardBatch(__func__, dwHandle, ptBatch);
}

QUENTA_API u32 ZqvMt_IMBatchMoveContacts(u32 dwHandle, const TZqvImBatchMoveContacts* ptBatch, u32)
{
    return ForwardBatch(__func__, dwHandle, ptBatch);
}

// Uses the counted form, so the log shows no group, unlike the batch add and move.
QUENTA_API u32 ZqvMt_IMBatchDelContactsReq(u32 dwHandle, const TZqvImBatchDelContacts* ptBatch, u32)
{
    return ForwardCounted(__func__, dwHandle, ptBatch);
}

QUENTA_API u32 ZqvMt_IMCopyMemberReq(u32 dwHandle, const tagTImMemberInfo_Api* ptMember, u32)
{
    return ForwardMember(__func__, dwHandle, ptMember);
}

// Three serials of up to 20 characters, two spaces and the terminator need 63 bytes of the 80.
QUENTA_API u32 ZqvMt_IMMoveMemberInfoReq(u32 dwHandle, const TZqvImMoveMember* ptMove, u32)
{
    char args[80] = "";
    if (ptMove)
        snprintf(args, sizeof(args), "%.20s %.20s %.20s", ptMove->achMemberSn, ptMove->achFromGroupSn,
                 ptMove->achToGroupSn);
    return ForwardRecord(__func__, args, dwHandle, ptMove);
}

QUENTA_API u32 ZqvMt_IMDelMemberInfoReq(u32 dwHandle, const char* pszMemberSn, u32)
{
    return ForwardSn(__func__, dwHandle, pszMemberSn);
}

// Does not use ForwardMember: the log shows the member's serial and the remark name here, not the
// JID and group.
QUENTA_API u32 ZqvMt_IMModifyMemberInfoReq(u32 dwHandle, const tagTImMemberInfo_Api* ptMember, u32)
{
    char args[100] = "";
    if (ptMember)
        snprintf(args, sizeof(args), "%.20s %.64s", ptMember->achMemberSn, ptMember->achRemarkName);
    return ForwardRecord(__func__, args, dwHandle, ptMember);
}

// Each state is logged beside its change flag. Four ten-digit numbers, three spaces and the
// terminator take 44 of the 48 bytes.
QUENTA_API u32 ZqvMt_IMModifySelfStateReq(u32 dwHandle, const TZqvImSelfState* ptState, u32)
{
    char args[48] = "";
    if (ptState)
        snprintf(args, sizeof(args), "%u %u %u %u", ptState->dwImState, ptState->bImChange, ptState->dwGkState,
                 ptState->bGkChange);
    return ForwardRecord(__func__, args, dwHandle, ptState);
}

QUENTA_API u32 ZqvMt_IMGetUsersStateExReq(u32 dwHandle, const TZqvImStateQuery* ptQuery, u32)
{
    return ForwardCounted(__func__, dwHandle, ptQuery);
}

// The padded JID is both log text and record, as in ForwardSn but with the JID field's length.
QUENTA_API u32 ZqvMt_IMTempSubscribeReq(u32 dwHandle, const char* pszJid, u32)
{
    TField<ZQVMT_IM_JID_LEN> jid(pszJid);
    return Forward(__func__, jid.ach, dwHandle, jid.ach, sizeof(jid.ach));
}

QUENTA_API u32 ZqvMt_IMGetOrganizationStateReq(u32 dwHandle, const char* pszUserDomainKaid, u32)
{
    TField<ZQVMT_IM_JID_LEN> kaid(pszUserDomainKaid);
    return Forward(__func__, kaid.ach, dwHandle, kaid.ach, sizeof(kaid.ach));
}

QUENTA_API u32 ZqvMt_IMGetFriendConferenceReq(u32 dwHandle, u32 dwValue, u32)
{
    char args[16];
    snprintf(args, sizeof(args), "%u", dwValue);
    // The record is this function's own parameter, four bytes long, so the pointer holds only
    // until Forward returns.
    return Forward(__func__, args, dwHandle, &dwValue, sizeof(dwValue));
}
