// ConfigManager: routes the configuration and device notifications to the
// notify window of kind 1 (and, in callback mode, to the callback).
#pragma once

#include "core/FeatureManager.h"

class ConfigManager : public CFeatureManager
{
public:
    ConfigManager();
    ~ConfigManager() override;

    void RegisterHandlers() override;

private:
    template <unsigned short ID>
    void Post(WPARAM wParam, LPARAM lParam)
    {
        NotifyUI(ID, wParam, lParam);
    }
};
