// CAudio: the audio-device module. It keeps the SDK's wave-in and wave-out
// lists and current devices, selects devices, reads and writes the volumes,
// mutes the microphone and quiets the speaker, runs the power tests, builds
// the self-check results and follows devices plugged in and removed.
#pragma once

#include "IMtcAudio.h"
#include "ZqvMtEvent.h"

class IMediaHost;

class CAudio : public IMtcAudio
{
public:
    CAudio();
    ~CAudio() override;

    int AudGetWaveInDevListCmd() override;
    int AudGetWaveOutDevListCmd() override;
    const TMtDevList* GetWaveInDevList() override { return &m_tWaveInDevList; }
    const TMtDevList* GetWaveOutDevList() override { return &m_tWaveOutDevList; }
    TDevCheckResult* GetMicCheckResult(TDevCheckResult* ptOut) override;
    TDevCheckResult* GetSpeakerCheckResult(TDevCheckResult* ptOut) override;
    int IsMicAvailable() override;
    int IsSpeakerAvailable() override;
    uint32_t AudSetCurWaveInDevCmd(int nIndex) override;
    uint32_t AudSetCurWaveOutDevCmd(int nIndex) override;
    int GetCurWaveInDevIndex() override { return m_nCurWaveInIndex; }
    int GetCurWaveOutDevIndex() override { return m_nCurWaveOutIndex; }
    uint32_t SpeakerTest(int bStart) override;
    uint32_t MicTest(int bStart) override;
    int IsSpeakerQuiet() override { return m_bQuite; }
    int IsMicMute() override { return m_bMute; }
    uint32_t MuteLocalSpeaker(int bQuiet) override;
    uint32_t MuteLocalMic(int bMute) override;
    uint32_t GetOutputVol() override;
    uint32_t GetInputVol() override;
    uint32_t UpdateInputVol(uint32_t dwVolume) override;
    uint32_t UpdateOutputVol(uint32_t dwVolume) override;
    int GetNewWaveInDevIndex() override { return m_nNewWaveInIndex; }
    int GetNewWaveOutDevIndex() override { return m_nNewWaveOutIndex; }

    const TMtDevInfo* GetCurWaveInDev() const { return &m_tCurWaveInDev; }
    const TMtDevInfo* GetCurWaveOutDev() const { return &m_tCurWaveOutDev; }

    // The index of the last entry of the new list the old one did not hold; 0
    // when none was new (or the new one is the first).
    static int FindNewDevIndex(const TMtDevList* ptOld, const TMtDevList* ptNew);

private:
    IMediaHost* Host() const;
    void Send(unsigned short wId, WPARAM wParam = 0, LPARAM lParam = 0);
    void RegisterEvents();
    void OnWaveInDevListNtf(void* pBody1, void* pBody2);
    void OnWaveOutDevListNtf(void* pBody1, void* pBody2);
    void OnCurWaveInDevNtf(void* pBody1, void* pBody2);
    void OnCurWaveOutDevNtf(void* pBody1, void* pBody2);
    void OnMuteInd(void* pBody1, void* pBody2);
    void OnQuteInd(void* pBody1, void* pBody2);
    void OnInputVolInd(void* pBody1, void* pBody2);
    void OnOutPutVolInd(void* pBody1, void* pBody2);
    void OnAudioPowerOut(void* pBody1, void* pBody2);
    void OnAudioPowerIn(void* pBody1, void* pBody2);
    void OnAudioDeviceCheck(void* pBody1, void* pBody2);
    void BuildCheck(TDevCheckResult& tResult, const TMtDevList& tList, const wchar_t* pszOk, const wchar_t* pszNone,
                    const wchar_t* pszReason);

    int m_bMute;
    int m_bQuite;
    TMtDevList m_tWaveInDevList;
    TMtDevList m_tWaveOutDevList;
    int m_nCurWaveInIndex;
    int m_nNewWaveInIndex;
    int m_nCurWaveOutIndex;
    int m_nNewWaveOutIndex;
    TMtDevInfo m_tCurWaveInDev;
    TMtDevInfo m_tCurWaveOutDev;
    TDevCheckResult m_tMicCheckResult;
    TDevCheckResult m_tSpeakerCheckResult;
    int m_bDevInserted;
    int m_bDevCheckPending;
    int m_bCurWaveInListed;
};
