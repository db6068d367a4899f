// CMonitor: the video-window module. Its feature operations and SDK event
// handlers join its handler table as the features are built.
#pragma once

#include <stdint.h>
#include <vector>
#include "IMtcMonitor.h"
#include "ZqvMtConfTypes.h"

class CMonitor : public IMtcMonitor
{
public:
    CMonitor();
    ~CMonitor() override;

    // 1 while the conference forbids this terminal's video.
    int IsVideoForbidden() const { return m_bVideoForbidden; }

    // Asks the SDK for the assistant stream's send and receive states.
    uint32_t GetAssSndVidStatusReq();
    uint32_t GetAssRcvVidStatusReq();
    // The SDK's channel entries, read at once.
    std::vector<TMtChanInfo> GetChanInfo();
    // The dual-stream sender; none until the assistant stream is built.
    TMtLabel GetDualSender() const { return TMtLabel{0, 0}; }

protected:
    int m_bVideoForbidden;
};
