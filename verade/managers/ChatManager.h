// ChatManager: turns the chat module's events into UI notifications for the notify
// window of kind VERADE_WND_CHAT. Its ids join the table as the features are built.
#pragma once

#include "core/FeatureManager.h"

class ChatManager : public CFeatureManager
{
public:
    ChatManager();
    ~ChatManager() override;
    void RegisterHandlers() override;
};
