// The picture cache: one instance, every picture the resource library holds
// decoded, released on request.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ImageUtility.h"
#include "app/ImageCache.h"
#include "app/OvrawndApp.h"

namespace {

// Every load the cache asks for, in order.
std::vector<UINT> g_loads;
// Notes the id and then passes the call on to the real loader, so the pictures are still decoded
// and the tests can look at them. An id is noted even when its load fails.
LumoraCore::CLumoraImage* CountingLoad(UINT nResID, LPCWSTR pszResType, HMODULE hModule)
{
    g_loads.push_back(nResID);
    return LumoraCore::CImageUtility::LoadCImage(nResID, pszResType, hModule);
}

// The cache over the test's own library, which lacks 1351.
class ImageCacheOverTestLibrary : public ::testing::Test
{
protected:
    // The loads happen when the instance is made, so an instance left by another test has to go
    // and the source has to be set before a test first calls Instance().
    void SetUp() override
    {
        CImageCache::DestroyInstance();
        // These flags map the library for its resources only: none of its code runs and its
        // imports are not resolved.
        m_library = LoadLibraryExW(TestLibraryPath().c_str(), nullptr,
                                   LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
        ASSERT_NE(nullptr, m_library);
        g_loads.clear();
        CImageCache::SetPictureSource(m_library, CountingLoad);
    }
    void TearDown() override
    {
        // The cache is emptied and the source taken back before the library is freed, so that no
        // later instance loads through a stale handle.
        CImageCache::DestroyInstance();
        CImageCache::SetPictureSource(nullptr, nullptr);
        FreeLibrary(m_library);
    }
    static std::wstring TestLibraryPath()
    {
        wchar_t exe[MAX_PATH];
        GetModuleFileNameW(nullptr, exe, MAX_PATH);
        std::wstring path = exe;
        // Keeps the test program's folder with its last backslash: for C:\t\app.exe, rfind gives 4
        // and the first 5 characters, C:\t\, remain. The picture library must therefore lie beside
        // the test program.
        return path.substr(0, path.rfind(L'\\') + 1) + L"imagecache_pictures.dll";
    }
    HMODULE m_library = nullptr;
};

TEST_F(ImageCacheOverTestLibrary, LoadsEachPictureOnceInItsThreeGroups)
{
    CImageCache* pCache = CImageCache::Instance();
    ASSERT_EQ(pCache, CImageCache::Instance());
    // The comparison covers order as well as number: 12, 6, 12 and 5 make 35 loads. 1351 is listed
    // although the library lacks it, because the load is still tried. The state icons are loaded
    // in another order than their indices, which run from 1668 to 1672.
    const std::vector<UINT> expected = {
        1286, 1287, 1285, 2179, 2180, 2181, 2227, 2226, 2231, 2229, 2232, 2230,  // group and title icons
        1228, 1912, 1715, 1716, 1723, 1724,                                      // backgrounds and masks
        2046, 1349, 1350, 1351, 1353, 1352, 1354, 1355, 1356, 1397, 2168, 2169,  // information rows
        1668, 1670, 1671, 1669, 1672,                                            // state icons
    };
    EXPECT_EQ(expected, g_loads) << "one load per picture across both calls";
}

TEST_F(ImageCacheOverTestLibrary, ALibraryWithoutThePhoneIconLeavesOnlyItNull)
{
    CImageCache* pCache = CImageCache::Instance();
    EXPECT_EQ(nullptr, pCache->GetContactInfoIcon(CImageCache::INFO_PHONE));
    // Each picture that is not null adds 1, so the 35 loads less the missing 1351 give 34.
    int loaded = 0;
    for (int i = 0; i < CImageCache::PICTURE_COUNT; ++i)
        loaded += pCache->GetPicture(i) != nullptr;
    EXPECT_EQ(34, loaded);
    EXPECT_EQ(4, pCache->GetPicture(0)->GetWidth()) << "decoded from the library's picture";

    // Each accessor hands out its own picture of the cache.
    struct Case { LumoraCore::CLumoraImage* picture; UINT id; } cases[] = {
        {pCache->GetChatGroupPresSmall(), 1286},    {pCache->GetChatGroupTempSmall(), 1287},
        {pCache->GetMeetingSmall(), 1285},          {pCache->GetChatGroupPresTitle(), 2227},
        {pCache->GetChatGroupTempTitle(), 2226},    {pCache->GetConfGroupTitle(), 2231},
        {pCache->GetChatGroupPresTitleSel(), 2229}, {pCache->GetChatGroupTempTitleSel(), 2232},
        {pCache->GetConfGroupTitleSel(), 2230},     {pCache->GetChatGroupPresSelSmall(), 2179},
        {pCache->GetChatGroupTempSelSmall(), 2180}, {pCache->GetMeetingSelSmall(), 2181},
        {pCache->GetContactInfoIcon(CImageCache::INFO_SATELLITE), 2046},
        {pCache->GetContactInfoIcon(CImageCache::INFO_NAME), 1349},
        {pCache->GetContactInfoIcon(CImageCache::INFO_E164), 1350},
        {pCache->GetContactInfoIcon(CImageCache::INFO_MOBILE), 1353},
        {pCache->GetContactInfoIcon(CImageCache::INFO_EMAIL), 1352},
        {pCache->GetContactInfoIcon(CImageCache::INFO_DEPARTMENT), 1354},
        {pCache->GetContactInfoIcon(CImageCache::INFO_BRIEF), 1355},
        {pCache->GetContactInfoIcon(CImageCache::INFO_POSITION), 1356},
        {pCache->GetContactInfoIcon(CImageCache::INFO_COMPANY), 1397},
        {pCache->GetContactInfoIcon(CImageCache::INFO_ALIAS), 2168},
        {pCache->GetContactInfoIcon(CImageCache::INFO_IP), 2169},
        {pCache->GetContactIconBk(), 1228},         {pCache->GetContactIconBk128(), 1912},
        {pCache->GetViewHoverMask(), 1715},         {pCache->GetViewSelectMask(), 1716},
        {pCache->GetPollHoverMask(), 1723},         {pCache->GetPollSelectMask(), 1724},
        {pCache->GetStateIcon(0), 1668},            {pCache->GetStateIcon(4), 1672},
    };
    // The pictures already handed out; comparing each new one with them shows two accessors that
    // return the same picture.
    std::vector<LumoraCore::CLumoraImage*> seen;
    for (const Case& c : cases)
    {
        ASSERT_NE(nullptr, c.picture) << c.id;
        // The index is looked up by resource id, so the table does not depend on the cache's
        // order. If no index has the id, -1 remains, GetPicture gives null and the comparison
        // fails.
        int index = -1;
        for (int i = 0; i < CImageCache::PICTURE_COUNT; ++i)
            if (CImageCache::ResourceId(i) == c.id)
                index = i;
        EXPECT_EQ(pCache->GetPicture(index), c.picture) << c.id;
        for (LumoraCore::CLumoraImage* other : seen)
            EXPECT_NE(other, c.picture) << c.id;
        seen.push_back(c.picture);
    }
    // Both ends of the row range are tried: INFO_ROW_COUNT is one past the last row, and a row
    // outside the range gives null.
    EXPECT_EQ(nullptr, pCache->GetContactInfoIcon(-1));
    EXPECT_EQ(nullptr, pCache->GetContactInfoIcon(CImageCache::INFO_ROW_COUNT));
}

// Works on the application's own resource module instead of the test library. With no module every
// picture is expected to be null, so the test also holds where the resource library is absent.
TEST(ImageCache, HoldsExactlyThePicturesTheLibraryHas)
{
    CImageCache* pCache = CImageCache::Instance();
    ASSERT_NE(nullptr, pCache);
    EXPECT_EQ(pCache, CImageCache::Instance()) << "one cache for every caller";
    HMODULE hResource = GetResourceModule();
    for (int i = 0; i < CImageCache::PICTURE_COUNT; ++i)
    {
        // The handle is checked first because FindResourceW with a null module would search the
        // test program itself.
        const bool bInLibrary =
            hResource && FindResourceW(hResource, MAKEINTRESOURCEW(CImageCache::ResourceId(i)), L"PNG") != nullptr;
        EXPECT_EQ(bInLibrary, pCache->GetPicture(i) != nullptr) << CImageCache::ResourceId(i);
    }
    EXPECT_EQ(nullptr, pCache->GetPicture(-1));
    EXPECT_EQ(nullptr, pCache->GetPicture(CImageCache::PICTURE_COUNT));
    EXPECT_EQ(0u, CImageCache::ResourceId(CImageCache::PICTURE_COUNT));
    // The instance is released so that the next test starts without one.
    CImageCache::DestroyInstance();
}

TEST(ImageCache, StateIconsAreTheFiveSelfStates)
{
    struct
    {
        unsigned int state;
        UINT id;
    } cases[] = {{0, 1668}, {1, 1669}, {2, 1670}, {3, 1671}, {4, 1672}};
    // A state is an offset from STATE_ICON_FIRST: state 2 gives the third icon, 1670.
    for (const auto& c : cases)
        EXPECT_EQ(c.id, CImageCache::ResourceId(CImageCache::STATE_ICON_FIRST + static_cast<int>(c.state)));
    CImageCache* pCache = CImageCache::Instance();
    // Pointers are compared, not contents, so this also holds when the library is missing and both
    // sides are null.
    for (unsigned int s = 0; s < 5; ++s)
        EXPECT_EQ(pCache->GetPicture(CImageCache::STATE_ICON_FIRST + static_cast<int>(s)), pCache->GetStateIcon(s));
    EXPECT_EQ(nullptr, pCache->GetStateIcon(5));
    // Read as a signed number this state is -1, which a check against the upper limit alone would
    // let through.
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
