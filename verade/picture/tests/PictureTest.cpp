// The head picture: decoding into its two strips, the ellipse cut and grey
// half, the choice of strip by target size, translucent drawing, refused
// files and copies that own their strips.
#include <gtest/gtest.h>

#include <windows.h>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "Picture.h"
#include "system/DataDir.h"

using namespace Gdiplus;

namespace
{
// The process id keeps the folders of simultaneous runs apart. A folder left from before is
// reused, as the result of CreateDirectoryW is not checked.
std::wstring TempDir()
{
    wchar_t sz[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, sz);
    std::wstring dir = std::wstring(sz) + L"velmora-picture-" + std::to_wstring(GetCurrentProcessId()) + L"\\";
    CreateDirectoryW(dir.c_str(), nullptr);
    return dir;
}

// Asks GetMtcDataDir just as LoadMask does, so a mask written here is the one a new CPicture
// loads. Both levels are created if needed.
std::wstring PicDir()
{
    wchar_t dir[260] = {};
    GetMtcDataDir(dir, 260);
    CreateDirectoryW(dir, nullptr);
    std::wstring pic = std::wstring(dir) + L"Pic\\";
    CreateDirectoryW(pic.c_str(), nullptr);
    return pic;
}

bool PngClsid(CLSID* pClsid)
{
    UINT n = 0, size = 0;
    GetImageEncodersSize(&n, &size);
    // The size in bytes is more than n structures, because the strings they point to follow them
    // in the same buffer. That is why a byte buffer is used and not a vector of ImageCodecInfo.
    std::vector<unsigned char> buf(size ? size : 1);
    ImageCodecInfo* p = reinterpret_cast<ImageCodecInfo*>(buf.data());
    if (!size || GetImageEncoders(n, size, p) != Ok)
        return false;
    for (UINT i = 0; i < n; ++i)
        if (wcscmp(p[i].MimeType, L"image/png") == 0)
        {
            *pClsid = p[i].Clsid;
            return true;
        }
    return false;
}

// Writes a w x h PNG whose pixel colours come from the function (ARGB).
bool WritePng(const std::wstring& path, int w, int h, const std::function<ARGB(int, int)>& colour)
{
    CLSID clsid;
    if (!PngClsid(&clsid))
        return false;
    // This format holds colours not multiplied by alpha, so the premultiplied values that tests
    // expect have to come from CPicture::Load.
    Bitmap bmp(w, h, PixelFormat32bppARGB);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            bmp.SetPixel(x, y, Color(colour(x, y)));
    return bmp.Save(path.c_str(), &clsid, nullptr) == Ok;
}

void WriteBytes(const std::wstring& path, const std::string& bytes)
{
    FILE* f = _wfopen(path.c_str(), L"wb");
    // A fatal assertion needs a function returning void, and it leaves only this helper; the
    // calling test goes on.
    ASSERT_NE(nullptr, f);
    if (!bytes.empty())
        fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

// A white 64 x 64 memory surface to draw on.
struct TSurface
{
    HDC hDC = nullptr;
    HBITMAP hBmp = nullptr;
    HGDIOBJ hOld = nullptr;
    TSurface()
    {
        HDC hScreen = GetDC(nullptr);
        hDC = CreateCompatibleDC(hScreen);
        BITMAPINFO bi = {};
        bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
        bi.bmiHeader.biWidth = 64;
        bi.bmiHeader.biHeight = -64;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        hBmp = CreateDIBSection(hScreen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
        ReleaseDC(nullptr, hScreen);
        hOld = SelectObject(hDC, hBmp);
        RECT rc = {0, 0, 64, 64};
        // Known white everywhere lets a test tell untouched pixels from drawn ones and work out
        // translucent results.
        FillRect(hDC, &rc, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    }
    ~TSurface()
    {
        // The DIB must leave the DC before it can be deleted.
        SelectObject(hDC, hOld);
        DeleteObject(hBmp);
        DeleteDC(hDC);
    }
};

// Gives each test a folder of its own and a start without masks. The masks are static in CPicture
// and outlive a single picture, so both the files and the loaded images are cleared before and
// after each test.
class PictureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_dir = TempDir();
        std::wstring pic = PicDir();
        DeleteFileW((pic + L"headmask.png").c_str());
        DeleteFileW((pic + L"headmask_32.png").c_str());
        // Released after the files are gone, so that the next constructor looks for them again and
        // finds none.
        CPicture::ReleaseMasks();
    }
    void TearDown() override
    {
        std::wstring pic = PicDir();
        DeleteFileW((pic + L"headmask.png").c_str());
        DeleteFileW((pic + L"headmask_32.png").c_str());
        CPicture::ReleaseMasks();
        // RemoveDirectoryW takes only an empty folder, so the recorded files are deleted first.
        for (const std::wstring& f : m_files)
            DeleteFileW(f.c_str());
        RemoveDirectoryW(m_dir.c_str());
    }
    // Only records the path for clean-up and creates nothing. The result is a copy, so later
    // growth of m_files does not affect it.
    std::wstring File(const wchar_t* name)
    {
        m_files.push_back(m_dir + name);
        return m_files.back();
    }
    std::wstring SolidPng(const wchar_t* name, int w, int h, ARGB c)
    {
        std::wstring path = File(name);
        EXPECT_TRUE(WritePng(path, w, h, [c](int, int) { return c; }));
        return path;
    }

    std::wstring m_dir;
    std::vector<std::wstring> m_files;
};
}

TEST_F(PictureTest, DecodesIntoAColourAndAGreyHalfCutToAnEllipse)
{
    std::wstring path = File(L"face.png");
    // Rows of different colours, so that the grey half has something to average.
    ASSERT_TRUE(WritePng(path, 100, 100, [](int, int y) {
        // Row 50 comes out as 150, 100, 30, the values checked at the centre below, and its grey
        // is 280 / 3 = 93.
        return Color::MakeARGB(255, static_cast<BYTE>(200 - y), static_cast<BYTE>(50 + y), 30);
    }));
    CPicture pic;
    ASSERT_EQ(1, pic.Load(path.c_str()));
    EXPECT_EQ(100, pic.GetWidth());
    EXPECT_EQ(100, pic.GetHeight());
    EXPECT_EQ(100, pic.GetImageSize().cx);
    Bitmap* large = pic.GetLargeStrip();
    ASSERT_NE(nullptr, large);
    ASSERT_NE(nullptr, pic.GetSmallStrip());
    // Two halves of 100 columns side by side; the small strip is 64 x 32 whatever the source size.
    EXPECT_EQ(200u, large->GetWidth());
    EXPECT_EQ(100u, large->GetHeight());
    EXPECT_EQ(64u, pic.GetSmallStrip()->GetWidth());
    EXPECT_EQ(32u, pic.GetSmallStrip()->GetHeight());

    // Columns 0 and 99 are the edges of the colour half, 100 and 199 those of the grey half, so
    // all eight corners of the two ellipses are covered.
    for (int x : {0, 99, 100, 199})
        for (int y : {0, 99})
        {
            Color c;
            large->GetPixel(x, y, &c);
            EXPECT_EQ(0xFFFFFFu, c.GetValue() & 0xFFFFFF) << "corner " << x << "," << y;
        }
    Color centre;
    large->GetPixel(50, 50, &centre);
    EXPECT_EQ(150, centre.GetR());
    EXPECT_EQ(100, centre.GetG());
    EXPECT_EQ(30, centre.GetB());
    for (int y = 0; y < 100; ++y)
        for (int x = 100; x < 200; ++x)
        {
            Color c;
            large->GetPixel(x, y, &c);
            // The fatal form stops at the first bad pixel instead of reporting up to 10,000 of
            // them.
            ASSERT_TRUE(c.GetR() == c.GetG() && c.GetG() == c.GetB()) << "grey half at " << x << "," << y;
        }
    Color grey;
    large->GetPixel(150, 50, &grey);
    EXPECT_EQ((150 + 100 + 30) / 3, grey.GetR());
}

TEST_F(PictureTest, TranslucentPixelsArePremultiplied)
{
    // Alpha 128 turns 200, 100, 50 into 100, 50, 25. Pixel (20, 20) is at the centre, well inside
    // the ellipse.
    std::wstring path = SolidPng(L"half.png", 40, 40, Color::MakeARGB(128, 200, 100, 50));
    CPicture pic;
    ASSERT_EQ(1, pic.Load(path.c_str()));
    Color c;
    pic.GetLargeStrip()->GetPixel(20, 20, &c);
    EXPECT_EQ(200 * 128 / 255, c.GetR());
    EXPECT_EQ(100 * 128 / 255, c.GetG());
    EXPECT_EQ(50 * 128 / 255, c.GetB());
}

TEST_F(PictureTest, TargetsUpToThirtyTwoPixelsUseTheSmallStrip)
{
    // Only the small strip carries a mask: a red one shows which strip was drawn.
    std::wstring pic = PicDir();
    ASSERT_TRUE(WritePng(pic + L"headmask_32.png", 32, 32, [](int, int) { return Color::MakeARGB(255, 255, 0, 0); }));
    // The masks are read when a picture is constructed, so this has to come after the red file is
    // written and before the CPicture below.
    CPicture::ReleaseMasks();
    std::wstring path = SolidPng(L"blue.png", 100, 100, Color::MakeARGB(255, 0, 0, 255));
    CPicture picture;
    ASSERT_EQ(1, picture.Load(path.c_str()));

    // 32 and 33 sit on either side of the limit in Render, while 20 and 60 lie clear of it.
    struct TCase
    {
        int side;
        COLORREF expected;
    } cases[] = {{32, RGB(255, 0, 0)}, {33, RGB(0, 0, 255)}, {20, RGB(255, 0, 0)}, {60, RGB(0, 0, 255)}};
    for (const TCase& c : cases)
    {
        // A fresh white surface per case keeps one drawing from showing through in the next.
        TSurface s;
        RECT rc = {0, 0, c.side, c.side};
        EXPECT_EQ(1, picture.Render(s.hDC, rc, 0, 255));
        EXPECT_EQ(c.expected, GetPixel(s.hDC, c.side / 2, c.side / 2)) << "side " << c.side;
        EXPECT_EQ(RGB(255, 255, 255), GetPixel(s.hDC, 0, 0)) << "outside the ellipse, side " << c.side;
    }
}

TEST_F(PictureTest, AlphaBelowOpaqueDrawsTranslucently)
{
    std::wstring path = SolidPng(L"blue.png", 100, 100, Color::MakeARGB(255, 0, 0, 255));
    CPicture pic;
    ASSERT_EQ(1, pic.Load(path.c_str()));
    {
        TSurface s;
        // 60 is above 32, so these draws use the large strip.
        RECT rc = {0, 0, 60, 60};
        ASSERT_EQ(1, pic.Render(s.hDC, rc, 0, 255));
        EXPECT_EQ(RGB(0, 0, 255), GetPixel(s.hDC, 30, 30));
    }
    {
        TSurface s;
        RECT rc = {0, 0, 60, 60};
        // 102 / 255 = 0.4 becomes the alpha factor in Render's colour matrix.
        ASSERT_EQ(1, pic.Render(s.hDC, rc, 0, 102));
        COLORREF c = GetPixel(s.hDC, 30, 30);
        // 40 % blue over white: red and green keep 60 % of the white.
        EXPECT_NEAR(153, GetRValue(c), 4);
        // The tolerance of 4 leaves room for rounding in the blend around 255 * 0.6 = 153.
        EXPECT_NEAR(153, GetGValue(c), 4);
        // Blue is 255 in both the picture and the background, so mixing them does not change it.
        EXPECT_EQ(255, GetBValue(c));
    }
    {
        TSurface s;
        RECT rc = {0, 0, 60, 60};
        ASSERT_EQ(1, pic.Render(s.hDC, rc, 1, 255));
        COLORREF c = GetPixel(s.hDC, 30, 30);
        EXPECT_EQ(GetRValue(c), GetBValue(c)) << "the grey half";
        // Pure blue averages to (0 + 0 + 255) / 3 = 85 in each channel.
        EXPECT_EQ(255 / 3, GetRValue(c));
    }
    RECT rc = {0, 0, 10, 10};
    // A null DC is refused before the strips or the rectangle are looked at.
    EXPECT_EQ(0, pic.Render(nullptr, rc, 0, 255));
}

TEST_F(PictureTest, UnreadableFilesLeaveThePictureEmpty)
{
    std::wstring good = SolidPng(L"good.png", 10, 10, Color::MakeARGB(255, 1, 2, 3));
    std::wstring empty = File(L"empty.png");
    WriteBytes(empty, "");
    std::wstring text = File(L"text.jpg");
    // Small enough to be read in full, so it is the decoder's header check that refuses it.
    WriteBytes(text, "this is not a picture\r\n");
    std::wstring huge = File(L"huge.png");
    // One byte over the limit is refused by size, before any content is read.
    WriteBytes(huge, std::string(CPicture::kMaxFileBytes + 1, 'x'));
    std::wstring wide = File(L"wide.png");
    // A real PNG one pixel too wide, refused from its header.
    ASSERT_TRUE(WritePng(wide, CPicture::kMaxSide + 1, 1, [](int, int) { return Color::MakeARGB(255, 9, 9, 9); }));

    for (const std::wstring& path : {m_dir + L"missing.png", empty, text, huge, wide})
    {
        CPicture pic;
        // A good load first, so the null strips below prove that the failed load cleared them and
        // that they were not simply never set.
        ASSERT_EQ(1, pic.Load(good.c_str()));
        EXPECT_EQ(0, pic.Load(path.c_str())) << std::string(path.begin(), path.end());
        EXPECT_EQ(nullptr, pic.GetLargeStrip());
        EXPECT_EQ(nullptr, pic.GetSmallStrip());
        TSurface s;
        RECT rc = {0, 0, 40, 40};
        // Render still returns 1 for an empty picture, so the untouched white pixel is what shows
        // that nothing was drawn.
        EXPECT_EQ(1, pic.Render(s.hDC, rc, 0, 255));
        EXPECT_EQ(RGB(255, 255, 255), GetPixel(s.hDC, 20, 20)) << "an empty picture draws nothing";
    }
    CPicture pic;
    EXPECT_EQ(0, pic.Load(nullptr));
}

TEST_F(PictureTest, CopiesOwnTheirStrips)
{
    std::wstring path = SolidPng(L"blue.png", 50, 50, Color::MakeARGB(255, 0, 0, 255));
    CPicture copy;
    {
        // The original is destroyed at the end of this block. Shared strip pointers would leave
        // the copy with deleted bitmaps.
        CPicture original;
        ASSERT_EQ(1, original.Load(path.c_str()));
        copy = original;
        EXPECT_NE(original.GetLargeStrip(), copy.GetLargeStrip());
        EXPECT_NE(original.GetSmallStrip(), copy.GetSmallStrip());
        // The copy constructor goes through the same assignment, so its strips are clones too.
        CPicture constructed(original);
        EXPECT_EQ(50, constructed.GetWidth());
        EXPECT_NE(nullptr, constructed.GetLargeStrip());
    }
    ASSERT_NE(nullptr, copy.GetLargeStrip());
    EXPECT_EQ(50, copy.GetWidth());
    TSurface s;
    // 40 pixels wide, so the cloned large strip is the one drawn.
    RECT rc = {0, 0, 40, 40};
    copy.Render(s.hDC, rc, 0, 255);
    EXPECT_EQ(RGB(0, 0, 255), GetPixel(s.hDC, 20, 20)) << "the copy outlives its source";
}
