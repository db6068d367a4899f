/*
 * Wraps a callback as an object pointer plus a function pointer, both stored untyped. Calling the
 * delegate goes through the base operator to Invoke, where the derived class turns the pointer
 * back into its real type.
 */
#include "Delegate.h"

namespace LumoraCore {

CDelegateBase::CDelegateBase(void* pObject, void* pFn) : m_pObject(pObject), m_pFn(pFn) {}
CDelegateBase::CDelegateBase(const CDelegateBase& rhs) : m_pObject(rhs.m_pObject), m_pFn(rhs.m_pFn) {}
CDelegateBase::~CDelegateBase() {}
// Two delegates match when both pointers match, so separate copies of one callback compare equal.
bool CDelegateBase::Equals(const CDelegateBase& rhs) const {
    return m_pObject == rhs.m_pObject && m_pFn == rhs.m_pFn;
}
bool CDelegateBase::operator()(void* param) { return Invoke(param); }
void* CDelegateBase::GetFn() const { return m_pFn; }
void* CDelegateBase::GetObject() const { return m_pObject; }

CDelegateStatic::CDelegateStatic(Fn pFn) : CDelegateBase(nullptr, reinterpret_cast<void*>(pFn)) {}
CDelegateStatic::CDelegateStatic(const CDelegateStatic& rhs) : CDelegateBase(rhs) {}
// The copy is allocated with new and belongs to the caller.
CDelegateBase* CDelegateStatic::Copy() const { return new CDelegateStatic(*this); }
bool CDelegateStatic::Invoke(void* param) {
    // The cast must name the same Fn type the constructor took, or the call would be undefined.
    Fn pFn = reinterpret_cast<Fn>(GetFn());
    return (*pFn)(param);
}

}  // namespace LumoraCore
