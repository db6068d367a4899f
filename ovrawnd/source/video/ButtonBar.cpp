/*
 * Decides which button groups a call offers and where each one goes. FillButtonSlots starts from
 * the groups of ResetButtonSlots and lets the rule for the kind of call add more; nothing is taken
 * away at this stage. OverflowButtonSlots is a separate second step on the filled slots, so a
 * caller that skips it gets them all in the bar. There is no shared state: the result depends on
 * the arguments alone.
 */
#include "video/ButtonBar.h"

namespace {

// Can only switch a slot on: a false bOn leaves it as it was, so several calls for one slot work
// as an "or".
void On(TButtonSlots& s, int nSlot, bool bOn = true)
{
    if (bOn)
        s[nSlot] = BTN_SLOT_BAR;
}

// The More group of a conference without a received dual stream: only the chairman of an ordinary
// conference on the public platform with the cloud-recording right has anything in it.
bool ChairmanCloudMenu(const TButtonBarState& st)
{
    return st.bChairman && st.nConfType == 0 && st.bCloudRecRight && st.nPlatform == 2;
}

void P2PVideo(TButtonSlots& s, const TButtonBarState& st)
{
    // Share mode is tested before the low uplink, so with both set only the share rules count.
    if (st.bShareMode)
    {
        On(s, SLOT_BTN_FULLSCREEN, st.bRecvDual);
        On(s, SLOT_BTN_SOUND_RECORD, !st.bV4);
        On(s, SLOT_BTN_DUAL, st.bShareBwCall);
    }
    else if (st.bUpRateLow)
    {
        On(s, SLOT_BTN_FULLSCREEN);
        On(s, SLOT_BTN_PIP, st.bRecvDual);
    }
    else
    {
        for (int n : {SLOT_BTN_CAMERA, SLOT_BTN_DUAL, SLOT_BTN_FULLSCREEN, SLOT_BTN_PIP, SLOT_BTN_MORE})
            On(s, n);
    }
    On(s, SLOT_BTN_CHAT, !st.bV4);
    On(s, SLOT_BTN_DATA_OPER, st.bDcsRight);
    On(s, SLOT_BTN_HANGUP);
}

void P2PAudio(TButtonSlots& s, const TButtonBarState& st)
{
    On(s, SLOT_BTN_SOUND_RECORD, !st.bV4);
    On(s, SLOT_BTN_CHAT, !st.bV4);
    On(s, SLOT_BTN_DUAL, st.bShareMode && st.bShareBwCall);
    On(s, SLOT_BTN_DATA_OPER, st.bDcsRight);
    On(s, SLOT_BTN_HANGUP);
}

void MultiVideo(TButtonSlots& s, const TButtonBarState& st)
{
    On(s, SLOT_BTN_MANAGER);
    On(s, SLOT_BTN_CHAT, !st.bV4);
    if (st.bShareMode)
    {
        On(s, SLOT_BTN_SOUND_RECORD, !st.bV4);
        if (st.bRecvDual)
        {
            On(s, SLOT_BTN_FULLSCREEN);
            // More is offered when either of these two calls applies: platform 2 is enough without
            // the share bandwidth, and so is the bandwidth on another platform.
            On(s, SLOT_BTN_MORE, st.nPlatform == 2);
            On(s, SLOT_BTN_MORE, st.bShareBwConf);
        }
        else
            On(s, SLOT_BTN_MORE, ChairmanCloudMenu(st));
        On(s, SLOT_BTN_DUAL, st.bShareBwConf);
    }
    else if (st.bUpRateLow)
    {
        if (st.bRecvDual)
        {
            On(s, SLOT_BTN_PIP);
            On(s, SLOT_BTN_MORE, st.nPlatform == 2);
        }
        else
            On(s, SLOT_BTN_MORE, ChairmanCloudMenu(st));
        On(s, SLOT_BTN_FULLSCREEN);
    }
    else
    {
        for (int n : {SLOT_BTN_CAMERA, SLOT_BTN_DUAL, SLOT_BTN_MORE, SLOT_BTN_FULLSCREEN, SLOT_BTN_PIP})
            On(s, n);
    }
    On(s, SLOT_BTN_DATA_OPER, st.bDcsRight);
    On(s, SLOT_BTN_HANGUP);
}

void MultiAudio(TButtonSlots& s, const TButtonBarState& st)
{
    On(s, SLOT_BTN_MANAGER);
    On(s, SLOT_BTN_SOUND_RECORD, !st.bV4);
    On(s, SLOT_BTN_CHAT, !st.bV4);
    On(s, SLOT_BTN_DUAL, st.bShareMode && st.bShareBwConf);
    On(s, SLOT_BTN_DATA_OPER, st.bDcsRight);
    On(s, SLOT_BTN_HANGUP);
}

}  // namespace

TButtonSlots ResetButtonSlots()
{
    TButtonSlots s{};
    for (int n : {SLOT_BTN_MIC, SLOT_BTN_SPEAKER, SLOT_BTN_VOLUME, SLOT_BTN_DIAGNOSE})
        s[n] = BTN_SLOT_BAR;
    return s;
}

// A kind outside the enum gets the reset slots only.
TButtonSlots FillButtonSlots(EButtonBarKind eKind, const TButtonBarState& st)
{
    TButtonSlots s = ResetButtonSlots();
    switch (eKind)
    {
    case BAR_IDLE:
        On(s, SLOT_BTN_CAMERA);
        break;
    case BAR_P2P_VIDEO:
        P2PVideo(s, st);
        break;
    case BAR_P2P_AUDIO:
        P2PAudio(s, st);
        break;
    case BAR_MULTI_VIDEO:
        MultiVideo(s, st);
        break;
    case BAR_MULTI_AUDIO:
        MultiAudio(s, st);
        break;
    }
    return s;
}

int CountBarSlots(const TButtonSlots& slots)
{
    int n = 0;
    for (int v : slots)
        if (v == BTN_SLOT_BAR)
            ++n;
    return n;
}

void OverflowButtonSlots(TButtonSlots& slots)
{
    if (CountBarSlots(slots) <= kMaxBarButtons)
        return;
    // A multipoint audio conference with all its groups on has 10; More makes 11, so sound record
    // and chat, last in slot order, go to the menu. More and hang-up are slots 7 and 8 and so stay
    // among the first nine, which depends on the enum's order.
    slots[SLOT_BTN_MORE] = BTN_SLOT_BAR;
    int nKept = 0;
    for (int& v : slots)
    {
        if (v != BTN_SLOT_BAR)
            continue;
        if (nKept < kMaxBarButtons)
            ++nKept;
        else
            v = BTN_SLOT_MENU;
    }
}
