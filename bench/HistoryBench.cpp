// The call history with its list in a real window: 1,000 one-to-one messages
// from 200 peers through the store, each a file replace; a rebuild of the list
// from 500 records; a search over them.
#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "BenchClock.h"
#include "BenchContacts.h"
#include "BenchProgram.h"
#include "BenchWindow.h"
#include "IMtcContact.h"
#include "PaintManagerUI.h"
#include "VerticalLayoutUI.h"
#include "contact/ContactHistroyLogic.h"
#include "contact/HistroyList.h"
#include "mainframe/MtcSeam.h"

using namespace LumoraCore;

namespace {

// Drives the call history store through its public calls, with a real list control attached and a
// THistoryEnv of stub functions in place of the contact data. One-to-one messages are added and
// timed one by one, then calls are added untimed, and the filled store is rebuilt and searched
// kRuns times. The stubs are plain functions, so the scratch folder reaches them through g_dir,
// which must be set before the store loads.
const int kPeers = 200;
const int kMessages = 1000;
const int kCalls = 300;
const int kRuns = 5;

std::wstring g_dir;

CUIString BenchDir() { return g_dir.c_str(); }
std::string BenchJid() { return "bench@im.bench"; }
HWND NoWindow() { return nullptr; }
bool BenchFind(const char* pszKey, tagTImMemberInfo_Api& t)
{
    memset(&t, 0, sizeof t);
    snprintf(t.achJid, sizeof t.achJid, "%s", pszKey);
    snprintf(t.tAccount.achName, sizeof t.tAccount.achName, "Peer %s", pszKey);
    int nPeer = 0;
    sscanf(pszKey, "peer%d", &nPeer);
    snprintf(t.tAccount.achE164, sizeof t.tAccount.achE164, "05120%05d", nPeer);
    t.dwContactType = 1;
    return true;
}
bool BenchPresence(const char*, TContactState& t)
{
    t.dwState = 3;
    return true;
}

// Mode 9 makes a message record, with dashes for its duration and event kind 5; other modes get a
// fixed duration of 00:01:40 and event kind 0.
TCallHistoryRecord Message(int nPeer, int nMode, uint32_t dwTime)
{
    TCallHistoryRecord r = {};
    swprintf(r.szXmppID, 65, L"peer%05d@im.bench", nPeer);
    swprintf(r.szEventText, 128, L"message %u", dwTime);
    lstrcpyW(r.szLastTime, nMode == 9 ? L"--:--:--" : L"00:01:40");
    r.nCallType = 1;
    r.nCallMode = nMode;
    r.nCallTime = static_cast<int32_t>(dwTime);
    r.nEventKind = nMode == 9 ? 5 : 0;
    return r;
}

}  // namespace

int main()
{
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR gdiplus = 0;
    Gdiplus::GdiplusStartup(&gdiplus, &input, nullptr);
    if (!BenchUseResources("history_bench"))
        return 1;
    IMtcSeam seam;
    SetMtcSeam(&seam);
    wchar_t szTemp[MAX_PATH];
    GetTempPathW(MAX_PATH, szTemp);
    g_dir = std::wstring(szTemp) + L"history-bench-" + std::to_wstring(GetCurrentProcessId()) + L"\\";
    CreateDirectoryW(g_dir.c_str(), nullptr);

    CPaintManagerUI pm;
    HWND hWnd = BenchOpenWindow(L"VelmoraHistoryBench", L"history", 280, 600, pm);
    CVerticalLayoutUI* pRoot = new CVerticalLayoutUI;
    CHistroyList* pList = new CHistroyList(pm);
    pList->SetAttribute(L"header", L"hidden");
    pList->SetAttribute(L"vscrollbar", L"true");
    pRoot->Add(pList);
    pm.AttachDialog(pRoot);

    CContactHistroyLogic& store = CContactHistroyLogic::Instance();
    THistoryEnv env = {};
    env.pfnUserDir = BenchDir;
    env.pfnOwnJid = BenchJid;
    env.pfnMainWnd = NoWindow;
    env.pfnFindContact = BenchFind;
    env.pfnPresence = BenchPresence;
    env.pfnShowName = [](const tagTImMemberInfo_Api& t) { return CUIString(t.tAccount.achName); };
    // The environment goes in before LoadCallHistory, and the list is attached once loading is
    // done.
    store.SetEnv(env);
    store.LoadCallHistory();
    store.SetHistoryList(pList);

    std::vector<double> add;
    const uint32_t dwStart = 1773100000;
    for (int i = 0; i < kMessages; ++i)
    {
        // The index modulo 200 sends five messages to each peer, 200 records apart, with times
        // rising by one second.
        const TCallHistoryRecord r = Message(i % kPeers, 9, dwStart + static_cast<uint32_t>(i));
        const double t0 = BenchNowMs();
        store.AddCallRecord(r);
        add.push_back(BenchNowMs() - t0);
        // Window messages are pumped between records, outside the timed span, so the window stays
        // alive without adding to the figures.
        if (i % 50 == 0)
            BenchPump();
    }
    BenchReportPercentiles("history: a one-to-one message added (aim 3 ms)", add);

    // 1 + i % 8 runs from 1 to 8 and so never gives the message mode 9. The times start after the
    // last message, which makes these the newest records.
    for (int i = 0; i < kCalls; ++i)
        store.AddCallRecord(Message(i % kPeers, 1 + i % 8, dwStart + kMessages + static_cast<uint32_t>(i)));
    std::vector<double> rebuild, search;
    int nMatched = 0;
    for (int r = 0; r < kRuns; ++r)
    {
        double t0 = BenchNowMs();
        store.RebuildList();
        rebuild.push_back(BenchNowMs() - t0);
        t0 = BenchNowMs();
        // Peer 199 has both messages and a call, so a hit is expected in each run, and the line
        // printed below should read 5 of 5 found.
        nMatched += store.SearchRecord(L"peer00199") ? 1 : 0;
        search.push_back(BenchNowMs() - t0);
        // Leaves search mode after the clock has stopped, so that the next rebuild does not start
        // in it.
        store.SetSearchMode(false);
    }
    char sz[96];
    // The count comes from the store itself, not from the number of records added above.
    snprintf(sz, sizeof sz, "history: rebuild of %u records (aim 100 ms)",
             static_cast<unsigned>(store.GetRecords().size()));
    BenchReportPercentiles(sz, rebuild);
    snprintf(sz, sizeof sz, "history: search over them, %d of %d found (aim 20 ms)", nMatched, kRuns);
    BenchReportPercentiles(sz, search);

    // The list is detached first, so the store no longer holds it while the records are cleared
    // and the window goes away.
    store.SetHistoryList(nullptr);
    store.ClearAllRecord(true);
    // RemoveDirectoryW only removes an empty folder, so it has to follow the clearing of the
    // records.
    RemoveDirectoryW(g_dir.c_str());
    DestroyWindow(hWnd);
    Gdiplus::GdiplusShutdown(gdiplus);
    return 0;
}
