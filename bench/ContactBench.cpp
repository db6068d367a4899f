// The contact module on the simulated platform: a roster of 5,000 contacts in
// 50 groups loaded after login, 5,000 presence changes one by one and in
// batches of 100, and the cost of one lookup over the whole roster.
#include <cstdio>
#include <string>

#include "IMtcContact.h"
#include "SimBench.h"
#include "VerAdeContactMsg.h"
#include "ZqvSimIm.h"
#include "loginmgr/LoginMsg.h"

namespace
{
// Contacts are dealt out with c % kGroups, so 5,000 contacts over 50 groups put 100 in each group.
const int kGroups = 50;
const int kContacts = 5000;
// The values follow the order of the message list handed to the session in main, counted from 1,
// so the two have to be changed together.
enum { kLoggedIn = 1, kRosterDone = 2, kPresence = 3 };

// Builds the world as JSON text. The account stores a salted hash instead of the password, so the
// password hashed here has to be the one main logs in with, and the salt text must match the one
// given to the hash call.
std::string RosterWorld()
{
    char hash[65] = {};
    ZqvSim_HashPassword("0badcafe", "Bench-1", hash);
    std::string json = std::string("{\"login\":{\"servers\":{\"aps\":{\"ip\":\"127.6.0.1\"},\"im\":{\"ip\":\"127.6.0.3\","
                                   "\"domain\":\"im.bench\"}},\"accounts\":[{\"account\":\"bench\",\"salt\":\"0badcafe\","
                                   "\"sha256\":\"") + hash + "\",\"e164\":\"9001\"}]},\"im\":{\"accounts\":{\"bench\":{\"groups\":[";
    for (int g = 0; g < kGroups; ++g)
        json += std::string(g ? "," : "") + "{\"sn\":\"g" + std::to_string(g) + "\",\"name\":\"Group " +
                std::to_string(g) + "\",\"parent\":\"0\"}";
    json += "],\"contacts\":[";
    // The comma goes before every entry but the first, which keeps the array valid JSON. Contact
    // 4999 lands in group g49, since 4999 % 50 is 49.
    for (int c = 0; c < kContacts; ++c)
        json += std::string(c ? "," : "") + "{\"sn\":\"c" + std::to_string(c) + "\",\"group\":\"g" +
                std::to_string(c % kGroups) + "\",\"jid\":\"user" + std::to_string(c) + "@im.bench\"}";
    json += "]}}}}";
    return json;
}
}

int main()
{
    CBenchSession session(L"contact-bench", {MTC_UI_LOGIN_IM_ACK, MTC_UI_QUERY_CONTACT_INFO_FIN,
                                             MTC_UI_CONTACT_ONLINE_STATE_CHANGE});
    if (!session.Start(RosterWorld(), L"127.6.0.1"))
    {
        printf("contact_bench: the platform or the middleware did not start\n");
        return 1;
    }
    // Taken after the session has started, so the growth printed below covers the login and the
    // roster but not the platform's start.
    double before = BenchWorkingSetMiB();
    CBenchSession::LogIn("bench", "Bench-1");
    if (!CBenchSession::Pump(kLoggedIn, 1, 20000))
    {
        printf("contact_bench: no IM login\n");
        return 1;
    }
    // The clock starts only once the IM login has been seen, which keeps the login itself out of
    // the load time.
    auto t0 = std::chrono::steady_clock::now();
    if (!CBenchSession::Pump(kRosterDone, 1, 120000))
    {
        printf("contact_bench: the roster never finished\n");
        return 1;
    }
    double dLoad = BenchMsSince(t0);
    IMtcContact* p = GetContactPtr();
    printf("roster load: %d contacts in %d groups, %.1f ms from the IM login to the roster's end\n",
           p->GetContactMemberCount(), p->GetContactGroupCount(), dLoad);
    // Uses capacity, not size, so the spare room the vectors grew is counted too.
    printf("roster memory: %.1f MiB in records (capacity), process working set +%.1f MiB\n",
           (p->GetMemberList()->capacity() * sizeof(tagTImMemberInfo_Api) +
            p->GetGroupList()->capacity() * sizeof(TContactGroupInfo)) / 1048576.0,
           BenchWorkingSetMiB() - before);
    ZqvSim_WaitIdle(20000);
    CBenchSession::Pump(kPresence, kContacts, 10000);   // the presence refresh after the load
    Sleep(100);

    // Seen gives a running total, so each phase waits for its own starting count plus 5,000; from
    // 5,000 already seen the target is 10,000.
    LONG base = CBenchSession::Seen(kPresence);
    t0 = std::chrono::steady_clock::now();
    for (int c = 0; c < kContacts; ++c)
        ZqvSimIm_PushPresence(("user" + std::to_string(c) + "@im.bench").c_str(), 1, 3);
    bool bSingle = CBenchSession::Pump(kPresence, base + kContacts, 120000);
    printf("presence, single notifications: %d changes in %.1f ms%s\n", kContacts, BenchMsSince(t0), bSingle ? "" : " (incomplete)");

    base = CBenchSession::Seen(kPresence);
    std::string jids[100];
    const char* ptrs[100];
    t0 = std::chrono::steady_clock::now();
    for (int b = 0; b < kContacts / 100; ++b)
    {
        for (int i = 0; i < 100; ++i)
        {
            // The strings own the text and ptrs only borrows it, so each pointer is taken after
            // its string has been assigned, and the strings are left alone until the batch call
            // returns.
            jids[i] = "user" + std::to_string(b * 100 + i) + "@im.bench";
            ptrs[i] = jids[i].c_str();
        }
        ZqvSimIm_PushPresenceBatch(ptrs, 100, 5, 2);
    }
    bool bBatch = CBenchSession::Pump(kPresence, base + kContacts, 120000);
    printf("presence, batches of 100: %d changes in %.1f ms%s\n", kContacts, BenchMsSince(t0), bBatch ? "" : " (incomplete)");

    const int kCalls = 200;
    tagTImMemberInfo_Api* out = new tagTImMemberInfo_Api;
    t0 = std::chrono::steady_clock::now();
    int found = 0;
    // The contact looked up is the last one loaded, and 4 is the result counted as found, so 200
    // hits are expected.
    for (int i = 0; i < kCalls; ++i)
        found += p->GetContactInfo("user4999@im.bench", out) == 4;
    printf("GetContactInfo over %d contacts: %.1f us per call (%d found)\n", kContacts, BenchMsSince(t0) * 1000.0 / kCalls, found);
    t0 = std::chrono::steady_clock::now();
    found = 0;
    // This address is not in the roster, so the loop times a miss and the count should stay 0.
    for (int i = 0; i < kCalls; ++i)
        found += p->IsMyContact("nobody@im.bench");
    printf("IsMyContact over %d contacts: %.1f us per call (%d found)\n", kContacts, BenchMsSince(t0) * 1000.0 / kCalls, found);
    delete out;

    session.Finish({L"RecentContact.htr", L"detailinfo.data"});
    return 0;
}
