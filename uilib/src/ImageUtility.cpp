/*
 * Loads images from module resources, either as a CLumoraImage or as a GDI+ image. Apart from
 * bitmaps, both ways copy the resource bytes to global memory and decode them through a stream;
 * they differ in who frees that memory. The caller owns the returned image, and NULL means
 * failure.
 */
#include "ImageUtility.h"
#include <gdiplus.h>
#include <string.h>

namespace LumoraCore {

CImageUtility* CImageUtility::Instance() {
    static CImageUtility s_instance;
    return &s_instance;
}

CLumoraImage* CImageUtility::LoadCImage(UINT nResID, LPCWSTR pszResType, HMODULE hModule) {
    // RT_BITMAP is an integer id in pointer form, so comparing pointers is enough. Bitmap
    // resources are stored without a file header and therefore go through LoadImage rather than a
    // stream decoder.
    if (pszResType == RT_BITMAP) {
        HBITMAP hDib = static_cast<HBITMAP>(
            ::LoadImageW(hModule, MAKEINTRESOURCEW(nResID), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
        CLumoraImage* pImage = new CLumoraImage;
        if (!hDib || !pImage->Attach(hDib)) {
            // Only after a failed Attach does the handle still have to be deleted here.
            if (hDib) ::DeleteObject(hDib);
            delete pImage;
            return NULL;
        }
        return pImage;
    }
    HRSRC hRsrc = ::FindResourceW(hModule, MAKEINTRESOURCEW(nResID), pszResType);
    if (!hRsrc) return NULL;
    DWORD dwSize = ::SizeofResource(hModule, hRsrc);
    HGLOBAL hRes = ::LoadResource(hModule, hRsrc);
    const void* pRes = hRes ? ::LockResource(hRes) : NULL;
    if (!pRes || dwSize == 0) return NULL;
    HGLOBAL hMem = ::GlobalAlloc(GMEM_FIXED, dwSize);
    if (!hMem) return NULL;
    // With GMEM_FIXED the handle is the address itself, so no GlobalLock is needed.
    memcpy(reinterpret_cast<void*>(hMem), pRes, dwSize);
    IStream* pStream = NULL;
    CLumoraImage* pImage = NULL;
    // FALSE keeps the memory with this method, which frees it below once the stream is released.
    if (SUCCEEDED(::CreateStreamOnHGlobal(hMem, FALSE, &pStream))) {
        pImage = new CLumoraImage;
        if (FAILED(pImage->Load(pStream))) {
            delete pImage;
            pImage = NULL;
        }
        pStream->Release();
    }
    ::GlobalFree(hMem);
    // Of the usual formats only 32-bit pixels have room for alpha. The RT_BITMAP branch returns
    // before this step.
    if (pImage && pImage->GetBPP() == 32) pImage->Premultiply();
    return pImage;
}

// GDI+ must have been started by the caller.
Gdiplus::Image* CImageUtility::LoadImageW(UINT nResID, LPCWSTR pszResType, HMODULE hModule) {
    HRSRC hRsrc = ::FindResourceW(hModule, MAKEINTRESOURCEW(nResID), pszResType);
    if (!hRsrc) return NULL;
    DWORD dwSize = ::SizeofResource(hModule, hRsrc);
    HGLOBAL hRes = ::LoadResource(hModule, hRsrc);
    const void* pRes = hRes ? ::LockResource(hRes) : NULL;
    if (!pRes || dwSize == 0) return NULL;
    HGLOBAL hMem = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, dwSize);
    if (!hMem) return NULL;
    void* p = ::GlobalLock(hMem);
    memcpy(p, pRes, dwSize);
    ::GlobalUnlock(hMem);
    IStream* pStream = NULL;
    // TRUE hands the memory to the stream. Only if this call fails must it be freed here.
    if (FAILED(::CreateStreamOnHGlobal(hMem, TRUE, &pStream))) {
        ::GlobalFree(hMem);
        return NULL;
    }
    Gdiplus::Image* pImage = Gdiplus::Image::FromStream(pStream);
    // A GDI+ image may read from its stream later and keeps its own reference, so the memory lives
    // until the image is deleted.
    pStream->Release();
    // FromStream can return an object even for data it could not decode; the status tells.
    if (pImage && pImage->GetLastStatus() != Gdiplus::Ok) {
        delete pImage;
        pImage = NULL;
    }
    return pImage;
}

}  // namespace LumoraCore
