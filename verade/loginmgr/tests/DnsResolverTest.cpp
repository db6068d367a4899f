#include <winsock2.h>
#include <windows.h>
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "LoginTestSupport.h"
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
std::vector<TAnswer> g_answers;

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

// A DNS server on the loopback that knows a few names: an A record each,
// one name with no address, NXDOMAIN for the rest.
class CTinyDnsServer
{
public:
    std::map<std::string, unsigned> names;
    std::vector<std::string> noAddress;

    bool Start()
    {
        m_sock = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
        sockaddr_in sa = {};
        sa.sin_family = AF_INET;
        sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (m_sock == INVALID_SOCKET || bind(m_sock, reinterpret_cast<sockaddr*>(&sa), sizeof(sa)) != 0)
            return false;
        int len = sizeof(sa);
        getsockname(m_sock, reinterpret_cast<sockaddr*>(&sa), &len);
        m_wPort = ntohs(sa.sin_port);
        m_hThread = CreateThread(nullptr, 0, &CTinyDnsServer::Run, this, 0, nullptr);
        return m_hThread != nullptr;
    }
    void Stop()
    {
        if (m_sock != INVALID_SOCKET)
            closesocket(m_sock);
        if (m_hThread)
        {
            WaitForSingleObject(m_hThread, 5000);
            CloseHandle(m_hThread);
        }
        m_sock = INVALID_SOCKET;
        m_hThread = nullptr;
    }
    unsigned short Port() const { return m_wPort; }

private:
    static DWORD WINAPI Run(void* p)
    {
        static_cast<CTinyDnsServer*>(p)->Serve();
        return 0;
    }
    void Serve()
    {
        unsigned char buf[512];
        for (;;)
        {
            sockaddr_in from = {};
            int fromLen = sizeof(from);
            int n = recvfrom(m_sock, reinterpret_cast<char*>(buf), sizeof(buf), 0,
                             reinterpret_cast<sockaddr*>(&from), &fromLen);
            if (n <= 0)
                return;
            if (n < 17)
                continue;
            std::string name;
            int at = 12;
            while (at < n && buf[at])
            {
                int len = buf[at++];
                if (at + len > n)
                    break;
                if (!name.empty())
                    name += '.';
                name.append(reinterpret_cast<char*>(buf + at), static_cast<size_t>(len));
                at += len;
            }
            int qEnd = at + 1 + 4;
            if (qEnd > n)
                continue;
            unsigned char out[600];
            memcpy(out, buf, static_cast<size_t>(qEnd));
            out[2] = 0x81;
            out[3] = 0x80;
            out[6] = out[7] = out[8] = out[9] = out[10] = out[11] = 0;
            int outLen = qEnd;
            auto it = names.find(name);
            bool empty = false;
            for (const std::string& s : noAddress)
                empty = empty || s == name;
            if (it != names.end())
            {
                out[7] = 1;
                const unsigned char rr[] = {0xC0, 0x0C, 0, 1, 0, 1, 0, 0, 0, 60, 0, 4};
                memcpy(out + outLen, rr, sizeof(rr));
                outLen += sizeof(rr);
                memcpy(out + outLen, &it->second, 4);
                outLen += 4;
            }
            else if (!empty)
            {
                out[3] = 0x83;
            }
            sendto(m_sock, reinterpret_cast<char*>(out), outLen, 0, reinterpret_cast<sockaddr*>(&from), fromLen);
        }
    }

    SOCKET m_sock = INVALID_SOCKET;
    HANDLE m_hThread = nullptr;
    unsigned short m_wPort = 0;
};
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
        RegisterClassW(&wc);
        hWnd = CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
        resolver.SetTarget(hWnd);
        server.names["alpha.velmora-test.com"] = Addr(10, 9, 8, 7);
        server.names["beta.velmora-test.com"] = Addr(10, 9, 8, 8);
        server.noAddress.push_back("empty.velmora-test.com");
        ASSERT_TRUE(server.Start());
        ZqvDnsInit();
        ZqvDnsSetOptions(server.Port(), 300);
    }
    void TearDown() override
    {
        EXPECT_TRUE(resolver.WaitThreads(10000));
        EXPECT_EQ(0, CDnsResolver::GetRunningThreads()) << "a resolver thread was left behind";
        ZqvDnsSetOptions(0, 0);
        server.Stop();
        DestroyWindow(hWnd);
        WSACleanup();
    }
    bool WaitAnswers(size_t n)
    {
        return PumpUntil([n] { return g_answers.size() >= n; }, 8000);
    }
};

TEST_F(DnsResolverTest, AddressLiteralIsAnsweredByBothRoads)
{
    ASSERT_EQ(1, resolver.StartFallback(MTC_UI_QUERY_IM_SUCCESS, "10.1.2.3"));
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
    std::map<unsigned, unsigned> got;
    for (const TAnswer& a : g_answers)
        got[a.wId] = a.dwAddr;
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
    EXPECT_EQ(Addr(10, 9, 8, 7), got[MTC_UI_QUERY_IM_SUCCESS]);
    EXPECT_EQ(Addr(10, 9, 8, 8), got[MTC_UI_QUERY_API_SUCCESS]);
}

TEST_F(DnsResolverTest, FailureIdsPairWithTheirSuccessIds)
{
    EXPECT_EQ(static_cast<unsigned>(MTC_UI_QUERY_ACCOUNT_SER_ERROR), CDnsResolver::FailureIdOf(MTC_UI_QUERY_ACCOUNT_SER_SUCCESS));
    EXPECT_EQ(static_cast<unsigned>(MTC_UI_QUERY_PORTAIT_ERROR), CDnsResolver::FailureIdOf(MTC_UI_QUERY_PORTAIT_SUCCESS));
    EXPECT_EQ(static_cast<unsigned>(MTC_UI_QUERY_DCS_CONF_SVR_ERROR), CDnsResolver::FailureIdOf(MTC_UI_QUERY_DCS_CONF_SVR_SUCCESS));
    EXPECT_EQ(0u, CDnsResolver::FailureIdOf(MTC_UI_QUERY_ACCOUNT_SER_ERROR));
}
