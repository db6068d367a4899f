#pragma once
// The outside libraries that each own one tool window of the main program:
// loaded when first used, reached by export ordinal.
#include <windows.h>

#include "UIString.h"

// Export ordinals the main program calls.
enum
{
    MIRVO_SHOW_SERVER_CONFIG = 2,
    MIRVO_DESTROY_SERVER_CONFIG = 4,
    MIRVO_SHOW_CONFIG = 5,
    MIRVO_HIDE_CONFIG = 6,
    MIRVO_DESTROY_CONFIG = 7,
    MIRVO_UPDATE_CONFIG_STATE = 9,
    PROBITA_SHOW_DIAGNOSE = 3,
    PROBITA_DESTROY_DIAGNOSE = 11,
    PROBITA_HIDE_DIAGNOSE = 15,
    TALLUX_SHOW_STATISTIC = 1,
    TALLUX_HIDE_STATISTIC = 2,
    TALLUX_DESTROY_STATISTIC = 3,
};

class CToolLibrary
{
public:
    static CToolLibrary& Settings();    // mirvo.dll
    static CToolLibrary& Diagnosis();   // probita.dll
    static CToolLibrary& Statistics();  // tallux.dll

    explicit CToolLibrary(const wchar_t* pszFileName);

    // Loads the library from the program folder on first use; null when it
    // is missing. The library stays loaded: its windows may still stand.
    HMODULE Load();
    // The same from another folder (ending in a backslash).
    HMODULE LoadFrom(const CUIString& strFolder);
    // The export, or null when the library is not loaded or lacks it.
    FARPROC Export(int nOrdinal) const;
    // Calls an export without arguments when the library is loaded; a
    // library never loaded has no window to act on. True when it ran.
    bool CallIfLoaded(int nOrdinal) const;

private:
    CToolLibrary(const CToolLibrary&) = delete;
    CToolLibrary& operator=(const CToolLibrary&) = delete;

    const wchar_t* m_pszFileName;
    HMODULE m_hModule;
};
