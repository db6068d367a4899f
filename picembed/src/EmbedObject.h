// What the three rich-edit objects share: a windowless OLE object that draws
// itself through IViewObject (Windows' rich edit) and hands out its picture
// through IDataObject (Wine's rich edit draws from that), held by the module lock.
#pragma once
#include <windows.h>
#include <ole2.h>
#include <ocidl.h>
#include <string>

class ITextHost;

namespace Picembed {

void ModuleLock();
void ModuleUnlock();
// The type description of an interface or class from the library's own type library.
HRESULT PicembedTypeInfo(REFGUID guid, ITypeInfo** ppInfo);

class CEmbedObject : public IOleObject,
                     public IViewObjectEx,
                     public IDataObject,
                     public IRunnableObject,
                     public IOleControl,
                     public IOleInPlaceActiveObject,
                     public IOleInPlaceObjectWindowless,
                     public IQuickActivate {
public:
    explicit CEmbedObject(const CLSID& clsid);
    virtual ~CEmbedObject();

    // IOleObject
    HRESULT STDMETHODCALLTYPE SetClientSite(IOleClientSite* pClientSite) override;
    HRESULT STDMETHODCALLTYPE GetClientSite(IOleClientSite** ppClientSite) override;
    HRESULT STDMETHODCALLTYPE SetHostNames(LPCOLESTR, LPCOLESTR) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Close(DWORD) override;
    HRESULT STDMETHODCALLTYPE SetMoniker(DWORD, IMoniker*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetMoniker(DWORD, DWORD, IMoniker**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE InitFromData(IDataObject*, BOOL, DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetClipboardData(DWORD, IDataObject**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DoVerb(LONG, LPMSG, IOleClientSite*, LONG, HWND, LPCRECT) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE EnumVerbs(IEnumOLEVERB**) override { return OLE_S_USEREG; }
    HRESULT STDMETHODCALLTYPE Update() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE IsUpToDate() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE GetUserClassID(CLSID* pClsid) override;
    HRESULT STDMETHODCALLTYPE GetUserType(DWORD, LPOLESTR*) override { return OLE_S_USEREG; }
    HRESULT STDMETHODCALLTYPE SetExtent(DWORD dwDrawAspect, SIZEL* psizel) override;
    HRESULT STDMETHODCALLTYPE GetExtent(DWORD dwDrawAspect, SIZEL* psizel) override;
    HRESULT STDMETHODCALLTYPE Advise(IAdviseSink* pAdvSink, DWORD* pdwConnection) override;
    HRESULT STDMETHODCALLTYPE Unadvise(DWORD dwConnection) override;
    HRESULT STDMETHODCALLTYPE EnumAdvise(IEnumSTATDATA** ppenumAdvise) override;
    HRESULT STDMETHODCALLTYPE GetMiscStatus(DWORD dwAspect, DWORD* pdwStatus) override;
    HRESULT STDMETHODCALLTYPE SetColorScheme(LOGPALETTE*) override { return E_NOTIMPL; }

    // IViewObject2
    HRESULT STDMETHODCALLTYPE Draw(DWORD dwDrawAspect, LONG lindex, void* pvAspect, DVTARGETDEVICE* ptd,
                                   HDC hdcTargetDev, HDC hdcDraw, LPCRECTL lprcBounds, LPCRECTL lprcWBounds,
                                   BOOL(STDMETHODCALLTYPE* pfnContinue)(ULONG_PTR), ULONG_PTR dwContinue) override;
    HRESULT STDMETHODCALLTYPE GetColorSet(DWORD, LONG, void*, DVTARGETDEVICE*, HDC, LOGPALETTE**) override {
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE Freeze(DWORD, LONG, void*, DWORD*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Unfreeze(DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetAdvise(DWORD aspects, DWORD advf, IAdviseSink* pAdvSink) override;
    HRESULT STDMETHODCALLTYPE GetAdvise(DWORD* pAspects, DWORD* pAdvf, IAdviseSink** ppAdvSink) override;
    HRESULT STDMETHODCALLTYPE GetExtent(DWORD dwDrawAspect, LONG lindex, DVTARGETDEVICE* ptd, LPSIZEL lpsizel) override;

    // IViewObjectEx: a windowless control that is hit wherever it draws.
    HRESULT STDMETHODCALLTYPE GetRect(DWORD, LPRECTL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetViewStatus(DWORD* pdwStatus) override;
    HRESULT STDMETHODCALLTYPE QueryHitPoint(DWORD dwAspect, LPCRECT pRectBounds, POINT ptlLoc, LONG,
                                            DWORD* pHitResult) override;
    HRESULT STDMETHODCALLTYPE QueryHitRect(DWORD dwAspect, LPCRECT pRectBounds, LPCRECT prcLoc, LONG,
                                           DWORD* pHitResult) override;
    HRESULT STDMETHODCALLTYPE GetNaturalExtent(DWORD, LONG, DVTARGETDEVICE*, HDC, DVEXTENTINFO*, LPSIZEL) override {
        return E_NOTIMPL;
    }

    // IOleControl
    HRESULT STDMETHODCALLTYPE GetControlInfo(CONTROLINFO* pCI) override;
    HRESULT STDMETHODCALLTYPE OnMnemonic(MSG*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnAmbientPropertyChange(DISPID) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE FreezeEvents(BOOL) override { return S_OK; }

    // IOleWindow (both in-place interfaces): drawn without a window of its own.
    HRESULT STDMETHODCALLTYPE GetWindow(HWND* phwnd) override;
    HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
    // IOleInPlaceActiveObject
    HRESULT STDMETHODCALLTYPE TranslateAccelerator(LPMSG) override { return S_FALSE; }
    HRESULT STDMETHODCALLTYPE OnFrameWindowActivate(BOOL) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnDocWindowActivate(BOOL) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE ResizeBorder(LPCRECT, IOleInPlaceUIWindow*, BOOL) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE EnableModeless(BOOL) override { return S_OK; }
    // IOleInPlaceObjectWindowless
    HRESULT STDMETHODCALLTYPE InPlaceDeactivate() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE UIDeactivate() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE SetObjectRects(LPCRECT lprcPosRect, LPCRECT lprcClipRect) override;
    HRESULT STDMETHODCALLTYPE ReactivateAndUndo() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE OnWindowMessage(UINT, WPARAM, LPARAM, LRESULT*) override { return S_FALSE; }
    HRESULT STDMETHODCALLTYPE GetDropTarget(IDropTarget**) override { return E_NOTIMPL; }

    // IQuickActivate
    HRESULT STDMETHODCALLTYPE QuickActivate(QACONTAINER* pQaContainer, QACONTROL* pQaControl) override;
    HRESULT STDMETHODCALLTYPE SetContentExtent(LPSIZEL pSizel) override { return SetExtent(DVASPECT_CONTENT, pSizel); }
    HRESULT STDMETHODCALLTYPE GetContentExtent(LPSIZEL pSizel) override { return GetExtent(DVASPECT_CONTENT, pSizel); }

    // IDataObject: a bitmap (CF_BITMAP on TYMED_GDI) or an enhanced metafile of the content.
    HRESULT STDMETHODCALLTYPE GetData(FORMATETC* pformatetcIn, STGMEDIUM* pmedium) override;
    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* pformatetc) override;
    HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC* pOut) override;
    HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD dwDirection, IEnumFORMATETC** ppenumFormatEtc) override;
    HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override {
        return OLE_E_ADVISENOTSUPPORTED;
    }
    HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }

    // IRunnableObject: always running, so OleRun and OleSetContainedObject succeed.
    HRESULT STDMETHODCALLTYPE GetRunningClass(LPCLSID lpClsid) override { return GetUserClassID(lpClsid); }
    HRESULT STDMETHODCALLTYPE Run(LPBINDCTX) override { return S_OK; }
    BOOL STDMETHODCALLTYPE IsRunning() override { return TRUE; }
    HRESULT STDMETHODCALLTYPE LockRunning(BOOL, BOOL) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE SetContainedObject(BOOL) override { return S_OK; }

protected:
    // Paints the content into rc of hdc (rc is in device units of hdc).
    virtual void DrawContent(HDC hdc, const RECT& rc) = 0;

    HRESULT QueryOle(REFIID riid, void** ppv);
    // Keeps the site and its in-place site; nullResult is answered when no site remains.
    HRESULT SetSite(IOleClientSite* pSite, HRESULT nullResult);
    HRESULT GetObjectRectOf(RECT* pRect);
    // The position and clip rectangles from the in-place site, kept when it answers.
    HRESULT RefreshWindowContext();
    void SetPixelSize(int cx, int cy, bool bFireViewChange = true);
    void FireViewChange();
    HFONT CreateHostFont(bool bUnderline) const;
    // A font like lf in which FittedText() fills the size the host measured it at.
    HFONT CreateFittedFont(LOGFONTW lf) const;
    // The text an object draws in the host's font, fitted to its size; none for pictures.
    virtual const std::wstring* FittedText() const { return nullptr; }
    static HRESULT CopyText(const std::wstring& text, BSTR* pOut);

    LONG m_ref = 1;
    CLSID m_clsid;
    IOleClientSite* m_pSite = nullptr;
    IOleInPlaceSite* m_pInPlaceSite = nullptr;
    ITextHost* m_pTextHost = nullptr;  // not counted: the host outlives its objects
    IAdviseSink* m_pViewSink = nullptr;
    IOleAdviseHolder* m_pOleAdvise = nullptr;
    SIZE m_sizePx = {0, 0};
    SIZEL m_extent = {5080, 5080};
    RECT m_rcPos = {0, 0, 0, 0};
    RECT m_rcClip = {0, 0, 0, 0};
};

// The IUnknown and IDispatch of one object class over its dual interface,
// dispatched through the type library. An aggregated object hands every
// IUnknown call of its interfaces to the outer object; its own identity is
// the inner unknown.
template <class Iface, const IID* piid>
class CEmbedObjectT : public Iface, public CEmbedObject {
public:
    explicit CEmbedObjectT(const CLSID& clsid) : CEmbedObject(clsid), m_inner(this) { m_pOuter = &m_inner; }

    // Before the first reference leaves the factory.
    void SetOuter(IUnknown* pOuter) { m_pOuter = pOuter ? pOuter : &m_inner; }
    IUnknown* Inner() { return &m_inner; }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
        return m_pOuter->QueryInterface(riid, ppv);
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return m_pOuter->AddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return m_pOuter->Release(); }

    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* pctinfo) override {
        if (!pctinfo) return E_POINTER;
        *pctinfo = 1;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT iTInfo, LCID, ITypeInfo** ppTInfo) override {
        if (!ppTInfo) return E_POINTER;
        *ppTInfo = nullptr;
        if (iTInfo != 0) return DISP_E_BADINDEX;
        return PicembedTypeInfo(*piid, ppTInfo);
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID,
                                            DISPID* rgDispId) override {
        if (!IsEqualIID(riid, IID_NULL)) return DISP_E_UNKNOWNINTERFACE;
        ITypeInfo* pInfo = nullptr;
        HRESULT hr = PicembedTypeInfo(*piid, &pInfo);
        if (FAILED(hr)) return hr;
        hr = ::DispGetIDsOfNames(pInfo, rgszNames, cNames, rgDispId);
        pInfo->Release();
        return hr;
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID dispIdMember, REFIID riid, LCID, WORD wFlags, DISPPARAMS* pDispParams,
                                     VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) override {
        if (!IsEqualIID(riid, IID_NULL)) return DISP_E_UNKNOWNINTERFACE;
        ITypeInfo* pInfo = nullptr;
        HRESULT hr = PicembedTypeInfo(*piid, &pInfo);
        if (FAILED(hr)) return hr;
        hr = pInfo->Invoke(static_cast<Iface*>(this), dispIdMember, wFlags, pDispParams, pVarResult, pExcepInfo,
                           puArgErr);
        pInfo->Release();
        return hr;
    }

protected:
    // The interfaces a class adds to the common ones.
    virtual IUnknown* QueryMore(REFIID) { return nullptr; }

private:
    class CInner : public IUnknown {
    public:
        explicit CInner(CEmbedObjectT* pOwner) : m_pOwner(pOwner) {}
        HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
            if (!ppv) return E_POINTER;
            *ppv = nullptr;
            IUnknown* p = nullptr;
            if (IsEqualIID(riid, IID_IUnknown)) p = this;
            else if (IsEqualIID(riid, IID_IDispatch) || IsEqualIID(riid, *piid)) p = static_cast<Iface*>(m_pOwner);
            else if (!(p = m_pOwner->QueryMore(riid))) {
                void* pOle = nullptr;
                if (FAILED(m_pOwner->QueryOle(riid, &pOle))) return E_NOINTERFACE;
                *ppv = pOle;  // QueryOle counted it on the owner
                return S_OK;
            }
            p->AddRef();
            *ppv = p;
            return S_OK;
        }
        ULONG STDMETHODCALLTYPE AddRef() override { return InterlockedIncrement(&m_pOwner->m_ref); }
        ULONG STDMETHODCALLTYPE Release() override {
            LONG n = InterlockedDecrement(&m_pOwner->m_ref);
            if (n == 0) delete m_pOwner;
            return n;
        }

    private:
        CEmbedObjectT* m_pOwner;
    };

    CInner m_inner;
    IUnknown* m_pOuter;
};

}  // namespace Picembed
