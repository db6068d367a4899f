// CRichEditUI: text, format, painting and input over the text services.
#include "RichEditUI.h"
#include "LumoraLanguage.h"
#include "PaintManagerUI.h"
#include "RenderClip.h"
#include "ScrollBarUI.h"
#include "TxtWinHost.h"
#include "IGifAnimator.h"
#include "Ilinkole.h"
#include <imm.h>

namespace LumoraCore {

namespace {

// Runs a windowless rich edit control whose text, selection, formats and undo live in the text
// services behind m_pTwh. Settings such as the font index, text limit and read-only state are kept
// here, so they can be set early; DoInit creates the host, applies them and joins the manager's
// message filters. Queries and edits go out as edit messages through Send and TxSendMessage, and
// the services answer through the OnTx callbacks, which repaint and refresh the scroll bars. Raw
// window messages reach the text through MessageHandler, while DoEvent deals with the manager's
// own events such as focus, timers and hovering over pictures or links.
COLORREF ArgbToColorRef(DWORD argb) { return RGB((argb >> 16) & 0xff, (argb >> 8) & 0xff, argb & 0xff); }

}  // namespace

// The control starts without a host, so m_pTwh stays NULL until DoInit and the methods that need
// it must cope with that. The style starts as multiline, which is why SetAttribute only has to act
// on "false" for that attribute.
CRichEditUI::CRichEditUI()
    : m_pTwh(NULL), m_bVScrollBarFixing(false), m_bWantTab(true), m_bWantReturn(true), m_bWantCtrlReturn(true),
      m_bRich(true), m_bReadOnly(false), m_bWordWrap(false), m_bWantCopy(true), m_dwTextColor(0), m_iFont(-1),
      m_iLimitText(32767), m_lTwhStyle(ES_MULTILINE), m_nAutoDown(1), m_bPicTip(0), m_bLinkHitTest(0),
      m_bFilterAdded(false), m_bLinkPressed(false), m_pLastImage(NULL), m_pLastLink(NULL),
      m_nInsertBatch(0), m_bBatchInvalidate(false), m_bBatchViewChanged(false) {
    ZeroMemory(&m_lfText, sizeof(m_lfText));
    ::SetRectEmpty(&m_rcLastImage);
}

// The remembered picture, the remembered link and the batch factories are let go while the host
// still exists. The message filter must be removed too, or the manager would go on calling a
// destroyed object.
CRichEditUI::~CRichEditUI() {
    for (auto& f : m_aBatchFactories) f.second->Release();
    SetLastImage(NULL, RECT{});
    SetLastLink(NULL);
    if (m_pManager && m_bFilterAdded) m_pManager->RemoveMessageFilter(this);
    if (m_pTwh) {
        m_pTwh->Release();
        m_pTwh = NULL;
    }
}

LPCWSTR CRichEditUI::GetClass() const { return L"RichEditUI"; }

// The caller receives a bare void pointer and has to cast it back, so the pointer handed out must
// be exactly a CRichEditUI*. Names not known here go on to the base class.
LPVOID CRichEditUI::GetInterface(LPCWSTR pstrName) {
    if (wcscmp(pstrName, L"RichEdit") == 0) return static_cast<CRichEditUI*>(this);
    return CContainerUI::GetInterface(pstrName);
}

UINT CRichEditUI::GetControlFlags() const {
    if (!IsEnabled()) return CControlUI::GetControlFlags();
    return FLAG_SETCURSOR | FLAG_TABSTOP;
}

// Without a host or services the result is 0 and the return value S_FALSE, which SUCCEEDED would
// still accept. A caller that needs to know whether the message was really processed must compare
// with S_OK, as MessageHandler does.
HRESULT CRichEditUI::TxSendMessage(UINT msg, WPARAM wparam, LPARAM lparam, LRESULT* plresult) const {
    if (!m_pTwh || !m_pTwh->GetTextServices()) {
        if (plresult) *plresult = 0;
        return S_FALSE;
    }
    LRESULT lr = 0;
    HRESULT hr = m_pTwh->GetTextServices()->TxSendMessage(msg, wparam, lparam, &lr);
    if (plresult) *plresult = lr;
    return hr;
}

namespace {
// Drops the HRESULT and returns the bare result. A 0 can therefore be the true answer or mean that
// there are no services yet.
LRESULT Send(const CRichEditUI* re, UINT msg, WPARAM w = 0, LPARAM l = 0) {
    LRESULT lr = 0;
    re->TxSendMessage(msg, w, l, &lr);
    return lr;
}
}  // namespace

// Before DoInit the text is merely stored, and DoInit puts it in later. Afterwards the whole
// content is selected and replaced, without an undo step.
void CRichEditUI::SetText(LPCWSTR pstrText) {
    m_sText = pstrText;
    if (!m_pTwh) return;
    SetSel(0, -1);
    ReplaceSel(pstrText, false);
}

// Reads from the services, not from m_sText, so typed text is included; before DoInit the result
// is empty even if SetText has stored something.
CStdString CRichEditUI::GetText() const { return ReadText(0, GetTextLength(GTL_DEFAULT)); }

// Code page 1200 is UTF-16, so the length is counted in the same units as the buffer in ReadText.
long CRichEditUI::GetTextLength(DWORD dwFlags) const {
    GETTEXTLENGTHEX tl = {dwFlags, 1200};
    return static_cast<long>(Send(this, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&tl), 0));
}

// Takes real character positions: an end of -1, which SetSel understands as the end of the text,
// gives an empty string here because it is not greater than cpMin.
CStdString CRichEditUI::ReadText(LONG cpMin, LONG cpMax) const {
    if (!m_pTwh || cpMax <= cpMin) return CStdString();
    // One extra element holds the terminator that EM_GETTEXTRANGE writes. The range 3 to 8 needs 5
    // characters and so a buffer of 6.
    std::vector<WCHAR> buf(static_cast<size_t>(cpMax - cpMin) + 1, 0);
    TEXTRANGEW tr = {{cpMin, cpMax}, buf.data()};
    LRESULT n = Send(this, EM_GETTEXTRANGE, 0, reinterpret_cast<LPARAM>(&tr));
    return CStdString(buf.data(), static_cast<int>(n));
}

CStdString CRichEditUI::GetTextRange(long nStartChar, long nEndChar) const { return ReadText(nStartChar, nEndChar); }

// EM_GETLINE reads the room available from the first WORD of the buffer, so that must be filled in
// before the call. The line comes back without a terminator, which is why the string is built from
// the returned count.
CStdString CRichEditUI::GetLine(int nIndex, int nMaxLength) const {
    if (nMaxLength < 1) return CStdString();
    std::vector<WCHAR> buf(static_cast<size_t>(nMaxLength) + 2, 0);
    *reinterpret_cast<WORD*>(buf.data()) = static_cast<WORD>(nMaxLength);
    LRESULT n = Send(this, EM_GETLINE, nIndex, reinterpret_cast<LPARAM>(buf.data()));
    return CStdString(buf.data(), static_cast<int>(n));
}

int CRichEditUI::GetLineCount() const { return static_cast<int>(Send(this, EM_GETLINECOUNT)); }
int CRichEditUI::LineIndex(int nLine) const { return static_cast<int>(Send(this, EM_LINEINDEX, nLine)); }
int CRichEditUI::LineLength(int nLine) const { return static_cast<int>(Send(this, EM_LINELENGTH, nLine)); }
long CRichEditUI::LineFromChar(long nIndex) const { return static_cast<long>(Send(this, EM_EXLINEFROMCHAR, 0, nIndex)); }
bool CRichEditUI::LineScroll(int nLines, int nChars) { return Send(this, EM_LINESCROLL, nChars, nLines) != 0; }

int CRichEditUI::CharFromPos(POINT pt) const {
    POINTL ptl = {pt.x, pt.y};
    return static_cast<int>(Send(this, EM_CHARFROMPOS, 0, reinterpret_cast<LPARAM>(&ptl)));
}

// Rich edit takes the output point in wParam and the character index in lParam, unlike the plain
// edit control, which packs the position into the return value.
POINT CRichEditUI::PosFromChar(UINT nChar) const {
    POINTL pt = {0, 0};
    Send(this, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&pt), nChar);
    return POINT{pt.x, pt.y};
}

POINT CRichEditUI::GetCharPos(long lChar) const { return PosFromChar(static_cast<UINT>(lChar)); }

int CRichEditUI::SetSel(long nStartChar, long nEndChar) {
    CHARRANGE cr = {nStartChar, nEndChar};
    return SetSel(cr);
}

int CRichEditUI::SetSel(CHARRANGE& cr) { return static_cast<int>(Send(this, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&cr))); }

void CRichEditUI::GetSel(long& nStartChar, long& nEndChar) const {
    CHARRANGE cr = {0, 0};
    GetSel(cr);
    nStartChar = cr.cpMin;
    nEndChar = cr.cpMax;
}

void CRichEditUI::GetSel(CHARRANGE& cr) const { Send(this, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&cr)); }
// The range 0 to -1 stands for the whole text; SetSelNone uses a negative start to drop the
// selection.
int CRichEditUI::SetSelAll() { return SetSel(0, -1); }
int CRichEditUI::SetSelNone() { return SetSel(-1, 0); }

CStdString CRichEditUI::GetSelText() const {
    CHARRANGE cr = {0, 0};
    GetSel(cr);
    return ReadText(cr.cpMin, cr.cpMax);
}

WORD CRichEditUI::GetSelectionType() const { return static_cast<WORD>(Send(this, EM_SELECTIONTYPE)); }
void CRichEditUI::HideSelection(bool bHide, bool bChangeStyle) { Send(this, EM_HIDESELECTION, bHide, bChangeStyle); }
void CRichEditUI::ScrollCaret() { Send(this, EM_SCROLLCARET); }

// NULL is sent as an empty string, so it deletes the selection.
int CRichEditUI::ReplaceSel(LPCWSTR lpszNewText, bool bCanUndo) {
    return static_cast<int>(Send(this, EM_REPLACESEL, bCanUndo, reinterpret_cast<LPARAM>(lpszNewText ? lpszNewText : L"")));
}

void CRichEditUI::ReplaceSelW(LPCWSTR lpszNewText, bool bCanUndo) { ReplaceSel(lpszNewText, bCanUndo); }

int CRichEditUI::ReplaceSelKey(LPCWSTR pstrKey, bool bCanUndo) {
    return ReplaceSel(CLumoraLanguage::TranslateKey(pstrKey), bCanUndo);
}

// An empty selection at the given position makes ReplaceSel insert without overwriting anything.
// The caret is left at the new text, the former selection is not restored, and the return value is
// that of SetSel.
int CRichEditUI::InsertText(long nInsertAfterChar, LPCWSTR lpstrText, bool bCanUndo) {
    int ret = SetSel(nInsertAfterChar, nInsertAfterChar);
    ReplaceSel(lpstrText, bCanUndo);
    return ret;
}

// With m_nAutoDown set the view follows new text to the bottom. With 0 the scroll position is
// saved before the caret moves and put back after the insertion, so the saving must stay ahead of
// SetSel.
int CRichEditUI::AppendText(LPCWSTR lpstrText, bool bCanUndo) {
    POINT keep = {0, 0};
    if (!m_nAutoDown) Send(this, EM_GETSCROLLPOS, 0, reinterpret_cast<LPARAM>(&keep));
    int ret = SetSel(-1, -1);
    ReplaceSel(lpstrText, bCanUndo);
    if (m_nAutoDown) {
        SendScroll(WM_VSCROLL, SB_BOTTOM);
    } else {
        // The text services may follow the caret; a reader scrolled back stays where he was.
        Send(this, EM_SETSCROLLPOS, 0, reinterpret_cast<LPARAM>(&keep));
    }
    return ret;
}

void CRichEditUI::Clear() { Send(this, WM_CLEAR); }
void CRichEditUI::Copy() { Send(this, WM_COPY); }
void CRichEditUI::Cut() { Send(this, WM_CUT); }
void CRichEditUI::Paste() { Send(this, WM_PASTE); }
bool CRichEditUI::Undo() { return Send(this, EM_UNDO) != 0; }
bool CRichEditUI::Redo() { return Send(this, EM_REDO) != 0; }
void CRichEditUI::EmptyUndoBuffer() { Send(this, EM_EMPTYUNDOBUFFER); }
UINT CRichEditUI::SetUndoLimit(UINT nLimit) { return static_cast<UINT>(Send(this, EM_SETUNDOLIMIT, nLimit)); }
bool CRichEditUI::GetModify() const { return Send(this, EM_GETMODIFY) != 0; }
void CRichEditUI::SetModify(bool bModified) { Send(this, EM_SETMODIFY, bModified); }
long CRichEditUI::StreamIn(int nFormat, EDITSTREAM& es) {
    return static_cast<long>(Send(this, EM_STREAMIN, nFormat, reinterpret_cast<LPARAM>(&es)));
}
long CRichEditUI::StreamOut(int nFormat, EDITSTREAM& es) {
    return static_cast<long>(Send(this, EM_STREAMOUT, nFormat, reinterpret_cast<LPARAM>(&es)));
}

// The index is stored even when there is no host or manager, because DoInit looks the font up
// again from m_iFont.
void CRichEditUI::SetFont(int index) {
    m_iFont = index;
    if (!m_pTwh || !m_pManager) return;
    HFONT hFont = m_pManager->GetFont(index);
    LOGFONTW lf = {};
    if (hFont && ::GetObjectW(hFont, sizeof(lf), &lf)) m_pTwh->SetFont(lf);
}

// Nothing is stored, so a call before DoInit has no effect. The negative height asks for character
// height rather than cell height: a size of 12 becomes -12.
void CRichEditUI::SetFont(LPCWSTR pStrFontName, int nSize, bool bBold, bool bUnderline, bool bItalic) {
    if (!m_pTwh) return;
    LOGFONTW lf = {};
    lstrcpynW(lf.lfFaceName, pStrFontName ? pStrFontName : L"", LF_FACESIZE);
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfHeight = -nSize;
    lf.lfWeight = bBold ? FW_BOLD : FW_NORMAL;
    lf.lfUnderline = bUnderline;
    lf.lfItalic = bItalic;
    m_pTwh->SetFont(lf);
}

int CRichEditUI::GetFont() const { return m_iFont; }

void CRichEditUI::SetTextFont(const LOGFONTW& lf, DWORD dwColor) {
    m_lfText = lf;
    m_dwTextColor = dwColor;
    if (!m_pTwh) return;
    m_pTwh->SetFont(lf);
    m_pTwh->SetColor(ArgbToColorRef(dwColor));
}

// Formats the current selection, or the insertion point if nothing is selected, and leaves the
// default format alone. The color is already a COLORREF, unlike the ARGB value SetTextFont takes.
void CRichEditUI::SetSelectionFont(const LOGFONTW& lf, COLORREF cr) {
    // Objects inserted next are measured in it, as after SetTextFont.
    m_lfText = lf;
    if (!m_pTwh) return;
    CHARFORMAT2W cf = {};
    cf.cbSize = sizeof(cf);
    // The mask names what is to change, and the effects give the new state. Bold, italic and
    // underline are in the mask even when they are off, so existing bold text does become normal.
    cf.dwMask = CFM_COLOR | CFM_FACE | CFM_SIZE | CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_CHARSET;
    cf.crTextColor = cr;
    const LONG nPixels = lf.lfHeight < 0 ? -lf.lfHeight : lf.lfHeight;
    // The height is in twips, 20 to a point, so the fallback of 180 for a zero lfHeight means 9
    // points.
    cf.yHeight = nPixels ? TwipsFromPixels(nPixels) : 180;
    cf.dwEffects = (lf.lfWeight >= FW_BOLD ? CFE_BOLD : 0) | (lf.lfItalic ? CFE_ITALIC : 0) |
                   (lf.lfUnderline ? CFE_UNDERLINE : 0);
    cf.bCharSet = lf.lfCharSet;
    lstrcpynW(cf.szFaceName, lf.lfFaceName, LF_FACESIZE);
    SetSelectionCharFormat(cf);
}

LOGFONTW CRichEditUI::GetTextFont() const { return m_lfText; }

// With conversion 0xFF336699 becomes the COLORREF 0x00996633: alpha is dropped and red and blue
// change places. Without it the value is stored as given and must already be a COLORREF.
void CRichEditUI::SetTextColor(DWORD dwTextColor, bool bConvertFromArgb) {
    m_dwTextColor = bConvertFromArgb ? ArgbToColorRef(dwTextColor) : dwTextColor;
    if (m_pTwh) m_pTwh->SetColor(m_dwTextColor);
}

DWORD CRichEditUI::GetTextColor() const { return m_dwTextColor; }

bool CRichEditUI::GetDefaultCharFormat(CHARFORMAT2W& cf) const {
    cf.cbSize = sizeof(cf);
    Send(this, EM_GETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&cf));
    return true;
}

bool CRichEditUI::SetDefaultCharFormat(CHARFORMAT2W& cf) {
    if (!m_pTwh) return false;
    cf.cbSize = sizeof(cf);
    if (!Send(this, EM_SETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&cf))) return false;
    // The caller's cf may carry just a few masked fields, so the complete default is read back and
    // that is what the host gets. Passing cf on directly would give the host a partial format.
    CHARFORMAT2W now = {};
    GetDefaultCharFormat(now);
    m_pTwh->SetCharFormat(now);
    return true;
}

DWORD CRichEditUI::GetSelectionCharFormat(CHARFORMAT2W& cf) const {
    cf.cbSize = sizeof(cf);
    return static_cast<DWORD>(Send(this, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf)));
}

bool CRichEditUI::SetSelectionCharFormat(CHARFORMAT2W& cf) {
    cf.cbSize = sizeof(cf);
    return Send(this, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf)) != 0;
}

// With SCF_WORD the format applies to the word around the caret when the selection is empty.
bool CRichEditUI::SetWordCharFormat(CHARFORMAT2W& cf) {
    cf.cbSize = sizeof(cf);
    return Send(this, EM_SETCHARFORMAT, SCF_SELECTION | SCF_WORD, reinterpret_cast<LPARAM>(&cf)) != 0;
}

DWORD CRichEditUI::GetParaFormat(PARAFORMAT2& pf) const {
    pf.cbSize = sizeof(pf);
    return static_cast<DWORD>(Send(this, EM_GETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&pf)));
}

// The host's copy is updated only after the services have accepted the format, so a refused one
// leaves the host unchanged.
bool CRichEditUI::SetParaFormat(PARAFORMAT2& pf) {
    if (!m_pTwh) return false;
    pf.cbSize = sizeof(pf);
    if (!Send(this, EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&pf))) return false;
    m_pTwh->SetParaFormat(pf);
    return true;
}

DWORD CRichEditUI::GetEventMask() const { return static_cast<DWORD>(Send(this, EM_GETEVENTMASK)); }
DWORD CRichEditUI::SetEventMask(DWORD dwEventMask) { return static_cast<DWORD>(Send(this, EM_SETEVENTMASK, 0, dwEventMask)); }
bool CRichEditUI::GetAutoURLDetect() const { return Send(this, EM_GETAUTOURLDETECT) != 0; }
// EM_AUTOURLDETECT returns 0 on success, hence the inverted test.
bool CRichEditUI::SetAutoURLDetect(bool bAutoDetect) { return Send(this, EM_AUTOURLDETECT, bAutoDetect) == 0; }

bool CRichEditUI::GetZoom(int& nNum, int& nDen) const {
    return Send(this, EM_GETZOOM, reinterpret_cast<WPARAM>(&nNum), reinterpret_cast<LPARAM>(&nDen)) != 0;
}

// Both parts of the ratio must lie between 0 and 64; for instance 3 and 2 give 150 percent. The
// pair 0 and 0 switches zooming off, as SetZoomOff does.
bool CRichEditUI::SetZoom(int nNum, int nDen) {
    if (nNum < 0 || nNum > 64 || nDen < 0 || nDen > 64) return false;
    return Send(this, EM_SETZOOM, nNum, nDen) != 0;
}

bool CRichEditUI::SetZoomOff() { return Send(this, EM_SETZOOM, 0, 0) != 0; }

bool CRichEditUI::IsReadOnly() const { return m_bReadOnly; }
// The flag and the ES_READONLY style bit are kept in step, since DoInit hands the style to Init
// and the flag to SetReadOnly.
void CRichEditUI::SetReadOnly(bool bReadOnly) {
    m_bReadOnly = bReadOnly;
    if (bReadOnly) m_lTwhStyle |= ES_READONLY;
    else m_lTwhStyle &= ~ES_READONLY;
    if (m_pTwh) m_pTwh->SetReadOnly(bReadOnly);
}
bool CRichEditUI::IsRich() const { return m_bRich; }
void CRichEditUI::SetRich(bool bRich) {
    m_bRich = bRich;
    if (m_pTwh) m_pTwh->SetRich(bRich);
}
bool CRichEditUI::IsWantTab() const { return m_bWantTab; }
void CRichEditUI::SetWantTab(bool bWantTab) { m_bWantTab = bWantTab; }
bool CRichEditUI::IsWantReturn() const { return m_bWantReturn; }
void CRichEditUI::SetWantReturn(bool bWantReturn) { m_bWantReturn = bWantReturn; }
bool CRichEditUI::IsWantCtrlReturn() const { return m_bWantCtrlReturn; }
void CRichEditUI::SetWantCtrlReturn(bool bWantCtrlReturn) { m_bWantCtrlReturn = bWantCtrlReturn; }
bool CRichEditUI::IsWantCopy() const { return m_bWantCopy; }
void CRichEditUI::SetWantCopy(bool bWantCopy) { m_bWantCopy = bWantCopy; }
bool CRichEditUI::GetWordWrap() const { return m_bWordWrap; }
void CRichEditUI::SetWordWrap(bool bWordWrap) {
    m_bWordWrap = bWordWrap;
    if (m_pTwh) m_pTwh->SetWordWrap(bWordWrap);
}
LONG CRichEditUI::GetWinStyle() const { return m_lTwhStyle; }
// Replaces the whole style. To change one bit, start from GetWinStyle, or bits such as
// ES_MULTILINE are lost.
void CRichEditUI::SetWinStyle(LONG lStyle) {
    m_lTwhStyle = lStyle;
    if (m_pTwh) m_pTwh->SetStyle(static_cast<DWORD>(lStyle));
}
int CRichEditUI::GetLimitText() const { return m_iLimitText; }
void CRichEditUI::SetLimitText(int iChars) {
    m_iLimitText = iChars;
    if (m_pTwh) m_pTwh->SetMaxLength(static_cast<DWORD>(iChars));
}
// Converts the default font height from twips to pixels at a fixed 96 dpi: 180 twips give 180 * 96
// / 1440 = 12 pixels.
int CRichEditUI::GetCaretHeight() const {
    CHARFORMAT2W cf = {};
    GetDefaultCharFormat(cf);
    return ::MulDiv(cf.yHeight, 96, 1440);
}
void CRichEditUI::SetCaretHeight(int) {}
IRichEditOle* CRichEditUI::GetIRichEditOle() const { return m_pTwh ? m_pTwh->GetRichEditOle() : NULL; }

// By the COM rules the returned pointer carries a reference, which the caller has to release. It
// is NULL without services.
IDropTarget* CRichEditUI::GetTxDropTarget() {
    IDropTarget* p = NULL;
    if (m_pTwh && m_pTwh->GetTextServices()) m_pTwh->GetTextServices()->TxGetDropTarget(&p);
    return p;
}

bool CRichEditUI::IsMouseWheeling() const { return m_pTwh && m_pTwh->IsMouseWheeling(); }
void CRichEditUI::SetAutoDown(int nAutoDown) { m_nAutoDown = nAutoDown; }
void CRichEditUI::SetPicCompress(int bTip) { m_bPicTip = bTip; }

// Safe to repeat, since an existing host ends it at once. The order matters: limit, modes and
// client rectangle are set before the stored text goes in, so that text already meets the final
// settings.
void CRichEditUI::DoInit() {
    if (m_pTwh) return;
    LOGFONTW lf = {};
    HFONT hFont = m_pManager ? m_pManager->GetFont(m_iFont) : NULL;
    if (hFont) ::GetObjectW(hFont, sizeof(lf), &lf);
    m_pTwh = new CTxtWinHost;
    // A failed Init leaves m_pTwh NULL, so the control goes on without services and a later call
    // can try again.
    if (!m_pTwh->Init(this, static_cast<DWORD>(m_lTwhStyle), hFont ? &lf : NULL, m_dwTextColor)) {
        m_pTwh->Release();
        m_pTwh = NULL;
        return;
    }
    m_pTwh->SetMaxLength(0x7fff);
    if (m_iLimitText != 0x7fff) m_pTwh->SetMaxLength(static_cast<DWORD>(m_iLimitText));
    m_pTwh->SetRich(m_bRich);
    m_pTwh->SetReadOnly(m_bReadOnly);
    m_pTwh->SetWordWrap(m_bWordWrap);
    // Clears the language options, among them the automatic switching of font and keyboard.
    Send(this, EM_SETLANGOPTIONS, 0, 0);
    RECT rc = ClientRect();
    m_pTwh->SetClientRect(rc);
    m_pTwh->SetInPlaceActive(SUCCEEDED(m_pTwh->GetTextServices()->OnTxInPlaceActivate(&rc)));
    if (m_pManager && !m_bFilterAdded) m_bFilterAdded = m_pManager->AddMessageFilter(this);
    Send(this, EM_HIDESELECTION, FALSE, 0);
    // Without these two bits the services would not report link and change events, and OnTxNotify
    // relies on both. The bits already set are kept.
    SetEventMask(GetEventMask() | ENM_LINK | ENM_CHANGE);
    if (!m_sText.IsEmpty()) {
        // SetText assigns to m_sText, so it gets a copy rather than a pointer into the string
        // being overwritten.
        CStdString s = m_sText;
        SetText(s);
    }
}

void CRichEditUI::SetManager(CPaintManagerUI* pManager, CControlUI* pParent, bool bInit) {
    // This must come before the base call, which replaces m_pManager; afterwards the old manager
    // could no longer be reached to remove the filter.
    if (m_pManager && m_pManager != pManager && m_bFilterAdded) {
        m_pManager->RemoveMessageFilter(this);
        m_bFilterAdded = false;
    }
    CContainerUI::SetManager(pManager, pParent, bInit);
    // Moved into another window (a parked chat pane shown at last), it takes its keys from that one.
    if (m_pTwh && m_pManager && !m_bFilterAdded) m_bFilterAdded = m_pManager->AddMessageFilter(this);
}

void CRichEditUI::SetToolTip(LPCWSTR pstrText) { CContainerUI::SetToolTip(pstrText); }

SIZE CRichEditUI::EstimateSize(SIZE szAvailable) { return CContainerUI::EstimateSize(szAvailable); }

// Places the control, then the bars, then the text. Calling CControlUI::SetPos skips the
// container's layout, so the scroll bars have to be positioned here.
void CRichEditUI::SetPos(RECT rc) {
    CControlUI::SetPos(rc);
    RECT rcClient = ClientRect();
    if (m_pVerticalScrollBar && m_pVerticalScrollBar->IsVisible()) {
        // The bar starts at the right edge of the client rectangle, just outside the text, and the
        // horizontal bar lies below it in the same way.
        RECT rcBar = {rcClient.right, rcClient.top, rcClient.right + m_pVerticalScrollBar->GetFixedWidth(),
                      rcClient.bottom};
        m_pVerticalScrollBar->SetPos(rcBar);
    }
    if (m_pHorizontalScrollBar && m_pHorizontalScrollBar->IsVisible()) {
        RECT rcBar = {rcClient.left, rcClient.bottom, rcClient.right,
                      rcClient.bottom + m_pHorizontalScrollBar->GetFixedHeight()};
        m_pHorizontalScrollBar->SetPos(rcBar);
    }
    if (m_pTwh) {
        m_pTwh->SetClientRect(rcClient);
        // The view is corrected after the new rectangle is known and before the bars are read, so
        // that the thumb shows the corrected position.
        KeepViewOnText();
        SyncScrollBars();
    }
}

// Text scrolled to its end while the control had no room yet (a pane filled
// before its first layout, or parked in a hidden host) sits past the end once
// the room comes, and the text services leave it there: the view shows none
// of the text. It goes back to the last page.
void CRichEditUI::KeepViewOnText() {
    LONG lMin = 0, lMax = 0, lPos = 0, lPage = 0;
    BOOL bEnabled = FALSE;
    if (!m_pTwh->GetTextServices() ||
        FAILED(m_pTwh->GetTextServices()->TxGetVScroll(&lMin, &lMax, &lPos, &lPage, &bEnabled)))
        return;
    // The last position that still shows a full page. With a range of 0 to 999 and a page of 200
    // it is 800, so a position of 950 goes back to 800; text shorter than a page gives 0, the top.
    const LONG lLast = std::max<LONG>(0, lMax - lMin - lPage + 1);
    if (lPos - lMin <= lLast) return;
    // EM_SETSCROLLPOS sets both axes, so the current horizontal position is passed along to keep
    // it.
    POINT pt = {GetScrollPos().cx, lMin + lLast};
    Send(this, EM_SETSCROLLPOS, 0, reinterpret_cast<LPARAM>(&pt));
}

// Paints from back to front: the control's background, the text, then visible bars that touch the
// dirty area. The services have no window, so they draw straight into hDC within the bounds given.
void CRichEditUI::DoPaint(HDC hDC, const RECT& rcPaint) {
    RECT rcTemp = {};
    if (!::IntersectRect(&rcTemp, &rcPaint, &m_rcItem)) return;
    CRenderClip clip;
    CRenderClip::GenerateClip(hDC, rcTemp, clip);
    CControlUI::DoPaint(hDC, rcPaint);
    if (m_pTwh && m_pTwh->GetTextServices()) {
        RECT rc = ClientRect();
        RECTL bounds = {rc.left, rc.top, rc.right, rc.bottom};
        // A separate copy, because rcTemp is overwritten by the scroll bar tests below.
        RECT rcUpdate = rcTemp;
        m_pTwh->GetTextServices()->TxDraw(DVASPECT_CONTENT, 0, NULL, NULL, hDC, NULL, &bounds, NULL, &rcUpdate, NULL, 0,
                                          TXTVIEW_ACTIVE);
    }
    if (m_pVerticalScrollBar && m_pVerticalScrollBar->IsVisible() &&
        ::IntersectRect(&rcTemp, &rcPaint, &m_pVerticalScrollBar->GetPos()))
        m_pVerticalScrollBar->DoPaint(hDC, rcPaint);
    if (m_pHorizontalScrollBar && m_pHorizontalScrollBar->IsVisible() &&
        ::IntersectRect(&rcTemp, &rcPaint, &m_pHorizontalScrollBar->GetPos()))
        m_pHorizontalScrollBar->DoPaint(hDC, rcPaint);
}

// Attributes without a setter change just m_lTwhStyle, which the host receives in DoInit. Set
// later, they need a SetWinStyle call to reach it.
void CRichEditUI::SetAttribute(LPCWSTR pstrName, LPCWSTR pstrValue) {
    bool bTrue = wcscmp(pstrValue, L"true") == 0;
    // The text services only report their scroll state; the bars the user sees are the container's own.
    if (wcscmp(pstrName, L"vscrollbar") == 0) {
        if (bTrue) {
            m_lTwhStyle |= ES_DISABLENOSCROLL | WS_VSCROLL;
            // The present state of the other bar is passed along, so switching one on does not
            // take away the other.
            EnableScrollBar(true, GetHorizontalScrollBar() != NULL);
        }
    } else if (wcscmp(pstrName, L"autovscroll") == 0) {
        if (bTrue) m_lTwhStyle |= ES_AUTOVSCROLL;
    } else if (wcscmp(pstrName, L"hscrollbar") == 0) {
        if (bTrue) {
            m_lTwhStyle |= ES_DISABLENOSCROLL | WS_HSCROLL;
            EnableScrollBar(GetVerticalScrollBar() != NULL, true);
        }
    } else if (wcscmp(pstrName, L"autohscroll") == 0) {
        if (bTrue) m_lTwhStyle |= ES_AUTOHSCROLL;
    } else if (wcscmp(pstrName, L"wanttab") == 0) {
        SetWantTab(bTrue);
    } else if (wcscmp(pstrName, L"wantreturn") == 0) {
        SetWantReturn(bTrue);
    } else if (wcscmp(pstrName, L"wantctrlreturn") == 0) {
        SetWantCtrlReturn(bTrue);
    } else if (wcscmp(pstrName, L"rich") == 0) {
        SetRich(bTrue);
    } else if (wcscmp(pstrName, L"multiline") == 0) {
        if (wcscmp(pstrValue, L"false") == 0) m_lTwhStyle &= ~ES_MULTILINE;
    } else if (wcscmp(pstrName, L"readonly") == 0) {
        if (bTrue) SetReadOnly(true);
    } else if (wcscmp(pstrName, L"password") == 0) {
        if (bTrue) m_lTwhStyle |= ES_PASSWORD;
    } else if (wcscmp(pstrName, L"copy") == 0) {
        SetWantCopy(bTrue);
    } else if (wcscmp(pstrName, L"align") == 0) {
        // ES_LEFT is 0, so clearing the three flags already means left, and any value without
        // "center" or "right" ends up there.
        m_lTwhStyle &= ~(ES_LEFT | ES_CENTER | ES_RIGHT);
        if (wcsstr(pstrValue, L"center")) m_lTwhStyle |= ES_CENTER;
        else if (wcsstr(pstrValue, L"right")) m_lTwhStyle |= ES_RIGHT;
        else m_lTwhStyle |= ES_LEFT;
    } else if (wcscmp(pstrName, L"font") == 0) {
        SetFont(static_cast<int>(wcstol(pstrValue, NULL, 10)));
    } else if (wcscmp(pstrName, L"textcolor") == 0) {
        // Skips leading blanks and an optional '#', then reads hexadecimal: " #FF336699" gives
        // 0xFF336699.
        LPCWSTR p = pstrValue;
        while (*p > 0 && *p <= L' ') ++p;
        if (*p == L'#') ++p;
        SetTextColor(static_cast<DWORD>(wcstoul(p, NULL, 16)));
    } else if (wcscmp(pstrName, L"maxchar") == 0) {
        SetLimitText(static_cast<int>(wcstol(pstrValue, NULL, 10)));
    } else {
        CContainerUI::SetAttribute(pstrName, pstrValue);
    }
}

// Scrolls through the services, then copies the resulting position to the bars, since the services
// may stop short of what was asked.
void CRichEditUI::SendScroll(UINT msg, WORD code, int pos) {
    Send(this, msg, MAKEWPARAM(code, pos), 0);
    SyncScrollBars();
}

// Copies the services' scroll state to the container's bars. The flag makes a nested call return
// at once, so an update set off by moving a bar cannot run in circles.
void CRichEditUI::SyncScrollBars() {
    if (!m_pTwh || !m_pTwh->GetTextServices() || m_bVScrollBarFixing) return;
    m_bVScrollBarFixing = true;
    LONG lMin = 0, lMax = 0, lPos = 0, lPage = 0;
    BOOL bEnabled = FALSE;
    if (m_pVerticalScrollBar &&
        SUCCEEDED(m_pTwh->GetTextServices()->TxGetVScroll(&lMin, &lMax, &lPos, &lPage, &bEnabled))) {
        // The bar's range is the number of positions the view can take, not the text height: 0 to
        // 999 with a page of 200 gives 800, the same end as in KeepViewOnText. Text shorter than a
        // page would give a negative number and is set to 0.
        int range = lMax - lMin - lPage + 1;
        m_pVerticalScrollBar->SetScrollRange(range > 0 ? range : 0);
        m_pVerticalScrollBar->SetScrollPos(lPos - lMin);
    }
    if (m_pHorizontalScrollBar &&
        SUCCEEDED(m_pTwh->GetTextServices()->TxGetHScroll(&lMin, &lMax, &lPos, &lPage, &bEnabled))) {
        int range = lMax - lMin - lPage + 1;
        m_pHorizontalScrollBar->SetScrollRange(range > 0 ? range : 0);
        m_pHorizontalScrollBar->SetScrollPos(lPos - lMin);
    }
    m_bVScrollBarFixing = false;
}

SIZE CRichEditUI::GetScrollPos() const {
    SIZE sz = {0, 0};
    LONG lMin = 0, lMax = 0, lPos = 0, lPage = 0;
    BOOL bEnabled = FALSE;
    if (m_pTwh && m_pTwh->GetTextServices()) {
        if (SUCCEEDED(m_pTwh->GetTextServices()->TxGetVScroll(&lMin, &lMax, &lPos, &lPage, &bEnabled))) sz.cy = lPos;
        if (SUCCEEDED(m_pTwh->GetTextServices()->TxGetHScroll(&lMin, &lMax, &lPos, &lPage, &bEnabled))) sz.cx = lPos;
    }
    return sz;
}

SIZE CRichEditUI::GetScrollRange() const {
    SIZE sz = {0, 0};
    LONG lMin = 0, lMax = 0, lPos = 0, lPage = 0;
    BOOL bEnabled = FALSE;
    if (m_pTwh && m_pTwh->GetTextServices()) {
        if (SUCCEEDED(m_pTwh->GetTextServices()->TxGetVScroll(&lMin, &lMax, &lPos, &lPage, &bEnabled)))
            sz.cy = lMax - lMin - lPage + 1 > 0 ? lMax - lMin - lPage + 1 : 0;
        if (SUCCEEDED(m_pTwh->GetTextServices()->TxGetHScroll(&lMin, &lMax, &lPos, &lPage, &bEnabled)))
            sz.cx = lMax - lMin - lPage + 1 > 0 ? lMax - lMin - lPage + 1 : 0;
    }
    return sz;
}

// Compares with the current position first, so an axis that does not change gets no message.
void CRichEditUI::SetScrollPos(SIZE szPos) {
    SIZE now = GetScrollPos();
    if (szPos.cy != now.cy) SendScroll(WM_VSCROLL, SB_THUMBPOSITION, szPos.cy);
    if (szPos.cx != now.cx) SendScroll(WM_HSCROLL, SB_THUMBPOSITION, szPos.cx);
}

void CRichEditUI::LineUp() { SendScroll(WM_VSCROLL, SB_LINEUP); }
void CRichEditUI::LineDown() { SendScroll(WM_VSCROLL, SB_LINEDOWN); }
void CRichEditUI::PageUp() { SendScroll(WM_VSCROLL, SB_PAGEUP); }
void CRichEditUI::PageDown() { SendScroll(WM_VSCROLL, SB_PAGEDOWN); }
void CRichEditUI::HomeUp() { SendScroll(WM_VSCROLL, SB_TOP); }
void CRichEditUI::EndDown() { SendScroll(WM_VSCROLL, SB_BOTTOM); }
void CRichEditUI::LineLeft() { SendScroll(WM_HSCROLL, SB_LINELEFT); }
void CRichEditUI::LineRight() { SendScroll(WM_HSCROLL, SB_LINERIGHT); }
void CRichEditUI::PageLeft() { SendScroll(WM_HSCROLL, SB_PAGELEFT); }
void CRichEditUI::PageRight() { SendScroll(WM_HSCROLL, SB_PAGERIGHT); }
void CRichEditUI::HomeLeft() { SendScroll(WM_HSCROLL, SB_LEFT); }
void CRichEditUI::EndRight() { SendScroll(WM_HSCROLL, SB_RIGHT); }

// During an insert batch the change is merely noted in a flag, which spares a refresh for every
// inserted piece. Outside a batch the bars and the display are updated at once.
void CRichEditUI::OnTxViewChanged() {
    if (m_nInsertBatch > 0) {
        m_bBatchViewChanged = true;
        return;
    }
    SyncScrollBars();
    Invalidate();
}

void CRichEditUI::OnTxInvalidate() {
    if (m_nInsertBatch > 0) m_bBatchInvalidate = true;
    else Invalidate();
}

void CRichEditUI::OnTxNotify(DWORD iNotify, void* pv) {
    if (iNotify == EN_CHANGE) {
        if (m_pManager) m_pManager->SendNotify(this, L"textchanged");
    } else if (iNotify == EN_LINK && pv) {
        // EN_LINK arrives for several mouse messages, hovering included, so getting here does not
        // yet mean a click; the message is in the ENLINK structure.
        OnURLClick(static_cast<ENLINK*>(pv));
    }
}

// The high bit says the key is down; the low bit is the toggle state and must be masked out.
bool CRichEditUI::IsCtrlHeld() const { return (::GetKeyState(VK_CONTROL) & 0x8000) != 0; }

// Takes the manager's events. Text input does not come this way but through MessageHandler, so
// mouse presses and keys are swallowed here instead of reaching the container; a break passes the
// event on to it.
void CRichEditUI::DoEvent(TEventUI& event) {
    // With the mouse disabled, mouse events go to the parent as if this control were not there.
    if (!IsMouseEnabled() && event.Type >= EVT__MOUSEBEGIN && event.Type <= EVT__MOUSEEND) {
        if (m_pParent) m_pParent->DoEvent(event);
        else CControlUI::DoEvent(event);
        return;
    }
    switch (event.Type) {
    case EVT_SETCURSOR:
        if (IsEnabled() && IsFocused() && m_pTwh && m_pTwh->DoSetCursor(NULL, &event.ptMouse)) return;
        break;
    case EVT_SETFOCUS:
    case EVT_KILLFOCUS: {
        bool bSet = event.Type == EVT_SETFOCUS;
        if (m_pTwh && m_pTwh->GetTextServices()) {
            RECT rc = ClientRect();
            // The services are activated for losing focus as well as gaining it, before the focus
            // message is sent to them.
            bool ok = SUCCEEDED(m_pTwh->GetTextServices()->OnTxInPlaceActivate(&rc));
            m_pTwh->SetInPlaceActive(ok);
            Send(this, bSet ? WM_SETFOCUS : WM_KILLFOCUS);
        }
        m_bFocused = bSet;
        Invalidate();
        return;
    }
    case EVT_TIMER:
        // The services have no window of their own, so their timers come in as manager events and
        // are handed back as WM_TIMER.
        if (m_pTwh) Send(this, WM_TIMER, event.wParam, event.lParam);
        break;
    case EVT_SCROLLWHEEL:
        // Ctrl + wheel does nothing; a plain wheel goes on to the container, which scrolls.
        if (IsCtrlHeld()) return;
        break;
    case EVT_BUTTONDOWN: return;
    case EVT_DBLCLICK: {
        RECT rc = {};
        SetLastImage(PictureAt(event.ptMouse, &rc), rc);
        if (m_pLastImage && m_pManager) m_pManager->SendNotify(this, L"dbclick");
        return;
    }
    // A picture takes precedence: links are looked up only where there is none. Leaving a picture
    // drops the remembered one and, with m_bPicTip, clears its tooltip.
    case EVT_MOUSEMOVE: {
        RECT rc = {};
        Picembed::IGifAnimator* pPic = PictureAt(event.ptMouse, &rc);
        if (!pPic) {
            SetLastImage(NULL, RECT{});
            if (m_bPicTip) CContainerUI::SetToolTip(L"");
            if (m_bLinkHitTest) {
                Picembed::Ilinkole* pLink = LinkAt(event.ptMouse);
                if (pLink) {
                    ::SetCursor(::LoadCursor(NULL, IDC_HAND));
                    SetLastLink(pLink);
                    pLink->Release();
                }
            }
            return;
        }
        // Must run before SetLastImage, or the two pointers would be equal and the tip would not
        // change. Moving about within one picture leaves the tip alone.
        if (pPic != m_pLastImage && m_bPicTip) {
            long scale = 0;
            pPic->GetScale(&scale);
            if (scale == 0) {
                CContainerUI::SetToolTip(L"");
            } else {
                CStdString sTip;
                // The translated text serves as the format string, so it has to hold a placeholder
                // that fits a long.
                sTip.Format(CLumoraLanguage::TranslateKey(L"STRING_VIEW_ORIGINAL_PIC_TIP"), scale);
                CContainerUI::SetToolTip(sTip);
            }
        }
        SetLastImage(pPic, rc);
        pPic->Release();
        if (m_pManager) m_pManager->SendNotify(this, L"mousemove");
        return;
    }
    case EVT_BUTTONUP:
        if (m_bLinkHitTest) {
            Picembed::Ilinkole* pLink = LinkAt(event.ptMouse);
            if (pLink) {
                // The link is remembered before the notification goes out, so that a listener can
                // find it.
                SetLastLink(pLink);
                pLink->Release();
                if (m_pManager) m_pManager->SendNotify(this, L"buttonup");
            }
        }
        return;
    // The notification is sent even where there is no picture; the remembered picture is then
    // NULL, so a listener does not see an older one.
    case EVT_RBUTTONUP: {
        RECT rc = {};
        Picembed::IGifAnimator* pPic = PictureAt(event.ptMouse, &rc);
        SetLastImage(pPic, rc);
        if (pPic) pPic->Release();
        if (m_pManager) m_pManager->SendNotify(this, L"rbuttonup");
        return;
    }
    case EVT_MOUSEENTER:
    case EVT_MOUSELEAVE:
    case EVT_KEYDOWN:
    case EVT_KEYUP:
    case EVT_CHAR:
    case EVT_SYSKEY: return;
    default: break;
    }
    CContainerUI::DoEvent(event);
}

// Filters the window's messages and forwards to the services those that concern this control.
// Leaving early with bHandled unset lets the message take its normal way through the window;
// setting it marks the message as finished.
LRESULT CRichEditUI::MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) {
    if (!IsVisible() || !IsEnabled() || !m_pTwh || !m_pManager) return 0;
    // The range runs from 0x200 to 0x20D, from mouse move to the X button double click.
    bool bMouse = (uMsg >= WM_MOUSEFIRST && uMsg <= WM_MOUSEFIRST + 13) || uMsg == WM_SETCURSOR;
    if (bMouse && !IsMouseEnabled()) return 0;
    // A plain wheel scrolls the content away from under the pointer, so the remembered picture no
    // longer holds.
    if (uMsg == WM_MOUSEWHEEL) {
        // Never to the text services: Ctrl + wheel would zoom. The container scrolls.
        if (!(LOWORD(wParam) & MK_CONTROL)) SetLastImage(NULL, RECT{});
        return 0;
    }
    // Every message of the window passes here, once for each rich edit; the
    // key state is a call to the window server, asked only for key messages.
    const bool bAlt = (uMsg == WM_KEYDOWN || uMsg == WM_SYSKEYUP || uMsg == WM_SYSCHAR) &&
                      (::GetKeyState(VK_MENU) & 0x8000) != 0;
    if (uMsg == WM_KEYDOWN) {
        // 0x31, 0x32 and 0x35 are the keys 1, 2 and 5, which with Ctrl change the line spacing in
        // rich edit. They are swallowed here, as are keys pressed while Alt is down.
        if ((IsCtrlHeld() && (wParam == 0x31 || wParam == 0x32 || wParam == 0x35)) || bAlt) {
            bHandled = true;
            return 0;
        }
    }
    if ((uMsg == WM_SYSKEYUP || uMsg == WM_SYSCHAR) && bAlt) {
        bHandled = true;
        return 0;
    }
    // Moves the input method's composition window to the caret. The message stays unhandled so
    // that default processing can go on.
    if (uMsg == WM_IME_COMPOSITION) {
        if (IsFocused()) {
            HIMC hImc = ::ImmGetContext(m_pManager->GetPaintWindow());
            if (hImc) {
                POINT pt = {0, 0};
                ::GetCaretPos(&pt);
                COMPOSITIONFORM cf = {CFS_POINT, pt, {0, 0, 0, 0}};
                ::ImmSetCompositionWindow(hImc, &cf);
                ::ImmReleaseContext(m_pManager->GetPaintWindow(), hImc);
            }
        }
        return 0;
    }
    bool bWasHandled = true;
    if (bMouse) {
        POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        // The lParam of WM_SETCURSOR holds a hit-test code and a message number, not a position,
        // so the pointer is asked for directly.
        if (uMsg == WM_SETCURSOR) {
            ::GetCursorPos(&pt);
            ::ScreenToClient(m_pManager->GetPaintWindow(), &pt);
        }
        bool bCaptured = m_pTwh->IsCaptured();
        bool bInItem = ::PtInRect(&m_rcItem, pt) != FALSE;
        if (uMsg >= WM_LBUTTONDOWN && uMsg <= WM_RBUTTONUP && !bCaptured) {
            if (!bInItem && m_pManager->FindControl(pt) != this) return 0;
            // A press on a link is kept from the services, so it neither moves the caret nor
            // starts a selection. The release further down sends the notification.
            if (bInItem && uMsg == WM_LBUTTONDOWN && m_bLinkHitTest) {
                Picembed::Ilinkole* pLink = LinkAt(pt);
                if (pLink) {
                    pLink->Release();
                    bHandled = true;
                    return 0;
                }
            }
        }
        // Outside a capture the pointer must be within the text area, and no other control may
        // hold the mouse. During a capture messages from outside pass as well, so a drag selection
        // can go on beyond the edge.
        if (!bCaptured) {
            const RECT& rcClient = m_pTwh->GetClientRect();
            if (!::PtInRect(&rcClient, pt) || m_pManager->IsCaptured()) return 0;
        }
        // Focus is taken before the press is forwarded, since key messages are let through only to
        // the focused control.
        if (uMsg == WM_LBUTTONDOWN || uMsg == WM_LBUTTONDBLCLK || uMsg == WM_RBUTTONDOWN) SetFocus();
        if (bInItem) {
            if (uMsg == WM_LBUTTONUP && m_bLinkHitTest) {
                Picembed::Ilinkole* pLink = LinkAt(pt);
                if (pLink) {
                    SetLastLink(pLink);
                    pLink->Release();
                    m_pManager->SendNotify(this, L"buttonup");
                    bHandled = true;
                    return 0;
                }
            } else if (uMsg == WM_LBUTTONDBLCLK) {
                // A double click on a picture becomes a notification and does not reach the
                // services; on plain text it goes on and selects as usual.
                RECT rc = {};
                Picembed::IGifAnimator* pPic = PictureAt(pt, &rc);
                if (pPic) {
                    SetLastImage(pPic, rc);
                    pPic->Release();
                    m_pManager->SendNotify(this, L"dbclick");
                    bHandled = true;
                    return 0;
                }
            } else if (uMsg == WM_RBUTTONUP) {
                // Inside the control a right button release ends here whether or not a picture was
                // hit, so the services do not get it.
                RECT rc = {};
                Picembed::IGifAnimator* pPic = PictureAt(pt, &rc);
                SetLastImage(pPic, rc);
                if (pPic) pPic->Release();
                m_pManager->SendNotify(this, L"rbuttonup");
                bHandled = true;
                return 0;
            }
        }
    } else if (uMsg >= 0x100 && uMsg <= 0x108) {
        // The range 0x100 to 0x108 covers the keyboard messages from WM_KEYDOWN on.
        if (!IsFocused()) return 0;
    } else if (uMsg == WM_CONTEXTMENU) {
        // WM_CONTEXTMENU gives screen coordinates, unlike the mouse messages above, so they are
        // converted before the control is looked up.
        POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ::ScreenToClient(m_pManager->GetPaintWindow(), &pt);
        if (m_pManager->FindControl(pt) != this) return 0;
    } else if (uMsg != WM_HELP) {
        bWasHandled = false;
    }
    if (!bWasHandled) return 0;
    LRESULT lResult = 0;
    HRESULT hr = TxSendMessage(uMsg, wParam, lParam, &lResult);
    // Mouse moves stay unhandled even if the services took them, so the manager can still produce
    // the hover events that DoEvent uses.
    if (hr == S_OK && uMsg != WM_MOUSEMOVE) bHandled = true;
    // WM_KEYDOWN, 0x100, is left out on purpose by the comparison: it counts as handled only if
    // the services returned S_OK. The other key messages are finished here in any case.
    if ((uMsg > 0x100 && uMsg <= 0x108) || (bMouse && m_pTwh->IsCaptured())) bHandled = true;
    // This comes last so that it overrides the two lines above: cursor and help messages go on to
    // the window even after the services have seen them.
    if (uMsg == WM_SETCURSOR || uMsg == WM_HELP) bHandled = false;
    return lResult;
}

}  // namespace LumoraCore
