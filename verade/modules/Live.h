// CLive: the live and recorded streams module. Its feature operations and SDK event handlers join its
// handler table as the features are built.
#pragma once

#include "IMtcLive.h"

class CLive : public IMtcLive
{
public:
    CLive();
    ~CLive() override;
};
