// The font of link texts: one per process, from the product's font setting and
// the screen's pixels per inch.
#pragma once
#include <windows.h>

namespace Picembed {

// The font height in pixels (negative: a character height) at a screen's
// pixels per inch: 10 points, divided by whole multiples of 96.
int LinkFontHeight(int nDpi);
// The font description for the setting (1: the YaHei face) and the face of the
// system's GUI font.
void FillLinkFont(LOGFONTW& lf, int nYaHei, int nDpi, const wchar_t* pszGuiFace);

// The process's link font and the setting it was made from, created on first use.
HFONT LinkFont();
int LinkFontYaHei();

}  // namespace Picembed
