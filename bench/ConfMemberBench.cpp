// Members of one conference on the simulated conference server: this
// process's module (alice) joins a room, then 199 terminals of raw
// connections join it one by one; each join is timed from its command to the
// module holding the new member. Then alice leaves and joins again: the time
// to hold the full list of 200.
// Then the main program's side, in another room: 1,000 terminals without a
// process join alice there; the member model rebuilds its list, the member
// dialog opens on it under the display, and the terminals change their
// microphone and speaker 100 times a second for 10 s while the UI thread
// follows them; a search runs over the 1,000 rows.
#include <winsock2.h>
#include <windows.h>
#include <process.h>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <string>
#include <vector>

#include <psapi.h>

#include "BenchClock.h"
#include "BenchProgram.h"
#include "ConfSession.h"
#include "ITranslator.h"
#include "ListUI.h"
#include "PaintManagerUI.h"
#include "SimClient.h"
#include "VerAde.h"
#include "app/OvrawndApp.h"
#include "conference/ConfCtrlLogic.h"
#include "confctrl/ConfCtrlDlg.h"
#include "confctrl/ConfMemListItemUI.h"
#include "VerAdeConfMsg.h"
#include "ZqvMtConf.h"
#include "ZqvSim.h"
#include "ZqvSimConf.h"

namespace
{
// Counts alice too, so the loop in main starts at 1 and adds 199 terminals.
const int kMembers = 200;

std::vector<SOCKET> g_terms;
// Guards g_terms, which main extends while the Drain thread copies it. It must be initialised
// before that thread starts.
CRITICAL_SECTION g_lock;
std::atomic<bool> g_bStop(false);

// Loops because send may take only part of the data. Any result of zero or less, would-block on a
// non-blocking socket included, ends it with false, possibly after some bytes have already gone
// out.
bool SendAll(SOCKET s, const void* p, size_t n)
{
    const char* b = static_cast<const char*>(p);
    while (n)
    {
        int sent = send(s, b, static_cast<int>(n), 0);
        if (sent <= 0)
            return false;
        b += sent;
        n -= static_cast<size_t>(sent);
    }
    return true;
}

// A frame is a 4-byte length, a 4-byte type and the payload. The length counts the type and the
// payload but not itself: for a payload of 100 bytes the buffer is 108 bytes and the length field
// says 104.
bool SendFrame(SOCKET s, uint32_t dwType, const void* p, uint32_t n)
{
    std::vector<char> frame(8 + n);
    uint32_t len = 4 + n;
    memcpy(frame.data(), &len, 4);
    memcpy(frame.data() + 4, &dwType, 4);
    memcpy(frame.data() + 8, p, n);
    return SendAll(s, frame.data(), frame.size());
}

// The raw terminals read and drop whatever the server sends them.
unsigned __stdcall Drain(void*)
{
    std::vector<char> buf(1024 * 1024);
    while (!g_bStop)
    {
        // The poll set is rebuilt on every pass, so a terminal added by main is picked up on the
        // next one. The lock covers only the copying, so main never waits for a poll or a read.
        std::vector<WSAPOLLFD> fds;
        EnterCriticalSection(&g_lock);
        for (SOCKET s : g_terms)
            fds.push_back({s, POLLRDNORM, 0});
        LeaveCriticalSection(&g_lock);
        if (fds.empty())
        {
            // WSAPoll fails at once on an empty set, so without this sleep the thread would spin
            // until the first terminal arrives.
            Sleep(5);
            continue;
        }
        // The 20 ms limit also bounds how long the stop flag goes unseen while the terminals are
        // quiet.
        if (WSAPoll(fds.data(), static_cast<ULONG>(fds.size()), 20) <= 0)
            continue;
        // Each ready terminal is read empty, so that the server never waits on it.
        for (const WSAPOLLFD& f : fds)
            if (f.revents & POLLRDNORM)
                while (recv(f.fd, buf.data(), static_cast<int>(buf.size()), 0) > 0)
                {
                }
        // The stand-ins of other machines' terminals share this process's
        // Wine server with the module measured: a pause lets a join's
        // announcements to all of them be read in one pass, not one join at
        // a time. A socket holds far more than 50 ms of them.
        Sleep(50);
    }
    return 0;
}

// Connects and introduces one terminal while the socket is still blocking. On success the caller
// owns the socket; on any failure it is closed here and INVALID_SOCKET comes back. The zeroed
// hello and the size minus one in strncpy keep both names terminated.
SOCKET Terminal(uint16_t wPort, const std::string& number)
{
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in a = {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(wPort);
    BOOL bNoDelay = TRUE;
    // Without this, Nagle's algorithm could hold back a small frame and its delay would be counted
    // as join time.
    setsockopt(s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&bNoDelay), sizeof(bNoDelay));
    TSimConfHello hello = {};
    strncpy(hello.achNumber, number.c_str(), sizeof(hello.achNumber) - 1);
    strncpy(hello.achName, ("Member " + number).c_str(), sizeof(hello.achName) - 1);
    if (s == INVALID_SOCKET || connect(s, reinterpret_cast<sockaddr*>(&a), sizeof(a)) != 0 ||
        !SendFrame(s, SIMCONF_FRAME_HELLO, &hello, sizeof(hello)))
    {
        if (s != INVALID_SOCKET)
            closesocket(s);
        return INVALID_SOCKET;
    }
    return s;
}

// The payload is the command head with the join record directly behind it, and dwRecordLen gives
// the size of that record alone. The buffer starts zeroed, so fields not set here are zero and the
// copied strings end properly. The function only sends; main learns of the join from the module's
// member list.
bool Join(SOCKET s, const std::string& e164)
{
    std::vector<char> payload(sizeof(TSimConfCommandHead) + sizeof(TJoinConfParam), 0);
    TSimConfCommandHead* h = reinterpret_cast<TSimConfCommandHead*>(payload.data());
    strcpy(h->achFunc, "ZqvMt_ConfJoinConfCmd");
    h->dwRecordLen = sizeof(TJoinConfParam);
    TJoinConfParam* j = reinterpret_cast<TJoinConfParam*>(payload.data() + sizeof(TSimConfCommandHead));
    strncpy(j->achConfE164, e164.c_str(), sizeof(j->achConfE164) - 1);
    return SendFrame(s, SIMCONF_FRAME_COMMAND, payload.data(), static_cast<uint32_t>(payload.size()));
}

// Turns counter ticks into milliseconds: 25,000 ticks at a frequency of 10,000,000 are 2.5 ms.
double Ms(const LARGE_INTEGER& a, const LARGE_INTEGER& b, const LARGE_INTEGER& f)
{
    return 1000.0 * static_cast<double>(b.QuadPart - a.QuadPart) / static_cast<double>(f.QuadPart);
}

int Fail(const char* pszWhat)
{
    printf("conf member: %s\n", pszWhat);
    return 1;
}

const int kDialogMembers = 1000;
const uint32_t kChangesPerSecond = 100;
const uint32_t kChangeSeconds = 10;

// Works on its own copy, so the caller's order is kept. An even count yields the upper of the two
// middle values, for example the third of four, and an empty list yields 0.
double MedianOf(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

double WorkingSetMb()
{
    PROCESS_MEMORY_COUNTERS pmc = {};
    pmc.cb = sizeof(pmc);
    GetProcessMemoryInfo(GetCurrentProcess(), &pmc, sizeof(pmc));
    return static_cast<double>(pmc.WorkingSetSize) / (1024.0 * 1024.0);
}

// Kernel plus user time of the calling thread, so it must be called on the UI thread whose load is
// measured. FILETIME counts units of 100 ns, hence the division by 1e4: 300,000 units are 30 ms.
double ThreadBusyMs()
{
    FILETIME c, e, k, u;
    GetThreadTimes(GetCurrentThread(), &c, &e, &k, &u);
    const auto ms = [](const FILETIME& f) {
        return static_cast<double>((static_cast<unsigned long long>(f.dwHighDateTime) << 32) | f.dwLowDateTime) / 1e4;
    };
    return ms(k) + ms(u);
}

// The row shows the member's microphone and speaker as reported.
bool RowShows(CConfCtrlDlg* pDlg, const TMtTerStatus& t)
{
    // A row is matched by the pair of MCU and terminal ids, as neither is compared alone. If no
    // row matches, the result is false and the caller counts the change as not shown.
    for (int i = 0; i < pDlg->GetRowCount(); ++i)
    {
        CConfMemListItemUI* pRow = pDlg->GetRow(i);
        uint32_t dwMcu = 0, dwMt = 0;
        pRow->GetLabel(dwMcu, dwMt);
        if (dwMcu != t.tMt.dwMcuId || dwMt != t.tMt.dwTerId)
            continue;
        // Child 1 is compared with the microphone and child 2 with the speaker, so a row with
        // fewer than three children cannot match. The tag is 1 for on and 0 for off: a muted
        // member needs tag 0 on the microphone.
        LumoraCore::CControlUI* pMic = pRow->GetCount() > 2 ? pRow->GetItemAt(1) : nullptr;
        LumoraCore::CControlUI* pSpeak = pRow->GetCount() > 2 ? pRow->GetItemAt(2) : nullptr;
        return pMic && pSpeak && pMic->GetTag() == (t.tStatus.bIsMute ? 0u : 1u) &&
               pSpeak->GetTag() == (t.tStatus.bIsQuiet ? 0u : 1u);
    }
    return false;
}

// The member model and its dialog over 1,000 terminals without a process, in room 7101.
int DialogPart(IMtcConf* p)
{
    HMODULE hResources = LoadLibraryExW(BenchProgramPath(L"ovraresource.dll").c_str(), nullptr,
                                        LOAD_LIBRARY_AS_DATAFILE);
    if (!hResources)
        return Fail("no ovraresource.dll beside the program");
    // The paint manager's instance, resource module and index, and the translator's language, are
    // set before the dialog is opened further down.
    LumoraCore::CPaintManagerUI::SetInstance(GetModuleHandleW(nullptr));
    LumoraCore::CPaintManagerUI::SetResourceDll(hResources);
    LumoraCore::CPaintManagerUI::SetResourceIndexFileName(L"..\\..\\bin\\res\\resource.ini");
    GetLanPtr()->Init(BenchProgramPath(L"i18n").c_str(), L"english");
    TJoinConfParam tJoin = {};
    strcpy(tJoin.achConfE164, "7101");
    p->JoinConf(&tJoin, "", 0, 0);
    // Alice must be alone here and hold the chair: the wait after AddTerminals counts on her being
    // the one extra member, and the status questions timed later are the chairman's.
    if (!TestSupport::PumpUntil([&] { return p->IsInMConf() && p->GetConfMtList()->size() == 1 && p->IsChairman(); },
                                60000))
        return Fail("alice did not take the chair of the second room");
    const double dMemBefore = WorkingSetMb();
    if (ZqvSimConf_AddTerminals("7101", kDialogMembers, 0) != static_cast<uint32_t>(kDialogMembers) ||
        !TestSupport::PumpUntil([&] { return p->GetConfMtList()->size() == static_cast<size_t>(kDialogMembers) + 1; },
                                120000))
        return Fail("the terminals without a process did not arrive");
    // Drops the notices recorded while the terminals arrived, so that the change loop below does
    // not replay them into the model.
    TestSupport::ClearSeen();

    CConfCtrlLogic* pCtrl = CConfCtrlLogic::Instance();
    std::vector<double> vRebuild;
    // Nothing is pumped between the rebuilds, so each figure is the time of the ConfStart call
    // alone. The status questions are waited for and timed separately afterwards.
    for (int i = 0; i < 5; ++i)
    {
        const double t0 = BenchNowMs();
        pCtrl->ConfStart();
        vRebuild.push_back(BenchNowMs() - t0);
    }
    // The chairman's status questions of the last rebuild follow it in slices.
    const double tAsks = BenchNowMs();
    TestSupport::PumpUntil([&] { return pCtrl->PendingStatusAsks() == 0; }, 60000);
    const double dAsks = BenchNowMs() - tAsks;
    pCtrl->SetChairman(true);
    printf("conf member: the member model's rebuild of %d members: median %.2f ms of 5 (aim 50 ms)\n",
           kDialogMembers, MedianOf(vRebuild));
    printf("conf member: its %d status questions, sent in slices of 50 after it: all out %.1f ms later\n",
           kDialogMembers, dAsks);

    const double dMemModel = WorkingSetMb();
    const double tOpen = BenchNowMs();
    CConfCtrlDlg* pDlg = CConfCtrlDlg::Open(nullptr);
    if (!pDlg)
        return Fail("the member dialog did not open");
    HWND hDlg = pDlg->GetHWND();
    const int nRows = static_cast<int>(pCtrl->GetConfMemberList().size());
    // The order of these tests matters: the row count comes before row 0 is touched, and row 0
    // must have a child before that child is asked for its position. A right edge above 0 shows
    // that layout has reached the row, not just that the row exists.
    if (!TestSupport::PumpUntil([&] { UpdateWindow(hDlg);
                                      return pDlg->GetRowCount() == nRows && pDlg->GetRow(0)->GetCount() &&
                                             pDlg->GetRow(0)->GetItemAt(0)->GetPos().right > 0; },
                                60000))
    {
        printf("conf member: %d rows for %u members\n", pDlg->GetRowCount(),
               static_cast<unsigned>(pCtrl->GetConfMemberList().size()));
        return Fail("the member dialog never laid its rows out");
    }
    // Paints whatever is still invalid before the clock is read in the printf arguments, so the
    // figure includes that paint.
    UpdateWindow(hDlg);
    printf("conf member: the member dialog's first fill, layout and paint of %d rows: %.1f ms (aim 300 ms)\n",
           nRows, BenchNowMs() - tOpen);

    // The conference receiver's part: each status reaches the model, which tells the dialog.
    std::vector<double> vShow;
    int nMissed = 0;
    ZqvSimConf_ChangeTerminalStates("7101", kChangesPerSecond, kChangeSeconds);
    const double tStart = BenchNowMs(), dBusy0 = ThreadBusyMs();
    // The changes run for 10 s; the extra 500 ms gives the last ones time to arrive and be
    // counted.
    while (BenchNowMs() - tStart < kChangeSeconds * 1000.0 + 500)
    {
        // The thread sleeps here for up to 5 ms when it has no input. Polling without a wait would
        // use processor time of its own and spoil the busy figure.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
        TestSupport::PumpFor(0);
        const std::vector<TSeenMsg> seen = TestSupport::SeenOf(MTC_UI_CONF_MTSTATUS);
        if (seen.empty())
            continue;
        // The list was copied first, and it is cleared before the copy is worked through, so each
        // status is applied once.
        TestSupport::ClearSeen();
        for (const TSeenMsg& m : seen)
        {
            // A record of another size cannot be read as a TMtTerStatus, so it is skipped and
            // counts neither as shown nor as missed.
            if (m.record.size() != sizeof(TMtTerStatus))
                continue;
            const TMtTerStatus& t = m.As<TMtTerStatus>();
            const double t0 = BenchNowMs();
            pCtrl->OnMtStatus(t.tMt, t.tStatus);
            // Paints synchronously, so the time up to the row showing the change includes drawing
            // it. It also includes the scan in RowShows, which walks the rows up to the one that
            // changed.
            UpdateWindow(hDlg);
            if (RowShows(pDlg, t))
                vShow.push_back(BenchNowMs() - t0);
            else
                ++nMissed;
        }
    }
    // Busy time is set against wall time over the same stretch: 2,100 ms of thread time in 10,500
    // ms print as 20.0 %. The bench's own row scans run on this thread and are part of it.
    const double dWall = BenchNowMs() - tStart, dBusy = ThreadBusyMs() - dBusy0;
    std::sort(vShow.begin(), vShow.end());
    printf("conf member: %u changes a second for %u s: the UI thread busy %.1f %% of the time (aim 30 %%)\n",
           kChangesPerSecond, kChangeSeconds, 100.0 * dBusy / dWall);
    printf("conf member: from a change reaching the UI thread to its row showing it: median %.2f ms, worst %.2f ms "
           "over %u changes, %d not shown (aim worst 100 ms)\n",
           MedianOf(vShow), vShow.empty() ? 0 : vShow.back(), static_cast<unsigned>(vShow.size()), nMissed);

    const double tSearch = BenchNowMs();
    // SendMessageW returns only after the dialog has handled the search, so the text needs to live
    // no longer than the call, and the clock covers the handling and the paint after it. The
    // visible rows are counted once the clock has been read.
    SendMessageW(hDlg, WM_CONFCTRL_SEARCH, 0, reinterpret_cast<LPARAM>(L"SimTer-99"));
    UpdateWindow(hDlg);
    const double dSearch = BenchNowMs() - tSearch;
    int nShown = 0;
    for (int i = 0; i < pDlg->GetRowCount(); ++i)
        nShown += pDlg->GetRow(i)->IsVisible() ? 1 : 0;
    printf("conf member: a search over %d rows (%d found): %.2f ms (aim 30 ms)\n", kDialogMembers + 1, nShown, dSearch);
    printf("conf member: working set added by the 1,000 members, the model and the dialog: %.1f MB (aim 30 MB), "
           "%.1f MB of it before the dialog opened\n",
           WorkingSetMb() - dMemBefore, dMemModel - dMemBefore);
    DestroyWindow(hDlg);
    TestSupport::PumpFor(100);
    p->QuitConf(1);
    TestSupport::PumpUntil([&] { return p->IsInMConf() == 0; }, 20000);
    return 0;
}
}

int main()
{
    // Each figure shows as it is measured, whatever happens after it.
    setvbuf(stdout, nullptr, _IONBF, 0);
    InitializeCriticalSection(&g_lock);
    std::wstring folder = TestSupport::MakeTestFolder(L"confmemberbench", true);
    uint16_t wPort = ZqvSimConf_StartServer(0);
    if (!wPort)
        return Fail("the conference server did not start");
    std::string world = ConfSession::WorldJson({{"alice", "Alice-pw1", "8001"}},
                                               "\"server\": " + std::to_string(wPort) +
                                                   ", \"rooms\": [{\"e164\": \"7100\", \"name\": \"All hands\"}, "
                                                   "{\"e164\": \"7101\", \"name\": \"Town hall\"}]");
    ConfSession::WriteText(folder + L"world.json", world);
    if (!ZqvSim_LoadWorld((folder + L"world.json").c_str()) || !ConfSession::LogIn("alice", "Alice-pw1", "8001"))
        return Fail("alice did not log in");
    IMtcConf* p = GetConfPtr();
    TJoinConfParam tJoin = {};
    strcpy(tJoin.achConfE164, "7100");
    p->JoinConf(&tJoin, "", 0, 0);
    // Alice has to be in the list before the terminals come, since the loop below expects terminal
    // i to bring the list to i + 1 members.
    if (!TestSupport::PumpUntil([&] { return p->GetConfMtList()->size() == 1; }, 60000))
        return Fail("alice did not join");
    // Starts before the first terminal joins, so that what the server sends to the terminals is
    // read from the beginning.
    HANDLE hDrain = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, &Drain, nullptr, 0, nullptr));

    LARGE_INTEGER freq, t0, t1;
    QueryPerformanceFrequency(&freq);
    std::vector<double> joins;
    for (int i = 1; i < kMembers; ++i)
    {
        SOCKET s = Terminal(wPort, std::to_string(9000 + i));
        if (s == INVALID_SOCKET)
            return Fail("a terminal did not connect");
        u_long uNonBlocking = 1;
        // Must come before the socket enters g_terms: Drain reads each socket until nothing is
        // left, and on a blocking socket that last recv would hang the thread.
        ioctlsocket(s, FIONBIO, &uNonBlocking);
        EnterCriticalSection(&g_lock);
        g_terms.push_back(s);
        LeaveCriticalSection(&g_lock);
        // The connection and the hello are already done, so the clock covers only the join command
        // and its way to the module's list.
        QueryPerformanceCounter(&t0);
        Join(s, "7100");
        size_t nWant = static_cast<size_t>(i) + 1;
        if (!TestSupport::PumpUntil([&] { return p->GetConfMtList()->size() >= nWant; }, 60000))
            return Fail("a member did not arrive");
        QueryPerformanceCounter(&t1);
        joins.push_back(Ms(t0, t1, freq));
    }
    double dFirst = 0, dLast = 0;
    // Runs before the sort below, while joins is still in order of arrival; afterwards these would
    // be the 20 fastest and the 20 slowest. Comparing the two averages shows whether a join costs
    // more as the conference grows. It needs at least 20 joins.
    for (int i = 0; i < 20; ++i)
    {
        dFirst += joins[i] / 20;
        dLast += joins[joins.size() - 1 - i] / 20;
    }
    printf("conf member: the first 20 joins %.2f ms each, the last 20 %.2f ms each\n", dFirst, dLast);
    std::sort(joins.begin(), joins.end());
    printf("conf member: %d joins one by one, to the module holding the new member: median %.2f ms, worst %.2f ms "
           "(aim 2 ms, 10 ms)\n",
           kMembers - 1, joins[joins.size() / 2], joins.back());

    // Out and in again: the full list at once.
    p->QuitConf(1);
    // The list must be empty before alice joins again, or the old 200 entries would satisfy the
    // next wait immediately and the time would mean nothing.
    if (!TestSupport::PumpUntil([&] { return p->IsInMConf() == 0 && p->GetConfMtList()->empty(); }, 60000))
        return Fail("alice did not leave");
    QueryPerformanceCounter(&t0);
    p->JoinConf(&tJoin, "", 0, 0);
    // The 199 terminals stayed in the room while alice was out, so her return makes the full count
    // of 200.
    if (!TestSupport::PumpUntil([&] { return p->GetConfMtList()->size() == static_cast<size_t>(kMembers); }, 60000))
        return Fail("the full list did not arrive");
    QueryPerformanceCounter(&t1);
    printf("conf member: a join into %d members, to the module holding the full list of %d: %.2f ms\n", kMembers - 1,
           kMembers, Ms(t0, t1, freq));

    p->QuitConf(1);
    TestSupport::PumpFor(200);
    // DialogPart joins another room and waits on the same flags, so the first conference has to be
    // over by then.
    if (!TestSupport::PumpUntil([&] { return p->IsInMConf() == 0; }, 20000))
        return Fail("alice did not leave the first room");
    // The result is kept rather than returned at once, so that the thread, sockets and server are
    // still shut down when the dialog part fails. It then becomes the exit code.
    const int nDialog = DialogPart(p);
    g_bStop = true;
    // Drain polls copies of these socket handles, so the thread is given up to 5 s to end before
    // they are closed. The loop below then walks g_terms without the lock.
    WaitForSingleObject(hDrain, 5000);
    CloseHandle(hDrain);
    for (SOCKET s : g_terms)
        closesocket(s);
    ConfSession::Stop();
    ZqvSimConf_StopServer();
    return nDialog;
}
