// IMtcRecoder: the recording module's interface, in slot order. Slot 0 is the destructor and
// slot 1 CDispEvent::OnEvent; the host calls neither and never frees the module.
#pragma once

#include <stdint.h>
#include "DispEvent.h"
#include "UIString.h"
#include "ZqvMtMediaTypes.h"

class IMtcRecoder : public CDispEvent
{
public:
    // Records the call into the folder; the first failing SDK status, else 0.
    virtual uint32_t StartRecCmd(const CUIString& strFolder, const CUIString& strFileName, int bRecSecond) = 0;  // 2
    virtual CUIString GetFilePath() = 0;          // 3
    virtual CUIString GetRecordFilePath() = 0;    // 4
    virtual int IsRecSecond() = 0;                // 5
    virtual int IsRecording() = 0;                // 6
    virtual int IsRunning() = 0;                  // 7
    virtual uint32_t PauseRecCmd() = 0;           // 8
    virtual int IsPause() = 0;                    // 9
    virtual uint32_t ResumeRecCmd() = 0;          // 10
    virtual uint32_t StopRecCmd() = 0;            // 11
    virtual void RestCloud() = 0;                 // 12
    virtual uint32_t GetRecordList() = 0;         // 13
    virtual uint32_t StartCloudRecord(const CUIString& strName, uint8_t byFlag) = 0;  // 14
    virtual uint32_t PauseCloudRec() = 0;         // 15
    virtual uint32_t ResumeCloudRec() = 0;        // 16
    virtual uint32_t StopCloudRec() = 0;          // 17
    virtual int IsCloudRecording() = 0;           // 18
    virtual uint32_t GetCloudRecState() = 0;      // 19
    virtual void GetCloudRecordInfo(TCloudRecordState* ptOut) = 0;  // 20
};
