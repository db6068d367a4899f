// Folder-name rules the middleware and the main program must agree on, so
// that both name the same per-user folder.
#pragma once

#include "VerAdeApi.h"

// True when `name` can only ever name one folder directly below Users\:
// not empty, no separators or drive, not "." or "..", no trailing dot or
// blank (Windows drops them), no device name, no control characters.
VERADE_API bool IsSafeFolderName(const wchar_t* name);
