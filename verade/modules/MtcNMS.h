// CMtcNMS: the network-management module. It logs the terminal in and out of
// the NMS for the login manager, runs bandwidth detections, reports crash
// logs and device performance, and answers the NMS's log package requests
// with the log packer.
#pragma once

#include "IMtcNMS.h"

class CMtcNMS : public IMtcNMS
{
public:
    CMtcNMS();
    ~CMtcNMS() override;

    uint32_t AgentCrashLogReportCmd(const TZqvCrashLogReport* ptReport) override;
    uint16_t AsynDetectBandwidth() override;
    uint32_t LoginNmsServerCmd(const TZqvNmsSvrCfg* ptCfg) override;
    uint32_t LogoutNmsServerCmd() override;
    int IsBandwidthDetectOk() override { return m_bBandwidthOk; }
    const TZqvBandwidthResult* GetBandwidthDetectResult() override { return &m_tBandwidth; }
    uint32_t AgentStartUploadLogReq() override;
    uint32_t AgentPackFileStateReq(const TZqvPackFileState* ptState) override;
    uint32_t AgentReportDevicePerformance(const TZqvDevicePerformance* ptPerf) override;

    int IsLogPacking() const { return m_bLogPacking; }

private:
    void OnNmsRegResult(void* p1, void* p2);
    void OnBandwidthDetectRsltNtf(void* p1, void* p2);
    void OnNMSLogoutNtf(void* p1, void* p2);
    void OnPackLogReq(void* p1, void* p2);
    void OnPackFileNtf(void* p1, void* p2);
    void OnSetDevicePerformanceNtf(void* p1, void* p2);
    void OnLogPacked(void* p1, void* p2);

    int m_bBandwidthOk;
    int m_bLogPacking;
    TZqvBandwidthResult m_tBandwidth;
};
