#pragma once
#include <vector>

#include "UIString.h"
#include "contact/CallHistoryRecord.h"

struct TContactGroupInfo;
struct tagTImMemberInfo_Api;
struct TContactState;
struct TAccountInfo;
struct tagTMTWbParse_Zorvik_Department_Api;
struct tagTMTWbParse_Zorvik_User_Api;
// The recent-contact history of the contact page. Least form: each request is
// noted until the area that owns it is built.
class CContactHistroyLogic
{
public:
    static CContactHistroyLogic& Instance();
    void Reset(bool bDeleteFile);
    void NotifyListener();

    void LoadCallHistory();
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
    CContactHistroyLogic() = default;
    std::vector<TCallHistoryRecord> m_vecAdded;
};
