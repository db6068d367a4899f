/*
 * Runs the resolver against a small UDP server on the loopback whose reply depends on the name
 * asked. Each test points the library at that server's port, sends queries and waits on an event
 * that OnAnswer sets from the library's thread. The query id doubles as the index into g_answers,
 * so a slot must be filled before its query starts and its Answer must live until the callback has
 * finished. The tests also count server queries and process threads, to show retries and the end
 * of each thread.
 */
#include <gtest/gtest.h>

#include <ws2tcpip.h>
#include <tlhelp32.h>
#include <map>
#include <string>
#include <vector>

#include "ZqvDns.h"

namespace {

// A DNS server on the loopback that answers from a small table of behaviours.
class FakeDnsServer
{
public:
    FakeDnsServer()
    {
        m_sock = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
        sockaddr_in addr = {};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system choose a free port, which getsockname then reads back for the
        // library's options.
        bind(m_sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        int len = sizeof addr;
        getsockname(m_sock, reinterpret_cast<sockaddr*>(&addr), &len);
        m_port = ntohs(addr.sin_port);
        // Started last, as Loop uses the bound socket as soon as it runs.
        m_thread = CreateThread(nullptr, 0, Run, this, 0, nullptr);
    }
    ~FakeDnsServer()
    {
        closesocket(m_sock);  // ends the receive loop
        WaitForSingleObject(m_thread, 5000);
        CloseHandle(m_thread);
    }
    unsigned short port() const { return m_port; }
    LONG queries() const { return m_queries; }

private:
    static DWORD WINAPI Run(void* self)
    {
        static_cast<FakeDnsServer*>(self)->Loop();
        return 0;
    }
    static std::string QName(const unsigned char* p, int n)
    {
        std::string name;
        // Reads the name right after the 12-byte header, turning the length bytes back into dots.
        // Compression is not handled, as the questions sent by BuildQuery have none.
        for (int at = 12; at < n && p[at];) {
            int len = p[at];
            if (!name.empty())
                name += '.';
            name.append(reinterpret_cast<const char*>(p + at + 1), size_t(len));
            at += len + 1;
        }
        return name;
    }
    void Loop()
    {
        unsigned char q[512];
        for (;;) {
            sockaddr_in from;
            int flen = sizeof from;
            int n = recvfrom(m_sock, reinterpret_cast<char*>(q), sizeof q, 0, reinterpret_cast<sockaddr*>(&from), &flen);
            // Closing the socket makes recvfrom return an error, which is below 12 and ends the
            // thread.
            if (n < 12)
                return;
            InterlockedIncrement(&m_queries);
            std::string name = QName(q, n);
            std::vector<unsigned char> r(q, q + n);  // header and question echoed
            // 0x81 marks the packet as an answer with recursion desired; 0x80 says recursion is
            // available, with result code 0.
            r[2] = 0x81;
            r[3] = 0x80;
            // Appends one address record: a pointer to the name at offset 12, type 1, class 1, a
            // lifetime of 60 and four data bytes. Byte 7 is the low byte of the answer count and
            // has to grow with each record.
            auto addA = [&r](unsigned char a, unsigned char b, unsigned char c, unsigned char d) {
                const unsigned char rr[] = {0xC0, 12, 0, 1, 0, 1, 0, 0, 0, 60, 0, 4, a, b, c, d};
                r.insert(r.end(), rr, rr + sizeof rr);
                r[7]++;
            };
            if (name == "two.test") {
                addA(10, 0, 0, 1);
                addA(10, 0, 0, 2);
            } else if (name == "alias.test") {
                // A type 5 record with two bytes of data. The parser has to step over it by its
                // length to reach the address behind it.
                const unsigned char cname[] = {0xC0, 12, 0, 5, 0, 1, 0, 0, 0, 60, 0, 2, 0xC0, 12};
                r.insert(r.end(), cname, cname + sizeof cname);
                r[7]++;
                addA(192, 168, 7, 9);
            } else if (name == "spoofed.test") {
                // A stray datagram with another id comes first and must be ignored.
                std::vector<unsigned char> stray = r;
                // Changing the id's first byte is enough for ParseAnswer to turn the packet away.
                // Had it been taken, the result would be 6.6.6.6.
                stray[0] ^= 0x55;
                const unsigned char rr[] = {0xC0, 12, 0, 1, 0, 1, 0, 0, 0, 60, 0, 4, 6, 6, 6, 6};
                stray.insert(stray.end(), rr, rr + sizeof rr);
                stray[7] = 1;
                sendto(m_sock, reinterpret_cast<const char*>(stray.data()), int(stray.size()), 0,
                       reinterpret_cast<sockaddr*>(&from), flen);
                addA(172, 16, 0, 5);
            } else if (name == "missing.test") {
                r[3] = 0x83;  // NXDOMAIN
            } else if (name == "refused.test") {
                // Result code 5, which the library reports as emDnsServerFail like other codes
                // apart from 0 and 3.
                r[3] = 0x85;
            } else if (name == "broken.test") {
                // The packet ends after the question, so the first record already runs off its end
                // and gives emDnsServerFail.
                r[7] = 3;  // claims answers it does not carry
            } else if (name == "silent.test") {
                // Counted as a query but not answered, so the client runs into its timeout.
                continue;
            }
            // Any other name: known, but without addresses.
            sendto(m_sock, reinterpret_cast<const char*>(r.data()), int(r.size()), 0, reinterpret_cast<sockaddr*>(&from),
                   flen);
        }
    }

    SOCKET m_sock;
    unsigned short m_port = 0;
    HANDLE m_thread;
    LONG m_queries = 0;
};

// What one callback delivered. The event is manual-reset and starts unset; the result starts at
// -1, which is no emDnsResult value.
struct Answer {
    HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    unsigned int id = 0;
    int result = -1;
    std::vector<unsigned int> addrs;
    DWORD thread = 0;
    ~Answer() { CloseHandle(done); }
};

// Answers by query id; ids are the slot numbers of this table.
Answer* g_answers[16];

// Runs on a thread of the library. The addresses are copied because they are valid during the call
// only, and the event is set last, so the waiting test finds the other fields filled.
int OnAnswer(unsigned int id, emDnsResult result, int count, unsigned int* addrs)
{
    Answer* a = g_answers[id];
    a->id = id;
    a->result = result;
    a->addrs.assign(addrs, addrs + count);
    a->thread = GetCurrentThreadId();
    SetEvent(a->done);
    return 1;
}

unsigned int Ip(const char* text)
{
    in_addr a;
    inet_pton(AF_INET, text, &a);
    return a.s_addr;
}

int CountThreads()
{
    HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    // dwSize has to be set before Thread32First, which fails otherwise. The snapshot holds the
    // threads of the whole system, hence the check of the owner.
    THREADENTRY32 te = {};
    te.dwSize = sizeof te;
    int n = 0;
    for (BOOL ok = Thread32First(snap, &te); ok; ok = Thread32Next(snap, &te))
        if (te.th32OwnerProcessID == GetCurrentProcessId())
            ++n;
    CloseHandle(snap);
    return n;
}

class ZqvDnsTest : public ::testing::Test
{
protected:
    // Runs before the fixture objects are made, so Winsock is started by the time FakeDnsServer
    // opens its socket.
    static void SetUpTestSuite() { ASSERT_EQ(ZqvDnsInit(), 0); }
    // 400 ms instead of the default 2000 keeps the silent case short: two attempts take about 800
    // ms.
    void SetUp() override { ZqvDnsSetOptions(m_server.port(), 400); }
    // Zeros restore the default port and timeout for whatever runs next.
    void TearDown() override { ZqvDnsSetOptions(0, 0); }

    FakeDnsServer m_server;
};

TEST_F(ZqvDnsTest, AnswersEveryKindOfNameThroughTheCallback)
{
    struct Case {
        const char* name;
        int result;
        std::vector<const char*> addrs;
    };
    const Case cases[] = {
        {"two.test", emDnsSuccess, {"10.0.0.1", "10.0.0.2"}},
        {"alias.test.", emDnsSuccess, {"192.168.7.9"}},
        {"spoofed.test", emDnsSuccess, {"172.16.0.5"}},
        {"10.1.2.3", emDnsSuccess, {"10.1.2.3"}},
        {"known.test", emDnsNoAddress, {}},
        {"missing.test", emDnsNameError, {}},
        {"refused.test", emDnsServerFail, {}},
        {"broken.test", emDnsServerFail, {}},
        {"", emDnsBadQuery, {}},
        {"a..b", emDnsBadQuery, {}},
        {"silent.test", emDnsTimeout, {}},
    };
    // Counted after the fixture has started its server thread, so that thread is in both numbers.
    const int before = CountThreads();
    // Sized once and not changed afterwards, because g_answers keeps pointers to the elements.
    std::vector<Answer> answers(sizeof cases / sizeof cases[0]);
    // All at once: each is answered on its own, by its own id.
    for (size_t i = 0; i < answers.size(); ++i) {
        g_answers[i] = &answers[i];
        std::string name = cases[i].name;
        ASSERT_EQ(ZqvDnsQuery(&name[0], htonl(INADDR_LOOPBACK), unsigned(i), OnAnswer, ZQVDNS_TYPE_A), 0);
        name.assign(name.size(), 'x');  // the library keeps its own copy
    }
    for (size_t i = 0; i < answers.size(); ++i) {
        ASSERT_EQ(WaitForSingleObject(answers[i].done, 5000), WAIT_OBJECT_0) << cases[i].name;
        EXPECT_EQ(answers[i].id, i);
        EXPECT_EQ(answers[i].result, cases[i].result) << cases[i].name;
        std::vector<unsigned int> want;
        for (const char* a : cases[i].addrs)
            want.push_back(Ip(a));
        EXPECT_EQ(answers[i].addrs, want) << cases[i].name;
        // The callback must come from another thread, not from inside ZqvDnsQuery or the wait.
        EXPECT_NE(answers[i].thread, GetCurrentThreadId());
    }
    // Every query's thread ends once its answer is given.
    int after = 0;
    // The event is set inside the callback, a little before the thread ends, so the count gets up
    // to about two seconds to fall back.
    for (int i = 0; i < 100 && (after = CountThreads()) > before; ++i)
        Sleep(20);
    EXPECT_EQ(after, before);
    for (Answer*& a : g_answers)
        a = nullptr;
}

TEST_F(ZqvDnsTest, NoAddressIsAnsweredAtOnceAndSilenceIsAskedTwice)
{
    Answer quick, slow;
    g_answers[0] = &quick;
    g_answers[1] = &slow;
    char known[] = "known.test", silent[] = "silent.test";
    // A long timeout, so that an answer that waited for it cannot pass on a loaded machine's slack.
    ZqvDnsSetOptions(m_server.port(), 20000);
    ASSERT_EQ(ZqvDnsQuery(known, htonl(INADDR_LOOPBACK), 0, OnAnswer, ZQVDNS_TYPE_A), 0);
    // The 15 seconds allowed are less than one 20-second timeout, so an answer that had waited for
    // it would fail here.
    ASSERT_EQ(WaitForSingleObject(quick.done, 15000), WAIT_OBJECT_0) << "a name without addresses must not wait for a timeout";
    EXPECT_EQ(quick.result, emDnsNoAddress);
    EXPECT_EQ(m_server.queries(), 1) << "an answer without addresses is not asked again";

    ZqvDnsSetOptions(m_server.port(), 400);
    // The server's count runs on from the first query, so the difference gives the questions asked
    // for the silent name.
    LONG asked = m_server.queries();
    ASSERT_EQ(ZqvDnsQuery(silent, htonl(INADDR_LOOPBACK), 1, OnAnswer, ZQVDNS_TYPE_A), 0);
    ASSERT_EQ(WaitForSingleObject(slow.done, 5000), WAIT_OBJECT_0);
    EXPECT_EQ(slow.result, emDnsTimeout);
    // Two attempts of 400 ms each, with one datagram per attempt.
    EXPECT_EQ(m_server.queries() - asked, 2);
    g_answers[0] = g_answers[1] = nullptr;
}

TEST_F(ZqvDnsTest, RefusedQueriesGetNoCallback)
{
    char name[] = "two.test";
    EXPECT_EQ(ZqvDnsQuery(name, htonl(INADDR_LOOPBACK), 0, nullptr, ZQVDNS_TYPE_A), -1);
    // 28 differs from ZQVDNS_TYPE_A, so the call returns before a slot or a thread is taken.
    EXPECT_EQ(ZqvDnsQuery(name, htonl(INADDR_LOOPBACK), 0, OnAnswer, 28), -1) << "only IPv4 records are asked";
    EXPECT_EQ(m_server.queries(), 0);
}

}  // namespace
