/*
 * Checks the conference notice log: which lines it keeps, when call loss earns advice, how it
 * names members, and how its window follows it. Tests set up the fake conference, call the log
 * directly, then read back its lines, the messages a window got or the dialog's text. The log is
 * one shared instance that outlives each test, so the fixture resets its lines, window and
 * bandwidth flag beforehand. The loss source and the monitor are static settings which the fixture
 * leaves alone, so the tests that set them put them back to null.
 */
#include "conference/tests/ConfTestKit.h"

#include <cstdio>
#include <cstring>

#include "MainFrameTestSupport.h"
#include "PaintManagerUI.h"
#include "confdlg/tests/FakeMonitor.h"
#include "confdlg/tests/WindowShot.h"
#include "conference/InfoDlg.h"
#include "video/VideoCtrlLogic.h"

using namespace conftest;

namespace {
uint32_t g_adwLoss[3];
// The size comes from the global array, because adw is only a pointer here and its sizeof would be
// that of a pointer.
bool ReadLoss(uint32_t adw[3])
{
    memcpy(adw, g_adwLoss, sizeof(g_adwLoss));
    return true;
}
}

class NoticeLog : public ConfFixture {};

TEST_F(NoticeLog, KeepsTheLast100TrimmedLinesAndTellsTheWindow)
{
    CConfNoticeLog& log = CConfNoticeLog::Instance();
    CMessageCounter wnd;
    log.SetNoticeWnd(wnd.Wnd());
    // One line more than the log holds: "notice 1" falls out and "notice 2" becomes the front.
    for (int i = 1; i <= 101; ++i)
        log.AddNotice((L"  notice " + std::to_wstring(i) + L"  ").c_str());
    ASSERT_EQ(100u, log.GetLines().size());
    const std::wstring first = log.GetLines().front().operator const wchar_t*();
    // substr(19) cuts off the line's prefix. The two spaces put around the text are gone; the
    // three left belong to the log's own format.
    EXPECT_EQ(L"   notice 2\r\n", first.substr(19));
    EXPECT_EQ(L"   notice 101\r\n", std::wstring(log.GetLines().back().operator const wchar_t*()).substr(19));
    // No message loop runs in this test, so the count is right only if each notice reaches the
    // window procedure directly. The line that pushed out the oldest still counts as one message.
    EXPECT_EQ(101u, wnd.got.size());
    if (const char* pszOut = getenv("VELMORA_TEST_OUT"))
    {
        std::string path = std::string(pszOut) + "\\notices.txt";
        // Binary mode keeps the "\r\n" that the lines already carry; text mode would write
        // "\r\r\n".
        if (FILE* f = fopen(path.c_str(), "wb"))
        {
            for (const CUIString& s : log.GetLines())
            {
                char sz[512] = {};
                WideCharToMultiByte(CP_UTF8, 0, s, -1, sz, sizeof(sz), nullptr, nullptr);
                fputs(sz, f);
            }
            fclose(f);
        }
    }
    log.Clear();
    // Message 5263 with wParam 2 is what the window gets when the log is emptied.
    EXPECT_EQ("5263:2", wnd.got.back());
    // The log outlives wnd, so it must drop the handle before wnd destroys its window.
    log.SetNoticeWnd(nullptr);
}

TEST_F(NoticeLog, LossAdviceFollowsTheKindOfCall)
{
    CConfNoticeLog::SetCallLossSource(ReadLoss);
    // A very poor network has the bandwidth detected again after any call; out of a call it tells nothing.
    struct Row { uint32_t loss; int audio; int inConf; const wchar_t* key; bool due; };
    // The rows sit on both sides of each limit: 30 is silent and 31 is poor, 60 is still poor and
    // 61 very poor. Switching to audio is advised only when the call is not audio already.
    const Row rows[] = {
        {30, 0, 1, nullptr, false},
        {31, 0, 1, L"STRING_POOR_NET_EFFECT_AV", false},
        {60, 1, 1, L"STRING_POOR_NET_EFFECT_AV", false},
        {61, 0, 1, L"STRING_VERY_POOR_NET_SWITCH_TO_AUDIO", true},
        {61, 1, 1, L"STRING_POOR_NET_EFFECT_AV", true},
        {61, 0, 0, nullptr, false},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(testing::Message() << r.loss << " audio " << r.audio << " in conference " << r.inConf);
        conf.bP2P = r.inConf;
        // Lines and flag would otherwise carry over from the row before, such as the due flag set
        // by a loss of 61.
        CConfNoticeLog::Instance().Clear();
        CConfNoticeLog::Instance().SetBandwidthCheckDue(false);
        g_adwLoss[0] = 1;
        // The row's loss stands between two smaller values, so a check reading only the first or
        // last would miss it.
        g_adwLoss[1] = r.loss;
        g_adwLoss[2] = 2;
        conf.bAudio = r.audio;
        CConfNoticeLog::Instance().CheckNetQuality();
        const std::vector<CUIString>& lines = CConfNoticeLog::Instance().GetLines();
        if (!r.key)
            EXPECT_TRUE(lines.empty());
        else
        {
            ASSERT_EQ(1u, lines.size());
            EXPECT_NE(std::wstring::npos, std::wstring(lines[0].operator const wchar_t*()).find(English(r.key)));
        }
        EXPECT_EQ(r.due, CConfNoticeLog::Instance().IsBandwidthCheckDue());
    }
    CConfNoticeLog::SetCallLossSource(nullptr);
}

// Without a source of a test's own the check reads the monitor module's call statistics: a report whose
// sent loss is 45 tells of a poor network; none from the module, nothing.
TEST_F(NoticeLog, TheCheckReadsTheMonitorsStatistics)
{
    class CStatMonitor : public CFakeMonitor
    {
    public:
        TMtCallStatistic tStat = {};
        bool bHas = true;
        const TMtCallStatistic* GetStatisticInfo() override { return bHas ? &tStat : nullptr; }
    } monitor;
    const uint32_t dwLoss = 45;
    // The rest of tStat is zero, so 45 is the highest loss. It lies above 30 and not above 60,
    // hence the plain poor network text.
    memcpy(monitor.tStat.abyData + ZQVMT_STAT_VIDEO_LOSS_SEND2, &dwLoss, sizeof(dwLoss));
    CVideoCtrlLogic::SetMonitorForTest(&monitor);
    CConfNoticeLog::SetCallLossSource(nullptr);
    conf.bP2P = 1;
    CConfNoticeLog::Instance().Clear();
    CConfNoticeLog::Instance().CheckNetQuality();
    ASSERT_EQ(1u, CConfNoticeLog::Instance().GetLines().size());
    EXPECT_NE(std::wstring::npos, std::wstring(CConfNoticeLog::Instance().GetLines()[0].operator const wchar_t*())
                                      .find(English(L"STRING_POOR_NET_EFFECT_AV")));
    EXPECT_EQ(45u, CVideoCtrlLogic::GetMaxLossRate());
    monitor.bHas = false;
    // The log is not cleared in between, so a count still at 1 shows that the check without
    // statistics added nothing.
    CConfNoticeLog::Instance().CheckNetQuality();
    EXPECT_EQ(1u, CConfNoticeLog::Instance().GetLines().size());
    // The monitor is a local object, so the static pointer to it must go before the test returns.
    CVideoCtrlLogic::SetMonitorForTest(nullptr);
    CConfNoticeLog::Instance().Clear();
}

TEST_F(NoticeLog, MemberNoticesSkipTheOwnTerminalAndNameAPhoneByItsNumber)
{
    conf.tSelf = Mt(1, 1, L"demo1", L"8001");
    conf.vtMembers = {Mt(1, 1, L"demo1", L"8001"), Mt(1, 5, L"", L"13800000000", 1)};
    CConfNoticeLog::Instance().AddMemberNotice(conf.tSelf, true);
    EXPECT_TRUE(CConfNoticeLog::Instance().GetLines().empty());
    // Only the ids are passed in, so the number in the notice has to come from the conference's
    // member list.
    CConfNoticeLog::Instance().AddMemberNotice(Mt(1, 5, L"", L""), true);
    ASSERT_EQ(1u, CConfNoticeLog::Instance().GetLines().size());
    EXPECT_NE(std::wstring::npos, std::wstring(CConfNoticeLog::Instance().GetLines()[0].operator const wchar_t*()).find(L"Phone [13800000000] joined the conference."));
    CConfNoticeLog::Instance().AddMemberNotice(TConfMtInfo(), true);
    EXPECT_EQ(1u, CConfNoticeLog::Instance().GetLines().size());
}

// The window of its layout: the notices in its rich text newest first, the tip alone once the log is
// emptied, and a click on Close lets the log go.
TEST_F(NoticeLog, WindowListsNewestFirstAndShowsTheTipWhenCleared)
{
    UseProductResources();
    // Both notices precede the window, which must therefore fill itself from the log when it opens
    // and not only from later messages.
    CConfNoticeLog::Instance().AddNotice(L"first");
    CConfNoticeLog::Instance().AddNotice(L"second");
    HWND hDlg = CInfoDlg::Open();
    ASSERT_TRUE(IsWindow(hDlg));
    CInfoDlg* pDlg = CInfoDlg::GetOpen();
    ASSERT_NE(nullptr, pDlg);
    const std::wstring text = pDlg->GetContentText();
    EXPECT_LT(text.find(L"second"), text.find(L"first"));
    EXPECT_FALSE(pDlg->IsTipShown());
    CConfNoticeLog::Instance().Clear();
    EXPECT_TRUE(pDlg->IsTipShown());
    EXPECT_TRUE(pDlg->GetContentText().empty());
    LumoraCore::CControlUI* pClose = pDlg->GetPaintManagerPtr()->FindControl(L"Close");
    ASSERT_NE(nullptr, pClose);
    auto shot = [&](const wchar_t* pszName) {
        // Close has no position until the first layout, so wait for that; the click further down
        // needs the position too.
        PumpUntil([&] { return pClose->GetPos().right > 0; }, 3000);
        RedrawWindow(hDlg, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        PumpFor(150);
        EXPECT_GT(KeepWindowShot(hDlg, pszName), 50) << "no text";
    };
    shot(L"NoticeWindowEmpty");
    CConfNoticeLog::Instance().AddNotice(L"third");
    EXPECT_FALSE(pDlg->IsTipShown());
    shot(L"NoticeWindow");
    ClickAt(hDlg, CentreOf(pClose));
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(hDlg); }, 3000));
    // A handle left in the log would have later notices sent to a destroyed window.
    EXPECT_EQ(nullptr, CConfNoticeLog::Instance().GetNoticeWnd());
    EXPECT_EQ(nullptr, CInfoDlg::GetOpen());
}
