// The simulated platform's HTTP sites share their reading of a request and the
// form of a reply: one request per connection, closed after the answer.
#pragma once

#include <winsock2.h>

#include <string>

// A socket listening on a loopback address of its own: another process serving the address is the site already, so
// the address is taken exclusively. INVALID_SOCKET when it cannot be had.
inline SOCKET SimHttpListen(unsigned long dwIp, unsigned short wPort, int nBacklog)
{
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (s == INVALID_SOCKET)
        return s;
    sockaddr_in a = {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = dwIp;
    a.sin_port = htons(wPort);
    BOOL bExclusive = TRUE;
    setsockopt(s, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&bExclusive), sizeof(bExclusive));
    if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof(a)) != 0 || listen(s, nBacklog) != 0)
    {
        closesocket(s);
        return INVALID_SOCKET;
    }
    return s;
}

// The request's head (up to 8 KiB, the blank line included when it came).
inline std::string SimHttpReadRequest(SOCKET c)
{
    DWORD dwTimeout = 5000;
    setsockopt(c, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&dwTimeout), sizeof(dwTimeout));
    std::string request;
    char buf[1024];
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 8192)
    {
        const int n = recv(c, buf, sizeof(buf), 0);
        if (n <= 0)
            break;
        request.append(buf, static_cast<size_t>(n));
    }
    return request;
}

inline bool SimHttpSend(SOCKET s, const std::string& text)
{
    size_t nSent = 0;
    while (nSent < text.size())
    {
        const int n = send(s, text.data() + nSent, static_cast<int>(text.size() - nSent), 0);
        if (n <= 0)
            return false;
        nSent += static_cast<size_t>(n);
    }
    return true;
}

inline std::string SimHttpReply(const char* pszStatus, const char* pszType, const std::string& body,
                                const std::string& location = std::string())
{
    std::string head = std::string("HTTP/1.1 ") + pszStatus + "\r\nContent-Type: " + pszType +
                       "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n";
    if (!location.empty())
        head += "Location: " + location + "\r\n";
    return head + "\r\n" + body;
}
