/*
 * Creates, loads, saves and draws pictures, then compares single pixels or raw bytes with values
 * worked out by hand. Two builders make small BMP files byte by byte, so that loading is tested on
 * input the image class did not write itself, and a memory surface takes the drawing so the result
 * can be read back. Orientation runs through all of it: rows may be stored from the bottom up,
 * which the sign of the pitch shows, while coordinates count from the top left. Code that touches
 * pixel memory directly has to let GDI finish its queued drawing first.
 */
#include "UIImage.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

// A 24-bit memory surface to draw into and read back.
class Surface
{
public:
    // The negative height asks for rows stored from the top down. The fill gives a known
    // background, so a pixel that was not drawn can be told from one that was.
    Surface(int w, int h, COLORREF fill)
    {
        m_image.Create(w, -h, 24);
        m_dc = m_image.GetDC();
        RECT r = {0, 0, w, h};
        HBRUSH b = CreateSolidBrush(fill);
        FillRect(m_dc, &r, b);
        DeleteObject(b);
    }
    // The context is held for the whole life of the surface and has to be given back before the
    // image member is destroyed.
    ~Surface() { m_image.ReleaseDC(); }
    HDC dc() const { return m_dc; }
    COLORREF At(int x, int y) const
    {
        // GDI may hold drawing calls in a batch; flushing carries them out before the pixel is
        // read.
        GdiFlush();
        return ::GetPixel(m_dc, x, y);
    }

private:
    CUIImage m_image;
    HDC m_dc;
};

// Goes through the image's own coordinates, so the caller need not know how the rows are stored.
void FillRGB(CUIImage& img, COLORREF (*color)(int x, int y))
{
    for (int y = 0; y < img.GetHeight(); ++y)
        for (int x = 0; x < img.GetWidth(); ++x) img.SetPixel(x, y, color(x, y));
}

// On the 6x4 picture the channels peak at 200, 120 and 160, so nothing wraps past 255. Red follows
// x and green follows y, which makes a flipped or mirrored result show up.
COLORREF Pattern(int x, int y) { return RGB(x * 40, y * 40, (x + y) * 20); }

// A 4x2 picture with a four-entry palette, as an 8-bit BMP file.
std::string PaletteBmp()
{
    // Four one-byte pixels already fill a multiple of four bytes, so rows need no padding.
    const int w = 4, h = 2, stride = 4;
    // Entries are stored blue, green, red: the last one is red 51, green 34, blue 17.
    const RGBQUAD palette[4] = {{0, 0, 255, 0}, {0, 255, 0, 0}, {255, 0, 0, 0}, {17, 34, 51, 0}};
    BITMAPFILEHEADER fh = {};
    BITMAPINFOHEADER ih = {};
    ih.biSize = sizeof(ih);
    ih.biWidth = w;
    ih.biHeight = h;
    ih.biPlanes = 1;
    ih.biBitCount = 8;
    // Zero here would mean a full table of 256 entries, so the short table must be declared.
    ih.biClrUsed = 4;
    fh.bfType = 0x4D42;
    // 14 + 40 + 16 puts the pixels at byte 70, and two rows of 4 make the file 78 bytes long.
    fh.bfOffBits = sizeof(fh) + sizeof(ih) + sizeof(palette);
    fh.bfSize = fh.bfOffBits + stride * h;
    std::string out(reinterpret_cast<const char*>(&fh), sizeof(fh));
    out.append(reinterpret_cast<const char*>(&ih), sizeof(ih));
    out.append(reinterpret_cast<const char*>(palette), sizeof(palette));
    const unsigned char rows[8] = {3, 2, 1, 0, 0, 1, 2, 3};   // bottom row first
    out.append(reinterpret_cast<const char*>(rows), sizeof(rows));
    return out;
}

// A 2x1 picture of 5-6-5 pixels (red, green), as a 16-bit bit-field BMP file.
std::string Rgb565Bmp()
{
    BITMAPFILEHEADER fh = {};
    BITMAPINFOHEADER ih = {};
    // Five bits of red, six of green and five of blue. With bit fields the masks sit between the
    // header and the pixels, so the pixels start at 14 + 40 + 12 = 66.
    const DWORD masks[3] = {0xF800, 0x07E0, 0x001F};
    ih.biSize = sizeof(ih);
    ih.biWidth = 2;
    ih.biHeight = 1;
    ih.biPlanes = 1;
    ih.biBitCount = 16;
    ih.biCompression = BI_BITFIELDS;
    fh.bfType = 0x4D42;
    fh.bfOffBits = sizeof(fh) + sizeof(ih) + sizeof(masks);
    // Two 16-bit pixels make one row of exactly four bytes.
    fh.bfSize = fh.bfOffBits + 4;
    std::string out(reinterpret_cast<const char*>(&fh), sizeof(fh));
    out.append(reinterpret_cast<const char*>(&ih), sizeof(ih));
    out.append(reinterpret_cast<const char*>(masks), sizeof(masks));
    const WORD pixels[2] = {0xF800, 0x07E0};
    out.append(reinterpret_cast<const char*>(pixels), sizeof(pixels));
    return out;
}

} // namespace

TEST(UIImage, CreateChoosesOrientationAndPitch)
{
    CUIImage bottomUp;
    ASSERT_TRUE(bottomUp.Create(5, 3, 24));
    EXPECT_FALSE(bottomUp.IsNull());
    EXPECT_TRUE(bottomUp.IsDIBSection());
    EXPECT_EQ(bottomUp.GetPitch(), -16);   // 15 bytes padded to 16, negative for bottom-up
    bottomUp.SetPixel(0, 0, RGB(1, 2, 3));
    GdiFlush();
    const BYTE* topLeft = static_cast<const BYTE*>(bottomUp.GetPixelAddress(0, 0));
    // A 24-bit pixel lies in memory as blue, green, red, the reverse of the RGB arguments.
    EXPECT_EQ(topLeft[0], 3);
    EXPECT_EQ(topLeft[1], 2);
    EXPECT_EQ(topLeft[2], 1);

    CUIImage topDown;
    ASSERT_TRUE(topDown.Create(5, -3, 32, CUIImage::createAlphaChannel));
    // Five pixels of four bytes need no padding, and top-down rows make the pitch positive.
    EXPECT_EQ(topDown.GetPitch(), 20);
    EXPECT_EQ(topDown.GetHeight(), 3);
    // Only with top-down storage is the start of the pixel memory also the top left pixel.
    EXPECT_EQ(topDown.GetBits(), topDown.GetPixelAddress(0, 0));
    EXPECT_TRUE(topDown.HasAlphaChannel());
    EXPECT_FALSE(topDown.IsIndexed());
    EXPECT_EQ(topDown.GetMaxColorTableEntries(), 0);

    CUIImage indexed;
    ASSERT_TRUE(indexed.Create(3, 3, 4));
    EXPECT_TRUE(indexed.IsIndexed());
    EXPECT_EQ(indexed.GetMaxColorTableEntries(), 16);
    RGBQUAD colors[2] = {{10, 20, 30, 0}, {40, 50, 60, 0}};
    indexed.SetColorTable(0, 2, colors);
    *static_cast<BYTE*>(indexed.GetPixelAddress(0, 1)) = 0x01;   // x = 0 gets index 0, x = 1 index 1
    RGBQUAD back[2] = {};
    indexed.GetColorTable(0, 2, back);
    EXPECT_EQ(back[1].rgbRed, 60);
    // The second table entry is blue 40, green 50, red 60, so it reads back in the opposite order.
    EXPECT_EQ(indexed.GetPixel(1, 1), RGB(60, 50, 40));

    const unsigned long masks[3] = {0xF800, 0x07E0, 0x001F};
    CUIImage fields;
    ASSERT_TRUE(fields.CreateEx(4, 4, 16, BI_BITFIELDS, masks));
    fields.SetPixelRGB(0, 0, 255, 0, 0);
    GdiFlush();
    // Full red fills the five red bits and leaves the rest clear.
    EXPECT_EQ(*static_cast<const WORD*>(fields.GetPixelAddress(0, 0)), 0xF800);
}

TEST(UIImage, AttachDetachAndResourceBitmaps)
{
    CUIImage img;
    ASSERT_TRUE(img.Create(2, -2, 32));
    // Detaching hands the bitmap to the caller and leaves the image empty, with sizes of 0.
    HBITMAP h = img.Detach();
    EXPECT_TRUE(img.IsNull());
    EXPECT_EQ(img.GetWidth(), 0);

    CUIImage other;
    // The bitmap was made top-down, yet the argument decides: two pixels of four bytes give 8, and
    // the stated orientation gives the sign.
    other.Attach(h, CUIImage::DIBOR_BOTTOMUP);
    EXPECT_EQ(static_cast<HBITMAP>(other), h);
    EXPECT_EQ(other.GetPitch(), -8);
    other.Attach(h, CUIImage::DIBOR_TOPDOWN);
    EXPECT_EQ(other.GetPitch(), 8);

    HDC screen = ::GetDC(nullptr);
    // A device-dependent bitmap has a size but no pixel memory to point at, hence the pitch of 0
    // and the null bits.
    HBITMAP ddb = CreateCompatibleBitmap(screen, 3, 2);
    ::ReleaseDC(nullptr, screen);
    CUIImage device;
    device.Attach(ddb);
    EXPECT_FALSE(device.IsDIBSection());
    EXPECT_EQ(device.GetWidth(), 3);
    EXPECT_EQ(device.GetPitch(), 0);
    EXPECT_EQ(device.GetBits(), nullptr);

    CUIImage oem;
    oem.LoadFromResource(nullptr, 32760);   // a system check-mark bitmap
    EXPECT_FALSE(oem.IsNull());
    EXPECT_TRUE(oem.IsDIBSection());
    EXPECT_GT(oem.GetWidth(), 0);
    CUIImage none;
    // A resource that is not there leaves the image empty, and an empty image answers 0 for its
    // depth.
    none.LoadFromResource(GetModuleHandleW(nullptr), 4321);
    EXPECT_TRUE(none.IsNull());
    EXPECT_EQ(none.GetBPP(), 0);
}

TEST(UIImage, RoundTripsThroughPngBmpAndJpeg)
{
    TempDir dir;
    CUIImage src;
    ASSERT_TRUE(src.Create(6, 4, 24));
    FillRGB(src, Pattern);

    // GUID_NULL leaves the format to the file extension, and the capital JPG shows that case does
    // not matter. JPEG loses detail, so those two cases are not compared exactly.
    struct Case { const wchar_t* name; GUID format; bool exact; } cases[] = {
        {L"a.png", GUID_NULL, true}, {L"a.bmp", Gdiplus::ImageFormatBMP, true},
        {L"a.JPG", GUID_NULL, false}, {L"b.jpeg", Gdiplus::ImageFormatJPEG, false},
    };
    for (const Case& c : cases) {
        std::wstring path = dir / c.name;
        ASSERT_EQ(src.Save(path.c_str(), c.format), S_OK) << std::string(path.begin(), path.end());
        CUIImage back;
        ASSERT_EQ(back.Load(path.c_str()), S_OK);
        EXPECT_EQ(back.GetWidth(), 6);
        EXPECT_EQ(back.GetHeight(), 4);
        EXPECT_EQ(back.GetBPP(), 24);
        // The picture comes back with its rows stored from the bottom up.
        EXPECT_LT(back.GetPitch(), 0);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 6; ++x) {
                COLORREF want = Pattern(x, y), got = back.GetPixel(x, y);
                int tolerance = c.exact ? 0 : 48;
                EXPECT_NEAR(GetRValue(got), GetRValue(want), tolerance);
                EXPECT_NEAR(GetGValue(got), GetGValue(want), tolerance);
                EXPECT_NEAR(GetBValue(got), GetBValue(want), tolerance);
            }
        EXPECT_TRUE(DeleteFileW(path.c_str())) << "the loaded file must not stay open";
    }
    // With no format given, an extension that is not recognised fails just like a missing one.
    EXPECT_EQ(src.Save((dir / L"a.tif").c_str()), E_FAIL);
    EXPECT_EQ(src.Save((dir / L"noextension").c_str()), E_FAIL);

    CUIImage missing;
    EXPECT_EQ(missing.Load((dir / L"none.png").c_str()), E_FAIL);
    EXPECT_TRUE(missing.IsNull());
}

TEST(UIImage, AlphaSurvivesPngAndBlendsPerPixel)
{
    TempDir dir;
    CUIImage src;
    ASSERT_TRUE(src.Create(2, 1, 32, CUIImage::createAlphaChannel));
    BYTE* px = static_cast<BYTE*>(src.GetPixelAddress(0, 0));
    // Colours are already multiplied by alpha: red at half cover is stored as 128, not 255.
    const BYTE pixels[8] = {0, 0, 128, 128, 255, 0, 0, 255};   // half-covered red, opaque blue (BGRA)
    memcpy(px, pixels, 8);
    std::wstring path = dir / L"alpha.png";
    ASSERT_EQ(src.Save(path.c_str()), S_OK);

    CUIImage back;
    ASSERT_EQ(back.Load(path.c_str()), S_OK);
    EXPECT_EQ(back.GetBPP(), 32);
    EXPECT_TRUE(back.HasAlphaChannel());
    const BYTE* q = static_cast<const BYTE*>(back.GetPixelAddress(0, 0));
    // Each pixel takes four bytes with alpha last, so offsets 3 and 7 are the two alphas and
    // offset 4 is the second pixel's blue.
    EXPECT_EQ(q[3], 128);
    EXPECT_EQ(q[7], 255);
    EXPECT_EQ(q[4], 255);

    // Premultiplied half red over white: red stays full, green and blue halve.
    memcpy(const_cast<BYTE*>(q), pixels, 8);
    Surface target(2, 1, RGB(255, 255, 255));
    ASSERT_TRUE(back.Draw(target.dc(), 0, 0));
    // Each channel is source plus background times (255 - 128) / 255. Red gives 128 + 127 = 255,
    // and green and blue give 0 + 127. The margin of 2 allows for rounding.
    COLORREF blended = target.At(0, 0);
    EXPECT_NEAR(GetRValue(blended), 255, 2);
    EXPECT_NEAR(GetGValue(blended), 127, 2);
    EXPECT_NEAR(GetBValue(blended), 127, 2);
    EXPECT_EQ(target.At(1, 0), RGB(0, 0, 255));
}

TEST(UIImage, PaletteFileLoadsIndexed)
{
    TempDir dir;
    dir.Write(L"pal.bmp", PaletteBmp());
    CUIImage img;
    ASSERT_EQ(img.Load((dir / L"pal.bmp").c_str()), S_OK);
    EXPECT_EQ(img.GetBPP(), 8);
    EXPECT_TRUE(img.IsIndexed());
    RGBQUAD table[4] = {};
    img.GetColorTable(0, 4, table);
    EXPECT_EQ(table[3].rgbRed, 51);
    EXPECT_EQ(table[3].rgbGreen, 34);
    EXPECT_EQ(table[3].rgbBlue, 17);
    // GDI+ palettes keep alpha in this byte, and it must not reach the colour table.
    EXPECT_EQ(table[3].rgbReserved, 0);
    EXPECT_EQ(*static_cast<const BYTE*>(img.GetPixelAddress(0, 0)), 0);   // top row: 0 1 2 3
    // The lower row is stored as 3 2 1 0, so its last pixel has index 0 and its first has index 3,
    // the 51, 34, 17 colour.
    EXPECT_EQ(*static_cast<const BYTE*>(img.GetPixelAddress(3, 1)), 0);
    EXPECT_EQ(img.GetPixel(0, 1), RGB(51, 34, 17));
}

TEST(UIImage, BitFieldPicturesKeepTheirColours)
{
    TempDir dir;
    dir.Write(L"565.bmp", Rgb565Bmp());
    CUIImage img;
    ASSERT_EQ(img.Load((dir / L"565.bmp").c_str()), S_OK);
    // Widening five or six bits to eight may give 248, 252 or 255 for a full channel, so the
    // checks use bounds instead of exact values.
    COLORREF red = img.GetPixel(0, 0), green = img.GetPixel(1, 0);
    EXPECT_GE(GetRValue(red), 240);
    EXPECT_LE(GetGValue(red), 8);
    EXPECT_LE(GetRValue(green), 8);
    EXPECT_GE(GetGValue(green), 240);
    EXPECT_LE(GetBValue(green), 8);
}

TEST(UIImage, StreamsNeedAnExplicitFormat)
{
    CUIImage src;
    ASSERT_TRUE(src.Create(3, 3, 24));
    FillRGB(src, Pattern);
    IStream* stream = nullptr;
    // TRUE makes the stream free its memory on the last Release.
    ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &stream), S_OK);
    // A stream has no file name to take a format from, so the null format is refused.
    EXPECT_EQ(src.Save(stream, GUID_NULL), E_FAIL);
    ASSERT_EQ(src.Save(stream, Gdiplus::ImageFormatPNG), S_OK);
    LARGE_INTEGER zero = {};
    // Saving leaves the position after the written data; loading has to begin at the start.
    stream->Seek(zero, STREAM_SEEK_SET, nullptr);
    CUIImage back;
    ASSERT_EQ(back.Load(stream), S_OK);
    EXPECT_EQ(back.GetPixel(2, 1), Pattern(2, 1));
    stream->Release();
}

TEST(UIImage, LoadWorksAgainAfterTheLastImageIsGone)
{
    TempDir dir;
    // The only image is gone once the first block ends, so the load in the second block must work
    // with no image left over from before.
    std::wstring path = dir / L"again.png";
    {
        CUIImage img;
        ASSERT_TRUE(img.Create(2, 2, 24));
        ASSERT_EQ(img.Save(path.c_str()), S_OK);
    }
    {
        CUIImage img;
        EXPECT_EQ(img.Load(path.c_str()), S_OK);
        // The first image is still alive here and is destroyed after this call.
        CUIImage::ReleaseGDIPlus();
        CUIImage next;
        EXPECT_EQ(next.Load(path.c_str()), S_OK);   // started again on demand
    }
}

TEST(UIImage, DrawingForms)
{
    CUIImage img;
    ASSERT_TRUE(img.Create(2, 2, 24));
    // Four different colours, so each check below shows which source pixel landed where.
    img.SetPixel(0, 0, RGB(255, 0, 0));
    img.SetPixel(1, 0, RGB(0, 255, 0));
    img.SetPixel(0, 1, RGB(0, 0, 255));
    img.SetPixel(1, 1, RGB(255, 255, 255));

    // Without a target context each form returns FALSE.
    EXPECT_FALSE(img.Draw(nullptr, 0, 0));
    EXPECT_FALSE(img.BitBlt(nullptr, 0, 0));
    EXPECT_FALSE(img.StretchBlt(nullptr, 0, 0, 4, 4));
    EXPECT_FALSE(img.TransparentBlt(nullptr, 0, 0, 2, 2));
    RECT r4 = {0, 0, 4, 4};
    EXPECT_FALSE(img.Draw(nullptr, r4, Gdiplus::InterpolationModeNearestNeighbor));

    {
        Surface s(4, 4, RGB(9, 9, 9));
        ASSERT_TRUE(img.Draw(s.dc(), r4));   // stretched 2x
        // Each source pixel covers a 2x2 block, so (3, 0) shows source (1, 0), green, and (0, 3)
        // shows source (0, 1), blue.
        EXPECT_EQ(s.At(3, 0), RGB(0, 255, 0));
        EXPECT_EQ(s.At(0, 3), RGB(0, 0, 255));
    }
    {
        Surface s(4, 4, RGB(9, 9, 9));
        ASSERT_TRUE(img.BitBlt(s.dc(), 1, 1));
        EXPECT_EQ(s.At(1, 1), RGB(255, 0, 0));
        EXPECT_EQ(s.At(0, 0), RGB(9, 9, 9));
        POINT src = {1, 1};
        // Right and bottom edges are excluded, so this rectangle is a single pixel, filled from
        // the white one at (1, 1).
        RECT one = {3, 3, 4, 4};
        ASSERT_TRUE(img.BitBlt(s.dc(), one, src));
        EXPECT_EQ(s.At(3, 3), RGB(255, 255, 255));
    }
    {
        // Without any transparency of its own the image copies every pixel.
        Surface s(2, 2, RGB(9, 9, 9));
        ASSERT_TRUE(img.TransparentBlt(s.dc(), 0, 0, 2, 2));
        EXPECT_EQ(s.At(1, 1), RGB(255, 255, 255));
    }
    {
        Surface s(4, 4, RGB(9, 9, 9));
        // This form marks a colour, while the form taking a long marks a table index. Draw then
        // leaves out the white pixel and the background shows through at (1, 1).
        img.SetTransparentColor(static_cast<COLORREF>(RGB(255, 255, 255)));
        ASSERT_TRUE(img.Draw(s.dc(), 0, 0));   // the image's own transparency
        EXPECT_EQ(s.At(1, 1), RGB(9, 9, 9));
        EXPECT_EQ(s.At(0, 0), RGB(255, 0, 0));
        // The colour given here is the one left out for this call: the red pixel meant for (2, 2)
        // is skipped and the green one still arrives at (3, 2).
        ASSERT_TRUE(img.TransparentBlt(s.dc(), 2, 2, 2, 2, RGB(255, 0, 0)));
        EXPECT_EQ(s.At(2, 2), RGB(9, 9, 9));
        EXPECT_EQ(s.At(3, 2), RGB(0, 255, 0));
    }
    {
        Surface s(4, 4, RGB(9, 9, 9));
        ASSERT_TRUE(img.Draw(s.dc(), r4, Gdiplus::InterpolationModeNearestNeighbor));
        // GDI+ places pixel centres its own way; the corner and the middle show it drew.
        EXPECT_EQ(s.At(0, 0), RGB(255, 0, 0));
        EXPECT_NE(s.At(1, 1), RGB(9, 9, 9));
    }
    {
        Surface s(4, 4, RGB(0, 0, 0));
        // The points are the upper left, upper right and lower left corners. At 2x2 they match the
        // source, so the picture is copied without distortion.
        POINT corners[3] = {{0, 0}, {2, 0}, {0, 2}};
        EXPECT_TRUE(img.PlgBlt(s.dc(), corners));
        EXPECT_EQ(s.At(0, 0), RGB(255, 0, 0));
        // A constant alpha of 255 is fully opaque, so the black background adds nothing.
        EXPECT_TRUE(img.AlphaBlend(s.dc(), 2, 2, 255));
        EXPECT_EQ(s.At(2, 2), RGB(255, 0, 0));
    }
}

TEST(UIImage, IndexedTransparencyUsesTheColorTable)
{
    CUIImage img;
    ASSERT_TRUE(img.Create(2, 1, 8));
    // Index 0 is red 200 and index 1 is green 200, in blue, green, red order.
    RGBQUAD colors[2] = {{0, 0, 200, 0}, {0, 200, 0, 0}};
    img.SetColorTable(0, 2, colors);
    BYTE* row = static_cast<BYTE*>(img.GetPixelAddress(0, 0));
    row[0] = 0;
    row[1] = 1;
    // Returns the earlier setting, where -1 stands for none. Index 1 is now see-through, so the
    // second pixel keeps the background.
    EXPECT_EQ(img.SetTransparentColor(1L), -1);
    EXPECT_EQ(img.GetTransparentColor(), 1);
    Surface s(2, 1, RGB(7, 7, 7));
    ASSERT_TRUE(img.Draw(s.dc(), 0, 0));
    EXPECT_EQ(s.At(0, 0), RGB(200, 0, 0));
    EXPECT_EQ(s.At(1, 0), RGB(7, 7, 7));
}

TEST(UIImage, DeviceContextsAreCachedFourAtATime)
{
    // Sized once and not grown later, so the images stay in place while their contexts are in use.
    std::vector<CUIImage> images(5);
    std::vector<HDC> dcs;
    for (CUIImage& img : images) {
        ASSERT_TRUE(img.Create(1, 1, 24));
        HDC dc = img.GetDC();
        EXPECT_EQ(img.GetDC(), dc);   // nested use shares the selected context
        // Undoes only the nested use. The first use stays open, so all five images hold a context
        // at the same time, one more than the cache keeps.
        img.ReleaseDC();
        dcs.push_back(dc);
    }
    for (CUIImage& img : images) img.ReleaseDC();

    int alive = 0;
    // A deleted context no longer reports a type, so this counts those kept after release: four of
    // the five.
    for (HDC dc : dcs)
        if (GetObjectType(dc) == OBJ_MEMDC) ++alive;
    EXPECT_EQ(alive, 4);
}

TEST(UIImage, CachedContextsAreNeverSharedBetweenThreads)
{
    // The workers only count mismatches and the main thread checks the total after joining them.
    std::atomic<int> wrong{0};
    auto work = [&wrong] {
        CUIImage img;
        if (!img.Create(1, 1, 24)) {
            ++wrong;
            return;
        }
        for (int i = 0; i < 300; ++i) {
            HDC dc = img.GetDC();
            // The context must have this thread's bitmap selected. If two threads were handed the
            // same one, one of them would find the other's bitmap here.
            if (GetCurrentObject(dc, OBJ_BITMAP) != static_cast<HBITMAP>(img)) ++wrong;
            img.ReleaseDC();
        }
    };
    std::thread a(work), b(work), c(work);
    a.join();
    b.join();
    c.join();
    EXPECT_EQ(wrong, 0);
}
