#pragma once
#include <windows.h>

// The bridge to the whiteboard program of a conference. Least form until the
// conference video area builds it: one object, and each request is noted.
class CWbMsgHandleWnd
{
public:
    static CWbMsgHandleWnd* Instance();
    // Joins the data conference the invitation names; nothing outside a conference.
    void JoinWbConfByInvite(WPARAM wParam);

private:
    CWbMsgHandleWnd() = default;
};
