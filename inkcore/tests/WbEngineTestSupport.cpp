/*
 * Gives the engine tests a host to run in: a recording module, a trace hook and two real windows
 * whose procedures note down the messages they get. SetUp connects these to a fresh engine, and
 * TearDown takes them apart, the engine before the windows. The records are function statics
 * shared by the window procedures, the counting helpers and the fixture, and ClearRecords empties
 * them between phases of a test. Posted messages reach the records once the queue is pumped.
 * Further helpers build message bodies and picture files, read pixels back and redirect TMP.
 */
#include "WbEngineTestSupport.h"

#include "TestFolder.h"

#include <fstream>

namespace WbTest
{
// Returns a reference so that the fixture can assign the pointer. GetModule takes no argument, so
// it has to find the module through a static.
CRecordingWhiteBoard*& Module()
{
    static CRecordingWhiteBoard* p = nullptr;
    return p;
}
std::vector<std::wstring>& Traces()
{
    static std::vector<std::wstring> v;
    return v;
}
std::vector<TWbWindowMsg>& BoardMessages()
{
    static std::vector<TWbWindowMsg> v;
    return v;
}
std::vector<TWbWindowMsg>& CanvasMessages()
{
    static std::vector<TWbWindowMsg> v;
    return v;
}
// The engine that the canvas procedure calls on a pointer-up, or null when there is none to call.
CElectronicPenCore*& CanvasEngine()
{
    static CElectronicPenCore* p = nullptr;
    return p;
}

namespace
{
IMtcWhiteBoard* GetModule() { return Module(); }
void OnTrace(const wchar_t* psz) { Traces().push_back(psz); }

LRESULT CALLBACK BoardProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (uMsg >= WM_USER)
    {
        TWbWindowMsg m;
        m.uMsg = uMsg;
        m.wParam = wParam;
        m.lParam = lParam;
        // In these notices wParam is a pointer, and in the remote one lParam is too. The contents
        // are copied on arrival, since the sender's data may be gone when a test reads the record.
        if (uMsg == WM_WB_TAB_ADDED && wParam)
            m.tab = *reinterpret_cast<const TWbTabNotice*>(wParam);
        if (uMsg == WM_WB_TAB_REMOVED && wParam)
            m.closed = *reinterpret_cast<const TWbTabClosedNotice*>(wParam);
        if (uMsg == WM_WB_TAB_ADDED_REMOTE && wParam && lParam)
        {
            // The length is bounded, so text without a terminator is cut at 68 bytes.
            m.strTabIdUtf8 = std::string(reinterpret_cast<const char*>(wParam), strnlen(reinterpret_cast<const char*>(wParam), 68));
            m.refresh = *reinterpret_cast<const TWbTabRefresh*>(lParam);
        }
        BoardMessages().push_back(m);
        return 0;
    }
    return DefWindowProcW(hWnd, uMsg, wParam, lParam);
}

LRESULT CALLBACK CanvasProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (uMsg >= WM_USER || uMsg == WM_LBUTTONUP)
    {
        TWbWindowMsg m;
        m.uMsg = uMsg;
        m.wParam = wParam;
        m.lParam = lParam;
        // Recorded before FinishDraw runs, so whatever that sends to this window comes later in
        // the list than the pointer-up.
        CanvasMessages().push_back(m);
        // The canvas window ends a drawing on the pointer-up, as the window library's does.
        if (uMsg == WM_LBUTTONUP && CanvasEngine())
            CanvasEngine()->FinishDraw(Gdiplus::PointF(0, 0));
        return 0;
    }
    // Reports the background as done, so that Windows does not erase what the engine has drawn.
    if (uMsg == WM_ERASEBKGND)
        return 1;
    return DefWindowProcW(hWnd, uMsg, wParam, lParam);
}

HWND MakeWindow(const wchar_t* pszClass, WNDPROC proc, DWORD dwStyle, int x, int y, int w, int h)
{
    WNDCLASSW wc = {};
    wc.lpfnWndProc = proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = pszClass;
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    // Registering a name again fails, and the window is then made from the first registration. The
    // result can be ignored as long as a class name stays with one procedure.
    RegisterClassW(&wc);
    return CreateWindowExW(0, pszClass, pszClass, dwStyle, x, y, w, h, nullptr, nullptr, wc.hInstance, nullptr);
}
}  // namespace

HWND CreateBoardWindow()
{
    return MakeWindow(L"InkTestBoard", BoardProc, WS_POPUP, 0, 0, 10, 10);
}

HWND CreateCanvasWindow(int w, int h)
{
    // Visible, because ReadWindow copies from the window itself. This popup has no frame, so w and
    // h are also its client size.
    HWND hWnd = MakeWindow(L"InkTestCanvas", CanvasProc, WS_POPUP | WS_VISIBLE, 40, 40, w, h);
    UpdateWindow(hWnd);
    return hWnd;
}

// The null window takes in messages for each window of this thread. The loop ends when the queue
// is empty, so messages posted during a dispatch are handled too.
void PumpMessages()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
    {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

int CountBoard(UINT uMsg)
{
    int n = 0;
    for (const TWbWindowMsg& m : BoardMessages())
        n += m.uMsg == uMsg;
    return n;
}

int CountCanvas(UINT uMsg)
{
    int n = 0;
    for (const TWbWindowMsg& m : CanvasMessages())
        n += m.uMsg == uMsg;
    return n;
}

bool HasTrace(const wchar_t* pszPart)
{
    for (const std::wstring& s : Traces())
        if (s.find(pszPart) != std::wstring::npos)
            return true;
    return false;
}

// Gives one 0x00RRGGBB value per pixel, row by row from the top: the pixel at x, y is element y *
// w + x.
std::vector<uint32_t> ReadWindow(HWND hWnd, int w, int h)
{
    std::vector<uint32_t> px(size_t(w) * h, 0);
    HDC hdc = GetDC(hWnd);
    HDC hMem = CreateCompatibleDC(hdc);
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = w;
    // A negative height makes the bitmap top-down. Rows of 32-bit pixels have no padding, so the
    // copy below can run straight through.
    bi.bmiHeader.biHeight = -h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* pBits = nullptr;
    HBITMAP hBmp = CreateDIBSection(hdc, &bi, DIB_RGB_COLORS, &pBits, nullptr, 0);
    HGDIOBJ hOld = SelectObject(hMem, hBmp);
    BitBlt(hMem, 0, 0, w, h, hdc, 0, 0, SRCCOPY);
    // GDI may batch its calls, and without the flush the bits could be read before the copy has
    // reached them.
    GdiFlush();
    const uint32_t* p = static_cast<const uint32_t*>(pBits);
    // The high byte carries no dependable alpha after a GDI copy, so it is cleared to let tests
    // compare plain colours.
    for (size_t i = 0; i < px.size(); ++i)
        px[i] = p[i] & 0x00FFFFFF;
    // A bitmap cannot be deleted while it is selected into a device context, so the old one goes
    // back first.
    SelectObject(hMem, hOld);
    DeleteObject(hBmp);
    DeleteDC(hMem);
    ReleaseDC(hWnd, hdc);
    return px;
}

std::wstring TestOut()
{
    wchar_t sz[MAX_PATH] = {};
    const DWORD n = GetEnvironmentVariableW(L"VELMORA_TEST_OUT", sz, MAX_PATH);
    // The call gives 0 for an unset variable, and for a value that does not fit it gives the size
    // needed, which is not below MAX_PATH. Both cases end in an empty string, on which SaveBmp
    // writes nothing.
    return n && n < MAX_PATH ? std::wstring(sz) : std::wstring();
}

// The extension picks the encoder, in upper or lower case; a missing or unlisted one means JPEG.
// The result is false when no encoder matches or the save fails.
bool MakePicture(const std::wstring& path, int w, int h, uint32_t argb)
{
    const size_t nDot = path.rfind(L'.');
    std::wstring ext = nDot == std::wstring::npos ? L"" : path.substr(nDot + 1);
    for (wchar_t& c : ext)
        c = towlower(c);
    const wchar_t* pszMime = ext == L"png" ? L"image/png" : ext == L"bmp" ? L"image/bmp" : ext == L"gif" ? L"image/gif"
                                                                                                      : L"image/jpeg";
    UINT n = 0, cb = 0;
    Gdiplus::GetImageEncodersSize(&n, &cb);
    // The size is in bytes and not n structures, since the strings they point to sit in the same
    // buffer.
    std::vector<BYTE> buf(cb);
    Gdiplus::ImageCodecInfo* pCodecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buf.data());
    if (!cb || Gdiplus::GetImageEncoders(n, cb, pCodecs) != Gdiplus::Ok)
        return false;
    for (UINT i = 0; i < n; ++i)
        if (wcscmp(pCodecs[i].MimeType, pszMime) == 0)
        {
            Gdiplus::Bitmap bmp(w, h, PixelFormat32bppARGB);
            {
                // The inner block destroys the Graphics before Save, so it no longer holds the
                // bitmap.
                Gdiplus::Graphics g(&bmp);
                g.Clear(Gdiplus::Color(argb));
            }
            return bmp.Save(path.c_str(), &pCodecs[i].Clsid, nullptr) == Gdiplus::Ok;
        }
    return false;
}

std::vector<uint8_t> ImageBody(const CUIString& strTabId, uint32_t dwPage, const char* pszId, const char* pszFile,
                               float x, float y, float w, float h)
{
    // Starting from zeros leaves fields that are not set below at 0. The casts drop fractions, so
    // an x of 10.7 is sent as 10.
    std::vector<uint8_t> v(sizeof(TWbImageBody), 0);
    TWbImageBody* b = reinterpret_cast<TWbImageBody*>(v.data());
    WbPutText(b->tPage.achTabId, sizeof(b->tPage.achTabId), strTabId);
    b->tPage.dwPageId = dwPage;
    WbPutTextA(b->achEntityId, sizeof(b->achEntityId), pszId);
    b->x = static_cast<int32_t>(x);
    b->y = static_cast<int32_t>(y);
    b->dwWidth = static_cast<uint32_t>(w);
    b->dwHeight = static_cast<uint32_t>(h);
    WbPutTextA(b->achFileName, sizeof(b->achFileName), pszFile);
    WbPutMatrix(b->aachMatrix, CWbMatrix());
    return v;
}

void SaveBmp(const std::vector<uint32_t>& px, int w, int h, const wchar_t* pszName)
{
    const std::wstring strOut = TestOut();
    if (strOut.empty())
        return;
    BITMAPFILEHEADER fh = {};
    BITMAPINFOHEADER ih = {};
    ih.biSize = sizeof(ih);
    ih.biWidth = w;
    // The pixels start with the top row, as ReadWindow returns them, hence the negative height.
    ih.biHeight = -h;
    ih.biPlanes = 1;
    ih.biBitCount = 32;
    const DWORD cb = static_cast<DWORD>(px.size() * 4);
    fh.bfType = 0x4D42;
    fh.bfOffBits = sizeof(fh) + sizeof(ih);
    // The headers take 14 + 40 = 54 bytes, so a 10 x 10 picture with 400 bytes of pixels makes a
    // file of 454.
    fh.bfSize = fh.bfOffBits + cb;
    std::ofstream out((strOut + L"\\" + pszName).c_str(), std::ios::binary);
    out.write(reinterpret_cast<const char*>(&fh), sizeof(fh));
    out.write(reinterpret_cast<const char*>(&ih), sizeof(ih));
    // ReadWindow clears the high byte, which a viewer that honours alpha would show as
    // transparent. It is filled in on a copy, and the caller's pixels stay as they are.
    std::vector<uint32_t> opaque(px);
    for (uint32_t& v : opaque)
        v |= 0xFF000000;
    out.write(reinterpret_cast<const char*>(opaque.data()), cb);
}

std::string Utf8(const CUIString& str)
{
    char sz[1024];
    WbPutText(sz, sizeof(sz), str);
    return sz;
}
}  // namespace WbTest

void WbEngineTest::SetUp()
{
    // The module, the trace hook and the host flag are set before the engine is built, so they are
    // there for its constructor. The records are emptied because they outlive the previous test.
    WbTest::Module() = &module;
    WbSetModuleGetter(WbTest::GetModule);
    WbSetTraceHook(WbTest::OnTrace);
    WbSetVeradeHost(1);
    WbTest::Traces().clear();
    WbTest::BoardMessages().clear();
    WbTest::CanvasMessages().clear();
    engine.reset(new CElectronicPenCore);
    WbTest::CanvasEngine() = engine.get();
    hBoard = WbTest::CreateBoardWindow();
    hCanvas = WbTest::CreateCanvasWindow(kWidth, kHeight);
    engine->SetWhiteBoardWnd(hBoard);
    engine->SetCanvasWnd(hCanvas);
    engine->ResetCanvas(nullptr, kWidth, kHeight);
    // Deals with what the window creation and the canvas reset have queued, so that it does not
    // arrive in the middle of a test.
    WbTest::PumpMessages();
}

void WbEngineTest::TearDown()
{
    // The clip rectangle belongs to the whole desktop, so one left by a drag would outlast the
    // test.
    ClipCursor(nullptr);
    // Cleared ahead of the engine's deletion, so that a late pointer-up does not call into a freed
    // object.
    WbTest::CanvasEngine() = nullptr;
    engine.reset();
    DestroyWindow(hCanvas);
    DestroyWindow(hBoard);
    WbTest::PumpMessages();
    // The hooks are withdrawn after the engine and the windows are gone, so they still answer
    // during the teardown.
    WbSetModuleGetter(nullptr);
    WbSetTraceHook(nullptr);
    WbSetVeradeHost(0);
    WbTest::Module() = nullptr;
}

void WbEngineTest::ClearRecords()
{
    // Pumping first puts pending messages into the records that are about to be emptied; otherwise
    // they would turn up in a later count.
    WbTest::PumpMessages();
    module.calls.clear();
    WbTest::BoardMessages().clear();
    WbTest::CanvasMessages().clear();
    WbTest::Traces().clear();
}

CUIString WbEngineTest::MakeCurrentTab(uint32_t dwPages)
{
    CUIString strId;
    engine->NewPage(L"Board", strId, emDcsWbModeNormal, dwPages, 0, 0, 0, CUIString(), 0, 0, 0);
    engine->GoToPage(strId, 0, 0);
    // ArriveStroke and PageIds work on strTab, so a test calls this before them.
    strTab = strId;
    ClearRecords();
    return strId;
}

std::vector<uint8_t> WbEngineTest::PenBody(const CUIString& strTabId, uint32_t dwPage, const char* pszId,
                                           const std::vector<POINT>& pts, uint32_t dwWidth, uint32_t dwColor)
{
    std::vector<uint8_t> v(sizeof(TWbPenBody), 0);
    TWbPenBody* b = reinterpret_cast<TWbPenBody*>(v.data());
    WbPutText(b->tPage.achTabId, 65, strTabId);
    b->tPage.dwPageId = dwPage;
    WbPutTextA(b->achEntityId, 65, pszId);
    // The count is the full size of the list, while the copy stops at WB_MAX_POINTS. A longer list
    // therefore gives a body that announces more points than it carries.
    b->dwPointNum = static_cast<uint32_t>(pts.size());
    for (size_t i = 0; i < pts.size() && i < WB_MAX_POINTS; ++i)
        b->atPoints[i] = {pts[i].x, pts[i].y};
    b->dwWidth = dwWidth;
    b->dwColor = dwColor;
    return v;
}

std::vector<uint8_t> WbEngineTest::ShapeBody(const CUIString& strTabId, uint32_t dwPage, const char* pszId, int x1,
                                             int y1, int x2, int y2)
{
    std::vector<uint8_t> v(sizeof(TWbShapeBody), 0);
    TWbShapeBody* b = reinterpret_cast<TWbShapeBody*>(v.data());
    WbPutText(b->tPage.achTabId, 65, strTabId);
    b->tPage.dwPageId = dwPage;
    WbPutTextA(b->achEntityId, 65, pszId);
    b->x1 = x1, b->y1 = y1, b->x2 = x2, b->y2 = y2;
    b->dwWidth = 4;
    b->dwColor = 0xFF0000FF;
    return v;
}

CEntity* WbEngineTest::ArriveStroke(const char* pszId, const std::vector<POINT>& pts, uint32_t dwPage)
{
    const std::vector<uint8_t> body = PenBody(strTab, dwPage, pszId, pts);
    // A refused body gives null. An accepted stroke is found again by its id, and the pointer
    // returned still belongs to the document.
    if (!engine->ApplyRemoteEntity(12438, body.data()))
        return nullptr;
    return engine->Document().FindEntity(strTab, dwPage, CUIString(pszId));
}

std::vector<CUIString> WbEngineTest::PageIds(uint32_t dwPage) const
{
    std::vector<CUIString> v;
    // A missing sub-page gives an empty list, just like a page without entities.
    if (const SubPage* p = engine->Document().GetSubPage(strTab, dwPage))
        for (const CEntity* e : p->lstEntity)
            v.push_back(e->GetId());
    return v;
}

// Points TMP at a new folder while the object lives. GetTempPath looks at TMP first, so temporary
// files placed through it land there. The setting holds for the whole process, and the tick count
// helps to keep folder names apart.
CWbScratchTemp::CWbScratchTemp(const wchar_t* pszWord)
{
    m_strRoot = VelmoraTest::MakeScratchFolder(pszWord + std::to_wstring(GetTickCount()));
    wchar_t sz[MAX_PATH] = {};
    GetEnvironmentVariableW(L"TMP", sz, MAX_PATH);
    m_strOldTmp = sz;
    SetEnvironmentVariableW(L"TMP", m_strRoot.c_str());
}

CWbScratchTemp::~CWbScratchTemp()
{
    // A null value removes the variable, which covers the case that it was unset before. TMP is
    // put back before the folder it named is deleted.
    SetEnvironmentVariableW(L"TMP", m_strOldTmp.empty() ? nullptr : m_strOldTmp.c_str());
    VelmoraTest::RemoveFolderTree(m_strRoot);
}
