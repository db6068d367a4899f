#pragma once
// The program runs once per machine: a process scan, then a scan for a running
// instance's main window, each inside the machine-wide mutex Global\VELMORA.
#include <windows.h>

#include "UIString.h"

// 1 when another Velmora.exe (or JYVE.exe) process runs, or another process
// is inside these checks right now; else 0.
int IsExistZantrixTerminal();

// 1 when this process may go on starting; 0 when a responsive instance's main
// window was found (and brought forward) or another process is inside the
// checks. A hung instance, or any instance on a "-Restart" start, is ended.
int CheckSingleInstance();

// Restores a running instance's main window and brings it (and its last
// active pop-up) to the front, moving it back onto the screen when it lies
// above, left of or right of the primary screen.
void BringInstanceForward(HWND hWnd);
// Where a window of rectangle rc goes so that it is reachable again: its top
// to 0 when above -2 * nEdge, else its left to 0 when left of -2 * nEdge,
// else its right edge to nScreenWidth when beyond it; unchanged otherwise.
POINT KeepOnScreen(const RECT& rc, int nEdge, int nScreenWidth);

// The command line as the contact log may show it: a login command line's
// password value is replaced by a fixed mark.
CUIString MaskCmdLinePassword(const CUIString& strCmdLine);
