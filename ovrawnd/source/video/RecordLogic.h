#pragma once
#include "UIString.h"

// The local and cloud recording of a conference. Least form: each request is
// noted until the area that owns it is built.
class CRecordLogic
{
public:
    static CRecordLogic& Instance();
    void OnRecordDiskLow();
    void OnRecordDiskFull();
    void OnCloudRecStarted();
    void NotifyCloudRecState();
    void OnCloudRecPauseResume();
    void OnCloudRecStopped();

private:
    CRecordLogic() = default;
};
