/*
 * Serves canned HTTP answers from a map on a background thread, one connection at a time, and
 * records what was asked. The constructor has the socket listening before it returns, so a test
 * can fetch from the base address at once. The serving thread writes the request log and the last
 * user agent under the mutex that the reading methods also take. The free functions build complete
 * answers, from status line to body, to put in the map.
 */
#pragma once
// A one-thread HTTP server on 127.0.0.1 for the tests of programs that fetch
// pages: path with query -> whole answer; the requests it got are kept.
#include <winsock2.h>
#include <windows.h>

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace VelmoraTest
{

class CLoopbackSite
{
public:
    explicit CLoopbackSite(std::map<std::string, std::string> answers) : m_answers(std::move(answers))
    {
        WSADATA wsa;
        WSAStartup(MAKEWORD(2, 2), &wsa);
        m_s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        // The port stays zero, which lets the system pick a free one; getsockname then reads back
        // the number it chose.
        sockaddr_in a = {};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_s, reinterpret_cast<sockaddr*>(&a), sizeof a);
        int n = sizeof a;
        getsockname(m_s, reinterpret_cast<sockaddr*>(&a), &n);
        m_nPort = ntohs(a.sin_port);
        listen(m_s, 8);
        // Started in the constructor's body, when the members declared after the thread, such as
        // the lock and the log, already exist.
        m_thread = std::thread([this] { Serve(); });
    }
    ~CLoopbackSite()
    {
        // The flag must be set before the join, or the loop would not end. The listening socket is
        // closed only when the thread no longer uses it.
        m_bStop = true;
        m_thread.join();
        closesocket(m_s);
        WSACleanup();
    }
    std::string Base() const { return "http://127.0.0.1:" + std::to_string(m_nPort); }
    int Port() const { return m_nPort; }
    // Gives a copy made under the lock, so the caller can go through it while the thread logs
    // further requests.
    std::vector<std::string> Requests()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_requests;
    }
    std::string UserAgent()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_agent;
    }

private:
    void Serve()
    {
        while (!m_bStop)
        {
            // select overwrites the set, so it is filled anew on each pass. The wait of 50000
            // microseconds lets the loop see the stop flag within about 50 ms when nobody
            // connects.
            fd_set set;
            FD_ZERO(&set);
            FD_SET(m_s, &set);
            timeval tv = {0, 50000};
            if (select(0, &set, nullptr, nullptr, &tv) <= 0)
                continue;
            SOCKET c = accept(m_s, nullptr, nullptr);
            if (c == INVALID_SOCKET)
                continue;
            std::string req;
            char buf[2048];
            int r;
            // The headers may arrive in several pieces, so reading goes on to the blank line that
            // ends them, or until the client closes or fails. A request body is not waited for.
            while (req.find("\r\n\r\n") == std::string::npos && (r = recv(c, buf, sizeof buf, 0)) > 0)
                req.append(buf, static_cast<size_t>(r));
            // The target lies between the first two spaces: in "GET /a?b=1 HTTP/1.1" they are at 3
            // and 10, which gives 6 characters from position 4. A connection that sent nothing is
            // logged as an empty path.
            const size_t sp = req.find(' ');
            const std::string path = req.substr(sp + 1, req.find(' ', sp + 1) - sp - 1);
            std::string answer = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n";
            {
                std::lock_guard<std::mutex> guard(m_lock);
                m_requests.push_back(path);
                // The 12 is the length of the searched text, whose case must match. A request
                // without this header leaves the earlier value in place.
                const size_t ua = req.find("User-Agent: ");
                if (ua != std::string::npos)
                    m_agent = req.substr(ua + 12, req.find("\r\n", ua) - ua - 12);
                auto it = m_answers.find(path);
                if (it != m_answers.end())
                    answer = it->second;
            }
            send(c, answer.data(), static_cast<int>(answer.size()), 0);
            shutdown(c, SD_SEND);
            closesocket(c);
        }
    }

    std::map<std::string, std::string> m_answers;
    SOCKET m_s = INVALID_SOCKET;
    int m_nPort = 0;
    std::atomic<bool> m_bStop{false};
    std::thread m_thread;
    std::mutex m_lock;
    std::vector<std::string> m_requests;
    std::string m_agent;
};

std::string Page(const std::string& body)
{
    return "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

std::string Redirect(const std::string& to)
{
    return "HTTP/1.1 302 Found\r\nLocation: " + to + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
}

inline std::string HttpPage(const std::string& body)
{
    return "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

inline std::string HttpRedirect(const std::string& to)
{
    return "HTTP/1.1 302 Found\r\nLocation: " + to + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
}

}  // namespace VelmoraTest
