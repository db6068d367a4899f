// The link object's interface, in the slot order its dispatch ids follow.
#pragma once
#include <windows.h>
#include <ole2.h>

namespace Picembed {

// {1448511C-B2B5-45DF-9402-2ACC2FE39E35}
inline const IID IID_Ilinkole = {0x1448511c, 0xb2b5, 0x45df, {0x94, 0x02, 0x2a, 0xcc, 0x2f, 0xe3, 0x9e, 0x35}};

// Declares the calls a host makes on an embedded link. Ids 4 to 7 run GetName, GetId, SetTextHost,
// SetRect, whereas the mention's run GetId, GetName, SetRect, SetTextHost, so code working by slot
// or id cannot treat the two alike.
struct Ilinkole : public IDispatch {
    virtual HRESULT STDMETHODCALLTYPE SetLinkInfo(BSTR name, BSTR id, long bSetFont) = 0;  // 1
    virtual HRESULT STDMETHODCALLTYPE SetRichEditSite(IOleClientSite* lpClientSite) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetObjectRect(RECT* lpRect) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetName(BSTR* lpName) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetId(BSTR* lpId) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetTextHost(IUnknown* pTextHost) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetRect(long w, long h) = 0;  // 7
};

}  // namespace Picembed
