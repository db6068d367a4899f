// ConfManager: forwards the UI notifications of calls, conferences, dual
// stream and camera to the notify window of kind VERADE_WND_CONF (a few to the
// session window), and decides for an incoming call whether it reaches the
// user, is refused or is answered.
#pragma once

#include "core/FeatureManager.h"

class ConfManager : public CFeatureManager
{
public:
    ConfManager();
    ~ConfManager() override;
    void RegisterHandlers() override;

    // Whether a screen saver runs; tests put their own answer in (null: Windows').
    typedef int (*PFN_ScreenSaverProbe)();
    static void SetScreenSaverProbe(PFN_ScreenSaverProbe pfnProbe);

private:
    template <unsigned short ID>
    void Post(WPARAM wParam, LPARAM lParam)
    {
        NotifyUI(ID, wParam, lParam);
    }
    template <unsigned short ID>
    void PostSession(WPARAM wParam, LPARAM lParam);
    template <unsigned short ID>
    void PostCallbackOnly(WPARAM wParam, LPARAM lParam)
    {
        Notify(nullptr, ID, wParam, lParam);
    }
    template <unsigned short ID>
    void PostInConf(WPARAM wParam, LPARAM lParam);

    void OnCalled(WPARAM wParam, LPARAM lParam);
    void OnCalling(WPARAM wParam, LPARAM lParam);
    void OnCallingCanceled(WPARAM wParam, LPARAM lParam);
    void OnP2PStarted(WPARAM wParam, LPARAM lParam);
    void OnP2PEnded(WPARAM wParam, LPARAM lParam);
    void OnChangeConfState(WPARAM wParam, LPARAM lParam);
    void OnConfStarted(WPARAM wParam, LPARAM lParam);
    void OnLeaveConf(WPARAM wParam, LPARAM lParam);
    void OnModifyTemplateOk(WPARAM wParam, LPARAM lParam);
    void OnModifyTemplateFail(WPARAM wParam, LPARAM lParam);
    void OnSaveTemplateOk(WPARAM wParam, LPARAM lParam);
    void OnSaveTemplateFail(WPARAM wParam, LPARAM lParam);
};
