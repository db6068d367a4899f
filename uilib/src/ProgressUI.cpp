/*
 * Draws a progress bar on top of a label. Setters store the range, value and image strings and ask
 * for a repaint, and the fill geometry is worked out afresh on each paint. Painting lays down the
 * background, repairs the range, computes the filled rectangle and turns it into a modifier string
 * handed to DrawImage beside the foreground image string. The image members double as state: a
 * string whose picture fails to draw is emptied, so later paints skip it.
 */
#include "ProgressUI.h"
#include "AttributeParse.h"

namespace LumoraCore {

namespace {
// The four numbers quoted after the first "key='" in an image string; empty when absent.
RECT ReadKeyRect(const CStdString& s, LPCWSTR key) {
    RECT rc = {0, 0, 0, 0};
    CStdString sKey = key;
    sKey += L"='";
    int i = s.Find(sKey);
    if (i < 0) return rc;
    // The slots start at zero, so a number that ReadInts leaves unwritten comes back as 0.
    int v[4] = {0, 0, 0, 0};
    AttributeParse::ReadInts(s.GetData() + i + sKey.GetLength(), v, 4);
    return RECT{v[0], v[1], v[2], v[3]};
}
}  // namespace

CProgressUI::CProgressUI()
    : m_bHorizontal(true), m_bForeTiled(false), m_szForeStart{0, 0}, m_nMax(100), m_nMin(0), m_nValue(0),
      m_szZeroStart{0, 0} {
    m_uTextStyle = DT_SINGLELINE | DT_CENTER;
    SetFixedHeight(12);
}

CProgressUI::~CProgressUI() {}

LPCWSTR CProgressUI::GetClass() const { return L"ProgressUI"; }
LPVOID CProgressUI::GetInterface(LPCWSTR pstrName) {
    // The cast fixes the pointer to the CProgressUI part before it becomes a void pointer, so the
    // caller must cast it back to exactly that type.
    if (wcscmp(pstrName, L"Progress") == 0) return static_cast<CProgressUI*>(this);
    return CLabelUI::GetInterface(pstrName);
}

bool CProgressUI::IsHorizontal() const { return m_bHorizontal; }
void CProgressUI::SetHorizontal(bool bHorizontal) {
    m_bHorizontal = bHorizontal;
    Invalidate();
}
bool CProgressUI::IsForeTiled() const { return m_bForeTiled; }
void CProgressUI::SetForeTiled(bool bTiled) {
    m_bForeTiled = bTiled;
    Invalidate();
}
int CProgressUI::GetMinValue() const { return m_nMin; }
// Changing a bound does not clamp the stored value. PaintStatusImage does that, so GetValue can
// lie outside the range until the next paint.
void CProgressUI::SetMinValue(int nMin) {
    m_nMin = nMin;
    Invalidate();
}
int CProgressUI::GetMaxValue() const { return m_nMax; }
void CProgressUI::SetMaxValue(int nMax) {
    m_nMax = nMax;
    Invalidate();
}
int CProgressUI::GetValue() const { return m_nValue; }
void CProgressUI::SetValue(int nValue) {
    if (nValue > m_nMax) nValue = m_nMax;
    else if (nValue < m_nMin) nValue = m_nMin;
    m_nValue = nValue;
    Invalidate();
}
LPCWSTR CProgressUI::GetForeImage() const { return m_sForeImage; }
void CProgressUI::SetForeImage(LPCWSTR pStrImage) {
    if (m_sForeImage == pStrImage) return;
    m_sForeImage = pStrImage;
    Invalidate();
}
LPCWSTR CProgressUI::GetForeDisableImage() const { return m_sForeDisableImage; }
void CProgressUI::SetForeDisableImage(LPCWSTR pStrImage) {
    if (m_sForeDisableImage == pStrImage) return;
    m_sForeDisableImage = pStrImage;
    Invalidate();
}
void CProgressUI::SetBkDisableImage(LPCWSTR pStrImage) {
    if (m_sBkDisableImage == pStrImage) return;
    m_sBkDisableImage = pStrImage;
    Invalidate();
}
void CProgressUI::SetForeStartPort(SIZE szStart) {
    m_szForeStart = szStart;
    Invalidate();
}
void CProgressUI::SetZeroStartPoint(SIZE szZero) {
    m_szZeroStart = szZero;
    Invalidate();
}
SIZE CProgressUI::GetZeroStartPoint() const { return m_szZeroStart; }

void CProgressUI::UpdateTooltip() {
    // Before the first paint the range may still be empty.
    int range = m_nMax - m_nMin;
    // The percentage is truncated: with a range of 20 to 70 and a value of 45 it is (4500 - 2000)
    // / 50 = 50.
    int percent = range > 0 ? (m_nValue * 100 - m_nMin * 100) / range : 0;
    CStdString s;
    s.Format(L"%d%%", percent);
    SetToolTip(s);
}

// The order of attributes matters, because a value is clamped to the range in force when it
// arrives. With the default maximum of 100, value 150 is stored as 100 unless max has been raised
// first.
void CProgressUI::SetAttribute(LPCWSTR pstrName, LPCWSTR pstrValue) {
    using namespace AttributeParse;
    if (wcscmp(pstrName, L"foreimage") == 0) SetForeImage(pstrValue);
    else if (wcscmp(pstrName, L"foredisableimage") == 0) SetForeDisableImage(pstrValue);
    else if (wcscmp(pstrName, L"bkdisableimage") == 0) SetBkDisableImage(pstrValue);
    else if (wcscmp(pstrName, L"hor") == 0) SetHorizontal(IsTrue(pstrValue));
    else if (wcscmp(pstrName, L"foretiled") == 0) SetForeTiled(IsTrue(pstrValue));
    else if (wcscmp(pstrName, L"forestartport") == 0) SetForeStartPort(ReadSize(pstrValue));
    else if (wcscmp(pstrName, L"zerostartpoint") == 0) SetZeroStartPoint(ReadSize(pstrValue));
    else if (wcscmp(pstrName, L"min") == 0) SetMinValue(ReadInt(pstrValue));
    else if (wcscmp(pstrName, L"max") == 0) SetMaxValue(ReadInt(pstrValue));
    else if (wcscmp(pstrName, L"value") == 0) SetValue(ReadInt(pstrValue));
    else CLabelUI::SetAttribute(pstrName, pstrValue);
}

void CProgressUI::PaintStatusImage(HDC hDC) {
    if (!m_sBkImage.IsEmpty() && !DrawImage(hDC, m_sBkImage)) m_sBkImage.Empty();
    if (!IsEnabled() && !m_sBkDisableImage.IsEmpty() && !DrawImage(hDC, m_sBkDisableImage)) m_sBkDisableImage.Empty();

    // An empty or inverted range is widened to one unit, because the fill formulas below divide by
    // it. The value is clamped only after that, against the repaired bounds.
    if (m_nMin >= m_nMax) m_nMax = m_nMin + 1;
    if (m_nValue > m_nMax) m_nValue = m_nMax;
    if (m_nValue < m_nMin) m_nValue = m_nMin;

    int W = m_rcItem.right - m_rcItem.left, H = m_rcItem.bottom - m_rcItem.top;
    int range = m_nMax - m_nMin;
    RECT rcFill;
    // The zero-start inset is kept at both ends. With W = 200, an inset of 10 and a value halfway,
    // the fill ends at 10 + 180 / 2 = 100. A vertical bar grows from the bottom, so its top edge
    // moves instead.
    if (m_bHorizontal)
        rcFill = RECT{0, 0, m_szZeroStart.cx + (W - 2 * m_szZeroStart.cx) * (m_nValue - m_nMin) / range, H};
    else
        rcFill = RECT{0, m_szZeroStart.cy + (H - 2 * m_szZeroStart.cy) * (m_nMax - m_nValue) / range, W, H};

    // This is a reference, so the edits and the Empty() below change the member itself.
    CStdString& sImage = IsEnabled() ? m_sForeImage : m_sForeDisableImage;
    if (sImage.IsEmpty()) return;

    RECT rcDest = ReadKeyRect(sImage, L"dest");
    RECT rcSource = ReadKeyRect(sImage, L"source");
    // Without both usable rectangles in the string, only the destination is overridden, with the
    // filled area.
    if (rcDest.right <= rcDest.left || rcDest.bottom <= rcDest.top || rcSource.right <= rcSource.left ||
        rcSource.bottom <= rcSource.top) {
        m_sForeImageModify.SmallFormat(L"dest='%d,%d,%d,%d'", rcFill.left, rcFill.top, rcFill.right, rcFill.bottom);
    } else {
        if (rcDest.right > rcFill.right) rcDest.right = rcFill.right;
        if (rcDest.bottom > rcFill.bottom) rcDest.bottom = rcFill.bottom;
        // A vertical fill shows the lower part of the source.
        int top = rcSource.bottom + rcFill.top - rcFill.bottom;
        // For a source of 0 to 100 and a fill of 70 to 100, top is 70, so the upper 70 rows are
        // left out.
        if (top > 0) rcSource.top = top;
        if (rcSource.right > rcSource.left + rcFill.right) rcSource.right = rcSource.left + rcFill.right;
        RECT d = m_bHorizontal ? RECT{0, rcDest.top, rcFill.right, rcDest.bottom}
                               : RECT{rcDest.left, rcFill.top, rcDest.right, rcFill.bottom};
        m_sForeImageModify.Format(L"dest='%d,%d,%d,%d' source='%d,%d,%d,%d'", d.left, d.top, d.right, d.bottom,
                                  rcSource.left, rcSource.top, rcSource.right, rcSource.bottom);
    }

    if (m_bForeTiled) {
        CStdString sTiled;
        sTiled.SmallFormat(L"source='%d,%d,%d,%d'", m_szForeStart.cx, m_szForeStart.cy,
                           m_szForeStart.cx + rcFill.right, m_szForeStart.cy + rcFill.top + rcFill.bottom);
        int i = sImage.Find(L"source='");
        if (i >= 0) {
            // The offset of 8 steps over the key, the equals sign and the opening quote, so the
            // search finds the closing quote.
            int j = sImage.Find(L'\'', i + 8);
            if (j > i) sImage = sImage.Left(i) + sTiled + sImage.Mid(j + 1);
        } else {
            // No source key to replace: the modifier carries it, the picture keeps its name.
            m_sForeImageModify += L" ";
            m_sForeImageModify += sTiled;
        }
    }
    if (!DrawImage(hDC, sImage, m_sForeImageModify)) sImage.Empty();
}

}  // namespace LumoraCore
