#pragma once
#include "AppWindow.h"
#include "IDrawEvent.h"
#include <stdint.h>

namespace LumoraCore {

class CCalendarUI;
class CContainerUI;
class CLabelUI;
class CButtonUI;

// The pop-up month view of a calendar button. It deletes itself when its window is gone.
class LUMORA_API CCalendarDlg : public CAppWindow, public IDrawEvent {
    friend class CCalendarUI;

public:
    explicit CCalendarDlg(CCalendarUI* pOwner);

    // Weekday of the first of a month, 0 = Sunday (Julian up to September 1752).
    static int GetFirstWeekday(int nYear, int nMonth);
    // The grid column of the first of a month, Monday = 1 .. Sunday = 7.
    static int GetFirstColumn(int nYear, int nMonth);
    static int GetMonthDays(int nYear, int nMonth);

    void ShowCalendar();
    const SYSTEMTIME& GetShowDate() const { return m_stShow; }
    void SetShowDate(const SYSTEMTIME& st);
    int GetFirstDayColumn() const { return m_nFirstColumn; }
    int GetDaysOfMonth() const { return m_nDays; }
    bool IsDayMarked(int nDay) const;
    // Whether a day of the shown month is the owner's selected date.
    bool IsSelectedDay(int nDay) const;
    void DoDrawEvent(LPCWSTR pstrName, HDC hDC) override;
    bool Notify(TNotifyUI& msg) override;

protected:
    LPCWSTR GetWindowClassName() const override;
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void OnFinalMessage(HWND hWnd) override;
    void Init() override;

    bool OnDayEvent(void* pParam);
    void ApplyLimits();
    void RefreshMonth();
    void MonthChanged();
    void UpdateCurDate();
    void Choose();
    bool LimitsApply() const;

    CContainerUI* m_pDay;
    CLabelUI* m_pCurDate;
    CCalendarUI* m_pOwner;
    CButtonUI* m_pNextMonth;
    SYSTEMTIME m_stShow;
    int m_nFirstColumn;
    int m_nDays;
    uint8_t m_flags[32];
    SYSTEMTIME m_stToday;
};

}  // namespace LumoraCore
