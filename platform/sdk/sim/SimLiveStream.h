// The simulated recording server's live rooms on the wire: one listening
// socket on 127.0.0.1 per process, a room chosen by the id the player sends
// first, then the room's synthetic frames at 10 frames/s (the video's band in
// the colour of the broadcast's number, its name and the frame number).
#pragma once

#include <windows.h>
#include <map>
#include <string>
#include <vector>
#include "SimLock.h"
#include "ZqvMtDefs.h"

class CSimLiveStream
{
public:
    static CSimLiveStream& Instance();

    // The rooms served from now on, by id; the port (0 when nothing could listen).
    u16 Serve(const std::map<u32, std::pair<std::string, std::string>>& rooms);
    // Ends the listener and every player's connection.
    void Stop();

    static const int kWidth = 176;
    static const int kHeight = 144;

private:
    CSimLiveStream() = default;
    struct TRoom
    {
        std::string number, name;
        DWORD dwStart = 0;
    };
    static DWORD WINAPI AcceptProc(void* p);
    static DWORD WINAPI ViewerProc(void* p);
    void Accept();
    void Play(unsigned long long s);
    bool Room(u32 dwId, TRoom& room);

    CSimLock m_lock;
    std::map<u32, TRoom> m_rooms;
    unsigned long long m_listening = ~0ull;
    u16 m_wPort = 0;
    HANDLE m_hStop = nullptr;
    HANDLE m_hAcceptEnded = nullptr;   // set once no player can be added
    std::vector<HANDLE> m_threads;
};
