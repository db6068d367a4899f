#pragma once
// minizip's file functions over wide Windows paths. Its iowin32.h still
// spells prototypes with zlib's old OF() macro, which newer zlib dropped.
#include <minizip/ioapi.h>
#ifndef OF
#define OF(args) args
#endif
#include <minizip/iowin32.h>
