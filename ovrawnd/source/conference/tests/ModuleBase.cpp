// The module base keeps its members inside the middleware; the stand-in modules of these tests need
// their own.
#include "DispEvent.h"

CDispEvent::CDispEvent() {}
CDispEvent::~CDispEvent() {}
int CDispEvent::OnEvent(uint32_t, void*, void*) { return 0; }
