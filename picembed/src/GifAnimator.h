#pragma once
#include "IGifAnimator.h"
#include "EmbedObject.h"
#include <string>
#include <vector>

namespace Gdiplus {
class Image;
}

namespace Picembed {

struct CPictureEntry;

// A picture from a file, still or animated, fitted to the editor. Pictures
// used by many objects are decoded once (the picture cache) and animated by
// one timer per path (the hidden timer window).
class CGifAnimator : public CEmbedObjectT<IGifAnimator, &IID_IGifAnimator> {
public:
    CGifAnimator();
    ~CGifAnimator() override;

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
    HRESULT STDMETHODCALLTYPE Close(DWORD dwSaveOption) override;

    // One timer tick; bDraw is true for the first object of a group that answers.
    int NextFrame(bool bDraw);

protected:
    void DrawContent(HDC hdc, const RECT& rc) override;

private:
    bool Load(bool bReadOnly);
    bool Fit();
    void Start();
    bool DrawFrame();
    bool SharedCopyShowsThis() const;
    void Unload();
    void SetExtentPx(SIZE size);
    void RefreshRects();

    std::wstring m_path;
    Gdiplus::Image* m_pImage = nullptr;
    HDC m_hMemDC = nullptr;
    HBITMAP m_hBitmap = nullptr;
    HGDIOBJ m_hOldBitmap = nullptr;
    std::vector<UINT> m_delays;
    UINT m_nFrames = 0;
    UINT m_nCurFrame = 0;
    long m_bCompress = 0;
    bool m_bOwn = false;
    CPictureEntry* m_pEntry = nullptr;  // the cache entry this object holds a reference to
    SIZE m_natural = {0, 0};
    UINT m_nCurDelay = 0;
    UINT m_nPrevDelay = 0;
    float m_scale = 0.0f;
    SIZE m_display = {0, 0};
    IUnknown* m_pTextServices = nullptr;  // not counted, as the host
    COLORREF m_bkColor = RGB(255, 255, 255);
    bool m_bReadOnly = false;
    bool m_bRectsKnown = false;  // the in-place site reported the position
    long m_userId = 0;
};

}  // namespace Picembed
