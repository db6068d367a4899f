// The conference tab's meeting list over 2,000 meetings (1,000 running, 500
// booked, 500 virtual rooms with 193 members each): a rebuild from the
// module's lists, a search over the rebuilt list, and one more history record
// written over a file of 200.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "BenchClock.h"
#include "ZqvMtConfLists.h"
#include "conference/ConfModules.h"
#include "conference/tests/ModuleStubs.h"
#include "meeting/IMeetingListInterface.h"
#include "meeting/MeetingHistoryLogic.h"
#include "meeting/MeetingItem.h"
#include "meeting/MeetingListLogic.h"

namespace
{
// Feeds the meeting list logic from stub modules that hold generated meetings, then times rebuilds
// and searches, and after that times adding records to the history store. The logic and the store
// are singletons, while the stubs and the listener are locals of main. So the modules, the
// environment and the listener are set before the first rebuild, and the modules and the listener
// are taken away again before main returns. Each printed time is a median over repeated runs.
const int kRuns = 5;

// Hands out pointers to its own vectors, so it has to stay alive and in place for as long as it is
// the registered module. Each inner vector holds the raw bytes of one conference structure.
class CBenchConf : public CConfStub
{
public:
    std::vector<std::vector<uint8_t>> running, booked, rooms;
    int IsGKConnected() override { return 1; }
    std::vector<std::vector<uint8_t>>* GetMeetingConfList() override { return &running; }
    std::vector<std::vector<uint8_t>>* GetBookMeetingList() override { return &booked; }
    std::vector<std::vector<uint8_t>>* GetVirtualConfList() override { return &rooms; }
};

class CBenchContact : public CContactStub
{
public:
    TAccountInfo tSelf = {};
    TAccountInfo* GetSelfDetailInfo() override { return &tSelf; }
};

class CCountingList : public IMeetingListInterface
{
public:
    // Counts the search's callbacks, one for each name reported.
    int nFound = 0;
    void SearchByName(const CUIString&) override { ++nFound; }
};

// Copies the object's bytes as they lie in memory, which suits plain structures only: a pointer
// inside would be copied, not what it points to.
template <class T>
std::vector<uint8_t> Raw(const T& t)
{
    const uint8_t* p = reinterpret_cast<const uint8_t*>(&t);
    return std::vector<uint8_t>(p, p + sizeof(T));
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    // With an even count this is the upper of the two middle values: index 10 of 20.
    return v[v.size() / 2];
}

// At namespace scope because the lambda that returns it to the history store captures nothing.
std::wstring g_dir;
}

int main()
{
    CBenchConf conf;
    CBenchContact contact;
    strcpy(contact.tSelf.achAccount, "bench");
    for (int i = 0; i < 1000; ++i)
    {
        TMGInstantConf t = {};
        snprintf(t.achConfName, sizeof(t.achConfName), "Running conference %d", i);
        // The leading digit keeps the ids of the three kinds apart: running ones are 7000000 to
        // 7000999, booked ones start at 8000000 and rooms at 9000000.
        snprintf(t.achConfId, sizeof(t.achConfId), "7%06d", i);
        conf.running.push_back(Raw(t));
    }
    for (int i = 0; i < 500; ++i)
    {
        TMGBookConf t = {};
        snprintf(t.achConfName, sizeof(t.achConfName), "Booked conference %d", i);
        snprintf(t.achConfId, sizeof(t.achConfId), "8%06d", i);
        strcpy(t.achStartTime, "2030-01-02T09:00:00+08:00");
        conf.booked.push_back(Raw(t));
    }
    for (int i = 0; i < 500; ++i)
    {
        std::unique_ptr<TVConfInfo> p(new TVConfInfo());
        snprintf(p->achName, sizeof(p->achName), "Room %d", i);
        snprintf(p->achConfId, sizeof(p->achConfId), "9%06d", i);
        p->bVip = 1;
        p->nMemberCount = 193;
        for (int m = 0; m < 193; ++m)
        {
            p->atMember[m].nAddrKind = 2;
            // The user's own account comes last, so a scan from the front passes 192 other members
            // before it meets it.
            snprintf(p->atMember[m].achAddr, sizeof(p->atMember[m].achAddr), m == 192 ? "bench" : "member%d", m);
        }
        conf.rooms.push_back(Raw(*p));
    }
    SetConfModules(&conf, &contact, nullptr, nullptr);
    CMeetingListLogic& logic = CMeetingListLogic::Instance();
    logic.SetEnv({[]() -> HWND { return nullptr; }, nullptr, nullptr, nullptr});
    CCountingList list;
    logic.SetListener(&list);

    std::vector<double> rebuild, search;
    for (int r = 0; r < kRuns; ++r)
    {
        double t0 = BenchNowMs();
        logic.RebuildMeetingList();
        double t1 = BenchNowMs();
        // Reset in each run, so the count printed is that of the last search and not a sum over
        // five.
        list.nFound = 0;
        // Eleven generated names begin with this text: Room 49 and Room 490 to Room 499.
        logic.SearchMeeting(L"Room 49");
        double t2 = BenchNowMs();
        rebuild.push_back(t1 - t0);
        search.push_back(t2 - t1);
    }
    printf("meeting list: rebuild of %u meetings: %.1f ms (aim 200 ms)\n",
           static_cast<unsigned>(logic.GetMeetings().size()), Median(rebuild));
    printf("meeting list: search over them (%d found): %.1f ms (aim 20 ms)\n", list.nFound, Median(search));

    wchar_t szTemp[MAX_PATH];
    GetTempPathW(MAX_PATH, szTemp);
    g_dir = std::wstring(szTemp) + L"meeting-list-bench-" + std::to_wstring(GetCurrentProcessId()) + L"\\";
    CMeetingHistoryLogic& store = CMeetingHistoryLogic::Instance();
    TMeetingHistoryEnv env = {};
    env.pfnUserDir = []() { return CUIString(g_dir.c_str()); };
    env.pfnPlatform = []() { return 2; };
    env.pfnOwner = []() { return std::string("bench@velmora.local"); };
    store.SetEnv(env);
    store.LoadCallHistory();
    TCallHistoryRecord rec;
    memset(&rec, 0, sizeof(rec));
    rec.nCallType = 2;
    rec.nCallMode = 1;
    wcscpy(rec.szLastTime, L"--:--:--");
    for (int i = 0; i < 200; ++i)
    {
        // Numbers run from 7000 to 7199 with call times a minute apart, so the 200 seeded records
        // all differ.
        swprintf(rec.szE164, 16, L"%d", 7000 + i);
        rec.nCallTime = 1700000000 + 60 * i;
        store.AddCallRecord(rec);
    }
    std::vector<double> add;
    for (int r = 0; r < kRuns * 4; ++r)
    {
        double t0 = BenchNowMs();
        // The record still holds the last seeded values, number 7199, so all twenty timed calls
        // pass the same data.
        store.AddCallRecord(rec);
        add.push_back(BenchNowMs() - t0);
    }
    printf("meeting history: AddCallRecord with 200 records on file: %.2f ms (aim 3 ms)\n", Median(add));
    store.ClearAllRecord(false);
    // The file goes before its folder, since a folder that still holds something is not removed.
    DeleteFileW((g_dir + L"MeetingHistory.htr").c_str());
    RemoveDirectoryW(g_dir.c_str());
    logic.ClearMeetings();
    // The listener is a local of main and the logic outlives it, so the pointer must not stay
    // behind.
    logic.SetListener(nullptr);
    SetConfModules(nullptr, nullptr, nullptr, nullptr);
    return 0;
}
