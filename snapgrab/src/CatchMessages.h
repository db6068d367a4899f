#pragma once
// Messages the capture window takes from its tool bar, text box and tracker.
#include "CatchTracker.h"

#define WM_CATCH_QUIT 1824
#define WM_CATCH_SAVE 1825
#define WM_CATCH_TOOLBAR_CMD 1826
#define WM_CATCH_MOVE_CUT_RECT 1827
#define WM_CATCH_UNDO 1828

// Tool-bar commands: the drawing tools 0-4, then these.
enum
{
    CATCH_CMD_UNDO = 6,
    CATCH_CMD_SAVE = 7,
    CATCH_CMD_QUIT = 9,
    CATCH_CMD_COMPLETE = 10,
};
