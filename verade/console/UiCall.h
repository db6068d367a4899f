// Runs a piece of work on the UI thread and waits for it, for the console
// thread that must not read the modules' state on its own.
#pragma once

#include <windows.h>
#include <functional>

// Sent to the dispatch window; lParam names the work handed over (below).
#define WM_VERADE_RUN_ON_UI (WM_USER + 8)

// True when the work ran: at once on the UI thread itself, else through the
// dispatch window within the time-out. Once it returns the work never runs.
bool RunOnUiThread(const std::function<void()>& work, DWORD dwTimeoutMs = 3000);

// The dispatch window's side: runs the work lParam names if it is still
// handed over by a thread of this process, and says whether it did. Any other
// lParam (a message from another program on the desktop, or one that came
// after its sender had given up) runs nothing.
bool RunHandedOverWork(LPARAM lParam);
