#include "chat/Face.h"

#include <gdiplus.h>

#include <new>
#include <utility>

#include "MenuElementUI.h"
#include "MenuWnd.h"
#include "PaintManagerUI.h"
#include "popup/LangText.h"

namespace {
const COLORREF kHoverFrame = RGB(0, 138, 255);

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

RECT FitFaceRect(const RECT& rcArea, int w, int h)
{
    RECT rc = rcArea;
    const int W = rc.right - rc.left, H = rc.bottom - rc.top;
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

Face::Face(Gdiplus::Image* pImage) : m_pImage(pImage), m_nFaceId(-1), m_bAnimated(0), m_bHover(0)
{
    SetFixedHeight(41);
}

Face::~Face() { delete m_pImage; }

LPCWSTR Face::GetClass() const { return L"FaceUI"; }

LPVOID Face::GetInterface(LPCWSTR pstrName)
{
    if (wcscmp(pstrName, L"Face") == 0)
        return this;
    return CControlUI::GetInterface(pstrName);
}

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
    const RECT rcDraw =
        FitFaceRect(rc, static_cast<int>(m_pImage->GetWidth()), static_cast<int>(m_pImage->GetHeight()));
    Gdiplus::Graphics g(hDC);
    g.DrawImage(m_pImage, static_cast<INT>(rcDraw.left), static_cast<INT>(rcDraw.top),
                static_cast<INT>(rcDraw.right - rcDraw.left), static_cast<INT>(rcDraw.bottom - rcDraw.top));
}

Face* NewFaceFromFile(const CUIString& strPath)
{
    if (strPath.IsEmpty())
        return nullptr;
    HANDLE hFile = ::CreateFileW(strPath, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (hFile == INVALID_HANDLE_VALUE)
        return nullptr;
    LARGE_INTEGER size = {};
    HGLOBAL hMem = nullptr;
    if (::GetFileSizeEx(hFile, &size) && size.QuadPart > 0 && size.QuadPart < 64 * 1024 * 1024)
    {
        const DWORD cb = static_cast<DWORD>(size.QuadPart);
        hMem = ::GlobalAlloc(GMEM_MOVEABLE, cb);
        DWORD nRead = 0;
        void* p = hMem ? ::GlobalLock(hMem) : nullptr;
        const bool bRead = p && ::ReadFile(hFile, p, cb, &nRead, nullptr) && nRead == cb;
        if (p)
            ::GlobalUnlock(hMem);
        if (!bRead && hMem)
        {
            ::GlobalFree(hMem);
            hMem = nullptr;
        }
    }
    ::CloseHandle(hFile);
    if (!hMem)
        return nullptr;
    IStream* pStream = nullptr;
    if (FAILED(::CreateStreamOnHGlobal(hMem, TRUE, &pStream)))
    {
        ::GlobalFree(hMem);
        return nullptr;
    }
    Gdiplus::Image* pImage = Gdiplus::Image::FromStream(pStream);
    pStream->Release();
    if (!pImage || pImage->GetLastStatus() != Gdiplus::Ok || pImage->GetWidth() == 0)
    {
        delete pImage;
        return nullptr;
    }
    Face* pFace = new Face(pImage);
    pFace->SetName(strPath);
    return pFace;
}

CUIString ReadFaceIniText(const CUIString& strIni, LPCWSTR pszSection, const std::wstring& strKey, DWORD nChars)
{
    std::wstring buf(nChars, L'\0');
    const DWORD n = ::GetPrivateProfileStringW(pszSection, strKey.c_str(), L"", &buf[0], nChars, strIni);
    buf.resize(n);
    return buf.c_str();
}

bool IsSafeFaceRelPath(const std::wstring& s)
{
    if (s.empty() || s[0] == L'\\' || s[0] == L'/' || s.find(L':') != std::wstring::npos)
        return false;
    return s.find(L"..") == std::wstring::npos;
}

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
    const CUIString strPath = pFace->GetName().GetData();
    if (pReceiver)
        pReceiver->OnFaceSelected(pFace->GetFaceId(), strPath);
    ::PostMessageW(hWnd, WM_CLOSE, 0, 0);
}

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
