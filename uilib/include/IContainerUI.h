/*
 * Gives access to a container's children by index or by pointer, so code can look up, reorder, add
 * and remove them without knowing the container's class. The bool results report whether a change
 * was made.
 */
#pragma once
#include "LumoraDefs.h"

namespace LumoraCore {

// What every container answers for the interface name "IContainer".
class LUMORA_API IContainerUI {
public:
    virtual CControlUI* GetItemAt(int iIndex) const = 0;
    virtual int GetItemIndex(CControlUI* pControl) const = 0;
    virtual bool SetItemIndex(CControlUI* pControl, int iIndex) = 0;
    virtual int GetCount() const = 0;
    virtual bool Add(CControlUI* pControl) = 0;
    virtual bool AddAt(CControlUI* pControl, int iIndex) = 0;
    virtual bool Remove(CControlUI* pControl) = 0;
    virtual bool RemoveAt(int iIndex) = 0;
    virtual void RemoveAll() = 0;
};

}  // namespace LumoraCore
