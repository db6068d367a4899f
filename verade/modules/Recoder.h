// CRecoder: the recording module. Its feature operations and SDK event handlers join its
// handler table as the features are built.
#pragma once

#include "IMtcRecoder.h"

class CRecoder : public IMtcRecoder
{
public:
    CRecoder();
    ~CRecoder() override;
};
