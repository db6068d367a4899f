#pragma once
// The search store: pages over the records of one chat that match a search
// text and a date range, across its backup files and its current file.
#include "chatrecord/ChatRecord.h"

class CSearchChatRecord : public CChatRecord
{
public:
    explicit CSearchChatRecord(int bRegister = 1) : CChatRecord(bRegister) {}
    ~CSearchChatRecord() override { FlushOnDestroy(); }

    const wchar_t* GetClassName() override { return L"CSearchChatRecord"; }
    // The chat searched (peer jid or room id), at most 127 bytes.
    void SetKeyword(const wchar_t* pszTarget);
    void SetKeywordUtf8(const std::string& strTarget);
    // Takes the chat, its keys and its files from the chat's own store.
    void CopyFrom(CChatRecord& store);
    void SetSearchKind(int nKind) { m_query.nSearchKind = nKind; }
    void SetSearchText(const wchar_t* pszText);
    const char* GetTarget() override { return m_achTarget; }
    int CountBackupRecords() override;
    // With a text over files holding many rows not yet in their text index,
    // the loader indexes them first: the count stays -1 until it is done.
    void CountRecords() override;
    int GetRecordDaysOfMonth(SYSTEMTIME stFirst, const SYSTEMTIME* pLast, unsigned char* abyDays) override;
    bool IsWaitingForTextIndex() const { return m_bIndexPending; }
    void DeleteAll() override;

    const std::vector<_BACKUP_FILE>& GetRanges() const { return m_vecRanges; }

protected:
    void LookupPageFiles(int nFirst, int nLast, std::vector<_BACKUP_FILE>& vecFiles) override;

private:
    bool WaitForTextIndex();

    char m_achTarget[128] = {};
    bool m_bIndexPending = false;
    // The matching records of the backup files, numbered contiguously.
    std::vector<_BACKUP_FILE> m_vecRanges;
};
