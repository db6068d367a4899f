#include "PictureCache.h"

#include <gdiplus.h>
#include <map>

namespace Picembed {

namespace {

// Used from the thread of the rich edits only, as the objects are.
std::map<std::wstring, CPictureEntry*>& Cache() {
    static std::map<std::wstring, CPictureEntry*> cache;
    return cache;
}

}  // namespace

bool FitsCache(SIZE size, bool bReadOnly) { return size.cx <= 530 && size.cy <= (bReadOnly ? 286 : 92); }

CPictureEntry* FindPicture(const std::wstring& path) {
    auto it = Cache().find(path);
    return it == Cache().end() ? nullptr : it->second;
}

CPictureEntry* AddPicture(const std::wstring& path) {
    CPictureEntry*& slot = Cache()[path];
    if (!slot) {
        slot = new CPictureEntry;
        slot->path = path;
    }
    return slot;
}

void FreePicture(Gdiplus::Image*& pImage, HDC& hMemDC, HBITMAP& hBitmap, HGDIOBJ& hOldBitmap) {
    delete pImage;
    pImage = nullptr;
    if (hMemDC && hOldBitmap) ::SelectObject(hMemDC, hOldBitmap);
    if (hBitmap) ::DeleteObject(hBitmap);
    if (hMemDC) ::DeleteDC(hMemDC);
    hMemDC = nullptr;
    hBitmap = nullptr;
    hOldBitmap = nullptr;
}

void ReleasePicture(CPictureEntry* pEntry) {
    if (!pEntry || --pEntry->nRef > 0) return;
    FreePicture(pEntry->pImage, pEntry->hMemDC, pEntry->hBitmap, pEntry->hOldBitmap);
    auto it = Cache().find(pEntry->path);
    if (it != Cache().end() && it->second == pEntry) Cache().erase(it);
    delete pEntry;
}

size_t CachedPictureCount() { return Cache().size(); }

}  // namespace Picembed
