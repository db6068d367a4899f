/*
 * Checks that the linked libcurl uses Schannel for TLS and can fetch a page over plain HTTP. The
 * page comes from a small server in the same process: its constructor opens a port and starts a
 * thread, which takes one connection, stores the request, replies and ends. The test builds its
 * URL from that port and compares both the body received and the request line sent.
 */
#include <winsock2.h>
#include <ws2tcpip.h>
#include <curl/curl.h>
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <thread>

namespace {
// Answers one request on a loopback port with a fixed body, keeping what it was asked.
class OneShotServer {
public:
    OneShotServer() {
        WSADATA wsa;
        WSAStartup(MAKEWORD(2, 2), &wsa);
        m_listen = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in a = {};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_listen, reinterpret_cast<sockaddr*>(&a), sizeof a);
        listen(m_listen, 1);
        int len = sizeof a;
        getsockname(m_listen, reinterpret_cast<sockaddr*>(&a), &len);
        m_port = ntohs(a.sin_port);
        m_thread = std::thread([this] { Serve(); });
    }
    ~OneShotServer() {
        // Closing the listening socket first makes a pending accept fail, so the thread ends and
        // the join returns even when no client ever connected.
        closesocket(m_listen);
        m_thread.join();
        WSACleanup();
    }
    int Port() const { return m_port; }
    // No lock guards this string. Read it only after the reply has arrived, since the thread stops
    // appending before it sends.
    const std::string& Request() const { return m_request; }

private:
    void Serve() {
        SOCKET c = accept(m_listen, nullptr, nullptr);
        if (c == INVALID_SOCKET) return;
        char buf[2048];
        while (m_request.find("\r\n\r\n") == std::string::npos) {
            int n = recv(c, buf, sizeof buf, 0);
            if (n <= 0) break;
            m_request.append(buf, n);
        }
        // The length 11 counts the bytes of the JSON body and must be changed together with it.
        const char reply[] = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 11\r\n"
                             "Connection: close\r\n\r\n{\"rooms\":0}";
        send(c, reply, (int)strlen(reply), 0);
        shutdown(c, SD_SEND);
        closesocket(c);
    }
    SOCKET m_listen;
    int m_port = 0;
    std::string m_request;
    std::thread m_thread;
};

// libcurl may deliver the body in several calls, hence the append. Returning anything but the full
// byte count would make it abort the transfer.
size_t Collect(char* p, size_t size, size_t n, void* out) {
    static_cast<std::string*>(out)->append(p, size * n);
    return size * n;
}
}  // namespace

TEST(Libcurl, UsesSchannel) {
    curl_version_info_data* v = curl_version_info(CURLVERSION_NOW);
    ASSERT_NE(v, nullptr);
    // The version text is null in a libcurl built without TLS, and must not reach the std::string
    // below.
    ASSERT_NE(v->ssl_version, nullptr);
    EXPECT_NE(std::string(v->ssl_version).find("Schannel"), std::string::npos) << v->ssl_version;
}

TEST(Libcurl, GetsFromLoopbackServer) {
    ASSERT_EQ(curl_global_init(CURL_GLOBAL_DEFAULT), CURLE_OK);
    OneShotServer server;
    CURL* curl = curl_easy_init();
    ASSERT_NE(curl, nullptr);
    std::string url = "http://127.0.0.1:" + std::to_string(server.Port()) + "/live/rooms?page=1";
    std::string body;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 20L);
    ASSERT_EQ(curl_easy_perform(curl), CURLE_OK);
    long code = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &code);
    curl_easy_cleanup(curl);
    EXPECT_EQ(code, 200);
    EXPECT_EQ(body, "{\"rooms\":0}");
    // rfind with position 0 can match only at the start, so this tests that the request begins
    // with the line.
    EXPECT_EQ(server.Request().rfind("GET /live/rooms?page=1 HTTP/1.1\r\n", 0), 0u) << server.Request();
    curl_global_cleanup();
}
