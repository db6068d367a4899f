// The terminal SDK's data conference (sobrek): event ids with their bodies and
// the 46 requests and commands. Every call ends with the session number and
// answers later through the notify callback.
#pragma once

#include "ZqvMtDcsTypes.h"
#include "ZqvMtLogin.h"

// Login and links. 8032: TDcsRspHead. 8114, 8115: TDcsLinkState.
#define EV_ZQVMT_DCS_LOGIN_RSP               8032
#define EV_ZQVMT_DCS_LINK_STATE_NTF          8114   // state 0, reason 6: the DCS is lost
#define EV_ZQVMT_DCS_CONFSVR_LINK_STATE_NTF  8115   // state 0, reason 3: the conference server is lost
#define EV_ZQVMT_DCS_CONFSVR_DOMAIN_REQ      8126   // TDcsSvrAddr
#define DCS_LINK_LOST_DCS                    6
#define DCS_LINK_LOST_CONFSVR                3

// Conferences.
#define EV_ZQVMT_DCS_CREATE_CONF_RSP         8034   // tagTDCSCreateConfResult_Api
#define EV_ZQVMT_DCS_QUIT_CONF_RSP           8037   // TDcsConfResult
#define EV_ZQVMT_DCS_RELEASE_CONF_RSP        8038   // TDcsConfResult
#define EV_ZQVMT_DCS_ADD_MEMBER_RSP          8039   // TDcsRspHead
#define EV_ZQVMT_DCS_DEL_MEMBER_RSP          8040   // TDcsRspHead
#define EV_ZQVMT_DCS_SET_CONF_INFO_RSP       8041   // TDcsRspHead, conference number at 8, name at 73, mode at 332
#define EV_ZQVMT_DCS_ADD_OPERATOR_RSP        8042   // TDcsRspHead
#define EV_ZQVMT_DCS_DEL_OPERATOR_RSP        8043   // TDcsRspHead
#define EV_ZQVMT_DCS_APPLY_OPER_RSP          8044   // TDcsRspHead
#define EV_ZQVMT_DCS_GET_USER_LIST_RSP       8046   // TDcsRspHead; u32 count, tagTDCSConfUserInfo_Api[count]
#define EV_ZQVMT_DCS_USER_JOIN_NTF           8054   // tagTDCSUserInfo_Api
#define EV_ZQVMT_DCS_USER_LEFT_NTF           8055   // tagTDCSUserInfo_Api
#define EV_ZQVMT_DCS_USER_END_CONF_NTF       8056   // conference number text
#define EV_ZQVMT_DCS_ADD_MEMBER_NTF          8057
#define EV_ZQVMT_DCS_DEL_MEMBER_NTF          8058
#define EV_ZQVMT_DCS_CONF_INFO_NTF           8059   // tagTDCSConfInfo_Api
#define EV_ZQVMT_DCS_APPLY_OPER_NTF          8060   // tagTDCSUserInfo_Api
#define EV_ZQVMT_DCS_ADD_OPERATOR_NTF        8111   // tagTDCSOperator_Api
#define EV_ZQVMT_DCS_DEL_OPERATOR_NTF        8112   // tagTDCSOperator_Api
#define EV_ZQVMT_DCS_REJECT_OPERATOR_NTF     8124   // tagTDCSUserInfo_Api

// Whiteboards (tabs).
#define EV_ZQVMT_DCS_NEW_WB_RSP              8047   // TDcsDelWbRsp; the board record
#define EV_ZQVMT_DCS_DEL_WB_RSP              8048   // TDcsDelWbRsp
#define EV_ZQVMT_DCS_DEL_ALL_WB_RSP          8049   // TDcsRspHead
#define EV_ZQVMT_DCS_GET_ALL_WB_RSP          8050   // TDcsRspHead; TDcsWbListHead, board records[count]
#define EV_ZQVMT_DCS_GET_WB_RSP              8051   // TDcsRspHead; the board record
#define EV_ZQVMT_DCS_GET_CUR_WB_RSP          8052   // TDcsRspHead; the board record
#define EV_ZQVMT_DCS_NEW_WB_NTF              8061   // the board record
#define EV_ZQVMT_DCS_DEL_WB_NTF              8062   // TDcsDelWbNtf
#define EV_ZQVMT_DCS_DEL_ALL_WB_NTF          8063   // TDcsDelWbNtf
#define EV_ZQVMT_DCS_SWITCH_NTF              8079   // a view change: TDcsOperNtfHead; the 404-byte view record
#define EV_ZQVMT_DCS_SWITCH_RSP              8102   // TDcsRspHead; TDcsOperHeader
#define EV_ZQVMT_DCS_CUR_WB_NTF              8113   // the board record
#define EV_ZQVMT_DCS_PAGE_RSP                8053
#define EV_ZQVMT_DCS_PAGE_NTF                8110   // a peer switched boards: TDcsPageNtf
#define EV_ZQVMT_DCS_CLEAR_SCREEN_NTF        8077   // TDcsOperNtfHead (tab at 8, page at 76)

// Files and element-file synchronisation.
#define EV_ZQVMT_DCS_DOWNLOAD_ADDR_RSP       8116   // TDcsRspHead; TDcsImageAddr
#define EV_ZQVMT_DCS_PIC_CAN_DOWNLOAD_NTF    8117   // TDcsImageAddr
#define EV_ZQVMT_DCS_PIC_UPLOAD_REQ_NTF      8118   // TDcsImageAddr
#define EV_ZQVMT_DCS_UPLOAD_ADDR_RSP         8119   // TDcsRspHead; TDcsImageAddr
#define EV_ZQVMT_DCS_UPLOAD_FILE_NTF         8120   // TDcsDownloadResult
#define EV_ZQVMT_DCS_DOWNLOAD_FILE_RSP       8121   // TDcsDownloadResult
#define EV_ZQVMT_DCS_SYN_ELEMENT_START_NTF   8122   // tab id text; u32 first sequence
#define EV_ZQVMT_DCS_SYN_ELEMENT_FINAL_NTF   8123   // TDcsSynFinalNtf

// Page and element operations: the command, the answer to its sender, the
// notification to every member (the sender too: its engine applies only that
// echo), and the bytes of its record (0: the header alone). Records are the whiteboard engine's, at their full sizes: the
// SDK copies the kind's length and every peer's engine reads that much.
struct TDcsOperKind
{
    const char* pszFunc;
    u32 dwRspEvent;
    u32 dwNtfEvent;
    u32 dwRecordLen;
};
static const TDcsOperKind g_atDcsOperKinds[] = {
    {"ZqvMt_DCSOperFullScreenCmd", 8093, EV_ZQVMT_DCS_SWITCH_NTF, 404},
    {"ZqvMt_DCSOperImageOperInfoCmd", 8092, 8069, 680},
    {"ZqvMt_DCSOperReginEraseCmd", 8094, 8071, 24224},
    {"ZqvMt_DCSOperZoomInfoCmd", 8095, 8072, 72},
    {"ZqvMt_DCSOperScrollScreenCmd", 8101, 8078, 80},
    {"ZqvMt_DCSOperPencilOperInfoCmd", 8089, 8067, 24164},
    {"ZqvMt_DCSOperLineOperInfoCmd", 8087, 8064, 168},
    {"ZqvMt_DCSOperCircleOperInfoCmd", 8088, 8065, 168},
    {"ZqvMt_DCSOperRectangleOperInfoCmd", 8091, 8066, 168},
    {"ZqvMt_DCSOperColorPenOperInfoCmd", 8090, 8068, 24164},
    {"ZqvMt_DCSOperInsertPicCmd", 8105, 8082, 680},
    {"ZqvMt_DCSOperEraseOperInfoCmd", 8104, 8081, 92},
    {"ZqvMt_DCSOperClearScreenCmd", 8100, 8077, 0},
    {"ZqvMt_DCSOperRedoCmd", 8097, 8074, 72},
    {"ZqvMt_DCSOperUndoCmd", 8096, 8073, 72},
    {"ZqvMt_DCSOperRotateLeftCmd", 8098, 8075, 0},
    {"ZqvMt_DCSOperRotateRightCmd", 8099, 8076, 0},
    {"ZqvMt_DCSOperPitchPicZoomCmd", 8106, 8083, 92336},
    {"ZqvMt_DCSOperPitchPicRotateCmd", 8107, 8084, 92336},
    {"ZqvMt_DCSOperPitchPicDragCmd", 8108, 8085, 92336},
    {"ZqvMt_DCSOperPitchPicDelCmd", 8109, 8086, 387208},
};
static_assert(sizeof(g_atDcsOperKinds) / sizeof(g_atDcsOperKinds[0]) == 21, "one kind per operation command");

inline const TDcsOperKind* DcsOperKind(const char* pszFunc)
{
    for (const TDcsOperKind& k : g_atDcsOperKinds)
    {
        const char* a = k.pszFunc;
        const char* b = pszFunc;
        while (*a && *a == *b)
            ++a, ++b;
        if (*a == *b)
            return &k;
    }
    return nullptr;
}

SOBREK_API u32 ZqvMt_DCSLoginSrvReq(const TZqvDcsLoginReq* ptReq, u32 dwSession);
SOBREK_API u32 ZqvMt_DCSLogoutReq(u32 dwSession);
SOBREK_API u32 ZqvMt_DCSCreateConfReq(const tagTDCSCreateConf_Api* ptConf, u32 dwSession);
SOBREK_API u32 ZqvMt_DCSJoinConfDomainRsp(const TDcsSvrAddr* ptAddr, u32 dwSession);
SOBREK_API u32 ZqvMt_DCSQuitConfReq(const char* pchConfE164, u32 dwReason, u32 dwSession);
SOBREK_API u32 ZqvMt_DCSReleaseConfReq(const char* pchConfE164, u32 dwSession);
SOBREK_API u32 ZqvMt_DCSSetConfInfoReq(const void* ptInfo, u32 dwSession);
SOBREK_API u32 ZqvMt_DCSAddMemberReq(const void* ptReq, u32 dwSession);
SOBREK_API u32 ZqvMt_DCSDelMemberReq(const void* ptReq, u32 dwSession);
SOBREK_API u32 ZqvMt_DCSApplyOperReq(const char* pchConfE164, u32 dwSession);
SOBREK_API u32 ZqvMt_DCSAddOperatorReq(const tagTDCSOperator_Api* ptOper, u32 dwSession);
SOBREK_API u32 ZqvMt_DCSRejectOperatorCmd(const tagTDCSOperator_Api* ptOper, u32 dwSession);
SOBREK_API u32 ZqvMt_DCSDelOperatorReq(const tagTDCSOperator_Api* ptOper, u32 dwSession);
SOBREK_API u32 ZqvMt_DCSGetUserListReq(const char* pchConfE164, u32 dwSession);
SOBREK_API u32 ZqvMt_DCSGetCurWhiteBoardReq(const char* pchConfE164, u32 dwSession);
SOBREK_API u32 ZqvMt_DCSGetAllWhiteBoardReq(const char* pchConfE164, u32 dwSession);
SOBREK_API u32 ZqvMt_DCSGetWhiteBoardReq(const char* pchConfE164, const char* pchTabId, u32 dwSession);
SOBREK_API u32 ZqvMt_DCSNewWhiteBoardReq(const TDcsNewWbInfo* ptInfo, u32 dwSession);
SOBREK_API u32 ZqvMt_DCSDelWhiteBoardReq(const char* pchConfE164, const char* pchTabId, u32 dwSession);
SOBREK_API u32 ZqvMt_DCSDelAllWhiteBoardReq(const char* pchConfE164, u32 dwSession);
SOBREK_API u32 ZqvMt_DCSSwitchReq(const TDcsOperHeader* ptHead, u32 dwSession);
SOBREK_API u32 ZqvMt_DCSOperFullScreenCmd(const TDcsOperHeader* ptHead, const void* ptRecord, u32 dwSession);
SOBREK_API u32 ZqvMt_DCSOperInsertPicCmd(const TDcsOperHeader* ptHead, const void* ptRecord, u32 dwSession);
SOBREK_API u32 ZqvMt_DCSOperPitchPicZoomCmd(const TDcsOperHeader* ptHead, const void* ptRecord, u32 dwSession);
SOBREK_API u32 ZqvMt_DCSOperPitchPicRotateCmd(const TDcsOperHeader* ptHead, const void* ptRecord, u32 dwSession);
SOBREK_API u32 ZqvMt_DCSOperPitchPicDragCmd(const TDcsOperHeader* ptHead, const void* ptRecord, u32 dwSession);
SOBREK_API u32 ZqvMt_DCSOperPitchPicDelCmd(const TDcsOperHeader* ptHead, const void* ptRecord, u32 dwSession);
SOBREK_API u32 ZqvMt_DCSOperPencilOperInfoCmd(const TDcsOperHeader* ptHead, const void* ptRecord, u32 dwSession);
SOBREK_API u32 ZqvMt_DCSOperColorPenOperInfoCmd(const TDcsOperHeader* ptHead, const void* ptRecord, u32 dwSession);
SOBREK_API u32 ZqvMt_DCSOperLineOperInfoCmd(const TDcsOperHeader* ptHead, const void* ptRecord, u32 dwSession);
SOBREK_API u32 ZqvMt_DCSOperCircleOperInfoCmd(const TDcsOperHeader* ptHead, const void* ptRecord, u32 dwSession);
SOBREK_API u32 ZqvMt_DCSOperRectangleOperInfoCmd(const TDcsOperHeader* ptHead, const void* ptRecord, u32 dwSession);
SOBREK_API u32 ZqvMt_DCSOperImageOperInfoCmd(const TDcsOperHeader* ptHead, const void* ptRecord, u32 dwSession);
SOBREK_API u32 ZqvMt_DCSOperEraseOperInfoCmd(const TDcsOperHeader* ptHead, const void* ptRecord, u32 dwSession);
SOBREK_API u32 ZqvMt_DCSOperReginEraseCmd(const TDcsOperHeader* ptHead, const void* ptRecord, u32 dwSession);
SOBREK_API u32 ZqvMt_DCSOperClearScreenCmd(const TDcsOperHeader* ptHead, u32 dwSession);
SOBREK_API u32 ZqvMt_DCSOperZoomInfoCmd(const TDcsOperHeader* ptHead, const void* ptRecord, u32 dwSession);
SOBREK_API u32 ZqvMt_DCSOperRedoCmd(const TDcsOperHeader* ptHead, const void* ptRecord, u32 dwSession);
SOBREK_API u32 ZqvMt_DCSOperUndoCmd(const TDcsOperHeader* ptHead, const void* ptRecord, u32 dwSession);
SOBREK_API u32 ZqvMt_DCSOperRotateLeftCmd(const TDcsOperHeader* ptHead, u32 dwSession);
SOBREK_API u32 ZqvMt_DCSOperRotateRightCmd(const TDcsOperHeader* ptHead, u32 dwSession);
SOBREK_API u32 ZqvMt_DCSOperScrollScreenCmd(const TDcsOperHeader* ptHead, const void* ptRecord, u32 dwSession);
SOBREK_API u32 ZqvMt_DCSUploadImageReq(const TDcsImageAddr* ptAddr, u32 dwSession);
SOBREK_API u32 ZqvMt_DCSUploadFileCmd(const char* pchUploadUrl, const TDcsFileInfo* ptFile, u32 dwSession);
SOBREK_API u32 ZqvMt_DCSDownloadImageReq(const TDcsImageAddr* ptAddr, u32 dwSession);
SOBREK_API u32 ZqvMt_DCSDownloadFileReq(const char* pchDownloadUrl, const TDcsFileInfo* ptFile, u32 dwSession);
