#pragma once
// Where a new chat window goes: centred when it is the first of its list,
// else 20 right and 30 down from the one before, or at (0, 0) when that
// would pass the work area the task bar leaves.
#include <windows.h>

#include <functional>

const int CHAT_WND_WIDTH = 771;
const int CHAT_WND_HEIGHT = 560;
const int CHAT_WND_STEP_X = 20;
const int CHAT_WND_STEP_Y = 30;

// The task bar's rectangle; false when there is none (as under Wine): the
// whole screen is then available. Tests put their own.
using TaskBarRectFn = std::function<bool(RECT* pRect)>;
void SetTaskBarRectSource(TaskBarRectFn fn);
SIZE GetChatWorkArea();
// The top-left corner of a cascaded window after the one whose normal
// rectangle starts at ptPrev.
POINT CascadeChatWndPos(POINT ptPrev, SIZE szWorkArea);
