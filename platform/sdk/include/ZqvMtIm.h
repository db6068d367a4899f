// The terminal SDK's instant-messaging requests (quenta) for login, roster and
// presence, and the events that answer them. IM requests take the session
// handle of the login answer first and the SDK session last; the login
// request takes the login record, the logout command 0.
#pragma once

#include "ZqvMtDefs.h"
#include "ZqvMtImTypes.h"

// Events. First body, then second body.
#define EV_ZQVMT_VALIDATE_CLIENT_ACCOUNT_NTF 1375  // TZqvValidateClientNtf, TZqvValidateClientExtra
#define EV_ZQVMT_IM_LOGIN_RSP            5029  // TZqvImErrHandle (result, new handle)
#define EV_ZQVMT_IM_GROUPLIST_NACK       5037  // TZqvImErrHandle, parent serial number text
#define EV_ZQVMT_IM_GROUPLIST_ACK        5038  // TZqvImHandle, u32 count + TContactGroupInfo[]
#define EV_ZQVMT_IM_GROUPLIST_FIN        5039  // TZqvImErrHandle
#define EV_ZQVMT_IM_ADD_GROUP_NACK       5040  // TZqvImErrHandle
#define EV_ZQVMT_IM_DEL_GROUP_NACK       5041  // TZqvImErrHandle
#define EV_ZQVMT_IM_MODIFY_GROUP_NACK    5042  // TZqvImErrHandle
#define EV_ZQVMT_IM_MEMBERS_NACK         5043  // TZqvImErrHandle, group serial number text
#define EV_ZQVMT_IM_MEMBERS_IND          5044  // TZqvImHandle, u32 count + tagTImMemberInfo_Api[]
#define EV_ZQVMT_IM_MEMBERS_FIN          5045  // TZqvImErrHandle, group serial number text
#define EV_ZQVMT_IM_ADD_MEMBER_NACK      5046  // TZqvImErrHandle, tagTImMemberInfo_Api of the request
#define EV_ZQVMT_IM_COPY_MEMBER_NACK     5048  // TZqvImErrHandle, tagTImMemberInfo_Api of the request
#define EV_ZQVMT_IM_DEL_MEMBER_NACK      5049  // TZqvImErrHandle
#define EV_ZQVMT_IM_MODIFY_MEMBER_NACK   5050  // TZqvImErrHandle
#define EV_ZQVMT_IM_MOVE_MEMBER_NACK     5051  // TZqvImErrHandle
#define EV_ZQVMT_IM_PRESENCE_NTF         5052  // TZqvImHandle, TZqvImPresenceNtf
#define EV_ZQVMT_IM_SELF_STATE_ACK       5059  // TZqvImErrHandle, TZqvImSelfState
#define EV_ZQVMT_IM_ADD_GROUP_ACK        5088  // TZqvImHandle, TContactGroupInfo
#define EV_ZQVMT_IM_DEL_GROUP_ACK        5089  // TZqvImGroupDelAck, serial number text
#define EV_ZQVMT_IM_MODIFY_GROUP_ACK     5090  // TZqvImHandle, TContactGroupInfo
#define EV_ZQVMT_IM_ADD_MEMBER_ACK       5091  // TZqvImHandle, tagTImMemberInfo_Api
#define EV_ZQVMT_IM_DEL_MEMBER_ACK       5092  // TZqvImHandle, serial number text
#define EV_ZQVMT_IM_MODIFY_MEMBER_ACK    5093  // TZqvImHandle, tagTImMemberInfo_Api
#define EV_ZQVMT_IM_LINK_LOST_IND        5097  // no body
#define EV_ZQVMT_IM_PRESENCE_BATCH_NTF   5103  // u32 count + TZqvImPresenceBatchEntry[]
#define EV_ZQVMT_IM_MEMBER_DATA_READY    5104  // TZqvImHandle
#define EV_ZQVMT_IM_USERS_STATE_ACK      5109  // TZqvImHandle, u32 count + TZqvImUserState[]
#define EV_ZQVMT_IM_TEMP_SUBSCRIBE_ACK   5149  // TZqvImErrHandle, jid text
#define EV_ZQVMT_IM_USER_DROPPED_NTF     5156  // no body

// Result of a login answer the client ignores.
#define ZQVMT_IM_LOGIN_IGNORED 31002

// quenta: login and session.
QUENTA_API u32 ZqvMt_IMUserLoginReq(const TZqvImUserLoginParam* ptParam, u32 dwSession);
QUENTA_API u32 ZqvMt_IMLogOutCmd(u32 dwHandle, u32 dwSession);
QUENTA_API u32 ZqvMt_IMSetReadyReq(u32 dwHandle, u32 dwSession);

// quenta: groups and members. Serial numbers are 21-byte fields.
QUENTA_API u32 ZqvMt_IMQuerySubGroupInfoByGroupSnReq(u32 dwHandle, const char* pszGroupSn, u32 dwSession);
QUENTA_API u32 ZqvMt_IMQueryMemberInfoByGroupSnReq(u32 dwHandle, const char* pszGroupSn, u32 dwSession);
QUENTA_API u32 ZqvMt_IMAddGroupInfoReq(u32 dwHandle, const TContactGroupInfo* ptGroup, u32 dwSession);
QUENTA_API u32 ZqvMt_IMModifyGroupInfoReq(u32 dwHandle, const TContactGroupInfo* ptGroup, u32 dwSession);
QUENTA_API u32 ZqvMt_IMDelGroupInfoReq(u32 dwHandle, const char* pszGroupSn, u32 dwMoveFlag, u32 dwSession);
QUENTA_API u32 ZqvMt_IMAddMemberInfoReq(u32 dwHandle, const tagTImMemberInfo_Api* ptMember, u32 dwSession);
QUENTA_API u32 ZqvMt_IMBatchAddContacts(u32 dwHandle, const TZqvImBatchAddContacts* ptBatch, u32 dwSession);
QUENTA_API u32 ZqvMt_IMBatchMoveContacts(u32 dwHandle, const TZqvImBatchMoveContacts* ptBatch, u32 dwSession);
QUENTA_API u32 ZqvMt_IMBatchDelContactsReq(u32 dwHandle, const TZqvImBatchDelContacts* ptBatch, u32 dwSession);
QUENTA_API u32 ZqvMt_IMCopyMemberReq(u32 dwHandle, const tagTImMemberInfo_Api* ptMember, u32 dwSession);
QUENTA_API u32 ZqvMt_IMMoveMemberInfoReq(u32 dwHandle, const TZqvImMoveMember* ptMove, u32 dwSession);
QUENTA_API u32 ZqvMt_IMDelMemberInfoReq(u32 dwHandle, const char* pszMemberSn, u32 dwSession);
QUENTA_API u32 ZqvMt_IMModifyMemberInfoReq(u32 dwHandle, const tagTImMemberInfo_Api* ptMember, u32 dwSession);

// quenta: presence. The jid of a temporary subscription is a 65-byte field.
QUENTA_API u32 ZqvMt_IMModifySelfStateReq(u32 dwHandle, const TZqvImSelfState* ptState, u32 dwSession);
QUENTA_API u32 ZqvMt_IMGetUsersStateExReq(u32 dwHandle, const TZqvImStateQuery* ptQuery, u32 dwSession);
QUENTA_API u32 ZqvMt_IMTempSubscribeReq(u32 dwHandle, const char* pszJid, u32 dwSession);

// orvash: the access server's user information of the validated account.
ORVASH_API u32 ZqvMt_CFGGetUserInfoFromApsRt(TZqvApsUserInfo* ptInfo, u32 dwSession);

// orvash: what the validation left in the base module's configuration: the
// account's privilege words and the servers it is to use.
ORVASH_API u32 ZqvMt_CFGGetUserPrevilegeCfg(TZqvUserPrivilegeCfg* ptCfg, u32 dwSession);
ORVASH_API u32 ZqvMt_CFGGetXMPPCfg(TZqvSvrAddrCfg* ptCfg, u32 dwSession);
ORVASH_API u32 ZqvMt_CFGGetPlatformApiRtCfg(TZqvSvrAddrCfg* ptCfg, u32 dwSession);
ORVASH_API u32 ZqvMt_CFGGetDCSCfg(TZqvSvrAddrCfgEx* ptCfg, u32 dwSession);
ORVASH_API u32 ZqvMt_CFGGetSUSSvrCfg(TZqvSvrAddrCfgEx* ptCfg, u32 dwSession);
