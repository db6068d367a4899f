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
    if (!ok || dwRead != dwSize) {
        free(p);
        return false;
    }
    *ppData = p;
    *pSize = dwSize;
    return true;
}
}  // namespace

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
                if (CResourceZip::ReadEntry(hz, bitmap.m_lpstr, &pData, &dwSize) != CResourceZip::ZIP_OK) {
                    pData = NULL;
                    dwSize = 0;
                }
                if (bOpened) CResourceZip::Close(hz);
            }
        }
    } else if (_wcsicmp(type, L"bmp") == 0) {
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
                    memcpy(pData, pRes, dwRes);
                    dwSize = dwRes;
                }
            }
        }
    }
    if (pData == NULL && !bitmap.IsId()) ReadWholeFile(bitmap.m_lpstr, &pData, &dwSize);
    if (pData == NULL) return NULL;
    TImageInfo* data = LoadImageFromMemory(pData, dwSize, mask, bGrey);
    free(pData);
    return data;
}

TImageInfo* CRenderEngine::LoadImageFromMemory(const BYTE* pData, DWORD dwSize, DWORD mask, bool bGrey) {
    if (!pData || dwSize == 0 || dwSize > 0x7FFFFFFF) return NULL;
    int x = 0, y = 0, n = 0;
    stbi_uc* pImage = stbi_load_from_memory(pData, static_cast<int>(dwSize), &x, &y, &n, 4);
    if (!pImage) return NULL;
    if (x <= 0 || y <= 0 || x > 16384 || y > 16384) {
        stbi_image_free(pImage);
        return NULL;
    }
    BITMAPINFO bmi = {};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = x;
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
            pDest[i * 4] = static_cast<BYTE>(static_cast<DWORD>(b) * a / 255);
            pDest[i * 4 + 1] = static_cast<BYTE>(static_cast<DWORD>(g) * a / 255);
            pDest[i * 4 + 2] = static_cast<BYTE>(static_cast<DWORD>(r) * a / 255);
            bAlphaChannel = true;
        }
        DWORD px;
        memcpy(&px, pDest + i * 4, 4);
        if (px == mask) {
            memset(pDest + i * 4, 0, 4);
            bAlphaChannel = true;
        }
        if (bGrey) {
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

void CRenderEngine::FreeImage(TImageInfo* bitmap) {
    if (bitmap == NULL) return;
    if (bitmap->hBitmap) ::DeleteObject(bitmap->hBitmap);
    delete bitmap;
}

}  // namespace LumoraCore
