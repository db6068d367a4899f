#include "console/UiCall.h"

#include "core/MsgDriver.h"

bool RunOnUiThread(const std::function<void()>& work, DWORD dwTimeoutMs)
{
    CMsgDriver* pDriver = CMsgDriver::Existing();
    HWND hWnd = pDriver ? pDriver->GetHwnd() : nullptr;
    if (!hWnd)
        return false;
    if (GetWindowThreadProcessId(hWnd, nullptr) == GetCurrentThreadId())
    {
        work();
        return true;
    }
    std::function<void()> copy = work;
    DWORD_PTR dwResult = 0;
    return SendMessageTimeoutW(hWnd, WM_VERADE_RUN_ON_UI, 0, reinterpret_cast<LPARAM>(&copy), SMTO_NORMAL,
                               dwTimeoutMs, &dwResult) && dwResult == 1;
}
