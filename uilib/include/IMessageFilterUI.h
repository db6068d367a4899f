/*
 * Offers a window message to an object, which answers through bHandled.
 */
#pragma once
#include "LumoraDefs.h"

namespace LumoraCore {

class LUMORA_API IMessageFilterUI {
public:
    virtual LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) = 0;
};

}  // namespace LumoraCore
