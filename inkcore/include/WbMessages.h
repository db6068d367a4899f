// The whiteboard engine's window messages to the whiteboard window library,
// the canvas timer it stops, and the records some of them carry. Records
// passed by pointer live only during the (synchronous) SendMessage.
#pragma once

#include <stdint.h>
#include "UIString.h"

enum
{
    // Data-conference notices passed on to the window library.
    WM_WB_CONF_SVR_DISCONNECTED = 29026,
    WM_WB_CONF_JOINED = 29028,
    WM_WB_CONF_JOIN_FAILED = 29029,
    WM_WB_CONF_QUIT = 29030,
    WM_WB_CONF_END = 29031,
    WM_WB_CONF_END_NTF = 29032,
    WM_WB_USER_QUIT = 29034,
    WM_WB_USER_DELETED = 29035,
    WM_WB_OPERATOR_ADDED = 29036,
    WM_WB_OPERATOR_REMOVED = 29037,
    WM_WB_OPER_REQUEST_ADDED = 29038,
    WM_WB_APPLY_OPER_OK = 29039,
    WM_WB_APPLY_OPER_FAIL = 29040,
    WM_WB_BECOME_OPERATOR = 29041,
    WM_WB_OPERATOR_CANCELLED = 29042,
    WM_WB_APPLY_OPER_REJECTED = 29043,
    WM_WB_OPER_REQUEST_REMOVED = 29044,
    WM_WB_USER_LIST = 29045,
    WM_WB_ALL_TABS_REMOVED = 29107,

    // The engine's own.
    WM_WB_TAB_ADDED = 29085,          // wParam: TWbTabNotice*
    WM_WB_TAB_REMOVED = 29087,        // wParam: TWbTabClosedNotice*
    WM_WB_TAB_SWITCHED = 29093,
    WM_WB_STATE_CHANGED = 29094,      // posted at every canvas repaint
    WM_WB_TAB_ADDED_REMOTE = 29100,   // wParam: the board record's UTF-8 tab id, lParam: TWbTabRefresh*
    WM_WB_SYNC_FINISHED = 29101,      // posted
    WM_WB_CURVE_LIMIT = 29102,
    WM_WB_SYNC_FAILED = 29103,        // posted
    WM_WB_TRACKER_CHANGED = 29104,    // to the canvas window
    WM_WB_IMAGE_ADDED = 29106,        // posted to the canvas window
};

// Started by the canvas window; the engine kills it when it resets the tracker.
#define WB_TIMER_TRACKER_HIDE 29105

// 29085: a tab exists, new or announced again.
struct TWbTabNotice
{
    CUIString strName;
    CUIString strTabId;
    uint32_t dwOrder;
    uint32_t dwSequence;
    uint32_t dwAnonymous;
    int bCreatedHere;   // the local user made it and it is being offered to the conference
    int bPlain;         // mode 0
};

// 29087: a tab was deleted in the conference, or (bAllTabs) every tab is to go.
struct TWbTabClosedNotice
{
    CUIString strTabId;
    int bOwnRequest;    // the local user asked for the deletion
    uint32_t dwValue;   // the value the conference's notice carried
    int bAllTabs;
};

// 29100: a board notice named a tab that already exists.
struct TWbTabRefresh
{
    uint32_t dwOrder;
    uint32_t dwSequence;
    uint32_t dwAnonymous;
    int bPlain;
};
