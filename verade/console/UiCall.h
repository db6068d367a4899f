// Runs a piece of work on the UI thread and waits for it, for the console
// thread that must not read the modules' state on its own.
#pragma once

#include <windows.h>
#include <functional>

// Sent to the dispatch window; lParam points to a std::function<void()>.
#define WM_VERADE_RUN_ON_UI (WM_USER + 8)

// True when the work ran: at once on the UI thread itself, else through the
// dispatch window within the time-out.
bool RunOnUiThread(const std::function<void()>& work, DWORD dwTimeoutMs = 3000);
