#pragma once
#include "LumoraDefs.h"
#include <string.h>

namespace LumoraCore {

// A callback bound to an object and a function; event sources own copies.
class LUMORA_API CDelegateBase {
public:
    CDelegateBase(void* pObject, void* pFn);
    CDelegateBase(const CDelegateBase& rhs);
    virtual ~CDelegateBase();
    bool Equals(const CDelegateBase& rhs) const;
    bool operator()(void* param);
    virtual CDelegateBase* Copy() const = 0;

protected:
    void* GetFn() const;
    void* GetObject() const;
    virtual bool Invoke(void* param) = 0;

private:
    void* m_pObject;
    void* m_pFn;
};

// Binds a plain function.
class LUMORA_API CDelegateStatic : public CDelegateBase {
    typedef bool (*Fn)(void*);

public:
    CDelegateStatic(Fn pFn);
    CDelegateStatic(const CDelegateStatic& rhs);
    CDelegateBase* Copy() const override;

protected:
    bool Invoke(void* param) override;
};

// Binds an object of class O and a member function of class T.
template <class O, class T>
class CDelegate : public CDelegateBase {
    typedef bool (T::*Fn)(void*);

public:
    CDelegate(O* pObj, Fn pFn) : CDelegateBase(pObj, FnKey(pFn)), m_pFn(pFn) {}
    CDelegate(const CDelegate& rhs) : CDelegateBase(rhs), m_pFn(rhs.m_pFn) {}
    CDelegateBase* Copy() const override { return new CDelegate(*this); }

protected:
    bool Invoke(void* param) override {
        O* pObject = static_cast<O*>(GetObject());
        return (pObject->*m_pFn)(param);
    }

private:
    // The identity of a member function for Equals: its first word.
    static void* FnKey(Fn pFn) {
        void* key = nullptr;
        memcpy(&key, &pFn, sizeof(key));
        return key;
    }
    Fn m_pFn;
};

template <class O, class T>
CDelegate<O, T> MakeDelegate(O* pObject, bool (T::*pFn)(void*)) {
    return CDelegate<O, T>(pObject, pFn);
}

inline CDelegateStatic MakeDelegate(bool (*pFn)(void*)) { return CDelegateStatic(pFn); }

}  // namespace LumoraCore
