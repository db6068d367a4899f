// ContactManager: turns the contact module's events into UI notifications for the notify
// window of kind VERADE_WND_CONTACT. Its ids join the table as the features are built.
#pragma once

#include "core/FeatureManager.h"

class ContactManager : public CFeatureManager
{
public:
    ContactManager();
    ~ContactManager() override;
    void RegisterHandlers() override;

private:
    // The ids the contact module's roster, presence and recent contacts send.
    void RegisterContactIds();
    // The own account's label and every user's portrait address follow the
    // account information before the main program hears of it.
    void PostAccountInfo(WPARAM wParam, LPARAM lParam);
    template <unsigned short ID>
    void Post(WPARAM wParam, LPARAM lParam)
    {
        NotifyUI(ID, wParam, lParam);
    }
};
