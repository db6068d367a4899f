// The recording module as a test sets it: local and cloud recording running or not, resets counted.
#pragma once
#include "IMtcRecoder.h"

namespace conftest {

// Answers the recording interface from plain fields, so that a test can pretend a local or cloud
// recording is running without starting one. The commands return 0 and change nothing: starting or
// stopping does not move the flags, which the test sets itself. Only RestCloud leaves a trace, by
// raising its counter.
class CCountingRecoder : public IMtcRecoder
{
public:
    // The two flags are independent, so both kinds can run at once; the counter is never lowered
    // here.
    int bRecording = 0, bCloud = 0, nRestCloud = 0;
    uint32_t StartRecCmd(const CUIString&, const CUIString&, int) override { return 0; }
    CUIString GetFilePath() override { return CUIString(); }
    CUIString GetRecordFilePath() override { return CUIString(); }
    int IsRecSecond() override { return 0; }
    int IsRecording() override { return bRecording; }
    int IsRunning() override { return 0; }
    uint32_t PauseRecCmd() override { return 0; }
    int IsPause() override { return 0; }
    uint32_t ResumeRecCmd() override { return 0; }
    uint32_t StopRecCmd() override { return 0; }
    void RestCloud() override { ++nRestCloud; }
    uint32_t GetRecordList() override { return 0; }
    uint32_t StartCloudRecord(const CUIString&, uint8_t) override { return 0; }
    uint32_t PauseCloudRec() override { return 0; }
    uint32_t ResumeCloudRec() override { return 0; }
    uint32_t StopCloudRec() override { return 0; }
    int IsCloudRecording() override { return bCloud; }
    uint32_t GetCloudRecState() override { return 0; }
    void GetCloudRecordInfo(TCloudRecordState*) override {}
};

}  // namespace conftest
