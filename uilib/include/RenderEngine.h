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
};

}  // namespace LumoraCore
