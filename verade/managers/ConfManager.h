// ConfManager: turns the conference module's events into UI notifications for the notify
// window of kind VERADE_WND_CONF. Its ids join the table as the features are built.
#pragma once

#include "core/FeatureManager.h"

class ConfManager : public CFeatureManager
{
public:
    ConfManager();
    ~ConfManager() override;
    void RegisterHandlers() override;
};
