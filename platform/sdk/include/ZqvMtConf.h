// The terminal SDK's calls and conferences: event ids with their bodies, the
// conference commands of pelmar, the meeting manager's conference requests of
// tusquel and the decoder callbacks of zemlor. Every command ends with the
// session number and answers later through the notify callback.
#pragma once

#include "ZqvMtConfTypes.h"

// Registration with the gatekeeper. body 1: u32 call protocol, body 2: u32
// reason (100 registered, 2 refused, 1 link lost).
#define EV_ZQVMT_GK_REGIST_IND           2114
#define ZQVMT_GK_REG_OK                  100
#define ZQVMT_GK_REG_REFUSED             2
#define ZQVMT_GK_REG_LINK_LOST           1
// Registration authentication. body 1: u32 passed.
#define EV_ZQVMT_REG_AUTH_NTF            2213

// Calls. Link-state bodies are TCallLinkState; reasons are one u32.
#define EV_ZQVMT_CONF_P2P_ENDED          2027   // u32 reason
#define EV_ZQVMT_CONF_MCONF_ENDED        2028   // u32 reason
#define EV_ZQVMT_CONF_CANCELED           2029   // u32 reason
#define EV_ZQVMT_CONF_CALLING            2030   // TCallLinkState
#define EV_ZQVMT_CONF_INCOMING           2031   // TCallLinkState
#define EV_ZQVMT_CONF_P2P_STARTED        2032   // TCallLinkState
#define EV_ZQVMT_CONF_MCONF_STARTED      2033   // TCallLinkState
#define EV_ZQVMT_CONF_TYPE_NTF           2035   // u32 type (1: audio only)
#define EV_ZQVMT_CONF_CALL_MISSED        2036   // TMtMissedCall
#define EV_ZQVMT_CONF_ENCRYPT_IND        2037
#define EV_ZQVMT_CONF_LIST_IND           2043
#define EV_ZQVMT_CONF_JOIN_IND           2044   // u32 result
#define EV_ZQVMT_CONF_CREATE_IND         2045   // u32 result
#define EV_ZQVMT_CONF_ROOM_POOL_RSP      2047
#define EV_ZQVMT_CONF_LABEL_ASSIGN       2049   // TMtLabel of this terminal
#define EV_ZQVMT_CONF_TER_LIST_NTF       2051   // TConfMtRecord[], u32 count
#define EV_ZQVMT_CONF_TER_JOIN_NTF       2052   // TConfMtRecord
#define EV_ZQVMT_CONF_TER_LEFT           2053   // TMtLabel
#define EV_ZQVMT_CONF_INFO_NTF           2057   // tagTMtConfInfo_Api
#define EV_ZQVMT_CONF_SIMPLE_INFO_IND    2058   // TMtLabel speaker, TMtLabel chairman
#define EV_ZQVMT_CONF_WILL_END_IND       2060   // u16 minutes left
#define EV_ZQVMT_CONF_REQ_PWD_NTF        2061
#define EV_ZQVMT_CONF_INVITE_FAILED      2063   // TMtCallAddr, u32 reason
#define EV_ZQVMT_CONF_TER_JOIN_FAILED    2064   // u32 reason
#define EV_ZQVMT_CONF_DELAY_NTF          2065   // u16 minutes added
#define EV_ZQVMT_CONF_REST_TIME_IND      2066   // u16 minutes left
#define EV_ZQVMT_CONF_PROLONG_RSP        2067   // u32 result
#define EV_ZQVMT_CONF_MODIFY_IND         2068   // u32 kind (1 name, 4 dual mode), u32 result
#define EV_ZQVMT_CONF_APPLY_SPEAK_NTF    2069   // TMtLabel
#define EV_ZQVMT_CONF_SPEAKER_POS_NTF    2070   // TMtLabel
#define EV_ZQVMT_CONF_SEE_BY_ALL_IND     2071
#define EV_ZQVMT_CONF_REQ_SPEAKER_TIMEOUT 2072
#define EV_ZQVMT_CONF_REQ_CHAIR_TIMEOUT  2073
#define EV_ZQVMT_CONF_CANCEL_SEE_BY_ALL  2075
#define EV_ZQVMT_CONF_BROADCAST_RSP      2076
#define EV_ZQVMT_CONF_YOU_ARE_SEEING     2077
#define EV_ZQVMT_CONF_APPLY_CHAIR_NTF    2079   // TMtLabel
#define EV_ZQVMT_CONF_CHAIR_POS_NTF      2080   // TMtLabel
#define EV_ZQVMT_CONF_CHAIR_TOKEN_NTF    2081   // u32 held
#define EV_ZQVMT_CONF_SEND_TER_RSP       2082
#define EV_ZQVMT_CONF_SEEN_BY_OTHER      2083
#define EV_ZQVMT_CONF_CANCEL_SEEN_BY_OTHER 2084
#define EV_ZQVMT_CONF_APPLY_CHIME_NTF    2085   // TMtLabel
#define EV_ZQVMT_CONF_CHIME_STATE_IND    2086   // u32 on
#define EV_ZQVMT_CONF_CHIME_FAILED       2087
#define EV_ZQVMT_CONF_TER_STATUS_RSP     2088   // TMtTerStatus
#define EV_ZQVMT_CONF_POLL_STATE_IND     2090
#define EV_ZQVMT_CONF_P2P_SHARE_MODE     2093
#define EV_ZQVMT_CONF_SMS_IND            2113   // TMtConfSms
#define EV_ZQVMT_CONF_JOIN_DATA_CONF     2116
#define EV_ZQVMT_CONF_IGNORED_2117       2117
#define EV_ZQVMT_CONF_MUTE_IND           2159   // u32 on: this terminal's microphone
#define EV_ZQVMT_CONF_QUIET_IND          2160   // u32 on: this terminal's speaker
#define EV_ZQVMT_CONF_RESULT_RELAY_FIRST 2232
#define EV_ZQVMT_CONF_RESULT_RELAY_LAST  2238
#define EV_ZQVMT_MG_NEW_CREATE_CONF_IND  4121   // TRestRsp
#define EV_ZQVMT_MG_BOOK_DETAIL_IND      4120   // TRestRsp, TConfDetailInfo
#define EV_ZQVMT_MG_CONF_DETAIL_IND      4126   // TRestRsp, TConfDetailInfo

// Call kinds of the link state: 1 a point-to-point call with a terminal, any other value the
// conference server's call.
#define ZQVMT_CALL_KIND_TERMINAL 1
#define ZQVMT_CALL_KIND_MCU 2

// Why a call ended before it was answered, as the terminal SDK words it and the client tells it.
#define ZQVMT_REASON_PEER_BUSY        0
#define ZQVMT_REASON_PEER_DROPPED     2
#define ZQVMT_REASON_PEER_UNREACHABLE 3

// Failures of the simulated platform's conference set-up and invitations, and disconnect reasons besides
// the call's own above; a conference its chairman ended is 30, as the terminal SDK gives it.
#define ZQVMT_REASON_BUSY        40
#define ZQVMT_REASON_UNREACHABLE 41
#define ZQVMT_REASON_NOANSWER    26   // the SDK's call time-out: the client tells "no answer" by it
#define ZQVMT_REASON_DROPPED     43
#define ZQVMT_REASON_ENDED       30
#define ZQVMT_REASON_REMOVED     45
#define ZQVMT_REASON_TIMEOVER    46

#define EV_ZQVMT_CONF_HINT_IND           1403   // u32 hint id

// pelmar: calls.
PELMAR_API u32 ZqvMt_ConfMakeCallByTypeCmd(TMtCallAddr tAddr, u32 dwRate, u32 dwProtocol, u32 dwSession);
PELMAR_API u32 ZqvMt_ConfAcceptCmd(u32 dwSession);
PELMAR_API u32 ZqvMt_ConfHangupConfCmd(u32 dwReason, u32 dwSession);
PELMAR_API u32 ZqvMt_ConfMainVideoOffCmd(u32 dwSession);
// Fill the caller's buffer at once from the state the server last mirrored.
PELMAR_API u32 ZqvMt_ConfGetCurCallState(TCallLinkState* ptState, u32 dwSession);
PELMAR_API u32 ZqvMt_ConfGetConfMtMemberCnt(u32* pdwCount, u32 dwSession);
// pdwCount: room on entry, records written on return.
PELMAR_API u32 ZqvMt_ConfGetConfMtMember(TConfMtRecord* ptRecords, u32* pdwCount, u32 dwStart, u32 dwSession);
PELMAR_API u32 ZqvMt_SetSubMtListCmd(int nValue, u32 dwSession);

// pelmar: the assistant stream's states (answered later) and the channels (at once).
PELMAR_API u32 ZqvMt_ConfGetAssSndVidStatusReq(u32 dwSession);
PELMAR_API u32 ZqvMt_ConfGetAssRcvVidStatusReq(u32 dwSession);
PELMAR_API u32 ZqvMt_ConfGetChanInfo(TMtChanInfo* ptChannels, u32* pdwCount, u32 dwSession);

// pelmar: multipoint conferences.
PELMAR_API u32 ZqvMt_ConfCreateConfCmd(const TMtCreateConfParam* ptParam, u32 dwSession);
PELMAR_API u32 ZqvMt_ConfSetupCreateConf(const TV4CreateConfParam* ptParam, u32 dwSession);
PELMAR_API u32 ZqvMt_ConfJoinConfCmd(const TJoinConfParam* ptParam, u32 dwSession);
PELMAR_API u32 ZqvMt_ConfEndConfCmd(u32 dwSession);
PELMAR_API u32 ZqvMt_ConfInviteTerCmd(TMtCallAddr tAddr, u32 dwValue, u32 dwSession);
PELMAR_API u32 ZqvMt_ConfDropConfTerCmd(TMtLabel tMt, u32 dwSession);
PELMAR_API u32 ZqvMt_ConfGetSpecTerStatusCmd(TMtLabel tMt, u32 dwSession);
PELMAR_API u32 ZqvMt_ConfSetTerMuteCmd(TMtLabel tMt, u32 bMute, u32 dwSession);
PELMAR_API u32 ZqvMt_ConfSetTerQuiteCmd(TMtLabel tMt, u32 bQuiet, u32 dwSession);

// pelmar: conference information and time.
PELMAR_API u32 ZqvMt_ConfGetConfInfoReq(u32 dwSession);
PELMAR_API u32 ZqvMt_ConfProlongConfTimeCmd(u16 wMinutes, u32 dwSession);
PELMAR_API u32 ZqvMt_ConfModifyConfNameCmd(const char* pszUtf8Name, u32 dwSession);
PELMAR_API u32 ZqvMt_ConfSetConfPwdCmd(u32 bUse, const char* pszPassword, u32 dwSession);
PELMAR_API u32 ZqvMt_ConfSetAssStreamSendModCmd(u32 dwMode, u32 dwSession);
PELMAR_API u32 ZqvMt_ConfSendConfSmsCmd(const TMtConfSms* ptSms, u32 dwSession);
PELMAR_API u32 ZqvMt_DataConfCreatedNtfPeerCmd(u32 dwValue1, u32 dwValue2, u32 dwSession);
PELMAR_API u32 ZqvMt_P2PJoinDataConfCmd(u32 dwValue1, u32 dwValue2, u32 dwSession);

// pelmar: chair, speaker and chime-in.
PELMAR_API u32 ZqvMt_ConfApplyChairmanCmd(u32 dwSession);
PELMAR_API u32 ZqvMt_ConfWithDrawChairmanCmd(u32 dwSession);
PELMAR_API u32 ZqvMt_ConfChairSpecNewChairCmd(TMtLabel tMt, u32 dwSession);
PELMAR_API u32 ZqvMt_ConfWhoIsChairCmd(u32 dwSession);
PELMAR_API u32 ZqvMt_ConfApplySpeakerCmd(u32 dwSession);
PELMAR_API u32 ZqvMt_ConfChairCancelSpeakerCmd(u32 dwSession);
PELMAR_API u32 ZqvMt_ConfChairSpecSpeakerCmd(TMtLabel tMt, u32 dwSession);
PELMAR_API u32 ZqvMt_ConfAccpetSpeakerCmd(TMtLabel tMt, u32 dwSession);
PELMAR_API u32 ZqvMt_ConfApplyChimeCmd(u32 dwSession);
PELMAR_API u32 ZqvMt_ConfAcceptChimeCmd(TMtLabel tMt, u32 dwSession);

PELMAR_API u32 ZqvMt_StartStreamTransCmd(u32 dwValue1, u32 dwValue2, const u8* pbyRecord288, u32 dwSession);
PELMAR_API u32 ZqvMt_StopStreamTransCmd(u32 dwValue1, u32 dwValue2, const u8* pbyRecord288, u32 dwSession);

// zemlor: the decoder callbacks (no session number).
ZEMLOR_API u32 ZqvMt_MediaDecCallBackControlCmd(u32 dw1, u32 dw2, u32 dw3, u32 dw4);
ZEMLOR_API u32 ZqvMt_SetAudioDecPCMCallBack(void* pfnCallback);
ZEMLOR_API u32 ZqvMt_SetVideoDecI420CallBack(void* pfnCallback);

// tusquel: the meeting manager's conferences.
TUSQUEL_API u32 ZqvMt_MGRestCreateConferenceReq(const TCreateConfParam* ptParam, u32 dwSession);
TUSQUEL_API u32 ZqvMt_MGRestGetInstantConfInfoByIDReq(const char* pszConfE164, u32 dwSession);
TUSQUEL_API u32 ZqvMt_MGRestGetBookConferenceInfoByIDReq(const char* pszConfE164, u32 dwSession);
