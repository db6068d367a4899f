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
