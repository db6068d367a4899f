#pragma once
#include "INotifyUI.h"

// A notification's pSender is a detached copy of the control, without its
// manager, class or changes made through it; the control itself is pOrigSender.
inline LumoraCore::CControlUI* SenderOf(const LumoraCore::TNotifyUI& msg)
{
    return msg.pOrigSender ? msg.pOrigSender : msg.pSender;
}
