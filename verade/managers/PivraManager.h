// PivraManager: passes the access-server module's notifications on to the
// notify window of kind VERADE_WND_PLATFORM, parameters unchanged. An accepted
// password change reaches the login manager first.
#pragma once

#include "core/FeatureManager.h"

class PivraManager : public CFeatureManager
{
public:
    PivraManager();
    ~PivraManager() override;
    void RegisterHandlers() override;
    int SendMsg(unsigned short wId, WPARAM wParam, LPARAM lParam) override;

private:
    void OnPlatformMsg(WPARAM wParam, LPARAM lParam);

    unsigned short m_wCurrentId = 0;
};
