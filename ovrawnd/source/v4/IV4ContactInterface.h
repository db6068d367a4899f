#pragma once
// How the older platform's contact logic drives its list and its page.
#include "IMtcV4ContactManager.h"
#include "UIString.h"

namespace LumoraCore {
class Node;
}

class IV4ContactInterface
{
public:
    virtual void RemoveAllItems() = 0;
    virtual void RemoveContactItem(const CUIString& strAlias) = 0;
    virtual void AddContactItem(const TV4ContactInfo& tContact) = 0;
    virtual void UpdateContactItem(const TV4ContactInfo& tContact) = 0;
    // On hides every row, off shows them all.
    virtual void SetSearchMode(bool bOn) = 0;
    // The node of the alias's row (its data holds the row), or null.
    virtual LumoraCore::Node* FindItemNode(const CUIString& strAlias) const = 0;

protected:
    ~IV4ContactInterface() = default;
};

class IV4ContactPageInterface
{
public:
    virtual ~IV4ContactPageInterface() {}
    virtual void RefreshPage() {}
};
