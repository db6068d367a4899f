// CMonitor: the video windows module. Its feature operations and SDK event handlers join its
// handler table as the features are built.
#pragma once

#include "IMtcMonitor.h"

class CMonitor : public IMtcMonitor
{
public:
    CMonitor();
    ~CMonitor() override;
};
