// Which button groups the conference bar offers for the kind of call, and which of them overflow into the
// "More" menu. Pure rules over what the modules answered, so that every kind of call can be played.
#pragma once
#include <array>

enum EButtonSlot
{
    SLOT_BTN_MIC = 0,
    SLOT_BTN_SPEAKER,
    SLOT_BTN_VOLUME,
    SLOT_BTN_CAMERA,
    SLOT_BTN_MANAGER,
    SLOT_BTN_DATA_OPER,
    SLOT_BTN_DUAL,
    SLOT_BTN_MORE,
    SLOT_BTN_HANGUP,
    SLOT_BTN_DIAGNOSE,
    SLOT_BTN_FULLSCREEN,
    SLOT_BTN_SOUND_RECORD,
    SLOT_BTN_PIP,
    SLOT_BTN_CHAT,
    BUTTON_SLOT_COUNT
};

// 0 not offered, 1 in the bar, 2 in the More menu.
enum : int
{
    BTN_SLOT_OFF = 0,
    BTN_SLOT_BAR = 1,
    BTN_SLOT_MENU = 2,
};

// The bar keeps this many groups; the rest go to the More menu.
const int kMaxBarButtons = 9;

typedef std::array<int, BUTTON_SLOT_COUNT> TButtonSlots;

// What the rules read of the call, the login and the account.
struct TButtonBarState
{
    bool bShareMode = false;
    bool bUpRateLow = false;          // uplink below 64 kbit/s
    bool bShareBwCall = false;        // share bandwidth enough without the multipoint rate
    bool bShareBwConf = false;        // ... with it
    bool bRecvDual = false;
    bool bV4 = false;                 // the older platform
    int nPlatform = 0;                // 1 older, 2 public, 3 enterprise
    bool bDcsRight = false;           // data collaboration
    bool bCloudRecRight = false;
    bool bChairman = false;
    unsigned nConfType = 0;
};

enum EButtonBarKind
{
    BAR_IDLE = 0,
    BAR_P2P_VIDEO,
    BAR_P2P_AUDIO,
    BAR_MULTI_VIDEO,
    BAR_MULTI_AUDIO,
};

// The always-offered groups: microphone, speaker, volume and diagnosis.
TButtonSlots ResetButtonSlots();
// The slots of one kind of call, each rule starting from the reset.
TButtonSlots FillButtonSlots(EButtonBarKind eKind, const TButtonBarState& s);
// Beyond nine groups the More group joins the bar and every group after the ninth in slot order moves
// into its menu.
void OverflowButtonSlots(TButtonSlots& slots);
int CountBarSlots(const TButtonSlots& slots);
