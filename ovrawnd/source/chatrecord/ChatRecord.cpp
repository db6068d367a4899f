/*
 * Treats the rows of a chat's backup files, followed by those of its current file, as one numbered
 * sequence and cuts it into pages. CountRecords sets the totals, the page moves pick a page,
 * LoadPage gathers its rows through LoadSegment, and ConvertPageRecords turns them into the items
 * GetPageRecords hands out. m_query carries dates and search terms between these steps, and
 * LoadPage rewrites its paging fields. Counting has to come before paging, because LastPage,
 * NextPage and GotoDate check against m_nPageCount. Receive adjusts counts and page when another
 * store reports a change.
 */
#include "chatrecord/ChatRecord.h"

#include <stdio.h>
#include <string.h>
#include <time.h>

#include "Bussiness.h"
#include "DBBackUpFileManager.h"
#include "DBTChatRecordManager.h"
#include "StrConv.h"
#include "chatrecord/ChatRecordFiles.h"
#include "chatrecord/ChatRecordHost.h"
#include "chatrecord/DbLoadQueue.h"

namespace {

// Stops at the source's NUL, at nSrcWidth or at nWidth - 1, whichever comes first, then
// terminates. With nWidth 4, "abcdef" is stored as "abc". nWidth must be at least 1, or the
// subtraction wraps around.
void CopyField(char* pDst, size_t nWidth, const char* pSrc, size_t nSrcWidth)
{
    const size_t n = strnlen(pSrc, nSrcWidth < nWidth - 1 ? nSrcWidth : nWidth - 1);
    memcpy(pDst, pSrc, n);
    pDst[n] = 0;
}

const uint8_t* MsgBytes(const void* p)
{
    return static_cast<const uint8_t*>(p);
}

// Copies bytewise because p may be unaligned, as in ConvertRow, which reads from the middle of a
// char array.
uint32_t ReadWord(const uint8_t* p)
{
    uint32_t v;
    memcpy(&v, p, sizeof(v));
    return v;
}

// Falls back to asking the type 2 database for the name when GetChatDbPath has no answer. The
// buffer is zeroed, so a lookup that writes nothing gives an empty name.
std::string TableName(int nType)
{
    std::string path, table;
    if (!GetChatDbPath(nType, &path, &table))
    {
        char name[128] = {};
        GetBussinessPtr()->GetTblName(CChatRecord::GetDbFilePath(2).c_str(), name, nType);
        return name;
    }
    return table;
}

// Rounds up, so it serves both for the page of a 1-based row and for the page count of a total.
// With 20 rows a page, 20 gives 1, 21 gives 2 and 0 gives 0.
int PageOf(int nRow)
{
    return (nRow + CHAT_RECORD_PAGE_SIZE - 1) / CHAT_RECORD_PAGE_SIZE;
}

// The date of a SYSTEMTIME at local midnight, seconds since 1970.
int64_t LocalMidnight(const SYSTEMTIME& st)
{
    struct tm t = {};
    t.tm_year = st.wYear - 1900;
    t.tm_mon = st.wMonth - 1;
    t.tm_mday = st.wDay;
    // A negative value makes mktime work out itself whether daylight saving applies on that day.
    t.tm_isdst = -1;
    return static_cast<int64_t>(mktime(&t));
}

// pOut must hold 32 bytes. Zero padding, as in 2024-03-07, makes the text order of dates equal
// their calendar order.
void DateText(const SYSTEMTIME& st, char* pOut)
{
    snprintf(pOut, 32, "%.4d-%.2d-%.2d", st.wYear, st.wMonth, st.wDay);
}

}  // namespace

CChatRecord::CChatRecord(int bRegister)
{
    // m_query has no initialiser in the class, so its fields are undefined until this line.
    memset(&m_query, 0, sizeof(m_query));
    m_pScratch = new _CHAT_RECORD;
    const std::string account = GetChatRecordHost()->GetOwnAccount();
    CopyField(m_query.achAccount, sizeof(m_query.achAccount), account.c_str(), account.size());
    m_query.nSearchKind = 2;
    const std::string folder = GetChatFolder();
    // Without a chat folder nothing is opened and m_strType2Path stays empty. The result of
    // CreateDirectoryW is not looked at, since the call also fails when the folder already exists.
    if (!folder.empty())
    {
        // The library makes files, not folders.
        wchar_t wide[MAX_PATH] = {};
        CopyUtf8ToTChar(folder.c_str(), wide, MAX_PATH);
        CreateDirectoryW(wide, nullptr);
        m_strType2Path = GetDbFilePath(2);
        GetBussinessPtr()->Init(m_strType2Path.c_str(), 2);
    }
    if (bRegister)
    {
        if (CChatRecordNotifier* p = CChatRecordNotifier::Instance())
        {
            p->AddReceiver(this);
            m_bRegistered = true;
        }
    }
}

// The copy allocates its own m_pScratch, because each destructor deletes its own. It is not added
// to the notifier, so it receives no events.
CChatRecord::CChatRecord(const CChatRecord& other) : IChatRecord(), ReceiverImpl()
{
    memset(&m_query, 0, sizeof(m_query));
    m_pScratch = new _CHAT_RECORD;
    CopyFrom(other);
}

CChatRecord& CChatRecord::operator=(const CChatRecord& other)
{
    if (this != &other)
        CopyFrom(other);
    return *this;
}

// Loaded rows, items and the page count are not copied, so the target has to count and load for
// itself. Waiting rows stay with the source; copying them would let both stores flush the same
// records.
void CChatRecord::CopyFrom(const CChatRecord& other)
{
    m_query = other.m_query;
    m_nCurPage = other.m_nCurPage;
    m_nTotal = other.m_nTotal;
    m_nCurrentCount = other.m_nCurrentCount;
    m_nBackupCount = other.m_nBackupCount;
    m_strType2Path = other.m_strType2Path;
    SetCurrentPath(other.m_strCurrentPath);
}

CChatRecord::~CChatRecord()
{
    // A derived destructor has normally flushed already, and m_bFlushed then makes this call do
    // nothing. At this point virtual calls reach only CChatRecord's own versions, which is why
    // derived classes must flush earlier.
    FlushOnDestroy();
    delete m_pScratch;
    m_pScratch = nullptr;
    if (CChatRecordNotifier::HasInstance())
        CChatRecordNotifier::Instance()->RemoveReceiver(this);
}

void CChatRecord::FlushOnDestroy()
{
    if (m_bFlushed)
        return;
    m_bFlushed = true;
    // Rows are left waiting only while the file is uncounted. Both flags are forced on because no
    // later count can release them, and the null row adds nothing new, as in FlushPendingRecords.
    if (!m_bCounted && !m_vecWaiting.empty())
    {
        m_bCounted = 1;
        m_bDirectInsert = 1;
        InsertRecordToDB(nullptr);
    }
}

void CChatRecord::SetCurrentPath(const std::string& strPath)
{
    // Receive compares this string under the same lock when a file-counted notice arrives, so it
    // must not change in the middle of that comparison.
    m_pathLock.Lock();
    m_strCurrentPath = strPath;
    m_pathLock.Unlock();
}

std::string CChatRecord::GetChatFolder()
{
    return GetChatFolderUtf8();
}

// Returns an empty string when the folder or the file name is unavailable. No separator is added
// between them, so the folder has to end in one.
std::string CChatRecord::GetDbFilePath(int nType)
{
    const std::string folder = GetChatFolder();
    if (folder.empty())
        return std::string();
    char name[MAX_PATH] = {};
    if (!GetBussinessPtr()->GetDBFileName(name, nType))
        return std::string();
    return folder + name;
}

std::string CChatRecord::GetFileName(const std::string& strPath)
{
    // A slash counts as a separator only when the path has no backslash. A path with neither is
    // returned whole.
    size_t cut = strPath.find_last_of('\\');
    if (cut == std::string::npos)
        cut = strPath.find_last_of('/');
    return cut == std::string::npos ? strPath : strPath.substr(cut + 1);
}

void CChatRecord::Init()
{
    // LastPage relies on the page count that CountRecords has just set.
    CountRecords();
    LastPage();
}

// With a count available, the total is the backup rows plus the current file's rows: 45 and 12
// give 57, or 3 pages of 20. Otherwise the files are moved up in the load queue, the total becomes
// -1 and m_bCountPending is set, and the numbers come from a later call.
void CChatRecord::CountRecords()
{
    CDbLoadQueue* pQueue = CDbLoadQueue::Instance();
    // Without a queue (no login yet) the store counts for itself.
    m_bCounted = pQueue ? pQueue->IsCounted(m_strCurrentPath) : 1;
    if (m_bCounted)
    {
        m_bCountPending = 0;
        CountBackupRecords();
        int nCount = 0;
        // Taken before counting, so that a write landing during the count leaves the numbers
        // different and CurrentRowsForPaging refuses the result.
        m_nCountWrites = CDBTChatRecordManager::GetWriteCount();
        // A current count of -1 marks an earlier pending round, the one case in which the queue's
        // result is used. Any other value, or a queue with no result for this path, target and
        // query, leads to a fresh count by the store.
        m_bOwnCount = !(m_nCurrentCount == -1 && pQueue && pQueue->GetCountFor(m_strCurrentPath, GetTarget(), m_query, &nCount));
        if (!m_bOwnCount)
            m_nCurrentCount = nCount;
        else
            m_nCurrentCount = CDBTChatRecordManager(m_strCurrentPath.c_str(), TableName(0).c_str()).GetRstCount(m_query);
        m_nTotal = m_nBackupCount + m_nCurrentCount;
        m_nPageCount = PageOf(m_nTotal);
        return;
    }
    // pQueue cannot be null here, since a missing queue sets m_bCounted to 1 above. The current
    // file gets priority 5 and the backups 1.
    pQueue->IncreasePriority(m_strCurrentPath, 5, m_strTarget.c_str(), m_query);
    std::vector<_BACKUP_FILE> files;
    CDBBackUpFileManager(GetDbFilePath(3).c_str(), TableName(3).c_str()).Lookup(files, GetTarget());
    const std::string folder = GetChatFolder();
    for (const _BACKUP_FILE& f : files)
        pQueue->IncreasePriority(folder + f.achFileName, 1, m_strTarget.c_str(), m_query);
    m_nTotal = -1;
    m_nCurrentCount = -1;
    m_bCountPending = 1;
}

// Returns 1 when the event concerned this store and 0 when it was ignored. Own events are dropped
// because the sender has already updated itself.
int CChatRecord::Receive(tagTChatRecordParam param)
{
    if (param.pSender == this)
        return 0;
    // Types below 64 carry a chat target, and a null target passes for every chat.
    // CHAT_RECORD_FILE_COUNTED puts a file path in pszTarget instead, so it cannot be compared
    // with GetTarget.
    if (param.nType < 64 && param.pszTarget && strcmp(param.pszTarget, GetTarget()) != 0)
        return 0;
    switch (param.nType)
    {
    case CHAT_RECORD_DELETED_SEARCH:
    case CHAT_RECORD_DELETED:
        CountRecords();
        // A deletion can remove the page being shown. If 41 rows at 20 a page drop to 40, page 3
        // becomes page 2.
        if (m_nPageCount < m_nCurPage)
            m_nCurPage = m_nPageCount;
        if (m_nPageCount)
            LoadPage();
        else
            ClearPage();
        return 1;
    case CHAT_RECORD_ALL_DELETED:
        ClearPage();
        return 1;
    case CHAT_RECORD_INSERTED:
        // Into the current file: its count is what a page read from the end starts from.
        if (m_nCurrentCount >= 0)
            m_nCurrentCount += param.nCount;
        m_nTotal += param.nCount;
        m_nPageCount = PageOf(m_nTotal);
        // The page moves only if none was chosen or it lies past the end. The rows are not
        // reloaded here, so a reader in the middle of the history keeps its view.
        if (m_nCurPage == 0 || m_nCurPage > m_nPageCount)
            m_nCurPage = m_nPageCount;
        return 1;
    case CHAT_RECORD_FILE_COUNTED:
    {
        m_pathLock.Lock();
        const bool bMine = param.pszTarget && m_strCurrentPath == param.pszTarget;
        m_pathLock.Unlock();
        return bMine ? 1 : 0;
    }
    default:
        return 0;
    }
}

// Fills the page from backups first and then from the current file. With 20 rows a page and 45
// backup rows, page 3 starts at row 40. A backup whose first index is 30 is read from its row 10
// and yields 5 rows, and the other 15 come from the start of the current file. Page 4 starts at 60
// and reads only the current file, from its row 15.
void CChatRecord::LoadPage()
{
    m_vecPageRows.clear();
    m_vecPageFiles.clear();
    m_vecSegments.clear();
    m_vecItems.clear();
    int start = m_nCurPage * CHAT_RECORD_PAGE_SIZE - CHAT_RECORD_PAGE_SIZE;
    // Page 0 would give a negative start, so it reads like page 1.
    if (start < 0)
        start = 0;
    int remaining = CHAT_RECORD_PAGE_SIZE;
    m_query.nCount = CHAT_RECORD_PAGE_SIZE;
    if (start >= m_nBackupCount)
    {
        m_query.nStart = start - m_nBackupCount;
        m_query.nCount = remaining;
        m_query.nFileRows = CurrentRowsForPaging();
        LoadSegment(m_strCurrentPath);
        ConvertPageRecords();
        return;
    }
    LookupPageFiles(start, start + remaining - 1, m_vecPageFiles);
    const std::string folder = GetChatFolder();
    for (const _BACKUP_FILE& f : m_vecPageFiles)
    {
        // A gap between the ranges of two files is jumped over; otherwise nStart would be
        // negative.
        if (start < f.nFirstIndex)
            start = f.nFirstIndex;
        m_query.nStart = start - f.nFirstIndex;
        m_query.nCount = remaining;
        // A backup's range need not be what the query's dates leave of it: read from its start.
        m_query.nFileRows = 0;
        const int n = LoadSegment(folder + f.achFileName);
        if (n >= 1)
        {
            const int before = remaining;
            // Moving start by the rows actually read makes the next file continue where this one
            // ended. A file that yields none leaves both counters as they were.
            start += n;
            remaining -= n;
            if (n == before)
                break;
        }
    }
    if (remaining > 0)
    {
        m_query.nStart = 0;
        m_query.nCount = remaining;
        m_query.nFileRows = CurrentRowsForPaging();
        LoadSegment(m_strCurrentPath);
    }
    ConvertPageRecords();
}

// A result of 0 tells the reader not to use the row count. That happens when the count came from
// the queue or the write counter has moved since. The counter is asked without naming a file, so
// it is not tied to this one.
int CChatRecord::CurrentRowsForPaging() const
{
    // Rows stored or removed since the count would shift a page read from the end.
    return m_bOwnCount && m_nCountWrites == CDBTChatRecordManager::GetWriteCount() ? m_nCurrentCount : 0;
}

// Both indexes are 0-based and inclusive, in the numbering that puts backups first. It is virtual
// so that a derived store can find its files differently.
void CChatRecord::LookupPageFiles(int nFirst, int nLast, std::vector<_BACKUP_FILE>& vecFiles)
{
    CDBBackUpFileManager(GetDbFilePath(3).c_str(), TableName(3).c_str()).LookupByIndex(vecFiles, GetTarget(), nFirst, nLast);
}

std::string CChatRecord::TableNameOf(int nType)
{
    return TableName(nType);
}

// Appends one file's rows to the page and returns how many came. The caller sets nStart, nCount
// and nFileRows in m_query first. The segment remembers which rows came from which file: 5 rows
// before and 20 after give 5 to 19. DeleteSelected needs this to delete each row from its own
// file. A file without rows gets no segment.
int CChatRecord::LoadSegment(const std::string& strPath)
{
    const size_t before = m_vecPageRows.size();
    CDBTChatRecordManager(strPath.c_str(), TableName(0).c_str()).LookUp(m_vecPageRows, m_query);
    const size_t after = m_vecPageRows.size();
    if (after == before)
        return 0;
    TChatRecordSegment seg = {};
    CopyField(seg.achPath, sizeof(seg.achPath), strPath.c_str(), strPath.size());
    seg.nFirst = static_cast<int32_t>(before);
    seg.nLast = static_cast<int32_t>(after - 1);
    m_vecSegments.push_back(seg);
    return static_cast<int>(after - before);
}

void CChatRecord::ConvertPageRecords()
{
    m_vecItems.clear();
    for (const _CHAT_RECORD& row : m_vecPageRows)
    {
        TChatRecordItem item;
        ConvertRow(row, &item);
        m_vecItems.push_back(item);
    }
}

// The row's version picks both layout and text encoding. Versions are compared as text, where
// "2.6" sorts before "2.6.1" and that before "2.6.2", so new version strings must keep to this
// order. A "2.6.1" row, for example, uses the newer body, GBK text and abyExtra.
void CChatRecord::ConvertRow(const _CHAT_RECORD& row, TChatRecordItem* pItem)
{
    TChatRecordItem& item = *pItem;
    // Fields an older layout lacks, such as abyExtra before 2.6.1, stay zero because of this.
    memset(&item, 0, sizeof(item));
    item.dwOwn = IsOwnChatRow(row) ? 1 : 0;
    char version[33] = {};
    memcpy(version, row.achVersion, sizeof(row.achVersion));
    if (strcmp(version, "2.6") < 0)
    {
        TChatRecordBodyOld body;
        memcpy(&body, row.abyBody, sizeof(body));
        memcpy(item.abyHead, body.abyHead, sizeof(item.abyHead));
        item.dwWord60 = body.dwWord;
        item.nSendTime = body.dwSendTime;
        // The length is bounded by the field width, since a completely filled field may have no
        // terminator.
        CopyGbkToTChar(body.achSender, item.szSender, 64, static_cast<int>(strnlen(body.achSender, 64)));
        CopyGbkToTChar(body.achText, item.szText, 1600, static_cast<int>(strnlen(body.achText, 1024)));
        item.dwAutoReply = body.dwAutoReply;
        item.byAttachCount = body.byAttachCount;
        memcpy(item.aachAttach, body.aachAttach, sizeof(item.aachAttach));
        // In the old layout this word comes from bytes 4 to 7 of the sender field; the newer one
        // has dwWord72 for it.
        item.dwWord200 = ReadWord(reinterpret_cast<const uint8_t*>(body.achSender) + 4);
        item.dwSent = body.dwFlag != 0;
        return;
    }
    TChatRecordBody body;
    memcpy(&body, row.abyBody, sizeof(body));
    memcpy(item.abyHead, body.abyHead, sizeof(item.abyHead));
    item.dwWord60 = body.dwWord60;
    item.nSendTime = body.dwSendTime;
    // Text is GBK up to this version and UTF-8 from it on. Decoding with the wrong one would
    // garble stored messages.
    if (strcmp(version, "2.6.2") < 0)
    {
        CopyGbkToTChar(body.achSender, item.szSender, 64, static_cast<int>(strnlen(body.achSender, 64)));
        CopyGbkToTChar(body.achText, item.szText, 1600, static_cast<int>(strnlen(body.achText, 1024)));
    }
    else
    {
        CopyUtf8ToTChar(body.achSender, item.szSender, 64, static_cast<int>(strnlen(body.achSender, 64)));
        CopyUtf8ToTChar(body.achText, item.szText, 1600, static_cast<int>(strnlen(body.achText, 1024)));
    }
    if (strcmp(version, "2.6.1") >= 0)
        memcpy(item.abyExtra, body.abyExtra, sizeof(item.abyExtra));
    item.dwAutoReply = body.dwAutoReply;
    item.byAttachCount = body.byAttachCount;
    memcpy(item.aachAttach, body.aachAttach, sizeof(item.aachAttach));
    item.dwWord200 = body.dwWord72;
    item.dwSent = body.dwSentFlag != 0;
}

// Returns 0 without loading when already on page 1 or when no page is chosen, so it cannot serve
// as a refresh.
int CChatRecord::FirstPage()
{
    if (m_nCurPage <= 1)
        return 0;
    m_nCurPage = 1;
    LoadPage();
    return 1;
}

int CChatRecord::LastPage()
{
    // Also covers an empty store, where both values are 0.
    if (m_nCurPage >= m_nPageCount)
        return 0;
    m_nCurPage = m_nPageCount;
    LoadPage();
    return 1;
}

int CChatRecord::NextPage()
{
    if (m_nCurPage >= m_nPageCount)
        return 0;
    ++m_nCurPage;
    LoadPage();
    return 1;
}

int CChatRecord::PrevPage()
{
    if (m_nCurPage <= 1)
        return 0;
    --m_nCurPage;
    LoadPage();
    return 1;
}

int CChatRecord::GetPageRecords(std::vector<TChatRecordItem>& vecItems)
{
    vecItems = m_vecItems;
    return m_vecItems.empty() ? 0 : 1;
}

// Counts the rows of one file that match the query, and returns false when there are none.
bool CChatRecord::QueryDateCounts(const _QUERY_RECORD& query, const std::string& strPath, int* pCount)
{
    *pCount = CDBTChatRecordManager(strPath.c_str(), TableName(0).c_str()).GetRstCount(query);
    return *pCount != 0;
}

// With nMode 1, value is a page number and the result is that page. Otherwise value points to a
// SYSTEMTIME and the result is the negated 1-based position of the day's first row on its page. 0
// means nothing was found and the page is unchanged.
int CChatRecord::GotoDate(LPARAM value, int nMode)
{
    int page = 0, position = 0;
    if (nMode == 1)
        page = static_cast<int>(value);
    else
    {
        const SYSTEMTIME* pDate = reinterpret_cast<const SYSTEMTIME*>(value);
        // Still counting: no page holds the day yet.
        if (!pDate || m_nTotal < 0)
            return 0;
        // Works on a copy so that the start date of the jump does not narrow later paging.
        _QUERY_RECORD copy = m_query;
        DateText(*pDate, copy.achStartDate);
        const int64_t t = LocalMidnight(*pDate);
        std::vector<_BACKUP_FILE> files;
        int sum = 0;
        if (CDBBackUpFileManager(GetDbFilePath(3).c_str(), TableName(3).c_str()).LookupByTime(files, GetTarget(), t))
        {
            const std::string folder = GetChatFolder();
            for (const _BACKUP_FILE& f : files)
            {
                const std::string path = folder + f.achFileName;
                wchar_t wide[MAX_PATH] = {};
                CopyUtf8ToTChar(path.c_str(), wide, MAX_PATH);
                if (GetFileAttributesW(wide) == INVALID_FILE_ATTRIBUTES)
                    continue;
                int n = 0;
                QueryDateCounts(copy, path, &n);
                sum += n;
            }
        }
        int nCurrent = 0;
        QueryDateCounts(copy, m_strCurrentPath, &nCurrent);
        int row = 0;
        // Counts back from the end. Of 57 rows, 10 in backups and 12 in the current file from that
        // day on give row 36, which at 20 a page is page 2, position 16, returned as -16. With no
        // match anywhere, row stays 0 and no page is chosen.
        if (sum != 0)
            row = m_nTotal - sum - nCurrent + 1;
        else if (nCurrent != 0)
            row = m_nTotal - nCurrent + 1;
        if (row > 0)
        {
            page = PageOf(row);
            position = row % CHAT_RECORD_PAGE_SIZE;
            // The last row of a page has remainder 0: row 40 is position 20 of page 2.
            if (position == 0)
                position = CHAT_RECORD_PAGE_SIZE;
        }
    }
    if (page < 1 || page > m_nPageCount)
        return 0;
    m_nCurPage = page;
    LoadPage();
    return nMode == 1 ? page : -position;
}

// abyDays must have room for 32 bytes. It is cleared once, because the current file and each
// backup are then queried into the same array. Only the day numbers of the two dates are passed
// on, so both should lie in one month.
int CChatRecord::GetRecordDaysOfMonth(SYSTEMTIME stFirst, const SYSTEMTIME* pLast, unsigned char* abyDays)
{
    if (!abyDays || !pLast)
        return 0;
    memset(abyDays, 0, 32);
    _QUERY_RECORD copy = m_query;
    // Without search text the copy goes back to the kind the constructor sets, leaving m_query
    // alone.
    if (!copy.achSearchText[0])
        copy.nSearchKind = 2;
    DateText(stFirst, copy.achStartDate);
    DateText(*pLast, copy.achEndDate);
    const std::string table = TableName(0);
    CDBTChatRecordManager(m_strCurrentPath.c_str(), table.c_str()).GetRstMonthCount(copy, abyDays, stFirst.wDay, pLast->wDay);
    std::vector<_BACKUP_FILE> files;
    CDBBackUpFileManager(GetDbFilePath(3).c_str(), TableName(3).c_str())
        .LookupByTimeDoMain(files, GetTarget(), LocalMidnight(stFirst), LocalMidnight(*pLast));
    const std::string folder = GetChatFolder();
    for (const _BACKUP_FILE& f : files)
        CDBTChatRecordManager((folder + f.achFileName).c_str(), table.c_str())
            .GetRstMonthCount(copy, abyDays, stFirst.wDay, pLast->wDay);
    return 1;
}

void CChatRecord::Reload()
{
    // This sets m_nCurPage to 0. Without it, LastPage would return early for a store already on
    // its last page and keep the old rows.
    ClearPage();
    CountRecords();
    LastPage();
}

// Only stores the range, with null meaning empty text. Counts and rows follow at the next
// CountRecords and LoadPage, for instance through Reload.
void CChatRecord::SetDateRange(const wchar_t* pszStart, const wchar_t* pszEnd)
{
    CopyTCharToUtf8(pszStart ? pszStart : L"", m_query.achStartDate, sizeof(m_query.achStartDate));
    CopyTCharToUtf8(pszEnd ? pszEnd : L"", m_query.achEndDate, sizeof(m_query.achEndDate));
}

int CChatRecord::CheckFileIntegrity()
{
    CDbLoadQueue* pQueue = CDbLoadQueue::Instance();
    // Without a queue the check runs right here and the caller waits for it.
    if (!pQueue)
        return GetBussinessPtr()->IsDBIntegrity(m_strCurrentPath.c_str()) ? DB_INTEGRITY_INTACT : DB_INTEGRITY_DAMAGED;
    const int state = pQueue->GetIntegrity(m_strCurrentPath);
    // The caller still gets the unknown state now and has to ask again once the queued check is
    // done.
    if (state == DB_INTEGRITY_UNKNOWN)
        pQueue->AddDbToPreLoadEntry(m_strCurrentPath);
    return state;
}

void CChatRecord::ClearPage()
{
    m_vecPageRows.clear();
    m_vecPageFiles.clear();
    m_vecSegments.clear();
    m_vecItems.clear();
    m_nCurPage = 0;
    m_nPageCount = 0;
    m_nTotal = 0;
    m_nBackupCount = 0;
    // -1 has to survive, because CountRecords accepts the queue's result only while it sees that
    // value.
    if (m_nCurrentCount != -1)
        m_nCurrentCount = 0;
}
