// CSimVrsWeb: the recording server's web service on the world's "vrs" address
// (an IPv4 text on 127.0.0.0/8 and the "port"): room descriptions as JSON,
// guarded by the single-sign-on cookie, and each source's synthetic stream.
// The first process that finds the address free serves it.
#pragma once

#include <map>
#include <string>
#include <vector>
#include <json/json.h>
#include "SimHttpServer.h"
#include "SimLock.h"
#include "ZqvMtDefs.h"

class CSimVrsWeb
{
public:
    static CSimVrsWeb& Instance();

    // The rooms of the world's "vrs" section from now on; rooms that stay keep their state.
    void Configure(const Json::Value& vrs);
    // Serves the address; false when it is no loopback address or another process has it.
    bool Serve(const std::string& address, u16 wPort);
    bool Control(const Json::Value& change);
    std::string Status();

    // The description path a listed room gets: "/vrs/live/N.json" or "/vrs/vod/N.json".
    static std::string DefaultPath(bool bLive, int nNo);

private:
    CSimVrsWeb() = default;
    struct TSource
    {
        std::string name, number;
    };
    struct TRoom
    {
        bool bLive = true;
        int nNo = 0;
        int nTotalTime = 0;       // seconds, programmes only
        int nSources = 1;
        std::vector<TSource> sources;
        std::vector<std::string> resolutions;
        int nViewerLimit = -1;    // -1: none
        bool bEnded = false;
        std::string hlsOverride;
        int nOpen = 0;            // streams reading now
        DWORD dwStart = 0;
    };
    void Handle(unsigned long long s);
    // The reply to a description request; empty: close without one.
    std::string Describe(const std::string& path, const std::string& request);
    void Stream(unsigned long long s, const std::string& target, const std::string& request);
    bool CookieIsToken(const std::string& request);
    std::string Key(const TRoom& r) const { return (r.bLive ? "L" : "V") + std::to_string(r.nNo); }

    CSimLock m_lock;
    CSimHttpServer m_server;
    Json::Value m_world;
    std::string m_token;
    std::map<std::string, TRoom> m_rooms;   // by description path
    // Failures asked for: the next K descriptions.
    int m_nFailCode = 0, m_nFailTimes = 0, m_nBrokenTimes = 0, m_nRedirectTimes = 0;
    std::string m_redirect;
    u32 m_dwDescriptions = 0, m_dwRefused = 0, m_dwStreams = 0;
    std::vector<std::string> m_paths;        // every path asked for, in order
};
