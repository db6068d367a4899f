#pragma once
#include "IGifAnimator.h"
#include "EmbedObject.h"
#include <vector>

namespace Picembed {

// A picture from a file, loaded with GDI+ and shrunk to the editor's width
// when the host asks for it. Shows the first frame; animation comes later.
class CGifAnimator : public CEmbedObjectT<IGifAnimator, &IID_IGifAnimator> {
public:
    CGifAnimator();

    HRESULT STDMETHODCALLTYPE LoadFromFile(BSTR file, long bCompress) override;
    HRESULT STDMETHODCALLTYPE GetFilePath(BSTR* lpfile) override;
    HRESULT STDMETHODCALLTYPE SetRichEditSite(IOleClientSite* lpClientSite) override;
    HRESULT STDMETHODCALLTYPE ChangeSize() override;
    HRESULT STDMETHODCALLTYPE GetObjectRect(RECT* lpRect) override;
    HRESULT STDMETHODCALLTYPE GetScale(long* pScale) override;
    HRESULT STDMETHODCALLTYPE SetTextServices(IUnknown* pTextServices) override;
    HRESULT STDMETHODCALLTYPE SetTextHost(IUnknown* pTextHost) override;
    HRESULT STDMETHODCALLTYPE SetRefreshColor(unsigned long clr) override;
    HRESULT STDMETHODCALLTYPE SetUserId(long lUserId) override;
    HRESULT STDMETHODCALLTYPE GetUserId(long* plUserId) override;

protected:
    void DrawContent(HDC hdc, const RECT& rc) override;

private:
    void Fit();

    std::wstring m_path;
    long m_bCompress = 0;
    long m_userId = 0;
    long m_scale = 0;
    COLORREF m_bkColor = RGB(255, 255, 255);
    IUnknown* m_pTextServices = nullptr;  // not counted, as the host
    SIZE m_natural = {0, 0};
    std::vector<unsigned> m_natPixels;   // the first frame at natural size, top-down BGRA
    std::vector<unsigned> m_pixels;      // the frame as shown
};

}  // namespace Picembed
