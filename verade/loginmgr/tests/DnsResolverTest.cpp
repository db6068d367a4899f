/*
 * Runs the resolver against a small DNS server on the loopback address and checks what it reports.
 * Answers come back as window messages: a message-only window's procedure appends each one to a
 * global list, and the tests pump messages until the list is long enough. A success carries the id
 * that was asked for and the address; a failure carries the paired error id and address 0. The
 * fixture starts the server and window before each test and waits for the resolver's threads
 * before taking them down.
 */
#include <winsock2.h>
#include <windows.h>
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "LoginTestSupport.h"
#include "TinyDnsServer.h"
#include "ZqvDns.h"
#include "loginmgr/DnsResolver.h"
#include "loginmgr/LoginMsg.h"

namespace
{
struct TAnswer
{
    unsigned wId;
    unsigned dwAddr;
};
// Global because the window procedure is a free function with no access to the fixture. It
// therefore outlives each test and is cleared in SetUp.
std::vector<TAnswer> g_answers;

// wParam carries the message id and lParam the address, both cut to 32 bits. Other messages need
// the default handling, without which the window could not even be created.
LRESULT CALLBACK RecordProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (uMsg == WM_LOGIN_POST_UI_MSG)
    {
        g_answers.push_back({static_cast<unsigned>(wParam), static_cast<unsigned>(lParam)});
        return 0;
    }
    return DefWindowProcW(hWnd, uMsg, wParam, lParam);
}

unsigned Addr(unsigned a, unsigned b, unsigned c, unsigned d)
{
    return a | (b << 8) | (c << 16) | (d << 24);
}

}

class DnsResolverTest : public ::testing::Test
{
protected:
    HWND hWnd = nullptr;
    CTinyDnsServer server;
    CDnsResolver resolver;
    const unsigned dwLoopback = Addr(127, 0, 0, 1);

    void SetUp() override
    {
        WSADATA wsa;
        WSAStartup(MAKEWORD(2, 2), &wsa);
        g_answers.clear();
        WNDCLASSW wc = {};
        wc.lpfnWndProc = RecordProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"DnsResolverTestWnd";
        // The class stays registered for the whole process, so from the second test on this call
        // fails with the name already taken. The result is ignored because the first registration
        // still serves.
        RegisterClassW(&wc);
        hWnd = CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
        // The window must exist by now, as its handle is where the resolver sends its answers.
        resolver.SetTarget(hWnd);
        server.names["alpha.velmora-test.com"] = Addr(10, 9, 8, 7);
        server.names["beta.velmora-test.com"] = Addr(10, 9, 8, 8);
        server.noAddress.push_back("empty.velmora-test.com");
        // The names are filled in before the start, and the port is read after it, for the options
        // below.
        ASSERT_TRUE(server.Start());
        ZqvDnsInit();
        ZqvDnsSetOptions(server.Port(), 300);
    }
    void TearDown() override
    {
        // Comes first so that no resolver thread is still using the server or the window when they
        // are taken down below.
        EXPECT_TRUE(resolver.WaitThreads(10000));
        EXPECT_EQ(0, CDnsResolver::GetRunningThreads()) << "a resolver thread was left behind";
        ZqvDnsSetOptions(0, 0);
        server.Stop();
        DestroyWindow(hWnd);
        WSACleanup();
    }
    // Messages posted to the window are handled only while this thread pumps, so a plain sleep
    // would never see an answer. It returns false if fewer than n arrive in the 8000 given to
    // PumpUntil.
    bool WaitAnswers(size_t n)
    {
        return PumpUntil([n] { return g_answers.size() >= n; }, 8000);
    }
};

TEST_F(DnsResolverTest, AddressLiteralIsAnsweredByBothRoads)
{
    ASSERT_EQ(1, resolver.StartFallback(MTC_UI_QUERY_IM_SUCCESS, "10.1.2.3"));
    // Waiting here, before the second query starts, fixes the order of the list, so the checks
    // below can use indexes 0 and 1.
    ASSERT_TRUE(WaitAnswers(1));
    ASSERT_EQ(1, resolver.StartDnsQuery(MTC_UI_QUERY_GK_SUCCESS, "10.1.2.4", dwLoopback));
    ASSERT_TRUE(WaitAnswers(2));
    EXPECT_EQ(MTC_UI_QUERY_IM_SUCCESS, g_answers[0].wId);
    EXPECT_EQ(Addr(10, 1, 2, 3), g_answers[0].dwAddr);
    EXPECT_EQ(MTC_UI_QUERY_GK_SUCCESS, g_answers[1].wId);
    EXPECT_EQ(Addr(10, 1, 2, 4), g_answers[1].dwAddr);
}

TEST_F(DnsResolverTest, NameTheServerKnowsArrivesAsTheSuccessId)
{
    ASSERT_EQ(1, resolver.StartDnsQuery(MTC_UI_QUERY_NMS_SUCCESS, "alpha.velmora-test.com", dwLoopback));
    ASSERT_TRUE(WaitAnswers(1));
    EXPECT_EQ(MTC_UI_QUERY_NMS_SUCCESS, g_answers[0].wId);
    EXPECT_EQ(Addr(10, 9, 8, 7), g_answers[0].dwAddr);
}

TEST_F(DnsResolverTest, WithoutAUserDnsServerTheQueryIsLeftToTheFallback)
{
    EXPECT_EQ(0, resolver.StartDnsQuery(MTC_UI_QUERY_NMS_SUCCESS, "alpha.velmora-test.com", 0));
    EXPECT_EQ(0, resolver.StartDnsQuery(12999, "alpha.velmora-test.com", dwLoopback)) << "unknown id";
    // Neither refused call may post anything. Pumping for a while gives a stray message the chance
    // to show up before the list is checked.
    PumpFor(50);
    EXPECT_TRUE(g_answers.empty());
}

TEST_F(DnsResolverTest, NamesThatFailAreReportedAsFailures)
{
    // No address, and an unknown name: both pass through the fall-back,
    // which cannot resolve them either; the failure must still arrive.
    ASSERT_EQ(1, resolver.StartDnsQuery(MTC_UI_QUERY_DCS_SUCCESS, "empty.velmora-test.com", dwLoopback));
    ASSERT_EQ(1, resolver.StartFallback(MTC_UI_QUERY_SUS_SUCCESS, "no..such..host"));
    ASSERT_TRUE(WaitAnswers(2));
    // The two answers may arrive in either order, so they are looked up by id instead of by
    // position.
    std::map<unsigned, unsigned> got;
    for (const TAnswer& a : g_answers)
        got[a.wId] = a.dwAddr;
    // Presence is asserted before the values are read, because operator[] on a map inserts 0 for a
    // missing key. Without these two lines the checks for 0 below would pass even if no failure
    // had arrived.
    ASSERT_EQ(1u, got.count(MTC_UI_QUERY_DCS_ERROR));
    ASSERT_EQ(1u, got.count(MTC_UI_QUERY_SUS_ERROR));
    EXPECT_EQ(0u, got[MTC_UI_QUERY_DCS_ERROR]);
    EXPECT_EQ(0u, got[MTC_UI_QUERY_SUS_ERROR]);
}

TEST_F(DnsResolverTest, TwoQueriesAtOnceGetTheirOwnAnswers)
{
    ASSERT_EQ(1, resolver.StartDnsQuery(MTC_UI_QUERY_IM_SUCCESS, "alpha.velmora-test.com", dwLoopback));
    ASSERT_EQ(1, resolver.StartDnsQuery(MTC_UI_QUERY_API_SUCCESS, "beta.velmora-test.com", dwLoopback));
    ASSERT_TRUE(WaitAnswers(2));
    std::map<unsigned, unsigned> got;
    for (const TAnswer& a : g_answers)
        got[a.wId] = a.dwAddr;
    // Different names with different addresses show a mix-up: if the two answers were swapped,
    // both checks would fail. A missing id would read as 0 and fail as well.
    EXPECT_EQ(Addr(10, 9, 8, 7), got[MTC_UI_QUERY_IM_SUCCESS]);
    EXPECT_EQ(Addr(10, 9, 8, 8), got[MTC_UI_QUERY_API_SUCCESS]);
}

TEST_F(DnsResolverTest, FailureIdsPairWithTheirSuccessIds)
{
    EXPECT_EQ(static_cast<unsigned>(MTC_UI_QUERY_ACCOUNT_SER_ERROR), CDnsResolver::FailureIdOf(MTC_UI_QUERY_ACCOUNT_SER_SUCCESS));
    EXPECT_EQ(static_cast<unsigned>(MTC_UI_QUERY_PORTAIT_ERROR), CDnsResolver::FailureIdOf(MTC_UI_QUERY_PORTAIT_SUCCESS));
    EXPECT_EQ(static_cast<unsigned>(MTC_UI_QUERY_DCS_CONF_SVR_ERROR), CDnsResolver::FailureIdOf(MTC_UI_QUERY_DCS_CONF_SVR_SUCCESS));
    // An error id is not itself a success id, so it has no partner and gives 0.
    EXPECT_EQ(0u, CDnsResolver::FailureIdOf(MTC_UI_QUERY_ACCOUNT_SER_ERROR));
}
