// WhiteBoardManager: passes the data-conference module's UI notifications on
// to the notify window of kind VERADE_WND_WHITEBOARD (the whiteboard engine's
// dispatch window), each under its own number with its parameters unchanged.
#pragma once

#include <cstddef>
#include <utility>
#include "core/FeatureManager.h"

class WhiteBoardManager : public CFeatureManager
{
public:
    WhiteBoardManager();
    ~WhiteBoardManager() override;
    void RegisterHandlers() override;

    // The ids it takes, in order.
    static const unsigned short* Ids(size_t& nCount);

private:
    template <unsigned short ID>
    void Post(WPARAM wParam, LPARAM lParam)
    {
        NotifyUI(ID, wParam, lParam);
    }
    template <size_t... I>
    void RegisterAll(std::index_sequence<I...>);
};
