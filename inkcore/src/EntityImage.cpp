/*
 * Places, turns, draws and exchanges a picture that lives in a file and is opened again whenever
 * its pixels or orientation are needed. The rectangle is held in the picture's own coordinates,
 * and its matrix carries it to the canvas. The state decides what a draw shows: the picture, a
 * plain frame or nothing. Entering state 3 reads the orientation that drawing then uses, so the
 * local file should be in place by then.
 */
#include "Entity.h"

#include <cmath>
#include <cstring>
#include "WbEnv.h"
#include "WbRecords.h"

namespace
{
bool FileHasBytes(const wchar_t* pszPath)
{
    WIN32_FILE_ATTRIBUTE_DATA fa = {};
    if (!pszPath || !*pszPath || !GetFileAttributesExW(pszPath, GetFileExInfoStandard, &fa))
        return false;
    // Either half of the size may be zero in a file that has content: one of exactly 4 GiB has a
    // low part of 0 and a high part of 1.
    return !(fa.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && (fa.nFileSizeLow || fa.nFileSizeHigh);
}
}  // namespace

int CEntityImage::RotateFlipFromOrientation(int nValue)
{
    static const int kTable[9] = {0, Gdiplus::RotateNoneFlipNone, Gdiplus::RotateNoneFlipX, Gdiplus::Rotate180FlipNone,
                                  Gdiplus::RotateNoneFlipY, Gdiplus::Rotate90FlipX, Gdiplus::Rotate90FlipNone,
                                  Gdiplus::Rotate270FlipX, Gdiplus::Rotate270FlipNone};
    // The tag value is the index, so entry 0 is only a filler. Tag 6 gives Rotate90FlipNone;
    // values outside 1 to 8 leave the picture unturned.
    return nValue >= 1 && nValue <= 8 ? kTable[nValue] : 0;
}

// The rotate-flip type from the file's orientation tag (0 without one).
int CEntityImage::ReadOrientation(int* pnValue) const
{
    // Cleared first, so each failing path below reports 0. The raw tag tells a missing orientation
    // (0) from an upright one (1), which both return flip type 0.
    if (pnValue)
        *pnValue = 0;
    if (!FileHasBytes(m_strLocalPath))
        return 0;
    Gdiplus::Bitmap bmp(static_cast<const wchar_t*>(m_strLocalPath));
    if (bmp.GetLastStatus() != Gdiplus::Ok)
        return 0;
    // The size covers the header and the value behind it. The item's value pointer leads into the
    // same buffer, which must therefore live until the value is read.
    const UINT cb = bmp.GetPropertyItemSize(PropertyTagOrientation);
    if (cb < sizeof(Gdiplus::PropertyItem))
        return 0;
    std::vector<BYTE> buf(cb);
    Gdiplus::PropertyItem* pItem = reinterpret_cast<Gdiplus::PropertyItem*>(buf.data());
    // Type and length are checked before two bytes are read as a number.
    if (bmp.GetPropertyItem(PropertyTagOrientation, cb, pItem) != Gdiplus::Ok || !pItem->value ||
        pItem->type != PropertyTagTypeShort || pItem->length < 2)
        return 0;
    const int nValue = *static_cast<const unsigned short*>(pItem->value);
    if (nValue < 1 || nValue > 8)
    {
        WbTrace(L"解析图片方向错误:id：%d, type：%d", static_cast<int>(pItem->id), static_cast<int>(pItem->type));
        return 0;
    }
    if (pnValue)
        *pnValue = nValue;
    return RotateFlipFromOrientation(nValue);
}

void CEntityImage::SetState(int nState)
{
    if (m_nState == 2)
        return;
    m_nState = nState;
    if (m_nState == 3)
        m_nRotateFlip = ReadOrientation(nullptr);
}

// The sizes are written only on success. Tags 5 to 8 include a quarter turn: a 4000 x 3000 file
// with tag 6 reports 3000 x 4000.
bool CEntityImage::GetNaturalSize(float& w, float& h) const
{
    if (!FileHasBytes(m_strLocalPath))
        return false;
    int nOrientation = 0;
    ReadOrientation(&nOrientation);
    Gdiplus::Bitmap bmp(static_cast<const wchar_t*>(m_strLocalPath));
    if (bmp.GetLastStatus() != Gdiplus::Ok)
        return false;
    w = static_cast<float>(bmp.GetWidth());
    h = static_cast<float>(bmp.GetHeight());
    if (nOrientation >= 5)
        std::swap(w, h);
    return true;
}

void CEntityImage::InitialPlacement(unsigned nCanvasWidth)
{
    float w = 0, h = 0;
    if (!GetNaturalSize(w, h))
        return;
    // The tighter side decides, and small pictures are not enlarged. For 4000 x 3000 the ratios
    // are 2.08 and 2.78, so it becomes 1440 x 1080; on a canvas 1600 wide it starts at x = 80.
    const float q = std::max(w / 1920.0f, h / 1080.0f);
    if (q > 1)
    {
        w /= q;
        h /= q;
    }
    const float x = (float(nCanvasWidth) - w) / 2;
    // The place is worked out on the canvas and mapped back, so that drawing through m_matrix
    // lands there. The matrix must therefore be set before this call.
    const CWbMatrix inv = m_matrix.Inverse();
    const Gdiplus::PointF a = inv.Map(Gdiplus::PointF(x, 0));
    const Gdiplus::PointF b = inv.Map(Gdiplus::PointF(x + w, h));
    m_rc = Gdiplus::RectF(a.X, a.Y, b.X - a.X, b.Y - a.Y);
}

// Moves the fixed point to the origin, scales and moves back; the order matters. With (100,50)
// fixed and a factor of 2, a point at (110,50) goes to (10,0), (20,0) and then (120,50).
void CEntityImage::ScaleAbout(float ox, float oy, float sx, float sy)
{
    m_matrix.Translate(-ox, -oy);
    m_matrix.Scale(sx, sy);
    m_matrix.Translate(ox, oy);
}

void CEntityImage::RotateAbout(float ox, float oy)
{
    m_matrix.Translate(-ox, -oy);
    m_matrix.Rotate90();
    m_matrix.Translate(ox, oy);
}

bool CEntityImage::IsDrawablePicture() const
{
    if (!FileHasBytes(m_strLocalPath))
        return false;
    Gdiplus::Bitmap bmp(static_cast<const wchar_t*>(m_strLocalPath));
    if (bmp.GetLastStatus() != Gdiplus::Ok)
        return false;
    const unsigned long long w = bmp.GetWidth(), h = bmp.GetHeight();
    // Both limits count: 8192 x 8192 just fits the pixel limit, while 16384 x 16384 passes the
    // side test and fails on pixels. Draw applies the same limits, so change them together.
    return w && h && w <= kHardLimitSide && h <= kHardLimitSide && w * h <= kHardLimitPixels;
}

CUIString CEntityImage::FileName() const
{
    CUIString str = m_strLocalPath;
    str.Replace(L'/', L'\\');
    const int n = str.ReverseFind(L'\\');
    // A path without a separator is returned whole; "C:/pics/a.png" gives "a.png".
    return n < 0 ? str : str.Mid(n + 1);
}

int CEntityImage::FromSdk(const void* pBody)
{
    const TWbImageBody* b = static_cast<const TWbImageBody*>(pBody);
    const CUIString strId = WbGetText(b->achEntityId, sizeof(b->achEntityId));
    CWbMatrix m;
    // The matrix is tested before any member is set, so a refused body leaves the entity as it
    // was.
    if (!WbGetMatrix(b->aachMatrix, m))
    {
        WbTrace(L"[CEntityImage::FromSdk]: picture %s refused, its matrix is no usable number set\n",
                static_cast<const wchar_t*>(strId));
        return 0;
    }
    m_strId = strId;
    // A received picture always survives a clear-screen.
    m_bKeep = 1;
    m_rc = Gdiplus::RectF(float(b->x), float(b->y), float(b->dwWidth), float(b->dwHeight));
    // Set directly, because SetState would refuse to leave state 2.
    m_nState = 4;
    const CUIString strName = WbSafeFileName(WbGetText(b->achFileName, sizeof(b->achFileName)));
    // The path is put together here once, so the receive folder must be set beforehand; changing
    // it later does not move the path.
    m_strLocalPath = m_strReceiveFolder + L"\\" + strName;
    m_matrix = m;
    return 1;
}

void CEntityImage::ToSdk(void* pBody) const
{
    TWbImageBody* b = static_cast<TWbImageBody*>(pBody);
    WbPutText(b->achEntityId, 129, m_strId);
    b->dwWidth = static_cast<uint32_t>(std::ceil(m_rc.Width));
    b->dwHeight = static_cast<uint32_t>(std::ceil(m_rc.Height));
    b->x = static_cast<int32_t>(std::ceil(m_rc.X));
    b->y = static_cast<int32_t>(std::ceil(m_rc.Y));
    // Only the name travels, not the local folder; the receiver puts it below its own.
    WbPutText(b->achFileName, sizeof(b->achFileName), FileName());
    WbPutMatrix(b->aachMatrix, m_matrix);
}

int CEntityImage::Draw(HDC hdc, const CWbMatrix* pMatrix, const TWbDrawEnv& env)
{
    // Without a matrix the picture falls back on its own, where CEntity::Draw takes a default one.
    const CWbMatrix matrix = pMatrix ? *pMatrix : m_matrix;
    if (!hdc || !IsVisible(matrix, env))
        return 0;
    CWbGraphics g(hdc);
    g.SetWorld(matrix);
    // States not listed, such as 4, draw nothing, yet the call still returns 1. In state 3 a
    // missing or empty file also draws nothing and keeps the state.
    switch (m_nState)
    {
    case 3:
        if (FileHasBytes(m_strLocalPath))
        {
            // Read at every draw; the file is not held between draws.
            std::unique_ptr<Gdiplus::Bitmap> pBmp(Gdiplus::Bitmap::FromFile(m_strLocalPath));
            const bool bOk = pBmp && pBmp->GetLastStatus() == Gdiplus::Ok && pBmp->GetWidth() &&
                             pBmp->GetHeight() && pBmp->GetWidth() <= kHardLimitSide &&
                             pBmp->GetHeight() <= kHardLimitSide &&
                             static_cast<unsigned long long>(pBmp->GetWidth()) * pBmp->GetHeight() <= kHardLimitPixels;
            if (!bOk)
            {
                // Undecodable or too large to draw: shown as a broken file from now on.
                SetState(5);
                // The switch has already chosen case 3, so the frame of state 5 is drawn here for
                // this once.
                Gdiplus::Pen pen(Gdiplus::Color(255, 0, 0, 0), 1.0f);
                g->DrawRectangle(&pen, m_rc);
                break;
            }
            // Where the file's top-left, top-right and bottom-left corners land for each
            // rotate-flip type (clockwise turns, as GDI+ defines them).
            const Gdiplus::PointF tl(m_rc.X, m_rc.Y), tr(m_rc.X + m_rc.Width, m_rc.Y),
                br(m_rc.X + m_rc.Width, m_rc.Y + m_rc.Height), bl(m_rc.X, m_rc.Y + m_rc.Height);
            // DrawImage takes the targets of the file's top-left, top-right and bottom-left
            // corners. For type 1, a clockwise quarter turn, these are the rectangle's top-right,
            // bottom-right and top-left.
            const Gdiplus::PointF kCorners[8][3] = {{tl, tr, bl}, {tr, br, tl}, {br, bl, tr}, {bl, tl, br},
                                                    {tr, tl, br}, {tl, bl, tr}, {bl, br, tl}, {br, tr, bl}};
            const int n = m_nRotateFlip >= 0 && m_nRotateFlip < 8 ? m_nRotateFlip : 0;
            g->SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
            g->DrawImage(pBmp.get(), kCorners[n], 3);
        }
        break;
    case 0:
    case 1:
    case 2:
    case 5:
    case 7:
    {
        Gdiplus::Pen pen(Gdiplus::Color(255, 0, 0, 0), 1.0f);
        g->DrawRectangle(&pen, m_rc);
        break;
    }
    default:
        break;
    }
    return 1;
}
