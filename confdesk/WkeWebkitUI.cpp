/*
 * Shows web pages inside a layout by giving a control its own child window that hosts one view of
 * the engine. The control creates the window in DoInit, and the window creates the view in
 * WM_CREATE and registers its callbacks there. Input messages go from the window to the engine.
 * Paint callbacks only mark the window dirty, and WM_PAINT then copies the view's picture. A
 * finished load travels from the engine to the window, then to the control, which sends it out as
 * a notification. Window and control point at each other, so whichever goes first must clear the
 * link.
 */
#include "WkeWebkitUI.h"

#include <windowsx.h>
#include <imm.h>

#include "PaintManagerUI.h"

using namespace LumoraCore;

namespace {

// The window test expects the header to begin with the first two products of this string, so a new
// prefix must be changed there too.
const char kUserAgent[] =
    "Velmora/5.2 Mozilla/5.0 (Windows NT 6.1; WOW64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/63.0.3239.132";

// Leaves null in the pointer when the module did not load or lacks the name, which is why callers
// test each pointer before use. With no module at all, every bind shows its own box.
template <typename F>
void Bind(HMODULE h, const char* pszName, F* pfn)
{
    *pfn = h ? reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(h, pszName))) : nullptr;
    if (!*pfn)
        MessageBoxA(nullptr, "wke api not found", pszName, MB_OK);
}

// Maps the engine's cursor number to a system cursor. Numbers without a case, 0 and 1 among them,
// give the arrow.
LPCWSTR CursorOf(int nType)
{
    switch (nType)
    {
    case 2: return IDC_HAND;
    case 3: return IDC_IBEAM;
    case 4: return IDC_WAIT;
    case 5: return IDC_HELP;
    case 6: case 13: case 15: return IDC_SIZEWE;
    case 7: case 10: case 14: return IDC_SIZENS;
    case 8: case 12: return IDC_SIZENESW;
    case 9: case 11: return IDC_SIZENWSE;
    case 16: case 17: return IDC_SIZEALL;
    default: return IDC_ARROW;
    }
}

// Moves two bits of a key message's lParam into the engine's flags: bit 24 (extended key) becomes
// 0x0100 and bit 30 (key was already down) becomes 0x4000. A held right Ctrl has both and gives
// 0x4100.
unsigned KeyFlags(LPARAM lParam)
{
    unsigned flags = 0;
    if (lParam & (1 << 24))
        flags |= 0x0100;
    if (lParam & (1 << 30))
        flags |= 0x4000;
    return flags;
}

}  // namespace

// The first call decides the folder for the whole process; a folder passed later is ignored.
const TWkeApi& WkeApi(const std::wstring& strFolder)
{
    static TWkeApi api;
    static bool bLoaded = false;
    if (bLoaded)
        return api;
    // Set before loading, because the boxes shown by Bind dispatch messages, and a call arriving
    // through one must not load a second time. A failed load is not tried again either.
    bLoaded = true;
    // From this program's folder only, never by the search order.
    api.hModule = LoadLibraryW((strFolder + L"WebKit.dll").c_str());
    Bind(api.hModule, "wkeInitializeEx", &api.InitializeEx);
    Bind(api.hModule, "wkeFinalize", &api.Finalize);
    Bind(api.hModule, "wkeCreateWebView", &api.CreateWebView);
    Bind(api.hModule, "wkeDestroyWebView", &api.DestroyWebView);
    Bind(api.hModule, "wkeSetHandle", &api.SetHandle);
    Bind(api.hModule, "wkeSetUserAgent", &api.SetUserAgent);
    Bind(api.hModule, "wkeOnPaintUpdated", &api.OnPaintUpdated);
    Bind(api.hModule, "wkeOnNavigation", &api.OnNavigation);
    Bind(api.hModule, "wkeOnLoadingFinish", &api.OnLoadingFinish);
    Bind(api.hModule, "wkeLoadURLW", &api.LoadURLW);
    Bind(api.hModule, "wkeResize", &api.Resize);
    Bind(api.hModule, "wkeGetViewDC", &api.GetViewDC);
    Bind(api.hModule, "wkeFocus", &api.Focus);
    Bind(api.hModule, "wkeUnfocus", &api.Unfocus);
    Bind(api.hModule, "wkeFireMouseEvent", &api.FireMouseEvent);
    Bind(api.hModule, "wkeFireMouseWheelEvent", &api.FireMouseWheelEvent);
    Bind(api.hModule, "wkeFireContextMenuEvent", &api.FireContextMenuEvent);
    Bind(api.hModule, "wkeFireKeyDownEvent", &api.FireKeyDownEvent);
    Bind(api.hModule, "wkeFireKeyUpEvent", &api.FireKeyUpEvent);
    Bind(api.hModule, "wkeFireKeyPressEvent", &api.FireKeyPressEvent);
    Bind(api.hModule, "wkeGetCursorInfoType", &api.GetCursorInfoType);
    Bind(api.hModule, "wkeGetCaret", &api.GetCaret);
    Bind(api.hModule, "wkeGetStringW", &api.GetStringW);
    // Runs before the table is first handed out, so the engine is started before a view can be
    // created through it.
    if (api.InitializeEx)
        api.InitializeEx(nullptr);
    return api;
}

// The engine beside this program, unless a caller named its folder first.
static const TWkeApi& Api()
{
    wchar_t sz[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, sz, MAX_PATH);
    std::wstring folder = sz;
    // Keeps the closing backslash that WkeApi needs: C:\app\confdesk.exe becomes C:\app\.
    folder.resize(folder.rfind(L'\\') + 1);
    return WkeApi(folder);
}

void WKE_CALL CWkeWebkitWnd::OnPaint(wkeWebView, void* param, const HDC, int x, int y, int cx, int cy)
{
    auto* pThis = static_cast<CWkeWebkitWnd*>(param);
    // Covers everything from the corner to the far edge of the changed part: x 100, cx 20, y 50,
    // cy 10 gives 0, 0, 120, 60.
    const RECT rc = {0, 0, x + cx, y + cy};
    ::InvalidateRect(pThis->m_hWnd, &rc, TRUE);
}

// param is the window registered in WM_CREATE. The engine's string is turned into wide text before
// it goes to the control.
void WKE_CALL CWkeWebkitWnd::OnFinish(wkeWebView, void* param, const wkeString url, int result, const wkeString)
{
    auto* pThis = static_cast<CWkeWebkitWnd*>(param);
    if (pThis->m_pOwner && Api().GetStringW)
        pThis->m_pOwner->OnLoadingFinish(Api().GetStringW(url), result);
}

// Dropped without a trace when there is no view; nothing is queued for later.
void CWkeWebkitWnd::Load(const wchar_t* pszUrl)
{
    if (m_view && Api().LoadURLW)
        Api().LoadURLW(m_view, pszUrl);
}

// Returns true when the engine took the message, and only then does HandleMessage use *pResult. On
// false the message goes on to the base class.
bool CWkeWebkitWnd::Fire(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const TWkeApi& api = Api();
    if (!m_view)
        return false;
    // The range ends just before WM_MOUSEWHEEL, which needs its own case because its position is
    // in screen coordinates.
    if (uMsg >= WM_MOUSEMOVE && uMsg <= WM_MBUTTONDBLCLK && api.FireMouseEvent)
    {
        // Focus brings the following keys to this window, and capture keeps a drag coming after
        // the pointer has left it, until a button is released.
        if (uMsg == WM_LBUTTONDOWN || uMsg == WM_MBUTTONDOWN || uMsg == WM_RBUTTONDOWN)
        {
            ::SetFocus(m_hWnd);
            ::SetCapture(m_hWnd);
        }
        else if (uMsg == WM_LBUTTONUP || uMsg == WM_MBUTTONUP || uMsg == WM_RBUTTONUP)
            ::ReleaseCapture();
        // The mask keeps the left, right and middle button, Shift and Ctrl bits and drops the rest
        // of wParam.
        const bool b = api.FireMouseEvent(m_view, uMsg, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam),
                                          static_cast<unsigned>(wParam & 0x1F));
        *pResult = b;
        return b;
    }
    bool b = false;
    switch (uMsg)
    {
    case WM_MOUSEWHEEL:
        if (api.FireMouseWheelEvent)
        {
            // The wheel's position is signed, since a monitor left of the main one has negative
            // coordinates. The turn sits in the high word of wParam: 0x00780008 is a delta of 120
            // with Ctrl held.
            POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            ::ScreenToClient(m_hWnd, &pt);
            b = api.FireMouseWheelEvent(m_view, pt.x, pt.y, GET_WHEEL_DELTA_WPARAM(wParam),
                                        static_cast<unsigned>(wParam & 0x1F));
        }
        break;
    case WM_CONTEXTMENU:
        if (api.FireContextMenuEvent)
        {
            POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            // A menu asked for by keyboard carries -1, -1, which is no point on the screen, so it
            // is passed on unconverted.
            if (pt.x != -1 && pt.y != -1)
                ::ScreenToClient(m_hWnd, &pt);
            b = api.FireContextMenuEvent(m_view, pt.x, pt.y, static_cast<unsigned>(wParam & 0x1F));
        }
        break;
    case WM_KEYDOWN:
        // A missing call counts as not handled. The WM_SYSKEY messages have no case here, so Alt
        // combinations keep their default handling.
        b = api.FireKeyDownEvent && api.FireKeyDownEvent(m_view, static_cast<unsigned>(wParam), KeyFlags(lParam), false);
        break;
    case WM_KEYUP:
        b = api.FireKeyUpEvent && api.FireKeyUpEvent(m_view, static_cast<unsigned>(wParam), KeyFlags(lParam), false);
        break;
    case WM_CHAR:
        b = api.FireKeyPressEvent && api.FireKeyPressEvent(m_view, static_cast<unsigned>(wParam), KeyFlags(lParam), false);
        break;
    default:
        return false;
    }
    *pResult = b;
    return b;
}

// Handles the view's life, size, painting, focus and cursor itself and offers the remaining
// messages to the engine through Fire.
LRESULT CWkeWebkitWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    const TWkeApi& api = Api();
    LRESULT lRes = 0;
    switch (uMsg)
    {
    case WM_CREATE:
        m_view = api.CreateWebView ? api.CreateWebView() : nullptr;
        // Returning -1 makes the window's creation fail, which DoInit sees as a failed Create.
        if (!m_view)
            return -1;
        if (api.SetHandle)
            api.SetHandle(m_view, m_hWnd);
        if (api.SetUserAgent)
            api.SetUserAgent(m_view, kUserAgent);
        // The callbacks get this as their param, so the view must be destroyed before the object
        // is; OnFinalMessage keeps that order.
        if (api.OnPaintUpdated)
            api.OnPaintUpdated(m_view, OnPaint, this);
        if (api.OnNavigation)
            api.OnNavigation(m_view, OnNavigate, this);
        if (api.OnLoadingFinish)
            api.OnLoadingFinish(m_view, OnFinish, this);
        return 0;
    case WM_SIZE:
        if (m_view && api.Resize)
            api.Resize(m_view, LOWORD(lParam), HIWORD(lParam));
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
        return 0;
    case WM_ERASEBKGND:
        // Claims the background is already erased, which avoids a flash before WM_PAINT copies the
        // page over it.
        return 1;
    case WM_PAINT:
    {
        PAINTSTRUCT ps;
        // BeginPaint and EndPaint run even without a picture to copy; otherwise the area would
        // stay invalid and WM_PAINT would keep coming.
        HDC hdc = ::BeginPaint(m_hWnd, &ps);
        RECT rc = {};
        ::GetClientRect(m_hWnd, &rc);
        if (HDC hView = m_view && api.GetViewDC ? api.GetViewDC(m_view) : nullptr)
            ::BitBlt(hdc, 0, 0, rc.right, rc.bottom, hView, 0, 0, SRCCOPY);
        ::EndPaint(m_hWnd, &ps);
        return 0;
    }
    case WM_SETFOCUS:
        if (m_view && api.Focus)
            api.Focus(m_view);
        return 0;
    case WM_KILLFOCUS:
        if (m_view && api.Unfocus)
            api.Unfocus(m_view);
        return 0;
    case WM_SETCURSOR:
        // Only over the client area. TRUE ends the processing, so the default handling does not
        // put another cursor back.
        if (LOWORD(lParam) == HTCLIENT && m_view && api.GetCursorInfoType)
        {
            ::SetCursor(::LoadCursorW(nullptr, CursorOf(api.GetCursorInfoType(m_view))));
            return TRUE;
        }
        break;
    case WM_IME_STARTCOMPOSITION:
        if (m_view && api.GetCaret)
        {
            const wkeRect caret = api.GetCaret(m_view);
            if (HIMC hImc = ImmGetContext(m_hWnd))
            {
                // Keeps the candidate list off the caret: a caret at 10, 20 sized 2 by 16 excludes
                // 10, 20, 12, 36. The composition text itself starts at the caret.
                CANDIDATEFORM cand = {0, CFS_EXCLUDE, {caret.x, caret.y}, {caret.x, caret.y, caret.x + caret.w, caret.y + caret.h}};
                ImmSetCandidateWindow(hImc, &cand);
                COMPOSITIONFORM comp = {CFS_POINT, {caret.x, caret.y}, {0, 0, 0, 0}};
                ImmSetCompositionWindow(hImc, &comp);
                ImmReleaseContext(m_hWnd, hImc);
            }
        }
        // Leaves the switch instead of returning, so the base class still gets the message after
        // the positions are set.
        break;
    default:
        if (Fire(uMsg, wParam, lParam, &lRes))
            return lRes;
        break;
    }
    return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
}

// The window's last call. The view goes first, while its callbacks still have a live object; then
// the control drops its pointer; the delete comes last, as no member may be touched after it.
void CWkeWebkitWnd::OnFinalMessage(HWND)
{
    if (m_view && Api().DestroyWebView)
        Api().DestroyWebView(m_view);
    m_view = nullptr;
    if (m_pOwner)
        m_pOwner->OnEngineGone();
    delete this;
}

CWkeWebkitUI::~CWkeWebkitUI()
{
    if (m_pWnd && ::IsWindow(m_pWnd->GetHWND()))
    {
        // DestroyWindow runs OnFinalMessage before it returns. That still calls OnEngineGone on
        // this control, whose members exist until the destructor body ends.
        CWkeWebkitWnd* pWnd = m_pWnd;
        m_pWnd = nullptr;
        ::DestroyWindow(pWnd->GetHWND());
    }
}

LPVOID CWkeWebkitUI::GetInterface(LPCWSTR pstrName)
{
    // The name differs from GetClass, which has UI at its end. Callers cast the result straight
    // back to CWkeWebkitUI*.
    if (wcscmp(pstrName, L"WbkWebkit") == 0)
        return this;
    return CControlUI::GetInterface(pstrName);
}

void CWkeWebkitUI::DoInit()
{
    // Needs a manager for the parent window, and a second call must not create a second engine
    // window.
    if (m_pWnd || !m_pManager)
        return;
    Api();
    m_pWnd = new CWkeWebkitWnd(this);
    const RECT rc = GetPos();
    // Created without WS_VISIBLE, so a hidden control's window does not flash up before the
    // ShowWindow below.
    if (!m_pWnd->Create(m_pManager->GetPaintWindow(), L"", WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, rc))
    {
        // If OnFinalMessage ran during Create, OnEngineGone has already set this pointer to null
        // and the delete does nothing.
        delete m_pWnd;
        m_pWnd = nullptr;
        return;
    }
    ::ShowWindow(m_pWnd->GetHWND(), IsVisible() ? SW_SHOW : SW_HIDE);
}

void CWkeWebkitUI::PlaceWindow()
{
    if (!m_pWnd)
        return;
    const RECT rc = GetPos();
    ::SetWindowPos(m_pWnd->GetHWND(), nullptr, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
}

void CWkeWebkitUI::SetPos(RECT rc)
{
    // The base class stores the rectangle first, because PlaceWindow reads it back through GetPos.
    CControlUI::SetPos(rc);
    PlaceWindow();
}

void CWkeWebkitUI::SetVisible(bool bVisible)
{
    CControlUI::SetVisible(bVisible);
    // Asks IsVisible instead of using the argument, so the window follows the control's resulting
    // state; SetInternVisible does the same.
    if (m_pWnd)
        ::ShowWindow(m_pWnd->GetHWND(), IsVisible() ? SW_SHOW : SW_HIDE);
}

void CWkeWebkitUI::SetInternVisible(bool bVisible)
{
    CControlUI::SetInternVisible(bVisible);
    if (m_pWnd)
        ::ShowWindow(m_pWnd->GetHWND(), IsVisible() ? SW_SHOW : SW_HIDE);
}

void CWkeWebkitUI::DoEvent(TEventUI& event)
{
    if (event.Type == EVT_SETCURSOR)
    {
        ::SetCursor(::LoadCursorW(nullptr, IDC_ARROW));
        return;
    }
    CControlUI::DoEvent(event);
}

// Ignored until DoInit has created the window, and again once the window is gone.
void CWkeWebkitUI::LoadUrl(const wchar_t* pszUrl)
{
    if (m_pWnd)
        m_pWnd->Load(pszUrl);
}

void CWkeWebkitUI::OnLoadingFinish(const wchar_t* pszUrl, int nResult)
{
    // The address travels as a pointer in wParam, to be cast back to const wchar_t*, and the
    // result in lParam.
    if (m_pManager)
        m_pManager->SendNotify(this, L"urlloadingfinish", reinterpret_cast<WPARAM>(pszUrl), nResult);
}
