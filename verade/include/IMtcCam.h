// IMtcCam: the cameras module's interface, in slot order. Slot 0 is the destructor and
// slot 1 CDispEvent::OnEvent; the host calls neither and never frees the module.
#pragma once

#include "DispEvent.h"

class IMtcCam : public CDispEvent
{
public:
    // slot 2: asks the SDK for the capture device list.
    virtual int GetVidCapDevListCmd() = 0;
};
