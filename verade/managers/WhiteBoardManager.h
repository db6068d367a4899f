// WhiteBoardManager: turns the whiteboard module's events into UI notifications for the notify
// window of kind VERADE_WND_WHITEBOARD. Its ids join the table as the features are built.
#pragma once

#include "core/FeatureManager.h"

class WhiteBoardManager : public CFeatureManager
{
public:
    WhiteBoardManager();
    ~WhiteBoardManager() override;
    void RegisterHandlers() override;
};
