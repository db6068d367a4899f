// The whiteboard engine: a page of 10,000 pencil strokes of 50 points on a
// 1280 x 720 canvas (full repaint, every stroke redrawn, one more stroke,
// memory), and a joiner of a board of 50 tabs of 200 strokes from the join
// notice to the end of the synchronisation.
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "BenchClock.h"
#include "MsgDispatch.h"
#include "WbEngineTestSupport.h"

namespace
{
const int kWidth = 1280, kHeight = 720;
// Looks the module up at each call, so the engine sees whatever WbTest::Module() holds at that
// moment.
IMtcWhiteBoard* BenchModule() { return WbTest::Module(); }

double PrivateMb()
{
    PROCESS_MEMORY_COUNTERS_EX pmc = {};
    // The longer struct begins with the fields of the plain one, which allows the cast; the size
    // passed along tells Windows that PrivateUsage is wanted too.
    pmc.cb = sizeof(pmc);
    GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&pmc), sizeof(pmc));
    // Wine leaves PrivateUsage at 0; the commit charge is the same measure there.
    return (pmc.PrivateUsage ? pmc.PrivateUsage : pmc.PagefileUsage) / (1024.0 * 1024.0);
}

// Builds the body of one pencil stroke as a random walk of 50 points. The same tab, number and
// seed give the same bytes, so runs can be compared.
std::vector<uint8_t> Stroke(const CUIString& strTab, int n, uint32_t dwSeed)
{
    std::vector<uint8_t> v(sizeof(TWbPenBody), 0);
    TWbPenBody* b = reinterpret_cast<TWbPenBody*>(v.data());
    WbPutText(b->tPage.achTabId, sizeof(b->tPage.achTabId), strTab);
    char szId[32];
    sprintf(szId, "s%d", n);
    WbPutTextA(b->achEntityId, sizeof(b->achEntityId), szId);
    b->dwPointNum = 50;
    // The multiplication spreads small seeds over 32 bits, and unsigned wrap-around is part of it.
    // Seed 7 with n = 0 gives 1401181143, so the walk starts at x = 983 and y = 170.
    uint32_t r = dwSeed * 2654435761u + n;
    int x = static_cast<int>(r % kWidth), y = static_cast<int>((r >> 11) % kHeight);
    for (int i = 0; i < 50; ++i)
    {
        r = r * 1103515245u + 12345u;
        // Each step moves by -10 to 10 pixels. The remainder is cast to int before 10 is taken
        // off, as an unsigned result would wrap, and the clamp keeps x in 0..1279 and y in 0..719.
        x = std::min(kWidth - 1, std::max(0, x + static_cast<int>(r % 21) - 10));
        y = std::min(kHeight - 1, std::max(0, y + static_cast<int>((r >> 8) % 21) - 10));
        b->atPoints[i] = {x, y};
    }
    b->dwWidth = 3;
    // The top byte is forced to FF, and the other 24 bits come from the last random value, so
    // strokes differ in colour.
    b->dwColor = 0xFF000000 | (r & 0xFFFFFF);
    return v;
}

// Empties the queue without waiting for new messages, so the caller can test its condition between
// two calls.
void Pump()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
    {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}
}  // namespace

int main()
{
    CRecordingWhiteBoard module;
    // The module is a local of main, so the getter is cleared at the end, before the object goes.
    WbTest::Module() = &module;
    WbSetModuleGetter(BenchModule);
    WbSetVeradeHost(1);
    HWND hBoard = WbTest::CreateBoardWindow();
    HWND hCanvas = WbTest::CreateCanvasWindow(kWidth, kHeight);

    // One page of 10,000 strokes.
    {
        // The block ends this engine before the joiner's engine is made, while both windows live
        // on for the second part.
        CElectronicPenCore engine;
        engine.SetWhiteBoardWnd(hBoard);
        engine.SetCanvasWnd(hCanvas);
        engine.ResetCanvas(nullptr, kWidth, kHeight);
        CUIString strTab;
        engine.NewPage(L"Bench", strTab, emDcsWbModeNormal, 1, 0, 0, 0, CUIString(), 0, 0, 0);
        // The strokes are built only from here on, as each carries strTab, the tab id that also
        // went through NewPage.
        engine.GoToPage(strTab, 0, 0);
        const int kMore = 20;
        std::vector<std::vector<uint8_t>> bodies;
        for (int i = 0; i < 10000 + kMore; ++i)
            bodies.push_back(Stroke(strTab, i, 7));
        // The bodies are already allocated, extra ones included, so the difference shows what
        // applying the strokes adds and not the bench's own input.
        const double mbBefore = PrivateMb();
        for (int i = 0; i < 10000; ++i)
            engine.ApplyRemoteEntity(12438, bodies[i].data());
        const double mbAdded = PrivateMb() - mbBefore;
        // A paint of the window with the stroke layer kept, and one after a
        // change that redraws every stroke (a zoom, a page switch, an undo).
        std::vector<double> full, redraw;
        // An untimed first paint builds the stroke layer; otherwise the first sample of the kept
        // layer would contain a full redraw.
        engine.OnDraw(nullptr, emDrawAll);
        for (int i = 0; i < 20; ++i)
        {
            double t0 = BenchNowMs();
            engine.OnDraw(nullptr, emDrawAll);
            full.push_back(BenchNowMs() - t0);
            // The order within a round matters: the paint after this call rebuilds the layer and
            // so leaves it ready for the next round's first sample.
            engine.InvalidateShapeLayer();
            t0 = BenchNowMs();
            engine.OnDraw(nullptr, emDrawAll);
            redraw.push_back(BenchNowMs() - t0);
        }
        std::vector<double> more;
        for (int i = 0; i < kMore; ++i)
        {
            const double t0 = BenchNowMs();
            // These strokes have the numbers 10000 to 10019, so their ids are new to the page. The
            // time covers applying them; no OnDraw is called here.
            engine.ApplyRemoteEntity(12438, bodies[10000 + i].data());
            more.push_back(BenchNowMs() - t0);
        }
        std::sort(full.begin(), full.end());
        std::sort(redraw.begin(), redraw.end());
        std::sort(more.begin(), more.end());
        // With 20 sorted samples the median is the mean of the tenth and eleventh. The indexes 9
        // and 10 are fixed, so a change of the loop count or of kMore needs new ones.
        printf("wb_full_repaint_10000_strokes_median_ms %.1f (aim 250)\n", (full[9] + full[10]) / 2);
        printf("wb_full_repaint_10000_strokes_worst_ms %.1f\n", full.back());
        printf("wb_redraw_every_stroke_10000_median_ms %.1f\n", (redraw[9] + redraw[10]) / 2);
        printf("wb_one_more_stroke_median_ms %.2f (aim 5)\n", (more[9] + more[10]) / 2);
        printf("wb_one_more_stroke_worst_ms %.2f\n", more.back());
        printf("wb_10000_strokes_mb_added %.1f (aim 40)\n", mbAdded);
    }

    // A joiner of 50 tabs of 200 strokes each: the element files arrive as
    // bypassing notices, each tab ended by its final notice.
    {
        CElectronicPenCore engine;
        engine.SetWhiteBoardWnd(hBoard);
        engine.SetCanvasWnd(hCanvas);
        engine.ResetCanvas(nullptr, kWidth, kHeight);
        // The dispatcher reaches the engine through this global pointer, so it is set before the
        // first message and cleared before the engine's block ends.
        WbEngine() = &engine;
        HWND hDispatch = WbDispatchHolder()->hDispatchWnd;
        const int kTabs = 50, kStrokes = 200;
        // One zeroed buffer holds the head and, directly behind it, the 50 board records, as
        // message 12414 passes a single pointer.
        std::vector<uint8_t> list(sizeof(TWbBoardListHead) + kTabs * sizeof(TWbBoardInfo), 0);
        reinterpret_cast<TWbBoardListHead*>(list.data())->dwCount = kTabs;
        TWbBoardInfo* boards = reinterpret_cast<TWbBoardInfo*>(list.data() + sizeof(TWbBoardListHead));
        std::vector<std::vector<std::vector<uint8_t>>> strokes(kTabs);
        for (int t = 0; t < kTabs; ++t)
        {
            char szId[16];
            sprintf(szId, "tab-%02d", t);
            WbPutTextA(boards[t].achTabId, sizeof(boards[t].achTabId), szId);
            WbPutTextA(boards[t].achName, sizeof(boards[t].achName), szId);
            WbPutTextA(boards[t].achElementUrl, sizeof(boards[t].achElementUrl), "http://127.0.0.1/e/x.bin");
            boards[t].dwPageNum = 1;
            // The seed t + 1 gives each tab its own strokes, while the ids s0 to s199 repeat from
            // tab to tab; the tab id in the body tells them apart.
            for (int s = 0; s < kStrokes; ++s)
                strokes[t].push_back(Stroke(CUIString(WbGetText(szId, sizeof(szId))), s, t + 1));
        }
        // Drops what the first part recorded, so an earlier finish message cannot end the wait
        // below too soon.
        WbTest::BoardMessages().clear();
        const double t0 = BenchNowMs();
        tagTDCSCreateConfResult_Api joined = {};
        // The joiner gets the join result, then the board list, then each tab's strokes followed
        // by its final notice. SendMessageW returns only after the handler is done, so pointers to
        // locals are enough.
        SendMessageW(hDispatch, 12376, reinterpret_cast<WPARAM>(&joined), 0);
        SendMessageW(hDispatch, 12414, reinterpret_cast<WPARAM>(list.data()), 0);
        for (int t = 0; t < kTabs; ++t)
        {
            TWbOperNoticeHead h = {};
            memcpy(h.achTabId, boards[t].achTabId, sizeof(h.achTabId));
            h.bBypass = 1;
            for (int s = 0; s < kStrokes; ++s)
                SendMessageW(hDispatch, 12438, reinterpret_cast<WPARAM>(&h), reinterpret_cast<LPARAM>(strokes[t][s].data()));
            TDcsSynFinalNtf fin = {};
            memcpy(fin.achTabId, boards[t].achTabId, sizeof(fin.achTabId));
            fin.bParseSuccess = 1;
            SendMessageW(hDispatch, 12502, reinterpret_cast<WPARAM>(&fin), 0);
        }
        // Pumping lets posted work and timers run until the board window has the finish message.
        // The limit of 600,000 ms is ten minutes; when it is hit, the printed time is that limit
        // and not a result.
        while (!WbTest::CountBoard(WM_WB_SYNC_FINISHED) && BenchNowMs() - t0 < 600000)
        {
            Pump();
            Sleep(0);
        }
        printf("wb_join_50_tabs_of_200_strokes_ms %.1f (aim 5000)\n", BenchNowMs() - t0);
        // The global pointer and the dispatch holder go while the engine is still alive, so no
        // message can reach a destroyed engine.
        WbEngine() = nullptr;
        WbDestroyDispatchHolder();
    }
    DestroyWindow(hCanvas);
    DestroyWindow(hBoard);
    WbSetModuleGetter(nullptr);
    return 0;
}
