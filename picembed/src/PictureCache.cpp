/*
 * Keeps decoded pictures in a map by path, counted by the objects that use them. A lookup compares
 * the file's size and write time with those stored and drops a stale entry. When the last
 * reference goes, ReleasePicture keeps a small picture idle or frees it, and TrimIdle discards the
 * longest idle ones above the limit. An entry dropped from the map while held stays valid until
 * its last ReleasePicture.
 */
#include "PictureCache.h"

#include <gdiplus.h>
#include <map>

namespace Picembed {

namespace {

// Faces are 24 pixels square; a kept one costs its decode, a DC and a bitmap.
const size_t kMaxIdle = 256;
const LONG kMaxIdleArea = 128 * 128;

// Used from the thread of the rich edits only, as the objects are.
std::map<std::wstring, CPictureEntry*>& Cache() {
    static std::map<std::wstring, CPictureEntry*> cache;
    return cache;
}

ULONGLONG g_nIdleClock = 0;

bool ReadStamp(const std::wstring& path, ULONGLONG* pSize, FILETIME* pWritten) {
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    if (!::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return false;
    *pSize = (static_cast<ULONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    *pWritten = data.ftLastWriteTime;
    return true;
}

void FreeEntry(CPictureEntry* pEntry) {
    FreePicture(pEntry->pImage, pEntry->hMemDC, pEntry->hBitmap, pEntry->hOldBitmap);
    delete pEntry;
}

// Takes the entry out of the cache; one still held lives on with its objects.
void Forget(std::map<std::wstring, CPictureEntry*>::iterator it) {
    CPictureEntry* pEntry = it->second;
    Cache().erase(it);
    if (pEntry->nRef <= 0) FreeEntry(pEntry);
}

void TrimIdle() {
    // Each pass counts the idle entries and removes at most one: with 257 idle, the one with the
    // lowest nIdleSince goes and the next pass returns at 256.
    for (;;) {
        size_t nIdle = 0;
        auto oldest = Cache().end();
        for (auto it = Cache().begin(); it != Cache().end(); ++it) {
            if (it->second->nRef > 0) continue;
            ++nIdle;
            if (oldest == Cache().end() || it->second->nIdleSince < oldest->second->nIdleSince) oldest = it;
        }
        if (nIdle <= kMaxIdle) return;
        Forget(oldest);
    }
}

}  // namespace

bool FitsCache(SIZE size, bool bReadOnly) { return size.cx <= 530 && size.cy <= (bReadOnly ? 286 : 92); }

// Does not count a reference; a caller that keeps the entry has to raise nRef itself.
CPictureEntry* FindPicture(const std::wstring& path) {
    auto it = Cache().find(path);
    if (it == Cache().end()) return nullptr;
    ULONGLONG nSize = 0;
    FILETIME ftWritten = {};
    if (!ReadStamp(path, &nSize, &ftWritten) || nSize != it->second->nFileSize ||
        ::CompareFileTime(&ftWritten, &it->second->ftWritten) != 0) {
        Forget(it);
        return nullptr;
    }
    return it->second;
}

CPictureEntry* AddPicture(const std::wstring& path) {
    CPictureEntry*& slot = Cache()[path];
    if (!slot) {
        // A new entry starts with nRef at 1, the creator's reference; an entry already in the slot
        // comes back with its count unchanged.
        slot = new CPictureEntry;
        slot->path = path;
        ReadStamp(path, &slot->nFileSize, &slot->ftWritten);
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
    auto it = Cache().find(pEntry->path);
    // The map may by now hold another entry for this path, after Forget dropped this one; that
    // other entry must not be erased.
    const bool bCached = it != Cache().end() && it->second == pEntry;
    const SIZE size = {pEntry->pImage ? static_cast<LONG>(pEntry->pImage->GetWidth()) : 0,
                       pEntry->pImage ? static_cast<LONG>(pEntry->pImage->GetHeight()) : 0};
    // 24 by 24 is 576 pixels, under the limit of 16384, and is kept; 530 by 92 is 48760 and is
    // freed.
    if (bCached && pEntry->pImage && size.cx * size.cy <= kMaxIdleArea) {
        pEntry->nIdleSince = ++g_nIdleClock;
        TrimIdle();
        return;
    }
    if (bCached) Cache().erase(it);
    FreeEntry(pEntry);
}

size_t CachedPictureCount() { return Cache().size(); }

}  // namespace Picembed
