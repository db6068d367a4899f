#pragma once
// The program's one store of small PNG pictures that lists and panels draw
// over and over: each decoded once from the product resource library and
// shared by every caller, who only reads it.
#include <windows.h>

#include "LumoraImage.h"

class CImageCache
{
public:
    enum
    {
        PICTURE_COUNT = 35,
        STATE_ICON_FIRST = 24,  // online, away, in a meeting, do not disturb, offline
        STATE_ICON_COUNT = 5,
    };

    // Made (and every picture loaded) on the first call.
    static CImageCache* Instance();
    static bool HasInstance();
    // Deletes the cache and its pictures; nothing when it was never made.
    static void DestroyInstance();

    // The resource number of a picture, 0 outside 0 .. PICTURE_COUNT - 1.
    static UINT ResourceId(int nIndex);
    // The picture, or null when it could not be loaded or the index is outside.
    LumoraCore::CLumoraImage* GetPicture(int nIndex) const;
    // 0 online, 1 away, 2 in a meeting, 3 do not disturb, 4 offline; null
    // for any other state.
    LumoraCore::CLumoraImage* GetStateIcon(unsigned int nState) const;

private:
    explicit CImageCache(HMODULE hResource);
    ~CImageCache();
    CImageCache(const CImageCache&) = delete;
    CImageCache& operator=(const CImageCache&) = delete;

    LumoraCore::CLumoraImage* m_pictures[PICTURE_COUNT];
};
