// The call logic's operations whose windows are not built yet: each notes its
// call so that what the receiver asked of them can be read back.
#include "conference/ConfLogic.h"

#include "log/StandInLog.h"

void CConfLogic::MtChanged(WPARAM, LPARAM) { NoteStandInCall("CConfLogic::MtChanged"); }
