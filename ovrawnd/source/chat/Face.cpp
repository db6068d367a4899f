/*
 * Loads a picture file into a control, draws it with a hover frame and turns mouse events into
 * notifications for the page that holds it. NewFaceFromFile reads the whole file, tries the UI
 * library's decoder, falls back to GDI+, and gives the image to a new Face, whose name is the
 * file's path. The other functions serve the face pages: they read the ini lists, convert between
 * full and relative paths, open the context menu and pass a chosen face to its receiver.
 */
#include "chat/Face.h"

#include <gdiplus.h>

#include <new>
#include <utility>
#include <cwctype>
#include <vector>

#include "MenuElementUI.h"
#include "MenuWnd.h"
#include "PaintManagerUI.h"
#include "RenderEngine.h"
#include "popup/LangText.h"

namespace {
const COLORREF kHoverFrame = RGB(0, 138, 255);

// Fills with the DC's current background colour, which the caller sets beforehand. A negative
// width or height means a strip that ends at x or y: x = 41 with cx = -1 covers column 40.
void FillStrip(HDC hDC, int x, int y, int cx, int cy)
{
    RECT rc = {x, y, x + cx, y + cy};
    if (rc.left > rc.right)
        std::swap(rc.left, rc.right);
    if (rc.top > rc.bottom)
        std::swap(rc.top, rc.bottom);
    ::ExtTextOutW(hDC, 0, 0, ETO_OPAQUE, &rc, nullptr, 0, nullptr);
}
}  // namespace

// Centres a picture that fits at its own size and shrinks a larger one with its proportions kept;
// it does not enlarge. In a 37 by 37 area, a 20 by 10 picture moves in by 8 and 13.
RECT FitFaceRect(const RECT& rcArea, int w, int h)
{
    RECT rc = rcArea;
    const int W = rc.right - rc.left, H = rc.bottom - rc.top;
    // Without a positive size there is nothing to scale, and the divisions below need the area's
    // sides to be non-zero.
    if (w <= 0 || h <= 0 || W <= 0 || H <= 0)
        return rc;
    if (w <= W && h <= H)
    {
        rc.left += (W - w) / 2;
        rc.top += (H - h) / 2;
        rc.right = rc.left + w;
        rc.bottom = rc.top + h;
        return rc;
    }
    const double rw = static_cast<double>(w) / W, rh = static_cast<double>(h) / H;
    // The side that overshoots more sets the scale, and the other is centred. For 74 by 37 in a 37
    // by 37 area rw is 2 and rh is 1: the height becomes 18.5, so top is 9 and bottom 27. With
    // equal ratios the picture takes the whole area.
    if (rh < rw)
    {
        rc.top = static_cast<int>(rc.top + (H - h / rw) / 2);
        rc.bottom = static_cast<int>(rc.top + h / rw);
    }
    else if (rh > rw)
    {
        rc.left = static_cast<int>(rc.left + (W - w / rh) / 2);
        rc.right = static_cast<int>(rc.left + w / rh);
    }
    return rc;
}

// The face owns the image from here on and deletes it in the destructor, so the caller must not
// free or share it. The id stays -1 until the page assigns one.
Face::Face(Gdiplus::Image* pImage) : m_pImage(pImage), m_nFaceId(-1), m_bAnimated(0), m_bHover(0)
{
    // Matches the 41-pixel cells of the grid that CDefineFaceDlg draws.
    SetFixedHeight(41);
}

Face::~Face() { delete m_pImage; }

LPCWSTR Face::GetClass() const { return L"FaceUI"; }

// Answers to "Face", while the class name is "FaceUI". CDefineFaceDlg::Notify asks for this name
// before it casts a sender to Face, so the two strings must stay the same.
LPVOID Face::GetInterface(LPCWSTR pstrName)
{
    if (wcscmp(pstrName, L"Face") == 0)
        return this;
    return CControlUI::GetInterface(pstrName);
}

// The handled events do not go on to the base class. The hover flag changes even without a
// manager; only the notification is left out then. "rbuttonup" is the one CDefineFaceDlg answers
// with its menu.
void Face::DoEvent(LumoraCore::TEventUI& event)
{
    LumoraCore::CPaintManagerUI* pm = GetManager();
    switch (event.Type)
    {
    case LumoraCore::EVT_BUTTONDOWN:
        if (pm)
            pm->SendNotify(this, L"buttondown", 0, 0);
        return;
    case LumoraCore::EVT_RBUTTONUP:
        if (pm)
            pm->SendNotify(this, L"rbuttonup", 0, 0);
        return;
    case LumoraCore::EVT_MOUSEENTER:
        m_bHover = 1;
        if (pm)
            pm->SendNotify(this, L"mouseenter", 0, 0);
        Invalidate();
        return;
    case LumoraCore::EVT_MOUSELEAVE:
        m_bHover = 0;
        if (pm)
            pm->SendNotify(this, L"mouseleave", 0, 0);
        Invalidate();
        return;
    default:
        CControlUI::DoEvent(event);
    }
}

void Face::DoPaint(HDC hDC, const RECT& rcPaint)
{
    CControlUI::DoPaint(hDC, rcPaint);
    RECT rc = m_rcItem;
    const int cx = rc.right - rc.left, cy = rc.bottom - rc.top;
    if (m_bHover)
    {
        // The frame is four strips one pixel thick, the right and bottom ones drawn inwards with a
        // negative size so that they stay inside the control. The old colour is put back because
        // the DC is shared with other painting.
        const COLORREF old = ::SetBkColor(hDC, kHoverFrame);
        FillStrip(hDC, rc.left, rc.top, cx - 1, 1);
        FillStrip(hDC, rc.left, rc.top, 1, cy - 1);
        FillStrip(hDC, rc.right, rc.top, -1, cy);
        FillStrip(hDC, rc.left, rc.bottom, cx, -1);
        ::SetBkColor(hDC, old);
    }
    if (!m_pImage)
        return;
    ::InflateRect(&rc, -2, -2);
    // The area was reduced by 2 pixels on each side, which keeps the picture off the hover frame.
    const RECT rcDraw =
        FitFaceRect(rc, static_cast<int>(m_pImage->GetWidth()), static_cast<int>(m_pImage->GetHeight()));
    Gdiplus::Graphics g(hDC);
    // Width and height are passed explicitly, since GDI+ would otherwise size the picture by its
    // own resolution instead of in pixels.
    g.DrawImage(m_pImage, static_cast<INT>(rcDraw.left), static_cast<INT>(rcDraw.top),
                static_cast<INT>(rcDraw.right - rcDraw.left), static_cast<INT>(rcDraw.bottom - rcDraw.top));
}

namespace {

// The UI library's own decoder, in-process: GDI+ under Wine builds an imaging
// codec for every picture, which made the picker's 128 small faces its first
// show's largest cost. Null for a format that decoder does not read.
Gdiplus::Image* DecodeInProcess(const BYTE* pData, DWORD cb)
{
    LumoraCore::TImageInfo* pInfo = LumoraCore::CRenderEngine::LoadImageFromMemory(pData, cb);
    if (!pInfo)
        return nullptr;
    Gdiplus::Bitmap* pBitmap = nullptr;
    DIBSECTION ds = {};
    // GetObject fills the whole DIBSECTION only for a DIB section, and the pixels can be read
    // directly only then. For another bitmap the result stays null and the caller goes on to GDI+.
    if (::GetObjectW(pInfo->hBitmap, sizeof(ds), &ds) == sizeof(ds) && ds.dsBm.bmBits)
    {
        // The decoder's rows are top-down and premultiplied, as PARGB wants them.
        pBitmap = new Gdiplus::Bitmap(pInfo->nX, pInfo->nY, PixelFormat32bppPARGB);
        Gdiplus::Rect rc(0, 0, pInfo->nX, pInfo->nY);
        Gdiplus::BitmapData bd = {};
        if (pBitmap && pBitmap->GetLastStatus() == Gdiplus::Ok &&
            pBitmap->LockBits(&rc, Gdiplus::ImageLockModeWrite, PixelFormat32bppPARGB, &bd) == Gdiplus::Ok)
        {
            const size_t cbRow = static_cast<size_t>(pInfo->nX) * 4;
            // Copied row by row because the locked bitmap's stride is set by GDI+ and need not
            // equal nX * 4.
            for (int y = 0; y < pInfo->nY; ++y)
                memcpy(static_cast<BYTE*>(bd.Scan0) + static_cast<ptrdiff_t>(y) * bd.Stride,
                       static_cast<const BYTE*>(ds.dsBm.bmBits) + static_cast<size_t>(y) * cbRow, cbRow);
            pBitmap->UnlockBits(&bd);
        }
        else
        {
            delete pBitmap;
            pBitmap = nullptr;
        }
    }
    // The bitmap has its own copy of the pixels by now, so the decoder's image can go, whether the
    // copy worked or not.
    LumoraCore::CRenderEngine::FreeImage(pInfo);
    return pBitmap;
}

Gdiplus::Image* DecodeWithGdiplus(const BYTE* pData, DWORD cb)
{
    HGLOBAL hMem = ::GlobalAlloc(GMEM_MOVEABLE, cb);
    void* p = hMem ? ::GlobalLock(hMem) : nullptr;
    if (!p)
    {
        if (hMem)
            ::GlobalFree(hMem);
        return nullptr;
    }
    // GDI+ may read from the stream for as long as the image lives, so the bytes go into memory
    // that belongs to the stream and not to the caller's buffer.
    memcpy(p, pData, cb);
    ::GlobalUnlock(hMem);
    IStream* pStream = nullptr;
    // TRUE makes the stream the owner of the memory, which is freed with its last reference. When
    // no stream is created, the memory still has to be freed here.
    if (FAILED(::CreateStreamOnHGlobal(hMem, TRUE, &pStream)))
    {
        ::GlobalFree(hMem);
        return nullptr;
    }
    Gdiplus::Image* pImage = Gdiplus::Image::FromStream(pStream);
    // Gives up our reference only; the image holds its own while it needs the stream.
    pStream->Release();
    return pImage;
}

}  // namespace

// Returns null when the file cannot be opened, read or decoded; otherwise the caller owns the face
// until a container takes it. pbGif is left untouched if reading fails, so callers set it to false
// beforehand.
Face* NewFaceFromFile(const CUIString& strPath, bool* pbGif)
{
    if (strPath.IsEmpty())
        return nullptr;
    HANDLE hFile = ::CreateFileW(strPath, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (hFile == INVALID_HANDLE_VALUE)
        return nullptr;
    LARGE_INTEGER size = {};
    std::vector<BYTE> data;
    // An empty file and one of 64 MB (67108864 bytes) or more are refused; the bound also lets the
    // size fit the DWORD that ReadFile takes. A short read counts as a failure, so no partial
    // picture is decoded.
    if (::GetFileSizeEx(hFile, &size) && size.QuadPart > 0 && size.QuadPart < 64 * 1024 * 1024)
    {
        data.resize(static_cast<size_t>(size.QuadPart));
        DWORD nRead = 0;
        if (!::ReadFile(hFile, data.data(), static_cast<DWORD>(data.size()), &nRead, nullptr) || nRead != data.size())
            data.clear();
    }
    ::CloseHandle(hFile);
    if (data.empty())
        return nullptr;
    const DWORD cb = static_cast<DWORD>(data.size());
    // The signature decides, not the extension: a GIF named ".jpg" is still marked as one. The
    // length test comes first, as the comparison reads 6 bytes.
    if (pbGif)
        *pbGif = cb >= 6 && (memcmp(data.data(), "GIF89a", 6) == 0 || memcmp(data.data(), "GIF87a", 6) == 0);
    Gdiplus::Image* pImage = DecodeInProcess(data.data(), cb);
    if (!pImage)
        pImage = DecodeWithGdiplus(data.data(), cb);
    if (!pImage || pImage->GetLastStatus() != Gdiplus::Ok || pImage->GetWidth() == 0)
    {
        delete pImage;
        return nullptr;
    }
    Face* pFace = new Face(pImage);
    pFace->SetName(strPath);
    return pFace;
}

// nChars includes the terminator, so at most nChars - 1 characters come back. A missing key or
// file gives an empty string.
CUIString ReadFaceIniText(const CUIString& strIni, LPCWSTR pszSection, const std::wstring& strKey, DWORD nChars)
{
    std::wstring buf(nChars, L'\0');
    const DWORD n = ::GetPrivateProfileStringW(pszSection, strKey.c_str(), L"", &buf[0], nChars, strIni);
    buf.resize(n);
    return buf.c_str();
}

// Reads a section in one call and splits it into a map. Its values should match what
// ReadFaceIniText gives for the same key, as both feed the same path rules. Look values up through
// FaceIniValue, since the keys are stored in lower case.
std::map<std::wstring, std::wstring> ReadFaceIniSection(const CUIString& strIni, LPCWSTR pszSection, DWORD nChars)
{
    std::map<std::wstring, std::wstring> section;
    std::vector<wchar_t> buf(16384);
    DWORD n = 0;
    for (;;)
    {
        n = ::GetPrivateProfileSectionW(pszSection, buf.data(), static_cast<DWORD>(buf.size()), strIni);
        // A section that does not fit is cut and reported as the buffer size less 2, so a smaller
        // result means it was complete. Otherwise the buffer grows fourfold, from 16384 to 65536
        // and on up to 16777216, where whatever was read is used.
        if (n + 2 < buf.size() || buf.size() >= (1u << 24))
            break;
        buf.assign(buf.size() * 4, L'\0');
    }
    // The lines lie one after another, each with its own terminator, and an empty one ends the
    // list. A line without "=" is skipped.
    for (const wchar_t* p = buf.data(); p < buf.data() + n && *p; p += wcslen(p) + 1)
    {
        const wchar_t* pEq = wcschr(p, L'=');
        if (!pEq)
            continue;
        std::wstring key(p, pEq), value(pEq + 1);
        while (!key.empty() && iswspace(key.back()))
            key.pop_back();
        for (wchar_t& c : key)
            c = static_cast<wchar_t>(towlower(c));
        // As the read of one key gives it: the quotes around a value left out, cut to the buffer.
        if (value.size() >= 2 && (value[0] == L'"' || value[0] == L'\'') && value.back() == value[0])
            value = value.substr(1, value.size() - 2);
        // A size of 33 leaves 32 characters, the last place being the terminator's in a read of
        // one key. 0 means no cut.
        if (nChars > 0 && value.size() > nChars - 1)
            value.resize(nChars - 1);
        // The first of two equal keys is the one a read of the key finds.
        section.emplace(key, value);
    }
    return section;
}

CUIString FaceIniValue(const std::map<std::wstring, std::wstring>& section, const std::wstring& strKey)
{
    // Ini keys are compared without regard to case, so the key is lowered just as
    // ReadFaceIniSection lowered the stored ones.
    std::wstring key = strKey;
    for (wchar_t& c : key)
        c = static_cast<wchar_t>(towlower(c));
    auto it = section.find(key);
    return it == section.end() ? CUIString() : CUIString(it->second.c_str());
}

// Tells whether an ini entry may be appended to the application data folder. Empty text, a leading
// slash, a colon or ".." at some point is refused, which also rules out a name like "a..b.gif";
// "DefineFace\x.gif" passes.
bool IsSafeFaceRelPath(const std::wstring& s)
{
    if (s.empty() || s[0] == L'\\' || s[0] == L'/' || s.find(L':') != std::wstring::npos)
        return false;
    return s.find(L"..") == std::wstring::npos;
}

// Returns what follows the folder, compared without case: "C:\Data\" and "c:\data\x.gif" give
// "x.gif". Empty means that the path is not below the folder, which DeleteFace uses as its test
// before deleting. The folder must end with a backslash, or the result would begin with one and be
// refused by IsSafeFaceRelPath.
std::wstring FaceRelPath(const CUIString& strFolder, const CUIString& strPath)
{
    const int n = strFolder.GetLength();
    if (n == 0 || strPath.GetLength() <= n || _wcsnicmp(strFolder, strPath, n) != 0)
        return std::wstring();
    return static_cast<const wchar_t*>(strPath) + n;
}

SIZE Face::GetImageSize() const
{
    SIZE sz = {0, 0};
    if (m_pImage)
    {
        sz.cx = static_cast<LONG>(m_pImage->GetWidth());
        sz.cy = static_cast<LONG>(m_pImage->GetHeight());
    }
    return sz;
}

void HandFaceOver(Face* pFace, IFaceInterface* pReceiver, HWND hWnd)
{
    // The path is copied before the receiver runs, so it does not depend on what the call does to
    // the face. WM_CLOSE is posted, not sent: the window closes after the current event has been
    // handled, and it does so without a receiver too.
    const CUIString strPath = pFace->GetName().GetData();
    if (pReceiver)
        pReceiver->OnFaceSelected(pFace->GetFaceId(), strPath);
    ::PostMessageW(hWnd, WM_CLOSE, 0, 0);
}

// pItems holds pairs of an item name, which comes back in the "itemclick" notification, and the
// key of its text. The items appear in the order of the table. Returns null when the menu cannot
// be allocated.
LumoraCore::CMenuWnd* OpenFaceMenu(LumoraCore::CPaintManagerUI* pManager, HWND hOwner,
                                   const wchar_t* const (*pItems)[2], int nItems)
{
    LumoraCore::CMenuWnd* pMenu = new (std::nothrow) LumoraCore::CMenuWnd(STRINGorID(1465), L"xml", pManager);
    if (!pMenu)
        return nullptr;
    POINT pt = {};
    ::GetCursorPos(&pt);
    pMenu->TrackPopupMenu(LumoraCore::MENU_ALIGN_LEFT | LumoraCore::MENU_ALIGN_TOP, pt, hOwner);
    for (int i = 0; i < nItems; ++i)
    {
        LumoraCore::CMenuElementUI* pItem = new LumoraCore::CMenuElementUI();
        pItem->SetName(pItems[i][0]);
        pItem->SetText(LangText(pItems[i][1]));
        pItem->SetFixedHeight(32);
        pMenu->AddMenuItem(pItem);
    }
    return pMenu;
}
