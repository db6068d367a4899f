// CMtcNMS: the network-management module. Its feature operations and SDK event handlers join its
// handler table as the features are built.
#pragma once

#include "IMtcNMS.h"

class CMtcNMS : public IMtcNMS
{
public:
    CMtcNMS();
    ~CMtcNMS() override;
};
