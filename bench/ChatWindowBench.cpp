// The chat window: switching between two tabs whose displays hold 300 entries
// with faces (median and worst of 50 switches, each to its painted window),
// and 1,000 incoming messages routed through the container to their panes
// (total, slowest, working set). One line per measure.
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
#include "ITranslator.h"
#include "PaintManagerUI.h"
#include "VerAde.h"
#include "app/OvrawndApp.h"
#include "chat/ChatDlgWnd.h"
#include "chatdialogcontainer/ChatDialogContainer.h"
#include "chatdlg/ChatConfState.h"
#include "chatdlg/ChatDlg.h"
#include "chatdlg/ChatMsgFields.h"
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
    CChatBenchSetup setup;
    if (!setup.Start("chat_window_bench"))
        return 1;
    CChatDialogContainer& c = CChatDialogContainer::Instance();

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
        RedrawWindow(pWnd->GetHWND(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        Pump();
        vecSwitch.push_back(BenchNowMs() - t0);
    }
    printf("tab switch, 300 entries with faces: median %.1f ms, worst %.1f ms (aim 50 ms)\n", Median(vecSwitch),
           *std::max_element(vecSwitch.begin(), vecSwitch.end()));

    // 1,000 incoming messages, ten peers, their panes parked.
    const size_t nKbBefore = WorkingSetKb();
    double dSlowest = 0;
    const double tStart = BenchNowMs();
    for (int i = 0; i < 1000; ++i)
    {
        const std::wstring strJid = L"route-" + std::to_wstring(i % 10) + L"@demo.velmora";
        const double t0 = BenchNowMs();
        c.RecvP2PMsg(strJid.c_str(), Msg(L"routed message " + std::to_wstring(i), 1700100000 + i), 0, 0);
        dSlowest = std::max(dSlowest, BenchNowMs() - t0);
        if (i % 50 == 0)
            Pump();
    }
    const double dTotal = BenchNowMs() - tStart;
    printf("1000 incoming messages routed and shown: total %.0f ms, slowest %.1f ms (aims 2000 ms, 100 ms)\n", dTotal,
           dSlowest);
    printf("working set: %zu KB after, %+lld KB for the 1000 messages\n", WorkingSetKb(),
           static_cast<long long>(WorkingSetKb()) - static_cast<long long>(nKbBefore));
    c.CloseAllChat();
    Pump();
    return 0;
}
