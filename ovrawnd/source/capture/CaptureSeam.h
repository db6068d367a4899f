#pragma once
// The screen-capture library's services. The program's answerer loads
// snapgrab.dll by its full path from the program folder on first use and
// takes its exports by name; without the library it logs once and every
// capture ends at once with quit type 0, so nothing follows. Tests put a
// capture of their own in place.
#include <windows.h>

// The library's exports and their pointer types.
#include "Snapgrab.h"

// How a capture ended (GetQuitType).
enum
{
    SNAPGRAB_QUIT_NONE = 0,
    SNAPGRAB_QUIT_SAVED = 2,       // saved in the folder and on the clipboard
    SNAPGRAB_QUIT_MICROBLOG = 3,   // to be shared on the microblog
    SNAPGRAB_QUIT_SAVED_ALT = 6,   // saved, as 2
    SNAPGRAB_QUIT_NO_MEMORY = 7,
    SNAPGRAB_QUIT_EMPTY = 8,
};

class ICaptureSeam
{
public:
    virtual ~ICaptureSeam() {}
    // Runs the modal capture into the picture folder; returns when it ended.
    virtual void DoSnapgrab(const wchar_t* pszPicDir) = 0;
    virtual int GetQuitType() = 0;
    virtual int IsPicFileSaved() = 0;
    // Copies the saved picture's path; 0 when there is none or it does not fit.
    virtual int GetPicFileSavedPath(wchar_t* pszBuffer, int nChars) = 0;
};

// The answerer in force; never null.
ICaptureSeam& GetCaptureSeam();
// Puts another in place (null: the library's); the previous one.
ICaptureSeam* SetCaptureSeam(ICaptureSeam* pSeam);
