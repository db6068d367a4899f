#pragma once
#include <stdint.h>

#include "UIString.h"
#include "contact/CallHistoryRecord.h"

// A person's history entry as the list shows it: the contact module's current
// name, number and presence over the record's times and tail.
struct TCallHistoryItem
{
    wchar_t szE164[14];
    wchar_t szXmppID[65];
    wchar_t szName[80];
    int32_t nCallType;
    int32_t nContactType;   // 1 account contact, 2 phone contact
    int32_t nState;         // presence: 1 off-line, 2 away, 3 on-line, 4 do not disturb, 5 in a conference
    int32_t nCallTime;
    wchar_t szLastTime[64];
    int32_t nCallMode;
    // The record's tail, as it stands.
    int32_t nEventKind;
    wchar_t szEventText[128];
    int32_t nEventTime;
};
static_assert(sizeof(TCallHistoryItem) == 732, "history item is 732 bytes");

// How a history store drives its history list control. Texts go by value: the
// list may change the store's records while it runs.
class ICallHistoryInterface
{
public:
    virtual ~ICallHistoryInterface() {}
    virtual void RemoveAll() = 0;
    virtual void HideAllItems() = 0;
    virtual void AddContactItem(TCallHistoryItem tItem) = 0;
    virtual void AddRecordItem(const TCallHistoryRecord* pRecord, bool bByNumber) = 0;
    virtual void UpdateContactCallMode(CUIString strE164, CUIString strJid, int nMode, CUIString strDuration) = 0;
    virtual void UpdateRoomCallMode(CUIString strRoomId, int nMode, CUIString strDuration) = 0;
    virtual void RemoveContactItem(CUIString strE164, CUIString strJid) = 0;
    virtual void RemoveRoomItem(CUIString strRoomId) = 0;
    virtual void RemoveContactDetail(CUIString strE164, CUIString strJid, CUIString strTime) = 0;
    virtual void RemoveRoomDetail(CUIString strRoomId, CUIString strTime) = 0;
    virtual void ShowContactItem(CUIString strE164, CUIString strJid) = 0;
    virtual void ShowRoomItem(CUIString strRoomId) = 0;
    virtual void SetAllOffline() = 0;
    virtual void UpdateContactState(CUIString strE164, CUIString strJid, int nState) = 0;
    virtual void UpdateContactInfo(CUIString strE164, CUIString strJid, CUIString strName) = 0;
    virtual void UpdateRoomName(CUIString strRoomId, CUIString strName) = 0;
    virtual void UpdateItemName(CUIString strKey, CUIString strName, int nCallType) = 0;
    virtual void SetSearchMode(bool) {}
};

// A list that lays its rows out once after a whole rebuild instead of after
// every record; the store brackets a rebuild with the two calls when its list
// offers them.
class IHistoryListBatch
{
public:
    virtual ~IHistoryListBatch() {}
    virtual void BeginBatch() = 0;
    virtual void EndBatch() = 0;
};

// The page side of a history store: its content changed.
class IHistoryPageInterface
{
public:
    virtual ~IHistoryPageInterface() {}
    virtual void UpdateHistoryView(int nUnused) = 0;
};
