// A developer attached to the Tarsk console on the loopback port, for tests
// that read what a command or a module prints there.
#pragma once
#include <winsock2.h>
#include <windows.h>

#include <string>

class ConsoleClient
{
public:
    explicit ConsoleClient(WORD port)
    {
        m_sock = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        DWORD timeout = 10000;
        setsockopt(m_sock, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&timeout), sizeof timeout);
        sockaddr_in addr = {};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = htons(port);
        m_ok = connect(m_sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    }
    ~ConsoleClient() { closesocket(m_sock); }
    ConsoleClient(const ConsoleClient&) = delete;
    ConsoleClient& operator=(const ConsoleClient&) = delete;
    bool ok() const { return m_ok; }
    // The text received up to and including `marker`; false on time-out.
    bool ReadUntil(const std::string& marker, std::string* got)
    {
        char buf[4096];
        for (;;)
        {
            size_t at = m_pending.find(marker);
            if (at != std::string::npos)
            {
                *got = m_pending.substr(0, at + marker.size());
                m_pending.erase(0, at + marker.size());
                return true;
            }
            int n = recv(m_sock, buf, sizeof buf, 0);
            if (n <= 0)
            {
                *got = m_pending;
                return false;
            }
            m_pending.append(buf, static_cast<size_t>(n));
        }
    }

private:
    SOCKET m_sock;
    bool m_ok = false;
    std::string m_pending;
};
