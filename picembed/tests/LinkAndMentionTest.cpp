// Link texts and mention chips: the link font's size by screen density, the
// colours each object paints, and prefix processing in links only.
#include <gtest/gtest.h>
#include <windows.h>
#include <ole2.h>

#include <string>
#include <vector>

#include "DataDir.h"
#include "Iatcontact.h"
#include "Ilinkole.h"
#include "LinkFont.h"
#include "PicembedIds.h"

using namespace Picembed;

namespace {

// The heights agree with 10 * dpi / 72 divided by the whole multiples of 96 in dpi: 144 gives 20 /
// 1, 192 gives 26.7 / 2 = 13, and 72 gives 10. A density of 0 is expected to act like 96.
TEST(LinkAndMention, LinkFontHeightFollowsTheDensity)
{
    // 72 has no whole multiple of 96: it counts as one.
    const struct { int dpi, height; } cases[] = {{96, -13}, {144, -20}, {192, -13}, {72, -10}, {0, -13}};
    for (const auto& c : cases)
        EXPECT_EQ(c.height, LinkFontHeight(c.dpi)) << c.dpi << " dpi";
}

// The second argument chooses the face: 1 replaces the passed name with a fixed one, while 0 and 2
// keep Tahoma. The height is the one expected for 96 dpi in the test above.
TEST(LinkAndMention, LinkFontDescription)
{
    LOGFONTW lf;
    FillLinkFont(lf, 1, 96, L"Tahoma");
    EXPECT_STREQ(L"\x5FAE\x8F6F\x96C5\x9ED1", lf.lfFaceName);
    EXPECT_EQ(-13, lf.lfHeight);
    EXPECT_EQ(FW_NORMAL, lf.lfWeight);
    EXPECT_TRUE(lf.lfUnderline);
    EXPECT_EQ(DEFAULT_CHARSET, lf.lfCharSet);
    EXPECT_EQ(OUT_STRING_PRECIS, lf.lfOutPrecision);
    EXPECT_EQ(CLEARTYPE_QUALITY, lf.lfQuality);
    FillLinkFont(lf, 0, 96, L"Tahoma");
    EXPECT_STREQ(L"Tahoma", lf.lfFaceName);
    FillLinkFont(lf, 2, 96, L"Tahoma");
    EXPECT_STREQ(L"Tahoma", lf.lfFaceName);
}

typedef HRESULT(WINAPI* GetClassObjectFn)(REFCLSID, REFIID, LPVOID*);

// The objects as the rich edit makes them, drawn into a white bitmap.
class TextObjects : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        OleInitialize(nullptr);
        s_module = LoadLibraryW(VELMORA_BIN_DIR L"\\picembed.dll");
        ASSERT_NE(nullptr, s_module);
    }
    static void TearDownTestSuite() { OleUninitialize(); }

    // Makes an object through the DLL's exported class factory, so this suite needs no
    // registration. p starts as null, which is what the caller gets if CreateInstance fails;
    // otherwise the caller releases the result.
    template <class T>
    T* Create(const CLSID& clsid, const IID& iid)
    {
        auto get = reinterpret_cast<GetClassObjectFn>(GetProcAddress(s_module, "DllGetClassObject"));
        IClassFactory* f = nullptr;
        if (!get || FAILED(get(clsid, IID_IClassFactory, reinterpret_cast<void**>(&f))))
            return nullptr;
        T* p = nullptr;
        f->CreateInstance(nullptr, iid, reinterpret_cast<void**>(&p));
        f->Release();
        return p;
    }

    // Draws the object into bounds inside a white 120 x 60 bitmap; the pixels.
    std::vector<COLORREF> Paint(IUnknown* obj, RECT bounds)
    {
        // An object without IViewObject leaves the pixels black, a colour that none of the tests
        // searches for.
        std::vector<COLORREF> px(kW * kH, 0);
        IViewObject* view = nullptr;
        if (FAILED(obj->QueryInterface(IID_IViewObject, reinterpret_cast<void**>(&view))))
            return px;
        HDC screen = GetDC(nullptr);
        HDC dc = CreateCompatibleDC(screen);
        // Compatible with the screen, since the new memory DC alone would give a monochrome
        // bitmap.
        HBITMAP bmp = CreateCompatibleBitmap(screen, kW, kH);
        ReleaseDC(nullptr, screen);
        HGDIOBJ old = SelectObject(dc, bmp);
        RECT all = {0, 0, kW, kH};
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        RECTL rl = {bounds.left, bounds.top, bounds.right, bounds.bottom};
        view->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, dc, &rl, nullptr, nullptr, 0);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                px[y * kW + x] = GetPixel(dc, x, y);
        SelectObject(dc, old);
        DeleteObject(bmp);
        DeleteDC(dc);
        view->Release();
        return px;
    }
    // Bounds of the pixels of one colour, edges included. left and top start past the bitmap and
    // right and bottom before it, so the first match replaces them all; count 0 means none.
    struct Extent
    {
        int count = 0, left = kW, right = -1, top = kH, bottom = -1;
    };
    // Matches exact colours only: smoothed glyph edges blend with the background and are not
    // counted.
    static Extent Find(const std::vector<COLORREF>& px, COLORREF c)
    {
        Extent e;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                if (px[y * kW + x] == c)
                {
                    ++e.count;
                    e.left = (std::min)(e.left, x);
                    e.right = (std::max)(e.right, x);
                    e.top = (std::min)(e.top, y);
                    e.bottom = (std::max)(e.bottom, y);
                }
        return e;
    }
    // Paints a mention and answers the extent of colour c. The rectangle set is 100 x 40, the same
    // size as the bounds at (10, 10), so the object is drawn in the size it was told. All the
    // pixels go to out when it is given.
    Extent PaintMention(const wchar_t* name, long refers, COLORREF c, std::vector<COLORREF>* out = nullptr)
    {
        Iatcontact* at = Create<Iatcontact>(CLSID_atcontact, IID_Iatcontact);
        if (!at)
            return {};
        BSTR n = SysAllocString(name), id = SysAllocString(L"u1");
        at->SetContactInfo(n, id, refers);
        at->SetRect(100, 40);
        std::vector<COLORREF> px = Paint(at, {10, 10, 110, 50});
        SysFreeString(n);
        SysFreeString(id);
        at->Release();
        if (out)
            *out = px;
        return Find(px, c);
    }
    // Uses the same rectangle and bounds as PaintMention, so the same coordinates apply to both.
    Extent PaintLink(const wchar_t* name, COLORREF c)
    {
        Ilinkole* link = Create<Ilinkole>(CLSID_linkole, IID_Ilinkole);
        if (!link)
            return {};
        BSTR n = SysAllocString(name), id = SysAllocString(L"http://x");
        link->SetLinkInfo(n, id, 0);
        link->SetRect(100, 40);
        std::vector<COLORREF> px = Paint(link, {10, 10, 110, 50});
        SysFreeString(n);
        SysFreeString(id);
        link->Release();
        return Find(px, c);
    }

    static const int kW = 120, kH = 60;
    static HMODULE s_module;
};
HMODULE TextObjects::s_module = nullptr;

const COLORREF kChip = RGB(55, 151, 203);
const COLORREF kMention = RGB(28, 131, 187);
const COLORREF kLink = RGB(16, 102, 183);
const COLORREF kWhite = RGB(255, 255, 255);

TEST_F(TextObjects, AReferringMentionIsAChipOverItsBounds)
{
    std::vector<COLORREF> px;
    Extent chip = PaintMention(L"Alice", 1, kChip, &px);
    // The bounds end before column 110 and row 50, so the last painted ones are 109 and 49.
    EXPECT_EQ(10, chip.left);
    EXPECT_EQ(109, chip.right);
    EXPECT_EQ(10, chip.top);
    EXPECT_EQ(49, chip.bottom);
    // The bounds are chip but for the white text; nothing outside them is touched.
    int outside = 0, text = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
        {
            const bool inside = x >= 10 && x < 110 && y >= 10 && y < 50;
            const COLORREF c = px[y * kW + x];
            if (inside && c == kWhite)
                ++text;
            else if (!inside && c != kWhite)
                ++outside;
        }
    EXPECT_GT(text, 10);
    // The chip colour must fill more than 80 percent of the bounds: 3200 of 100 x 40 = 4000
    // pixels.
    EXPECT_GT(chip.count, 100 * 40 * 8 / 10);
    EXPECT_EQ(0, outside);
}

TEST_F(TextObjects, AnotherMentionPaintsTextOnly)
{
    std::vector<COLORREF> px;
    Extent text = PaintMention(L"Alice", 0, kMention, &px);
    EXPECT_GT(text.count, 10);
    EXPECT_EQ(0, Find(px, kChip).count);
    // Opposite corners of the bounds stay white, so no background is painted there.
    EXPECT_EQ(kWhite, px[10 * kW + 10]);
    EXPECT_EQ(kWhite, px[49 * kW + 109]);
    // Centred both ways.
    EXPECT_NEAR((text.left + text.right) / 2, 60, 4);
    // The bounds run from 10 to 110 and from 10 to 50, which puts the centre at (60, 30); 4 pixels
    // allow for the shape of the letters.
    EXPECT_NEAR((text.top + text.bottom) / 2, 30, 4);
}

TEST_F(TextObjects, AmpersandUnderlinesInALinkOnly)
{
    const Extent linkPlain = PaintLink(L"WW", kLink);
    const Extent linkPrefix = PaintLink(L"W&W", kLink);
    // Without this, two links that painted nothing would have equal extents and pass the checks on
    // the edges.
    ASSERT_GT(linkPlain.count, 10);
    // The "&" is not drawn; the second W gains an underline.
    EXPECT_EQ(linkPlain.left, linkPrefix.left);
    EXPECT_NEAR(linkPlain.right, linkPrefix.right, 1);
    EXPECT_GT(linkPrefix.count, linkPlain.count);
    // A link starts at the left; its text fills the height the host measured
    // and sits on the bottom edge, or is centred vertically under the YaHei
    // setting (which other programs of the test prefix may have written).
    EXPECT_NEAR(10, linkPlain.left, 2);
    wchar_t ini[300] = {};
    ASSERT_TRUE(GetDataDir(ini, 260));
    // The folder takes at most 260 of the 300 characters, which leaves room for the file name.
    wcscat(ini, L"login.ini");
    if (GetPrivateProfileIntW(L"Font", L"YaHei", 0, ini) == 1)
        EXPECT_NEAR((linkPlain.top + linkPlain.bottom) / 2, 30, 4);
    else
        EXPECT_GE(linkPlain.bottom, 40);
    // The bounds begin at row 10, so the text has to start within 10 rows of their top.
    EXPECT_LE(linkPlain.top, 20) << "not drawn in the height it was given";

    const Extent mentionPlain = PaintMention(L"WW", 0, kMention);
    const Extent mentionAmp = PaintMention(L"W&W", 0, kMention);
    // A mention draws the "&" as a character of its own, so the text must grow by more than 3
    // pixels.
    EXPECT_GT(mentionAmp.right - mentionAmp.left, mentionPlain.right - mentionPlain.left + 3);
}

}  // namespace
