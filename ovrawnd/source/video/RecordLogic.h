#pragma once
#include "UIString.h"

class IMtcRecoder;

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

    enum { kKindVideo = 1, kKindSound = 2, kKindCloud = 3 };
    // 1 local recording, 2 sound only, 3 cloud recording: the kind the recording bar shows.
    void SetRecordKind(int nKind) { m_nRecordKind = nKind; }
    int GetRecordKind() const { return m_nRecordKind; }
    void SetSoundOnly(bool bOn) { m_bSoundOnly = bOn; }
    bool IsSoundOnly() const { return m_bSoundOnly; }
    // Records the conference into the configured folder; bShare records the shared content too.
    bool StartLocalRecord(const CUIString& strName, bool bShare);
    // Records on the server; bVod publishes the recording to the programmes.
    bool StartCloudRecord(const CUIString& strName, bool bVod);
    // Stops a running local recording.
    void StopRecord();
    static void SetRecoderForTest(IMtcRecoder* p) { s_pTestRecoder = p; }
    static IMtcRecoder* Recoder();

private:
    CRecordLogic() = default;
    int m_nRecordKind = 0;
    bool m_bSoundOnly = false;
    static IMtcRecoder* s_pTestRecoder;
};
