#pragma once
#include <string>
#include <vector>

#include "UIString.h"
#include "contact/CallHistoryRecord.h"

class ICallHistoryInterface;
class IHistoryPageInterface;

// Where the meeting history lives and whose it is; the program's own by default.
struct TMeetingHistoryEnv
{
    CUIString (*pfnUserDir)();   // the per-user folder, with its closing backslash
    int (*pfnPlatform)();        // 1 the older platform
    std::string (*pfnOwner)();   // the login account (older platform) or the own jid
    int (*pfnIsAudioCall)();
    int (*pfnIsActiveCall)();
    int (*pfnIsInMConf)();
    bool (*pfnConfInfo)(std::string& strE164, std::string& strName);   // UTF-8
    time_t (*pfnNow)();
};

// The conferences (and, on the older platform, the calls) held from this
// client, oldest first, kept in "MeetingHistory.htr" or "V4MeetingHistory.htr".
class CMeetingHistoryLogic
{
public:
    static CMeetingHistoryLogic& Instance();
    void SetEnv(const TMeetingHistoryEnv& env) { m_env = env; }
    void ResetEnv();

    void SetHistoryList(ICallHistoryInterface* p) { m_pList = p; }
    void SetHistoryPage(IHistoryPageInterface* p) { m_pPage = p; }
    // Reads the file; again only when the file or its owner changed.
    void LoadCallHistory();
    void SaveCallHistory();
    void AddCallRecord(const TCallHistoryRecord& tRecord);
    void UpdateCallMode(const CUIString& strNumber, const CUIString& strName, bool bP2P);
    void UpdateCallDuration(const CUIString& strNumber);
    void UpdateMeetingName();
    void DeleteRecordsByNumber(const CUIString& strNumber);
    void DeleteRecordByTime(const CUIString& strTime);
    void SetShowRecordType(const CUIString& strFilter);
    bool SearchRecord(const CUIString& strKey);
    void SetSearchMode(bool bOn);
    void ClearAllRecord(bool bSave);
    void RebuildList();
    bool IsHistoryLoaded() const { return m_bLoaded; }
    int GetRecordCount() const { return static_cast<int>(m_vecRecords.size()); }
    const std::vector<TCallHistoryRecord>& GetRecords() const { return m_vecRecords; }
    const CUIString& GetShowRecordType() const { return m_strFilter; }
    void ShowAllCallRecord() const;
    // Logging out: the records go; the next login reads its file again.
    void Reset(bool bDeleteFile);

    // "%Y-%m-%d %H:%M:%S" of a record's time, local.
    static CUIString FormatCallTime(int32_t nCallTime);
    // Hours in total, not of the day: a call of 25 hours is "25:00:00".
    static CUIString FormatDuration(long long nSeconds);

private:
    CMeetingHistoryLogic();
    std::wstring FilePath() const;
    std::string Owner() const;
    void LoadDone();

    TMeetingHistoryEnv m_env;
    ICallHistoryInterface* m_pList = nullptr;
    IHistoryPageInterface* m_pPage = nullptr;
    std::vector<TCallHistoryRecord> m_vecRecords;   // oldest first
    bool m_bLoaded = false;
    std::wstring m_strLoadedPath;
    std::string m_strLoadedOwner;
    CUIString m_strFilter;
    bool m_bSearchMode = false;
};
