// CRecoder: the recording module. It records the running call into local files
// (the main video and, on request, the second stream), watches the recording
// drive's free space through the SDK, and starts, pauses, resumes and stops
// the conference's recording on the platform's recording service (cloud
// recording), finding one that already runs when this terminal joins.
#pragma once

#include "IMtcRecoder.h"
#include "ZqvMtMediaTypes.h"

class IMediaHost;

// The timer that asks a running cloud recording's state once.
#define RECODER_TIMER_CLOUD_STATE 12089

class CRecoder : public IMtcRecoder
{
public:
    CRecoder();
    ~CRecoder() override;

    uint32_t StartRecCmd(const CUIString& strFolder, const CUIString& strFileName, int bRecSecond) override;
    CUIString GetFilePath() override;
    CUIString GetRecordFilePath() override;
    int IsRecSecond() override { return m_bRecSecond; }
    int IsRecording() override { return m_bRecording; }
    int IsRunning() override { return m_bRecording && !m_bPause ? 1 : 0; }
    uint32_t PauseRecCmd() override;
    int IsPause() override { return m_bRecording && m_bPause ? 1 : 0; }
    uint32_t ResumeRecCmd() override;
    uint32_t StopRecCmd() override;
    void RestCloud() override;
    uint32_t GetRecordList() override;
    uint32_t StartCloudRecord(const CUIString& strName, uint8_t byFlag) override;
    uint32_t PauseCloudRec() override;
    uint32_t ResumeCloudRec() override;
    uint32_t StopCloudRec() override;
    int IsCloudRecording() override { return m_bCloudRecording; }
    uint32_t GetCloudRecState() override { return m_emCloudRecState; }
    void GetCloudRecordInfo(TCloudRecordState* ptOut) override;

    const TCloudRecord& GetCurCloudRecord() const { return m_tCurCloudRecord; }

private:
    IMediaHost* Host() const;
    void Send(unsigned short wId);
    void RegisterEvents();
    bool SetRecordFolder(const CUIString& strFolder);
    void SetRecDiskAlarmLevel(const CUIString& strDrive);
    std::string ConfE164();
    uint32_t ChangeCloudState(uint32_t dwState);

    void OnRecDiskAlarmNtf(void* pBody1, void* pBody2);
    void OnStartCloudRecordRsp(void* pBody1, void* pBody2);
    void OnGetCloudRecordListRsp(void* pBody1, void* pBody2);
    void OnGetCloudRecordListFin(void* pBody1, void* pBody2);
    void OnModifyCloudRecordStateRsp(void* pBody1, void* pBody2);
    void OnStopCloudRecordRsp(void* pBody1, void* pBody2);
    void OnGetCloudRecordStateRsp(void* pBody1, void* pBody2);
    void GetCloudRecordStateTimer(void* pBody1, void* pBody2);

    int m_bRecSecond;
    int m_bRecording;
    int m_bPause;
    int m_bCloudRecording;
    CUIString m_strFilePath;
    CUIString m_strRecordFilePath;
    uint32_t m_emCloudRecState;
    TCloudRecord m_tCurCloudRecord;
    TCloudRecordState m_tCloudRecordState;
};
