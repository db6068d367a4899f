/*
 * Keeps a list of delegates and calls them in the order they were added. The list owns heap copies
 * made with Copy, so callers may pass temporaries, as the function-pointer overloads do.
 */
#include "EventSource.h"

namespace LumoraCore {

CEventSource::CEventSource() {}
CEventSource::~CEventSource() { Clear(); }

void CEventSource::Clear() {
    for (int i = 0; i < m_aDelegates.GetSize(); i++)
        delete static_cast<CDelegateBase*>(m_aDelegates[i]);
    m_aDelegates.Empty();
}

CEventSource::operator bool() { return m_aDelegates.GetSize() > 0; }

void CEventSource::operator+=(const CDelegateBase& d) {
    for (int i = 0; i < m_aDelegates.GetSize(); i++) {
        CDelegateBase* p = static_cast<CDelegateBase*>(m_aDelegates[i]);
        // Adding an equal delegate again changes nothing, so one removal is enough to undo
        // repeated additions.
        if (p && p->Equals(d)) return;
    }
    m_aDelegates.Add(d.Copy());
}

void CEventSource::operator+=(FnType pFn) { (*this) += MakeDelegate(pFn); }

void CEventSource::operator-=(const CDelegateBase& d) {
    for (int i = 0; i < m_aDelegates.GetSize(); i++) {
        CDelegateBase* p = static_cast<CDelegateBase*>(m_aDelegates[i]);
        if (p && p->Equals(d)) {
            delete p;
            m_aDelegates.Remove(i);
            return;
        }
    }
}

void CEventSource::operator-=(FnType pFn) { (*this) -= MakeDelegate(pFn); }

bool CEventSource::operator()(void* param) {
    for (int i = 0; i < m_aDelegates.GetSize(); i++) {
        CDelegateBase* p = static_cast<CDelegateBase*>(m_aDelegates[i]);
        // The first delegate to return false ends the round, and later ones are not called. An
        // empty list gives true.
        if (p && !(*p)(param)) return false;
    }
    return true;
}

}  // namespace LumoraCore
