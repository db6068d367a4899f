#pragma once
#include "StdString.h"

namespace LumoraCore {

// The library's daily log and its print switch.
class LUMORA_API CLumoraLogPrint {
public:
    static void SwitchPrint();
    // Appends one line "date time:ms message" in UTF-16 to the day's library log.
    static void __cdecl Log(LPCWSTR pstrFormat, ...);
    // The folder of the library's logs and traces, with a trailing backslash.
    static CStdString GetLogFolder();
    // Points logs and traces at another folder (empty: the default one again).
    static void SetLogFolder(LPCWSTR pstrFolder);
    // The library log of this run, empty until the first line.
    static CStdString GetLogFilePath();
    // Appends text to a UTF-16 file, starting a new file with a byte order mark.
    static bool AppendUtf16(LPCWSTR pstrPath, LPCWSTR pstrText);

    static bool s_bLogPirntOn;
};

}  // namespace LumoraCore
