#pragma once
#include <windows.h>

#include <time.h>

#include <string>
#include <vector>

#include "UIString.h"
#include "contact/CallHistoryRecord.h"
#include "contact/ICallHistoryInterface.h"

struct tagTImMemberInfo_Api;
struct TContactState;
struct TAccountInfo;
// A record's text for the console: UTF-8, cut to 255 bytes on a character boundary.
std::string HistoryConsoleText(const wchar_t* psz);
// Whether a day filter ("ShowTodayRecord", "ShowYestodayRecord" with today,
// "ShowThisWeekRecord" the last 7 calendar days, anything else all) shows a
// record of that time, counted in local calendar days up to now.
bool HistoryDayShown(const CUIString& strFilter, time_t tNow, int32_t nCallTime);

// Where the history lives, whose it is and what the store asks of the other
// modules; a member left null is the program's own.
struct THistoryEnv
{
    CUIString (*pfnUserDir)();    // the per-user folder, with its closing backslash
    std::string (*pfnOwnJid)();   // the own account's jid as the contact module holds it
    HWND (*pfnMainWnd)();
    time_t (*pfnNow)();
    // A contact by jid or number; false when the contact module knows none.
    bool (*pfnFindContact)(const char* pszKey, tagTImMemberInfo_Api& tOut);
    CUIString (*pfnShowName)(const tagTImMemberInfo_Api& tContact);
    // The cached presence of a jid (asking the server when there is none); false when unknown.
    bool (*pfnPresence)(const char* pszJid, TContactState& tOut);
    // The current call: placed by this terminal, audio only.
    void (*pfnCallFacts)(bool& bActive, bool& bAudio);
    // A persistent chat group's current name; false when the group is not known.
    bool (*pfnChatGroupName)(const CUIString& strRoomId, CUIString& strName);
};

// The call and chat history of the logged-in account, kept oldest first and
// in "CallHistory.htr" of the per-user folder; it keeps the contact page's
// history list and the page in step.
class CContactHistroyLogic
{
public:
    static CContactHistroyLogic& Instance();
    // Logging out: the records go, and the next login reads its file again.
    void Reset(bool bDeleteFile);
    void SetEnv(const THistoryEnv& env);
    void ResetEnv();

    void SetHistoryList(ICallHistoryInterface* p) { m_pList = p; }
    void SetHistoryPage(IHistoryPageInterface* p) { m_pPage = p; }
    ICallHistoryInterface* GetHistoryList() const { return m_pList; }

    // Reads the account's file once; again when the folder or the account changed.
    void LoadCallHistory();
    // Rewrites the file: the 41 newest one-to-one chat records, then the 65
    // newest of the other kinds; only over the file this account loaded.
    void SaveCallHistory();
    bool IsHistoryLoaded() const { return m_bLoaded; }
    // The records when loaded, else null.
    const std::vector<TCallHistoryRecord>* GetCallRecordList() const { return m_bLoaded ? &m_vecRecords : nullptr; }
    const std::vector<TCallHistoryRecord>& GetRecords() const { return m_vecRecords; }
    const std::vector<TCallHistoryRecord>& GetAddedRecords() const { return m_vecRecords; }
    // Every record on the console, oldest first (the console's "callhistory").
    void ShowAllCallRecord() const;

    void RefreshHistory();
    void AddCallRecord(const TCallHistoryRecord& tRecord);
    void UpdateCallMode(const CUIString& strNumber, const CUIString& strName);
    void UpdateCallLastTime(const CUIString& strNumber);
    void DeleteRoomRecord(const CUIString& strRoomId);
    void DeletePersonRecord(const CUIString& strE164, const CUIString& strJid);
    void DeleteRecordsByJid(const CUIString& strJid);
    void DeleteHistoryRecord(int nMode, const CUIString& strId, const CUIString& strE164, const CUIString& strTime);
    void DeleteVanishedRooms(const std::vector<std::string>& vecRoomIds);
    void UpdateRecordState(const TContactState& tState);
    void UpdateRecordContact(const tagTImMemberInfo_Api& tContact);
    void UpdateRecordInfo(const TAccountInfo& tInfo);
    void UpdateRoomName(const CUIString& strRoomId, const CUIString& strName);
    void SetAllOffline();
    void ClearAllRecord(bool bSave);
    void SetShowRecordType(const CUIString& strFilter);
    const CUIString& GetShowRecordType() const { return m_strFilter; }
    void SetSearchMode(bool bOn);
    bool IsSearchMode() const { return m_bSearchMode; }
    bool SearchRecord(const CUIString& strKey);
    void RebuildList();

    TCallHistoryItem MakeHistoryItem(const TCallHistoryRecord& tRecord) const;
    // A call's length as the list shows it: total hours, minutes, seconds.
    static CUIString FormatDuration(long long nSeconds);
    // "%Y-%m-%d %H:%M:%S" in local time, the key of a detail row.
    static CUIString FormatCallTime(int32_t nCallTime);

private:
    CContactHistroyLogic();
    std::wstring FilePath() const;
    void InsertCallRecord(const TCallHistoryRecord& tRecord);
    bool LookupMember(const TCallHistoryRecord& tRecord, tagTImMemberInfo_Api& tContact) const;
    int LookupPresence(const TCallHistoryRecord& tRecord) const;
    void ApplyRecordInfo(const std::wstring& strE164, const std::wstring& strJid);

    THistoryEnv m_env;
    std::vector<TCallHistoryRecord> m_vecRecords;   // oldest first
    ICallHistoryInterface* m_pList = nullptr;
    IHistoryPageInterface* m_pPage = nullptr;
    bool m_bLoaded = false;
    CUIString m_strFilter = L"ShowAllRecord";
    bool m_bSearchMode = false;
    std::wstring m_strLoadedPath;
    std::string m_strLoadedOwner;
};
