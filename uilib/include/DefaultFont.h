#pragma once
#include "LumoraDefs.h"

namespace LumoraCore {

// The library's default text and title fonts, made for the screen's DPI on first use.
class LUMORA_API CDefaultFont {
public:
    static CDefaultFont* Instance();
    HFONT GetDefaultTextFont();
    HFONT GetDefaultTitleFont();
    // The fonts' descriptions for a screen of the given DPI.
    static LOGFONTW TextFontFor(int dpiX, int dpiY);
    static LOGFONTW TitleFontFor(int dpiX, int dpiY);

private:
    CDefaultFont() = default;
    HFONT m_hTextFont = NULL;
    HFONT m_hTitleFont = NULL;
};

}  // namespace LumoraCore
