// The picture object's interface, in the slot order its dispatch ids follow.
#pragma once
#include <windows.h>
#include <ole2.h>

namespace Picembed {

// {CFC4C546-4E81-49E6-8B58-21A2488851A9}
inline const IID IID_IGifAnimator = {0xcfc4c546, 0x4e81, 0x49e6, {0x8b, 0x58, 0x21, 0xa2, 0x48, 0x88, 0x51, 0xa9}};

// Declares the calls a host makes on an embedded picture. IUnknown and IDispatch fill the first
// seven vtable slots, so the method with dispatch id n sits at zero-based slot n + 6: LoadFromFile
// at 7, GetUserId at 17. Reordering or inserting a method moves the later slots and breaks callers
// built against the old layout.
struct IGifAnimator : public IDispatch {
    virtual HRESULT STDMETHODCALLTYPE LoadFromFile(BSTR file, long bCompress) = 0;  // 1
    virtual HRESULT STDMETHODCALLTYPE GetFilePath(BSTR* lpfile) = 0;                // 2
    virtual HRESULT STDMETHODCALLTYPE SetRichEditSite(IOleClientSite* lpClientSite) = 0;
    virtual HRESULT STDMETHODCALLTYPE ChangeSize() = 0;
    virtual HRESULT STDMETHODCALLTYPE GetObjectRect(RECT* lpRect) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetScale(long* pScale) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetTextServices(IUnknown* pTextServices) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetTextHost(IUnknown* pTextHost) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetRefreshColor(unsigned long clr) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetUserId(long lUserId) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetUserId(long* plUserId) = 0;  // 11
};

}  // namespace Picembed
