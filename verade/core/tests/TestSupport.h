// Helpers of the core tests: a window that records what reaches it, and a
// message pump that runs until a condition holds.
#pragma once

#include <windows.h>
#include <functional>
#include <vector>

struct TSinkMsg
{
    HWND hWnd;
    UINT uMsg;
    WPARAM wParam;
    LPARAM lParam;
    DWORD dwThread;
};

// Every message at or above WM_USER that reaches a sink window, in order.
std::vector<TSinkMsg>& SinkMessages();
// A hidden top-level window whose procedure records and answers 77.
HWND CreateSinkWindow();

// Pumps this thread's messages until pred() holds; false on time-out.
bool PumpUntil(const std::function<bool()>& pred, DWORD dwTimeoutMs = 3000);
// Pumps whatever is queued now (and what that posts) for a short while.
void PumpFor(DWORD dwMs);
