#include "app/ImageCache.h"

#include "ImageUtility.h"
#include "app/OvrawndApp.h"

using LumoraCore::CImageUtility;
using LumoraCore::CLumoraImage;

namespace {

CImageCache* g_pImageCache = nullptr;

// Resource numbers in the order of the cache's pictures.
constexpr UINT kPictureIds[CImageCache::PICTURE_COUNT] = {
    1286, 1287, 1285,                                      // chat group and meeting icons
    2227, 2226, 2231, 2229, 2232, 2230,                    // chat title icons, plain and selected
    2179, 2180, 2181,                                      // small icons, selected
    2046, 1349, 1350, 1351, 1353, 1352, 1354, 1355, 1356,  // contact information rows
    1397, 2168, 2169,
    1668, 1669, 1670, 1671, 1672,  // self-state icons
    1228, 1912,                    // head picture backgrounds
    1715, 1716, 1723, 1724,        // view and poll item masks
};
static_assert(kPictureIds[CImageCache::STATE_ICON_FIRST] == 1668, "state icons start with online");

}  // namespace

CImageCache* CImageCache::Instance()
{
    if (!g_pImageCache)
        g_pImageCache = new CImageCache(GetResourceModule());
    return g_pImageCache;
}

bool CImageCache::HasInstance() { return g_pImageCache != nullptr; }

void CImageCache::DestroyInstance()
{
    delete g_pImageCache;
    g_pImageCache = nullptr;
}

CImageCache::CImageCache(HMODULE hResource)
{
    for (int i = 0; i < PICTURE_COUNT; ++i)
        m_pictures[i] = hResource ? CImageUtility::LoadCImage(kPictureIds[i], L"PNG", hResource) : nullptr;
}

CImageCache::~CImageCache()
{
    for (CLumoraImage*& pPicture : m_pictures)
    {
        delete pPicture;
        pPicture = nullptr;
    }
}

UINT CImageCache::ResourceId(int nIndex)
{
    return (nIndex >= 0 && nIndex < PICTURE_COUNT) ? kPictureIds[nIndex] : 0;
}

CLumoraImage* CImageCache::GetPicture(int nIndex) const
{
    return (nIndex >= 0 && nIndex < PICTURE_COUNT) ? m_pictures[nIndex] : nullptr;
}

CLumoraImage* CImageCache::GetStateIcon(unsigned int nState) const
{
    if (nState >= STATE_ICON_COUNT)
        return nullptr;
    return m_pictures[STATE_ICON_FIRST + nState];
}
