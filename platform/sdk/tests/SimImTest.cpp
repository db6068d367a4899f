// The simulated platform's IM server: who may open a session, the roster in
// chunks under the SDK's body cap, the answers it keeps, and the controls.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "ZqvMtApi.h"
#include "ZqvMtIm.h"
#include "ZqvMtLogin.h"
#include "ZqvMtRest.h"
#include "ZqvSim.h"
#include "ZqvSimIm.h"
#include "ZqvSimLogin.h"

namespace
{
// Holds its own copies of both bodies, so a test can read an event long after the callback that
// delivered it has returned.
struct TEvent
{
    u32 dwEvent;
    std::vector<u8> body1, body2;
};

// Held around each access to g_events, in Record, Events and SetUp alike; new code that touches
// the list must take it too.
CRITICAL_SECTION g_cs;
std::vector<TEvent> g_events;

// The notify callback that SetUp registers. n1 is the length of p1 and n2 that of p2; a null
// pointer leaves its vector empty whatever the length says. The bodies are copied before the lock
// is taken, which keeps the locked part down to the append.
int Record(u32 dwEvent, void* p1, void* p2, u32 n1, u32 n2)
{
    TEvent e{dwEvent, {}, {}};
    if (p1)
        e.body1.assign(static_cast<u8*>(p1), static_cast<u8*>(p1) + n1);
    if (p2)
        e.body2.assign(static_cast<u8*>(p2), static_cast<u8*>(p2) + n2);
    EnterCriticalSection(&g_cs);
    g_events.push_back(e);
    LeaveCriticalSection(&g_cs);
    return 0;
}

// Waits up to 5000 ms for the simulator to go idle, then copies out the matching events in arrival
// order. Nothing is removed from g_events, so counts run from the start of the test: a login
// response seen once is still element 0 in later calls.
std::vector<TEvent> Events(u32 dwEvent)
{
    ZqvSim_WaitIdle(5000);
    std::vector<TEvent> out;
    EnterCriticalSection(&g_cs);
    for (const TEvent& e : g_events)
        if (e.dwEvent == dwEvent)
            out.push_back(e);
    LeaveCriticalSection(&g_cs);
    return out;
}

// The process id in the name keeps test processes running at once off each other's file, while
// CREATE_ALWAYS lets the next test of the same process overwrite it.
std::wstring WriteWorld(const std::string& json)
{
    wchar_t dir[MAX_PATH];
    GetTempPathW(MAX_PATH, dir);
    std::wstring path = std::wstring(dir) + L"velmora-simim-" + std::to_wstring(GetCurrentProcessId()) + L".json";
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD n = 0;
    WriteFile(h, json.data(), static_cast<DWORD>(json.size()), &n, nullptr);
    CloseHandle(h);
    return path;
}

// Builds one account, ann, with nMembers contacts in group 1: contact i has sn "m<i>" and jid
// "u<i>@im.sim". The hash is computed from the same salt and password that the JSON and
// ValidateAps use, so the three must change together.
std::string World(int nMembers)
{
    char hash[65] = {};
    ZqvSim_HashPassword("a1b2", "pw", hash);
    std::string contacts;
    for (int i = 0; i < nMembers; ++i)
        contacts += std::string(i ? "," : "") + "{\"sn\":\"m" + std::to_string(i) + "\",\"group\":\"1\",\"jid\":\"u" +
                    std::to_string(i) + "@im.sim\"}";
    return std::string("{\"login\":{\"servers\":{\"aps\":{\"ip\":\"127.0.70.1\"},\"im\":{\"ip\":\"127.0.70.3\",\"domain\":"
                       "\"im.sim\"}},\"accounts\":[{\"account\":\"ann\",\"salt\":\"a1b2\",\"sha256\":\"") +
           hash + "\",\"e164\":\"1001\"}]},\"im\":{\"accounts\":{\"ann\":{\"email\":\"ann@mail.sim\",\"groups\":[{"
                  "\"sn\":\"1\",\"name\":\"All\",\"parent\":\"0\"}],\"contacts\":[" +
           contacts + "]}},\"presence\":{\"u1@im.sim\":{\"1\":3,\"5\":4}}}}";
}

TZqvImUserLoginParam ImLogin(const char* account)
{
    TZqvImUserLoginParam t;
    memset(&t, 0, sizeof(t));
    strcpy(t.achAccount, account);
    t.dwServerIp = 3u << 24 | 70u << 16 | 127u;
    return t;
}

// Must follow Load, as the address and the account come from World. The server list is set before
// the login is sent, and the final wait lets the login finish before the caller goes on.
void ValidateAps()
{
    TZqvXapList list;
    memset(&list, 0, sizeof(list));
    list.byCount = 1;
    strcpy(list.atEntry[0].achAddr, "127.0.70.1");
    ZqvMt_CFGSetXAPListCfgCmd(&list, ZQVMT_SESSION);
    TZqvApsLoginInfo info;
    memset(&info, 0, sizeof(info));
    strcpy(info.achAccount, "ann");
    strcpy(info.achPassword, "pw");
    ZqvMt_LoginApsServerCmd(info, ZQVMT_SESSION);
    ZqvSim_WaitIdle(5000);
}
}

class SimImTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { InitializeCriticalSection(&g_cs); }
    void SetUp() override
    {
        ZqvSim_Reset();
        ZqvSim_ResetLogin();
        ZqvMt_BSSetNotify(&Record);
        EnterCriticalSection(&g_cs);
        g_events.clear();
        LeaveCriticalSection(&g_cs);
    }
    void TearDown() override
    {
        // Drains pending work while Record is still registered, and only then detaches it and
        // resets the simulator.
        ZqvSim_WaitIdle(5000);
        ZqvMt_BSSetNotify(nullptr);
        ZqvSim_Reset();
        ZqvSim_ResetLogin();
    }
    void Load(int nMembers) { ASSERT_EQ(1, ZqvSim_LoadWorld(WriteWorld(World(nMembers)).c_str())); }
};

TEST_F(SimImTest, OnlyAValidatedAccountOpensASessionAndEachGetsAFreshHandle)
{
    Load(1);
    TZqvImUserLoginParam rec = ImLogin("ann");
    ZqvMt_IMUserLoginReq(&rec, ZQVMT_SESSION);
    std::vector<TEvent> rsp = Events(EV_ZQVMT_IM_LOGIN_RSP);
    ASSERT_EQ(1u, rsp.size());
    EXPECT_NE(0u, reinterpret_cast<const TZqvImErrHandle*>(rsp[0].body1.data())->dwError) << "not validated";

    ValidateAps();
    ASSERT_EQ(1u, Events(EV_ZQVMT_VALIDATE_CLIENT_ACCOUNT_NTF).size());
    TZqvApsUserInfo info;
    ASSERT_EQ(ZQVMT_OK, ZqvMt_CFGGetUserInfoFromApsRt(&info, ZQVMT_SESSION));
    EXPECT_STREQ("ann@im.sim", info.achJid);
    EXPECT_STREQ("1001", info.achE164);
    EXPECT_STREQ("ann@mail.sim", info.achEmail);
    EXPECT_STREQ("ann", info.achAccount);
    EXPECT_STREQ("im.sim", info.achIdentity);

    // With the refusal above as response 0, these two logins become responses 1 and 2. The logout
    // between them ends the first session, and the second must still get a different handle.
    ZqvMt_IMUserLoginReq(&rec, ZQVMT_SESSION);
    ZqvMt_IMLogOutCmd(0, ZQVMT_SESSION);
    ZqvMt_IMUserLoginReq(&rec, ZQVMT_SESSION);
    rsp = Events(EV_ZQVMT_IM_LOGIN_RSP);
    ASSERT_EQ(3u, rsp.size());
    const TZqvImErrHandle* a = reinterpret_cast<const TZqvImErrHandle*>(rsp[1].body1.data());
    const TZqvImErrHandle* b = reinterpret_cast<const TZqvImErrHandle*>(rsp[2].body1.data());
    EXPECT_EQ(0u, a->dwError);
    EXPECT_NE(0u, a->dwHandle);
    EXPECT_NE(a->dwHandle, b->dwHandle);
    EXPECT_EQ(b->dwHandle, ZqvSimIm_GetHandle());
    // Two for three login attempts: the refused one announced no member data.
    EXPECT_EQ(2u, Events(EV_ZQVMT_IM_MEMBER_DATA_READY).size());

    // The account is still validated here, so the error in the fourth response comes from the
    // server state alone.
    ASSERT_EQ(1, ZqvSim_SetServerState("im", "refuse"));
    ZqvMt_IMUserLoginReq(&rec, ZQVMT_SESSION);
    rsp = Events(EV_ZQVMT_IM_LOGIN_RSP);
    ASSERT_EQ(4u, rsp.size());
    EXPECT_NE(0u, reinterpret_cast<const TZqvImErrHandle*>(rsp[3].body1.data())->dwError);
}

TEST_F(SimImTest, MembersComeInChunksUnderTheBodyCap)
{
    Load(200);
    ValidateAps();
    TZqvImUserLoginParam rec = ImLogin("ann");
    ZqvMt_IMUserLoginReq(&rec, ZQVMT_SESSION);
    ZqvSim_WaitIdle(5000);
    u32 h = ZqvSimIm_GetHandle();
    // A handle other than the current one is turned down in the return value, and the single FIN
    // expected below belongs to the accepted query.
    EXPECT_NE(ZQVMT_OK, ZqvMt_IMQueryMemberInfoByGroupSnReq(h + 1, "1", ZQVMT_SESSION)) << "another session";
    ASSERT_EQ(ZQVMT_OK, ZqvMt_IMQueryMemberInfoByGroupSnReq(h, "1", ZQVMT_SESSION));
    std::vector<TEvent> chunks = Events(EV_ZQVMT_IM_MEMBERS_IND);
    ASSERT_GE(chunks.size(), 3u);
    u32 total = 0;
    for (const TEvent& e : chunks)
    {
        EXPECT_LE(e.body2.size(), 1024u * 1024u);
        u32 n = 0;
        memcpy(&n, e.body2.data(), 4);
        // A chunk is a 4-byte count followed by that many records, with nothing after them; 50
        // members would take 4 + 50 * sizeof(tagTImMemberInfo_Api) bytes.
        EXPECT_EQ(4 + n * sizeof(tagTImMemberInfo_Api), e.body2.size());
        total += n;
    }
    EXPECT_EQ(200u, total);
    EXPECT_EQ(1u, Events(EV_ZQVMT_IM_MEMBERS_FIN).size());
}

TEST_F(SimImTest, ChangesAreKeptAndFailuresChosen)
{
    Load(2);
    ValidateAps();
    TZqvImUserLoginParam rec = ImLogin("ann");
    ZqvMt_IMUserLoginReq(&rec, ZQVMT_SESSION);
    ZqvSim_WaitIdle(5000);
    u32 h = ZqvSimIm_GetHandle();
    ZqvMt_IMDelMemberInfoReq(h, "m0", ZQVMT_SESSION);
    EXPECT_EQ(1u, ZqvSimIm_CountContacts("ann", "1"));
    // Arms one failure with error 77 for the named call. Deleting m0 took the contacts from 2 to
    // 1; the failed delete of m1 must leave them at 1, and its NACK is the only one because the
    // first delete succeeded.
    ZqvSimIm_FailNext("ZqvMt_IMDelMemberInfoReq", 77);
    ZqvMt_IMDelMemberInfoReq(h, "m1", ZQVMT_SESSION);
    EXPECT_EQ(1u, ZqvSimIm_CountContacts("ann", "1"));
    std::vector<TEvent> nacks = Events(EV_ZQVMT_IM_DEL_MEMBER_NACK);
    ASSERT_EQ(1u, nacks.size());
    EXPECT_EQ(77u, reinterpret_cast<const TZqvImErrHandle*>(nacks[0].body1.data())->dwError);

    TZqvImStateQuery q;
    memset(&q, 0, sizeof(q));
    q.dwCount = 2;
    strcpy(q.aachJid[0], "u1@im.sim");
    strcpy(q.aachJid[1], "nobody@im.sim");
    ZqvMt_IMGetUsersStateExReq(h, &q, ZQVMT_SESSION);
    std::vector<TEvent> st = Events(EV_ZQVMT_IM_USERS_STATE_ACK);
    ASSERT_EQ(1u, st.size());
    ASSERT_EQ(4 + 2 * sizeof(TZqvImUserState), st[0].body2.size());
    const TZqvImUserState* s = reinterpret_cast<const TZqvImUserState*>(st[0].body2.data() + 4);
    EXPECT_EQ(4u, s[0].dwState) << "the largest terminal state";
    EXPECT_EQ(1u, s[1].dwState) << "unknown jids are offline";

    // Losing the link also ends the session: the handle falls back to 0, and a presence push then
    // returns 0.
    ZqvSimIm_DropLink();
    EXPECT_EQ(1u, Events(EV_ZQVMT_IM_LINK_LOST_IND).size());
    EXPECT_EQ(0u, ZqvSimIm_GetHandle());
    EXPECT_EQ(0, ZqvSimIm_PushPresence("u1@im.sim", 1, 3)) << "no session to push to";
}
