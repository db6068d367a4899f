// The organisation on the simulated platform: a generated company of 100,000
// people in 5,000 departments downloaded after login, saved to the cache file
// and read back from it, with the memory each adds, one department's members
// listed and an employee looked up by jid and by E.164 number.
#include <cstdio>
#include <string>
#include <vector>

#include "CorvaneString.h"
#include "IMDataProc.h"
#include "IMtcContact.h"
#include "SimBench.h"
#include "VerAdeContactMsg.h"
#include "ZqvMtOrg.h"
#include "contact/Contact.h"
#include "contact/OrgStoreStats.h"
#include "core/StateMachine.h"
#include "loginmgr/LoginMsg.h"

namespace
{
// Generates a company as JSON, starts a session on it, logs in, and then measures the
// organisation's life in order: download, save, reset, read back from the file, and lookups. Each
// stage needs the one before it, since the file read back is the one just saved and the lookups
// run on the store that the read filled. Memory figures are differences of the working set against
// a baseline taken just before the stage. The last part times bare requests and fresh memory
// pages, to set the download against what the machine allows.
const int kDepartments = 5000;
const int kPeople = 100000;
// The values follow the order, counted from one, of the messages given to the session at the top
// of main; change both together.
enum { kLoggedIn = 1, kOrgReady = 2, kVersionAck = 3 };

// Pure text assembly with a fixed seed, so every run gets the same company.
std::string OrgWorld()
{
    // 64 hex digits of a SHA-256 and the terminator.
    char hash[65] = {};
    ZqvSim_HashPassword("0badcafe", "Bench-1", hash);
    std::string json = std::string("{\"login\":{\"servers\":{\"aps\":{\"ip\":\"127.7.0.1\"},\"api\":{\"ip\":\"127.7.0.2\"},"
                                   "\"im\":{\"ip\":\"127.7.0.3\",\"domain\":\"im.bench\"}},\"accounts\":[{\"account\":"
                                   "\"bench\",\"salt\":\"0badcafe\",\"sha256\":\"") +
                       hash + "\",\"e164\":\"9001\"}]},\"im\":{\"accounts\":{\"bench\":{}}},\"organisation\":{"
                              "\"version\":77,\"departments\":[";
    // 40 MiB up front, so that appending 100,000 people does not keep moving the text to a larger
    // buffer.
    json.reserve(40u << 20);
    unsigned seed = 7;
    for (int d = 1; d <= kDepartments; ++d)
    {
        seed = seed * 1103515245u + 12345u;
        // The parent is drawn from 1 to d - 1, so it always comes earlier in the list and no cycle
        // can form. Department 1 gets 0, which also avoids a remainder by zero. The shift drops
        // the generator's low bits, which repeat after short periods.
        int parent = d == 1 ? 0 : 1 + static_cast<int>((seed >> 8) % static_cast<unsigned>(d - 1));
        json += std::string(d > 1 ? "," : "") + "{\"id\":" + std::to_string(d) + ",\"name\":\"Department " +
                std::to_string(d) + "\",\"parent\":" + std::to_string(parent) + "}";
    }
    json += "],\"people\":[";
    for (int n = 0; n < kPeople; ++n)
    {
        std::string account = n == 0 ? std::string("bench") : "user" + std::to_string(n);
        // People go round the departments in turn, 20 to each: person 0 is in department 1, person
        // 4999 in 5000 and person 5000 in 1 again. The number is 5000000 plus the index, so
        // user99999 has 5099999.
        json += std::string(n ? "," : "") + "{\"jid\":\"" + account + "@im.bench\",\"account\":\"" + account +
                "\",\"name\":\"User " + std::to_string(n) + "\",\"e164\":\"" + std::to_string(5000000 + n) +
                "\",\"department\":" + std::to_string(1 + n % kDepartments) + ",\"portrait\":\"p/" + account +
                ".png\",\"domain\":\"d-bench\"}";
    }
    json += "]}}";
    return json;
}

int g_nListed = 0;
// Leaves the member itself unread, so a listing costs little more than walking the links.
int CountListed(_USER*)
{
    ++g_nListed;
    return 1;
}
}

int main()
{
    CBenchSession session(L"org-bench", {MTC_UI_LOGIN_IM_ACK, MTC_UI_QUERY_DEPARTMENT_ALL_FIN_IND, MTC_UI_GET_DEPARTMENT_VER_INFO_ACK});
    if (!session.Start(OrgWorld(), L"127.7.0.1"))
    {
        printf("org_bench: the platform or the middleware did not start\n");
        return 1;
    }
    CBenchSession::LogIn("bench", "Bench-1");
    IMtcContact* p = GetContactPtr();
    DWORD start = GetTickCount();
    // Tests the login flag between pumps of 20 ms for up to 20 seconds. The unsigned difference
    // stays right when the tick count wraps.
    while (!p->IsPlatformApiLoginSuc() && GetTickCount() - start < 20000)
        CBenchSession::Pump(kLoggedIn, 1000000, 20);
    if (!p->IsPlatformApiLoginSuc())
    {
        printf("org_bench: no platform API login\n");
        return 1;
    }
    // Lets the login's own traffic settle, so that it falls neither into the memory baseline nor
    // into the download time.
    ZqvSim_WaitIdle(20000);
    CBenchSession::Pump(kLoggedIn, 1000000, 200);

    // The bare size of the user records in MiB, a yardstick for the growth measured below.
    const double dFloor = kPeople * sizeof(tagTMTWbParse_Zorvik_User_Api) / 1048576.0;
    double m0 = BenchWorkingSetMiB();
    auto t0 = std::chrono::steady_clock::now();
    p->LoadArchFromFileThread();
    if (!CBenchSession::Pump(kOrgReady, 1, 600000))
    {
        printf("org_bench: the download never finished\n");
        return 1;
    }
    // Kept at once, before any printing; the comparison at the end uses it again.
    const double dDownload = BenchMsSince(t0);
    printf("load from the platform: %d people in %d departments, %.1f ms to the announcement (the save goes on behind)\n",
           kPeople, kDepartments, dDownload);
    printf("memory after the download: +%.1f MiB working set (the records alone: %.1f MiB)\n", BenchWorkingSetMiB() - m0, dFloor);
    printf("store nodes: %ld in %.1f MiB of blocks (%d user nodes of %u bytes)\n", OrgStoreLiveNodes(),
           OrgStoreReservedBytes() / 1048576.0, kPeople, static_cast<unsigned>(sizeof(_USER)));

    CContact* pContact = StateMachine::Get()->GetContactModule();
    // The download's own save first, so that the one timed has the disk to itself.
    t0 = std::chrono::steady_clock::now();
    const bool bDownloadSaved = CContact::WaitArchFileWriter(600000);
    printf("the download's save ended %.1f ms after the announcement%s\n", BenchMsSince(t0),
           bDownloadSaved ? "" : " (still running: TIMED OUT)");
    t0 = std::chrono::steady_clock::now();
    pContact->SaveArchitecture();
    // Read as soon as the call returns, so it holds the caller's share; the wait that follows
    // covers the writer thread's.
    const double dStarted = BenchMsSince(t0);
    const bool bSaved = CContact::WaitArchFileWriter(600000);
    printf("save: %s in %.1f ms on the writer thread, %.1f ms of it on the caller's\n",
           bSaved ? "written" : "TIMED OUT", BenchMsSince(t0), dStarted);

    std::wstring file = session.UserDir() + L"archtecture.data";
    t0 = std::chrono::steady_clock::now();
    // Times the digest by itself, for the share printed beside the read.
    CUIString digest = MD5File(file.c_str());
    double dDigest = BenchMsSince(t0);
    // Empties the store so that the read starts from nothing. The baseline is taken after it, and
    // department pointers are looked up only after the read.
    IMDataProc::Instance()->ResetOrganlStructure();
    double m1 = BenchWorkingSetMiB();
    volatile long lCancel = 0;
    t0 = std::chrono::steady_clock::now();
    int bRead = pContact->ReadArchitectureFile(&lCancel);
    double dRead = BenchMsSince(t0);
    printf("load from the file: %s in %.1f ms, of which the digest %.1f ms; +%.1f MiB working set (records alone: %.1f MiB)\n",
           bRead ? "read" : "FAILED", dRead, dDigest, BenchWorkingSetMiB() - m1, dFloor);

    const int kCalls = 1000;
    _DEPARTMENT* pDep = IMDataProc::Instance()->GetDepartmentById(kDepartments / 2);
    t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < kCalls; ++i)
    {
        // Reset for each listing, so the count printed is that of one listing, not of a thousand.
        g_nListed = 0;
        // The list is circular and ends where it meets its own head again. The cast holds only
        // while the link is the first member of _USER. A department that was not found gives no
        // members.
        for (_LIST_HEAD* l = pDep ? pDep->tUserList.next : nullptr; l && l != &pDep->tUserList; l = l->next)
            CountListed(reinterpret_cast<_USER*>(l));
    }
    printf("one department's members listed: %d members, %.2f us per listing\n", g_nListed, BenchMsSince(t0) * 1000.0 / kCalls);
    int found = 0;
    t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < kCalls; ++i)
        found += IMDataProc::Instance()->QueryEmploreeInfo("user99999@im.bench") != nullptr;
    printf("employee by jid, the same one: %.2f us per lookup (%d found)\n", BenchMsSince(t0) * 1000.0 / kCalls, found);
    // Spread over the company, as a conference's member list asks.
    std::vector<std::string> jids;
    // Steps of 7919 through users 1 to 99999: i = 0 gives user1, i = 1 gives user7920. The step
    // shares no factor with 99,999, so the thousand jids all differ. Person 0 is left out because
    // its jid is bench, not user0. The strings are built before the clock starts.
    for (int i = 0; i < kCalls; ++i)
        jids.push_back("user" + std::to_string(1 + (i * 7919) % (kPeople - 1)) + "@im.bench");
    found = 0;
    t0 = std::chrono::steady_clock::now();
    for (const std::string& jid : jids)
        found += IMDataProc::Instance()->QueryEmploreeInfo(jid.c_str()) != nullptr;
    printf("employee by jid, %d different ones: %.2f us per lookup (%d found)\n", kCalls,
           BenchMsSince(t0) * 1000.0 / kCalls, found);
    tagTMTWbParse_Zorvik_User_Api* pUser = new tagTMTWbParse_Zorvik_User_Api;
    found = 0;
    const int kE164Calls = 20;
    t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < kE164Calls; ++i)
        found += p->GetEmployeeInfo("5099999", pUser);
    printf("employee by E.164 number: %.1f us per lookup (%d found)\n", BenchMsSince(t0) * 1000.0 / kE164Calls, found);
    // A key nobody in the company has: the search has nothing to stop it early.
    found = 0;
    t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < kE164Calls; ++i)
        found += p->GetEmployeeInfo("nobody@else.bench", pUser);
    printf("employee by an unknown key: %.1f us per lookup (%d found)\n", BenchMsSince(t0) * 1000.0 / kE164Calls, found);
    delete pUser;

    // What the download cannot go below on this machine: one SDK request and
    // its answer per department, and the first touch of every page the records fill.
    const int kTrips = 200;
    // Acknowledgements may have been counted already, so the trips are measured from this number
    // on: trip i waits until i + 1 more have come.
    LONG nAcks = CBenchSession::Seen(kVersionAck);
    t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < kTrips; ++i)
    {
        ZqvMt_GetDepartmentVersionReq(1);
        // Served at once, as the download's handlers send the next request.
        DWORD dwStart = GetTickCount();
        MSG msg;
        // Polls without sleeping, since a sleep would be added to the trip. A lost answer costs at
        // most 5 seconds.
        while (CBenchSession::Seen(kVersionAck) < nAcks + i + 1 && GetTickCount() - dwStart < 5000)
            if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageW(&msg);
    }
    // An average over 200 trips; at 0.1 ms a trip, for example, 5,000 departments would need 500
    // ms, and a download of 750 ms would print as 1.50x.
    double dTrip = BenchMsSince(t0) / kTrips;
    printf("one SDK request and its answer: %.3f ms, so %.0f ms for %d departments' requests; the download took "
           "%.2fx that (aim 1.5x)\n", dTrip, dTrip * kDepartments, kDepartments, dDownload / (dTrip * kDepartments));
    // Holds bytes, not a number of pages: the size of one user node for each person.
    const size_t nPages = static_cast<size_t>(kPeople) * sizeof(_USER);
    t0 = std::chrono::steady_clock::now();
    char* pPages = static_cast<char*>(VirtualAlloc(nullptr, nPages, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    // One write in every 4096 bytes is enough, since Windows supplies a committed page only when
    // it is first touched. A failed allocation skips the loop.
    for (size_t i = 0; pPages && i < nPages; i += 4096)
        pPages[i] = 1;
    printf("first touch of %.1f MiB of fresh pages: %.1f ms\n", nPages / 1048576.0, BenchMsSince(t0));
    if (pPages)
        VirtualFree(pPages, 0, MEM_RELEASE);
    session.Finish({L"archtecture.data", L"archtecture.data.new", L"config.ini", L"RecentContact.htr",
                    L"detailinfo.data"});
    return 0;
}
