#pragma once
#include "UIString.h"

// How the meeting list logic drives the list control's search.
class IMeetingListInterface
{
public:
    virtual ~IMeetingListInterface() {}
    virtual void SearchByName(const CUIString&) {}
    virtual void SetSearchMode(bool) {}
};
