// CUpdCtrl: the upgrade-server module. Its feature operations and SDK event handlers join its
// handler table as the features are built.
#pragma once

#include "IMtcSus.h"

class CUpdCtrl : public IMtcSus
{
public:
    CUpdCtrl();
    ~CUpdCtrl() override;
};
