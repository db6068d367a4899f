#pragma once
#include "callmeeting/CallMeetingLogic.h"

// The program's host of the call-meeting logic, over the middleware.
ICallMeetingHost& ProgramCallMeetingHost();
