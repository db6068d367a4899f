// CCam: the camera module. Its feature operations and SDK event handlers join
// its handler table as the features are built.
#pragma once

#include "IMtcCam.h"

class CCam : public IMtcCam
{
public:
    CCam();
    ~CCam() override;

    // 1 when the camera check found a usable camera.
    int IsCamAvailable() const { return m_bCamAvailable; }

protected:
    int m_bCamAvailable;
};
