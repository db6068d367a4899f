// Network-management agent commands of the base module.
#include <cstdio>
#include <cstring>
#include "ZqvMtAgent.h"
#include "SimForward.h"

// Most commands here only shape a log text and a record and leave the rest to SimForward, passing
// null and 0 for whatever a command lacks. The NTS address getter instead calls the core and the
// login service itself, because it has to hand over the caller's structure for the answer. The
// login configuration arrives by value, so the record points at this call's own copy.
ORVASH_API u32 ZqvMt_LoginNmsServerCmd(TZqvNmsSvrCfg tCfg, u32)
{
    char ip[20];
    return SimForward(__func__, SimIpText(tCfg.dwIp, ip, sizeof(ip)), &tCfg, sizeof(tCfg), false);
}

ORVASH_API u32 ZqvMt_LogoutNmsServerCmd(u32)
{
    return SimForward(__func__, nullptr, nullptr, 0, false);
}

ORVASH_API u32 ZqvMt_CFGGetNTSAdrCfg(TZqvNtsAdrCfg* ptCfg, u32)
{
    // Refused before the core is called, so a null pointer leaves no entry in the call record.
    if (!ptCfg)
        return 1;
    // Cleared before the core is asked, so a refused call leaves zeros and not the caller's old
    // contents.
    memset(ptCfg, 0, sizeof(*ptCfg));
    u32 dwResult = ZqvSimCore_OnCall(__func__, nullptr, nullptr, 0);
    // The core got no record; the service gets the caller's own structure, so whatever it writes
    // there is the answer.
    if (dwResult == ZQVMT_OK)
        ZqvSimLogin_OnCall(__func__, ptCfg, sizeof(*ptCfg));
    return dwResult;
}

ORVASH_API u32 ZqvMt_AgentCrashLogReportCmd(const TZqvCrashLogReport* ptReport, u32)
{
    // The report's time serves as the log text; a null report gives a null text and a length of 0.
    return SimForward(__func__, ptReport ? ptReport->achTime : nullptr, ptReport, ptReport ? sizeof(*ptReport) : 0,
                      false);
}

ORVASH_API u32 ZqvMt_AgentReportDevicePerformanceReq(const TZqvDevicePerformance* ptPerf, u32)
{
    char args[32] = "";
    if (ptPerf)
        snprintf(args, sizeof(args), "%u", ptPerf->dwCpuUsage);
    return SimForward(__func__, args, ptPerf, ptPerf ? sizeof(*ptPerf) : 0, false);
}

ORVASH_API u32 ZqvMt_AgentSetPackLogInfoCmd(const TZqvPackLogInfo* ptInfo, u32)
{
    char args[80] = "";
    if (ptInfo)
        snprintf(args, sizeof(args), "%.64s", ptInfo->achFileName);
    return SimForward(__func__, args, ptInfo, ptInfo ? sizeof(*ptInfo) : 0, false);
}

ORVASH_API u32 ZqvMt_AgentStartUploadLogReq(u32)
{
    return SimForward(__func__, nullptr, nullptr, 0, false);
}

ORVASH_API u32 ZqvMt_AgentPackFileStateReq(const TZqvPackFileState* ptState, u32)
{
    char args[16] = "";
    if (ptState)
        snprintf(args, sizeof(args), "%u", ptState->dwState);
    return SimForward(__func__, args, ptState, ptState ? sizeof(*ptState) : 0, false);
}
