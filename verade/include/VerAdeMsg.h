// UI notification ids sent by the middleware core, and the notify-window kinds.
#pragma once

// Notify-window kinds (SetNotifyWnd).
#define VERADE_WND_SESSION    1   // session and login
#define VERADE_WND_CHAT       2
#define VERADE_WND_CONTACT    3   // contacts and presence
#define VERADE_WND_CONF       4   // calls and conferences
#define VERADE_WND_LIVE       5   // live and recorded streams
#define VERADE_WND_PLATFORM   6   // platform account and meetings
#define VERADE_WND_NONE       7   // no sender
#define VERADE_WND_UPDATE     8
#define VERADE_WND_DIAGNOSE   9   // the manager's forwards of 12365 and 12366, the rates 12367
#define VERADE_WND_WHITEBOARD 10  // whiteboard engine
#define VERADE_WND_KIND_COUNT 10

#define MTC_UI_CONNECTED                12002
#define MTC_UI_START_STACK_TIMER        12004
#define MTC_UI_MEDIASDK_EVENT_MSG       12022
#define MTC_UI_VIDEO_DEVICE_CHECK       12024
#define MTC_UI_AUDIO_DEVICE_CHECK       12025
#define MTC_UI_CHANGE_SERVER_STATE      12351
#define MTC_UI_DIAGNOSE_AUDIO_POWER     12365
#define MTC_UI_DIAGNOSE_AUDIO_POWER_IN  12366
#define MTC_UI_GET_USER_PORTRAIT_NTF_IND 12299   // wparam: user id, 8-bit text
#define MTC_UI_MODIFY_USER_PORTRAIT_ACK  12300
#define MTC_UI_MODIFY_USER_PORTRAIT_NACK 12301

// The update module's notifications, posted to the window of kind 8; 12354 is
// the login manager's, sent when the upgrade server's address is not known.
#define MTC_UI_SUS_ADDR_FAIL            12354   // wparam 2, 3 or 4
#define MTC_UI_SUS_CONNECT_FAIL         12356
#define MTC_UI_SUS_NEW_VERSION          12357
#define MTC_UI_SUS_NO_NEW_VERSION       12358   // wparam 1: newest already, 0: failed
#define MTC_UI_SUS_DOWNLOAD_PROGRESS    12359   // wparam: percent
#define MTC_UI_SUS_DOWNLOAD_DONE        12360
#define MTC_UI_SUS_DOWNLOAD_FAIL        12361   // wparam: error code
#define MTC_UI_SUS_DISCONNECTED         12362
// wparam of MTC_UI_SUS_DOWNLOAD_FAIL when the package is not the announced one.
#define VERADE_UPD_ERR_PACKAGE_CHECK    0xFF01
