/*
 * Supplies one shared text font and one shared title font sized for the screen's DPI. The first
 * request for a font reads the DPI, fills a LOGFONTW and creates the handle; later requests return
 * the cached handle, so later DPI changes have no effect on it.
 */
#include "DefaultFont.h"

namespace LumoraCore {

namespace {

// Points shrink by whole multiples of 96 DPI, so large screens keep the layouts' size.
int PointsFor(int base, int dpi) {
    // Integer division keeps 144 DPI at factor 1, so 9 points stay 9. At 192 DPI the factor is 2
    // and 9 becomes 4. Below 96 DPI it is 0, which must not be used as a divisor.
    int factor = dpi / 96;
    return factor > 0 ? base / factor : base;
}

LOGFONTW BaseFont(LONG weight) {
    LOGFONTW lf = {};
    wcscpy(lf.lfFaceName, L"\x5FAE\x8F6F\x96C5\x9ED1");  // 微软雅黑
    lf.lfWeight = weight;
    lf.lfOutPrecision = OUT_STRING_PRECIS;
    lf.lfQuality = CLEARTYPE_QUALITY;
    return lf;
}

void ScreenDpi(int& dpiX, int& dpiY) {
    HDC dc = ::GetDC(NULL);
    dpiX = dc ? ::GetDeviceCaps(dc, LOGPIXELSX) : 96;
    dpiY = dc ? ::GetDeviceCaps(dc, LOGPIXELSY) : 96;
    if (dc) ::ReleaseDC(NULL, dc);
}

}  // namespace

CDefaultFont* CDefaultFont::Instance() {
    static CDefaultFont s_instance;
    return &s_instance;
}

LOGFONTW CDefaultFont::TextFontFor(int, int dpiY) {
    LOGFONTW lf = BaseFont(FW_NORMAL);
    // A negative height asks GDI for character height instead of cell height. At 96 DPI, 9 * 96 /
    // 72 gives -12.
    lf.lfHeight = -::MulDiv(PointsFor(9, dpiY), dpiY, 72);
    lf.lfWidth = lf.lfHeight / 2;
    return lf;
}

LOGFONTW CDefaultFont::TitleFontFor(int dpiX, int dpiY) {
    LOGFONTW lf = BaseFont(FW_BOLD);
    // At 96 DPI MulDiv gives 13, and 13 * -96 / 120 truncates to -10.
    lf.lfHeight = ::MulDiv(PointsFor(10, dpiX), dpiY, 72) * -96 / 120;
    lf.lfWidth = lf.lfHeight / 2;
    return lf;
}

// Callers share this handle and must not delete it, since the cache would go on returning it. If
// creation fails the member stays null and the next call tries again.
HFONT CDefaultFont::GetDefaultTextFont() {
    if (!m_hTextFont) {
        int x, y;
        ScreenDpi(x, y);
        LOGFONTW lf = TextFontFor(x, y);
        m_hTextFont = ::CreateFontIndirectW(&lf);
    }
    return m_hTextFont;
}

HFONT CDefaultFont::GetDefaultTitleFont() {
    if (!m_hTitleFont) {
        int x, y;
        ScreenDpi(x, y);
        LOGFONTW lf = TitleFontFor(x, y);
        m_hTitleFont = ::CreateFontIndirectW(&lf);
    }
    return m_hTitleFont;
}

}  // namespace LumoraCore
