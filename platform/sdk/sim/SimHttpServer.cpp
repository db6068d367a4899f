/*
 * Listens on one loopback address and passes each accepted connection to the handler given to
 * Start. Start opens the socket and launches the accept thread, which loops in Accept without an
 * exit; Answer calls the handler and closes the socket, on that thread or on one per connection.
 * The object must outlive its threads, which hold a plain pointer to it.
 */
#include "SimHttpServer.h"

#include <windows.h>

#include "SimChatNet.h"
#include "SimHttp.h"

bool CSimHttpServer::Start(u32 dwIp, u16 wPort, int nBacklog, bool bThreadPerConnection, THandler handler)
{
    CSimLock::Scope scope(m_lock);
    if (m_listen != INVALID_SOCKET)
        return false;
    // Only loopback: the simulated platform talks to nothing else.
    if (dwIp == INADDR_NONE || reinterpret_cast<const unsigned char*>(&dwIp)[0] != 127 || !wPort || !handler)
        return false;
    SimChatStartSockets();
    SOCKET s = SimHttpListen(dwIp, wPort, nBacklog);
    if (s == INVALID_SOCKET)
        return false;
    // Set before the thread starts, since Accept copies m_listen and m_bThreaded from here; it
    // waits for m_lock until Start is done.
    m_listen = s;
    m_dwIp = dwIp;
    m_wPort = wPort;
    m_bThreaded = bThreadPerConnection;
    m_handler = handler;
    HANDLE h = CreateThread(nullptr, 0, &CSimHttpServer::AcceptThread, this, 0, nullptr);
    if (!h)
    {
        closesocket(s);
        // Back to the not-serving state, so Start can be tried again.
        m_listen = INVALID_SOCKET;
        return false;
    }
    CloseHandle(h);
    return true;
}

bool CSimHttpServer::IsServing()
{
    CSimLock::Scope scope(m_lock);
    return m_listen != INVALID_SOCKET;
}

u32 CSimHttpServer::Ip()
{
    CSimLock::Scope scope(m_lock);
    return m_dwIp;
}

u16 CSimHttpServer::Port()
{
    CSimLock::Scope scope(m_lock);
    return m_wPort;
}

unsigned long __stdcall CSimHttpServer::AcceptThread(void* p)
{
    static_cast<CSimHttpServer*>(p)->Accept();
    return 0;
}

unsigned long __stdcall CSimHttpServer::ConnectionThread(void* p)
{
    TConnection* c = static_cast<TConnection*>(p);
    CSimHttpServer* pServer = c->pServer;
    const SOCKET s = c->s;
    delete c;
    pServer->Answer(s);
    return 0;
}

void CSimHttpServer::Answer(SOCKET c)
{
    m_handler(c);
    shutdown(c, SD_SEND);
    closesocket(c);
}

void CSimHttpServer::Accept()
{
    SOCKET listener;
    bool bThreaded;
    {
        CSimLock::Scope scope(m_lock);
        listener = m_listen;
        bThreaded = m_bThreaded;
    }
    for (;;)
    {
        SOCKET c = accept(listener, nullptr, nullptr);
        if (c == INVALID_SOCKET)
        {
            // The pause keeps a lasting accept failure from spinning the thread.
            Sleep(10);
            continue;
        }
        if (!bThreaded)
        {
            // Further callers wait in the listen backlog until this handler returns.
            Answer(c);
            continue;
        }
        TConnection* p = new TConnection{this, c};
        HANDLE h = CreateThread(nullptr, 0, &CSimHttpServer::ConnectionThread, p, 0, nullptr);
        if (!h)
        {
            delete p;
            closesocket(c);
            continue;
        }
        CloseHandle(h);
    }
}
