/*
 * Streams generated room pictures over loopback TCP. Serve replaces the room list and starts the
 * listener if none runs. Accept then gives each connection a thread of its own, where Play reads a
 * room id, answers with a header and sends frames until the room goes, the player fails or Stop is
 * called. The room map, the thread list and the handles are shared under m_lock, which is not held
 * while a thread waits, draws or transfers. Stop ends the accept thread before it collects the
 * viewer threads, and Serve can start afresh after it.
 */
#include <winsock2.h>
#include "SimLiveStream.h"

#include <cstring>
#include "SimListen.h"
#include "SimVideo.h"
#include "ZqvMtMediaTypes.h"

namespace
{
// Carries the two values a new viewer thread needs through its single pointer parameter. Accept
// allocates it and ViewerProc deletes it, or Accept does when the thread can't start.
struct TViewer
{
    CSimLiveStream* pOwner;
    SOCKET s;
};

// Waits until the socket can be read or written, in steps that look at the
// stop event; false at the stop or after ten seconds without progress.
bool WaitSocket(SOCKET s, bool bWrite, HANDLE hStop)
{
    for (int nStep = 0; nStep < 100; ++nStep)
    {
        if (WaitForSingleObject(hStop, 0) != WAIT_TIMEOUT)
            return false;
        fd_set set;
        FD_ZERO(&set);
        FD_SET(s, &set);
        // 0.1 second a step: 100 steps make the ten seconds, and a stop is noticed within about
        // one step.
        timeval tv = {0, 100000};
        int n = select(0, bWrite ? nullptr : &set, bWrite ? &set : nullptr, nullptr, &tv);
        if (n < 0)
            return false;
        if (n > 0)
            return true;
    }
    return false;
}

// Sends or receives the whole buffer on the non-blocking socket.
bool TransferAll(SOCKET s, char* c, size_t n, bool bSend, HANDLE hStop)
{
    while (n)
    {
        if (!WaitSocket(s, bSend, hStop))
            return false;
        // A large picture goes out in pieces, and each piece gets a new ten-second wait, so a slow
        // player that keeps reading is not dropped.
        const int nMax = static_cast<int>(n > 65536 ? 65536 : n);
        int k = bSend ? send(s, c, nMax, 0) : recv(s, c, nMax, 0);
        if (k < 0 && WSAGetLastError() == WSAEWOULDBLOCK)
            continue;
        // Zero from recv means the other side closed the connection.
        if (k <= 0)
            return false;
        c += k;
        n -= static_cast<size_t>(k);
    }
    return true;
}

bool SendAll(SOCKET s, const void* p, size_t n, HANDLE hStop)
{
    return TransferAll(s, const_cast<char*>(static_cast<const char*>(p)), n, true, hStop);
}

bool RecvAll(SOCKET s, void* p, size_t n, HANDLE hStop)
{
    return TransferAll(s, static_cast<char*>(p), n, false, hStop);
}
}

CSimLiveStream& CSimLiveStream::Instance()
{
    static CSimLiveStream s_stream;
    return s_stream;
}

// Returns the port, or 0 when nothing could listen; a later call then tries again. Rooms not in
// the new list are dropped.
u16 CSimLiveStream::Serve(const std::map<u32, std::pair<std::string, std::string>>& rooms)
{
    CSimLock::Scope scope(m_lock);
    std::map<u32, TRoom> next;
    for (const auto& it : rooms)
    {
        TRoom& r = next[it.first];
        r.number = it.second.first;
        r.name = it.second.second;
        auto was = m_rooms.find(it.first);
        // A room that goes on keeps its clock: players see its frames count on.
        bool bSame = was != m_rooms.end() && was->second.number == r.number && was->second.name == r.name;
        r.dwStart = bSame ? was->second.dwStart : GetTickCount();
    }
    m_rooms.swap(next);
    if (m_wPort)
        return m_wPort;
    // Manual reset, because one SetEvent must be seen by the accept thread and all viewers.
    m_hStop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    m_hAcceptEnded = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    m_wPort = SimStartLoopbackListener(m_listening, &CSimLiveStream::AcceptProc, this);
    if (!m_wPort)
    {
        CloseHandle(m_hStop);
        m_hStop = nullptr;
        CloseHandle(m_hAcceptEnded);
        m_hAcceptEnded = nullptr;
    }
    return m_wPort;
}

DWORD WINAPI CSimLiveStream::AcceptProc(void* p)
{
    static_cast<CSimLiveStream*>(p)->Accept();
    return 0;
}

void CSimLiveStream::Accept()
{
    SOCKET listening;
    HANDLE hDone;
    {
        CSimLock::Scope scope(m_lock);
        listening = static_cast<SOCKET>(m_listening);
        hDone = m_hAcceptEnded;
    }
    for (;;)
    {
        SOCKET s = accept(listening, nullptr, nullptr);
        // Stop closes the listening socket, which makes accept fail and ends this loop.
        if (s == INVALID_SOCKET)
            break;
        CSimLock::Scope scope(m_lock);
        if (!m_hStop || WaitForSingleObject(m_hStop, 0) == WAIT_OBJECT_0)
        {
            closesocket(s);
            break;
        }
        TViewer* v = new TViewer{this, s};
        HANDLE h = CreateThread(nullptr, 0, &CSimLiveStream::ViewerProc, v, 0, nullptr);
        if (!h)
        {
            delete v;
            closesocket(s);
            continue;
        }
        m_threads.push_back(h);
    }
    if (hDone)
        SetEvent(hDone);
}

DWORD WINAPI CSimLiveStream::ViewerProc(void* p)
{
    TViewer* v = static_cast<TViewer*>(p);
    CSimLiveStream* pOwner = v->pOwner;
    SOCKET s = v->s;
    delete v;
    pOwner->Play(s);
    return 0;
}

// Hands out a copy, so that the caller can draw and send without the lock.
bool CSimLiveStream::Room(u32 dwId, TRoom& room)
{
    CSimLock::Scope scope(m_lock);
    auto it = m_rooms.find(dwId);
    if (it == m_rooms.end())
        return false;
    room = it->second;
    return true;
}

void CSimLiveStream::Play(unsigned long long socketValue)
{
    SOCKET s = static_cast<SOCKET>(socketValue);
    HANDLE hStop;
    {
        CSimLock::Scope scope(m_lock);
        hStop = m_hStop;
    }
    // Non-blocking, so that a stop never waits on a player that stopped reading.
    u_long ulOn = 1;
    ioctlsocket(s, FIONBIO, &ulOn);
    u32 dwId = 0;
    TRoom room;
    if (hStop && RecvAll(s, &dwId, sizeof(dwId), hStop) && Room(dwId, room))
    {
        TZqvLiveStreamHeader h = {ZQVMT_LIVE_STREAM_MAGIC, dwId, kWidth, kHeight, 10};
        bool bOk = SendAll(s, &h, sizeof(h), hStop);
        std::vector<u8> bgr;
        while (bOk)
        {
            // The number follows the clock, not the frames sent: 250 ms after the start it is 250
            // / 100 + 1 = 3, and a slow player sees numbers skipped.
            TZqvLiveStreamFrame f = {ZQVMT_LIVE_FRAME_MAGIC, (GetTickCount() - room.dwStart) / 100 + 1, 0};
            bOk = CSimVideo::RenderPicture(room.number, room.name, f.dwFrame, kWidth, kHeight, bgr);
            f.dwBytes = static_cast<u32>(bgr.size());
            bOk = bOk && SendAll(s, &f, sizeof(f), hStop) && SendAll(s, bgr.data(), bgr.size(), hStop);
            // Paces the frames and lets a stop cut the pause short.
            if (WaitForSingleObject(hStop, 100) != WAIT_TIMEOUT)
                break;
            // A room gone from the list ends its players.
            bOk = bOk && Room(dwId, room);
        }
    }
    closesocket(s);
}

void CSimLiveStream::Stop()
{
    SOCKET listening;
    HANDLE hDone;
    {
        CSimLock::Scope scope(m_lock);
        m_rooms.clear();
        if (!m_wPort)
            return;
        SetEvent(m_hStop);
        listening = static_cast<SOCKET>(m_listening);
        m_listening = ~0ull;
        hDone = m_hAcceptEnded;
    }
    // Done without the lock, since Accept may need it to finish.
    closesocket(listening);
    // Once the accept thread has ended, no viewer can be added behind the swap below.
    WaitForSingleObject(hDone, 10000);
    std::vector<HANDLE> threads;
    {
        CSimLock::Scope scope(m_lock);
        threads.swap(m_threads);
    }
    for (HANDLE h : threads)
    {
        WaitForSingleObject(h, 10000);
        CloseHandle(h);
    }
    // The events go last because the threads wait on them or set them until they end. The zero
    // port lets Serve listen again.
    CSimLock::Scope scope(m_lock);
    CloseHandle(m_hStop);
    CloseHandle(m_hAcceptEnded);
    m_hStop = m_hAcceptEnded = nullptr;
    m_wPort = 0;
}
