// CV4ContactManager: the older-platform address book module. Its feature operations and SDK event handlers join its
// handler table as the features are built.
#pragma once

#include "IMtcV4ContactManager.h"

class CV4ContactManager : public IMtcV4ContactManager
{
public:
    CV4ContactManager();
    ~CV4ContactManager() override;
};
