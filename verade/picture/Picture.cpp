/*
 * Turns an image file into two GDI+ strips, each with the colour picture on the left and a grey
 * copy on the right, and draws one of them clipped to an ellipse. Load decodes the bytes with
 * stb_image, whitens what lies outside the ellipse, builds both strips on GDI surfaces and lays
 * the masks over them. Render then picks a strip by target width. The two masks are static and
 * shared by the pictures: a constructor loads a mask that is not there yet, and it stays until
 * ReleaseMasks. Each picture owns its strips.
 */
#include "Picture.h"

#include <cstring>
#include <string>
#include <vector>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <stb_image.h>
#pragma GCC diagnostic pop

#include "system/DataDir.h"

using namespace Gdiplus;

CUIImage CPicture::m_ImgMask;
CUIImage CPicture::m_ImgMask32;

namespace
{
// Scales B, G and R by alpha in place, so 200 at alpha 128 becomes 200 * 128 / 255 = 100. It must
// run once per loaded image, since a second pass would darken translucent pixels again.
void Premultiply(CUIImage& img)
{
    if (img.IsNull() || img.GetBPP() != 32)
        return;
    for (int y = 0; y < img.GetHeight(); ++y)
        for (int x = 0; x < img.GetWidth(); ++x)
        {
            BYTE* p = static_cast<BYTE*>(img.GetPixelAddress(x, y));
            for (int k = 0; k < 3; ++k)
                p[k] = static_cast<BYTE>(p[k] * p[3] / 255);
        }
}

void LoadMask(CUIImage& img, const wchar_t* name)
{
    // A mask already in memory is kept, so a changed file takes effect only after ReleaseMasks.
    if (!img.IsNull())
        return;
    wchar_t dir[260] = {0};
    GetMtcDataDir(dir, 260);
    std::wstring path = std::wstring(dir) + L"Pic\\" + name;
    // A missing file leaves the image null, and CPicture::Load then draws no mask.
    if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES)
        return;
    if (FAILED(img.Load(path.c_str())))
    {
        img.Destroy();
        return;
    }
    Premultiply(img);
}

bool ReadWholeFile(const wchar_t* path, std::vector<unsigned char>& bytes)
{
    HANDLE h = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    LARGE_INTEGER size;
    // The size is checked before it is narrowed to a DWORD and used for the buffer. Empty files
    // and those above the limit are refused.
    bool ok = GetFileSizeEx(h, &size) && size.QuadPart > 0 && size.QuadPart <= CPicture::kMaxFileBytes;
    if (ok)
    {
        DWORD n = static_cast<DWORD>(size.QuadPart), got = 0;
        bytes.resize(n);
        ok = ReadFile(h, bytes.data(), n, &got, nullptr) && got == n;
    }
    CloseHandle(h);
    return ok;
}

// Which pixels of each row lie inside the ellipse inscribed in (0, 0, w, h),
// as GDI+ fills it.
std::vector<unsigned char> EllipseMask(int w, int h)
{
    std::vector<unsigned char> inside(static_cast<size_t>(w) * h, 0);
    GraphicsPath path;
    path.AddEllipse(0, 0, w, h);
    Region region(&path);
    Matrix identity;
    INT count = static_cast<INT>(region.GetRegionScansCount(&identity));
    std::vector<Rect> scans(count > 0 ? count : 1);
    if (path.GetLastStatus() == Ok && count > 0 && region.GetRegionScans(&identity, scans.data(), &count) == Ok)
    {
        for (INT i = 0; i < count; ++i)
        {
            const Rect& r = scans[i];
            // The scans are cut to the w x h area here, so a rectangle reaching past an edge
            // cannot write outside the mask.
            for (int y = r.Y < 0 ? 0 : r.Y; y < r.Y + r.Height && y < h; ++y)
                for (int x = r.X < 0 ? 0 : r.X; x < r.X + r.Width && x < w; ++x)
                    inside[static_cast<size_t>(y) * w + x] = 1;
        }
        return inside;
    }
    // Without the region, the same ellipse by its equation through the pixel centres.
    double a = w / 2.0, b = h / 2.0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            // For w = h = 100, pixel (0, 0) gives dx = dy = -0.99 and a sum of 1.9602, outside;
            // pixel (0, 50) gives 0.9801 + 0.0001, inside.
            double dx = (x + 0.5 - a) / a, dy = (y + 0.5 - b) / b;
            inside[static_cast<size_t>(y) * w + x] = dx * dx + dy * dy <= 1.0;
        }
    return inside;
}

// Copies a top-down w x h block into columns [x0, x0 + w) of a bottom-up DIB of width stride.
void PutColumns(unsigned char* dib, int stride, int h, int x0, const std::vector<unsigned char>& px, int w)
{
    // Row y lands in DIB row h - 1 - y. With h = 100, stride 200 and x0 = 100, the top row starts
    // at pixel 99 * 200 + 100 = 19900, four bytes each.
    for (int y = 0; y < h; ++y)
        memcpy(dib + (static_cast<size_t>(h - 1 - y) * stride + x0) * 4, px.data() + static_cast<size_t>(y) * w * 4,
               static_cast<size_t>(w) * 4);
}

// The caller owns the returned bitmap. Null means there was no source or the clone failed.
Bitmap* Duplicate(Bitmap* p)
{
    if (!p)
        return nullptr;
    Bitmap* copy = p->Clone(0, 0, p->GetWidth(), p->GetHeight(), p->GetPixelFormat());
    if (copy && copy->GetLastStatus() != Ok)
    {
        delete copy;
        copy = nullptr;
    }
    return copy;
}
}

CPicture::CPicture() : m_nWidth(0), m_nHeight(0), m_pLarge(nullptr), m_pSmall(nullptr)
{
    // GDI+ stays up while any picture may hold a strip.
    CUIImage::s_initGDIPlus.Init();
    CUIImage::s_initGDIPlus.IncreaseCImageCount();
    LoadMash();
}

// The default constructor runs first, so the assignment finds null strips to free and GDI+ is
// already counted for this object.
CPicture::CPicture(const CPicture& other) : CPicture()
{
    *this = other;
}

CPicture::~CPicture()
{
    // The strips are GDI+ objects and have to go before this picture gives up its count on GDI+.
    Free();
    CUIImage::s_initGDIPlus.DecreaseCImageCount();
}

CPicture& CPicture::operator=(const CPicture& other)
{
    // Without this check Free would delete the very strips about to be cloned.
    if (this == &other)
        return *this;
    Free();
    m_nWidth = other.m_nWidth;
    m_nHeight = other.m_nHeight;
    m_pLarge = Duplicate(other.m_pLarge);
    m_pSmall = Duplicate(other.m_pSmall);
    // A picture holds both strips or neither.
    if (!m_pLarge || !m_pSmall)
        Free();
    return *this;
}

void CPicture::Free()
{
    delete m_pLarge;
    delete m_pSmall;
    m_pLarge = nullptr;
    m_pSmall = nullptr;
}

CSize CPicture::GetImageSize() const
{
    return CSize(m_nWidth, m_nHeight);
}

void CPicture::LoadMash()
{
    LoadMask(m_ImgMask, L"headmask.png");
    LoadMask(m_ImgMask32, L"headmask_32.png");
}

void CPicture::ReleaseMasks()
{
    m_ImgMask.Destroy();
    m_ImgMask32.Destroy();
}

int CPicture::Load(const wchar_t* path)
{
    if (!path)
        return 0;
    // The old strips go before the new file is read, so a failed load leaves an empty picture
    // instead of the previous one. A null path returns earlier and changes nothing.
    if (m_pLarge || m_pSmall)
        Free();
    std::vector<unsigned char> bytes;
    if (!ReadWholeFile(path, bytes))
        return 0;
    int w = 0, h = 0, comp = 0;
    // The dimensions come from the header alone, so an oversized image is turned away before its
    // pixels are decoded.
    if (!stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &comp) || w <= 0 || h <= 0 ||
        w > kMaxSide || h > kMaxSide)
        return 0;
    // The last argument forces four channels, whatever number the file has.
    unsigned char* rgba = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &comp, 4);
    if (!rgba)
        return 0;
    m_nWidth = w;
    m_nHeight = h;

    std::vector<unsigned char> inside = EllipseMask(w, h);
    std::vector<unsigned char> px(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0, n = static_cast<size_t>(w) * h; i < n; ++i)
    {
        const unsigned char* s = rgba + i * 4;
        unsigned char* d = px.data() + i * 4;
        if (!inside[i])
        {
            // Opaque white outside the ellipse; averaging it for the grey half gives 255 again.
            d[0] = d[1] = d[2] = d[3] = 255;
            continue;
        }
        unsigned a = s[3];
        d[3] = static_cast<unsigned char>(a);
        if (a == 255)
        {
            // stb_image delivers R, G, B, A while the DIB stores B, G, R, A, hence the swap of 0
            // and 2.
            d[0] = s[2];
            d[1] = s[1];
            d[2] = s[0];
        }
        else
        {
            d[0] = static_cast<unsigned char>(s[2] * a / 255);
            d[1] = static_cast<unsigned char>(s[1] * a / 255);
            d[2] = static_cast<unsigned char>(s[0] * a / 255);
        }
    }
    stbi_image_free(rgba);

    HDC hScreen = GetDC(nullptr);
    HDC hLargeDC = CreateCompatibleDC(hScreen);
    HDC hSmallDC = CreateCompatibleDC(hScreen);
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    // Twice the picture's width, for the colour and grey halves. The positive height makes the DIB
    // bottom-up, which PutColumns relies on.
    bi.bmiHeader.biWidth = 2 * w;
    bi.bmiHeader.biHeight = h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void* pBits = nullptr;
    HBITMAP hLarge = CreateDIBSection(hScreen, &bi, DIB_RGB_COLORS, &pBits, nullptr, 0);
    // Made from the screen DC, because a fresh memory DC holds a monochrome bitmap and would yield
    // a monochrome one.
    HBITMAP hSmall = CreateCompatibleBitmap(hScreen, 64, 32);
    int result = 0;
    if (hLargeDC && hSmallDC && hLarge && pBits && hSmall)
    {
        unsigned char* dib = static_cast<unsigned char*>(pBits);
        PutColumns(dib, 2 * w, h, 0, px, w);
        for (size_t i = 0, n = static_cast<size_t>(w) * h; i < n; ++i)
        {
            unsigned char* d = px.data() + i * 4;
            // Overwrites px in place, so the colour half must have been copied already. Channels
            // 150, 100 and 30 become 280 / 3 = 93, and alpha stays.
            d[0] = d[1] = d[2] = static_cast<unsigned char>((d[0] + d[1] + d[2]) / 3);
        }
        PutColumns(dib, 2 * w, h, w, px, w);
        GdiFlush();

        HGDIOBJ hOldLarge = SelectObject(hLargeDC, hLarge);
        HGDIOBJ hOldSmall = SelectObject(hSmallDC, hSmall);
        RECT rcSmall = {0, 0, 64, 32};
        FillRect(hSmallDC, &rcSmall, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
        {
            Bitmap strip(hLarge, nullptr);
            Graphics g(hSmallDC);
            g.SetSmoothingMode(SmoothingModeHighQuality);
            g.SetInterpolationMode(InterpolationModeHighQualityBilinear);
            // The full 2w x h strip shrinks to 64 x 32, so each half fills 32 columns and the grey
            // one starts at column 32.
            g.DrawImage(&strip, Rect(0, 0, 64, 32), 0, 0, 2 * w, h, UnitPixel);
        }
        if (!m_ImgMask.IsNull())
        {
            RECT left = {0, 0, w, h}, right = {w, 0, 2 * w, h};
            m_ImgMask.Draw(hLargeDC, left);
            m_ImgMask.Draw(hLargeDC, right);
        }
        if (!m_ImgMask32.IsNull())
        {
            RECT left = {0, 0, 32, 32}, right = {32, 0, 64, 32};
            m_ImgMask32.Draw(hSmallDC, left);
            m_ImgMask32.Draw(hSmallDC, right);
        }
        GdiFlush();
        // A bitmap still selected into a DC cannot be deleted, so the old objects go back first.
        SelectObject(hLargeDC, hOldLarge);
        SelectObject(hSmallDC, hOldSmall);

        m_pLarge = Bitmap::FromHBITMAP(hLarge, nullptr);
        m_pSmall = Bitmap::FromHBITMAP(hSmall, nullptr);
        if (m_pLarge && m_pLarge->GetLastStatus() == Ok && m_pSmall && m_pSmall->GetLastStatus() == Ok)
            result = 1;
        else
            Free();
    }
    if (hLarge)
        DeleteObject(hLarge);
    if (hSmall)
        DeleteObject(hSmall);
    if (hLargeDC)
        DeleteDC(hLargeDC);
    if (hSmallDC)
        DeleteDC(hSmallDC);
    ReleaseDC(nullptr, hScreen);
    return result;
}

int CPicture::Render(HDC hDC, RECT rect, int bGray, unsigned char alpha)
{
    if (!hDC)
        return 0;
    int w = rect.right - rect.left, h = rect.bottom - rect.top;
    // Width alone decides: 32 takes the small strip, 33 the large one.
    bool bSmall = w <= 32;
    Bitmap* pSource = bSmall ? m_pSmall : m_pLarge;
    // An empty picture or rectangle counts as drawn; only a null DC returns 0.
    if (!pSource || w <= 0 || h <= 0)
        return 1;

    Graphics g(hDC);
    g.SetSmoothingMode(SmoothingModeAntiAlias);
    g.SetInterpolationMode(InterpolationModeHighQuality);
    ImageAttributes attr;
    attr.SetColorKey(Color(0xFE, 0xFE, 0xFE), Color(0xFE, 0xFE, 0xFE));
    if (alpha != 255)
    {
        // Only the alpha row differs from the identity: alpha 102 gives a factor of 0.4.
        ColorMatrix m = {{{1, 0, 0, 0, 0}, {0, 1, 0, 0, 0}, {0, 0, 1, 0, 0}, {0, 0, 0, alpha / 255.0f, 0},
                          {0, 0, 0, 0, 1}}};
        attr.SetColorMatrix(&m);
    }
    GraphicsPath path;
    path.AddEllipse(rect.left, rect.top, w, h);
    if (path.GetLastStatus() != Ok)
        return 1;
    g.SetClip(&path);
    if (bSmall)
        g.DrawImage(pSource, Rect(rect.left, rect.top, w, h), bGray ? 32 : 0, 0, 32, 32, UnitPixel, &attr);
    else
        g.DrawImage(pSource, Rect(rect.left, rect.top, w, h), bGray ? m_nWidth : 0, 0, m_nWidth, m_nHeight,
                    UnitPixel, &attr);
    // GetPixel below reads through GDI, so the GDI+ drawing has to be finished first.
    g.Flush(FlushIntentionSync);

    // The ring hides the clip's jagged edge in the background's own colour.
    COLORREF bg = GetPixel(hDC, rect.left + 1, rect.top + 1);
    // In a 60 x 60 target, pixel (1, 1) lies 0.95 of the radius out on both axes. The sum 1.805 is
    // above 1, so the clip left the background there.
    Pen pen(Color(255, GetRValue(bg), GetGValue(bg), GetBValue(bg)), 1.0f);
    if (pen.GetLastStatus() == Ok)
        g.DrawEllipse(&pen, rect.left, rect.top, w, h);
    return 1;
}
