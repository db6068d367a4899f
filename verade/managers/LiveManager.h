// LiveManager: sends the live module's notifications (12121 to 12127) to the
// notify window of kind VERADE_WND_LIVE; a VRS login that grants live and VOD
// tells the login state machine first.
#pragma once

#include "core/FeatureManager.h"

class LiveManager : public CFeatureManager
{
public:
    LiveManager();
    ~LiveManager() override;
    void RegisterHandlers() override;

private:
    void OnLoginSuccess(WPARAM wParam, LPARAM lParam);
    template <unsigned short ID>
    void Post(WPARAM wParam, LPARAM lParam)
    {
        NotifyUI(ID, wParam, lParam);
    }
};
