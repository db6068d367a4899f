/*
 * Pages one kind of stored system message and turns its rows into display records. Refresh counts
 * the rows, sets the page count and lands on the last page; the page moves then change the current
 * page and call LoadPage, which refills both lists from the table. Pages count from 1, and page 0
 * means the channel holds nothing. Insert stores a row and sends a notice, and Receive answers a
 * notice of its own kind by running Refresh again.
 */
#include "chatrecord/SystemMsg.h"

#include <string.h>

#include <string>

#include "UITime.h"
#include "chatrecord/ChatRecordFiles.h"
#include "chatrecord/ChatRecordNotifier.h"

namespace {

const int kPageSize = CHAT_RECORD_PAGE_SIZE;
// Display records carry their kind in the sent flag: 0 a message, 1 a tip, 2 a system message.
const uint32_t kSystemRecordKind = 2;

int NoticeOfKind(int nKind) { return nKind == CSystemMsg::KIND_MEETING ? CHAT_RECORD_SYSMSG0_STORED : CHAT_RECORD_SYSMSG1_STORED; }

int64_t MidnightSeconds(SYSTEMTIME st)
{
    st.wHour = st.wMinute = st.wSecond = st.wMilliseconds = 0;
    return CUITime(st).GetTime();
}

}  // namespace

// With bLoad 0 nothing is counted or read, which is enough for a caller that only inserts.
CSystemMsg::CSystemMsg(int nKind, int bLoad) : m_nKind(nKind)
{
    if (CChatRecordNotifier* pNotifier = CChatRecordNotifier::Instance())
        pNotifier->AddReceiver(this);
    if (bLoad)
        Refresh();
}

CSystemMsg::~CSystemMsg()
{
    if (CChatRecordNotifier::HasInstance())
        CChatRecordNotifier::Instance()->RemoveReceiver(this);
}

CDBSystemMsgManage CSystemMsg::Table() const
{
    std::string path, table;
    if (!GetChatDbPath(6, &path, &table))
        path.clear();
    return CDBSystemMsgManage(path.c_str(), table.c_str(), m_nKind);
}

void CSystemMsg::Refresh()
{
    const int nCount = Table().GetRstCountByType();
    // A count of zero or below leaves page 0 and empty lists. The page count rounds up: with a
    // page size of 20, 45 rows give (45 + 19) / 20 = 3 pages.
    m_uRecordCount = nCount > 0 ? static_cast<uint32_t>(nCount) : 0;
    m_uPageCount = (m_uRecordCount + kPageSize - 1) / kPageSize;
    m_uCurPage = m_uPageCount;
    LoadPage();
}

void CSystemMsg::LoadPage()
{
    m_vecRows.clear();
    m_vecItems.clear();
    if (m_uCurPage)
        Table().LookupPageRstByType(m_vecRows, static_cast<int>(m_uCurPage), kPageSize);
    for (const _SYSTEM_MSG& row : m_vecRows)
    {
        TChatRecordItem item;
        memset(&item, 0, sizeof(item));
        // The length is passed explicitly, so the conversion writes no terminator and the line
        // after it must. A failed conversion returns 0, which leaves the text empty.
        const int n = MultiByteToWideChar(CP_UTF8, 0, row.achContent,
                                          static_cast<int>(strnlen(row.achContent, sizeof(row.achContent))),
                                          item.szText, 1023);
        item.szText[n > 0 ? n : 0] = 0;
        item.nSendTime = row.llTime;
        item.dwSent = kSystemRecordKind;
        m_vecItems.push_back(item);
    }
}

int CSystemMsg::FirstPage()
{
    if (!m_uCurPage)
        return 0;
    m_uCurPage = 1;
    LoadPage();
    return 1;
}

int CSystemMsg::LastPage()
{
    if (m_uCurPage >= m_uPageCount)
        return 0;
    m_uCurPage = m_uPageCount;
    LoadPage();
    return 1;
}

int CSystemMsg::NextPage()
{
    if (m_uCurPage >= m_uPageCount)
        return 0;
    ++m_uCurPage;
    LoadPage();
    return 1;
}

int CSystemMsg::PrevPage()
{
    if (m_uCurPage <= 1)
        return 0;
    --m_uCurPage;
    LoadPage();
    return 1;
}

int CSystemMsg::GotoDate(LPARAM value, int nMode)
{
    int64_t nPage = 0;
    int nPosition = 0;
    if (nMode == 1)
        nPage = static_cast<int64_t>(value);
    else
    {
        const SYSTEMTIME* pDate = reinterpret_cast<const SYSTEMTIME*>(value);
        if (!pDate)
            return 0;
        // n counts the rows from that midnight on. With 45 rows, a page size of 20 and n = 5, the
        // row is 41, the page (41 + 19) / 20 = 3 and the place 41 % 20 = 1, so the call returns
        // -1.
        const int n = Table().GetRstCountByTime(MidnightSeconds(*pDate), 0);
        if (n > 0)
        {
            // The first row on or after the day, counted from the oldest.
            const int64_t nRow = static_cast<int64_t>(m_uRecordCount) - n + 1;
            nPage = (nRow + kPageSize - 1) / kPageSize;
            nPosition = static_cast<int>(nRow % kPageSize);
            if (!nPosition)
                nPosition = kPageSize;
        }
    }
    if (nPage < 1 || nPage > m_uPageCount)
        return 0;
    m_uCurPage = static_cast<uint32_t>(nPage);
    LoadPage();
    // A date answers with the row's place on its page, negated.
    return nMode == 1 ? static_cast<int>(nPage) : -nPosition;
}

int CSystemMsg::GetPageRecords(std::vector<TChatRecordItem>& vecItems)
{
    vecItems = m_vecItems;
    return vecItems.empty() ? 0 : 1;
}

int CSystemMsg::GetRecordDaysOfMonth(SYSTEMTIME, const SYSTEMTIME* pLast, unsigned char* abyDays)
{
    if (!pLast || !abyDays)
        return 0;
    // The month and its last day to fill both come from pLast; the first argument plays no part.
    SYSTEMTIME stMonth = *pLast;
    const int nDay = stMonth.wDay;
    stMonth.wDay = 1;
    Table().GetRstMonthCount(MidnightSeconds(stMonth), abyDays, nDay);
    return 1;
}

int CSystemMsg::Receive(tagTChatRecordParam param)
{
    if (param.pSender == this ||
        (param.nType != CHAT_RECORD_SYSMSG0_STORED && param.nType != CHAT_RECORD_SYSMSG1_STORED))
        return 0;
    // Only the channel of the notice's kind takes it, so the other store is
    // never answered for.
    if (param.nType != NoticeOfKind(m_nKind))
        return 0;
    // This moves the reader to the last page, whichever page was showing.
    Refresh();
    return 1;
}

int CSystemMsg::Insert(_SYSTEM_MSG row)
{
    memset(row.achVersion, 0, sizeof(row.achVersion));
    strcpy(row.achVersion, "2.6.2");
    if (!Table().Insert(row))
        return 0;
    NotifyChatRecordEvent(this, NoticeOfKind(m_nKind), nullptr, 0);
    return 1;
}
