// User-visible texts of the error codes the middleware reports, looked up in
// the program folder's error.ini.
#pragma once

#include "StdString.h"

// The text for a code: a "STRING_" value is translated into the current
// language, any other value is shown as it stands. A code the file does not
// list, or a missing file, gives an empty text.
LumoraCore::CStdString GetErrorText(int code);

// The same lookup in a given error.ini.
LumoraCore::CStdString GetErrorTextFrom(const wchar_t* iniPath, int code);
