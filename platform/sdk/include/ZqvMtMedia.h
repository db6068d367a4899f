// The terminal SDK's audio devices: selection, local mute and quiet, volumes,
// the power tests and the plug notices. Current devices and lists answer with
// the events of ZqvMtEvent.h; mute and quiet with 2159 and 2160 (ZqvMtConf.h).
#pragma once

#include "ZqvMtEvent.h"

#define EV_ZQVMT_AUD_IN_VOL_IND      1111   // u32 volume 0-31
#define EV_ZQVMT_AUD_OUT_VOL_IND     1113   // u32 volume 0-31
#define EV_ZQVMT_AUD_DEVICE_CHECK    2182   // TMtDevList inserted, TMtDevList removed
#define EV_ZQVMT_VID_DEVICE_CHECK    2183   // TMtDevList inserted, TMtDevList removed
#define EV_ZQVMT_AUD_POWER_OUT       7037   // TAudioPowerInd
#define EV_ZQVMT_AUD_POWER_IN        7038   // TAudioPowerInd

#define ZQVMT_AUD_VOL_MAX 31

#pragma pack(push, 1)
struct TAudioPowerInd
{
    u32 dwReserved;
    u32 emStreamIdx;
    u32 dwPower;
};
static_assert(sizeof(TAudioPowerInd) == 12, "power level body");
#pragma pack(pop)

PELMAR_API u32 ZqvMt_AudSetWaveInDevCmd(const TMtDevInfo* ptDev, u32 dwSession);
PELMAR_API u32 ZqvMt_AudSetWaveOutDevCmd(const TMtDevInfo* ptDev, u32 dwSession);
PELMAR_API u32 ZqvMt_AudMuteLocalMicCmd(u32 bMute, u32 dwSession);
PELMAR_API u32 ZqvMt_AudQuiteLocalSpeakerCmd(u32 bQuiet, u32 dwSession);
ORVASH_API u32 ZqvMt_CFGGetAudInVolCfg(u32* pdwVolume, u32 dwSession);
ORVASH_API u32 ZqvMt_CFGGetAudOutVolCfg(u32* pdwVolume, u32 dwSession);
ORVASH_API u32 ZqvMt_CFGSetAudVolInCfgCmd(u32 dwVolume, u32 dwSession);
ORVASH_API u32 ZqvMt_CFGSetAudVolOutCfgCmd(u32 dwVolume, u32 dwSession);
// Levels every 200 ms while a test runs (7038 in, 7037 out).
FALVRI_API u32 ZqvMt_DiagnoseAudioInPowerTestCmd(u32 dwSelector, u32 dwValue, u32 bStart, u32 dwSession);
FALVRI_API u32 ZqvMt_DiagnoseAudioOutPowerTestCmd(u32 dwSelector, u32 dwValue, u32 bStart, u32 dwSession);

// Cameras: selection, picture grabs, the far-end camera and the local
// camera's picture parameters (answers 2201 current, 2202 range).
#include "ZqvMtMediaTypes.h"

#define EV_ZQVMT_MEDIASDK_EVENT      2181   // u32 event code, second body
#define EV_ZQVMT_VIDEO_IGNORED_2187  2187
#define EV_ZQVMT_CAM_START_FAIL_IND  2195
#define EV_ZQVMT_CAMERA_PARAM_NTF    2201   // TCameraParam
#define EV_ZQVMT_CAMERA_DEF_PARAM_NTF 2202  // TCameraParamRange

PELMAR_API u32 ZqvMt_SetVidCapDevCmd(const TMtDevInfo* ptDev, u32 dwSession);
ORVASH_API u32 ZqvMt_CFGGetCurVidCapDevCfg(TMtDevInfo* ptDev, u32 dwSession);
PELMAR_API u32 ZqvMt_GrabPicCmd(u32 dwA, u32 dwB, u32 dwC, u32 dwSession);
// Writes a picture of the stream's current frame to the UTF-8 path.
PELMAR_API u32 ZqvMt_SavePicCmd(u32 dwStream, u32 dwA, u32 dwB, const char* pszPath, u32 dwSession);
// Far-end camera: camera number, values, the target; action 1 starts, 2 stops.
PELMAR_API u32 ZqvMt_FeccCameraPantiltCmd(u32 dwCamera, u32 dwDirection, u32 dwAction, const TTerminalId* ptTarget,
                                          u32 dwSession);
PELMAR_API u32 ZqvMt_FeccCameraAutoFocusCmd(u32 dwCamera, const TTerminalId* ptTarget, u32 dwSession);
PELMAR_API u32 ZqvMt_FeccCameraFocusCmd(u32 dwCamera, u32 dwValue, u32 dwAction, const TTerminalId* ptTarget,
                                        u32 dwSession);
PELMAR_API u32 ZqvMt_FeccCameraBrightCmd(u32 dwCamera, u32 dwValue, u32 dwAction, const TTerminalId* ptTarget,
                                         u32 dwSession);
PELMAR_API u32 ZqvMt_FeccCameraZoomCmd(u32 dwCamera, u32 dwValue, u32 dwAction, const TTerminalId* ptTarget,
                                       u32 dwSession);
PELMAR_API u32 ZqvMt_CameraGetParamReq(u32 emType, u32 dwSession);
PELMAR_API u32 ZqvMt_CameraGetDefaultParamReq(u32 emType, u32 dwSession);
PELMAR_API u32 ZqvMt_CameraSetParamCmd(const TCameraParam* ptParam, u32 dwSession);

// Video windows, the PC assistant (dual) stream, statistics and encryption.
#include <windows.h>

#define EV_ZQVMT_ASS_RCV_STATUS_NTF      2042   // TAssRcvStatus
#define EV_ZQVMT_CONF_ENCRYPT_TYPE_NTF   2241   // u32 type
#define EV_ZQVMT_VID_KEEP_A1             3027   // 40-byte video record
#define EV_ZQVMT_VID_KEEP_A2             3028
#define EV_ZQVMT_VID_KEEP_B1             3029
#define EV_ZQVMT_VID_KEEP_B2             3030
#define EV_ZQVMT_PCASS_CHAN_PARAM_NTF    3031   // TAssChanParam
#define EV_ZQVMT_PCASS_START_ENC_NTF     3032
#define EV_ZQVMT_PCASS_STOP_NTF          3033
#define EV_ZQVMT_PCASS_FAST_UPDATE_NTF   3034
#define EV_ZQVMT_PCASS_SET_BITRATE_NTF   3035   // u32 kbit/s
#define EV_ZQVMT_PCASS_SEND_FAILED_NTF   3037
#define EV_ZQVMT_ASS_SENDER_NTF          3038   // TDualSender, u32 bGrabbed
#define EV_ZQVMT_PCASS_SEND_ID_NTF       3039   // id record, u32
#define EV_ZQVMT_NAT_TRAVERSAL_NTF       3040   // u32 on, TNetSndParam
#define EV_ZQVMT_RTP_EX_STRIP_NTF        3041   // u32
#define EV_ZQVMT_NET_FEEDBACK_NTF        3042   // u16, u32
#define EV_ZQVMT_VID_FEC_NTF             3043   // u32
#define EV_ZQVMT_PCASS_SRTP_PARAM_NTF    3044   // TSrtpParam
#define EV_ZQVMT_CALL_STATISTIC_NTF      7034   // TMtCallStatistic

PELMAR_API u32 ZqvMt_SetPlayHwndCmd(u32 dwStream, u32 dwValue, HWND hWnd, u32 dwSession);
PELMAR_API u32 ZqvMt_ClearWindowCmd(u32 dwStream, u32 dwValue, u32 dwSession);
PELMAR_API u32 ZqvMt_ConfGetEncryptTypeReq(u32 dwSession);
FALVRI_API u32 ZqvMt_DiagnoseCallStatisticsInfoReq(u32 dwSession);
// Fill the caller's record at once (1,648 and 2,404 bytes).
ORVASH_API u32 ZqvMt_CFGGetCallInfoRt(void* pInfo, u32 dwSession);
ORVASH_API u32 ZqvMt_CFGGetChanInfoRt(void* pInfo, u32 dwSession);
ORVASH_API u32 ZqvMt_CFGSetAudioPrecedenceCfgCmd(u32 dwValue, u32 dwSession);
ORVASH_API u32 ZqvMt_CFGGetAudioPrecedence(u32* pdwValue, u32 dwSession);
ORVASH_API u32 ZqvMt_CFGGetLostPackResendCfg(TLostPackResendCfg* ptCfg, u32 dwSession);
ORVASH_API u32 ZqvMt_CFGSetLostPackResendCfgCmd(const TLostPackResendCfg* ptCfg, u32 dwSession);
ORVASH_API u32 ZqvMt_CFGSetVidBitRationCfgCmd(const void* pRecord76, u32 dwSession);
ORVASH_API u32 ZqvMt_CFGSetPcAssVideoPriorCfgCmd(const void* pRecord8, u32 dwSession);

// hallum: the PC assistant stream.
HALLUM_API u32 ZqvMt_VNCSndPcAssStreamReq(const TTransAddr* ptAddr, u32 bStart, u32 dwSession);
HALLUM_API u32 ZqvMt_VNCGetAssSndVidStatusReq(u32 dwSession);
HALLUM_API u32 ZqvMt_VNCGetAssRcvVidStatusReq(u32 dwSession);
HALLUM_API u32 ZqvMt_VNCReportEncoderStatistic(u32 dwSession);
HALLUM_API u32 ZqvMt_VNCSetDeskDrawHwnd(HWND hWnd, u32 dwSession);
HALLUM_API u32 ZqvMt_VNCStartVideoCap(u32 dwSession);
HALLUM_API u32 ZqvMt_VNCStartVideoEnc(u32 dwSession);
HALLUM_API u32 ZqvMt_VNCStopVideoEnc(u32 dwSession);
HALLUM_API u32 ZqvMt_VNCStopVideoCap(u32 dwSession);
HALLUM_API u32 ZqvMt_VNCSetNetSndVideoParam(const TNetSndParam* ptParam, u32 dwSession);
HALLUM_API u32 ZqvMt_VideoEnableRtpExStrip(u32 bEnable, u32 dwSession);
HALLUM_API u32 ZqvMt_VNCVideoSendEnableNatTraversal(u32 bEnable, const TNetSndParam* ptAddr, u32 dwSession);
HALLUM_API u32 ZqvMt_VNCSetVidSrtpCrypto(const TSrtpParam* ptParam, u32 dwSession);
HALLUM_API u32 ZqvMt_VNCSetVidEncryptKey(const u8* pbyKey, u8 byKeyMode, u32 dwValue, u32 dwSession);
HALLUM_API u32 ZqvMt_VNCSetSndNetBand(u32 dwBitrate, u32 dwSession);
HALLUM_API u32 ZqvMt_VNCSetVideoActivePT(u8 byPayload, u8 byChannelPayload, u32 dwSession);
HALLUM_API u32 ZqvMt_VNCSetVideoEncParam(const TVideoEncParam* ptParam, u32 dwSession);
HALLUM_API u32 ZqvMt_VNCVideoSetVidCapToEncZoomPolicy(u32 dwPolicy, u32 dwSession);
HALLUM_API u32 ZqvMt_VNCSetNetFeedbackVideoParam(u16 wTimeSpan, u32 dwValue, u32 dwSession);
HALLUM_API u32 ZqvMt_VNCStartSendVideo(u32 dwValue, u32 dwSession);
HALLUM_API u32 ZqvMt_VNCStopSendVideo(u32 dwSession);
HALLUM_API u32 ZqvMt_VNCSetFastUpdate(u32 dwValue, u32 dwSession);
HALLUM_API u32 ZqvMt_VNCSetChanActive(const u32* pdwActive, u32 dwSession);
HALLUM_API u32 ZqvMt_VNCSetVideoSendId(const void* pId, u32 dwValue, u32 dwSession);
HALLUM_API u32 ZqvMt_VNCSetVidFecEnable(u32 bEnable, u32 dwSession);

// Recording: local files of the streams, the disk alarm, and the cloud
// recording of the running conference through the meeting manager.
#define EV_ZQVMT_REC_DISK_ALARM_NTF        2192   // u8: 1 low, 2 full
#define EV_ZQVMT_MG_START_RECORD_RSP       4138   // TRestRsp, TCloudRecord
#define EV_ZQVMT_MG_STOP_RECORD_RSP        4140   // TRestRsp
#define EV_ZQVMT_MG_RECORD_STATE_RSP       4142   // TRestRsp, TCloudRecordState
#define EV_ZQVMT_MG_MODIFY_RECORD_RSP      4143   // TRestRsp
#define EV_ZQVMT_MG_RECORD_LIST_RSP        4144   // TRestRsp, u32 n + TCloudRecord[n]
#define EV_ZQVMT_MG_RECORD_LIST_FIN        4145

PELMAR_API u32 ZqvMt_StartRecCmd(const TRecStartParam* ptParam, u32 dwSession);
PELMAR_API u32 ZqvMt_PauseRecCmd(u32 dwStream, u32 dwSession);
PELMAR_API u32 ZqvMt_ResumeRecCmd(u32 dwStream, u32 dwSession);
PELMAR_API u32 ZqvMt_StopRecCmd(u32 dwStream, u32 dwSession);
PELMAR_API u32 ZqvMt_SetRecDiskAlarmLevelCmd(const TRecDiskAlarm* ptAlarm, u32 dwSession);
TUSQUEL_API u32 ZqvMt_MGRestStartRecordReq(const TCloudRecStart* ptParam, u32 dwSession);
TUSQUEL_API u32 ZqvMt_MGRestGetRecordListReq(const char* pszConfE164, u32 dwSession);
TUSQUEL_API u32 ZqvMt_MGRestModifyRecordStateReq(const TCloudRecStateChange* ptParam, u32 dwSession);
TUSQUEL_API u32 ZqvMt_MGRestStopRecordReq(const TCloudRecStop* ptParam, u32 dwSession);
TUSQUEL_API u32 ZqvMt_MGRestGetRecordStateReq(const char* pszConfE164, const char* pszRecordId, u32 dwSession);

// The recording server: configuration (an all-zero record switches it off),
// login and authorisation, the live-room and VOD lists.
#define EV_ZQVMT_VOD_LOGIN_NTF           2130   // u32 error
#define EV_ZQVMT_VOD_AUTH_NTF            2131   // u32 authorisation id
#define EV_ZQVMT_VOD_LOGOUT_NTF          2132
#define EV_ZQVMT_VOD_PLAY_LIST_NTF       2135   // TVodRoomBatch
#define EV_ZQVMT_VOD_PLAY_DETAIL_NTF     2136   // TVodProgramBatch
#define EV_ZQVMT_VOD_PLAY_LIST_FIN_NTF   2137
#define EV_ZQVMT_VOD_ROOM_LIST_NTF       2138   // u32 error, TLiveRoomBatch
#define EV_ZQVMT_VOD_ROOM_LIST_FIN_NTF   2139   // u32 error
#define EV_ZQVMT_VOD_REQ_TIMEOUT_NTF     2228   // u8: 2 live rooms, 4 VOD
#define EV_ZQVMT_VOD_SSO_TOKEN_NTF       2239   // token text

ORVASH_API u32 ZqvMt_CFGSetVRSCfgCmd(const TVrsSvrCfg* ptCfg, u32 dwSession);
ORVASH_API u32 ZqvMt_CFGGetVRSSvrCfg(TVrsSvrCfg* ptCfg, u32 dwSession);
PELMAR_API u32 ZqvMt_VodVrsGetRoomListInfoCmd(u32 dwSession);
// The 160-byte programme query.
PELMAR_API u32 ZqvMt_VodVrsGetPrgsInfoCmd(const void* pQuery, u32 dwSession);
