// PivraManager: turns the access-server module's events into UI notifications for the notify
// window of kind VERADE_WND_PLATFORM. Its ids join the table as the features are built.
#pragma once

#include "core/FeatureManager.h"

class PivraManager : public CFeatureManager
{
public:
    PivraManager();
    ~PivraManager() override;
    void RegisterHandlers() override;
};
