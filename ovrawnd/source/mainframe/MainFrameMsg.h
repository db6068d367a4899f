#pragma once
// Window messages of the main window. The receivers, the logic objects and
// the pages post or send them to CMainLogic::GetMainWnd().
#include <windows.h>

enum : UINT
{
    WM_AUTO_CHECK_UPDATE = 5136,     // the session receiver, after the main view is shown
    WM_QUIT_FOR_UPDATE = 5137,       // the update window: close without asking
    WM_LOGINING = 5140,              // a login is under way
    WM_LOGIN_FAILED = 5141,          // wParam non-zero keeps the conference-server text out
    WM_LOGIN_SUCCESS = 5142,
    WM_P2P_CONF_STARTED = 5143,
    WM_P2P_CONF_ENDED = 5144,
    WM_MULTI_CONF_STARTED = 5145,    // wParam 1 started, 0 first conference information
    WM_MULTI_CONF_ENDED = 5146,
    WM_SHOW_MAIN_VIEW = 5147,        // wParam the requested view 0, 2, 4 or 6
    WM_VIDEO_RATIO = 5148,           // wParam picture width, lParam picture height
    WM_VIDEO_DEVICE_CHECK = 5150,    // wParam non-zero plugged in, 0 removed
    WM_AUDIO_DEVICE_CHECK = 5151,
    WM_EXIT_PROGRAM = 5152,          // wParam: exit mode 0 quit, 1 log out and restart, 2 restart after a login elsewhere
    WM_MENU_DIAGNOSE = 5153,
    WM_MENU_STATISTIC = 5154,
    WM_MENU_CHECK_UPDATE = 5155,
    WM_MENU_NETTEST = 5156,          // opens the net test dialog, or brings it forward
    WM_MENU_CONFIG = 5157,
    WM_CONTACT_DETAIL_LOADED = 5158,
    WM_IM_CONNECTED = 5159,          // the session receiver saw the connected notification
    WM_V4_ALIAS_RESTART_TIP = 5160,
    WM_NETCHANGE_RESTART_TIP = 5161,
    WM_LOGIN_ERROR_TEXT = 5162,      // wParam const wchar_t*, lParam 1: use STRING_LOGIN_ERROR
    WM_DUMP_CONF_MULTICHAT = 5163,
    WM_DUMP_CHATROOMS = 5164,
    WM_SNAPGRAB_FROM_CHAT = 5165,
    WM_CHAT_RECORD_LOADED = 5166,    // CMainLogic::QueueLoadedChat
    WM_DUMP_CONF_MEMBERS = 5169,     // the console's member list, printed on the UI thread
    WM_UPDATE_SELF_INFO = 5170,      // sent after every view change, size change and end of a move
    WM_UPDATE_CONTACT_LIST = 5171,
    WM_DEPARTMENT_VERSION = 5172,    // wParam the low 32 bits of the version
    WM_DEPARTMENT_QUERY_FIN = 5173,
    WM_ARCH_LOADED = 5174,
    WM_ARCH_LOAD_PROGRESS = 5175,    // wParam count, lParam stage
    WM_EMPLOYEE_COUNT = 5176,
    WM_IM_DISCONNECTED = 5177,
    WM_MAIN_WND_SIZE = 5178,
    WM_SYSTEM_SUSPEND = 5179,
    WM_SYSTEM_RESUME = 5180,
    WM_ARCH_DISCONNECTED = 5181,
    WM_TRAY_NOTIFY = 5182,           // wParam icon id, lParam mouse message
    WM_OPEN_DIAGNOSE = 5183,         // wParam the diagnosis page
    WM_CONTACT_ACCOUNT_INFO = 5185,  // wParam, lParam as received
    WM_CONTACT_DELETED = 5186,       // wParam the deleted contact's group id, UTF-8
    WM_MAIN_WND_SIZE_CONTACT = 5190,
    WM_CONTACT_PORTRAIT = 5192,      // wParam the jid
    WM_HISTORY_CONTACT_ADDED = 5193,  // sent; wParam a TCallHistoryItem, valid during the call
    WM_HISTORY_RECORD_ADDED = 5194,   // sent; wParam a TCallHistoryRecord, valid during the call
    WM_RECENT_CONTACTS_CHANGED = WM_USER + 24,   // wParam 1
    WM_MAIN_WND_SIZE_CONF = 5200,
    WM_EXPORT_SELF_CHECK = 5276,     // wParam the self-check window
    WM_EXPORT_SELF_CHECK_PATH = 5277,    // wParam new[] wchar_t[260], freed by the receiver
    WM_EXPORT_SELF_CHECK_CANCEL = 5278,
    WM_SECURE_TEST_RESULT = 5289,
    WM_QUANTUM_LOGIN_RESULT = 5290,
    WM_QTKEY_ERROR = 5291,
    WM_QUANTUM_UKEY_CHECK_RESULT = 5292,
    WM_P2P_PEER_NOT_QTCALL = 5293,
    WM_UPDATE_SCROLL_TOP = 10324,    // to the update window
    // Middleware notifications the receivers relay to the main window unchanged.
    WM_MTC_ALL_DEVICE_LISTS = 12019,
    WM_MTC_CAM_START_FAIL_IND = 12131,
    WM_MTC_DEVICE_PERFORMANCE_REQ = 12153,
    WM_MTC_CHANGE_SERVER_STATE = 12351,   // wParam the state text, shown by the main panel
    WM_MTC_DIAGNOSE_AUDIO_POWER_IN = 12366,
    // The performance monitor's figures: wParam system CPU percent, lParam
    // the own process's.
    WM_PERF_SAMPLE = 5301,
    WM_FINISH_START = 5302,          // to itself, after the first paint
    WM_FIRST_USE_VIEW = 5303,        // to itself, after the first login's work; wParam 0 build, 1 show, 2 first use over
    WM_CALL_HISTORY_LOADED = 5300,   // the call history store, after reading its file
};

// Timer of the main window: the tray icon check.
enum { MAINFRAME_TIMER_TRAY_CHECK = 300, MAINFRAME_TIMER_LEAVE_STATE = 299 };
