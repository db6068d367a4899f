// The chat window: opening a chat whose file holds 10,000 messages (to its
// first paint, then its first message shown and stored), switching between
// two tabs whose displays hold 300 entries with faces (median and worst of 50
// switches, each to its painted window), and 1,000 incoming messages routed
// through the container to their panes and stored (total, slowest, the
// store's share, working set). One line per measure.
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "BenchClock.h"
#include "BenchProgram.h"
#include "ChatBenchKit.h"
#include "ChatRecordBenchKit.h"
#include "ITranslator.h"
#include "PaintManagerUI.h"
#include "RichEditUI.h"
#include "VerAde.h"
#include "app/OvrawndApp.h"
#include "chat/ChatDlgWnd.h"
#include "chatdialogcontainer/ChatDialogContainer.h"
#include "chatdlg/ChatConfState.h"
#include "chatdlg/ChatDlg.h"
#include "chatdlg/ChatMsgFields.h"
#include "chatrecord/P2PChatRecord.h"
#include "chatdlg/tests/QuietChatAttention.h"

namespace {

TImChatMsg Msg(const std::wstring& strText, uint32_t dwTime)
{
    TImChatMsg t;
    memset(&t, 0, sizeof(t));
    t.nSendTime = static_cast<int32_t>(dwTime);
    PutUtf8Field(t.achSenderName, L"Peer");
    PutUtf8Field(t.achText, strText);
    return t;
}


double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void PaintNow(CChatDlgWnd* pWnd)
{
    RedrawWindow(pWnd->GetHWND(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    Pump();
}

// The messages a fresh store of the chat counts.
int StoredCount(const wchar_t* pszJid)
{
    CP2PChatRecord store(pszJid, 1, 0);
    return store.GetRecordCount();
}

// 1,000 messages from ten peers whose panes are parked; the slowest routing of one.
double RouteThousand(CChatDialogContainer& c, const wchar_t* pszPrefix, int bSave, double* pdSlowest)
{
    const double tStart = BenchNowMs();
    for (int i = 0; i < 1000; ++i)
    {
        const std::wstring strJid = pszPrefix + std::to_wstring(i % 10) + L"@demo.velmora";
        const double t0 = BenchNowMs();
        c.RecvP2PMsg(strJid.c_str(), Msg(L"routed message " + std::to_wstring(i), 1700100000 + i), 0, bSave);
        *pdSlowest = std::max(*pdSlowest, BenchNowMs() - t0);
        if (i % 50 == 0)
            Pump();
    }
    return BenchNowMs() - tStart;
}

size_t WorkingSetKb()
{
    PROCESS_MEMORY_COUNTERS pmc = {};
    pmc.cb = sizeof(pmc);
    GetProcessMemoryInfo(GetCurrentProcess(), &pmc, sizeof(pmc));
    return pmc.WorkingSetSize / 1024;
}

}  // namespace

int main()
{
    CRecordBenchRun run(L"chat_window_bench");
    if (!run.Start("chat_window_bench"))
        return 1;
    CChatDialogContainer& c = CChatDialogContainer::Instance();

    // A chat whose file already holds 10,000 messages.
    const wchar_t kFullJid[] = L"full@demo.velmora";
    if (!Seed(run.ChatDb(), BenchUtf8(kFullJid), 0, 10000, "bench"))
    {
        printf("chat_window_bench: the chat file could not be written\n");
        return 1;
    }
    // The process's first chat window pays for its window class, layouts and
    // pictures once: an empty chat opens first, as in a client already running.
    const double tCold = BenchNowMs();
    c.CreateChat(L"warm@demo.velmora");
    if (CChatDlgWnd* pWarm = c.FindChatDlgWnd(L"warm@demo.velmora"))
        PaintNow(pWarm);
    const double dCold = BenchNowMs() - tCold;
    c.CloseAllChat();
    Pump();
    const int nStoredBefore = StoredCount(kFullJid);
    const double tOpen = BenchNowMs();
    c.CreateChat(kFullJid);
    CChatDlgWnd* pFullWnd = c.FindChatDlgWnd(kFullJid);
    if (!pFullWnd)
    {
        printf("chat_window_bench: the chat did not open\n");
        return 1;
    }
    PaintNow(pFullWnd);
    const double dFirstPaint = BenchNowMs() - tOpen;
    const double tFirst = BenchNowMs();
    c.RecvP2PMsg(kFullJid, Msg(L"the first message of this run", 1800000000), 0, 1);
    PaintNow(pFullWnd);
    const double dFirstMessage = BenchNowMs() - tFirst;
    c.CloseAllChat();
    Pump();
    printf("the process's first chat window, empty: %.1f ms to its first paint\n", dCold);
    printf("open a chat of %d stored messages: first paint %.1f ms, first message shown and stored %.1f ms "
           "(aim 100 ms)%s\n",
           nStoredBefore, dFirstPaint, dFirstMessage,
           StoredCount(kFullJid) == nStoredBefore + 1 ? "" : "; the message was NOT stored");

    // Two full displays behind two tabs of one window.
    const wchar_t* apszJids[2] = {L"bench-a@demo.velmora", L"bench-b@demo.velmora"};
    for (const wchar_t* pszJid : apszJids)
    {
        c.CreateChat(pszJid);
        CChatDlg* pDlg = c.FindChatDlg(pszJid);
        for (int i = 0; i < 300; ++i)
            pDlg->AppendP2PChatText(Msg(L"entry " + std::to_wstring(i) + L" <\\" + std::to_wstring(i % 58) + L"> with a face",
                                        1700000000 + i * 120),
                                    false, 0);
    }
    CChatDlgWnd* pWnd = c.FindChatDlgWnd(apszJids[0]);
    Pump();
    std::vector<double> vecSwitch;
    for (int i = 0; i < 50; ++i)
    {
        const double t0 = BenchNowMs();
        pWnd->SelectChat(apszJids[(i + 1) % 2]);
        PaintNow(pWnd);
        vecSwitch.push_back(BenchNowMs() - t0);
    }
    // A switch to a display scrolled past its text draws nothing and times nothing.
    int nBlank = 0;
    for (const wchar_t* pszJid : apszJids)
    {
        pWnd->SelectChat(pszJid);
        PaintNow(pWnd);
        const LumoraCore::CRichEditUI* pDisplay = c.FindChatDlg(pszJid)->GetDisplay();
        nBlank += pDisplay->GetScrollPos().cy > pDisplay->GetScrollRange().cy + 1 ? 1 : 0;
    }
    printf("tab switch, 300 entries with faces: median %.1f ms, worst %.1f ms (aim 50 ms)%s\n", Median(vecSwitch),
           *std::max_element(vecSwitch.begin(), vecSwitch.end()),
           nBlank ? "; a display stood past its text and showed no entry" : "");

    // 1,000 incoming messages stored, then as many to other peers shown only:
    // the difference is the store's share.
    const size_t nKbBefore = WorkingSetKb();
    double dSlowest = 0;
    const double dTotal = RouteThousand(c, L"route-", 1, &dSlowest);
    const size_t nKbAfter = WorkingSetKb();
    double dSlowestShown = 0;
    const double dShownOnly = RouteThousand(c, L"shown-", 0, &dSlowestShown);
    const double dShare = dTotal > 0 ? std::max(0.0, dTotal - dShownOnly) * 100.0 / dTotal : 0;
    printf("1000 incoming messages routed, shown and stored: total %.0f ms, slowest %.1f ms (aims 2000 ms, 100 ms); "
           "the store's share %.0f%% (%.0f ms shown only)\n",
           dTotal, dSlowest, dShare, dShownOnly);
    printf("working set: %zu KB after, %+lld KB for the 1000 stored messages\n", nKbAfter,
           static_cast<long long>(nKbAfter) - static_cast<long long>(nKbBefore));
    c.CloseAllChat();
    Pump();
    return 0;
}
