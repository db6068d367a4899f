#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "UIString.h"
#include "contact/CallHistoryRecord.h"

struct TContactGroupInfo;
struct tagTImMemberInfo_Api;
struct TContactState;
struct TAccountInfo;
struct tagTMTWbParse_Zorvik_Department_Api;
struct tagTMTWbParse_Zorvik_User_Api;
// A record's text for the console: UTF-8, cut to 255 bytes on a character boundary.
std::string HistoryConsoleText(const wchar_t* psz);

// Where the history lives and whose it is; the program's own by default.
struct THistoryEnv
{
    CUIString (*pfnUserDir)();    // the per-user folder, with its closing backslash
    std::string (*pfnOwnJid)();   // the own account's jid as the contact module holds it
    HWND (*pfnMainWnd)();
};

// The call and chat history of the logged-in account, kept oldest first and
// in "CallHistory.htr" of the per-user folder. Requests of the areas not
// built yet are noted.
class CContactHistroyLogic
{
public:
    static CContactHistroyLogic& Instance();
    // Logging out: the records go and the next login reads its file again.
    void Reset(bool bDeleteFile);
    void NotifyListener();
    void SetEnv(const THistoryEnv& env) { m_env = env; }
    void ResetEnv();

    // Reads the account's file once; again when the folder or the account changed.
    void LoadCallHistory();
    // Rewrites the file: the 41 newest one-to-one chat records, then the 65
    // newest of the other kinds; only over the file this account loaded.
    void SaveCallHistory();
    const std::vector<TCallHistoryRecord>& GetRecords() const { return m_vecAdded; }
    // Every record on the console, oldest first (the console's "callhistory").
    void ShowAllCallRecord() const;
    void RefreshDetails();
    void UpdateContactRecords(const tagTImMemberInfo_Api& tContact);
    void UpdateRecordState(const TContactState& tState);
    void UpdateRecordInfo(const TAccountInfo& tInfo);
    void DeleteRecordsOfJid(const CUIString& strJid);
    // Least form: the records are kept in memory until the history list exists.
    void AddCallRecord(const TCallHistoryRecord& tRecord);
    const std::vector<TCallHistoryRecord>& GetAddedRecords() const { return m_vecAdded; }
    // The records of a chat room: dropped, or renamed (least form over the records kept).
    void DeleteRoomRecord(const CUIString& strRoomId);
    // A call that started or ended: the record of its number (least form over the records kept).
    void UpdateCallMode(const CUIString& strNumber, const CUIString& strName);
    void UpdateCallLastTime(const CUIString& strNumber);
    void UpdateRoomName(const CUIString& strRoomId, const CUIString& strName);

private:
    CContactHistroyLogic();
    std::wstring FilePath() const;

    THistoryEnv m_env;
    std::vector<TCallHistoryRecord> m_vecAdded;   // oldest first
    bool m_bLoaded = false;
    std::wstring m_strLoadedPath;
    std::string m_strLoadedOwner;
};
