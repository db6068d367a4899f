// CContact: the organisation and contacts module. Its feature operations and
// SDK event handlers join its handler table as the features are built.
#pragma once

#include "IMtcContact.h"

class CContact : public IMtcContact
{
public:
    CContact();
    ~CContact() override;

    // The HD right of the logged-in account; 0 while no account is known.
    int IsSelfEnableHD() const { return m_bSelfEnableHD; }

protected:
    int m_bSelfEnableHD;
};
