// Port diagnosis of the diagnostics module: the answer is raised later as
// the port-information event.
#include <memory>
#include "ZqvMtCfgApi.h"
#include "ZqvMtCfgEvent.h"
#include "SimCfgCall.h"

using namespace simcfg;

namespace
{
void AddEntry(TMtPortInfoList& tList, u32 dwType, const u32* pdwPorts, u8 byCount)
{
    TMtPortInfoEntry& tEntry = tList.atEntry[tList.byEntryCount++];
    tEntry.dwType = dwType;
    tEntry.byItemCount = byCount;
    for (u8 i = 0; i < byCount; ++i)
        tEntry.atItem[i].dwPort = pdwPorts[i];
}
}

FALVRI_API u32 ZqvMt_DiagnoseCallGetPortInfoReq(u32)
{
    u32 dwResult = Call(__func__);
    if (dwResult != ZQVMT_OK)
        return dwResult;
    // The terminal's listening ports, unless a test gave the platform others.
    std::unique_ptr<TMtPortInfoList> ptList(new TMtPortInfoList());
    TMtPortInfoList& tList = *ptList;
    if (ZqvSim_GetConfig("PortInfoList", &tList, sizeof(tList)) < 0)
    {
        const u32 s_adwSingle[][2] = {{4, 1720}, {5, 1719}, {6, 5060}, {7, 5061}, {8, 3337}, {12, 60001}, {11, 60002}};
        for (const auto& p : s_adwSingle)
            AddEntry(tList, p[0], &p[1], 1);
        const u32 s_adwMedia[] = {60100, 60102, 60104};
        AddEntry(tList, 0, s_adwMedia, 3);
    }
    ZqvSim_InjectEvent(EV_ZQVMT_PORT_INFO_RSP, &tList, sizeof(tList), nullptr, 0);
    return dwResult;
}
