/*
 * Declares the COM object of a link, built on CTextObject with two persistence interfaces beside
 * it. QueryMore adds those interfaces to the ones the base answers for, and their load and save
 * methods report success without touching the stream or storage they are given.
 */
#pragma once
#include "Ilinkole.h"
#include "TextObject.h"

namespace Picembed {

// A link drawn as underlined text; the host reports clicks on it.
// Its name, id and style are no part of any saved state: the persistence
// interfaces load and save nothing.
class CLinkOle : public CTextObject<Ilinkole, &IID_Ilinkole>, public IPersistStreamInit, public IPersistStorage {
    typedef CTextObject<Ilinkole, &IID_Ilinkole> Base;

public:
    CLinkOle();
    HRESULT STDMETHODCALLTYPE SetLinkInfo(BSTR name, BSTR id, long bSetFont) override;

    // Each persistence interface brings its own IUnknown methods. These three overrides serve all
    // the bases, so a call through any of the interface pointers reaches the same identity and the
    // same reference count.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override { return Base::QueryInterface(riid, ppv); }
    ULONG STDMETHODCALLTYPE AddRef() override { return Base::AddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return Base::Release(); }

    // IPersist
    HRESULT STDMETHODCALLTYPE GetClassID(CLSID* pClassID) override { return GetUserClassID(pClassID); }
    // IPersistStreamInit
    HRESULT STDMETHODCALLTYPE IsDirty() override { return S_FALSE; }
    HRESULT STDMETHODCALLTYPE Load(LPSTREAM) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Save(LPSTREAM, BOOL) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE GetSizeMax(ULARGE_INTEGER* pcbSize) override {
        if (!pcbSize) return E_POINTER;
        // Zero agrees with Save, which writes no bytes.
        pcbSize->QuadPart = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE InitNew() override { return S_OK; }
    // IPersistStorage
    HRESULT STDMETHODCALLTYPE InitNew(IStorage*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Load(IStorage*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Save(IStorage*, BOOL) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE SaveCompleted(IStorage*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE HandsOffStorage() override { return S_OK; }

protected:
    void DrawContent(HDC hdc, const RECT& rc) override;
    IUnknown* QueryMore(REFIID riid) override {
        if (IsEqualIID(riid, IID_IPersistStreamInit)) return static_cast<IPersistStreamInit*>(this);
        if (IsEqualIID(riid, IID_IPersistStorage)) return static_cast<IPersistStorage*>(this);
        // Both persistence interfaces derive from IPersist, so a cast straight to it would be
        // ambiguous; going through IPersistStreamInit picks one.
        if (IsEqualIID(riid, IID_IPersist)) return static_cast<IPersistStreamInit*>(this);
        return Base::QueryMore(riid);
    }
};

}  // namespace Picembed
