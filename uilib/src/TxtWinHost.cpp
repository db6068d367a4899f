/*
 * Hosts riched20's windowless text services for a rich edit control that draws in a shared window.
 * Init loads the DLL, creates the services and keeps their interfaces. After that a setter stores
 * its value and raises the matching property bit, upon which the services read the value back
 * through the TxGet calls. Requests in the other direction, such as repaints, scrolling, focus,
 * timers and capture, go to the control or its paint manager. Caret calls reach Windows at once
 * or, during a hold, are kept and replayed when it ends.
 */
#include "TxtWinHost.h"
#include "IRichEditOleCallbackEx.h"
#include "LumoraLogPrint.h"
#include "PaintManagerUI.h"
#include "RichEditUI.h"
#include "ScrollBarUI.h"
#include <imm.h>

namespace LumoraCore {

namespace {

// No import library carries these; riched20 exports them, and these are the fallbacks.
const IID kIID_ITextServices = {0x8d33f740, 0xcf58, 0x11ce, {0xa8, 0x9d, 0x00, 0xaa, 0x00, 0x6c, 0xad, 0xc5}};
const IID kIID_ITextHost = {0xc5bdd8d0, 0xd26e, 0x11ce, {0xa8, 0x9e, 0x00, 0xaa, 0x00, 0x6c, 0xad, 0xc5}};

// Loaded on the first call and kept for the life of the process. A failed load is remembered too,
// as the static is set once, so later callers get NULL without another try.
HMODULE RichEditModule() {
    static HMODULE s_hModule = ::LoadLibraryW(L"riched20.dll");
    return s_hModule;
}

// The DLL exports its interface IDs as data, so the address from GetProcAddress points at the IID
// itself and not at a function. Without the module or the export, the fallback is returned.
const IID& ExportedIid(const char* name, const IID& fallback) {
    HMODULE h = RichEditModule();
    const IID* p = h ? reinterpret_cast<const IID*>(::GetProcAddress(h, name)) : NULL;
    return p ? *p : fallback;
}

// The screen's DPI stays what it was at the process's start: asked once, as
// every font set on a rich edit needs it and each asking is a window-server call.
int ScreenDpiY() {
    // A missing DC or a DPI of zero gives 96, so TwipsFromPixels can't divide by zero.
    static const int s_nDpi = [] {
        HDC dc = ::GetDC(NULL);
        const int dpi = dc ? ::GetDeviceCaps(dc, LOGPIXELSY) : 96;
        if (dc) ::ReleaseDC(NULL, dc);
        return dpi > 0 ? dpi : 96;
    }();
    return s_nDpi;
}

}  // namespace

// A twip is 1/1440 inch: at 96 DPI, 16 pixels give 16 * 1440 / 96 = 240 twips, which is 12 points.
// MulDiv keeps the product in 64 bits and rounds the result.
LONG TwipsFromPixels(LONG px) { return ::MulDiv(px, 1440, ScreenDpiY()); }

const IID& CTxtWinHost::TextServicesIID() { return ExportedIid("IID_ITextServices", kIID_ITextServices); }

CTxtWinHost::CTxtWinHost()
    : m_cRefs(1), m_re(NULL), m_pserv(NULL), m_pOle(NULL), m_pCallback(NULL), m_dwMaxLength(0x7fff),
      m_dwStyle(ES_MULTILINE), m_fWordWrap(false), m_fRich(true), m_fReadOnly(false), m_fPassword(false),
      m_fInplaceActive(false), m_fCapture(false), m_bMouseWheeling(false), m_chPasswordChar(L'*') {
    ::SetRectEmpty(&m_rcClient);
    // The formats start with no flags set; SetFont carries CFE_AUTOCOLOR over from the old
    // effects, so they must be defined before its first call.
    ZeroMemory(&m_cf, sizeof(m_cf));
    ZeroMemory(&m_pf, sizeof(m_pf));
}

// The callback is detached and the services deactivated while they are still alive. The callback
// object is released last, after the services that were using it.
CTxtWinHost::~CTxtWinHost() {
    if (m_pserv) {
        LRESULT lr = 0;
        m_pserv->TxSendMessage(EM_SETOLECALLBACK, 0, 0, &lr);
        m_pserv->OnTxInPlaceDeactivate();
    }
    if (m_pOle) m_pOle->Release();
    if (m_pserv) m_pserv->Release();
    if (m_pCallback) m_pCallback->Release();
}

// Returns false if the DLL, its entry point, the creation or the interface query fails; m_pserv is
// then null. The style and formats are filled in before the services are created, because those
// may ask the host for them during creation.
bool CTxtWinHost::Init(CRichEditUI* re, DWORD dwStyle, const LOGFONTW* pFont, COLORREF crText) {
    m_re = re;
    m_dwStyle = dwStyle;
    // Wrapping is off only when ES_AUTOHSCROLL and WS_HSCROLL are both set; with either one
    // missing, long lines wrap.
    m_fWordWrap = !(dwStyle & ES_AUTOHSCROLL) || !(dwStyle & WS_HSCROLL);
    m_fReadOnly = (dwStyle & ES_READONLY) != 0;
    m_fPassword = (dwStyle & ES_PASSWORD) != 0;

    m_cf.cbSize = sizeof(m_cf);
    m_cf.dwMask = CFM_SIZE | CFM_OFFSET | CFM_FACE | CFM_CHARSET | CFM_COLOR | CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE;
    m_cf.crTextColor = crText;
    // m_pserv is still null here, so the change notification inside SetFont does nothing; the
    // services fetch the format themselves through TxGetCharFormat.
    if (pFont) SetFont(*pFont);

    m_pf.cbSize = sizeof(m_pf);
    m_pf.dwMask = PFM_ALL;
    m_pf.wAlignment = PFA_LEFT;
    m_pf.cTabCount = 1;
    m_pf.rgxTabs[0] = lDefaultTab;

    HMODULE h = RichEditModule();
    PCreateTextServices create = h ? reinterpret_cast<PCreateTextServices>(::GetProcAddress(h, "CreateTextServices")) : NULL;
    if (!create) {
        CLumoraLogPrint::Log(L"[CTxtWinHost::Init]riched20.dll has no CreateTextServices");
        return false;
    }
    IUnknown* pUnk = NULL;
    HRESULT hr = create(NULL, this, &pUnk);
    if (FAILED(hr) || !pUnk) {
        CLumoraLogPrint::Log(L"[CTxtWinHost::Init]CreateTextServices failed: 0x%08x", static_cast<unsigned>(hr));
        return false;
    }
    hr = pUnk->QueryInterface(TextServicesIID(), reinterpret_cast<void**>(&m_pserv));
    // m_pserv has its own reference from QueryInterface, so the one from creation can go. If the
    // query failed, this drops the last reference held here.
    pUnk->Release();
    if (FAILED(hr) || !m_pserv) {
        m_pserv = NULL;
        return false;
    }
    LRESULT lr = 0;
    // The message hands over a reference to the OLE interface, which the destructor releases.
    m_pserv->TxSendMessage(EM_GETOLEINTERFACE, 0, reinterpret_cast<LPARAM>(&m_pOle), &lr);
    m_pCallback = new IRichEditOleCallbackEx(NULL);
    // LPARAM carries no type, so the pointer is first cast to the interface the services will read
    // it as.
    m_pserv->TxSendMessage(EM_SETOLECALLBACK, 0, reinterpret_cast<LPARAM>(static_cast<IRichEditOleCallback*>(m_pCallback)), &lr);
    m_pserv->TxSetText(L"");
    return true;
}

// Looked up on each call, so a manager the control gets after Init is picked up. NULL while there
// is no control or manager.
HWND CTxtWinHost::Window() const {
    return m_re && m_re->GetManager() ? m_re->GetManager()->GetPaintWindow() : NULL;
}

// dwMask names the properties that changed and dwBits gives their new state: a bit in the mask but
// not in dwBits means off. The services may call back into the host from here, so a setter must
// store its value first.
void CTxtWinHost::ChangeBits(DWORD dwMask, DWORD dwBits) {
    if (m_pserv) m_pserv->OnTxPropertyBitsChange(dwMask, dwBits);
}

void CTxtWinHost::SetClientRect(const RECT& rc) {
    // A relayout that leaves the rect as it was must not make the text
    // services lay out the whole text again (Wine's do, for every change).
    if (::EqualRect(&m_rcClient, &rc)) return;
    m_rcClient = rc;
    ChangeBits(TXTBIT_CLIENTRECTCHANGE, TXTBIT_CLIENTRECTCHANGE);
}

void CTxtWinHost::SetFont(const LOGFONTW& lf) {
    // LOGFONT heights are negative for character height and positive for cell height; the sign is
    // dropped and both count as the same size. At 96 DPI, -16 and 16 both become 240 twips.
    m_cf.yHeight = TwipsFromPixels(lf.lfHeight < 0 ? -lf.lfHeight : lf.lfHeight);
    m_cf.yOffset = 0;
    // Automatic colour is the one effect that survives; the rest are rebuilt from the font, so the
    // bold of an earlier font doesn't linger. FW_BOLD is 700, so a weight of 600 isn't bold.
    m_cf.dwEffects = (m_cf.dwEffects & CFE_AUTOCOLOR) | (lf.lfWeight >= FW_BOLD ? CFE_BOLD : 0) |
                     (lf.lfItalic ? CFE_ITALIC : 0) | (lf.lfUnderline ? CFE_UNDERLINE : 0);
    m_cf.bCharSet = lf.lfCharSet;
    m_cf.bPitchAndFamily = lf.lfPitchAndFamily;
    lstrcpynW(m_cf.szFaceName, lf.lfFaceName, LF_FACESIZE);
    ChangeBits(TXTBIT_CHARFORMATCHANGE, TXTBIT_CHARFORMATCHANGE);
}

void CTxtWinHost::SetColor(COLORREF cr) {
    m_cf.crTextColor = cr;
    // While this flag is set the services use the system text colour and ignore crTextColor.
    m_cf.dwEffects &= ~CFE_AUTOCOLOR;
    ChangeBits(TXTBIT_CHARFORMATCHANGE, TXTBIT_CHARFORMATCHANGE);
}

// Takes over the caller's mask and effects along with the values. The size is set here because it
// tells the services which version of the structure they are reading.
void CTxtWinHost::SetCharFormat(const CHARFORMAT2W& cf) {
    m_cf = cf;
    m_cf.cbSize = sizeof(m_cf);
    ChangeBits(TXTBIT_CHARFORMATCHANGE, TXTBIT_CHARFORMATCHANGE);
}

void CTxtWinHost::SetParaFormat(const PARAFORMAT2& pf) {
    m_pf = pf;
    m_pf.cbSize = sizeof(m_pf);
    ChangeBits(TXTBIT_PARAFORMATCHANGE, TXTBIT_PARAFORMATCHANGE);
}

void CTxtWinHost::SetWordWrap(bool b) {
    m_fWordWrap = b;
    ChangeBits(TXTBIT_WORDWRAP, b ? TXTBIT_WORDWRAP : 0);
}

// The flag answers TxGetPropertyBits and the style answers GetStyle, so both have to change
// together.
void CTxtWinHost::SetReadOnly(bool b) {
    m_fReadOnly = b;
    if (b) m_dwStyle |= ES_READONLY;
    else m_dwStyle &= ~ES_READONLY;
    ChangeBits(TXTBIT_READONLY, b ? TXTBIT_READONLY : 0);
}

void CTxtWinHost::SetRich(bool b) {
    m_fRich = b;
    ChangeBits(TXTBIT_RICHTEXT, b ? TXTBIT_RICHTEXT : 0);
}

void CTxtWinHost::SetPassword(bool b) {
    m_fPassword = b;
    ChangeBits(TXTBIT_USEPASSWORD, b ? TXTBIT_USEPASSWORD : 0);
}

void CTxtWinHost::SetMaxLength(DWORD n) {
    m_dwMaxLength = n;
    ChangeBits(TXTBIT_MAXLENGTHCHANGE, TXTBIT_MAXLENGTHCHANGE);
}

void CTxtWinHost::SetStyle(DWORD dwStyle) {
    m_dwStyle = dwStyle;
    // Line mode and scroll bars are what the services derive from the style. The scroll bar bit
    // merely says "ask again", so it is raised whatever the new style holds.
    ChangeBits(TXTBIT_MULTILINE | TXTBIT_SCROLLBARCHANGE,
               ((dwStyle & ES_MULTILINE) ? TXTBIT_MULTILINE : 0) | TXTBIT_SCROLLBARCHANGE);
}

// Returns false, leaving the cursor alone, without services or a point, or when the point lies
// outside prc, or outside the client rect if prc is null. Otherwise the services choose a cursor
// and set it through TxSetCursor.
bool CTxtWinHost::DoSetCursor(const RECT* prc, const POINT* pt) {
    if (!m_pserv || !pt) return false;
    RECT rc = prc ? *prc : m_rcClient;
    if (!::PtInRect(&rc, *pt)) return false;
    HDC hdc = TxGetDC();
    m_pserv->OnTxSetCursor(DVASPECT_CONTENT, -1, NULL, NULL, hdc, NULL, &m_rcClient, pt->x, pt->y);
    return true;
}

HRESULT CTxtWinHost::QueryInterface(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, ExportedIid("IID_ITextHost", kIID_ITextHost))) {
        *ppv = static_cast<ITextHost*>(this);
        AddRef();
        return S_OK;
    }
    *ppv = NULL;
    return E_NOINTERFACE;
}

ULONG CTxtWinHost::AddRef() { return InterlockedIncrement(&m_cRefs); }

ULONG CTxtWinHost::Release() {
    // The count is kept in a local because the object may be gone by the time it is returned.
    LONG n = InterlockedDecrement(&m_cRefs);
    if (n == 0) delete this;
    return n;
}

HDC CTxtWinHost::TxGetDC() { return m_re && m_re->GetManager() ? m_re->GetManager()->GetPaintDC() : NULL; }
// The DC from TxGetDC belongs to the paint manager, so there is nothing to free and success is
// reported.
INT CTxtWinHost::TxReleaseDC(HDC) { return 1; }

// The bars are controls of the rich edit, not window scroll bars, so showing one means changing
// its visibility. A missing bar still counts as success.
WINBOOL CTxtWinHost::TxShowScrollBar(INT fnBar, WINBOOL fShow) {
    CScrollBarUI* pBar = NULL;
    if (m_re) pBar = fnBar == SB_HORZ ? m_re->GetHorizontalScrollBar() : m_re->GetVerticalScrollBar();
    if (pBar) pBar->SetVisible(fShow != FALSE);
    return TRUE;
}

WINBOOL CTxtWinHost::TxEnableScrollBar(INT, INT) { return TRUE; }

// The range is not passed on; the control just learns that its view changed.
WINBOOL CTxtWinHost::TxSetScrollRange(INT, LONG, INT, WINBOOL) {
    if (m_re) m_re->OnTxViewChanged();
    return TRUE;
}

WINBOOL CTxtWinHost::TxSetScrollPos(INT, INT, WINBOOL) {
    if (m_re) m_re->OnTxViewChanged();
    return TRUE;
}

void CTxtWinHost::TxInvalidateRect(LPCRECT, WINBOOL) {
    if (m_re) m_re->OnTxInvalidate();
}

void CTxtWinHost::TxViewChange(WINBOOL fUpdate) {
    if (m_re && fUpdate) m_re->OnTxViewChanged();
}

WINBOOL CTxtWinHost::TxCreateCaret(HBITMAP hbmp, INT xWidth, INT yHeight) {
    HWND hWnd = Window();
    if (hWnd && m_bCaretHeld) {
        // A new caret starts hidden: what was shown before it no longer counts.
        m_bHeldCreate = true;
        // The bitmap handle is kept, not copied, so it must stay valid until the hold ends.
        m_hHeldBitmap = hbmp;
        m_szHeldCaret = SIZE{xWidth, yHeight};
        m_nHeldShows = 0;
        return TRUE;
    }
    return hWnd ? ::CreateCaret(hWnd, hbmp, xWidth, yHeight) : FALSE;
}

WINBOOL CTxtWinHost::TxShowCaret(WINBOOL fShow) {
    HWND hWnd = Window();
    if (m_bCaretHeld) {
        // Windows counts shows and hides against each other, so the held calls are summed: show,
        // hide, show leaves 1.
        m_nHeldShows += fShow ? 1 : -1;
        return TRUE;
    }
    return fShow ? ::ShowCaret(hWnd) : ::HideCaret(hWnd);
}

WINBOOL CTxtWinHost::TxSetCaretPos(INT x, INT y) {
    if (m_bCaretHeld) {
        // A later move overwrites this one, so the last position is what the replay uses.
        m_bHeldMove = true;
        m_ptHeldCaret = POINT{x, y};
        return TRUE;
    }
    return ::SetCaretPos(x, y);
}

// Holds don't nest. Asking for the present state returns at once, so after two calls with true a
// single false ends the hold.
void CTxtWinHost::HoldCaret(bool bHold) {
    if (bHold == m_bCaretHeld) return;
    m_bCaretHeld = bHold;
    if (bHold) {
        m_bHeldCreate = m_bHeldMove = false;
        m_nHeldShows = 0;
        return;
    }
    HWND hWnd = Window();
    // Creation comes first because it replaces the old caret and starts the new one hidden. The
    // position follows, and the shows come last, so a new caret doesn't appear at the old place.
    if (m_bHeldCreate && hWnd) ::CreateCaret(hWnd, m_hHeldBitmap, m_szHeldCaret.cx, m_szHeldCaret.cy);
    if (m_bHeldMove) ::SetCaretPos(m_ptHeldCaret.x, m_ptHeldCaret.y);
    for (; m_nHeldShows > 0; --m_nHeldShows) ::ShowCaret(hWnd);
    for (; m_nHeldShows < 0; ++m_nHeldShows) ::HideCaret(hWnd);
    m_bHeldCreate = m_bHeldMove = false;
}

WINBOOL CTxtWinHost::TxSetTimer(UINT idTimer, UINT uTimeout) {
    return m_re && m_re->GetManager() && m_re->GetManager()->SetTimer(m_re, idTimer, uTimeout);
}

void CTxtWinHost::TxKillTimer(UINT idTimer) {
    if (m_re && m_re->GetManager()) m_re->GetManager()->KillTimer(m_re, idTimer);
}

void CTxtWinHost::TxScrollWindowEx(INT, INT, LPCRECT, LPCRECT, HRGN, LPRECT, UINT) {
    // No pixels are moved; the scroll becomes a repaint request to the control.
    if (m_re) m_re->OnTxInvalidate();
}

void CTxtWinHost::TxSetCapture(WINBOOL fCapture) {
    // Stored before the manager is tested, so IsCaptured reports what the services asked for even
    // when there is no manager.
    m_fCapture = fCapture != FALSE;
    if (!m_re || !m_re->GetManager()) return;
    if (m_fCapture) m_re->GetManager()->SetCapture();
    else m_re->GetManager()->ReleaseCapture();
}

void CTxtWinHost::TxSetFocus() {
    if (m_re) m_re->SetFocus();
}

void CTxtWinHost::TxSetCursor(HCURSOR hcur, WINBOOL) { ::SetCursor(hcur); }

WINBOOL CTxtWinHost::TxScreenToClient(LPPOINT lppt) { return ::ScreenToClient(Window(), lppt); }
WINBOOL CTxtWinHost::TxClientToScreen(LPPOINT lppt) { return ::ClientToScreen(Window(), lppt); }
HRESULT CTxtWinHost::TxActivate(LONG*) { return S_OK; }
HRESULT CTxtWinHost::TxDeactivate(LONG) { return S_OK; }

HRESULT CTxtWinHost::TxGetClientRect(LPRECT prc) {
    if (!prc) return E_INVALIDARG;
    *prc = m_rcClient;
    return S_OK;
}

HRESULT CTxtWinHost::TxGetViewInset(LPRECT prc) {
    if (prc) ::SetRectEmpty(prc);
    return S_OK;
}

// Hands out the address of the host's own structure, not a copy. CHARFORMAT2W begins with the
// fields of CHARFORMATW, and cbSize tells the services that the longer form is there.
HRESULT CTxtWinHost::TxGetCharFormat(const CHARFORMATW** ppCF) {
    if (!ppCF) return E_INVALIDARG;
    *ppCF = reinterpret_cast<const CHARFORMATW*>(&m_cf);
    return S_OK;
}

HRESULT CTxtWinHost::TxGetParaFormat(const PARAFORMAT** ppPF) {
    if (!ppPF) return E_INVALIDARG;
    *ppPF = reinterpret_cast<const PARAFORMAT*>(&m_pf);
    return S_OK;
}

COLORREF CTxtWinHost::TxGetSysColor(int nIndex) { return ::GetSysColor(nIndex); }

HRESULT CTxtWinHost::TxGetBackStyle(TXTBACKSTYLE* pstyle) {
    // The services don't fill the background, so what was painted beneath the text stays visible.
    if (pstyle) *pstyle = TXTBACK_TRANSPARENT;
    return S_OK;
}

HRESULT CTxtWinHost::TxGetMaxLength(DWORD* plength) {
    if (plength) *plength = m_dwMaxLength;
    return S_OK;
}

HRESULT CTxtWinHost::TxGetScrollBars(DWORD* pdwScrollBar) {
    if (pdwScrollBar)
        *pdwScrollBar = m_dwStyle & (WS_VSCROLL | WS_HSCROLL | ES_AUTOVSCROLL | ES_AUTOHSCROLL | ES_DISABLENOSCROLL);
    return S_OK;
}

HRESULT CTxtWinHost::TxGetPasswordChar(TCHAR* pch) {
    if (pch) *pch = m_chPasswordChar;
    // The character is written in both cases; S_FALSE is what says that password mode is off.
    return m_fPassword ? S_OK : S_FALSE;
}

HRESULT CTxtWinHost::TxGetAcceleratorPos(LONG* pcp) {
    if (pcp) *pcp = -1;
    return S_OK;
}

HRESULT CTxtWinHost::TxGetExtent(LPSIZEL) { return E_NOTIMPL; }
HRESULT CTxtWinHost::OnTxCharFormatChange(const CHARFORMATW*) { return S_OK; }
HRESULT CTxtWinHost::OnTxParaFormatChange(const PARAFORMAT*) { return S_OK; }

// Builds the present state from the flags and the style, then cuts it down to the bits asked for.
// Keeping the selection and selecting by whole words are on for every host.
HRESULT CTxtWinHost::TxGetPropertyBits(DWORD dwMask, DWORD* pdwBits) {
    if (!pdwBits) return E_INVALIDARG;
    DWORD bits = (m_fRich ? TXTBIT_RICHTEXT : 0) | ((m_dwStyle & ES_MULTILINE) ? TXTBIT_MULTILINE : 0) |
                 (m_fReadOnly ? TXTBIT_READONLY : 0) | (m_fPassword ? TXTBIT_USEPASSWORD : 0) |
                 (m_fWordWrap ? TXTBIT_WORDWRAP : 0) | TXTBIT_SAVESELECTION | TXTBIT_AUTOWORDSEL;
    *pdwBits = bits & dwMask;
    return S_OK;
}

HRESULT CTxtWinHost::TxNotify(DWORD iNotify, void* pv) {
    if (m_re) m_re->OnTxNotify(iNotify, pv);
    return S_OK;
}

HIMC CTxtWinHost::TxImmGetContext() { return ::ImmGetContext(Window()); }
void CTxtWinHost::TxImmReleaseContext(HIMC himc) { ::ImmReleaseContext(Window(), himc); }

HRESULT CTxtWinHost::TxGetSelectionBarWidth(LONG* lSelBarWidth) {
    if (lSelBarWidth) *lSelBarWidth = 0;
    return S_OK;
}

}  // namespace LumoraCore
