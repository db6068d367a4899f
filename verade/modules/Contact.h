// CContact: the organisation and contacts module. Its feature operations and SDK event handlers join its
// handler table as the features are built.
#pragma once

#include "IMtcContact.h"

class CContact : public IMtcContact
{
public:
    CContact();
    ~CContact() override;
};
