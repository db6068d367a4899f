// The items each conference menu keeps for the kind of call, read back in menu order, and the texts that
// change with the call.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "video/ConfMenus.h"

namespace {

typedef std::vector<std::wstring> TItems;

// Joins the names with a space after each, so one comparison covers content, order and count, and
// a failure prints readable text. The cut from wchar_t to char loses nothing for plain ASCII item
// names. An empty list gives an empty string.
std::string Narrow(const TItems& v)
{
    std::string s;
    for (const std::wstring& w : v)
        s += std::string(w.begin(), w.end()) + " ";
    return s;
}

// The bar's slots of a call as the bar's own rules fill them, overflow included.
TButtonSlots BarOf(EButtonBarKind eKind, bool bChairman, bool bShare = false, bool bUpLow = false)
{
    TButtonBarState st;
    st.nPlatform = 2;
    st.bShareBwCall = st.bShareBwConf = true;
    st.bDcsRight = true;
    st.bChairman = bChairman;
    st.bShareMode = bShare;
    st.bUpRateLow = bUpLow;
    // Going through the bar's real rules means that a group pushed out by the overflow reaches the
    // menu planner as it would in a call. For a participant in multipoint video, 13 groups are
    // offered and slots 9, 10, 12 and 13 land in the menu.
    TButtonSlots s = FillButtonSlots(eKind, st);
    OverflowButtonSlots(s);
    return s;
}

// The slots are filled here once, for a call without share mode and with a normal uplink. Changing
// a flag of the returned state does not refill them; a case that needs another bar has to set the
// slots itself.
TConfMenuState Multi(bool bChairman)
{
    TConfMenuState s;
    s.bMulti = true;
    s.bChairman = bChairman;
    s.bAccountRight = s.bConfCap = true;
    s.slots = BarOf(BAR_MULTI_VIDEO, bChairman);
    return s;
}

// The kept items are listed in menu order, because the comparison is sensitive to order.
struct TMoreCase
{
    const char* pszName;
    TConfMenuState state;
    UINT nLayout;
    TItems kept;
};

// Takes the state by value, so each case changes its own copy and none affects another.
TConfMenuState Edit(TConfMenuState s, void (*pfn)(TConfMenuState&))
{
    pfn(s);
    return s;
}

}  // namespace

TEST(ConfMenus, TheMoreMenuKeepsWhatTheCallAllows)
{
    const TMoreCase cases[] = {
        {"chairman, multipoint video, normal uplink: no cloud or sound recording", Multi(true),
         MENU_LAYOUT_MORE_CHAIR,
         {L"menu_diagnose", L"menu_snapshot", L"menu_record", L"menu_fullscreen", L"menu_local_cam",
          L"menu_remote_cam", L"menu_pip_ctrl", L"menu_chat"}},
        {"no other terminal, static picture, recording forbidden",
         Edit(Multi(true),
              [](TConfMenuState& s) { s.bNoOtherTerminal = s.bStaticPic = s.bRecordForbidden = true; }),
         MENU_LAYOUT_MORE_CHAIR, {L"menu_diagnose", L"menu_snapshot", L"menu_fullscreen", L"menu_pip_ctrl", L"menu_chat"}},
        {"participant on the older platform keeps the short message, loses recording and chat",
         Edit(Multi(false), [](TConfMenuState& s) { s.bV4 = true; }), MENU_LAYOUT_MORE,
         {L"menu_diagnose", L"menu_snapshot", L"menu_fullscreen", L"menu_local_cam", L"menu_pip_ctrl",
          L"menu_shortmsg"}},
        {"a received dual stream takes the local camera away",
         Edit(Multi(false), [](TConfMenuState& s) { s.bRecvDual = true; }), MENU_LAYOUT_MORE,
         {L"menu_diagnose", L"menu_snapshot", L"menu_record", L"menu_fullscreen", L"menu_pip_ctrl", L"menu_chat"}},
        {"share mode: only what the bar moved in, sound recording among them",
         Edit(Multi(true),
              [](TConfMenuState& s) {
                  s.bShareMode = true;
                  // Share mode changes which groups the bar offers, so the slots from Multi no
                  // longer fit and are filled again.
                  s.slots = BarOf(BAR_MULTI_VIDEO, true, true);
                  // Sound recording is put into the menu by hand; the chat item expected below
                  // comes from the bar's own overflow.
                  s.slots[SLOT_BTN_SOUND_RECORD] = BTN_SLOT_MENU;
              }),
         MENU_LAYOUT_MORE_CHAIR, {L"menu_record_sound", L"menu_chat"}},
        {"a poor uplink", Edit(Multi(false), [](TConfMenuState& s) { s.bUpRateLow = true; }), MENU_LAYOUT_MORE,
         {L"menu_diagnose", L"menu_fullscreen", L"menu_pip_ctrl"}},
        {"an audio conference offers no picture, camera or video recording",
         Edit(Multi(false),
              [](TConfMenuState& s) {
                  s.bAudio = true;
                  s.slots = BarOf(BAR_MULTI_AUDIO, false);
                  // Picture-in-picture is put into the menu as well, yet the expected list lacks
                  // it: the audio call takes it away, not an empty slot.
                  for (int n : {SLOT_BTN_DIAGNOSE, SLOT_BTN_FULLSCREEN, SLOT_BTN_PIP, SLOT_BTN_CHAT})
                      s.slots[n] = BTN_SLOT_MENU;
              }),
         MENU_LAYOUT_MORE, {L"menu_diagnose", L"menu_fullscreen", L"menu_chat"}},
        {"point-to-point while cloud recording runs",
         Edit(TConfMenuState(),
              [](TConfMenuState& s) {
                  // This case starts from a default state instead of Multi, so the call is not
                  // multipoint and the menu slots are set by hand. The expected list has no
                  // menu_record although recording was not forbidden.
                  s.bCloudRecording = true;
                  for (int n : {SLOT_BTN_DIAGNOSE, SLOT_BTN_FULLSCREEN, SLOT_BTN_PIP, SLOT_BTN_CHAT})
                      s.slots[n] = BTN_SLOT_MENU;
              }),
         MENU_LAYOUT_MORE_P2P,
         {L"menu_diagnose", L"menu_snapshot", L"menu_fullscreen", L"menu_local_cam", L"menu_remote_cam",
          L"menu_pip_ctrl", L"menu_chat"}},
        {"a point-to-point audio call",
         Edit(TConfMenuState(), [](TConfMenuState& s) { s.bAudio = true; }), MENU_LAYOUT_MORE_P2P, {}},
    };
    for (const TMoreCase& c : cases)
    {
        const TConfMenuPlan plan = PlanMoreMenu(c.state);
        // Chairman, participant and point-to-point calls each have their own layout, so the layout
        // is checked apart from the items.
        EXPECT_EQ(c.nLayout, plan.nLayout) << c.pszName;
        EXPECT_EQ(Narrow(c.kept), Narrow(KeptMenuItems(plan))) << c.pszName;
    }
}

TEST(ConfMenus, TextsFollowRecordingFullScreenAndPictureInPicture)
{
    // Starts as a participant in multipoint video, whose More menu holds all three items whose
    // texts are checked.
    TConfMenuState s = Multi(false);
    s.bLocalRecording = s.bFullScreen = s.bPipShown = true;
    TConfMenuPlan plan = PlanMoreMenu(s);
    // EXPECT_STREQ compares the characters, not the pointers, and reports a null text as a failure
    // instead of reading through it.
    EXPECT_STREQ(L"STRING_STOP_REC", plan.TextOf(L"menu_record"));
    EXPECT_STREQ(L"STRING_CANCEL_FULL", plan.TextOf(L"menu_fullscreen"));
    EXPECT_STREQ(L"STRING_CLOSE_PIP", plan.TextOf(L"menu_pip_ctrl"));
    s.bFullScreen = s.bPipShown = s.bLocalRecording = false;
    // The plan is worked out from the state at the time of the call, so it has to be made again
    // after the flags change.
    plan = PlanMoreMenu(s);
    // Null means that the plan sets no text of its own for the item.
    EXPECT_EQ(nullptr, plan.TextOf(L"menu_fullscreen"));
    EXPECT_EQ(nullptr, plan.TextOf(L"menu_record"));
}

TEST(ConfMenus, TheRoleMenusByPlatformCallAndRole)
{
    // A chairman with the account right and no share mode gets the full list of nine items.
    TConfMenuState s = Multi(true);
    EXPECT_EQ(Narrow({L"menu_conf_member_manager", L"menu_conf_info_set", L"menu_add_conf_member",
                      L"menu_conf_vmp_ctrl", L"menu_conf_view_ctrl", L"menu_conf_poll_ctrl", L"menu_conf_custom_vmp",
                      L"menu_release_chairm", L"menu_apply_speaker"}),
              Narrow(KeptMenuItems(PlanManagerMenu(s))));
    // The state is carried on, not made anew, so the chairman role and both rights still hold.
    // Five of the nine items go (information, composition, view, polling and custom composition)
    // and the chime item joins: 9 - 5 + 1 = 5.
    s.bV4 = s.bShareMode = true;
    s.nConfMode = 2;
    EXPECT_EQ(Narrow({L"menu_conf_member_manager", L"menu_add_conf_member", L"menu_release_chairm",
                      L"menu_apply_speaker", L"menu_apply_chime"}),
              Narrow(KeptMenuItems(PlanManagerMenu(s))));

    // A participant who is speaker may cancel it; without the account's right no custom composition.
    s = Multi(false);
    s.bSpeaker = true;
    s.bAccountRight = false;
    const TConfMenuPlan plan = PlanMemberMenu(s);
    EXPECT_EQ(Narrow({L"menu_conf_member_info", L"menu_apply_chairm", L"menu_apply_speaker"}),
              Narrow(KeptMenuItems(plan)));
    // The item keeps its name when its action is reversed; only the text tells the speaker that it
    // now cancels.
    EXPECT_STREQ(L"STRING_CANCEL_SPEAKER", plan.TextOf(L"menu_apply_speaker"));
}
