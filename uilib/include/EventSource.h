#pragma once
#include "Delegate.h"
#include "StdPtrArray.h"

namespace LumoraCore {

// An ordered list of owned delegates; invoking stops at the first false.
class LUMORA_API CEventSource {
    typedef bool (*FnType)(void*);

public:
    CEventSource();
    ~CEventSource();
    operator bool();
    void operator+=(const CDelegateBase& d);
    void operator+=(FnType pFn);
    void operator-=(const CDelegateBase& d);
    void operator-=(FnType pFn);
    bool operator()(void* param);
    int GetCount() const { return m_aDelegates.GetSize(); }
    void Clear();

protected:
    CEventSource(const CEventSource&) = delete;
    CEventSource& operator=(const CEventSource&) = delete;
    CStdPtrArray m_aDelegates;
};

}  // namespace LumoraCore
