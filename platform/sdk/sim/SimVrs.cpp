// The simulated recording server (the world's "vrs"): a configuration logs
// in (2130 with "loginError", then 2131 with the rights' authorisation and
// 2239 the token), an all-zero one logs out (2132); the live rooms come in
// batches of 50 (2138, 2139), the VOD rooms and programmes in batches of 10
// and 20 (2135, 2136, 2137); "timeout": "live" or "vod" answers 2228 instead.
//   "vrs": {"address": "recsrv", "port": 8080, "loginError": 0,
//           "rights": ["live", "vod"], "token": "...", "timeout": "",
//           "liveRooms": [{"name": "..."}], "vodRooms": [{"name"}],
//           "programs": [{"id": 1, "name": "..."}]}
#include "SimMedia.h"

#include <cstring>
#include "SimCore.h"
#include "SimText.h"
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
        SecureZeroMemory(t.achPassword, sizeof(t.achPassword));
        if (bOff)
        {
            if (bWasOn)
                events.Queue(EV_ZQVMT_VOD_LOGOUT_NTF, nullptr, 0, nullptr, 0);
            return;
        }
        // What the SDK reads back: the world's server address.
        TVrsSvrCfg server = {};
        SimPut(server.achAddr, sizeof(server.achAddr), vrs.get("address", "").asString());
        server.dwPort = vrs.get("port", 0).asUInt();
        SetRecord("vrsServer", &server, sizeof(server));
        u32 dwErr = vrs.get("loginError", 0).asUInt();
        events.Queue(EV_ZQVMT_VOD_LOGIN_NTF, &dwErr, 4, nullptr, 0);
        if (dwErr)
            return;
        const Json::Value& rights = vrs["rights"];
        u32 dwAuth = HasRight(rights, "live") && HasRight(rights, "vod") ? 6 : HasRight(rights, "live") ? 2
                   : HasRight(rights, "vod") ? 4 : 0;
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
        u32 dwErr = 0;
        TLiveRoomBatch* b = new TLiveRoomBatch();
        Json::ArrayIndex i = 0, n = rooms.isArray() ? rooms.size() : 0;
        while (i < n)
        {
            memset(b, 0, sizeof(*b));
            for (; i < n && b->dwCount < ZQVMT_LIVE_BATCH; ++i)
                SimPut(b->at[b->dwCount++].achName, sizeof(b->at[0].achName), rooms[i].get("name", "").asString());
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
                SimPut(rb->at[rb->dwCount++].achName, sizeof(rb->at[0].achName), rooms[i].get("name", "").asString());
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
                p.dwId = programs[i].get("id", 0).asUInt();
                SimPut(p.achName, sizeof(p.achName), programs[i].get("name", "").asString());
            }
            events.Queue(EV_ZQVMT_VOD_PLAY_DETAIL_NTF, pb, sizeof(*pb), nullptr, 0);
        }
        delete pb;
        events.Queue(EV_ZQVMT_VOD_PLAY_LIST_FIN_NTF, nullptr, 0, nullptr, 0);
    }
}
