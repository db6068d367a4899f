/*
 * A button that holds a date and opens a calendar pop-up to change it. DoEvent turns clicks and
 * focus into ShowCalendar, and m_pDlg tells whether a pop-up is open: while it is set, no second
 * one is made and GetTime answers from it. Per-month flag tables are kept beside the date, and
 * QueryTable asks the host window for a month that has none yet.
 */
#include "CalendarUI.h"
#include "CalendarDlg.h"
#include "PaintManagerUI.h"
#include <string.h>
#include <wchar.h>

namespace LumoraCore {

CCalendarUI::CCalendarUI() : m_pDlg(NULL), m_bLimitDate(true), m_bPreView(true), m_uShowAlign(SHOWALIGN_TOPRIGHT) {
    ::GetLocalTime(&m_stSelect);
}

CCalendarUI::~CCalendarUI() {
    // The pop-up must not reach back into a button that is gone.
    if (m_pDlg != NULL) {
        CCalendarDlg* pDlg = m_pDlg;
        // Both links are cut before DestroyWindow, because that call runs the pop-up's window
        // procedure before it returns.
        m_pDlg = NULL;
        pDlg->m_pOwner = NULL;
        if (::IsWindow(pDlg->GetHWND())) ::DestroyWindow(pDlg->GetHWND());
    }
}

LPCWSTR CCalendarUI::GetClass() const { return L"CCalendarUI"; }

LPVOID CCalendarUI::GetInterface(LPCWSTR pstrName) {
    if (wcscmp(pstrName, L"Calendar") == 0) return static_cast<CCalendarUI*>(this);
    return CLabelUI::GetInterface(pstrName);
}

void CCalendarUI::ShowCalendar() {
    if (m_pDlg != NULL || m_pManager == NULL || m_pManager->GetPaintWindow() == NULL) return;
    // The pointer is set before the window is shown, so focus events raised meanwhile already find
    // a pop-up and do not open another.
    m_pDlg = new CCalendarDlg(this);
    m_pDlg->ShowCalendar();
}

void CCalendarUI::DoEvent(TEventUI& event) {
    if (!IsMouseEnabled() && event.Type >= EVT__MOUSEBEGIN && event.Type <= EVT__MOUSEEND) {
        if (m_pParent != NULL) m_pParent->DoEvent(event);
        else CButtonUI::DoEvent(event);
        return;
    }
    switch (event.Type) {
    case EVT_SETCURSOR:
        if (IsEnabled()) {
            ::SetCursor(::LoadCursorW(NULL, IDC_HAND));
            return;
        }
        break;
    case EVT_WINDOWSIZE:
        // Focus comes back to the button while the pop-up is open; the EVT_SETFOCUS case then sees
        // m_pDlg set and opens nothing.
        if (m_pDlg != NULL && m_pManager != NULL) m_pManager->SetFocus(this);
        break;
    case EVT_SCROLLWHEEL:
        if (m_pDlg != NULL) return;
        break;
    case EVT_SETFOCUS:
        if (IsEnabled() && m_pDlg == NULL) ShowCalendar();
        break;
    case EVT_BUTTONUP:
    case EVT_RBUTTONDOWN:
    case EVT_DBLCLICK:
        if (IsEnabled() && m_pDlg == NULL) {
            // The mouse capture is given up first, or the button would keep receiving the mouse
            // input meant for the pop-up.
            if (m_pManager != NULL) m_pManager->ReleaseCapture();
            ShowCalendar();
        }
        break;
    case EVT_KILLFOCUS:
        if (IsEnabled()) Invalidate();
        break;
    default:
        break;
    }
    CButtonUI::DoEvent(event);
}

void CCalendarUI::SetAttribute(LPCWSTR pstrName, LPCWSTR pstrValue) {
    if (_wcsicmp(pstrName, L"limitdate") == 0) {
        SetLimitDate(_wcsicmp(pstrValue, L"true") == 0);
    } else if (_wcsicmp(pstrName, L"preview") == 0) {
        SetPreView(_wcsicmp(pstrValue, L"true") == 0);
    } else if (_wcsicmp(pstrName, L"showalign") == 0) {
        if (_wcsicmp(pstrValue, L"topleft") == 0) m_uShowAlign |= SHOWALIGN_TOPLEFT;
        else if (_wcsicmp(pstrValue, L"topright") == 0) m_uShowAlign |= SHOWALIGN_TOPRIGHT;
        else if (_wcsicmp(pstrValue, L"buttomleft") == 0) m_uShowAlign |= SHOWALIGN_BOTTOMLEFT;
        else if (_wcsicmp(pstrValue, L"buttomright") == 0) m_uShowAlign |= SHOWALIGN_BOTTOMRIGHT;
    } else {
        CButtonUI::SetAttribute(pstrName, pstrValue);
    }
}

void CCalendarUI::SetTime(const SYSTEMTIME* pst) {
    if (pst == NULL) return;
    m_stSelect = *pst;
    if (m_pDlg != NULL) m_pDlg->SetShowDate(*pst);
}

// While the pop-up is open its shown date is the answer, and m_stSelect may differ from it.
SYSTEMTIME CCalendarUI::GetTime() const { return m_pDlg != NULL ? m_pDlg->GetShowDate() : m_stSelect; }

void CCalendarUI::ClearSelectTime() { ::GetLocalTime(&m_stSelect); }
void CCalendarUI::SetLimitDate(bool bLimit) { m_bLimitDate = bLimit; }
bool CCalendarUI::IsLimitDate() const { return m_bLimitDate; }
void CCalendarUI::SetPreView(bool bPreView) { m_bPreView = bPreView; }
bool CCalendarUI::IsPreView() const { return m_bPreView; }

void CCalendarUI::SetMonthTable(const SYSTEMTIME& stMonth, const uint8_t* pFlags) {
    TMonthTable table = {};
    table.nYear = stMonth.wYear;
    table.nMonth = stMonth.wMonth;
    // pFlags must point to at least sizeof(table.flags) bytes; NULL leaves the flags zeroed by the
    // initializer.
    if (pFlags != NULL) memcpy(table.flags, pFlags, sizeof(table.flags));
    m_aMonthTables.push_back(table);
}

void CCalendarUI::SetMonthTableList(const std::vector<TMonthTable>& tables) { m_aMonthTables = tables; }

// The first table for the month wins, so a later one for the same month stays hidden until the
// list is cleared or replaced. Pass NULL for pFlags to test for presence.
bool CCalendarUI::GetMonthTable(int nYear, int nMonth, uint8_t* pFlags) const {
    for (const TMonthTable& t : m_aMonthTables) {
        if (t.nYear == nYear && t.nMonth == nMonth) {
            if (pFlags != NULL) memcpy(pFlags, t.flags, sizeof(t.flags));
            return true;
        }
    }
    return false;
}

const std::vector<TMonthTable>& CCalendarUI::GetMonthtableList() const { return m_aMonthTables; }
void CCalendarUI::ClearMonthTable() { m_aMonthTables.clear(); }

void CCalendarUI::QueryTable(const SYSTEMTIME& stMonth) {
    if (GetMonthTable(stMonth.wYear, stMonth.wMonth, NULL)) return;
    if (m_pManager == NULL || m_pManager->GetPaintWindow() == NULL) return;
    SYSTEMTIME st = stMonth;
    // The request carries the month's day count in wDay. The address of this local may be passed
    // because SendMessageW returns after the receiver is done with it.
    st.wDay = static_cast<WORD>(CCalendarDlg::GetMonthDays(st.wYear, st.wMonth));
    ::SendMessageW(m_pManager->GetPaintWindow(), WMU_CALENDAR_MONTHTABLE, reinterpret_cast<WPARAM>(&st), 0);
}

}  // namespace LumoraCore
