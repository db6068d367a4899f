#pragma once
#include "LumoraDefs.h"
#include "STRINGorID.h"
#include "PaintManagerUI.h"

namespace LumoraCore {

// Loading and drawing of pictures, colours and lines.
class LUMORA_API CRenderEngine {
public:
    // Loads a picture from a file below the resource folder, the skin archive,
    // the resource module or an absolute path; null on any failure.
    static TImageInfo* LoadImageW(STRINGorID bitmap, LPCWSTR type = NULL, DWORD mask = 0, bool bGrey = false);
    // Decodes a picture held in memory (PNG, JPEG, BMP, GIF).
    static TImageInfo* LoadImageFromMemory(const BYTE* pData, DWORD dwSize, DWORD mask = 0, bool bGrey = false);
    static void FreeImage(TImageInfo* bitmap);

    // Draws a bitmap part into rc: fixed corners, a stretched or tiled centre,
    // constant fade and per-pixel alpha; pieces outside rcPaint are skipped.
    static void DrawImage(HDC hDC, HBITMAP hBitmap, const RECT& rc, const RECT& rcPaint, const RECT& rcBmpPart,
                          const RECT& rcCorners, bool alphaChannel, BYTE uFade = 255, bool hole = false,
                          bool xtiled = false, bool ytiled = false);
    // Draws an image attribute string (with an optional modifier string) into rc.
    static bool DrawImageString(HDC hDC, CPaintManagerUI* pManager, const RECT& rc, const RECT& rcPaint,
                                LPCWSTR pStrImage, LPCWSTR pStrModify = NULL);
    // Draws frame nIndex of a strip holding nCount frames side by side.
    static int DrawButtonImageString(HDC hDC, CPaintManagerUI* pManager, const RECT& rc, const RECT& rcPaint,
                                     LPCWSTR pStrImage, int nIndex, int nCount, int nKeepSize);
    static void DrawButtonImage(HDC hDC, HBITMAP hBitmap, const RECT& rcFrame, const RECT& rcDest,
                                const RECT& rcCorner, const RECT& rcIcon, bool alphaChannel, int nKeepSize);

    static void DrawColor(HDC hDC, const RECT& rc, DWORD color);
    static void DrawGradient(HDC hDC, const RECT& rc, DWORD dwFirst, DWORD dwSecond, bool bVertical, int nSteps);
    static void DrawLine(HDC hDC, const RECT& rc, int nSize, DWORD dwPenColor);
    static void DrawRect(HDC hDC, const RECT& rc, int nSize, DWORD dwPenColor);
    static void DrawRoundRect(HDC hDC, const RECT& rc, int width, int height, int nSize, DWORD dwPenColor);
    static DWORD AdjustColor(DWORD dwColor, short H, short S, short L);

    // Blends like AlphaBlend; used when msimg32 lacks it.
    static BOOL AlphaBlendFallback(HDC hDC, int nDestX, int nDestY, int nDestWidth, int nDestHeight, HDC hSrcDC,
                                   int nSrcX, int nSrcY, int nSrcWidth, int nSrcHeight, BLENDFUNCTION ftn);
    // For tests: draw with the library's own blender instead of the platform's.
    static void UseOwnBlender(bool bOwn);
};

}  // namespace LumoraCore
