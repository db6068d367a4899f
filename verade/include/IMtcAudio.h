// IMtcAudio: the audio devices module's interface, in slot order. Slot 0 is the destructor and
// slot 1 CDispEvent::OnEvent; the host calls neither and never frees the module.
#pragma once

#include "DispEvent.h"

class IMtcAudio : public CDispEvent
{
public:
};
