#include <gtest/gtest.h>

#include <ws2tcpip.h>
#include <iphlpapi.h>
#include <stdio.h>
#include <atomic>
#include <string>
#include <vector>

#include "Tarsk.h"

#include "Console.h"
#include "PeerOwner.h"
#include "TarskCommand.h"

// Commands this program offers its own console: only the declared ones are
// commands, whatever else it exports.
std::atomic<int> g_adds{0};

// Counts its runs in g_adds, so a test can tell that a refused line never reached the command.
extern "C" __declspec(dllexport) int tarsktest_add(int a, int b)
{
    ++g_adds;
    TarskPrintf(1, 0, "sum=%d\n", a + b);
    return a + b;
}
extern "C" __declspec(dllexport) void tarsktest_four(int a, int b, int c, int d)
{
    TarskPrintf(1, 0, "four=%d,%d,%d,%d\n", a, b, c, d);
}
// The brackets show exactly where the text begins and ends. With no text typed it gets an empty
// string, not null.
extern "C" __declspec(dllexport) int tarsktest_text(int n, const char* text)
{
    TarskPrintf(1, 0, "text=%d:[%s]\n", n, text);
    return 0;
}
// An export of the program's API: never a command.
extern "C" __declspec(dllexport) int tarsktest_api(const char* text)
{
    TarskPrintf(1, 0, "api ran\n");
    return text ? text[0] : 0;
}
extern "C" {
// Exported data: calling it as a function would run bytes that are no code, so an export alone
// must not make a command.
__declspec(dllexport) int tarsktest_data = 7;
}

namespace {
const TTarskCommand kCommands[] = {
    TARSK_COMMAND(tarsktest_add),
    TARSK_COMMAND(tarsktest_four),
    TARSK_COMMAND(tarsktest_text),
};
}  // namespace
TARSK_COMMAND_TABLE(kCommands)

namespace {

// A blocking client for one session. What arrives beyond a marker stays in m_pending for the next
// ReadUntil, so calls read on from one another without losing text.
class Client
{
public:
    // recvBuffer sets the size of the receive buffer, before connecting so that it holds from the
    // start. A failed connect shows in ok().
    explicit Client(WORD port, int recvBuffer = 0)
    {
        m_sock = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        if (recvBuffer)
            setsockopt(m_sock, SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char*>(&recvBuffer), sizeof recvBuffer);
        // Generous: a loaded machine can keep the console thread from the socket for seconds.
        DWORD timeout = 10000;
        setsockopt(m_sock, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&timeout), sizeof timeout);
        sockaddr_in addr = {};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = htons(port);
        m_ok = connect(m_sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    }
    ~Client() { closesocket(m_sock); }
    bool ok() const { return m_ok; }
    // The client's own end, which is the peer address the console gets from accept.
    sockaddr_in Local() const
    {
        sockaddr_in a = {};
        int len = sizeof a;
        getsockname(m_sock, reinterpret_cast<sockaddr*>(&a), &len);
        return a;
    }
    void Send(const std::string& line) { SendRaw(line + "\r\n"); }
    // send may take only part of the data, so the loop goes on from there. On an error it gives up
    // silently, and the test finds out from its next read.
    void SendRaw(const std::string& s)
    {
        for (size_t at = 0; at < s.size();) {
            int n = send(m_sock, s.data() + at, int(s.size() - at), 0);
            if (n <= 0)
                return;
            at += size_t(n);
        }
    }
    // Reads until the text seen since the last call holds marker; false on timeout or close.
    bool ReadUntil(const std::string& marker, std::string* got = nullptr)
    {
        std::vector<char> chunk(64 * 1024);
        char* buf = chunk.data();
        for (;;) {
            // Searched over all pending text, so a marker split between two reads is still found.
            size_t at = m_pending.find(marker);
            if (at != std::string::npos) {
                if (got)
                    *got = m_pending.substr(0, at + marker.size());
                m_pending.erase(0, at + marker.size());
                return true;
            }
            int n = recv(m_sock, buf, int(chunk.size()), 0);
            if (n <= 0) {
                if (got)
                    *got = m_pending;
                return false;
            }
            m_pending.append(buf, size_t(n));
        }
    }
    // Throws away what is still unread until the peer closes. recv gives 0 for an orderly close; a
    // timeout or a reset gives a negative value and so false.
    bool Closed()
    {
        char buf[256];
        for (;;) {
            int n = recv(m_sock, buf, sizeof buf, 0);
            if (n == 0)
                return true;
            if (n < 0)
                return false;
        }
    }

private:
    SOCKET m_sock;
    bool m_ok = false;
    std::string m_pending;
};

std::string ExeName()
{
    char path[MAX_PATH];
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string s(path);
    // Without a backslash find_last_of gives npos, and npos + 1 is 0: the whole string.
    return s.substr(s.find_last_of('\\') + 1);
}

// Each test gets a newly started framework with a limit of 512 commands and 256 bytes a line.
// Winsock is started first because the tests use sockets of their own.
class TarskTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        WSADATA wd;
        WSAStartup(MAKEWORD(2, 2), &wd);
        ASSERT_TRUE(TarskInit(0, 0, 0, 512, 256));
        ASSERT_TRUE(IsTarskInitd());
        ASSERT_NE(TarskGetConsolePort(), 0);
        ASSERT_TRUE(TarskRegistModule(ExeName().c_str()));
        // The console shows it as Velmora->, the marker most tests wait for.
        TarskSetPrompt("Velmora");
    }
    void TearDown() override
    {
        TarskQuit();
        EXPECT_FALSE(IsTarskInitd());
        WSACleanup();
    }
};

// Sends good and bad lines over one session and reads up to the next prompt each time, so a
// refused line must also leave the session usable for the following one.
TEST_F(TarskTest, ConsoleRunsDeclaredCommandsWithNumbersAndRefusesTheRestInOneLine)
{
    Client c(TarskGetConsolePort());
    ASSERT_TRUE(c.ok());
    ASSERT_TRUE(c.ReadUntil("Velmora->"));
    struct Case {
        std::string line;
        const char* expect;
    };
    // 0x10 and -1 add up to 15, missing numbers are 0, and 0xFFFFFFFF arrives as -1. The text of
    // 300 letters fits the line limit of 1024 but not the text limit of 255, while the 65536 nines
    // are refused as a line.
    const Case cases[] = {
        {"tarsktest_add 2 40", "sum=42\r\n"},
        {"tarsktest_add(0x10, -1)", "sum=15\r\n"},
        {"  TARSKTEST_ADD 1 1", "sum=2\r\n"},
        {"tarsktest_add", "sum=0\r\n"},
        {"tarsktest_four 1,2,3,4", "four=1,2,3,4\r\n"},
        {"tarsktest_four 0xFFFFFFFF -2147483648", "four=-1,-2147483648,0,0\r\n"},
        {"tarsktest_text 3 hello, world ", "text=3:[hello, world]\r\n"},
        {"tarsktest_text", "text=0:[]\r\n"},
        {"tarsktest_text %s%n", "text=0:[%s%n]\r\n"},
        {"tarsktest_text 1 " + std::string(300, 't'), "text too long: at most 255 bytes"},
        {"tarsktest_api(1)", "unknown command: tarsktest_api"},
        {"tarsktest_data", "unknown command: tarsktest_data"},
        {"no_such_command 1", "unknown command: no_such_command"},
        {"_ZN3FooC1Ev", "unknown command"},
        {"tarsktest_add one", "bad argument: one"},
        {"tarsktest_add 1 2 3", "too many numbers: this command takes at most 2"},
        {"tarsktest_four 1 2 3 4 5", "too many numbers: this command takes at most 4"},
        {"tarsktest_add 4294967296", "bad argument: not a 32-bit number"},
        {"tarsktest_add 1 2x", "bad argument: 2x"},
        {"tarsktest_add\x1b[A 1 2", "refused: the line holds control characters"},
        {"tarsktest_add 1 2 " + std::string(64 * 1024, '9'), "refused: the line is longer than 1024 bytes"},
    };
    for (const Case& k : cases) {
        const int adds = g_adds;
        c.Send(k.line);
        std::string got;
        ASSERT_TRUE(c.ReadUntil("Velmora->", &got)) << k.line.substr(0, 64);
        EXPECT_NE(got.find(k.expect), std::string::npos) << k.line.substr(0, 64) << " gave: " << got.substr(0, 200);
        EXPECT_EQ(got.find("api ran"), std::string::npos);
        // A refused line runs nothing, and is answered with one line.
        if (got.find("sum=") == std::string::npos) {
            EXPECT_EQ(adds, g_adds) << k.line.substr(0, 64);
            // The echo of the typed line ends at the first CR LF and the answer at the second;
            // right after it comes the 9-byte prompt, which ends the text. Output of
            // tarsktest_four and tarsktest_text has this form too.
            const size_t echoEnd = got.find("\r\n");
            EXPECT_EQ(got.find("\r\n", echoEnd + 2) + 2 + strlen("Velmora->"), got.size()) << got.substr(0, 200);
        }
    }
    // A bare carriage return as telnet sends it (CR NUL) ends a line too.
    c.SendRaw(std::string("tarsktest_add 2 2\r", 18) + std::string(1, '\0'));
    std::string got;
    ASSERT_TRUE(c.ReadUntil("Velmora->", &got));
    EXPECT_NE(got.find("sum=4"), std::string::npos) << got;
}

// If the half line outlived its session, it would run at the close or stand before the first line
// of the next session, and the second client would not get four=1,0,0,0.
TEST_F(TarskTest, AHalfLineFromAClosedSessionRunsNothing)
{
    const int adds = g_adds;
    {
        Client c(TarskGetConsolePort());
        ASSERT_TRUE(c.ReadUntil("Velmora->"));
        c.SendRaw("tarsktest_add 7 7");
    }
    Client d(TarskGetConsolePort());
    ASSERT_TRUE(d.ReadUntil("Velmora->"));
    d.Send("tarsktest_four 1");
    std::string got;
    ASSERT_TRUE(d.ReadUntil("Velmora->", &got));
    EXPECT_NE(got.find("four=1,0,0,0"), std::string::npos) << got;
    // Leaves time for a late run before the counter is compared; there is no text that could be
    // waited for.
    Sleep(100);
    EXPECT_EQ(adds, g_adds);
}

TEST_F(TarskTest, ListsOnlyDeclaredCommandsAndEndsSessionOnBye)
{
    Client c(TarskGetConsolePort());
    ASSERT_TRUE(c.ReadUntil("->"));
    c.Send("lc");
    std::string got;
    ASSERT_TRUE(c.ReadUntil("Velmora->", &got));
    // The leading CR LF ends the echo, so this pins the whole list: three names in order, then the
    // count.
    EXPECT_NE(got.find("\r\n  tarsktest_add\r\n  tarsktest_four\r\n  tarsktest_text\r\n  (3 commands)\r\n"),
              std::string::npos)
        << got;
    c.Send("lc tarsktest_t");
    ASSERT_TRUE(c.ReadUntil("Velmora->", &got));
    EXPECT_NE(got.find("\r\n  tarsktest_text\r\n  (1 commands)\r\n"), std::string::npos) << got;
    // Telnet negotiation and backspaces are not part of the command.
    c.Send(std::string("\xFF\xFD\x01tarsktest_adX\x08") + "d 5 5");
    // The X is taken back by \x08, so the line runs as tarsktest_add 5 5. The string is joined
    // from two parts because a d right after \x08 would be read as a further hex digit.
    ASSERT_TRUE(c.ReadUntil("Velmora->", &got));
    EXPECT_NE(got.find("sum=10"), std::string::npos) << got;
    // What was typed is echoed, the erased character wiped from the screen.
    EXPECT_NE(got.find("tarsktest_adX\b \bd 5 5\r\nsum=10"), std::string::npos) << got;
    c.Send("bye");
    EXPECT_TRUE(c.Closed());
}

TEST_F(TarskTest, PrintfReachesEverySessionCutToTheLineLimit)
{
    Client a(TarskGetConsolePort()), b(TarskGetConsolePort());
    ASSERT_TRUE(a.ReadUntil("->"));
    ASSERT_TRUE(b.ReadUntil("->"));
    // 12 bytes: 6 for hello and its blank, 2 for the high bytes, then a blank, the 5, the percent
    // sign and the line feed. The console sends CR LF, but the count is of the text as formatted.
    EXPECT_EQ(TarskPrintf(1, 0, "hello %s %d%%\n", "\xD6\xD0", 5), 12);
    std::string got;
    EXPECT_TRUE(a.ReadUntil("hello \xD6\xD0 5%\r\n"));
    EXPECT_TRUE(b.ReadUntil("hello \xD6\xD0 5%\r\n"));
    // The line limit given at start (256) cuts longer lines.
    std::string longText(300, 'x');
    // The text has 301 bytes and 256 are kept: the bar at the end is lost, and <end> follows the x
    // directly.
    EXPECT_EQ(TarskPrintf(1, 0, "%s|", longText.c_str()), 256);
    TarskPrintf(1, 0, "<end>");
    ASSERT_TRUE(a.ReadUntil("<end>", &got));
    EXPECT_EQ(got, std::string(256, 'x') + "<end>");
    // Nothing is printed on screen when the screen flag is off.
    TarskPrintf(0, 0, "hidden\n");
    TarskPrintf(1, 0, "shown\n");
    // b has read nothing since hello, so got holds all that came between; hidden would have to
    // stand before shown.
    ASSERT_TRUE(b.ReadUntil("shown", &got));
    EXPECT_EQ(got.find("hidden"), std::string::npos);
}

DWORD WINAPI PrintLines(void* arg)
{
    const int k = static_cast<int>(reinterpret_cast<INT_PTR>(arg));
    for (int i = 0; i < 200; ++i)
        TarskPrintf(1, 0, "T%d line %03d\n", k, i);
    return 0;
}

// Threads may mix line by line, but no line may be broken and each thread's own numbers must rise
// by one.
TEST_F(TarskTest, LinesFromManyThreadsArriveWholeAndInOrder)
{
    Client c(TarskGetConsolePort());
    ASSERT_TRUE(c.ReadUntil("->"));
    HANDLE threads[4];
    for (INT_PTR k = 0; k < 4; ++k)
        threads[k] = CreateThread(nullptr, 0, PrintLines, reinterpret_cast<void*>(k), 0, nullptr);
    WaitForMultipleObjects(4, threads, TRUE, 10000);
    for (HANDLE h : threads)
        CloseHandle(h);
    // Printed after the wait for the threads, so it stands behind their 4 * 200 = 800 lines.
    TarskPrintf(1, 0, "<done>");
    std::string got;
    ASSERT_TRUE(c.ReadUntil("<done>", &got));
    int next[4] = {0, 0, 0, 0};
    size_t at = 0, lines = 0;
    for (size_t end; (end = got.find("\r\n", at)) != std::string::npos; at = end + 2, ++lines) {
        int k = -1, i = -1;
        // %d and not %i: the numbers are zero-padded, and %i would read 010 as 8.
        ASSERT_EQ(sscanf(got.substr(at, end - at).c_str(), "T%d line %d", &k, &i), 2) << got.substr(at, end - at);
        ASSERT_TRUE(k >= 0 && k < 4);
        EXPECT_EQ(i, next[k]++) << "thread " << k << " out of order";
    }
    EXPECT_EQ(lines, 800u);
}

// Programs of several Wine prefixes share the console ports and repeat process numbers: the greeting
// names the process with its start time, as the client can read them from its own handle.
TEST_F(TarskTest, GreetingNamesTheProcessWithItsStartTime)
{
    Client c(TarskGetConsolePort(), 2048);
    std::string got;
    ASSERT_TRUE(c.ReadUntil("->", &got));
    FILETIME ftStart = {}, ftExit = {}, ftKernel = {}, ftUser = {};
    ASSERT_TRUE(GetProcessTimes(GetCurrentProcess(), &ftStart, &ftExit, &ftKernel, &ftUser));
    // FILETIME splits a 64-bit count into two halves; joined as high * 2^32 + low it is the number
    // the greeting prints in decimal.
    const unsigned long long ullStart =
        (static_cast<unsigned long long>(ftStart.dwHighDateTime) << 32) | ftStart.dwLowDateTime;
    EXPECT_NE(std::string::npos,
              got.find("process " + std::to_string(GetCurrentProcessId()) + " started " + std::to_string(ullStart) +
                       "\r\n"))
        << got;
}

TEST_F(TarskTest, SessionThatDoesNotReadLosesOutputNotThePrinter)
{
    Client c(TarskGetConsolePort(), 2048);
    // Only the greeting is read: then the session is surely open.
    ASSERT_TRUE(c.ReadUntil("->"));
    // Far more than the session's queue and the sockets' buffers hold, while
    // it reads nothing: the printing thread must come through, the session
    // gets a notice instead.
    std::string line(250, 'y');
    // 40000 lines of 250 letters with CR LF are 40000 * 252 = 10080000 bytes.
    const size_t lines = 40000;
    for (size_t i = 0; i < lines; ++i)
        TarskPrintf(1, 0, "%s\n", line.c_str());
    std::string got;
    ASSERT_TRUE(c.ReadUntil("[output dropped: the session does not read]\r\n", &got));
    // Had no line been dropped, got would hold at least those 10080000 bytes.
    EXPECT_LT(got.size(), lines * 252u);
    // Once drained, the session gets output again.
    bool back = false;
    // A try whose text does not come ends with the client's read timeout, so the loop cannot hang.
    for (int i = 0; i < 20 && !back; ++i) {
        TarskPrintf(1, 0, "<again %d>", i);
        back = c.ReadUntil(">");
    }
    EXPECT_TRUE(back);
}

TEST_F(TarskTest, LogFileTakesFileLinesAndRotates)
{
    wchar_t tmp[MAX_PATH];
    GetTempPathW(MAX_PATH, tmp);
    std::wstring dir = std::wstring(tmp) + L"tarsk_log_" + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(dir.c_str(), nullptr);
    std::wstring path = dir + L"\\2026-01-02_\x65E5\x5FD7.txt";  // a Chinese file name
    // One UTF-16 unit takes at most 3 bytes in UTF-8.
    char u8[MAX_PATH * 3];
    WideCharToMultiByte(CP_UTF8, 0, path.c_str(), -1, u8, sizeof u8, nullptr, nullptr);

    ASSERT_TRUE(TarskOpenLogFile(u8, 1, 3));
    TarskPrintf(0, 1, "to file %d\n", 1);
    TarskPrintf(1, 0, "screen only\n");
    TarskCloseLogFile();
    // Gives an empty string for a missing file as for an empty one, which the check of .3 relies
    // on.
    auto read = [](const std::wstring& p) {
        std::string s;
        HANDLE h = CreateFileW(p.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
        if (h == INVALID_HANDLE_VALUE)
            return s;
        char buf[4096];
        DWORD n = 0;
        while (ReadFile(h, buf, sizeof buf, &n, nullptr) && n)
            s.append(buf, n);
        CloseHandle(h);
        return s;
    };
    std::string content = read(path);
    EXPECT_NE(content.find("] to file 1\r\n"), std::string::npos) << content;
    EXPECT_EQ(content.rfind("[20", 0), 0u) << "each line begins with its time";
    EXPECT_EQ(content.find("screen only"), std::string::npos);
    TarskPrintf(0, 1, "after close\n");
    EXPECT_EQ(read(path).find("after close"), std::string::npos);

    // Past 1 KB the file moves to .1, then .2; a third piece would be dropped.
    ASSERT_TRUE(TarskOpenLogFile(u8, 1, 3));
    // 80 lines of 53 bytes are 4240 bytes even without their times, more than three files of 1 KB
    // hold, so the oldest piece has to go.
    for (int i = 0; i < 80; ++i)
        TarskPrintf(0, 1, "line %03d of the rotation test, padded to some length\n", i);
    TarskCloseLogFile();
    std::string one = read(path + L".1"), two = read(path + L".2"), cur = read(path);
    EXPECT_FALSE(one.empty());
    EXPECT_FALSE(two.empty());
    EXPECT_TRUE(read(path + L".3").empty());
    // The 128 bytes leave room for a line that crosses the limit.
    EXPECT_LE(cur.size(), 1024u + 128u);
    EXPECT_NE(cur.find("line 079"), std::string::npos);

    for (const wchar_t* suffix : {L"", L".1", L".2"})
        DeleteFileW((path + suffix).c_str());
    // Works only on an empty folder, so it also shows that no other file was left behind.
    EXPECT_TRUE(RemoveDirectoryW(dir.c_str()));
}

// Takes its own verdict on the same connection and holds the console's log against it, so the test
// fits both kinds of port table.
TEST_F(TarskTest, ASessionWhoseOwnerCannotBeToldIsLetInAndLogged)
{
    wchar_t tmp[MAX_PATH];
    GetTempPathW(MAX_PATH, tmp);
    std::wstring path = std::wstring(tmp) + L"tarsk_owner_" + std::to_wstring(GetCurrentProcessId()) + L".txt";
    char u8[MAX_PATH * 3];
    WideCharToMultiByte(CP_UTF8, 0, path.c_str(), -1, u8, sizeof u8, nullptr, nullptr);
    ASSERT_TRUE(TarskOpenLogFile(u8, 64, 2));
    PeerOwner verdict;
    {
        Client c(TarskGetConsolePort());
        ASSERT_TRUE(c.ReadUntil("Velmora->"));
        sockaddr_in listen = {};
        listen.sin_family = AF_INET;
        listen.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        listen.sin_port = htons(TarskGetConsolePort());
        // Read while the session is open, because its established row does not outlast the
        // connection.
        verdict = CheckPeerOwner(listen, c.Local(), nullptr);
        c.Send("tarsktest_four 8");
        ASSERT_TRUE(c.ReadUntil("four=8,0,0,0"));
    }
    TarskCloseLogFile();
    std::string log;
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                           nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    char buf[4096];
    DWORD n = 0;
    while (ReadFile(h, buf, sizeof buf, &n, nullptr) && n)
        log.append(buf, n);
    CloseHandle(h);
    DeleteFileW(path.c_str());
    // This process is its own peer: Windows names it (same user), Wine names nobody.
    ASSERT_NE(PeerOwner::OtherUser, verdict);
    const bool logged = log.find("accepted; its owner could not be checked") != std::string::npos;
    // The notice must be there for Unknown and Untold and absent for SameUser.
    EXPECT_EQ(verdict != PeerOwner::SameUser, logged) << log;
}

// What a console asked of its stand-in port table, and what it noticed.
struct TOwnerAsked {
    PeerOwner verdict = PeerOwner::SameUser;
    int checks = 0;
    int notices = 0;
};
TOwnerAsked g_asked;

PeerOwner CountedCheck(const sockaddr_in&, const sockaddr_in&, DWORD*)
{
    ++g_asked.checks;
    return g_asked.verdict;
}
void CountNotice(const char* text, bool, void*)
{
    if (strstr(text, "accepted; its owner could not be checked"))
        ++g_asked.notices;
}

// Only a table that showed the console's listener without an owner is not read again: it will name none
// later either, and every reading takes seconds on a loaded Wine machine. A table not read, or one that
// names owners, is read for every session, so that no session of another user gets in unchecked.
TEST(ConsoleOwnerTest, ATableThatNamesNoOwnersIsReadOnce)
{
    // Over three sessions Unknown is checked once but noticed three times, Untold is checked and
    // noticed each time, and SameUser is checked each time with no notice.
    const struct {
        PeerOwner verdict;
        int checks, notices;
    } cases[] = {{PeerOwner::Unknown, 1, 3}, {PeerOwner::Untold, 3, 3}, {PeerOwner::SameUser, 3, 0}};
    for (const auto& c : cases) {
        g_asked = TOwnerAsked();
        g_asked.verdict = c.verdict;
        CConsole console;
        console.SetOwnerCheck(CountedCheck);
        ASSERT_TRUE(console.Start(0, [](const std::string&, bool& close, void*) { close = true; }, CountNotice, nullptr));
        for (int session = 0; session < 3; ++session) {
            Client client(console.Port());
            ASSERT_TRUE(client.ok());
            EXPECT_TRUE(client.ReadUntil("Tarsk->")) << int(c.verdict) << ", session " << session;
        }
        console.Stop();
        // Compared after Stop, when the console's thread adds nothing more.
        EXPECT_EQ(c.checks, g_asked.checks) << int(c.verdict);
        EXPECT_EQ(c.notices, g_asked.notices) << int(c.verdict);
    }
}

TEST_F(TarskTest, RegistrationNeedsALoadedModuleAndARunningFramework)
{
    EXPECT_FALSE(TarskRegistModule("wostra.dll")) << "not loaded: never loaded on the console's behalf";
    EXPECT_EQ(GetModuleHandleA("wostra.dll"), nullptr);
    EXPECT_FALSE(TarskRegistModule(nullptr));
    EXPECT_TRUE(TarskRegistModule(ExeName().c_str())) << "a second registration is harmless";
    EXPECT_FALSE(TarskInit(0, 0, 0, 512, 256)) << "already running";
    TarskQuit();
    // After TarskQuit registration is refused and printing gives 0, even for a module registered
    // before.
    EXPECT_FALSE(TarskRegistModule(ExeName().c_str()));
    EXPECT_EQ(TarskPrintf(1, 1, "nobody listens\n"), 0);
    ASSERT_TRUE(TarskInit(0, 0, 0, 512, 256));  // for TearDown
}

TEST_F(TarskTest, ConsoleListensOnLoopbackOnlyAndSkipsATakenPort)
{
    // Hold a port, then start the framework on it: it takes one of the next nine.
    SOCKET holder = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in addr = {};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(holder, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(listen(holder, 1), 0);
    int len = sizeof addr;
    getsockname(holder, reinterpret_cast<sockaddr*>(&addr), &len);
    WORD taken = ntohs(addr.sin_port);
    TarskQuit();
    ASSERT_TRUE(TarskInit(0, taken, 0, 512, 256));
    WORD port = TarskGetConsolePort();
    EXPECT_GT(port, taken);
    EXPECT_LE(port, taken + 9);
    closesocket(holder);

    // From any non-loopback address of this machine the console is not reachable.
    ULONG size = 0;
    // The first call only asks for the size; the buffer has at least one byte so that it can be
    // pointed to.
    GetAdaptersInfo(nullptr, &size);
    std::vector<unsigned char> buf(size ? size : 1);
    IP_ADAPTER_INFO* info = reinterpret_cast<IP_ADAPTER_INFO*>(buf.data());
    if (size && GetAdaptersInfo(info, &size) == ERROR_SUCCESS) {
        for (IP_ADAPTER_INFO* p = info; p; p = p->Next) {
            // Skips adapters whose address is zero, unreadable or loopback. inet_addr gives
            // network order, so ntohl is needed before the top byte is compared with 127.
            unsigned long ip = inet_addr(p->IpAddressList.IpAddress.String);
            if (ip == 0 || ip == INADDR_NONE || (ntohl(ip) >> 24) == 127)
                continue;
            SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
            sockaddr_in to = {};
            to.sin_family = AF_INET;
            to.sin_addr.s_addr = ip;
            to.sin_port = htons(port);
            EXPECT_NE(connect(s, reinterpret_cast<sockaddr*>(&to), sizeof to), 0) << p->IpAddressList.IpAddress.String;
            closesocket(s);
        }
    }
    Client c(port);
    EXPECT_TRUE(c.ok());
}

TEST_F(TarskTest, TenTakenPortsInARowLeaveTheConsoleOneOfTheNext)
{
    // Ten free ports in a row, all held.
    std::vector<SOCKET> holders;
    WORD base = 0;
    // Tries blocks of ten ports, 100 apart, until one is wholly free. Sockets of a failed block
    // are closed at the start of the next round; those of the good one stay open, as a nonzero
    // base ends the loop.
    for (WORD candidate = 41000; candidate < 60000 && !base; candidate += 100) {
        for (SOCKET s : holders)
            closesocket(s);
        holders.clear();
        for (WORD p = candidate; p < candidate + 10; ++p) {
            SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
            sockaddr_in addr = {};
            addr.sin_family = AF_INET;
            addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            addr.sin_port = htons(p);
            if (bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(s, 1) != 0) {
                closesocket(s);
                break;
            }
            holders.push_back(s);
        }
        if (holders.size() == 10)
            base = candidate;
    }
    ASSERT_NE(base, 0);
    TarskQuit();
    ASSERT_TRUE(TarskInit(0, base, 0, 512, 256));
    const WORD port = TarskGetConsolePort();
    ASSERT_NE(port, 0) << "a console beside ten taken ports";
    // The held ports are base to base + 9, so the first one the console can get is base + 10; the
    // last one allowed is base + 99.
    EXPECT_GE(port, base + 10);
    EXPECT_LT(port, base + 100);
    Client c(port);
    EXPECT_TRUE(c.ok());
    for (SOCKET s : holders)
        closesocket(s);
}

}  // namespace
