/*
 * Reads the per-user registry switch afresh on every call, so a change applies to the next
 * command; a missing, non-DWORD or unreadable value counts as off.
 */
#include "console/ConsoleControl.h"

#include <windows.h>

#include "Tarsk.h"

bool IsConsoleControlOn()
{
    DWORD dwValue = 0, cb = sizeof(dwValue), dwType = 0;
    if (RegGetValueW(HKEY_CURRENT_USER, L"Software\\Velmora\\Console", L"Control", RRF_RT_REG_DWORD, &dwType,
                     &dwValue, &cb) != ERROR_SUCCESS)
        return false;
    return dwValue == 1;
}

int RefuseConsoleControl(const char* pszCommand)
{
    TarskPrintf(TRUE, FALSE, "\n[%s] console control is off for this user; nothing changed.\n", pszCommand);
    return -1;
}
