#include "whiteboard/WbMsgHandleWnd.h"

#include "log/StandInLog.h"

CWbMsgHandleWnd* CWbMsgHandleWnd::Instance()
{
    static CWbMsgHandleWnd s_wnd;
    return &s_wnd;
}

void CWbMsgHandleWnd::JoinWbConfByInvite(WPARAM) { NoteStandInCall("CWbMsgHandleWnd::JoinWbConfByInvite"); }
