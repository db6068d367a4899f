#pragma once
// Between the history viewer and the chat-record stores: the conversation's
// own store answers while no filter is on, the search store while a time
// range or a keyword filters the records.
#include <windows.h>

#include <string>
#include <vector>

#include "UIString.h"
#include "chatrecord/SearchChatRecord.h"

// A local date.
struct TChatDate
{
    int nYear;
    int nMonth;
    int nDay;
};

class CChatRecordPageModel
{
public:
    enum { RANGE_NONE = -1, RANGE_WEEK = 0, RANGE_3_MONTHS = 1, RANGE_YEAR = 2, RANGE_ALL = 3 };
    enum { SEARCH_OFF = 0, SEARCH_KEYWORD = 1, SEARCH_RANGE = 2 };

    explicit CChatRecordPageModel(CChatRecord* pBase);

    int FirstPage();
    int LastPage();
    int NextPage();
    int PrevPage();
    // A page number typed by the user; 0 unless it names a page.
    int GotoPage(const wchar_t* pszText);
    // The page of the day's first record, or minus its row within the page.
    int GotoDate(const SYSTEMTIME& stDay);
    void Reload();
    int IsDatabaseUsable();
    int GetPageRecords(std::vector<TChatRecordItem>& vecItems);
    int GetPageCount();
    int GetCurPage();
    // -1 while the store is being prepared.
    int GetRecordCount();
    void DeletePage();
    void DeleteAll();
    int GetDaysOfMonth(const SYSTEMTIME& stFrom, const SYSTEMTIME& stTo, unsigned char* abyDays);
    // Always the whole conversation, whatever the filter.
    bool ExportToFile(const wchar_t* pszPath);
    CUIString GetTargetText();

    void SetSearchMode(int nMode);
    void SetRangeMode(int nMode);
    void SetKeyword(const CUIString& strKeyword);
    CUIString GetKeyword() const { return m_strKeyword; }
    int GetSearchMode() const { return m_nSearchMode; }
    int GetRangeMode() const { return m_nRangeMode; }
    const std::string& GetStartDate() const { return m_strStart; }
    const std::string& GetEndDate() const { return m_strEnd; }
    IChatRecord* GetCurrentStore() const { return m_pCurrent; }
    CSearchChatRecord& GetSearchStore() { return m_search; }

    static int DaysInMonth(int nYear, int nMonth);
    // The first day of a range option counted back from a day; false for all.
    static bool RangeStart(int nMode, const TChatDate& today, TChatDate* pStart);
    // The calendar's marks for the month of stShown, whose day is the last
    // to mark: false when that month shows no marks.
    bool GetCalendarMarks(const SYSTEMTIME& stShown, SYSTEMTIME* pMonth, unsigned char* abyDays);

    // Today's local date; tests fix it.
    typedef TChatDate (*TodayFn)();
    static void SetTodaySource(TodayFn pFn);
    static TChatDate Today();

private:
    IChatRecord* m_pCurrent;
    CChatRecord* m_pBase;
    CSearchChatRecord m_search;
    int m_nRangeMode = RANGE_NONE;
    CUIString m_strKeyword;
    int m_nSearchMode = SEARCH_OFF;
    std::string m_strStart;
    std::string m_strEnd;
};
