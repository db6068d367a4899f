/*
 * Routes paging, jumps, deletes and calendar queries to the current store, which is either the
 * base store or the search store filled from it. SetSearchMode makes that switch. Export and the
 * target text stay with the base store, so a running search does not affect them. SetRangeMode
 * turns a range mode into start and end dates and hands them to both stores. The same date
 * arithmetic limits the calendar marks, with today coming from a replaceable source.
 */
#include "chathistory/ChatRecordPageModel.h"

#include <stdio.h>
#include <wchar.h>

#include "StrConv.h"
#include "chatrecord/DbLoadQueue.h"

namespace {

TChatDate PmLocalToday()
{
    SYSTEMTIME st;
    GetLocalTime(&st);
    return TChatDate{st.wYear, st.wMonth, st.wDay};
}

// Shared by all models in the process, since both Today and SetTodaySource are static in effect.
CChatRecordPageModel::TodayFn g_pmpToday = PmLocalToday;

// Zero padding gives fixed-width text such as 2024-03-05, which sorts in date order.
std::string PmDateText(const TChatDate& d)
{
    char buf[32];
    snprintf(buf, sizeof(buf), "%.4d-%.2d-%.2d", d.nYear, d.nMonth, d.nDay);
    return buf;
}

std::wstring PmWideOf(const std::string& s)
{
    // One wide character per UTF-8 byte is always enough, as no sequence decodes to more UTF-16
    // units than it has bytes; the extra one holds the terminator.
    std::vector<wchar_t> buf(s.size() + 1, 0);
    CopyUtf8ToTChar(s.c_str(), buf.data(), static_cast<int>(buf.size()));
    return buf.data();
}

int PmCompare(const TChatDate& a, const TChatDate& b)
{
    if (a.nYear != b.nYear)
        return a.nYear < b.nYear ? -1 : 1;
    if (a.nMonth != b.nMonth)
        return a.nMonth < b.nMonth ? -1 : 1;
    if (a.nDay != b.nDay)
        return a.nDay < b.nDay ? -1 : 1;
    return 0;
}

SYSTEMTIME PmToSystemTime(const TChatDate& d)
{
    // Time fields stay zero, meaning midnight, and wDayOfWeek is not worked out.
    SYSTEMTIME st = {};
    st.wYear = static_cast<WORD>(d.nYear);
    st.wMonth = static_cast<WORD>(d.nMonth);
    st.wDay = static_cast<WORD>(d.nDay);
    return st;
}

}  // namespace

void CChatRecordPageModel::SetTodaySource(TodayFn pFn)
{
    // Null puts the local clock back.
    g_pmpToday = pFn ? pFn : PmLocalToday;
}

TChatDate CChatRecordPageModel::Today()
{
    return g_pmpToday();
}

CChatRecordPageModel::CChatRecordPageModel(CChatRecord* pBase) : m_pCurrent(pBase), m_pBase(pBase), m_search(0) {}

int CChatRecordPageModel::FirstPage() { return m_pCurrent ? m_pCurrent->FirstPage() : 0; }
int CChatRecordPageModel::LastPage() { return m_pCurrent ? m_pCurrent->LastPage() : 0; }
int CChatRecordPageModel::NextPage() { return m_pCurrent ? m_pCurrent->NextPage() : 0; }
int CChatRecordPageModel::PrevPage() { return m_pCurrent ? m_pCurrent->PrevPage() : 0; }

int CChatRecordPageModel::GotoPage(const wchar_t* pszText)
{
    if (!m_pCurrent || !pszText)
        return 0;
    wchar_t* pEnd = nullptr;
    const long n = wcstol(pszText, &pEnd, 10);
    // The whole text must be a number from 1 to the page count: empty text, "12a" and "0" give 0
    // and leave the page alone.
    if (pEnd == pszText || *pEnd != 0 || n < 1 || n > m_pCurrent->GetPageCount())
        return 0;
    // The last argument tells the store how to read the first: 1 for a page number, 0 for a
    // pointer to a SYSTEMTIME.
    return m_pCurrent->GotoDate(static_cast<LPARAM>(n), 1);
}

int CChatRecordPageModel::GotoDate(const SYSTEMTIME& stDay)
{
    return m_pCurrent ? m_pCurrent->GotoDate(reinterpret_cast<LPARAM>(&stDay), 0) : 0;
}

void CChatRecordPageModel::Reload()
{
    // Does nothing when the current store is null or is not a CChatRecord.
    if (CChatRecord* p = dynamic_cast<CChatRecord*>(m_pCurrent))
        p->Reload();
}

int CChatRecordPageModel::IsDatabaseUsable()
{
    CChatRecord* p = dynamic_cast<CChatRecord*>(m_pCurrent);
    // Only a damaged result counts as unusable; a missing store also gives 0.
    return p && p->CheckFileIntegrity() != DB_INTEGRITY_DAMAGED ? 1 : 0;
}

int CChatRecordPageModel::GetPageRecords(std::vector<TChatRecordItem>& vecItems)
{
    return m_pCurrent ? m_pCurrent->GetPageRecords(vecItems) : 0;
}

int CChatRecordPageModel::GetPageCount() { return m_pCurrent ? m_pCurrent->GetPageCount() : 0; }
int CChatRecordPageModel::GetCurPage() { return m_pCurrent ? m_pCurrent->GetCurPage() : 0; }
int CChatRecordPageModel::GetRecordCount() { return m_pCurrent ? m_pCurrent->GetRecordCount() : 0; }

void CChatRecordPageModel::DeletePage()
{
    if (m_pCurrent)
        m_pCurrent->DeleteSelected();
}

void CChatRecordPageModel::DeleteAll()
{
    if (m_pCurrent)
        m_pCurrent->DeleteAll();
}

int CChatRecordPageModel::GetDaysOfMonth(const SYSTEMTIME& stFrom, const SYSTEMTIME& stTo, unsigned char* abyDays)
{
    return m_pCurrent ? m_pCurrent->GetRecordDaysOfMonth(stFrom, &stTo, abyDays) : 0;
}

bool CChatRecordPageModel::ExportToFile(const wchar_t* pszPath)
{
    return m_pBase && m_pBase->ExportToFile(pszPath);
}

CUIString CChatRecordPageModel::GetTargetText()
{
    return m_pBase ? CUIString(PmWideOf(m_pBase->GetTarget()).c_str()) : CUIString();
}

void CChatRecordPageModel::SetSearchMode(int nMode)
{
    m_nSearchMode = nMode;
    if (nMode == SEARCH_OFF || !m_pBase)
    {
        // With no base store this leaves the current store null, and the forwarding methods then
        // return 0 or do nothing.
        m_pCurrent = m_pBase;
        return;
    }
    m_search.CopyFrom(*m_pBase);
    m_search.SetSearchKind(nMode);
    // Applies a keyword that was set while search was off, when SetKeyword only remembers it.
    m_search.SetSearchText(m_strKeyword);
    m_pCurrent = &m_search;
}

void CChatRecordPageModel::SetKeyword(const CUIString& strKeyword)
{
    m_strKeyword = strKeyword;
    if (m_nSearchMode != SEARCH_OFF)
        m_search.SetSearchText(strKeyword);
}

int CChatRecordPageModel::DaysInMonth(int nYear, int nMonth)
{
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (nMonth < 1 || nMonth > 12)
        return 31;
    if (nMonth == 2 && ((nYear % 400 == 0) || (nYear % 4 == 0 && nYear % 100 != 0)))
        return 29;
    return kDays[nMonth - 1];
}

bool CChatRecordPageModel::RangeStart(int nMode, const TChatDate& today, TChatDate* pStart)
{
    TChatDate d = today;
    switch (nMode)
    {
    case RANGE_WEEK:
        d.nDay -= 7;
        if (d.nDay < 1)
        {
            if (--d.nMonth < 1)
            {
                d.nMonth = 12;
                --d.nYear;
            }
            // Borrows the length of the month just stepped into, so the month and year must be
            // settled first. From 3 March 2024 the day becomes -4, and adding February's 29 gives
            // 25 February.
            d.nDay += DaysInMonth(d.nYear, d.nMonth);
        }
        break;
    case RANGE_3_MONTHS:
        d.nMonth -= 3;
        if (d.nMonth < 1)
        {
            // January minus three is -2, which becomes October of the year before.
            d.nMonth += 12;
            --d.nYear;
        }
        break;
    case RANGE_YEAR:
        --d.nYear;
        break;
    default:
        return false;
    }
    // The 31st three months back may not exist: the month's last day stands in
    // (29 February likewise a year back).
    const int nLast = DaysInMonth(d.nYear, d.nMonth);
    // 31 May 2024 less three months would be 31 February, so it becomes 29 February.
    if (d.nDay > nLast)
        d.nDay = nLast;
    *pStart = d;
    return true;
}

void CChatRecordPageModel::SetRangeMode(int nMode)
{
    // Dates are worked out only when the mode changes; repeating a mode sends the stored dates to
    // the stores again.
    if (nMode != m_nRangeMode)
    {
        m_nRangeMode = nMode;
        const TChatDate today = Today();
        m_strEnd = nMode == RANGE_ALL ? std::string() : PmDateText(today);
        TChatDate start;
        m_strStart = RangeStart(nMode, today, &start) ? PmDateText(start) : std::string();
    }
    const std::wstring start = PmWideOf(m_strStart), end = PmWideOf(m_strEnd);
    if (m_pBase)
        m_pBase->SetDateRange(start.c_str(), end.c_str());
    // The search store gets the range even while search is off.
    m_search.SetDateRange(start.c_str(), end.c_str());
}

// Fills the day marks for the shown month, cut to the active range. It returns false, with both
// outputs untouched, for a future month or a shown date outside the range. The caller's array
// needs at least 32 bytes.
bool CChatRecordPageModel::GetCalendarMarks(const SYSTEMTIME& stShown, SYSTEMTIME* pMonth, unsigned char* abyDays)
{
    const TChatDate today = Today();
    TChatDate shown{stShown.wYear, stShown.wMonth, stShown.wDay};
    if (shown.nYear > today.nYear || (shown.nYear == today.nYear && shown.nMonth > today.nMonth))
        return false;
    // In the current month the query ends today, whichever day was passed in.
    if (shown.nYear == today.nYear && shown.nMonth == today.nMonth)
        shown = today;
    const TChatDate first{shown.nYear, shown.nMonth, 1};
    TChatDate start, upper = today;
    if (!RangeStart(m_nRangeMode, today, &start))
    {
        // Without a range limit, these bounds make the check below pass.
        start = first;
        upper = shown;
    }
    if (PmCompare(start, shown) > 0 || PmCompare(upper, shown) < 0)
        return false;
    // The later of range start and month start: with a week range on 20 May, the query runs from
    // 13 to 20 May.
    const TChatDate from = PmCompare(start, first) > 0 ? start : first;
    memset(abyDays, 0, 32);
    GetDaysOfMonth(PmToSystemTime(from), PmToSystemTime(shown), abyDays);
    *pMonth = PmToSystemTime(shown);
    return true;
}
