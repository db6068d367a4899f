// Links and mentions: a text drawn in the host's font in a size the host sets.
#pragma once
#include "EmbedObject.h"

namespace Picembed {

// Common base of the text objects, holding a name, an id and a flag on top of CEmbedObjectT. A
// derived class passes its CLSID to the constructor and fills the fields through SetInfo; the name
// is also the text that FittedText gives out.
template <class Iface, const IID* piid>
class CTextObject : public CEmbedObjectT<Iface, piid>, public ISupportErrorInfo, public IProvideClassInfo2 {
    typedef CEmbedObjectT<Iface, piid> Base;

public:
    explicit CTextObject(const CLSID& clsid) : Base(clsid) {}

    // IUnknown is inherited along several paths, so these three forward to Base and the object
    // keeps one identity and one reference count.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override { return Base::QueryInterface(riid, ppv); }
    ULONG STDMETHODCALLTYPE AddRef() override { return Base::AddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return Base::Release(); }

    // ISupportErrorInfo
    HRESULT STDMETHODCALLTYPE InterfaceSupportsErrorInfo(REFIID riid) override {
        return IsEqualIID(riid, *piid) ? S_OK : S_FALSE;
    }
    // IProvideClassInfo2: the class has no event interface.
    HRESULT STDMETHODCALLTYPE GetClassInfo(ITypeInfo** ppTI) override {
        if (!ppTI) return E_POINTER;
        *ppTI = nullptr;
        // The CLSID is the key looked up in the type library, so a class that is not described
        // there gets the lookup's failure code.
        return PicembedTypeInfo(this->m_clsid, ppTI);
    }
    HRESULT STDMETHODCALLTYPE GetGUID(DWORD, GUID* pGUID) override {
        if (!pGUID) return E_POINTER;
        *pGUID = GUID_NULL;
        return E_FAIL;
    }

    HRESULT STDMETHODCALLTYPE SetRichEditSite(IOleClientSite* lpClientSite) override {
        HRESULT hr = this->SetSite(lpClientSite, E_FAIL);
        // SetSite's E_NOINTERFACE is turned into S_OK; other results pass unchanged.
        return hr == E_NOINTERFACE ? S_OK : hr;
    }
    HRESULT STDMETHODCALLTYPE GetObjectRect(RECT* lpRect) override { return this->GetObjectRectOf(lpRect); }
    HRESULT STDMETHODCALLTYPE GetName(BSTR* lpName) override { return this->CopyText(m_name, lpName); }
    HRESULT STDMETHODCALLTYPE GetId(BSTR* lpId) override { return this->CopyText(m_id, lpId); }
    HRESULT STDMETHODCALLTYPE SetTextHost(IUnknown* pTextHost) override {
        this->m_pTextHost = reinterpret_cast<ITextHost*>(pTextHost);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetRect(long w, long h) override {
        this->SetPixelSize(w, h);
        return S_OK;
    }

protected:
    IUnknown* QueryMore(REFIID riid) override {
        if (IsEqualIID(riid, IID_ISupportErrorInfo)) return static_cast<ISupportErrorInfo*>(this);
        // IProvideClassInfo2 derives from IProvideClassInfo, so one pointer serves both. Like the
        // pointer above, it is returned without AddRef.
        if (IsEqualIID(riid, IID_IProvideClassInfo) || IsEqualIID(riid, IID_IProvideClassInfo2))
            return static_cast<IProvideClassInfo2*>(this);
        return nullptr;
    }
    const std::wstring* FittedText() const override { return &m_name; }
    void SetInfo(BSTR name, BSTR id, long flag) {
        // SysStringLen keeps embedded null characters, and a null BSTR gives an empty string. The
        // view change goes out last, once all three fields hold the new values.
        m_name.assign(name ? name : L"", name ? ::SysStringLen(name) : 0);
        m_id.assign(id ? id : L"", id ? ::SysStringLen(id) : 0);
        m_flag = flag;
        this->FireViewChange();
    }
    std::wstring m_name;
    std::wstring m_id;
    long m_flag = 0;
};

}  // namespace Picembed
