// RecordManager: turns the recording module's events into UI notifications for the notify
// window of kind VERADE_WND_CONF. Its ids join the table as the features are built.
#pragma once

#include "core/FeatureManager.h"

class RecordManager : public CFeatureManager
{
public:
    RecordManager();
    ~RecordManager() override;
    void RegisterHandlers() override;
};
