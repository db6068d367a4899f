/*
 * Passes text to TarskPrintf; null or empty text prints nothing at all.
 */
#include "log/LogConsole.h"

#include "Tarsk.h"

void VerAdeConsolePrint(const char* text)
{
    if (!text || !*text)
        return;
    TarskPrintf(TRUE, FALSE, "%s", text);
}
