// Conference-stack, recall-dial and camera calls of the video-conference module.
#include "ZqvMtCfgApi.h"
#include "SimCfgCall.h"
#include "ZqvSimConf.h"

#include <cstring>

using namespace simcfg;

PELMAR_API u32 ZqvMt_ConfStackOnOff_Cmd(u32 bOn, u32)
{
    return SetWord(__func__, "ConfStackOn", bOn);
}

PELMAR_API u32 ZqvMt_ConfSetRecallDial(u32 dwValue, u32)
{
    return SetWord(__func__, "RecallDial", dwValue);
}

PELMAR_API u32 ZqvMt_ConfDetermineRecallDial(u32 dwValue, const char* pszUtf8Text, u32)
{
    char args[64];
    snprintf(args, sizeof(args), "%u %.32s", dwValue, pszUtf8Text ? pszUtf8Text : "");
    u32 dwResult = Call(__func__, args, pszUtf8Text, pszUtf8Text ? 32 : 0);
    if (dwResult == ZQVMT_OK && pszUtf8Text)
    {
        ZqvSim_SetConfig("RecallDialText", pszUtf8Text, 32);
        // The answer belongs to the conference server, which holds the dropped telephone.
        ZqvSimConf_OnCommand(__func__, dwValue, pszUtf8Text, static_cast<u32>(strnlen(pszUtf8Text, 32)));
    }
    return dwResult;
}

PELMAR_API u32 ZqvMt_VidCapCtrlCmd(u32 dwParam1, u32 dwParam2, u32 dwValue, u32)
{
    char args[48];
    snprintf(args, sizeof(args), "%u %u %u", dwParam1, dwParam2, dwValue);
    u32 dwResult = Call(__func__, args);
    if (dwResult == ZQVMT_OK)
    {
        ZqvSim_SetConfigWord("VidCapCtrl", dwValue);
        // The others of a call see the picture stop and come back.
        ZqvSimConf_OnCommand(__func__, dwValue, nullptr, 0);
    }
    return dwResult;
}
