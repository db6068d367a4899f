/*
 * Computes the height and the LOGFONTW of the link font from values the caller supplies, so no
 * font is created and no setting read here.
 */
#include "LinkFont.h"

#include <cwchar>

namespace Picembed {

int LinkFontHeight(int nDpi)
{
    // Below 96 pixels per inch the multiple would be 0: count it as one.
    int nDivisor = nDpi / 96;
    if (nDivisor < 1)
        nDivisor = 1;
    const int nPoints = 10 / nDivisor;
    // Integer steps: 96 gives 10 points and -13, 144 gives 10 and -20, 192 gives 5 and -13.
    return -MulDiv(nPoints, nDpi > 0 ? nDpi : 96, 72);
}

void FillLinkFont(LOGFONTW& lf, int nYaHei, int nDpi, const wchar_t* pszGuiFace)
{
    ZeroMemory(&lf, sizeof lf);
    lf.lfHeight = LinkFontHeight(nDpi);
    lf.lfWeight = FW_NORMAL;
    lf.lfUnderline = TRUE;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfOutPrecision = OUT_STRING_PRECIS;
    lf.lfQuality = CLEARTYPE_QUALITY;
    const wchar_t* pszFace = nYaHei == 1 ? L"\x5FAE\x8F6F\x96C5\x9ED1" : (pszGuiFace ? pszGuiFace : L"");
    wcsncpy(lf.lfFaceName, pszFace, LF_FACESIZE - 1);
}

}  // namespace Picembed
