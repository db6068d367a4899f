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
    COLORREF drawnBk = CLR_INVALID;  // and the background it was drawn on
    // The file as it was decoded: another file under the same name (a custom
    // face replaced) is decoded anew.
    ULONGLONG nFileSize = 0;
    FILETIME ftWritten = {0, 0};
    ULONGLONG nIdleSince = 0;  // order of the entries no object holds
};

// Largest picture the cache takes: 530 wide and 286 high in a history view,
// 92 high in an input box.
bool FitsCache(SIZE size, bool bReadOnly);
// The decoded picture of the file as it is now, or null.
CPictureEntry* FindPicture(const std::wstring& path);
CPictureEntry* AddPicture(const std::wstring& path);
// Drops one reference. A small picture (a face) no object holds is kept for
// the next object of its file, a few hundred of them at most; a larger one
// goes with its last reference.
void ReleasePicture(CPictureEntry* pEntry);
size_t CachedPictureCount();

// Frees a decoded picture with its off-screen copy.
void FreePicture(Gdiplus::Image*& pImage, HDC& hMemDC, HBITMAP& hBitmap, HGDIOBJ& hOldBitmap);

}  // namespace Picembed
