// Pictures decoded once for all the objects that show the same file.
#pragma once
#include <windows.h>
#include <string>
#include <vector>

namespace Gdiplus {
class Image;
}

namespace Picembed {

struct CPictureEntry {
    std::wstring path;
    Gdiplus::Image* pImage = nullptr;
    HDC hMemDC = nullptr;
    HBITMAP hBitmap = nullptr;
    HGDIOBJ hOldBitmap = nullptr;
    UINT nFrames = 0;
    std::vector<UINT> delays;
    int nRef = 1;
    SIZE drawn = {0, 0};  // the size the shared copy was last drawn at
};

// Largest picture the cache takes: 530 wide and 286 high in a history view,
// 92 high in an input box.
bool FitsCache(SIZE size, bool bReadOnly);
CPictureEntry* FindPicture(const std::wstring& path);
CPictureEntry* AddPicture(const std::wstring& path);
// Drops one reference; the last frees the picture and its copy.
void ReleasePicture(CPictureEntry* pEntry);
size_t CachedPictureCount();

// Frees a decoded picture with its off-screen copy.
void FreePicture(Gdiplus::Image*& pImage, HDC& hMemDC, HBITMAP& hBitmap, HGDIOBJ& hOldBitmap);

}  // namespace Picembed
