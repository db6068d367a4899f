// CSimUpgrade: the simulated platform's upgrade server. It answers version
// checks from the world's "upgrade" section and serves the package over HTTP
// on 127.0.0.1; a download fetches it with libcurl on a thread of its own.
#pragma once

#include <string>
#include <vector>
#include "ZqvMtDefs.h"
#include "SimLock.h"
#include "SimWorld.h"

class CSimUpgrade
{
public:
    static CSimUpgrade& Instance();

    void SetWorld(const Json::Value& root);
    void Reset();
    void OnCall(const std::string& func, const void* pRecord, u32 dwLen);

    bool SetMode(const std::string& mode);
    u32 GetDownloadCount();
    // Changes with every reset, world and cancel: a transfer of an older one stops.
    long Generation() const { return m_nGeneration; }

private:
    enum EMode { emExact, emAltered, emShort, emLong, emDrop };
    struct TJob
    {
        std::wstring path;
        u16 wPort;
        long nGeneration;
    };

    CSimUpgrade() = default;
    static bool ParseMode(const std::string& mode, EMode& e);
    void OnCheck(const void* pRecord, u32 dwLen);
    void OnDownload(const void* pRecord, u32 dwLen);
    u16 Port();
    static unsigned long __stdcall ServeThread(void* p);
    static unsigned long __stdcall DownloadThread(void* p);
    void Serve();
    void Download(const TJob& job);
    // The bytes a request gets, by the mode; bDrop: close after them.
    std::vector<u8> Served(u32& dwDeclared, bool& bDrop);
    bool Current(long nGeneration);

    CSimLock m_lock;
    u32 m_dwSusIp = 0;
    std::string m_version, m_description, m_packagePath;
    u32 m_dwLevel = 0;
    EMode m_mode = emExact;
    std::vector<u8> m_announced;   // the package as the last accepted check saw it
    bool m_bAnnounced = false;
    u32 m_dwDownloads = 0;
    volatile long m_nGeneration = 0;
    unsigned long long m_listen = ~0ull;
    u16 m_wPort = 0;
};
