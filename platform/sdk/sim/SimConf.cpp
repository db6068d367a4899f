/*
 * Keeps this process's one link to the loopback conference server and turns what arrives on it
 * into queued events and local copies of the call state, members and lists. Registration or the
 * data conference opens the link; a reader thread then takes frames until it ends, while commands
 * and content go out on their callers' threads. m_lock guards the link's state and the copies,
 * m_sendLock keeps outgoing frames whole and m_openLock puts opening and closing in turn.
 * m_openLock is taken before the other two, and m_lock is released before m_sendLock is taken. The
 * exported functions at the end pass C arguments on to CSimConf and CSimConfServer.
 */
#include "SimConf.h"

#include <process.h>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include "SimChatNet.h"
#include "SimConfig.h"
#include "SimContent.h"
#include "SimCore.h"
#include "SimDcs.h"
#include "SimText.h"
#include "ZqvMtCfgTypes.h"
#include "ZqvMtConf.h"

void SimConfLog(const char* pszFormat, ...)
{
    char sz[512] = "[simconf] ";
    va_list args;
    va_start(args, pszFormat);
    // The prefix takes 10 bytes and vsnprintf at most 499 characters and a terminator, so the
    // longest text ends at 509. The newline and the new terminator then still fit in the 512
    // bytes; a longer prefix needs both numbers changed.
    vsnprintf(sz + 10, sizeof(sz) - 12, pszFormat, args);
    va_end(args);
    strcat(sz, "\n");
    OutputDebugStringA(sz);
}

bool SimConfSendFrame(SOCKET s, u32 dwType, const void* p, u32 n)
{
    // A terminal the server keeps without a process has no link to write to.
    if (s == INVALID_SOCKET)
        return false;
    // The same two limits hold on the receiving side, so a frame that passes here is not refused
    // there for its length.
    return SimSendFrame(s, dwType, p, n, dwType == SIMCONF_FRAME_CONTENT ? SIMCONF_CONTENT_MAX : SIMCONF_FRAME_MAX);
}

namespace
{
// Only content frames may be larger than a frame of the road.
bool ConfFrameFits(u32 dwType, const std::vector<u8>& payload, u32& dwBad)
{
    // The length compared is the payload plus 4 bytes, so the largest ordinary payload is
    // SIMCONF_FRAME_MAX - 4. The sum is also what the caller logs.
    if (dwType == SIMCONF_FRAME_CONTENT || payload.size() + 4 <= SIMCONF_FRAME_MAX)
        return true;
    dwBad = static_cast<u32>(payload.size() + 4);
    return false;
}
}

bool SimConfReadFrame(CSimFrameReader& reader, SOCKET s, u32& dwType, std::vector<u8>& payload)
{
    u32 dwBad = 0;
    // The reader gets the content limit for each frame, because the type is known only once the
    // frame is read; ConfFrameFits then applies the smaller limit to the other types.
    if (reader.Read(s, dwType, payload, SIMCONF_CONTENT_MAX, dwBad) && ConfFrameFits(dwType, payload, dwBad))
        return true;
    // dwBad stays 0 when the link simply ended, so an ordinary close logs nothing.
    if (dwBad)
        SimConfLog("bad frame length %u, closing", dwBad);
    return false;
}

bool SimConfTakeFrame(CSimFrameReader& reader, u32& dwType, std::vector<u8>& payload, bool& bBad)
{
    u32 dwBad = 0;
    // False alone means that no whole frame is held yet and more must be received. The caller has
    // to look at bBad to tell that from a frame that ends the link.
    bBad = false;
    if (reader.Take(dwType, payload, SIMCONF_CONTENT_MAX, dwBad) && ConfFrameFits(dwType, payload, dwBad))
        return true;
    if (dwBad)
    {
        SimConfLog("bad frame length %u, closing", dwBad);
        bBad = true;
    }
    return false;
}

TSimConfSettings TSimConfSettings::FromWorld(const Json::Value& root)
{
    // Starts from the member initialisers, which stand when the world has no conference section.
    // The defaults given to get() below repeat them for a section that lacks single keys, so a
    // changed default must be changed in both places.
    TSimConfSettings t;
    // jsoncpp does not allow a lookup by name in a value that is neither an object nor null, so
    // each level is checked before the next one is read.
    const Json::Value& c = root.isObject() ? root["conference"] : Json::Value::nullSingleton();
    if (c.isObject())
    {
        // Port 0 means that no server is configured: OpenForDcs and OnRegistration then make no
        // connection.
        t.wPort = static_cast<u16>(c.get("server", 0).asUInt());
        t.bHost = c.get("host", false).asBool();
        t.dwMcuId = c.get("mcuId", 1).asUInt();
        const Json::Value& n = c["numbers"];
        // The range is taken only as a pair: with one number or three, 7000 to 7999 stays.
        if (n.isArray() && n.size() == 2)
        {
            t.dwFirstNumber = static_cast<u32>(atoi(n[0].asString().c_str()));
            t.dwLastNumber = static_cast<u32>(atoi(n[1].asString().c_str()));
        }
        t.dwRingSeconds = c.get("ringSeconds", 30).asUInt();
        t.dwRequestSeconds = c.get("requestSeconds", 20).asUInt();
        t.dwMinuteSeconds = c.get("minuteSeconds", 60).asUInt();
        t.dwDuration = c.get("duration", 120).asUInt();
        const Json::Value& rooms = c["rooms"];
        for (Json::ArrayIndex i = 0; rooms.isArray() && i < rooms.size(); ++i)
            if (rooms[i].isObject())
                t.rooms.emplace_back(rooms[i].get("e164", "").asString(), rooms[i].get("name", "").asString());
        const Json::Value& terms = c["terminals"];
        if (terms.isObject())
            for (const std::string& key : terms.getMemberNames())
                t.rules[key] = terms[key].asString();
    }
    const Json::Value& people = root.isObject() && root["organisation"].isObject() ? root["organisation"]["people"]
                                                                                  : Json::Value::nullSingleton();
    for (Json::ArrayIndex i = 0; people.isArray() && i < people.size(); ++i)
    {
        const Json::Value& p = people[i];
        const std::string e164 = p.isObject() ? p.get("e164", "").asString() : std::string();
        if (e164.empty())
            continue;
        // One person can be entered under up to three keys with the same number: account "ann" and
        // jid "ann@x" with e164 "7001" give two entries, both "7001".
        for (const char* key : {"account", "kaid", "jid"})
            if (!p.get(key, "").asString().empty())
                t.accountNumbers[p.get(key, "").asString()] = e164;
    }
    const Json::Value& login = root.isObject() ? root["login"] : Json::Value::nullSingleton();
    const Json::Value& accounts = login.isObject() ? login["accounts"] : Json::Value::nullSingleton();
    // Runs after the people, so a login account of the same name replaces the number found there.
    for (Json::ArrayIndex i = 0; accounts.isArray() && i < accounts.size(); ++i)
        if (accounts[i].isObject() && !accounts[i].get("e164", "").asString().empty())
            t.accountNumbers[accounts[i].get("account", "").asString()] = accounts[i].get("e164", "").asString();
    if (login.isObject() && login["servers"].isObject() && login["servers"]["gk"].isObject())
        t.bRegAuthDeny = login["servers"]["gk"].get("regAuth", "").asString() == "deny";
    if (c.isObject())
        t.section = c;
    if (login.isObject() && login["accounts"].isArray())
        t.accounts = login["accounts"];
    if (root.isObject() && root["media"].isObject())
        t.media = root["media"];
    return t;
}

CSimConf& CSimConf::Instance()
{
    static CSimConf s_conf;
    return s_conf;
}

void CSimConf::SetWorld(const Json::Value& root)
{
    CSimLock::Scope scope(m_lock);
    m_world = root;
}

TSimConfSettings CSimConf::Settings()
{
    CSimLock::Scope scope(m_lock);
    // The world is parsed again at each call, so a change by SetWorld shows in the next
    // Settings(), while a copy already handed out keeps its old values.
    return TSimConfSettings::FromWorld(m_world);
}

void CSimConf::Reset()
{
    // Comes before m_lock is taken: Close waits for the reader thread, which needs that lock to
    // finish. It also lets the reader end before the copies are cleared, so that a late frame does
    // not fill them again.
    Close();
    CSimLock::Scope scope(m_lock);
    m_world = Json::Value();
    m_tCallState = TCallLinkState();
    m_members.clear();
    m_lists.clear();
    m_tCustomVmp = TCustomVmpParam();
    m_farEnd.clear();
    m_media = TMediaMirror();
}

void CSimConf::Raise(u32 dwEvent, const void* p1, u32 n1, const void* p2, u32 n2)
{
    CSimCore::Instance().Events().Queue(dwEvent, p1, n1, p2, n2);
}

void CSimConf::RaiseWord(u32 dwEvent, u32 dwValue)
{
    Raise(dwEvent, &dwValue, sizeof(dwValue));
}

bool CSimConf::Hello(SOCKET s, const std::string& number, const std::string& name)
{
    TSimConfHello hello = {};
    SimPut(hello.achNumber, sizeof(hello.achNumber), number);
    SimPut(hello.achName, sizeof(hello.achName), name);
    {
        CSimLock::Scope scope(m_lock);
        // Cleared before the hello is sent. An answer to an earlier hello then cannot satisfy
        // AwaitHello, and a quick answer to this one is not wiped.
        m_helloNumber.clear();
    }
    // m_lock is already released here, so a send that blocks does not hold up the reader or the
    // getters.
    CSimLock::Scope scope(m_sendLock);
    return SimConfSendFrame(s, SIMCONF_FRAME_HELLO, &hello, sizeof(hello));
}

bool CSimConf::AwaitHello(const std::string& number)
{
    // Far above a loaded machine's round trip; a server that never answers costs this once.
    const DWORD kAnswerMs = 20000;
    // Time is measured as an unsigned difference, which stays right when the tick count wraps:
    // from 0xFFFFFF00 to 0x00000100 is 512 ms.
    const DWORD dwStart = GetTickCount();
    for (;;)
    {
        {
            CSimLock::Scope scope(m_lock);
            if (m_s == INVALID_SOCKET)
                return false;
            // The state decides, not the event: the event may still be set from an earlier hello
            // or from the end of an earlier link, so each wake comes back to this test.
            if (m_helloNumber == number)
                return true;
        }
        const DWORD dwSpent = GetTickCount() - dwStart;
        if (dwSpent >= kAnswerMs)
            return false;
        // Waits without m_lock, which the reader needs to store the answer, and only for the time
        // left: after 5000 ms spent, 15000 more.
        WaitForSingleObject(m_hHello, kAnswerMs - dwSpent);
    }
}

bool CSimConf::Connect(u16 wPort, const std::string& number, const std::string& name)
{
    SimChatStartSockets();
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (s == INVALID_SOCKET)
        return false;
    sockaddr_in a = {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(wPort);
    SimNoDelay(s);
    // The hello goes out before the socket is published in m_s, so no other thread can put a frame
    // ahead of it. Its answer waits in the socket until the reader starts.
    if (connect(s, reinterpret_cast<sockaddr*>(&a), sizeof(a)) != 0 || (!number.empty() && !Hello(s, number, name)))
    {
        closesocket(s);
        return false;
    }
    {
        CSimLock::Scope scope(m_lock);
        // Set before the reader starts, because the reader compares its socket with m_s at its end
        // to tell a lost link from a replaced one.
        m_s = s;
        m_bClosing = false;
        m_number = number;
        m_bRegistered = !number.empty();
    }
    HANDLE h = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, &CSimConf::ThreadProc, reinterpret_cast<void*>(s), 0, nullptr));
    if (!h)
    {
        // Without a reader the link is of no use; Close takes the socket back out of m_s and
        // closes it.
        Close();
        return false;
    }
    CSimLock::Scope scope(m_lock);
    m_hThread = h;
    return true;
}

// Moves socket and thread handle out of the members under the lock, so a second caller finds
// nothing left to close, then waits without the lock because the reader takes it on its way out.
// Not to be called on the reader thread, which would wait for itself. The mirrored state is left
// as it is.
void CSimConf::Close(bool bGraceful)
{
    SOCKET s;
    HANDLE h;
    {
        CSimLock::Scope scope(m_lock);
        s = m_s;
        h = m_hThread;
        m_s = INVALID_SOCKET;
        m_hThread = nullptr;
        // Tells the reader that this end is wanted, so it raises no link-lost event.
        m_bClosing = true;
        m_bRegistered = false;
    }
    if (s != INVALID_SOCKET)
    {
        // SD_SEND lets the data already sent arrive, then shows the server the end; the reader
        // goes on until the server closes too. SD_BOTH instead ends a blocked receive at once.
        shutdown(s, bGraceful ? SD_SEND : SD_BOTH);
        // A server that does not close within 10 seconds is cut off, so that the reader can end.
        // With the wait below, a graceful close takes at most about 15 seconds in its waits.
        if (bGraceful && h && WaitForSingleObject(h, 10000) != WAIT_OBJECT_0)
            shutdown(s, SD_BOTH);
        closesocket(s);
    }
    if (h)
    {
        WaitForSingleObject(h, 5000);
        CloseHandle(h);
    }
}

bool CSimConf::OpenForDcs()
{
    // Held until the return, so a registration cannot open a second link between the test and the
    // connect.
    CSimLock::Scope open(m_openLock);
    {
        CSimLock::Scope scope(m_lock);
        if (m_s != INVALID_SOCKET)
            return true;
    }
    TSimConfSettings settings = Settings();
    if (!settings.wPort)
        return false;
    if (Connect(settings.wPort, "", ""))
        return true;
    // The demo world's way: the first platform that finds no server runs it.
    return settings.bHost && CSimConfServer::Instance().Start(settings.wPort, settings) &&
           Connect(settings.wPort, "", "");
}

void CSimConf::ReleaseForDcs()
{
    CSimLock::Scope open(m_openLock);
    bool bClose;
    {
        CSimLock::Scope scope(m_lock);
        // A registered link is left open here; OnRegistration closes it when the registration
        // goes. m_openLock stays held through Close, so no registration can take over the link
        // between this test and its end.
        bClose = m_s != INVALID_SOCKET && !m_bRegistered;
    }
    if (bClose)
        Close(true);
}

bool CSimConf::SendOnLink(u32 dwType, const void* p, u32 n)
{
    SOCKET s;
    {
        CSimLock::Scope scope(m_lock);
        s = m_s;
    }
    // The socket was copied under m_lock, which is no longer held, so a slow send does not stop
    // the reader from updating the copies.
    CSimLock::Scope scope(m_sendLock);
    return s != INVALID_SOCKET && SimConfSendFrame(s, dwType, p, n);
}

bool CSimConf::IsLinked()
{
    CSimLock::Scope scope(m_lock);
    // A link opened for the data conference alone does not count as linked.
    return m_s != INVALID_SOCKET && m_bRegistered;
}

unsigned __stdcall CSimConf::ThreadProc(void* p)
{
    Instance().Read(reinterpret_cast<SOCKET>(p));
    return 0;
}

// Runs on the reader thread for the life of one link. A frame is taken by its type and its size
// together, so a known type of the wrong size falls through to the last branch and ends the link.
void CSimConf::Read(SOCKET s)
{
    u32 dwType = 0;
    std::vector<u8> payload;
    CSimFrameReader reader;
    while (SimConfReadFrame(reader, s, dwType, payload))
    {
        // The data conference shares this link; its frames are told apart by their type range.
        if (dwType >= SIMDCS_FRAME_FIRST && dwType <= SIMDCS_FRAME_LAST)
            CSimDcs::Instance().OnLinkFrame(dwType, payload);
        else if (dwType == SIMCONF_FRAME_EVENT && payload.size() >= 12)
        {
            u32 head[3];
            memcpy(head, payload.data(), sizeof(head));
            // The head holds the event and the lengths of its two bodies: lengths 8 and 4 need a
            // payload of 24. The sum is made in 64 bits, as in 32 bits lengths such as 0xFFFFFFF8
            // and 8 would wrap to 0 and could pass.
            if (static_cast<uint64_t>(head[1]) + head[2] + 12 != payload.size())
            {
                SimConfLog("event %u with bodies past its frame, closing", head[0]);
                break;
            }
            const u8* p1 = payload.data() + 12;
            const u8* p2 = p1 + head[1];
            // The copies are updated before the event is queued, so a handler that reads the
            // members finds them current. A body of length 0 is passed as null.
            KeepMembers(head[0], head[1] ? p1 : nullptr, head[1], head[2] ? p2 : nullptr, head[2]);
            KeepMedia(head[0], head[1] ? p1 : nullptr, head[1]);
            Raise(head[0], head[1] ? p1 : nullptr, head[1], head[2] ? p2 : nullptr, head[2]);
        }
        else if (dwType == SIMCONF_FRAME_MIRROR && payload.size() >= sizeof(TCallLinkState) + 4)
        {
            u32 dwCount = 0;
            memcpy(&dwCount, payload.data() + sizeof(TCallLinkState), 4);
            // Checked before the resize, so the count can never ask for more records than the
            // frame really carries.
            if (static_cast<uint64_t>(dwCount) * sizeof(TConfMtRecord) + sizeof(TCallLinkState) + 4 != payload.size())
            {
                SimConfLog("mirror of %u members past its frame, closing", dwCount);
                break;
            }
            // The frame replaces the whole state and member list in one hold of the lock; a count
            // of 0 empties the list.
            CSimLock::Scope scope(m_lock);
            memcpy(&m_tCallState, payload.data(), sizeof(m_tCallState));
            m_members.resize(dwCount);
            if (dwCount)
                memcpy(m_members.data(), payload.data() + sizeof(TCallLinkState) + 4, dwCount * sizeof(TConfMtRecord));
        }
        else if (dwType == SIMCONF_FRAME_LIST && payload.size() >= 8)
        {
            u32 head[2];
            memcpy(head, payload.data(), sizeof(head));
            if (static_cast<uint64_t>(head[1]) * sizeof(TMtConfListItem) + 8 != payload.size())
            {
                SimConfLog("list of %u items past its frame, closing", head[1]);
                break;
            }
            CSimLock::Scope scope(m_lock);
            // A list frame replaces the list of its type as a whole and creates it at first sight;
            // the other types stay.
            std::vector<TMtConfListItem>& list = m_lists[head[0]];
            list.resize(head[1]);
            if (head[1])
                memcpy(list.data(), payload.data() + 8, head[1] * sizeof(TMtConfListItem));
        }
        else if (dwType == SIMCONF_FRAME_FAR_END && payload.size() == sizeof(TSimFarEnd))
        {
            TSimFarEnd f;
            memcpy(&f, payload.data(), sizeof(f));
            char sz[160];
            // The texts go through SimText with their field sizes, and snprintf cuts a line that
            // is too long for the buffer.
            snprintf(sz, sizeof(sz), "%s %u %u %u %s", SimText(f.achFunc, sizeof(f.achFunc)).c_str(), f.dwCamera,
                     f.dwValue, f.dwAction, SimText(f.achFrom, sizeof(f.achFrom)).c_str());
            SimConfLog("far-end camera: %s", sz);
            CSimLock::Scope scope(m_lock);
            m_farEnd.push_back(sz);
        }
        else if (dwType == SIMCONF_FRAME_VIDEO_STATE && payload.size() == sizeof(TSimVideoState))
        {
            TSimVideoState v;
            memcpy(&v, payload.data(), sizeof(v));
            CSimLock::Scope scope(m_lock);
            m_media.videoStates[SimText(v.achNumber, sizeof(v.achNumber))] = v.dwState;
        }
        else if (dwType == SIMCONF_FRAME_CONTENT)
        {
            // A damaged picture is dropped; the stream goes on.
            if (!CSimContent::Instance().OnFrame(payload.data(), static_cast<u32>(payload.size())))
                SimConfLog("content frame of %u bytes dropped: malformed", static_cast<u32>(payload.size()));
        }
        else if (dwType == SIMCONF_FRAME_HELLO && payload.size() == sizeof(TSimConfHello))
        {
            TSimConfHello hello;
            memcpy(&hello, payload.data(), sizeof(hello));
            CSimLock::Scope scope(m_lock);
            // Stored before the event is set, so that a woken AwaitHello finds the number.
            m_helloNumber = SimText(hello.achNumber, sizeof(hello.achNumber));
            SetEvent(m_hHello);
        }
        else if (dwType == SIMCONF_FRAME_CUSTOM_VMP && payload.size() == sizeof(TCustomVmpParam))
        {
            CSimLock::Scope scope(m_lock);
            memcpy(&m_tCustomVmp, payload.data(), sizeof(m_tCustomVmp));
        }
        else
        {
            SimConfLog("unknown frame %u of %u bytes, closing", dwType, static_cast<u32>(payload.size()));
            break;
        }
    }
    bool bLost, bRegistered;
    u32 dwProtocol;
    {
        CSimLock::Scope scope(m_lock);
        // Both tests are needed: m_bClosing marks a wanted close, but a new Connect clears it
        // again, and then only the socket shows that this reader belongs to an older link.
        bLost = !m_bClosing && m_s == s;
        // Read before the block below clears it; the events after the lock depend on the old
        // value.
        bRegistered = m_bRegistered;
        dwProtocol = m_dwProtocol;
        if (bLost)
        {
            closesocket(m_s);
            m_s = INVALID_SOCKET;
            m_bRegistered = false;
            // Calls and members end with the link, so their copies go back to empty. The lists are
            // kept until a new frame or Reset replaces them.
            m_tCallState = TCallLinkState();
            m_members.clear();
            m_tCustomVmp = TCustomVmpParam();
        }
    }
    // Wakes a waiting AwaitHello, which then sees the closed socket and gives up instead of
    // waiting out its 20 seconds.
    SetEvent(m_hHello);
    if (bLost)
        CSimDcs::Instance().OnLinkLost();
    // Only a link that carried the registration reports its loss to the application; one opened
    // for the data conference alone is reported to CSimDcs only.
    if (bLost && bRegistered)
    {
        u32 reason = ZQVMT_GK_REG_LINK_LOST;
        Raise(EV_ZQVMT_GK_REGIST_IND, &dwProtocol, 4, &reason, 4);
    }
}

// Disabling drops the registration and, unless the data conference holds it, the link. Enabling
// goes by nGkState: 0 links to the server and reports success, 1 reports a refusal, 2 raises no
// event at all.
void CSimConf::OnRegistration(bool bEnable, const std::string& number, u32 dwProtocol, int nGkState)
{
    if (!bEnable)
    {
        CSimLock::Scope open(m_openLock);
        if (CSimDcs::Instance().HoldsLink())
        {
            // The data conference keeps the link: only the registration goes.
            SOCKET s;
            {
                CSimLock::Scope scope(m_lock);
                s = m_s;
                m_bRegistered = false;
                m_number.clear();
            }
            if (s != INVALID_SOCKET)
                Hello(s, "", "");
        }
        else
            Close();
        NoteRegistration("");
        return;
    }
    {
        CSimLock::Scope scope(m_lock);
        // Kept for the reader thread, which names the protocol when it reports a lost link.
        m_dwProtocol = dwProtocol;
    }
    // 0 up, 1 refusing, 2 silent
    if (nGkState == 2)
        return;
    if (nGkState == 0)
        NoteRegistration(number);
    if (nGkState == 1)
    {
        u32 reason = ZQVMT_GK_REG_REFUSED;
        Raise(EV_ZQVMT_GK_REGIST_IND, &dwProtocol, 4, &reason, 4);
        return;
    }
    TSimConfSettings settings = Settings();
    TMtTerminalName tName = {};
    CSimConfig::Instance().Get("TerminalName", &tName, sizeof(tName));
    std::string name = SimText(tName.achName, sizeof(tName.achName));
    if (name.empty())
        name = number;
    // One link at a time: the DCS login may open it meanwhile.
    CSimLock::Scope open(m_openLock);
    const bool bDcs = CSimDcs::Instance().HoldsLink();
    bool bSame;
    SOCKET sDcs = INVALID_SOCKET;
    {
        CSimLock::Scope scope(m_lock);
        // Registering the same number again keeps the link and its calls. AwaitHello below then
        // returns at once, since the server's last answer still names that number.
        bSame = m_s != INVALID_SOCKET && m_bRegistered && m_number == number;
        // With a link opened by the data conference and number 7001 to register, bSame is false
        // and sDcs is set, so a hello goes out on that link. Without the data conference, a change
        // from 7001 to 7002 closes the link and connects anew.
        if (!bSame && m_s != INVALID_SOCKET && bDcs)
            sDcs = m_s;
    }
    if (sDcs != INVALID_SOCKET)
    {
        // The data conference's link registers: the same link, so its session stays.
        if (Hello(sDcs, number, name))
        {
            CSimLock::Scope scope(m_lock);
            m_bRegistered = true;
            m_number = number;
        }
    }
    else if (!bSame)
    {
        Close();
        if (settings.wPort && !Connect(settings.wPort, number, name) && settings.bHost)
        {
            // The demo world's way: the first platform that finds no server runs it.
            if (CSimConfServer::Instance().Start(settings.wPort, settings))
                Connect(settings.wPort, number, name);
        }
    }
    // Registered only once the server has taken the number: another terminal's call to it could reach the
    // server before the hello otherwise, and find nobody.
    if (IsLinked() && !AwaitHello(number))
        SimConfLog("the conference server did not answer the registration of %s", number.c_str());
    // Success follows from nGkState alone and is reported without a conference server too;
    // commands then get their answer from Unreachable.
    u32 reason = ZQVMT_GK_REG_OK;
    Raise(EV_ZQVMT_GK_REGIST_IND, &dwProtocol, 4, &reason, 4);
    if (settings.bRegAuthDeny)
        RaiseWord(EV_ZQVMT_REG_AUTH_NTF, 0);
}

// Raises the failure event that belongs to the command, since OnCommand itself returns ZQVMT_OK. A
// command not listed here gets no event, so a new one that waits for an answer needs its own
// branch.
void CSimConf::Unreachable(const std::string& func)
{
    if (func == "ZqvMt_ConfMakeCallByTypeCmd")
        RaiseWord(EV_ZQVMT_CONF_CANCELED, ZQVMT_REASON_PEER_UNREACHABLE);
    else if (func == "ZqvMt_ConfCreateConfCmd" || func == "ZqvMt_ConfSetupCreateConf")
        RaiseWord(EV_ZQVMT_CONF_CREATE_IND, ZQVMT_REASON_UNREACHABLE);
    else if (func == "ZqvMt_ConfJoinConfCmd")
        RaiseWord(EV_ZQVMT_CONF_JOIN_IND, ZQVMT_REASON_UNREACHABLE);
    else if (func == "ZqvMt_MGRestCreateConferenceReq")
    {
        TRestRsp rsp = {};
        rsp.dwErrorID = 20500;
        SimPut(rsp.achErrorInfo, sizeof(rsp.achErrorInfo), "unreachable");
        Raise(EV_ZQVMT_MG_NEW_CREATE_CONF_IND, &rsp, sizeof(rsp));
    }
}

// Sends the command as a head followed by its record. The result is ZQVMT_OK even without a link;
// failures come as events, like the server's answers.
u32 CSimConf::OnCommand(const std::string& func, u32 dwArg, const void* pRecord, u32 dwLen)
{
    SOCKET s;
    {
        CSimLock::Scope scope(m_lock);
        // Commands need the registration: a link held for the data conference alone is treated as
        // no link.
        s = m_bRegistered ? m_s : INVALID_SOCKET;
    }
    if (s == INVALID_SOCKET)
    {
        Unreachable(func);
        return ZQVMT_OK;
    }
    // A null record counts as length 0 whatever dwLen says, both here and in the head.
    std::vector<u8> payload(sizeof(TSimConfCommandHead) + (pRecord ? dwLen : 0));
    TSimConfCommandHead head = {};
    SimPut(head.achFunc, sizeof(head.achFunc), func);
    head.dwArg = dwArg;
    head.dwRecordLen = pRecord ? dwLen : 0;
    memcpy(payload.data(), &head, sizeof(head));
    if (pRecord && dwLen)
        memcpy(payload.data() + sizeof(head), pRecord, dwLen);
    bool bSent;
    {
        CSimLock::Scope scope(m_sendLock);
        bSent = SimConfSendFrame(s, SIMCONF_FRAME_COMMAND, payload.data(), static_cast<u32>(payload.size()));
    }
    if (!bSent)
        Unreachable(func);
    // The record may carry a password, so this copy is wiped before its memory is freed.
    // SecureZeroMemory is used because a plain memset just before the release may be optimised
    // away.
    SecureZeroMemory(payload.data(), payload.size());
    return ZQVMT_OK;
}

bool CSimConf::SendContent(const std::vector<u8>& payload)
{
    SOCKET s;
    {
        CSimLock::Scope scope(m_lock);
        s = m_s;
    }
    if (s == INVALID_SOCKET)
        return false;
    CSimLock::Scope scope(m_sendLock);
    return SimConfSendFrame(s, SIMCONF_FRAME_CONTENT, payload.data(), static_cast<u32>(payload.size()));
}

u32 CSimConf::GetCallState(void* pBuf, u32 dwLen)
{
    CSimLock::Scope scope(m_lock);
    // A shorter buffer gets the first bytes of the state; the result is the number of bytes
    // copied.
    u32 n = dwLen < sizeof(m_tCallState) ? dwLen : static_cast<u32>(sizeof(m_tCallState));
    memcpy(pBuf, &m_tCallState, n);
    return n;
}

u32 CSimConf::GetMemberCount()
{
    CSimLock::Scope scope(m_lock);
    return static_cast<u32>(m_members.size());
}

u32 CSimConf::GetMembers(void* pBuf, u32 dwMax)
{
    CSimLock::Scope scope(m_lock);
    // Counts records, not bytes. The list can change after GetMemberCount, so a caller must go by
    // this result and not by the earlier count.
    u32 n = dwMax < m_members.size() ? dwMax : static_cast<u32>(m_members.size());
    if (n)
        memcpy(pBuf, m_members.data(), n * sizeof(TConfMtRecord));
    return n;
}

// Applies list, join and leave events to the member copy; other events leave it alone. A member is
// known by its MCU and terminal ids together.
void CSimConf::KeepMembers(u32 dwEvent, const u8* p1, u32 n1, const u8* p2, u32 n2)
{
    // The mirror follows the member events before their handlers read it.
    CSimLock::Scope scope(m_lock);
    if (dwEvent == EV_ZQVMT_CONF_TER_LIST_NTF && p2 && n2 >= 4)
    {
        u32 dwCount = 0;
        memcpy(&dwCount, p2, 4);
        // The count comes in the second body and the records in the first, so it is cut to what is
        // there: a count of 5 with 3 records gives 3. Without a first body it becomes 0 and the
        // list is emptied.
        if (dwCount > n1 / sizeof(TConfMtRecord))
            dwCount = n1 / static_cast<u32>(sizeof(TConfMtRecord));
        m_members.resize(dwCount);
        if (dwCount)
            memcpy(m_members.data(), p1, dwCount * sizeof(TConfMtRecord));
    }
    else if (dwEvent == EV_ZQVMT_CONF_TER_JOIN_NTF && p1 && n1 == sizeof(TConfMtRecord))
    {
        TConfMtRecord r;
        memcpy(&r, p1, sizeof(r));
        for (TConfMtRecord& m : m_members)
            if (m.dwMcuId == r.dwMcuId && m.dwTerId == r.dwTerId)
            {
                // A second join of a known member renews its record in place, so the list holds no
                // duplicate and keeps its order.
                m = r;
                return;
            }
        m_members.push_back(r);
    }
    else if (dwEvent == EV_ZQVMT_CONF_TER_LEFT && p1 && n1 == sizeof(TMtLabel))
    {
        TMtLabel l;
        memcpy(&l, p1, sizeof(l));
        for (auto it = m_members.begin(); it != m_members.end(); ++it)
            if (it->dwMcuId == l.dwMcuId && it->dwTerId == l.dwTerId)
            {
                m_members.erase(it);
                // Returns at once, because erase has made the iterator invalid.
                return;
            }
    }
}

u32 CSimConf::GetListCount(u32 dwType)
{
    CSimLock::Scope scope(m_lock);
    // Uses find, as operator[] would add an empty list for each type asked about.
    auto it = m_lists.find(dwType);
    return it == m_lists.end() ? 0 : static_cast<u32>(it->second.size());
}

u32 CSimConf::GetList(u32 dwType, u32 dwStart, void* pBuf, u32 dwMax)
{
    CSimLock::Scope scope(m_lock);
    auto it = m_lists.find(dwType);
    // The start is tested first, so the subtraction below cannot go under 0. Of 10 items, start 8
    // with room for 5 gives 2, and start 10 gives 0.
    if (it == m_lists.end() || dwStart >= it->second.size())
        return 0;
    u32 n = static_cast<u32>(it->second.size()) - dwStart;
    if (n > dwMax)
        n = dwMax;
    if (n)
        memcpy(pBuf, it->second.data() + dwStart, n * sizeof(TMtConfListItem));
    return n;
}

void CSimConf::GetCustomVmp(void* pBuf, u32 dwLen)
{
    CSimLock::Scope scope(m_lock);
    // Copies the shorter of the two lengths; bytes of a larger buffer past the structure stay
    // untouched.
    memcpy(pBuf, &m_tCustomVmp, dwLen < sizeof(m_tCustomVmp) ? dwLen : sizeof(m_tCustomVmp));
}

// ---- exports ------------------------------------------------------------

ZQVSIM_API uint16_t ZqvSimConf_StartServer(uint16_t wPort)
{
    return CSimConfServer::Instance().Start(wPort, CSimConf::Instance().Settings());
}

ZQVSIM_API void ZqvSimConf_StopServer() { CSimConfServer::Instance().Stop(); }

ZQVSIM_API void ZqvSimConf_SetTerminalRule(const char* pszNumber, const char* pszRule)
{
    // A std::string must not be built from a null pointer, so the exports turn null into an empty
    // string first.
    CSimConfServer::Instance().SetRule(pszNumber ? pszNumber : "", pszRule ? pszRule : "");
}

ZQVSIM_API void ZqvSimConf_FailNext(const char* pszWhat, uint32_t dwResult)
{
    CSimConfServer::Instance().FailNext(pszWhat ? pszWhat : "", dwResult);
}

ZQVSIM_API void ZqvSimConf_DropNext(const char* pszNumber, uint32_t dwEvent)
{
    CSimConfServer::Instance().DropNext(pszNumber ? pszNumber : "", dwEvent);
}

ZQVSIM_API int ZqvSimConf_BreakLink(const char* pszNumber)
{
    return CSimConfServer::Instance().BreakLink(pszNumber ? pszNumber : "") ? 1 : 0;
}

// Returns the full length of the text even when it was cut: 300 characters into a buffer of 100
// store 99 and a terminator and return 300. A null buffer or size 0 just asks for the length.
ZQVSIM_API int ZqvSimConf_Describe(char* pszBuf, uint32_t dwBufSize)
{
    std::string s = CSimConfServer::Instance().Describe();
    if (pszBuf && dwBufSize)
    {
        size_t n = s.size() < dwBufSize - 1 ? s.size() : dwBufSize - 1;
        memcpy(pszBuf, s.data(), n);
        pszBuf[n] = '\0';
    }
    return static_cast<int>(s.size());
}

ZQVSIM_API uint32_t ZqvSimConf_AddTerminals(const char* pszConfE164, uint32_t dwCount, uint32_t dwKind)
{
    // Kind 1 adds telephones; any other value adds terminals.
    return CSimConfServer::Instance().AddTerminals(pszConfE164 ? pszConfE164 : "", dwCount, dwKind == 1);
}

ZQVSIM_API int ZqvSimConf_ChangeTerminalStates(const char* pszConfE164, uint32_t dwPerSecond, uint32_t dwSeconds)
{
    return CSimConfServer::Instance().ChangeStates(pszConfE164 ? pszConfE164 : "", dwPerSecond, dwSeconds) ? 1 : 0;
}

ZQVSIM_API int ZqvSimConf_HangUpPhone(const char* pszConfE164, const char* pszNumber)
{
    return CSimConfServer::Instance().HangUpPhone(pszConfE164 ? pszConfE164 : "", pszNumber ? pszNumber : "") ? 1 : 0;
}

ZQVSIM_API int ZqvSimConf_IsLinked() { return CSimConf::Instance().IsLinked() ? 1 : 0; }

ZQVSIM_API uint32_t ZqvSimConf_OnCommand(const char* pszFunc, uint32_t dwArg, const void* pRecord, uint32_t dwLen)
{
    return CSimConf::Instance().OnCommand(pszFunc ? pszFunc : "", dwArg, pRecord, dwLen);
}

ZQVSIM_API uint32_t ZqvSimConf_GetCallState(void* pBuf, uint32_t dwLen)
{
    // A null buffer is answered with 0 here, because the method itself copies without a test.
    return pBuf ? CSimConf::Instance().GetCallState(pBuf, dwLen) : 0;
}

ZQVSIM_API uint32_t ZqvSimConf_GetMemberCount() { return CSimConf::Instance().GetMemberCount(); }

ZQVSIM_API uint32_t ZqvSimConf_GetMembers(void* pBuf, uint32_t dwMax)
{
    return pBuf ? CSimConf::Instance().GetMembers(pBuf, dwMax) : 0;
}

ZQVSIM_API uint32_t ZqvSimConf_GetConfListCount(uint32_t dwType) { return CSimConf::Instance().GetListCount(dwType); }

ZQVSIM_API uint32_t ZqvSimConf_GetConfList(uint32_t dwType, uint32_t dwStart, void* pItems, uint32_t dwMax)
{
    return pItems ? CSimConf::Instance().GetList(dwType, dwStart, pItems, dwMax) : 0;
}

ZQVSIM_API void ZqvSimConf_GetCustomVmp(void* pParam, uint32_t dwLen)
{
    if (pParam)
        CSimConf::Instance().GetCustomVmp(pParam, dwLen);
}
