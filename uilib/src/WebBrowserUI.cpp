/*
 * Hosts the system web browser as a control of the layout and stands between it and a replaceable
 * handler. Once the ActiveX control exists, this object subscribes to the browser's events and
 * joins the paint manager's key filters; Disconnect undoes both. Events arrive through Invoke, are
 * checked and unpacked, and go to the handler. After each completed navigation the object also
 * becomes the document's UI handler, and those calls are forwarded in the same way. Script errors
 * are the exception: Exec deals with them itself.
 */
#include "WebBrowserUI.h"

#include <exdispid.h>
#include <mshtml.h>

#include "LumoraLogPrint.h"
#include "PaintManagerUI.h"

namespace LumoraCore {

namespace {

// {8856F961-340A-11D0-A96B-00C04FD705A2}: the system web browser.
const CLSID kClsidWebBrowser = {0x8856F961, 0x340A, 0x11D0, {0xA9, 0x6B, 0x00, 0xC0, 0x4F, 0xD7, 0x05, 0xA2}};
// {F38BC242-B950-11D1-8918-00C04FC2C836}: the document host's command group.
const GUID kCgidDocHostCommandHandler = {0xF38BC242, 0xB950, 0x11D1, {0x89, 0x18, 0x00, 0xC0, 0x4F, 0xC2, 0xC8, 0x36}};
// {988934A4-064B-11D3-BB80-00104B35E7F9}: the download manager, service and interface.
const GUID kIidDownloadManager = {0x988934A4, 0x064B, 0x11D3, {0xBB, 0x80, 0x00, 0x10, 0x4B, 0x35, 0xE7, 0xF9}};
// Names the browser's event set. DoCreateControl and Disconnect must look up the same connection
// point, or the cookie would mean nothing.
const IID kDiidWebBrowserEvents2 = {0x34A715A0, 0x6587, 0x11D0, {0x92, 0x4A, 0x00, 0x20, 0xAF, 0xC7, 0xAC, 0x4D}};
const IID kIidCustomDoc = {0x3050F3F0, 0x98B5, 0x11CF, {0xBB, 0x82, 0x00, 0xAA, 0x00, 0xBD, 0xCE, 0x0B}};
const int kShowScriptError = 40;

// One instance serves every control that has no handler of its own, so any state kept in it would
// be shared between them.
CWebBrowserEventHandler g_defaultHandler;

// The argument at a position counted from the first, as the caller wrote them.
VARIANT& Arg(DISPPARAMS* p, UINT nIndex) { return p->rgvarg[p->cArgs - 1 - nIndex]; }

// One property of the current event object of the document's window.
void ReadEventProperty(IDispatch* pEvent, LPCWSTR pszName, VARIANT& value) {
    // The property is looked up by name at run time. If the lookup fails the value stays VT_EMPTY;
    // otherwise it may own a string, and the caller has to clear it.
    DISPID id = 0;
    LPOLESTR name = const_cast<LPOLESTR>(pszName);
    DISPPARAMS none = {NULL, NULL, 0, 0};
    ::VariantInit(&value);
    if (SUCCEEDED(pEvent->GetIDsOfNames(IID_NULL, &name, 1, LOCALE_SYSTEM_DEFAULT, &id)))
        pEvent->Invoke(id, IID_NULL, LOCALE_SYSTEM_DEFAULT, DISPATCH_PROPERTYGET, &none, &value, NULL, NULL);
}

}  // namespace

// The reference count starts at zero because it does not decide when the object dies.
CWebBrowserUI::CWebBrowserUI()
    : m_bAutoNavigate(false), m_pWebBrowser2(NULL), m_dwCookie(0), m_pHandler(NULL), m_dwRef(0),
      m_bFilterAdded(false) {
    m_clsid = kClsidWebBrowser;
}

CWebBrowserUI::~CWebBrowserUI() {
    // After ReleaseControl this finds nothing left to undo. It matters when the object is
    // destroyed with the browser still connected.
    Disconnect();
}

LPCWSTR CWebBrowserUI::GetClass() const { return L"WebBrowserUI"; }

LPVOID CWebBrowserUI::GetInterface(LPCWSTR pstrName) {
    if (wcscmp(pstrName, L"WebBrowser") == 0) return static_cast<CWebBrowserUI*>(this);
    return CActiveXUI::GetInterface(pstrName);
}

// Both values are merely stored here and read in DoCreateControl, so they must be set before the
// control is created. Only the exact lower-case text true switches automatic navigation on.
void CWebBrowserUI::SetAttribute(LPCWSTR pstrName, LPCWSTR pstrValue) {
    if (wcscmp(pstrName, L"homepage") == 0) m_sHomePage = pstrValue;
    else if (wcscmp(pstrName, L"autonavi") == 0) m_bAutoNavigate = wcscmp(pstrValue, L"true") == 0;
    else CActiveXUI::SetAttribute(pstrName, pstrValue);
}

// Never returns null, so the forwarding methods call through it unchecked.
CWebBrowserEventHandler* CWebBrowserUI::Handler() const { return m_pHandler ? m_pHandler : &g_defaultHandler; }

void CWebBrowserUI::Navigate2(LPCWSTR pstrUrl) {
    // Without a browser or an address the call does nothing and reports nothing.
    if (m_pWebBrowser2 == NULL || pstrUrl == NULL || *pstrUrl == 0) return;
    VARIANT url;
    url.vt = VT_BSTR;
    // The browser expects a BSTR inside a VARIANT; clearing the variant afterwards frees the
    // string.
    url.bstrVal = ::SysAllocString(pstrUrl);
    m_pWebBrowser2->Navigate2(&url, NULL, NULL, NULL, NULL);
    ::VariantClear(&url);
}

// Follows the base class's creation with the key filter, the browser pointer, the home page and
// the event subscription, in that order. Only a failure of the base class makes it return false; a
// browser without events still counts as created.
bool CWebBrowserUI::DoCreateControl() {
    if (!CActiveXUI::DoCreateControl()) return false;
    // The result is remembered so that Disconnect removes the filter only if it was really added.
    if (m_pManager != NULL) m_bFilterAdded = m_pManager->AddTranslateAccelerator(this);
    // The reference obtained here is held until Disconnect releases it. If the interface is not
    // available the pointer stays null, and the later steps skip themselves.
    GetControl(IID_IWebBrowser2, reinterpret_cast<LPVOID*>(&m_pWebBrowser2));
    if (m_bAutoNavigate && !m_sHomePage.IsEmpty()) Navigate2(m_sHomePage);
    IConnectionPointContainer* pContainer = NULL;
    if (m_pWebBrowser2 != NULL &&
        SUCCEEDED(m_pWebBrowser2->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&pContainer)))) {
        IConnectionPoint* pPoint = NULL;
        if (SUCCEEDED(pContainer->FindConnectionPoint(kDiidWebBrowserEvents2, &pPoint))) {
            // The cookie identifies this subscription and is needed to end it. If Advise fails it
            // stays zero, and Disconnect then skips Unadvise.
            pPoint->Advise(static_cast<IDispatch*>(this), &m_dwCookie);
            pPoint->Release();
        }
        pContainer->Release();
    }
    return true;
}

// Can be called repeatedly: the flag, the pointer and the cookie are reset as each part is undone,
// so a second call has no effect.
void CWebBrowserUI::Disconnect() {
    if (m_bFilterAdded && m_pManager != NULL) m_pManager->RemoveTranslateAccelerator(this);
    m_bFilterAdded = false;
    if (m_pWebBrowser2 != NULL) {
        if (m_dwCookie != 0) {
            IConnectionPointContainer* pContainer = NULL;
            if (SUCCEEDED(m_pWebBrowser2->QueryInterface(IID_IConnectionPointContainer,
                                                         reinterpret_cast<void**>(&pContainer)))) {
                IConnectionPoint* pPoint = NULL;
                if (SUCCEEDED(pContainer->FindConnectionPoint(kDiidWebBrowserEvents2, &pPoint))) {
                    // The subscription must end while the browser pointer is still held. The
                    // reference count does not keep this object alive, so a browser still
                    // subscribed could call into a destroyed sink.
                    pPoint->Unadvise(m_dwCookie);
                    pPoint->Release();
                }
                pContainer->Release();
            }
        }
        m_pWebBrowser2->Release();
        m_pWebBrowser2 = NULL;
    }
    m_dwCookie = 0;
}

void CWebBrowserUI::ReleaseControl() {
    // The browser pointer and the subscription go first, while the base class still has its
    // control.
    Disconnect();
    CActiveXUI::ReleaseControl();
}

// ---- IUnknown ------------------------------------------------------------------

STDMETHODIMP CWebBrowserUI::QueryInterface(REFIID riid, void** ppvObject) {
    if (ppvObject == NULL) return E_POINTER;
    *ppvObject = NULL;
    // Each interface is a separate base with its own address inside the object, so the cast must
    // name the one asked for.
    if (riid == IID_IDocHostUIHandler) *ppvObject = static_cast<IDocHostUIHandler*>(this);
    else if (riid == IID_IDispatch) *ppvObject = static_cast<IDispatch*>(this);
    else if (riid == IID_IServiceProvider) *ppvObject = static_cast<IServiceProvider*>(this);
    else if (riid == IID_IOleCommandTarget) *ppvObject = static_cast<IOleCommandTarget*>(this);
    if (*ppvObject == NULL) return E_NOINTERFACE;
    // The reference belongs to the caller, who has to match it with Release.
    AddRef();
    return S_OK;
}

// The layout owns the control; the references only count.
STDMETHODIMP_(ULONG) CWebBrowserUI::AddRef() { return static_cast<ULONG>(::InterlockedIncrement(&m_dwRef)); }
// Reaching zero deletes nothing; the returned number is purely informative.
STDMETHODIMP_(ULONG) CWebBrowserUI::Release() { return static_cast<ULONG>(::InterlockedDecrement(&m_dwRef)); }

// ---- the event sink ---------------------------------------------------------------

STDMETHODIMP CWebBrowserUI::GetTypeInfoCount(UINT* pctinfo) {
    // Zero tells callers that no type information is offered. The browser calls the sink by fixed
    // event numbers, so it needs neither names nor types.
    if (pctinfo) *pctinfo = 0;
    return E_NOTIMPL;
}
STDMETHODIMP CWebBrowserUI::GetTypeInfo(UINT, LCID, ITypeInfo**) { return E_NOTIMPL; }
STDMETHODIMP CWebBrowserUI::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) { return E_NOTIMPL; }

// Receives the browser's events. Each known event has its arguments unpacked in the order of its
// signature and passed to the handler; the handler's changes reach the browser through the
// pointers among them.
STDMETHODIMP CWebBrowserUI::Invoke(DISPID dispIdMember, REFIID riid, LCID, WORD, DISPPARAMS* pDispParams, VARIANT*,
                                   EXCEPINFO*, UINT*) {
    if (riid != IID_NULL) return E_INVALIDARG;
    // A missing argument array counts as no arguments, whatever cArgs says, so the table below
    // rejects the events that need some.
    const UINT nArgs = pDispParams != NULL && pDispParams->rgvarg != NULL ? pDispParams->cArgs : 0;
    // What the browser hands over is checked before it is read.
    const struct {
        DISPID id;
        UINT nArgs;
    } kCounts[] = {{DISPID_BEFORENAVIGATE2, 7}, {DISPID_NAVIGATEERROR, 5}, {DISPID_NAVIGATECOMPLETE2, 2},
                   {DISPID_NEWWINDOW3, 5}, {DISPID_COMMANDSTATECHANGE, 2}};
    // The table gives the least number of arguments each case below reads. Extra ones are
    // accepted, and events not listed pass through to the switch.
    for (const auto& c : kCounts)
        if (c.id == dispIdMember && nArgs < c.nArgs) return DISP_E_BADPARAMCOUNT;
    CWebBrowserEventHandler* p = Handler();
    switch (dispIdMember) {
    case DISPID_BEFORENAVIGATE2:
        // COM stores arguments last to first: with seven of them, Arg 0 is rgvarg[6] and Arg 6 is
        // rgvarg[0]. That last one points at the cancel flag, which the handler can set to stop
        // the navigation.
        p->BeforeNavigate2(Arg(pDispParams, 0).pdispVal, Arg(pDispParams, 1).pvarVal, Arg(pDispParams, 2).pvarVal,
                           Arg(pDispParams, 3).pvarVal, Arg(pDispParams, 4).pvarVal, Arg(pDispParams, 5).pvarVal,
                           Arg(pDispParams, 6).pboolVal);
        return S_OK;
    case DISPID_NAVIGATEERROR:
        // The last argument is again a cancel flag passed by pointer.
        p->NavigateError(Arg(pDispParams, 0).pdispVal, Arg(pDispParams, 1).pvarVal, Arg(pDispParams, 2).pvarVal,
                         Arg(pDispParams, 3).pvarVal, Arg(pDispParams, 4).pboolVal);
        return S_OK;
    case DISPID_NAVIGATECOMPLETE2: {
        // The document asks this control for its context menu, keys and script errors.
        if (m_pWebBrowser2 != NULL) {
            IDispatch* pDoc = NULL;
            if (SUCCEEDED(m_pWebBrowser2->get_Document(&pDoc)) && pDoc != NULL) {
                ICustomDoc* pCustom = NULL;
                if (SUCCEEDED(pDoc->QueryInterface(kIidCustomDoc, reinterpret_cast<void**>(&pCustom)))) {
                    // A navigation can bring a new document object, which knows nothing of the
                    // handler given to the previous one, so this is repeated each time.
                    pCustom->SetUIHandler(static_cast<IDocHostUIHandler*>(this));
                    pCustom->Release();
                }
                pDoc->Release();
            }
        }
        // The handler hears of the event after the UI handler is in place, and also when no
        // document could be reached.
        p->NavigateComplete2(Arg(pDispParams, 0).pdispVal, Arg(pDispParams, 1).pvarVal);
        return S_OK;
    }
    case DISPID_NEWWINDOW3:
        // The first argument lets the handler supply the browser object for the new window, and
        // the second lets it cancel the window.
        p->NewWindow3(Arg(pDispParams, 0).ppdispVal, Arg(pDispParams, 1).pboolVal, Arg(pDispParams, 2).lVal,
                      Arg(pDispParams, 3).bstrVal, Arg(pDispParams, 4).bstrVal);
        return S_OK;
    case DISPID_COMMANDSTATECHANGE:
        p->CommandStateChange(Arg(pDispParams, 0).lVal, Arg(pDispParams, 1).boolVal != VARIANT_FALSE);
        return S_OK;
    case DISPID_STATUSTEXTCHANGE:
        // Accepted and dropped, so the handler is not told about status text.
        return S_OK;
    default:
        return DISP_E_MEMBERNOTFOUND;
    }
}

// ---- IDocHostUIHandler ------------------------------------------------------------

STDMETHODIMP CWebBrowserUI::ShowContextMenu(DWORD dwID, POINT* ppt, IUnknown* pTarget, IDispatch* pHit) {
    // This and the following UI methods add nothing of their own: the handler's result goes
    // straight back to the document, so the handler decides what each code means for the page.
    return Handler()->ShowContextMenu(dwID, ppt, pTarget, pHit);
}
STDMETHODIMP CWebBrowserUI::GetHostInfo(DOCHOSTUIINFO* pInfo) { return Handler()->GetHostInfo(pInfo); }
STDMETHODIMP CWebBrowserUI::ShowUI(DWORD dwID, IOleInPlaceActiveObject* pActive, IOleCommandTarget* pTarget,
                                   IOleInPlaceFrame* pFrame, IOleInPlaceUIWindow* pDoc) {
    return Handler()->ShowUI(dwID, pActive, pTarget, pFrame, pDoc);
}
STDMETHODIMP CWebBrowserUI::HideUI() { return Handler()->HideUI(); }
STDMETHODIMP CWebBrowserUI::UpdateUI() { return Handler()->UpdateUI(); }
STDMETHODIMP CWebBrowserUI::EnableModeless(BOOL fEnable) { return Handler()->EnableModeless(fEnable); }
STDMETHODIMP CWebBrowserUI::OnDocWindowActivate(BOOL fActivate) { return Handler()->OnDocWindowActivate(fActivate); }
STDMETHODIMP CWebBrowserUI::OnFrameWindowActivate(BOOL fActivate) {
    return Handler()->OnFrameWindowActivate(fActivate);
}
STDMETHODIMP CWebBrowserUI::ResizeBorder(LPCRECT prcBorder, IOleInPlaceUIWindow* pUIWindow, BOOL fFrameWindow) {
    return Handler()->ResizeBorder(prcBorder, pUIWindow, fFrameWindow);
}
// Called by the document for its own keys. The overload taking a lone MSG is a different path,
// leading from the paint manager's filter into the browser.
STDMETHODIMP CWebBrowserUI::TranslateAccelerator(LPMSG lpMsg, const GUID* pguidCmdGroup, DWORD nCmdID) {
    return Handler()->TranslateAccelerator(lpMsg, pguidCmdGroup, nCmdID);
}
STDMETHODIMP CWebBrowserUI::GetOptionKeyPath(LPOLESTR* pchKey, DWORD dw) { return Handler()->GetOptionKeyPath(pchKey, dw); }
STDMETHODIMP CWebBrowserUI::GetDropTarget(IDropTarget* pDropTarget, IDropTarget** ppDropTarget) {
    return Handler()->GetDropTarget(pDropTarget, ppDropTarget);
}
STDMETHODIMP CWebBrowserUI::GetExternal(IDispatch** ppDispatch) { return Handler()->GetExternal(ppDispatch); }
STDMETHODIMP CWebBrowserUI::TranslateUrl(DWORD dwTranslate, OLECHAR* pchURLIn, OLECHAR** ppchURLOut) {
    return Handler()->TranslateUrl(dwTranslate, pchURLIn, ppchURLOut);
}
STDMETHODIMP CWebBrowserUI::FilterDataObject(IDataObject* pDO, IDataObject** ppDORet) {
    return Handler()->FilterDataObject(pDO, ppDORet);
}

// ---- IServiceProvider, IDownloadManager ---------------------------------------------

STDMETHODIMP CWebBrowserUI::QueryService(REFGUID guidService, REFIID riid, void** ppvObject) {
    if (ppvObject == NULL) return E_POINTER;
    *ppvObject = NULL;
    if (guidService == kIidDownloadManager && riid == kIidDownloadManager) {
        *ppvObject = static_cast<IDownloadManager*>(this);
        // As in QueryInterface, the pointer leaves with a reference that the caller must release.
        AddRef();
        return S_OK;
    }
    return E_NOINTERFACE;
}

STDMETHODIMP CWebBrowserUI::Download(IMoniker* pmk, IBindCtx* pbc, DWORD dwBindVerb, LONG grfBINDF,
                                     BINDINFO* pBindInfo, LPCOLESTR pszHeaders, LPCOLESTR pszRedir, UINT uiCP) {
    // The handler's result tells the browser whether the download was taken over.
    return Handler()->Download(pmk, pbc, dwBindVerb, grfBINDF, pBindInfo, pszHeaders, pszRedir, uiCP);
}

// ---- IOleCommandTarget ----------------------------------------------------------------

STDMETHODIMP CWebBrowserUI::QueryStatus(const GUID*, ULONG, OLECMD*, OLECMDTEXT*) { return OLECMDERR_E_NOTSUPPORTED; }

// Handles the single command for a script error and declines everything else, so that the browser
// keeps its default behaviour for the rest.
STDMETHODIMP CWebBrowserUI::Exec(const GUID* pguidCmdGroup, DWORD nCmdID, DWORD, VARIANTARG*, VARIANTARG* pvaOut) {
    if (pguidCmdGroup == NULL || *pguidCmdGroup != kCgidDocHostCommandHandler || nCmdID != kShowScriptError)
        return OLECMDERR_E_NOTSUPPORTED;
    // A script error is logged, never shown, and the page's scripts go on.
    if (m_pWebBrowser2 != NULL) {
        IDispatch* pDocDisp = NULL;
        IHTMLDocument2* pDoc = NULL;
        IHTMLWindow2* pWindow = NULL;
        IHTMLEventObj* pEvent = NULL;
        // Each step needs the pointer won by the one before, and the chain stops at the first
        // failure. All four start as null, so the releases below free exactly what was obtained.
        if (SUCCEEDED(m_pWebBrowser2->get_Document(&pDocDisp)) && pDocDisp != NULL &&
            SUCCEEDED(pDocDisp->QueryInterface(IID_IHTMLDocument2, reinterpret_cast<void**>(&pDoc))) &&
            SUCCEEDED(pDoc->get_parentWindow(&pWindow)) && pWindow != NULL &&
            SUCCEEDED(pWindow->get_event(&pEvent)) && pEvent != NULL) {
            static const wchar_t* const kNames[] = {L"errorLine", L"errorCharacter", L"errorCode", L"errorMessage",
                                                    L"errorUrl"};
            VARIANT values[5];
            // All five are read in the order of kNames, so index 3 is the message, the one value
            // that is logged.
            for (int i = 0; i < 5; ++i) ReadEventProperty(pEvent, kNames[i], values[i]);
            if (values[3].vt == VT_BSTR && values[3].bstrVal != NULL)
                CLumoraLogPrint::Log(L"[CWebBrowserUI::Exec]script error: %s", values[3].bstrVal);
            // Also correct for values that could not be read, since ReadEventProperty initialises
            // each one first.
            for (VARIANT& v : values) ::VariantClear(&v);
        }
        if (pEvent) pEvent->Release();
        if (pWindow) pWindow->Release();
        if (pDoc) pDoc->Release();
        if (pDocDisp) pDocDisp->Release();
    }
    if (pvaOut != NULL) {
        ::VariantClear(pvaOut);
        // A true result tells the browser to keep running the page's scripts.
        pvaOut->vt = VT_BOOL;
        pvaOut->boolVal = VARIANT_TRUE;
    }
    // Success is returned even if no message could be read; it marks the error as handled, so the
    // browser does not show its own dialog.
    return S_OK;
}

// ---- keys -----------------------------------------------------------------------------

LRESULT CWebBrowserUI::TranslateAccelerator(MSG* pMsg) {
    if (pMsg == NULL || pMsg->message < WM_KEYFIRST || pMsg->message > WM_KEYLAST) return S_FALSE;
    if (m_pWebBrowser2 == NULL) return E_NOTIMPL;
    HWND hHost = GetHostWindow();
    HWND hFocus = ::GetFocus();
    // Keys belong to the page only while the focus is on the host window or inside it; otherwise
    // the browser would take keys typed into other controls.
    if (hHost == NULL || hFocus == NULL || (hFocus != hHost && !::IsChild(hHost, hFocus))) return S_FALSE;
    IOleInPlaceActiveObject* pActive = NULL;
    if (FAILED(m_pWebBrowser2->QueryInterface(IID_IOleInPlaceActiveObject, reinterpret_cast<void**>(&pActive))))
        return S_FALSE;
    // The browser's active object gets the first look at the key, which is what makes keys such as
    // Tab and the clipboard shortcuts work within a page.
    const HRESULT hr = pActive->TranslateAccelerator(pMsg);
    pActive->Release();
    return hr;
}

}  // namespace LumoraCore
