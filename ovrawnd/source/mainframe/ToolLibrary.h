#pragma once
// The outside libraries that each own one tool window of the main program:
// loaded when first used, reached by export ordinal.
#include <windows.h>

#include "UIString.h"

// Export ordinals the main program calls.
enum
{
    MIRVO_SET_CONFIG_CALLBACK = 1,    // (void (*)(int type, int* value))
    MIRVO_SHOW_SERVER_CONFIG = 2,     // () -> HWND
    MIRVO_DESTROY_SERVER_CONFIG = 4,
    MIRVO_SHOW_CONFIG = 5,            // () -> HWND
    MIRVO_HIDE_CONFIG = 6,
    MIRVO_DESTROY_CONFIG = 7,
    MIRVO_OPEN_CONFIG_PAGE = 8,       // (int page) -> HWND
    MIRVO_UPDATE_CONFIG_STATE = 9,    // () repaints the settings window
    MIRVO_UPDATE_CONFIG_PAGE = 10,    // (int page)
    MIRVO_BRING_CONFIG_TO_TOP = 11,
    MIRVO_SET_OVRA_HWND = 12,         // (HWND main window)
    MIRVO_SHOW_CLEAR_FOLDER_DLG = 13,
    MIRVO_SET_MT_TYPE = 14,           // (int satellite)
    MIRVO_IS_CONFIG_PAGE_SHOW = 15,   // (int page) -> int
    MIRVO_BRING_SERV_CONFIG_TO_TOP = 16,
    PROBITA_SET_DIAGNOSE_CALLBACK = 1,  // (void (*)(int code, int* value))
    PROBITA_SHOW_DIAGNOSE = 3,        // () -> HWND
    PROBITA_DESTROY_DIAGNOSE = 11,
    PROBITA_HIDE_DIAGNOSE = 15,
    PROBITA_OPEN_DIAGNOSE_PAGE = 16,  // (int page) -> HWND
    PROBITA_UPDATE_DIAGNSE_INFO = 17, // (int kind: 1 microphones, 2 cameras, 3 speakers)
    TALLUX_SHOW_STATISTIC = 1,        // (HWND owner) -> HWND
    TALLUX_HIDE_STATISTIC = 2,
    TALLUX_DESTROY_STATISTIC = 3,
    TALLUX_RESET_STATIC = 4,
    TALLUX_UPDATE_NET_STATIC = 5,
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
    // True once Load or LoadFrom found the library.
    bool IsLoaded() const { return m_hModule != nullptr; }
    // The export, or null when the library is not loaded or lacks it.
    FARPROC Export(int nOrdinal) const;
    // Calls an export without arguments when the library is loaded; a
    // library never loaded has no window to act on. True when it ran.
    bool CallIfLoaded(int nOrdinal) const;

    // Loads the library when needed and calls the export with its arguments;
    // a missing library or export gives R() and a log line.
    template <class R, class... A>
    R Call(int nOrdinal, A... args)
    {
        typedef R (*PFN)(A...);
        Load();
        auto pfn = reinterpret_cast<PFN>(reinterpret_cast<void*>(Export(nOrdinal)));
        if (!pfn)
        {
            LogMissing(nOrdinal);
            return R();
        }
        return pfn(args...);
    }

private:
    void LogMissing(int nOrdinal) const;

public:

private:
    CToolLibrary(const CToolLibrary&) = delete;
    CToolLibrary& operator=(const CToolLibrary&) = delete;

    const wchar_t* m_pszFileName;
    HMODULE m_hModule;
};
