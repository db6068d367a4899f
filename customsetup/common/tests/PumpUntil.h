#pragma once
// Runs this thread's messages until a condition holds or the time is up; a
// quit message is noted in *pbQuit, when given, and never ends the run.
#include <windows.h>

namespace SetupTest
{
template <typename Pred>
bool PumpUntil(Pred done, DWORD dwMs = 20000, bool* pbQuit = nullptr)
{
    const ULONGLONG tEnd = GetTickCount64() + dwMs;
    while (!done())
    {
        if (GetTickCount64() > tEnd)
            return false;
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        {
            if (msg.message == WM_QUIT)
            {
                if (pbQuit)
                    *pbQuit = true;
                continue;
            }
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        Sleep(10);
    }
    return true;
}
}  // namespace SetupTest
