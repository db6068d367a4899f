/*
 * Shows a popup month calendar for a CCalendarUI and hands the chosen date back to it. The window
 * comes from an embedded layout, but the day grid is painted by DoDrawEvent and hit-tested by
 * OnDayEvent, so both must agree on the cell geometry. m_stShow holds the date being shown;
 * m_nFirstColumn, m_nDays and the day marks are derived from it, and MonthChanged renews them
 * after navigation. Choose writes the date to the owner, notifies it and posts the close message,
 * and OnFinalMessage then detaches the dialog from the owner.
 */
#include "CalendarDlg.h"
#include "ButtonUI.h"
#include "CalendarUI.h"
#include "ContainerUI.h"
#include "Delegate.h"
#include "LabelUI.h"
#include "RenderEngine.h"
#include "SkinShadow.h"
#include <string.h>
#include <wchar.h>

namespace LumoraCore {

namespace {

// The control names are looked up in Init, ApplyLimits and Notify, so they must match there. The
// "day" container has no children because its content is painted by DoDrawEvent.
const wchar_t kCalendarLayout[] =
    L"<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\" caption=\"0,0,0,10\"?>"
    L"<Window size=\"242,264\" defaultfontcolor=\"#FF464646\">"
    L"<Font name=\"\u5FAE\u8F6F\u96C5\u9ED1\" size=\"12\" default=\"true\" />"
    L"<VerticalLayout bkcolor=\"#FFFFFFFF\">"
    L"<HorizontalLayout height=\"18\" padding=\"54,14,0,8\" bkcolor=\"#FFFFFFFF\">"
    L"<Button name=\"preyear\" width=\"18\" normalimage=\"res='IDB_BTN_BACK_YEAR' restype='png' \" />"
    L"<Button name=\"premonth\" width=\"18\" normalimage=\"res='IDB_BTN_BACK_MONTH' restype='png' \" />"
    L"<Label name=\"curdate\" width=\"71\" align=\"center\" textcolor=\"#FFAAAAAA\" />"
    L"<Button name=\"nextmonth\" width=\"18\" normalimage=\"res='IDB_BTN_FRONT_MONTH' restype='png' \" />"
    L"<Button name=\"nextyear\" width=\"18\" normalimage=\"res='IDB_BTN_FRONT_YEAR' restype='png' \" />"
    L"</HorizontalLayout>"
    L"<HorizontalLayout height=\"31\">"
    L"<Label name=\"week\" showhtml=\"true\" text=\"STRING_WEEK\" font=\"1\" />"
    L"</HorizontalLayout>"
    L"<Container name=\"day\" />"
    L"</VerticalLayout>"
    L"</Window>";

// These sizes describe the grid in window coordinates. The offsets 22 and 10 in the painting code
// and the limit 224 (7 columns of 32) depend on them and must change with them.
const int kCalColumnWidth = 32;
const int kCalRowHeight = 31;
const int kCalGridLeft = 10;
const int kCalGridTop = 70;
const int kCalMinYear = 1971;
const int kCalMaxYear = 3000;
const DWORD kCalTodayColor = 0xFF008CCD;

// COLORREF stores red in the lowest byte, so the channels are swapped and alpha is dropped:
// 0xFF008CCD becomes 0x00CD8C00.
COLORREF ToColorRef(DWORD argb) { return RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF); }

}  // namespace

CCalendarDlg::CCalendarDlg(CCalendarUI* pOwner)
    : CAppWindow(STRINGorID(kCalendarLayout), 255, true), m_pDay(NULL), m_pCurDate(NULL), m_pOwner(pOwner),
      m_pNextMonth(NULL), m_nFirstColumn(1), m_nDays(31) {
    memset(m_flags, 0, sizeof(m_flags));
    ::GetLocalTime(&m_stToday);
    // The calendar opens on the owner's selected date, or on today when there is no owner.
    if (pOwner != NULL) m_stShow = pOwner->m_stSelect;
    else m_stShow = m_stToday;
    m_nFirstColumn = GetFirstColumn(m_stShow.wYear, m_stShow.wMonth);
    m_nDays = GetMonthDays(m_stShow.wYear, m_stShow.wMonth);
}

LPCWSTR CCalendarDlg::GetWindowClassName() const { return L"CMenuWnd"; }

// Returns 0 for Sunday to 6 for Saturday. January and February count as months 13 and 14 of the
// year before, which puts the leap day at the end of the counted year. For January 2024, y is
// 2023, m is 13 and k is 8; the sum is 2549, and 2549 % 7 is 1, a Monday.
int CCalendarDlg::GetFirstWeekday(int nYear, int nMonth) {
    int y = nYear, m = nMonth;
    if (m < 3) {
        m += 12;
        y--;
    }
    int k = (3 * m + 3) / 5;
    // The calendar changed in September 1752 (as in the English-speaking world).
    bool bGregorian = y > 1752 || (y == 1752 && m >= 10);
    if (bGregorian) return (y / 4 + 2 * m + k + y / 400 + y - y / 100 + 2) % 7;
    return (y + y / 4 + k + 2 * m + 7) % 7;
}

// The grid starts on Monday, so Sunday moves from 0 to column 7 and the other weekdays keep their
// number.
int CCalendarDlg::GetFirstColumn(int nYear, int nMonth) {
    int w = GetFirstWeekday(nYear, nMonth);
    return w == 0 ? 7 : w;
}

int CCalendarDlg::GetMonthDays(int nYear, int nMonth) {
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (nMonth < 1 || nMonth > 12) return 31;
    // Century years are leap years only when divisible by 400: 2000 has 29 days in February, 2100
    // has 28.
    if (nMonth == 2 && (nYear % 400 == 0 || (nYear % 4 == 0 && nYear % 100 != 0))) return 29;
    return kDays[nMonth - 1];
}

// The day number is the index itself, and the range check keeps callers with days outside the
// month from reading past the marks.
bool CCalendarDlg::IsDayMarked(int nDay) const { return nDay >= 1 && nDay <= 31 && m_flags[nDay] != 0; }

bool CCalendarDlg::IsSelectedDay(int nDay) const {
    // The same day of the same month of another year is not the selected one.
    return m_pOwner != NULL && m_pOwner->m_stSelect.wDay == nDay && m_pOwner->m_stSelect.wMonth == m_stShow.wMonth &&
           m_pOwner->m_stSelect.wYear == m_stShow.wYear;
}

void CCalendarDlg::SetShowDate(const SYSTEMTIME& st) {
    m_stShow = st;
    MonthChanged();
}

// An existing window is reused and only moved. The focus goes to the popup because losing it is
// what makes HandleMessage close the window.
void CCalendarDlg::ShowCalendar() {
    if (m_pOwner == NULL || m_pOwner->GetManager() == NULL) return;
    HWND hWndOwner = m_pOwner->GetManager()->GetPaintWindow();
    if (m_hWnd == NULL)
        Create(hWndOwner, NULL, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME, WS_EX_WINDOWEDGE);
    if (m_hWnd == NULL) return;
    // The owner's position is in client coordinates of its window; mapping both corners turns it
    // into screen coordinates for the popup.
    RECT rcButton = m_pOwner->GetPos();
    ::MapWindowPoints(hWndOwner, HWND_DESKTOP, reinterpret_cast<POINT*>(&rcButton), 2);
    RECT rcWnd = {};
    ::GetWindowRect(m_hWnd, &rcWnd);
    int cx = rcWnd.right - rcWnd.left, cy = rcWnd.bottom - rcWnd.top;
    UINT uAlign = m_pOwner->GetShowAlign();
    int x, y;
    // The flags are tested in this order and the first one set wins. The two "left" cases align
    // the right edges, so the popup extends to the left: a button ending at 500 and a popup 242
    // wide give x = 258. With no flag matched it opens below, left edges aligned.
    if (uAlign & CCalendarUI::SHOWALIGN_TOPLEFT) {
        x = rcButton.right - cx;
        y = rcButton.top - cy;
    } else if (uAlign & CCalendarUI::SHOWALIGN_TOPRIGHT) {
        x = rcButton.left;
        y = rcButton.top - cy;
    } else if (uAlign & CCalendarUI::SHOWALIGN_BOTTOMLEFT) {
        x = rcButton.right - cx;
        y = rcButton.bottom;
    } else {
        x = rcButton.left;
        y = rcButton.bottom;
    }
    ::SetWindowPos(m_hWnd, NULL, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ::ShowWindow(m_hWnd, SW_SHOWNOACTIVATE);
    ::SetFocus(m_hWnd);
}

// Without an owner to ask, the year limits are in force.
bool CCalendarDlg::LimitsApply() const { return m_pOwner == NULL || m_pOwner->IsLimitDate(); }

void CCalendarDlg::Init() {
    m_pDay = static_cast<CContainerUI*>(m_PaintManager.FindControl(L"day"));
    if (m_pDay != NULL) {
        m_pDay->SetDrawEvent(this);
        m_pDay->OnEvent += MakeDelegate(this, &CCalendarDlg::OnDayEvent);
    }
    // The limits may change the shown year or month, so they come before the column and day count
    // are computed.
    if (LimitsApply()) ApplyLimits();
    m_pCurDate = static_cast<CLabelUI*>(m_PaintManager.FindControl(L"curdate"));
    m_pNextMonth = static_cast<CButtonUI*>(m_PaintManager.FindControl(L"nextmonth"));
    m_nFirstColumn = GetFirstColumn(m_stShow.wYear, m_stShow.wMonth);
    m_nDays = GetMonthDays(m_stShow.wYear, m_stShow.wMonth);
    RefreshMonth();
    UpdateCurDate();
}

// Clamps the shown date to the allowed years and enables the navigation buttons to match. The year
// buttons are settled first because the month buttons depend on them: in the year 3000 the next
// month is blocked only in December, in 1971 the previous month only in January. If one of the
// four buttons is not found, nothing is clamped.
void CCalendarDlg::ApplyLimits() {
    CControlUI* pPreYear = m_PaintManager.FindControl(L"preyear");
    CControlUI* pNextYear = m_PaintManager.FindControl(L"nextyear");
    CControlUI* pPreMonth = m_PaintManager.FindControl(L"premonth");
    CControlUI* pNextMonth = m_PaintManager.FindControl(L"nextmonth");
    if (pPreYear == NULL || pNextYear == NULL || pPreMonth == NULL || pNextMonth == NULL) return;
    if (m_stShow.wYear >= kCalMaxYear) {
        m_stShow.wYear = kCalMaxYear;
        pNextYear->SetEnabled(false);
    } else {
        pNextYear->SetEnabled(true);
    }
    if (!pNextYear->IsEnabled() && m_stShow.wMonth >= 12) {
        m_stShow.wMonth = 12;
        pNextMonth->SetEnabled(false);
    } else {
        pNextMonth->SetEnabled(true);
    }
    if (m_stShow.wYear <= kCalMinYear) {
        m_stShow.wYear = kCalMinYear;
        pPreYear->SetEnabled(false);
    } else {
        pPreYear->SetEnabled(true);
    }
    if (pPreYear->IsEnabled() || m_stShow.wMonth > 1) {
        pPreMonth->SetEnabled(true);
    } else {
        m_stShow.wMonth = 1;
        pPreMonth->SetEnabled(false);
    }
    // A clamped year can start on another weekday or have another February, so both values are
    // derived again.
    m_nFirstColumn = GetFirstColumn(m_stShow.wYear, m_stShow.wMonth);
    m_nDays = GetMonthDays(m_stShow.wYear, m_stShow.wMonth);
}

// Marks exist only in preview mode; otherwise m_flags stays zeroed from the constructor. Old marks
// are wiped first so that none from the month shown before remain.
void CCalendarDlg::RefreshMonth() {
    if (m_pOwner == NULL || !m_pOwner->IsPreView()) return;
    memset(m_flags, 0, sizeof(m_flags));
    m_pOwner->ClearMonthTable();
    m_pOwner->QueryTable(m_stShow);
    m_pOwner->GetMonthTable(m_stShow.wYear, m_stShow.wMonth, m_flags);
}

void CCalendarDlg::UpdateCurDate() {
    if (m_pCurDate == NULL) return;
    CStdString s;
    // Pads with zeros, so March 2024 shows 2024 and 03, each followed by its Chinese sign.
    s.Format(L"%.4d\u5E74%.2d\u6708", m_stShow.wYear, m_stShow.wMonth);
    m_pCurDate->SetText(s);
}

// Must run after every change of the year or month in m_stShow, as painting and hit testing use
// the values derived here.
void CCalendarDlg::MonthChanged() {
    m_nFirstColumn = GetFirstColumn(m_stShow.wYear, m_stShow.wMonth);
    m_nDays = GetMonthDays(m_stShow.wYear, m_stShow.wMonth);
    // Keep the shown date a real one when the new month is shorter.
    if (m_stShow.wDay > m_nDays) m_stShow.wDay = static_cast<WORD>(m_nDays);
    if (m_stShow.wDay < 1) m_stShow.wDay = 1;
    RefreshMonth();
    if (m_pDay != NULL) m_pDay->Invalidate();
    if (LimitsApply()) ApplyLimits();
    UpdateCurDate();
}

bool CCalendarDlg::Notify(TNotifyUI& msg) {
    if (msg.sType == L"click" && msg.pSender != NULL) {
        CStdString sName = msg.pSender->GetName();
        if (sName == L"preyear") {
            m_stShow.wYear--;
        } else if (sName == L"nextyear") {
            m_stShow.wYear++;
        } else if (sName == L"premonth") {
            // Stepping past January or December wraps the month and carries into the year.
            if (m_stShow.wMonth <= 1) {
                m_stShow.wMonth = 12;
                m_stShow.wYear--;
            } else {
                m_stShow.wMonth--;
            }
        } else if (sName == L"nextmonth") {
            if (m_stShow.wMonth >= 12) {
                m_stShow.wMonth = 1;
                m_stShow.wYear++;
            } else {
                m_stShow.wMonth++;
            }
        } else {
            return CAppWindow::Notify(msg);
        }
        MonthChanged();
        return true;
    }
    return CAppWindow::Notify(msg);
}

// Turns a mouse position into a day number counted from the first of the shown month. With the
// first on Wednesday (column 3), row 0 and column index 2 give 0 + 2 - 3 + 2 = 1. Values below 1
// belong to the previous month, values above m_nDays to the next.
bool CCalendarDlg::OnDayEvent(void* pParam) {
    TEventUI* pEvent = static_cast<TEventUI*>(pParam);
    if (pEvent == NULL) return true;
    const int x = pEvent->ptMouse.x, y = pEvent->ptMouse.y;
    const int xr = x - kCalGridLeft;
    // Division truncates toward zero, so a point just left of the grid also yields index 0; that
    // is why x is compared with kCalGridLeft separately below.
    const int nColIndex = xr / kCalColumnWidth;
    const int nRow = (y - kCalGridTop) / kCalRowHeight;
    int nDay = 7 * nRow + nColIndex - m_nFirstColumn + 2;
    switch (pEvent->Type) {
    case EVT_MOUSEMOVE:
        if (nDay >= 1 && nDay <= m_nDays && xr <= 223 && x >= kCalGridLeft && nRow <= 5 && IsDayMarked(nDay))
            ::SetCursor(::LoadCursorW(NULL, IDC_HAND));
        return false;
    case EVT_BUTTONUP:
    case EVT_DBLCLICK: {
        if (xr >= 224 || x < kCalGridLeft || y < kCalGridTop || nRow > 5) return false;
        if (nRow == 5 && m_nFirstColumn + m_nDays < 36) return false;
        if (nDay < 1) {
            // A grey day of the previous month may not lead past the lower limit.
            CControlUI* pPreMonth = m_PaintManager.FindControl(L"premonth");
            if (pPreMonth != NULL && !pPreMonth->IsEnabled()) return false;
            if (m_stShow.wMonth <= 1) {
                m_stShow.wMonth = 12;
                m_stShow.wYear--;
            } else {
                m_stShow.wMonth--;
            }
            // The month has already been stepped back, so this adds the length of the month being
            // entered: -1 with 31 days becomes day 30, the number painted in that cell.
            nDay += GetMonthDays(m_stShow.wYear, m_stShow.wMonth);
            m_stShow.wDay = static_cast<WORD>(nDay);
            MonthChanged();
        } else if (nDay > m_nDays) {
            if (m_pNextMonth == NULL || !m_pNextMonth->IsEnabled()) return false;
            // Subtract before MonthChanged runs, because that call replaces m_nDays with the
            // length of the new month.
            nDay -= m_nDays;
            if (m_stShow.wMonth >= 12) {
                m_stShow.wMonth = 1;
                m_stShow.wYear++;
            } else {
                m_stShow.wMonth++;
            }
            m_stShow.wDay = static_cast<WORD>(nDay);
            MonthChanged();
        }
        // Needed for a click inside the shown month, where neither branch above has stored the
        // day.
        m_stShow.wDay = static_cast<WORD>(nDay);
        Choose();
        return false;
    }
    default:
        return true;
    }
}

void CCalendarDlg::Choose() {
    if (m_pOwner == NULL) return;
    // In preview mode only marked days can be chosen. A click on an unmarked grey day therefore
    // still switches the month but leaves the popup open.
    if (m_pOwner->IsPreView() && !IsDayMarked(m_stShow.wDay)) return;
    // The selection is stored before the notification, so a handler can already read the new date
    // from the owner. The message carries the address of m_stShow, not a copy.
    m_pOwner->m_stSelect = m_stShow;
    if (m_pOwner->GetManager() != NULL)
        m_pOwner->GetManager()->SendNotify(m_pOwner, L"itemselect", reinterpret_cast<WPARAM>(&m_stShow));
    // Posting lets the current mouse event finish before the window closes.
    if (m_hWnd != NULL) ::PostMessageW(m_hWnd, WM_CLOSE, 0, 0);
}

void CCalendarDlg::DoDrawEvent(LPCWSTR, HDC hDC) {
    if (m_pDay == NULL) return;
    const RECT rcDay = m_pDay->GetPos();
    const int nTextTop = rcDay.top + 7;
    HFONT hFont = m_PaintManager.GetFont(1);
    if (hFont == NULL) hFont = m_PaintManager.GetDefaultFontInfo()->hFont;
    HGDIOBJ hOldFont = ::SelectObject(hDC, hFont);
    int nOldMode = ::SetBkMode(hDC, TRANSPARENT);
    const UINT uStyle = DT_CENTER | DT_SINGLELINE | DT_NOPREFIX;
    const COLORREF crGrey = ToColorRef(m_PaintManager.GetDefaultDisabledColor());
    const COLORREF crText = ToColorRef(m_PaintManager.GetDefaultFontColor());
    WCHAR szNum[8];
    auto drawNumber = [&](int nDay, int nColumn, int nRow, COLORREF cr) {
        // Column 1 runs from 10 to 42, so its left edge equals kCalGridLeft and the numbers sit in
        // the cells that OnDayEvent tests.
        int x = kCalColumnWidth * nColumn - 22;
        int top = nTextTop + nRow * kCalRowHeight;
        RECT rc = {x, top, kCalColumnWidth * nColumn + 10, top + kCalRowHeight};
        swprintf(szNum, 8, L"%d", nDay);
        ::SetTextColor(hDC, cr);
        ::DrawTextW(hDC, szNum, -1, &rc, uStyle);
    };

    int nPrevYear = m_stShow.wYear, nPrevMonth = m_stShow.wMonth - 1;
    if (nPrevMonth < 1) {
        nPrevMonth = 12;
        nPrevYear--;
    }
    const int nPrevDays = GetMonthDays(nPrevYear, nPrevMonth);
    // With the first in column 3 and a previous month of 31 days, columns 1 and 2 show 30 and 31.
    for (int col = 1; col < m_nFirstColumn; col++) drawNumber(nPrevDays - (m_nFirstColumn - 1) + col, col, 0, crGrey);

    const bool bThisMonth = m_stShow.wYear == m_stToday.wYear && m_stShow.wMonth == m_stToday.wMonth;
    int col = m_nFirstColumn, row = 0;
    for (int d = 1; d <= m_nDays; d++) {
        bool bToday = bThisMonth && d == m_stToday.wDay;
        // Today gets no mark here, since it has its own image and colour.
        if (IsDayMarked(d) && !bToday) {
            int x = kCalColumnWidth * col - 22;
            int top = nTextTop + row * kCalRowHeight;
            RECT rcMark = {x + 4, top - 4, x + 30, top + 22};
            bool bSelected = IsSelectedDay(d);
            CRenderEngine::DrawImageString(hDC, &m_PaintManager, rcMark, rcMark,
                                           bSelected ? L"res='IDB_CAL_SELECTED_DATE' restype='png'"
                                                     : L"res='IDB_CALENDER_HAVE_RECORD' restype='png'");
        }
        drawNumber(d, col, row, bToday ? ToColorRef(kCalTodayColor) : crText);
        if (col == 7) {
            col = 1;
            row++;
        } else {
            col++;
        }
    }
    // Column 1 means the last row was filled exactly; otherwise the next month's days complete
    // that row and no further one.
    if (col != 1)
        for (int d = 1; col <= 7; d++, col++) drawNumber(d, col, row, crGrey);

    if (bThisMonth && m_pOwner != NULL) {
        // n is today's cell counted from 1, so multiples of 7 need care: they belong to column 7
        // of the row before. With the first in column 3, day 5 gives n = 7 and top = 31 + 42 = 73,
        // which is still the first row.
        int n = m_stToday.wDay + m_nFirstColumn - 1;
        int c = n % 7;
        int top = (n / 7) * kCalRowHeight + 73;
        if (c == 0) {
            c = 7;
            top = (n / 7) * kCalRowHeight + 42;
        }
        RECT rcToday = {kCalColumnWidth * c - 18, top, kCalColumnWidth * c + 8, top + 26};
        CRenderEngine::DrawImageString(hDC, &m_PaintManager, rcToday, rcToday, L"res='IDB_CAL_TODAY' restype='png'");
    }
    ::SetBkMode(hDC, nOldMode);
    ::SelectObject(hDC, hOldFont);
    UpdateCurDate();
}

// Closing is always posted, so the message in progress is completed first. Escape goes straight to
// CWindowWnd and returns, which bypasses the handling in CAppWindow; the other closing keys still
// reach it.
LRESULT CCalendarDlg::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    if (uMsg == WM_KILLFOCUS) {
        ::PostMessageW(m_hWnd, WM_CLOSE, 0, 0);
    } else if (uMsg == WM_KEYUP) {
        if (wParam == VK_BACK || wParam == VK_RETURN || wParam == VK_DELETE) {
            ::PostMessageW(m_hWnd, WM_CLOSE, 0, 0);
        } else if (wParam == VK_ESCAPE) {
            LRESULT lRes = CWindowWnd::HandleMessage(uMsg, wParam, lParam);
            ::PostMessageW(m_hWnd, WM_CLOSE, 0, 0);
            return lRes;
        }
    }
    return CAppWindow::HandleMessage(uMsg, wParam, lParam);
}

void CCalendarDlg::OnFinalMessage(HWND hWnd) {
    if (m_pOwner != NULL) {
        // The owner must forget the dialog here, or it would keep a pointer to a window that no
        // longer exists.
        m_pOwner->m_pDlg = NULL;
        m_pOwner->ClearMonthTable();
    }
    delete m_pShadow;
    // Cleared so that the base call below cannot meet a deleted shadow.
    m_pShadow = NULL;
    CAppWindow::OnFinalMessage(hWnd);
}

}  // namespace LumoraCore
