// CCam: the camera module. Built so far: asking the SDK for the capture list
// and marking the hub's device check when it arrives.
#pragma once

#include "IMtcCam.h"
#include "ZqvMtEvent.h"

class CCam : public IMtcCam
{
public:
    CCam();
    ~CCam() override;

    int GetVidCapDevListCmd() override;
    const TMtDevList* GetVidCapDevList() const { return &m_tVidCapDevList; }

    // 1 when the camera check found a usable camera.
    int IsCamAvailable() const { return m_bCamAvailable; }

protected:
    int m_bCamAvailable;

private:
    void OnVidCapDevListNtf(void* pBody1, void* pBody2);

    TMtDevList m_tVidCapDevList;
};
