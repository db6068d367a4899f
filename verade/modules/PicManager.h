// CPicManager: the portrait module. Its feature operations and SDK event handlers join its
// handler table as the features are built.
#pragma once

#include "IMtcPicManager.h"

class CPicManager : public IMtcPicManager
{
public:
    CPicManager();
    ~CPicManager() override;
};
