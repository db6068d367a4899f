/*
 * Draws a line of text into a bitmap as the logo and keeps it as an uncompressed BMP file in the
 * per-user folder. Both public drawing functions first describe everything the picture depends on
 * and stop early when the saved file still matches that description. Otherwise they draw on a
 * shared canvas object, which then writes the bitmap and after it a key file holding the
 * description and a digest of the bitmap. GDI+ is tried first in one of them, with plain GDI as
 * its fallback; the other uses GDI alone. Without a per-user folder the drawing still runs but
 * nothing is saved.
 */
#include "system/LogoBitmap.h"

#include <gdiplus.h>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "system/MtcPaths.h"

#pragma pack(push, 2)
// Packing to 2 keeps `size` directly behind the two-byte `type`. With the default alignment two
// padding bytes would slip in, the header would grow to 16 bytes and readers would find each later
// field in the wrong place.
struct TBmpFileHeader
{
    WORD type;
    DWORD size;
    WORD reserved1;
    WORD reserved2;
    DWORD offBits;
};
#pragma pack(pop)
static_assert(sizeof(TBmpFileHeader) == 14, "BMP file header");
static_assert(sizeof(BITMAPINFOHEADER) == 40, "BMP information header");

// Low display depths win over the request: a 4-bit display gives 4 bits and 16 table entries even
// when 32 is asked for. Above that the request counts: display 32 with request 32 gives 32 and no
// table, display 32 with request 8 gives 8 and 256 entries. A request above 24, or any request on
// a display above 24, is passed through unchecked, so the caller has to reject depths the format
// lacks.
WORD ChooseBitmapDepth(int d, int r, int* tableEntries)
{
    WORD bits;
    if (d <= 1)
        bits = 1;
    else if (d <= 4)
        bits = 4;
    else if (d <= 8 && r <= 8)
        bits = 8;
    else if (d > 24 || r > 24)
        bits = static_cast<WORD>(r);
    else if (d > 16 || r > 16)
        bits = 24;
    else
        bits = 16;
    int entries = 0;
    if (bits == 1 || bits == 4 || bits == 8)
        entries = 1 << bits;
    if (tableEntries)
        *tableEntries = entries;
    return bits;
}

// Builds the information header, colour table and pixels in one memory block, then writes the file
// header and that block. The bitmap must not be selected into a device context at the time,
// because GetDIBits requires that.
int SaveBitmapToFile(HBITMAP bitmap, const wchar_t* path, int requestedBits)
{
    if (!bitmap || !path)
        return 0;
    HDC display = CreateDCW(L"DISPLAY", nullptr, nullptr, nullptr);
    int displayBits = display ? GetDeviceCaps(display, PLANES) * GetDeviceCaps(display, BITSPIXEL) : 32;
    if (display)
        DeleteDC(display);
    int entries = 0;
    WORD bits = ChooseBitmapDepth(displayBits, requestedBits, &entries);
    // A requested depth the BMP format does not have cannot be written.
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return 0;

    BITMAP bm = {};
    if (!GetObjectW(bitmap, sizeof(bm), &bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0)
        return 0;
    // Each BMP row is padded to a multiple of 4 bytes. At 1134 pixels and 24 bits that is (27216 +
    // 31) / 32 = 851 units, so 3404 bytes for 3402 bytes of pixels; at 32 bits it is 4536 with no
    // padding.
    DWORD rowSize = ((bits * static_cast<DWORD>(bm.bmWidth) + 31) / 32) * 4;
    DWORD imageSize = rowSize * static_cast<DWORD>(bm.bmHeight);
    DWORD tableSize = static_cast<DWORD>(entries) * 4;

    std::vector<BYTE> block;
    // The order inside the block is the order in the file: information header, table, pixels. The
    // resize also zeroes the header fields that are not set below.
    block.resize(sizeof(BITMAPINFOHEADER) + tableSize + imageSize);
    BITMAPINFOHEADER* info = reinterpret_cast<BITMAPINFOHEADER*>(block.data());
    info->biSize = sizeof(BITMAPINFOHEADER);
    info->biWidth = bm.bmWidth;
    // A positive height asks for rows from the bottom up, the usual BMP order.
    info->biHeight = bm.bmHeight;
    info->biPlanes = 1;
    info->biBitCount = bits;
    info->biCompression = BI_RGB;

    HDC screen = GetDC(nullptr);
    HPALETTE oldPalette = nullptr;
    HPALETTE stock = static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE));
    if (stock) {
        // On palette displays the colours are translated through the palette realized in this
        // context. The earlier palette goes back before the context is released.
        oldPalette = SelectPalette(screen, stock, FALSE);
        RealizePalette(screen);
    }
    // Fills the colour table behind the header, if the depth has one, as well as the pixels. The
    // result is the number of rows copied, so 0 means failure.
    int rows = GetDIBits(screen, bitmap, 0, static_cast<UINT>(bm.bmHeight),
                         block.data() + sizeof(BITMAPINFOHEADER) + tableSize,
                         reinterpret_cast<BITMAPINFO*>(info), DIB_RGB_COLORS);
    if (oldPalette) {
        SelectPalette(screen, oldPalette, TRUE);
        RealizePalette(screen);
    }
    ReleaseDC(nullptr, screen);
    if (rows == 0)
        return 0;
    // GetDIBits may fill in the image size; the six trailing fields stay 0.
    info->biSizeImage = 0;
    info->biXPelsPerMeter = 0;
    info->biYPelsPerMeter = 0;
    // Zero means the full table for the depth, which matches the `entries` reserved above.
    info->biClrUsed = 0;
    info->biClrImportant = 0;

    HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 0;
    TBmpFileHeader header = {};
    // Stored low byte first, this puts the letters "BM" at the start of the file.
    header.type = 0x4D42;
    header.size = static_cast<DWORD>(sizeof(header) + block.size());
    // Pixels start behind both headers and the table: 14 + 40 + 0 = 54 at 32 bits, 54 + 1024 =
    // 1078 at 8 bits.
    header.offBits = static_cast<DWORD>(sizeof(header) + sizeof(BITMAPINFOHEADER) + tableSize);
    DWORD written = 0;
    bool ok = WriteFile(file, &header, sizeof(header), &written, nullptr) && written == sizeof(header);
    ok = ok && WriteFile(file, block.data(), static_cast<DWORD>(block.size()), &written, nullptr) &&
         written == block.size();
    CloseHandle(file);
    // A partly written file is removed, so that a failed write leaves no broken picture behind.
    if (!ok) {
        DeleteFileW(path);
        return 0;
    }
    return 1;
}

// With no per-user folder this is the bare file name, relative to the current directory.
// SavedLogoMatches and CLogoCanvas::Save therefore test GetUserDataPath() before they use it.
CUIString GetLogoBitmapPath()
{
    return GetUserDataPath() + L"mylogo.bmp";
}

namespace {

bool RightAligned(int position)
{
    return position != 0 && position != 2;
}

// Shrinks the point size as the display's DPI grows, so the text keeps about the same pixel height
// on the fixed 68-pixel canvas. At 96 DPI it is 40 points, about 53 pixels; at 144 DPI it is 26
// points, 52 pixels. A DPI of 0, when the context gives no answer, falls back to 40.
int FontPoints(HDC screen)
{
    int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    return dpi != 0 ? 40 * 96 / dpi : 40;
}

CUIString LogoKeyPath()
{
    return GetUserDataPath() + L"mylogo.key";
}

// An empty file counts as read, with `out` empty. On false `out` may hold partial or zero bytes,
// so callers must look at the result first.
bool ReadWholeFile(const wchar_t* path, std::string& out)
{
    out.clear();
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    LARGE_INTEGER size = {};
    // A logo is a few hundred kilobytes; anything far larger is not ours.
    bool ok = GetFileSizeEx(file, &size) && size.QuadPart < (16 << 20);
    if (ok) {
        out.resize(static_cast<size_t>(size.QuadPart));
        DWORD read = 0;
        ok = out.empty() || (ReadFile(file, &out[0], static_cast<DWORD>(out.size()), &read, nullptr) &&
                             read == out.size());
    }
    CloseHandle(file);
    return ok;
}

// A 64-bit FNV-1a hash as 16 hex digits; the multiplication is meant to wrap. The text is compared
// with the one stored in the key file, so changing the method makes each saved logo be drawn once
// more.
std::string Digest(const std::string& bytes)
{
    unsigned long long h = 14695981039346656037ULL;
    for (unsigned char c : bytes)
        h = (h ^ c) * 1099511628211ULL;
    char text[24];
    snprintf(text, sizeof text, "%016llx", h);
    return text;
}

// Everything the picture depends on: the drawing, the side, the font size,
// the display's depth and the text.
std::string DescribeLogo(const char* drawing, int position, const CUIString& text)
{
    HDC screen = GetDC(nullptr);
    const int points = FontPoints(screen);
    const int bits = screen ? GetDeviceCaps(screen, PLANES) * GetDeviceCaps(screen, BITSPIXEL) : 32;
    ReleaseDC(nullptr, screen);
    char head[96];
    // The drawing's name comes first because both drawings share one file: a logo saved by "gdi"
    // must not pass for one by "gdiplus". The side is reduced to 0 or 1, so a change from position
    // 0 to 2 does not cause a new drawing.
    snprintf(head, sizeof head, "%s %d %d %d\n", drawing, RightAligned(position) ? 1 : 0, points, bits);
    std::string described = head;
    const wchar_t* wide = text;
    // With -1 as the length the count includes the terminating zero, so n is 1 for no text at all
    // and the last byte is cut off again below.
    const int n = wide && *wide ? WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr) : 0;
    if (n > 1) {
        std::string utf8(static_cast<size_t>(n), '\0');
        WideCharToMultiByte(CP_UTF8, 0, wide, -1, &utf8[0], n, nullptr, nullptr);
        utf8.resize(static_cast<size_t>(n - 1));
        described += utf8;
    }
    return described;
}

// The digest is taken from the file as it lies on disk, not from memory. For the text "A" on the
// right at 96 DPI and 32 bits the key is "gdiplus 1 40 32", a line break, "A", a line break and
// the 16 digits.
void WriteLogoKey(const std::string& drawnFrom)
{
    std::string bitmap;
    if (!ReadWholeFile(GetLogoBitmapPath(), bitmap))
        return;
    const std::string key = drawnFrom + "\n" + Digest(bitmap);
    HANDLE file = CreateFileW(LogoKeyPath(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    DWORD written = 0;
    const bool ok = WriteFile(file, key.data(), static_cast<DWORD>(key.size()), &written, nullptr) &&
                    written == key.size();
    CloseHandle(file);
    if (!ok)
        DeleteFileW(LogoKeyPath());
}

// The saved logo was drawn from the same things and is still the file its
// key was written for: drawing it again would give the same bytes.
bool SavedLogoMatches(const std::string& drawnFrom)
{
    if (GetUserDataPath().IsEmpty())
        return false;
    std::string key, bitmap;
    // The length test comes first so that the index of the separator stays inside the key.
    // Whatever follows the separator must equal the digest exactly, so a longer text that merely
    // begins the same does not match.
    if (!ReadWholeFile(LogoKeyPath(), key) || key.size() < drawnFrom.size() + 1 ||
        key.compare(0, drawnFrom.size(), drawnFrom) != 0 || key[drawnFrom.size()] != '\n')
        return false;
    return ReadWholeFile(GetLogoBitmapPath(), bitmap) && key.substr(drawnFrom.size() + 1) == Digest(bitmap);
}

// The screen-compatible canvas both drawings share.
class CLogoCanvas
{
public:
    // m_old is set only when both the memory context and the bitmap exist, and it is what Ready()
    // tests. The fill is needed because a new compatible bitmap has undefined contents and both
    // drawings put down text only, without a background.
    CLogoCanvas()
    {
        m_screen = GetDC(nullptr);
        m_memory = CreateCompatibleDC(m_screen);
        m_bitmap = CreateCompatibleBitmap(m_screen, kLogoWidth, kLogoHeight);
        if (m_memory && m_bitmap) {
            m_old = SelectObject(m_memory, m_bitmap);
            RECT all = {0, 0, kLogoWidth, kLogoHeight};
            FillRect(m_memory, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        }
    }
    // Undoes the constructor in reverse: a bitmap still selected in a context cannot be deleted.
    // After Save() m_old is null and the first step is skipped.
    ~CLogoCanvas()
    {
        if (m_old)
            SelectObject(m_memory, m_old);
        if (m_bitmap)
            DeleteObject(m_bitmap);
        if (m_memory)
            DeleteDC(m_memory);
        ReleaseDC(nullptr, m_screen);
    }
    bool Ready() const { return m_old != nullptr; }
    // The bitmap is saved after it is taken out of the memory context; the
    // key beside it names what it was drawn from once the file is whole.
    void Save(const std::string& drawnFrom)
    {
        // GetDIBits needs the bitmap free of any context. Clearing m_old makes Ready() false, so
        // nothing may be drawn on the canvas after this.
        SelectObject(m_memory, m_old);
        m_old = nullptr;
        // Without a per-user folder there is no place for the logo.
        if (GetUserDataPath().IsEmpty())
            return;
        // The old key goes first. If the write then fails or is cut short, no key vouches for the
        // file and the next call draws again.
        DeleteFileW(LogoKeyPath());
        if (SaveBitmapToFile(m_bitmap, GetLogoBitmapPath(), 32))
            WriteLogoKey(drawnFrom);
    }
    HDC m_screen = nullptr;
    HDC m_memory = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_old = nullptr;
};

}  // namespace

namespace {

// GDI drawing of the text into the canvas: face, colour and vertical place.
void DrawLogoTextGdi(CLogoCanvas& canvas, int position, const CUIString& text, COLORREF colour,
                     UINT vertical, UINT extra)
{
    int points = FontPoints(canvas.m_screen);
    // A negative height asks for the character height without internal leading, computed from
    // points at 72 per inch.
    int height = -MulDiv(points, GetDeviceCaps(canvas.m_memory, LOGPIXELSY), 72);
    HFONT font = CreateFontW(height, height / 2, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                             DEFAULT_CHARSET, OUT_STRING_PRECIS, CLIP_DEFAULT_PRECIS,
                             CLEARTYPE_QUALITY, DEFAULT_PITCH, L"微软雅黑");
    HGDIOBJ oldFont = font ? SelectObject(canvas.m_memory, font) : nullptr;
    SetBkMode(canvas.m_memory, TRANSPARENT);
    SetTextColor(canvas.m_memory, colour);
    RECT box = {0, 0, kLogoWidth, kLogoHeight};
    UINT flags = DT_SINGLELINE | vertical | extra | (RightAligned(position) ? DT_RIGHT : DT_LEFT);
    CUIString copy(static_cast<const wchar_t*>(text));
    DrawTextW(canvas.m_memory, copy, copy.GetLength(), &box, flags);
    // The font has to leave the context before it can be deleted.
    if (oldFont)
        SelectObject(canvas.m_memory, oldFont);
    if (font)
        DeleteObject(font);
}

}  // namespace

int MakeLogoBitmap(int position, CUIString text)
{
    const std::string drawnFrom = DescribeLogo("gdiplus", position, text);
    if (SavedLogoMatches(drawnFrom))
        return 1;
    CLogoCanvas canvas;
    if (!canvas.Ready())
        return 1;
    int points = FontPoints(canvas.m_screen);

    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR gdiplus = 0;
    bool drawn = false;
    // The inner braces make the GDI+ objects go out of scope before GdiplusShutdown; destroying
    // them after it would call into a library that is already closed down.
    if (Gdiplus::GdiplusStartup(&gdiplus, &input, nullptr) == Gdiplus::Ok) {
        {
            Gdiplus::FontFamily yahei(L"微软雅黑");
            Gdiplus::FontFamily sans(L"Microsoft Sans Serif");
            const Gdiplus::FontFamily* family = yahei.IsAvailable() ? &yahei : &sans;
            Gdiplus::Font font(family, static_cast<Gdiplus::REAL>(points), Gdiplus::FontStyleRegular,
                               Gdiplus::UnitPoint);
            if (font.GetLastStatus() == Gdiplus::Ok) {
                Gdiplus::StringFormat format(0x1800);
                format.SetAlignment(RightAligned(position) ? Gdiplus::StringAlignmentFar
                                                           : Gdiplus::StringAlignmentNear);
                format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
                format.SetTrimming(Gdiplus::StringTrimmingEllipsisCharacter);
                Gdiplus::SolidBrush white(Gdiplus::Color(0xFF, 0xFF, 0xFF, 0xFF));
                Gdiplus::Graphics graphics(canvas.m_memory);
                graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAliasGridFit);
                Gdiplus::RectF box(0, 0, static_cast<Gdiplus::REAL>(kLogoWidth),
                                   static_cast<Gdiplus::REAL>(kLogoHeight));
                drawn = graphics.DrawString(text, text.GetLength(), &font, box, &format, &white) ==
                        Gdiplus::Ok;
            }
        }
        Gdiplus::GdiplusShutdown(gdiplus);
    }
    // A system where GDI+ finds no font family still gets its logo, drawn by GDI.
    if (!drawn)
        DrawLogoTextGdi(canvas, position, text, RGB(255, 255, 255), DT_VCENTER, DT_END_ELLIPSIS);
    canvas.Save(drawnFrom);
    return 1;
}

// Differs from MakeLogoBitmap in its pale blue colour, in placing the text at the top instead of
// the middle, and in cutting long text without an ellipsis.
int MakeLogoBitmapGdi(int position, CUIString text)
{
    const std::string drawnFrom = DescribeLogo("gdi", position, text);
    if (SavedLogoMatches(drawnFrom))
        return 1;
    CLogoCanvas canvas;
    if (!canvas.Ready())
        return 1;
    DrawLogoTextGdi(canvas, position, text, RGB(213, 242, 253), DT_TOP, 0);
    canvas.Save(drawnFrom);
    return 1;
}
