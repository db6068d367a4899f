// What every contact of the organisation tree and the contact lists has in
// common; the contact model fills in the rest.
#pragma once

#include "UIString.h"

class CBaseContact
{
public:
    CBaseContact() = default;
    explicit CBaseContact(const CUIString& showName) : m_strShowName(showName) {}
    virtual ~CBaseContact() = default;

    // The name lists show: the remark when there is one, else the name.
    const CUIString& GetShowName() const { return m_strShowName; }
    void SetShowName(const CUIString& showName) { m_strShowName = showName; }

protected:
    CUIString m_strShowName;
};
