// CMonitor: the video-window module. Its feature operations and SDK event
// handlers join its handler table as the features are built.
#pragma once

#include "IMtcMonitor.h"

class CMonitor : public IMtcMonitor
{
public:
    CMonitor();
    ~CMonitor() override;

    // 1 while the conference forbids this terminal's video.
    int IsVideoForbidden() const { return m_bVideoForbidden; }

protected:
    int m_bVideoForbidden;
};
