/*
 * Loads pictures into GDI bitmaps and draws them, along with colours, gradients and outlines.
 * Image strings are parsed into an ImageParams, the picture is fetched from the paint manager, and
 * DrawImage or DrawButtonImage cuts it into pieces that are copied or alpha blended. Decoded
 * pictures hold premultiplied colours, which the blending code relies on. The blender pointers are
 * process-wide state, looked up once on first use, with a software blender and a banded gradient
 * as substitutes when they are not found.
 */
#include "RenderEngine.h"
#include "ResourceZip.h"
#include <stdlib.h>
#include <string.h>
#include <wchar.h>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_BMP
#define STBI_ONLY_GIF
#include <stb_image.h>

namespace LumoraCore {

namespace {
// Reads a whole file; false for a missing, empty or short-read file.
bool ReadWholeFile(LPCWSTR pstrPath, BYTE** ppData, DWORD* pSize) {
    *ppData = NULL;
    *pSize = 0;
    HANDLE hFile = ::CreateFileW(pstrPath, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, NULL);
    if (hFile == INVALID_HANDLE_VALUE) return false;
    LARGE_INTEGER size = {};
    // The 256 MB ceiling also makes the narrowing to DWORD below lossless.
    if (!::GetFileSizeEx(hFile, &size) || size.QuadPart == 0 || size.QuadPart > 256 * 1024 * 1024) {
        ::CloseHandle(hFile);
        return false;
    }
    DWORD dwSize = static_cast<DWORD>(size.QuadPart);
    BYTE* p = static_cast<BYTE*>(malloc(dwSize));
    if (!p) {
        ::CloseHandle(hFile);
        return false;
    }
    DWORD dwRead = 0;
    BOOL ok = ::ReadFile(hFile, p, dwSize, &dwRead, NULL);
    ::CloseHandle(hFile);
    // A partial read counts as failure, so a caller never gets a buffer with an unfilled tail. On
    // success the caller owns the buffer and releases it with free().
    if (!ok || dwRead != dwSize) {
        free(p);
        return false;
    }
    *ppData = p;
    *pSize = dwSize;
    return true;
}
}  // namespace

// Finds the bytes of a picture by source, then decodes them. With no type, the name is looked up
// in the resource folder or zip; type "bmp" goes through the Win32 loader; other types are read as
// resources of the resource DLL. The result is NULL on failure, otherwise it belongs to the caller
// and is released with FreeImage.
TImageInfo* CRenderEngine::LoadImageW(STRINGorID bitmap, LPCWSTR type, DWORD mask, bool bGrey) {
    BYTE* pData = NULL;
    DWORD dwSize = 0;
    if (type == NULL) {
        if (bitmap.IsId()) return NULL;  // numeric ids need a type
        const CStdString& sZip = CPaintManagerUI::GetResourceZip();
        if (sZip.IsEmpty()) {
            CStdString sFile = CPaintManagerUI::GetResourcePath() + bitmap.m_lpstr;
            ReadWholeFile(sFile, &pData, &dwSize);
        } else {
            HANDLE hz = NULL;
            bool bOpened = false;
            if (CPaintManagerUI::IsCachedResourceZip()) {
                hz = CPaintManagerUI::GetResourceZipHandle();
            } else {
                hz = CResourceZip::OpenFile(CPaintManagerUI::GetResourcePath() + sZip);
                bOpened = true;
            }
            if (hz) {
                // A failed entry clears the pointer, which lets the plain path attempt below run.
                // On success the buffer is later passed to free(), so ReadEntry has to allocate it
                // with malloc.
                if (CResourceZip::ReadEntry(hz, bitmap.m_lpstr, &pData, &dwSize) != CResourceZip::ZIP_OK) {
                    pData = NULL;
                    dwSize = 0;
                }
                // Only a handle opened here is closed; the cached one stays open for later loads.
                if (bOpened) CResourceZip::Close(hz);
            }
        }
    } else if (_wcsicmp(type, L"bmp") == 0) {
        // This route returns the bitmap as Windows loaded it and bypasses the decoder, so mask and
        // bGrey have no effect on it.
        HBITMAP hBitmap = static_cast<HBITMAP>(::LoadImageW(CPaintManagerUI::GetResourceDll(), bitmap.m_lpstr,
                                                            IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
        if (hBitmap) {
            BITMAP bm = {};
            ::GetObjectW(hBitmap, sizeof(bm), &bm);
            TImageInfo* data = new TImageInfo;
            data->hBitmap = hBitmap;
            data->nX = bm.bmWidth;
            data->nY = bm.bmHeight;
            data->alphaChannel = false;
            data->dwMask = 0;
            data->bGrey = false;
            return data;
        }
    } else {
        HINSTANCE hDll = CPaintManagerUI::GetResourceDll();
        HRSRC hResource = ::FindResourceW(hDll, bitmap.m_lpstr, type);
        if (hResource != NULL) {
            HGLOBAL hGlobal = ::LoadResource(hDll, hResource);
            DWORD dwRes = ::SizeofResource(hDll, hResource);
            const void* pRes = hGlobal ? ::LockResource(hGlobal) : NULL;
            if (pRes && dwRes > 0) {
                pData = static_cast<BYTE*>(malloc(dwRes));
                if (pData) {
                    // Resource memory must not be freed, so the bytes are copied to give both
                    // routes the same free() at the end.
                    memcpy(pData, pRes, dwRes);
                    dwSize = dwRes;
                }
            }
        }
    }
    // Last resort for a named picture: the name itself is tried as a file path, whichever source
    // failed before.
    if (pData == NULL && !bitmap.IsId()) ReadWholeFile(bitmap.m_lpstr, &pData, &dwSize);
    if (pData == NULL) return NULL;
    TImageInfo* data = LoadImageFromMemory(pData, dwSize, mask, bGrey);
    free(pData);
    return data;
}

TImageInfo* CRenderEngine::LoadImageFromMemory(const BYTE* pData, DWORD dwSize, DWORD mask, bool bGrey) {
    // The decoder takes its length as a signed int, hence the upper bound.
    if (!pData || dwSize == 0 || dwSize > 0x7FFFFFFF) return NULL;
    int x = 0, y = 0, n = 0;
    // Asking for 4 channels gives RGBA bytes whatever the file holds, so the loop below can step
    // by 4.
    stbi_uc* pImage = stbi_load_from_memory(pData, static_cast<int>(dwSize), &x, &y, &n, 4);
    if (!pImage) return NULL;
    // The limit of 16384 per side keeps the size arithmetic within an int: 16384 * 16384 * 4 is
    // 1073741824.
    if (x <= 0 || y <= 0 || x > 16384 || y > 16384) {
        stbi_image_free(pImage);
        return NULL;
    }
    BITMAPINFO bmi = {};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = x;
    // A negative height makes the rows run top-down, the same order as the decoder's output, so
    // one index serves both buffers.
    bmi.bmiHeader.biHeight = -y;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    bmi.bmiHeader.biCompression = BI_RGB;
    bmi.bmiHeader.biSizeImage = x * y * 4;
    LPBYTE pDest = NULL;
    HBITMAP hBitmap = ::CreateDIBSection(NULL, &bmi, DIB_RGB_COLORS, reinterpret_cast<void**>(&pDest), NULL, 0);
    if (!hBitmap || !pDest) {
        if (hBitmap) ::DeleteObject(hBitmap);
        stbi_image_free(pImage);
        return NULL;
    }
    bool bAlphaChannel = false;
    for (int i = 0; i < x * y; i++) {
        BYTE r = pImage[i * 4], g = pImage[i * 4 + 1], b = pImage[i * 4 + 2], a = pImage[i * 4 + 3];
        pDest[i * 4 + 3] = a;
        if (a == 255) {
            pDest[i * 4] = b;
            pDest[i * 4 + 1] = g;
            pDest[i * 4 + 2] = r;
        } else {
            // Colours are stored premultiplied and in blue, green, red order. A channel of 200
            // with alpha 128 becomes 200 * 128 / 255 = 100.
            pDest[i * 4] = static_cast<BYTE>(static_cast<DWORD>(b) * a / 255);
            pDest[i * 4 + 1] = static_cast<BYTE>(static_cast<DWORD>(g) * a / 255);
            pDest[i * 4 + 2] = static_cast<BYTE>(static_cast<DWORD>(r) * a / 255);
            bAlphaChannel = true;
        }
        DWORD px;
        memcpy(&px, pDest + i * 4, 4);
        // The mask is compared after premultiplying, as a value with alpha in the top byte and
        // blue in the lowest, so 0xFFFF00FF matches opaque magenta. A mask of 0 matches only
        // pixels that are already fully zero and changes nothing.
        if (px == mask) {
            memset(pDest + i * 4, 0, 4);
            bAlphaChannel = true;
        }
        if (bGrey) {
            // Grey comes after the mask test, which therefore sees the real colours. Averaging
            // premultiplied channels keeps the result within alpha: 100, 50 and 30 become 60.
            BYTE grey = static_cast<BYTE>((pDest[i * 4] + pDest[i * 4 + 1] + pDest[i * 4 + 2]) / 3);
            pDest[i * 4] = pDest[i * 4 + 1] = pDest[i * 4 + 2] = grey;
        }
    }
    stbi_image_free(pImage);
    TImageInfo* data = new TImageInfo;
    data->hBitmap = hBitmap;
    data->nX = x;
    data->nY = y;
    data->alphaChannel = bAlphaChannel;
    data->dwMask = 0;
    data->bGrey = false;
    return data;
}

// The bitmap must not be selected into a device context at this point, because GDI will not delete
// it while it is.
void CRenderEngine::FreeImage(TImageInfo* bitmap) {
    if (bitmap == NULL) return;
    if (bitmap->hBitmap) ::DeleteObject(bitmap->hBitmap);
    delete bitmap;
}

// ---------------------------------------------------------------- drawing

namespace {
typedef BOOL(WINAPI* LPALPHABLEND)(HDC, int, int, int, int, HDC, int, int, int, int, BLENDFUNCTION);
typedef BOOL(WINAPI* LPGRADIENTFILL)(HDC, PTRIVERTEX, ULONG, PVOID, ULONG, ULONG);
LPALPHABLEND g_lpAlphaBlend = NULL;
LPGRADIENTFILL g_lpGradientFill = NULL;
bool g_bLooked = false;
bool g_bOwnBlender = false;

void LookUpBlenders() {
    // The flag is set before the lookup, so the first call decides for the whole run, even if the
    // module is not loaded yet. GetModuleHandleW adds no reference, so there is nothing to
    // release.
    if (g_bLooked) return;
    g_bLooked = true;
    HMODULE hMsimg = ::GetModuleHandleW(L"msimg32.dll");
    if (hMsimg) {
        g_lpAlphaBlend = reinterpret_cast<LPALPHABLEND>(reinterpret_cast<void*>(::GetProcAddress(hMsimg, "AlphaBlend")));
        g_lpGradientFill =
            reinterpret_cast<LPGRADIENTFILL>(reinterpret_cast<void*>(::GetProcAddress(hMsimg, "GradientFill")));
    }
}

// Common entry for blending. It takes the system function when one was found and UseOwnBlender has
// not turned it off, otherwise the software version.
BOOL Blend(HDC hDC, int x, int y, int w, int h, HDC hSrc, int sx, int sy, int sw, int sh, BLENDFUNCTION bf) {
    LookUpBlenders();
    if (g_lpAlphaBlend && !g_bOwnBlender) return g_lpAlphaBlend(hDC, x, y, w, h, hSrc, sx, sy, sw, sh, bf);
    return CRenderEngine::AlphaBlendFallback(hDC, x, y, w, h, hSrc, sx, sy, sw, sh, bf);
}

// A COLORREF keeps red in the lowest byte, so red and blue trade places and alpha is lost:
// 0xFF112233 becomes 0x00332211.
COLORREF ToColorRef(DWORD argb) { return RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF); }

// Rectangles that merely share an edge do not count as meeting, since their intersection is empty.
bool Meets(const RECT& a, const RECT& b) {
    RECT r;
    return ::IntersectRect(&r, &a, &b) != FALSE;
}

// Copies one piece, stretched when the sizes differ.
void Piece(HDC hDC, HDC hMem, bool bBlend, BLENDFUNCTION bf, const RECT& rcPaint, int dx, int dy, int dw, int dh,
           int sx, int sy, int sw, int sh) {
    // Callers pass sizes unchecked and depend on this test: when the corners are wider than the
    // target, the edge between them comes out negative and is dropped here.
    if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return;
    RECT rcDest = {dx, dy, dx + dw, dy + dh};
    // The test only skips pieces outside the paint area. A piece that touches it is drawn whole,
    // and trimming is left to the clip of the device context.
    if (!Meets(rcDest, rcPaint)) return;
    if (bBlend) {
        Blend(hDC, dx, dy, dw, dh, hMem, sx, sy, sw, sh, bf);
    } else if (dw == sw && dh == sh) {
        ::BitBlt(hDC, dx, dy, dw, dh, hMem, sx, sy, SRCCOPY);
    } else {
        ::StretchBlt(hDC, dx, dy, dw, dh, hMem, sx, sy, sw, sh, SRCCOPY);
    }
}

// Collects what an image string says. The defaults are meaningful: an all-zero rcSource stands for
// the whole picture, and a fade of 255 for no fading.
struct ImageParams {
    CStdString sName;
    CStdString sType;
    RECT rcDest = {0, 0, 0, 0};
    RECT rcSource = {0, 0, 0, 0};
    RECT rcCorner = {0, 0, 0, 0};
    RECT rcIcon = {0, 0, 0, 0};
    DWORD dwMask = 0;
    BYTE bFade = 255;
    bool bGrey = false;
    bool bHole = false;
    bool bXTiled = false;
    bool bYTiled = false;
};

void ReadRect4(LPCWSTR p, RECT& rc) {
    LPWSTR end = NULL;
    rc.left = wcstol(p, &end, 10);
    // One character of any kind is accepted as separator. At the end of the string the pointer
    // stays put, so missing numbers read as 0: "5,6" gives 5, 6, 0, 0.
    if (*end) end++;
    rc.top = wcstol(end, &end, 10);
    if (*end) end++;
    rc.right = wcstol(end, &end, 10);
    if (*end) end++;
    rc.bottom = wcstol(end, &end, 10);
}

// Walks key='value' pairs; calls apply(key, value) for each non-empty value.
template <class F>
void ParseImageString(LPCWSTR pStr, F apply) {
    if (!pStr) return;
    CStdString sKey, sValue;
    while (*pStr != L'\0') {
        sKey.Empty();
        sValue.Empty();
        while (*pStr > L'\0' && *pStr <= L' ') pStr = ::CharNextW(pStr);
        // Characters are copied in the units CharNextW steps over.
        while (*pStr != L'\0' && *pStr != L'=' && *pStr > L' ') {
            LPCWSTR pNext = ::CharNextW(pStr);
            while (pStr < pNext) sKey += *pStr++;
        }
        while (*pStr == L' ') pStr = ::CharNextW(pStr);
        // A bare file name such as "bg.png" ends here without a single callback. Callers preset
        // the name to the whole string for this case.
        if (*pStr != L'=') break;
        pStr++;
        while (*pStr == L' ') pStr = ::CharNextW(pStr);
        if (*pStr != L'\'') break;
        pStr++;
        while (*pStr != L'\0' && *pStr != L'\'') {
            LPCWSTR pNext = ::CharNextW(pStr);
            while (pStr < pNext) sValue += *pStr++;
        }
        if (*pStr != L'\'') break;
        pStr++;
        // An empty value is passed over, so the earlier setting or default stays in force.
        if (!sValue.IsEmpty()) apply(sKey, sValue);
        // A pair must be followed by a space. Anything else ends the parse, and the pairs already
        // applied remain in effect.
        if (*pStr != L' ') break;
        pStr++;
        if (*pStr == L'\0') break;
    }
}

// Handles the keys that plain and button images share, and returns false for others so that each
// caller can test its own.
bool ApplyCommonKey(ImageParams& ip, const CStdString& key, const CStdString& value, const RECT& rc) {
    if (key == L"dest") {
        RECT r;
        ReadRect4(value, r);
        // The rectangle is relative to the control and is cut at its right and bottom edges. For a
        // control at 10,20,110,60 the text 0,0,200,10 gives 10,20,110,30.
        ip.rcDest.left = rc.left + r.left;
        ip.rcDest.top = rc.top + r.top;
        ip.rcDest.right = rc.left + r.right;
        ip.rcDest.bottom = rc.top + r.bottom;
        if (ip.rcDest.right > rc.right) ip.rcDest.right = rc.right;
        if (ip.rcDest.bottom > rc.bottom) ip.rcDest.bottom = rc.bottom;
    } else if (key == L"source") {
        ReadRect4(value, ip.rcSource);
    } else if (key == L"corner") {
        ReadRect4(value, ip.rcCorner);
    } else if (key == L"mask") {
        LPCWSTR p = value;
        // The number is hexadecimal with an optional leading hash, in the alpha, red, green, blue
        // layout that the loader compares against.
        if (*p == L'#') p++;
        ip.dwMask = static_cast<DWORD>(wcstoul(p, NULL, 16));
    } else if (key == L"grey") {
        ip.bGrey = value == L"true";
    } else {
        return false;
    }
    return true;
}

const TImageInfo* LookUp(CPaintManagerUI* pManager, const ImageParams& ip) {
    if (ip.sName.IsEmpty()) return NULL;
    // An empty type is turned into NULL, because the loader treats NULL as "look in the folder or
    // zip".
    LPCWSTR type = ip.sType.IsEmpty() ? NULL : ip.sType.GetData();
    return pManager->GetImageEx(ip.sName, type, ip.dwMask, ip.bGrey);
}

void DrawCollected(HDC hDC, CPaintManagerUI* pManager, const RECT& rc, const RECT& rcPaint, const ImageParams& ip) {
    const TImageInfo* data = LookUp(pManager, ip);
    if (!data) return;
    RECT rcSource = ip.rcSource;
    // A missing source rectangle selects the whole picture; one that reaches too far is trimmed to
    // the picture's size below.
    if (rcSource.left == 0 && rcSource.right == 0 && rcSource.top == 0 && rcSource.bottom == 0) {
        rcSource.right = data->nX;
        rcSource.bottom = data->nY;
    }
    if (rcSource.right > data->nX) rcSource.right = data->nX;
    if (rcSource.bottom > data->nY) rcSource.bottom = data->nY;
    RECT rcTemp;
    // Both intersections are only tests. The full destination is passed on, since trimming it here
    // would change the scale of the picture.
    if (!::IntersectRect(&rcTemp, &ip.rcDest, &rc)) return;
    if (!::IntersectRect(&rcTemp, &ip.rcDest, &rcPaint)) return;
    CRenderEngine::DrawImage(hDC, data->hBitmap, ip.rcDest, rcPaint, rcSource, ip.rcCorner, data->alphaChannel,
                             ip.bFade, ip.bHole, ip.bXTiled, ip.bYTiled);
}
}  // namespace

void CRenderEngine::UseOwnBlender(bool bOwn) { g_bOwnBlender = bOwn; }

// Software counterpart of AlphaBlend. It stretches the source into one temporary bitmap, copies
// the present target into a second, mixes the two in memory and writes the result back. It returns
// FALSE, with the target untouched, for an empty size or a failed allocation.
BOOL CRenderEngine::AlphaBlendFallback(HDC hDC, int nDestX, int nDestY, int nDestWidth, int nDestHeight, HDC hSrcDC,
                                       int nSrcX, int nSrcY, int nSrcWidth, int nSrcHeight, BLENDFUNCTION ftn) {
    if (nDestWidth <= 0 || nDestHeight <= 0) return FALSE;
    HDC hTempDC = ::CreateCompatibleDC(hDC);
    if (!hTempDC) return FALSE;
    BITMAPINFO bmi = {};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = nDestWidth;
    // These bitmaps are bottom-up, which does not matter here: both share the layout, so equal
    // offsets mean the same pixel.
    bmi.bmiHeader.biHeight = nDestHeight;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    bmi.bmiHeader.biCompression = BI_RGB;
    LPBYTE pSrcBits = NULL, pDestBits = NULL;
    HBITMAP hSrcBmp = ::CreateDIBSection(hDC, &bmi, DIB_RGB_COLORS, reinterpret_cast<void**>(&pSrcBits), NULL, 0);
    HBITMAP hDestBmp = ::CreateDIBSection(hDC, &bmi, DIB_RGB_COLORS, reinterpret_cast<void**>(&pDestBits), NULL, 0);
    if (!hSrcBmp || !hDestBmp) {
        if (hSrcBmp) ::DeleteObject(hSrcBmp);
        if (hDestBmp) ::DeleteObject(hDestBmp);
        ::DeleteDC(hTempDC);
        return FALSE;
    }
    HGDIOBJ hOld = ::SelectObject(hTempDC, hSrcBmp);
    ::SetStretchBltMode(hTempDC, COLORONCOLOR);
    ::StretchBlt(hTempDC, 0, 0, nDestWidth, nDestHeight, hSrcDC, nSrcX, nSrcY, nSrcWidth, nSrcHeight, SRCCOPY);
    ::SelectObject(hTempDC, hDestBmp);
    ::BitBlt(hTempDC, 0, 0, nDestWidth, nDestHeight, hDC, nDestX, nDestY, SRCCOPY);
    // The source is premultiplied, as AlphaBlend expects: its colours are only
    // scaled by the constant alpha, the destination by what the source leaves.
    for (int i = 0; i < nDestWidth * nDestHeight; i++) {
        LPBYTE s = pSrcBits + i * 4, d = pDestBits + i * 4;
        double k = ftn.SourceConstantAlpha / 255.0;
        // Take a source channel of 100 with alpha 128, full constant alpha and a target of 200.
        // Then a is about 0.502, and v is 100 + 200 * 0.498, about 199.6, stored as 199.
        double a = static_cast<double>(s[3]) * k / 255.0;
        if (a < 0) a = 0;
        for (int c = 0; c < 3; c++) {
            double v = s[c] * k + d[c] * (1.0 - a);
            // The cap stops wrap-around when a source colour is larger than its alpha permits.
            d[c] = static_cast<BYTE>(v > 255 ? 255 : v);
        }
        d[3] = 0;
    }
    ::BitBlt(hDC, nDestX, nDestY, nDestWidth, nDestHeight, hTempDC, 0, 0, SRCCOPY);
    ::SelectObject(hTempDC, hOld);
    ::DeleteObject(hSrcBmp);
    ::DeleteObject(hDestBmp);
    ::DeleteDC(hTempDC);
    return TRUE;
}

// Draws part of a bitmap as a nine-part picture: corners keep their size, edges stretch along
// their length, and the centre is stretched or tiled. rc and rcPaint are in target coordinates,
// rcBmpPart is in bitmap coordinates, and rcCorners holds four margin widths rather than a
// rectangle.
void CRenderEngine::DrawImage(HDC hDC, HBITMAP hBitmap, const RECT& rc, const RECT& rcPaint, const RECT& rcBmpPart,
                              const RECT& rcCorners, bool alphaChannel, BYTE uFade, bool hole, bool xtiled,
                              bool ytiled) {
    LookUpBlenders();
    if (hBitmap == NULL || hDC == NULL) return;
    HDC hCloneDC = ::CreateCompatibleDC(hDC);
    HBITMAP hOldBitmap = static_cast<HBITMAP>(::SelectObject(hCloneDC, hBitmap));
    ::SetStretchBltMode(hDC, COLORONCOLOR);
    const RECT& d = rc;
    const RECT& s = rcBmpPart;
    const RECT& c = rcCorners;
    // Fading needs the blender even for a picture without transparency.
    bool bBlend = alphaChannel || uFade < 255;
    BLENDFUNCTION bf = {AC_SRC_OVER, 0, uFade, AC_SRC_ALPHA};

    // With equal sizes, no corners and no blending, one plain copy is enough and can be limited to
    // the paint area. The source start moves by the same offset: painting that begins 30 pixels
    // into the target reads from 30 pixels into the source.
    if (!bBlend && d.right - d.left == s.right - s.left && d.bottom - d.top == s.bottom - s.top && c.left == 0 &&
        c.right == 0 && c.top == 0 && c.bottom == 0) {
        RECT rcTemp;
        if (::IntersectRect(&rcTemp, &rcPaint, &d)) {
            ::BitBlt(hDC, rcTemp.left, rcTemp.top, rcTemp.right - rcTemp.left, rcTemp.bottom - rcTemp.top, hCloneDC,
                     s.left + rcTemp.left - d.left, s.top + rcTemp.top - d.top, SRCCOPY);
        }
    } else {
        int sw = s.right - s.left, sh = s.bottom - s.top;
        // centre
        if (!hole) {
            // The centre is what the four margins leave over. A target 100 wide with margins of 10
            // has a centre 80 wide, and the same margins are taken off the source.
            RECT D = {d.left + c.left, d.top + c.top, d.right - c.right, d.bottom - c.bottom};
            int tw = sw - c.left - c.right, th = sh - c.top - c.bottom;
            int sx = s.left + c.left, sy = s.top + c.top;
            RECT rcTemp;
            if (D.right > D.left && D.bottom > D.top && tw > 0 && th > 0 && ::IntersectRect(&rcTemp, &rcPaint, &D)) {
                int W = D.right - D.left, H = D.bottom - D.top;
                if (xtiled && ytiled) {
                    // The tile count is rounded up and the last tile cut short. A width of 100
                    // with tiles of 30 needs 129 / 30 = 4 tiles, the last covering 90 to 100. Its
                    // source is cut equally, so it is not squeezed.
                    int nx = (W + tw - 1) / tw, ny = (H + th - 1) / th;
                    for (int j = 0; j < ny; j++) {
                        for (int i = 0; i < nx; i++) {
                            int l = D.left + i * tw, t = D.top + j * th;
                            int r = l + tw < D.right ? l + tw : D.right;
                            int b = t + th < D.bottom ? t + th : D.bottom;
                            Piece(hDC, hCloneDC, bBlend, bf, rcPaint, l, t, r - l, b - t, sx, sy, r - l, b - t);
                        }
                    }
                } else if (xtiled) {
                    // Tiling in one direction still stretches in the other: here each tile takes
                    // the full centre height.
                    int nx = (W + tw - 1) / tw;
                    for (int i = 0; i < nx; i++) {
                        int l = D.left + i * tw;
                        int r = l + tw < D.right ? l + tw : D.right;
                        Piece(hDC, hCloneDC, bBlend, bf, rcPaint, l, D.top, r - l, H, sx, sy, r - l, th);
                    }
                } else if (ytiled) {
                    int ny = (H + th - 1) / th;
                    for (int j = 0; j < ny; j++) {
                        int t = D.top + j * th;
                        int b = t + th < D.bottom ? t + th : D.bottom;
                        Piece(hDC, hCloneDC, bBlend, bf, rcPaint, D.left, t, W, b - t, sx, sy, tw, b - t);
                    }
                } else {
                    Piece(hDC, hCloneDC, bBlend, bf, rcPaint, D.left, D.top, W, H, sx, sy, tw, th);
                }
            }
        }
        // corners and edges
        if (c.left > 0 && c.top > 0)
            Piece(hDC, hCloneDC, bBlend, bf, rcPaint, d.left, d.top, c.left, c.top, s.left, s.top, c.left, c.top);
        // Edges use the source strip between the corners and stretch it in one direction only.
        // They and the corners are drawn even when hole has suppressed the centre.
        if (c.top > 0)
            Piece(hDC, hCloneDC, bBlend, bf, rcPaint, d.left + c.left, d.top, d.right - d.left - c.left - c.right, c.top,
                  s.left + c.left, s.top, sw - c.left - c.right, c.top);
        if (c.right > 0 && c.top > 0)
            Piece(hDC, hCloneDC, bBlend, bf, rcPaint, d.right - c.right, d.top, c.right, c.top, s.right - c.right, s.top,
                  c.right, c.top);
        if (c.left > 0)
            Piece(hDC, hCloneDC, bBlend, bf, rcPaint, d.left, d.top + c.top, c.left, d.bottom - d.top - c.top - c.bottom,
                  s.left, s.top + c.top, c.left, sh - c.top - c.bottom);
        if (c.right > 0)
            Piece(hDC, hCloneDC, bBlend, bf, rcPaint, d.right - c.right, d.top + c.top, c.right,
                  d.bottom - d.top - c.top - c.bottom, s.right - c.right, s.top + c.top, c.right, sh - c.top - c.bottom);
        if (c.left > 0 && c.bottom > 0)
            Piece(hDC, hCloneDC, bBlend, bf, rcPaint, d.left, d.bottom - c.bottom, c.left, c.bottom, s.left,
                  s.bottom - c.bottom, c.left, c.bottom);
        if (c.bottom > 0)
            Piece(hDC, hCloneDC, bBlend, bf, rcPaint, d.left + c.left, d.bottom - c.bottom,
                  d.right - d.left - c.left - c.right, c.bottom, s.left + c.left, s.bottom - c.bottom,
                  sw - c.left - c.right, c.bottom);
        if (c.right > 0 && c.bottom > 0)
            Piece(hDC, hCloneDC, bBlend, bf, rcPaint, d.right - c.right, d.bottom - c.bottom, c.right, c.bottom,
                  s.right - c.right, s.bottom - c.bottom, c.right, c.bottom);
    }
    ::SelectObject(hCloneDC, hOldBitmap);
    ::DeleteDC(hCloneDC);
}

// Draws the picture or pictures named in an image string, with pStrModify overriding its settings.
// The result is false only when the device context or manager is missing; a picture that cannot be
// found still gives true.
bool CRenderEngine::DrawImageString(HDC hDC, CPaintManagerUI* pManager, const RECT& rc, const RECT& rcPaint,
                                    LPCWSTR pStrImage, LPCWSTR pStrModify) {
    if (hDC == NULL || pManager == NULL) return false;
    if (pStrImage == NULL) return true;
    ImageParams ip;
    ip.sName = pStrImage;
    ip.rcDest = rc;
    // Both passes write to the same ImageParams, so a key in the modifier wins. It affects only
    // the last picture of the string, as earlier ones have been drawn by then.
    for (int pass = 0; pass < 2; pass++) {
        LPCWSTR pStr = pass == 0 ? pStrImage : pStrModify;
        if (pStr == NULL || *pStr == L'\0') continue;
        int nImages = 0;
        ParseImageString(pStr, [&](const CStdString& key, const CStdString& value) {
            if (key == L"file" || key == L"res") {
                // A further picture in the same string first draws the one collected so far.
                // Settings carry over, so the second picture keeps the first one's dest unless it
                // gives its own.
                if (nImages > 0) DrawCollected(hDC, pManager, rc, rcPaint, ip);
                ip.sName = value;
                // Only "file" counts here. A resource is counted by its "restype" key, so a res
                // and restype pair makes one picture and is not drawn half specified.
                if (key == L"file") nImages++;
            } else if (key == L"restype") {
                if (nImages > 0) DrawCollected(hDC, pManager, rc, rcPaint, ip);
                ip.sType = value;
                nImages++;
            } else if (ApplyCommonKey(ip, key, value, rc)) {
            } else if (key == L"fade") {
                // Only the low byte is kept, so values should stay within 0 to 255: 300 would turn
                // into 44.
                ip.bFade = static_cast<BYTE>(wcstol(value, NULL, 10) & 0xFF);
            } else if (key == L"hole") {
                ip.bHole = value == L"true";
            } else if (key == L"xtiled") {
                ip.bXTiled = value == L"true";
            } else if (key == L"ytiled") {
                ip.bYTiled = value == L"true";
            }
        });
    }
    // The loop draws a picture only when another follows, so the last or sole one is drawn here.
    DrawCollected(hDC, pManager, rc, rcPaint, ip);
    return true;
}

// Draws one frame of a strip of nCount equally wide frames placed side by side. It returns 0 for
// missing arguments and 1 otherwise, even if nothing was drawn. nIndex is not range checked and
// should lie between 0 and nCount - 1.
int CRenderEngine::DrawButtonImageString(HDC hDC, CPaintManagerUI* pManager, const RECT& rc, const RECT& rcPaint,
                                         LPCWSTR pStrImage, int nIndex, int nCount, int nKeepSize) {
    if (hDC == NULL || pManager == NULL || pStrImage == NULL) return 0;
    ImageParams ip;
    ip.sName = pStrImage;
    ip.rcDest = rc;
    ParseImageString(pStrImage, [&](const CStdString& key, const CStdString& value) {
        if (key == L"file" || key == L"res") ip.sName = value;
        else if (key == L"restype") ip.sType = value;
        else if (ApplyCommonKey(ip, key, value, rc)) {
        } else if (key == L"icon") ReadRect4(value, ip.rcIcon);
    });
    const TImageInfo* data = LookUp(pManager, ip);
    if (!data || nCount <= 0) return 1;
    // A strip 90 wide with 3 frames has frames of 30, so index 2 covers 60 to 90. Any remainder of
    // the division is left unused at the right.
    int nFrameWidth = data->nX / nCount;
    // Only the top and bottom of the source key are used, because the frame index fixes the
    // horizontal position.
    RECT rcFrame = {nIndex * nFrameWidth, ip.rcSource.top, nIndex * nFrameWidth + nFrameWidth,
                    ip.rcSource.bottom == 0 ? data->nY : ip.rcSource.bottom};
    RECT rcTemp;
    if (!::IntersectRect(&rcTemp, &ip.rcDest, &rc)) return 1;
    if (!::IntersectRect(&rcTemp, &ip.rcDest, &rcPaint)) return 1;
    DrawButtonImage(hDC, data->hBitmap, rcFrame, ip.rcDest, ip.rcCorner, ip.rcIcon, data->alphaChannel, nKeepSize);
    return 1;
}

void CRenderEngine::DrawButtonImage(HDC hDC, HBITMAP hBitmap, const RECT& rcFrame, const RECT& rcDest,
                                    const RECT& rcCorner, const RECT& rcIcon, bool alphaChannel, int nKeepSize) {
    if (!hDC || !hBitmap) return;
    LookUpBlenders();
    HDC hCloneDC = ::CreateCompatibleDC(hDC);
    HBITMAP hOldBitmap = static_cast<HBITMAP>(::SelectObject(hCloneDC, hBitmap));
    ::SetStretchBltMode(hDC, COLORONCOLOR);
    BLENDFUNCTION bf = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    int fw = rcFrame.right - rcFrame.left, fh = rcFrame.bottom - rcFrame.top;
    int dw = rcDest.right - rcDest.left, dh = rcDest.bottom - rcDest.top;
    int L = rcCorner.left, R = rcCorner.right;
    // In this mode the frame is drawn at its own size from the top left corner of the target,
    // without scaling.
    if (nKeepSize) {
        if (alphaChannel) Blend(hDC, rcDest.left, rcDest.top, fw, fh, hCloneDC, rcFrame.left, rcFrame.top, fw, fh, bf);
        else ::BitBlt(hDC, rcDest.left, rcDest.top, fw, fh, hCloneDC, rcFrame.left, rcFrame.top, SRCCOPY);
    } else if (L > 0 || R > 0) {
        if (alphaChannel) {
            Blend(hDC, rcDest.left, rcDest.top, L, dh, hCloneDC, rcFrame.left, rcFrame.top, L, fh, bf);
            Blend(hDC, rcDest.right - R, rcDest.top, R, dh, hCloneDC, rcFrame.right - R, rcFrame.top, R, fh, bf);
            Blend(hDC, rcDest.left + L, rcDest.top, dw - L - R, dh, hCloneDC, rcFrame.left + L + 1, rcFrame.top, 1, fh, bf);
        } else {
            ::BitBlt(hDC, rcDest.left, rcDest.top, L, dh, hCloneDC, rcFrame.left, rcFrame.top, SRCCOPY);
            ::BitBlt(hDC, rcDest.right - R, rcDest.top, R, dh, hCloneDC, rcFrame.right - R, rcFrame.top, SRCCOPY);
            ::StretchBlt(hDC, rcDest.left + L, rcDest.top, dw - L - R, dh, hCloneDC, rcFrame.left + L, rcFrame.top, 5, fh,
                         SRCCOPY);
        }
    } else {
        if (alphaChannel) Blend(hDC, rcDest.left, rcDest.top, dw, dh, hCloneDC, rcFrame.left, rcFrame.top, fw, fh, bf);
        else ::StretchBlt(hDC, rcDest.left, rcDest.top, dw, dh, hCloneDC, rcFrame.left, rcFrame.top, fw, fh, SRCCOPY);
    }
    if (rcIcon.left > 0 || rcIcon.right > 0) {
        int iw = rcIcon.right - rcIcon.left;
        // The icon is given relative to the frame and shifted by half the extra width, so it holds
        // its place about the middle. With a frame of 60, a target of 100 and an icon at 5, it
        // lands at 5 + 20 = 25.
        int x = rcDest.left + rcIcon.left + (dw - fw) / 2;
        if (alphaChannel)
            Blend(hDC, x, rcDest.top + rcIcon.top, iw, rcIcon.bottom - rcIcon.top, hCloneDC, rcFrame.left + rcIcon.left,
                  rcIcon.top, iw, rcIcon.bottom - rcIcon.top, bf);
        else
            ::BitBlt(hDC, x, rcDest.top, iw, dh, hCloneDC, rcFrame.left + rcIcon.left, rcFrame.top, SRCCOPY);
    }
    ::SelectObject(hCloneDC, hOldBitmap);
    ::DeleteDC(hCloneDC);
}

void CRenderEngine::DrawColor(HDC hDC, const RECT& rc, DWORD color) {
    // This covers each colour whose alpha byte is 0, so a value written without alpha draws
    // nothing.
    if (color <= 0x00FFFFFF || hDC == NULL) return;
    // An opaque colour needs no bitmap: text output with an empty string and ETO_OPAQUE fills the
    // rectangle with the background colour, which stays set on the device context.
    if (color >= 0xFF000000) {
        ::SetBkColor(hDC, ToColorRef(color));
        ::ExtTextOutW(hDC, 0, 0, ETO_OPAQUE, &rc, NULL, 0, NULL);
        return;
    }
    // A translucent colour: blend one premultiplied pixel stretched over the rectangle.
    BITMAPINFO bmi = {};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = 1;
    bmi.bmiHeader.biHeight = 1;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    bmi.bmiHeader.biCompression = BI_RGB;
    LPBYTE pBits = NULL;
    HBITMAP hBitmap = ::CreateDIBSection(hDC, &bmi, DIB_RGB_COLORS, reinterpret_cast<void**>(&pBits), NULL, 0);
    if (!hBitmap) return;
    BYTE a = static_cast<BYTE>(color >> 24);
    // The blender expects premultiplied bytes in blue, green, red, alpha order. For 0x80FF0000
    // alpha is 128 and red becomes 255 * 128 / 255 = 128.
    pBits[0] = static_cast<BYTE>((color & 0xFF) * a / 255);
    pBits[1] = static_cast<BYTE>(((color >> 8) & 0xFF) * a / 255);
    pBits[2] = static_cast<BYTE>(((color >> 16) & 0xFF) * a / 255);
    pBits[3] = a;
    HDC hCloneDC = ::CreateCompatibleDC(hDC);
    HGDIOBJ hOld = ::SelectObject(hCloneDC, hBitmap);
    BLENDFUNCTION bf = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    Blend(hDC, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, hCloneDC, 0, 0, 1, 1, bf);
    ::SelectObject(hCloneDC, hOld);
    ::DeleteDC(hCloneDC);
    ::DeleteObject(hBitmap);
}

void CRenderEngine::DrawGradient(HDC hDC, const RECT& rc, DWORD dwFirst, DWORD dwSecond, bool bVertical, int nSteps) {
    if (!hDC || rc.right <= rc.left || rc.bottom <= rc.top) return;
    LookUpBlenders();
    if (g_lpGradientFill != NULL) {
        // Vertex colours have 16 bits per channel, so each byte moves up by 8: 0x80 becomes
        // 0x8000. The alpha of both input colours is disregarded.
        TRIVERTEX triv[2] = {
            {rc.left, rc.top, static_cast<COLOR16>(((dwFirst >> 16) & 0xFF) << 8),
             static_cast<COLOR16>(((dwFirst >> 8) & 0xFF) << 8), static_cast<COLOR16>((dwFirst & 0xFF) << 8), 0xFF00},
            {rc.right, rc.bottom, static_cast<COLOR16>(((dwSecond >> 16) & 0xFF) << 8),
             static_cast<COLOR16>(((dwSecond >> 8) & 0xFF) << 8), static_cast<COLOR16>((dwSecond & 0xFF) << 8), 0xFF00}};
        GRADIENT_RECT grc = {0, 1};
        g_lpGradientFill(hDC, triv, 2, &grc, 1, bVertical ? GRADIENT_FILL_RECT_V : GRADIENT_FILL_RECT_H);
        return;
    }
    // The banded version divides by nSteps, so at least one band is needed.
    if (nSteps <= 0) nSteps = 1;
    int nShift = bVertical ? rc.bottom - rc.top : rc.right - rc.left;
    for (int i = 0; i < nSteps; i++) {
        int r1 = (dwFirst >> 16) & 0xFF, g1 = (dwFirst >> 8) & 0xFF, b1 = dwFirst & 0xFF;
        int r2 = (dwSecond >> 16) & 0xFF, g2 = (dwSecond >> 8) & 0xFF, b2 = dwSecond & 0xFF;
        // The mix uses i / nSteps and so stops one step short of the second colour: red from 0 to
        // 200 in 4 steps gives 0, 50, 100 and 150.
        DWORD c = 0xFF000000 | ((r1 + (r2 - r1) * i / nSteps) << 16) | ((g1 + (g2 - g1) * i / nSteps) << 8) |
                  (b1 + (b2 - b1) * i / nSteps);
        RECT r2c = rc;
        if (bVertical) {
            // Both edges come from the same formula, so one band ends where the next begins. A
            // height of 10 in 4 steps gives edges at 0, 2, 5, 7 and 10, with no gap from rounding.
            r2c.top = rc.top + nShift * i / nSteps;
            r2c.bottom = rc.top + nShift * (i + 1) / nSteps;
        } else {
            r2c.left = rc.left + nShift * i / nSteps;
            r2c.right = rc.left + nShift * (i + 1) / nSteps;
        }
        DrawColor(hDC, r2c, c);
    }
}

// The rectangle serves as two end points, top left to bottom right, so a level line needs equal
// top and bottom. LineTo leaves out the final point, and alpha is ignored.
void CRenderEngine::DrawLine(HDC hDC, const RECT& rc, int nSize, DWORD dwPenColor) {
    HPEN hPen = ::CreatePen(PS_SOLID, nSize, ToColorRef(dwPenColor));
    HGDIOBJ hOldPen = ::SelectObject(hDC, hPen);
    POINT ptTemp = {};
    ::MoveToEx(hDC, rc.left, rc.top, &ptTemp);
    ::LineTo(hDC, rc.right, rc.bottom);
    ::SelectObject(hDC, hOldPen);
    ::DeleteObject(hPen);
}

void CRenderEngine::DrawRect(HDC hDC, const RECT& rc, int nSize, DWORD dwPenColor) {
    // PS_INSIDEFRAME keeps a thick pen inside the rectangle, and the hollow brush below leaves the
    // interior untouched. The pen must be deselected before it is deleted; the stock brush needs
    // no deletion.
    HPEN hPen = ::CreatePen(PS_SOLID | PS_INSIDEFRAME, nSize, ToColorRef(dwPenColor));
    HGDIOBJ hOldPen = ::SelectObject(hDC, hPen);
    HGDIOBJ hOldBrush = ::SelectObject(hDC, ::GetStockObject(HOLLOW_BRUSH));
    ::Rectangle(hDC, rc.left, rc.top, rc.right, rc.bottom);
    ::SelectObject(hDC, hOldBrush);
    ::SelectObject(hDC, hOldPen);
    ::DeleteObject(hPen);
}

// width and height are those of the ellipse that rounds the corners, so the corner radius is half
// of each.
void CRenderEngine::DrawRoundRect(HDC hDC, const RECT& rc, int width, int height, int nSize, DWORD dwPenColor) {
    HPEN hPen = ::CreatePen(PS_SOLID | PS_INSIDEFRAME, nSize, ToColorRef(dwPenColor));
    HGDIOBJ hOldPen = ::SelectObject(hDC, hPen);
    HGDIOBJ hOldBrush = ::SelectObject(hDC, ::GetStockObject(HOLLOW_BRUSH));
    ::RoundRect(hDC, rc.left, rc.top, rc.right, rc.bottom, width, height);
    ::SelectObject(hDC, hOldBrush);
    ::SelectObject(hDC, hOldPen);
    ::DeleteObject(hPen);
}

// Shifts hue and scales saturation and lightness by way of the HSL model, leaving alpha alone. H =
// 180 means no shift, and S and L are percentages. For example, 0xFFFF0000 with L = 50 gives
// 0xFF800000.
DWORD CRenderEngine::AdjustColor(DWORD dwColor, short H, short S, short L) {
    if (H == 180 && S == 100 && L == 100) return dwColor;
    double r = ((dwColor >> 16) & 0xFF) / 255.0, g = ((dwColor >> 8) & 0xFF) / 255.0, b = (dwColor & 0xFF) / 255.0;
    double mx = r > g ? (r > b ? r : b) : (g > b ? g : b);
    double mn = r < g ? (r < b ? r : b) : (g < b ? g : b);
    double h = 0, s = 0, l = (mx + mn) / 2;
    // A grey has no hue and would divide by zero here, so it keeps h = 0 and s = 0.
    if (mx != mn) {
        double dd = mx - mn;
        s = l > 0.5 ? dd / (2 - mx - mn) : dd / (mx + mn);
        // Hue is first measured in sixths of the circle, starting from the largest channel. Adding
        // 6 keeps reds that lean towards blue from going negative.
        if (mx == r) h = (g - b) / dd + (g < b ? 6 : 0);
        else if (mx == g) h = (b - r) / dd + 2;
        else h = (r - g) / dd + 4;
        h *= 60;
    }
    // H = 240 turns the hue by 60 degrees, so red becomes yellow. The loops below bring the angle
    // back into 0 to 360.
    h += H - 180;
    while (h < 0) h += 360;
    while (h >= 360) h -= 360;
    s *= S / 100.0;
    l *= L / 100.0;
    if (s > 1) s = 1;
    if (l > 1) l = 1;
    // Gives one channel from the hue position t, after wrapping t into 0 to 1: it rises from p to
    // q, stays at q, falls back and rests at p.
    auto hue = [](double p, double q, double t) {
        if (t < 0) t += 1;
        if (t > 1) t -= 1;
        if (t < 1.0 / 6) return p + (q - p) * 6 * t;
        if (t < 0.5) return q;
        if (t < 2.0 / 3) return p + (q - p) * (2.0 / 3 - t) * 6;
        return p;
    };
    double R = l, G = l, B = l;
    if (s > 0) {
        // p and q are the lowest and highest channel values. Pure red has s = 1 and l = 0.5, so q
        // = 1 and p = 0; red samples the plateau and the other two get 0.
        double q = l < 0.5 ? l * (1 + s) : l + s - l * s;
        double p = 2 * l - q;
        R = hue(p, q, h / 360 + 1.0 / 3);
        G = hue(p, q, h / 360);
        B = hue(p, q, h / 360 - 1.0 / 3);
    }
    // Adding 0.5 before the cast rounds to the nearest integer rather than down.
    return (dwColor & 0xFF000000) | (static_cast<DWORD>(R * 255 + 0.5) << 16) | (static_cast<DWORD>(G * 255 + 0.5) << 8) |
           static_cast<DWORD>(B * 255 + 0.5);
}

}  // namespace LumoraCore
