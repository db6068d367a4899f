#pragma once
// What the chat pane's call buttons read of the conference module and the
// call logic, behind one query; until the conference module answers it the
// state is "gatekeeper down, no call".
#include <string>

struct TChatConfState
{
    bool bGKConnected = false;
    bool bCalling = false;
    bool bWaitAnswer = false;
    bool bInConf = false;
    bool bInP2PConf = false;
    bool bInMConf = false;
    bool bChairman = false;
    bool bVideoCall = false;
    bool bAudioCall = false;
    bool bUpdateDownloading = false;
    // The account validation allows group calls (not validated, notice received).
    bool bGroupCallAllowed = false;
    int nCallState = 0;              // 0 none, 1 calling, 3 point-to-point, 4 multipoint
    std::string strCallPeerAlias;    // the current call's peer, UTF-8
    std::string strCallPeerE164;
};

// A pane's hang-up goes to the main window with the pane's host window in wParam; the main window
// answers the host with the result in wParam, non-zero when the call ended.
enum : unsigned
{
    WM_CHAT_HANGUP_REQUEST = 0x1457,
    WM_CHAT_HANGUP_RESULT = 0x1458,
};

class IChatConfQuery
{
public:
    virtual ~IChatConfQuery() {}
    virtual TChatConfState GetChatConfState() = 0;
};

// The query in use; null restores the default answer.
void SetChatConfQuery(IChatConfQuery* pQuery);
TChatConfState QueryChatConfState();
