#pragma once
// The program runs once per machine. The first process to make the
// machine-wide mutex Global\VELMORA holds it for its life and is the instance;
// a later one goes on only when it ends an old instance that cannot answer
// (or any, on a "-Restart" start).
#include <windows.h>

#include "UIString.h"

// 1 when the program of the product's other edition (JYVE.exe) runs beside
// this process, which made the mutex; else 0 (the window scan judges a
// process that found the mutex made).
int IsExistZantrixTerminal();

// 1 when this process may go on starting; 0 when a responsive instance's main
// window was found (and brought forward), or when the mutex was made by
// another process and no old instance was ended. A hung or suspended
// instance, or any instance on a "-Restart" start, is ended. Only a marked
// window of a Velmora.exe (or JYVE.exe) process is an instance.
int CheckSingleInstance();

// Gives the instance up at shut-down, so that a later start in this
// process's lifetime (or another process) can become the instance.
void ReleaseSingleInstance();

// Ends process dwPid, when it runs Velmora.exe (or JYVE.exe), and waits up to
// 5 s for it; true when it has ended.
bool EndOldInstance(DWORD dwPid);
// The running JYVE.exe processes, with bCountOwnEdition also the other
// Velmora.exe processes; -1 when the process list cannot be taken.
int CountOtherEditionProcesses(bool bCountOwnEdition);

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
