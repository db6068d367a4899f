// The contact list as a user meets it, driven from outside the program:
// mainpanel-run has made a fresh prefix; this program starts the IM router and
// writes the demo world naming it, the script starts Velmora.exe on it as
// `make run` does, and demo1 is typed in. The contacts tab shows demo1's
// groups closed; a click on the last one (the ungrouped contacts, where demo2
// and the reception's telephone are) opens it. demo2's dot is the grey one of
// the presence sheet, turns green when chat_peer.exe logs in as demo2, orange
// when the peer goes away, and grey again when it ends.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "../../../login/tests/LoginDriver.h"
#include "../../../mainpanel/tests/endtoend/PanelDriver.h"
#include "ScreenMarks.h"
#include "ZqvSimChat.h"

namespace LD = LoginDriver;
using namespace PanelDriver;
using namespace ScreenMarks;

namespace {

const DWORD kStartMs = 240000;  // a fresh prefix starts its services first
const DWORD kStepMs = 60000;    // a loaded machine answers slowly
// A contact row is 54 high; the open group shows two.
const int kRowsBelow = 2 * 54 + 4;

struct TDots
{
    size_t nOnline = 0, nLeave = 0, nOffline = 0;
    std::string Text() const
    {
        return " online " + std::to_string(nOnline) + ", away " + std::to_string(nLeave) + ", offline " +
               std::to_string(nOffline);
    }
};

// The dots of the rows under the opened group.
TDots DotsUnder(const CGrab& grab, HWND hMain, const TMark& group)
{
    const int nTop = group.bottom + 4, nBottom = group.bottom + 4 + kRowsBelow;
    TDots d;
    d.nOnline = DotsOf(grab, hMain, nTop, nBottom, kDotOnline).size();
    d.nLeave = DotsOf(grab, hMain, nTop, nBottom, kDotLeave).size();
    d.nOffline = DotsOf(grab, hMain, nTop, nBottom, kDotOffline).size();
    return d;
}

// The head picture's square left of a row's dot: the pixels darker than the
// list's white and the picture's pale tile, the figure on it.
int HeadFigurePixels(const CGrab& grab, POINT dot)
{
    int n = 0;
    for (int y = dot.y - 14; y < dot.y + 22; ++y)
        for (int x = dot.x - 48; x < dot.x - 14; ++x)
        {
            const DWORD c = grab.At(x, y);
            const int luma = (((c >> 16) & 0xFF) * 299 + ((c >> 8) & 0xFF) * 587 + (c & 0xFF) * 114) / 1000;
            n += luma < 200 ? 1 : 0;
        }
    return n;
}

}  // namespace

TEST(ContactListEndToEnd, DemoTwosDotFollowsThePeersPresence)
{
    ASSERT_FALSE(Env(L"MAINPANEL_WORK").empty()) << "run by mainpanel-run";
    const uint16_t wPort = ZqvSimChat_StartRouter();
    ASSERT_NE(0, wPort);
    const std::string world = DemoWorldWithRouter(wPort);
    ASSERT_FALSE(world.empty()) << "the demo world could not be read or has a chat section already";
    const std::wstring strWorld = Work() + L"world.json";
    ASSERT_TRUE(WriteAll(strWorld, world));

    DWORD dwPid = 0;
    ASSERT_TRUE(WaitFor([&] { return (dwPid = LD::ProgramPid()) != 0; }, kStartMs)) << "the program showed no window";
    std::string strWhy;
    HWND hMain = TypeDemo1Login(dwPid, kStepMs, &strWhy);
    ASSERT_NE(nullptr, hMain) << strWhy;
    ASSERT_TRUE(WaitFor([] { return LD::ReadIni(L"UserName", L"UserName0") == L"演示一号"; }, kStepMs))
        << "the login did not complete";

    // demo1's groups, closed, on the contacts tab: the recent contacts, the
    // department group, the ungrouped contacts last.
    std::vector<TMark> marks;
    const bool bGroups = WaitFor(
        [&] {
            CGrab grab(hMain);
            marks = MarksOf(grab, hMain);
            grab.Save(L"contactlist_groups");
            return CurrentTab(grab, PanelLeft(hMain)) == 0 && marks.size() >= 2;
        },
        kStepMs);
    ASSERT_TRUE(bGroups) << "no group rows on the contacts tab:" << Describe(marks) << LD::ShownWindows(dwPid);
    for (const TMark& m : marks)
        EXPECT_TRUE(m.IsClosed()) << Describe(marks);

    // The click opens the last group: its mark turns, the rows show their dots.
    const TMark last = marks.back();
    TDots dots;
    const bool bOpen = OpenGroup(
        hMain, marks.size() - 1, marks,
        [&](const CGrab& grab, const std::vector<TMark>&) {
            dots = DotsUnder(grab, hMain, last);
            grab.Save(L"contactlist_open");
            return true;
        },
        30000);
    ASSERT_TRUE(bOpen) << "the group did not open:" << Describe(marks);
    // The telephone counts as online; demo2 has not logged in.
    auto until = [&](auto done) {
        return WaitFor(
            [&] {
                CGrab grab(hMain);
                dots = DotsUnder(grab, hMain, marks.back());
                grab.Save(L"contactlist_dots");
                return done(dots);
            },
            kStepMs);
    };
    EXPECT_TRUE(until([](const TDots& d) { return d.nOnline == 1 && d.nOffline == 1; })) << dots.Text();
    // Neither the telephone nor demo2 has a portrait of its own: both rows show a default head picture.
    {
        const CGrab grab(hMain);
        const int nTop = marks.back().bottom + 4, nBottom = nTop + kRowsBelow;
        std::vector<POINT> rowDots = DotsOf(grab, hMain, nTop, nBottom, kDotOnline);
        const std::vector<POINT> offline = DotsOf(grab, hMain, nTop, nBottom, kDotOffline);
        rowDots.insert(rowDots.end(), offline.begin(), offline.end());
        ASSERT_EQ(2u, rowDots.size()) << dots.Text();
        for (const POINT& dot : rowDots)
            EXPECT_GT(HeadFigurePixels(grab, dot), 40) << "no head picture left of the dot at " << dot.x << "," << dot.y;
    }

    const std::wstring strOnline = Work() + L"seen-online", strLeave = Work() + L"seen-leave";
    CPeer peer;
    const std::string until1(strOnline.begin(), strOnline.end()), until2(strLeave.begin(), strLeave.end());
    ASSERT_TRUE(peer.Start(strWorld, "life 300\nready\nuntil " + until1 + "\nstate 2\nuntil " + until2 + "\n"));
    ASSERT_TRUE(peer.WaitLine("ready", kStepMs)) << peer.Report();
    EXPECT_TRUE(until([](const TDots& d) { return d.nOnline == 2 && d.nOffline == 0; })) << dots.Text();
    ASSERT_TRUE(WriteAll(strOnline, "1"));
    EXPECT_TRUE(until([](const TDots& d) { return d.nOnline == 1 && d.nLeave == 1; })) << dots.Text();
    ASSERT_TRUE(WriteAll(strLeave, "1"));
    EXPECT_TRUE(peer.WaitEnd(kStepMs)) << "the peer did not end:" << peer.Report();
    EXPECT_TRUE(until([](const TDots& d) { return d.nOnline == 1 && d.nOffline == 1 && d.nLeave == 0; }))
        << dots.Text();
    ZqvSimChat_StopRouter();
}
