#include "app/ImageCache.h"

#include "ImageUtility.h"
#include "app/OvrawndApp.h"

using LumoraCore::CImageUtility;
using LumoraCore::CLumoraImage;

namespace {

CImageCache* g_pImageCache = nullptr;
HMODULE g_hPictureModule = nullptr;
CImageCache::TLoadPicture g_pfnLoadPicture = nullptr;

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
static_assert(CImageCache::PICTURE_COUNT == 35, "35 pictures");
static_assert(kPictureIds[CImageCache::STATE_ICON_FIRST] == 1668, "state icons start with online");
static_assert(kPictureIds[CImageCache::CONTACT_INFO_FIRST] == 2046, "rows start with the satellite icon");
static_assert(kPictureIds[CImageCache::CONTACT_ICON_BK] == 1228, "backgrounds follow the state icons");

// The order of loading: group, title and selection icons with the head
// picture backgrounds and masks, then the information rows, then the state
// icons with "away" after the meeting and do-not-disturb ones.
constexpr int kLoadOrder[CImageCache::PICTURE_COUNT] = {
    0, 1, 2, 9, 10, 11, 3, 4, 5, 6, 7, 8, 29, 30, 31, 32, 33, 34,
    12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23,
    24, 26, 27, 25, 28,
};

}  // namespace

CImageCache* CImageCache::Instance()
{
    if (!g_pImageCache)
        g_pImageCache = new CImageCache(g_hPictureModule ? g_hPictureModule : GetResourceModule(),
                                        g_pfnLoadPicture ? g_pfnLoadPicture : &CImageUtility::LoadCImage);
    return g_pImageCache;
}

void CImageCache::SetPictureSource(HMODULE hModule, TLoadPicture pfnLoad)
{
    g_hPictureModule = hModule;
    g_pfnLoadPicture = pfnLoad;
}

bool CImageCache::HasInstance() { return g_pImageCache != nullptr; }

void CImageCache::DestroyInstance()
{
    delete g_pImageCache;
    g_pImageCache = nullptr;
}

CImageCache::CImageCache(HMODULE hResource, TLoadPicture pfnLoad)
{
    for (CLumoraImage*& pPicture : m_pictures)
        pPicture = nullptr;
    if (!hResource)
        return;
    for (int nIndex : kLoadOrder)
        m_pictures[nIndex] = pfnLoad(kPictureIds[nIndex], L"PNG", hResource);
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

CLumoraImage* CImageCache::GetContactInfoIcon(int nRow) const
{
    return (nRow >= 0 && nRow < INFO_ROW_COUNT) ? m_pictures[CONTACT_INFO_FIRST + nRow] : nullptr;
}

CLumoraImage* CImageCache::GetStateIcon(unsigned int nState) const
{
    if (nState >= STATE_ICON_COUNT)
        return nullptr;
    return m_pictures[STATE_ICON_FIRST + nState];
}
