// The text host behind CRichEditUI: hosts riched20's windowless text services
// in the paint manager's window.
#pragma once
#include "LumoraDefs.h"
#include <ole2.h>
#include <richedit.h>
#include <richole.h>
#include <textserv.h>

namespace LumoraCore {

class CRichEditUI;
class IRichEditOleCallbackEx;

// Lives by its reference count, which starts at one for the creator; Release deletes the object
// when it reaches zero. The plain methods are for the control to call, while the ITextHost
// overrides are called by the text services. Setters work without services too: they store the
// value and skip the notification.
class CTxtWinHost : public ITextHost {
public:
    CTxtWinHost();
    virtual ~CTxtWinHost();

    // Creates the text services ("riched20.dll", loaded by name) for the control.
    bool Init(CRichEditUI* re, DWORD dwStyle, const LOGFONTW* pFont, COLORREF crText);
    // Lent without a new reference, so a caller that keeps it must call AddRef. Null until Init
    // has created the services.
    ITextServices* GetTextServices() const { return m_pserv; }
    IRichEditOle* GetRichEditOle() const { return m_pOle; }
    static const IID& TextServicesIID();

    void SetClientRect(const RECT& rc);
    const RECT& GetClientRect() const { return m_rcClient; }
    void SetFont(const LOGFONTW& lf);
    void SetColor(COLORREF cr);
    void SetWordWrap(bool b);
    bool GetWordWrap() const { return m_fWordWrap; }
    void SetReadOnly(bool b);
    bool IsReadOnly() const { return m_fReadOnly; }
    void SetRich(bool b);
    void SetPassword(bool b);
    void SetMaxLength(DWORD n);
    DWORD GetMaxLength() const { return m_dwMaxLength; }
    // Replaces the whole style word, but the read-only, password and wrap flags keep their values;
    // those have their own setters.
    void SetStyle(DWORD dwStyle);
    DWORD GetStyle() const { return m_dwStyle; }
    void SetParaFormat(const PARAFORMAT2& pf);
    void SetCharFormat(const CHARFORMAT2W& cf);
    const CHARFORMAT2W& CharFormat() const { return m_cf; }
    bool DoSetCursor(const RECT* prc, const POINT* pt);
    // What the text services last asked for through TxSetCapture, not a query to Windows.
    bool IsCaptured() const { return m_fCapture; }
    bool IsInPlaceActive() const { return m_fInplaceActive; }
    // Records the state for IsInPlaceActive; the services are not told here.
    void SetInPlaceActive(bool b) { m_fInplaceActive = b; }
    bool IsMouseWheeling() const { return m_bMouseWheeling; }
    // While held, the caret's creation, moves and showing are kept and made
    // once, in their final state, when the hold ends.
    void HoldCaret(bool bHold);

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    // ITextHost
    HDC TxGetDC() override;
    INT TxReleaseDC(HDC hdc) override;
    WINBOOL TxShowScrollBar(INT fnBar, WINBOOL fShow) override;
    WINBOOL TxEnableScrollBar(INT fuSBFlags, INT fuArrowflags) override;
    WINBOOL TxSetScrollRange(INT fnBar, LONG nMinPos, INT nMaxPos, WINBOOL fRedraw) override;
    WINBOOL TxSetScrollPos(INT fnBar, INT nPos, WINBOOL fRedraw) override;
    void TxInvalidateRect(LPCRECT prc, WINBOOL fMode) override;
    void TxViewChange(WINBOOL fUpdate) override;
    WINBOOL TxCreateCaret(HBITMAP hbmp, INT xWidth, INT yHeight) override;
    WINBOOL TxShowCaret(WINBOOL fShow) override;
    WINBOOL TxSetCaretPos(INT x, INT y) override;
    WINBOOL TxSetTimer(UINT idTimer, UINT uTimeout) override;
    void TxKillTimer(UINT idTimer) override;
    void TxScrollWindowEx(INT dx, INT dy, LPCRECT lprcScroll, LPCRECT lprcClip, HRGN hrgnUpdate, LPRECT lprcUpdate,
                          UINT fuScroll) override;
    void TxSetCapture(WINBOOL fCapture) override;
    void TxSetFocus() override;
    void TxSetCursor(HCURSOR hcur, WINBOOL fText) override;
    WINBOOL TxScreenToClient(LPPOINT lppt) override;
    WINBOOL TxClientToScreen(LPPOINT lppt) override;
    HRESULT TxActivate(LONG* plOldState) override;
    HRESULT TxDeactivate(LONG lNewState) override;
    HRESULT TxGetClientRect(LPRECT prc) override;
    HRESULT TxGetViewInset(LPRECT prc) override;
    HRESULT TxGetCharFormat(const CHARFORMATW** ppCF) override;
    HRESULT TxGetParaFormat(const PARAFORMAT** ppPF) override;
    COLORREF TxGetSysColor(int nIndex) override;
    HRESULT TxGetBackStyle(TXTBACKSTYLE* pstyle) override;
    HRESULT TxGetMaxLength(DWORD* plength) override;
    HRESULT TxGetScrollBars(DWORD* pdwScrollBar) override;
    HRESULT TxGetPasswordChar(TCHAR* pch) override;
    HRESULT TxGetAcceleratorPos(LONG* pcp) override;
    HRESULT TxGetExtent(LPSIZEL lpExtent) override;
    HRESULT OnTxCharFormatChange(const CHARFORMATW* pcf) override;
    HRESULT OnTxParaFormatChange(const PARAFORMAT* ppf) override;
    HRESULT TxGetPropertyBits(DWORD dwMask, DWORD* pdwBits) override;
    HRESULT TxNotify(DWORD iNotify, void* pv) override;
    HIMC TxImmGetContext() override;
    void TxImmReleaseContext(HIMC himc) override;
    HRESULT TxGetSelectionBarWidth(LONG* lSelBarWidth) override;

private:
    HWND Window() const;
    void ChangeBits(DWORD dwMask, DWORD dwBits);

    LONG m_cRefs;
    // Set by Init and not reference-counted, so the control must stay valid for as long as the
    // services can call back.
    CRichEditUI* m_re;
    // An owned reference. Null means there are no services, and ChangeBits then does nothing.
    ITextServices* m_pserv;
    IRichEditOle* m_pOle;
    // Created in Init; the destructor releases it after the services.
    IRichEditOleCallbackEx* m_pCallback;
    RECT m_rcClient;
    // The services get this structure's address, so a change here is visible to them at once;
    // ChangeBits tells them to look again.
    CHARFORMAT2W m_cf;
    PARAFORMAT2 m_pf;
    // Reported by TxGetMaxLength; 0x7fff, or 32767, until SetMaxLength changes it.
    DWORD m_dwMaxLength;
    // Edit and scroll bar style bits kept as data: the answers about line mode and scroll bars are
    // worked out from them.
    DWORD m_dwStyle;
    bool m_fWordWrap;
    bool m_fRich;
    bool m_fReadOnly;
    bool m_fPassword;
    bool m_fInplaceActive;
    bool m_fCapture;
    bool m_bMouseWheeling;
    WCHAR m_chPasswordChar;
    // While true, the caret calls fill the fields below and don't reach Windows.
    bool m_bCaretHeld = false;
    // The held bitmap and size count only when this is set.
    bool m_bHeldCreate = false;
    HBITMAP m_hHeldBitmap = NULL;
    SIZE m_szHeldCaret = {0, 0};
    // A separate mark is needed because (0, 0) is a valid caret position.
    bool m_bHeldMove = false;
    POINT m_ptHeldCaret = {0, 0};
    int m_nHeldShows = 0;   // shows less hides since the hold began or the caret was made
};

// A font's pixel height in the twips of the rich edit's formats.
LONG TwipsFromPixels(LONG px);

}  // namespace LumoraCore
