/*
 * Hosts an ActiveX control inside a drawn user interface item. CActiveXCtrl is the site the
 * control talks to; when activated it works either windowless, sharing the manager's paint window,
 * or with a CActiveXWnd child as its host. CActiveXFrameWnd stands in for the frame window and
 * CActiveXEnum lists the single hosted object. The site, frame and enumerator are reference
 * counted and start at one, whereas the host window deletes itself on its final message.
 * Activation picks the mode, which then decides the coordinates and window handle the control
 * receives, and deactivation releases the in-place object and host.
 */
#include "ActiveXCtrl.h"
#include "PaintManagerUI.h"

namespace LumoraCore {

// ---------------------------------------------------------------- frame

CActiveXFrameWnd::CActiveXFrameWnd(CActiveXUI* pOwner) : m_dwRef(1), m_pOwner(pOwner), m_pActiveObject(NULL) {}

// Only the active object is released. The owner is a plain back pointer on which no reference was
// taken.
CActiveXFrameWnd::~CActiveXFrameWnd() {
    if (m_pActiveObject != NULL) m_pActiveObject->Release();
}

STDMETHODIMP_(ULONG) CActiveXFrameWnd::AddRef() { return static_cast<ULONG>(::InterlockedIncrement(&m_dwRef)); }

// The count is copied to a local because the members are gone after the delete. It starts at one,
// so the creator owns the first reference.
STDMETHODIMP_(ULONG) CActiveXFrameWnd::Release() {
    LONG n = ::InterlockedDecrement(&m_dwRef);
    if (n == 0) delete this;
    return static_cast<ULONG>(n);
}

// Every supported interface lies on one inheritance line, so a single cast answers all of them.
// The output is cleared first and stays NULL for an unknown id.
STDMETHODIMP CActiveXFrameWnd::QueryInterface(REFIID riid, LPVOID* ppvObject) {
    if (ppvObject == NULL) return E_POINTER;
    *ppvObject = NULL;
    if (riid == IID_IUnknown || riid == IID_IOleWindow || riid == IID_IOleInPlaceUIWindow ||
        riid == IID_IOleInPlaceFrame)
        *ppvObject = static_cast<IOleInPlaceFrame*>(this);
    if (*ppvObject == NULL) return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

// Menus and status text are accepted and ignored. Success lets the control carry on with its
// activation although no menu is merged.
STDMETHODIMP CActiveXFrameWnd::InsertMenus(HMENU, LPOLEMENUGROUPWIDTHS) { return S_OK; }
STDMETHODIMP CActiveXFrameWnd::SetMenu(HMENU, HOLEMENU, HWND) { return S_OK; }
STDMETHODIMP CActiveXFrameWnd::RemoveMenus(HMENU) { return S_OK; }
STDMETHODIMP CActiveXFrameWnd::SetStatusText(LPCOLESTR) { return S_OK; }
STDMETHODIMP CActiveXFrameWnd::EnableModeless(BOOL) { return S_OK; }
STDMETHODIMP CActiveXFrameWnd::TranslateAccelerator(LPMSG, WORD) { return S_FALSE; }
STDMETHODIMP CActiveXFrameWnd::GetBorder(LPRECT) { return S_OK; }
// Refuses toolbar space around the frame, so a control that wants docked tools must do without
// them.
STDMETHODIMP CActiveXFrameWnd::RequestBorderSpace(LPCBORDERWIDTHS) { return INPLACE_E_NOTOOLSPACE; }
STDMETHODIMP CActiveXFrameWnd::SetBorderSpace(LPCBORDERWIDTHS) { return S_OK; }

STDMETHODIMP CActiveXFrameWnd::SetActiveObject(IOleInPlaceActiveObject* pActiveObject, LPCOLESTR) {
    // The new object is referenced before the old one is released. If both are the same and this
    // was its last reference, the reverse order would destroy it before it is stored again.
    if (pActiveObject != NULL) pActiveObject->AddRef();
    if (m_pActiveObject != NULL) m_pActiveObject->Release();
    m_pActiveObject = pActiveObject;
    return S_OK;
}

// Reports the manager's paint window even when the control has a host window of its own, because
// this object represents the outer frame.
STDMETHODIMP CActiveXFrameWnd::GetWindow(HWND* phwnd) {
    if (phwnd == NULL) return E_POINTER;
    if (m_pOwner == NULL || m_pOwner->GetManager() == NULL) return E_UNEXPECTED;
    *phwnd = m_pOwner->GetManager()->GetPaintWindow();
    return S_OK;
}

STDMETHODIMP CActiveXFrameWnd::ContextSensitiveHelp(BOOL) { return S_OK; }

// ---------------------------------------------------------------- enumerator

CActiveXEnum::CActiveXEnum(IUnknown* pUnk) : m_dwRef(1), m_iPos(0), m_pUnk(pUnk) {
    // The enumerator holds its own reference, so the object outlives its site if a caller keeps
    // enumerating. A NULL object is allowed and gives an empty list.
    if (m_pUnk) m_pUnk->AddRef();
}

CActiveXEnum::~CActiveXEnum() {
    if (m_pUnk) m_pUnk->Release();
}

STDMETHODIMP_(ULONG) CActiveXEnum::AddRef() { return static_cast<ULONG>(::InterlockedIncrement(&m_dwRef)); }

STDMETHODIMP_(ULONG) CActiveXEnum::Release() {
    LONG n = ::InterlockedDecrement(&m_dwRef);
    if (n == 0) delete this;
    return static_cast<ULONG>(n);
}

STDMETHODIMP CActiveXEnum::QueryInterface(REFIID riid, LPVOID* ppvObject) {
    if (ppvObject == NULL) return E_POINTER;
    *ppvObject = NULL;
    if (riid == IID_IUnknown || riid == IID_IEnumUnknown) *ppvObject = static_cast<IEnumUnknown*>(this);
    if (*ppvObject == NULL) return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

// Yields at most one object. From the start, a request for 1 returns S_OK with one fetched; a
// request for 3 also fetches one but returns S_FALSE, since fewer came than were asked for. A
// request for 0 succeeds without moving the position.
STDMETHODIMP CActiveXEnum::Next(ULONG celt, IUnknown** rgelt, ULONG* pceltFetched) {
    if (pceltFetched != NULL) *pceltFetched = 0;
    if (rgelt == NULL) return E_POINTER;
    if (celt == 0) return S_OK;
    // The position advances before the test, so the first call sees 1 and passes, and the second
    // sees 2 and stops.
    if (++m_iPos > 1 || m_pUnk == NULL) return S_FALSE;
    *rgelt = m_pUnk;
    (*rgelt)->AddRef();
    if (pceltFetched != NULL) *pceltFetched = 1;
    return celt == 1 ? S_OK : S_FALSE;
}

// Position 1 means that the single object is used up and still counts as success. Skip(1) from the
// start returns S_OK and the following Next finds nothing; Skip(2) returns S_FALSE.
STDMETHODIMP CActiveXEnum::Skip(ULONG celt) {
    m_iPos += static_cast<LONG>(celt);
    return m_iPos <= 1 ? S_OK : S_FALSE;
}

STDMETHODIMP CActiveXEnum::Reset() {
    m_iPos = 0;
    return S_OK;
}

STDMETHODIMP CActiveXEnum::Clone(IEnumUnknown** ppenum) {
    if (ppenum == NULL) return E_POINTER;
    CActiveXEnum* p = new CActiveXEnum(m_pUnk);
    // The copy continues where this enumerator stands, not from the start. The constructor has
    // already taken its reference on the object.
    p->m_iPos = m_iPos;
    *ppenum = p;
    return S_OK;
}

// ---------------------------------------------------------------- host window

HWND CActiveXWnd::Init(CActiveXCtrl* pOwner, HWND hWndParent) {
    // The owner must be set before Create, because messages sent during creation are already
    // handled with it.
    m_pOwner = pOwner;
    UINT uStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    Create(hWndParent, L"UIActiveX", uStyle, 0L, 0, 0, 0, 0, NULL);
    return m_hWnd;
}

LPCWSTR CActiveXWnd::GetWindowClassName() const { return L"ActiveXWnd"; }

void CActiveXWnd::OnFinalMessage(HWND) {
    // The comparison keeps a window that was already replaced or let go from clearing the pointer
    // to its successor.
    if (m_pOwner != NULL && m_pOwner->m_pWindow == this) m_pOwner->m_pWindow = NULL;
    // Ends the object's life together with its native window, so nothing may touch it after
    // DestroyWindow returns.
    delete this;
}

LRESULT CActiveXWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    // Without an owner the window behaves like an ordinary one, which covers messages that arrive
    // when the site is gone.
    if (m_pOwner == NULL) return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
    switch (uMsg) {
    case WM_PAINT:
        // With a view object, nothing is drawn here. The BeginPaint and EndPaint pair still has to
        // run, since it marks the area as valid; otherwise Windows would send WM_PAINT again and
        // again.
        if (m_pOwner->m_pViewObject != NULL) {
            PAINTSTRUCT ps = {};
            ::BeginPaint(m_hWnd, &ps);
            ::EndPaint(m_hWnd, &ps);
            return 0;
        }
        break;
    case WM_ERASEBKGND:
        // Nonzero tells Windows that the background is done, which avoids a flash of erased area.
        if (m_pOwner->m_pViewObject != NULL) return 1;
        break;
    case WM_SETFOCUS:
        // Set before the verb runs, so that the control, if it asks GetFocus during its
        // activation, is told that it has the focus.
        m_pOwner->m_bFocused = true;
        // Asks for UI activation only if it is not yet in effect. OnUIActivate sets that flag, and
        // OnUIDeactivate clears it so that the next focus change asks again.
        if (!m_pOwner->m_bUIActivated && m_pOwner->m_pOwner != NULL && m_pOwner->m_pOwner->m_pUnk != NULL) {
            CActiveXUI* pUI = m_pOwner->m_pOwner;
            RECT rc = pUI->GetPos();
            pUI->m_pUnk->DoVerb(OLEIVERB_UIACTIVATE, NULL, static_cast<IOleClientSite*>(m_pOwner), 0,
                                pUI->GetManager() ? pUI->GetManager()->GetPaintWindow() : NULL, &rc);
        }
        break;
    case WM_KILLFOCUS:
        m_pOwner->m_bFocused = false;
        break;
    case WM_MOUSEACTIVATE: {
        CActiveXUI* pUI = m_pOwner->m_pOwner;
        if (pUI != NULL && pUI->m_pUnk != NULL) {
            DWORD dwMiscStatus = 0;
            pUI->m_pUnk->GetMiscStatus(DVASPECT_CONTENT, &dwMiscStatus);
            // A click activates the control in place unless it declares that it does not want
            // activation or is in place already. MA_ACTIVATE is returned in either case, so the
            // click itself is still delivered.
            if ((dwMiscStatus & OLEMISC_NOUIACTIVATE) == 0 && !m_pOwner->m_bInPlaceActive) {
                RECT rc = pUI->GetPos();
                pUI->m_pUnk->DoVerb(OLEIVERB_INPLACEACTIVATE, NULL, static_cast<IOleClientSite*>(m_pOwner), 0,
                                    pUI->GetManager() ? pUI->GetManager()->GetPaintWindow() : NULL, &rc);
            }
        }
        return MA_ACTIVATE;
    }
    default:
        break;
    }
    return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
}

// ---------------------------------------------------------------- site

CActiveXCtrl::CActiveXCtrl()
    : m_dwRef(1), m_pOwner(NULL), m_pFrame(NULL), m_pUnkSite(NULL), m_pViewObject(NULL), m_pInPlaceObject(NULL),
      m_pWindow(NULL), m_bCaptured(false), m_bFocused(false), m_bUIActivated(false), m_bInPlaceActive(false),
      m_bWindowless(true), m_bLocked(false) {}

CActiveXCtrl::~CActiveXCtrl() {
    if (m_pWindow != NULL) {
        // Detach comes before DestroyWindow because destruction sends further messages to the
        // window object, up to the final one in which it deletes itself. That is also why no
        // delete follows here.
        m_pWindow->Detach();
        if (::IsWindow(m_pWindow->GetHWND())) ::DestroyWindow(m_pWindow->GetHWND());
        m_pWindow = NULL;
    }
    if (m_pUnkSite != NULL) m_pUnkSite->Release();
    if (m_pViewObject != NULL) m_pViewObject->Release();
    if (m_pInPlaceObject != NULL) m_pInPlaceObject->Release();
    if (m_pFrame != NULL) m_pFrame->Release();
}

STDMETHODIMP_(ULONG) CActiveXCtrl::AddRef() { return static_cast<ULONG>(::InterlockedIncrement(&m_dwRef)); }

STDMETHODIMP_(ULONG) CActiveXCtrl::Release() {
    LONG n = ::InterlockedDecrement(&m_dwRef);
    if (n == 0) delete this;
    return static_cast<ULONG>(n);
}

// The site has several COM bases, so each id needs the cast to its own base; a wrong one would
// hand out the wrong function table. IUnknown is always answered through IOleClientSite, which
// gives COM the one fixed identity it requires.
STDMETHODIMP CActiveXCtrl::QueryInterface(REFIID riid, LPVOID* ppvObject) {
    if (ppvObject == NULL) return E_POINTER;
    *ppvObject = NULL;
    if (riid == IID_IUnknown || riid == IID_IOleClientSite) *ppvObject = static_cast<IOleClientSite*>(this);
    else if (riid == IID_IOleInPlaceSiteWindowless || riid == IID_IOleInPlaceSiteEx || riid == IID_IOleInPlaceSite ||
             riid == IID_IOleWindow)
        *ppvObject = static_cast<IOleInPlaceSiteWindowless*>(this);
    else if (riid == IID_IOleControlSite) *ppvObject = static_cast<IOleControlSite*>(this);
    else if (riid == IID_IOleContainer || riid == IID_IParseDisplayName)
        *ppvObject = static_cast<IOleContainer*>(this);
    else if (riid == IID_IObjectWithSite) *ppvObject = static_cast<IObjectWithSite*>(this);
    if (*ppvObject == NULL) return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

STDMETHODIMP CActiveXCtrl::SetSite(IUnknown* pUnkSite) {
    if (m_pUnkSite != NULL) {
        m_pUnkSite->Release();
        m_pUnkSite = NULL;
    }
    if (pUnkSite != NULL) {
        m_pUnkSite = pUnkSite;
        m_pUnkSite->AddRef();
    }
    return S_OK;
}

STDMETHODIMP CActiveXCtrl::GetSite(REFIID riid, LPVOID* ppvSite) {
    if (ppvSite == NULL) return E_POINTER;
    *ppvSite = NULL;
    if (m_pUnkSite == NULL) return E_FAIL;
    // QueryInterface takes the reference for the caller, who must release the result.
    return m_pUnkSite->QueryInterface(riid, ppvSite);
}

STDMETHODIMP CActiveXCtrl::SaveObject() { return E_NOTIMPL; }

STDMETHODIMP CActiveXCtrl::GetMoniker(DWORD, DWORD, IMoniker** ppmk) {
    if (ppmk != NULL) *ppmk = NULL;
    return E_NOTIMPL;
}

STDMETHODIMP CActiveXCtrl::GetContainer(IOleContainer** ppContainer) {
    if (ppContainer == NULL) return E_POINTER;
    *ppContainer = NULL;
    if (m_pOwner == NULL) return E_UNEXPECTED;
    // The site is its own container. Going through QueryInterface adds the reference that the
    // caller later releases.
    return QueryInterface(IID_IOleContainer, reinterpret_cast<LPVOID*>(ppContainer));
}

STDMETHODIMP CActiveXCtrl::ShowObject() {
    if (m_pOwner == NULL) return E_UNEXPECTED;
    HDC hDC = NULL;
    // Both tests are needed: GetDC returns S_OK even when Windows supplied no device context.
    if (FAILED(GetDC(NULL, 0, &hDC)) || hDC == NULL) return E_FAIL;
    if (m_pViewObject != NULL) {
        RECT rc = m_pOwner->GetPos();
        RECTL rcl = {rc.left, rc.top, rc.right, rc.bottom};
        // Draws straight to the paint window at the item's own position, outside any WM_PAINT
        // cycle.
        m_pViewObject->Draw(DVASPECT_CONTENT, -1, NULL, NULL, NULL, hDC, &rcl, &rcl, NULL, 0);
    }
    ReleaseDC(hDC);
    return S_OK;
}

STDMETHODIMP CActiveXCtrl::OnShowWindow(BOOL) { return E_NOTIMPL; }
STDMETHODIMP CActiveXCtrl::RequestNewObjectLayout() { return E_NOTIMPL; }

STDMETHODIMP CActiveXCtrl::CanWindowlessActivate() { return S_OK; }

STDMETHODIMP CActiveXCtrl::GetCapture() {
    if (m_pOwner == NULL) return E_UNEXPECTED;
    // Answers from the flag last set by SetCapture, not from Windows, so a capture lost by other
    // means still reads as held.
    return m_bCaptured ? S_OK : S_FALSE;
}

STDMETHODIMP CActiveXCtrl::SetCapture(BOOL fCapture) {
    if (m_pOwner == NULL || m_pOwner->GetManager() == NULL) return E_UNEXPECTED;
    m_bCaptured = fCapture != FALSE;
    // The paint window captures the mouse on the control's behalf, since a windowless control has
    // no handle to capture with.
    if (m_bCaptured) ::SetCapture(m_pOwner->GetManager()->GetPaintWindow());
    else ::ReleaseCapture();
    return S_OK;
}

STDMETHODIMP CActiveXCtrl::GetFocus() {
    if (m_pOwner == NULL) return E_UNEXPECTED;
    return m_bFocused ? S_OK : S_FALSE;
}

STDMETHODIMP CActiveXCtrl::SetFocus(BOOL fFocus) {
    if (m_pOwner == NULL) return E_UNEXPECTED;
    // The item takes the focus first and the flag is stored last, so the value asked for by the
    // control wins over changes made on the way. Giving up the focus only clears the flag.
    if (fFocus) m_pOwner->SetFocus();
    m_bFocused = fFocus != FALSE;
    return S_OK;
}

// Gives the item's rectangle in the coordinates the control works in. Windowless, these are the
// paint window's. With a host window they start at its own corner: an item at (10, 20, 110, 70)
// becomes (0, 0, 100, 50). The owner must not be NULL.
RECT CActiveXCtrl::ItemRectForObject() const {
    RECT rc = m_pOwner->GetPos();
    if (!m_bWindowless) ::OffsetRect(&rc, -rc.left, -rc.top);
    return rc;
}

STDMETHODIMP CActiveXCtrl::GetDC(LPCRECT, DWORD grfFlags, HDC* phDC) {
    if (phDC == NULL) return E_POINTER;
    *phDC = NULL;
    if (m_pOwner == NULL || m_pOwner->GetManager() == NULL) return E_UNEXPECTED;
    *phDC = ::GetDC(m_pOwner->GetManager()->GetPaintWindow());
    // The background is filled only on request. COLOR_WINDOW + 1 is the Win32 convention for
    // passing a system colour in place of a brush, so there is no brush to delete.
    if ((grfFlags & OLEDC_PAINTBKGND) != 0 && *phDC != NULL) {
        RECT rc = ItemRectForObject();
        ::FillRect(*phDC, &rc, reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1)));
    }
    return S_OK;
}

STDMETHODIMP CActiveXCtrl::ReleaseDC(HDC hDC) {
    // Must find the same paint window as GetDC did, because Windows wants a device context
    // returned with the window it came from.
    if (m_pOwner == NULL || m_pOwner->GetManager() == NULL) return E_UNEXPECTED;
    ::ReleaseDC(m_pOwner->GetManager()->GetPaintWindow(), hDC);
    return S_OK;
}

STDMETHODIMP CActiveXCtrl::InvalidateRect(LPCRECT pRect, BOOL fErase) {
    if (m_pOwner == NULL || m_pOwner->GetManager() == NULL) return E_UNEXPECTED;
    HWND hWnd = m_pOwner->GetManager()->GetPaintWindow();
    if (hWnd == NULL) return E_FAIL;
    // A NULL rectangle is passed on and invalidates the whole client area of the paint window.
    return ::InvalidateRect(hWnd, pRect, fErase) ? S_OK : E_FAIL;
}

STDMETHODIMP CActiveXCtrl::InvalidateRgn(HRGN hRGN, BOOL fErase) {
    if (m_pOwner == NULL || m_pOwner->GetManager() == NULL) return E_UNEXPECTED;
    return ::InvalidateRgn(m_pOwner->GetManager()->GetPaintWindow(), hRGN, fErase) ? S_OK : E_FAIL;
}

STDMETHODIMP CActiveXCtrl::ScrollRect(INT, INT, LPCRECT, LPCRECT) { return S_OK; }
STDMETHODIMP CActiveXCtrl::AdjustRect(LPRECT) { return S_OK; }

// Goes directly to the Windows default procedure, so the paint window's own handler is not entered
// again for a message it may have passed to the control.
STDMETHODIMP CActiveXCtrl::OnDefWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* plResult) {
    if (m_pOwner == NULL || m_pOwner->GetManager() == NULL) return E_UNEXPECTED;
    if (plResult == NULL) return E_POINTER;
    *plResult = ::DefWindowProcW(m_pOwner->GetManager()->GetPaintWindow(), msg, wParam, lParam);
    return S_OK;
}

HRESULT CActiveXCtrl::CreateActiveXWnd() {
    // An existing host is kept, which lets GetWindow and activation both call this in either order
    // without making a second window.
    if (m_pWindow != NULL) return S_OK;
    if (m_pOwner == NULL || m_pOwner->GetManager() == NULL) return E_UNEXPECTED;
    m_pWindow = new CActiveXWnd;
    m_pOwner->m_hwndHost = m_pWindow->Init(this, m_pOwner->GetManager()->GetPaintWindow());
    if (m_pOwner->m_hwndHost == NULL) {
        delete m_pWindow;
        // Back to NULL, since this pointer marks that a host exists; a later call can then try
        // again.
        m_pWindow = NULL;
        return E_FAIL;
    }
    return S_OK;
}

STDMETHODIMP CActiveXCtrl::OnInPlaceActivateEx(BOOL* pfNoRedraw, DWORD dwFlags) {
    if (m_pOwner == NULL) return E_UNEXPECTED;
    if (m_pOwner->m_pUnk == NULL) return E_UNEXPECTED;
    ::OleLockRunning(m_pOwner->m_pUnk, TRUE, FALSE);
    HRESULT hr = E_FAIL;
    if ((dwFlags & ACTIVATE_WINDOWLESS) != 0) {
        // The mode has to be stored before ItemRectForObject is called below, as it decides
        // between the two coordinate systems.
        m_bWindowless = true;
        IOleInPlaceObjectWindowless* pWindowless = NULL;
        hr = m_pOwner->m_pUnk->QueryInterface(IID_IOleInPlaceObjectWindowless,
                                              reinterpret_cast<LPVOID*>(&pWindowless));
        if (SUCCEEDED(hr)) {
            if (m_pInPlaceObject != NULL) m_pInPlaceObject->Release();
            // The reference from QueryInterface moves into the member, so no AddRef is needed. The
            // windowless interface derives from IOleInPlaceObject and fits the same pointer.
            m_pInPlaceObject = pWindowless;
            // A windowless control receives no messages from Windows itself, so its owner is
            // registered to see those of the paint window.
            if (m_pOwner->GetManager() != NULL) m_pOwner->GetManager()->AddMessageFilter(m_pOwner);
        }
    } else {
        m_bWindowless = false;
        // The host must exist before the control is positioned. If it cannot be made, the query is
        // skipped and the failure code is what the caller gets.
        hr = CreateActiveXWnd();
        if (SUCCEEDED(hr)) {
            IOleInPlaceObject* pInPlace = NULL;
            hr = m_pOwner->m_pUnk->QueryInterface(IID_IOleInPlaceObject, reinterpret_cast<LPVOID*>(&pInPlace));
            if (SUCCEEDED(hr)) {
                if (m_pInPlaceObject != NULL) m_pInPlaceObject->Release();
                m_pInPlaceObject = pInPlace;
            }
        }
    }
    if (m_pInPlaceObject != NULL) {
        RECT rc = ItemRectForObject();
        // Position and clip are the same rectangle, so the control is not clipped further than its
        // own area.
        m_pInPlaceObject->SetObjectRects(&rc, &rc);
    }
    // Follows the outcome of the chosen branch. WM_MOUSEACTIVATE reads it, so a failed attempt can
    // be repeated by the next click.
    m_bInPlaceActive = SUCCEEDED(hr);
    if (pfNoRedraw != NULL) *pfNoRedraw = FALSE;
    return hr;
}

STDMETHODIMP CActiveXCtrl::OnInPlaceDeactivateEx(BOOL) {
    m_bInPlaceActive = false;
    if (m_pInPlaceObject != NULL) {
        m_pInPlaceObject->Release();
        m_pInPlaceObject = NULL;
    }
    if (m_pWindow != NULL) {
        CActiveXWnd* pWindow = m_pWindow;
        // The member is cleared before the window is destroyed. Destruction runs OnFinalMessage,
        // which deletes the window object, so only the local copy is used from here on.
        m_pWindow = NULL;
        pWindow->Detach();
        if (::IsWindow(pWindow->GetHWND())) ::DestroyWindow(pWindow->GetHWND());
        if (m_pOwner != NULL) m_pOwner->m_hwndHost = NULL;
    }
    return S_OK;
}

STDMETHODIMP CActiveXCtrl::RequestUIActivate() { return S_OK; }
STDMETHODIMP CActiveXCtrl::CanInPlaceActivate() { return S_OK; }
// The older entry point carries no flags, and zero lacks ACTIVATE_WINDOWLESS, so this way always
// leads to a host window.
STDMETHODIMP CActiveXCtrl::OnInPlaceActivate() { return OnInPlaceActivateEx(NULL, 0); }

STDMETHODIMP CActiveXCtrl::OnUIActivate() {
    m_bUIActivated = true;
    return S_OK;
}

STDMETHODIMP CActiveXCtrl::GetWindowContext(IOleInPlaceFrame** ppFrame, IOleInPlaceUIWindow** ppDoc,
                                            LPRECT lprcPosRect, LPRECT lprcClipRect,
                                            LPOLEINPLACEFRAMEINFO lpFrameInfo) {
    if (ppFrame == NULL || ppDoc == NULL || lprcPosRect == NULL || lprcClipRect == NULL) return E_POINTER;
    *ppFrame = NULL;
    *ppDoc = NULL;
    if (m_pOwner == NULL || m_pOwner->GetManager() == NULL) return E_UNEXPECTED;
    if (m_pFrame != NULL) m_pFrame->Release();
    // Each call makes a new frame object with a count of one, held by the member. The AddRef
    // raises it to two, and the second reference belongs to the caller. An earlier frame loses
    // just the site's reference and lives on if a control still holds it.
    m_pFrame = new CActiveXFrameWnd(m_pOwner);
    m_pFrame->AddRef();
    *ppFrame = m_pFrame;
    RECT rc = ItemRectForObject();
    *lprcPosRect = rc;
    *lprcClipRect = rc;
    if (lpFrameInfo != NULL) {
        // No accelerators of ours for the control to share.
        lpFrameInfo->cb = sizeof(OLEINPLACEFRAMEINFO);
        lpFrameInfo->fMDIApp = FALSE;
        lpFrameInfo->hwndFrame = m_pOwner->GetManager()->GetPaintWindow();
        lpFrameInfo->haccel = NULL;
        lpFrameInfo->cAccelEntries = 0;
    }
    return S_OK;
}

STDMETHODIMP CActiveXCtrl::Scroll(SIZE) { return E_NOTIMPL; }

STDMETHODIMP CActiveXCtrl::OnUIDeactivate(BOOL) {
    m_bUIActivated = false;
    return S_OK;
}

STDMETHODIMP CActiveXCtrl::OnInPlaceDeactivate() { return OnInPlaceDeactivateEx(TRUE); }
STDMETHODIMP CActiveXCtrl::DiscardUndoState() { return E_NOTIMPL; }
STDMETHODIMP CActiveXCtrl::DeactivateAndUndo() { return E_NOTIMPL; }
STDMETHODIMP CActiveXCtrl::OnPosRectChange(LPCRECT) { return E_NOTIMPL; }

STDMETHODIMP CActiveXCtrl::GetWindow(HWND* phwnd) {
    if (phwnd == NULL) return E_POINTER;
    *phwnd = NULL;
    if (m_pOwner == NULL) return E_UNEXPECTED;
    // A windowed control may ask for its window before activation has made one, so it is created
    // on demand. If that fails, the paint window is reported instead, and the call fails only if
    // that is missing too.
    if (!m_bWindowless && m_pOwner->m_hwndHost == NULL) CreateActiveXWnd();
    *phwnd = m_bWindowless || m_pOwner->m_hwndHost == NULL
                 ? (m_pOwner->GetManager() ? m_pOwner->GetManager()->GetPaintWindow() : NULL)
                 : m_pOwner->m_hwndHost;
    return *phwnd != NULL ? S_OK : E_FAIL;
}

STDMETHODIMP CActiveXCtrl::ContextSensitiveHelp(BOOL) { return S_OK; }
STDMETHODIMP CActiveXCtrl::OnControlInfoChanged() { return S_OK; }
STDMETHODIMP CActiveXCtrl::LockInPlaceActive(BOOL) { return S_OK; }

STDMETHODIMP CActiveXCtrl::GetExtendedControl(IDispatch** ppDisp) {
    if (ppDisp == NULL) return E_POINTER;
    *ppDisp = NULL;
    if (m_pOwner == NULL || m_pOwner->m_pUnk == NULL) return E_UNEXPECTED;
    // Returns the control's own IDispatch; the site adds no wrapper with properties of its own.
    return m_pOwner->m_pUnk->QueryInterface(IID_IDispatch, reinterpret_cast<LPVOID*>(ppDisp));
}

STDMETHODIMP CActiveXCtrl::TransformCoords(POINTL*, POINTF*, DWORD) { return S_OK; }
// S_FALSE tells the control that the key was not used here and remains its own to process.
STDMETHODIMP CActiveXCtrl::TranslateAccelerator(MSG*, DWORD) { return S_FALSE; }
STDMETHODIMP CActiveXCtrl::OnFocus(BOOL) { return S_OK; }
STDMETHODIMP CActiveXCtrl::ShowPropertyFrame() { return E_NOTIMPL; }

STDMETHODIMP CActiveXCtrl::EnumObjects(DWORD, IEnumUnknown** ppenum) {
    if (ppenum == NULL) return E_POINTER;
    *ppenum = NULL;
    if (m_pOwner == NULL) return E_UNEXPECTED;
    *ppenum = new CActiveXEnum(m_pOwner->m_pUnk);
    return S_OK;
}

STDMETHODIMP CActiveXCtrl::LockContainer(BOOL fLock) {
    // Records the last request only; locks are not counted, so one unlock ends several locks.
    m_bLocked = fLock != FALSE;
    return S_OK;
}

STDMETHODIMP CActiveXCtrl::ParseDisplayName(IBindCtx*, LPOLESTR, ULONG*, IMoniker**) { return E_NOTIMPL; }

}  // namespace LumoraCore
