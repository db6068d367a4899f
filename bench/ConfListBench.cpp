// The conference lists of the simulated meeting manager: 500 virtual rooms
// (51,936 bytes each) and 2,000 instant conferences, asked for with the
// booked meetings as the conference page does; the time from the requests to
// the one list notice, and the memory the module added beside the items'
// own bytes.
#include <winsock2.h>
#include <windows.h>
#include <psapi.h>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "ConfSession.h"
#include "VerAde.h"
#include "VerAdeConfMsg.h"
#include "ZqvSim.h"
#include "ZqvSimConf.h"

namespace
{
// kRooms and kInstant shape both the world text and the completeness check after each run, so a
// changed count holds on both sides. Instant numbers count up from 60000 and rooms from 71000, so
// more than 11,000 instant conferences would run into the room numbers.
const int kRooms = 500, kInstant = 2000, kRuns = 5;

size_t WorkingSet()
{
    PROCESS_MEMORY_COUNTERS pmc = {};
    pmc.cb = sizeof(pmc);
    GetProcessMemoryInfo(GetCurrentProcess(), &pmc, sizeof(pmc));
    return pmc.WorkingSetSize;
}

// Adds up the size of each item's content alone. The vectors' own headers, spare capacity and heap
// overhead stay out of the sum and so show up as memory added beside the items.
size_t ItemBytes(IMtcConf* p)
{
    size_t n = 0;
    for (auto* list : {p->GetVirtualConfList(), p->GetMeetingConfList(), p->GetBookMeetingList()})
        for (const std::vector<uint8_t>& item : *list)
            n += item.size();
    return n;
}

int Fail(const char* pszWhat)
{
    printf("conf list: %s\n", pszWhat);
    return 1;
}
}

int main()
{
    std::wstring folder = TestSupport::MakeTestFolder(L"conflistbench", true);
    // The returned port goes into the world text below, so the server has to be running before
    // that text is built.
    uint16_t wPort = ZqvSimConf_StartServer(0);
    if (!wPort)
        return Fail("the conference server did not start");
    std::string rooms, instant;
    // The comma goes in front of every entry but the first, which keeps the list valid JSON: i = 0
    // gives number 71000 and "Room 0", i = 1 gives a comma, 71001 and "Room 1".
    for (int i = 0; i < kRooms; ++i)
        rooms += (i ? "," : "") + std::string("{\"e164\": \"") + std::to_string(71000 + i) + "\", \"name\": \"Room " +
                 std::to_string(i) + "\"}";
    for (int i = 0; i < kInstant; ++i)
        instant += (i ? "," : "") + std::string("{\"e164\": \"") + std::to_string(60000 + i) +
                   "\", \"name\": \"Meeting " + std::to_string(i) + "\"}";
    std::string world = ConfSession::WorldJson({{"alice", "Alice-pw1", "8001"}},
                                               "\"server\": " + std::to_string(wPort) + ", \"rooms\": [" + rooms +
                                                   "], \"instant\": [" + instant + "]");
    ConfSession::WriteText(folder + L"world.json", world);
    if (!ZqvSim_LoadWorld((folder + L"world.json").c_str()))
        return Fail("no world");
    if (!ConfSession::LogIn("alice", "Alice-pw1", "8001"))
        return Fail("alice did not log in");
    IMtcConf* p = GetConfPtr();
    LARGE_INTEGER freq;
    QueryPerformanceFrequency(&freq);
    std::vector<double> ms;
    size_t dwBase = WorkingSet(), dwAdded = 0, dwItems = 0;
    for (int run = 0; run < kRuns; ++run)
    {
        // Notices pile up over the runs, so the wait is for one more than were there before the
        // requests. Waiting for any notice at all would end the second run at once on the first
        // run's notice.
        int nSeen = TestSupport::CountSeen(MTC_UI_CONFLIST_UPDATED);
        LARGE_INTEGER t0, t1;
        QueryPerformanceCounter(&t0);
        p->MGRestGetConferenceListReq();
        p->GetBookMeetingListReq();
        p->MGRestGetVConfListReq();
        if (!TestSupport::PumpUntil([&] { return TestSupport::CountSeen(MTC_UI_CONFLIST_UPDATED) > nSeen; }, 120000))
            return Fail("no list notice");
        QueryPerformanceCounter(&t1);
        ms.push_back(1000.0 * static_cast<double>(t1.QuadPart - t0.QuadPart) / static_cast<double>(freq.QuadPart));
        if (p->GetVirtualConfList()->size() != static_cast<size_t>(kRooms) ||
            p->GetMeetingConfList()->size() != static_cast<size_t>(kInstant))
            return Fail("lists incomplete");
        // Memory is read after the first run only, because the baseline was taken before any list
        // had been asked for.
        if (run == 0)
        {
            dwItems = ItemBytes(p);
            size_t dwNow = WorkingSet();
            // The sizes are unsigned, so the comparison comes first to keep the subtraction from
            // wrapping. With a base of 40 MiB and items of 25 MiB, a working set of 70 MiB gives 5
            // MiB, and one of 60 MiB gives 0.
            dwAdded = dwNow > dwBase + dwItems ? dwNow - dwBase - dwItems : 0;
        }
    }
    std::sort(ms.begin(), ms.end());
    printf("conf list: %d rooms and %d instant conferences to the list notice: median %.1f ms, worst %.1f ms "
           "(aim 1000 ms)\n",
           kRooms, kInstant, ms[ms.size() / 2], ms.back());
    printf("conf list: items %.1f MiB, working set added beside them %.1f MiB\n", dwItems / 1048576.0,
           dwAdded / 1048576.0);
    ConfSession::Stop();
    ZqvSimConf_StopServer();
    return 0;
}
