// Log writer shared by the middleware and the main program.
//
// WriteLogFunc formats one line (time stamp, process and thread ids, module
// tag, the caller's text, CR LF) and queues it with the full path of its file;
// it never touches the disk and never fails its caller. The queue is written
// by the library's writer thread, or at once by WriteLogBufferToDisk, which
// hosts call on exit and in their crash callback.
#pragma once

#include "UIString.h"
#include "VerAdeApi.h"

// Module numbers: which tag a line carries.
enum
{
    VERADE_LOG_MODULE_VERADE = 0,   // "[verade]"
    VERADE_LOG_MODULE_OVRAWND = 1,  // "[ovrawnd]"
    VERADE_LOG_MODULE_CONFIG = 2,   // "[config]"; any other number adds no tag
};

// Queues one line for the file at `path`. A null text is ignored.
VERADE_API void WriteLogFunc(const wchar_t* text, CUIString path, int module);

// Writes every waiting line to its file before returning. Always 0.
VERADE_API int WriteLogBufferToDisk();

// Number of lines waiting to be written.
VERADE_API int GetCurrentLogSize();
