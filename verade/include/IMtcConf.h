// IMtcConf: the calls and conferences module's interface, in slot order. Slot 0 is the destructor and
// slot 1 CDispEvent::OnEvent; the host calls neither and never frees the module.
#pragma once

#include "DispEvent.h"

class IMtcConf : public CDispEvent
{
public:
    // slot 2: starts the wait for the protocol stack (at most 2 seconds).
    virtual void StartStackTimer() = 0;
};
