#pragma once
#include "callmeeting/MemberEntry.h"

// The program's host of the member entry, over the middleware.
IMemberEntryHost& ProgramMemberEntryHost();
