// UpdManager: turns the update module's events into UI notifications for the notify
// window of kind VERADE_WND_UPDATE. Its ids join the table as the features are built.
#pragma once

#include "core/FeatureManager.h"

class UpdManager : public CFeatureManager
{
public:
    UpdManager();
    ~UpdManager() override;
    void RegisterHandlers() override;
};
