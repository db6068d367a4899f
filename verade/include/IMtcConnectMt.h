// IMtcConnectMt: the terminal connection module's interface. It has no
// feature operations: slot 0 is the destructor and slot 1
// CDispEvent::OnEvent; the host never frees the module.
#pragma once

#include "DispEvent.h"

class IMtcConnectMt : public CDispEvent
{
public:
};
