// The terminal SDK's instant-messaging requests (quenta) for chat: one-to-one
// messages, typing and shakes, server time, files and chat rooms, and the
// events that answer them. Each request takes the session handle first and
// the SDK session last; the time-zone command takes the session alone.
#pragma once

#include "ZqvMtDefs.h"
#include "ZqvMtChatTypes.h"

// Events. First body, then second body.
#define EV_ZQVMT_IM_P2P_SEND_RSP            5060  // TImStatusHandle (error), TImP2PMessage
#define EV_ZQVMT_IM_P2P_MESSAGE_NTF         5061  // TImStatusHandle (status), TImP2PMessage
#define EV_ZQVMT_IM_P2P_SEND_INSTANT_RSP    5062  // handle, TImP2PMessage
#define EV_ZQVMT_IM_ROOM_CREATE_RSP         5063  // TImStatusHandle (error), TChatGroupInfo
#define EV_ZQVMT_IM_ROOM_CREATE_NTF         5064  // handle, TChatGroupInfo
#define EV_ZQVMT_IM_ROOM_DESTROY_RSP        5065  // TImStatusHandle (error), room id text
#define EV_ZQVMT_IM_ROOM_DESTROY_NTF        5066  // TImStatusHandle, room id text
#define EV_ZQVMT_IM_ROOM_ADD_MEMBER_RSP     5067  // TImStatusHandle (error), TChatGroupMemberReq
#define EV_ZQVMT_IM_ROOM_ADD_MEMBER_NTF     5068  // handle, TMultiChatMemberEvent
#define EV_ZQVMT_IM_ROOM_MEMBER_STATE_NTF   5069  // handle, TMultiChatMemberEvent
#define EV_ZQVMT_IM_ROOM_DEL_MEMBER_RSP     5070  // TImStatusHandle (error), TChatGroupMemberReq
#define EV_ZQVMT_IM_ROOM_DEL_MEMBER_NTF     5071  // handle, TMultiChatMemberEvent
#define EV_ZQVMT_IM_ROOM_QUIT_RSP           5072  // TImStatusHandle (error), room id text
#define EV_ZQVMT_IM_ROOM_MEMBER_OFFLINE_NTF 5073  // handle, TMultiChatMemberEvent
#define EV_ZQVMT_IM_ROOM_SMS_RSP            5074  // TImStatusHandle (error), TImMultiChatMessage
#define EV_ZQVMT_IM_ROOM_SMS_NTF            5075  // TImStatusHandle (status), TImMultiChatMessage
#define EV_ZQVMT_IM_ROOM_SMS_INSTANT_RSP    5076  // handle, TImMultiChatMessage
#define EV_ZQVMT_IM_FILE_SEND_RSP           5078  // TImFileEventHead, TFileTransInfo
#define EV_ZQVMT_IM_FILE_ACCEPT_RSP         5079  // TImFileEventHead
#define EV_ZQVMT_IM_FILE_CANCEL_RSP         5080  // TImFileEventHead
#define EV_ZQVMT_IM_FILE_OFFER_NTF          5081  // TImFileEventHead, TFileTransInfo
#define EV_ZQVMT_IM_FILE_START_NTF          5082  // TImFileEventHead
#define EV_ZQVMT_IM_FILE_COMPLETE_NTF       5083  // TImFileEventHead, TImFileComplete
#define EV_ZQVMT_IM_FILE_CANCEL_NTF         5084  // TImFileEventHead, u32 reason
#define EV_ZQVMT_IM_FILE_FAILURE_NTF        5085  // TImFileEventHead
#define EV_ZQVMT_IM_FILE_PROGRESS_NTF       5086  // TImFileEventHead, TImFileProgress
#define EV_ZQVMT_IM_FILE_SAVE_PATH_RSP      5087  // TImFileEventHead, TImFileSavePathReq
#define EV_ZQVMT_IM_PERSIST_ROOM_ENTER_NTF  5095  // handle, TChatGroupInfo
#define EV_ZQVMT_IM_PERSIST_ROOM_ENTER_FAIL 5096  // handle, TSavedChatRoom
#define EV_ZQVMT_IM_P2P_OFFLINE_OVERFLOW    5114  // TImOverflowNtf
#define EV_ZQVMT_IM_ROOM_SET_RSP            5115  // TImStatusHandle (error), TRoomConfigNtf
#define EV_ZQVMT_IM_ROOM_CONFIG_NTF         5116  // handle, TRoomConfigNtf
#define EV_ZQVMT_IM_ROOM_DECLINE_NTF        5119  // handle, TMultiChatMemberEvent
#define EV_ZQVMT_IM_ROOM_ROSTER_ADD_NTF     5120  // handle, TRosterItemsNtf
#define EV_ZQVMT_IM_ROOM_ROSTER_DEL_NTF     5121  // handle, TRosterItemsNtf
#define EV_ZQVMT_IM_ROOM_SERVICE_NTF        5122  // TImStatusHandle
#define EV_ZQVMT_IM_ROOM_MEMBER_JOIN_NTF    5127  // handle, TMultiChatMemberEvent
#define EV_ZQVMT_IM_ROOM_MEMBER_BATCH_NTF   5128  // u32 count + TMultiChatMemberBatchEntry[]
#define EV_ZQVMT_IM_PERSIST_ROOMS_NTF       5129  // handle, u32 count + TSavedChatRoom[]
#define EV_ZQVMT_IM_PERSIST_ROOMS_FIN_NTF   5130  // handle
#define EV_ZQVMT_IM_ENTER_SAVED_ROOMS_RSP   5131  // TImStatusHandle (error), TEnterSavedRoomsReq
#define EV_ZQVMT_IM_CHAR_STATE_NTF          5137  // handle, TImCharState
#define EV_ZQVMT_IM_SPLASH_NTF              5139  // handle, TImCharState
#define EV_ZQVMT_IM_CONFIG_DATA_READY_NTF   5141  // handle
#define EV_ZQVMT_IM_SCREEN_ROOM_RSP         5142  // TImStatusHandle (error), TScreenChatroomReq
#define EV_ZQVMT_IM_SCREENED_ROOMS_RSP      5143  // TImStatusHandle (error), TScreenedChatrooms
#define EV_ZQVMT_IM_SERVER_TIME_RSP         5154  // TImServerTimeRsp

// quenta: one-to-one messages, typing, shakes and time.
QUENTA_API u32 ZqvMt_IMSendP2PMessageReq(u32 dwHandle, const TImP2PMessage* ptMsg, u32 dwSession);
QUENTA_API u32 ZqvMt_IMSendCharStateReq(u32 dwHandle, const TImCharState* ptState, u32 dwSession);
QUENTA_API u32 ZqvMt_IMSendSplashReq(u32 dwHandle, const TImCharState* ptState, u32 dwSession);
QUENTA_API u32 ZqvMt_IMGetServerTimeReq(u32 dwHandle, u32 dwSession);
QUENTA_API u32 ZqvMt_IMModifyTimeZoneCmd(u32 dwSession);

// quenta: files. A save path is a 1,024-character text at most.
QUENTA_API u32 ZqvMt_IMSendFileReq(u32 dwHandle, const TFileTransInfo* ptInfo, u32 dwSession);
QUENTA_API u32 ZqvMt_IMAcceptFileReq(u32 dwHandle, s32 nTransferId, s32 nValue1, s32 nValue2, const char* pszPath,
                                     u32 dwSession);
QUENTA_API u32 ZqvMt_IMCancelFileReq(u32 dwHandle, s32 nTransferId, u32 dwSession);
QUENTA_API u32 ZqvMt_IMSetFileSavePathReq(u32 dwHandle, const TImFileSavePathReq* ptReq, u32 dwSession);
QUENTA_API u32 ZqvMt_IMSendGroupChatFileCmd(u32 dwHandle, const TImGroupFileReq* ptReq, u32 dwSession);

// quenta: chat rooms. Room ids are 129-byte fields.
QUENTA_API u32 ZqvMt_IMMulitChatCreateReq(u32 dwHandle, const TChatGroupInfo* ptInfo, u32 dwSession);
QUENTA_API u32 ZqvMt_ImGetHoldPersistentRoomReq(u32 dwHandle, u32 dwSession);
QUENTA_API u32 ZqvMt_IMQueryEnterSavedPersistentChatroomsReq(u32 dwHandle, const TEnterSavedRoomsReq* ptReq,
                                                             u32 dwSession);
QUENTA_API u32 ZqvMt_IMSendMulitSMSReq(u32 dwHandle, const TImMultiChatMessage* ptMsg, u32 dwSession);
QUENTA_API u32 ZqvMt_IMMulitChatAddMemberReq(u32 dwHandle, const TChatGroupMemberReq* ptReq, u32 dwSession);
QUENTA_API u32 ZqvMt_IMMulitChatDelMemberReq(u32 dwHandle, const TChatGroupMemberReq* ptReq, u32 dwSession);
QUENTA_API u32 ZqvMt_IMSetChatroomReq(u32 dwHandle, const TRoomConfigNtf* ptReq, u32 dwSession);
QUENTA_API u32 ZqvMt_IMMulitChatQuitReq(u32 dwHandle, s32 nValue, const char* pszRoomId, u32 dwSession);
QUENTA_API u32 ZqvMt_IMMulitChatDestroyReq(u32 dwHandle, s32 nValue, const char* pszRoomId, u32 dwSession);
QUENTA_API u32 ZqvMt_IMScreenChatromReq(u32 dwHandle, const TScreenChatroomReq* ptReq, u32 dwSession);
QUENTA_API u32 ZqvMt_IMGetScreenedChatromsReq(u32 dwHandle, u32 dwSession);
