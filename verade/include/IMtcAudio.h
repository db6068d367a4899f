// IMtcAudio: the audio devices module's interface, in slot order. Slot 0 is the destructor and
// slot 1 CDispEvent::OnEvent; the host calls neither and never frees the module.
#pragma once

#include "DispEvent.h"

class IMtcAudio : public CDispEvent
{
public:
    // slot 2: asks the SDK for the current wave-in device and the wave-in list.
    virtual int AudGetWaveInDevListCmd() = 0;
    // slot 3: the same for wave-out.
    virtual int AudGetWaveOutDevListCmd() = 0;
};
