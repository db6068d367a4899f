// Calls that reach a neighbour of the main window still in its least form:
// each is written to the ui log and kept in order, so that what a sequence
// asked of its neighbours can be read back.
#pragma once

#include <string>
#include <vector>

void NoteStandInCall(const char* pszName);
// The calls noted so far, oldest first; the record is emptied.
std::vector<std::string> TakeStandInCalls();
