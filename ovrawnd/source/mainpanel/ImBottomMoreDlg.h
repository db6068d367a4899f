#pragma once

// The IM panel's "more" drop-down. Its screen-shot entry is also the more
// page's: a capture without a chat window, the picture left on the clipboard.
class CImBottomMoreDlg
{
public:
    static void OnScreenShot();
};
