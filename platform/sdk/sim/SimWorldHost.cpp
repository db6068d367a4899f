/*
 * Turns the loaded world's JSON into running simulated servers. Both exported functions read the
 * current world root into one plain record and reduce it to a bit mask, so what is declared and
 * what is serving can be compared bit by bit. Nothing is cached between calls: the root is read
 * again each time. winsock2.h stands before windows.h because windows.h would otherwise bring in
 * the older, conflicting socket header.
 */
#include <winsock2.h>
#include <windows.h>
#include <string>
#include "SimChatNet.h"
#include "SimConf.h"
#include "SimCore.h"
#include "SimMeetingSite.h"
#include "SimVrsWeb.h"
#include "ZqvSimWorld.h"

namespace
{
struct TWorldServers
{
    u16 wRouter = 0;
    u16 wConference = 0;
    std::string vrsAddress;
    u16 wVrs = 0;
    u32 dwMeetingIp = 0;
    u16 wMeeting = 0;
    Json::Value vrs;
};

TWorldServers Declared(const Json::Value& root)
{
    TWorldServers t;
    // JsonCpp allows lookup by name on objects or null only, so another kind of root leaves before
    // the first lookup with every field zero.
    if (!root.isObject())
        return t;
    if (root["im"].isObject())
        t.wRouter = static_cast<u16>(root["im"].get("router", 0).asUInt());
    if (root["conference"].isObject())
        t.wConference = static_cast<u16>(root["conference"].get("server", 0).asUInt());
    if (root["vrs"].isObject())
    {
        t.vrs = root["vrs"];
        t.vrsAddress = t.vrs.get("address", "").asString();
        t.wVrs = static_cast<u16>(t.vrs.get("port", 0).asUInt());
    }
    const Json::Value& login = root["login"];
    if (login.isObject() && login["servers"].isObject() && login["servers"]["meeting"].isObject())
    {
        const Json::Value& m = login["servers"]["meeting"];
        const unsigned long ip = inet_addr(m.get("ip", "").asString().c_str());
        // inet_addr answers INADDR_NONE for text it cannot parse; turned into 0, it makes Bits
        // leave the meeting server undeclared.
        t.dwMeetingIp = ip == INADDR_NONE ? 0 : static_cast<u32>(ip);
        t.wMeeting = static_cast<u16>(m.get("port", 0).asUInt());
    }
    return t;
}

u32 Bits(const TWorldServers& t)
{
    return (t.wRouter ? ZQVSIM_WORLD_ROUTER : 0) | (t.wConference ? ZQVSIM_WORLD_CONFERENCE : 0) |
           (t.wVrs && !t.vrsAddress.empty() ? ZQVSIM_WORLD_RECORDING : 0) |
           (t.dwMeetingIp && t.wMeeting ? ZQVSIM_WORLD_MEETING : 0);
}
}  // namespace

ZQVSIM_API uint32_t ZqvSimWorld_Declared()
{
    return Bits(Declared(CSimCore::Instance().WorldRoot()));
}

ZQVSIM_API uint32_t ZqvSimWorld_Serve()
{
    const TWorldServers t = Declared(CSimCore::Instance().WorldRoot());
    const u32 dwDeclared = Bits(t);
    u32 dwServing = 0;
    // The bit is set only if Start answers with exactly the declared port, so a start that fails
    // or lands elsewhere is not reported.
    if ((dwDeclared & ZQVSIM_WORLD_ROUTER) && CSimChatRouter::Instance().Start(t.wRouter) == t.wRouter)
        dwServing |= ZQVSIM_WORLD_ROUTER;
    if ((dwDeclared & ZQVSIM_WORLD_CONFERENCE) &&
        CSimConfServer::Instance().Start(t.wConference, CSimConf::Instance().Settings()) == t.wConference)
        dwServing |= ZQVSIM_WORLD_CONFERENCE;
    if (dwDeclared & ZQVSIM_WORLD_RECORDING)
    {
        CSimVrsWeb::Instance().Configure(t.vrs);
        if (CSimVrsWeb::Instance().Serve(t.vrsAddress, t.wVrs))
            dwServing |= ZQVSIM_WORLD_RECORDING;
    }
    if ((dwDeclared & ZQVSIM_WORLD_MEETING) && CSimMeetingSite::Instance().Serve(t.dwMeetingIp, t.wMeeting))
        dwServing |= ZQVSIM_WORLD_MEETING;
    return dwServing;
}
