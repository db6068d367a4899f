// The simulated platform's HTTP sites' accepting half: one loopback address served from a thread of its own, each
// connection handed to the site's request callback and closed after it.
#pragma once

#include <winsock2.h>

#include <functional>

#include "SimLock.h"
#include "ZqvMtDefs.h"

class CSimHttpServer
{
public:
    // Answers one connection: reads the request, sends the reply; the server closes it.
    using THandler = std::function<void(SOCKET)>;

    // Serves dwIp (network order, 127.0.0.0/8 only) and wPort from now on; every connection gets the handler, on a
    // thread of its own when bThreadPerConnection (long answers such as streams), else on the accepting thread.
    // False when the address is no loopback one, the server runs already, or another process has the address.
    bool Start(u32 dwIp, u16 wPort, int nBacklog, bool bThreadPerConnection, THandler handler);
    bool IsServing();
    u32 Ip();
    u16 Port();

private:
    struct TConnection
    {
        CSimHttpServer* pServer;
        SOCKET s;
    };
    static unsigned long __stdcall AcceptThread(void* p);
    static unsigned long __stdcall ConnectionThread(void* p);
    void Accept();
    void Answer(SOCKET c);

    CSimLock m_lock;
    SOCKET m_listen = INVALID_SOCKET;
    u32 m_dwIp = 0;
    u16 m_wPort = 0;
    bool m_bThreaded = false;
    THandler m_handler;
};
