#pragma once
#include <vector>

#include "UIString.h"
#include "contact/CallHistoryRecord.h"

// The call and meeting history of the conference page. Least form: each request is
// noted until the area that owns it is built.
class CMeetingHistoryLogic
{
public:
    static CMeetingHistoryLogic& Instance();
    void Reset(bool bDeleteFile);
    void LoadCallHistory();
    void OnConfInfoUpdated();
    // Least form: the records are kept in memory until the meeting history list exists.
    void AddCallRecord(const TCallHistoryRecord& tRecord);
    void UpdateCallMode(const CUIString& strNumber, const CUIString& strName, int nMode);
    void UpdateCallDuration(const CUIString& strNumber);
    const std::vector<TCallHistoryRecord>& GetAddedRecords() const { return m_vecAdded; }

private:
    CMeetingHistoryLogic() = default;
    std::vector<TCallHistoryRecord> m_vecAdded;
};
