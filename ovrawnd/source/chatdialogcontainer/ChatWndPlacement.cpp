/*
 * Derives the usable screen size from the task bar's rectangle, whose source can be replaced, and
 * offsets a new window from the previous one within it.
 */
#include "chatdialogcontainer/ChatWndPlacement.h"

namespace {

bool ShellTaskBarRect(RECT* pRect)
{
    HWND hTray = FindWindowW(L"Shell_TrayWnd", nullptr);
    return hTray && GetWindowRect(hTray, pRect);
}

TaskBarRectFn& TaskBarSource()
{
    static TaskBarRectFn s_fn = ShellTaskBarRect;
    return s_fn;
}

}  // namespace

void SetTaskBarRectSource(TaskBarRectFn fn) { TaskBarSource() = fn ? fn : TaskBarRectFn(ShellTaskBarRect); }

SIZE GetChatWorkArea()
{
    const int cx = GetSystemMetrics(SM_CXSCREEN);
    const int cy = GetSystemMetrics(SM_CYSCREEN);
    RECT rc = {};
    if (!TaskBarSource()(&rc))
        return {cx, cy};
    const int nBarWidth = rc.right - rc.left;
    const int nBarHeight = rc.bottom - rc.top;
    // A bar lower than the screen is horizontal. On 1920 x 1080, a bar 40 high leaves 1920 x 1040;
    // one 60 wide and 1080 high leaves 1860 x 1080.
    if (nBarHeight < cy)
        return {cx, cy - nBarHeight};
    return {cx - nBarWidth, cy};
}

POINT CascadeChatWndPos(POINT ptPrev, SIZE szWorkArea)
{
    if (ptPrev.x + CHAT_WND_WIDTH > szWorkArea.cx - CHAT_WND_STEP_X ||
        ptPrev.y + CHAT_WND_HEIGHT > szWorkArea.cy - CHAT_WND_STEP_Y)
        return {0, 0};
    return {ptPrev.x + CHAT_WND_STEP_X, ptPrev.y + CHAT_WND_STEP_Y};
}
