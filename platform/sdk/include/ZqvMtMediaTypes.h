// The terminal SDK's media records: camera picture parameters, the far-end
// camera's target. Fixed layouts, all fields 32-bit.
#pragma once

#include <stddef.h>
#include "ZqvMtDefs.h"

#pragma pack(push, 1)

// Picture parameter types of the local camera.
enum EmCameraParamType
{
    emCamParamHue = 0,
    emCamParamBalance = 1,   // white balance, the only one with an automatic mode
    emCamParamContrast = 2,
    emCamParamSaturation = 3,
    emCamParamSharpness = 4,
};

struct TCameraParam
{
    u32 emType;
    u32 nValue;
    u32 bAuto;
};
static_assert(sizeof(TCameraParam) == 12, "camera parameter is 12 bytes");

struct TCameraParamRange
{
    u32 emType;
    u32 nMin;
    u32 nMax;
    u32 nDefault;
    u32 dwStep;   // filled by the SDK, read by nobody
};
static_assert(sizeof(TCameraParamRange) == 20, "camera parameter range is 20 bytes");
static_assert(offsetof(TCameraParamRange, nDefault) == 12, "default at 12");

// The terminal whose camera the far-end commands steer.
struct TTerminalId
{
    u32 McuId;
    u32 TerId;
};
static_assert(sizeof(TTerminalId) == 8, "terminal id is two words");

// Drawing windows of the video streams.
#define ZQVMT_STREAM_PREVIEW 0
#define ZQVMT_STREAM_FIRST   1
#define ZQVMT_STREAM_SECOND  7
// A window value that means "not drawn".
#define ZQVMT_HWND_NONE 1

// An IPv4 transport address (network byte order).
struct TTransAddr
{
    u32 dwKind;   // 0 IPv4
    u32 dwIp;
    u8 abyReserved[132];
    u32 dwPort;
};
static_assert(sizeof(TTransAddr) == 144 && offsetof(TTransAddr, dwPort) == 140, "transport address");

struct TVideoEncParam
{
    u32 dwReserved0;
    u32 emFormat;
    u32 adwReserved[3];
    u32 dwFrameRate;   // 20
    u32 dwBitrate;     // 24, kbit/s
    u32 dwProfile;     // 28
    u32 dwWidth;       // 32
    u32 dwHeight;      // 36
};
static_assert(sizeof(TVideoEncParam) == 40 && offsetof(TVideoEncParam, dwFrameRate) == 20 &&
                  offsetof(TVideoEncParam, dwWidth) == 32,
              "video encoder parameters");

// The assistant (dual) stream's channel.
struct TAssChanParam
{
    TTransAddr tRtp;
    TTransAddr tRtcp;
    TVideoEncParam tEnc;   // 288
    u8 byPayload;          // 328
    u8 abyPad[3];
    u8 byKeyMode;          // 332
    u8 abyKey[65];         // 333
    u8 abyPad2[2];
};
static_assert(sizeof(TAssChanParam) == 400 && offsetof(TAssChanParam, tEnc) == 288 &&
                  offsetof(TAssChanParam, byPayload) == 328 && offsetof(TAssChanParam, byKeyMode) == 332 &&
                  offsetof(TAssChanParam, abyKey) == 333,
              "assistant channel");

#define ZQVMT_NET_SND_REMOTES 5
struct TNetSndPair
{
    TTransAddr tRtp;
    TTransAddr tRtcp;
};
struct TNetSndParam
{
    u8 byCnt;
    u8 abyPad[3];
    TTransAddr tLocalRtp;    // 4
    TTransAddr tLocalRtcp;   // 148
    TNetSndPair atRemote[ZQVMT_NET_SND_REMOTES];   // 292
};
static_assert(sizeof(TNetSndParam) == 1732 && offsetof(TNetSndParam, tLocalRtcp) == 148 &&
                  offsetof(TNetSndParam, atRemote) == 292,
              "send addresses");

struct TLostPackResendCfg
{
    u32 bEnable;
    u32 dwFirstTimeSpan;
    u32 adwValue[5];
};
static_assert(sizeof(TLostPackResendCfg) == 28, "lost-packet resend configuration");

// The assistant stream's SRTP record: byte 12 set means SRTP is used.
struct TSrtpParam
{
    u8 abyData[148];
};
static_assert(sizeof(TSrtpParam) == 148, "SRTP record");

// Call statistics: loss percentages at 220, 956 and 1200; 12013 carries 972 and 976.
#define ZQVMT_STAT_SIZE 1528
struct TMtCallStatistic
{
    u8 abyData[ZQVMT_STAT_SIZE];
};
static_assert(sizeof(TMtCallStatistic) == 1528, "call statistics");
#define ZQVMT_STAT_VIDEO_LOSS_RECV 220
#define ZQVMT_STAT_VIDEO_LOSS_SEND1 956
#define ZQVMT_STAT_VIDEO_LOSS_SEND2 1200
#define ZQVMT_STAT_WORD_A 972
#define ZQVMT_STAT_WORD_B 976
// The streams' own records within it: the audio sent and received, the
// video received, and the two video streams sent. Each begins with these
// u32 figures; the loss words above are the video records' loss figures.
#define ZQVMT_STAT_AUDIO_SEND 0
#define ZQVMT_STAT_AUDIO_RECV 104
#define ZQVMT_STAT_VIDEO_RECV 208
#define ZQVMT_STAT_VIDEO_SEND1 944
#define ZQVMT_STAT_VIDEO_SEND2 1188
#define ZQVMT_STAT_FIELD_KBPS 0     // bit rate, kbit/s
#define ZQVMT_STAT_FIELD_FPS 4      // frames a second (video)
#define ZQVMT_STAT_FIELD_JITTER 8   // ms
#define ZQVMT_STAT_FIELD_LOSS 12    // percentage of packets lost
#define ZQVMT_STAT_FIELD_WIDTH 16   // picture size (video)
#define ZQVMT_STAT_FIELD_HEIGHT 20
static_assert(ZQVMT_STAT_VIDEO_RECV + ZQVMT_STAT_FIELD_LOSS == ZQVMT_STAT_VIDEO_LOSS_RECV &&
                  ZQVMT_STAT_VIDEO_SEND1 + ZQVMT_STAT_FIELD_LOSS == ZQVMT_STAT_VIDEO_LOSS_SEND1 &&
                  ZQVMT_STAT_VIDEO_SEND2 + ZQVMT_STAT_FIELD_LOSS == ZQVMT_STAT_VIDEO_LOSS_SEND2 &&
                  ZQVMT_STAT_VIDEO_SEND1 + ZQVMT_STAT_FIELD_HEIGHT < ZQVMT_STAT_WORD_A,
              "the streams' figures keep the loss words where they are");

#define ZQVMT_CALL_INFO_SIZE 1648
#define ZQVMT_CHAN_INFO_SIZE 2404

// Who receives an assistant stream: up to three entries and their count.
struct TAssRcvStatusEntry
{
    u32 dwValue0, dwValue1, bActive;
};
struct TAssRcvStatus
{
    TAssRcvStatusEntry at[3];
    u8 byCount;   // 36
    u8 abyPad[3];
};
static_assert(sizeof(TAssRcvStatus) == 40 && offsetof(TAssRcvStatus, byCount) == 36, "receive status");

struct TDualSender
{
    u32 dwMcuId;
    u32 dwTerId;
};
static_assert(sizeof(TDualSender) == 8, "dual sender");

// Local recording: the folder and file name (UTF-8), which stream.
struct TRecStartParam
{
    char achFolder[260];       // up to 256 used
    u32 dwStream;              // 260: 1 the main video, 0 the second
    u32 dwOne;                 // 264
    u32 bSecond;               // 268
    char achFileName[132];     // 272
};
static_assert(sizeof(TRecStartParam) == 404 && offsetof(TRecStartParam, dwStream) == 260 &&
                  offsetof(TRecStartParam, achFileName) == 272,
              "local recording start");

// Free-space levels of the recording drive, in MiB: below the first 2192 says
// 1 (running low), below the second 2 (full).
struct TRecDiskAlarm
{
    char achDrive[260];
    u32 dwLowMb;               // 260
    u32 dwFullMb;              // 264
};
static_assert(sizeof(TRecDiskAlarm) == 268 && offsetof(TRecDiskAlarm, dwLowMb) == 260, "disk alarm levels");

#define ZQVMT_CONF_E164_LEN 17
#define ZQVMT_RECORD_ID_LEN 33

struct TCloudRecStart
{
    char achConfE164[ZQVMT_CONF_E164_LEN];
    char achName[131];         // 17: up to 128 used
    u32 adwWord[6];            // 148: 1, the caller's flag, 1, 0, 1, 1
    u8 abyReserved[4336 - 172];
};
static_assert(sizeof(TCloudRecStart) == 4336 && offsetof(TCloudRecStart, adwWord) == 148, "cloud recording start");

struct TCloudRecStateChange
{
    char achConfE164[ZQVMT_CONF_E164_LEN];
    char achRecordId[ZQVMT_RECORD_ID_LEN];   // 17
    u8 abyPad[2];
    u32 dwState;               // 52: 1 pause, 2 resume
    u32 dwOne;                 // 56
};
static_assert(sizeof(TCloudRecStateChange) == 60 && offsetof(TCloudRecStateChange, dwState) == 52, "state change");

struct TCloudRecStop
{
    char achConfE164[ZQVMT_CONF_E164_LEN];
    char achRecordId[ZQVMT_RECORD_ID_LEN];
    u8 abyPad[2];
    u32 dwOne;                 // 52
};
static_assert(sizeof(TCloudRecStop) == 56 && offsetof(TCloudRecStop, dwOne) == 52, "cloud recording stop");

// A recording as the recording service lists it.
struct TCloudRecord
{
    char achRecordId[ZQVMT_RECORD_ID_LEN];
    u8 abyReserved0[164 - 33];
    u32 dwKind;                // 164: 1 a conference recording
    u8 abyReserved1[8];
    u32 dwState;               // 176: 1 or 3 running
    u8 abyReserved2[4360 - 180];
};
static_assert(sizeof(TCloudRecord) == 4360 && offsetof(TCloudRecord, dwKind) == 164 &&
                  offsetof(TCloudRecord, dwState) == 176,
              "cloud record");

struct TCloudRecordState
{
    u8 abyReserved0[136];
    u32 emRecordState;         // 136
    u32 dwReserved;
    u32 dwStateWord;           // 144: 2 stopped
    u32 dwRecordSeconds;       // 148: how long the recording has run
    u8 abyReserved1[4328 - 152];
};
static_assert(sizeof(TCloudRecordState) == 4328 && offsetof(TCloudRecordState, emRecordState) == 136 &&
                  offsetof(TCloudRecordState, dwStateWord) == 144 &&
                  offsetof(TCloudRecordState, dwRecordSeconds) == 148,
              "cloud record state");

// The recording server (VRS): its configuration, live rooms, VOD rooms and
// programmes, delivered in batches.
struct TVrsSvrCfg
{
    u32 dwEnable;              // 0: the login manager puts 1
    u32 dwKind;                // 4
    char achAddr[132];         // 8: address text
    u32 dwIp;                  // 140, network order
    u8 abyReserved[132];
    u32 dwPort;                // 276
    char achAccount[49];       // 280
    char achPassword[67];      // 329
};
static_assert(sizeof(TVrsSvrCfg) == 396 && offsetof(TVrsSvrCfg, dwIp) == 140 && offsetof(TVrsSvrCfg, dwPort) == 276 &&
                  offsetof(TVrsSvrCfg, achAccount) == 280 && offsetof(TVrsSvrCfg, achPassword) == 329,
              "recording-server configuration");

// A live room. The first words are the older binary stream (connect to the
// address and port, send the room id as a u32; the server answers
// TZqvLiveStreamHeader, then frames); the rest is the room as the recording
// server's web service lists it.
struct TLiveRoomInfo
{
    u32 dwRoomId;              // 0: the binary stream's room id
    u32 dwStreamIp;            // 4: network byte order
    u32 dwStreamPort;          // 8
    char achE164[68];          // 12: the broadcast conference's number
    u8 abyReserved[136 - 80];
    s32 nState;                // 136
    s32 nRoomNo;               // 140: the room's number, unique per room
    char achName[140];         // 144: UTF-8
    char achPath[260];         // 284: the room description's path; kept only when not empty
};
static_assert(sizeof(TLiveRoomInfo) == 544 && offsetof(TLiveRoomInfo, nState) == 136 &&
                  offsetof(TLiveRoomInfo, nRoomNo) == 140 && offsetof(TLiveRoomInfo, achName) == 144 &&
                  offsetof(TLiveRoomInfo, achPath) == 284 && offsetof(TLiveRoomInfo, dwStreamPort) == 8 &&
                  offsetof(TLiveRoomInfo, achE164) == 12,
              "live room");

// The live stream: the header once, then per frame TZqvLiveStreamFrame and
// dwBytes of 24-bit top-down BGR pixels (width x height x 3).
#define ZQVMT_LIVE_STREAM_MAGIC 0x564C515Au   // "ZQLV"
#define ZQVMT_LIVE_FRAME_MAGIC 0x4D415246u    // "FRAM"
struct TZqvLiveStreamHeader
{
    u32 dwMagic;
    u32 dwRoomId;
    u32 dwWidth;
    u32 dwHeight;
    u32 dwFramesPerSecond;
};
static_assert(sizeof(TZqvLiveStreamHeader) == 20, "live stream header");
struct TZqvLiveStreamFrame
{
    u32 dwMagic;
    u32 dwFrame;               // counted from the room's start
    u32 dwBytes;
};
static_assert(sizeof(TZqvLiveStreamFrame) == 12, "live stream frame");

struct TVodRoomInfo
{
    uint64_t qwStartTime;        // 0: seconds since 1970
    char achName[140];         // 8: UTF-8
    char achDescription[256];  // 148: UTF-8
    char achSecondText[256];   // 404: UTF-8
    u32 dwDuration;            // 660: seconds
    s32 nVodNo;                // 664: the room's number, unique per room
    u32 dwReserved;
    char achPath[132];         // 672: the room description's path; kept only when not empty
};
static_assert(sizeof(TVodRoomInfo) == 804 && offsetof(TVodRoomInfo, achName) == 8 &&
                  offsetof(TVodRoomInfo, achDescription) == 148 && offsetof(TVodRoomInfo, nVodNo) == 664 &&
                  offsetof(TVodRoomInfo, achPath) == 672,
              "VOD room");

struct TVodProgramInfo
{
    u32 adwReserved[3];
    s32 nVodNo;                // 12: the programme's VOD room; kept only when not 0
    char achLabel[132];        // 16: UTF-8
    u8 abyReserved[680 - 148];
};
static_assert(sizeof(TVodProgramInfo) == 680 && offsetof(TVodProgramInfo, nVodNo) == 12, "VOD programme");

#define ZQVMT_LIVE_BATCH 50
#define ZQVMT_VOD_ROOM_BATCH 10
#define ZQVMT_VOD_PRG_BATCH 20
struct TLiveRoomBatch
{
    TLiveRoomInfo at[ZQVMT_LIVE_BATCH];
    u32 dwCount;               // 27,200
};
static_assert(sizeof(TLiveRoomBatch) == 27204 && offsetof(TLiveRoomBatch, dwCount) == 27200, "live-room batch");
struct TVodRoomBatch
{
    u32 dwError;
    TVodRoomInfo at[ZQVMT_VOD_ROOM_BATCH];
    u32 dwCount;
};
static_assert(sizeof(TVodRoomBatch) == 8048, "VOD-room batch");
struct TVodProgramBatch
{
    u32 dwError;
    TVodProgramInfo at[ZQVMT_VOD_PRG_BATCH];
    u32 dwCount;
};
static_assert(sizeof(TVodProgramBatch) == 13608, "programme batch");

#define ZQVMT_SSO_TOKEN_LEN 131

#pragma pack(pop)
