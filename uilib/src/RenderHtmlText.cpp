/*
 * Draws or measures rich text marked up with one-letter tags in angle or curly brackets.
 * DrawHtmlText builds a painter whose main loop takes one tag, blank, escape or text run at a time
 * and moves a pen to the right. When drawing, a line is walked twice from the same state snapshot:
 * first to find its height and link rectangles, then to put out text and pictures. With
 * DT_CALCRECT a single walk measures, and the extent goes back into the caller's rectangle. The
 * link arrays are input as well as output: the rectangles they hold on entry decide which link
 * gets the hover color.
 */
#include "RenderHtmlText.h"
#include "RenderEngine.h"
#include <vector>
#include <wctype.h>

namespace LumoraCore {

namespace {

// The two bracket styles may be mixed within one tag, so "<b}" reads the same as "<b>".
bool IsTagEnd(WCHAR ch) { return ch == L'>' || ch == L'}'; }
bool IsTagOpen(WCHAR ch) { return ch == L'<' || ch == L'{'; }
bool IsAsciiLetter(WCHAR ch) { return (ch >= L'a' && ch <= L'z') || (ch >= L'A' && ch <= L'Z'); }

// "</r>" or "{/r}" in either bracket style ends raw text.
bool IsRawEnd(LPCWSTR p) { return IsTagOpen(p[0]) && p[1] == L'/' && p[2] == L'r' && IsTagEnd(p[3]); }

LPCWSTR SkipBlanks(LPCWSTR p) {
    while (*p == L' ') p++;
    return p;
}

// A tag that is never closed swallows the rest of the text; the pointer then rests on the
// terminator and does not pass it.
LPCWSTR SkipPastTagEnd(LPCWSTR p) {
    while (*p != L'\0' && !IsTagEnd(*p)) p++;
    if (*p != L'\0') p++;
    return p;
}

// Moves p past the number so that calls can be chained: on " -12 3" the first call returns -12 and
// the second 3. Without digits the result is 0.
int ReadNumber(LPCWSTR& p) {
    p = SkipBlanks(p);
    bool neg = false;
    if (*p == L'-') {
        neg = true;
        p++;
    }
    int v = 0;
    while (*p >= L'0' && *p <= L'9') v = v * 10 + (*p++ - L'0');
    return neg ? -v : v;
}

// Stops at the first character that is not a hex digit. With more than eight digits the upper ones
// are shifted out and the last eight remain.
DWORD ReadHexColor(LPCWSTR p) {
    p = SkipBlanks(p);
    if (*p == L'#') p++;
    DWORD v = 0;
    for (;; p++) {
        if (*p >= L'0' && *p <= L'9') v = v * 16 + (*p - L'0');
        else if (*p >= L'a' && *p <= L'f') v = v * 16 + (*p - L'a' + 10);
        else if (*p >= L'A' && *p <= L'F') v = v * 16 + (*p - L'A' + 10);
        else break;
    }
    return v;
}

// Text up to the tag end, without the blanks in front.
CStdString ReadTagText(LPCWSTR p) {
    p = SkipBlanks(p);
    LPCWSTR q = p;
    while (*q != L'\0' && !IsTagEnd(*q)) q++;
    return CStdString(p, static_cast<int>(q - p));
}

// COLORREF holds red in its lowest byte, so the order is turned round and alpha dropped:
// 0xFFFF8000 becomes 0x000080FF.
COLORREF ToColorRef(DWORD argb) { return RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF); }

// Only the text is lowered, so word must be passed in lower case.
bool ContainsNoCase(const CStdString& text, LPCWSTR word) {
    CStdString a = text;
    a.MakeLower();
    return a.Find(word) >= 0;
}

// Value of key='...' inside the tag text [p, end).
bool ReadQuotedKey(LPCWSTR p, LPCWSTR end, LPCWSTR key, CStdString& value) {
    size_t n = wcslen(key);
    // The bound leaves room for the key, the equals sign and the opening quote, so the reads at
    // s[n] and s[n + 1] stay within the tag.
    for (LPCWSTR s = p; s + n + 2 <= end; s++) {
        if (wcsncmp(s, key, n) != 0 || s[n] != L'=' || s[n + 1] != L'\'') continue;
        if (s != p && IsAsciiLetter(s[-1])) continue;  // "restype" is not "type"
        LPCWSTR v = s + n + 2;
        // Without a closing quote the value runs to the end of the tag text.
        LPCWSTR q = v;
        while (q < end && *q != L'\'') q++;
        value.Assign(v, static_cast<int>(q - v));
        return true;
    }
    // A missing key leaves value as it was, which lets the caller try a second key on the same
    // string.
    return false;
}

// One of the three stacks of the markup state.
template <typename T>
class Stack {
public:
    Stack() { m_items.reserve(10); }
    void Push(T v) { m_items.push_back(v); }
    // A closing tag with no opening one finds the stack empty and changes nothing; Top then still
    // gives the fallback.
    bool Pop() {
        if (m_items.empty()) return false;
        m_items.pop_back();
        return true;
    }
    bool Empty() const { return m_items.empty(); }
    T Top(T fallback) const { return m_items.empty() ? fallback : m_items.back(); }

private:
    std::vector<T> m_items;
};

// Everything that must be put back to walk a line a second time. Copying it copies the stacks too,
// so tags met while measuring leave the snapshot alone.
struct LineState {
    Stack<TFontInfo*> fonts;
    Stack<DWORD> colors;
    Stack<int> paras;
    bool bInRaw = false;
    bool bInSelected = false;
    LPCWSTR pText = NULL;
};

// Holds the state of one layout run. m_bDraw is fixed for the whole run, while m_bLineDraw flips
// between the measuring and the drawing walk of each line. The handlers serve both walks and must
// move the pen alike in each, or the drawn line would break at another place than the measured
// one.
class HtmlPainter {
public:
    // Unless both link arrays are given the capacity is 0, and the index checks before each array
    // access then keep the null pointers from being used.
    HtmlPainter(HDC hDC, CPaintManagerUI* pm, RECT& rc, DWORD dwTextColor, RECT* prcLinks, CStdString* sLinks,
                int nLinkCap, UINT uStyle)
        : m_hDC(hDC), m_pm(pm), m_rc(rc), m_dwTextColor(dwTextColor), m_prcLinks(prcLinks), m_sLinks(sLinks),
          m_nLinkCap(prcLinks && sLinks ? nLinkCap : 0), m_uStyle(uStyle),
          m_bDraw((uStyle & DT_CALCRECT) == 0) {}

    int Run(LPCWSTR pstrText);

private:
    TFontInfo* Font() const { return m_state.fonts.Top(m_pm->GetDefaultFontInfo()); }
    // Paragraph spacing is part of the line height. As text is placed from the bottom of the line
    // upwards, the extra space appears above it.
    int FontLine(const TFontInfo* f) const {
        return f->tm.tmHeight + f->tm.tmExternalLeading + m_state.paras.Top(0);
    }
    void ApplyFont() { ::SelectObject(m_hDC, Font()->hFont); }
    void ApplyColor() { ::SetTextColor(m_hDC, ToColorRef(m_state.colors.Top(m_dwTextColor))); }
    TFontInfo* Variant(const TFontInfo* f, bool bBold, bool bUnderline, bool bItalic);
    void PushFont(TFontInfo* f);
    void PopFont();
    // A paragraph tag at the left edge ends no line, so it does not produce an empty one.
    void EndLineIfIndented() {
        if (m_pt.x > m_rc.left) m_bLineEnd = true;
    }
    bool DrawingPass() const { return m_bDraw && m_bLineDraw; }
    // With DT_CALCRECT m_bLineDraw stays false, so the whole run counts as measuring.
    bool MeasuringPass() const { return !m_bLineDraw; }
    void TextOut(int x, int y, LPCWSTR p, int cch) {
        if (cch > 0) ::TextOutW(m_hDC, x, y, p, cch);
    }
    // Returns false to stop the whole loop.
    bool HandleLineEnd(LPCWSTR& p);
    LPCWSTR HandleTag(LPCWSTR p);
    LPCWSTR HandleClosingTag(LPCWSTR p);
    LPCWSTR HandlePicture(LPCWSTR pTag, LPCWSTR pParam);
    LPCWSTR HandleRun(LPCWSTR p);
    void DrawChars(LPCWSTR p, int cch);

    HDC m_hDC;
    CPaintManagerUI* m_pm;
    // A reference to the caller's rectangle: alignment and measuring both change it for the caller
    // as well.
    RECT& m_rc;
    DWORD m_dwTextColor;
    RECT* m_prcLinks;
    CStdString* m_sLinks;
    int m_nLinkCap;
    UINT m_uStyle;
    bool m_bDraw;

    LineState m_state;
    LineState m_line;  // snapshot at the start of the line
    POINT m_pt = {0, 0};
    int m_cyLine = 0;
    int m_cyMeasured = 0;  // set from the default font before the first line
    // Bottom edge of the last picture as a y coordinate, not a height.
    int m_cyMinHeight = 0;
    // Furthest x coordinate the pen has reached, not a width; it starts at the left edge.
    int m_cxMaxWidth = 0;
    // A request to end the line. The main loop acts on it, so a handler may set it and still
    // finish its own tag.
    bool m_bLineEnd = false;
    bool m_bLineDraw = false;
    bool m_bInLink = false;
    // Link state at the start of the current line, together with m_iLineLinkIndex, so that the
    // drawing walk counts the links from the same point as the measuring walk.
    bool m_bLineInLink = false;
    int m_iLinkIndex = 0;
    int m_iLineLinkIndex = 0;
    POINT m_ptLinkStart = {0, 0};
    CStdString m_sHoverLink;
};

// Looks for an existing font first and adds one only if there is none. NULL means neither worked,
// which PushFont accepts.
TFontInfo* HtmlPainter::Variant(const TFontInfo* f, bool bBold, bool bUnderline, bool bItalic) {
    HFONT h = m_pm->GetFont(f->sFontName, f->iSize, bBold, bUnderline, bItalic);
    if (h == NULL) h = m_pm->AddFont(f->sFontName, f->iSize, bBold, bUnderline, bItalic);
    return h ? m_pm->GetFontInfo(h) : NULL;
}

void HtmlPainter::PushFont(TFontInfo* f) {
    // Pushing the current font again in place of a missing one gives the closing tag an entry of
    // its own to pop, so outer fonts stay in place.
    if (f == NULL) f = Font();
    m_state.fonts.Push(f);
    ::SelectObject(m_hDC, f->hFont);
    m_cyLine = (std::max)(m_cyLine, FontLine(f));
}

void HtmlPainter::PopFont() {
    TFontInfo* pOld = Font();
    if (!m_state.fonts.Pop()) return;
    TFontInfo* pNew = Font();
    // Going from slanted to upright text adds a little room, half the trailing space of a blank.
    // The widths must be read before ApplyFont, while the italic font is still selected. The call
    // fails for fonts that are not TrueType, and the pen then stays put.
    if (pOld->bItalic && !pNew->bItalic) {
        ABC abc = {};
        if (::GetCharABCWidthsW(m_hDC, L' ', L' ', &abc)) m_pt.x += abc.abcC / 2;
    }
    ApplyFont();
    m_cyLine = (std::max)(m_cyLine, FontLine(pNew));
}

// Closes the walk just finished and sets up the next one. In draw mode a measuring walk is
// followed by the drawing walk of the same line, and only after that does the pen move down.
bool HtmlPainter::HandleLineEnd(LPCWSTR& p) {
    // The snapshot of a line may point at the newline before it, so the newline is skipped at the
    // start of both walks.
    if (*p == L'\n') p++;
    m_bLineEnd = false;
    if (MeasuringPass()) {
        // A link still open here gets its rectangle closed at this line and takes a further slot
        // on the next, so a link broken over two lines fills two slots with the same text.
        if (m_bInLink && m_iLinkIndex < m_nLinkCap) {
            ::SetRect(&m_prcLinks[m_iLinkIndex], m_ptLinkStart.x, m_ptLinkStart.y, (std::min)(m_pt.x, m_rc.right),
                      m_pt.y + m_cyLine);
            CStdString sText = m_sLinks[m_iLinkIndex];
            m_iLinkIndex++;
            // The link goes on in the next line's first slot.
            if (m_iLinkIndex < m_nLinkCap) m_sLinks[m_iLinkIndex] = sText;
        }
        // Only now is the full line height known, so links that were closed earlier with just
        // their font's height are stretched to it.
        for (int i = m_iLineLinkIndex; i < m_iLinkIndex && i < m_nLinkCap; i++)
            m_prcLinks[i].bottom = m_pt.y + m_cyLine;
        // The drawing walk will meet the same links again, so the counting goes back to where the
        // line began.
        if (m_bDraw) {
            m_bInLink = m_bLineInLink;
            m_iLinkIndex = m_iLineLinkIndex;
        }
    } else {
        // Matches the extra slot the measuring walk gave to a link that runs on into the next
        // line.
        if (m_bInLink && m_iLinkIndex < m_nLinkCap) m_iLinkIndex++;
        m_bLineInLink = m_bInLink;
        m_iLineLinkIndex = m_iLinkIndex;
    }
    // A single line is done after its drawing walk, or after its only walk when measuring.
    if ((m_uStyle & DT_SINGLELINE) != 0 && (m_bLineDraw || !m_bDraw)) return false;
    if (m_bDraw) m_bLineDraw = !m_bLineDraw;
    m_pt.x = m_rc.left;
    if (!m_bLineDraw) m_pt.y += m_cyLine;
    // Lines below the rectangle are not drawn, but measuring goes on past the bottom to find the
    // full height.
    if (m_bDraw && m_pt.y > m_rc.bottom) return false;
    m_ptLinkStart = m_pt;
    // The drawing walk starts with the height found before, so small text ahead of a taller item
    // already sits at the right level.
    m_cyLine = m_bLineDraw ? m_cyMeasured : FontLine(Font());
    if (m_rc.right <= m_rc.left) return false;
    return true;
}

LPCWSTR HtmlPainter::HandleTag(LPCWSTR p) {
    WCHAR letter = p[1];
    LPCWSTR pParam = SkipBlanks(p + 2);
    switch (letter) {
    case L'a': {
        CStdString sLink = ReadTagText(pParam);
        // Link texts are stored only while measuring, and the drawing walk leaves them alone.
        if (MeasuringPass() && m_iLinkIndex < m_nLinkCap) m_sLinks[m_iLinkIndex] = sLink;
        // Links are compared by text, so all parts of a broken link change color together, as do
        // separate links with the same text.
        bool bHover = !m_sHoverLink.IsEmpty() && m_sHoverLink == sLink;
        m_state.colors.Push(bHover ? m_pm->GetDefaultLinkHoverFontColor() : m_pm->GetDefaultLinkFontColor());
        ApplyColor();
        TFontInfo* f = Font();
        PushFont(f->bUnderline ? f : Variant(f, f->bBold, true, f->bItalic));
        m_bInLink = true;
        m_ptLinkStart = m_pt;
        break;
    }
    case L'b': {
        // An already bold font is pushed again so that the closing tag stays paired.
        TFontInfo* f = Font();
        PushFont(f->bBold ? f : Variant(f, true, f->bUnderline, f->bItalic));
        break;
    }
    case L'u': {
        TFontInfo* f = Font();
        PushFont(f->bUnderline ? f : Variant(f, f->bBold, true, f->bItalic));
        break;
    }
    case L'c':
        m_state.colors.Push(ReadHexColor(pParam));
        ApplyColor();
        break;
    case L'f': {
        // A leading digit selects a font by index, as in "<f 2>". Otherwise the form is face, size
        // and styles, as in "<f Arial 12 bold>"; the face name ends at the first blank and the
        // size is 10 if none follows it.
        if (*pParam >= L'0' && *pParam <= L'9') {
            LPCWSTR q = pParam;
            PushFont(m_pm->GetFontInfo(ReadNumber(q)));
        } else {
            LPCWSTR q = pParam;
            while (*q != L'\0' && *q != L' ' && !IsTagEnd(*q)) q++;
            CStdString sFace(pParam, static_cast<int>(q - pParam));
            int nSize = 10;
            LPCWSTR r = SkipBlanks(q);
            if (*r >= L'0' && *r <= L'9') nSize = ReadNumber(r);
            CStdString sRest = ReadTagText(r);
            bool bBold = ContainsNoCase(sRest, L"bold");
            bool bUnderline = ContainsNoCase(sRest, L"underline");
            bool bItalic = ContainsNoCase(sRest, L"italic");
            TFontInfo* f = NULL;
            if (!sFace.IsEmpty()) {
                HFONT h = m_pm->GetFont(sFace, nSize, bBold, bUnderline, bItalic);
                if (h == NULL) h = m_pm->AddFont(sFace, nSize, bBold, bUnderline, bItalic);
                if (h) f = m_pm->GetFontInfo(h);
            }
            PushFont(f ? f : m_pm->GetDefaultFontInfo());
        }
        break;
    }
    case L'i':
        // The letter has two meanings: alone it is italic, and with text after it, it is a
        // picture.
        if (IsTagEnd(*pParam) || *pParam == L'\0') {
            TFontInfo* f = Font();
            PushFont(f->bItalic ? f : Variant(f, f->bBold, f->bUnderline, true));
        } else {
            return HandlePicture(p, pParam);
        }
        break;
    case L'n':
        // In single-line mode this tag is ignored and the text simply goes on.
        if ((m_uStyle & DT_SINGLELINE) == 0) m_bLineEnd = true;
        break;
    case L'p': {
        EndLineIfIndented();
        LPCWSTR q = pParam;
        int spacing = ReadNumber(q);
        m_state.paras.Push(spacing);
        const TFontInfo* f = Font();
        m_cyLine = (std::max)(m_cyLine, static_cast<int>(f->tm.tmHeight + f->tm.tmExternalLeading + spacing));
        break;
    }
    case L'r':
        m_state.bInRaw = true;
        break;
    case L's':
        // Opening and closing tag both toggle, so a second opening tag ends the selection as well.
        m_state.bInSelected = !m_state.bInSelected;
        if (DrawingPass()) ::SetBkMode(m_hDC, m_state.bInSelected ? OPAQUE : TRANSPARENT);
        break;
    case L'x': {
        LPCWSTR q = pParam;
        m_pt.x += ReadNumber(q);
        break;
    }
    case L'y': {
        LPCWSTR q = pParam;
        // Replaces the line height outright, even with a smaller one; a taller font or picture
        // later on the line raises it again.
        m_cyLine = ReadNumber(q);
        break;
    }
    default:
        break;
    }
    return SkipPastTagEnd(p + 2);
}

LPCWSTR HtmlPainter::HandleClosingTag(LPCWSTR p) {
    switch (p[2]) {
    case L'a':
        if (MeasuringPass() && m_iLinkIndex < m_nLinkCap) {
            const TFontInfo* f = Font();
            ::SetRect(&m_prcLinks[m_iLinkIndex], m_ptLinkStart.x, m_ptLinkStart.y, m_pt.x,
                      m_pt.y + f->tm.tmHeight + f->tm.tmExternalLeading);
        }
        // The index moves on in both walks, after the rectangle is written, so the next link gets
        // the next slot.
        if (m_bInLink && m_iLinkIndex < m_nLinkCap) m_iLinkIndex++;
        m_bInLink = false;
        // Undoes the two pushes of the opening link tag, one color and one font.
        m_state.colors.Pop();
        ApplyColor();
        PopFont();
        break;
    case L'b':
    case L'f':
    case L'i':
    case L'u':
        PopFont();
        break;
    case L'c':
        m_state.colors.Pop();
        ApplyColor();
        break;
    case L'p': {
        EndLineIfIndented();
        m_state.paras.Pop();
        const TFontInfo* f = Font();
        m_cyLine = (std::max)(m_cyLine, FontLine(f));
        break;
    }
    case L's':
        m_state.bInSelected = !m_state.bInSelected;
        if (DrawingPass()) ::SetBkMode(m_hDC, m_state.bInSelected ? OPAQUE : TRANSPARENT);
        break;
    default:
        break;
    }
    return SkipPastTagEnd(p + 2);
}

// Returns the position after the tag, or the tag itself if the picture has to wait for the next
// line. A name that is refused or an image that is not found takes up no space.
LPCWSTR HtmlPainter::HandlePicture(LPCWSTR pTag, LPCWSTR pParam) {
    LPCWSTR pEnd = pParam;
    while (*pEnd != L'\0' && !IsTagEnd(*pEnd)) pEnd++;
    LPCWSTR pNext = *pEnd ? pEnd + 1 : pEnd;

    // Only this tag's own text names the picture.
    CStdString sName, sType;
    int nFrames = 1, iFrame = 0;
    CStdString sTag(pParam, static_cast<int>(pEnd - pParam));
    if (sTag.Find(L"file='") >= 0 || sTag.Find(L"res='") >= 0) {
        if (!ReadQuotedKey(pParam, pEnd, L"file", sName)) ReadQuotedKey(pParam, pEnd, L"res", sName);
        ReadQuotedKey(pParam, pEnd, L"restype", sType);
    } else {
        // Short form: name, frame count and zero-based frame, as in "<i arrow.png 4 2>".
        LPCWSTR q = pParam;
        while (q < pEnd && *q != L' ') q++;
        sName.Assign(pParam, static_cast<int>(q - pParam));
        if (q < pEnd) nFrames = ReadNumber(q);
        if (q < pEnd) iFrame = ReadNumber(q);
    }
    // Keeps the division below from dividing by zero and the frame inside the strip.
    if (nFrames < 1) nFrames = 1;
    if (iFrame < 0 || iFrame >= nFrames) iFrame = 0;
    if (!CRenderHtmlText::IsAllowedPictureName(sName)) return pNext;
    const TImageInfo* pImage = m_pm->GetImageEx(sName, sType.IsEmpty() ? NULL : sType.GetData(), 0, false);
    if (pImage == NULL) return pNext;

    int cx = pImage->nX / nFrames;
    int cy = pImage->nY;
    // The picture wraps only if something stands before it on the line. One wider than the whole
    // line is placed at the left edge anyway, as otherwise it would be put off forever.
    if (m_pt.x + cx > m_rc.right && m_pt.x > m_rc.left && (m_uStyle & DT_SINGLELINE) == 0) {
        m_bLineEnd = true;
        return pTag;  // read again at the start of the next line
    }
    if (DrawingPass()) {
        // First set on the bottom of the line, then raised by half the free space to center it:
        // with a line of 20 and a picture of 16 the top moves from 4 to 2.
        RECT rcDest = {m_pt.x, m_pt.y + m_cyLine - cy, m_pt.x + cx, m_pt.y + m_cyLine};
        if (cy < m_cyLine) ::OffsetRect(&rcDest, 0, -(m_cyLine - cy) / 2);
        // Frames lie side by side: an image 64 wide with 4 frames gives 16 each, and frame 2
        // covers x from 32 to 48.
        RECT rcBmp = {iFrame * cx, 0, (iFrame + 1) * cx, cy};
        RECT rcCorner = {0, 0, 0, 0};
        CRenderEngine::DrawImage(m_hDC, pImage->hBitmap, rcDest, m_rc, rcBmp, rcCorner, pImage->alphaChannel, 255);
    }
    m_cyLine = (std::max)(m_cyLine, cy);
    m_pt.x += cx;
    m_cyMinHeight = m_pt.y + cy;
    return pNext;
}

// Puts out blanks and escaped brackets without checking the right edge; the main loop ends the
// line afterwards if the pen has reached it.
void HtmlPainter::DrawChars(LPCWSTR p, int cch) {
    SIZE sz = {0, 0};
    ::GetTextExtentPoint32W(m_hDC, p, cch, &sz);
    if (DrawingPass()) {
        const TFontInfo* f = Font();
        TextOut(m_pt.x, m_pt.y + m_cyLine - f->tm.tmHeight - f->tm.tmExternalLeading, p, cch);
    }
    m_pt.x += sz.cx;
}

// Takes as much text as fits up to the next bracket, newline or end, and returns where it stopped.
// That can be the start itself when nothing fits.
LPCWSTR HtmlPainter::HandleRun(LPCWSTR pStart) {
    const TFontInfo* f = Font();
    LPCWSTR p = pStart;
    int cch = 0, cchGoodWord = 0;
    bool bEllipsis = false;
    SIZE sz = {0, 0};
    // A bracket that gets this far belongs to no known tag and is plain text. It is taken before
    // the loop, which would otherwise stop on it without advancing.
    if (!m_state.bInRaw && IsTagOpen(*p)) {
        p++;
        cch++;
    }
    while (*p != L'\0' && *p != L'\n') {
        if (m_state.bInRaw ? IsRawEnd(p) : IsTagOpen(*p)) break;
        // A surrogate pair counts as one step, so the fitting test adds or drops both halves
        // together.
        int step = (IS_HIGH_SURROGATE(*p) && IS_LOW_SURROGATE(p[1])) ? 2 : 1;
        cch += step;
        // A cheap upper estimate from the widest character; the text is really measured only once
        // this estimate reaches the right edge.
        sz.cx = cch * f->tm.tmMaxCharWidth;
        if (m_pt.x + sz.cx >= m_rc.right) ::GetTextExtentPoint32W(m_hDC, pStart, cch, &sz);
        if (m_pt.x + sz.cx > m_rc.right) {
            // Keep at least one character on a line that has nothing else.
            if (m_pt.x != m_rc.left || cch > step) cch -= step;
            // Goes back to the last place after a non-letter. If "red apple" overflows inside
            // "apple", four characters stay, blank included, and the next line starts with
            // "apple".
            if ((m_uStyle & DT_WORDBREAK) != 0 && cchGoodWord > 0) cch = cchGoodWord;
            if ((m_uStyle & DT_END_ELLIPSIS) != 0 && cch > 0) {
                // Gives up two characters to make room for the dots, so 8 fitting characters
                // become 6 and "...".
                cch -= (cch >= 2) ? 2 : 1;
                bEllipsis = true;
            }
            m_bLineEnd = true;
            break;
        }
        if (!IsAsciiLetter(*p)) cchGoodWord = cch;
        p += step;
    }
    ::GetTextExtentPoint32W(m_hDC, pStart, cch, &sz);
    if (DrawingPass()) {
        int y = m_pt.y + m_cyLine - f->tm.tmHeight - f->tm.tmExternalLeading;
        TextOut(m_pt.x, y, pStart, cch);
        if (bEllipsis) TextOut(m_pt.x + sz.cx, y, L"...", 3);
    }
    m_pt.x += sz.cx;
    // The dots are not part of the measured width, so the pen is moved to the right edge and the
    // line counts as full.
    if (bEllipsis) m_pt.x = (std::max)(m_pt.x, static_cast<LONG>(m_rc.right));
    return pStart + cch;
}

int HtmlPainter::Run(LPCWSTR pstrText) {
    HRGN hOldRgn = ::CreateRectRgn(0, 0, 0, 0);
    // Whether there was a clip region must be remembered, because putting none back takes a NULL
    // region and not an empty one.
    bool bHadClip = ::GetClipRgn(m_hDC, hOldRgn) == 1;
    // Set before alignment moves m_rc, so text larger than the caller's rectangle is still cut off
    // at its original edges.
    if (m_bDraw) ::IntersectClipRect(m_hDC, m_rc.left, m_rc.top, m_rc.right, m_rc.bottom);
    TFontInfo* pDefault = m_pm->GetDefaultFontInfo();
    HFONT hOldFont = static_cast<HFONT>(::SelectObject(m_hDC, pDefault->hFont));
    ::SetBkMode(m_hDC, TRANSPARENT);
    ::SetTextColor(m_hDC, ToColorRef(m_dwTextColor));
    ::SetBkColor(m_hDC, ToColorRef(m_pm->GetDefaultSelectedBkColor()));

    // Alignment needs the size of the text first, so a nested call measures it. That call carries
    // DT_CALCRECT and cannot enter this block again.
    if (m_bDraw && (m_uStyle & DT_SINGLELINE) != 0 && (m_uStyle & (DT_VCENTER | DT_CENTER | DT_RIGHT)) != 0) {
        RECT rcMeasure = {0, 0, 9999, 100};
        int nNoLinks = 0;
        CRenderHtmlText::DrawHtmlText(m_hDC, m_pm, rcMeasure, pstrText, m_dwTextColor, NULL, NULL, nNoLinks,
                                      m_uStyle | DT_CALCRECT);
        int cxText = rcMeasure.right - rcMeasure.left, cyText = rcMeasure.bottom - rcMeasure.top;
        if ((m_uStyle & DT_VCENTER) != 0) {
            // With top 10, bottom 50 and a text height of 16 the new top is 10 + 20 - 8 = 22 and
            // the bottom 38.
            m_rc.top = m_rc.top + (m_rc.bottom - m_rc.top) / 2 - cyText / 2;
            m_rc.bottom = m_rc.top + cyText;
        }
        if ((m_uStyle & DT_CENTER) != 0) {
            m_rc.left = m_rc.left + (m_rc.right - m_rc.left) / 2 - cxText / 2;
            m_rc.right = m_rc.left + cxText;
        } else if ((m_uStyle & DT_RIGHT) != 0) {
            m_rc.left = m_rc.right - cxText;
        }
        ::SelectObject(m_hDC, pDefault->hFont);
    }

    // The rectangles are read before this run writes any, so they must hold valid values on entry,
    // for instance those from the previous painting. The text is copied because its slot may be
    // overwritten while measuring.
    if (m_nLinkCap > 0) {
        POINT ptMouse = m_pm->GetMousePos();
        for (int i = 0; i < m_nLinkCap; i++) {
            if (::PtInRect(&m_prcLinks[i], ptMouse)) {
                m_sHoverLink = m_sLinks[i];
                break;
            }
        }
    }

    m_pt.x = m_rc.left;
    m_pt.y = m_rc.top;
    m_ptLinkStart = m_pt;
    m_cyLine = pDefault->tm.tmHeight + pDefault->tm.tmExternalLeading;
    m_cyMeasured = m_cyLine;
    m_cxMaxWidth = m_rc.left;
    m_line.pText = pstrText;

    LPCWSTR p = pstrText;
    while (*p != L'\0') {
        if (m_pt.x >= m_rc.right || *p == L'\n' || m_bLineEnd) {
            if (!HandleLineEnd(p)) break;
            // The skipped newline may have been the last character. Going on would step over the
            // terminator, since an empty run at the left edge is passed over by one.
            if (*p == L'\0') break;
        }
        // A tag is one lower-case letter followed by a blank or a closing bracket, so "<br>" is
        // drawn as text.
        if (!m_state.bInRaw && IsTagOpen(p[0]) && p[1] >= L'a' && p[1] <= L'z' &&
            (p[2] == L' ' || IsTagEnd(p[2]))) {
            p = HandleTag(p);
        } else if (!m_state.bInRaw && IsTagOpen(p[0]) && p[1] == L'/' && p[2] >= L'a' && p[2] <= L'z') {
            p = HandleClosingTag(p);
        } else if (m_state.bInRaw && IsRawEnd(p)) {
            m_state.bInRaw = false;
            p += 4;
        } else if (!m_state.bInRaw && p[0] == L'<' && (p[1] == L'{' || p[1] == L'}') && p[2] == L'>') {
            DrawChars(p + 1, 1);
            p += 3;
        } else if (!m_state.bInRaw && p[0] == L'{' && (p[1] == L'<' || p[1] == L'>') && p[2] == L'}') {
            DrawChars(p + 1, 1);
            p += 3;
        } else if (*p == L' ') {
            DrawChars(p, 1);
            p++;
        } else {
            bool bAtLeft = m_pt.x == m_rc.left;
            LPCWSTR q = HandleRun(p);
            // A character that fits on no line is passed over rather than retried forever.
            if (q == p && (bAtLeft || !m_bLineEnd)) q++;
            p = q;
        }
        if (m_pt.x > m_cxMaxWidth) m_cxMaxWidth = m_pt.x;

        // The end of the text also ends a line; without this the last line would be measured but
        // not drawn.
        if (m_pt.x >= m_rc.right || *p == L'\n' || *p == L'\0') m_bLineEnd = true;
        if (m_bDraw && m_bLineEnd) {
            if (!m_bLineDraw) {
                // Measured: go back to the line's start and draw it with the measured height.
                m_state = m_line;
                p = m_line.pText;
                m_cyMeasured = m_cyLine;
                // The device context still has the color and font from the end of the measured
                // line.
                ApplyColor();
                ApplyFont();
                ::SetBkMode(m_hDC, m_state.bInSelected ? OPAQUE : TRANSPARENT);
            } else {
                // Taken after the drawing walk, so tags still open on this line carry over to the
                // next.
                m_line = m_state;
                m_line.pText = p;
            }
        }
    }

    // The index can pass the capacity only by being clamped here to the slots the caller really
    // has.
    int nLinkCount = (std::min)(m_iLinkIndex, m_nLinkCap);
    if (!m_bDraw) {
        // The height may exceed the rectangle passed in, but the right edge only ever moves
        // inwards.
        m_rc.bottom = (std::max)(m_cyMinHeight, static_cast<int>(m_pt.y + m_cyLine));
        m_rc.right = (std::min)(m_rc.right, static_cast<LONG>(m_cxMaxWidth));
    }
    if (m_bDraw) ::SelectClipRgn(m_hDC, bHadClip ? hOldRgn : NULL);
    ::DeleteObject(hOldRgn);
    ::SelectObject(m_hDC, hOldFont);
    return nLinkCount;
}

}  // namespace

// Draws plain text without reading tags. DT_NOPREFIX keeps "&" visible instead of underlining the
// next character, and with DT_CALCRECT the size is written to rc.
void CRenderHtmlText::DrawTextW(HDC hDC, CPaintManagerUI* pManager, RECT& rc, LPCWSTR pstrText, DWORD dwTextColor,
                                int iFont, UINT uStyle) {
    if (pstrText == NULL || pManager == NULL) return;
    ::SetBkMode(hDC, TRANSPARENT);
    ::SetTextColor(hDC, ToColorRef(dwTextColor));
    HFONT hOldFont = static_cast<HFONT>(::SelectObject(hDC, pManager->GetFontInfo(iFont)->hFont));
    ::DrawTextW(hDC, pstrText, -1, &rc, uStyle | DT_NOPREFIX);
    ::SelectObject(hDC, hOldFont);
}

// On entry nLinkRects is the capacity of both link arrays, on return the number of slots used. An
// empty rectangle gives 0 links and is left unchanged, even with DT_CALCRECT, so measuring needs a
// rectangle with some width and height.
void CRenderHtmlText::DrawHtmlText(HDC hDC, CPaintManagerUI* pManager, RECT& rc, LPCWSTR pstrText,
                                   DWORD dwTextColor, RECT* prcLinks, CStdString* sLinks, int& nLinkRects,
                                   UINT uStyle) {
    if (pstrText == NULL || pManager == NULL || ::IsRectEmpty(&rc)) {
        nLinkRects = 0;
        return;
    }
    HtmlPainter painter(hDC, pManager, rc, dwTextColor, prcLinks, sLinks, nLinkRects, uStyle);
    nLinkRects = painter.Run(pstrText);
}

// Accepts relative names only, such as "icons/ok.png".
bool CRenderHtmlText::IsAllowedPictureName(LPCWSTR pstrName) {
    if (pstrName == NULL || *pstrName == L'\0') return false;
    if (pstrName[0] == L'\\' || pstrName[0] == L'/') return false;  // rooted or UNC
    if (wcschr(pstrName, L':') != NULL) return false;                // drive, stream or URL
    // No ".." component anywhere.
    LPCWSTR p = pstrName;
    while (*p != L'\0') {
        LPCWSTR q = p;
        while (*q != L'\0' && *q != L'\\' && *q != L'/') q++;
        // Only a component of exactly two dots is refused: "a/../b.png" fails, while "a..b.png"
        // passes.
        if (q - p == 2 && p[0] == L'.' && p[1] == L'.') return false;
        p = *q ? q + 1 : q;
    }
    return true;
}

}  // namespace LumoraCore
