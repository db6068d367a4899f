#include "SkinShadow.h"
#include "LumoraImage.h"
#include <map>
#include <vector>
#include <string.h>

namespace LumoraCore {

namespace {
const wchar_t kShadowClass[] = L"VLShadowWnd";
HINSTANCE g_hShadowInstance = NULL;
CLumoraImage* g_pShadowImage = NULL;
// Which picture the shadows draw: a new one makes every shadow draw again.
unsigned g_uShadowImage = 0;
std::map<HWND, CSkinShadow*>& ShadowMap() {
    static std::map<HWND, CSkinShadow*> map;
    return map;
}
const HWND kNoWindow = reinterpret_cast<HWND>(static_cast<LONG_PTR>(-1));
}  // namespace

CSkinShadow::CSkinShadow()
    : m_hWnd(kNoWindow), m_hParent(NULL), m_OriParentProc(NULL), m_Status(0), m_nSize(8), m_WndSizeCx(0),
      m_WndSizeCy(0), m_bUpdate(false), m_bDrawnShown(false), m_nDrawnW(0), m_nDrawnH(0), m_nDrawnSize(0),
      m_uDrawnImage(0), m_uDraws(0) {}

CSkinShadow::~CSkinShadow() {
    if (m_hParent == NULL) return;
    std::map<HWND, CSkinShadow*>& map = ShadowMap();
    auto it = map.find(m_hParent);
    if (it != map.end() && it->second == this) map.erase(it);
    // An owner that outlives its shadow gets its own procedure back.
    if (::IsWindow(m_hParent) && m_OriParentProc != NULL &&
        reinterpret_cast<WNDPROC>(::GetWindowLongPtrW(m_hParent, GWLP_WNDPROC)) == ParentProc)
        ::SetWindowLongPtrW(m_hParent, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_OriParentProc));
    if (m_hWnd != kNoWindow && ::IsWindow(m_hWnd)) ::DestroyWindow(m_hWnd);
}

bool CSkinShadow::Initialize(HINSTANCE hInstance) {
    g_hShadowInstance = hInstance;
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof(wc);
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = ::DefWindowProcW;
    wc.hInstance = hInstance;
    wc.hCursor = ::LoadCursorW(NULL, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = kShadowClass;
    ::RegisterClassExW(&wc);
    return true;
}

bool CSkinShadow::HasImage() { return g_pShadowImage != NULL && !g_pShadowImage->IsNull(); }

void CSkinShadow::ReleaseImage() {
    delete g_pShadowImage;
    g_pShadowImage = NULL;
    ++g_uShadowImage;
}

bool CSkinShadow::SetImage(UINT nResId, LPCWSTR pszType, HINSTANCE hModule) {
    if (reinterpret_cast<ULONG_PTR>(pszType) == 2) {
        HBITMAP hBmp = static_cast<HBITMAP>(
            ::LoadImageW(hModule, MAKEINTRESOURCEW(nResId), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
        if (hBmp == NULL) return false;
        CLumoraImage* pImage = new CLumoraImage;
        pImage->Attach(hBmp);
        delete g_pShadowImage;
        g_pShadowImage = pImage;
        ++g_uShadowImage;
        return true;
    }
    HRSRC hRes = ::FindResourceW(hModule, MAKEINTRESOURCEW(nResId), pszType);
    if (hRes == NULL) return false;
    DWORD dwSize = ::SizeofResource(hModule, hRes);
    HGLOBAL hData = ::LoadResource(hModule, hRes);
    const void* pData = hData ? ::LockResource(hData) : NULL;
    if (pData == NULL || dwSize == 0) return false;
    CLumoraImage* pImage = new CLumoraImage;
    if (FAILED(pImage->LoadFromMemory(pData, dwSize))) {
        delete pImage;
        return false;
    }
    // The picture comes as 32-bit pixels; blending wants them premultiplied.
    pImage->Premultiply();
    delete g_pShadowImage;
    g_pShadowImage = pImage;
    ++g_uShadowImage;
    return true;
}

void CSkinShadow::Create(HWND hParentWnd) {
    if (hParentWnd == NULL || !::IsWindow(hParentWnd)) return;
    // A program that never set up the shadow class gets no shadow and keeps its own procedure.
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof(wc);
    if (g_hShadowInstance == NULL || !::GetClassInfoExW(g_hShadowInstance, kShadowClass, &wc)) return;
    ShadowMap()[hParentWnd] = this;
    m_hParent = hParentWnd;
    // Not owned by the window it shadows: an owned window always stands above
    // its owner, and a shadow above its window covers it (on a desktop that
    // shows the clear pixels black, as a black box). Kept off the task bar.
    m_hWnd = ::CreateWindowExW(WS_EX_NOACTIVATE | WS_EX_LAYERED | WS_EX_TRANSPARENT | WS_EX_TOOLWINDOW,
                               kShadowClass, NULL, WS_POPUP | WS_BORDER, CW_USEDEFAULT, 0, 0, 0, NULL, NULL,
                               g_hShadowInstance, NULL);
    if (m_hWnd == NULL) m_hWnd = kNoWindow;
    m_Status = SS_ENABLED;
    // Drawn once while hidden: a desktop that gives the window a new surface on
    // its first drawing (Wine's) puts it on top of all, and the owner's own
    // showing comes later and lands above it.
    if (m_hWnd != kNoWindow && !::IsWindowVisible(hParentWnd)) Update(hParentWnd);
    Show(hParentWnd);
    m_OriParentProc = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrW(hParentWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ParentProc)));
}

bool CSkinShadow::SetSize(int nSize) {
    if (nSize > 20 || nSize < -20) return false;
    m_nSize = static_cast<signed char>(nSize);
    if (m_Status & SS_VISABLE) Update(m_hParent);
    return true;
}

void CSkinShadow::Show(HWND hParentWnd) {
    m_Status &= SS_ENABLED;
    if ((m_Status & SS_ENABLED) && ::IsWindowVisible(hParentWnd)) {
        m_Status |= SS_PARENTVISIBLE;
        if (!::IsZoomed(hParentWnd) && !::IsIconic(hParentWnd)) m_Status |= SS_VISABLE;
    }
    if (m_hWnd == kNoWindow) return;
    if (m_Status & SS_VISABLE) {
        ShowBehind(m_hWnd, hParentWnd);
        Update(hParentWnd);
    } else {
        Hide();
    }
}

void CSkinShadow::Hide() {
    ::ShowWindow(m_hWnd, SW_HIDE);
    m_bDrawnShown = false;
}

bool CSkinShadow::DrawnAs(int W, int H) const {
    return m_bDrawnShown && W == m_nDrawnW && H == m_nDrawnH && m_nSize == m_nDrawnSize &&
           m_uDrawnImage == g_uShadowImage && ::IsWindowVisible(m_hWnd);
}

void CSkinShadow::ShowShadow(bool bShow, HWND hParentWnd) {
    if (m_hWnd == kNoWindow) return;
    if (bShow) {
        m_Status |= SS_VISABLE | SS_PARENTVISIBLE;
        ShowBehind(m_hWnd, hParentWnd);
        Update(hParentWnd);
    } else {
        m_Status &= ~(SS_VISABLE | SS_PARENTVISIBLE);
        Hide();
    }
}

bool CSkinShadow::DesktopBlends() {
    // Windows blends layered windows itself, composed desktop or not. Under
    // Wine the X server does only with a compositing manager, which a program
    // cannot see (Wine's composition query answers from the Windows version):
    // there the shadow is taken as unblended.
    HMODULE hNtdll = ::GetModuleHandleW(L"ntdll.dll");
    return hNtdll == NULL || ::GetProcAddress(hNtdll, "wine_get_version") == NULL;
}

HRGN CSkinShadow::DrawnShape(const DWORD* pBits, int W, int H, const RECT& rcOwner, bool bBlends) {
    // A desktop that cannot blend shows every pixel of the shadow opaque:
    // the clear ones black, the soft ones as a dark frame. There it shows none.
    std::vector<RECT> rects;
    for (int y = 0; bBlends && y < H; ++y) {
        const DWORD* row = pBits + static_cast<size_t>(H - 1 - y) * static_cast<size_t>(W);
        const bool bOwnerRow = y >= rcOwner.top && y < rcOwner.bottom;
        auto clear = [&](int i) { return (row[i] >> 24) == 0 || (bOwnerRow && i >= rcOwner.left && i < rcOwner.right); };
        int x = 0;
        while (x < W) {
            while (x < W && clear(x)) ++x;
            int x0 = x;
            while (x < W && !clear(x)) ++x;
            if (x > x0) rects.push_back(RECT{x0, y, x, y + 1});
        }
    }
    std::vector<BYTE> data(sizeof(RGNDATAHEADER) + rects.size() * sizeof(RECT));
    RGNDATA* pData = reinterpret_cast<RGNDATA*>(data.data());
    pData->rdh.dwSize = sizeof(RGNDATAHEADER);
    pData->rdh.iType = RDH_RECTANGLES;
    pData->rdh.nCount = static_cast<DWORD>(rects.size());
    pData->rdh.nRgnSize = static_cast<DWORD>(rects.size() * sizeof(RECT));
    pData->rdh.rcBound = RECT{0, 0, W, H};
    if (!rects.empty()) memcpy(pData->Buffer, rects.data(), rects.size() * sizeof(RECT));
    HRGN hRgn = ::ExtCreateRegion(NULL, static_cast<DWORD>(data.size()), pData);
    return hRgn != NULL ? hRgn : ::CreateRectRgn(0, 0, 0, 0);
}

void CSkinShadow::Update(HWND hParentWnd) {
    if (!HasImage() || m_hWnd == kNoWindow) return;
    RECT rcParent = {};
    ::GetWindowRect(hParentWnd, &rcParent);
    int s = m_nSize;
    int W = rcParent.right - rcParent.left + 2 * s;
    int H = rcParent.bottom - rcParent.top + 2 * s;
    if (W <= 0 || H <= 0) return;
    // A layered window's pixels go to the desktop whole on every draw, which
    // costs a large window tens of ms: a shadow already drawn at this size
    // only moves with its owner.
    if (DrawnAs(W, H)) {
        RECT rcNow = {};
        ::GetWindowRect(m_hWnd, &rcNow);
        if (rcNow.left != rcParent.left - s || rcNow.top != rcParent.top - s)
            ::SetWindowPos(m_hWnd, NULL, rcParent.left - s, rcParent.top - s, 0, 0,
                           SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return;
    }

    BITMAPINFO bmi = {};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = W;
    bmi.bmiHeader.biHeight = H;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    bmi.bmiHeader.biCompression = BI_RGB;
    void* pBits = NULL;
    HBITMAP hBmp = ::CreateDIBSection(NULL, &bmi, DIB_RGB_COLORS, &pBits, NULL, 0);
    if (hBmp == NULL) return;
    memset(pBits, 0, static_cast<size_t>(W) * static_cast<size_t>(H) * 4);
    HDC hMemDC = ::CreateCompatibleDC(NULL);
    HGDIOBJ hOld = ::SelectObject(hMemDC, hBmp);

    HDC hPicDC = ::CreateCompatibleDC(NULL);
    HGDIOBJ hOldPic = ::SelectObject(hPicDC, g_pShadowImage->GetHBITMAP());
    int PW = g_pShadowImage->GetWidth(), PH = g_pShadowImage->GetHeight();
    int a = s < 0 ? -s : s;
    BLENDFUNCTION bf = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    struct Piece {
        int dx, dy, dw, dh, sx, sy, sw, sh;
    } pieces[] = {
        {0, 0, a, a, 0, 0, a, a},
        {W - a, 0, a, a, PW - a, 0, a, a},
        {0, H - a, a, a, 0, PH - a, a, a},
        {W - a, H - a, a, a, PW - a, PH - a, a, a},
        {0, a, a, H - 2 * a, 0, a, a, PH - 2 * a},
        {W - a, a, a, H - 2 * a, PW - a, a, a, PH - 2 * a},
        {a, 0, W - 2 * a, a, a, 0, PW - 2 * a, a},
        {a, H - a, W - 2 * a, a, a, PH - a, PW - 2 * a, a},
    };
    // Where the desktop cannot blend, the window stays clear: Wine, which
    // does not always keep a window's shape across a resize, also leaves
    // clear pixels out of what it shows.
    const bool bBlends = DesktopBlends();
    for (const Piece& p : pieces) {
        if (!bBlends) break;
        if (p.dw <= 0 || p.dh <= 0 || p.sw <= 0 || p.sh <= 0) continue;
        ::AlphaBlend(hMemDC, p.dx, p.dy, p.dw, p.dh, hPicDC, p.sx, p.sy, p.sw, p.sh, bf);
    }
    ::SelectObject(hPicDC, hOldPic);
    ::DeleteDC(hPicDC);

    ::MoveWindow(m_hWnd, rcParent.left - s, rcParent.top - s, W, H, FALSE);
    POINT ptDst = {rcParent.left - s, rcParent.top - s};
    POINT ptSrc = {0, 0};
    SIZE szWnd = {W, H};
    BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    ::UpdateLayeredWindow(m_hWnd, NULL, &ptDst, &szWnd, hMemDC, &ptSrc, 0, &blend, ULW_ALPHA);
    RECT rcOwner = {s, s, W - s, H - s};
    ::SetWindowRgn(m_hWnd, DrawnShape(static_cast<const DWORD*>(pBits), W, H, rcOwner, bBlends), FALSE);
    ::InvalidateRect(m_hWnd, &rcOwner, FALSE);
    ++m_uDraws;
    // Drawn while hidden does not count: the desktop may drop the shape of a
    // hidden window, and the first showing draws again.
    m_bDrawnShown = ::IsWindowVisible(m_hWnd) != FALSE;
    m_nDrawnW = W;
    m_nDrawnH = H;
    m_nDrawnSize = m_nSize;
    m_uDrawnImage = g_uShadowImage;

    ::SelectObject(hMemDC, hOld);
    ::DeleteObject(hBmp);
    ::DeleteDC(hMemDC);
}

namespace {
// The owner is about to change its place: the shadow goes there first, so
// that the owner lands right above it, in its band (top-most or not). A
// desktop that restacks only the window that comes to the top (Wine's) then
// also shows the owner above its shadow.
void GoBeforeOwner(HWND hOwner, HWND hShadow, const WINDOWPOS* pPos) {
    if (pPos == NULL || (pPos->flags & SWP_NOZORDER) || pPos->hwndInsertAfter == HWND_BOTTOM ||
        pPos->hwndInsertAfter == hShadow || pPos->hwndInsertAfter == hOwner)
        return;
    ::SetWindowPos(hShadow, pPos->hwndInsertAfter, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// Whatever moved the owner (activation, its owner's raise, the bottom), the
// shadow ends right behind it.
void StayBehindOwner(HWND hOwner, HWND hShadow, const WINDOWPOS* pPos) {
    if (pPos == NULL || (pPos->flags & SWP_NOZORDER) || !::IsWindowVisible(hShadow)) return;
    if (::GetWindow(hOwner, GW_HWNDNEXT) == hShadow) return;
    ::SetWindowPos(hShadow, hOwner, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}
}  // namespace

void CSkinShadow::ShowBehind(HWND hShadow, HWND hOwner) {
    const bool bTopmost = (::GetWindowLongW(hOwner, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
    if (bTopmost != ((::GetWindowLongW(hShadow, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0))
        ::SetWindowPos(hShadow, bTopmost ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                       SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    ::SetWindowPos(hShadow, hOwner, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

LRESULT CALLBACK CSkinShadow::ParentProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    std::map<HWND, CSkinShadow*>& map = ShadowMap();
    auto it = map.find(hWnd);
    if (it == map.end()) return 0;
    CSkinShadow* pThis = it->second;
    WNDPROC pOld = pThis->m_OriParentProc;
    bool bVisible = (pThis->m_Status & SS_VISABLE) != 0;
    bool bEnabled = (pThis->m_Status & SS_ENABLED) != 0;
    switch (uMsg) {
    case WM_DESTROY:
        if (pThis->m_hWnd != kNoWindow && ::IsWindow(pThis->m_hWnd)) ::DestroyWindow(pThis->m_hWnd);
        pThis->m_hWnd = kNoWindow;
        break;
    case WM_MOVE:
        if (bVisible && pThis->m_hWnd != kNoWindow) {
            RECT rc = {};
            ::GetWindowRect(hWnd, &rc);
            ::SetWindowPos(pThis->m_hWnd, NULL, rc.left - pThis->m_nSize, rc.top - pThis->m_nSize, 0, 0,
                           SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOZORDER);
        }
        break;
    case WM_SIZE:
        if (bEnabled && pThis->m_hWnd != kNoWindow) {
            WORD cx = LOWORD(lParam), cy = HIWORD(lParam);
            if (wParam == SIZE_MAXIMIZED || wParam == SIZE_MINIMIZED) {
                pThis->Update(hWnd);
                pThis->Hide();
                pThis->m_Status &= ~SS_VISABLE;
            } else if (::IsWindowVisible(hWnd)) {
                pThis->m_Status |= SS_PARENTVISIBLE;
                if (!bVisible) {
                    pThis->m_Status |= SS_VISABLE;
                    ShowBehind(pThis->m_hWnd, hWnd);
                    pThis->Update(hWnd);
                } else if (cx <= pThis->m_WndSizeCx && cy <= pThis->m_WndSizeCy) {
                    pThis->Update(hWnd);
                } else {
                    // Growing: the owner paints its new area first, then the shadow follows.
                    pThis->m_bUpdate = true;
                }
            }
            pThis->m_WndSizeCx = cx;
            pThis->m_WndSizeCy = cy;
        }
        break;
    case WM_PAINT:
        if (pThis->m_bUpdate) {
            pThis->Update(hWnd);
            pThis->m_bUpdate = false;
        }
        break;
    case WM_SHOWWINDOW:
        if (bEnabled) {
            LRESULT lRes = ::CallWindowProcW(pOld, hWnd, uMsg, wParam, lParam);
            if (pThis->m_hWnd == kNoWindow) return lRes;
            if (wParam) {
                pThis->m_Status |= SS_VISABLE | SS_PARENTVISIBLE;
                pThis->m_bUpdate = true;
                // Drawn once shown: Wine forgets a shape given to a hidden window.
                ShowBehind(pThis->m_hWnd, hWnd);
                pThis->Update(hWnd);
            } else {
                pThis->Hide();
                pThis->m_Status &= ~(SS_VISABLE | SS_PARENTVISIBLE);
            }
            return lRes;
        }
        break;
    case WM_WINDOWPOSCHANGED:
        if (pThis->m_hWnd != kNoWindow) {
            LRESULT lRes = ::CallWindowProcW(pOld, hWnd, uMsg, wParam, lParam);
            StayBehindOwner(hWnd, pThis->m_hWnd, reinterpret_cast<const WINDOWPOS*>(lParam));
            return lRes;
        }
        break;
    case WM_WINDOWPOSCHANGING:
        if (bVisible && pThis->m_hWnd != kNoWindow)
            GoBeforeOwner(hWnd, pThis->m_hWnd, reinterpret_cast<const WINDOWPOS*>(lParam));
        // fall through
    case WM_DISPLAYCHANGE:
        // A new display mode may have taken the desktop's copy of the pixels.
        if (uMsg == WM_DISPLAYCHANGE) pThis->m_bDrawnShown = false;
        if (bVisible) {
            ::PostMessageW(hWnd, WM_MOVE, 0, 0);
            pThis->m_bUpdate = true;
        }
        break;
    case WM_EXITSIZEMOVE:
        if (bVisible) pThis->Update(hWnd);
        break;
    default:
        break;
    }
    return ::CallWindowProcW(pOld, hWnd, uMsg, wParam, lParam);
}

}  // namespace LumoraCore
