/*
 * Loads the type library embedded in the module's own file and serves type descriptions and
 * registration from it. PicembedTypeLib loads it on the first call, keeps one reference in
 * g_pTypeLib and hands the caller a counted pointer; the other two functions borrow the library
 * through it and release it on their way out. A failed load caches nothing, so the next call tries
 * again.
 */
#include "TypeLib.h"

#include "PicembedIds.h"

namespace Picembed {

HMODULE ModuleHandle();
HRESULT PicembedTypeInfo(REFGUID guid, ITypeInfo** ppInfo);

namespace {

ITypeLib* g_pTypeLib = nullptr;

bool ModulePath(wchar_t (&path)[MAX_PATH]) {
    const DWORD n = ::GetModuleFileNameW(ModuleHandle(), path, MAX_PATH);
    // A path that does not fit is cut and reported as MAX_PATH, so a full buffer counts as
    // failure.
    return n > 0 && n < MAX_PATH;
}

typedef HRESULT(WINAPI* RegisterForUserFn)(ITypeLib*, OLECHAR*, OLECHAR*);
typedef HRESULT(WINAPI* UnregisterForUserFn)(REFGUID, WORD, WORD, LCID, SYSKIND);

FARPROC OleAutFunction(const char* name) {
    HMODULE h = ::GetModuleHandleW(L"oleaut32.dll");
    return h ? ::GetProcAddress(h, name) : nullptr;
}

}  // namespace

HRESULT PicembedTypeLib(ITypeLib** ppLib) {
    if (!ppLib) return E_POINTER;
    *ppLib = nullptr;
    if (!g_pTypeLib) {
        wchar_t path[MAX_PATH];
        if (!ModulePath(path)) return HRESULT_FROM_WIN32(ERROR_BAD_PATHNAME);
        // REGKIND_NONE loads the library without writing to the registry.
        HRESULT hr = ::LoadTypeLibEx(path, REGKIND_NONE, &g_pTypeLib);
        if (FAILED(hr)) return hr;
    }
    g_pTypeLib->AddRef();
    *ppLib = g_pTypeLib;
    return S_OK;
}

HRESULT PicembedTypeInfo(REFGUID guid, ITypeInfo** ppInfo) {
    if (!ppInfo) return E_POINTER;
    *ppInfo = nullptr;
    ITypeLib* pLib = nullptr;
    HRESULT hr = PicembedTypeLib(&pLib);
    if (FAILED(hr)) return hr;
    hr = pLib->GetTypeInfoOfGuid(guid, ppInfo);
    pLib->Release();
    return hr;
}

HRESULT RegisterPicembedTypeLib(bool bRegister, bool bPerUser) {
    ITypeLib* pLib = nullptr;
    HRESULT hr = PicembedTypeLib(&pLib);
    if (FAILED(hr)) return hr;
    if (bRegister) {
        wchar_t path[MAX_PATH];
        if (!ModulePath(path)) {
            pLib->Release();
            return HRESULT_FROM_WIN32(ERROR_BAD_PATHNAME);
        }
        // Without per-user mode, or when oleaut32 lacks the export, the plain RegisterTypeLib is
        // used; removal below chooses in the same way.
        auto forUser = bPerUser ? reinterpret_cast<RegisterForUserFn>(OleAutFunction("RegisterTypeLibForUser")) : nullptr;
        hr = forUser ? forUser(pLib, path, nullptr) : ::RegisterTypeLib(pLib, path, nullptr);
    } else {
        TLIBATTR* pAttr = nullptr;
        hr = pLib->GetLibAttr(&pAttr);
        if (SUCCEEDED(hr)) {
            auto forUser =
                bPerUser ? reinterpret_cast<UnregisterForUserFn>(OleAutFunction("UnRegisterTypeLibForUser")) : nullptr;
            hr = forUser ? forUser(pAttr->guid, pAttr->wMajorVerNum, pAttr->wMinorVerNum, pAttr->lcid, pAttr->syskind)
                         : ::UnRegisterTypeLib(pAttr->guid, pAttr->wMajorVerNum, pAttr->wMinorVerNum, pAttr->lcid,
                                               pAttr->syskind);
            // The attributes belong to the library and are read by the unregister call, so they
            // are freed only after it.
            pLib->ReleaseTLibAttr(pAttr);
            // Removing what is not there is no failure.
            if (hr == TYPE_E_REGISTRYACCESS || hr == TYPE_E_LIBNOTREGISTERED) hr = S_OK;
        }
    }
    pLib->Release();
    return hr;
}

}  // namespace Picembed
