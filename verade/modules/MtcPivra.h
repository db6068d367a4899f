// CMtcPivra: the access-server and platform-account module. Its feature operations and SDK event handlers join its
// handler table as the features are built.
#pragma once

#include "IMtcPivra.h"

class CMtcPivra : public IMtcPivra
{
public:
    CMtcPivra();
    ~CMtcPivra() override;
};
