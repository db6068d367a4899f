// The server's module: its lock count, the class factories and the exports.
#include "AtContact.h"
#include "GifAnimator.h"
#include "LinkOle.h"
#include "PicembedIds.h"
#include "Registrar.h"
#include <new>

namespace Picembed {

namespace {

// Non-zero while something needs the module loaded; changed through ModuleLock and ModuleUnlock
// and read by DllCanUnloadNow.
LONG g_lockCount = 0;
HMODULE g_module = NULL;
// Guards the factory slots of g_objects, which DllGetClassObject fills on demand.
CRITICAL_SECTION g_factoryLock;
// True only between a successful initialisation of g_factoryLock and its deletion, so a detach
// after a failed attach leaves the lock alone.
bool g_lockReady = false;

typedef HRESULT (*CreateFn)(IUnknown* pOuter, REFIID riid, void** ppv);
// One instance per class in g_objects gives the factories a plain function pointer to create
// through, so CClassFactory need not know the type. The object is queried before this function's
// own reference is released; the other way round it could be gone before the query.
template <class T>
HRESULT CreateObject(IUnknown* pOuter, REFIID riid, void** ppv) {
    // An outer object may only ask for the inner unknown.
    if (pOuter && !IsEqualIID(riid, IID_IUnknown)) return CLASS_E_NOAGGREGATION;
    T* p = new (std::nothrow) T;
    if (!p) return E_OUTOFMEMORY;
    p->SetOuter(pOuter);
    IUnknown* pInner = p->Inner();
    HRESULT hr = pInner->QueryInterface(riid, ppv);
    pInner->Release();
    return hr;
}

class CClassFactory : public IClassFactory {
public:
    explicit CClassFactory(CreateFn create) : m_create(create) {}
    virtual ~CClassFactory() {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
        if (!ppv) return E_POINTER;
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IClassFactory)) {
            *ppv = static_cast<IClassFactory*>(this);
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    // Factories live as long as the module.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    // The fixed results mean that releasing a factory never deletes it; DllMain does that at
    // process detach.
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* pOuter, REFIID riid, void** ppv) override {
        if (!ppv) return E_POINTER;
        *ppv = nullptr;
        return m_create(pOuter, riid, ppv);
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL fLock) override {
        if (fLock) ModuleLock();
        else ModuleUnlock();
        return S_OK;
    }

private:
    CreateFn m_create;
};

struct ObjectEntry {
    const CLSID* clsid;
    CreateFn create;
    CClassFactory* factory;
} g_objects[] = {
    {&CLSID_GifAnimator, &CreateObject<CGifAnimator>, nullptr},
    {&CLSID_linkole, &CreateObject<CLinkOle>, nullptr},
    {&CLSID_atcontact, &CreateObject<CAtContact>, nullptr},
};

}  // namespace

void ModuleLock() { InterlockedIncrement(&g_lockCount); }
void ModuleUnlock() { InterlockedDecrement(&g_lockCount); }
HMODULE ModuleHandle() { return g_module; }

}  // namespace Picembed

using namespace Picembed;

extern "C" BOOL WINAPI DllMain(HINSTANCE hInstance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        g_module = hInstance;
        ::DisableThreadLibraryCalls(hInstance);
        // Returning FALSE makes the load fail, as DllGetClassObject could not work without the
        // lock.
        if (!::InitializeCriticalSectionAndSpinCount(&g_factoryLock, 0)) return FALSE;
        g_lockReady = true;
    } else if (reason == DLL_PROCESS_DETACH && g_lockReady) {
        for (ObjectEntry& e : g_objects) {
            delete e.factory;
            e.factory = nullptr;
        }
        ::DeleteCriticalSection(&g_factoryLock);
        g_lockReady = false;
    }
    return TRUE;
}

extern "C" HRESULT WINAPI DllGetClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    for (ObjectEntry& e : g_objects) {
        if (!IsEqualCLSID(rclsid, *e.clsid)) continue;
        ::EnterCriticalSection(&g_factoryLock);
        // Tested and created inside the lock, so two threads asking at once share one factory. A
        // failed allocation leaves the slot null, and the next request tries again.
        if (!e.factory) e.factory = new (std::nothrow) CClassFactory(e.create);
        CClassFactory* f = e.factory;
        ::LeaveCriticalSection(&g_factoryLock);
        if (!f) return E_OUTOFMEMORY;
        HRESULT hr = f->QueryInterface(riid, ppv);
        // A refused interface is reported as an unavailable class, not as E_NOINTERFACE.
        return FAILED(hr) ? CLASS_E_CLASSNOTAVAILABLE : hr;
    }
    return CLASS_E_CLASSNOTAVAILABLE;
}

extern "C" HRESULT WINAPI DllCanUnloadNow() { return g_lockCount == 0 ? S_OK : S_FALSE; }

extern "C" HRESULT WINAPI DllRegisterServer() { return RegisterServer(true); }

extern "C" HRESULT WINAPI DllUnregisterServer() { return RegisterServer(false); }

extern "C" HRESULT WINAPI DllInstall(BOOL bInstall, LPCWSTR pszCmdLine) {
    // Has to precede RegisterServer, which reads this choice to pick the registry root. The
    // comparison ignores case.
    if (pszCmdLine && _wcsicmp(pszCmdLine, L"user") == 0) SetPerUserRegistration(true);
    if (!bInstall) return RegisterServer(false);
    HRESULT hr = RegisterServer(true);
    // Registration stops at its first error, so this removes the keys written before it; the
    // caller still gets the first error.
    if (FAILED(hr)) RegisterServer(false);
    return hr;
}
