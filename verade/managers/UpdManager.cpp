/*
 * Translates update events into posted UI messages. Events that end a check or a download go
 * through Finish first, so the update module's state is already reset when the message is posted;
 * the others are posted alone.
 */
#include "UpdManager.h"

#include "VerAdeMsg.h"
#include "modules/ModuleHost.h"
#include "modules/UpdCtrl.h"

UpdManager::UpdManager() : CFeatureManager(VERADE_WND_UPDATE)
{
    RegisterHandlers();
}

UpdManager::~UpdManager()
{
    ClearHandlers();
}

void UpdManager::RegisterHandlers()
{
    Register(MTC_UI_SUS_DISCONNECTED, &UpdManager::OnSusDisconnected);
    Register(MTC_UI_SUS_CONNECT_FAIL, &UpdManager::OnSusConnectFail);
    Register(MTC_UI_SUS_NEW_VERSION, &UpdManager::OnSusNewVersion);
    Register(MTC_UI_SUS_NO_NEW_VERSION, &UpdManager::OnSusNoNewVersion);
    Register(MTC_UI_SUS_DOWNLOAD_PROGRESS, &UpdManager::OnSusDownloadProgress);
    Register(MTC_UI_SUS_DOWNLOAD_DONE, &UpdManager::OnSusDownloadDone);
    Register(MTC_UI_SUS_DOWNLOAD_FAIL, &UpdManager::OnSusDownloadFail);
}

// Both checking flags are cleared on every call that finds the module. Without an update module
// nothing is reset, yet the callers still post their message.
void UpdManager::Finish(bool bDownloading, bool bCancel)
{
    CUpdCtrl* pUpd = ModuleHost()->GetUpdCtrl();
    if (!pUpd)
        return;
    pUpd->SetAutoVerChecking(0);
    pUpd->SetVerChecking(0);
    if (bDownloading)
        pUpd->SetUpdateDownloading(0);
    // Comes after the flags are cleared, so the module no longer counts as checking when the
    // cancel runs.
    if (bCancel)
        pUpd->CancelUpgrade();
}

void UpdManager::OnSusDisconnected(WPARAM wParam, LPARAM lParam)
{
    // Clears the download flag too, as a lost connection may come in mid-download, but does not
    // cancel the upgrade.
    Finish(true, false);
    PostUI(MTC_UI_SUS_DISCONNECTED, wParam, lParam);
}

void UpdManager::OnSusConnectFail(WPARAM wParam, LPARAM lParam)
{
    PostUI(MTC_UI_SUS_CONNECT_FAIL, wParam, lParam);
}

void UpdManager::OnSusNewVersion(WPARAM wParam, LPARAM lParam)
{
    PostUI(MTC_UI_SUS_NEW_VERSION, wParam, lParam);
}

void UpdManager::OnSusNoNewVersion(WPARAM wParam, LPARAM lParam)
{
    // Only a check has ended here, so the download flag is left as it is.
    Finish(false, true);
    PostUI(MTC_UI_SUS_NO_NEW_VERSION, wParam, lParam);
}

void UpdManager::OnSusDownloadProgress(WPARAM wParam, LPARAM lParam)
{
    PostUI(MTC_UI_SUS_DOWNLOAD_PROGRESS, wParam, lParam);
}

void UpdManager::OnSusDownloadDone(WPARAM wParam, LPARAM lParam)
{
    Finish(true, true);
    PostUI(MTC_UI_SUS_DOWNLOAD_DONE, wParam, lParam);
}

void UpdManager::OnSusDownloadFail(WPARAM wParam, LPARAM lParam)
{
    Finish(true, true);
    PostUI(MTC_UI_SUS_DOWNLOAD_FAIL, wParam, lParam);
}
