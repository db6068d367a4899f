// A listening TCP socket on 127.0.0.1 at a port the system chooses, served by
// a thread of its own: the simulated platform's HTTP endpoints.
#pragma once

#include <winsock2.h>
#include <windows.h>
#include "ZqvMtDefs.h"

// The port, 0 when nothing could listen. The socket is stored in `listening`
// before the serving thread starts, so that the thread always finds it.
inline u16 SimStartLoopbackListener(unsigned long long& listening, LPTHREAD_START_ROUTINE pfnServe, void* pParam)
{
    WSADATA wsa;
    if (WSAStartup(MAKEWORD(2, 2), &wsa) != 0)
        return 0;
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (s == INVALID_SOCKET)
        return 0;
    sockaddr_in a = {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int len = sizeof(a);
    if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof(a)) != 0 || listen(s, 4) != 0 ||
        getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) != 0)
    {
        closesocket(s);
        return 0;
    }
    listening = static_cast<unsigned long long>(s);
    HANDLE h = CreateThread(nullptr, 0, pfnServe, pParam, 0, nullptr);
    if (!h)
    {
        closesocket(s);
        listening = ~0ull;
        return 0;
    }
    CloseHandle(h);
    return ntohs(a.sin_port);
}
