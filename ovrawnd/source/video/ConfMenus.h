// Which items the conference menus keep for the call and which texts they read. Pure rules over what the
// modules answered, so that each kind of call can be played without a window.
#pragma once
#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "video/ButtonBar.h"

enum : UINT
{
    MENU_LAYOUT_MORE_CHAIR = 1762,
    MENU_LAYOUT_MEMBER = 1763,
    MENU_LAYOUT_MORE = 1764,
    MENU_LAYOUT_HANGUP = 1765,
    MENU_LAYOUT_MANAGER = 1766,
    MENU_LAYOUT_MORE_P2P = 1818,
    MENU_LAYOUT_DATA_OPER = 2442,
};

// What the menu rules read of the call, the login and the account.
struct TConfMenuState
{
    bool bMulti = false;
    bool bChairman = false;
    bool bV4 = false;
    bool bUpRateLow = false;       // uplink below 64 kbit/s
    bool bAudio = false;
    bool bShareMode = false;
    bool bAccountRight = false;    // the account's first right word is not zero
    bool bConfCap = false;         // the conference's capability flag is not zero
    bool bSpeaker = false;
    int nConfMode = 0;
    bool bLocalRecording = false;
    bool bCloudRecording = false;
    bool bFullScreen = false;
    bool bPipShown = false;
    bool bStaticPic = false;
    bool bRecvDual = false;
    bool bNoOtherTerminal = false; // no terminal to offer for the far-end camera
    bool bRecordForbidden = false;
    TButtonSlots slots = ResetButtonSlots();
};

// A menu for the call: its layout, the items it loses and the items that read another text.
struct TConfMenuPlan
{
    UINT nLayout = 0;
    std::vector<std::wstring> vtRemoved;
    std::vector<std::pair<std::wstring, std::wstring>> vtTexts;  // item name, text key

    bool Removes(const wchar_t* pszItem) const;
    // The text key an item reads, or null when it keeps its own.
    const wchar_t* TextOf(const wchar_t* pszItem) const;
};

TConfMenuPlan PlanManagerMenu(const TConfMenuState& s);
TConfMenuPlan PlanMemberMenu(const TConfMenuState& s);
TConfMenuPlan PlanMoreMenu(const TConfMenuState& s);

// The items of a menu layout in their order, as the layout lists them.
const std::vector<std::wstring>& ConfMenuItems(UINT nLayout);
// The items left of the layout after the plan, in their order.
std::vector<std::wstring> KeptMenuItems(const TConfMenuPlan& plan);
