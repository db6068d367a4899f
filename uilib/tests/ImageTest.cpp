/*
 * Loading pictures and caching them are checked at the level of the bitmap's own pixels. The
 * loading tests call the render engine directly and own what they get, while the cache tests ask a
 * paint manager, which keeps the pictures and hands out pointers to them. Resource folder and
 * archive are static settings that decide where a name is looked up, so they must be set before a
 * load and are reset when a test ends.
 */
#include <gtest/gtest.h>
#include "UIlib.h"
#include "TestSupport.h"

using namespace LumoraCore;
using namespace LumoraTest;

namespace {
struct DataFolder {
    DataFolder() {
        CPaintManagerUI::SetResourceZip(L"", false);
        CPaintManagerUI::SetResourcePath(VELMORA_TEST_DATA L"\\");
    }
    ~DataFolder() {
        CPaintManagerUI::SetResourceZip(L"", false);
        CPaintManagerUI::SetResourcePath(L"");
    }
};

// Owns one loaded picture and frees it at the end of the scope, also when a failed ASSERT leaves
// the test early. Keep one Loaded per picture: a copy would free the same pointer again.
struct Loaded {
    explicit Loaded(TImageInfo* p) : info(p) {}
    ~Loaded() { CRenderEngine::FreeImage(info); }
    TImageInfo* info;
};
}  // namespace

TEST(ImageLoading, PremultipliesAndReportsAlpha) {
    DataFolder data;
    Loaded opaque(CRenderEngine::LoadImageW(STRINGorID(L"opaque.png")));
    ASSERT_NE(opaque.info, nullptr);
    EXPECT_EQ(opaque.info->nX, 4);
    // A file whose pixels are opaque reports no alpha channel, even though the stored pixels carry
    // an alpha byte of 0xFF.
    EXPECT_FALSE(opaque.info->alphaChannel);
    EXPECT_EQ(ImagePixel(opaque.info->hBitmap, 0, 0), 0xFFFF0000u);

    Loaded semi(CRenderEngine::LoadImageW(STRINGorID(L"semi.png")));
    ASSERT_NE(semi.info, nullptr);
    EXPECT_TRUE(semi.info->alphaChannel);
    // Alpha 128 stays as 0x80, and the colours are scaled by it: 200 * 128 / 255 is about 100
    // (0x64), 100 * 128 / 255 about 50 (0x32).
    EXPECT_EQ(ImagePixel(semi.info->hBitmap, 0, 0), 0x80643200u);  // (200,100,0,128) premultiplied
}

TEST(ImageLoading, MaskAndGreyChangeThePixels) {
    DataFolder data;
    // The picture's first pixel is magenta, the second green. A mask is compared with all 32 bits,
    // so 0x00FF00FF misses the opaque 0xFFFF00FF. Once a pixel has been cleared, the picture
    // reports an alpha channel although its file was opaque.
    struct Case {
        DWORD mask;
        bool grey;
        unsigned px0, px1;
        bool alpha;
    } cases[] = {
        {0xFFFF00FF, false, 0x00000000u, 0xFF00FF00u, true},   // opaque magenta cleared
        {0x00FF00FF, false, 0xFFFF00FFu, 0xFF00FF00u, false},  // the alpha byte takes part
        {0, true, 0xFFAAAAAAu, 0xFF555555u, false},            // grey: (255+0+255)/3, 255/3
    };
    for (const Case& c : cases) {
        Loaded img(CRenderEngine::LoadImageW(STRINGorID(L"magenta.png"), NULL, c.mask, c.grey));
        ASSERT_NE(img.info, nullptr);
        EXPECT_EQ(ImagePixel(img.info->hBitmap, 0, 0), c.px0) << std::hex << c.mask;
        EXPECT_EQ(ImagePixel(img.info->hBitmap, 1, 0), c.px1) << std::hex << c.mask;
        EXPECT_EQ(img.info->alphaChannel, c.alpha);
    }
    // Grey is the plain mean of the three channels, not weighted by brightness: pure red gives the
    // same 0x55 as the pure green above.
    Loaded red(CRenderEngine::LoadImageW(STRINGorID(L"opaque.png"), NULL, 0, true));
    EXPECT_EQ(ImagePixel(red.info->hBitmap, 0, 0), 0xFF555555u);  // 255/3 = 85
}

TEST(ImageLoading, SourcesAndFailures) {
    DataFolder data;
    Loaded bmp(CRenderEngine::LoadImageW(STRINGorID(L"plain.bmp")));
    ASSERT_NE(bmp.info, nullptr);
    EXPECT_EQ(ImagePixel(bmp.info->hBitmap, 1, 1), 0xFF00FF00u);

    // A name not under the resource folder that is an absolute path still loads.
    CPaintManagerUI::SetResourcePath(L"C:\\nowhere\\");
    // Built while the resource folder points elsewhere, so a successful load can't have come from
    // the folder.
    std::wstring abs = DataPath(L"opaque.png");
    Loaded absolute(CRenderEngine::LoadImageW(STRINGorID(abs.c_str())));
    EXPECT_NE(absolute.info, nullptr);
    // The folder is put back first, so that the failures below are due to the names and not to a
    // wrong folder.
    CPaintManagerUI::SetResourcePath(VELMORA_TEST_DATA L"\\");

    // A failed load returns NULL and leaves nothing to free, so these results need no Loaded.
    EXPECT_EQ(CRenderEngine::LoadImageW(STRINGorID(L"empty.png")), nullptr);
    EXPECT_EQ(CRenderEngine::LoadImageW(STRINGorID(L"missing.png")), nullptr);
    EXPECT_EQ(CRenderEngine::LoadImageW(STRINGorID(4711u), L"png"), nullptr);  // no such resource
    EXPECT_EQ(CRenderEngine::LoadImageW(STRINGorID(L"skin.zip")), nullptr);     // not a picture

    CPaintManagerUI::SetResourceZip(L"skin.zip", false);
    Loaded zipped(CRenderEngine::LoadImageW(STRINGorID(L"img/opaque.png")));
    EXPECT_NE(zipped.info, nullptr);
    EXPECT_EQ(CRenderEngine::LoadImageW(STRINGorID(L"img/empty.png")), nullptr);
    // The same archive again with the flag set; this time the entry is asked for with a backslash
    // and is still found.
    CPaintManagerUI::SetResourceZip(L"skin.zip", true);
    Loaded cached(CRenderEngine::LoadImageW(STRINGorID(L"img\\opaque.png")));
    EXPECT_NE(cached.info, nullptr);
}

TEST(ImageCache, KeysByEverythingThatChangesThePicture) {
    DataFolder data;
    CPaintManagerUI pm;
    // These pointers belong to the manager's cache and must not be wrapped in Loaded, which would
    // free them a second time.
    const TImageInfo* plain = pm.GetImageEx(L"magenta.png");
    const TImageInfo* grey = pm.GetImageEx(L"magenta.png", NULL, 0, true);
    const TImageInfo* masked = pm.GetImageEx(L"magenta.png", NULL, 0xFFFF00FF, false);
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(grey, nullptr);
    ASSERT_NE(masked, nullptr);
    EXPECT_NE(plain, grey);
    EXPECT_NE(plain, masked);
    // The plain entry still holds magenta, so the grey and masked variants were made as separate
    // pictures and not in place.
    EXPECT_EQ(ImagePixel(plain->hBitmap, 0, 0), 0xFFFF00FFu);
    EXPECT_EQ(ImagePixel(grey->hBitmap, 0, 0), 0xFFAAAAAAu);
    EXPECT_TRUE(grey->bGrey);
    EXPECT_EQ(masked->dwMask, 0xFFFF00FFu);
    EXPECT_EQ(pm.GetImageEx(L"magenta.png", NULL, 0, true), grey);  // loaded once per form
    EXPECT_EQ(pm.GetImage(L"magenta.png"), plain);
    EXPECT_EQ(pm.AddImage(L"magenta.png"), nullptr);  // already cached
    // Three variants of one file count as three entries; the repeated lookups and the refused
    // AddImage added none.
    EXPECT_EQ(pm.GetImageCount(), 3);

    CPaintManagerUI child;
    // From here the child's lookups and removals work on pm's cache.
    child.UseParentResource(&pm);
    EXPECT_EQ(child.GetImage(L"magenta.png"), plain);
    // After this, plain, grey and masked no longer stand for cached pictures and are not read
    // again.
    EXPECT_TRUE(child.RemoveImage(L"magenta.png"));  // removed from the parent's cache, every form
    EXPECT_EQ(pm.GetImageCount(), 0);
    EXPECT_FALSE(pm.RemoveImage(L"magenta.png"));

    HBITMAP hOwn = ::CreateBitmap(2, 2, 1, 32, NULL);
    // A NULL bitmap is refused and does not occupy the name, so the next call can still add "own".
    EXPECT_EQ(pm.AddImage(L"own", static_cast<HBITMAP>(NULL), 2, 2, false), nullptr);
    EXPECT_NE(pm.AddImage(L"own", hOwn, 2, 2, false), nullptr);
    pm.ReloadAllImages();  // a caller's bitmap has no file to reload from
    EXPECT_EQ(pm.GetImage(L"own")->hBitmap, hOwn);
}

TEST(ImageCache, TypedNamesOutsideTheIndexLoadAsFiles) {
    // Without an index entry a typed name is loaded as a file.
    DataFolder data;
    CPaintManagerUI pm;
    // Text that is not a number falls back to a file, whereas digits are taken as a resource
    // number and have no such fallback.
    EXPECT_NE(pm.AddImage(L"opaque.png", L"png"), nullptr);
    EXPECT_EQ(pm.AddImage(L"4711", L"png"), nullptr);  // read as resource 4711, which does not exist
}
