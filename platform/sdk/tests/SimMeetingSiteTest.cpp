// The simulated meeting-management site: served once an account with the
// world's meeting server is validated, its login page checks account, right
// and the hex-encoded password, and it counts what it was asked.
#include <gtest/gtest.h>
#include <winsock2.h>
#include <windows.h>

#include <cstring>
#include <string>
#include <utility>

#include "ZqvMtApi.h"
#include "ZqvMtIm.h"
#include "ZqvMtLogin.h"
#include "ZqvSim.h"
#include "ZqvSimIm.h"
#include "ZqvSimLogin.h"

namespace
{
// Drives the simulated meeting site over real loopback sockets and compares its raw HTTP answers
// with what a small generated world should allow. The test picks a free port, writes it with two
// accounts into a JSON world and loads that. It then validates an account through the SDK login,
// because the site does not listen before that. Login queries, page requests and the status page
// follow, all through one request helper. Winsock must be started before the first helper that
// opens a socket.
u16 SiteFreePort()
{
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in a = {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int len = sizeof(a);
    bind(s, reinterpret_cast<sockaddr*>(&a), sizeof(a));
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    closesocket(s);
    return ntohs(a.sin_port);
}

// The whole answer of one request, empty when nothing listens.
std::string SiteGet(u16 wPort, const std::string& requestLine)
{
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in a = {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(wPort);
    std::string answer;
    if (connect(s, reinterpret_cast<sockaddr*>(&a), sizeof(a)) == 0)
    {
        // The caller passes the request line without its line end; the blank line added here
        // finishes the header, so no body is ever sent.
        const std::string request = requestLine + "\r\nHost: 127.0.0.1\r\n\r\n";
        send(s, request.data(), static_cast<int>(request.size()), 0);
        char buf[1024];
        int n;
        // An answer can arrive in pieces, so reading goes on until recv returns 0 or an error.
        // This relies on the site closing the connection after each answer.
        while ((n = recv(s, buf, sizeof(buf), 0)) > 0)
            answer.append(buf, static_cast<size_t>(n));
    }
    closesocket(s);
    return answer;
}

std::string SiteLocation(const std::string& answer)
{
    const size_t n = answer.find("\r\nLocation: ");
    if (n == std::string::npos)
        return std::string();
    // The marker "\r\nLocation: " is 12 characters long, so n + 12 is the first character of the
    // value, which runs up to the next line end.
    return answer.substr(n + 12, answer.find("\r\n", n + 12) - (n + 12));
}

std::wstring SiteWriteWorld(const std::string& json)
{
    wchar_t dir[MAX_PATH];
    GetTempPathW(MAX_PATH, dir);
    // The process id in the name keeps test processes running side by side from overwriting each
    // other's world.
    std::wstring path = std::wstring(dir) + L"velmora-simsite-" + std::to_wstring(GetCurrentProcessId()) + L".json";
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD n = 0;
    WriteFile(h, json.data(), static_cast<DWORD>(json.size()), &n, nullptr);
    CloseHandle(h);
    return path;
}

std::string SiteAccount(const char* name, const char* salt, const char* password, const char* rights)
{
    // A SHA-256 digest in hex takes 64 characters, and the last byte holds the terminator.
    char hash[65] = {};
    ZqvSim_HashPassword(salt, password, hash);
    // The arguments are pasted in unescaped, so they must be valid inside JSON strings; rights is
    // a ready list of quoted words.
    return std::string("{\"account\":\"") + name + "\",\"salt\":\"" + salt + "\",\"sha256\":\"" + hash +
           "\",\"e164\":\"1001\",\"rights\":[" + rights + "]}";
}

// Logs in through the SDK and waits until the resulting work is done. The server list has to be
// set before the login, and its address must equal the "aps" address in the loaded world.
void SiteValidate(const char* account, const char* password)
{
    TZqvXapList list;
    memset(&list, 0, sizeof(list));
    list.byCount = 1;
    strcpy(list.atEntry[0].achAddr, "127.0.70.1");
    ZqvMt_CFGSetXAPListCfgCmd(&list, ZQVMT_SESSION);
    TZqvApsLoginInfo info;
    memset(&info, 0, sizeof(info));
    strcpy(info.achAccount, account);
    strcpy(info.achPassword, password);
    ZqvMt_LoginApsServerCmd(info, ZQVMT_SESSION);
    ZqvSim_WaitIdle(5000);
}
}  // namespace

TEST(SimMeetingSite, ChecksAccountRightAndPasswordAndCountsItsRequests)
{
    WSADATA wsa;
    WSAStartup(MAKEWORD(2, 2), &wsa);
    ZqvSim_Reset();
    ZqvSim_ResetLogin();
    const u16 wPort = SiteFreePort();
    ASSERT_NE(0, wPort);
    // Only ann holds the "meeting" right, so bob, with the same password, isolates the check of
    // the right.
    const std::string world = "{\"login\":{\"servers\":{\"aps\":{\"ip\":\"127.0.70.1\"},\"meeting\":{\"ip\":\"127.0.0.1\","
                              "\"domain\":\"meeting.sim\",\"port\":" + std::to_string(wPort) + "}},\"accounts\":[" +
                              SiteAccount("ann", "a1b2", "pw", "\"conf\",\"meeting\"") + "," +
                              SiteAccount("bob", "c3d4", "pw", "\"conf\"") + "]}}";
    ASSERT_EQ(1, ZqvSim_LoadWorld(SiteWriteWorld(world).c_str()));
    EXPECT_TRUE(SiteGet(wPort, "GET /meeting/sim-status HTTP/1.1").empty()) << "served before any validation";
    SiteValidate("ann", "pw");
    ASSERT_NE(std::string::npos, SiteGet(wPort, "GET /meeting/sim-status HTTP/1.1").find("\"requests\": 0"));

    // "pw" is 70 77 in the main program's encoding.
    struct
    {
        // The password is given as two hex digits per character: 7077 is "pw", 7078 is "px" and 70
        // is just "p". In the last row %61 decodes to "a" and %37 to "7", which gives ann and 7077
        // again.
        const char* pszQuery;
        const char* pszLocation;
    } const cases[] = {
        {"username=ann&password=7077", "/meeting/home/success"},
        {"username=ann&password=7078", "/meeting/failure?reason=password"},
        {"username=bob&password=7077", "/meeting/failure?reason=right"},
        {"username=carl&password=7077", "/meeting/failure?reason=account"},
        {"username=ann&password=70", "/meeting/failure?reason=password"},
        {"username=ann&password=707", "/meeting/failure?reason=password"},    // half a character
        {"username=ann&password=7G77", "/meeting/failure?reason=password"},   // not hex
        {"username=ann&password=pw", "/meeting/failure?reason=password"},     // the plain text is not taken
        {"username=ann", "/meeting/failure?reason=password"},
        {"username=%61nn&password=%37077", "/meeting/home/success"},          // form-encoded values
    };
    for (const auto& c : cases)
    {
        const std::string answer = SiteGet(wPort, std::string("GET /meeting/velmoraLogin?") + c.pszQuery + " HTTP/1.1");
        // A find result of 0 means the answer starts with this status line, not merely that it
        // contains it.
        EXPECT_EQ(0u, answer.find("HTTP/1.1 302 ")) << c.pszQuery;
        EXPECT_EQ(c.pszLocation, SiteLocation(answer)) << c.pszQuery;
    }

    const std::string success = SiteGet(wPort, "GET /meeting/home/success HTTP/1.1");
    EXPECT_EQ(0u, success.find("HTTP/1.1 200 "));
    EXPECT_NE(std::string::npos, success.find("bgcolor=\"#d8e8fa\""));
    const std::string failure = SiteGet(wPort, "GET /meeting/failure?reason=<b>x</b> HTTP/1.1");
    EXPECT_NE(std::string::npos, failure.find("&lt;b&gt;x&lt;/b&gt;")) << "the reason is shown as text";
    EXPECT_EQ(0u, SiteGet(wPort, "GET /other HTTP/1.1").find("HTTP/1.1 404 "));
    EXPECT_EQ(0u, SiteGet(wPort, "POST /meeting/velmoraLogin HTTP/1.1").find("HTTP/1.1 400 "));

    const std::string status = SiteGet(wPort, "GET /meeting/sim-status HTTP/1.1");
    // Ten logins and four other requests went before, and 13 are expected, so one of the fourteen
    // is not counted. Status requests do not count either: the next one still reads 13.
    EXPECT_NE(std::string::npos, status.find("\"requests\": 13")) << status;
    // These are the first four login attempts of the table, in the order they were made.
    EXPECT_NE(std::string::npos,
              status.find("{\"account\": \"ann\", \"result\": \"success\"}, {\"account\": \"ann\", \"result\": "
                          "\"password\"}, {\"account\": \"bob\", \"result\": \"right\"}, {\"account\": \"carl\", "
                          "\"result\": \"account\"}"))
        << status;
    EXPECT_EQ(std::string::npos, status.find("7077")) << "the site keeps no password";

    // Validated again, the same site goes on.
    SiteValidate("ann", "pw");
    EXPECT_NE(std::string::npos, SiteGet(wPort, "GET /meeting/sim-status HTTP/1.1").find("\"requests\": 13"));

    // The "meeting" right is the account's meeting-management privilege word.
    for (const auto& who : {std::make_pair("ann", 1u), std::make_pair("bob", 0u)})
    {
        SiteValidate(who.first, "pw");
        TZqvUserPrivilegeCfg cfg;
        // Filled with ones so that a word left unwritten reads 0xFFFFFFFF and matches neither
        // expected value, 1 or 0.
        memset(&cfg, 0xFF, sizeof(cfg));
        ASSERT_EQ(1, ZqvSimIm_GetPrivilegeCfg(&cfg, sizeof(cfg))) << who.first;
        // Byte offset 28 divided by four bytes a word is index 7.
        EXPECT_EQ(who.second, cfg.adwWord[28 / 4]) << who.first;
    }
    ZqvSim_Reset();
    ZqvSim_ResetLogin();
}
