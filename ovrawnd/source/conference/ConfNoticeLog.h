#pragma once
#include "UIString.h"

// The notices shown during a conference, kept for its notice window. Least form: each request is
// noted until the area that owns it is built.
class CConfNoticeLog
{
public:
    static CConfNoticeLog& Instance();
    void Clear();
    void AddNotice(const CUIString& strText);
    void CheckNetQuality();

private:
    CConfNoticeLog() = default;
};
