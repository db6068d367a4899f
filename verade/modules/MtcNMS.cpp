/*
 * Passes network-management requests to the SDK and turns the SDK's events into UI messages, with
 * handlers registered in the constructor. A bandwidth check is started here and its result arrives
 * later as an event, which is kept for the getters and may lower the call rate. A log request runs
 * through the packer thread, whose outcome comes back as VERADE_EVT_LOG_PACKED and leads to an
 * upload or a failure report. m_bLogPacking spans that whole path and keeps a second packing from
 * starting.
 */
#include "modules/MtcNMS.h"

#include <cstdio>
#include <cstring>
#include <cwchar>

#include "log/LogWriter.h"
#include "modules/ModuleHost.h"
#include "packlog/PackLog.h"
#include "system/DataDir.h"

namespace
{
const unsigned short MTC_UI_NMS_REG_NOTIFY = 12143;
const unsigned short MTC_UI_NMS_KEEPALIVE_RELOGIN = 12144;
const unsigned short MTC_UI_DEVICE_PERFORMANCE_REQ = 12153;
const unsigned short MTC_UI_UP_DOWN_RATE = 12367;
const int kFallbackRate = 768;

void PutUtf8(char* dst, size_t n, const wchar_t* src)
{
    // Zeroing first and offering n - 1 bytes keeps the last byte zero, so the field ends in a
    // terminator.
    memset(dst, 0, n);
    WideCharToMultiByte(CP_UTF8, 0, src, -1, dst, static_cast<int>(n - 1), nullptr, nullptr);
}
}

CMtcNMS::CMtcNMS() : m_bBandwidthOk(0), m_bLogPacking(0)
{
    memset(&m_tBandwidth, 0, sizeof(m_tBandwidth));
    Register(EV_ZQVMT_NMS_REG_RESULT, &CMtcNMS::OnNmsRegResult);
    Register(EV_ZQVMT_BANDWIDTH_CHECK_RESULT, &CMtcNMS::OnBandwidthDetectRsltNtf);
    Register(EV_ZQVMT_NMS_LOGOUT_NTF, &CMtcNMS::OnNMSLogoutNtf);
    Register(EV_ZQVMT_AGENT_PACK_LOG_REQ, &CMtcNMS::OnPackLogReq);
    Register(EV_ZQVMT_AGENT_PACK_FILE_NTF, &CMtcNMS::OnPackFileNtf);
    Register(EV_ZQVMT_AGENT_DEVICE_PERF_REQ, &CMtcNMS::OnSetDevicePerformanceNtf);
    Register(VERADE_EVT_LOG_PACKED, &CMtcNMS::OnLogPacked);
}

CMtcNMS::~CMtcNMS() {}

uint32_t CMtcNMS::AgentCrashLogReportCmd(const TZqvCrashLogReport* ptReport)
{
    return ZqvMt_AgentCrashLogReportCmd(ptReport, 1);
}

uint16_t CMtcNMS::AsynDetectBandwidth()
{
    WriteConfLog(L"CMtcNMS::AsynDetectBandwidth()带宽检测]");
    TZqvNtsAdrCfg cfg;
    // Zeroed so that dwIp has a defined value, 0, if the SDK fills in nothing.
    memset(&cfg, 0, sizeof(cfg));
    ZqvMt_CFGGetNTSAdrCfg(&cfg, 1);
    return static_cast<uint16_t>(ZqvMt_DTBandwidthCheckCmd(cfg.dwIp, 1));
}

uint32_t CMtcNMS::LoginNmsServerCmd(const TZqvNmsSvrCfg* ptCfg)
{
    if (!ptCfg)
        return 1;
    return ZqvMt_LoginNmsServerCmd(*ptCfg, 1);
}

uint32_t CMtcNMS::LogoutNmsServerCmd()
{
    return ZqvMt_LogoutNmsServerCmd(1);
}

uint32_t CMtcNMS::AgentStartUploadLogReq()
{
    return ZqvMt_AgentStartUploadLogReq(1);
}

uint32_t CMtcNMS::AgentPackFileStateReq(const TZqvPackFileState* ptState)
{
    // Reporting a state ends the current packing, so the next log request may start a new one.
    m_bLogPacking = 0;
    return ZqvMt_AgentPackFileStateReq(ptState, 1);
}

uint32_t CMtcNMS::AgentReportDevicePerformance(const TZqvDevicePerformance* ptPerf)
{
    if (ptPerf)
    {
        wchar_t sz[128];
        _snwprintf(sz, 127, L"CPU使用率:%d,麦克风数量:%d,扬声器数量:%d", static_cast<int>(ptPerf->dwCpuUsage),
                   static_cast<int>(ptPerf->dwMicCount), static_cast<int>(ptPerf->dwSpeakerCount));
        // _snwprintf writes no terminator when the text fills the buffer, so the last element is
        // set by hand.
        sz[127] = 0;
        WriteConfLog(sz);
    }
    return ZqvMt_AgentReportDevicePerformanceReq(ptPerf, 1);
}

void CMtcNMS::OnNmsRegResult(void* p1, void* p2)
{
    ModuleHost()->SendMsg(MTC_UI_NMS_REG_NOTIFY, reinterpret_cast<WPARAM>(p1), reinterpret_cast<LPARAM>(p2));
}

void CMtcNMS::OnBandwidthDetectRsltNtf(void* p1, void*)
{
    if (!p1)
        return;
    // The result is copied before it is announced: the message carries the address of the member,
    // which outlives the event body.
    memcpy(&m_tBandwidth, p1, sizeof(m_tBandwidth));
    m_bBandwidthOk = m_tBandwidth.dwType == 0 ? 1 : 0;
    IModuleHost* pHost = ModuleHost();
    pHost->SendMsg(MTC_UI_UP_DOWN_RATE, reinterpret_cast<WPARAM>(&m_tBandwidth), 0);
    wchar_t sz[96];
    _snwprintf(sz, 95, L"[CMtcNMS::OnBandwidthDetectRsltNtf]:带宽检测通知:%d", m_bBandwidthOk);
    sz[95] = 0;
    WriteConfLog(sz);
    // The fallback applies when automatic detection is on and the check failed; a rate chosen by
    // hand stays as it is.
    if (pHost->GetAutoDetectBandWidth() && !m_bBandwidthOk)
    {
        pHost->SetBandWidth(kFallbackRate);
        pHost->SetCallRateLevel(kFallbackRate);
    }
}

void CMtcNMS::OnNMSLogoutNtf(void* p1, void* p2)
{
    WriteConfLog(L"CMtcNMS::OnNMSLogoutNtf()注销NMS]");
    ModuleHost()->SendMsg(MTC_UI_NMS_KEEPALIVE_RELOGIN, reinterpret_cast<WPARAM>(p1), reinterpret_cast<LPARAM>(p2));
}

void CMtcNMS::OnPackLogReq(void*, void*)
{
    wchar_t dir[260] = {0};
    GetProductDataDir(dir, 260, L"Velmora");
    TZqvPackLogInfo info;
    memset(&info, 0, sizeof(info));
    strcpy(info.achFileName, "log.zip");
    PutUtf8(info.achFolder, sizeof(info.achFolder), (std::wstring(dir) + L"log\\").c_str());
    // The package name and folder are sent for each request, even when a packing is already
    // running.
    ZqvMt_AgentSetPackLogInfoCmd(&info, 1);
    if (m_bLogPacking)
        return;
    // Set before the thread starts; if the start fails, AgentPackFileStateReq clears it again
    // along with the failure report.
    m_bLogPacking = 1;
    if (!CPackLog::Instance().StartPackThread(ModuleHost()->GetDispatchWnd()))
    {
        TZqvPackFileState state = {ZQVMT_PACK_STATE_FAILED, 0};
        AgentPackFileStateReq(&state);
    }
}

void CMtcNMS::OnPackFileNtf(void*, void*)
{
    m_bLogPacking = 0;
}

void CMtcNMS::OnSetDevicePerformanceNtf(void*, void*)
{
    WriteConfLog(L"[CMtcNMS::OnSetDevicePerformanceNtf]:设备信息上报通知");
    ModuleHost()->SendMsg(MTC_UI_DEVICE_PERFORMANCE_REQ, 0, 0);
}

void CMtcNMS::OnLogPacked(void* p1, void*)
{
    // The packer's outcome, handed over by the dispatch window.
    if (reinterpret_cast<uintptr_t>(p1))
    {
        // The flag stays set during the upload, until OnPackFileNtf or a state report clears it.
        AgentStartUploadLogReq();
        return;
    }
    TZqvPackFileState state = {ZQVMT_PACK_STATE_FAILED, 0};
    AgentPackFileStateReq(&state);
}
