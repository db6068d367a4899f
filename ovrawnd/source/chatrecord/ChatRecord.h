#pragma once
// A chat-record store: the records of one chat (a peer, a room or a search),
// written into the chat's current file and paged over its backup files and
// the current file.
#include <string>
#include <vector>

#include "UICriticalSection.h"
#include "chatrecord/ChatRecordNotifier.h"
#include "chatrecord/IChatRecord.h"

class CChatRecord : public IChatRecord, public ::ReceiverImpl<int, tagTChatRecordParam>
{
public:
    explicit CChatRecord(int bRegister = 1);
    CChatRecord(const CChatRecord& other);
    CChatRecord& operator=(const CChatRecord& other);
    ~CChatRecord() override;

    // IChatRecord
    const wchar_t* GetClassName() override { return L"CChatRecord"; }
    int FirstPage() override;
    int LastPage() override;
    int NextPage() override;
    int PrevPage() override;
    int GotoDate(LPARAM value, int nMode) override;
    // Writes every record of the chat to a UTF-16 text file; the file is
    // replaced only when whole. False when it could not be written.
    bool ExportToFile(const wchar_t* pszPath) override;
    void DeleteSelected() override;
    void DeleteAll() override;
    int GetPageCount() override { return m_nPageCount; }
    int GetCurPage() override { return m_nCurPage; }
    int GetRecordCount() override { return m_nTotal; }
    int GetPageRecords(std::vector<TChatRecordItem>& vecItems) override;
    int GetRecordDaysOfMonth(SYSTEMTIME stFirst, const SYSTEMTIME* pLast, unsigned char* abyDays) override;
    void Refresh() override { CChatRecord::Init(); }

    // The store's own operations.
    virtual void Init();
    virtual void SetTarget(const wchar_t*) {}
    virtual const char* GetTarget() { return m_query.achTarget; }
    virtual int CountBackupRecords() { return m_nBackupCount; }
    virtual void CountRecords();
    // False after a short write.
    virtual bool WriteRecordsToFile(HANDLE hFile, const std::vector<_CHAT_RECORD>& vecRows);
    virtual void LoadPage();
    // A full file: a group file is split in place (Argv-free), see below.
    virtual void BackupFile(wchar_t* pszOutName);
    // Before an insert: a store whose file another store has moved on from follows it.
    virtual void FollowCurrentFile() {}

    int Receive(tagTChatRecordParam param) override;

    int InsertReceivedMsg(const TImChatMsg& msg, const unsigned char* pExtra32);
    int InsertSentMsg(const TImChatMsgEx& msg);
    // A message of this account: stored as a received one, its row marked own.
    int InsertOwnMsg(const TImChatMsg& msg, const unsigned char* pExtra32);
    // 1 when the row was written or is waiting, 0 when nothing was written.
    int InsertRecordToDB(const _CHAT_RECORD* pRow);
    int FlushPendingRecords() { return InsertRecordToDB(nullptr); }
    void Reload();
    void SetDateRange(const wchar_t* pszStart, const wchar_t* pszEnd);
    // 0 damaged, 1 intact, 2 not known yet (a check is then queued).
    int CheckFileIntegrity();
    // Moves a damaged current file aside; the next insert starts a fresh one.
    int BackupCorruptedDbFile();
    void ClearPage();

    // One stored row as readers show it, read by the version that wrote it.
    static void ConvertRow(const _CHAT_RECORD& row, TChatRecordItem* pItem);
    // The writer of exports; tests put one that fails.
    typedef bool (*ExportWriter)(HANDLE hFile, const void* pData, DWORD dwBytes);
    static void SetExportWriter(ExportWriter pWriter);

    static std::string GetChatFolder();
    static std::string GetDbFilePath(int nType);
    static std::string GetFileName(const std::string& strPath);

    const std::string& GetCurrentPath() const { return m_strCurrentPath; }
    int GetCurrentCount() const { return m_nCurrentCount; }
    int GetBackupCount() const { return m_nBackupCount; }
    size_t GetWaitingCount() const { return m_vecWaiting.size(); }
    const _QUERY_RECORD& GetQuery() const { return m_query; }

protected:
    // The backup files that hold the page's records first..last.
    virtual void LookupPageFiles(int nFirst, int nLast, std::vector<_BACKUP_FILE>& vecFiles);
    // The current file's rows as the query counts them, for a page read past
    // their middle from their end; 0 when they may have changed since.
    int CurrentRowsForPaging() const;
    // The table name of a table type.
    static std::string TableNameOf(int nType);
    // Rows still waiting when the store ends are written then; each derived
    // destructor calls this so that its own file handling applies.
    void FlushOnDestroy();
    void SetCurrentPath(const std::string& strPath);
    int LoadSegment(const std::string& strPath);
    void ConvertPageRecords();
    // The outcome of a first insert attempt, with its retry.
    int FinishInsert(int r, std::vector<_CHAT_RECORD>& rows, bool bRowsWereWaiting, const std::string& strTable);
    void Inserted(int n);
    bool QueryDateCounts(const _QUERY_RECORD& query, const std::string& strPath, int* pCount);
    void CopyFrom(const CChatRecord& other);

    int m_nCurPage = 0;
    int m_nPageCount = 0;
    int m_nTotal = 0;
    int m_nCurrentCount = 0;
    int m_nBackupCount = 0;
    std::vector<_CHAT_RECORD> m_vecPageRows;
    std::vector<_CHAT_RECORD> m_vecWaiting;
    std::vector<_BACKUP_FILE> m_vecPageFiles;
    std::vector<TChatRecordSegment> m_vecSegments;
    std::vector<TChatRecordItem> m_vecItems;
    std::string m_strType2Path;
    std::string m_strCurrentPath;
    _CHAT_RECORD* m_pScratch = nullptr;
    _QUERY_RECORD m_query;
    int m_bCounted = 0;
    int m_bDirectInsert = 0;
    int m_bCountPending = 0;
    CUICriticalSection m_insertLock;
    std::string m_strTarget;
    CUICriticalSection m_pathLock;   // the current path, read by the loader's notice
    bool m_bRegistered = false;
    // The current file's count is the store's own, taken under this write count.
    bool m_bOwnCount = false;
    unsigned m_nCountWrites = 0;
    bool m_bFlushed = false;
};
