/*
 * Gives embedded objects their common OLE side: sites, advise sinks, size, drawing and data
 * transfer. The host sets a site and perhaps a text host, SetPixelSize fixes the size in both
 * pixels and 0.01 mm, and Draw or GetData then prepares a DC and calls DrawContent for the
 * object's own picture. FireViewChange tells the host to repaint. The site, sink and advise holder
 * pointers are counted references, released when replaced or in the destructor.
 */
#include "EmbedObject.h"
#include <richedit.h>
#include <textserv.h>
#include <shlobj.h>
#include <shlwapi.h>
#include <algorithm>
#include <cstddef>

namespace Picembed {

namespace {

// Falls back to 96 when there is no screen DC or the answer is not positive, so the size
// calculations have a usable DPI.
int AskScreenDpi(int index) {
    HDC dc = ::GetDC(NULL);
    int dpi = dc ? ::GetDeviceCaps(dc, index) : 96;
    if (dc) ::ReleaseDC(NULL, dc);
    return dpi > 0 ? dpi : 96;
}

// The screen's DPI stays what it was at the process's start, as the rich
// edits take it: every object sized asked a screen DC, a window-server call.
int ScreenDpi(int index) {
    static const int s_nDpiX = AskScreenDpi(LOGPIXELSX);
    static const int s_nDpiY = AskScreenDpi(LOGPIXELSY);
    return index == LOGPIXELSX ? s_nDpiX : index == LOGPIXELSY ? s_nDpiY : AskScreenDpi(index);
}

bool WantsContent(DWORD aspect) { return aspect == DVASPECT_CONTENT; }

}  // namespace

// The lock taken here is paired with the ModuleUnlock in the destructor, so the module counts the
// object for its whole life.
CEmbedObject::CEmbedObject(const CLSID& clsid) : m_clsid(clsid) { ModuleLock(); }

CEmbedObject::~CEmbedObject() {
    // A null site releases both the client site and the in-place site obtained from it.
    SetSite(nullptr, S_OK);
    if (m_pViewSink) m_pViewSink->Release();
    if (m_pOleAdvise) m_pOleAdvise->Release();
    ModuleUnlock();
}

// Each interface is a separate base with its own vtable pointer, so the cast must name the right
// one before the pointer goes out as void. Related interfaces share the most derived base that
// covers them. When nothing matches, *ppv is left untouched for the caller to deal with.
HRESULT CEmbedObject::QueryOle(REFIID riid, void** ppv) {
    IUnknown* p = nullptr;
    if (IsEqualIID(riid, IID_IOleObject)) p = static_cast<IOleObject*>(this);
    else if (IsEqualIID(riid, IID_IViewObject) || IsEqualIID(riid, IID_IViewObject2) ||
             IsEqualIID(riid, IID_IViewObjectEx))
        p = static_cast<IViewObjectEx*>(this);
    else if (IsEqualIID(riid, IID_IDataObject)) p = static_cast<IDataObject*>(this);
    else if (IsEqualIID(riid, IID_IRunnableObject)) p = static_cast<IRunnableObject*>(this);
    else if (IsEqualIID(riid, IID_IOleControl)) p = static_cast<IOleControl*>(this);
    else if (IsEqualIID(riid, IID_IOleInPlaceActiveObject)) p = static_cast<IOleInPlaceActiveObject*>(this);
    else if (IsEqualIID(riid, IID_IOleInPlaceObjectWindowless) || IsEqualIID(riid, IID_IOleInPlaceObject) ||
             IsEqualIID(riid, IID_IOleWindow))
        p = static_cast<IOleInPlaceObjectWindowless*>(this);
    else if (IsEqualIID(riid, IID_IQuickActivate)) p = static_cast<IQuickActivate*>(this);
    if (!p) return E_NOINTERFACE;
    p->AddRef();
    *ppv = p;
    return S_OK;
}

HRESULT CEmbedObject::GetViewStatus(DWORD* pdwStatus) {
    if (!pdwStatus) return E_POINTER;
    *pdwStatus = 0;
    return S_OK;
}

HRESULT CEmbedObject::QueryHitPoint(DWORD dwAspect, LPCRECT pRectBounds, POINT ptlLoc, LONG, DWORD* pHitResult) {
    if (!pHitResult || !pRectBounds) return E_POINTER;
    if (!WantsContent(dwAspect)) return DV_E_DVASPECT;
    *pHitResult = ::PtInRect(pRectBounds, ptlLoc) ? HITRESULT_HIT : HITRESULT_OUTSIDE;
    return S_OK;
}

HRESULT CEmbedObject::QueryHitRect(DWORD dwAspect, LPCRECT pRectBounds, LPCRECT prcLoc, LONG, DWORD* pHitResult) {
    if (!pHitResult || !pRectBounds || !prcLoc) return E_POINTER;
    if (!WantsContent(dwAspect)) return DV_E_DVASPECT;
    // IntersectRect needs somewhere to put the overlap, though only its result matters. Rectangles
    // that merely share an edge do not overlap: 0 to 10 against 10 to 20 is outside.
    RECT r;
    *pHitResult = ::IntersectRect(&r, pRectBounds, prcLoc) ? HITRESULT_HIT : HITRESULT_OUTSIDE;
    return S_OK;
}

HRESULT CEmbedObject::GetControlInfo(CONTROLINFO* pCI) {
    if (!pCI) return E_POINTER;
    pCI->hAccel = nullptr;
    pCI->cAccel = 0;
    pCI->dwFlags = 0;
    return S_OK;
}

// The object has no window of its own; a null handle with E_FAIL is how a windowless object
// answers.
HRESULT CEmbedObject::GetWindow(HWND* phwnd) {
    if (!phwnd) return E_POINTER;
    *phwnd = nullptr;
    return E_FAIL;
}

HRESULT CEmbedObject::SetObjectRects(LPCRECT lprcPosRect, LPCRECT lprcClipRect) {
    if (lprcPosRect) m_rcPos = *lprcPosRect;
    if (lprcClipRect) m_rcClip = *lprcClipRect;
    return S_OK;
}

HRESULT CEmbedObject::QuickActivate(QACONTAINER* pQaContainer, QACONTROL* pQaControl) {
    if (!pQaContainer || !pQaControl) return E_POINTER;
    if (pQaContainer->pClientSite) SetSite(pQaContainer->pClientSite, S_OK);
    if (pQaContainer->pAdviseSink) SetAdvise(DVASPECT_CONTENT, 0, pQaContainer->pAdviseSink);
    // The caller's size is saved across the clearing, and no more than that size is cleared, so a
    // shorter structure is not overrun.
    const ULONG cb = pQaControl->cbSize;
    ZeroMemory(pQaControl, cb < sizeof(QACONTROL) ? cb : sizeof(QACONTROL));
    pQaControl->cbSize = cb;
    // The status fields are written only when the caller's structure reaches the end of
    // dwViewStatus.
    if (cb >= offsetof(QACONTROL, dwViewStatus) + sizeof(DWORD)) {
        pQaControl->dwMiscStatus = 0x20191;
        pQaControl->dwViewStatus = 0;
    }
    return S_OK;
}

HRESULT CEmbedObject::SetClientSite(IOleClientSite* pClientSite) {
    // AddRef comes before Release so that setting the same site again cannot destroy it in
    // between.
    if (pClientSite) pClientSite->AddRef();
    if (m_pSite) m_pSite->Release();
    m_pSite = pClientSite;
    return S_OK;
}

HRESULT CEmbedObject::GetClientSite(IOleClientSite** ppClientSite) {
    if (!ppClientSite) return E_POINTER;
    *ppClientSite = m_pSite;
    if (m_pSite) m_pSite->AddRef();
    return S_OK;
}

// The in-place site belongs to the previous client site, so it is dropped before the new one is
// queried. A null site returns nullResult, letting the caller choose whether clearing counts as
// success; otherwise the result is that of the query.
HRESULT CEmbedObject::SetSite(IOleClientSite* pSite, HRESULT nullResult) {
    SetClientSite(pSite);
    if (m_pInPlaceSite) {
        m_pInPlaceSite->Release();
        m_pInPlaceSite = nullptr;
    }
    if (!m_pSite) return nullResult;
    return m_pSite->QueryInterface(IID_IOleInPlaceSite, reinterpret_cast<void**>(&m_pInPlaceSite));
}

HRESULT CEmbedObject::Close(DWORD) {
    if (m_pOleAdvise) m_pOleAdvise->SendOnClose();
    return S_OK;
}

HRESULT CEmbedObject::GetUserClassID(CLSID* pClsid) {
    if (!pClsid) return E_POINTER;
    *pClsid = m_clsid;
    return S_OK;
}

HRESULT CEmbedObject::SetExtent(DWORD dwDrawAspect, SIZEL* psizel) {
    if (!WantsContent(dwDrawAspect)) return DV_E_DVASPECT;
    if (!psizel) return E_POINTER;
    // Changes only the extent in 0.01 mm; the pixel size that GetData draws at comes from
    // SetPixelSize.
    m_extent = *psizel;
    return S_OK;
}

HRESULT CEmbedObject::GetExtent(DWORD dwDrawAspect, SIZEL* psizel) {
    if (!WantsContent(dwDrawAspect)) return DV_E_DVASPECT;
    if (!psizel) return E_POINTER;
    *psizel = m_extent;
    return S_OK;
}

HRESULT CEmbedObject::GetExtent(DWORD dwDrawAspect, LONG, DVTARGETDEVICE*, LPSIZEL lpsizel) {
    return GetExtent(dwDrawAspect, lpsizel);
}

HRESULT CEmbedObject::Advise(IAdviseSink* pAdvSink, DWORD* pdwConnection) {
    // The holder is created on the first Advise. Until then Unadvise reports no connection,
    // EnumAdvise succeeds with a null enumerator and Close has nobody to notify.
    if (!m_pOleAdvise) {
        HRESULT hr = ::CreateOleAdviseHolder(&m_pOleAdvise);
        if (FAILED(hr)) return hr;
    }
    return m_pOleAdvise->Advise(pAdvSink, pdwConnection);
}

HRESULT CEmbedObject::Unadvise(DWORD dwConnection) {
    return m_pOleAdvise ? m_pOleAdvise->Unadvise(dwConnection) : OLE_E_NOCONNECTION;
}

HRESULT CEmbedObject::EnumAdvise(IEnumSTATDATA** ppenumAdvise) {
    if (!ppenumAdvise) return E_POINTER;
    *ppenumAdvise = nullptr;
    return m_pOleAdvise ? m_pOleAdvise->EnumAdvise(ppenumAdvise) : S_OK;
}

HRESULT CEmbedObject::GetMiscStatus(DWORD, DWORD* pdwStatus) {
    if (!pdwStatus) return E_POINTER;
    *pdwStatus = 0x20191;
    return S_OK;
}

HRESULT CEmbedObject::Draw(DWORD dwDrawAspect, LONG, void*, DVTARGETDEVICE*, HDC, HDC hdcDraw, LPCRECTL lprcBounds,
                           LPCRECTL, BOOL(STDMETHODCALLTYPE*)(ULONG_PTR), ULONG_PTR) {
    if (!WantsContent(dwDrawAspect)) return DV_E_DVASPECT;
    if (!hdcDraw || !lprcBounds) return E_INVALIDARG;
    RECT rc = {lprcBounds->left, lprcBounds->top, lprcBounds->right, lprcBounds->bottom};
    // Saves the font, alignment, colours and background mode, since this method and DrawContent
    // change them on a DC the host goes on using.
    int saved = ::SaveDC(hdcDraw);
    // Texts draw in the host's font, the one they were measured in; the DC
    // the rich edit hands over holds whichever font it drew last.
    HFONT font = m_pTextHost ? CreateHostFont(false) : nullptr;
    if (font) ::SelectObject(hdcDraw, font);
    // Wine's rich edit leaves its DC aligned to the baseline: a text placed
    // by its top went up out of the bounds, and a name without descenders
    // showed nothing at all.
    ::SetTextAlign(hdcDraw, TA_LEFT | TA_TOP | TA_NOUPDATECP);
    DrawContent(hdcDraw, rc);
    ::RestoreDC(hdcDraw, saved);
    // The restore above has already taken the font out of the DC; a font still selected must not
    // be deleted.
    if (font) ::DeleteObject(font);
    return S_OK;
}

// Holds one sink, so a new one replaces the last and null clears it. The aspect and flags are not
// kept, which is why GetAdvise reports fixed values for them.
HRESULT CEmbedObject::SetAdvise(DWORD, DWORD, IAdviseSink* pAdvSink) {
    if (pAdvSink) pAdvSink->AddRef();
    if (m_pViewSink) m_pViewSink->Release();
    m_pViewSink = pAdvSink;
    return S_OK;
}

HRESULT CEmbedObject::GetAdvise(DWORD* pAspects, DWORD* pAdvf, IAdviseSink** ppAdvSink) {
    if (pAspects) *pAspects = DVASPECT_CONTENT;
    if (pAdvf) *pAdvf = 0;
    if (ppAdvSink) {
        *ppAdvSink = m_pViewSink;
        if (m_pViewSink) m_pViewSink->AddRef();
    }
    return S_OK;
}

HRESULT CEmbedObject::QueryGetData(FORMATETC* p) {
    if (!p) return E_POINTER;
    if (p->dwAspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
    // tymed is a set of bits, so a request that lists several media passes if the one used for
    // this format is among them.
    if (p->cfFormat == CF_BITMAP && (p->tymed & TYMED_GDI)) return S_OK;
    if (p->cfFormat == CF_ENHMETAFILE && (p->tymed & TYMED_ENHMF)) return S_OK;
    return DV_E_FORMATETC;
}

HRESULT CEmbedObject::GetData(FORMATETC* p, STGMEDIUM* pmedium) {
    if (!pmedium) return E_POINTER;
    HRESULT hr = QueryGetData(p);
    if (FAILED(hr)) return hr;
    // An object not yet sized is drawn as one pixel, keeping the bitmap's dimensions positive.
    int cx = m_sizePx.cx > 0 ? m_sizePx.cx : 1, cy = m_sizePx.cy > 0 ? m_sizePx.cy : 1;
    RECT rc = {0, 0, cx, cy};
    ZeroMemory(pmedium, sizeof(*pmedium));
    if (p->cfFormat == CF_BITMAP) {
        HDC screen = ::GetDC(NULL);
        HDC mem = ::CreateCompatibleDC(screen);
        // Made from the screen DC because a new memory DC holds a monochrome bitmap, and one
        // compatible with it would lose the colours.
        HBITMAP bmp = ::CreateCompatibleBitmap(screen, cx, cy);
        ::ReleaseDC(NULL, screen);
        if (!mem || !bmp) {
            if (mem) ::DeleteDC(mem);
            if (bmp) ::DeleteObject(bmp);
            return E_OUTOFMEMORY;
        }
        HGDIOBJ old = ::SelectObject(mem, bmp);
        ::FillRect(mem, &rc, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
        // Texts draw in the DC's font: give this one the host's, as a rich edit's DC has.
        HFONT font = CreateHostFont(false);
        HGDIOBJ oldFont = font ? ::SelectObject(mem, font) : nullptr;
        DrawContent(mem, rc);
        // The old font and bitmap go back in before anything is deleted. The new bitmap must be
        // out of the DC because it passes to the caller, and the zeroed pUnkForRelease tells
        // ReleaseStgMedium to free it.
        if (oldFont) ::SelectObject(mem, oldFont);
        if (font) ::DeleteObject(font);
        ::SelectObject(mem, old);
        ::DeleteDC(mem);
        pmedium->tymed = TYMED_GDI;
        pmedium->hBitmap = bmp;
        return S_OK;
    }
    // The metafile frame is in 0.01 mm, the object's own extent.
    RECT frame = {0, 0, m_extent.cx, m_extent.cy};
    HDC meta = ::CreateEnhMetaFileW(NULL, NULL, &frame, NULL);
    if (!meta) return E_OUTOFMEMORY;
    HFONT font = CreateHostFont(false);
    if (font) ::SelectObject(meta, font);
    DrawContent(meta, rc);
    pmedium->tymed = TYMED_ENHMF;
    pmedium->hEnhMetaFile = ::CloseEnhMetaFile(meta);
    // Deleted only after closing the metafile, which ends the DC that had the font selected.
    if (font) ::DeleteObject(font);
    return pmedium->hEnhMetaFile ? S_OK : E_OUTOFMEMORY;
}

HRESULT CEmbedObject::GetCanonicalFormatEtc(FORMATETC*, FORMATETC* pOut) {
    // A null target device with DATA_S_SAMEFORMATETC says that the output does not depend on the
    // device.
    if (pOut) pOut->ptd = nullptr;
    return DATA_S_SAMEFORMATETC;
}

HRESULT CEmbedObject::EnumFormatEtc(DWORD dwDirection, IEnumFORMATETC** ppenum) {
    if (!ppenum) return E_POINTER;
    *ppenum = nullptr;
    if (dwDirection != DATADIR_GET) return E_NOTIMPL;
    // Keep this list in step with what QueryGetData accepts, as GetData relies on that check.
    FORMATETC formats[] = {{CF_BITMAP, nullptr, DVASPECT_CONTENT, -1, TYMED_GDI},
                           {CF_ENHMETAFILE, nullptr, DVASPECT_CONTENT, -1, TYMED_ENHMF}};
    return ::SHCreateStdEnumFmtEtc(2, formats, ppenum);
}

HRESULT CEmbedObject::RefreshWindowContext() {
    if (!m_pInPlaceSite) return E_FAIL;
    IOleInPlaceFrame* frame = nullptr;
    IOleInPlaceUIWindow* doc = nullptr;
    OLEINPLACEFRAMEINFO info = {};
    info.cb = 20;
    RECT pos = {}, clip = {};
    const HRESULT hr = m_pInPlaceSite->GetWindowContext(&frame, &doc, &pos, &clip, &info);
    // The rectangles are taken over only on success, so a failed call leaves the last known
    // position. The frame and document windows come with references the object has no use for, and
    // they are released either way.
    if (SUCCEEDED(hr)) {
        m_rcPos = pos;
        m_rcClip = clip;
    }
    if (frame) frame->Release();
    if (doc) doc->Release();
    return hr;
}

HRESULT CEmbedObject::GetObjectRectOf(RECT* pRect) {
    if (!pRect) return E_POINTER;
    // The result is ignored on purpose of the fallback: without an in-place site the caller gets
    // the rectangle last stored, for instance by SetObjectRects.
    RefreshWindowContext();
    *pRect = m_rcPos;
    return S_OK;
}

void CEmbedObject::SetPixelSize(int cx, int cy, bool bFireViewChange) {
    m_sizePx.cx = cx;
    m_sizePx.cy = cy;
    // There are 2540 units of 0.01 mm to the inch, so 100 pixels at 96 DPI become 2646 after
    // rounding.
    m_extent.cx = ::MulDiv(cx, 2540, ScreenDpi(LOGPIXELSX));
    m_extent.cy = ::MulDiv(cy, 2540, ScreenDpi(LOGPIXELSY));
    if (bFireViewChange) FireViewChange();
}

void CEmbedObject::FireViewChange() {
    if (m_pViewSink) m_pViewSink->OnViewChange(DVASPECT_CONTENT, -1);
    // Wine's rich edit sets no advise sink; the host repaints on being told.
    if (m_pTextHost) m_pTextHost->TxInvalidateRect(nullptr, FALSE);
}

// Starts from 12-pixel Tahoma and replaces only the attributes the host's format marks as valid in
// dwMask, so a missing host or a partial format still yields a complete font. CreateFittedFont
// then settles the height, and the caller must delete the font it gets.
HFONT CEmbedObject::CreateHostFont(bool bUnderline) const {
    LOGFONTW lf = {};
    lf.lfHeight = -12;
    lf.lfWeight = FW_NORMAL;
    wcscpy(lf.lfFaceName, L"Tahoma");
    const CHARFORMATW* pcf = nullptr;
    if (m_pTextHost && SUCCEEDED(m_pTextHost->TxGetCharFormat(&pcf)) && pcf) {
        // yHeight is in twips, 1440 to the inch: 200 twips (10 points) at 96 DPI give 13 pixels.
        // The minus sign asks for character height rather than cell height.
        if ((pcf->dwMask & CFM_SIZE) && pcf->yHeight > 0)
            lf.lfHeight = -::MulDiv(pcf->yHeight, ScreenDpi(LOGPIXELSY), 1440);
        if ((pcf->dwMask & CFM_FACE) && pcf->szFaceName[0]) lstrcpynW(lf.lfFaceName, pcf->szFaceName, LF_FACESIZE);
        if ((pcf->dwMask & CFM_BOLD) && (pcf->dwEffects & CFE_BOLD)) lf.lfWeight = FW_BOLD;
        if (pcf->dwMask & CFM_CHARSET) lf.lfCharSet = pcf->bCharSet;
    }
    lf.lfUnderline = bUnderline ? TRUE : FALSE;
    return CreateFittedFont(lf);
}

HFONT CEmbedObject::CreateFittedFont(LOGFONTW lf) const {
    // With no text to fit, or no height measured yet, the font is made at the size asked for.
    const std::wstring* text = FittedText();
    // The host measures a text in the font it types in, which need not be the
    // host's own: drawn in another, a longer name was cut at the object's edge.
    if (!text || text->empty() || m_sizePx.cy <= 0) return ::CreateFontIndirectW(&lf);
    lf.lfHeight = m_sizePx.cy;  // a cell height, as the measured extent is
    HFONT font = ::CreateFontIndirectW(&lf);
    HDC dc = ::CreateCompatibleDC(NULL);
    SIZE sz = {0, 0};
    if (dc && font) {
        HGDIOBJ old = ::SelectObject(dc, font);
        ::GetTextExtentPoint32W(dc, text->c_str(), static_cast<int>(text->size()), &sz);
        ::SelectObject(dc, old);
    }
    if (dc) ::DeleteDC(dc);
    // Shrinks the height in proportion when the text is wider than the object: height 20 with 125
    // pixels of text in 100 becomes 16. The floor of 1 matters because a height of 0 would ask GDI
    // for its default size.
    if (font && m_sizePx.cx > 0 && sz.cx > m_sizePx.cx) {
        ::DeleteObject(font);
        lf.lfHeight = (std::max)(1L, static_cast<LONG>(::MulDiv(lf.lfHeight, m_sizePx.cx, sz.cx)));
        font = ::CreateFontIndirectW(&lf);
    }
    return font;
}

// The length is passed explicitly, so embedded nulls survive and an empty text still yields an
// allocated string; null therefore means only that allocation failed. The caller frees the result
// with SysFreeString.
HRESULT CEmbedObject::CopyText(const std::wstring& text, BSTR* pOut) {
    if (!pOut) return E_POINTER;
    *pOut = ::SysAllocStringLen(text.c_str(), static_cast<UINT>(text.size()));
    return *pOut ? S_OK : E_OUTOFMEMORY;
}

}  // namespace Picembed
