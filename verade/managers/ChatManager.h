// ChatManager: turns the chat module's events into UI notifications for the notify
// window of kind VERADE_WND_CHAT. Each id has a poster that sends exactly that id.
#pragma once

#include "core/FeatureManager.h"

class ChatManager : public CFeatureManager
{
public:
    ChatManager();
    ~ChatManager() override;
    void RegisterHandlers() override;

private:
    template <unsigned short ID>
    void Post(WPARAM wParam, LPARAM lParam)
    {
        NotifyUI(ID, wParam, lParam);
    }
};
