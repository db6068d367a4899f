#pragma once
#include "LumoraDefs.h"
#include "StdString.h"
#include "PaintManagerUI.h"

namespace LumoraCore {

// Text drawing in the paint manager's fonts, plain and in the library's
// HTML-like markup (colours, fonts, links, inline pictures, paragraphs).
class LUMORA_API CRenderHtmlText {
public:
    // Plain text in font iFont (outside the list: the default font) with the
    // platform's text drawing; rc is in-out as for DrawText.
    static void DrawTextW(HDC hDC, CPaintManagerUI* pManager, RECT& rc, LPCWSTR pstrText, DWORD dwTextColor,
                          int iFont, UINT uStyle);
    // Markup text. prcLinks/sLinks have room for nLinkRects entries (may be
    // null when that is 0); on return nLinkRects holds the links found. With
    // DT_CALCRECT nothing is drawn and rc receives the text's extent.
    static void DrawHtmlText(HDC hDC, CPaintManagerUI* pManager, RECT& rc, LPCWSTR pstrText, DWORD dwTextColor,
                             RECT* prcLinks, CStdString* sLinks, int& nLinkRects, UINT uStyle);
    // Whether a picture named by markup may be loaded: resource ids and names
    // below the resource folder only, never absolute, drive, UNC or ".." paths.
    static bool IsAllowedPictureName(LPCWSTR pstrName);
};

}  // namespace LumoraCore
