#include "SkinShadow.h"
#include "LumoraImage.h"
#include <map>
#include <string.h>

namespace LumoraCore {

namespace {
const wchar_t kShadowClass[] = L"VLShadowWnd";
HINSTANCE g_hShadowInstance = NULL;
CLumoraImage* g_pShadowImage = NULL;
std::map<HWND, CSkinShadow*>& ShadowMap() {
    static std::map<HWND, CSkinShadow*> map;
    return map;
}
const HWND kNoWindow = reinterpret_cast<HWND>(static_cast<LONG_PTR>(-1));
}  // namespace

CSkinShadow::CSkinShadow()
    : m_hWnd(kNoWindow), m_hParent(NULL), m_OriParentProc(NULL), m_Status(0), m_nSize(8), m_WndSizeCx(0),
      m_WndSizeCy(0), m_bUpdate(false) {}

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
        return true;
    }
    HRSRC hRes = ::FindResourceW(hModule, MAKEINTRESOURCEW(nResId), pszType);
    if (hRes == NULL) return false;
    DWORD dwSize = ::SizeofResource(hModule, hRes);
    HGLOBAL hData = ::LoadResource(hModule, hRes);
    const void* pData = hData ? ::LockResource(hData) : NULL;
    if (pData == NULL || dwSize == 0) return false;
    HGLOBAL hCopy = ::GlobalAlloc(GMEM_FIXED, dwSize);
    if (hCopy == NULL) return false;
    memcpy(reinterpret_cast<void*>(hCopy), pData, dwSize);
    IStream* pStream = NULL;
    if (FAILED(::CreateStreamOnHGlobal(hCopy, TRUE, &pStream))) {
        ::GlobalFree(hCopy);
        return false;
    }
    CLumoraImage* pImage = new CLumoraImage;
    HRESULT hr = pImage->Load(pStream);
    pStream->Release();
    if (FAILED(hr)) {
        delete pImage;
        return false;
    }
    // Load already gives 32-bit pixels; blending wants them premultiplied.
    pImage->Premultiply();
    delete g_pShadowImage;
    g_pShadowImage = pImage;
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
    m_hWnd = ::CreateWindowExW(WS_EX_NOACTIVATE | WS_EX_LAYERED | WS_EX_TRANSPARENT, kShadowClass, NULL,
                               WS_POPUP | WS_BORDER, CW_USEDEFAULT, 0, 0, 0, hParentWnd, NULL, g_hShadowInstance,
                               NULL);
    if (m_hWnd == NULL) m_hWnd = kNoWindow;
    m_Status = SS_ENABLED;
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
        ::ShowWindow(m_hWnd, SW_SHOWNA);
        Update(hParentWnd);
    } else {
        ::ShowWindow(m_hWnd, SW_HIDE);
    }
}

void CSkinShadow::ShowShadow(bool bShow, HWND hParentWnd) {
    if (m_hWnd == kNoWindow) return;
    if (bShow) {
        m_Status |= SS_VISABLE | SS_PARENTVISIBLE;
        ::ShowWindow(m_hWnd, SW_SHOWNA);
        Update(hParentWnd);
    } else {
        m_Status &= ~(SS_VISABLE | SS_PARENTVISIBLE);
        ::ShowWindow(m_hWnd, SW_HIDE);
    }
}

void CSkinShadow::Update(HWND hParentWnd) {
    if (!HasImage() || m_hWnd == kNoWindow) return;
    RECT rcParent = {};
    ::GetWindowRect(hParentWnd, &rcParent);
    int s = m_nSize;
    int W = rcParent.right - rcParent.left + 2 * s;
    int H = rcParent.bottom - rcParent.top + 2 * s;
    if (W <= 0 || H <= 0) return;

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
    for (const Piece& p : pieces) {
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
    ::InvalidateRect(m_hWnd, &rcOwner, FALSE);

    ::SelectObject(hMemDC, hOld);
    ::DeleteObject(hBmp);
    ::DeleteDC(hMemDC);
}

namespace {
// An owner made top-most takes its shadow along. Left to the system, the owned
// shadow is moved first and the owner is put after it without becoming
// top-most (a message box falls behind the window it speaks for), so the owner
// is raised on its own with the shadow let go for that moment; the rest of the
// move goes on without a z-order change.
void KeepTopmostWithOwner(HWND hOwner, HWND hShadow, WINDOWPOS* pPos) {
    if (pPos == NULL || (pPos->flags & SWP_NOZORDER) || pPos->hwndInsertAfter != HWND_TOPMOST) return;
    // Let go already: this is the owner's own raise below.
    if (::GetWindow(hShadow, GW_OWNER) != hOwner) return;
    const UINT uFlags = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;
    ::SetWindowPos(hShadow, HWND_TOPMOST, 0, 0, 0, 0, uFlags);
    ::SetWindowLongPtrW(hShadow, GWLP_HWNDPARENT, 0);
    ::SetWindowPos(hOwner, HWND_TOPMOST, 0, 0, 0, 0, uFlags);
    ::SetWindowLongPtrW(hShadow, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(hOwner));
    pPos->flags |= SWP_NOZORDER;
}
}  // namespace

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
                ::ShowWindow(pThis->m_hWnd, SW_HIDE);
                pThis->m_Status &= ~SS_VISABLE;
            } else if (::IsWindowVisible(hWnd)) {
                pThis->m_Status |= SS_PARENTVISIBLE;
                if (!bVisible) {
                    pThis->m_Status |= SS_VISABLE;
                    pThis->Update(hWnd);
                    ::ShowWindow(pThis->m_hWnd, SW_SHOWNA);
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
                pThis->Update(hWnd);
                ::ShowWindow(pThis->m_hWnd, SW_SHOWNA);
            } else {
                ::ShowWindow(pThis->m_hWnd, SW_HIDE);
                pThis->m_Status &= ~(SS_VISABLE | SS_PARENTVISIBLE);
            }
            return lRes;
        }
        break;
    case WM_WINDOWPOSCHANGING:
        if (pThis->m_hWnd != kNoWindow) KeepTopmostWithOwner(hWnd, pThis->m_hWnd, reinterpret_cast<WINDOWPOS*>(lParam));
        // fall through
    case WM_DISPLAYCHANGE:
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
