// RecordManager: sends the recording module's notifications (12156 to 12161,
// disk space and cloud recording) to the notify window of kind VERADE_WND_SESSION.
#pragma once

#include "core/FeatureManager.h"

class RecordManager : public CFeatureManager
{
public:
    RecordManager();
    ~RecordManager() override;
    void RegisterHandlers() override;

private:
    template <unsigned short ID>
    void Post(WPARAM wParam, LPARAM lParam)
    {
        NotifyUI(ID, wParam, lParam);
    }
};
