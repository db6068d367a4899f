// UpdManager: posts the update module's notifications to the notify window of
// kind VERADE_WND_UPDATE, after clearing the module's flags or cancelling the
// upgrade as each one asks. Unlike the other managers' ids, these reach the
// window only, never the callback, and asynchronously.
#pragma once

#include "core/FeatureManager.h"

class UpdManager : public CFeatureManager
{
public:
    UpdManager();
    ~UpdManager() override;
    void RegisterHandlers() override;

private:
    void OnSusDisconnected(WPARAM wParam, LPARAM lParam);
    void OnSusConnectFail(WPARAM wParam, LPARAM lParam);
    void OnSusNewVersion(WPARAM wParam, LPARAM lParam);
    void OnSusNoNewVersion(WPARAM wParam, LPARAM lParam);
    void OnSusDownloadProgress(WPARAM wParam, LPARAM lParam);
    void OnSusDownloadDone(WPARAM wParam, LPARAM lParam);
    void OnSusDownloadFail(WPARAM wParam, LPARAM lParam);
    // Clears the running flags (bDownloading: also the download flag), then cancels when asked.
    void Finish(bool bDownloading, bool bCancel);
};
