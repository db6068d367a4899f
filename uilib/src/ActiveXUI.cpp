/*
 * Hosts a COM control inside a layout element. A class id or ProgID fills m_clsid, and creation
 * waits for the next SetPos unless the delay is switched off. DoCreateControl takes the object
 * from a module in the program's folder or from COM, gives it a CActiveXCtrl as its site and
 * activates it in place. From then on SetPos passes on the size, DoPaint draws windowless controls
 * and MessageHandler forwards input. ReleaseControl undoes all this before a new creation, after a
 * failed initialisation or activation, and in the destructor.
 */
#include "ActiveXUI.h"
#include "ActiveXCtrl.h"
#include "AttributeParse.h"
#include "LumoraLogPrint.h"
#include "PaintManagerUI.h"
#include <wchar.h>

namespace LumoraCore {

namespace {

CStdString ClassText(REFCLSID clsid) {
    // The text form of a GUID takes 38 characters and a terminator, so 64 is ample.
    WCHAR sz[64] = {};
    ::StringFromGUID2(clsid, sz, 64);
    return CStdString(sz);
}

// A control module is loaded only from the program's own folder: a bare file
// name, or a full local path into that folder. Search paths and shares are
// never asked, so a layout cannot make the program run a foreign library.
bool ResolveModulePath(LPCWSTR pstrName, CStdString& sPath) {
    if (pstrName == NULL || *pstrName == L'\0') return false;
    WCHAR szExe[MAX_PATH] = {};
    DWORD n = ::GetModuleFileNameW(NULL, szExe, MAX_PATH);
    // A result of MAX_PATH means the path was cut off, and a cut path would give the wrong folder.
    if (n == 0 || n >= MAX_PATH) return false;
    WCHAR* pSlash = wcsrchr(szExe, L'\\');
    if (pSlash == NULL) return false;
    pSlash[1] = L'\0';
    CStdString sFolder = szExe;
    // A colon counts as well, because a name such as C:x.ocx has no slash but still names a place.
    bool bHasFolder = wcschr(pstrName, L'\\') != NULL || wcschr(pstrName, L'/') != NULL ||
                      wcschr(pstrName, L':') != NULL;
    CStdString sCandidate = bHasFolder ? CStdString(pstrName) : sFolder + pstrName;
    WCHAR szFull[MAX_PATH] = {};
    // Relative parts are folded here, before the folder is compared: C:\App\..\Other\x.dll becomes
    // C:\Other\x.dll and then fails the comparison. If the buffer is too small the call returns
    // the size it needs, which the next test turns away.
    DWORD m = ::GetFullPathNameW(sCandidate, MAX_PATH, szFull, NULL);
    if (m == 0 || m >= MAX_PATH) return false;
    // Two leading backslashes mark a network share or a device path.
    if (szFull[0] == L'\\' && szFull[1] == L'\\') return false;
    WCHAR* pLast = wcsrchr(szFull, L'\\');
    if (pLast == NULL || pLast[1] == L'\0') return false;
    CStdString sDir(szFull, static_cast<int>(pLast - szFull + 1));
    if (_wcsicmp(sDir, sFolder) != 0) return false;
    if (::GetFileAttributesW(szFull) == INVALID_FILE_ATTRIBUTES) return false;
    sPath = szFull;
    return true;
}

}  // namespace

CActiveXUI::CActiveXUI()
    : m_clsid(IID_NULL), m_bCreated(false), m_bDelayCreate(true), m_pUnk(NULL), m_pControl(NULL), m_hwndHost(NULL),
      m_hModule(NULL) {}

CActiveXUI::~CActiveXUI() { ReleaseControl(); }

LPCWSTR CActiveXUI::GetClass() const { return L"ActiveXUI"; }

LPVOID CActiveXUI::GetInterface(LPCWSTR pstrName) {
    if (wcscmp(pstrName, L"ActiveX") == 0) return static_cast<CActiveXUI*>(this);
    return CControlUI::GetInterface(pstrName);
}

HWND CActiveXUI::GetHostWindow() const { return m_hwndHost; }
bool CActiveXUI::IsDelayCreate() const { return m_bDelayCreate; }

// Switching the delay off creates a control that is already chosen but still pending. With no
// class chosen yet, the flag alone makes the next CreateControl build it at once.
void CActiveXUI::SetDelayCreate(bool bDelayCreate) {
    if (m_bDelayCreate == bDelayCreate) return;
    if (!bDelayCreate && !m_bCreated && m_clsid != IID_NULL) DoCreateControl();
    m_bDelayCreate = bDelayCreate;
}

bool CActiveXUI::CreateControl(LPCWSTR pstrCLSID) {
    CLSID clsid = IID_NULL;
    if (pstrCLSID == NULL || *pstrCLSID == L'\0') return false;
    WCHAR szCLSID[100] = {};
    // At most 99 characters are copied, and the zeroed last element ends the text even when a
    // longer name is cut.
    wcsncpy(szCLSID, pstrCLSID, 99);
    // An opening brace marks the text form of a class id, and anything else is looked up as a
    // ProgID.
    HRESULT hr = (szCLSID[0] == L'{') ? ::CLSIDFromString(szCLSID, &clsid) : ::CLSIDFromProgID(szCLSID, &clsid);
    if (FAILED(hr) || clsid == IID_NULL) {
        CLumoraLogPrint::Log(L"[CActiveXUI::CreateControl]unknown control %s, hr=0x%08x", szCLSID,
                             static_cast<unsigned>(hr));
        return false;
    }
    return CreateControl(clsid);
}

// Returning true means the class was accepted, not that an object exists, since the result of
// DoCreateControl is not passed on. With the delay on, clearing m_bCreated makes the next SetPos
// build the control, and a previous control stays alive until then.
bool CActiveXUI::CreateControl(const CLSID clsid) {
    if (clsid == IID_NULL) return false;
    m_clsid = clsid;
    m_bCreated = false;
    if (!m_bDelayCreate) DoCreateControl();
    return true;
}

HRESULT CActiveXUI::GetControl(const IID iid, LPVOID* ppRet) {
    if (ppRet == NULL) return E_POINTER;
    *ppRet = NULL;
    // E_PENDING tells the caller that no object exists at present, for instance while creation is
    // still delayed.
    if (m_pUnk == NULL) return E_PENDING;
    return m_pUnk->QueryInterface(iid, ppRet);
}

CLSID CActiveXUI::GetClisd() const { return m_clsid; }
CStdString CActiveXUI::GetModuleName() const { return m_sModuleName; }
void CActiveXUI::SetModuleName(LPCWSTR pstrText) { m_sModuleName = pstrText; }

void CActiveXUI::SetVisible(bool bVisible) {
    CControlUI::SetVisible(bVisible);
    // The window follows what IsVisible() reports after the base call, not bVisible itself. A
    // windowless control is part of the element's own painting, so there is no window to switch.
    if (m_hwndHost != NULL && m_pControl != NULL && !m_pControl->m_bWindowless) ::ShowWindow(m_hwndHost, IsVisible() ? SW_SHOW : SW_HIDE);
}

void CActiveXUI::SetInternVisible(bool bVisible) {
    CControlUI::SetInternVisible(bVisible);
    if (m_hwndHost != NULL && m_pControl != NULL && !m_pControl->m_bWindowless) ::ShowWindow(m_hwndHost, IsVisible() ? SW_SHOW : SW_HIDE);
}

void CActiveXUI::SetPos(RECT rc) {
    CControlUI::SetPos(rc);
    // Delayed creation happens here, after the base call, because activation passes m_rcItem to
    // the control.
    if (!m_bCreated && m_clsid != IID_NULL) DoCreateControl();
    if (m_pUnk == NULL || m_pControl == NULL) return;
    SIZEL hmSize = {0, 0};
    HDC hdc = ::GetDC(NULL);
    int cxPerInch = ::GetDeviceCaps(hdc, LOGPIXELSX), cyPerInch = ::GetDeviceCaps(hdc, LOGPIXELSY);
    ::ReleaseDC(NULL, hdc);
    // MulDiv fails on a zero divisor, so an unusable reading falls back to 96 dots per inch.
    if (cxPerInch <= 0) cxPerInch = 96;
    if (cyPerInch <= 0) cyPerInch = 96;
    // OLE extents are in HIMETRIC units, 2540 to the inch. At 96 dots per inch a width of 200
    // pixels gives 200 * 2540 / 96, rounded to 5292.
    hmSize.cx = ::MulDiv(m_rcItem.right - m_rcItem.left, 2540, cxPerInch);
    hmSize.cy = ::MulDiv(m_rcItem.bottom - m_rcItem.top, 2540, cyPerInch);
    m_pUnk->SetExtent(DVASPECT_CONTENT, &hmSize);
    if (m_pControl->m_pInPlaceObject != NULL) {
        RECT rcItem = m_rcItem;
        // A windowed control is placed relative to its host window, so (20,30,220,130) becomes
        // (0,0,200,100) while the host window itself moves to (20,30). A windowless one keeps the
        // coordinates of the paint window.
        if (!m_pControl->m_bWindowless) ::OffsetRect(&rcItem, -rcItem.left, -rcItem.top);
        m_pControl->m_pInPlaceObject->SetObjectRects(&rcItem, &rcItem);
    }
    if (!m_pControl->m_bWindowless && m_hwndHost != NULL) {
        ::MoveWindow(m_hwndHost, m_rcItem.left, m_rcItem.top, m_rcItem.right - m_rcItem.left,
                     m_rcItem.bottom - m_rcItem.top, TRUE);
    }
}

void CActiveXUI::DoPaint(HDC hDC, const RECT& rcPaint) {
    RECT rcTemp = {};
    if (!::IntersectRect(&rcTemp, &rcPaint, &m_rcItem)) return;
    // Only windowless controls are drawn here, as a windowed one paints in its own window.
    if (m_pControl != NULL && m_pControl->m_bWindowless && m_pControl->m_pViewObject != NULL) {
        RECTL rcl = {m_rcItem.left, m_rcItem.top, m_rcItem.right, m_rcItem.bottom};
        m_pControl->m_pViewObject->Draw(DVASPECT_CONTENT, -1, NULL, NULL, NULL, hDC, &rcl, &rcl, NULL, 0);
    }
}

// The order of attributes matters: once the delay is off, clsid creates the control at once, so
// modulename has to come before it. DoCreateControl reads the module name only at that moment.
void CActiveXUI::SetAttribute(LPCWSTR pstrName, LPCWSTR pstrValue) {
    if (wcscmp(pstrName, L"clsid") == 0) CreateControl(pstrValue);
    else if (wcscmp(pstrName, L"modulename") == 0) SetModuleName(pstrValue);
    else if (wcscmp(pstrName, L"delaycreate") == 0) SetDelayCreate(AttributeParse::IsTrue(pstrValue));
    else CControlUI::SetAttribute(pstrName, pstrValue);
}

// Offers a window message to the windowless object. Every early return leaves bHandled untouched,
// so the message goes on as if the control were not there.
LRESULT CActiveXUI::MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) {
    if (m_pControl == NULL) return 0;
    if (!m_pControl->m_bInPlaceActive) return 0;
    if (m_pControl->m_pInPlaceObject == NULL) return 0;
    // WM_MOUSEFIRST + 13 is WM_XBUTTONDBLCLK, so the range takes in the wheel and the extra
    // buttons but not the horizontal wheel.
    if (!IsMouseEnabled() && uMsg >= WM_MOUSEFIRST && uMsg <= WM_MOUSEFIRST + 13) return 0;
    bool bWasHandled = true;
    if ((uMsg >= WM_MOUSEFIRST && uMsg <= WM_MOUSEFIRST + 13) || uMsg == WM_SETCURSOR) {
        // Mouse input reaches the control only over the part it claims.
        if (!m_pControl->m_bCaptured) {
            if (m_pControl->m_pViewObject == NULL) return 0;
            IViewObjectEx* pViewEx = NULL;
            if (FAILED(m_pControl->m_pViewObject->QueryInterface(IID_IViewObjectEx,
                                                                 reinterpret_cast<LPVOID*>(&pViewEx))))
                return 0;
            DWORD dwHitResult = HITRESULT_OUTSIDE;
            // The casts to short keep negative coordinates: a low word of 0xFFF6 is -10, not
            // 65526.
            POINT pt = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
            // WM_SETCURSOR carries a hit code and a message number in lParam instead of a point,
            // so the position is asked for and converted to the paint window.
            if (uMsg == WM_SETCURSOR) {
                ::GetCursorPos(&pt);
                if (GetManager() != NULL) ::ScreenToClient(GetManager()->GetPaintWindow(), &pt);
            }
            pViewEx->QueryHitPoint(DVASPECT_CONTENT, &m_rcItem, pt, 0, &dwHitResult);
            pViewEx->Release();
            if (dwHitResult != HITRESULT_HIT) return 0;
        }
        // The control sees the message, but it stays unhandled so that the usual cursor processing
        // still runs.
        if (uMsg == WM_SETCURSOR) bWasHandled = false;
    } else if (uMsg >= WM_KEYFIRST && uMsg <= WM_KEYLAST) {
        if (!m_pControl->m_bFocused) return 0;
    } else if (uMsg == WM_HELP || uMsg == WM_CONTEXTMENU) {
        bWasHandled = false;
    } else {
        return 0;
    }
    LRESULT lResult = 0;
    IOleInPlaceObjectWindowless* pWindowless = static_cast<IOleInPlaceObjectWindowless*>(m_pControl->m_pInPlaceObject);
    HRESULT hr = pWindowless->OnWindowMessage(uMsg, wParam, lParam, &lResult);
    // Only S_OK means that the control dealt with the message. S_FALSE, also a success code,
    // leaves bHandled as it was.
    if (hr == S_OK) bHandled = bWasHandled;
    return lResult;
}

// Asks the module's own class factory for the object, so the class needs no registration. The
// caller receives one reference, and m_hModule keeps the library loaded until ReleaseControl.
IOleObject* CActiveXUI::CreateFromModule() {
    CStdString sPath;
    if (!ResolveModulePath(m_sModuleName, sPath)) {
        CLumoraLogPrint::Log(L"[CActiveXUI::DoCreateControl]module %s refused: only the program's folder",
                             m_sModuleName.GetData());
        return NULL;
    }
    // With a full path this flag makes the search for the module's own dependencies start in the
    // module's folder.
    HMODULE hModule = ::LoadLibraryExW(sPath, NULL, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (hModule == NULL) return NULL;
    typedef HRESULT(STDAPICALLTYPE * DllGetClassObjectFunc)(REFCLSID, REFIID, LPVOID*);
    DllGetClassObjectFunc pfnGetClassObject =
        reinterpret_cast<DllGetClassObjectFunc>(::GetProcAddress(hModule, "DllGetClassObject"));
    IOleObject* pObject = NULL;
    if (pfnGetClassObject != NULL) {
        IClassFactory* pFactory = NULL;
        if (SUCCEEDED(pfnGetClassObject(m_clsid, IID_IClassFactory, reinterpret_cast<LPVOID*>(&pFactory))) &&
            pFactory != NULL) {
            pFactory->CreateInstance(NULL, IID_IOleObject, reinterpret_cast<LPVOID*>(&pObject));
            pFactory->Release();
        }
    }
    // The library must stay loaded while the object lives, because the object's code is inside it.
    // Without an object there is nothing to keep it for.
    if (pObject == NULL) ::FreeLibrary(hModule);
    else m_hModule = hModule;
    return pObject;
}

bool CActiveXUI::DoCreateControl() {
    ReleaseControl();
    // Set before the attempt, so a control that cannot be created is not tried again at every
    // SetPos. CreateControl clears it for a new try.
    m_bCreated = true;
    IOleControl* pOleControl = NULL;
    HRESULT hr = E_FAIL;
    if (!m_sModuleName.IsEmpty()) {
        IOleObject* pObject = CreateFromModule();
        if (pObject != NULL) {
            hr = pObject->QueryInterface(IID_IOleControl, reinterpret_cast<LPVOID*>(&pOleControl));
            pObject->Release();
        }
    }
    // hr starts as E_FAIL, so an empty module name leads straight to the registered class.
    if (FAILED(hr)) {
        hr = ::CoCreateInstance(m_clsid, NULL, CLSCTX_ALL, IID_IOleControl, reinterpret_cast<LPVOID*>(&pOleControl));
    }
    if (FAILED(hr) || pOleControl == NULL) {
        CLumoraLogPrint::Log(L"[CActiveXUI::DoCreateControl]cannot create %s, hr=0x%08x", ClassText(m_clsid).GetData(),
                             static_cast<unsigned>(hr));
        return false;
    }
    // Despite its name, m_pUnk holds the IOleObject interface. It carries the one reference kept
    // here, so pOleControl can be released.
    pOleControl->QueryInterface(IID_IOleObject, reinterpret_cast<LPVOID*>(&m_pUnk));
    pOleControl->Release();
    if (m_pUnk == NULL) {
        CLumoraLogPrint::Log(L"[CActiveXUI::DoCreateControl]%s is no OLE object", ClassText(m_clsid).GetData());
        return false;
    }
    m_pControl = new CActiveXCtrl;
    // The owner is set before SetClientSite, since the control may call its site during that very
    // call.
    m_pControl->m_pOwner = this;

    DWORD dwMiscStatus = 0;
    m_pUnk->GetMiscStatus(DVASPECT_CONTENT, &dwMiscStatus);
    IOleClientSite* pOleClientSite = static_cast<IOleClientSite*>(m_pControl);
    // Some controls need their site before InitNew, and they say so with this flag. The others
    // receive it after initialising, so each control gets it once.
    if ((dwMiscStatus & OLEMISC_SETCLIENTSITEFIRST) != 0) m_pUnk->SetClientSite(pOleClientSite);
    IPersistStreamInit* pPersistStreamInit = NULL;
    hr = m_pUnk->QueryInterface(IID_IPersistStreamInit, reinterpret_cast<LPVOID*>(&pPersistStreamInit));
    if (SUCCEEDED(hr) && pPersistStreamInit != NULL) {
        hr = pPersistStreamInit->InitNew();
        pPersistStreamInit->Release();
    }
    if (FAILED(hr)) {
        CLumoraLogPrint::Log(L"[CActiveXUI::DoCreateControl]%s did not initialise, hr=0x%08x",
                             ClassText(m_clsid).GetData(), static_cast<unsigned>(hr));
        ReleaseControl();
        return false;
    }
    if ((dwMiscStatus & OLEMISC_SETCLIENTSITEFIRST) == 0) m_pUnk->SetClientSite(pOleClientSite);

    // The interfaces are tried from richest to plainest, and each extends the next, so one
    // IViewObject pointer can hold any of them. MessageHandler asks for IViewObjectEx again when
    // it needs a hit test.
    hr = m_pUnk->QueryInterface(IID_IViewObjectEx, reinterpret_cast<LPVOID*>(&m_pControl->m_pViewObject));
    if (FAILED(hr))
        hr = m_pUnk->QueryInterface(IID_IViewObject2, reinterpret_cast<LPVOID*>(&m_pControl->m_pViewObject));
    if (FAILED(hr))
        hr = m_pUnk->QueryInterface(IID_IViewObject, reinterpret_cast<LPVOID*>(&m_pControl->m_pViewObject));
    m_pUnk->SetHostNames(OLESTR("UIActiveX"), NULL);
    // Sent before activation, at a point where GetControl already answers, so a listener can reach
    // the object before it is activated.
    if (m_pManager != NULL) m_pManager->SendNotify(this, L"showactivex", 0, 0, false);

    hr = S_OK;
    // A control that is invisible at run time is not activated, and the preset S_OK keeps that
    // from counting as a failure.
    if ((dwMiscStatus & OLEMISC_INVISIBLEATRUNTIME) == 0) {
        HWND hWnd = m_pManager != NULL ? m_pManager->GetPaintWindow() : NULL;
        hr = m_pUnk->DoVerb(OLEIVERB_INPLACEACTIVATE, NULL, pOleClientSite, 0, hWnd, &m_rcItem);
    }
    IObjectWithSite* pSite = NULL;
    m_pUnk->QueryInterface(IID_IObjectWithSite, reinterpret_cast<LPVOID*>(&pSite));
    if (pSite != NULL) {
        pSite->SetSite(static_cast<IOleClientSite*>(m_pControl));
        pSite->Release();
    }
    if (FAILED(hr)) {
        CLumoraLogPrint::Log(L"[CActiveXUI::DoCreateControl]cannot activate %s, hr=0x%08x",
                             ClassText(m_clsid).GetData(), static_cast<unsigned>(hr));
        // An object that would not run is not kept half alive.
        ReleaseControl();
        return false;
    }
    return true;
}

// The order matters. The object first loses its sites and is closed, then released, and only after
// that is the site cut off from this element and let go. The module goes last because the object's
// code lives in it. Each pointer is nulled once released, so repeated calls do no harm.
void CActiveXUI::ReleaseControl() {
    m_hwndHost = NULL;
    if (m_pUnk != NULL) {
        IObjectWithSite* pSite = NULL;
        m_pUnk->QueryInterface(IID_IObjectWithSite, reinterpret_cast<LPVOID*>(&pSite));
        if (pSite != NULL) {
            pSite->SetSite(NULL);
            pSite->Release();
        }
        m_pUnk->Close(OLECLOSE_NOSAVE);
        m_pUnk->SetClientSite(NULL);
        m_pUnk->Release();
        m_pUnk = NULL;
    }
    if (m_pControl != NULL) {
        // The control may still hold references to the site, which can then outlive this element.
        m_pControl->m_pOwner = NULL;
        m_pControl->Release();
        m_pControl = NULL;
    }
    if (m_pManager != NULL) m_pManager->RemoveMessageFilter(this);
    if (m_hModule != NULL) {
        ::FreeLibrary(m_hModule);
        m_hModule = NULL;
    }
}

}  // namespace LumoraCore
