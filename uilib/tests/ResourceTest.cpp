/*
 * Loads pictures and layouts from the resources linked into the test program, by number and by a
 * name that an index file maps to a number. ResourceIndex writes that file and points the library
 * at it for as long as the object lives, so a test creates it before it loads anything by name.
 * The last test uses GDI+ directly and has to start it before the first picture and stop it after
 * the last one is deleted.
 */
#include <gtest/gtest.h>
#include "UIlib.h"
#include "TestSupport.h"
#include <gdiplus.h>

using namespace LumoraCore;
using namespace LumoraTest;

namespace {
// The resource index the library reads from the program folder's "res\" for one test. The folder is the
// build's, which the test passes of other code pages share while they run side by side: each takes a file of
// its own, and makes the folder again should another pass have just removed it.
class ResourceIndex {
public:
    // Writes the given text as an index file of its own and makes the library use it. The library
    // setting is shared by the whole process, so two of these objects must not overlap.
    explicit ResourceIndex(const char* body) {
        m_dir = CPaintManagerUI::GetInstancePath().GetData() + std::wstring(L"res\\");
        HANDLE h = INVALID_HANDLE_VALUE;
        std::wstring name;
        // The number n moves on only when the name is taken. A folder removed between the two
        // calls leaves n as it is and is simply made again, and tries bounds the loop in that
        // case.
        for (int n = 0, tries = 0; h == INVALID_HANDLE_VALUE && n < 1000 && tries < 1000; ++tries) {
            ::CreateDirectoryW(m_dir.c_str(), NULL);
            name = L"lumora_test_index_" + std::to_wstring(::GetCurrentProcessId()) + L"_" + std::to_wstring(n) + L".ini";
            // CREATE_NEW fails if the file exists, so creating it also claims the name, with no
            // gap between a check and the creation.
            h = ::CreateFileW((m_dir + name).c_str(), GENERIC_WRITE, 0, NULL, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, NULL);
            if (h == INVALID_HANDLE_VALUE && ::GetLastError() == ERROR_FILE_EXISTS) ++n;
        }
        m_file = m_dir + name;
        DWORD n = 0;
        ::WriteFile(h, body, static_cast<DWORD>(strlen(body)), &n, NULL);
        ::CloseHandle(h);
        CPaintManagerUI::SetResourceIndexFileName(name.c_str());
    }
    // The file goes first, because only an empty folder can be removed. While another pass has a
    // file in it the removal fails and the folder stays.
    ~ResourceIndex() {
        ::DeleteFileW(m_file.c_str());
        ::RemoveDirectoryW(m_dir.c_str());
        CPaintManagerUI::SetResourceIndexFileName(L"");
    }

private:
    std::wstring m_dir, m_file;
};
}  // namespace

TEST(ResourceModule, ImagesByIdByIndexedNameAndAsBitmaps) {
    // IDB_LOGIN_LOGO leads to picture 1541. A name missing from this list gives no image, while a
    // plain number such as 114 needs no entry.
    ResourceIndex index("[RESOURCEID]\r\nIDB_LOGIN_LOGO=1541\r\nIDX_PART=2002\r\n");
    CPaintManagerUI pm;
    const TImageInfo* logo = pm.AddImage(L"IDB_LOGIN_LOGO", L"png");
    ASSERT_NE(logo, nullptr);
    EXPECT_FALSE(logo->alphaChannel);  // opaque.png, resource 1541
    EXPECT_STREQ(logo->sResType, L"png");
    const TImageInfo* byId = pm.AddImage(L"114", L"png");
    ASSERT_NE(byId, nullptr);
    EXPECT_TRUE(byId->alphaChannel);  // semi.png, resource 114, without the index
    EXPECT_EQ(pm.AddImage(L"IDB_NOT_INDEXED", L"png"), nullptr);

    TImageInfo* bmp = CRenderEngine::LoadImageW(STRINGorID(3001u), L"BMP");
    ASSERT_NE(bmp, nullptr);
    EXPECT_FALSE(bmp->alphaChannel);
    EXPECT_EQ(bmp->nX, 2);
    // Loaded straight from the render engine and not through a manager, so the test has to free
    // it.
    CRenderEngine::FreeImage(bmp);
    EXPECT_EQ(CRenderEngine::LoadImageW(STRINGorID(3999u), L"bmp"), nullptr);
}

TEST(ResourceModule, LayoutsAndIncludesFromResources) {
    ResourceIndex index("[RESOURCEID]\r\nIDX_PART=2002\r\n");
    CPaintManagerUI pm;
    CDialogBuilder builder;
    CControlUI* pRoot = builder.Create(STRINGorID(2001u), L"xml", NULL, &pm);
    ASSERT_NE(pRoot, nullptr);
    pm.AttachDialog(pRoot);
    CContainerUI* box = static_cast<CContainerUI*>(pRoot->GetInterface(L"Container"));
    ASSERT_NE(box, nullptr);
    // "first", the part twice by number, and once by its indexed name.
    ASSERT_EQ(box->GetCount(), 4);
    EXPECT_STREQ(box->GetItemAt(0)->GetName(), L"first");
    // One control named "first" and three copies of the part make the four items: two included by
    // number and one by IDX_PART.
    for (int i = 1; i < 4; i++) EXPECT_STREQ(box->GetItemAt(i)->GetName(), L"part");
    CDialogBuilder missing;
    EXPECT_EQ(missing.Create(STRINGorID(2999u), L"xml", NULL, &pm), nullptr);
}

TEST(ImageUtility, LoadsResourcePicturesThroughGdiPlus) {
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    ASSERT_EQ(Gdiplus::GdiplusStartup(&token, &input, NULL), Gdiplus::Ok);
    HMODULE hSelf = ::GetModuleHandleW(NULL);
    // The same instance comes back from both calls.
    EXPECT_EQ(CImageUtility::Instance(), CImageUtility::Instance());
    {
        CLumoraImage* semi = CImageUtility::LoadCImage(114, L"PNG", hSelf);
        ASSERT_NE(semi, nullptr);
        EXPECT_EQ(semi->GetWidth(), 2);
        EXPECT_EQ(semi->GetBPP(), 32);
        BYTE* px = semi->GetPixelAddress(0, 0);  // (200,100,0,128) premultiplied, stored blue first
        ASSERT_NE(px, nullptr);
        // The stored colours are scaled by alpha: 200 * 128 / 255 gives 100 for red at byte 2, and
        // 100 * 128 / 255 gives 50 for green at byte 1.
        EXPECT_EQ(px[2], 100);
        EXPECT_EQ(px[1], 50);
        EXPECT_EQ(px[3], 128);
        delete semi;

        CLumoraImage* bmp = CImageUtility::LoadCImage(3001, RT_BITMAP, hSelf);
        ASSERT_NE(bmp, nullptr);
        EXPECT_EQ(bmp->GetHeight(), 2);
        BYTE* g = bmp->GetPixelAddress(1, 1);
        EXPECT_EQ(g[1], 255);
        delete bmp;
        EXPECT_EQ(CImageUtility::LoadCImage(4711, L"PNG", hSelf), nullptr);

        Gdiplus::Image* img = CImageUtility::LoadImageW(1541, L"PNG", hSelf);
        ASSERT_NE(img, nullptr);
        EXPECT_EQ(img->GetWidth(), 4u);
        delete img;
        EXPECT_EQ(CImageUtility::LoadImageW(4711, L"PNG", hSelf), nullptr);
    }
    // Comes after the inner block, where each picture has been deleted; GDI+ objects must be gone
    // before it shuts down.
    Gdiplus::GdiplusShutdown(token);
}
