// The simulated recording server (the world's "vrs"): a configuration logs
// in (2130 with "loginError", then 2131 with the rights' authorisation and
// 2239 the token), an all-zero one logs out (2132); the live rooms come in
// batches of 50 (2138, 2139), the VOD rooms and programmes in batches of 10
// and 20 (2135, 2136, 2137); "timeout": "live" or "vod" answers 2228 instead.
// Without "rights" the account may watch both; a login account's own
// "vrsRights" (the same names) win over them. When the login world names a
// "vrs" server, its state holds (silent: no answer, refuse: error 1) and the
// configuration's account and password must be one of its accounts (error 1).
// Each named live room is served on 127.0.0.1 (SimLiveStream.h), and on the
// "address" (an IPv4 text on the loopback) and "port" the web service answers
// the rooms' descriptions and streams (SimVrsWeb.h).
//   "vrs": {"address": "127.0.50.15", "port": 8090, "loginError": 0,
//           "rights": ["live", "vod"], "token": "...", "timeout": "",
//           "liveRooms": [{"name": "...", "number": "7001", "room": 12, "path": "...",
//                          "sources": [{"name", "number"}], "resolutions": ["1280_720"], "viewerLimit": N}],
//           "vodRooms": [{"name", "vod": 31, "description", "second", "start": SECONDS, "duration": SECONDS,
//                         "totalTime": SECONDS, "sources", "resolutions"}],
//           "programs": [{"vod": 31, "name": "..."}]}
#include "SimMedia.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include "SimCore.h"
#include "SimLiveStream.h"
#include "SimLogin.h"
#include "SimText.h"
#include "SimVrsWeb.h"
#include "ZqvMtMedia.h"

namespace
{
bool HasRight(const Json::Value& rights, const char* pszRight)
{
    for (Json::ArrayIndex i = 0; rights.isArray() && i < rights.size(); ++i)
        if (rights[i].asString() == pszRight)
            return true;
    return false;
}

// -1: the login server lets it go unanswered; else the login's error (0: in).
int CheckVrsLogin(const TVrsSvrCfg& t)
{
    CSimLogin& login = CSimLogin::Instance();
    std::string domain;
    u32 dwIp = 0;
    if (!login.GetServerAddress("vrs", domain, dwIp))
        return 0;
    int state = login.GetServerState("vrs");
    if (state == 1)
        return -1;
    if (state == 2)
        return 1;
    std::string salt, hash, given;
    const std::string account = SimText(t.achAccount, sizeof(t.achAccount));
    const std::string password = SimText(t.achPassword, sizeof(t.achPassword));
    bool bRight = login.GetAccountHash(account, salt, hash) && CSimLogin::HashPassword(salt, password, given) &&
                  given.size() == hash.size() &&
                  std::equal(given.begin(), given.end(), hash.begin(), [](char a, char b) {
                      return tolower(static_cast<unsigned char>(a)) == tolower(static_cast<unsigned char>(b));
                  });
    SecureZeroMemory(&given[0], given.size());
    return bRight ? 0 : 1;
}
}

void CSimMedia::OnVrsCommand(const std::string& func, const void* pRecord, u32 dwLen)
{
    CSimEventThread& events = CSimCore::Instance().Events();
    Json::Value vrs;
    {
        CSimLock::Scope scope(m_lock);
        if (m_world.isObject() && m_world["vrs"].isObject())
            vrs = m_world["vrs"];
    }
    const std::string timeout = vrs.get("timeout", "").asString();
    if (func == "ZqvMt_CFGSetVRSCfgCmd")
    {
        TVrsSvrCfg t = {};
        if (pRecord && dwLen == sizeof(t))
            memcpy(&t, pRecord, sizeof(t));
        static const TVrsSvrCfg kZero = {};
        bool bOff = memcmp(&t, &kZero, sizeof(t)) == 0;
        bool bWasOn;
        {
            CSimLock::Scope scope(m_lock);
            bWasOn = m_bVrsOn;
            m_bVrsOn = !bOff;
        }
        if (bOff)
        {
            CSimLiveStream::Instance().Stop();
            if (bWasOn)
                events.Queue(EV_ZQVMT_VOD_LOGOUT_NTF, nullptr, 0, nullptr, 0);
            return;
        }
        int check = CheckVrsLogin(t);
        SecureZeroMemory(t.achPassword, sizeof(t.achPassword));
        if (check < 0)
            return;
        // What the SDK reads back: the world's server address.
        TVrsSvrCfg server = {};
        SimPut(server.achAddr, sizeof(server.achAddr), vrs.get("address", "").asString());
        server.dwPort = vrs.get("port", 0).asUInt();
        SetRecord("vrsServer", &server, sizeof(server));
        CSimVrsWeb::Instance().Configure(vrs);
        CSimVrsWeb::Instance().Serve(vrs.get("address", "").asString(), static_cast<u16>(server.dwPort));
        u32 dwErr = check ? static_cast<u32>(check) : vrs.get("loginError", 0).asUInt();
        events.Queue(EV_ZQVMT_VOD_LOGIN_NTF, &dwErr, 4, nullptr, 0);
        if (dwErr)
            return;
        const bool bAll = !vrs.isMember("rights");
        const Json::Value rights = vrs.get("rights", Json::Value());
        bool bLive = bAll || HasRight(rights, "live");
        bool bVod = bAll || HasRight(rights, "vod");
        CSimLogin::Instance().GetVrsRights(SimText(t.achAccount, sizeof(t.achAccount)), bLive, bVod);
        u32 dwAuth = bLive && bVod ? 6 : bLive ? 2 : bVod ? 4 : 0;
        events.Queue(EV_ZQVMT_VOD_AUTH_NTF, &dwAuth, 4, nullptr, 0);
        std::string token = vrs.get("token", "").asString();
        char sz[ZQVMT_SSO_TOKEN_LEN] = {};
        SimPut(sz, sizeof(sz), token);
        events.Queue(EV_ZQVMT_VOD_SSO_TOKEN_NTF, sz, sizeof(sz), nullptr, 0);
    }
    else if (func == "ZqvMt_VodVrsGetRoomListInfoCmd")
    {
        if (timeout == "live")
        {
            u8 by = 2;
            events.Queue(EV_ZQVMT_VOD_REQ_TIMEOUT_NTF, &by, 1, nullptr, 0);
            return;
        }
        const Json::Value& rooms = vrs["liveRooms"];
        Json::ArrayIndex i = 0, n = rooms.isArray() ? rooms.size() : 0;
        // A room's id is its place in the world's list; it shows the broadcast's number, else its name.
        std::map<u32, std::pair<std::string, std::string>> served;
        for (Json::ArrayIndex k = 0; k < n; ++k)
        {
            const std::string name = rooms[k].get("name", "").asString();
            if (!name.empty())
                served[k + 1] = std::make_pair(rooms[k].get("number", name).asString(), name);
        }
        const u16 wPort = served.empty() ? 0 : CSimLiveStream::Instance().Serve(served);
        u32 dwErr = 0;
        TLiveRoomBatch* b = new TLiveRoomBatch();
        while (i < n)
        {
            memset(b, 0, sizeof(*b));
            for (; i < n && b->dwCount < ZQVMT_LIVE_BATCH; ++i)
            {
                TLiveRoomInfo& r = b->at[b->dwCount++];
                const std::string name = rooms[i].get("name", "").asString();
                SimPut(r.achName, sizeof(r.achName), name);
                if (name.empty())
                    continue;
                r.nState = 1;
                r.nRoomNo = rooms[i].get("room", static_cast<int>(i + 1)).asInt();
                SimPut(r.achPath, sizeof(r.achPath),
                       rooms[i].get("path", CSimVrsWeb::DefaultPath(true, r.nRoomNo)).asString());
                if (!wPort)
                    continue;
                r.dwRoomId = i + 1;
                r.dwStreamIp = 0x0100007Fu;   // 127.0.0.1 in network byte order
                r.dwStreamPort = wPort;
                SimPut(r.achE164, sizeof(r.achE164), served[i + 1].first);
            }
            events.Queue(EV_ZQVMT_VOD_ROOM_LIST_NTF, &dwErr, 4, b, sizeof(*b));
        }
        delete b;
        events.Queue(EV_ZQVMT_VOD_ROOM_LIST_FIN_NTF, &dwErr, 4, nullptr, 0);
    }
    else if (func == "ZqvMt_VodVrsGetPrgsInfoCmd")
    {
        if (timeout == "vod")
        {
            u8 by = 4;
            events.Queue(EV_ZQVMT_VOD_REQ_TIMEOUT_NTF, &by, 1, nullptr, 0);
            return;
        }
        const Json::Value& rooms = vrs["vodRooms"];
        TVodRoomBatch* rb = new TVodRoomBatch();
        for (Json::ArrayIndex i = 0, n = rooms.isArray() ? rooms.size() : 0; i < n;)
        {
            memset(rb, 0, sizeof(*rb));
            for (; i < n && rb->dwCount < ZQVMT_VOD_ROOM_BATCH; ++i)
            {
                TVodRoomInfo& r = rb->at[rb->dwCount++];
                const Json::Value& w = rooms[i];
                const std::string name = w.get("name", "").asString();
                if (name.empty())
                    continue;
                SimPut(r.achName, sizeof(r.achName), name);
                SimPut(r.achDescription, sizeof(r.achDescription), w.get("description", "").asString());
                SimPut(r.achSecondText, sizeof(r.achSecondText), w.get("second", "").asString());
                r.qwStartTime = w.get("start", 0).asUInt64();
                r.dwDuration = w.get("duration", 0).asUInt();
                r.nVodNo = w.get("vod", static_cast<int>(i + 1)).asInt();
                SimPut(r.achPath, sizeof(r.achPath), w.get("path", CSimVrsWeb::DefaultPath(false, r.nVodNo)).asString());
            }
            events.Queue(EV_ZQVMT_VOD_PLAY_LIST_NTF, rb, sizeof(*rb), nullptr, 0);
        }
        delete rb;
        const Json::Value& programs = vrs["programs"];
        TVodProgramBatch* pb = new TVodProgramBatch();
        for (Json::ArrayIndex i = 0, n = programs.isArray() ? programs.size() : 0; i < n;)
        {
            memset(pb, 0, sizeof(*pb));
            for (; i < n && pb->dwCount < ZQVMT_VOD_PRG_BATCH; ++i)
            {
                TVodProgramInfo& p = pb->at[pb->dwCount++];
                p.nVodNo = programs[i].get("vod", programs[i].get("id", 0)).asInt();
                SimPut(p.achLabel, sizeof(p.achLabel), programs[i].get("name", "").asString());
            }
            events.Queue(EV_ZQVMT_VOD_PLAY_DETAIL_NTF, pb, sizeof(*pb), nullptr, 0);
        }
        delete pb;
        events.Queue(EV_ZQVMT_VOD_PLAY_LIST_FIN_NTF, nullptr, 0, nullptr, 0);
    }
}
