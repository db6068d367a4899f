// LiveManager: turns the live module's events into UI notifications for the notify
// window of kind VERADE_WND_LIVE. Its ids join the table as the features are built.
#pragma once

#include "core/FeatureManager.h"

class LiveManager : public CFeatureManager
{
public:
    LiveManager();
    ~LiveManager() override;
    void RegisterHandlers() override;
};
