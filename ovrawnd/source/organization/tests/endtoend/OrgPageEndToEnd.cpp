// The organisation page as a user meets it, driven from outside the program:
// mainpanel-run has made a fresh prefix; this program writes the demo world,
// the script starts Velmora.exe on it as `make run` does, demo1 is typed in
// and the organisation tab clicked. The screen must show the top
// department's row closed, and after a click on it the row open with its two
// departments below.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "../../../login/tests/LoginDriver.h"
#include "../../../mainpanel/tests/endtoend/PanelDriver.h"
#include "ScreenMarks.h"

namespace LD = LoginDriver;
using namespace PanelDriver;
using namespace ScreenMarks;

namespace {

const DWORD kStartMs = 240000;  // a fresh prefix starts its services first
const DWORD kStepMs = 60000;    // a loaded machine answers slowly

}  // namespace

TEST(OrgPageEndToEnd, DemoOneOpensTheTopDepartmentOfTheOrganisation)
{
    ASSERT_FALSE(Env(L"MAINPANEL_WORK").empty()) << "run by mainpanel-run";
    const std::string world = ReadAll(std::wstring(VELMORA_BIN_DIR) + L"\\platform.json");
    ASSERT_NE(std::string::npos, world.find("\"organisation\"")) << "the demo world has no organisation";
    ASSERT_TRUE(WriteAll(Work() + L"world.json", world));

    DWORD dwPid = 0;
    ASSERT_TRUE(WaitFor([&] { return (dwPid = LD::ProgramPid()) != 0; }, kStartMs)) << "the program showed no window";
    std::string strWhy;
    HWND hMain = TypeDemo1Login(dwPid, kStepMs, &strWhy);
    ASSERT_NE(nullptr, hMain) << strWhy;
    ASSERT_TRUE(WaitFor([] { return LD::ReadIni(L"UserName", L"UserName0") == L"演示一号"; }, kStepMs))
        << "the login did not complete";

    // The organisation tab (the first click may come while the window still
    // settles after the login), then its tree.
    const bool bTab = WaitFor(
        [&] {
            LD::ClickAt(hMain, PanelLeft(hMain) + 2 * kTabWidth + kTabWidth / 2, kTabTop + 20, 500);
            return CurrentTab(CGrab(hMain), PanelLeft(hMain)) == 2;
        },
        kStepMs);
    ASSERT_TRUE(bTab) << "the organisation tab never became current";
    // The page slides in from the right: a look during the slide sees the row further right than it
    // stays, so the row is taken once two looks agree.
    std::vector<TMark> marks, before;
    const bool bTree = WaitFor(
        [&] {
            CGrab grab(hMain);
            before = marks;
            marks = MarksOf(grab, hMain);
            grab.Save(L"orgpage_tree");
            return !marks.empty() && Describe(marks) == Describe(before);
        },
        kStepMs);
    ASSERT_TRUE(bTree) << "no department row showed:" << LD::ShownWindows(dwPid);
    ASSERT_EQ(1u, marks.size()) << "only the top department shows before it opens:" << Describe(marks);
    EXPECT_TRUE(marks[0].IsClosed()) << Describe(marks);

    // A click on the top row opens it: its mark turns and its two departments show below.
    const TMark top = marks[0];
    RECT rcMain = {};
    GetWindowRect(hMain, &rcMain);
    LD::ClickAt(hMain, (top.left + top.right) / 2, (top.top + top.bottom) / 2, 0);
    const bool bOpen = WaitFor(
        [&] {
            CGrab grab(hMain);
            marks = MarksOf(grab, hMain);
            grab.Save(L"orgpage_open");
            return marks.size() == 3 && !marks[0].IsClosed();
        },
        20000);
    EXPECT_TRUE(bOpen) << "after the click:" << Describe(marks);
    // Measured against the top row of the same look.
    if (bOpen)
        for (size_t i = 1; i < marks.size(); ++i)
        {
            EXPECT_TRUE(marks[i].IsClosed()) << i;
            EXPECT_GT(marks[i].left, marks[0].left) << "a child department is indented:" << Describe(marks);
            EXPECT_GT(marks[i].top, marks[i - 1].bottom) << "below the row above";
        }
}
