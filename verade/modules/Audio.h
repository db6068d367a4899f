// CAudio: the audio-device module. Built so far: asking the SDK for the
// device lists and marking the hub's device check as the lists arrive.
#pragma once

#include "IMtcAudio.h"
#include "ZqvMtEvent.h"

class CAudio : public IMtcAudio
{
public:
    CAudio();
    ~CAudio() override;

    int AudGetWaveInDevListCmd() override;
    int AudGetWaveOutDevListCmd() override;

    const TMtDevList* GetWaveInDevList() const { return &m_tWaveInDevList; }
    const TMtDevList* GetWaveOutDevList() const { return &m_tWaveOutDevList; }

private:
    void OnWaveInDevListNtf(void* pBody1, void* pBody2);
    void OnWaveOutDevListNtf(void* pBody1, void* pBody2);

    TMtDevList m_tWaveInDevList;
    TMtDevList m_tWaveOutDevList;
};
