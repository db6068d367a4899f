// The SDK stand-in: events raised on its own thread, the call log, result
// overrides, records and the world file.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "ZqvMtApi.h"
#include "ZqvMtEvent.h"
#include "ZqvMtOrg.h"
#include "ZqvMtRest.h"
#include "ZqvMtCfgEvent.h"
#include "ZqvSim.h"
#include "ZqvSimOrg.h"

namespace
{
// Checks the simulated SDK from the client's side: what it logs, what it stores and which events
// it raises after a command. Events reach the Record callback on another thread, which copies them
// into a shared list under a critical section. A test therefore clears the list, issues its
// command, waits until the simulation is idle and only then takes a snapshot to examine. Skipping
// the wait would make the snapshot depend on thread timing. Worlds come from fixture files or from
// JSON written to a temporary file.
struct TRaised
{
    u32 dwEvent;
    DWORD dwThread;
    bool bNull1;
    bool bNull2;
    std::string body1;
    std::string body2;
    u32 dwLen1;
    u32 dwLen2;
};

// Guards g_raised, which the event thread appends to while the test thread clears and copies it.
CRITICAL_SECTION g_cs;
std::vector<TRaised> g_raised;

// The notify callback. Both bodies are copied with their given lengths, so embedded zero bytes
// survive and the copies stay usable after the callback returns. The null flags are kept apart
// because a null body and an empty one would both become an empty string.
int Record(u32 dwEvent, void* p1, void* p2, u32 n1, u32 n2)
{
    TRaised r{dwEvent, GetCurrentThreadId(), p1 == nullptr, p2 == nullptr,
              p1 ? std::string(static_cast<char*>(p1), n1) : std::string(),
              p2 ? std::string(static_cast<char*>(p2), n2) : std::string(), n1, n2};
    EnterCriticalSection(&g_cs);
    g_raised.push_back(r);
    LeaveCriticalSection(&g_cs);
    return 0;
}

// Returns a copy, so a test can walk through the events without holding the lock.
std::vector<TRaised> Raised()
{
    EnterCriticalSection(&g_cs);
    std::vector<TRaised> copy = g_raised;
    LeaveCriticalSection(&g_cs);
    return copy;
}

// Reads the log entry by entry through a 256-byte buffer; an entry longer than 255 characters
// would come back cut.
std::vector<std::string> Calls()
{
    std::vector<std::string> calls;
    for (uint32_t i = 0; i < ZqvSim_GetCallCount(); ++i)
    {
        char buf[256];
        ZqvSim_GetCall(i, buf, sizeof(buf));
        calls.push_back(buf);
    }
    return calls;
}

std::wstring Fixture(const wchar_t* name)
{
    return std::wstring(VELMORA_TEST_DATA) + L"\\" + name;
}

class SimTest : public ::testing::Test
{
protected:
    // Runs once before the first SetUp, which already enters the critical section.
    static void SetUpTestSuite() { InitializeCriticalSection(&g_cs); }
    void SetUp() override
    {
        ZqvSim_Reset();
        EnterCriticalSection(&g_cs);
        g_raised.clear();
        LeaveCriticalSection(&g_cs);
        ASSERT_EQ(ZQVMT_OK, ZqvMt_BSSetNotify(&Record));
        // The second reset makes each test start with an empty call log whatever registering the
        // callback left there. The registration itself survives a reset, since events still arrive
        // afterwards.
        ZqvSim_Reset();
    }
    void TearDown() override
    {
        // Waits before the callback is removed, so that late events of this test do not end up in
        // the list of the next one.
        ZqvSim_WaitIdle(5000);
        ZqvMt_BSSetNotify(nullptr);
    }
};
}

// Injects 50 events numbered 1000 to 1049 with bodies "b0" to "b49", so that a lost, repeated or
// reordered event shows up as a wrong number or text at its index.
TEST_F(SimTest, RaisesInjectedEventsInOrderOnItsOwnThreadWithCopiedBodies)
{
    for (u32 i = 0; i < 50; ++i)
    {
        char* body = new char[8];
        snprintf(body, 8, "b%u", i);
        ASSERT_EQ(1, ZqvSim_InjectEvent(1000 + i, body, 8, nullptr, 0));
        memset(body, 'x', 8);   // the stand-in must have its own copy
        delete[] body;
    }
    ASSERT_EQ(1, ZqvSim_WaitIdle(5000));
    std::vector<TRaised> raised = Raised();
    ASSERT_EQ(50u, raised.size());
    EXPECT_EQ(50u, ZqvSim_GetRaisedCount());
    for (u32 i = 0; i < 50; ++i)
    {
        EXPECT_EQ(1000 + i, raised[i].dwEvent);
        EXPECT_NE(GetCurrentThreadId(), raised[i].dwThread);
        // The comparison stops at the terminator written by snprintf. The rest of the eight bytes
        // was never set, so only the length is checked for it.
        EXPECT_STREQ(("b" + std::to_string(i)).c_str(), raised[i].body1.c_str());
        EXPECT_EQ(8u, raised[i].dwLen1);
        EXPECT_TRUE(raised[i].bNull2);
    }
}

TEST_F(SimTest, EmptyOrNullBodiesArriveAsNullAndOversizedOnesAreRefused)
{
    char byte = 'a';
    ASSERT_EQ(1, ZqvSim_InjectEvent(7, nullptr, 0, nullptr, 0));
    ASSERT_EQ(1, ZqvSim_InjectEvent(8, &byte, 0, nullptr, 16));   // length 0, and a null with a length
    // Two mebibytes, 2097152 bytes, is over the limit. The call answers 0 and queues nothing,
    // which is why just two events are expected below.
    std::vector<char> huge(2 * 1024 * 1024);
    EXPECT_EQ(0, ZqvSim_InjectEvent(9, huge.data(), static_cast<uint32_t>(huge.size()), nullptr, 0));
    ASSERT_EQ(1, ZqvSim_WaitIdle(5000));
    std::vector<TRaised> raised = Raised();
    ASSERT_EQ(2u, raised.size());
    for (const TRaised& r : raised)
    {
        EXPECT_TRUE(r.bNull1);
        EXPECT_TRUE(r.bNull2);
        EXPECT_EQ(0u, r.dwLen1);
        EXPECT_EQ(0u, r.dwLen2);
    }
}

TEST_F(SimTest, LogsCallsInOrderAndAnswersWithTheResultSet)
{
    // The override is tied to one function name: the three other calls in this test still answer
    // ZQVMT_OK.
    ZqvSim_SetResult("ZqvMt_IMInitalize", 25);
    EXPECT_EQ(ZQVMT_OK, ZqvMt_MtStop());
    EXPECT_EQ(25u, ZqvMt_IMInitalize());
    EXPECT_EQ(ZQVMT_OK, ZqvMt_SYSStartService("vod", ZQVMT_SESSION));
    EXPECT_EQ(ZQVMT_OK, ZqvMt_IMUnInitalize());
    // Where a call has a text argument, the log entry is the function name, a space and the
    // argument. The overridden call is logged like the others.
    std::vector<std::string> expected = {"ZqvMt_MtStop", "ZqvMt_IMInitalize", "ZqvMt_SYSStartService vod",
                                         "ZqvMt_IMUnInitalize"};
    EXPECT_EQ(expected, Calls());
    char buf[4];
    // The return value is the full length of the entry, 25 characters, even though the buffer
    // takes only three and a terminator. A caller can thus tell that the text was cut.
    EXPECT_EQ(static_cast<int>(strlen("ZqvMt_SYSStartService vod")), ZqvSim_GetCall(2, buf, sizeof(buf)));
    EXPECT_STREQ("Zqv", buf);
    // Four calls were made, with indexes 0 to 3, so index 4 is the first one past the end.
    EXPECT_EQ(-1, ZqvSim_GetCall(4, buf, sizeof(buf)));
}

TEST_F(SimTest, KeepsTheRecordsPassedAndReadsStoredConfigurationBack)
{
    TZqvMtStartInfo tInfo = {};
    tInfo.dwTerminalType = 16;
    strcpy(tInfo.achProductName, "Velmora");
    ZqvMt_MtStart(tInfo);
    TZqvMtStartInfo tBack = {};
    // The answer is the size of the stored record, or -1 for a function that has passed none, as
    // the check of ZqvMt_DCSInitialize below shows.
    ASSERT_EQ(static_cast<int>(sizeof(tBack)), ZqvSim_GetLastRecord("ZqvMt_MtStart", &tBack, sizeof(tBack)));
    EXPECT_EQ(0, memcmp(&tInfo, &tBack, sizeof(tInfo)));
    EXPECT_EQ(-1, ZqvSim_GetLastRecord("ZqvMt_DCSInitalize", &tBack, sizeof(tBack)));

    TZqvVidEncParam tEnc = {};
    tEnc.dwEncFormat = 46;
    ZqvMt_CFGSetPriVidEncParamCfgCmd(&tEnc, ZQVMT_SESSION);
    TZqvVidEncParam tRead = {};
    ZqvMt_CFGGetPriVidEncParamCfg(&tRead, ZQVMT_SESSION);
    EXPECT_EQ(46u, tRead.dwEncFormat);
    // The two encoder settings are stored apart. tRead still holds 46 from the read before, so
    // this also fails if the call leaves the structure untouched.
    ZqvMt_CFGGetAssVidEncParamCfg(&tRead, ZQVMT_SESSION);
    EXPECT_NE(46u, tRead.dwEncFormat);
}

TEST_F(SimTest, SessionPasswordStaysOutOfTheCallLog)
{
    TZqvSessionParam tParam = {};
    strcpy(tParam.achPassword, "pw-secret-17");
    u32 dwSession = 0;
    ASSERT_EQ(ZQVMT_OK, ZqvMt_CreateSession(&dwSession, &tParam));
    EXPECT_EQ(static_cast<u32>(ZQVMT_SESSION), dwSession);
    // Every logged call is searched, not only the session call, so the password may not turn up
    // under another name either.
    for (const std::string& call : Calls())
        EXPECT_EQ(std::string::npos, call.find("pw-secret-17")) << call;
}

TEST_F(SimTest, StartingTheStackServiceReportsTheStackAsTheWorldSays)
{
    struct TCase
    {
        const wchar_t* pszWorld;   // null: the default world
        int nLoad;
        // Events expected from both service starts together: either the stack result followed by
        // the started service, or none when the world has the stack off.
        size_t nEvents;
        u32 dwProtocol;
        u32 dwReason;
    };
    const TCase cases[] = {
        {nullptr, 1, 2, ZQVMT_PROTOCOL_H323, 0},
        {L"world_sip.json", 1, 2, ZQVMT_PROTOCOL_SIP, 50},
        {L"world_stack_off.json", 1, 0, 0, 0},
        {L"world_malformed.json", 0, 2, ZQVMT_PROTOCOL_H323, 0},   // refused: the default stays
        {L"no_such_world.json", 0, 2, ZQVMT_PROTOCOL_H323, 0},
    };
    for (const TCase& c : cases)
    {
        // Each case starts from the default world again. Without this, a refused file would leave
        // the world of the case before in place and the last two rows would prove nothing.
        ZqvSim_Reset();
        EnterCriticalSection(&g_cs);
        g_raised.clear();
        LeaveCriticalSection(&g_cs);
        if (c.pszWorld)
        {
            EXPECT_EQ(c.nLoad, ZqvSim_LoadWorld(Fixture(c.pszWorld).c_str()));
        }
        // Starting "im" adds no event of its own: the counts are the same as when "trosk" is
        // started alone, as the default world test does.
        ZqvMt_SYSStartService("im", ZQVMT_SESSION);
        ZqvMt_SYSStartService("trosk", ZQVMT_SESSION);
        ASSERT_EQ(1, ZqvSim_WaitIdle(5000));
        std::vector<TRaised> raised = Raised();
        ASSERT_EQ(c.nEvents, raised.size()) << (c.pszWorld ? "fixture" : "default");
        if (c.nEvents)
        {
            EXPECT_EQ(static_cast<u32>(EV_ZQVMT_STACK_INIT_RES_NTF), raised[0].dwEvent);
            TZqvStackInitRes tRes;
            TZqvStackInitReason tReason;
            ASSERT_EQ(sizeof(tRes), raised[0].body1.size());
            ASSERT_EQ(sizeof(tReason), raised[0].body2.size());
            // The body is held as plain bytes in a string, so it is copied into a real structure
            // after its size has been checked.
            memcpy(&tRes, raised[0].body1.data(), sizeof(tRes));
            memcpy(&tReason, raised[0].body2.data(), sizeof(tReason));
            EXPECT_EQ(c.dwProtocol, tRes.dwProtocol);
            EXPECT_EQ(c.dwReason, tReason.dwReason);
            // The protocol service reports its start beside the stack.
            EXPECT_EQ(static_cast<u32>(EV_ZQVMT_SERVICE_STARTED_NTF), raised[1].dwEvent);
            // The service name travels in the second body; the size check comes first because the
            // comparison then reads it as text.
            ASSERT_EQ(sizeof(TMtServiceName), raised[1].body2.size());
            EXPECT_STREQ(ZQVMT_GRESHO_SERVICE_NAME, reinterpret_cast<const char*>(raised[1].body2.data()));
        }
    }
}

TEST_F(SimTest, DefaultWorldComesFromTheEnvironmentOrBesideTheLibrary)
{
    // The variable names the world file outright. The SIP protocol reported below proves that this
    // file was used, as the built-in default reports H.323.
    SetEnvironmentVariableW(L"ZQVSIM_WORLD", Fixture(L"world_sip.json").c_str());
    EXPECT_EQ(1, ZqvSim_LoadDefaultWorld());
    ZqvMt_SYSStartService("trosk", ZQVMT_SESSION);
    ASSERT_EQ(1, ZqvSim_WaitIdle(5000));
    std::vector<TRaised> raised = Raised();
    ASSERT_EQ(2u, raised.size());
    TZqvStackInitRes tRes;
    ASSERT_EQ(sizeof(tRes), raised[0].body1.size());
    memcpy(&tRes, raised[0].body1.data(), sizeof(tRes));
    EXPECT_EQ(static_cast<u32>(ZQVMT_PROTOCOL_SIP), tRes.dwProtocol);

    // A named file that is missing, and no platform.json beside the test's libraries.
    SetEnvironmentVariableW(L"ZQVSIM_WORLD", Fixture(L"no_such_world.json").c_str());
    EXPECT_EQ(0, ZqvSim_LoadDefaultWorld());
    // A null value removes the variable, so the missing file does not affect default loads later
    // in this process.
    SetEnvironmentVariableW(L"ZQVSIM_WORLD", nullptr);
}

TEST_F(SimTest, DeviceCommandsAnswerWithTheWorldsDevices)
{
    ASSERT_EQ(1, ZqvSim_LoadWorld(Fixture(L"world_devices.json").c_str()));
    struct TCase
    {
        u32 (*pfnCmd)(u32);
        u32 dwEvent;
        // True when the event carries a whole TMtDevList, false when it carries the one current
        // TMtDevInfo. byCnt is compared only for lists.
        bool bList;
        u8 byCnt;
        // Names are compared byte for byte. With no output device in the world, the list has count
        // 0 and the current device still gets an event, with empty strings.
        const char* pszFirstName;
        const char* pszFirstId;
    };
    const TCase cases[] = {
        {&ZqvMt_GetVidCapDevListCmd, EV_ZQVMT_VIDCAP_DEV_LIST_NTF, true, 1, "USB \xE6\x91\x84\xE5\x83\x8F\xE5\xA4\xB4", "usb#cam1"},
        {&ZqvMt_AudGetWaveInDevListCmd, EV_ZQVMT_WAVEIN_DEV_LIST_NTF, true, 2, "Mic A", "in#a"},
        {&ZqvMt_AudGetCurWaveInDevCmd, EV_ZQVMT_CUR_WAVEIN_DEV_NTF, false, 0, "Mic A", "in#a"},
        {&ZqvMt_AudGetWaveOutDevListCmd, EV_ZQVMT_WAVEOUT_DEV_LIST_NTF, true, 0, "", ""},
        {&ZqvMt_AudGetCurWaveOutDevCmd, EV_ZQVMT_CUR_WAVEOUT_DEV_NTF, false, 0, "", ""},
    };
    for (const TCase& c : cases)
    {
        // All cases share one loaded world, so the list is emptied here instead of resetting the
        // simulation, which would drop that world.
        EnterCriticalSection(&g_cs);
        g_raised.clear();
        LeaveCriticalSection(&g_cs);
        EXPECT_EQ(ZQVMT_OK, c.pfnCmd(ZQVMT_SESSION));
        ASSERT_EQ(1, ZqvSim_WaitIdle(5000));
        std::vector<TRaised> raised = Raised();
        ASSERT_EQ(1u, raised.size());
        EXPECT_EQ(c.dwEvent, raised[0].dwEvent);
        // Points into the snapshot in raised, so it is valid only within this pass of the loop.
        const TMtDevInfo* pFirst;
        if (c.bList)
        {
            ASSERT_EQ(sizeof(TMtDevList), raised[0].body1.size());
            const TMtDevList* pList = reinterpret_cast<const TMtDevList*>(raised[0].body1.data());
            EXPECT_EQ(c.byCnt, pList->byCnt);
            // The first entry is read even when the count is 0; it must then hold an empty name
            // and id.
            pFirst = &pList->atDev[0];
        }
        else
        {
            ASSERT_EQ(sizeof(TMtDevInfo), raised[0].body1.size());
            pFirst = reinterpret_cast<const TMtDevInfo*>(raised[0].body1.data());
        }
        EXPECT_STREQ(c.pszFirstName, pFirst->achDevName);
        EXPECT_STREQ(c.pszFirstId, pFirst->achDevId);
    }
}

// The platform describes refused account changes in GBK, whatever code page
// the client runs under: the bytes are the same under 936, 1252 and 932.
TEST_F(SimTest, AccountUpdateRefusalsAreDescribedInGbk)
{
    struct TCase
    {
        u32 dwFail;          // 0: none chosen
        // Error number expected in the answer. With no failure chosen, the unknown key itself
        // leads to 1001; a chosen one, 1500, comes back unchanged.
        u32 dwError;
        const char* gbk;
    } cases[] = {
        {0, 1001, "\xD5\xCB\xBA\xC5\xB2\xBB\xB4\xE6\xD4\xDA"},   // 账号不存在: an unknown account
        {1500, 1500, "\xB2\xCE\xCA\xFD\xB3\xA4\xB6\xC8\xB2\xBB\xB6\xD4"},   // 参数长度不对
    };
    for (const TCase& c : cases)
    {
        EnterCriticalSection(&g_cs);
        g_raised.clear();
        LeaveCriticalSection(&g_cs);
        // The failure has to be set before the request it is meant for.
        if (c.dwFail)
            ZqvSimOrg_FailNext("ZqvMt_UpdateAccountInfoReq", c.dwFail);
        TAccountUpdateReq req;
        memset(&req, 0, sizeof(req));
        strcpy(req.achKey, "nobody@im.test");
        ZqvMt_UpdateAccountInfoReq(&req, 1);
        ASSERT_TRUE(ZqvSim_WaitIdle(5000));
        std::vector<TRaised> raised = Raised();
        ASSERT_EQ(1u, raised.size());
        EXPECT_EQ(static_cast<u32>(EV_ZQVMT_UPDATE_ACCOUNT_INFO_ACK), raised[0].dwEvent);
        // A refusal still arrives as an event, with number and text in the header that forms the
        // first body.
        ASSERT_EQ(sizeof(TZqvRestHeader), raised[0].body1.size());
        TZqvRestHeader h;
        memcpy(&h, raised[0].body1.data(), sizeof(h));
        EXPECT_EQ(c.dwError, h.dwErrorID);
        EXPECT_EQ(std::string(c.gbk), std::string(h.achErrorInfo));
    }
}

// A company described by its size: departments under the listed one and each
// other, people spread over them, each with a name, number and jid.
TEST_F(SimTest, AGeneratedOrganisationIsAddedAfterTheListedOne)
{
    wchar_t szTemp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, szTemp);
    const std::wstring path = std::wstring(szTemp) + L"velmora-simorg-" + std::to_wstring(GetCurrentProcessId()) + L".json";
    // One listed department and person plus 10 and 1000 generated ones give the totals of 11 and
    // 1001 checked below.
    const std::string world =
        "{\"organisation\":{\"version\":5,\"departments\":[{\"id\":1,\"name\":\"Company\",\"parent\":0}],"
        "\"people\":[{\"jid\":\"alice@im.test\",\"name\":\"Alice\",\"e164\":\"1001\",\"department\":1}],"
        "\"generated\":{\"departments\":10,\"people\":1000,\"domain\":\"im.test\",\"firstDepartment\":100,"
        "\"parent\":1,\"firstNumber\":7000}}}";
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    DWORD dw = 0;
    WriteFile(h, world.data(), static_cast<DWORD>(world.size()), &dw, nullptr);
    CloseHandle(h);
    ASSERT_EQ(1, ZqvSim_LoadWorld(path.c_str()));
    // The file can go at once, as the world is fully in memory after loading; the counts that
    // follow do not need it.
    DeleteFileW(path.c_str());
    EXPECT_EQ(11u, ZqvSimOrg_CountDepartments());
    EXPECT_EQ(1001u, ZqvSimOrg_CountPeople());

    const struct
    {
        const char* jid;
        const char* field;
        // Generated people are numbered from 0, and their number is firstNumber plus that index:
        // user7 has 7000 + 7 = 7007 and user999 has 7999. Three Chinese characters take nine bytes
        // in UTF-8.
        const char* value;  // null: three Chinese characters
    } fields[] = {{"alice@im.test", "name", "Alice"}, {"user7@im.test", "e164", "7007"},
                  {"user999@im.test", "e164", "7999"}, {"user7@im.test", "name", nullptr}};
    for (const auto& f : fields)
    {
        char sz[200] = {};
        ASSERT_EQ(1, ZqvSimOrg_GetField(f.jid, f.field, sz, sizeof(sz))) << f.jid << " " << f.field;
        if (f.value)
            EXPECT_STREQ(f.value, sz) << f.jid;
        else
            EXPECT_EQ(9u, strlen(sz)) << f.jid;
    }
    char sz[200] = {};
    // The thousand generated people end at user999, so user1000 must not exist.
    EXPECT_EQ(0, ZqvSimOrg_GetField("user1000@im.test", "e164", sz, sizeof(sz)));

    // The departments form one tree under the listed company.
    ZqvMt_GetDepartmentCompanyReq(1);
    ASSERT_TRUE(ZqvSim_WaitIdle(5000));
    std::vector<tagTMTWbParse_Zorvik_Department_Api> deps;
    for (const TRaised& r : Raised())
    {
        // The second body starts with a four-byte count; other events and bodies too short for it
        // are passed over. The list may be spread over several events, so records are collected
        // from all of them.
        if (r.dwEvent != EV_ZQVMT_DEPARTMENT_COMPANY_ACK || r.body2.size() < 4)
            continue;
        u32 n = 0;
        memcpy(&n, r.body2.data(), 4);
        // The size must match the count exactly before any record is read, or the copies below
        // could run past the body.
        ASSERT_EQ(4 + n * sizeof(tagTMTWbParse_Zorvik_Department_Api), r.body2.size());
        for (u32 i = 0; i < n; ++i)
        {
            tagTMTWbParse_Zorvik_Department_Api d;
            // Records start at offset 4 right behind the count, so each is copied out instead of
            // being read in place through a cast.
            memcpy(&d, r.body2.data() + 4 + i * sizeof(d), sizeof(d));
            deps.push_back(d);
        }
    }
    ASSERT_EQ(11u, deps.size());
    for (const auto& d : deps)
    {
        if (d.dwDepartmentId == 1)
            continue;
        // A generated department hangs under the company or under a generated one with a smaller
        // id: 105 may be under 1 or 100 to 104. Ids thus fall along each chain, which rules out
        // cycles and makes every chain end at department 1.
        EXPECT_TRUE(d.dwParentId == 1 || (d.dwParentId >= 100 && d.dwParentId < d.dwDepartmentId))
            << d.dwDepartmentId << " under " << d.dwParentId;
    }

    // One department's people: a tenth of the company.
    EnterCriticalSection(&g_cs);
    g_raised.clear();
    LeaveCriticalSection(&g_cs);
    // The 1000 generated people over 10 departments make 100 in department 103. Alice is in
    // department 1 and does not count here.
    ZqvMt_GetDepartmentUserReq(103, 1);
    ASSERT_TRUE(ZqvSim_WaitIdle(5000));
    u32 nUsers = 0;
    for (const TRaised& r : Raised())
        if (r.dwEvent == EV_ZQVMT_DEPARTMENT_USER_ACK && r.body2.size() >= 4)
        {
            u32 n = 0;
            memcpy(&n, r.body2.data(), 4);
            // Adds up the counts, since the people may also arrive in several events.
            nUsers += n;
        }
    EXPECT_EQ(100u, nUsers);
}

namespace
{
// The account answer to a lookup by one key: its jid, or empty when refused.
std::string AccountJidFor(const char* pszKey)
{
    // Old answers are dropped first, or the loop below could return the account of an earlier
    // lookup.
    EnterCriticalSection(&g_cs);
    g_raised.clear();
    LeaveCriticalSection(&g_cs);
    TAccountUpdateReq req;
    memset(&req, 0, sizeof(req));
    // Copies at most one byte less than the field, so the zero set by memset stays as terminator
    // for a long key.
    strncpy(req.achKey, pszKey, sizeof(req.achKey) - 1);
    // EXPECT is used because the ASSERT macros return without a value and cannot be used in a
    // function that returns a string.
    EXPECT_EQ(ZQVMT_OK, ZqvMt_GetAccountInfoReq(&req, 1));
    EXPECT_TRUE(ZqvSim_WaitIdle(5000));
    for (const TRaised& r : Raised())
    {
        if (r.dwEvent != EV_ZQVMT_ACCOUNT_INFO_ACK || r.body1.size() != sizeof(TZqvRestHeader))
            continue;
        TZqvRestHeader h;
        memcpy(&h, r.body1.data(), sizeof(h));
        // An answer without a complete account record is treated like a refusal and gives an empty
        // jid.
        if (h.dwErrorID != ZQVMT_REST_OK || r.body2.size() != sizeof(TAccountInfo))
            return std::string();
        TAccountInfo a;
        memcpy(&a, r.body2.data(), sizeof(a));
        return std::string(a.achJid, strnlen(a.achJid, sizeof(a.achJid)));
    }
    // Getting no answer at all is reported as a failure of its own; the empty string alone would
    // pass for a refusal in the cases that expect one.
    ADD_FAILURE() << "no account answer for " << pszKey;
    return std::string();
}

bool LoadWorldText(const std::string& world)
{
    wchar_t szTemp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, szTemp);
    const std::wstring path = std::wstring(szTemp) + L"velmora-simacct-" + std::to_wstring(GetCurrentProcessId()) + L".json";
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    DWORD dw = 0;
    WriteFile(h, world.data(), static_cast<DWORD>(world.size()), &dw, nullptr);
    CloseHandle(h);
    const int bLoaded = ZqvSim_LoadWorld(path.c_str());
    // The file is removed whether or not the world was accepted.
    DeleteFileW(path.c_str());
    return bLoaded == 1;
}
}

// An account is found by its jid, number, mail or account name, the first
// listed one when two share a key; a changed mail is found at once and the
// old one no longer; a world without an organisation knows nobody.
TEST_F(SimTest, AccountLookupsFollowEveryKeyAndChangedMails)
{
    // Alice and Bob share the number 1001 on purpose, to show that the first listed person wins.
    // Account names and mails differ, so Bob can still be found by those.
    ASSERT_TRUE(LoadWorldText(
        "{\"organisation\":{\"version\":5,\"departments\":[{\"id\":1,\"name\":\"Company\",\"parent\":0}],"
        "\"people\":[{\"jid\":\"alice@im.test\",\"account\":\"alice\",\"email\":\"alice@mail.test\",\"e164\":\"1001\","
        "\"department\":1},{\"jid\":\"bob@im.test\",\"account\":\"bob\",\"email\":\"bob@mail.test\",\"e164\":\"1001\","
        "\"department\":1}],"
        "\"generated\":{\"departments\":10,\"people\":1000,\"domain\":\"im.test\",\"firstDepartment\":100,"
        "\"parent\":1,\"firstNumber\":7000}}}"));
    const struct
    {
        const char* key;
        // Generated people are found by account name and number too: 7500 is 7000 + 500, so it
        // belongs to user500.
        const char* jid;  // empty: refused
    } cases[] = {{"alice@im.test", "alice@im.test"}, {"alice", "alice@im.test"},
                 {"alice@mail.test", "alice@im.test"}, {"1001", "alice@im.test"},
                 {"bob@mail.test", "bob@im.test"}, {"user999", "user999@im.test"},
                 {"7500", "user500@im.test"}, {"user1000", ""}, {"nobody@im.test", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(c.jid, AccountJidFor(c.key)) << c.key;

    TAccountUpdateReq req;
    memset(&req, 0, sizeof(req));
    // The key picks the account to change, and the other fields carry the new values. Bob's mail
    // changes here, so the lookups below need both the new key added and the old one removed.
    strcpy(req.achKey, "bob@im.test");
    strcpy(req.achName, "Bob");
    strcpy(req.achEmail, "robert@mail.test");
    ZqvMt_UpdateAccountInfoReq(&req, 1);
    ASSERT_TRUE(ZqvSim_WaitIdle(5000));
    EXPECT_EQ("bob@im.test", AccountJidFor("robert@mail.test"));
    EXPECT_EQ("", AccountJidFor("bob@mail.test"));
    // Alice, listed first, keeps the number the two share.
    EXPECT_EQ("alice@im.test", AccountJidFor("1001"));

    // Loading replaces the earlier world instead of adding to it: Alice and user999, both present
    // before, must be gone.
    ASSERT_TRUE(LoadWorldText("{\"organisation\":{\"version\":1}}"));
    EXPECT_EQ(0u, ZqvSimOrg_CountPeople());
    EXPECT_EQ("", AccountJidFor("alice@im.test"));
    EXPECT_EQ("", AccountJidFor("user999"));
}
