#pragma once
#include "UIString.h"
#include "contact/CallHistoryRecord.h"

// How a history store drives its history list control.
class ICallHistoryInterface
{
public:
    virtual ~ICallHistoryInterface() {}
    virtual void RemoveAll() = 0;
    virtual void HideAllItems() = 0;
    virtual void AddRecordItem(const TCallHistoryRecord& tRecord, int nFlag) = 0;
    virtual void UpdateRoomCallMode(const CUIString& strNumber, int nMode, const CUIString& strText) = 0;
    virtual void RemoveRoomItem(const CUIString& strNumber) = 0;
    virtual void RemoveRoomDetail(const CUIString& strNumber, const CUIString& strTime) = 0;
    virtual void ShowRoomItem(const CUIString& strNumber) = 0;
    virtual void UpdateItemName(const CUIString& strNumber, const CUIString& strName, int nFlag) = 0;
    virtual void SetSearchMode(bool bOn) = 0;
};

// The page side of a history store: its content changed.
class IHistoryPageInterface
{
public:
    virtual ~IHistoryPageInterface() {}
    virtual void UpdateHistoryView(int nUnused) = 0;
};
