#pragma once
#include "callmeeting/CallMeetingLogic.h"

// The program's host of the call-meeting logic, over the middleware.
ICallMeetingHost& ProgramCallMeetingHost();

// Presence by jid from the contact module, asking the server when not cached.
TContactState ProgramContactState(const char* pszJid);
