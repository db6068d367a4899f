/*
 * Drives the calendar control and its pop-up inside a real window and compares the dates, month
 * requests and notifications that come out with fixed expectations. Showing a month sends a
 * request through the host's message filters; a helper answers it on the spot with the marked
 * days, and a click on a grid cell comes back as an "itemselect" in the log. A pop-up closed by a
 * click or a key is waited for by pumping messages, so that the next opening starts from none. The
 * month arithmetic and the attribute parsing are checked without a window.
 */
#include <gtest/gtest.h>
#include <map>
#include <vector>
#include "CalendarDlg.h"
#include "CalendarUI.h"
#include "ControlsTestSupport.h"
#include "TestWindow.h"

using namespace LumoraCore;
using namespace LumoraTest;

// The expected columns follow the Julian calendar up to September 1752 and the Gregorian one from
// October: September 1, 1752 is a Tuesday (2), October 1 a Sunday (7). September keeps 30 days,
// with no gap for the dropped dates. February has 28 days in 1900 and 2100, centuries not
// divisible by 400, but 29 in 1600 and 2000.
TEST(CalendarMonths, FirstWeekdayAndLengthOnEitherSideOf1752) {
    struct Case {
        int year, month;
        int column;  // Monday 1 .. Sunday 7
        int days;
    } cases[] = {
        {2000, 1, 6, 31},  {2000, 2, 2, 29}, {2100, 2, 1, 28}, {1900, 2, 4, 28}, {2024, 2, 4, 29},
        {2024, 9, 7, 30},  {2026, 12, 2, 31}, {1971, 1, 5, 31}, {3000, 12, 1, 31}, {1752, 9, 2, 30},
        {1752, 10, 7, 31}, {1753, 1, 1, 31}, {1600, 2, 5, 29}, {2023, 1, 7, 31},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.year << "-" << c.month);
        EXPECT_EQ(CCalendarDlg::GetFirstColumn(c.year, c.month), c.column);
        EXPECT_EQ(CCalendarDlg::GetMonthDays(c.year, c.month), c.days);
    }
    // The same Sunday is column 7 of the grid but weekday 0 here, so the two results cannot stand
    // in for one another.
    EXPECT_EQ(CCalendarDlg::GetFirstWeekday(2024, 9), 0) << "a Sunday is weekday 0";
}

namespace {

// The weekday and the time fields stay zero; code that needs them has to fill them in.
SYSTEMTIME Date(int y, int m, int d) {
    SYSTEMTIME st = {};
    st.wYear = static_cast<WORD>(y);
    st.wMonth = static_cast<WORD>(m);
    st.wDay = static_cast<WORD>(d);
    return st;
}

// Answers the calendar's month requests from a table of marked days.
class MonthAnswerer : public IMessageFilterUI {
public:
    // The table is handed over before this returns, so the sender can use it right after its
    // request. Other messages leave bHandled as it came.
    LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM, bool& bHandled) override {
        if (uMsg != WMU_CALENDAR_MONTHTABLE) return 0;
        const SYSTEMTIME* pst = reinterpret_cast<const SYSTEMTIME*>(wParam);
        asked.push_back(*pst);
        // Indexed by the day number itself: slots 1 to 31 are used and slot 0 stays empty, hence
        // 32 entries. A month missing from marks is still answered, with zeros throughout, so no
        // day of it counts as marked.
        uint8_t flags[32] = {};
        auto it = marks.find(pst->wYear * 100 + pst->wMonth);
        if (it != marks.end())
            for (int d : it->second) flags[d] = 1;
        if (cal) cal->SetMonthTable(*pst, flags);
        bHandled = true;
        return 0;
    }
    std::map<int, std::vector<int>> marks;  // year * 100 + month -> days
    std::vector<SYSTEMTIME> asked;
    // While this is null a request is recorded and reported as handled, but no table is delivered.
    CCalendarUI* cal = nullptr;
};

// The button is 60 by 20 with its top at 300, which leaves room above it for a pop-up 264 high.
const wchar_t kCalendarHost[] =
    L"<Window size=\"400,400\"><VerticalLayout name=\"root\">"
    L"<Calendar name=\"cal\" float=\"true\" pos=\"100,300,160,320\" />"
    L"</VerticalLayout></Window>";

struct CalendarFixture : public ::testing::Test {
    CalendarFixture() : wnd(kCalendarHost) {}
    void SetUp() override {
        ASSERT_NE(wnd.CreateShown(400, 400), nullptr);
        cal = static_cast<CCalendarUI*>(wnd.Find(L"cal"));
        ASSERT_NE(cal, nullptr);
        // Set before the filter is registered, so that the first request already finds the control
        // to answer.
        answerer.cal = cal;
        wnd.PM().AddMessageFilter(&answerer);
        wnd.PM().AddNotifier(&log);
    }
    // The pop-up goes first, while its owner and the registrations still exist. Filter and log are
    // then taken out because the host was given their addresses, and both members are destroyed
    // before wnd.
    void TearDown() override {
        if (cal->GetCalendarDlg()) ::DestroyWindow(cal->GetCalendarDlg()->GetHWND());
        wnd.PM().RemoveNotifier(&log);
        wnd.PM().RemoveMessageFilter(&answerer);
        ::DestroyWindow(wnd.GetHWND());
    }
    // The date is set first because it decides which month is shown. The release is fed straight
    // to the control, and the dialog exists once Event returns; the update and the short pump let
    // it paint before a test clicks in it. Returns null if no pop-up opened.
    CCalendarDlg* Open(const SYSTEMTIME& st) {
        cal->SetTime(&st);
        TEventUI e = Event(EVT_BUTTONUP, Centre(cal->GetPos()));
        e.pSender = cal;
        cal->Event(e);
        CCalendarDlg* dlg = cal->GetCalendarDlg();
        if (dlg) {
            ::UpdateWindow(dlg->GetHWND());
            PumpFor(20);
        }
        return dlg;
    }
    HWND Popup() { return cal->GetCalendarDlg() ? cal->GetCalendarDlg()->GetHWND() : NULL; }
    // Releases the mouse over a grid cell (column 1..7, row 0..5) of the pop-up.
    void ClickCell(int column, int row) {
        // An ASSERT in a helper leaves only the helper, so the calling test runs on after a
        // failure here.
        HWND h = Popup();
        ASSERT_NE(h, nullptr);
        // Cells are 32 wide and 31 high from (10, 70) in the client area, and the click lands near
        // the middle: column 1, row 0 gives (26, 85), and column 7, row 5 gives (218, 240).
        LPARAM lp = MAKELPARAM(10 + (column - 1) * 32 + 16, 70 + row * 31 + 15);
        ::SendMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, lp);
        ::SendMessageW(h, WM_LBUTTONUP, 0, lp);
    }
    void ClickDay(int day) {
        CCalendarDlg* dlg = cal->GetCalendarDlg();
        // The zero-based cell index. In May 2024 the first day is in column 3, so day 20 gives 3 +
        // 20 - 2 = 21, which is column 1, row 3, a Monday. The pop-up must be open and showing the
        // day's month.
        int n = dlg->GetFirstDayColumn() + day - 2;
        ClickCell(n % 7 + 1, n / 7);
    }
    // Needs an open pop-up: the lookup goes through the dialog's own paint manager, not the
    // host's.
    CControlUI* PopupControl(LPCWSTR name) {
        return cal->GetCalendarDlg()->GetPaintManagerPtr()->FindControl(name);
    }
    // The control's pointer to the dialog turning null is the sign of a finished close; false
    // means it was still set when the wait ran out.
    bool ClosesSoon() {
        return PumpUntil([&] { return cal->GetCalendarDlg() == nullptr; }, 2000);
    }
    CTestWindow wnd;
    CCalendarUI* cal = nullptr;
    MonthAnswerer answerer;
    NotifyLog log;
};

}  // namespace

TEST_F(CalendarFixture, AsksForEachShownMonthAndPicksAMarkedDay) {
    answerer.marks[202405] = {10, 20};
    answerer.marks[202406] = {3};
    CCalendarDlg* dlg = Open(Date(2024, 5, 7));
    ASSERT_NE(dlg, nullptr);
    WCHAR cls[32] = {};
    ::GetClassNameW(Popup(), cls, 32);
    EXPECT_STREQ(cls, L"CMenuWnd");
    ASSERT_EQ(answerer.asked.size(), 1u);
    EXPECT_EQ(answerer.asked[0].wYear, 2024);
    EXPECT_EQ(answerer.asked[0].wMonth, 5);
    EXPECT_EQ(answerer.asked[0].wDay, 31) << "the request carries the month's length";
    EXPECT_TRUE(dlg->IsDayMarked(10));
    EXPECT_FALSE(dlg->IsDayMarked(11));
    EXPECT_EQ(static_cast<CLabelUI*>(PopupControl(L"curdate"))->GetText(), L"2024\u5E7405\u6708");

    // The click is raised in the pop-up's own manager, which is where its month and year buttons
    // report.
    dlg->GetPaintManagerPtr()->SendNotify(PopupControl(L"nextmonth"), L"click");
    ASSERT_EQ(answerer.asked.size(), 2u);
    EXPECT_EQ(answerer.asked[1].wMonth, 6);
    EXPECT_EQ(answerer.asked[1].wDay, 30);
    EXPECT_TRUE(dlg->IsDayMarked(3));
    dlg->GetPaintManagerPtr()->SendNotify(PopupControl(L"premonth"), L"click");
    ASSERT_EQ(answerer.asked.size(), 3u) << "asked anew each time it is shown";
    EXPECT_EQ(answerer.asked[2].wMonth, 5);

    ClickDay(20);
    ASSERT_EQ(log.Count(L"itemselect"), 1);
    const NotifyLog::Entry& e = log.entries.back();
    EXPECT_EQ(e.name, L"cal");
    // Only tested for being set: the date behind it is read during the notification itself by the
    // probe in the next test.
    ASSERT_NE(e.wParam, 0u);
    EXPECT_TRUE(ClosesSoon());
    SYSTEMTIME picked = cal->GetTime();
    EXPECT_EQ(picked.wYear, 2024);
    EXPECT_EQ(picked.wMonth, 5);
    EXPECT_EQ(picked.wDay, 20);
    EXPECT_TRUE(cal->GetMonthtableList().empty()) << "the tables go with the pop-up";
}

TEST_F(CalendarFixture, ItemSelectCarriesTheChosenDate) {
    answerer.marks[202402] = {29};
    struct Probe : INotifyUI {
        bool Notify(TNotifyUI& msg) override {
            // Copied while the notification is being delivered, since the pointer is not known to
            // stay valid afterwards.
            if (msg.sType == L"itemselect") date = *reinterpret_cast<const SYSTEMTIME*>(msg.wParam);
            return false;
        }
        SYSTEMTIME date = {};
    } probe;
    wnd.PM().AddNotifier(&probe);
    ASSERT_NE(Open(Date(2024, 2, 1)), nullptr);
    ClickDay(29);
    EXPECT_EQ(probe.date.wYear, 2024);
    EXPECT_EQ(probe.date.wMonth, 2);
    EXPECT_EQ(probe.date.wDay, 29);
    // The probe is a local object, so it has to be unregistered before the test returns.
    wnd.PM().RemoveNotifier(&probe);
    EXPECT_TRUE(ClosesSoon());
}

TEST_F(CalendarFixture, PreviewAllowsOnlyMarkedDays) {
    answerer.marks[202405] = {10};
    ASSERT_NE(Open(Date(2024, 5, 7)), nullptr);
    ClickDay(11);
    // Gives a close that was wrongly started time to finish; without it the next check could pass
    // too early.
    PumpFor(50);
    EXPECT_NE(cal->GetCalendarDlg(), nullptr) << "an unmarked day cannot be picked";
    EXPECT_EQ(log.Count(L"itemselect"), 0);
    ::DestroyWindow(Popup());
    ASSERT_EQ(cal->GetCalendarDlg(), nullptr);

    cal->SetPreView(false);
    // Emptied so that a request made by the second opening would show.
    answerer.asked.clear();
    ASSERT_NE(Open(Date(2024, 5, 7)), nullptr);
    EXPECT_TRUE(answerer.asked.empty()) << "without preview nothing is asked";
    ClickDay(11);
    EXPECT_EQ(log.Count(L"itemselect"), 1);
    EXPECT_TRUE(ClosesSoon());
    EXPECT_EQ(cal->GetTime().wDay, 11);
}

TEST_F(CalendarFixture, GreyDaysSwitchMonthsWithinTheLimits) {
    cal->SetPreView(false);
    // May 2024 starts on a Wednesday: the first row begins with April 29 and 30.
    CCalendarDlg* dlg = Open(Date(2024, 5, 7));
    ASSERT_NE(dlg, nullptr);
    ASSERT_EQ(dlg->GetFirstDayColumn(), 3);
    // Cell index 0 with the first day in column 3 is day 0 - 3 + 2 = -1, counted back from April's
    // 30 days: the 29th.
    ClickCell(1, 0);
    EXPECT_EQ(log.Count(L"itemselect"), 1);
    EXPECT_TRUE(ClosesSoon());
    SYSTEMTIME t = cal->GetTime();
    EXPECT_EQ(t.wMonth, 4);
    EXPECT_EQ(t.wDay, 29);

    // January 1971 is the lower limit: its grey December days lead nowhere.
    dlg = Open(Date(1971, 1, 15));
    ASSERT_NE(dlg, nullptr);
    EXPECT_FALSE(PopupControl(L"preyear")->IsEnabled());
    EXPECT_FALSE(PopupControl(L"premonth")->IsEnabled());
    ASSERT_GT(dlg->GetFirstDayColumn(), 1);
    ClickCell(1, 0);
    PumpFor(30);
    EXPECT_NE(cal->GetCalendarDlg(), nullptr);
    EXPECT_EQ(dlg->GetShowDate().wYear, 1971);
    EXPECT_EQ(dlg->GetShowDate().wMonth, 1);
    // Still the one from the April pick, as the log is not cleared in this test.
    EXPECT_EQ(log.Count(L"itemselect"), 1);
    // Sent directly, past the disabled button, so the limit must hold in the click handling as
    // well.
    dlg->GetPaintManagerPtr()->SendNotify(PopupControl(L"preyear"), L"click");
    EXPECT_EQ(dlg->GetShowDate().wYear, 1971) << "the year cannot go below the limit";
    ::DestroyWindow(Popup());

    // December 3000 is the upper one; a later year is brought back to it.
    dlg = Open(Date(3004, 12, 1));
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->GetShowDate().wYear, 3000);
    EXPECT_FALSE(PopupControl(L"nextyear")->IsEnabled());
    EXPECT_FALSE(PopupControl(L"nextmonth")->IsEnabled());
    // The zero-based cell of the last day: December 3000 starts in column 1, so 1 + 31 - 2 = 30,
    // which is row 4, column 3. Column 7 of that row is therefore a day of January 3001.
    int last = dlg->GetFirstDayColumn() + dlg->GetDaysOfMonth() - 2;
    ASSERT_LT(last % 7, 6) << "the last row has grey days";
    ClickCell(7, last / 7);
    PumpFor(30);
    EXPECT_NE(cal->GetCalendarDlg(), nullptr);
    EXPECT_EQ(dlg->GetShowDate().wMonth, 12);
    EXPECT_EQ(log.Count(L"itemselect"), 1);
    ::DestroyWindow(Popup());

    // Without limits the years run on.
    cal->SetLimitDate(false);
    dlg = Open(Date(1971, 1, 15));
    ASSERT_NE(dlg, nullptr);
    dlg->GetPaintManagerPtr()->SendNotify(PopupControl(L"preyear"), L"click");
    EXPECT_EQ(dlg->GetShowDate().wYear, 1970);
}

TEST_F(CalendarFixture, SelectedMarkComparesTheYear) {
    answerer.marks[202405] = {10};
    // Marked in both years, so the 2025 check can fail only on the selection and not for want of a
    // mark.
    answerer.marks[202505] = {10};
    CCalendarDlg* dlg = Open(Date(2024, 5, 10));
    ASSERT_NE(dlg, nullptr);
    EXPECT_TRUE(dlg->IsSelectedDay(10));
    EXPECT_FALSE(dlg->IsSelectedDay(11));
    dlg->GetPaintManagerPtr()->SendNotify(PopupControl(L"nextyear"), L"click");
    EXPECT_EQ(dlg->GetShowDate().wYear, 2025);
    EXPECT_TRUE(dlg->IsDayMarked(10));
    EXPECT_FALSE(dlg->IsSelectedDay(10)) << "May 10 of another year is not the selected day";
}

TEST_F(CalendarFixture, ClosingKeysCloseWithoutAChoice) {
    const WPARAM keys[] = {VK_ESCAPE, VK_RETURN, VK_BACK, VK_DELETE};
    for (WPARAM key : keys) {
        SCOPED_TRACE(key);
        ASSERT_NE(Open(Date(2024, 5, 7)), nullptr);
        ::SendMessageW(Popup(), WM_KEYUP, key, 0);
        // Must be waited for, because the next round needs a fresh pop-up.
        EXPECT_TRUE(ClosesSoon());
    }
    EXPECT_EQ(log.Count(L"itemselect"), 0);
}

TEST_F(CalendarFixture, OnePopupAtATimeBelowTheButton) {
    CCalendarDlg* dlg = Open(Date(2024, 5, 7));
    ASSERT_NE(dlg, nullptr);
    TEventUI e = Event(EVT_BUTTONUP, Centre(cal->GetPos()));
    e.pSender = cal;
    // A second release while the pop-up is open must neither replace nor duplicate it.
    cal->Event(e);
    EXPECT_EQ(cal->GetCalendarDlg(), dlg);
    // Only this thread's windows: the desktop is shared with the lane's other programs.
    struct TCount {
        HWND hOwner;
        int n;
    } popups = {wnd.GetHWND(), 0};
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND h, LPARAM lp) CALLBACK -> BOOL {
            // The callback captures nothing, so owner and counter travel through the LPARAM.
            TCount* p = reinterpret_cast<TCount*>(lp);
            wchar_t sz[64] = {};
            ::GetClassNameW(h, sz, 64);
            if (wcscmp(sz, L"CMenuWnd") == 0 && ::GetWindow(h, GW_OWNER) == p->hOwner) p->n++;
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&popups));
    EXPECT_EQ(popups.n, 1);
    // Shown above the button, its left edge on the button's.
    RECT rcPopup = {}, rcButton = cal->GetPos();
    ::GetWindowRect(Popup(), &rcPopup);
    ::MapWindowPoints(wnd.GetHWND(), HWND_DESKTOP, reinterpret_cast<POINT*>(&rcButton), 2);
    EXPECT_EQ(rcPopup.left, rcButton.left);
    EXPECT_EQ(rcPopup.bottom, rcButton.top);
    EXPECT_EQ(rcPopup.right - rcPopup.left, 242);
    EXPECT_EQ(rcPopup.bottom - rcPopup.top, 264);
}

TEST(CalendarButton, AttributesIgnoreCase) {
    CCalendarUI cal;
    EXPECT_TRUE(cal.IsLimitDate());
    EXPECT_TRUE(cal.IsPreView());
    cal.SetAttribute(L"LimitDate", L"FALSE");
    cal.SetAttribute(L"PREVIEW", L"no");
    EXPECT_FALSE(cal.IsLimitDate());
    EXPECT_FALSE(cal.IsPreView());
    cal.SetAttribute(L"preview", L"True");
    EXPECT_TRUE(cal.IsPreView());
    EXPECT_EQ(cal.GetShowAlign(), 4u);
    cal.SetAttribute(L"showalign", L"ButtomLeft");
    // An unknown word leaves the value set by the known one before it.
    cal.SetAttribute(L"showalign", L"sideways");
    EXPECT_EQ(cal.GetShowAlign(), 12u);
    uint8_t flags[32] = {};
    flags[5] = 1;
    cal.SetMonthTable(Date(2024, 3, 1), flags);
    uint8_t out[32] = {};
    EXPECT_TRUE(cal.GetMonthTable(2024, 3, out));
    EXPECT_EQ(out[5], 1);
    // False means that no table is stored for that month, which differs from a stored table
    // without marks.
    EXPECT_FALSE(cal.GetMonthTable(2024, 4, out));
    cal.ClearMonthTable();
    EXPECT_FALSE(cal.GetMonthTable(2024, 3, out));
}
