// The data conference's relay between processes: dcs_peer.exe (bob) draws
// 1,000 pencil strokes, each stamped with the performance counter when its
// command went; this process (alice) takes the time its kind-10 notification
// arrives. Then bob fills a tab with 10,000 lines and carol joins late: the
// time from her join to the end of her catch-up.
#include <winsock2.h>
#include <windows.h>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "DcsSession.h"
#include "VerAde.h"
#include "VerAdeWbMsg.h"
#include "ZqvSim.h"
#include "ZqvSimConf.h"
#include "ZqvSimDcs.h"

namespace
{

// One entry in milliseconds per pencil notification, added by the record copier while main pumps
// messages.
std::vector<double> g_latencies;
LARGE_INTEGER g_freq;

// Writes the peer's script with a ready line in front and starts the process on it. The report
// path comes back through the last parameter. The caller owns the returned process handle and must
// close it; null means the process did not start.
HANDLE StartPeer(const std::wstring& folder, const std::string& account, const std::string& password,
                 const std::string& script, std::wstring& report)
{
    // Widens character by character, which is right for ASCII names and passwords only.
    std::wstring wa(account.begin(), account.end()), wp(password.begin(), password.end());
    std::wstring scriptPath = folder + L"peer-" + wa + L".txt";
    report = folder + L"report-" + wa + L".txt";
    DcsSession::WriteText(scriptPath, "ready\n" + script);
    std::wstring cmd = L"\"" + DcsSession::ExeFolder() + L"..\\tests\\dcs_peer.exe\" \"" + folder + L"world.json\" " + wa + L" " +
                       wp + L" \"" + scriptPath + L"\" \"" + report + L"\"";
    STARTUPINFOW si = {};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi = {};
    // CreateProcessW may write to its command line, so it gets the string's own buffer and not a
    // constant. The program is found from the quoted first part of that line.
    if (!CreateProcessW(nullptr, &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return nullptr;
    CloseHandle(pi.hThread);
    return pi.hProcess;
}

// The newline put before both texts ties the match to the start of a line, the first line
// included. Only the beginning has to match, so "catchup" also finds "catchup 812".
bool WaitReport(const std::wstring& report, const std::string& line, DWORD dwMs)
{
    return TestSupport::PumpUntil(
        [&] { return ("\n" + DcsSession::ReadText(report)).find("\n" + line) != std::string::npos; }, dwMs);
}

std::string ReportValue(const std::wstring& report, const std::string& prefix)
{
    std::string text = "\n" + DcsSession::ReadText(report);
    size_t at = text.find("\n" + prefix + " ");
    if (at == std::string::npos)
        return std::string();
    // Steps over the newline, the prefix and the space. In "\ncatchup 812\n" the match is at 0,
    // and 7 + 2 moves it to 9, where the value starts. If no newline follows, substr takes the
    // rest of the text.
    at += prefix.size() + 2;
    return text.substr(at, text.find('\n', at) - at);
}

// Clears the field and copies at most n - 1 characters, so the text always ends with a zero and
// longer text is cut. n must be at least 1, since n - 1 would wrap at 0.
void Put(char* p, size_t n, const std::string& s)
{
    memset(p, 0, n);
    memcpy(p, s.data(), s.size() < n - 1 ? s.size() : n - 1);
}

int Fail(const char* pszWhat)
{
    printf("dcs relay: %s\n", pszWhat);
    return 1;
}
}

int main()
{
    QueryPerformanceFrequency(&g_freq);
    std::wstring folder = TestSupport::MakeTestFolder(L"dcsbench", true);
    uint16_t wPort = ZqvSimConf_StartServer(0);
    if (!wPort)
        return Fail("the conference server did not start");
    std::vector<TDcsAccountSpec> accounts = {
        {"alice", "Alice-pw1", "8001"}, {"bob", "Bob-pw1", "8002"}, {"carol", "Carol-pw1", "8003"}};
    std::string world = DcsSession::WorldJson(accounts, wPort);
    DcsSession::WriteText(folder + L"world.json", world);
    if (!ZqvSim_LoadWorld((folder + L"world.json").c_str()))
        return Fail("no world");
    // Installed before the login, so it is in place for every stroke. Parameters up to 0xFFFF are
    // skipped because Windows hands out no addresses in that range, and the value is read as a
    // pointer below.
    TestSupport::SetRecordCopier([](TSeenMsg& m) {
        if (m.nKind != 10 || m.uId != MTC_UI_DCS_PENCIL_OPER_NTF || m.lParam <= 0xFFFF)
            return;
        LARGE_INTEGER now, sent;
        // The arrival time is taken before anything else. The sender's stamp is the first 8 bytes
        // of the data, and both processes read the same machine-wide counter, so the values can be
        // subtracted. At 10,000,000 ticks a second, a difference of 25,000 is 2.5 ms.
        QueryPerformanceCounter(&now);
        memcpy(&sent.QuadPart, reinterpret_cast<const void*>(m.lParam), 8);
        g_latencies.push_back(1000.0 * static_cast<double>(now.QuadPart - sent.QuadPart) /
                              static_cast<double>(g_freq.QuadPart));
    });
    if (!DcsSession::LogIn("alice", "Alice-pw1"))
        return Fail("alice did not log in");
    IMtcWhiteBoard* wb = GetWhiteBoardPtr();
    tagTDCSCreateConf_Api* c = new tagTDCSCreateConf_Api();
    memset(c, 0, sizeof(*c));
    Put(c->achConfE164, sizeof(c->achConfE164), "7000");
    wb->CreateDcsConf(c);
    delete c;
    if (!TestSupport::PumpUntil([] { return TestSupport::CountSeen(MTC_UI_DCS_GET_USER_LIST_ACK) > 0; }, 30000))
        return Fail("no conference");
    // Both tabs are requested before bob is started, because his script draws on them by name: the
    // pencil strokes on tab-1 and the lines on tab-2.
    for (const char* tab : {"tab-1", "tab-2"})
    {
        TDcsNewWbInfo* w = new TDcsNewWbInfo();
        memset(w, 0, sizeof(*w));
        memcpy(w->achConfE164, wb->GetDcsConfId(), 64);
        Put(w->achTabId, sizeof(w->achTabId), tab);
        wb->NewWhiteBoardReq(w);
        delete w;
    }
    std::wstring bobReport, carolReport;
    // The wait in the script holds back both bursts, so joining the conference does not by itself
    // start the drawing.
    HANDLE hBob = StartPeer(folder, "bob", "Bob-pw1",
                            "create 7000\nwait 12409\nburst pencil tab-1 1000 2\nburst line tab-2 10000 0\nsleep 5000\n",
                            bobReport);
    if (!hBob || !TestSupport::PumpUntil([] { return TestSupport::CountSeen(MTC_UI_DCS_USER_JOIN_NTF) > 0; }, 90000))
        return Fail("bob did not join");
    // Bob is named by his number, 8002 in the account list, and only after his join has been seen.
    // dwListNum tells how many entries of the user list are filled.
    tagTDCSOperator_Api* b = new tagTDCSOperator_Api();
    memset(b, 0, sizeof(*b));
    Put(b->achConfE164, sizeof(b->achConfE164), "7000");
    b->dwListNum = 1;
    Put(b->atUserList[0].achE164, sizeof(b->atUserList[0].achE164), "8002");
    wb->AddDcsOperator(b);
    delete b;
    if (!TestSupport::PumpUntil([] { return TestSupport::CountSeen(MTC_UI_DCS_PENCIL_OPER_NTF) >= 1000; }, 120000))
        return Fail("not every pencil stroke arrived");
    std::vector<double> v = g_latencies;
    std::sort(v.begin(), v.end());
    // The messages seen and the latencies are gathered separately, so the latencies are checked
    // for exactly 1,000 before a median is taken from them.
    if (v.size() != 1000)
        return Fail("not every pencil stroke arrived");
    printf("dcs relay: stroke to the other process's kind 10, median %.2f ms, worst %.2f ms (1000 strokes)\n",
           v[v.size() / 2], v.back());

    // Carol may start only when all 10,000 lines have arrived; otherwise her catch-up would be
    // measured on a tab still being filled.
    if (!TestSupport::PumpUntil([] { return TestSupport::CountSeen(MTC_UI_DCS_LINE_OPER_NTF) >= 10000; }, 240000))
    {
        printf("dcs relay: %d pencil strokes and %d lines arrived\n", TestSupport::CountSeen(MTC_UI_DCS_PENCIL_OPER_NTF),
               TestSupport::CountSeen(MTC_UI_DCS_LINE_OPER_NTF));
        std::vector<char> d(4096);
        ZqvSimDcs_Describe(d.data(), static_cast<uint32_t>(d.size()));
        printf("dcs relay: the service holds %s\n", d.data());
        return Fail("the strokes did not all arrive");
    }
    // The mark comes before the join and the catchup line after the last wait, so the reported
    // time spans the whole way from joining to the end of the catch-up.
    HANDLE hCarol = StartPeer(folder, "carol", "Carol-pw1", "mark\ncreate 7000\nwait 12413\nsync\nwait 12502 2\nsince catchup\n",
                              carolReport);
    if (!hCarol || !WaitReport(carolReport, "catchup", 120000))
        return Fail("carol did not catch up");
    printf("dcs relay: late joiner catches up a tab of 10000 elements (and one of 1000) in %s ms\n",
           ReportValue(carolReport, "catchup").c_str());
    // Each peer gets one second to end by itself and is then terminated; its handle is closed in
    // both cases.
    for (HANDLE h : {hBob, hCarol})
    {
        if (WaitForSingleObject(h, 1000) != WAIT_OBJECT_0)
            TerminateProcess(h, 9);
        CloseHandle(h);
    }
    DcsSession::Stop();
    ZqvSimConf_StopServer();
    // The folder goes last, because it holds the world file and the peers' scripts and reports.
    TestSupport::RemoveFolderTree(folder);
    return 0;
}
