// The mention object's interface. Its GetId/GetName and SetRect/SetTextHost
// stand in the opposite order to the link's.
#pragma once
#include <windows.h>
#include <ole2.h>

namespace Picembed {

// {D06F4406-7B02-4649-87AD-321BAE3368C0}
inline const IID IID_Iatcontact = {0xd06f4406, 0x7b02, 0x4649, {0x87, 0xad, 0x32, 0x1b, 0xae, 0x33, 0x68, 0xc0}};

struct Iatcontact : public IDispatch {
    virtual HRESULT STDMETHODCALLTYPE SetContactInfo(BSTR name, BSTR id, long bBeRefered) = 0;  // 1
    virtual HRESULT STDMETHODCALLTYPE SetRichEditSite(IOleClientSite* lpClientSite) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetObjectRect(RECT* lpRect) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetId(BSTR* lpId) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetName(BSTR* lpName) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetRect(long w, long h) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetTextHost(IUnknown* pTextHost) = 0;  // 7
};

}  // namespace Picembed
