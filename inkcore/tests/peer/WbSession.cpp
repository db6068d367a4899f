/*
 * Runs one whiteboard terminal: it logs in, starts the engine with three windows, drives it
 * through its exports and reads results back from its document. One window procedure serves the
 * three windows; it logs the engine's messages and answers a few of them, so joining and showing a
 * tab go on by themselves while messages are pumped. The waiting functions pump and look at that
 * log. Log and window handles are shared by the whole process, so it holds one terminal at a time,
 * from Start or StartWithConference to Stop. Drawing returns before the entity need be in the
 * document, so callers wait for the entity count.
 */
#include "WbSession.h"

#include <cstdio>
#include <cstring>

#include "ConfSession.h"
#include "DcsSession.h"
#include "IMtcConf.h"
#include "VerAde.h"
#include "ZqvSimDcs.h"
#include "ElectronicPenCore.h"
#include "Entity.h"
#include "InkCore.h"
#include "MsgDispatch.h"
#include "SimClient.h"
#include "WbRecords.h"

namespace WbSession
{
namespace
{
struct TMsg
{
    UINT uMsg;
    WPARAM wParam;
};
// Grows until Stop clears it; counts and waits therefore cover the whole session.
std::vector<TMsg> g_msgs;
HWND g_hNotify = nullptr, g_hBoard = nullptr, g_hCanvas = nullptr;

std::string Utf8(const CUIString& str)
{
    const wchar_t* psz = str;
    // The length includes the terminator, which the resize below drops: "Plan" gives 5, then 4. If
    // the conversion fails, n is 0 and the one-byte buffer yields an empty string.
    int n = WideCharToMultiByte(CP_UTF8, 0, psz, -1, nullptr, 0, nullptr, nullptr);
    std::string s(static_cast<size_t>(n > 0 ? n : 1), '\0');
    WideCharToMultiByte(CP_UTF8, 0, psz, -1, &s[0], n, nullptr, nullptr);
    s.resize(strlen(s.c_str()));
    return s;
}

CUIString Wide(const std::string& s)
{
    int n = MultiByteToWideChar(CP_UTF8, 0, s.c_str(), -1, nullptr, 0);
    std::wstring w(static_cast<size_t>(n > 0 ? n : 1), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, s.c_str(), -1, &w[0], n);
    return CUIString(w.c_str());
}

// The window library's part: a joiner synchronises, and shows the conference's tab once it is in.
LRESULT CALLBACK EngineWndProc(HWND hWnd, UINT uMsg, WPARAM w, LPARAM l)
{
    if (uMsg >= 29026 && uMsg <= 29107)
    {
        // A value above 0xFFFF is taken for a pointer and logged as 1, since an address differs
        // from run to run and may be stale when the log is read.
        g_msgs.push_back({uMsg, w > 0xFFFF ? 1 : w});
        // Zero means that this terminal joined a conference made elsewhere; the maker gets 1 and
        // has nothing to fetch. The notice behind a tab message is read here, during the call,
        // because the log does not keep its address.
        if (uMsg == WM_WB_CONF_JOINED && w == 0)
            SynDcsConf();
        else if (uMsg == WM_WB_SYNC_FINISHED && !GetSynFinshTabId().IsEmpty())
            GoToPage(GetSynFinshTabId(), 0, 0);
        // A joiner that found no board yet shows the first one the conference makes, as the tab bar does.
        else if (uMsg == WM_WB_TAB_ADDED && w && GetCurTabId().IsEmpty())
            GoToPage(reinterpret_cast<const TWbTabNotice*>(w)->strTabId, 0, 0);
        // The engine's messages end here and do not reach the default procedure.
        return 1;
    }
    if (uMsg == WM_PAINT && hWnd == g_hCanvas)
    {
        PAINTSTRUCT ps;
        // Begin and end mark the area as painted; without them Windows would keep sending
        // WM_PAINT.
        BeginPaint(hWnd, &ps);
        OnDraw(nullptr, emDrawAll);
        EndPaint(hWnd, &ps);
        return 0;
    }
    return DefWindowProcW(hWnd, uMsg, w, l);
}

HWND MakeWindow(const wchar_t* pszClass, DWORD dwStyle, int x, int y, int w, int h)
{
    WNDCLASSW wc = {};
    wc.lpfnWndProc = EngineWndProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = pszClass;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    // The result is ignored: classes are not unregistered on Stop, so a second start finds the
    // class already there and creates its window from it.
    RegisterClassW(&wc);
    return CreateWindowExW(0, pszClass, pszClass, dwStyle, x, y, w, h, nullptr, nullptr, wc.hInstance, nullptr);
}

const TabInfo* CurrentTabInfo()
{
    CElectronicPenCore* p = WbEngine();
    return p ? p->Document().FindTab(GetCurTabId()) : nullptr;
}

// Null without an engine, a current tab or a valid page index. Callers turn that into 0 entities,
// state -1 or an empty path.
const SubPage* CurrentPage()
{
    const TabInfo* t = CurrentTabInfo();
    return t && t->dwCurPage < t->vPages.size() ? t->vPages[t->dwCurPage] : nullptr;
}

std::string EntityLine(const CEntity* e)
{
    char sz[96];
    std::string line = "entity " + std::to_string(e->GetType()) + " " + Utf8(e->GetId());
    if (e->GetType() == emDcsWbImage)
    {
        const CEntityImage* img = static_cast<const CEntityImage*>(e);
        const Gdiplus::RectF rc = img->GetBounds();
        // Fractions of the rectangle are cut off, not rounded: 99.6 is reported as 99. Pictures
        // return here, so their lines carry a state where others have a colour.
        snprintf(sz, sizeof(sz), " %d %d,%d %d,%d", img->GetState(), int(rc.X), int(rc.Y), int(rc.Width), int(rc.Height));
        return line + sz;
    }
    snprintf(sz, sizeof(sz), " %06x", e->GetColor() & 0xFFFFFF);
    line += sz;
    if (e->GetType() == emDcsWbPencil || e->GetType() == emDcsWbColorPen)
    {
        std::unique_ptr<TWbPenBody> b(new TWbPenBody());
        e->ToSdk(b.get());
        // Bounded by the point count and by the array's size, so a count that is too large cannot
        // read past the body.
        for (uint32_t i = 0; i < b->dwPointNum && i < WB_MAX_POINTS; ++i)
            line += " " + std::to_string(b->atPoints[i].x) + "," + std::to_string(b->atPoints[i].y);
    }
    else
    {
        // Other kinds are described by two points; a rectangle from (300, 300) to (420, 380) ends
        // in "300,300 420,380".
        TWbShapeBody b = {};
        e->ToSdk(&b);
        line += " " + std::to_string(b.x1) + "," + std::to_string(b.y1) + " " + std::to_string(b.x2) + "," +
                std::to_string(b.y2);
    }
    return line;
}

bool StartEngine()
{
    InitWbSdk(0);
    SetWbSdkVeradeType(1);
    SetSdkMultiVideoConf(1);
    // The windows are created before their handles are passed on below. Only the canvas is
    // visible, and a failure of any of the three makes the start fail.
    g_hNotify = MakeWindow(L"WbSessionNotify", WS_POPUP, 0, 0, 10, 10);
    g_hBoard = MakeWindow(L"WbSessionBoard", WS_POPUP, 0, 0, 10, 10);
    g_hCanvas = MakeWindow(L"WbSessionCanvas", WS_POPUP | WS_VISIBLE, 20, 20, kCanvasWidth, kCanvasHeight);
    SetSdkMsgCbWnd(g_hNotify);
    SetWbMsgCbWndToVerade();
    SetWhiteBoardWnd(g_hBoard);
    SetCanvasWnd(g_hCanvas);
    ResetCanvas(nullptr, kCanvasWidth, kCanvasHeight);
    return g_hNotify && g_hBoard && g_hCanvas;
}
}  // namespace

bool Start(const std::string& account, const std::string& password)
{
    // The engine is not started when the login fails.
    return DcsSession::LogIn(account, password) && StartEngine();
}

bool StartWithConference(const std::wstring& world, const std::string& account, const std::string& password)
{
    return DcsSession::LogInWithConference(world, account, password) && StartEngine();
}

void Stop()
{
    // The engine ends before its windows are destroyed, as it still holds their handles. Handles
    // are set to null afterwards, so a second call has none left to destroy.
    QuitWbSdk();
    DestroyMsgDispatchWnd();
    for (HWND* h : {&g_hCanvas, &g_hBoard, &g_hNotify})
    {
        if (*h)
            DestroyWindow(*h);
        *h = nullptr;
    }
    // Cleared last, so messages logged during the shutdown do not count in the next session.
    g_msgs.clear();
}

int CountMsg(UINT uMsg)
{
    int n = 0;
    for (const TMsg& m : g_msgs)
        n += m.uMsg == uMsg;
    return n;
}

// A message that has already arrived counts, so the wait may return at once; to await another one,
// ask for a higher total.
bool WaitMsg(UINT uMsg, int nCount, DWORD dwTimeoutMs)
{
    return TestSupport::PumpUntil([&] { return CountMsg(uMsg) >= nCount; }, dwTimeoutMs);
}

std::string MsgLines()
{
    std::string s;
    for (const TMsg& m : g_msgs)
        s += std::to_string(m.uMsg) + " " + std::to_string(static_cast<unsigned long long>(m.wParam)) + "\n";
    return s;
}

bool CreateConf(const std::string& number)
{
    std::unique_ptr<tagTDCSCreateConf_Api> c(new tagTDCSCreateConf_Api());
    memset(c.get(), 0, sizeof(*c));
    c->emConfType = 1;
    std::string strNumber = number, strName = number;
    if (strNumber.empty())
    {
        // Without a running video conference there is no number to borrow, and the call fails
        // before it reaches the engine.
        const tagTMtConfInfo_Api* pInfo = GetConfPtr() ? GetConfPtr()->GetConfInfo() : nullptr;
        if (!pInfo)
            return false;
        // The length is bounded by the array, in case the text fills it without a terminator.
        strNumber.assign(pInfo->achConfE164, strnlen(pInfo->achConfE164, sizeof(pInfo->achConfE164)));
        strName.assign(pInfo->achConfName, strnlen(pInfo->achConfName, sizeof(pInfo->achConfName)));
    }
    // At most size - 1 bytes are copied into the zeroed structure, so the text stays terminated
    // even when it is cut.
    strncpy(c->achConfE164, strNumber.c_str(), sizeof(c->achConfE164) - 1);
    strncpy(c->achConfName, strName.c_str(), sizeof(c->achConfName) - 1);
    CreateDcsConf(*c);
    return WaitMsg(WM_WB_CONF_JOINED, 1);
}

std::string NewTab(const std::string& name)
{
    CUIString strId;
    // The engine writes the new id into strId; a failure is passed on as an empty id.
    if (!NewPage(Wide(name), strId, emDcsWbModeNormal, 1, 1, 0, 1, CUIString(), 0, 0, 0))
        return std::string();
    GoToPage(strId, 0, 0);
    return Utf8(strId);
}

bool Draw(const std::string& tool, uint32_t dwColor, uint32_t dwWidth, const std::vector<POINT>& pts)
{
    const struct
    {
        const char* pszName;
        EmDcsWbEntityType_Api eType;
    } kTools[] = {{"pencil", emDcsWbPencil}, {"line", emDcsWbLine}, {"rectangle", emDcsWbRectangle},
                  {"circle", emDcsWbCircle}, {"colorpen", emDcsWbColorPen}};
    int nFound = -1;
    for (int i = 0; i < 5; ++i)
        if (tool == kTools[i].pszName)
            nFound = i;
    // An unknown tool or a single point is refused before any engine setting changes.
    if (nFound < 0 || pts.size() < 2)
        return false;
    // Mode, kind, colour and width are set before the stroke begins.
    SetFunctionMode(emFuncDraw);
    SetEntityType(kTools[nFound].eType);
    SetIntParam(emArgColor, dwColor);
    SetIntParam(emArgWidth, dwWidth);
    // The first point goes in here, so the moves start at the second: four points make three
    // moves, and the last point is passed once more to end the stroke.
    if (!ReadyDraw(Gdiplus::PointF(float(pts[0].x), float(pts[0].y))))
        return false;
    // As a pointer does: the last move reaches the end point, the pointer-up only ends the stroke.
    for (size_t i = 1; i < pts.size(); ++i)
        MouseMoveDrawing(Gdiplus::PointF(float(pts[i].x), float(pts[i].y)));
    return FinishDraw(Gdiplus::PointF(float(pts.back().x), float(pts.back().y))) != 0;
}

int InsertPicture(const std::wstring& path)
{
    const TabInfo* t = CurrentTabInfo();
    int nResult = 0;
    // Without a current tab the page index falls back to 0. The result stays 0 unless the engine
    // writes a code.
    OpenDocFile(CUIString(path.c_str()), nResult, GetCurTabId(), t ? t->dwCurPage : 0);
    return nResult;
}

std::string CurrentTab() { return Utf8(GetCurTabId()); }

std::string Report()
{
    std::string s = "tabs";
    CElectronicPenCore* p = WbEngine();
    if (!p)
        return s + "\n";
    const std::vector<CUIString> ids = p->Document().TabIds();
    for (const CUIString& id : ids)
        s += " " + Utf8(id);
    s += "\n";
    // Tabs keep the document's order and entities that of their page, so two terminals' reports
    // can be compared line by line. Page numbers start at 0.
    for (const CUIString& id : ids)
    {
        const TabInfo* t = p->Document().FindTab(id);
        for (size_t n = 0; t && n < t->vPages.size(); ++n)
            for (const CEntity* e : t->vPages[n]->lstEntity)
                s += Utf8(id) + "/" + std::to_string(n) + " " + EntityLine(e) + "\n";
    }
    return s;
}

size_t TabCount()
{
    CElectronicPenCore* p = WbEngine();
    return p ? p->Document().TabIds().size() : 0;
}

size_t EntityCount()
{
    const SubPage* page = CurrentPage();
    return page ? page->lstEntity.size() : 0;
}

std::vector<uint32_t> Capture()
{
    std::vector<uint32_t> px(size_t(kCanvasWidth) * kCanvasHeight, 0);
    HDC hScreen = GetDC(nullptr);
    HDC hMem = CreateCompatibleDC(hScreen);
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = kCanvasWidth;
    // A negative height puts the top row first, which Pixel relies on when it computes y * width +
    // x.
    bi.bmiHeader.biHeight = -kCanvasHeight;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* pBits = nullptr;
    HBITMAP hBmp = CreateDIBSection(hScreen, &bi, DIB_RGB_COLORS, &pBits, nullptr, 0);
    HGDIOBJ hOld = SelectObject(hMem, hBmp);
    // The engine paints into our DC, so a window above the canvas cannot spoil the picture.
    OnDraw(hMem, emDrawAll);
    // GDI may batch its drawing, so it is flushed before the bitmap's memory is read directly.
    GdiFlush();
    const uint32_t* p = static_cast<const uint32_t*>(pBits);
    // The top byte is masked off because GDI does not maintain it. If no bitmap could be made, the
    // pixels stay 0.
    for (size_t i = 0; p && i < px.size(); ++i)
        px[i] = p[i] & 0x00FFFFFF;
    // The old bitmap goes back first, since one that is still selected into a DC cannot be
    // deleted.
    SelectObject(hMem, hOld);
    DeleteObject(hBmp);
    DeleteDC(hMem);
    ReleaseDC(nullptr, hScreen);
    return px;
}

bool SaveBmp(const std::vector<uint32_t>& px, const std::wstring& path)
{
    BITMAPFILEHEADER fh = {};
    BITMAPINFOHEADER ih = {};
    ih.biSize = sizeof(ih);
    ih.biWidth = kCanvasWidth;
    ih.biHeight = -kCanvasHeight;
    ih.biPlanes = 1;
    ih.biBitCount = 32;
    // The headers state the canvas size, so px must hold exactly 640 x 480 pixels, as Capture
    // returns them.
    const DWORD cbPixels = static_cast<DWORD>(px.size() * 4);
    fh.bfType = 0x4D42;
    fh.bfOffBits = sizeof(fh) + sizeof(ih);
    fh.bfSize = fh.bfOffBits + cbPixels;
    std::string data(reinterpret_cast<const char*>(&fh), sizeof(fh));
    data.append(reinterpret_cast<const char*>(&ih), sizeof(ih));
    data.append(reinterpret_cast<const char*>(px.data()), cbPixels);
    return TestSupport::WriteFileData(path, data.data(), data.size());
}

std::wstring TestOutFolder()
{
    wchar_t sz[MAX_PATH] = {};
    const DWORD n = GetEnvironmentVariableW(L"VELMORA_TEST_OUT", sz, MAX_PATH);
    // The call gives 0 for an unset variable and the needed size when the buffer is too small, so
    // only a length below MAX_PATH means that sz holds the whole path.
    return n && n < MAX_PATH ? std::wstring(sz) : std::wstring();
}

int PictureState(const std::string& id)
{
    if (const SubPage* page = CurrentPage())
        for (const CEntity* e : page->lstEntity)
            if (e->GetType() == emDcsWbImage && Utf8(e->GetId()) == id)
                return static_cast<const CEntityImage*>(e)->GetState();
    return -1;
}

std::wstring PictureFile(const std::string& id)
{
    if (const SubPage* page = CurrentPage())
        for (const CEntity* e : page->lstEntity)
            if (e->GetType() == emDcsWbImage && Utf8(e->GetId()) == id)
                return static_cast<const wchar_t*>(static_cast<const CEntityImage*>(e)->m_strLocalPath);
    return std::wstring();
}
}  // namespace WbSession
