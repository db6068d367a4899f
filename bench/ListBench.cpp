// The list with 10,000 rows: what adding them, the first layout, a paint of the
// visible part and keyboard jumps from end to end cost on the UI thread.
// Prints one line per measure.
#include <windows.h>

#include <cstdio>

#include "ListHeaderItemUI.h"
#include "ListLabelElementUI.h"
#include "ListUI.h"
#include "PaintManagerUI.h"

using namespace LumoraCore;

namespace {

// Times a CListUI directly on the UI thread, without a message loop: rows are added, laid out,
// painted into a memory bitmap, scrolled by key events and removed, in that order on the same
// list. Each step works on the state the one before it left. The whole sequence runs once for a
// plain list and once with a header column, and the form field in the output tells them apart.
double NowMs()
{
    static LARGE_INTEGER freq = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return 1000.0 * static_cast<double>(t.QuadPart) / static_cast<double>(freq.QuadPart);
}

// Hands the event straight to the list, so the figures leave out the window's message queue and
// focus handling.
void Key(CListUI* list, WCHAR key)
{
    TEventUI e = {};
    e.Type = EVT_KEYDOWN;
    e.chKey = key;
    e.pSender = list;
    list->Event(e);
}

void Run(HWND hWnd, CPaintManagerUI& pm, bool withHeader)
{
    const int kRows = 10000;
    const char* form = withHeader ? "header" : "plain";
    CListUI* list = new CListUI;
    list->SetManager(&pm, nullptr, false);
    list->EnableScrollBar(true, false);
    if (withHeader) {
        CListHeaderItemUI* column = new CListHeaderItemUI;
        column->SetFixedWidth(380);
        list->Add(column);
    }

    double t0 = NowMs();
    // The span covers creating each row and formatting its text as well as Add.
    for (int i = 0; i < kRows; i++) {
        CListLabelElementUI* row = new CListLabelElementUI;
        wchar_t text[32];
        _snwprintf(text, 32, L"contact %d", i);
        row->SetText(text);
        list->Add(row);
    }
    double tAdd = NowMs() - t0;

    t0 = NowMs();
    list->SetPos(RECT{0, 0, 400, 600});
    double tLayout = NowMs() - t0;
    t0 = NowMs();
    // One pixel taller than before, so the second layout gets a rectangle that differs from the
    // first.
    list->SetPos(RECT{0, 0, 400, 601});
    double tRelayout = NowMs() - t0;

    HDC hdc = CreateCompatibleDC(nullptr);
    // Made from the window's DC: a new memory DC holds a 1 x 1 monochrome bitmap, and one
    // compatible with it would be monochrome too.
    HBITMAP bmp = CreateCompatibleBitmap(pm.GetPaintDC(), 400, 600);
    HGDIOBJ old = SelectObject(hdc, bmp);
    RECT rcPaint = {0, 0, 400, 600};
    t0 = NowMs();
    list->DoPaint(hdc, rcPaint);
    double tPaint = NowMs() - t0;

    const int kJumps = 100;
    t0 = NowMs();
    // Even steps press End and odd ones Home, 50 of each, so the last key is Home.
    for (int i = 0; i < kJumps; i++) Key(list, (i % 2) == 0 ? VK_END : VK_HOME);
    double tJump = (NowMs() - t0) / kJumps;

    t0 = NowMs();
    list->RemoveAt(0);
    double tRemoveFirst = NowMs() - t0;

    // Milliseconds times 1000 over the rows: 50 ms for 10,000 rows prints 5.00 us.
    printf("list_add_rows form=%s rows=%d total_ms=%.1f per_row_us=%.2f\n", form, kRows, tAdd, 1000.0 * tAdd / kRows);
    printf("list_first_layout form=%s rows=%d ms=%.1f\n", form, kRows, tLayout);
    printf("list_layout_again form=%s rows=%d ms=%.1f\n", form, kRows, tRelayout);
    printf("list_paint_visible form=%s rows=%d ms=%.2f\n", form, kRows, tPaint);
    printf("list_key_end_home form=%s rows=%d per_key_ms=%.3f\n", form, kRows, tJump);
    printf("list_remove_first_row form=%s rows=%d ms=%.2f\n", form, kRows, tRemoveFirst);

    // The bitmap has to be out of the DC before it is deleted.
    SelectObject(hdc, old);
    DeleteObject(bmp);
    DeleteDC(hdc);
    delete list;
}

}  // namespace

int main()
{
    // Created without WS_VISIBLE; it serves as the paint manager's window and is not shown.
    HWND hWnd = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 400, 600, nullptr, nullptr, nullptr, nullptr);
    CPaintManagerUI pm;
    pm.Init(hWnd);
    Run(hWnd, pm, false);
    Run(hWnd, pm, true);
    DestroyWindow(hWnd);
    return 0;
}
