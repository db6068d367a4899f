/*
 * Holds one GDI bitmap with its size, depth, pitch and pixel pointer, and loads, saves and draws
 * it. UpdateBitmapInfo derives those fields whenever a bitmap is created or attached, and Detach
 * clears them. GDI drawing selects the bitmap into a memory context that GetDC borrows from a
 * cache shared by the images, and ReleaseDC gives it back. Files and streams go through GDI+,
 * which is started on first need and shut down when the last counted image is destroyed.
 */
#include "UIImage.h"

#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <new>

using namespace Gdiplus;

// Statics in one source file are destroyed in reverse order, so the context cache goes first and
// the GDI+ holder after it.
CUIImage::CInitGDIPlus CUIImage::s_initGDIPlus;
CUIImage::CDCCache CUIImage::s_cache;

// ---- GDI+ start and stop --------------------------------------------------------------------

CUIImage::CInitGDIPlus::CInitGDIPlus() : m_dwToken(0), m_nCImageObjects(0), m_hrInit(S_OK)
{
    // A failure is kept in m_hrInit; the other methods test it before they touch the critical
    // section.
    if (!InitializeCriticalSectionAndSpinCount(&m_sect, 0)) m_hrInit = HRESULT_FROM_WIN32(GetLastError());
}

CUIImage::CInitGDIPlus::~CInitGDIPlus()
{
    // This must come before the section is deleted, because ReleaseGDIPlus enters it.
    ReleaseGDIPlus();
    if (SUCCEEDED(m_hrInit)) DeleteCriticalSection(&m_sect);
}

// May be called before each use of GDI+: once the token is set, a call only confirms it. After a
// failed start the next call tries again.
bool CUIImage::CInitGDIPlus::Init()
{
    if (FAILED(m_hrInit)) return false;
    EnterCriticalSection(&m_sect);
    if (m_dwToken == 0) {
        GdiplusStartupInput input;   // version 1, no debug callback, background thread, external codecs
        // Resetting the token keeps 0 meaning not started, whatever the failed call left there.
        if (GdiplusStartup(&m_dwToken, &input, nullptr) != Ok) m_dwToken = 0;
    }
    bool started = m_dwToken != 0;
    LeaveCriticalSection(&m_sect);
    return started;
}

// Does not look at the image count, so no GDI+ object may be alive when it is called. A later Init
// starts GDI+ anew.
void CUIImage::CInitGDIPlus::ReleaseGDIPlus()
{
    if (FAILED(m_hrInit)) return;
    EnterCriticalSection(&m_sect);
    if (m_dwToken != 0) {
        GdiplusShutdown(m_dwToken);
        m_dwToken = 0;
    }
    LeaveCriticalSection(&m_sect);
}

void CUIImage::CInitGDIPlus::IncreaseCImageCount()
{
    if (FAILED(m_hrInit)) {
        // Without a usable section the count is still kept, with atomic operations instead.
        InterlockedIncrement(&m_nCImageObjects);
        return;
    }
    EnterCriticalSection(&m_sect);
    ++m_nCImageObjects;
    LeaveCriticalSection(&m_sect);
}

void CUIImage::CInitGDIPlus::DecreaseCImageCount()
{
    if (FAILED(m_hrInit)) {
        InterlockedDecrement(&m_nCImageObjects);
        return;
    }
    EnterCriticalSection(&m_sect);
    // ReleaseGDIPlus enters the same section again, which Windows allows for the thread that owns
    // it. Holding it throughout keeps another image from being counted between the test for zero
    // and the shutdown.
    if (--m_nCImageObjects == 0) ReleaseGDIPlus();
    LeaveCriticalSection(&m_sect);
}

// ---- device-context cache -------------------------------------------------------------------

CUIImage::CDCCache::CDCCache()
{
    for (HDC& h : m_ahDCs) h = nullptr;
}

CUIImage::CDCCache::~CDCCache()
{
    for (HDC& h : m_ahDCs)
        if (h) DeleteDC(h);
}

// Each slot is emptied by an atomic exchange, so two threads cannot take the same context and no
// lock is needed. With no parked context a new one is made, and the caller owns whichever it gets
// until ReleaseDC.
HDC CUIImage::CDCCache::GetDC()
{
    for (HDC& slot : m_ahDCs) {
        HDC h = static_cast<HDC>(InterlockedExchangePointer(reinterpret_cast<void**>(&slot), nullptr));
        if (h) return h;
    }
    return CreateCompatibleDC(nullptr);
}

// Puts the context into the first slot and carries whatever was there on to the next, until an
// empty slot takes it. With slots A, empty, releasing C leaves C, A. If no slot is empty, the
// context pushed out of the last one is deleted, not the one just released.
void CUIImage::CDCCache::ReleaseDC(HDC hDC)
{
    for (HDC& slot : m_ahDCs) {
        hDC = static_cast<HDC>(InterlockedExchangePointer(reinterpret_cast<void**>(&slot), hDC));
        if (!hDC) return;
    }
    DeleteDC(hDC);   // all four slots were full
}

// ---- life and state -------------------------------------------------------------------------

CUIImage::CUIImage()
    : m_hBitmap(nullptr), m_pBits(nullptr), m_nWidth(0), m_nHeight(0), m_nPitch(0), m_nBPP(0),
      m_bIsDIBSection(false), m_bHasAlphaChannel(false), m_iTransparentColor(-1),
      m_clrTransparentColor(CLR_INVALID), m_hDC(nullptr), m_nDCRefCount(0), m_hOldBitmap(nullptr)
{
    // Counted even if the image never uses GDI+; the destructor takes the count back.
    s_initGDIPlus.IncreaseCImageCount();
}

CUIImage::~CUIImage()
{
    Destroy();
    s_initGDIPlus.DecreaseCImageCount();
}

bool CUIImage::InitGDIPlus() { return s_initGDIPlus.Init(); }
void CUIImage::ReleaseGDIPlus() { s_initGDIPlus.ReleaseGDIPlus(); }
BOOL CUIImage::IsTransparencySupported() { return TRUE; }

// Rows of a DIB are padded to whole 32-bit units. At 24 bits and a width of 5, 120 bits round up
// to 4 units, so the pitch is 16 bytes; a single 1-bit pixel still takes 4.
int CUIImage::ComputePitch(int nWidth, int nBPP) { return ((nBPP * nWidth + 31) / 32) * 4; }

BOOL CUIImage::Create(int nWidth, int nHeight, int nBPP, unsigned long dwFlags)
{
    return CreateEx(nWidth, nHeight, nBPP, BI_RGB, nullptr, dwFlags);
}

// Expects an image that holds no bitmap, since the handle is overwritten and not deleted. On
// failure the fields stay as they were.
BOOL CUIImage::CreateEx(int nWidth, int nHeight, int nBPP, unsigned long eCompression,
                        const unsigned long* pdwBitmasks, unsigned long dwFlags)
{
    // The colour table must follow the header directly in memory. 256 entries are room for the
    // largest palette, and for the three bit masks, which go in the same place.
    struct Header
    {
        BITMAPINFOHEADER bmih;
        RGBQUAD colors[256];
    };
    // The parentheses zero the whole block, so the header fields not set below are 0 and a new
    // palette starts out black.
    Header* p = new (std::nothrow) Header();
    if (!p) return FALSE;
    p->bmih.biSize = sizeof(BITMAPINFOHEADER);
    p->bmih.biWidth = nWidth;
    p->bmih.biHeight = nHeight;   // negative asks for a top-down section
    p->bmih.biPlanes = 1;
    p->bmih.biBitCount = static_cast<WORD>(nBPP);
    p->bmih.biCompression = eCompression;
    if (nBPP > 8 && eCompression == BI_BITFIELDS) {
        if (!pdwBitmasks) {
            delete p;
            return FALSE;
        }
        // The masks are taken in the order red, green, blue, one DWORD each.
        memcpy(p->colors, pdwBitmasks, 3 * sizeof(DWORD));
    }
    void* pBits = nullptr;
    HBITMAP hBitmap = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(p), DIB_RGB_COLORS,
                                       &pBits, nullptr, 0);
    delete p;
    if (!hBitmap) return FALSE;
    m_hBitmap = hBitmap;
    // The orientation follows the sign of the requested height and does not rely on what GetObject
    // reports back.
    UpdateBitmapInfo(nHeight < 0 ? DIBOR_TOPDOWN : DIBOR_BOTTOMUP);
    // Must come after UpdateBitmapInfo, which clears the alpha flag.
    if (dwFlags & createAlphaChannel) m_bHasAlphaChannel = true;
    return TRUE;
}

// Tells the kinds of bitmap apart by what GetObject fills in: a full DIBSECTION means the pixels
// can be reached directly, while just a BITMAP means a device-dependent bitmap with no pixel
// pointer. The transparent index and the alpha flag belong to the earlier bitmap and are reset.
void CUIImage::UpdateBitmapInfo(DIBOrientation eOrientation)
{
    DIBSECTION ds;
    BITMAP bm;
    m_iTransparentColor = -1;
    m_bHasAlphaChannel = false;
    if (m_hBitmap && GetObjectW(m_hBitmap, sizeof(ds), &ds) == static_cast<int>(sizeof(ds))) {
        m_nWidth = ds.dsBm.bmWidth;
        m_nHeight = ds.dsBmih.biHeight < 0 ? -ds.dsBmih.biHeight : ds.dsBmih.biHeight;
        m_nBPP = ds.dsBmih.biBitCount;
        m_nPitch = ComputePitch(m_nWidth, m_nBPP);
        m_pBits = ds.dsBm.bmBits;
        m_bIsDIBSection = true;
        bool bottomUp = eOrientation == DIBOR_BOTTOMUP ||
                        (eOrientation == DIBOR_DEFAULT && ds.dsBmih.biHeight > 0);
        if (bottomUp && m_nHeight > 0) {
            // A bottom-up section stores its last row first, so the pointer is moved to the top
            // row and the pitch made negative. For 10 by 4 pixels at 24 bits the pitch is 32:
            // m_pBits becomes base + 96 with pitch -32, and row 3 lands on base again. Code that
            // steps by m_nPitch then works for both orientations.
            m_pBits = static_cast<BYTE*>(m_pBits) + (m_nHeight - 1) * m_nPitch;
            m_nPitch = -m_nPitch;
        }
    } else if (m_hBitmap && GetObjectW(m_hBitmap, sizeof(bm), &bm) != 0) {
        m_nWidth = bm.bmWidth;
        m_nHeight = bm.bmHeight;
        m_nBPP = bm.bmBitsPixel;
        m_nPitch = 0;
        m_pBits = nullptr;
        m_bIsDIBSection = false;
    } else {
        // A null handle, or one that GetObject does not accept as a bitmap, leaves the image
        // empty.
        m_hBitmap = nullptr;
        m_nWidth = m_nHeight = m_nBPP = m_nPitch = 0;
        m_pBits = nullptr;
        m_bIsDIBSection = false;
    }
}

// The image takes over the handle, and Destroy will delete it. A bitmap held before is not deleted
// here, so call Destroy or Detach first.
void CUIImage::Attach(HBITMAP hBitmap, DIBOrientation eOrientation)
{
    m_hBitmap = hBitmap;
    UpdateBitmapInfo(eOrientation);
}

// Hands the bitmap to the caller, who must delete it. A context obtained from GetDC is not
// released here; give it back beforehand, as Destroy does.
HBITMAP CUIImage::Detach()
{
    HBITMAP h = m_hBitmap;
    m_hBitmap = nullptr;
    m_pBits = nullptr;
    m_nWidth = m_nHeight = m_nPitch = m_nBPP = 0;
    m_bIsDIBSection = false;
    m_bHasAlphaChannel = false;
    m_iTransparentColor = -1;
    m_clrTransparentColor = CLR_INVALID;
    return h;
}

void CUIImage::Destroy()
{
    if (!m_hBitmap) return;
    while (m_nDCRefCount > 0) ReleaseDC();   // a bitmap still selected could not be deleted
    // Detach runs first and clears the fields, so the image is already empty when the bitmap is
    // deleted.
    DeleteObject(Detach());
}

CUIImage::operator HBITMAP() const { return m_hBitmap; }
bool CUIImage::IsNull() const { return m_hBitmap == nullptr; }
int CUIImage::GetWidth() const { return m_nWidth; }
int CUIImage::GetHeight() const { return m_nHeight; }
int CUIImage::GetBPP() const { return m_nBPP; }
int CUIImage::GetPitch() const { return m_nPitch; }
void* CUIImage::GetBits() { return m_pBits; }
const void* CUIImage::GetBits() const { return m_pBits; }

// The signed pitch makes y count from the top row in either orientation. Below 8 bits per pixel
// the result is the byte that holds the pixel: at 4 bits, x = 5 gives offset 2. The image must be
// a DIB section, and the coordinates are not checked.
void* CUIImage::GetPixelAddress(int x, int y)
{
    return static_cast<BYTE*>(m_pBits) + y * m_nPitch + (x * m_nBPP) / 8;
}

const void* CUIImage::GetPixelAddress(int x, int y) const
{
    return static_cast<const BYTE*>(m_pBits) + y * m_nPitch + (x * m_nBPP) / 8;
}

bool CUIImage::IsDIBSection() const { return m_bIsDIBSection; }
bool CUIImage::IsIndexed() const { return m_nBPP <= 8; }
// The table size is a power of two: 4 bits give 16 entries and 8 give 256, while deeper formats
// have no table.
int CUIImage::GetMaxColorTableEntries() const { return m_nBPP <= 8 ? 1 << m_nBPP : 0; }
void CUIImage::SetHasAlphaChannel(bool bHasAlphaChannel) { m_bHasAlphaChannel = bHasAlphaChannel; }
bool CUIImage::HasAlphaChannel() const { return m_bHasAlphaChannel; }
long CUIImage::GetTransparentColor() const { return m_iTransparentColor; }

// Sets a palette index, with -1 for none. The overload below takes a colour, and the argument type
// alone picks between them, so a plain int is ambiguous and needs a cast.
long CUIImage::SetTransparentColor(long iTransparentColor)
{
    long old = m_iTransparentColor;
    m_iTransparentColor = iTransparentColor;
    return old;
}

// Takes a colour, with CLR_INVALID for none. A transparent index, if set, wins over it.
COLORREF CUIImage::SetTransparentColor(COLORREF clrTransparent)
{
    COLORREF old = m_clrTransparentColor;
    m_clrTransparentColor = clrTransparent;
    return old;
}

// Calls may be nested: the first borrows a context and selects the bitmap, later ones return the
// same context. GDI lets a bitmap be selected into just one context at a time, so sharing is
// required. Every call needs its ReleaseDC, and since the count is not locked, an image belongs to
// one thread at a time.
HDC CUIImage::GetDC() const
{
    ++m_nDCRefCount;
    if (!m_hDC) {
        m_hDC = s_cache.GetDC();
        m_hOldBitmap = static_cast<HBITMAP>(SelectObject(m_hDC, m_hBitmap));
    }
    return m_hDC;
}

void CUIImage::ReleaseDC() const
{
    // A surplus call is ignored, so it cannot push the count below zero.
    if (m_nDCRefCount <= 0) return;
    if (--m_nDCRefCount == 0) {
        // The context's own bitmap must go back in before the context returns to the cache;
        // otherwise this image's bitmap would stay selected and could not be deleted or used in
        // another context.
        SelectObject(m_hDC, m_hOldBitmap);
        s_cache.ReleaseDC(m_hDC);
        m_hDC = nullptr;
        m_hOldBitmap = nullptr;
    }
}

// GDI reads a colour table through a context that has the section selected, hence the short GetDC
// and ReleaseDC pair.
void CUIImage::GetColorTable(UINT iFirstColor, UINT nColors, RGBQUAD* prgbColors) const
{
    ::GetDIBColorTable(GetDC(), iFirstColor, nColors, prgbColors);
    ReleaseDC();
}

void CUIImage::SetColorTable(UINT iFirstColor, UINT nColors, const RGBQUAD* prgbColors)
{
    ::SetDIBColorTable(GetDC(), iFirstColor, nColors, prgbColors);
    ReleaseDC();
}

// Borrows and returns a context for a single pixel. To visit many pixels, hold an outer GetDC,
// which makes the inner pair a mere count, or use GetBits on a DIB section.
COLORREF CUIImage::GetPixel(int x, int y) const
{
    COLORREF c = ::GetPixel(GetDC(), x, y);
    ReleaseDC();
    return c;
}

void CUIImage::SetPixel(int x, int y, COLORREF color)
{
    ::SetPixel(GetDC(), x, y, color);
    ReleaseDC();
}

void CUIImage::SetPixelIndexed(int x, int y, int iIndex)
{
    // PALETTEINDEX marks the value as a table index, so GDI does not read it as an RGB colour.
    SetPixel(x, y, PALETTEINDEX(static_cast<WORD>(iIndex)));
}

void CUIImage::SetPixelRGB(int x, int y, BYTE r, BYTE g, BYTE b) { SetPixel(x, y, RGB(r, g, b)); }

// Turns the transparent setting into the colour that TransparentBlt needs. An index is looked up
// in the image's own colour table; if that cannot be read, the zeroed entry yields black.
COLORREF CUIImage::EffectiveTransparentColor() const
{
    if (m_iTransparentColor >= 0) {
        RGBQUAD q = {};
        GetColorTable(static_cast<UINT>(m_iTransparentColor), 1, &q);
        return RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
    }
    return m_clrTransparentColor;
}

// ---- loading --------------------------------------------------------------------------------

HRESULT CUIImage::CreateFromGdiplusBitmap(Bitmap& bmSrc)
{
    PixelFormat eSrc = bmSrc.GetPixelFormat();
    UINT nWidth = bmSrc.GetWidth();
    UINT nHeight = bmSrc.GetHeight();

    // Chooses the pixel layout. Sources with alpha become 32-bit ARGB, formats GDI can hold keep
    // their own depth, and the rest become 32-bit RGB. A 24-bit picture thus stays at 24 bits and
    // is copied row by row, while a 48-bit one is converted to 32.
    int nBPP = 32;
    unsigned long dwFlags = 0;
    PixelFormat eDest = PixelFormat32bppRGB;
    if (IsAlphaPixelFormat(eSrc)) {
        dwFlags = createAlphaChannel;
        eDest = PixelFormat32bppARGB;
    } else if (eSrc & PixelFormatGDI) {
        nBPP = static_cast<int>(GetPixelFormatSize(eSrc));
        eDest = eSrc;
    }
    // A plain 16-bit section is 5-5-5; 5-6-5 pixels need their masks or the copy below would
    // shift every colour.
    BOOL created;
    if (eDest == PixelFormat16bppRGB565) {
        const unsigned long masks565[3] = {0xF800, 0x07E0, 0x001F};
        created = CreateEx(static_cast<int>(nWidth), static_cast<int>(nHeight), 16, BI_BITFIELDS,
                           masks565, dwFlags);
    } else {
        // The positive height makes a bottom-up section, so m_nPitch is negative in the copying
        // below.
        created = Create(static_cast<int>(nWidth), static_cast<int>(nHeight), nBPP, dwFlags);
    }
    if (!created) return E_FAIL;

    if (IsIndexedPixelFormat(eSrc)) {
        // The size is in bytes and covers the palette header and its entries, so the block is
        // allocated by size and not as one ColorPalette.
        INT nPaletteSize = bmSrc.GetPaletteSize();
        ColorPalette* pPalette = nPaletteSize > 0 ? static_cast<ColorPalette*>(malloc(nPaletteSize)) : nullptr;
        if (!pPalette) {
            // From here on each failure destroys the new section, so a failed load does not leave
            // a half-filled picture behind.
            Destroy();
            return nPaletteSize > 0 ? E_OUTOFMEMORY : E_FAIL;
        }
        bmSrc.GetPalette(pPalette, nPaletteSize);
        // The count is checked against the fixed table of 256 before anything is written to it.
        if (pPalette->Count == 0 || pPalette->Count > 256) {
            free(pPalette);
            Destroy();
            return E_FAIL;
        }
        RGBQUAD table[256] = {};
        for (UINT i = 0; i < pPalette->Count; ++i) {
            // An ARGB value holds red above green above blue, while RGBQUAD names its bytes
            // separately: 0xFF102030 gives red 0x10, green 0x20 and blue 0x30. The alpha byte is
            // dropped.
            ARGB c = pPalette->Entries[i];
            table[i].rgbRed = static_cast<BYTE>(c >> 16);
            table[i].rgbGreen = static_cast<BYTE>(c >> 8);
            table[i].rgbBlue = static_cast<BYTE>(c);
        }
        // The pixel copy below moves indices unchanged, so the section needs the same table in the
        // same order.
        SetColorTable(0, pPalette->Count, table);
        free(pPalette);
    }

    // Equal formats need no conversion, so the rows are copied as bytes.
    if (eSrc == eDest) {
        BitmapData data;
        Rect rect(0, 0, static_cast<INT>(nWidth), static_cast<INT>(nHeight));
        if (bmSrc.LockBits(&rect, ImageLockModeRead, eSrc, &data) != Ok) {
            Destroy();
            return E_OUTOFMEMORY;
        }
        // The pixel bytes of a row without its padding: 10 pixels at 1 bit give 17 / 8 = 2 bytes.
        // Copying just these keeps within the row whatever padding either side uses.
        size_t nRowBytes = (static_cast<size_t>(nWidth) * nBPP + 7) / 8;
        const BYTE* pSrcRow = static_cast<const BYTE*>(data.Scan0);
        BYTE* pDestRow = static_cast<BYTE*>(m_pBits);
        for (UINT y = 0; y < nHeight; ++y) {
            memcpy(pDestRow, pSrcRow, nRowBytes);
            // Source and section each step by their own pitch, and the two can differ in size and
            // in sign.
            pSrcRow += data.Stride;
            pDestRow += m_nPitch;
        }
        bmSrc.UnlockBits(&data);
    } else {
        // GDI+ converts while drawing into a bitmap laid over the section's own pixels.
        Bitmap over(static_cast<INT>(nWidth), static_cast<INT>(nHeight), m_nPitch, eDest,
                    static_cast<BYTE*>(m_pBits));
        Graphics g(&over);
        // The target rectangle is given in pixels because GDI+ would otherwise scale the picture
        // by its stored resolution.
        Status st = g.DrawImage(&bmSrc, Rect(0, 0, static_cast<INT>(nWidth), static_cast<INT>(nHeight)));
        if (st != Ok) {
            Destroy();
            return E_FAIL;
        }
    }
    return S_OK;
}

HRESULT CUIImage::Load(const wchar_t* pszFileName)
{
    // GDI+ must be running before a Bitmap is constructed, so the start comes first.
    if (!pszFileName || !InitGDIPlus()) return E_FAIL;
    HRESULT hr;
    {
        Bitmap bmSrc(pszFileName);
        if (bmSrc.GetLastStatus() != Ok) return E_FAIL;
        hr = CreateFromGdiplusBitmap(bmSrc);
    }   // the decoded picture, and with it the file, is released here
    return hr;
}

// The pixels are copied into the image's own section, so the stream is not needed once this
// returns.
HRESULT CUIImage::Load(IStream* pStream)
{
    if (!pStream || !InitGDIPlus()) return E_FAIL;
    Bitmap bmSrc(pStream);
    if (bmSrc.GetLastStatus() != Ok) return E_FAIL;
    return CreateFromGdiplusBitmap(bmSrc);
}

// Uses plain GDI and does not start GDI+. If the resource cannot be loaded, the image is left
// empty, which the caller can see through IsNull. LR_CREATEDIBSECTION keeps the pixels reachable
// through GetBits.
void CUIImage::LoadFromResource(HINSTANCE hInstance, const wchar_t* pszResourceName)
{
    HBITMAP h = static_cast<HBITMAP>(
        LoadImageW(hInstance, pszResourceName, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    Attach(h);
}

void CUIImage::LoadFromResource(HINSTANCE hInstance, UINT nIDResource)
{
    // The number is packed into a name pointer, the form in which Win32 takes resource
    // identifiers.
    LoadFromResource(hInstance, MAKEINTRESOURCEW(nIDResource));
}

// ---- saving ---------------------------------------------------------------------------------

namespace {

// Runs fn over the installed encoders; the list lives on the stack when it is small.
template <class Fn>
HRESULT ForEachEncoder(Fn fn)
{
    // nSize exceeds the plain array size because the strings the entries point to lie in the same
    // buffer. They are gone when this returns, so fn must copy what it wants to keep.
    UINT nCodecs = 0;
    UINT nSize = 0;
    if (GetImageEncodersSize(&nCodecs, &nSize) != Ok) return E_FAIL;
    BYTE stackBuffer[1024];
    BYTE* pBuffer = stackBuffer;
    BYTE* pHeap = nullptr;
    if (nSize > sizeof(stackBuffer)) {
        pHeap = new (std::nothrow) BYTE[nSize];
        if (!pHeap) return E_OUTOFMEMORY;
        pBuffer = pHeap;
    }
    ImageCodecInfo* pCodecs = reinterpret_cast<ImageCodecInfo*>(pBuffer);
    // Stays E_FAIL if the list is empty, cannot be read, or holds no encoder that fn accepts; the
    // first one accepted ends the search.
    HRESULT hr = E_FAIL;
    if (nSize > 0 && GetImageEncoders(nCodecs, nSize, pCodecs) == Ok) {
        for (UINT i = 0; i < nCodecs; ++i) {
            if (fn(pCodecs[i])) {
                hr = S_OK;
                break;
            }
        }
    }
    delete[] pHeap;
    return hr;
}

} // namespace

// On failure the class id is left unset, so callers must test the result before using it.
HRESULT CUIImage::FindCodecForFileType(REFGUID guidFileType, CLSID* pclsidCodec)
{
    return ForEachEncoder([&](const ImageCodecInfo& codec) {
        if (codec.FormatID != guidFileType) return false;
        *pclsidCodec = codec.Clsid;
        return true;
    });
}

// Compares with the codec's format description, such as PNG or JPEG, ignoring case. If a format
// GUID is given as well, both must match.
HRESULT CUIImage::FindCodecForExtension(const wchar_t* pszExtension, const GUID* pguidFormat,
                                        CLSID* pclsidCodec)
{
    if (!pszExtension) return E_FAIL;
    // The leading dot is optional: .png and png find the same encoder.
    if (*pszExtension == L'.') ++pszExtension;
    // The JPEG encoder describes itself as JPEG, so the short extension is translated first.
    const wchar_t* pszWanted = _wcsicmp(pszExtension, L"jpg") == 0 ? L"jpeg" : pszExtension;
    return ForEachEncoder([&](const ImageCodecInfo& codec) {
        if (!codec.FormatDescription || _wcsicmp(codec.FormatDescription, pszWanted) != 0) return false;
        if (pguidFormat && codec.FormatID != *pguidFormat) return false;
        *pclsidCodec = codec.Clsid;
        return true;
    });
}

// A format's place in the array is its bit in dwExclude: PNG is at index 5, so bit 32 excludes it.
// The order must therefore stay in step with the exclude flags. Formats not in the array fall
// under excludeOther.
bool CUIImage::ShouldExcludeFormat(REFGUID guidFileType, DWORD dwExclude)
{
    const GUID* formats[] = {&ImageFormatGIF,  &ImageFormatBMP, &ImageFormatEMF,  &ImageFormatWMF,
                             &ImageFormatJPEG, &ImageFormatPNG, &ImageFormatTIFF, &ImageFormatIcon};
    for (int i = 0; i < 8; ++i)
        if (*formats[i] == guidFileType) return (dwExclude & (1u << i)) != 0;
    return (dwExclude & excludeOther) != 0;
}

namespace {

// Returns the last dot and what follows. A separator cancels an earlier dot, so C:\a.b\file has no
// extension, while C:\a.b\file.png gives .png.
const wchar_t* ExtensionOf(const wchar_t* path)
{
    const wchar_t* ext = nullptr;
    for (const wchar_t* p = path; *p; ++p) {
        if (*p == L'.') ext = p;
        else if (*p == L'\\' || *p == L'/') ext = nullptr;
    }
    return ext ? ext : L"";
}

} // namespace

// GUID_NULL means the format is chosen by the file name's extension; any other value must match an
// installed encoder.
HRESULT CUIImage::Save(const wchar_t* pszFileName, const GUID& guidFileType) const
{
    if (!pszFileName || !InitGDIPlus()) return E_FAIL;
    CLSID clsid;
    HRESULT hr = guidFileType == GUID_NULL
                     ? FindCodecForExtension(ExtensionOf(pszFileName), nullptr, &clsid)
                     : FindCodecForFileType(guidFileType, &clsid);
    if (FAILED(hr)) return hr;
    Status st;
    // A Bitmap made from an HBITMAP loses its alpha, so an image with alpha is wrapped directly
    // over its own pixels. This needs 32-bit pixels; the top-row pointer and signed pitch are in
    // the form GDI+ expects.
    if (m_bHasAlphaChannel) {
        Bitmap bm(m_nWidth, m_nHeight, m_nPitch, PixelFormat32bppARGB, static_cast<BYTE*>(m_pBits));
        st = bm.Save(pszFileName, &clsid, nullptr);
    } else {
        Bitmap bm(m_hBitmap, nullptr);
        st = bm.Save(pszFileName, &clsid, nullptr);
    }
    return st == Ok ? S_OK : E_FAIL;
}

// A stream has no name to take an extension from, so the caller must give the format.
HRESULT CUIImage::Save(IStream* pStream, const GUID& guidFileType) const
{
    if (!pStream || !InitGDIPlus()) return E_FAIL;
    CLSID clsid;
    HRESULT hr = FindCodecForFileType(guidFileType, &clsid);
    if (FAILED(hr)) return hr;
    Status st;
    if (m_bHasAlphaChannel) {
        Bitmap bm(m_nWidth, m_nHeight, m_nPitch, PixelFormat32bppARGB, static_cast<BYTE*>(m_pBits));
        st = bm.Save(pStream, &clsid, nullptr);
    } else {
        Bitmap bm(m_hBitmap, nullptr);
        st = bm.Save(pStream, &clsid, nullptr);
    }
    return st == Ok ? S_OK : E_FAIL;
}

// ---- drawing --------------------------------------------------------------------------------

BOOL CUIImage::Draw(HDC hDestDC, int xDest, int yDest, int nDestWidth, int nDestHeight, int xSrc,
                    int ySrc, int nSrcWidth, int nSrcHeight) const
{
    if (!hDestDC) return FALSE;
    HDC hSrc = GetDC();
    BOOL r;
    // A transparent index or colour comes before the alpha channel: with either set,
    // TransparentBlt is used and per-pixel alpha is ignored. Without them, alpha images are
    // blended and the others copied.
    if (m_iTransparentColor < 0 && m_clrTransparentColor == CLR_INVALID) {
        if (m_bHasAlphaChannel) {
            // The constant alpha of 0xFF adds no fading, so the pixels' own alpha alone decides.
            BLENDFUNCTION bf = {AC_SRC_OVER, 0, 0xFF, AC_SRC_ALPHA};
            r = ::AlphaBlend(hDestDC, xDest, yDest, nDestWidth, nDestHeight, hSrc, xSrc, ySrc,
                             nSrcWidth, nSrcHeight, bf);
        } else {
            r = ::StretchBlt(hDestDC, xDest, yDest, nDestWidth, nDestHeight, hSrc, xSrc, ySrc,
                             nSrcWidth, nSrcHeight, SRCCOPY);
        }
    } else {
        r = ::TransparentBlt(hDestDC, xDest, yDest, nDestWidth, nDestHeight, hSrc, xSrc, ySrc,
                             nSrcWidth, nSrcHeight, EffectiveTransparentColor());
    }
    ReleaseDC();
    return r;
}

// The right and bottom edges are exclusive: a rectangle of 10, 20, 110, 70 is 100 wide and 50
// high. The whole image is stretched to fit it.
BOOL CUIImage::Draw(HDC hDestDC, const RECT& rectDest) const
{
    return Draw(hDestDC, rectDest.left, rectDest.top, rectDest.right - rectDest.left,
                rectDest.bottom - rectDest.top, 0, 0, m_nWidth, m_nHeight);
}

BOOL CUIImage::Draw(HDC hDestDC, int xDest, int yDest, int nDestWidth, int nDestHeight) const
{
    return Draw(hDestDC, xDest, yDest, nDestWidth, nDestHeight, 0, 0, m_nWidth, m_nHeight);
}

BOOL CUIImage::Draw(HDC hDestDC, const POINT& pointDest) const
{
    return Draw(hDestDC, pointDest.x, pointDest.y, m_nWidth, m_nHeight, 0, 0, m_nWidth, m_nHeight);
}

BOOL CUIImage::Draw(HDC hDestDC, int xDest, int yDest) const
{
    return Draw(hDestDC, xDest, yDest, m_nWidth, m_nHeight, 0, 0, m_nWidth, m_nHeight);
}

BOOL CUIImage::Draw(HDC hDestDC, const RECT& rectDest, const RECT& rectSrc) const
{
    return Draw(hDestDC, rectDest.left, rectDest.top, rectDest.right - rectDest.left,
                rectDest.bottom - rectDest.top, rectSrc.left, rectSrc.top,
                rectSrc.right - rectSrc.left, rectSrc.bottom - rectSrc.top);
}

// Scales through GDI+ for a choice of interpolation. The transparent colour and index play no part
// here.
BOOL CUIImage::Draw(HDC hDestDC, const RECT& rectDest, InterpolationMode interpolationMode) const
{
    if (!InitGDIPlus()) return FALSE;
    // GDI+ requires that the bitmap is not selected into a context, so this path does not use
    // GetDC, and the caller should hold none.
    Bitmap bm(m_hBitmap, nullptr);
    if (bm.GetLastStatus() != Ok) return FALSE;
    if (!hDestDC) return FALSE;   // GDI+ has no surface for a null context
    Graphics g(hDestDC);
    if (g.GetLastStatus() != Ok) return FALSE;
    g.SetInterpolationMode(interpolationMode);
    Status st = g.DrawImage(&bm, Rect(rectDest.left, rectDest.top, rectDest.right - rectDest.left,
                                      rectDest.bottom - rectDest.top));
    return st == Ok;
}

BOOL CUIImage::BitBlt(HDC hDestDC, int xDest, int yDest, int nDestWidth, int nDestHeight, int xSrc,
                      int ySrc, DWORD dwROP) const
{
    // The null test comes before GetDC, so the early return leaves no borrowed context behind.
    if (!hDestDC) return FALSE;
    BOOL r = ::BitBlt(hDestDC, xDest, yDest, nDestWidth, nDestHeight, GetDC(), xSrc, ySrc, dwROP);
    // The context was borrowed inside the call above; it is returned whether or not the copy
    // succeeded, and the result is kept in r meanwhile.
    ReleaseDC();
    return r;
}

BOOL CUIImage::BitBlt(HDC hDestDC, int xDest, int yDest, DWORD dwROP) const
{
    return BitBlt(hDestDC, xDest, yDest, m_nWidth, m_nHeight, 0, 0, dwROP);
}

BOOL CUIImage::BitBlt(HDC hDestDC, const POINT& pointDest, DWORD dwROP) const
{
    return BitBlt(hDestDC, pointDest.x, pointDest.y, m_nWidth, m_nHeight, 0, 0, dwROP);
}

BOOL CUIImage::BitBlt(HDC hDestDC, const RECT& rectDest, const POINT& pointSrc, DWORD dwROP) const
{
    return BitBlt(hDestDC, rectDest.left, rectDest.top, rectDest.right - rectDest.left,
                  rectDest.bottom - rectDest.top, pointSrc.x, pointSrc.y, dwROP);
}

// Copies with the given raster operation alone; unlike Draw, it takes no account of transparent
// colour or alpha.
BOOL CUIImage::StretchBlt(HDC hDestDC, int xDest, int yDest, int nDestWidth, int nDestHeight, int xSrc,
                          int ySrc, int nSrcWidth, int nSrcHeight, DWORD dwROP) const
{
    if (!hDestDC) return FALSE;
    BOOL r = ::StretchBlt(hDestDC, xDest, yDest, nDestWidth, nDestHeight, GetDC(), xSrc, ySrc,
                          nSrcWidth, nSrcHeight, dwROP);
    ReleaseDC();
    return r;
}

BOOL CUIImage::StretchBlt(HDC hDestDC, int xDest, int yDest, int nDestWidth, int nDestHeight,
                          DWORD dwROP) const
{
    return StretchBlt(hDestDC, xDest, yDest, nDestWidth, nDestHeight, 0, 0, m_nWidth, m_nHeight, dwROP);
}

BOOL CUIImage::StretchBlt(HDC hDestDC, const RECT& rectDest, DWORD dwROP) const
{
    return StretchBlt(hDestDC, rectDest.left, rectDest.top, rectDest.right - rectDest.left,
                      rectDest.bottom - rectDest.top, 0, 0, m_nWidth, m_nHeight, dwROP);
}

// Both rectangles are turned into origin and size, so differing sizes scale the picture.
BOOL CUIImage::StretchBlt(HDC hDestDC, const RECT& rectDest, const RECT& rectSrc, DWORD dwROP) const
{
    return StretchBlt(hDestDC, rectDest.left, rectDest.top, rectDest.right - rectDest.left,
                      rectDest.bottom - rectDest.top, rectSrc.left, rectSrc.top,
                      rectSrc.right - rectSrc.left, rectSrc.bottom - rectSrc.top, dwROP);
}

BOOL CUIImage::AlphaBlend(HDC hDestDC, int xDest, int yDest, int nDestWidth, int nDestHeight, int xSrc,
                          int ySrc, int nSrcWidth, int nSrcHeight, BYTE bSrcAlpha, BYTE bBlendOp) const
{
    // Per-pixel alpha is used only if the image is marked as having it; bSrcAlpha then fades the
    // result further. Without the mark, bSrcAlpha alone sets the strength, 255 being opaque.
    BLENDFUNCTION bf = {bBlendOp, 0, bSrcAlpha, static_cast<BYTE>(m_bHasAlphaChannel ? AC_SRC_ALPHA : 0)};
    BOOL r = ::AlphaBlend(hDestDC, xDest, yDest, nDestWidth, nDestHeight, GetDC(), xSrc, ySrc,
                          nSrcWidth, nSrcHeight, bf);
    ReleaseDC();
    return r;
}

// Draws the whole image at its own size.
BOOL CUIImage::AlphaBlend(HDC hDestDC, int xDest, int yDest, BYTE bSrcAlpha, BYTE bBlendOp) const
{
    return AlphaBlend(hDestDC, xDest, yDest, m_nWidth, m_nHeight, 0, 0, m_nWidth, m_nHeight,
                      bSrcAlpha, bBlendOp);
}

BOOL CUIImage::AlphaBlend(HDC hDestDC, const POINT& pointDest, BYTE bSrcAlpha, BYTE bBlendOp) const
{
    return AlphaBlend(hDestDC, pointDest.x, pointDest.y, m_nWidth, m_nHeight, 0, 0, m_nWidth,
                      m_nHeight, bSrcAlpha, bBlendOp);
}

BOOL CUIImage::AlphaBlend(HDC hDestDC, const RECT& rectDest, const RECT& rectSrc, BYTE bSrcAlpha,
                          BYTE bBlendOp) const
{
    return AlphaBlend(hDestDC, rectDest.left, rectDest.top, rectDest.right - rectDest.left,
                      rectDest.bottom - rectDest.top, rectSrc.left, rectSrc.top,
                      rectSrc.right - rectSrc.left, rectSrc.bottom - rectSrc.top, bSrcAlpha, bBlendOp);
}

BOOL CUIImage::TransparentBlt(HDC hDestDC, int xDest, int yDest, int nDestWidth, int nDestHeight,
                              int xSrc, int ySrc, int nSrcWidth, int nSrcHeight,
                              UINT crTransparent) const
{
    if (!hDestDC) return FALSE;
    // CLR_INVALID stands for the image's own setting, so the index or colour set earlier is used.
    if (crTransparent == CLR_INVALID) crTransparent = EffectiveTransparentColor();
    BOOL r = ::TransparentBlt(hDestDC, xDest, yDest, nDestWidth, nDestHeight, GetDC(), xSrc, ySrc,
                              nSrcWidth, nSrcHeight, crTransparent);
    ReleaseDC();
    return r;
}

BOOL CUIImage::TransparentBlt(HDC hDestDC, int xDest, int yDest, int nDestWidth, int nDestHeight,
                              UINT crTransparent) const
{
    return TransparentBlt(hDestDC, xDest, yDest, nDestWidth, nDestHeight, 0, 0, m_nWidth, m_nHeight,
                          crTransparent);
}

BOOL CUIImage::TransparentBlt(HDC hDestDC, const RECT& rectDest, UINT crTransparent) const
{
    return TransparentBlt(hDestDC, rectDest.left, rectDest.top, rectDest.right - rectDest.left,
                          rectDest.bottom - rectDest.top, 0, 0, m_nWidth, m_nHeight, crTransparent);
}

BOOL CUIImage::TransparentBlt(HDC hDestDC, const RECT& rectDest, const RECT& rectSrc,
                              UINT crTransparent) const
{
    return TransparentBlt(hDestDC, rectDest.left, rectDest.top, rectDest.right - rectDest.left,
                          rectDest.bottom - rectDest.top, rectSrc.left, rectSrc.top,
                          rectSrc.right - rectSrc.left, rectSrc.bottom - rectSrc.top, crTransparent);
}

// The mask must be a monochrome bitmap, and dwROP combines two raster operations, one for set mask
// bits and one for clear ones.
BOOL CUIImage::MaskBlt(HDC hDestDC, int xDest, int yDest, int nDestWidth, int nDestHeight, int xSrc,
                       int ySrc, HBITMAP hbmMask, int xMask, int yMask, DWORD dwROP) const
{
    if (!hDestDC) return FALSE;
    BOOL r = ::MaskBlt(hDestDC, xDest, yDest, nDestWidth, nDestHeight, GetDC(), xSrc, ySrc, hbmMask,
                       xMask, yMask, dwROP);
    ReleaseDC();
    return r;
}

BOOL CUIImage::MaskBlt(HDC hDestDC, const RECT& rectDest, const POINT& pointSrc, HBITMAP hbmMask,
                       const POINT& pointMask, DWORD dwROP) const
{
    return MaskBlt(hDestDC, rectDest.left, rectDest.top, rectDest.right - rectDest.left,
                   rectDest.bottom - rectDest.top, pointSrc.x, pointSrc.y, hbmMask, pointMask.x,
                   pointMask.y, dwROP);
}

// Uses the whole image at its own size, with the mask read from its top-left corner.
BOOL CUIImage::MaskBlt(HDC hDestDC, int xDest, int yDest, HBITMAP hbmMask, DWORD dwROP) const
{
    return MaskBlt(hDestDC, xDest, yDest, m_nWidth, m_nHeight, 0, 0, hbmMask, 0, 0, dwROP);
}

BOOL CUIImage::MaskBlt(HDC hDestDC, const POINT& pointDest, HBITMAP hbmMask, DWORD dwROP) const
{
    return MaskBlt(hDestDC, pointDest.x, pointDest.y, m_nWidth, m_nHeight, 0, 0, hbmMask, 0, 0, dwROP);
}

// pPoints must hold three points: where the upper-left, upper-right and lower-left corners go. GDI
// derives the fourth, so (0,0), (100,0) and (20,50) put the last corner at (120,50).
BOOL CUIImage::PlgBlt(HDC hDestDC, const POINT* pPoints, int xSrc, int ySrc, int nSrcWidth,
                      int nSrcHeight, HBITMAP hbmMask, int xMask, int yMask) const
{
    if (!hDestDC) return FALSE;
    BOOL r = ::PlgBlt(hDestDC, pPoints, GetDC(), xSrc, ySrc, nSrcWidth, nSrcHeight, hbmMask, xMask, yMask);
    ReleaseDC();
    return r;
}

BOOL CUIImage::PlgBlt(HDC hDestDC, const POINT* pPoints, const RECT& rectSrc, HBITMAP hbmMask,
                      const POINT& pointMask) const
{
    return PlgBlt(hDestDC, pPoints, rectSrc.left, rectSrc.top, rectSrc.right - rectSrc.left,
                  rectSrc.bottom - rectSrc.top, hbmMask, pointMask.x, pointMask.y);
}

// Maps the whole image onto the parallelogram, with image and mask both starting at 0, 0.
BOOL CUIImage::PlgBlt(HDC hDestDC, const POINT* pPoints, HBITMAP hbmMask) const
{
    return PlgBlt(hDestDC, pPoints, 0, 0, m_nWidth, m_nHeight, hbmMask, 0, 0);
}
