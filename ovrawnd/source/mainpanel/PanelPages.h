#pragma once
// The main panel's pages come from here, so that each page's own class
// replaces its stand-in without a change to the panel. The panel drives a
// page through CBasePage and, for the few calls only some pages have, through
// CallPage, AskPage and ShowSubView by the page's role.
#include <windows.h>

namespace LumoraCore {
class CControlUI;
}
class CBasePage;

enum EmPanelPage
{
    PANEL_PAGE_CONTACT = 0,
    PANEL_PAGE_CONFERENCE,
    PANEL_PAGE_MORE,
    PANEL_PAGE_ARCH,
    PANEL_PAGE_V4_CONTACT,
    PANEL_PAGE_V4_CONFERENCE,
    PANEL_PAGE_V4_TEMPLATE,
    PANEL_PAGE_V4_MORE,
    PANEL_PAGE_BOTTOM,       // the bottom search area (V5)
    PANEL_PAGE_NOTIFY_BAR,   // the in-conference notify bar
    PANEL_PAGE_COUNT
};

enum EmPageCall
{
    PAGE_CALL_REBUILD_CONTACT_LIST = 0,  // contact page
    PAGE_CALL_SET_SERVER_VERSION,        // organisation page, wParam the low 32 bits
    PAGE_CALL_FILL_TREE,
    PAGE_CALL_SHOW_LOAD_PROGRESS,        // wParam, lParam as received
    PAGE_CALL_SET_EMPLOYEE_COUNT,        // wParam
    PAGE_CALL_SHOW_DISCONNECTED_TIP,
    PAGE_CALL_SHOW_DISCONNECTED_TIP_NOW,
    PAGE_CALL_STOP_MEETING_TIMERS,       // conference page
    PAGE_CALL_STOP_LIVE_TIMER,
    PAGE_CALL_START_MEETING_TIMERS,
    PAGE_CALL_START_LIVE_TIMER,
    PAGE_CALL_REFRESH_SEARCH,            // bottom area
    PAGE_CALL_UPDATE_SCREENSHOT_TIP,     // more page
    PAGE_CALL_SET_ACTIVE,                // notify bar, wParam on
    PAGE_CALL_SET_MODE,                  // notify bar, wParam 1 conference, 2 live, 3 VOD
    PAGE_CALL_LEAVE_SEARCH,              // contact or organisation page: its model leaves the search
    PAGE_CALL_START_ARCH_LOAD,           // organisation page: marks the load started, starts the loader (wParam owner)
    PAGE_CALL_SORT_GROUPS,               // contact page: the chat groups, after the call history
    PAGE_CALL_COUNT
};

enum EmPageAsk
{
    PAGE_ASK_MEETING_LIST_SHOWN = 0,     // conference page
    PAGE_ASK_LIVE_LIST_SHOWN,
    PAGE_ASK_PREPARE_LOAD,               // organisation page: shows its refresh animation
    PAGE_ASK_IS_ACTIVE,                  // notify bar
    PAGE_ASK_LOAD_STARTED,               // organisation page: the tree load of this login has started
};

class IPanelPages
{
public:
    virtual ~IPanelPages() {}
    // A new page of the role (null: the role has none); the panel binds it.
    virtual CBasePage* CreatePage(int nRole) = 0;
    virtual void DeletePage(int nRole, CBasePage* pPage) = 0;
    virtual void CallPage(int nRole, CBasePage* pPage, int nCall, WPARAM wParam, LPARAM lParam) = 0;
    virtual bool AskPage(int nRole, CBasePage* pPage, int nAsk) = 0;
    // Shows the page's sub-view nIndex (contacts 1 to 3, conferences 1 to 4,
    // organisation 11 and 12); true when the view changed, with the outgoing
    // and incoming views for the slide (null where unknown).
    virtual bool ShowSubView(int nRole, CBasePage* pPage, int nIndex, LumoraCore::CControlUI** ppOut,
                             LumoraCore::CControlUI** ppIn) = 0;
};

// The factory in force; never null.
IPanelPages& GetPanelPages();
// Puts another factory in place (null: the program's own); the previous one.
IPanelPages* SetPanelPages(IPanelPages* pPages);
// The class name of a role's page, for logs and stand-in notes.
const char* PanelPageClassName(int nRole);
