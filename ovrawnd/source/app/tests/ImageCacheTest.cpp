// The picture cache: one instance, every picture the resource library holds
// decoded, released on request.
#include <gtest/gtest.h>

#include "app/ImageCache.h"
#include "app/OvrawndApp.h"

namespace {

TEST(ImageCache, HoldsExactlyThePicturesTheLibraryHas)
{
    CImageCache* pCache = CImageCache::Instance();
    ASSERT_NE(nullptr, pCache);
    EXPECT_EQ(pCache, CImageCache::Instance()) << "one cache for every caller";
    HMODULE hResource = GetResourceModule();
    for (int i = 0; i < CImageCache::PICTURE_COUNT; ++i)
    {
        const bool bInLibrary =
            hResource && FindResourceW(hResource, MAKEINTRESOURCEW(CImageCache::ResourceId(i)), L"PNG") != nullptr;
        EXPECT_EQ(bInLibrary, pCache->GetPicture(i) != nullptr) << CImageCache::ResourceId(i);
    }
    EXPECT_EQ(nullptr, pCache->GetPicture(-1));
    EXPECT_EQ(nullptr, pCache->GetPicture(CImageCache::PICTURE_COUNT));
    EXPECT_EQ(0u, CImageCache::ResourceId(CImageCache::PICTURE_COUNT));
    CImageCache::DestroyInstance();
}

TEST(ImageCache, StateIconsAreTheFiveSelfStates)
{
    struct
    {
        unsigned int state;
        UINT id;
    } cases[] = {{0, 1668}, {1, 1669}, {2, 1670}, {3, 1671}, {4, 1672}};
    for (const auto& c : cases)
        EXPECT_EQ(c.id, CImageCache::ResourceId(CImageCache::STATE_ICON_FIRST + static_cast<int>(c.state)));
    CImageCache* pCache = CImageCache::Instance();
    for (unsigned int s = 0; s < 5; ++s)
        EXPECT_EQ(pCache->GetPicture(CImageCache::STATE_ICON_FIRST + static_cast<int>(s)), pCache->GetStateIcon(s));
    EXPECT_EQ(nullptr, pCache->GetStateIcon(5));
    EXPECT_EQ(nullptr, pCache->GetStateIcon(0xFFFFFFFFu));
    CImageCache::DestroyInstance();
}

TEST(ImageCache, ReleaseEmptiesTheSingleInstance)
{
    CImageCache::DestroyInstance();  // never made: nothing happens
    EXPECT_FALSE(CImageCache::HasInstance());
    CImageCache::Instance();
    EXPECT_TRUE(CImageCache::HasInstance());
    CImageCache::DestroyInstance();
    EXPECT_FALSE(CImageCache::HasInstance());
    EXPECT_NE(nullptr, CImageCache::Instance()) << "a later call makes a new one";
    CImageCache::DestroyInstance();
}

}  // namespace
