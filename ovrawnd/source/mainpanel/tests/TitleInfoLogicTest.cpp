// The own presence: what is requested of the contact module, what is shown,
// and what the logic remembers across idle time, conferences and lost links.
#include <gtest/gtest.h>

#include <string.h>

#include "PanelTestKit.h"
#include "mainframe/TitleInfoLogic.h"
#include "mainframe/TrayIcon.h"
#include "setting/IniFile.h"
#include "system/AppPaths.h"

namespace {

// The logic is a singleton, so it is released before and after the test body; otherwise a state or
// away flag set by one test would be the starting point of the next. TearDown runs before the
// members are destroyed, so the logic goes while the seam it talks to still exists. m_scope takes
// the address of m_seam and must stay declared after it.
class TitleInfoLogicTest : public ::testing::Test
{
protected:
    void SetUp() override { CTitleInfoLogic::ReleaseInstance(); }
    void TearDown() override { CTitleInfoLogic::ReleaseInstance(); }
    CTitleInfoLogic& Logic() { return CTitleInfoLogic::Instance(); }
    CPanelSeam m_seam;
    CSeamScope m_scope{&m_seam};
};

// Inputs the presence logic can get: picks by the user, idle time, conference and link changes,
// and the state acknowledged by the server side. RunStep turns them into calls.
enum EmEvent
{
    EV_PICK_ONLINE, EV_PICK_AWAY, EV_PICK_BUSY, EV_IDLE, EV_ACTIVE, EV_CONF_START, EV_CONF_END,
    EV_LINK_LOST, EV_LINK_BACK, EV_RELOGIN, EV_ACK,
};

struct TStep
{
    EmEvent eEvent;
    int nArg;              // EV_ACK: the acknowledged state; EV_RELOGIN: 1 while in a conference
    // States sent to the contact module during this step alone, in order; empty means that the
    // step must send nothing.
    std::vector<int> requested;
    int nShown;            // the state afterwards
};

void RunStep(CTitleInfoLogic& logic, CPanelSeam& seam, const TStep& step)
{
    switch (step.eEvent)
    {
    // A pick is two calls, the away flag first and then the state. The flag is what later tells a
    // hand-picked away, which activity must not end, from one that idle time caused.
    case EV_PICK_ONLINE: logic.SetManualAway(false); logic.ChangeSelfState(3); break;
    case EV_PICK_AWAY: logic.SetManualAway(true); logic.ChangeSelfState(2); break;
    // Busy leaves the away flag as it was.
    case EV_PICK_BUSY: logic.ChangeSelfState(4); break;
    case EV_IDLE: logic.OnUserIdle(); break;
    case EV_ACTIVE: logic.OnUserActive(); break;
    case EV_CONF_START: logic.OnConfStateChanged(true); break;
    case EV_CONF_END: logic.OnConfStateChanged(false); break;
    // The seam reports the link as down before the logic is told, so whatever SelfOffline does
    // already meets a dead link.
    case EV_LINK_LOST: seam.m_bIm = false; logic.SelfOffline(); break;
    // Only the seam changes here; the logic hears nothing until EV_RELOGIN, which is why the
    // tables expect an unchanged state after this event.
    case EV_LINK_BACK: seam.m_bIm = true; break;
    // The conference flag has to be in place before the call: with 1 the tables expect 5 to be
    // requested, with 0 the state held before the drop.
    case EV_RELOGIN: seam.m_bInConf = step.nArg != 0; logic.ChangeStateAfterRelogin(); break;
    case EV_ACK: logic.SetSelfStateDisplay(step.nArg); break;
    }
}

struct TScenario
{
    const char* pszName;
    std::vector<TStep> steps;
};

TEST_F(TitleInfoLogicTest, FollowsTheTransitionTableAndItsEdgeCases)
{
    // Rows read event, argument, requested states, state shown. In "link lost while away", away
    // requests 2 and shows 2; the drop requests nothing and shows 1; picking on-line without a
    // link changes nothing; the relogin requests 2, the state from before the drop, and 1 stays
    // shown because no acknowledgement follows.
    const TScenario scenarios[] = {
        {"hand-picked away survives activity until on-line is picked",
         {{EV_PICK_AWAY, 0, {2}, 2}, {EV_ACK, 2, {}, 2}, {EV_ACTIVE, 0, {}, 2}, {EV_PICK_ONLINE, 0, {3}, 3},
          {EV_ACK, 3, {}, 3}, {EV_IDLE, 0, {2}, 2}, {EV_ACTIVE, 0, {3}, 3}}},
        {"a displayed on-line clears the hand-picked away",
         {{EV_PICK_AWAY, 0, {2}, 2}, {EV_ACK, 3, {}, 3}, {EV_IDLE, 0, {2}, 2}, {EV_ACTIVE, 0, {3}, 3}}},
        {"idle leaves busy alone", {{EV_PICK_BUSY, 0, {4}, 4}, {EV_IDLE, 0, {}, 4}, {EV_ACTIVE, 0, {}, 4}}},
        {"a conference returns to the state before it",
         {{EV_PICK_BUSY, 0, {4}, 4}, {EV_CONF_START, 0, {5}, 5}, {EV_CONF_END, 0, {4}, 4}}},
        {"link lost in a conference keeps it and its earlier state",
         {{EV_PICK_AWAY, 0, {2}, 2}, {EV_CONF_START, 0, {5}, 5}, {EV_LINK_LOST, 0, {}, 5}, {EV_LINK_BACK, 0, {}, 5},
          {EV_RELOGIN, 1, {5}, 5}, {EV_CONF_END, 0, {3}, 3}}},
        {"link lost while away: off-line shown, away asked again after the reconnection",
         {{EV_PICK_AWAY, 0, {2}, 2}, {EV_LINK_LOST, 0, {}, 1}, {EV_PICK_ONLINE, 0, {}, 1}, {EV_LINK_BACK, 0, {}, 1},
          {EV_RELOGIN, 0, {2}, 1}}},
        {"a conference that ends with the link down shows off-line and asks nothing",
         {{EV_CONF_START, 0, {5}, 5}, {EV_LINK_LOST, 0, {}, 5}, {EV_CONF_END, 0, {}, 1}}},
        {"a conference that starts with the link down shows itself",
         {{EV_LINK_LOST, 0, {}, 1}, {EV_CONF_START, 0, {}, 5}}},
        {"out-of-range displays show on-line", {{EV_ACK, 0, {}, 3}, {EV_ACK, 6, {}, 3}, {EV_ACK, 4, {}, 4}}},
    };
    for (const TScenario& sc : scenarios)
    {
        SCOPED_TRACE(sc.pszName);
        // A new instance starts from state 3, which scenarios opening with idle, a conference or a
        // lost link rely on. The two seam flags are put back as well, since an earlier scenario
        // may have ended with the link down or in a conference.
        CTitleInfoLogic::ReleaseInstance();
        m_seam.m_bIm = true;
        m_seam.m_bInConf = false;
        int n = 0;
        for (const TStep& step : sc.steps)
        {
            SCOPED_TRACE("step " + std::to_string(n++));
            // Emptied per step, so that a request repeated by a later step is noticed and not
            // hidden among the earlier ones.
            m_seam.m_states.clear();
            RunStep(Logic(), m_seam, step);
            EXPECT_EQ(step.requested, m_seam.m_states);
            EXPECT_EQ(step.nShown, Logic().GetSelfState());
        }
    }
}

TEST_F(TitleInfoLogicTest, DropsRequestsWithoutTheLinkOrOutOfRange)
{
    m_seam.m_bIm = false;
    Logic().ChangeSelfState(2);
    m_seam.m_bIm = true;
    // With the link up again, 1 and 6 are refused for their value alone: off-line cannot be
    // requested, and 6 lies past the conference state 5.
    Logic().ChangeSelfState(1);
    Logic().ChangeSelfState(6);
    EXPECT_TRUE(m_seam.m_states.empty());
    EXPECT_EQ(3, Logic().GetSelfState());
}

TEST_F(TitleInfoLogicTest, OlderPlatformConferencesLeaveThePresence)
{
    // With this platform value, neither the start nor the end of a conference may request or show
    // anything, unlike the 5 expected in the table above.
    m_seam.m_nPlatform = 1;
    Logic().OnConfStateChanged(true);
    Logic().OnConfStateChanged(false);
    EXPECT_TRUE(m_seam.m_states.empty());
    EXPECT_EQ(3, Logic().GetSelfState());
}

TEST_F(TitleInfoLogicTest, DisplayedStatesSetTheTrayPicture)
{
    // The order matters for the fallback: 0 comes right after 5, so the picture must really change
    // from 589 back to 572 to pass.
    const struct
    {
        int nState;
        WORD wIcon;
    } cases[] = {{1, 676}, {2, 590}, {3, 572}, {4, 588}, {5, 589}, {0, 572}, {6, 572}};
    for (const auto& c : cases)
    {
        Logic().SetSelfStateDisplay(c.nState);
        EXPECT_EQ(c.wIcon, CTrayIcon::Instance().GetIconResourceId()) << c.nState;
    }
}

TEST_F(TitleInfoLogicTest, BriefRequestCarriesTheAccountAndIsCutOnACharacterBoundary)
{
    TAccountInfo own = {};
    strcpy(own.achJid, "demo1@velmora");
    strcpy(own.achMobileNum, "13800000001");
    strcpy(own.achExtNum, "8001");
    strcpy(own.achSeat, "A-12");
    strcpy(own.achBrief, "old");
    strcpy(own.achName, "\xe6\xbc\x94\xe7\xa4\xba\xe4\xb8\x80\xe5\x8f\xb7");  // 演示一号
    CScratchFolder data(L"brief");
    // Redirected before the account is set, because SetSelfAccountInfo writes the name into the
    // login ini file that is read back below.
    RedirectAppDataDir(data.Path().c_str());
    Logic().SetSelfAccountInfo(own);
    EXPECT_EQ(CUIString(L"old"), Logic().GetSelfBrief());
    // The record handed in had zero here, so the logic itself fills in the 1.
    EXPECT_EQ(1u, Logic().GetSelfRecord().dwContactType);
    EXPECT_STREQ("demo1@velmora", Logic().GetSelfRecord().achJid);
    EXPECT_EQ(CUIString(L"演示一号"),
              CIniFile::ReadText(GetLoginIniPath(), L"UserName", L"UserName0", L"", 64));

    Logic().ModifySelfBrief(L"old");
    EXPECT_TRUE(m_seam.m_updates.empty()) << "the same brief sends nothing";
    m_seam.m_bPivra = false;
    Logic().ModifySelfBrief(L"new");
    EXPECT_TRUE(m_seam.m_updates.empty()) << "no request without the platform link";
    m_seam.m_bPivra = true;

    // 80 three-byte characters: 240 bytes, more than the field's 220.
    Logic().ModifySelfBrief(CUIString(std::wstring(80, L'简').c_str()));
    // One update in all: neither of the two earlier calls may have left one behind. It is an
    // ASSERT because the next line takes element 0.
    ASSERT_EQ(1u, m_seam.m_updates.size());
    const TAccountUpdateReq& req = m_seam.m_updates[0];
    EXPECT_STREQ("demo1@velmora", req.achKey);
    EXPECT_STREQ("13800000001", req.achTelephone);
    EXPECT_STREQ("8001", req.achExtNum);
    EXPECT_STREQ("A-12", req.achSeat);
    EXPECT_EQ(static_cast<u32>(ZQVMT_ACCOUNT_UPDATE_BRIEF), req.dwMask);
    const size_t nLen = strlen(req.achBrief);
    EXPECT_LE(nLen, 220u);
    EXPECT_EQ(0u, nLen % 3) << "cut between characters";
    // 73 characters of 3 bytes make 219; a 74th would need 222, and filling up to 220 would split
    // it.
    EXPECT_EQ(219u, nLen);
    EXPECT_EQ(0, req.achName[0]) << "other fields stay zero";
    RedirectAppDataDir(L"");
}

TEST_F(TitleInfoLogicTest, EveryPanelStartsFromTheInitialValues)
{
    // Moves the flag and the shown state off their defaults, so the checks after the release
    // cannot pass by leftover values.
    Logic().SetManualAway(true);
    Logic().SetSelfStateDisplay(4);
    CTitleInfoLogic::ReleaseInstance();
    EXPECT_FALSE(CTitleInfoLogic::HasInstance());
    EXPECT_EQ(3, Logic().GetSelfState());
    EXPECT_FALSE(Logic().IsManualAway());
    EXPECT_EQ(3, Logic().GetStateBeforeConf());
    EXPECT_EQ(3, Logic().GetStateBeforeDrop());
}

}  // namespace
