/*
 * Implements an in-process COM server whose controls do little beyond recording what their host
 * does to them. DllGetClassObject picks a factory by class id, the factory builds a control, and
 * the host then gives it a site and activates it through DoVerb, which takes either a windowless
 * path or one that creates a child window. Sizing, input, drawing, navigation and event
 * connections all land in one module-wide statistics block, which AxTest_GetStats copies out and
 * AxTest_Reset clears between tests. The live object count in that block also decides whether the
 * DLL may unload, so it must survive a reset.
 */
#include "AxTestControls.h"
#include <ole2.h>
#include <exdisp.h>
#include <ocidl.h>
#include <olectl.h>
#include <string.h>

namespace {

// Set in DllMain on process attach. The child window class and DllRegisterServer's path lookup
// depend on it; a NULL handle there would mean the host executable instead of this DLL.
HMODULE g_hModule = NULL;
LONG g_locks = 0;
// Shared by every control in the module, so with two controls alive the counts are sums and the
// "last" fields hold whichever call came latest. Counters change through Interlocked calls; the
// other fields are plain writes.
AxTestStats g_stats = {};

CLSID ClsidOf(const wchar_t* text) {
    CLSID id = {};
    ::CLSIDFromString(const_cast<LPOLESTR>(text), &id);
    return id;
}

const wchar_t kChildClass[] = L"LumoraAxTestChild";

LRESULT CALLBACK ChildProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    if (uMsg == WM_PAINT) {
        // BeginPaint and EndPaint must run as a pair because they validate the update region;
        // without them Windows would keep sending WM_PAINT. The brush is created for each paint
        // and so has to be deleted each time.
        PAINTSTRUCT ps;
        HDC dc = ::BeginPaint(hWnd, &ps);
        HBRUSH b = ::CreateSolidBrush(AXTEST_WINDOWED_COLOUR);
        ::FillRect(dc, &ps.rcPaint, b);
        ::DeleteObject(b);
        ::EndPaint(hWnd, &ps);
        return 0;
    }
    return ::DefWindowProcW(hWnd, uMsg, wParam, lParam);
}

// One class plays both the windowless and the windowed control. m_windowless, fixed at
// construction, decides which interfaces QueryInterface admits to, which branch DoVerb takes and
// which class id is reported. The interface bases each bring their own IUnknown, but a single
// AddRef and Release pair serves them all through m_ref.
class AxTestControl : public IOleObject,
                      public IOleInPlaceObjectWindowless,
                      public IViewObjectEx,
                      public IPersistStreamInit,
                      public IOleControl {
public:
    explicit AxTestControl(bool windowless) : m_windowless(windowless) { ::InterlockedIncrement(&g_stats.objects); }
    // Virtual so that the delete in Release also destroys a derived AxTestBrowser correctly, since
    // that Release is written here in the base.
    virtual ~AxTestControl() {
        if (m_hChild) ::DestroyWindow(m_hChild);
        if (m_site) m_site->Release();
        ::InterlockedDecrement(&g_stats.objects);
    }

    // IUnknown
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
        if (!ppv) return E_POINTER;
        *ppv = NULL;
        // IUnknown is answered through the IOleObject base because a direct cast would be
        // ambiguous, and because COM identity requires the same pointer on every request.
        // IOleInPlaceObjectWindowless is refused when m_windowless is false, even though the class
        // implements it, so a host probing for it sees an ordinary windowed control.
        if (riid == IID_IUnknown || riid == IID_IOleObject) *ppv = static_cast<IOleObject*>(this);
        else if (riid == IID_IOleWindow || riid == IID_IOleInPlaceObject)
            *ppv = static_cast<IOleInPlaceObjectWindowless*>(this);
        else if (riid == IID_IOleInPlaceObjectWindowless && m_windowless)
            *ppv = static_cast<IOleInPlaceObjectWindowless*>(this);
        else if (riid == IID_IViewObject || riid == IID_IViewObject2 || riid == IID_IViewObjectEx)
            *ppv = static_cast<IViewObjectEx*>(this);
        else if (riid == IID_IPersist || riid == IID_IPersistStreamInit) *ppv = static_cast<IPersistStreamInit*>(this);
        else if (riid == IID_IOleControl) *ppv = static_cast<IOleControl*>(this);
        if (!*ppv) return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(::InterlockedIncrement(&m_ref)); }
    STDMETHODIMP_(ULONG) Release() override {
        // The decremented value is kept in a local because m_ref no longer exists once delete this
        // has run.
        LONG n = ::InterlockedDecrement(&m_ref);
        if (n == 0) delete this;
        return static_cast<ULONG>(n);
    }

    // IOleObject
    STDMETHODIMP SetClientSite(IOleClientSite* pSite) override {
        // The new site is referenced before the old one is released, so passing the current site
        // again can't drop its count to zero midway. Passing NULL just lets go of the old site.
        if (pSite) pSite->AddRef();
        if (m_site) m_site->Release();
        m_site = pSite;
        return S_OK;
    }
    STDMETHODIMP GetClientSite(IOleClientSite** pp) override {
        if (!pp) return E_POINTER;
        *pp = m_site;
        // The caller receives its own reference and must release it. With no site set, the result
        // is NULL and still S_OK.
        if (m_site) m_site->AddRef();
        return S_OK;
    }
    STDMETHODIMP SetHostNames(LPCOLESTR, LPCOLESTR) override { return S_OK; }
    STDMETHODIMP Close(DWORD) override {
        // The save option is ignored as there is nothing to store. Only the activation ends here;
        // the client site stays referenced until SetClientSite replaces it or the control is
        // destroyed.
        InPlaceDeactivate();
        return S_OK;
    }
    STDMETHODIMP SetMoniker(DWORD, IMoniker*) override { return E_NOTIMPL; }
    STDMETHODIMP GetMoniker(DWORD, DWORD, IMoniker**) override { return E_NOTIMPL; }
    STDMETHODIMP InitFromData(IDataObject*, BOOL, DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP GetClipboardData(DWORD, IDataObject**) override { return E_NOTIMPL; }
    // Activates the control in place. Both branches follow the same pattern: query the site for
    // the in-place interface, ask permission, announce the activation, then keep that interface in
    // m_inPlaceSite until InPlaceDeactivate releases it. On failure the interface is released here
    // and the control stays inactive.
    STDMETHODIMP DoVerb(LONG iVerb, LPMSG, IOleClientSite* pSite, LONG, HWND, LPCRECT) override {
        if (iVerb != OLEIVERB_INPLACEACTIVATE && iVerb != OLEIVERB_UIACTIVATE && iVerb != OLEIVERB_SHOW)
            return OLEOBJ_S_INVALIDVERB;
        // A repeated show or activate verb succeeds without notifying the site again, so each
        // activation is counted once. After InPlaceDeactivate the control can be activated anew.
        if (m_active) return S_OK;
        // A host may pass no site if it has already called SetClientSite; with neither, activation
        // can't proceed.
        if (!pSite) pSite = m_site;
        if (!pSite) return E_UNEXPECTED;
        if (m_windowless) {
            IOleInPlaceSiteWindowless* pWl = NULL;
            if (FAILED(pSite->QueryInterface(IID_IOleInPlaceSiteWindowless, reinterpret_cast<void**>(&pWl))))
                return E_NOINTERFACE;
            HRESULT hr = pWl->CanWindowlessActivate();
            BOOL noRedraw = FALSE;
            if (hr == S_OK) hr = pWl->OnInPlaceActivateEx(&noRedraw, ACTIVATE_WINDOWLESS);
            if (SUCCEEDED(hr)) {
                m_active = true;
                // The reference from QueryInterface moves into m_inPlaceSite, so there is no
                // Release on this path.
                m_inPlaceSite = pWl;
                ::InterlockedIncrement(&g_stats.windowlessActivations);
                // With no window of its own, the control gets no WM_PAINT. Invalidating through
                // the site with a NULL rectangle asks the host to repaint the whole control, which
                // is what leads to a Draw call.
                pWl->InvalidateRect(NULL, FALSE);
            } else {
                pWl->Release();
            }
            return hr;
        }
        IOleInPlaceSite* pIp = NULL;
        if (FAILED(pSite->QueryInterface(IID_IOleInPlaceSite, reinterpret_cast<void**>(&pIp)))) return E_NOINTERFACE;
        HRESULT hr = pIp->CanInPlaceActivate();
        if (hr == S_OK) hr = pIp->OnInPlaceActivate();
        HWND hParent = NULL;
        if (SUCCEEDED(hr)) hr = pIp->GetWindow(&hParent);
        IOleInPlaceFrame* pFrame = NULL;
        IOleInPlaceUIWindow* pDoc = NULL;
        RECT rcPos = {}, rcClip = {};
        OLEINPLACEFRAMEINFO info = {};
        // The caller must fill in cb before GetWindowContext, since the structure's size tells the
        // site which layout it is writing.
        info.cb = sizeof(info);
        if (SUCCEEDED(hr)) hr = pIp->GetWindowContext(&pFrame, &pDoc, &rcPos, &rcClip, &info);
        // The frame and document windows come back with references that belong to this method.
        // Only the position rectangle is used, so they are released at once, whether or not the
        // call succeeded.
        if (pFrame) pFrame->Release();
        if (pDoc) pDoc->Release();
        if (SUCCEEDED(hr)) {
            // Registration is attempted on every windowed activation. From the second one on it
            // fails because the class already exists, which does no harm, so the result is
            // ignored.
            WNDCLASSW wc = {};
            wc.lpfnWndProc = ChildProc;
            wc.hInstance = g_hModule;
            wc.lpszClassName = kChildClass;
            ::RegisterClassW(&wc);
            m_hChild = ::CreateWindowExW(0, kChildClass, L"", WS_CHILD | WS_VISIBLE, rcPos.left, rcPos.top,
                                         rcPos.right - rcPos.left, rcPos.bottom - rcPos.top, hParent, NULL,
                                         g_hModule, NULL);
            g_stats.windowedChild = m_hChild;
            m_active = true;
            m_inPlaceSite = pIp;
            ::InterlockedIncrement(&g_stats.windowedActivations);
        } else {
            pIp->Release();
        }
        return hr;
    }
    STDMETHODIMP EnumVerbs(IEnumOLEVERB**) override { return E_NOTIMPL; }
    STDMETHODIMP Update() override { return S_OK; }
    STDMETHODIMP IsUpToDate() override { return S_OK; }
    STDMETHODIMP GetUserClassID(CLSID*) override { return E_NOTIMPL; }
    STDMETHODIMP GetUserType(DWORD, LPOLESTR*) override { return E_NOTIMPL; }
    STDMETHODIMP SetExtent(DWORD, SIZEL* psizel) override {
        if (psizel) {
            g_stats.extentCx = psizel->cx;
            g_stats.extentCy = psizel->cy;
        }
        return S_OK;
    }
    STDMETHODIMP GetExtent(DWORD, SIZEL* psizel) override {
        // The extent lives in the shared statistics, not in the object: this returns the last size
        // given to any control, and 0 by 0 after AxTest_Reset.
        if (psizel) *psizel = SIZEL{g_stats.extentCx, g_stats.extentCy};
        return S_OK;
    }
    STDMETHODIMP Advise(IAdviseSink*, DWORD*) override { return E_NOTIMPL; }
    STDMETHODIMP Unadvise(DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP EnumAdvise(IEnumSTATDATA**) override { return E_NOTIMPL; }
    STDMETHODIMP GetMiscStatus(DWORD, DWORD* pdw) override {
        // These flags steer the host: set the client site before loading or initialising the
        // control, activate it whenever it is visible, and expect it to redraw itself for a new
        // size instead of being scaled.
        if (pdw) *pdw = OLEMISC_RECOMPOSEONRESIZE | OLEMISC_SETCLIENTSITEFIRST | OLEMISC_ACTIVATEWHENVISIBLE;
        return S_OK;
    }
    STDMETHODIMP SetColorScheme(LOGPALETTE*) override { return E_NOTIMPL; }

    // IOleWindow / IOleInPlaceObject / IOleInPlaceObjectWindowless
    STDMETHODIMP GetWindow(HWND* phwnd) override {
        if (!phwnd) return E_POINTER;
        *phwnd = m_hChild;
        // A windowless control never has a child window, so it fails here, as does a windowed one
        // before activation. Hosts rely on that failure to tell that there is no window to manage.
        return m_hChild ? S_OK : E_FAIL;
    }
    STDMETHODIMP ContextSensitiveHelp(BOOL) override { return S_OK; }
    STDMETHODIMP InPlaceDeactivate() override {
        if (!m_active) return S_OK;
        // Cleared before the window is destroyed and the site is told, so that a site calling back
        // into InPlaceDeactivate from its notification returns at the check above instead of
        // repeating the teardown.
        m_active = false;
        if (m_hChild) {
            ::DestroyWindow(m_hChild);
            m_hChild = NULL;
            g_stats.windowedChild = NULL;
        }
        if (m_inPlaceSite) {
            m_inPlaceSite->OnInPlaceDeactivate();
            m_inPlaceSite->Release();
            m_inPlaceSite = NULL;
        }
        return S_OK;
    }
    STDMETHODIMP UIDeactivate() override { return S_OK; }
    STDMETHODIMP SetObjectRects(LPCRECT pos, LPCRECT) override {
        if (pos) {
            // Recorded for both kinds of control, though only a windowed one has something to
            // move. MoveWindow takes a size, so a rectangle from 10 to 110 across becomes a width
            // of 100. The clip rectangle is ignored.
            g_stats.lastObjectRect = *pos;
            m_bounds = *pos;
            if (m_hChild)
                ::MoveWindow(m_hChild, pos->left, pos->top, pos->right - pos->left, pos->bottom - pos->top, TRUE);
        }
        return S_OK;
    }
    STDMETHODIMP ReactivateAndUndo() override { return E_NOTIMPL; }
    STDMETHODIMP OnWindowMessage(UINT msg, WPARAM, LPARAM, LRESULT* plResult) override {
        // Input for a windowless control arrives here from the host's window. S_OK marks a message
        // as handled, while S_FALSE, returned for everything but mouse and key messages, leaves
        // the default processing to the host.
        if (plResult) *plResult = 0;
        if (msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST) {
            ::InterlockedIncrement(&g_stats.mouseMessages);
            // A press takes the keyboard, as a real edit-like control would.
            if (msg == WM_LBUTTONDOWN && m_inPlaceSite) {
                // Focus has to be requested through the site because a windowless control has no
                // HWND to pass to the Win32 SetFocus. The interface is queried afresh since
                // m_inPlaceSite is stored as the plain IOleInPlaceSite type.
                IOleInPlaceSiteWindowless* pWl = NULL;
                if (SUCCEEDED(m_inPlaceSite->QueryInterface(IID_IOleInPlaceSiteWindowless,
                                                            reinterpret_cast<void**>(&pWl)))) {
                    pWl->SetFocus(TRUE);
                    pWl->Release();
                }
            }
            return S_OK;
        }
        if (msg >= WM_KEYFIRST && msg <= WM_KEYLAST) {
            ::InterlockedIncrement(&g_stats.keyMessages);
            return S_OK;
        }
        return S_FALSE;
    }
    STDMETHODIMP GetDropTarget(IDropTarget**) override { return E_NOTIMPL; }

    // IViewObject / IViewObject2 / IViewObjectEx
    STDMETHODIMP Draw(DWORD, LONG, void*, DVTARGETDEVICE*, HDC, HDC hdcDraw, LPCRECTL lprcBounds, LPCRECTL,
                      BOOL(STDMETHODCALLTYPE*)(ULONG_PTR), ULONG_PTR) override {
        // Rejected calls return before the counter moves, so draws counts only calls that reached
        // the fill.
        if (!hdcDraw || !lprcBounds) return E_INVALIDARG;
        ::InterlockedIncrement(&g_stats.draws);
        // Copied field by field because FillRect wants a RECT and the interface passes a RECTL.
        // The bounds are in the coordinates of hdcDraw, so nothing is offset.
        RECT rc = {lprcBounds->left, lprcBounds->top, lprcBounds->right, lprcBounds->bottom};
        HBRUSH b = ::CreateSolidBrush(AXTEST_WINDOWLESS_COLOUR);
        ::FillRect(hdcDraw, &rc, b);
        ::DeleteObject(b);
        return S_OK;
    }
    STDMETHODIMP GetColorSet(DWORD, LONG, void*, DVTARGETDEVICE*, HDC, LOGPALETTE**) override { return E_NOTIMPL; }
    STDMETHODIMP Freeze(DWORD, LONG, void*, DWORD*) override { return E_NOTIMPL; }
    STDMETHODIMP Unfreeze(DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP SetAdvise(DWORD, DWORD, IAdviseSink*) override { return S_OK; }
    STDMETHODIMP GetAdvise(DWORD*, DWORD*, IAdviseSink**) override { return E_NOTIMPL; }
    STDMETHODIMP GetExtent(DWORD, LONG, DVTARGETDEVICE*, LPSIZEL psizel) override {
        // The two-argument overload belongs to IOleObject, so both interfaces report the same
        // size.
        return GetExtent(DVASPECT_CONTENT, psizel);
    }
    STDMETHODIMP GetRect(DWORD, LPRECTL) override { return E_NOTIMPL; }
    STDMETHODIMP GetViewStatus(DWORD* pdw) override {
        // Opaque promises that the control covers its whole rectangle, so a host needn't paint
        // what lies behind it. Draw keeps that promise by filling the full bounds.
        if (pdw) *pdw = VIEWSTATUS_OPAQUE;
        return S_OK;
    }
    STDMETHODIMP QueryHitPoint(DWORD, LPCRECT pRectBounds, POINT ptlLoc, LONG, DWORD* pHitResult) override {
        if (!pRectBounds || !pHitResult) return E_POINTER;
        // Only the left half counts as a hit, which lets a test check that the host honours the
        // answer. For bounds from 100 to 300 the right edge becomes 200; PtInRect excludes that
        // edge, so x = 199 hits and x = 200 is outside.
        RECT left = *pRectBounds;
        left.right = (left.left + left.right) / 2;
        *pHitResult = ::PtInRect(&left, ptlLoc) ? HITRESULT_HIT : HITRESULT_OUTSIDE;
        return S_OK;
    }
    STDMETHODIMP QueryHitRect(DWORD, LPCRECT, LPCRECT, LONG, DWORD*) override { return E_NOTIMPL; }
    STDMETHODIMP GetNaturalExtent(DWORD, LONG, DVTARGETDEVICE*, HDC, DVEXTENTINFO*, LPSIZEL) override {
        return E_NOTIMPL;
    }

    // IPersist / IPersistStreamInit
    STDMETHODIMP GetClassID(CLSID* p) override {
        if (!p) return E_POINTER;
        *p = ClsidOf(m_windowless ? AXTEST_WINDOWLESS_CLSID_TEXT : AXTEST_WINDOWED_CLSID_TEXT);
        return S_OK;
    }
    STDMETHODIMP IsDirty() override { return S_FALSE; }
    STDMETHODIMP Load(LPSTREAM) override { return S_OK; }
    STDMETHODIMP Save(LPSTREAM, BOOL) override { return S_OK; }
    STDMETHODIMP GetSizeMax(ULARGE_INTEGER*) override { return E_NOTIMPL; }
    STDMETHODIMP InitNew() override { return S_OK; }

    // IOleControl
    STDMETHODIMP GetControlInfo(CONTROLINFO*) override { return E_NOTIMPL; }
    STDMETHODIMP OnMnemonic(MSG*) override { return E_NOTIMPL; }
    STDMETHODIMP OnAmbientPropertyChange(DISPID) override { return S_OK; }
    STDMETHODIMP FreezeEvents(BOOL) override { return S_OK; }

private:
    // Starts at 1, owned by whoever called new. CreateInstance gives that reference up after its
    // QueryInterface.
    LONG m_ref = 1;
    bool m_windowless;
    bool m_active = false;
    IOleClientSite* m_site = NULL;
    IOleInPlaceSite* m_inPlaceSite = NULL;
    HWND m_hChild = NULL;
    RECT m_bounds = {};
};

// {34A715A0-6587-11D0-924A-0020AFC7AC4D}: DWebBrowserEvents2
const IID kDiidEvents2 = {0x34A715A0, 0x6587, 0x11D0, {0x92, 0x4A, 0x00, 0x20, 0xAF, 0xC7, 0xAC, 0x4D}};

// Adds a browser's interfaces to the windowed control and inherits its activation, sizing and
// lifetime. The object is its own connection point, so sinks, navigation and accelerators are all
// handled on the same instance and the same reference count.
class AxTestBrowser : public AxTestControl,
                      public IWebBrowser2,
                      public IConnectionPointContainer,
                      public IConnectionPoint,
                      public IOleInPlaceActiveObject {
public:
    AxTestBrowser() : AxTestControl(false) {}
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
        if (!ppv) return E_POINTER;
        *ppv = NULL;
        // The older browser interfaces and IDispatch are all bases of IWebBrowser2, so one pointer
        // serves the four. Whatever isn't matched here goes to the base class, which also keeps
        // the IUnknown identity the same.
        if (riid == IID_IWebBrowser2 || riid == IID_IWebBrowserApp || riid == IID_IWebBrowser || riid == IID_IDispatch)
            *ppv = static_cast<IWebBrowser2*>(this);
        else if (riid == IID_IConnectionPointContainer) *ppv = static_cast<IConnectionPointContainer*>(this);
        else if (riid == IID_IOleInPlaceActiveObject) *ppv = static_cast<IOleInPlaceActiveObject*>(this);
        else return AxTestControl::QueryInterface(riid, ppv);
        AddRef();
        return S_OK;
    }
    // The added interfaces bring further IUnknown and IOleWindow bases that AxTestControl's
    // methods don't override. These forwarders give every base the same implementation and so a
    // single reference count.
    STDMETHODIMP_(ULONG) AddRef() override { return AxTestControl::AddRef(); }
    STDMETHODIMP_(ULONG) Release() override { return AxTestControl::Release(); }
    STDMETHODIMP GetWindow(HWND* phwnd) override { return AxTestControl::GetWindow(phwnd); }
    STDMETHODIMP ContextSensitiveHelp(BOOL b) override { return AxTestControl::ContextSensitiveHelp(b); }

    // IDispatch
    STDMETHODIMP GetTypeInfoCount(UINT* p) override {
        if (p) *p = 0;
        return S_OK;
    }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
        return E_NOTIMPL;
    }
    // IWebBrowser2: navigation is only counted.
    HRESULT STDMETHODCALLTYPE Navigate2(VARIANT* URL, VARIANT*, VARIANT*, VARIANT*, VARIANT*) override {
        ::InterlockedIncrement(&g_stats.navigations);
        // The limit of 256 matches lastUrl and includes the terminator, so longer addresses are
        // cut to 255 characters. A URL that isn't a BSTR is still counted but leaves the previous
        // text in place.
        if (URL && URL->vt == VT_BSTR && URL->bstrVal) lstrcpynW(g_stats.lastUrl, URL->bstrVal, 256);
        return S_OK;
    }
#include "WebBrowserStubs.inc"

    // IConnectionPointContainer, with its one point
    STDMETHODIMP EnumConnectionPoints(IEnumConnectionPoints**) override { return E_NOTIMPL; }
    STDMETHODIMP FindConnectionPoint(REFIID riid, IConnectionPoint** pp) override {
        if (!pp) return E_POINTER;
        *pp = NULL;
        // Only the browser events interface has a connection point here; asking for another one
        // fails the way COM expects.
        if (riid != kDiidEvents2) return CONNECT_E_NOCONNECTION;
        *pp = static_cast<IConnectionPoint*>(this);
        AddRef();
        return S_OK;
    }
    STDMETHODIMP GetConnectionInterface(IID* p) override {
        if (p) *p = kDiidEvents2;
        return S_OK;
    }
    STDMETHODIMP GetConnectionPointContainer(IConnectionPointContainer** pp) override {
        if (!pp) return E_POINTER;
        *pp = static_cast<IConnectionPointContainer*>(this);
        AddRef();
        return S_OK;
    }
    STDMETHODIMP Advise(IUnknown* pSink, DWORD* pdwCookie) override {
        if (!pSink || !pdwCookie) return E_POINTER;
        IDispatch* p = NULL;
        if (FAILED(pSink->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&p)))) return CONNECT_E_CANNOTCONNECT;
        // The reference is dropped straight away and the bare pointer kept, so a test must use it
        // only while the client keeps its sink alive. There is one slot: a second Advise replaces
        // the first.
        p->Release();
        g_stats.sink = p;
        ::InterlockedIncrement(&g_stats.advises);
        *pdwCookie = 7;
        return S_OK;
    }
    STDMETHODIMP Unadvise(DWORD dwCookie) override {
        // Advise hands out the fixed cookie 7, so that is the only value accepted. A wrong cookie
        // changes neither the sink nor the count.
        if (dwCookie != 7) return CONNECT_E_NOCONNECTION;
        g_stats.sink = NULL;
        ::InterlockedIncrement(&g_stats.unadvises);
        return S_OK;
    }
    STDMETHODIMP EnumConnections(IEnumConnections**) override { return E_NOTIMPL; }

    // IOleInPlaceActiveObject
    STDMETHODIMP TranslateAccelerator(LPMSG) override {
        ::InterlockedIncrement(&g_stats.accelerators);
        // S_OK tells the host that the key was consumed, so it should not go on to translate or
        // dispatch it.
        return S_OK;
    }
    STDMETHODIMP OnFrameWindowActivate(BOOL) override { return S_OK; }
    STDMETHODIMP OnDocWindowActivate(BOOL) override { return S_OK; }
    STDMETHODIMP ResizeBorder(LPCRECT, IOleInPlaceUIWindow*, BOOL) override { return S_OK; }
    STDMETHODIMP EnableModeless(BOOL) override { return S_OK; }
};

// Carries the two choices made in DllGetClassObject to CreateInstance. When m_browser is set it
// wins, and m_windowless is not consulted.
class AxTestFactory : public IClassFactory {
public:
    explicit AxTestFactory(bool windowless, bool browser = false) : m_windowless(windowless), m_browser(browser) {}
    virtual ~AxTestFactory() {}
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
        if (!ppv) return E_POINTER;
        *ppv = NULL;
        if (riid != IID_IUnknown && riid != IID_IClassFactory) return E_NOINTERFACE;
        *ppv = static_cast<IClassFactory*>(this);
        AddRef();
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(::InterlockedIncrement(&m_ref)); }
    STDMETHODIMP_(ULONG) Release() override {
        LONG n = ::InterlockedDecrement(&m_ref);
        if (n == 0) delete this;
        return static_cast<ULONG>(n);
    }
    STDMETHODIMP CreateInstance(IUnknown* pOuter, REFIID riid, void** ppv) override {
        if (!ppv) return E_POINTER;
        *ppv = NULL;
        if (pOuter) return CLASS_E_NOAGGREGATION;
        AxTestControl* p = m_browser ? new AxTestBrowser : new AxTestControl(m_windowless);
        // The new object already holds one reference. On success QueryInterface adds the caller's
        // and Release drops the first, leaving 1; if the interface isn't supported, Release takes
        // the count to 0 and deletes the object.
        HRESULT hr = p->QueryInterface(riid, ppv);
        p->Release();
        return hr;
    }
    STDMETHODIMP LockServer(BOOL fLock) override {
        // Locks are counted for the whole module, not per factory, and DllCanUnloadNow reads the
        // total.
        if (fLock) ::InterlockedIncrement(&g_locks);
        else ::InterlockedDecrement(&g_locks);
        return S_OK;
    }

private:
    LONG m_ref = 1;
    bool m_windowless;
    bool m_browser;
};

// Creates the key if needed and writes one string value; a NULL name means the key's default
// value. The registry wants the size in bytes including the terminator, so "Apartment" is (9 + 1)
// * 2 = 20. It returns false when the key can't be opened for writing, for example without
// sufficient rights.
bool SetKey(const wchar_t* path, const wchar_t* name, const wchar_t* value) {
    HKEY key = NULL;
    if (::RegCreateKeyExW(HKEY_CLASSES_ROOT, path, 0, NULL, 0, KEY_WRITE, NULL, &key, NULL) != ERROR_SUCCESS)
        return false;
    LONG r = ::RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                              static_cast<DWORD>((wcslen(value) + 1) * sizeof(wchar_t)));
    ::RegCloseKey(key);
    return r == ERROR_SUCCESS;
}

// Writes the links COM follows: class id to DLL path and threading model, class id to program id,
// and program id back to class id. Any failed write stops it. The longest class path is 6 + 38 +
// 15 = 59 characters, well within the buffer.
bool RegisterClassEntry(const wchar_t* clsid, const wchar_t* progid, const wchar_t* modulePath) {
    wchar_t path[200];
    wsprintfW(path, L"CLSID\\%s\\InprocServer32", clsid);
    if (!SetKey(path, NULL, modulePath) || !SetKey(path, L"ThreadingModel", L"Apartment")) return false;
    wsprintfW(path, L"CLSID\\%s\\ProgID", clsid);
    if (!SetKey(path, NULL, progid)) return false;
    wsprintfW(path, L"%s\\CLSID", progid);
    return SetKey(path, NULL, clsid);
}

void UnregisterClassEntry(const wchar_t* clsid, const wchar_t* progid) {
    wchar_t path[200];
    // Deleting the tree takes the InprocServer32 and ProgID subkeys with it. Results are ignored,
    // so unregistering something that was never registered also succeeds.
    wsprintfW(path, L"CLSID\\%s", clsid);
    ::RegDeleteTreeW(HKEY_CLASSES_ROOT, path);
    ::RegDeleteTreeW(HKEY_CLASSES_ROOT, progid);
}

}  // namespace

extern "C" {

BOOL WINAPI DllMain(HINSTANCE hInst, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) g_hModule = hInst;
    return TRUE;
}

__declspec(dllexport) HRESULT WINAPI DllGetClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv) {
    if (!ppv) return E_POINTER;
    *ppv = NULL;
    bool windowless;
    if (rclsid == ClsidOf(AXTEST_BROWSER_CLSID_TEXT)) {
        // The factory starts with one reference, which is released after QueryInterface. If riid
        // isn't supported, that release destroys it and ppv stays NULL.
        AxTestFactory* f = new AxTestFactory(false, true);
        HRESULT hr = f->QueryInterface(riid, ppv);
        f->Release();
        return hr;
    }
    // The module-only class shares the windowless implementation. As DllRegisterServer leaves it
    // out, a host has to load this DLL and call this function itself to get it.
    if (rclsid == ClsidOf(AXTEST_WINDOWLESS_CLSID_TEXT) || rclsid == ClsidOf(AXTEST_MODULEONLY_CLSID_TEXT))
        windowless = true;
    else if (rclsid == ClsidOf(AXTEST_WINDOWED_CLSID_TEXT))
        windowless = false;
    else
        return CLASS_E_CLASSNOTAVAILABLE;
    AxTestFactory* f = new AxTestFactory(windowless);
    HRESULT hr = f->QueryInterface(riid, ppv);
    f->Release();
    return hr;
}

__declspec(dllexport) HRESULT WINAPI DllCanUnloadNow() {
    // A live control or an outstanding LockServer keeps the DLL loaded, since unloading would pull
    // the code from under them.
    return (g_stats.objects == 0 && g_locks == 0) ? S_OK : S_FALSE;
}

__declspec(dllexport) HRESULT WINAPI DllRegisterServer() {
    wchar_t modulePath[MAX_PATH] = {};
    ::GetModuleFileNameW(g_hModule, modulePath, MAX_PATH);
    if (!RegisterClassEntry(AXTEST_WINDOWLESS_CLSID_TEXT, AXTEST_WINDOWLESS_PROGID, modulePath) ||
        !RegisterClassEntry(AXTEST_WINDOWED_CLSID_TEXT, AXTEST_WINDOWED_PROGID, modulePath))
        return SELFREG_E_CLASS;
    return S_OK;
}

__declspec(dllexport) HRESULT WINAPI DllUnregisterServer() {
    UnregisterClassEntry(AXTEST_WINDOWLESS_CLSID_TEXT, AXTEST_WINDOWLESS_PROGID);
    UnregisterClassEntry(AXTEST_WINDOWED_CLSID_TEXT, AXTEST_WINDOWED_PROGID);
    return S_OK;
}

__declspec(dllexport) void WINAPI AxTest_GetStats(AxTestStats* p) {
    if (p) *p = g_stats;
}

__declspec(dllexport) void WINAPI AxTest_Reset() {
    // These two fields describe what exists now, not what has happened. Zeroing the object count
    // would let DllCanUnloadNow agree to unload under live controls and would drive the count
    // negative when they are destroyed.
    LONG objects = g_stats.objects;
    HWND child = g_stats.windowedChild;
    memset(&g_stats, 0, sizeof(g_stats));
    g_stats.objects = objects;
    g_stats.windowedChild = child;
}

}  // extern "C"
