/*
 * Answers HTTP requests for the rooms of the world's "vrs" section. Configure turns that section
 * into m_rooms, keyed by description path, and Serve starts the server, which hands each
 * connection to Handle. Handle sends stream targets to Stream and other paths to Describe, whose
 * JSON carries the very stream paths that Stream later takes apart. Control changes rooms or
 * arranges failures while the service runs, and Status reports the counters. Connections run on
 * threads of their own, so rooms, token and counters are used under m_lock, which Stream releases
 * while it sends or sleeps.
 */
#include <winsock2.h>
#include "SimVrsWeb.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include "SimChatNet.h"
#include "SimHttp.h"
#include "SimVideo.h"
#include "ZqvSimVrs.h"

namespace
{
// One frame lasts 1000 / 25 = 40 ms; Stream uses the rate both to number the frames and to pace
// them.
const int kVrsFramesPerSecond = 25;
const char kHlsPrefix[] = "/vrs/hls/";

// A code outside the list still gets a usable line, 500 becoming "500 Failure", so Control may ask
// for any number.
std::string VrsStatusLine(int nCode)
{
    switch (nCode)
    {
    case 200: return "200 OK";
    case 302: return "302 Found";
    case 403: return "403 Forbidden";
    case 404: return "404 Not Found";
    case 509: return "509 Bandwidth Limit Exceeded";
    default: return std::to_string(nCode) + " Failure";
    }
}

// The header's value in the request, without its name; empty when absent.
std::string VrsHeader(const std::string& request, const char* pszName)
{
    // The leading line break and the colon tie the match to a whole header name at the start of a
    // line; case must agree.
    const std::string name = std::string("\r\n") + pszName + ":";
    size_t n = request.find(name);
    if (n == std::string::npos)
        return std::string();
    n += name.size();
    const size_t nEnd = request.find("\r\n", n);
    std::string value = request.substr(n, nEnd == std::string::npos ? std::string::npos : nEnd - n);
    while (!value.empty() && value[0] == ' ')
        value.erase(0, 1);
    return value;
}
}  // namespace

CSimVrsWeb& CSimVrsWeb::Instance()
{
    static CSimVrsWeb s_web;
    return s_web;
}

// The room list events and Configure both use this, so a room without a "path" is announced under
// the key it is stored by: live room 12 gives "/vrs/live/12.json".
std::string CSimVrsWeb::DefaultPath(bool bLive, int nNo)
{
    return std::string(bLive ? "/vrs/live/" : "/vrs/vod/") + std::to_string(nNo) + ".json";
}

// The new map is built beside the old one, so that a room whose path was known can take over its
// start tick and open count. The rest is set afresh from the world, which also undoes an earlier
// "end" or "hlsIndex" change.
void CSimVrsWeb::Configure(const Json::Value& vrs)
{
    CSimLock::Scope scope(m_lock);
    m_world = vrs;
    m_token = vrs.get("token", "").asString();
    std::map<std::string, TRoom> next;
    for (int nKind = 0; nKind < 2; ++nKind)
    {
        const bool bLive = nKind == 0;
        const Json::Value& rooms = vrs[bLive ? "liveRooms" : "vodRooms"];
        for (Json::ArrayIndex i = 0; rooms.isArray() && i < rooms.size(); ++i)
        {
            const Json::Value& w = rooms[i];
            // A nameless entry is skipped but keeps its place: the third entry still defaults to
            // number 3, as in the room list events.
            if (!w.isObject() || w.get("name", "").asString().empty())
                continue;
            TRoom r;
            r.bLive = bLive;
            r.nNo = w.get(bLive ? "room" : "vod", static_cast<int>(i + 1)).asInt();
            r.nTotalTime = w.get("totalTime", 0).asInt();
            const Json::Value& sources = w["sources"];
            for (Json::ArrayIndex k = 0; sources.isArray() && k < sources.size() && k < 2; ++k)
                r.sources.push_back({sources[k].get("name", "").asString(), sources[k].get("number", "").asString()});
            // Without a source list the room is its own single source, so sources[0] exists in
            // every room; Control relies on that.
            if (r.sources.empty())
                r.sources.push_back({w.get("name", "").asString(), w.get("number", w.get("name", "")).asString()});
            r.nSources = static_cast<int>(r.sources.size());
            const Json::Value& res = w["resolutions"];
            for (Json::ArrayIndex k = 0; res.isArray() && k < res.size(); ++k)
                r.resolutions.push_back(res[k].asString());
            if (r.resolutions.empty())
                r.resolutions = {"1280_720", "704_576", "352_288"};
            r.nViewerLimit = w.get("viewerLimit", -1).asInt();
            const std::string path = w.get("path", DefaultPath(bLive, r.nNo)).asString();
            auto was = m_rooms.find(path);
            // Keeping the start tick lets a live room's frame numbers run on, and keeping nOpen
            // lets streams already running be counted down correctly.
            r.dwStart = was != m_rooms.end() ? was->second.dwStart : GetTickCount();
            r.nOpen = was != m_rooms.end() ? was->second.nOpen : 0;
            next[path] = r;
        }
    }
    m_rooms.swap(next);
}

// Once the server runs, further calls return true and leave its address and port as they are.
bool CSimVrsWeb::Serve(const std::string& address, u16 wPort)
{
    if (m_server.IsServing())
        return true;
    // Streams are long answers: every connection has a thread of its own.
    return m_server.Start(inet_addr(address.c_str()), wPort, 16, true,
                          [this](SOCKET c) { Handle(static_cast<unsigned long long>(c)); });
}

void CSimVrsWeb::Handle(unsigned long long socketValue)
{
    SOCKET c = static_cast<SOCKET>(socketValue);
    const std::string request = SimHttpReadRequest(c);
    const std::string line = request.substr(0, request.find("\r\n"));
    // The search starts behind "GET ", so in "GET /vrs/live/12.json HTTP/1.1" it finds the space
    // at 21 and the target is the 17 characters from 4.
    const size_t nSpace = line.find(' ', 4);
    if (line.compare(0, 4, "GET ") != 0 || nSpace == std::string::npos)
        SimHttpSend(c, SimHttpReply("400 Bad Request", "text/plain", "bad request\n"));
    else
    {
        const std::string target = line.substr(4, nSpace - 4);
        if (target.compare(0, sizeof(kHlsPrefix) - 1, kHlsPrefix) == 0)
            Stream(socketValue, target, request);
        else
        {
            const std::string answer = Describe(target.substr(0, target.find('?')), request);
            if (!answer.empty())
                SimHttpSend(c, answer);
        }
    }
}

// The caller must hold m_lock, as m_token is read here. The whole Cookie header must equal the
// expected pair, and an empty token admits nobody.
bool CSimVrsWeb::CookieIsToken(const std::string& request)
{
    const std::string cookie = VrsHeader(request, "Cookie");
    return !m_token.empty() && cookie == "SSO_COOKIE_KEY=" + m_token;
}

// The order of the checks decides which answer wins: cookie, arranged failure, redirect, unknown
// or ended room, broken JSON, viewer limit. Each arranged answer uses up one of its count. The
// path is noted first, so Status lists refused requests too.
std::string CSimVrsWeb::Describe(const std::string& path, const std::string& request)
{
    CSimLock::Scope scope(m_lock);
    m_paths.push_back(path);
    if (m_paths.size() > 200)
        m_paths.erase(m_paths.begin());
    if (!CookieIsToken(request))
    {
        ++m_dwRefused;
        return SimHttpReply("403 Forbidden", "text/plain", "no single sign-on\n");
    }
    ++m_dwDescriptions;
    if (m_nFailTimes > 0)
    {
        --m_nFailTimes;
        // Code 0 gives an empty reply, for which Handle sends nothing at all.
        return m_nFailCode ? SimHttpReply(VrsStatusLine(m_nFailCode).c_str(), "text/plain", "failure\n") : std::string();
    }
    if (m_nRedirectTimes > 0)
    {
        --m_nRedirectTimes;
        return SimHttpReply("302 Found", "text/plain", std::string(), m_redirect);
    }
    auto it = m_rooms.find(path);
    if (it == m_rooms.end() || it->second.bEnded)
        return SimHttpReply("404 Not Found", "text/plain", "no such room\n");
    // This stands after the room lookup, so a 404 uses up no broken answer. The JSON sent breaks
    // off in the middle.
    if (m_nBrokenTimes > 0)
    {
        --m_nBrokenTimes;
        return SimHttpReply("200 OK", "application/json", "{\"type\": 1, \"streamNum\": ");
    }
    TRoom& r = it->second;
    // The limit is judged when the description is asked for: with limit 2 and two streams open the
    // next request gets 509. A limit of 0 refuses everyone, a negative one nobody.
    if (r.nViewerLimit >= 0 && r.nOpen >= r.nViewerLimit)
        return SimHttpReply(VrsStatusLine(509).c_str(), "text/plain", "too many viewers\n");
    Json::Value d;
    d["type"] = r.bLive ? 1 : 0;
    d["totalTime"] = r.nTotalTime;
    d["streamNum"] = r.nSources;
    for (const std::string& res : r.resolutions)
        d["resolutionList"].append(res);
    // One proList entry per source, each with its indexList in the order of resolutionList. Live
    // room 12, source 0 at 1280_720 becomes "/vrs/hls/L12/0/1280_720.m3u8".
    for (int nSource = 0; nSource < r.nSources; ++nSource)
    {
        Json::Value pro;
        for (size_t q = 0; q < r.resolutions.size(); ++q)
        {
            Json::Value index;
            index["hlsIndex"] = !r.hlsOverride.empty()
                                    ? r.hlsOverride
                                    : kHlsPrefix + Key(r) + "/" + std::to_string(nSource) + "/" + r.resolutions[q] +
                                          ".m3u8";
            pro["indexList"].append(index);
        }
        d["proList"].append(pro);
    }
    Json::StreamWriterBuilder b;
    b["indentation"] = "";
    return SimHttpReply("200 OK", "application/json", Json::writeString(b, d));
}

void CSimVrsWeb::Stream(unsigned long long socketValue, const std::string& target, const std::string& request)
{
    SOCKET c = static_cast<SOCKET>(socketValue);
    // /vrs/hls/<key>/<source>/<resolution>.m3u8[?start=<ms>]
    const size_t nQuery = target.find('?');
    // For "/vrs/hls/V31/0/1280_720.m3u8?start=5000" this leaves "V31/0/1280_720.m3u8"; the lines
    // below get 5000 ms, key "V31" and source 0 from the target. The resolution is not looked at.
    const std::string path = target.substr(sizeof(kHlsPrefix) - 1, nQuery == std::string::npos ? std::string::npos
                                                                                               : nQuery - sizeof(kHlsPrefix) + 1);
    int nStartMs = 0;
    if (nQuery != std::string::npos && target.compare(nQuery + 1, 6, "start=") == 0)
        nStartMs = atoi(target.c_str() + nQuery + 7);
    const size_t nSlash = path.find('/');
    const std::string key = path.substr(0, nSlash);
    const int nSource = nSlash == std::string::npos ? -1 : atoi(path.c_str() + nSlash + 1);
    std::string roomPath;
    TRoom room;
    {
        CSimLock::Scope scope(m_lock);
        // Rooms are stored by description path, so the key needs a scan. The room is copied, which
        // lets the frame loop read it without the lock.
        for (auto& it : m_rooms)
            if (Key(it.second) == key)
                roomPath = it.first, room = it.second;
        // A wrong cookie is counted as refused but answered with the same 404 as an unknown
        // stream.
        if (!CookieIsToken(request))
        {
            ++m_dwRefused;
            roomPath.clear();
        }
        // The range check keeps the index into room.sources below valid.
        if (!roomPath.empty() && (room.bEnded || nSource < 0 || nSource >= static_cast<int>(room.sources.size())))
            roomPath.clear();
        // Counted under the same lock as the lookup; the end of this method takes it back.
        if (!roomPath.empty())
            ++m_rooms[roomPath].nOpen, ++m_dwStreams;
    }
    if (roomPath.empty())
    {
        SimHttpSend(c, SimHttpReply("404 Not Found", "text/plain", "no such stream\n"));
        return;
    }
    const TSource source = room.sources[static_cast<size_t>(nSource)];
    const COLORREF colour = CSimVideo::ColourOf(source.number);
    bool bOk = SimHttpSend(c, "HTTP/1.1 200 OK\r\nContent-Type: application/x-velmora-frames\r\nConnection: close\r\n\r\n");
    // A programme runs from the asked position to its end; a live room's frames count from its start.
    const DWORD dwOpened = GetTickCount();
    const int nEndMs = room.bLive ? -1 : room.nTotalTime * 1000;
    for (u32 dwFrame = 0; bOk; ++dwFrame)
    {
        // Live time comes from the clock, so all viewers of a room see about the same frame.
        // Programme time comes from the frame count: start 5000 and dwFrame 3 give 5120 ms, sent
        // as frame 5120 * 25 / 1000 = 128.
        const int nMs = room.bLive ? static_cast<int>(GetTickCount() - room.dwStart)
                                   : nStartMs + static_cast<int>(dwFrame * 1000 / kVrsFramesPerSecond);
        // A start at or beyond the end yields the header and no frames; a live room's -1 never
        // stops here.
        if (nEndMs >= 0 && nMs >= nEndMs)
            break;
        char line[200];
        snprintf(line, sizeof(line), "F %u %d %02X%02X%02X %s\n", static_cast<unsigned>(nMs * kVrsFramesPerSecond / 1000),
                 nMs, GetRValue(colour), GetGValue(colour), GetBValue(colour), source.name.c_str());
        bOk = SimHttpSend(c, line);
        // Frames leave at their rate from the opening, however long each send took.
        const DWORD dwDue = dwOpened + (dwFrame + 1) * 1000 / kVrsFramesPerSecond;
        const DWORD dwNow = GetTickCount();
        // The signed difference is negative when the frame is late, so nothing is slept and the
        // stream catches up; it also holds when GetTickCount wraps.
        if (static_cast<int>(dwDue - dwNow) > 0)
            Sleep(dwDue - dwNow);
        // Looking the room up again after each frame ends the stream soon after Control ends the
        // room or Configure drops it.
        CSimLock::Scope scope(m_lock);
        auto it = m_rooms.find(roomPath);
        bOk = bOk && it != m_rooms.end() && !it->second.bEnded;
    }
    CSimLock::Scope scope(m_lock);
    auto it = m_rooms.find(roomPath);
    // The room may be gone, or a reset may have set its count back to 0, hence both checks.
    if (it != m_rooms.end() && it->second.nOpen > 0)
        --it->second.nOpen;
}

// Applies one kind of change per call, the first found of reset, fail, broken and redirect;
// otherwise "path" names the room to change. False means no object or no such room.
bool CSimVrsWeb::Control(const Json::Value& change)
{
    if (!change.isObject())
        return false;
    if (change.get("reset", false).asBool())
    {
        Json::Value world;
        {
            CSimLock::Scope scope(m_lock);
            world = m_world;
            // With the old rooms gone, Configure has nothing to carry over and every room starts
            // anew. It takes m_lock itself, so it is called after this scope.
            m_rooms.clear();
            m_nFailTimes = m_nBrokenTimes = m_nRedirectTimes = 0;
        }
        Configure(world);
        return true;
    }
    CSimLock::Scope scope(m_lock);
    if (change.isMember("fail"))
    {
        m_nFailCode = change["fail"].asInt();
        m_nFailTimes = change.get("times", 1).asInt();
        return true;
    }
    if (change.isMember("broken"))
    {
        m_nBrokenTimes = change["broken"].asInt();
        return true;
    }
    if (change.isMember("redirect"))
    {
        m_redirect = change["redirect"].asString();
        m_nRedirectTimes = change.get("times", 1).asInt();
        return true;
    }
    auto it = m_rooms.find(change.get("path", "").asString());
    if (it == m_rooms.end())
        return false;
    TRoom& r = it->second;
    if (change.get("end", false).asBool())
        r.bEnded = true;
    if (change.isMember("viewerLimit"))
        r.nViewerLimit = change["viewerLimit"].asInt();
    if (change.isMember("hlsIndex"))
        r.hlsOverride = change["hlsIndex"].asString();
    if (change.isMember("sources"))
    {
        const int n = change["sources"].asInt();
        // A missing second source is made from the first: "A" with number 7001 gives "A 2" with
        // 70012. Going back to 1 only hides it, and a number outside the range leaves nSources
        // unchanged.
        while (static_cast<int>(r.sources.size()) < n && n <= 2)
            r.sources.push_back({r.sources[0].name + " 2", r.sources[0].number + "2"});
        r.nSources = n >= 1 && n <= static_cast<int>(r.sources.size()) ? n : r.nSources;
    }
    return true;
}

std::string CSimVrsWeb::Status()
{
    CSimLock::Scope scope(m_lock);
    Json::Value s;
    s["port"] = m_server.Port();
    s["descriptions"] = m_dwDescriptions;
    s["refused"] = m_dwRefused;
    s["streams"] = m_dwStreams;
    int nOpen = 0;
    for (const auto& it : m_rooms)
        nOpen += it.second.nOpen;
    s["open"] = nOpen;
    // Set explicitly so that "paths" is an empty array, not null, before the first request.
    s["paths"] = Json::Value(Json::arrayValue);
    for (const std::string& p : m_paths)
        s["paths"].append(p);
    Json::StreamWriterBuilder b;
    b["indentation"] = "";
    return Json::writeString(b, s);
}

// Returns 1 when the change was applied, 0 for null, unreadable JSON or a change that Control
// turns down.
ZQVSIM_API int ZqvSimVrs_Control(const char* pszJson)
{
    Json::Value change;
    Json::CharReaderBuilder b;
    std::string errors;
    std::unique_ptr<Json::CharReader> reader(b.newCharReader());
    if (!pszJson || !reader->parse(pszJson, pszJson + strlen(pszJson), &change, &errors))
        return 0;
    return CSimVrsWeb::Instance().Control(change) ? 1 : 0;
}

// Returns the size needed with the terminator, whatever was copied, so a call without a buffer
// asks for it. A text of 100 bytes and dwLen 50 copies 49 bytes and a terminator and returns 101.
ZQVSIM_API uint32_t ZqvSimVrs_Status(char* pszBuf, uint32_t dwLen)
{
    const std::string s = CSimVrsWeb::Instance().Status();
    if (pszBuf && dwLen)
    {
        const size_t n = s.size() < dwLen - 1 ? s.size() : dwLen - 1;
        memcpy(pszBuf, s.data(), n);
        pszBuf[n] = '\0';
    }
    return static_cast<uint32_t>(s.size() + 1);
}
