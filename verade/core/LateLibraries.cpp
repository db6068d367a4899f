// The library's delay-loaded libraries come from its own folder.
#include "LateLoad.h"

LATE_LOAD_HOOK;
