/*
 * Runs one window's control tree: it receives the window's messages, finds the control concerned
 * and sends it events, lays out and paints the tree, and owns the fonts, images, timers and option
 * groups the controls use. Init ties it to a window and enters it in a process-wide list, through
 * which the message loop finds the manager for a message. AttachDialog then supplies the tree.
 * Controls report back through SendNotify, which delivers to listeners at once or queues for a
 * posted message. Lookups of fonts, images and default attributes can continue in a parent
 * manager.
 */
#include "PaintManagerUI.h"
#include "CommonControls.h"
#include "ControlUI.h"
#include "LumoraLogPrint.h"
#include "TraceClock.h"
#include "RenderEngine.h"
#include "ResourceZip.h"
#include "LumoraLanguage.h"
#include <time.h>
#include <wchar.h>
#include <wctype.h>
#include <stdlib.h>

namespace LumoraCore {

HINSTANCE CPaintManagerUI::m_hInstance = NULL;
HINSTANCE CPaintManagerUI::m_hResourceInstance = NULL;
CStdString CPaintManagerUI::m_pStrResourcePath;
CStdString CPaintManagerUI::m_pStrResourceZip;
bool CPaintManagerUI::m_bCachedResourceZip = false;
HANDLE CPaintManagerUI::m_hResourceZip = NULL;
CStdString CPaintManagerUI::m_pStrResIndexFileName;
bool CPaintManagerUI::m_bYaHei = false;
short CPaintManagerUI::m_H = 180;
short CPaintManagerUI::m_S = 100;
short CPaintManagerUI::m_L = 100;
// Holds every manager between its Init and its destruction. Besides serving the message loop, the
// list is how SetHSL, ReloadSkin and ReapObjects reach the other windows.
CStdPtrArray CPaintManagerUI::m_aPreMessages;
CStdPtrArray CPaintManagerUI::m_aPlugins;
std::deque<TNotifyUITracer*> CPaintManagerUI::m_deqNotify;

namespace {
HPEN g_hUpdateRectPen = NULL;
// Upper bound of the notification trace; TraceNotify drops the oldest record when it is reached.
const size_t kMaxNotifyTrace = 1000;
const WCHAR kYaHei[] = L"\x5FAE\x8F6F\x96C5\x9ED1";  // 微软雅黑

// Builds the key mask that mouse messages carry in wParam, for messages that bring none. A
// negative GetKeyState means the key is down. Ctrl and Shift held together give 0x0008 | 0x0004 =
// 0x000C.
WORD LiveKeyState() {
    WORD w = 0;
    if (::GetKeyState(VK_CONTROL) < 0) w |= MK_CONTROL;
    if (::GetKeyState(VK_RBUTTON) < 0) w |= MK_RBUTTON;
    if (::GetKeyState(VK_LBUTTON) < 0) w |= MK_LBUTTON;
    if (::GetKeyState(VK_SHIFT) < 0) w |= MK_SHIFT;
    if (::GetKeyState(VK_MENU) < 0) w |= MK_ALT;
    return w;
}

bool IsJapaneseOrEnglish() {
    CStdString sLang = CLumoraLanguage::GetLanguage();
    return sLang.CompareNoCase(L"japanese") == 0 || sLang.CompareNoCase(L"english") == 0;
}

// The cache key of a picture: its name alone for a plain file image, else the
// name with everything that changes the loaded picture.
CStdString ImageKey(LPCWSTR bitmap, LPCWSTR type, DWORD mask, bool bGrey) {
    CStdString sKey(bitmap);
    // A plain file image is stored under its bare name, which is also the key used by the AddImage
    // overload that takes a finished bitmap. That is why GetImage with a name alone finds such
    // bitmaps.
    if ((type == NULL || *type == L'\0') && mask == 0 && !bGrey) return sKey;
    CStdString sTail;
    // The separator is a control character that Windows file names cannot contain, so
    // ImageNameOfKey can cut at the first one. For example "a.png" with no type, mask 0x00FF00FF
    // and no grey ends in an empty type, then 00FF00FF, then 0.
    sTail.SmallFormat(L"\x1F%s\x1F%08X\x1F%d", type ? type : L"", static_cast<unsigned>(mask), bGrey ? 1 : 0);
    sKey += sTail;
    return sKey;
}

CStdString ImageNameOfKey(LPCWSTR key) {
    CStdString s(key);
    int pos = s.Find(L'\x1F');
    return pos < 0 ? s : s.Left(pos);
}

// State carried through one tab-order search. pLast remembers the latest tab stop met, and
// bNextIsIt is raised once a forward search has passed the focused control.
struct FINDTABINFO {
    CControlUI* pFocus;
    CControlUI* pLast;
    bool bForward;
    bool bNextIsIt;
};

// State of one shortcut search; bPickNext stays raised after a match until a control that is not a
// label turns up.
struct FINDSHORTCUT {
    WCHAR ch;
    bool bPickNext;
};

// Frees every value of a name map with freeValue and leaves the map empty.
template <class FreeValue>
void EmptyMap(CStdStringPtrMap& map, FreeValue freeValue) {
    for (int i = 0; i < map.GetSize(); i++) {
        LPCWSTR key = map.GetAt(i);
        if (key) freeValue(map.Find(key));
    }
    // The values are freed by now, so this only drops the dangling entries. The size is the one
    // the constructor gives these maps.
    map.Resize(83);
}

// Offers a message to each filter in turn; true once one of them handled it.
bool FilterMessage(const CStdPtrArray& filters, UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lRes) {
    for (int i = 0; i < filters.GetSize(); i++) {
        bool bHandled = false;
        LRESULT lResult = static_cast<IMessageFilterUI*>(filters[i])->MessageHandler(uMsg, wParam, lParam, bHandled);
        if (bHandled) {
            // lRes is written only when a filter handled the message, so a refusing filter cannot
            // disturb the caller's result.
            lRes = lResult;
            return true;
        }
    }
    return false;
}
}  // namespace

CPaintManagerUI::CPaintManagerUI()
    : m_hWndPaint(NULL), m_hwndTooltip(NULL), m_hDcPaint(NULL), m_hDcOffscreen(NULL), m_hDcBackground(NULL),
      m_hbmpOffscreen(NULL), m_hbmpBackground(NULL), m_pRoot(NULL), m_pFocus(NULL), m_pEventHover(NULL),
      m_pEventClick(NULL), m_pEventKey(NULL), m_uTimerID(0x1000), m_bShowUpdateRect(false),
      m_bFirstLayout(true), m_bUpdateNeeded(false), m_bFocusNeeded(false), m_bOffscreenPaint(true),
      m_bAlphaBackground(false), m_bMouseTracking(false), m_bMouseCapture(false), m_bShadow(true),
      m_mNameHash(83), m_mOptionGroup(83), m_pParentResourcePM(NULL), m_dwDefaultDisabledColor(0xFFA7A6AA),
      m_dwDefaultFontColor(0xFF000000), m_dwDefaultLinkFontColor(0xFF0000FF),
      m_dwDefaultLinkHoverFontColor(0xFF1A992C), m_dwDefaultSelectedBkColor(0xFFBAE4FF), m_mImageHash(83),
      m_DefaultAttrHash(83), m_bUsedVirtualWnd(false), m_bUsedWaterRoutine(false), m_hDcBackCopy(NULL),
      m_hbmpBackCopy(NULL) {
    // A point outside the client area, so that no control counts as being under the mouse before
    // the first mouse message.
    m_ptLastMousePos = POINT{-1, -1};
    // Zero in the minimum or maximum size means no limit; WM_GETMINMAXINFO skips such values.
    m_szMinWindow = SIZE{0, 0};
    m_szMaxWindow = SIZE{0, 0};
    m_szInitWindowSize = SIZE{0, 0};
    m_rcSizeBox = RECT{0, 0, 0, 0};
    m_szRoundCorner = SIZE{0, 0};
    m_rcCaption = RECT{0, 0, 0, 0};
    memset(&m_ToolTip, 0, sizeof(m_ToolTip));

    LOGFONTW lf = {};
    ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof(LOGFONTW), &lf);
    lf.lfCharSet = DEFAULT_CHARSET;
    HFONT hDefaultFont = ::CreateFontIndirectW(&lf);
    m_DefaultFontInfo.hFont = hDefaultFont;
    m_DefaultFontInfo.sFontName = lf.lfFaceName;
    // A negative lfHeight asks for a character height, so -12 is recorded as size 12.
    m_DefaultFontInfo.iSize = -lf.lfHeight;
    m_DefaultFontInfo.bBold = lf.lfWeight >= FW_BOLD;
    m_DefaultFontInfo.bUnderline = lf.lfUnderline == TRUE;
    m_DefaultFontInfo.bItalic = lf.lfItalic == TRUE;
    // There is no device context yet to measure with. A zero tmHeight marks the font as
    // unmeasured, and MeasureFont fills it in on first use after Init.
    memset(&m_DefaultFontInfo.tm, 0, sizeof(m_DefaultFontInfo.tm));

    // The pen is shared by all managers and made by the first one.
    if (g_hUpdateRectPen == NULL) {
        g_hUpdateRectPen = ::CreatePen(PS_SOLID, 1, RGB(220, 0, 0));
        ::LoadLibraryW(L"msimg32.dll");
    }
}

CPaintManagerUI::~CPaintManagerUI() {
    for (int i = 0; i < m_aDelayedCleanup.GetSize(); i++) delete static_cast<CControlUI*>(m_aDelayedCleanup[i]);
    m_aDelayedCleanup.Empty();
    for (int i = 0; i < m_aAsyncNotify.GetSize(); i++) {
        TNotifyUI* p = static_cast<TNotifyUI*>(m_aAsyncNotify[i]);
        // A queued notification owns its pSender, which is the snapshot made by SendNotify and not
        // the live control.
        delete p->pSender;
        delete p;
    }
    m_aAsyncNotify.Empty();
    m_mNameHash.Resize(0);
    // The member is cleared before the tree is deleted, so code that runs during the deletion and
    // asks for the root gets NULL and not a half-destroyed tree. Options in the tree still call
    // RemoveOptionGroup from their destructors, so the groups are freed further down.
    CControlUI* pRoot = m_pRoot;
    m_pRoot = NULL;
    delete pRoot;
    m_pFocus = m_pEventHover = m_pEventClick = m_pEventKey = NULL;

    ::DeleteObject(m_DefaultFontInfo.hFont);
    RemoveAllFonts();
    RemoveAllImages();
    RemoveAllDefaultAttributeList();
    RemoveAllOptionGroups();
    RemoveAllTimers();

    if (m_hwndTooltip != NULL) ::DestroyWindow(m_hwndTooltip);
    // A bitmap cannot be deleted while it is selected into a device context, so each context goes
    // before its bitmap.
    if (m_hDcOffscreen != NULL) ::DeleteDC(m_hDcOffscreen);
    if (m_hDcBackground != NULL) ::DeleteDC(m_hDcBackground);
    if (m_hbmpOffscreen != NULL) ::DeleteObject(m_hbmpOffscreen);
    if (m_hbmpBackground != NULL) ::DeleteObject(m_hbmpBackground);
    if (m_hDcBackCopy != NULL) ::DeleteDC(m_hDcBackCopy);
    if (m_hbmpBackCopy != NULL) ::DeleteObject(m_hbmpBackCopy);
    if (m_hDcPaint != NULL) ::ReleaseDC(m_hWndPaint, m_hDcPaint);
    // Leaving the list keeps the message loop and the process-wide calls from reaching a dead
    // manager.
    m_aPreMessages.Remove(m_aPreMessages.Find(this));
}

void CPaintManagerUI::Init(HWND hWnd) {
    m_hWndPaint = hWnd;
    // This context is kept for the manager's whole life and released in the destructor. Font
    // measuring, the off-screen bitmaps and the final copy to the window all use it.
    m_hDcPaint = ::GetDC(hWnd);
    if (m_aPreMessages.Find(this) < 0) m_aPreMessages.Add(this);
}

// ---------------------------------------------------------------- window and geometry

void CPaintManagerUI::NeedUpdate() { m_bUpdateNeeded = true; }
void CPaintManagerUI::Invalidate(RECT& rcItem) {
    if (m_hWndPaint) ::InvalidateRect(m_hWndPaint, &rcItem, FALSE);
}
HDC CPaintManagerUI::GetPaintDC() const { return m_hDcPaint; }
HWND CPaintManagerUI::GetPaintWindow() const { return m_hWndPaint; }
HWND CPaintManagerUI::GetTooltipWindow() const { return m_hwndTooltip; }
POINT CPaintManagerUI::GetMousePos() const { return m_ptLastMousePos; }
SIZE CPaintManagerUI::GetClientSize() const {
    RECT rcClient = {};
    ::GetClientRect(m_hWndPaint, &rcClient);
    return SIZE{rcClient.right - rcClient.left, rcClient.bottom - rcClient.top};
}
SIZE CPaintManagerUI::GetInitSize() { return m_szInitWindowSize; }
void CPaintManagerUI::SetInitSize(int cx, int cy) {
    m_szInitWindowSize.cx = cx;
    m_szInitWindowSize.cy = cy;
    // Once a tree is attached the call only records the size; the window itself is resized only
    // before that.
    if (m_pRoot == NULL && m_hWndPaint != NULL)
        ::SetWindowPos(m_hWndPaint, NULL, 0, 0, cx, cy, SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
}
void CPaintManagerUI::SetSize(int cx, int cy) {
    if (m_hWndPaint) ::SetWindowPos(m_hWndPaint, NULL, 0, 0, cx, cy, SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
}
RECT& CPaintManagerUI::GetSizeBox() { return m_rcSizeBox; }
void CPaintManagerUI::SetSizeBox(RECT& rcSizeBox) { m_rcSizeBox = rcSizeBox; }
RECT& CPaintManagerUI::GetCaptionRect() { return m_rcCaption; }
void CPaintManagerUI::SetCaptionRect(RECT& rcCaption) { m_rcCaption = rcCaption; }
SIZE CPaintManagerUI::GetRoundCorner() const { return m_szRoundCorner; }
void CPaintManagerUI::SetRoundCorner(int cx, int cy) {
    m_szRoundCorner.cx = cx;
    m_szRoundCorner.cy = cy;
}
SIZE CPaintManagerUI::GetMinInfo() const { return m_szMinWindow; }
void CPaintManagerUI::SetMinInfo(int cx, int cy) {
    // A negative value in either direction rejects the whole call and leaves both limits as they
    // were.
    if (cx < 0 || cy < 0) return;
    m_szMinWindow.cx = cx;
    m_szMinWindow.cy = cy;
}
SIZE CPaintManagerUI::GetMaxInfo() const { return m_szMaxWindow; }
void CPaintManagerUI::SetMaxInfo(int cx, int cy) {
    if (cx < 0 || cy < 0) return;
    m_szMaxWindow.cx = cx;
    m_szMaxWindow.cy = cy;
}

void CPaintManagerUI::SetTransparent(int nOpacity) {
    if (m_hWndPaint == NULL) return;
    typedef BOOL(__stdcall * PFUNCSETLAYEREDWINDOWATTR)(HWND, COLORREF, BYTE, DWORD);
    HMODULE hUser32 = ::GetModuleHandleW(L"User32.dll");
    if (!hUser32) return;
    // The function is looked up at run time, and without it the call does nothing.
    PFUNCSETLAYEREDWINDOWATTR fSetLayeredWindowAttributes = reinterpret_cast<PFUNCSETLAYEREDWINDOWATTR>(
        reinterpret_cast<void*>(::GetProcAddress(hUser32, "SetLayeredWindowAttributes")));
    if (fSetLayeredWindowAttributes == NULL) return;
    DWORD dwStyle = ::GetWindowLongW(m_hWndPaint, GWL_EXSTYLE);
    DWORD dwNewStyle = dwStyle;
    // Values 0 to 254 make the window layered. Any other value, such as 255 for fully opaque,
    // takes the layered style off.
    if (nOpacity >= 0 && nOpacity < 255) dwNewStyle |= WS_EX_LAYERED;
    else dwNewStyle &= ~WS_EX_LAYERED;
    if (dwStyle != dwNewStyle) ::SetWindowLongW(m_hWndPaint, GWL_EXSTYLE, dwNewStyle);
    fSetLayeredWindowAttributes(m_hWndPaint, 0, static_cast<BYTE>(nOpacity), LWA_ALPHA);
}

void CPaintManagerUI::SetBackgroundTransparent(bool bTrans) { m_bAlphaBackground = bTrans; }
bool CPaintManagerUI::IsShowUpdateRect() const { return m_bShowUpdateRect; }
void CPaintManagerUI::SetShowUpdateRect(bool show) { m_bShowUpdateRect = show; }
bool CPaintManagerUI::IsShadow() const { return m_bShadow; }
void CPaintManagerUI::SetShadow(bool bShadow) { m_bShadow = bShadow; }
void CPaintManagerUI::UsedWaterRoutine(bool bUsed) { m_bUsedWaterRoutine = bUsed; }
bool CPaintManagerUI::IsUsedWaterRoutine() const { return m_bUsedWaterRoutine; }
void CPaintManagerUI::UsedVirtualWnd(bool bUsed) { m_bUsedVirtualWnd = bUsed; }

// ---------------------------------------------------------------- process-wide settings

HINSTANCE CPaintManagerUI::GetInstance() { return m_hInstance; }
CStdString CPaintManagerUI::GetInstancePath() {
    if (m_hInstance == NULL) return CStdString();
    WCHAR szModule[MAX_PATH + 1] = {0};
    ::GetModuleFileNameW(m_hInstance, szModule, MAX_PATH);
    CStdString sInstancePath = szModule;
    int pos = sInstancePath.ReverseFind(L'\\');
    if (pos >= 0) sInstancePath = sInstancePath.Left(pos + 1);
    return sInstancePath;
}
CStdString CPaintManagerUI::GetCurrentPath() {
    WCHAR szPath[MAX_PATH] = {0};
    ::GetCurrentDirectoryW(MAX_PATH, szPath);
    return CStdString(szPath);
}
HINSTANCE CPaintManagerUI::GetResourceDll() { return m_hResourceInstance ? m_hResourceInstance : m_hInstance; }
const CStdString& CPaintManagerUI::GetResourcePath() { return m_pStrResourcePath; }
const CStdString& CPaintManagerUI::GetResourceZip() { return m_pStrResourceZip; }
bool CPaintManagerUI::IsCachedResourceZip() { return m_bCachedResourceZip; }
HANDLE CPaintManagerUI::GetResourceZipHandle() { return m_hResourceZip; }
void CPaintManagerUI::SetInstance(HINSTANCE hInst) { m_hInstance = hInst; }
void CPaintManagerUI::SetCurrentPath(LPCWSTR pStrPath) { ::SetCurrentDirectoryW(pStrPath); }
void CPaintManagerUI::SetResourceDll(HINSTANCE hInst) { m_hResourceInstance = hInst; }

void CPaintManagerUI::SetResourcePath(LPCWSTR pStrPath) {
    m_pStrResourcePath = pStrPath;
    if (m_pStrResourcePath.IsEmpty()) return;
    WCHAR cEnd = m_pStrResourcePath.GetAt(m_pStrResourcePath.GetLength() - 1);
    // Later code joins file names straight onto this path, so it has to end in a separator.
    if (cEnd != L'\\' && cEnd != L'/') m_pStrResourcePath += L'\\';
}

void CPaintManagerUI::SetResourceZip(LPCWSTR pStrPath, bool bCachedResourceZip) {
    // Repeating the current setting returns early and keeps the open archive. NULL is compared as
    // an empty name.
    if (m_pStrResourceZip == (pStrPath ? pStrPath : L"") && m_bCachedResourceZip == bCachedResourceZip) return;
    if (m_bCachedResourceZip && m_hResourceZip != NULL) {
        CResourceZip::Close(m_hResourceZip);
        m_hResourceZip = NULL;
    }
    m_pStrResourceZip = pStrPath;
    m_bCachedResourceZip = bCachedResourceZip;
    if (m_bCachedResourceZip && !m_pStrResourceZip.IsEmpty()) {
        // The resource path is read at this moment, so SetResourcePath must be called before a
        // cached archive is set.
        CStdString sFile = GetResourcePath() + GetResourceZip();
        m_hResourceZip = CResourceZip::OpenFile(sFile);
    }
}

void CPaintManagerUI::SetResourceZip(LPVOID pVoid, unsigned int len) {
    // The name "membuffer" marks an archive read from memory. While it is set, further calls are
    // ignored, even with another buffer; setting an archive by file name ends that state.
    if (m_pStrResourceZip == L"membuffer") return;
    if (m_bCachedResourceZip && m_hResourceZip != NULL) {
        CResourceZip::Close(m_hResourceZip);
        m_hResourceZip = NULL;
    }
    m_pStrResourceZip = L"membuffer";
    m_bCachedResourceZip = true;
    if (pVoid && len) m_hResourceZip = CResourceZip::OpenMemory(pVoid, len);
}

void CPaintManagerUI::SetResourceIndexFileName(LPCWSTR pstrName) { m_pStrResIndexFileName = pstrName; }
const CStdString& CPaintManagerUI::GetResourceIndexFileName() { return m_pStrResIndexFileName; }
void CPaintManagerUI::SetYaHei(bool bYaHei) { m_bYaHei = bYaHei; }
bool CPaintManagerUI::IsYaHei() { return m_bYaHei; }

void CPaintManagerUI::GetHSL(short* H, short* S, short* L) {
    if (H) *H = m_H;
    if (S) *S = m_S;
    if (L) *L = m_L;
}

void CPaintManagerUI::SetHSL(bool, short H, short S, short L) {
    if (m_H == H && m_S == S && m_L == L) return;
    // Hue is held to 0..360, the other two to 0..200; a hue of 400 becomes 360 and -5 becomes 0.
    m_H = H < 0 ? 0 : (H > 360 ? 360 : H);
    m_S = S < 0 ? 0 : (S > 200 ? 200 : S);
    m_L = L < 0 ? 0 : (L > 200 ? 200 : L);
    // The values are shared by the whole process, so every window that has a tree is redrawn.
    for (int i = 0; i < m_aPreMessages.GetSize(); i++) {
        CPaintManagerUI* pManager = static_cast<CPaintManagerUI*>(m_aPreMessages[i]);
        if (pManager != NULL && pManager->GetRoot() != NULL) pManager->GetRoot()->Invalidate();
    }
}

void CPaintManagerUI::ReloadSkin() {
    for (int i = 0; i < m_aPreMessages.GetSize(); i++)
        static_cast<CPaintManagerUI*>(m_aPreMessages[i])->ReloadAllImages();
}

bool CPaintManagerUI::LoadPlugin(LPCWSTR pstrModuleName) {
    if (!pstrModuleName) return false;
    HMODULE hModule = ::LoadLibraryW(pstrModuleName);
    if (hModule == NULL) return false;
    LPCREATECONTROL lpCreateControl =
        reinterpret_cast<LPCREATECONTROL>(reinterpret_cast<void*>(::GetProcAddress(hModule, "CreateControl")));
    if (lpCreateControl == NULL) return false;
    // Loading the same plugin again counts as success without a second entry.
    if (m_aPlugins.Find(reinterpret_cast<LPVOID>(lpCreateControl)) >= 0) return true;
    // The module is left loaded because the stored function pointer lies inside it.
    m_aPlugins.Add(reinterpret_cast<LPVOID>(lpCreateControl));
    return true;
}

CStdPtrArray* CPaintManagerUI::GetPlugins() { return &m_aPlugins; }

void CPaintManagerUI::Term() {
    if (m_bCachedResourceZip && m_hResourceZip != NULL) {
        CResourceZip::Close(m_hResourceZip);
        m_hResourceZip = NULL;
    }
}

// ---------------------------------------------------------------- parent resources, colours

bool CPaintManagerUI::UseParentResource(CPaintManagerUI* pm) {
    if (pm == NULL) {
        m_pParentResourcePM = NULL;
        return true;
    }
    if (pm == this) return false;
    // Refuses a parent whose own chain already leads back here. If A uses B as parent, B may not
    // take A: the loops that climb the parents for fonts, images and attributes would never end.
    for (CPaintManagerUI* p = pm->GetParentResource(); p; p = p->GetParentResource())
        if (p == this) return false;
    m_pParentResourcePM = pm;
    return true;
}
CPaintManagerUI* CPaintManagerUI::GetParentResource() const { return m_pParentResourcePM; }
// Follows the parents to the last one. The default colours and the default font are read from
// there, so a child window takes its look from the top manager.
CPaintManagerUI* CPaintManagerUI::GetTopResource() const {
    const CPaintManagerUI* p = this;
    while (p->m_pParentResourcePM) p = p->m_pParentResourcePM;
    return const_cast<CPaintManagerUI*>(p);
}

// The getters of the default colours read the top manager while the setters write to this one. A
// colour set on a manager that has a parent therefore shows only after the parent is removed.
DWORD CPaintManagerUI::GetDefaultDisabledColor() const { return GetTopResource()->m_dwDefaultDisabledColor; }
void CPaintManagerUI::SetDefaultDisabledColor(DWORD dwColor) { m_dwDefaultDisabledColor = dwColor; }
DWORD CPaintManagerUI::GetDefaultFontColor() const { return GetTopResource()->m_dwDefaultFontColor; }
void CPaintManagerUI::SetDefaultFontColor(DWORD dwColor) { m_dwDefaultFontColor = dwColor; }
DWORD CPaintManagerUI::GetDefaultLinkFontColor() const { return GetTopResource()->m_dwDefaultLinkFontColor; }
void CPaintManagerUI::SetDefaultLinkFontColor(DWORD dwColor) { m_dwDefaultLinkFontColor = dwColor; }
DWORD CPaintManagerUI::GetDefaultLinkHoverFontColor() const {
    return GetTopResource()->m_dwDefaultLinkHoverFontColor;
}
void CPaintManagerUI::SetDefaultLinkHoverFontColor(DWORD dwColor) { m_dwDefaultLinkHoverFontColor = dwColor; }
DWORD CPaintManagerUI::GetDefaultSelectedBkColor() const { return GetTopResource()->m_dwDefaultSelectedBkColor; }
void CPaintManagerUI::SetDefaultSelectedBkColor(DWORD dwColor) { m_dwDefaultSelectedBkColor = dwColor; }

// ---------------------------------------------------------------- fonts

void CPaintManagerUI::MeasureFont(TFontInfo* pFontInfo) {
    // A height other than 0 means the font was measured before. Without a device context, that is
    // before Init, the font stays unmeasured and a later call tries again.
    if (!pFontInfo || pFontInfo->tm.tmHeight != 0 || m_hDcPaint == NULL) return;
    // The context is shared with other drawing, so the previous font has to be put back after
    // measuring.
    HFONT hOldFont = static_cast<HFONT>(::SelectObject(m_hDcPaint, pFontInfo->hFont));
    ::GetTextMetricsW(m_hDcPaint, &pFontInfo->tm);
    ::SelectObject(m_hDcPaint, hOldFont);
}

// nSize is a reference because the size may change here: in Japanese or English, 14 becomes 12.
// Callers store the changed value with the font, and the searches by name apply the same reduction
// before they compare.
HFONT CPaintManagerUI::CreateLumoraFont(LPCWSTR pStrFontName, int& nSize, bool bBold, bool bUnderline,
                                        bool bItalic) {
    if (IsJapaneseOrEnglish()) nSize -= 2;
    LOGFONTW lf = {};
    ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof(LOGFONTW), &lf);
    // The YaHei face is taken only if SetYaHei allowed it; otherwise that name, like NULL, leaves
    // the system's default GUI face in place.
    if (pStrFontName && !(!m_bYaHei && wcscmp(pStrFontName, kYaHei) == 0))
        wcsncpy(lf.lfFaceName, pStrFontName, LF_FACESIZE - 1);
    lf.lfFaceName[LF_FACESIZE - 1] = L'\0';
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfOutPrecision = OUT_STRING_PRECIS;
    lf.lfQuality = CLEARTYPE_QUALITY;
    lf.lfHeight = -nSize;
    if (bBold) lf.lfWeight += FW_BOLD;
    lf.lfUnderline = bUnderline ? TRUE : FALSE;
    lf.lfItalic = bItalic ? TRUE : FALSE;
    return ::CreateFontIndirectW(&lf);
}

TFontInfo* CPaintManagerUI::GetDefaultFontInfo() {
    CPaintManagerUI* pTop = GetTopResource();
    // The top manager's font is measured with the top manager's own device context.
    if (pTop != this) return pTop->GetDefaultFontInfo();
    MeasureFont(&m_DefaultFontInfo);
    return &m_DefaultFontInfo;
}

void CPaintManagerUI::SetDefaultFont(LPCWSTR pStrFontName, int nSize, bool bBold, bool bUnderline, bool bItalic) {
    HFONT hFont = CreateLumoraFont(pStrFontName, nSize, bBold, bUnderline, bItalic);
    // The new font is created before the old one is given up, so a failure leaves the current
    // default in use.
    if (hFont == NULL) return;
    ::DeleteObject(m_DefaultFontInfo.hFont);
    m_DefaultFontInfo.hFont = hFont;
    m_DefaultFontInfo.sFontName = pStrFontName;
    m_DefaultFontInfo.iSize = nSize;
    m_DefaultFontInfo.bBold = bBold;
    m_DefaultFontInfo.bUnderline = bUnderline;
    m_DefaultFontInfo.bItalic = bItalic;
    // Clearing the metrics makes MeasureFont run again; otherwise the old font's height would be
    // kept for the new one.
    memset(&m_DefaultFontInfo.tm, 0, sizeof(m_DefaultFontInfo.tm));
    MeasureFont(&m_DefaultFontInfo);
}

DWORD CPaintManagerUI::GetCustomFontCount() const { return m_aCustomFonts.GetSize(); }

HFONT CPaintManagerUI::AddFont(LPCWSTR pStrFontName, int nSize, bool bBold, bool bUnderline, bool bItalic) {
    return AddFontAt(m_aCustomFonts.GetSize(), pStrFontName, nSize, bBold, bUnderline, bItalic);
}

// Inserts at a position, so fonts from there on move up by one and indexes that controls hold for
// them now mean another font.
HFONT CPaintManagerUI::AddFontAt(int index, LPCWSTR pStrFontName, int nSize, bool bBold, bool bUnderline,
                                 bool bItalic) {
    HFONT hFont = CreateLumoraFont(pStrFontName, nSize, bBold, bUnderline, bItalic);
    if (hFont == NULL) return NULL;
    TFontInfo* pFontInfo = new TFontInfo;
    pFontInfo->hFont = hFont;
    pFontInfo->sFontName = pStrFontName;
    pFontInfo->iSize = nSize;
    pFontInfo->bBold = bBold;
    pFontInfo->bUnderline = bUnderline;
    pFontInfo->bItalic = bItalic;
    memset(&pFontInfo->tm, 0, sizeof(pFontInfo->tm));
    MeasureFont(pFontInfo);
    // The list did not take the record, so both the font and the record are released here.
    if (!m_aCustomFonts.InsertAt(index, pFontInfo)) {
        ::DeleteObject(hFont);
        delete pFontInfo;
        return NULL;
    }
    return hFont;
}

// Uses the nearest manager on the parent chain that has any fonts of its own. An index out of
// range there gives the default font; managers further up are not tried with it.
HFONT CPaintManagerUI::GetFont(int index) {
    CPaintManagerUI* pm = this;
    while (pm && pm->m_aCustomFonts.IsEmpty()) pm = pm->m_pParentResourcePM;
    if (pm && index >= 0 && index < pm->m_aCustomFonts.GetSize())
        return static_cast<TFontInfo*>(pm->m_aCustomFonts[index])->hFont;
    return GetDefaultFontInfo()->hFont;
}

HFONT CPaintManagerUI::GetFont(LPCWSTR pStrFontName, int nSize, bool bBold, bool bUnderline, bool bItalic) {
    // Stored sizes were already reduced when the font was made, so the wanted size is reduced too.
    // A font added as 14 in English is stored as 12 and is found by asking for 14.
    if (IsJapaneseOrEnglish()) nSize -= 2;
    for (CPaintManagerUI* pm = this; pm; pm = pm->m_pParentResourcePM) {
        for (int it = 0; it < pm->m_aCustomFonts.GetSize(); it++) {
            TFontInfo* p = static_cast<TFontInfo*>(pm->m_aCustomFonts[it]);
            if (p->sFontName == pStrFontName && p->iSize == nSize && p->bBold == bBold &&
                p->bUnderline == bUnderline && p->bItalic == bItalic)
                return p->hFont;
        }
    }
    return NULL;
}

// Searches this manager alone, since an index has meaning only within one list. FindFont is the
// one that climbs the parents.
int CPaintManagerUI::GetFontIndex(HFONT hFont) {
    for (int it = 0; it < m_aCustomFonts.GetSize(); it++)
        if (static_cast<TFontInfo*>(m_aCustomFonts[it])->hFont == hFont) return it;
    return -1;
}

int CPaintManagerUI::GetFontIndex(LPCWSTR pStrFontName, int nSize, bool bBold, bool bUnderline, bool bItalic) {
    if (IsJapaneseOrEnglish()) nSize -= 2;
    for (int it = 0; it < m_aCustomFonts.GetSize(); it++) {
        TFontInfo* p = static_cast<TFontInfo*>(m_aCustomFonts[it]);
        if (p->sFontName == pStrFontName && p->iSize == nSize && p->bBold == bBold &&
            p->bUnderline == bUnderline && p->bItalic == bItalic)
            return it;
    }
    return -1;
}

bool CPaintManagerUI::FindFont(HFONT hFont) {
    for (CPaintManagerUI* pm = this; pm; pm = pm->m_pParentResourcePM)
        if (pm->GetFontIndex(hFont) >= 0) return true;
    return false;
}

bool CPaintManagerUI::FindFont(LPCWSTR pStrFontName, int nSize, bool bBold, bool bUnderline, bool bItalic) {
    return GetFont(pStrFontName, nSize, bBold, bUnderline, bItalic) != NULL;
}

bool CPaintManagerUI::RemoveFont(HFONT hFont) {
    int index = GetFontIndex(hFont);
    if (index < 0) return false;
    return RemoveFontAt(index);
}

// Deletes the font object, so any HFONT handed out for it becomes invalid, and the indexes of
// later fonts drop by one.
bool CPaintManagerUI::RemoveFontAt(int index) {
    if (index < 0 || index >= m_aCustomFonts.GetSize()) return false;
    TFontInfo* p = static_cast<TFontInfo*>(m_aCustomFonts[index]);
    ::DeleteObject(p->hFont);
    delete p;
    return m_aCustomFonts.Remove(index);
}

void CPaintManagerUI::RemoveAllFonts() {
    for (int it = 0; it < m_aCustomFonts.GetSize(); it++) {
        TFontInfo* p = static_cast<TFontInfo*>(m_aCustomFonts[it]);
        ::DeleteObject(p->hFont);
        delete p;
    }
    m_aCustomFonts.Empty();
}

TFontInfo* CPaintManagerUI::GetFontInfo(int index) {
    // The same font GetFont gives: a manager without fonts of its own draws
    // with its parent's, as its native edit fields do.
    CPaintManagerUI* pm = this;
    while (pm && pm->m_aCustomFonts.IsEmpty()) pm = pm->m_pParentResourcePM;
    // A bad index gives the default font, so the caller gets a font record in this case too.
    if (pm == NULL || index < 0 || index >= pm->m_aCustomFonts.GetSize()) return GetDefaultFontInfo();
    TFontInfo* p = static_cast<TFontInfo*>(pm->m_aCustomFonts[index]);
    // The owning manager measures the font, since this one may not have a device context yet.
    pm->MeasureFont(p);
    return p;
}

TFontInfo* CPaintManagerUI::GetFontInfo(HFONT hFont) {
    for (CPaintManagerUI* pm = this; pm; pm = pm->m_pParentResourcePM) {
        for (int it = 0; it < pm->m_aCustomFonts.GetSize(); it++) {
            TFontInfo* p = static_cast<TFontInfo*>(pm->m_aCustomFonts[it]);
            if (p->hFont == hFont) {
                pm->MeasureFont(p);
                return p;
            }
        }
    }
    // An unknown handle gets the top manager's default font in place of NULL.
    return GetTopResource()->GetDefaultFontInfo();
}

// ---------------------------------------------------------------- images

const TImageInfo* CPaintManagerUI::GetImage(LPCWSTR bitmap) { return GetImage(bitmap, NULL, 0, false); }

const TImageInfo* CPaintManagerUI::GetImage(LPCWSTR bitmap, LPCWSTR type, DWORD mask, bool bGrey) {
    if (!bitmap) return NULL;
    CStdString sKey = ImageKey(bitmap, type, mask, bGrey);
    // The nearest manager wins, so a child window can replace a parent's picture by loading its
    // own under the same key. The returned record belongs to the cache.
    for (CPaintManagerUI* pm = this; pm; pm = pm->m_pParentResourcePM) {
        TImageInfo* data = static_cast<TImageInfo*>(pm->m_mImageHash.Find(sKey));
        if (data) return data;
    }
    return NULL;
}

const TImageInfo* CPaintManagerUI::GetImageEx(LPCWSTR bitmap, LPCWSTR type, DWORD mask, bool bGrey) {
    const TImageInfo* data = GetImage(bitmap, type, mask, bGrey);
    // A picture missing along the whole parent chain is loaded into this manager's cache, not the
    // parent's.
    if (!data) data = AddImage(bitmap, type, mask, bGrey);
    return data;
}

// Loads a picture and stores it in this manager's cache. Without a type the name is a file. With a
// type it is a resource: either a number or a name looked up in the resource index. An empty name,
// a failed load or a failed insert gives NULL.
const TImageInfo* CPaintManagerUI::AddImage(LPCWSTR bitmap, LPCWSTR type, DWORD mask, bool bGrey) {
    if (!bitmap || !*bitmap) return NULL;
    TImageInfo* data = NULL;
    if (type != NULL && *type != L'\0') {
        // Only the first character is tested, and the leading digits become the resource id: "101"
        // loads resource 101.
        if (iswdigit(*bitmap)) {
            UINT id = static_cast<UINT>(wcstol(bitmap, NULL, 10));
            data = CRenderEngine::LoadImageW(STRINGorID(id), type, mask, bGrey);
        } else {
            // A full path names the index itself: programs that do not sit in
            // the product's folder (test programs) read the product's index.
            const bool bFullPath = m_pStrResIndexFileName.GetLength() > 2 &&
                                   (m_pStrResIndexFileName[1] == L':' || m_pStrResIndexFileName[0] == L'\\');
            CStdString sIndex = bFullPath ? m_pStrResIndexFileName
                                          : GetInstancePath() + L"res\\" + m_pStrResIndexFileName;
            // An id of 0 means that the index has no entry for the name; the name is then loaded
            // as a file.
            UINT id = ::GetPrivateProfileIntW(L"RESOURCEID", bitmap, 0, sIndex);
            if (id != 0) {
                data = CRenderEngine::LoadImageW(STRINGorID(id), type, mask, bGrey);
                // A listed resource that fails to load gets a second chance as a file of the same
                // name.
                if (!data) data = CRenderEngine::LoadImageW(STRINGorID(bitmap), NULL, mask, bGrey);
            } else {
                data = CRenderEngine::LoadImageW(STRINGorID(bitmap), NULL, mask, bGrey);
            }
        }
    } else {
        data = CRenderEngine::LoadImageW(STRINGorID(bitmap), NULL, mask, bGrey);
    }
    if (!data) return NULL;
    // The type, mask and grey flag are kept in the record because ReloadAllImages needs them to
    // load the same picture again.
    if (type != NULL) data->sResType = type;
    data->dwMask = mask;
    data->bGrey = bGrey;
    // The cache owns the picture from here on. If the key cannot be inserted, the picture is freed
    // at once.
    if (!m_mImageHash.Insert(ImageKey(bitmap, type, mask, bGrey), data)) {
        CRenderEngine::FreeImage(data);
        return NULL;
    }
    return data;
}

const TImageInfo* CPaintManagerUI::AddImage(LPCWSTR bitmap, HBITMAP hBitmap, int iWidth, int iHeight,
                                            bool bAlpha) {
    // Takes over a finished bitmap, but only on success; until then it stays with the caller.
    if (!bitmap || hBitmap == NULL || iWidth <= 0 || iHeight <= 0) return NULL;
    TImageInfo* data = new TImageInfo;
    data->hBitmap = hBitmap;
    data->nX = iWidth;
    data->nY = iHeight;
    data->alphaChannel = bAlpha;
    data->dwMask = 0;
    data->bGrey = false;
    if (!m_mImageHash.Insert(bitmap, data)) {
        delete data;  // the caller keeps its bitmap
        return NULL;
    }
    return data;
}

// Removes every variant of the picture, whatever its type, mask or grey flag, from the nearest
// manager that has one. Managers further up keep theirs, so the name may still be found there
// afterwards.
bool CPaintManagerUI::RemoveImage(LPCWSTR bitmap) {
    if (!bitmap) return false;
    for (CPaintManagerUI* pm = this; pm; pm = pm->m_pParentResourcePM) {
        bool bRemoved = false;
        // Runs backwards so that removing an entry does not shift the ones still to be visited.
        for (int i = pm->m_mImageHash.GetSize() - 1; i >= 0; i--) {
            LPCWSTR key = pm->m_mImageHash.GetAt(i);
            if (!key || ImageNameOfKey(key) != bitmap) continue;
            // The key text may live in the entry being removed, so a copy is used for both calls.
            CStdString sKey(key);
            CRenderEngine::FreeImage(static_cast<TImageInfo*>(pm->m_mImageHash.Find(sKey)));
            pm->m_mImageHash.Remove(sKey);
            bRemoved = true;
        }
        if (bRemoved) return true;
    }
    return false;
}

void CPaintManagerUI::RemoveAllImages() {
    EmptyMap(m_mImageHash, [](LPVOID p) { CRenderEngine::FreeImage(static_cast<TImageInfo*>(p)); });
}

// Loads the pictures again but keeps their records, replacing only what is inside. Pointers
// returned earlier by GetImage thus stay valid and show the new picture.
void CPaintManagerUI::ReloadAllImages() {
    bool bRedraw = false;
    for (int i = 0; i < m_mImageHash.GetSize(); i++) {
        LPCWSTR key = m_mImageHash.GetAt(i);
        if (!key) continue;
        TImageInfo* data = static_cast<TImageInfo*>(m_mImageHash.Find(key));
        if (!data) continue;
        CStdString sName = ImageNameOfKey(key);
        TImageInfo* pNew = NULL;
        // No stored type means a file. Resources are reloaded only if they were named by number;
        // those found by name through the index keep their current picture.
        if (data->sResType.IsEmpty()) {
            pNew = CRenderEngine::LoadImageW(STRINGorID(sName.GetData()), NULL, data->dwMask, data->bGrey);
        } else if (iswdigit(sName[0])) {
            pNew = CRenderEngine::LoadImageW(STRINGorID(static_cast<UINT>(wcstol(sName, NULL, 10))),
                                             data->sResType, data->dwMask, data->bGrey);
        }
        // A picture that cannot be loaded again keeps its old bitmap.
        if (!pNew) continue;
        if (data->hBitmap) ::DeleteObject(data->hBitmap);
        data->hBitmap = pNew->hBitmap;
        data->nX = pNew->nX;
        data->nY = pNew->nY;
        data->alphaChannel = pNew->alphaChannel;
        // The bitmap has moved into the old record; clearing it here keeps FreeImage from deleting
        // it along with the temporary one.
        pNew->hBitmap = NULL;
        CRenderEngine::FreeImage(pNew);
        bRedraw = true;
    }
    if (bRedraw && m_pRoot) m_pRoot->Invalidate();
}

// ---------------------------------------------------------------- default attribute lists

void CPaintManagerUI::AddDefaultAttributeList(LPCWSTR pStrControlName, LPCWSTR pStrControlAttrList) {
    if (!pStrControlName) return;
    // The first list given for a control name stays. To change it, it has to be removed first.
    if (m_DefaultAttrHash.Find(pStrControlName)) return;
    CStdString* pDefaultAttr = new CStdString(pStrControlAttrList);
    if (!m_DefaultAttrHash.Insert(pStrControlName, pDefaultAttr)) delete pDefaultAttr;
}

// The nearest manager's list wins over a parent's. The text belongs to the stored list and ends
// with it.
LPCWSTR CPaintManagerUI::GetDefaultAttributeList(LPCWSTR pStrControlName) const {
    for (const CPaintManagerUI* pm = this; pm; pm = pm->m_pParentResourcePM) {
        CStdString* p = static_cast<CStdString*>(pm->m_DefaultAttrHash.Find(pStrControlName));
        if (p) return p->GetData();
    }
    return NULL;
}

bool CPaintManagerUI::RemoveDefaultAttributeList(LPCWSTR pStrControlName) {
    CStdString* p = static_cast<CStdString*>(m_DefaultAttrHash.Find(pStrControlName));
    if (!p) return false;
    delete p;
    return m_DefaultAttrHash.Remove(pStrControlName);
}

const CStdStringPtrMap& CPaintManagerUI::GetDefaultAttribultes() const { return m_DefaultAttrHash; }

void CPaintManagerUI::RemoveAllDefaultAttributeList() {
    EmptyMap(m_DefaultAttrHash, [](LPVOID p) { delete static_cast<CStdString*>(p); });
}

// ---------------------------------------------------------------- control tree

CControlUI* CPaintManagerUI::GetRoot() const { return m_pRoot; }

bool CPaintManagerUI::AttachDialog(CControlUI* pControl) {
    // These pointers may refer to the outgoing tree, so they are dropped before it is handed over
    // for deletion.
    m_pEventKey = m_pEventHover = m_pEventClick = NULL;
    if (m_pRoot != NULL) {
        m_aPostPaintControls.Empty();
        // The old tree is not deleted on the spot: a handler of one of its own controls may be
        // what called here and is still running.
        AddDelayedCleanup(m_pRoot);
    }
    m_pRoot = pControl;
    m_bUpdateNeeded = true;
    // The new tree gets its own "windowinit" after its first layout.
    m_bFirstLayout = true;
    if (pControl == NULL) return false;
    return InitControls(pControl);
}

bool CPaintManagerUI::InitControls(CControlUI* pControl, CControlUI* pParent) {
    if (pControl == NULL) return false;
    // Initialising with true is also what makes options register with their group.
    pControl->SetManager(this, pParent != NULL ? pParent : pControl->GetParent(), true);
    // The callback returns NULL for every control, so the search visits the whole tree and enters
    // each named control in the name table.
    pControl->FindControl(__FindControlFromNameHash, this, FIND_ALL);
    return true;
}

// Removes every reference to a control that is going away: the event targets, focus, timers, name
// entry and queued notifications. A pointer left behind would be used by the next message.
void CPaintManagerUI::ReapObjects(CControlUI* pControl) {
    if (pControl == m_pEventKey) m_pEventKey = NULL;
    if (pControl == m_pEventHover) m_pEventHover = NULL;
    if (pControl == m_pEventClick) m_pEventClick = NULL;
    if (pControl == m_pFocus) m_pFocus = NULL;
    KillTimer(pControl);
    const CStdString& sName = pControl->GetName();
    // The entry is removed only if it points to this control; another control using the same name
    // keeps its entry.
    if (!sName.IsEmpty() && pControl == FindControl(sName)) m_mNameHash.Remove(sName);
    for (int i = m_aAsyncNotify.GetSize() - 1; i >= 0; i--) {
        TNotifyUI* pMsg = static_cast<TNotifyUI*>(m_aAsyncNotify[i]);
        if (pMsg->pOrigSender == pControl) {
            delete pMsg->pSender;
            delete pMsg;
            m_aAsyncNotify.Remove(i);
        }
    }
    // A notification handed on to another window (a menu's choice) outlives its
    // sender there: the receiver reads the snapshot only.
    for (int m = 0; m < m_aPreMessages.GetSize(); m++) {
        CPaintManagerUI* pOther = static_cast<CPaintManagerUI*>(m_aPreMessages[m]);
        if (pOther == this) continue;
        for (int i = 0; i < pOther->m_aAsyncNotify.GetSize(); i++) {
            TNotifyUI* pMsg = static_cast<TNotifyUI*>(pOther->m_aAsyncNotify[i]);
            // Only the pointer to the live control is cleared; the message itself is still
            // delivered, and delivery tests this pointer before using it.
            if (pMsg->pOrigSender == pControl) pMsg->pOrigSender = NULL;
        }
    }
}

void CPaintManagerUI::AddDelayedCleanup(CControlUI* pControl) {
    // The control is cut from its parent but keeps this manager until it is deleted.
    pControl->SetManager(this, NULL, false);
    m_aDelayedCleanup.Add(pControl);
    // The deletion happens when the posted message is processed, after the handlers now on the
    // stack have returned. Without a window the control waits for the destructor.
    if (m_hWndPaint) ::PostMessageW(m_hWndPaint, WMU_DELAYED_CLEANUP, 0, 0L);
}

bool CPaintManagerUI::AddOptionGroup(LPCWSTR pStrGroupName, CControlUI* pControl) {
    LPVOID lp = m_mOptionGroup.Find(pStrGroupName);
    if (lp) {
        CStdPtrArray* aOptionGroup = static_cast<CStdPtrArray*>(lp);
        // A control already in the group is not added twice, and false reports that.
        if (aOptionGroup->Find(pControl) >= 0) return false;
        aOptionGroup->Add(pControl);
    } else {
        CStdPtrArray* aOptionGroup = new CStdPtrArray(6);
        aOptionGroup->Add(pControl);
        m_mOptionGroup.Insert(pStrGroupName, aOptionGroup);
    }
    return true;
}

CStdPtrArray* CPaintManagerUI::GetOptionGroup(LPCWSTR pStrGroupName) {
    return static_cast<CStdPtrArray*>(m_mOptionGroup.Find(pStrGroupName));
}

void CPaintManagerUI::RemoveOptionGroup(LPCWSTR pStrGroupName, CControlUI* pControl) {
    CStdPtrArray* aOptionGroup = static_cast<CStdPtrArray*>(m_mOptionGroup.Find(pStrGroupName));
    if (!aOptionGroup) return;
    int i = aOptionGroup->Find(pControl);
    if (i >= 0) aOptionGroup->Remove(i);
    // The array goes with its last member, so a pointer from GetOptionGroup must not be kept
    // across calls that change the group.
    if (aOptionGroup->IsEmpty()) {
        delete aOptionGroup;
        m_mOptionGroup.Remove(pStrGroupName);
    }
}

void CPaintManagerUI::RemoveAllOptionGroups() {
    EmptyMap(m_mOptionGroup, [](LPVOID p) { delete static_cast<CStdPtrArray*>(p); });
}

// ---------------------------------------------------------------- focus and capture

CControlUI* CPaintManagerUI::GetFocus() const { return m_pFocus; }

// Tells the focused control that it loses the focus. The event's sender is the control that takes
// over, or NULL, so a handler can tell where the focus goes. m_pFocus still names the old control
// during the event and the notification and is cleared after them.
void CPaintManagerUI::KillFocusControl(CControlUI* pNewFocus) {
    if (m_pFocus == NULL) return;
    CControlUI* pOld = m_pFocus;
    TEventUI event = {};
    event.Type = EVT_KILLFOCUS;
    event.pSender = pNewFocus;
    event.dwTimestamp = ::GetTickCount();
    event.ptMouse = m_ptLastMousePos;
    pOld->Event(event);
    SendNotify(pOld, L"killfocus");
    m_pFocus = NULL;
}

void CPaintManagerUI::SetFocus(CControlUI* pControl) {
    HWND hFocusWnd = ::GetFocus();
    // The window takes the system focus first if another window has it, since key messages go to
    // the window that holds it.
    if (hFocusWnd != m_hWndPaint && pControl != m_pFocus && pControl != NULL) ::SetFocus(m_hWndPaint);
    if (pControl == m_pFocus) return;
    KillFocusControl(pControl);
    if (pControl == NULL) return;
    // The old control has lost the focus by now. If the new one is hidden, disabled or belongs to
    // another manager, no control has it afterwards.
    if (pControl->GetManager() == this && pControl->IsVisible() && pControl->IsEnabled()) {
        m_pFocus = pControl;
        SendEvent(m_pFocus, EVT_SETFOCUS);
        SendNotify(m_pFocus, L"setfocus");
    }
}

// Moves the focus at the next paint, when the layout is done. For tab stops A, B, C and a request
// for B, the backward search leaves A in m_pFocus, and the forward step during painting lands on
// B. For A, the search finds nothing before it and runs on to C, from which the forward step wraps
// round to A.
void CPaintManagerUI::SetFocusNeeded(CControlUI* pControl) {
    ::SetFocus(m_hWndPaint);
    if (pControl == NULL) return;
    KillFocusControl(pControl);
    if (m_pRoot) {
        FINDTABINFO info = {};
        info.pFocus = pControl;
        info.bForward = false;
        m_pRoot->FindControl(__FindControlFromTab, &info, FIND_VISIBLE | FIND_ENABLED | FIND_ME_FIRST);
        m_pFocus = info.pLast;
    }
    m_bFocusNeeded = true;
    if (m_pRoot != NULL) m_pRoot->NeedUpdate();
}

void CPaintManagerUI::SetFocusNeeded(bool bNeeded) { m_bFocusNeeded = bNeeded; }

bool CPaintManagerUI::SetNextTabControl(bool bForward) {
    if (!m_pRoot) return false;
    // Before the layout is done, visibility and order may still change, so a forward move is put
    // off until the next paint.
    if (m_bUpdateNeeded && bForward) {
        m_bFocusNeeded = true;
        ::InvalidateRect(m_hWndPaint, NULL, FALSE);
        return true;
    }
    // Forward, the search gives the first tab stop after the focused control, or the first of all
    // if nothing has the focus. Backward, it gives the last tab stop before it.
    FINDTABINFO info1 = {};
    info1.pFocus = m_pFocus;
    info1.bForward = bForward;
    CControlUI* pControl =
        m_pRoot->FindControl(__FindControlFromTab, &info1, FIND_VISIBLE | FIND_ENABLED | FIND_ME_FIRST);
    if (pControl == NULL) {
        if (bForward) {
            FINDTABINFO info2 = {};
            // No tab stop follows the focused one. A NULL focus makes the second search return the
            // first tab stop, which wraps the order.
            info2.pFocus = bForward ? NULL : info1.pLast;
            info2.bForward = bForward;
            pControl = m_pRoot->FindControl(__FindControlFromTab, &info2, FIND_VISIBLE | FIND_ENABLED | FIND_ME_FIRST);
        } else {
            // Nothing lies before the focused control, so the search ran to the end and pLast
            // holds the last tab stop. Backward from A among A, B, C this gives C.
            pControl = info1.pLast;
        }
    }
    if (pControl != NULL) SetFocus(pControl);
    m_bFocusNeeded = false;
    return true;
}

// Moves the focus round a fixed ring of controls, backwards with Shift held. If the focused
// control is not in the ring, nothing happens.
void CPaintManagerUI::TabChange(const std::vector<CControlUI*>& vec) {
    if (vec.empty()) return;
    if (m_pFocus == NULL) {
        SetFocus(vec.front());
        return;
    }
    size_t n = vec.size(), i = 0;
    for (; i < n; i++)
        if (vec[i] == m_pFocus) break;
    if (i == n) return;
    // Adding n before subtracting keeps the unsigned index from going below zero: from 0 of 3 with
    // Shift, (0 + 3 - 1) % 3 = 2.
    if (::GetKeyState(VK_SHIFT) >= 0) SetFocus(vec[(i + 1) % n]);
    else SetFocus(vec[(i + n - 1) % n]);
}

void CPaintManagerUI::SetCapture() {
    ::SetCapture(m_hWndPaint);
    // The flag is the manager's own record; WM_SETCURSOR reads it to leave the cursor alone during
    // a drag.
    m_bMouseCapture = true;
}
void CPaintManagerUI::ReleaseCapture() {
    ::ReleaseCapture();
    m_bMouseCapture = false;
}
bool CPaintManagerUI::IsCaptured() { return m_bMouseCapture; }

// ---------------------------------------------------------------- timers

bool CPaintManagerUI::IsTimerIdInUse(UINT id) const {
    for (int i = 0; i < m_aTimers.GetSize(); i++) {
        const TIMERINFO* p = static_cast<const TIMERINFO*>(m_aTimers[i]);
        if (p->hWnd == m_hWndPaint && p->uWinTimer == id) return true;
    }
    return false;
}

bool CPaintManagerUI::SetTimer(CControlUI* pControl, UINT nTimerID, UINT uElapse) {
    if (pControl == NULL || uElapse == 0) return false;
    for (int i = 0; i < m_aTimers.GetSize(); i++) {
        TIMERINFO* pTimer = static_cast<TIMERINFO*>(m_aTimers[i]);
        if (pTimer->pSender == pControl && pTimer->hWnd == m_hWndPaint && pTimer->nLocalID == nTimerID) {
            // A timer the control already has, even a killed one, is started again under its old
            // window id; Windows then replaces the running interval.
            pTimer->bKilled = false;
            return ::SetTimer(m_hWndPaint, pTimer->uWinTimer, uElapse, NULL) != 0;
        }
    }
    // Ids cycle through 0..254; one still held by a record (even a killed one,
    // which may be re-armed) is skipped so two controls never share a timer.
    UINT id = m_uTimerID;
    bool bFound = false;
    for (int tries = 0; tries < 255; tries++) {
        // The start value 0x1000 is 4096, so the first id is 4097 % 255 = 17. All ids stay below
        // 255 and so fit the low word that WM_TIMER compares.
        id = (id + 1) % 255;
        if (!IsTimerIdInUse(id)) {
            bFound = true;
            break;
        }
    }
    // All 255 ids are taken, and the timer is refused.
    if (!bFound) return false;
    if (!::SetTimer(m_hWndPaint, id, uElapse, NULL)) return false;
    m_uTimerID = id;
    TIMERINFO* pTimer = new TIMERINFO;
    pTimer->hWnd = m_hWndPaint;
    pTimer->pSender = pControl;
    pTimer->nLocalID = nTimerID;
    pTimer->uWinTimer = id;
    pTimer->bKilled = false;
    // Without a record WM_TIMER could not find the control, so the system timer is stopped again.
    if (!m_aTimers.Add(pTimer)) {
        ::KillTimer(m_hWndPaint, id);
        delete pTimer;
        return false;
    }
    return true;
}

bool CPaintManagerUI::KillTimer(CControlUI* pControl, UINT nTimerID) {
    for (int i = 0; i < m_aTimers.GetSize(); i++) {
        TIMERINFO* pTimer = static_cast<TIMERINFO*>(m_aTimers[i]);
        if (pTimer->pSender == pControl && pTimer->hWnd == m_hWndPaint && pTimer->nLocalID == nTimerID &&
            !pTimer->bKilled) {
            if (::IsWindow(m_hWndPaint)) ::KillTimer(pTimer->hWnd, pTimer->uWinTimer);
            // The record stays and is only marked. A WM_TIMER already in the queue is then
            // ignored, and SetTimer can start the same timer again.
            pTimer->bKilled = true;
            return true;
        }
    }
    return false;
}

// Drops all timers of one control together with their records, which hold a plain pointer to it.
// Running backwards keeps the remaining indexes valid during removal.
void CPaintManagerUI::KillTimer(CControlUI* pControl) {
    for (int i = m_aTimers.GetSize() - 1; i >= 0; i--) {
        TIMERINFO* pTimer = static_cast<TIMERINFO*>(m_aTimers[i]);
        if (pTimer->pSender == pControl && pTimer->hWnd == m_hWndPaint) {
            if (!pTimer->bKilled && ::IsWindow(m_hWndPaint)) ::KillTimer(pTimer->hWnd, pTimer->uWinTimer);
            delete pTimer;
            m_aTimers.Remove(i);
        }
    }
}

void CPaintManagerUI::RemoveAllTimers() {
    for (int i = 0; i < m_aTimers.GetSize(); i++) {
        TIMERINFO* pTimer = static_cast<TIMERINFO*>(m_aTimers[i]);
        // A window that is already gone has taken its timers along, so only the records are freed.
        if (pTimer->hWnd == m_hWndPaint && !pTimer->bKilled && ::IsWindow(m_hWndPaint))
            ::KillTimer(pTimer->hWnd, pTimer->uWinTimer);
        delete pTimer;
    }
    m_aTimers.Empty();
}

// ---------------------------------------------------------------- listeners

bool CPaintManagerUI::AddNotifier(INotifyUI* pNotifier) {
    // Registering twice is refused, so no listener is called twice. Listeners are asked in the
    // order they were added, and the first one returning true ends the delivery.
    if (m_aNotifiers.Find(pNotifier) >= 0) return false;
    return m_aNotifiers.Add(pNotifier);
}
bool CPaintManagerUI::RemoveNotifier(INotifyUI* pNotifier) { return m_aNotifiers.Remove(m_aNotifiers.Find(pNotifier)); }
bool CPaintManagerUI::AddPreMessageFilter(IMessageFilterUI* pFilter) {
    if (m_aPreMessageFilters.Find(pFilter) >= 0) return false;
    return m_aPreMessageFilters.Add(pFilter);
}
bool CPaintManagerUI::RemovePreMessageFilter(IMessageFilterUI* pFilter) {
    return m_aPreMessageFilters.Remove(m_aPreMessageFilters.Find(pFilter));
}
bool CPaintManagerUI::AddMessageFilter(IMessageFilterUI* pFilter) {
    if (m_aMessageFilters.Find(pFilter) >= 0) return false;
    return m_aMessageFilters.Add(pFilter);
}
bool CPaintManagerUI::RemoveMessageFilter(IMessageFilterUI* pFilter) {
    return m_aMessageFilters.Remove(m_aMessageFilters.Find(pFilter));
}
int CPaintManagerUI::GetPostPaintCount() const { return m_aPostPaintControls.GetSize(); }
bool CPaintManagerUI::AddPostPaint(CControlUI* pControl) {
    if (m_aPostPaintControls.Find(pControl) >= 0) return false;
    return m_aPostPaintControls.Add(pControl);
}
bool CPaintManagerUI::RemovePostPaint(CControlUI* pControl) {
    return m_aPostPaintControls.Remove(m_aPostPaintControls.Find(pControl));
}
bool CPaintManagerUI::SetPostPaintIndex(CControlUI* pControl, int iIndex) {
    // The control is taken out first, so iIndex counts positions in the list without it. Later
    // entries are painted over earlier ones.
    RemovePostPaint(pControl);
    return m_aPostPaintControls.InsertAt(iIndex, pControl);
}
bool CPaintManagerUI::AddTranslateAccelerator(ITranslateAccelerator* p) {
    if (m_aTranslateAccelerator.Find(p) >= 0) return false;
    return m_aTranslateAccelerator.Add(p);
}
bool CPaintManagerUI::RemoveTranslateAccelerator(ITranslateAccelerator* p) {
    return m_aTranslateAccelerator.Remove(m_aTranslateAccelerator.Find(p));
}
bool CPaintManagerUI::TranslateAccelerator(LPMSG pMsg) {
    for (int i = 0; i < m_aTranslateAccelerator.GetSize(); i++) {
        LRESULT lResult = static_cast<ITranslateAccelerator*>(m_aTranslateAccelerator[i])->TranslateAccelerator(pMsg);
        // A result of 0 means the accelerator was handled, the reverse of the bool returned here.
        if (lResult == 0) return true;
    }
    return false;
}

// ---------------------------------------------------------------- notifications

void CPaintManagerUI::TraceNotify(const TNotifyUI& msg, bool bAsync) {
    // Keeps a record of the notification for diagnosis. The sender's name and class are copied as
    // text because the record outlives both the snapshot and perhaps the control; its two pointers
    // serve only to tell senders apart.
    TNotifyUITracer* p = new TNotifyUITracer;
    p->tmSend = TraceSecondsNow();
    p->sType = msg.sType;
    p->sSenderClass = msg.sSenderClass;
    p->pSender = msg.pSender;
    p->pOrigSender = msg.pOrigSender;
    p->dwTimestamp = msg.dwTimestamp;
    p->ptMouse = msg.ptMouse;
    p->wParam = msg.wParam;
    p->lParam = msg.lParam;
    if (msg.pSender) p->sSenderName = msg.pSender->GetName();
    p->bAsync = bAsync;
    p->hWndPaint = m_hWndPaint;
    WCHAR buf[260] = {0};
    if (m_hWndPaint) ::GetClassNameW(m_hWndPaint, buf, 260);
    p->sWndClass = buf;
    buf[0] = L'\0';
    if (m_hWndPaint) ::GetWindowTextW(m_hWndPaint, buf, 260);
    p->sWndText = buf;
    if (m_deqNotify.size() >= kMaxNotifyTrace) {
        delete m_deqNotify.front();
        m_deqNotify.pop_front();
    }
    m_deqNotify.push_back(p);
}

void CPaintManagerUI::SendNotify(CControlUI* pControl, LPCWSTR pstrMessage, WPARAM wParam, LPARAM lParam,
                                 bool bAsync) {
    TNotifyUI Msg;
    Msg.pSender = pControl;
    // The overload below fills in the sender, the time and the mouse position; the zeros here are
    // placeholders.
    Msg.pOrigSender = NULL;
    Msg.sType = pstrMessage;
    Msg.wParam = wParam;
    Msg.lParam = lParam;
    Msg.dwTimestamp = 0;
    Msg.ptMouse = POINT{0, 0};
    SendNotify(Msg, bAsync);
}

// Delivers a notification now, or queues it if bAsync is set. Listeners see a copy of the sender
// in pSender and the live control in pOrigSender. On return Msg.pSender is the caller's control
// again.
void CPaintManagerUI::SendNotify(TNotifyUI& Msg, bool bAsync) {
    CControlUI* pSender = Msg.pSender;
    CControlUI* pSnapshot = NULL;
    if (pSender) {
        // The copy is a plain CControlUI, so anything a derived class adds is absent from it and
        // its GetClass no longer tells the real class. That is why the class name is stored in the
        // message.
        pSnapshot = new CControlUI;
        *pSnapshot = *pSender;
        // The copy must not act as one of the manager's controls, neither while listeners hold it
        // nor when it is deleted.
        pSnapshot->SetManager(NULL, NULL, false);
        Msg.sSenderClass = pSender->GetClass();
    }
    // A sender set by the caller is kept, so a notification can be passed on under its first
    // sender.
    if (Msg.pOrigSender == NULL) Msg.pOrigSender = pSender;
    Msg.pSender = pSnapshot;
    Msg.ptMouse = m_ptLastMousePos;
    Msg.dwTimestamp = ::GetTickCount();
    TraceNotify(Msg, bAsync);

    if (bAsync) {
        // The queued message must outlast this call, so it lives on the heap and takes over the
        // snapshot; WMU_ASYNC_NOTIFY frees both.
        TNotifyUI* pMsg = new TNotifyUI;
        pMsg->sType = Msg.sType;
        pMsg->sSenderClass = Msg.sSenderClass;
        pMsg->pSender = Msg.pSender;
        pMsg->pOrigSender = Msg.pOrigSender;
        pMsg->dwTimestamp = Msg.dwTimestamp;
        pMsg->ptMouse = Msg.ptMouse;
        pMsg->wParam = Msg.wParam;
        pMsg->lParam = Msg.lParam;
        m_aAsyncNotify.Add(pMsg);
        if (m_hWndPaint) ::PostMessageW(m_hWndPaint, WMU_ASYNC_NOTIFY, 0, 0L);
        Msg.pSender = pSender;
        return;
    }
    // The control's own OnNotify comes first, whatever the listeners decide afterwards.
    if (Msg.pOrigSender != NULL && Msg.pOrigSender->OnNotify) Msg.pOrigSender->OnNotify(&Msg);
    for (int i = 0; i < m_aNotifiers.GetSize(); i++)
        if (static_cast<INotifyUI*>(m_aNotifiers[i])->Notify(Msg)) break;
    delete pSnapshot;
    Msg.pSender = pSender;
}

// ---------------------------------------------------------------- control search

CControlUI* CPaintManagerUI::FindControl(POINT pt) const {
    if (!m_pRoot) return NULL;
    // Hidden controls and those refusing hit tests are skipped, and upper controls are tried
    // before the ones they cover.
    return m_pRoot->FindControl(__FindControlFromPoint, &pt, FIND_VISIBLE | FIND_HITTEST | FIND_TOP_FIRST);
}
CControlUI* CPaintManagerUI::FindControl(LPCWSTR pstrName) const {
    if (!pstrName) return NULL;
    // Looks in the table that InitControls fills, so a control is found here only after it went
    // through that step. FindSubControlByName walks the tree instead.
    return static_cast<CControlUI*>(m_mNameHash.Find(pstrName));
}
CControlUI* CPaintManagerUI::FindSubControlByPoint(CControlUI* pParent, POINT pt) const {
    if (pParent == NULL) pParent = GetRoot();
    if (!pParent) return NULL;
    return pParent->FindControl(__FindControlFromPoint, &pt, FIND_VISIBLE | FIND_HITTEST | FIND_TOP_FIRST);
}
CControlUI* CPaintManagerUI::FindSubControlByName(CControlUI* pParent, LPCWSTR pstrName) const {
    if (pParent == NULL) pParent = GetRoot();
    if (!pParent) return NULL;
    return pParent->FindControl(__FindControlFromName, const_cast<LPWSTR>(pstrName), FIND_ALL);
}
CControlUI* CPaintManagerUI::FindSubControlByClass(CControlUI* pParent, LPCWSTR pstrClass, int iIndex) {
    if (pParent == NULL) pParent = GetRoot();
    if (!pParent) return NULL;
    // One slot for each match up to the wanted one, all expected to start as NULL. With iIndex 2
    // there are three slots, and the search ends when the third is filled.
    m_aFoundControls.Resize(iIndex + 1);
    return pParent->FindControl(__FindControlFromClass, const_cast<LPWSTR>(pstrClass), FIND_ALL);
}
CStdPtrArray* CPaintManagerUI::FindSubControlsByClass(CControlUI* pParent, LPCWSTR pstrClass) {
    if (pParent == NULL) pParent = GetRoot();
    m_aFoundControls.Empty();
    if (!pParent) return &m_aFoundControls;
    pParent->FindControl(__FindControlsFromClass, const_cast<LPWSTR>(pstrClass), FIND_ALL);
    // The result is the manager's own array. The next search by class overwrites it, so it has to
    // be read or copied before that.
    return &m_aFoundControls;
}
CStdPtrArray* CPaintManagerUI::GetSubControlsByClass() { return &m_aFoundControls; }

bool CPaintManagerUI::IsDropAvailable(POINT pt, CControlUI* pParent) {
    CControlUI* pControl = FindSubControlByPoint(pParent, pt);
    return pControl != NULL && pControl->IsDropAvailable();
}

CControlUI* CALLBACK CPaintManagerUI::__FindControlFromNameHash(CControlUI* pThis, LPVOID pData) {
    CPaintManagerUI* pManager = static_cast<CPaintManagerUI*>(pData);
    const CStdString& sName = pThis->GetName();
    if (sName.IsEmpty()) return NULL;
    pManager->m_mNameHash.Set(sName, pThis);
    return NULL;
}
CControlUI* CALLBACK CPaintManagerUI::__FindControlFromCount(CControlUI*, LPVOID pData) {
    int* pnCount = static_cast<int*>(pData);
    (*pnCount)++;
    return NULL;
}
CControlUI* CALLBACK CPaintManagerUI::__FindControlFromPoint(CControlUI* pThis, LPVOID pData) {
    LPPOINT pPoint = static_cast<LPPOINT>(pData);
    return ::PtInRect(&pThis->GetPos(), *pPoint) ? pThis : NULL;
}
// Runs for each control in tab order. Before the focused control it only remembers tab stops. At
// the focused control, a forward search starts looking for the next stop and a backward one
// returns the last stop seen. With no focused control the first tab stop is the answer.
CControlUI* CALLBACK CPaintManagerUI::__FindControlFromTab(CControlUI* pThis, LPVOID pData) {
    FINDTABINFO* pInfo = static_cast<FINDTABINFO*>(pData);
    if (pInfo->pFocus == pThis) {
        if (pInfo->bForward) pInfo->bNextIsIt = true;
        return pInfo->bForward ? NULL : pInfo->pLast;
    }
    if ((pThis->GetControlFlags() & FLAG_TABSTOP) == 0) return NULL;
    pInfo->pLast = pThis;
    if (pInfo->bNextIsIt) return pThis;
    if (pInfo->pFocus == NULL) return pThis;
    return NULL;
}
// A label's shortcut belongs to the control after it: a label with the key N followed by an edit
// raises bPickNext, the label itself is passed over, and the edit is returned. A control that is
// not a label and matches is returned itself.
CControlUI* CALLBACK CPaintManagerUI::__FindControlFromShortcut(CControlUI* pThis, LPVOID pData) {
    if (!pThis->IsVisible()) return NULL;
    FINDSHORTCUT* pFS = static_cast<FINDSHORTCUT*>(pData);
    if (pFS->ch == towupper(pThis->GetShortcut())) pFS->bPickNext = true;
    if (wcsstr(pThis->GetClass(), L"LabelUI") != NULL) return NULL;
    return pFS->bPickNext ? pThis : NULL;
}
CControlUI* CALLBACK CPaintManagerUI::__FindControlFromUpdate(CControlUI* pThis, LPVOID) {
    return pThis->IsUpdateNeeded() ? pThis : NULL;
}
CControlUI* CALLBACK CPaintManagerUI::__FindControlFromName(CControlUI* pThis, LPVOID pData) {
    LPCWSTR pstrName = static_cast<LPCWSTR>(pData);
    const CStdString& sName = pThis->GetName();
    if (sName.IsEmpty()) return NULL;
    return sName == pstrName ? pThis : NULL;
}
// Puts a match into the first free slot and returns a control only once the last slot is filled,
// which ends the search.
CControlUI* CALLBACK CPaintManagerUI::__FindControlFromClass(CControlUI* pThis, LPVOID pData) {
    LPCWSTR pstrType = static_cast<LPCWSTR>(pData);
    LPCWSTR pType = pThis->GetClass();
    CPaintManagerUI* pm = pThis->GetManager();
    if (!pm) return NULL;
    CStdPtrArray* pFoundControls = pm->GetSubControlsByClass();
    if (wcscmp(pstrType, L"*") == 0 || wcscmp(pstrType, pType) == 0) {
        int iIndex = -1;
        while (pFoundControls->GetAt(++iIndex) != NULL) {
        }
        if (iIndex < pFoundControls->GetSize()) pFoundControls->SetAt(iIndex, pThis);
    }
    if (pFoundControls->GetAt(pFoundControls->GetSize() - 1) != NULL) return pThis;
    return NULL;
}
CControlUI* CALLBACK CPaintManagerUI::__FindControlsFromClass(CControlUI* pThis, LPVOID pData) {
    LPCWSTR pstrType = static_cast<LPCWSTR>(pData);
    CPaintManagerUI* pm = pThis->GetManager();
    if (pm && (wcscmp(pstrType, L"*") == 0 || wcscmp(pstrType, pThis->GetClass()) == 0))
        pm->GetSubControlsByClass()->Add(pThis);
    return NULL;
}
CControlUI* CALLBACK CPaintManagerUI::__FindControlFromDrop(CControlUI* pThis, LPVOID pData) {
    return __FindControlFromPoint(pThis, pData);
}

// ---------------------------------------------------------------- message processing

void CPaintManagerUI::SendEvent(CControlUI* pTarget, int type, WPARAM wParam, LPARAM lParam, WORD keyState,
                                WCHAR chKey) {
    // Events carry the last stored mouse position, so message handlers set m_ptLastMousePos before
    // they call this.
    if (!pTarget) return;
    TEventUI event = {};
    event.Type = type;
    event.pSender = pTarget;
    event.dwTimestamp = ::GetTickCount();
    event.ptMouse = m_ptLastMousePos;
    event.wKeyState = keyState;
    event.chKey = chKey;
    event.wParam = wParam;
    event.lParam = lParam;
    pTarget->Event(event);
}

// Sees a message before it is dispatched to its window. True means it is used up and the message
// loop drops it.
bool CPaintManagerUI::PreMessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lRes) {
    if (FilterMessage(m_aPreMessageFilters, uMsg, wParam, lParam, lRes)) return true;
    switch (uMsg) {
    case WM_SYSKEYDOWN:
        // The focused control is only told about the key; the message goes on, so the system's Alt
        // keys keep working.
        if (m_pFocus != NULL) SendEvent(m_pFocus, EVT_SYSKEY, wParam, lParam, LiveKeyState(), static_cast<WCHAR>(wParam));
        break;
    case WM_SYSCHAR: {
        if (!m_pRoot) break;
        FINDSHORTCUT fs = {};
        // Both sides are compared in upper case, so Alt+n and Alt+N reach the same control.
        fs.ch = towupper(static_cast<WCHAR>(wParam));
        CControlUI* pControl =
            m_pRoot->FindControl(__FindControlFromShortcut, &fs, FIND_ENABLED | FIND_ME_FIRST | FIND_TOP_FIRST);
        if (pControl != NULL) {
            pControl->SetFocus();
            pControl->Activate();
            return true;
        }
        break;
    }
    }
    return false;
}

void CPaintManagerUI::HandleMouseHover(LPARAM lParam) {
    POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    CControlUI* pHover = FindControl(pt);
    if (pHover == NULL) return;
    if (m_pEventHover != NULL) SendEvent(m_pEventHover, EVT_MOUSEHOVER, 0, lParam);
    CStdString sToolTip = pHover->GetToolTip();
    // A text of blanks alone (an empty signature, say) would show an empty box.
    bool bBlank = true;
    // An empty text leaves bBlank true as well, so both cases hide any tooltip still on screen.
    for (int i = 0; bBlank && i < sToolTip.GetLength(); ++i) bBlank = iswspace(sToolTip.GetAt(i)) != 0;
    if (bBlank) {
        if (m_hwndTooltip) ::SendMessageW(m_hwndTooltip, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&m_ToolTip));
        return;
    }
    memset(&m_ToolTip, 0, sizeof(TOOLINFOW));
    // The size the tooltip control takes in this flavour: 44 only with 4-byte pointers.
    m_ToolTip.cbSize = TTTOOLINFOW_V2_SIZE;
    // The tool is identified by the window's handle, and its position is set by hand through the
    // tracking messages below.
    m_ToolTip.uFlags = TTF_IDISHWND | TTF_TRACK | TTF_ABSOLUTE;
    m_ToolTip.hwnd = m_hWndPaint;
    m_ToolTip.uId = reinterpret_cast<UINT_PTR>(m_hWndPaint);
    m_ToolTip.hinst = m_hInstance;
    // The structure keeps only a pointer to the text and is used again after this method returns,
    // so the text needs storage that lasts. Longer texts are cut at 1023 characters.
    static WCHAR s_szTip[1024];
    wcsncpy(s_szTip, sToolTip, 1023);
    s_szTip[1023] = L'\0';
    m_ToolTip.lpszText = s_szTip;
    m_ToolTip.rect = pHover->GetPos();
    // The tooltip window is made on first need and registers its one tool once; later calls only
    // update that tool.
    if (m_hwndTooltip == NULL) {
        EnsureCommonControls(ICC_BAR_CLASSES);
        m_hwndTooltip = ::CreateWindowExW(0, TOOLTIPS_CLASSW, NULL, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                                          CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, m_hWndPaint,
                                          NULL, m_hInstance, NULL);
        ::SendMessageW(m_hwndTooltip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&m_ToolTip));
    }
    SIZE sz = {};
    ::GetTextExtentPoint32W(m_hDcPaint, sToolTip, sToolTip.GetLength(), &sz);
    POINT ptCursor = pt;
    ::ClientToScreen(m_hWndPaint, &ptCursor);
    RECT rcWnd = {};
    ::GetWindowRect(m_hWndPaint, &rcWnd);
    int x = ptCursor.x, y = ptCursor.y, w = sz.cx, h = sz.cy;
    POINT ptTip;
    // Too close to the right edge, the tip is placed back from it. With the edge at 800, the
    // cursor at 700 and a text 200 wide, 900 exceeds 780, the width is cut to 150 and the tip
    // starts at 800 - 150 - 5 = 645.
    if (x + w > rcWnd.right - 20) {
        if (w > 150) w = 150;
        ptTip = POINT{rcWnd.right - w - 5, y + h + 5};
    } else if (y + h > rcWnd.bottom - 25) {
        // Near the bottom the tip goes above the cursor: a text 16 high moves it by 2 * (4 - 16) =
        // -24.
        ptTip = POINT{x, y + 2 * (4 - h)};
    } else {
        ptTip = POINT{x, y + h + 5};
    }
    ::SendMessageW(m_hwndTooltip, TTM_TRACKPOSITION, 0, MAKELPARAM(ptTip.x, ptTip.y));
    // A control that gives 0 gets a width of 150, and longer lines wrap there.
    int nMaxWidth = pHover->GetMaxTipWidth();
    ::SendMessageW(m_hwndTooltip, TTM_SETMAXTIPWIDTH, 0, nMaxWidth == 0 ? 150 : nMaxWidth);
    ::SendMessageW(m_hwndTooltip, TTM_SETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&m_ToolTip));
    ::SendMessageW(m_hwndTooltip, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&m_ToolTip));
    ::SetWindowPos(m_hwndTooltip, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void CPaintManagerUI::HandleMouseLeave() {
    if (m_hwndTooltip != NULL) ::SendMessageW(m_hwndTooltip, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&m_ToolTip));
    if (!m_bMouseTracking) {
        // Tracking had already ended with a hover message. The made-up move to (-1, -1) hits no
        // control, so the hovered one receives its leave event through the normal path.
        if (m_pEventHover) ::SendMessageW(m_hWndPaint, WM_MOUSEMOVE, 0, MAKELPARAM(-1, -1));
    } else {
        POINT pt = {};
        ::GetCursorPos(&pt);
        RECT rcWnd = {};
        ::GetWindowRect(m_hWndPaint, &rcWnd);
        LRESULT hit = ::SendMessageW(m_hWndPaint, WM_NCHITTEST, 0, MAKELPARAM(pt.x, pt.y));
        // Some leave messages come while the mouse is still over the client area, for instance
        // when the tooltip appears under it. Only if the window is minimised or inactive, or the
        // point is outside or hits no client area, is the hover ended; otherwise the real position
        // is sent again.
        if (::IsIconic(m_hWndPaint) || ::GetActiveWindow() != m_hWndPaint || !::PtInRect(&rcWnd, pt) ||
            hit != HTCLIENT || m_pEventHover == NULL) {
            ::SendMessageW(m_hWndPaint, WM_MOUSEMOVE, 0, MAKELPARAM(-1, -1));
        } else {
            ::ScreenToClient(m_hWndPaint, &pt);
            ::SendMessageW(m_hWndPaint, WM_MOUSEMOVE, 0, MAKELPARAM(pt.x, pt.y));
        }
    }
    // Cleared last, so the next real mouse move asks for tracking again.
    m_bMouseTracking = false;
}

void CPaintManagerUI::PaintWindow(WPARAM wParam) {
    if (!::IsWindow(m_hWndPaint)) {
        CLumoraLogPrint::Log(L"[CPaintManagerUI::MessageHandler]\x53E5\x67C4\x65E0\x6548 m_hWndPaint:%Ix",
                             reinterpret_cast<UINT_PTR>(m_hWndPaint));
        return;
    }
    RECT rcPaint = {};
    // A nonzero wParam is taken as a pointer to the rectangle to draw, which lets a caller force
    // painting without an update region.
    if (wParam != 0) {
        rcPaint = *reinterpret_cast<const RECT*>(wParam);
    } else if (!::GetUpdateRect(m_hWndPaint, &rcPaint, FALSE)) {
        return;
    }
    if (m_pRoot == NULL) {
        // The region is validated even though nothing is drawn; otherwise Windows would keep
        // sending WM_PAINT.
        PAINTSTRUCT ps = {};
        ::BeginPaint(m_hWndPaint, &ps);
        ::EndPaint(m_hWndPaint, &ps);
        return;
    }
    if (m_bUpdateNeeded) {
        // Cleared before the layout, so a request made during it survives and leads to another
        // paint at the end.
        m_bUpdateNeeded = false;
        RECT rcClient = {};
        ::GetClientRect(m_hWndPaint, &rcClient);
        if (!::IsRectEmpty(&rcClient)) {
            // If the root needs layout, the whole tree is placed anew; otherwise only the marked
            // controls are laid out again within their present rectangles.
            if (m_pRoot->IsUpdateNeeded()) {
                m_pRoot->SetPos(rcClient);
                // The off-screen copy is the client's size: a relayout at the
                // same size keeps it, and the next paint draws what changed.
                BITMAP bm = {};
                const bool bSameSize = m_hbmpOffscreen != NULL &&
                                       ::GetObjectW(m_hbmpOffscreen, sizeof(bm), &bm) == sizeof(bm) &&
                                       bm.bmWidth == rcClient.right - rcClient.left &&
                                       bm.bmHeight == rcClient.bottom - rcClient.top;
                if (!bSameSize) {
                    if (m_hDcOffscreen != NULL) ::DeleteDC(m_hDcOffscreen);
                    if (m_hbmpOffscreen != NULL) ::DeleteObject(m_hbmpOffscreen);
                    m_hDcOffscreen = NULL;
                    m_hbmpOffscreen = NULL;
                }
                // The saved background belongs to the old layout, so it is dropped and captured
                // again when needed.
                if (m_hDcBackground != NULL) ::DeleteDC(m_hDcBackground);
                if (m_hbmpBackground != NULL) ::DeleteObject(m_hbmpBackground);
                m_hDcBackground = NULL;
                m_hbmpBackground = NULL;
            } else {
                CControlUI* pControl = NULL;
                while ((pControl = m_pRoot->FindControl(__FindControlFromUpdate, NULL,
                                                        FIND_VISIBLE | FIND_ME_FIRST)) != NULL) {
                    pControl->SetPos(pControl->GetPos());
                    // Clearing the mark is what ends the loop, since the search would otherwise
                    // find the same control again.
                    pControl->NeedUpdate(false);
                }
            }
            // Sent once for each attached tree, after the first layout, so handlers see controls
            // with real positions.
            if (m_bFirstLayout) {
                m_bFirstLayout = false;
                SendNotify(m_pRoot, L"windowinit", 0, 0, false);
            }
        }
    }
    if (m_bFocusNeeded) {
        // A handler of "windowinit" may have asked for another layout. The focus then waits for
        // the paint that follows it.
        if (m_bUpdateNeeded) {
            ::InvalidateRect(m_hWndPaint, NULL, FALSE);
        } else {
            SetNextTabControl();
        }
    }
    if (m_pRoot == NULL) return;  // a notification may have replaced the tree

    SIZE szClient = GetClientSize();
    PAINTSTRUCT ps = {};
    if (m_bOffscreenPaint) {
        if (m_hDcOffscreen == NULL) m_hDcOffscreen = ::CreateCompatibleDC(m_hDcPaint);
        if (m_hbmpOffscreen == NULL) m_hbmpOffscreen = ::CreateCompatibleBitmap(m_hDcPaint, szClient.cx, szClient.cy);
        HDC hdc = ::BeginPaint(m_hWndPaint, &ps);
        // With a rectangle passed in, a failed BeginPaint is no obstacle, since the result is
        // copied through the manager's own window context.
        if (hdc == NULL && wParam == 0) {
            CLumoraLogPrint::Log(L"[CPaintManagerUI::MessageHandler]BeginPaint return null, m_hWndPaint:%Ix\xFF0C" L"err=%x",
                                 reinterpret_cast<UINT_PTR>(m_hWndPaint),
                                 static_cast<unsigned>(::GetLastError()));
            ::EndPaint(m_hWndPaint, &ps);
            return;
        }
        if (m_hDcOffscreen == NULL || m_hbmpOffscreen == NULL) {
            ::EndPaint(m_hWndPaint, &ps);
            return;
        }
        HBITMAP hOldBitmap = static_cast<HBITMAP>(::SelectObject(m_hDcOffscreen, m_hbmpOffscreen));
        // Saved so that fonts, colours and clipping changed by the controls do not carry over into
        // the next paint.
        int iSaveDC = ::SaveDC(m_hDcOffscreen);
        if (m_bAlphaBackground) {
            // The background is copied from the window once, before the first drawing over it, and
            // laid under the controls at each paint until a layout discards it.
            if (m_hbmpBackground == NULL) {
                m_hDcBackground = ::CreateCompatibleDC(m_hDcPaint);
                m_hbmpBackground = ::CreateCompatibleBitmap(m_hDcPaint, szClient.cx, szClient.cy);
                ::SelectObject(m_hDcBackground, m_hbmpBackground);
                ::BitBlt(m_hDcBackground, rcPaint.left, rcPaint.top, rcPaint.right - rcPaint.left,
                         rcPaint.bottom - rcPaint.top, m_hDcPaint, rcPaint.left, rcPaint.top, SRCCOPY);
            }
            ::BitBlt(m_hDcOffscreen, rcPaint.left, rcPaint.top, rcPaint.right - rcPaint.left,
                     rcPaint.bottom - rcPaint.top, m_hDcBackground, rcPaint.left, rcPaint.top, SRCCOPY);
        }
        m_pRoot->DoPaint(m_hDcOffscreen, rcPaint);
        // Runs after the whole tree, so these controls can draw over the others.
        for (int i = 0; i < m_aPostPaintControls.GetSize(); i++)
            static_cast<CControlUI*>(m_aPostPaintControls[i])->DoPostPaint(m_hDcOffscreen, rcPaint);
        ::RestoreDC(m_hDcOffscreen, iSaveDC);
        ::BitBlt(m_hDcPaint, rcPaint.left, rcPaint.top, rcPaint.right - rcPaint.left, rcPaint.bottom - rcPaint.top,
                 m_hDcOffscreen, rcPaint.left, rcPaint.top, SRCCOPY);
        if (m_bUsedWaterRoutine && m_hDcBackCopy != NULL) {
            ::BitBlt(m_hDcBackCopy, rcPaint.left, rcPaint.top, rcPaint.right - rcPaint.left,
                     rcPaint.bottom - rcPaint.top, m_hDcOffscreen, rcPaint.left, rcPaint.top, SRCCOPY);
        }
        ::SelectObject(m_hDcOffscreen, hOldBitmap);
        // The frame is drawn on the window only, so the off-screen copy stays without it.
        if (m_bShowUpdateRect) {
            HPEN hOldPen = static_cast<HPEN>(::SelectObject(m_hDcPaint, g_hUpdateRectPen));
            ::SelectObject(m_hDcPaint, ::GetStockObject(HOLLOW_BRUSH));
            ::Rectangle(m_hDcPaint, rcPaint.left, rcPaint.top, rcPaint.right, rcPaint.bottom);
            ::SelectObject(m_hDcPaint, hOldPen);
        }
        ::EndPaint(m_hWndPaint, &ps);
    } else {
        HDC hdc = ::BeginPaint(m_hWndPaint, &ps);
        if (hdc) m_pRoot->DoPaint(ps.hdc, rcPaint);
        ::EndPaint(m_hWndPaint, &ps);
    }
    // Something asked for layout during painting; the request was too late for this pass, so a new
    // one is ordered.
    if (m_bUpdateNeeded) ::InvalidateRect(m_hWndPaint, NULL, FALSE);
}

// Handles one window message. True means that lRes is the final answer; false leaves the message
// to the window's default handling, which is also the case for many messages that were passed on
// to controls as events.
bool CPaintManagerUI::MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lRes) {
    if (m_hWndPaint == NULL) return false;
    if (FilterMessage(m_aMessageFilters, uMsg, wParam, lParam, lRes)) return true;
    switch (uMsg) {
    case WMU_DELAYED_CLEANUP: {
        // Works on a copy and empties the member first, so controls queued while others are being
        // deleted go into a fresh list.
        CStdPtrArray aCleanup(m_aDelayedCleanup);
        m_aDelayedCleanup.Empty();
        for (int i = 0; i < aCleanup.GetSize(); i++) delete static_cast<CControlUI*>(aCleanup[i]);
        return true;
    }
    case WMU_ASYNC_NOTIFY: {
        while (m_aAsyncNotify.GetSize() > 0) {
            TNotifyUI* pMsg = static_cast<TNotifyUI*>(m_aAsyncNotify.GetAt(0));
            // Taken off the queue before delivery, so a handler that runs messages itself does not
            // deliver it again, and ReapObjects does not free it while it is in use.
            m_aAsyncNotify.Remove(0);
            if (pMsg->pOrigSender != NULL && pMsg->pOrigSender->OnNotify) pMsg->pOrigSender->OnNotify(pMsg);
            for (int j = 0; j < m_aNotifiers.GetSize(); j++)
                if (static_cast<INotifyUI*>(m_aNotifiers[j])->Notify(*pMsg)) break;
            delete pMsg->pSender;
            delete pMsg;
        }
        return true;
    }
    case WM_CLOSE: {
        // Closing interrupts whatever was going on, so the hovered, pressed and focused controls
        // get their matching end events first.
        if (m_pEventHover != NULL) SendEvent(m_pEventHover, EVT_MOUSELEAVE);
        if (m_pEventClick != NULL) SendEvent(m_pEventClick, EVT_BUTTONUP);
        SetFocus(NULL);
        HWND hwndParent = ::GetWindow(m_hWndPaint, GW_OWNER);
        // The owner takes the system focus before this window goes; the message itself then
        // continues to the default handling.
        if (hwndParent != NULL) ::SetFocus(hwndParent);
        break;
    }
    case WM_ERASEBKGND:
        // Reports the background as erased, because painting covers it and an erase in between
        // would flicker.
        lRes = 1;
        return true;
    case WM_PAINT:
        PaintWindow(wParam);
        return true;
    case WM_PRINTCLIENT: {
        if (!m_pRoot) break;
        RECT rcClient = {};
        ::GetClientRect(m_hWndPaint, &rcClient);
        HDC hDC = reinterpret_cast<HDC>(wParam);
        int save = ::SaveDC(hDC);
        m_pRoot->DoPaint(hDC, rcClient);
        if ((lParam & PRF_CHILDREN) != 0) {
            HWND hWndChild = ::GetWindow(m_hWndPaint, GW_CHILD);
            while (hWndChild != NULL) {
                // Each child window prints itself at its own origin. For a child at (30, 40) the
                // context's origin is set to (-30, -40), so that its point (0, 0) falls on the
                // right place.
                RECT rcPos = {};
                ::GetWindowRect(hWndChild, &rcPos);
                ::MapWindowPoints(HWND_DESKTOP, m_hWndPaint, reinterpret_cast<LPPOINT>(&rcPos), 2);
                ::SetWindowOrgEx(hDC, -rcPos.left, -rcPos.top, NULL);
                ::SendMessageW(hWndChild, WM_PRINT, wParam, lParam | PRF_NONCLIENT);
                hWndChild = ::GetWindow(hWndChild, GW_HWNDNEXT);
            }
        }
        ::RestoreDC(hDC, save);
        break;
    }
    case WM_GETMINMAXINFO: {
        LPMINMAXINFO lpMMI = reinterpret_cast<LPMINMAXINFO>(lParam);
        if (m_szMinWindow.cx > 0) lpMMI->ptMinTrackSize.x = m_szMinWindow.cx;
        if (m_szMinWindow.cy > 0) lpMMI->ptMinTrackSize.y = m_szMinWindow.cy;
        if (m_szMaxWindow.cx > 0) lpMMI->ptMaxTrackSize.x = m_szMaxWindow.cx;
        if (m_szMaxWindow.cy > 0) lpMMI->ptMaxTrackSize.y = m_szMaxWindow.cy;
        break;
    }
    case WM_SIZE: {
        if (m_pFocus != NULL) SendEvent(m_pFocus, EVT_WINDOWSIZE);
        // Only marks the tree; the new size is applied by the next paint.
        if (m_pRoot != NULL) m_pRoot->NeedUpdate();
        // The extra copy has the client's size, so it is rebuilt with each change of size.
        if (m_bUsedWaterRoutine) {
            if (m_hDcBackCopy) ::DeleteDC(m_hDcBackCopy);
            if (m_hbmpBackCopy) ::DeleteObject(m_hbmpBackCopy);
            SIZE sz = GetClientSize();
            m_hDcBackCopy = ::CreateCompatibleDC(m_hDcPaint);
            m_hbmpBackCopy = ::CreateCompatibleBitmap(m_hDcPaint, sz.cx, sz.cy);
            ::SelectObject(m_hDcBackCopy, m_hbmpBackCopy);
        }
        return true;
    }
    case WM_TIMER: {
        for (int i = 0; i < m_aTimers.GetSize(); i++) {
            const TIMERINFO* pTimer = static_cast<TIMERINFO*>(m_aTimers[i]);
            // The window id is turned back into the control and its own timer number. Killed
            // records are passed over.
            if (pTimer->hWnd == m_hWndPaint && pTimer->uWinTimer == LOWORD(wParam) && !pTimer->bKilled) {
                SendEvent(pTimer->pSender, EVT_TIMER, pTimer->nLocalID, lParam);
                // Leaves the loop right after the event, since the handler may have changed the
                // timer list.
                break;
            }
        }
        break;
    }
    case WM_MOUSEHOVER: {
        // Windows ends hover tracking once it has fired, so the next move has to ask for it again.
        m_bMouseTracking = false;
        POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        if (FindControl(pt) == NULL) break;
        HandleMouseHover(lParam);
        return true;
    }
    case WM_MOUSELEAVE:
        HandleMouseLeave();
        return true;
    case WM_MOUSEMOVE: {
        if (!m_bMouseTracking) {
            TRACKMOUSEEVENT tme = {};
            tme.cbSize = sizeof(TRACKMOUSEEVENT);
            tme.dwFlags = TME_HOVER | TME_LEAVE;
            tme.hwndTrack = m_hWndPaint;
            // One second until a tooltip window exists; from then on its own initial delay counts.
            tme.dwHoverTime = m_hwndTooltip == NULL ? 1000UL
                                                    : static_cast<DWORD>(::SendMessageW(m_hwndTooltip, TTM_GETDELAYTIME, TTDT_INITIAL, 0L));
            ::TrackMouseEvent(&tme);
            m_bMouseTracking = true;
        }
        POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        m_ptLastMousePos = pt;
        CControlUI* pNewHover = FindControl(pt);
        // A control under another manager gets its events from there.
        if (pNewHover != NULL && pNewHover->GetManager() != this) break;
        // The old control gets its leave event before the new one gets its enter event. Its
        // tooltip is hidden at the same time.
        if (pNewHover != m_pEventHover && m_pEventHover != NULL) {
            SendEvent(m_pEventHover, EVT_MOUSELEAVE);
            if (m_hwndTooltip != NULL) ::SendMessageW(m_hwndTooltip, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&m_ToolTip));
            m_pEventHover = NULL;
        }
        if (pNewHover != m_pEventHover && pNewHover != NULL) {
            SendEvent(pNewHover, EVT_MOUSEENTER);
            m_pEventHover = pNewHover;
        }
        // While a button is held, moves go to the pressed control, even when the mouse is over
        // another one or outside the window.
        if (m_pEventClick != NULL) SendEvent(m_pEventClick, EVT_MOUSEMOVE);
        else if (pNewHover != NULL) SendEvent(pNewHover, EVT_MOUSEMOVE);
        break;
    }
    case WM_RBUTTONDOWN:
        // A right press while the left button is held is ignored, so it cannot replace the control
        // that is being pressed.
        if ((wParam & MK_LBUTTON) != 0 || ::GetKeyState(VK_LBUTTON) < 0) break;
        [[fallthrough]];
    case WM_LBUTTONDOWN: {
        ::SetFocus(m_hWndPaint);
        POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        m_ptLastMousePos = pt;
        CControlUI* pControl = FindControl(pt);
        if (pControl == NULL || pControl->GetManager() != this) break;
        // Remembered so that the later button-up goes to this control wherever the mouse is by
        // then.
        m_pEventClick = pControl;
        pControl->SetFocus();
        SetCapture();
        SendEvent(pControl, uMsg == WM_LBUTTONDOWN ? EVT_BUTTONDOWN : EVT_RBUTTONDOWN, wParam, lParam, LOWORD(wParam));
        break;
    }
    case WM_LBUTTONDBLCLK: {
        ::SetFocus(m_hWndPaint);
        POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        m_ptLastMousePos = pt;
        CControlUI* pControl = FindControl(pt);
        if (pControl == NULL || pControl->GetManager() != this) break;
        SetCapture();
        SendEvent(pControl, EVT_DBLCLICK, 0, 0, LOWORD(wParam));
        // A double click takes the place of the second press, so the control is recorded here too
        // and receives the button-up that follows.
        m_pEventClick = pControl;
        break;
    }
    case WM_LBUTTONUP:
    case WM_RBUTTONUP: {
        POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        m_ptLastMousePos = pt;
        if (m_pEventClick == NULL) break;
        // The capture ends before the event, so the handler is free to open a menu or another
        // window.
        ReleaseCapture();
        CControlUI* pClick = m_pEventClick;
        SendEvent(pClick, uMsg == WM_LBUTTONUP ? EVT_BUTTONUP : EVT_RBUTTONUP, wParam, lParam, LOWORD(wParam));
        m_pEventClick = NULL;
        break;
    }
    case WM_CONTEXTMENU: {
        POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ::ScreenToClient(m_hWndPaint, &pt);
        m_ptLastMousePos = pt;
        // The menu request goes to the control that was pressed; with no press pending it is left
        // to the default handling. The control's pointer travels in lParam.
        if (m_pEventClick == NULL) break;
        ReleaseCapture();
        CControlUI* pClick = m_pEventClick;
        SendEvent(pClick, EVT_CONTEXTMENU, wParam, reinterpret_cast<LPARAM>(pClick));
        m_pEventClick = NULL;
        break;
    }
    case WM_MOUSEWHEEL: {
        // Unlike the other mouse messages, the wheel gives screen coordinates, which have to be
        // converted.
        POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ::ScreenToClient(m_hWndPaint, &pt);
        m_ptLastMousePos = pt;
        CControlUI* pControl = FindControl(pt);
        if (pControl == NULL || pControl->GetManager() != this) break;
        int zDelta = static_cast<short>(HIWORD(wParam));
        // The direction is reduced to 1 for down and 0 for up: a delta of -120 gives 1. The move
        // sent afterwards updates the hover, because scrolling may have put another control under
        // the mouse.
        SendEvent(pControl, EVT_SCROLLWHEEL, zDelta < 0 ? 1 : 0, lParam, LiveKeyState());
        ::SendMessageW(m_hWndPaint, WM_MOUSEMOVE, 0, MAKELPARAM(m_ptLastMousePos.x, m_ptLastMousePos.y));
        break;
    }
    case WM_KEYDOWN:
        if (m_pFocus == NULL) break;
        SendEvent(m_pFocus, EVT_KEYDOWN, 0, 0, LiveKeyState(), static_cast<WCHAR>(LOWORD(wParam)));
        // Read after the event, so the key-up goes to the control that has the focus once the
        // key-down was handled.
        m_pEventKey = m_pFocus;
        break;
    case WM_KEYUP:
        if (m_pEventKey == NULL) break;
        SendEvent(m_pEventKey, EVT_KEYUP, 0, 0, LiveKeyState(), static_cast<WCHAR>(LOWORD(wParam)));
        // One key-up uses the record up; a further one without a new key-down reaches no control.
        m_pEventKey = NULL;
        break;
    case WM_CHAR:
        if (m_pFocus == NULL) break;
        SendEvent(m_pFocus, EVT_CHAR, 0, 0, LiveKeyState(), static_cast<WCHAR>(LOWORD(wParam)));
        break;
    case WM_SETCURSOR: {
        if (LOWORD(lParam) != HTCLIENT) break;
        // During a drag the cursor stays as it is.
        if (m_bMouseCapture) return true;
        POINT pt = {};
        ::GetCursorPos(&pt);
        ::ScreenToClient(m_hWndPaint, &pt);
        CControlUI* pControl = FindControl(pt);
        if (pControl == NULL) break;
        // Controls without this flag leave the cursor to the default handling.
        if ((pControl->GetControlFlags() & FLAG_SETCURSOR) == 0) break;
        m_ptLastMousePos = pt;
        SendEvent(pControl, EVT_SETCURSOR, wParam, lParam, LiveKeyState());
        return true;
    }
    case WM_NOTIFY: {
        LPNMHDR lpNMHDR = reinterpret_cast<LPNMHDR>(lParam);
        // The notification is sent back to the child window that raised it, shifted by OCM__BASE,
        // so the child's own window procedure can answer it. Commands and the colour requests
        // below take the same way.
        if (lpNMHDR != NULL) lRes = ::SendMessageW(lpNMHDR->hwndFrom, OCM__BASE + uMsg, wParam, lParam);
        return true;
    }
    case WM_COMMAND: {
        // No child handle means the command came from a menu or an accelerator, so there is no
        // window to send it back to.
        if (lParam == 0) break;
        HWND hWndChild = reinterpret_cast<HWND>(lParam);
        lRes = ::SendMessageW(hWndChild, OCM__BASE + uMsg, wParam, lParam);
        return true;
    }
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC: {
        if (lParam == 0) break;
        HWND hWndChild = reinterpret_cast<HWND>(lParam);
        lRes = ::SendMessageW(hWndChild, OCM__BASE + uMsg, wParam, lParam);
        return true;
    }
    default:
        break;
    }
    return false;
}

bool CPaintManagerUI::TranslateMessage(const LPMSG pMsg) {
    if (pMsg->message == WM_INPUTLANGCHANGEREQUEST) {
        ::ActivateKeyboardLayout(reinterpret_cast<HKL>(pMsg->lParam), 0x10);
        return true;
    }
    UINT uStyle = ::GetWindowLongW(pMsg->hwnd, GWL_STYLE);
    LRESULT lRes = 0;
    CPaintManagerUI* pDecider = NULL;
    // For a child window, such as a native edit, the parents are climbed until one is the window
    // of a manager; the first manager in the list that fits decides. Other windows have to be a
    // manager's window themselves.
    if (uStyle & WS_CHILD) {
        for (int i = 0; i < m_aPreMessages.GetSize() && !pDecider; i++) {
            CPaintManagerUI* pT = static_cast<CPaintManagerUI*>(m_aPreMessages[i]);
            HWND hTempParent = pMsg->hwnd;
            while (hTempParent) {
                if (hTempParent == pT->GetPaintWindow()) {
                    pDecider = pT;
                    break;
                }
                hTempParent = ::GetParent(hTempParent);
            }
        }
    } else {
        for (int i = 0; i < m_aPreMessages.GetSize(); i++) {
            CPaintManagerUI* pT = static_cast<CPaintManagerUI*>(m_aPreMessages[i]);
            if (pMsg->hwnd == pT->GetPaintWindow()) {
                pDecider = pT;
                break;
            }
        }
    }
    if (!pDecider) return false;
    // Accelerators come before the filters and shortcuts, and a handled one ends the search.
    if (pDecider->TranslateAccelerator(pMsg)) return true;
    return pDecider->PreMessageHandler(pMsg->message, pMsg->wParam, pMsg->lParam, lRes);
}

void CPaintManagerUI::MessageLoop() {
    MSG msg = {};
    // GetMessageW gives 0 for WM_QUIT and -1 for an error; comparing with > 0 ends the loop in
    // both cases.
    while (::GetMessageW(&msg, NULL, 0, 0) > 0) {
        // Messages that a manager has used up are neither translated nor dispatched.
        if (!CPaintManagerUI::TranslateMessage(&msg)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
    }
}

}  // namespace LumoraCore
