// The engine: pages fetched on a worker, drawn into the view's own DC on the
// thread that made the view, which also gets every callback.
#include "wke.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "WkeFetch.h"
#include "WkeHtml.h"
#include "WkeUrl.h"

// Behind wkeString. The engine makes these on the stack around a callback, so the handle is good
// only until the callback returns.
struct _tagWkeString
{
    std::wstring str;
};

namespace {

// Carries no data. It only tells the view's thread to look into the mailbox.
const UINT kFetchDone = WM_APP + 1;
const wchar_t kNotifyClass[] = L"WkeEngineNotify";
const int kMargin = 12;

std::wstring Wide(const std::string& s)
{
    std::wstring w;
    const int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
    if (n > 0)
    {
        w.resize(static_cast<size_t>(n));
        MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), &w[0], n);
    }
    return w;
}

// With -1 as the length the count includes the terminator, so "ab" gives 3 and the last resize
// drops the extra byte. A count of 1 is an empty string.
std::string Utf8(const wchar_t* psz)
{
    std::string s;
    const int n = WideCharToMultiByte(CP_UTF8, 0, psz, -1, nullptr, 0, nullptr, nullptr);
    if (n > 1)
    {
        s.resize(static_cast<size_t>(n));
        WideCharToMultiByte(CP_UTF8, 0, psz, -1, &s[0], n, nullptr, nullptr);
        s.resize(static_cast<size_t>(n - 1));
    }
    return s;
}

// Looks up the module that holds this function's own address, so the window class is registered
// for the DLL and not for the program. The reference count is left alone, so no FreeLibrary is
// owed.
HINSTANCE ThisModule()
{
    HMODULE h = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&ThisModule), &h);
    return h;
}

}  // namespace

// What a worker hands back; the view may be gone by then.
struct TWkeMailbox
{
    std::mutex lock;
    HWND hNotify = nullptr;
    std::vector<std::pair<unsigned, TWkeFetch>> done;
};

// Used on the view's thread alone and therefore without a lock, apart from the mailbox. hdc,
// hBitmap, hOldBitmap, w and h belong together and are replaced as a set by wkeResize.
struct _tagWkeWebView
{
    HWND hHost = nullptr;
    HWND hNotify = nullptr;
    std::shared_ptr<TWkeMailbox> mailbox = std::make_shared<TWkeMailbox>();
    std::string strUserAgent = "Mozilla/5.0";
    wkePaintUpdatedCallback pfnPaint = nullptr;
    void* pPaint = nullptr;
    wkeNavigationCallback pfnNavigate = nullptr;
    void* pNavigate = nullptr;
    wkeLoadingFinishCallback pfnFinish = nullptr;
    void* pFinish = nullptr;
    int w = 0, h = 0;
    HDC hdc = nullptr;
    HBITMAP hBitmap = nullptr;
    // The bitmap the DC was made with. It has to be selected back before hBitmap can be deleted.
    HGDIOBJ hOldBitmap = nullptr;
    TWkeDoc doc;
    std::string strUrl;
    // Link areas in view pixels as last drawn, one for each word, so a link that wraps needs no
    // special case.
    std::vector<std::pair<RECT, std::string>> links;
    int nCursor = WkeCursorInfoPointer;
    // Number of the newest load, raised by Load and compared in Finished.
    unsigned nLoad = 0;
    bool bFocus = false;

    void Render();
    void Repaint()
    {
        Render();
        if (pfnPaint)
            pfnPaint(this, pPaint, hdc, 0, 0, w, h);
    }
    void Load(const std::string& strAddress, int nType);
    void Finished(unsigned nLoadId, TWkeFetch& fetch);
    // The result points into links, so it holds only until the next Render. PtInRect leaves out
    // the right and bottom edges.
    const std::string* LinkAt(int x, int y) const
    {
        const POINT pt = {x, y};
        for (const auto& link : links)
            if (PtInRect(&link.first, pt))
                return &link.second;
        return nullptr;
    }
};

namespace {

// Runs on the view's thread when a worker has posted. One message may deliver several results, and
// a later one may then find the list empty, which does no harm.
LRESULT CALLBACK NotifyProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (uMsg == kFetchDone)
    {
        auto* pView = reinterpret_cast<wkeWebView>(GetWindowLongPtrW(hWnd, GWLP_USERDATA));
        if (!pView)
            return 0;
        std::vector<std::pair<unsigned, TWkeFetch>> done;
        {
            std::lock_guard<std::mutex> guard(pView->mailbox->lock);
            // Swapped out under the lock so that parsing, drawing and the host's callbacks run
            // without holding up a worker.
            done.swap(pView->mailbox->done);
        }
        for (auto& d : done)
            pView->Finished(d.first, d.second);
        return 0;
    }
    return DefWindowProcW(hWnd, uMsg, wParam, lParam);
}

}  // namespace

// Lays the whole page out afresh from the top and rebuilds links along the way, so drawing and hit
// testing agree. There is no scrolling: what falls below the bitmap is clipped.
void _tagWkeWebView::Render()
{
    if (!hdc)
        return;
    links.clear();
    RECT all = {0, 0, w, h};
    HBRUSH hBrush = CreateSolidBrush(doc.bHasBackground ? doc.crBackground : RGB(255, 255, 255));
    FillRect(hdc, &all, hBrush);
    DeleteObject(hBrush);
    SetBkMode(hdc, TRANSPARENT);
    HFONT hTitle = CreateFontW(-20, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, CLEARTYPE_QUALITY, 0,
                               L"Tahoma");
    HFONT hText = CreateFontW(-15, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, CLEARTYPE_QUALITY, 0,
                              L"Tahoma");
    HFONT hLink = CreateFontW(-15, 0, 0, 0, FW_NORMAL, FALSE, TRUE, FALSE, DEFAULT_CHARSET, 0, 0, CLEARTYPE_QUALITY, 0,
                              L"Tahoma");
    HGDIOBJ hOld = SelectObject(hdc, hTitle);
    int y = kMargin;
    if (!doc.strTitle.empty())
    {
        SetTextColor(hdc, RGB(32, 32, 32));
        RECT rc = {kMargin, y, w - kMargin, y + 28};
        DrawTextW(hdc, doc.strTitle.c_str(), -1, &rc, DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
        // With a title the text starts at 12 + 34 = 46, without one at 12.
        y += 34;
    }
    SelectObject(hdc, hText);
    TEXTMETRICW tm = {};
    GetTextMetricsW(hdc, &tm);
    const int nLine = tm.tmHeight + 4;
    int x = kMargin;
    for (const TWkeRun& run : doc.runs)
    {
        if (run.bBreak)
        {
            x = kMargin;
            y += nLine;
            continue;
        }
        const bool bLink = !run.strHref.empty();
        SelectObject(hdc, bLink ? hLink : hText);
        SetTextColor(hdc, bLink ? RGB(0, 0, 204) : RGB(32, 32, 32));
        // Word by word, wrapped at the view's width.
        size_t at = 0;
        while (at < run.strText.size())
        {
            size_t end = run.strText.find(L' ', at);
            // The blank stays with the word before it, so "go on" is drawn as "go " and "on" and
            // the measured widths add up.
            end = end == std::wstring::npos ? run.strText.size() : end + 1;
            const std::wstring word = run.strText.substr(at, end - at);
            SIZE size = {};
            GetTextExtentPoint32W(hdc, word.c_str(), static_cast<int>(word.size()), &size);
            // At a width of 200 the right limit is 188, so a word 50 wide at x = 150 moves to the
            // next line. The first test keeps a word wider than the line from leaving an empty
            // line above it.
            if (x > kMargin && x + size.cx > w - kMargin)
            {
                x = kMargin;
                y += nLine;
            }
            TextOutW(hdc, x, y, word.c_str(), static_cast<int>(word.size()));
            // The area is as high as the letters, so the 4 pixels between lines are not part of
            // the link.
            if (bLink)
                links.push_back({RECT{x, y, x + size.cx, y + tm.tmHeight}, run.strHref});
            x += size.cx;
            at = end;
        }
    }
    // GDI does not delete a font that is still selected, so the old one goes back first.
    SelectObject(hdc, hOld);
    DeleteObject(hTitle);
    DeleteObject(hText);
    DeleteObject(hLink);
    // GDI may batch its drawing. This finishes it before anyone reads the bitmap's bits.
    GdiFlush();
}

// The host is asked first, and a refusal leaves nLoad alone, so a load already under way still
// counts. Otherwise the page on show stays until Finished replaces it.
void _tagWkeWebView::Load(const std::string& strAddress, int nType)
{
    if (pfnNavigate)
    {
        _tagWkeString url{Wide(strAddress)};
        if (!pfnNavigate(this, pNavigate, nType, &url))
            return;
    }
    const unsigned nId = ++nLoad;
    std::shared_ptr<TWkeMailbox> box = mailbox;
    const std::string agent = strUserAgent;
    // The worker gets copies and a share of the mailbox but not the view itself, which may be
    // destroyed while the fetch runs.
    std::thread([box, nId, strAddress, agent] {
        TWkeFetch fetch = WkeFetchPage(strAddress, agent);
        std::lock_guard<std::mutex> guard(box->lock);
        box->done.emplace_back(nId, std::move(fetch));
        // Posted with the lock held, so wkeDestroyWebView cannot clear the handle and destroy the
        // window between the test and the post.
        if (box->hNotify)
            PostMessageW(box->hNotify, kFetchDone, 0, 0);
    }).detach();
}

// If load 2 starts while load 1 is running, nLoad is 2 and the result of load 1 is dropped without
// a finish callback. A failed fetch is shown as a page of one run holding the reason.
void _tagWkeWebView::Finished(unsigned nLoadId, TWkeFetch& fetch)
{
    // Only the last load counts; an older one that ends late is dropped.
    if (nLoadId != nLoad)
        return;
    // The address after redirects, because relative links resolve against it.
    strUrl = fetch.strFinalUrl;
    if (fetch.bOk)
        doc = ParseWkeHtml(fetch.strBody);
    else
    {
        doc = TWkeDoc();
        TWkeRun run;
        run.strText = L"This page cannot be shown: " + Wide(fetch.strError);
        doc.runs.push_back(run);
    }
    // Before the finish callback, so the host finds the new page in the DC by then.
    Repaint();
    if (pfnFinish)
    {
        _tagWkeString url{Wide(fetch.strFinalUrl)};
        _tagWkeString reason{Wide(fetch.strError)};
        pfnFinish(this, pFinish, &url, fetch.bOk ? WKE_LOADING_SUCCEEDED : WKE_LOADING_FAILED, &reason);
    }
}

// Sets up libcurl for the whole process, so it belongs before the first load. The settings are not
// read.
WKE_API void WKE_CALL wkeInitializeEx(const wkeSettings*) { curl_global_init(CURL_GLOBAL_ALL); }

WKE_API void WKE_CALL wkeFinalize() { curl_global_cleanup(); }

// Returns null when the notify window cannot be made. The window is message-only and belongs to
// the calling thread, which is what brings results back to that thread.
WKE_API wkeWebView WKE_CALL wkeCreateWebView()
{
    WNDCLASSW wc = {};
    wc.lpfnWndProc = NotifyProc;
    wc.hInstance = ThisModule();
    wc.lpszClassName = kNotifyClass;
    // Fails for a second view because the class is already there, so the result is not checked.
    // Creating the window is the real test.
    RegisterClassW(&wc);
    HWND hNotify = CreateWindowExW(0, kNotifyClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
    if (!hNotify)
        return nullptr;
    auto* pView = new _tagWkeWebView();
    pView->hNotify = hNotify;
    pView->mailbox->hNotify = hNotify;
    SetWindowLongPtrW(hNotify, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(pView));
    // Gives the view a DC from the start. No callback is registered yet, so nothing is reported.
    wkeResize(pView, 1, 1);
    return pView;
}

// Call on the thread that made the view, since DestroyWindow works only there. Clearing the
// mailbox's handle first stops further posts, and a worker still fetching then leaves its result
// in a mailbox nobody reads.
WKE_API void WKE_CALL wkeDestroyWebView(wkeWebView pView)
{
    if (!pView)
        return;
    {
        std::lock_guard<std::mutex> guard(pView->mailbox->lock);
        pView->mailbox->hNotify = nullptr;
    }
    DestroyWindow(pView->hNotify);
    if (pView->hdc)
    {
        SelectObject(pView->hdc, pView->hOldBitmap);
        DeleteObject(pView->hBitmap);
        DeleteDC(pView->hdc);
    }
    delete pView;
}

WKE_API void WKE_CALL wkeSetHandle(wkeWebView pView, HWND hWnd)
{
    if (pView)
        pView->hHost = hWnd;
}

// Applies to loads started afterwards, as Load hands each worker its own copy.
WKE_API void WKE_CALL wkeSetUserAgent(wkeWebView pView, const char* pszAgent)
{
    if (pView && pszAgent)
        pView->strUserAgent = pszAgent;
}

// A null callback turns the notice off, and param is passed back untouched. The two setters below
// work the same way.
WKE_API void WKE_CALL wkeOnPaintUpdated(wkeWebView pView, wkePaintUpdatedCallback pfn, void* param)
{
    if (pView)
        pView->pfnPaint = pfn, pView->pPaint = param;
}

WKE_API void WKE_CALL wkeOnNavigation(wkeWebView pView, wkeNavigationCallback pfn, void* param)
{
    if (pView)
        pView->pfnNavigate = pfn, pView->pNavigate = param;
}

WKE_API void WKE_CALL wkeOnLoadingFinish(wkeWebView pView, wkeLoadingFinishCallback pfn, void* param)
{
    if (pView)
        pView->pfnFinish = pfn, pView->pFinish = param;
}

WKE_API void WKE_CALL wkeLoadURLW(wkeWebView pView, const wchar_t* pszUrl)
{
    if (pView && pszUrl)
        pView->Load(Utf8(pszUrl), WKE_NAVIGATION_TYPE_OTHER);
}

// A size out of range is ignored and the old bitmap stays. Any other call, even with the same
// size, replaces the DC and repaints, so the paint callback runs before this returns. The upper
// limit of 16384 each way already means 1 GiB at 4 bytes a pixel.
WKE_API void WKE_CALL wkeResize(wkeWebView pView, int w, int h)
{
    if (!pView || w <= 0 || h <= 0 || w > 16384 || h > 16384)
        return;
    if (pView->hdc)
    {
        SelectObject(pView->hdc, pView->hOldBitmap);
        DeleteObject(pView->hBitmap);
        DeleteDC(pView->hdc);
    }
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = w;
    // A negative height puts the top row first in memory.
    bi.bmiHeader.biHeight = -h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* pBits = nullptr;
    pView->hdc = CreateCompatibleDC(nullptr);
    pView->hBitmap = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &pBits, nullptr, 0);
    pView->hOldBitmap = SelectObject(pView->hdc, pView->hBitmap);
    pView->w = w;
    pView->h = h;
    pView->Repaint();
}

WKE_API HDC WKE_CALL wkeGetViewDC(wkeWebView pView) { return pView ? pView->hdc : nullptr; }

WKE_API void WKE_CALL wkeFocus(wkeWebView pView)
{
    if (pView)
        pView->bFocus = true;
}

WKE_API void WKE_CALL wkeUnfocus(wkeWebView pView)
{
    if (pView)
        pView->bFocus = false;
}

// Each message updates the cursor type, so the host can ask for it right after. A link is followed
// when the left button is released over it, wherever it was pressed, and the navigation callback
// may run before this returns.
WKE_API bool WKE_CALL wkeFireMouseEvent(wkeWebView pView, unsigned int message, int x, int y, unsigned int)
{
    if (!pView)
        return false;
    const std::string* pHref = pView->LinkAt(x, y);
    pView->nCursor = pHref ? WkeCursorInfoHand : WkeCursorInfoPointer;
    if (message == WM_LBUTTONUP && pHref)
    {
        const std::string target = ResolveWkeUrl(pView->strUrl, *pHref);
        // A link that resolves to no http or https address loads nothing, yet the click still
        // counts as used.
        if (!target.empty())
            pView->Load(target, WKE_NAVIGATION_TYPE_LINKCLICK);
        return true;
    }
    return pHref != nullptr && (message == WM_LBUTTONDOWN || message == WM_MOUSEMOVE);
}

// The view takes no wheel, menu or keyboard input, and false leaves the event to the host.
WKE_API bool WKE_CALL wkeFireMouseWheelEvent(wkeWebView, int, int, int, unsigned int) { return false; }
WKE_API bool WKE_CALL wkeFireContextMenuEvent(wkeWebView, int, int, unsigned int) { return false; }
WKE_API bool WKE_CALL wkeFireKeyDownEvent(wkeWebView, unsigned int, unsigned int, bool) { return false; }
WKE_API bool WKE_CALL wkeFireKeyUpEvent(wkeWebView, unsigned int, unsigned int, bool) { return false; }
WKE_API bool WKE_CALL wkeFireKeyPressEvent(wkeWebView, unsigned int, unsigned int, bool) { return false; }

WKE_API int WKE_CALL wkeGetCursorInfoType(wkeWebView pView) { return pView ? pView->nCursor : WkeCursorInfoPointer; }

WKE_API wkeRect WKE_CALL wkeGetCaret(wkeWebView) { return wkeRect{0, 0, 0, 0}; }

// The pointer is borrowed from the string and lives as long as it does. A null handle gives an
// empty text, so the result can be used unchecked.
WKE_API const wchar_t* WKE_CALL wkeGetStringW(wkeString string) { return string ? string->str.c_str() : L""; }
