// CAudio: the audio devices module. Its feature operations and SDK event handlers join its
// handler table as the features are built.
#pragma once

#include "IMtcAudio.h"

class CAudio : public IMtcAudio
{
public:
    CAudio();
    ~CAudio() override;
};
