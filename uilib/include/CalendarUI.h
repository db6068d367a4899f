#pragma once
#include "ButtonUI.h"
#include <stdint.h>
#include <vector>

namespace LumoraCore {

class CCalendarDlg;

// The marks of one month: a non-zero flag marks the day of that index (1..31).
#pragma pack(push, 4)
typedef struct tagTMonthTable {
    int32_t nYear;
    int32_t nMonth;
    uint8_t flags[32];
} TMonthTable;
#pragma pack(pop)
static_assert(sizeof(TMonthTable) == 40, "TMonthTable layout");

// The message a calendar sends its window for the marks of one month: wParam
// points to a SYSTEMTIME naming the month, its wDay holding the month's length.
enum { WMU_CALENDAR_MONTHTABLE = 88888 };

// A button that opens a month view; the day picked there arrives as "itemselect".
class LUMORA_API CCalendarUI : public CButtonUI {
    friend class CCalendarDlg;

public:
    enum {
        SHOWALIGN_TOPLEFT = 2,
        SHOWALIGN_TOPRIGHT = 4,
        SHOWALIGN_BOTTOMLEFT = 8,
        SHOWALIGN_BOTTOMRIGHT = 16
    };

    CCalendarUI();
    ~CCalendarUI() override;

    LPCWSTR GetClass() const override;
    LPVOID GetInterface(LPCWSTR pstrName) override;
    void DoEvent(TEventUI& event) override;
    void SetAttribute(LPCWSTR pstrName, LPCWSTR pstrValue) override;

    void SetTime(const SYSTEMTIME* pst);
    SYSTEMTIME GetTime() const;
    void ClearSelectTime();
    void SetLimitDate(bool bLimit);
    bool IsLimitDate() const;
    void SetPreView(bool bPreView);
    bool IsPreView() const;
    UINT GetShowAlign() const { return m_uShowAlign; }

    void SetMonthTable(const SYSTEMTIME& stMonth, const uint8_t* pFlags);
    void SetMonthTableList(const std::vector<TMonthTable>& tables);
    bool GetMonthTable(int nYear, int nMonth, uint8_t* pFlags) const;
    const std::vector<TMonthTable>& GetMonthtableList() const;
    void ClearMonthTable();
    // Asks the window for the month's marks unless they are already known.
    void QueryTable(const SYSTEMTIME& stMonth);

    CCalendarDlg* GetCalendarDlg() const { return m_pDlg; }

protected:
    void ShowCalendar();

    CCalendarDlg* m_pDlg;
    bool m_bLimitDate;
    bool m_bPreView;
    UINT m_uShowAlign;
    SYSTEMTIME m_stSelect;
    std::vector<TMonthTable> m_aMonthTables;
};

}  // namespace LumoraCore
