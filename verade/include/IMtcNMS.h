// IMtcNMS: the network management module's interface, in slot order. Slot 0 is the destructor and
// slot 1 CDispEvent::OnEvent; the host calls neither and never frees the module.
#pragma once

#include <stdint.h>

#include "DispEvent.h"
#include "ZqvMtAgent.h"

class IMtcNMS : public CDispEvent
{
public:
    virtual uint32_t AgentCrashLogReportCmd(const TZqvCrashLogReport* ptReport) = 0;        // slot 2
    // The result arrives later as UI id 12367 (MTC_UI_UP_DOWN_RATE) on notify windows 4 and 9.
    virtual uint16_t AsynDetectBandwidth() = 0;                                              // slot 3
    virtual uint32_t LoginNmsServerCmd(const TZqvNmsSvrCfg* ptCfg) = 0;                      // slot 4
    virtual uint32_t LogoutNmsServerCmd() = 0;                                               // slot 5
    virtual int IsBandwidthDetectOk() = 0;                                                   // slot 6
    // The last detection result, valid as long as the module lives.
    virtual const TZqvBandwidthResult* GetBandwidthDetectResult() = 0;                       // slot 7
    virtual uint32_t AgentStartUploadLogReq() = 0;                                           // slot 8
    virtual uint32_t AgentPackFileStateReq(const TZqvPackFileState* ptState) = 0;            // slot 9
    virtual uint32_t AgentReportDevicePerformance(const TZqvDevicePerformance* ptPerf) = 0;  // slot 10
};
