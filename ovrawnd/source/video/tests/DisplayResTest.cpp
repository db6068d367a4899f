// The display resolution switched for a sharing and put back after it, over a display of the test's own.
#include <gtest/gtest.h>

#include <windows.h>

#include <deque>
#include <vector>

#include "confdlg/tests/FakeMonitor.h"
#include "video/VideoCtrlLogic.h"

namespace displaytest {

struct TDisplay
{
    std::vector<SIZE> modes{{800, 600}, {1024, 768}, {1280, 720}, {1920, 1080}};
    SIZE current{1920, 1080};
    std::deque<LONG> results;   // of the next change calls; then success
    std::vector<SIZE> changes;  // {0, 0} for the reset to the registry's mode
};
TDisplay g_display;

BOOL Enum(DWORD i, DEVMODEW* p)
{
    SIZE sz = {};
    if (i == ENUM_CURRENT_SETTINGS)
        sz = g_display.current;
    else if (i < g_display.modes.size())
        sz = g_display.modes[i];
    else
        return FALSE;
    p->dmPelsWidth = static_cast<DWORD>(sz.cx);
    p->dmPelsHeight = static_cast<DWORD>(sz.cy);
    p->dmBitsPerPel = 32;
    return TRUE;
}

LONG Change(DEVMODEW* p, DWORD)
{
    g_display.changes.push_back(p ? SIZE{static_cast<LONG>(p->dmPelsWidth), static_cast<LONG>(p->dmPelsHeight)}
                                  : SIZE{0, 0});
    LONG l = DISP_CHANGE_SUCCESSFUL;
    if (!g_display.results.empty())
    {
        l = g_display.results.front();
        g_display.results.pop_front();
    }
    if (l == DISP_CHANGE_SUCCESSFUL && p)
        g_display.current = g_display.changes.back();
    return l;
}

const CVideoCtrlLogic::TDisplayApi kDisplay = {&Enum, &Change};

class CSavingMonitor : public conftest::CFakeMonitor
{
public:
    SIZE saved{1920, 1080};
    void GetSavedDisplayMode(DEVMODEW* p) override
    {
        p->dmPelsWidth = static_cast<DWORD>(saved.cx);
        p->dmPelsHeight = static_cast<DWORD>(saved.cy);
    }
};

}  // namespace displaytest

using namespace displaytest;

class DisplayRes : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_display = TDisplay();
        CVideoCtrlLogic::SetDisplayApiForTest(&kDisplay);
        CVideoCtrlLogic::SetMonitorForTest(&monitor);
        logic().RestoreDisplayRes();
        g_display.changes.clear();
    }
    void TearDown() override
    {
        g_display.results.clear();
        logic().RestoreDisplayRes();
        CVideoCtrlLogic::SetDisplayApiForTest(nullptr);
        CVideoCtrlLogic::SetMonitorForTest(nullptr);
    }
    static CVideoCtrlLogic& logic() { return CVideoCtrlLogic::Instance(); }
    static bool Is(const SIZE& a, LONG cx, LONG cy) { return a.cx == cx && a.cy == cy; }
    CSavingMonitor monitor;
};

// A change for sharing and its restore: unchanged, changed, unchanged again.
TEST_F(DisplayRes, AChangeIsUndoneByTheRestore)
{
    EXPECT_TRUE(logic().ChangeDisplayRes(1280, 720));
    EXPECT_TRUE(logic().IsDisplayChanged());
    ASSERT_EQ(1u, g_display.changes.size());
    EXPECT_TRUE(Is(g_display.current, 1280, 720));
    EXPECT_TRUE(logic().RestoreDisplayRes());
    EXPECT_FALSE(logic().IsDisplayChanged());
    EXPECT_TRUE(Is(g_display.current, 1920, 1080));
    // Nothing is left to undo.
    g_display.changes.clear();
    EXPECT_TRUE(logic().RestoreDisplayRes());
    EXPECT_TRUE(g_display.changes.empty());
}

// Three failures end in the registry's mode, and the change counts as not made.
TEST_F(DisplayRes, ThreeFailuresResetTheDisplay)
{
    g_display.results = {DISP_CHANGE_FAILED, DISP_CHANGE_BADMODE, DISP_CHANGE_FAILED};
    EXPECT_FALSE(logic().ChangeDisplayRes(1280, 720));
    EXPECT_FALSE(logic().IsDisplayChanged());
    ASSERT_EQ(4u, g_display.changes.size());
    EXPECT_TRUE(Is(g_display.changes[0], 1280, 720));
    EXPECT_TRUE(Is(g_display.changes[2], 1280, 720));
    EXPECT_TRUE(Is(g_display.changes[3], 0, 0));
    // Two failures and then success is a change.
    g_display.changes.clear();
    g_display.results = {DISP_CHANGE_FAILED, DISP_CHANGE_FAILED};
    EXPECT_TRUE(logic().ChangeDisplayRes(1280, 720));
    EXPECT_EQ(3u, g_display.changes.size());
}

// The small resolutions are left alone, and so is the display at the size asked; a later restore does nothing.
TEST_F(DisplayRes, SmallOrFittingDisplaysAreLeftAlone)
{
    struct TCase
    {
        SIZE current, asked;
    };
    for (const TCase& c : {TCase{{1024, 768}, {1280, 720}}, TCase{{800, 600}, {1920, 1080}},
                           TCase{{1280, 720}, {1280, 720}}})
    {
        g_display.current = c.current;
        g_display.changes.clear();
        EXPECT_TRUE(logic().ChangeDisplayRes(c.asked.cx, c.asked.cy));
        EXPECT_FALSE(logic().IsDisplayChanged());
        EXPECT_TRUE(logic().RestoreDisplayRes());
        EXPECT_TRUE(g_display.changes.empty()) << c.current.cx;
        EXPECT_TRUE(Is(g_display.current, c.current.cx, c.current.cy));
    }
}

// A failed restore stays due, so the next one (end of the conference, log-out) tries again.
TEST_F(DisplayRes, AFailedRestoreIsTriedAgain)
{
    ASSERT_TRUE(logic().ChangeDisplayRes(1280, 720));
    g_display.results = {DISP_CHANGE_FAILED, DISP_CHANGE_FAILED, DISP_CHANGE_FAILED, DISP_CHANGE_FAILED};
    EXPECT_FALSE(logic().RestoreDisplayRes());
    EXPECT_TRUE(logic().IsDisplayChanged());
    monitor.saved = {1920, 1080};
    EXPECT_TRUE(logic().RestoreDisplayRes());
    EXPECT_FALSE(logic().IsDisplayChanged());
    EXPECT_TRUE(Is(g_display.current, 1920, 1080));
}

// Sizes of 0 or beyond every mode of the display are refused without touching it.
TEST_F(DisplayRes, ImpossibleSizesAreRefused)
{
    for (SIZE sz : {SIZE{0, 720}, SIZE{1280, 0}, SIZE{-1, 720}, SIZE{3840, 1080}, SIZE{1280, 2160}})
    {
        EXPECT_FALSE(logic().ChangeDisplayRes(sz.cx, sz.cy)) << sz.cx << "x" << sz.cy;
        EXPECT_FALSE(logic().IsDisplayChanged());
    }
    EXPECT_TRUE(g_display.changes.empty());
    // The middleware's message takes the same road.
    logic().DisplayChangeMsg(static_cast<WPARAM>(1280), static_cast<LPARAM>(720));
    EXPECT_TRUE(logic().IsDisplayChanged());
}
