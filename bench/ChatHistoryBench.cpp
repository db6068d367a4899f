// The history window over a chat of 100,000 records: opening it to its first
// page drawn, a page step back and forward (median of 50), a keyword search
// over 1,000,000 records to its first page drawn (steady, and right after a
// batch of 1,000,000 rows), and the export of 100,000 records. One line per measure.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "BenchClock.h"
#include "ChatBenchKit.h"
#include "ChatRecordBenchKit.h"
#include "DBTChatRecordManager.h"
#include "EditUI.h"
#include "chathistory/ChatRecordDlg.h"
#include "chathistory/ChatRecordPageModel.h"
#include "chatrecord/ChatRecordHost.h"
#include "chatrecord/ChatRecordTypes.h"
#include "chatrecord/DbLoadQueue.h"
#include "chatrecord/P2PChatRecord.h"

namespace {

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void Draw(CChatRecordDlg* p)
{
    ::RedrawWindow(p->GetHWND(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

double TimeSearch(CChatRecordDlg* p, const wchar_t* pszWord)
{
    LumoraCore::CPaintManagerUI& pm = p->GetPaintManager();
    LumoraCore::CControlUI* pEdit = pm.FindControl(L"IDC_EDIT_SEARCH");
    LumoraCore::CControlUI* pButton = pm.FindControl(L"IDC_BTN_SEARCH");
    pButton->SetTag(1);
    pEdit->SetText(pszWord);
    const double t0 = BenchNowMs();
    pm.SendNotify(pButton, L"click", 0, 0, false);
    Draw(p);
    const double t = BenchNowMs() - t0;
    pm.SendNotify(pButton, L"click", 0, 0, false);   // back to all records
    return t;
}

// Handles messages, the window's retry timer too, until the output shows what
// is asked, for at most two minutes.
template <typename F>
bool WaitShown(LumoraCore::CControlUI* pOutput, F done)
{
    const double t0 = BenchNowMs();
    while (!(pOutput->IsVisible() && done()) && BenchNowMs() - t0 < 120000)
    {
        Pump();
        Sleep(1);
    }
    return pOutput->IsVisible() && done();
}

}  // namespace

int main()
{
    CRecordBenchRun run(L"chat_history_bench");
    if (!run.Start("chat_history_bench"))
        return 1;
    const std::wstring dir = run.Dir();
    const std::string path = run.ChatDb();
    if (!Seed(path, "peer@x", 0, 100000, "needle"))
    {
        printf("chat_history_bench: the records could not be written\n");
        return 1;
    }

    // The history opens from the chat's pane, whose store was made with the
    // pane: the user's record tables exist by then.
    CP2PChatRecord paneStore(L"peer@x", 0, 1);
    double t0 = BenchNowMs();
    CChatRecordDlg* p = CChatRecordDlg::OpenFor(L"peer@x", 1, new CP2PChatRecord(L"peer@x", 0, 1), nullptr);
    if (!p)
    {
        printf("chat_history_bench: the window did not open\n");
        return 1;
    }
    const double tMade = BenchNowMs() - t0;
    p->SetChatTitle(L"Peer");
    Draw(p);
    printf("open the history of 100,000 records to its first page drawn: %.1f ms (aim 100); window made with its "
           "count and page %.1f ms, the rest drawing\n",
           BenchNowMs() - t0, tMade);
    Pump();

    LumoraCore::CPaintManagerUI& pm = p->GetPaintManager();
    std::vector<double> steps;
    for (int i = 0; i < 50; ++i)
    {
        const wchar_t* pszButton = i % 2 == 0 ? L"IDC_BTN_PREV_PAGE" : L"IDC_BTN_NEXT_PAGE";
        t0 = BenchNowMs();
        pm.SendNotify(pm.FindControl(pszButton), L"click", 0, 0, false);
        Draw(p);
        steps.push_back(BenchNowMs() - t0);
        Pump();
    }
    printf("page step back and forward, median of 50: %.1f ms (aim 50)\n", Median(steps));
    // The store's share of a step: the page read alone.
    std::vector<double> reads;
    for (int i = 0; i < 50; ++i)
    {
        t0 = BenchNowMs();
        if (i % 2 == 0)
            p->GetPageModel()->PrevPage();
        else
            p->GetPageModel()->NextPage();
        reads.push_back(BenchNowMs() - t0);
    }
    printf("  the store's page read alone at the end of 100,000, median of 50: %.2f ms\n", Median(reads));

    t0 = BenchNowMs();
    const std::wstring out = dir + L"export.txt";
    const bool bExported = p->GetPageModel()->ExportToFile(out.c_str());
    printf("export of 100,000 records: %.0f ms%s (aim 2000)\n", BenchNowMs() - t0, bExported ? "" : " (failed)");

    // The search runs over the whole file: 1,000,000 records of the peer.
    if (!Seed(path, "peer@x", 100000, 900000, "needle"))
    {
        printf("chat_history_bench: the records could not be written\n");
        return 1;
    }
    // From here the program's loader runs, as after a login: the text index's
    // catch-up after the batch is its work, not the window's.
    CDbLoadQueue* pQueue = CDbLoadQueue::Create();
    p->Reset();
    p->Refresh();
    LumoraCore::CControlUI* pOutput = pm.FindControl(L"output_richedit");
    WaitShown(pOutput, [&] { return p->GetPageModel()->GetRecordCount() > 0; });
    LumoraCore::CControlUI* pEdit = pm.FindControl(L"IDC_EDIT_SEARCH");
    LumoraCore::CControlUI* pButton = pm.FindControl(L"IDC_BTN_SEARCH");
    pButton->SetTag(1);
    pEdit->SetText(L"needle");
    t0 = BenchNowMs();
    pm.SendNotify(pButton, L"click", 0, 0, false);
    Draw(p);
    const double tShown = BenchNowMs() - t0;
    const bool bFound = WaitShown(pOutput, [&] { return p->GetPageModel()->GetRecordCount() > 0; });
    Draw(p);
    const double tFound = BenchNowMs() - t0;
    printf("keyword search over 1,000,000 records right after the batch, to its first page drawn: %.1f ms, the "
           "loading state (aim 100); its %d matches drawn %.0f ms after the click, the loader indexing meanwhile%s\n",
           tShown, p->GetPageModel()->GetRecordCount(), tFound, bFound ? "" : " (not shown)");
    pm.SendNotify(pButton, L"click", 0, 0, false);   // back to all records
    std::vector<double> searches;
    for (int i = 0; i < 5; ++i)
        searches.push_back(TimeSearch(p, L"needle"));
    printf("keyword search over 1,000,000 records, steady, median of 5: %.1f ms (aim 100)\n", Median(searches));
    // The last page of all 1,000,000, where an offset walks the whole index.
    std::vector<double> lasts;
    for (int i = 0; i < 5; ++i)
    {
        p->GetPageModel()->FirstPage();
        t0 = BenchNowMs();
        p->GetPageModel()->LastPage();
        lasts.push_back(BenchNowMs() - t0);
    }
    printf("  the store's last page of 1,000,000 records read alone, median of 5: %.2f ms\n", Median(lasts));

    CChatRecordDlgMgr::Instance().CloseAll();
    pQueue->StopLoadThreadAndWait(30000);
    CDbLoadQueue::DetachCurrent();
    DeleteFileW(out.c_str());
    return 0;
}
