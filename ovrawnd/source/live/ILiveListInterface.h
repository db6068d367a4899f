#pragma once
#include "UIString.h"

// What the room-list logic asks of the live and VOD list controls when it searches; each list answers the calls
// that concern it.
class ILiveListInterface
{
public:
    virtual ~ILiveListInterface() = default;
    virtual void SearchLiveByName(const CUIString& strText) {}
    virtual void SetSearchMode(bool bOn) {}
    virtual void SearchVodByName(const CUIString& strText) {}
};
