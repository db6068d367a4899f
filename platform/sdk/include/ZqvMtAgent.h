// Network-management agent of the terminal SDK: the NMS login, bandwidth
// detection, device performance, crash-log report and the log package the
// NMS asks for. Answers arrive later through the notify callback.
#pragma once

#include <stddef.h>
#include "ZqvMtDefs.h"
#include "ZqvMtNms.h"

#pragma pack(push, 1)

// The network test server; the bandwidth check goes to dwIp.
struct TZqvNtsAdrCfg
{
    char achDomain[132];   // UTF-8
    u32 dwIp;              // 132, network byte order
    u32 dwReserved;
};
static_assert(sizeof(TZqvNtsAdrCfg) == 140, "network test server configuration is 140 bytes");
static_assert(offsetof(TZqvNtsAdrCfg, dwIp) == 132, "address at 132");

// Result of a bandwidth check (rates in kbit/s).
struct TZqvBandwidthResult
{
    u32 dwType;            // 0: success
    u32 dwUpRate;
    u32 dwReserved1;
    u32 dwDownRate;
    u32 dwReserved2;
};
static_assert(sizeof(TZqvBandwidthResult) == 20, "bandwidth result is five words");

struct TZqvCrashLogReport
{
    char achPath[5122];    // UTF-8, every backslash doubled
    char achVersion[65];
    char achTime[65];      // "%Y-%m-%d/%H:%M:%S"
};
static_assert(sizeof(TZqvCrashLogReport) == 5252, "crash-log report is 5252 bytes");
static_assert(offsetof(TZqvCrashLogReport, achVersion) == 5122, "version at 5122");
static_assert(offsetof(TZqvCrashLogReport, achTime) == 5187, "time at 5187");

// One audio endpoint of the device report: its friendly name (UTF-8, at most
// 65 bytes with the terminator) and 1 when it comes from the active list.
struct TZqvDevicePerfEntry
{
    char achName[68];
    s32 nActive;
};
static_assert(sizeof(TZqvDevicePerfEntry) == 72, "device entry is 72 bytes");

#define ZQVMT_DEVICE_PERF_ENTRIES 5

// The counts are all endpoints of the flow; at most five are listed.
struct TZqvDevicePerformance
{
    u32 dwCpuUsage;
    u32 dwMicCount;
    TZqvDevicePerfEntry atMic[ZQVMT_DEVICE_PERF_ENTRIES];
    u32 dwSpeakerCount;    // 368
    TZqvDevicePerfEntry atSpeaker[ZQVMT_DEVICE_PERF_ENTRIES];
};
static_assert(sizeof(TZqvDevicePerformance) == 732, "device performance record is 732 bytes");
static_assert(offsetof(TZqvDevicePerformance, atMic) == 8, "microphones at 8");
static_assert(offsetof(TZqvDevicePerformance, dwSpeakerCount) == 368, "speaker count at 368");
static_assert(offsetof(TZqvDevicePerformance, atSpeaker) == 372, "speakers at 372");

struct TZqvPackLogInfo
{
    char achFileName[65];  // "log.zip", UTF-8
    char achFolder[129];   // data folder + "log\", UTF-8
};
static_assert(sizeof(TZqvPackLogInfo) == 194, "log package information is 194 bytes");

// State 2: the archive could not be built.
struct TZqvPackFileState
{
    u32 dwState;
    u32 dwReserved;
};
static_assert(sizeof(TZqvPackFileState) == 8, "pack state is two words");

#pragma pack(pop)

#define ZQVMT_PACK_STATE_FAILED 2

// Events. NMS registration: body 1 a u32 result, 0 = refused.
#define EV_ZQVMT_NMS_REG_RESULT          1400
#define EV_ZQVMT_NMS_LOGOUT_NTF          1401   // the NMS dropped the terminal
#define EV_ZQVMT_BANDWIDTH_CHECK_RESULT  1052   // body 1: TZqvBandwidthResult
#define EV_ZQVMT_AGENT_PACK_FILE_NTF     1504   // the NMS has the package
#define EV_ZQVMT_AGENT_PACK_LOG_REQ      1505   // the NMS asks for the logs
#define EV_ZQVMT_AGENT_DEVICE_PERF_REQ   1506   // the NMS asks for the device performance

ORVASH_API u32 ZqvMt_LoginNmsServerCmd(TZqvNmsSvrCfg tCfg, u32 dwSession);
ORVASH_API u32 ZqvMt_LogoutNmsServerCmd(u32 dwSession);
ORVASH_API u32 ZqvMt_CFGGetNTSAdrCfg(TZqvNtsAdrCfg* ptCfg, u32 dwSession);
FALVRI_API u32 ZqvMt_DTBandwidthCheckCmd(u32 dwIp, u32 dwSession);
ORVASH_API u32 ZqvMt_AgentCrashLogReportCmd(const TZqvCrashLogReport* ptReport, u32 dwSession);
ORVASH_API u32 ZqvMt_AgentReportDevicePerformanceReq(const TZqvDevicePerformance* ptPerf, u32 dwSession);
ORVASH_API u32 ZqvMt_AgentSetPackLogInfoCmd(const TZqvPackLogInfo* ptInfo, u32 dwSession);
ORVASH_API u32 ZqvMt_AgentStartUploadLogReq(u32 dwSession);
ORVASH_API u32 ZqvMt_AgentPackFileStateReq(const TZqvPackFileState* ptState, u32 dwSession);
