#pragma once
#include "LumoraDefs.h"
#include "LumoraImage.h"

namespace Gdiplus {
class Image;
}

namespace LumoraCore {

// Hands pictures of a module's resources to the program as image objects.
class LUMORA_API CImageUtility {
public:
    static CImageUtility* Instance();
    // A new image the caller deletes, or null.
    static CLumoraImage* LoadCImage(UINT nResID, LPCWSTR pszResType, HMODULE hModule);
    // A new GDI+ image the caller deletes, or null.
    static Gdiplus::Image* LoadImageW(UINT nResID, LPCWSTR pszResType, HMODULE hModule);
};

}  // namespace LumoraCore
