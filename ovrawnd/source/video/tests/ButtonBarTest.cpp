// The conference button bar's groups for each kind of call, and the overflow of the groups beyond nine into
// the More menu.
#include <gtest/gtest.h>

#include <string>

#include "video/ButtonBar.h"

namespace {

// "b" in the bar, "m" in the More menu, "." not offered, in slot order.
std::string Picture(const TButtonSlots& s)
{
    std::string out;
    // One letter for each slot, so a position in the string is the slot's number; a value that is
    // neither bar nor menu gives a dot.
    for (int v : s)
        out += v == BTN_SLOT_BAR ? 'b' : v == BTN_SLOT_MENU ? 'm' : '.';
    return out;
}

// The base that the cases edit: platform 2, with bandwidth for sharing in a call and in a
// conference. Everything else keeps the defaults of TButtonBarState.
TButtonBarState Normal()
{
    TButtonBarState s;
    s.nPlatform = 2;
    s.bShareBwCall = s.bShareBwConf = true;
    return s;
}

// The count is checked before the overflow and the picture after it, so a failure tells whether
// the rules or the overflow went wrong.
struct TCase
{
    const char* pszName;
    EButtonBarKind eKind;
    TButtonBarState state;
    int nSetByRule;           // slots a rule set, before the overflow
    const char* pszAfter;     // slots 0 to 13 after the overflow
};

// Works on a copy, so a case can edit Normal() in place inside the table. Only a lambda without
// captures converts to this function pointer.
TButtonBarState With(TButtonBarState s, void (*pfn)(TButtonBarState&))
{
    pfn(s);
    return s;
}

}  // namespace

// In these pictures the first nine offered slots stay in the bar and the later ones go to the
// menu. Point-to-point video offers 11: slots 0 to 3 and 6 to 10 make nine, so 12 and 13 become
// "m". A call with nine or fewer keeps them all in the bar.
TEST(ButtonBar, EachKindOfCallGetsItsGroupsAndOnlyNineStayInTheBar)
{
    auto dcs = [](TButtonBarState& s) { s.bDcsRight = true; };
    //                                                                              slot 0123456789ABCD
    const TCase cases[] = {
        {"idle", BAR_IDLE, Normal(), 5, "bbbb.....b...."},
        {"multipoint video, data right", BAR_MULTI_VIDEO, With(Normal(), dcs), 13, "bbbbbbbbbmm.mm"},
        {"the same on the older platform", BAR_MULTI_VIDEO,
         With(Normal(), [](TButtonBarState& s) { s.bDcsRight = s.bV4 = true; }), 12, "bbbbbbbbbmm.m."},
        {"multipoint audio, data right: exactly nine", BAR_MULTI_AUDIO, With(Normal(), dcs), 9, "bbb.bb..bb.b.b"},
        {"multipoint audio, share mode without the bandwidth", BAR_MULTI_AUDIO,
         With(Normal(), [](TButtonBarState& s) { s.bShareMode = true; s.bShareBwConf = false; }), 8,
         "bbb.b...bb.b.b"},
        {"point-to-point video", BAR_P2P_VIDEO, Normal(), 11, "bbbb..bbbbb.mm"},
        {"point-to-point video, share mode, dual received, older platform", BAR_P2P_VIDEO,
         With(Normal(), [](TButtonBarState& s) { s.bShareMode = s.bRecvDual = s.bV4 = true; }), 7,
         "bbb...b.bbb..."},
        {"point-to-point video, share mode without the bandwidth", BAR_P2P_VIDEO,
         With(Normal(), [](TButtonBarState& s) { s.bShareMode = true; s.bShareBwCall = false; }), 7,
         "bbb.....bb.b.b"},
        {"point-to-point video, poor uplink, dual received", BAR_P2P_VIDEO,
         With(Normal(), [](TButtonBarState& s) { s.bUpRateLow = s.bRecvDual = true; }), 8, "bbb.....bbb.bb"},
        {"point-to-point audio, share mode", BAR_P2P_AUDIO,
         With(Normal(), [](TButtonBarState& s) { s.bShareMode = true; }), 8, "bbb...b.bb.b.b"},
        {"multipoint video, share mode, dual received", BAR_MULTI_VIDEO,
         With(Normal(), [](TButtonBarState& s) { s.bShareMode = s.bRecvDual = true; }), 11, "bbb.b.bbbbbm.m"},
        {"multipoint video, share mode, no dual, chairman with the cloud right", BAR_MULTI_VIDEO,
         With(Normal(), [](TButtonBarState& s) { s.bShareMode = s.bChairman = s.bCloudRecRight = true; }), 10,
         "bbb.b.bbbb.b.m"},
        {"the same, not chairman", BAR_MULTI_VIDEO,
         With(Normal(), [](TButtonBarState& s) { s.bShareMode = s.bCloudRecRight = true; }), 9, "bbb.b.b.bb.b.b"},
        {"the same chairman on the enterprise platform", BAR_MULTI_VIDEO,
         With(Normal(), [](TButtonBarState& s) { s.bShareMode = s.bChairman = s.bCloudRecRight = true;
                                                 // Against the chairman's row above, slot 7 is no
                                                 // longer offered. That leaves nine instead of ten,
                                                 // so slot 13 comes back from the menu into the bar.
                                                 s.nPlatform = 3; }), 9, "bbb.b.b.bb.b.b"},
        {"multipoint video, poor uplink, dual received", BAR_MULTI_VIDEO,
         With(Normal(), [](TButtonBarState& s) { s.bUpRateLow = s.bRecvDual = true; }), 10, "bbb.b..bbbb.bm"},
        {"multipoint video, poor uplink, no dual", BAR_MULTI_VIDEO,
         With(Normal(), [](TButtonBarState& s) { s.bUpRateLow = true; }), 8, "bbb.b...bbb..b"},
    };
    for (const TCase& c : cases)
    {
        TButtonSlots slots = FillButtonSlots(c.eKind, c.state);
        // Has to be read before the next call, which moves slots in place.
        EXPECT_EQ(c.nSetByRule, CountBarSlots(slots)) << c.pszName;
        OverflowButtonSlots(slots);
        EXPECT_EQ(c.pszAfter, Picture(slots)) << c.pszName;
        // An upper bound, not an equality: the idle bar holds only five.
        EXPECT_LE(CountBarSlots(slots), kMaxBarButtons) << c.pszName;
    }
}

TEST(ButtonBar, AnOverflowBringsTheMoreGroupIntoTheBar)
{
    // The reset slots already offer some groups; the six added below bring the count to ten.
    TButtonSlots slots = ResetButtonSlots();
    for (int n : {SLOT_BTN_CAMERA, SLOT_BTN_MANAGER, SLOT_BTN_DATA_OPER, SLOT_BTN_DUAL, SLOT_BTN_HANGUP,
                  SLOT_BTN_FULLSCREEN})
        slots[n] = BTN_SLOT_BAR;
    // Stops the test at once when the count differs, as the expected picture holds only for ten.
    ASSERT_EQ(10, CountBarSlots(slots));
    // The More group is not among the ten, so it needs a place of its own: 10 + 1 - 9 leaves two
    // groups for the menu, the two "m" in the picture.
    OverflowButtonSlots(slots);
    // More takes the eighth place; diagnosis and full screen move into its menu.
    EXPECT_EQ("bbbbbbbbbmm...", Picture(slots));
}
