/*
 * Simulates the data-conference service for terminals on the loopback. Their frames enter at
 * OnLinkFrame, and a login must precede any command; OnCommand then hands each command to the code
 * for conferences, operators, tabs, element operations or pictures, which answers the sender and
 * notifies other members through Send and SendAll. A second thread serves pictures and element
 * files over HTTP. Both threads work on the same sessions, keyed by socket, and conferences, keyed
 * by number, under m_lock; most helpers expect the caller to hold it.
 */
#include "SimDcs.h"

#include <process.h>
#include <cstdio>
#include <cstring>
#include "SimChatNet.h"
#include "SimConf.h"
#include "SimText.h"

using namespace simdcs;

namespace
{
// For text fields inside a raw record: n is the field's width, not the length of its text.
std::string DcsField(const u8* p, size_t n) { return SimText(reinterpret_cast<const char*>(p), n); }
}

CSimDcsServer& CSimDcsServer::Instance()
{
    static CSimDcsServer s_server;
    return s_server;
}

// Opens the store's listener, makes its folder and starts the store's thread. Calling it while the
// service runs changes nothing and returns true, so other settings passed then are not taken.
bool CSimDcsServer::Start(u16 wLinkPort, const TSimDcsSettings& settings)
{
    if (IsRunning())
        return true;
    SimChatStartSockets();
    SOCKET h = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (h == INVALID_SOCKET)
        return false;
    sockaddr_in a = {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // sin_port stays 0, so the system picks a free port. getsockname then reads it back, and
    // terminals learn it from the welcome frame at login.
    int len = sizeof(a);
    if (bind(h, reinterpret_cast<sockaddr*>(&a), sizeof(a)) != 0 || listen(h, 16) != 0 ||
        getsockname(h, reinterpret_cast<sockaddr*>(&a), &len) != 0)
    {
        closesocket(h);
        return false;
    }
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    wchar_t folder[MAX_PATH + 64];
    swprintf(folder, MAX_PATH + 64, L"%lsvelmora-dcsstore-%lu\\", temp, GetCurrentProcessId());
    CreateDirectoryW(folder, nullptr);
    {
        // Everything the thread reads must be in place before it starts, since Run looks at
        // m_bStop and m_http at once.
        CSimLock::Scope scope(m_lock);
        m_http = h;
        m_wLinkPort = wLinkPort;
        m_wHttpPort = ntohs(a.sin_port);
        m_settings = settings;
        m_store = folder;
        m_bStop = 0;
    }
    m_hThread = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, &CSimDcsServer::ThreadProc, this, 0, nullptr));
    if (!m_hThread)
    {
        CSimLock::Scope scope(m_lock);
        closesocket(h);
        m_http = INVALID_SOCKET;
        return false;
    }
    return true;
}

// Ends the thread first, then drops all state and the store's files. Does nothing if no thread was
// started.
void CSimDcsServer::Stop()
{
    if (!m_hThread)
        return;
    // The wait comes before the lock is taken: the thread needs m_lock to finish a request, and
    // holding it here would keep the thread from ending.
    InterlockedExchange(&m_bStop, 1);
    WaitForSingleObject(m_hThread, 5000);
    CloseHandle(m_hThread);
    m_hThread = nullptr;
    CSimLock::Scope scope(m_lock);
    // Held downloads are closed without an answer, so their clients see a failed fetch.
    for (const THeldDownload& d : m_held)
        closesocket(d.s);
    m_held.clear();
    m_bHoldDownloads = false;
    m_terms.clear();
    m_confs.clear();
    m_failNext.clear();
    m_breaks.clear();
    closesocket(m_http);
    m_http = INVALID_SOCKET;
    m_wLinkPort = m_wHttpPort = 0;
    // The store's files go with the service.
    WIN32_FIND_DATAW fd;
    // Only plain files are deleted. RemoveDirectoryW removes an empty folder only, so the files
    // have to go first.
    HANDLE hFind = FindFirstFileW((m_store + L"*").c_str(), &fd);
    if (hFind != INVALID_HANDLE_VALUE)
    {
        do
            if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                DeleteFileW((m_store + fd.cFileName).c_str());
        while (FindNextFileW(hFind, &fd));
        FindClose(hFind);
    }
    RemoveDirectoryW(m_store.c_str());
}

unsigned __stdcall CSimDcsServer::ThreadProc(void* p)
{
    static_cast<CSimDcsServer*>(p)->Run();
    return 0;
}

// The store's thread; the terminals' frames come on the conference server's.
void CSimDcsServer::Run()
{
    while (!m_bStop)
    {
        fd_set read;
        FD_ZERO(&read);
        FD_SET(m_http, &read);
        // Waits at most 50 ms for a connection, so the loop soon sees m_bStop while no request is
        // being served.
        timeval tv = {0, 50 * 1000};
        if (select(0, &read, nullptr, nullptr, &tv) <= 0)
            continue;
        SOCKET c = accept(m_http, nullptr, nullptr);
        if (c == INVALID_SOCKET)
            continue;
        // OnHttp reads the conferences and so runs under the lock. When it returns true the socket
        // now belongs to m_held and must stay open; otherwise the connection is done and is closed
        // here.
        CSimLock::Scope scope(m_lock);
        if (!OnHttp(c))
            closesocket(c);
    }
}

// The entry for every frame of a terminal, with the link's socket as the session's key. The lock
// is held for the whole frame, so a command's answer, notifications and state changes are not
// mixed with those of another.
void CSimDcsServer::OnLinkFrame(SOCKET s, const std::string& linkNumber, u32 dwType, const std::vector<u8>& payload)
{
    CSimLock::Scope scope(m_lock);
    // Comes before the lookup because a login is the one frame that a link without a session may
    // use. A logout from such a link is passed over without a log.
    if (dwType == SIMDCS_FRAME_LOGIN && payload.size() == sizeof(TSimDcsHello))
    {
        Login(s, linkNumber, payload);
        return;
    }
    auto it = m_terms.find(s);
    if (dwType == SIMDCS_FRAME_LOGOUT)
    {
        if (it != m_terms.end())
            EndSession(s, false);
        return;
    }
    if (it == m_terms.end())
    {
        // Nothing for a link that is not logged in, not even an answer.
        SimConfLog("dcs: frame %u from a link not logged in dropped", dwType);
        return;
    }
    if (dwType == SIMDCS_FRAME_COMMAND && payload.size() >= sizeof(TSimDcsCommandHead))
    {
        TSimDcsCommandHead head;
        memcpy(&head, payload.data(), sizeof(head));
        // The record must fill the rest of the frame exactly. The handlers read from p and rely on
        // n being the real number of bytes behind it.
        if (head.dwRecordLen != payload.size() - sizeof(head))
        {
            SimConfLog("dcs: command with a record past its frame from %s dropped", it->second.number.c_str());
            return;
        }
        RefreshSettings();
        OnCommand(s, it->second, SimText(head.achFunc, sizeof(head.achFunc)), payload.data() + sizeof(head),
                  head.dwRecordLen);
        return;
    }
    SimConfLog("dcs: bad frame %u of %u bytes from %s dropped", dwType, static_cast<u32>(payload.size()),
               it->second.number.c_str());
}

// Creates the session for a link. A link that logs in again first loses its old session, and that
// session stays lost if the new login is refused. An empty linkNumber sets no bound on which
// number may log in.
void CSimDcsServer::Login(SOCKET s, const std::string& linkNumber, const std::vector<u8>& payload)
{
    TSimDcsHello hello;
    memcpy(&hello, payload.data(), sizeof(hello));
    std::string number = SimText(hello.achNumber, sizeof(hello.achNumber));
    if (m_terms.count(s))
        EndSession(s, false);
    u32 dwError = 0;
    // A link registered with the GK is that terminal's: it logs in as no other.
    if (number.empty() || (!linkNumber.empty() && linkNumber != number))
    {
        SimConfLog("dcs: login of %s on the link of %s refused", number.c_str(), linkNumber.c_str());
        SendHead(s, EV_ZQVMT_DCS_LOGIN_RSP, 0, 24020);
        return;
    }
    if (TakeFailure("login", dwError))
    {
        SendHead(s, EV_ZQVMT_DCS_LOGIN_RSP, 0, static_cast<s32>(dwError));
        return;
    }
    // The number logged in again replaces its older session.
    SOCKET old = SocketOf(number);
    if (old != INVALID_SOCKET)
        EndSession(old, true);
    TTerm& t = m_terms[s];
    t.number = number;
    t.name = SimText(hello.achName, sizeof(hello.achName));
    // The port goes ahead of the answer, so a terminal that acts on the login answer already knows
    // where the store is.
    u32 dwStore = m_wHttpPort;
    SimConfSendFrame(s, SIMDCS_FRAME_WELCOME, &dwStore, 4);
    SendHead(s, EV_ZQVMT_DCS_LOGIN_RSP, 1, 0);
    SimConfLog("dcs: terminal %s logged in", number.c_str());
}

// The entry is erased first and Quit works on a copy, so the lookup by number no longer finds this
// session while the others are notified. bTell is set when something other than the link itself
// ends the session, such as a newer login with the same number.
void CSimDcsServer::EndSession(SOCKET s, bool bTell)
{
    auto it = m_terms.find(s);
    if (it == m_terms.end())
        return;
    TTerm t = it->second;
    m_terms.erase(it);
    if (TConf* c = ConfOf(t))
        Quit(*c, t);
    if (bTell)
    {
        TDcsLinkState st = {0, DCS_LINK_LOST_DCS};
        Send(s, EV_ZQVMT_DCS_LINK_STATE_NTF, &st, sizeof(st));
    }
}

// Called with the number a link has taken on. A session under a different number cannot stay on it
// and is ended with a notice; an empty number changes nothing.
void CSimDcsServer::OnLinkNumber(SOCKET s, const std::string& linkNumber)
{
    CSimLock::Scope scope(m_lock);
    auto it = m_terms.find(s);
    if (it != m_terms.end() && !linkNumber.empty() && it->second.number != linkNumber)
        EndSession(s, true);
}

// No notice is sent, as the socket is gone. EndSession does nothing if the link never logged in.
void CSimDcsServer::OnLinkClosed(SOCKET s)
{
    CSimLock::Scope scope(m_lock);
    EndSession(s, false);
}

// Runs before each command and each store request. It takes the client's lock while m_lock is
// held, so client code must not call into the server with its own lock held, or the two could wait
// for each other.
void CSimDcsServer::RefreshSettings()
{
    // A test starts the server before it writes the world.
    TSimDcsSettings w = CSimDcs::Instance().Settings();
    m_settings.dwMaxFileMb = w.dwMaxFileMb;
    m_settings.confIp = w.confIp;
    m_settings.confDomain = w.confDomain;
}

// Arms a single failure for the next request of that kind. Arming the same name again replaces the
// code. The names looked up are login, create, quit, release, userlist, apply, addoper, deloper,
// newwb, delwb, uploadaddr and downloadaddr.
void CSimDcsServer::FailNext(const std::string& what, u32 dwErrorId)
{
    CSimLock::Scope scope(m_lock);
    m_failNext[what] = dwErrorId;
}

// Uses up the armed failure, so the request after it succeeds again. dwError is left alone when
// nothing is armed, hence callers start it at 0. Several of them put their usual code in place of
// 0: "newwb" armed with 0 is refused with 24007.
bool CSimDcsServer::TakeFailure(const std::string& what, u32& dwError)
{
    auto it = m_failNext.find(what);
    if (it == m_failNext.end())
        return false;
    dwError = it->second;
    m_failNext.erase(it);
    return true;
}

// An unknown name is refused and not queued. The result says whether any terminal was logged in;
// the order is queued either way.
bool CSimDcsServer::BreakLink(const std::string& what)
{
    if (what != "dcs" && what != "confsvr")
        return false;
    CSimLock::Scope scope(m_lock);
    // Done on the links' thread: a frame from here could split one of its own.
    m_breaks.push_back(what);
    return !m_terms.empty();
}

// Carries out the queued breaks. "dcs" drops all sessions and conferences but leaves the sockets
// open, so a terminal can log in again on the same link. "confsvr" drops only the conferences, and
// the terminals stay logged in.
void CSimDcsServer::OnTimers()
{
    CSimLock::Scope scope(m_lock);
    std::vector<std::string> breaks;
    breaks.swap(m_breaks);
    for (const std::string& what : breaks)
    {
        if (what == "dcs")
        {
            TDcsLinkState st = {0, DCS_LINK_LOST_DCS};
            // The terminals are told before m_terms is cleared, since their sockets are its keys.
            for (auto& it : m_terms)
                Send(it.first, EV_ZQVMT_DCS_LINK_STATE_NTF, &st, sizeof(st));
            m_terms.clear();
            m_confs.clear();
        }
        else
        {
            TDcsLinkState st = {0, DCS_LINK_LOST_CONFSVR};
            for (auto& it : m_terms)
            {
                it.second.conf.clear();
                Send(it.first, EV_ZQVMT_DCS_CONFSVR_LINK_STATE_NTF, &st, sizeof(st));
            }
            m_confs.clear();
        }
    }
}

// ---- frames ------------------------------------------------------------

void CSimDcsServer::Send(SOCKET s, u32 dwEvent, const void* p1, u32 n1, const void* p2, u32 n2)
{
    // Callers pass the result of SocketOf directly, so a member without a session is skipped here.
    if (s == INVALID_SOCKET)
        return;
    std::vector<u8> payload(12 + n1 + n2);
    // A null body counts as length 0, whatever n says. With p1 null, n1 = 8 and n2 = 4, the buffer
    // starts at 24 bytes, the second body is placed at 12 and the payload is cut to 16, the exact
    // size the client checks for.
    u32 head[3] = {dwEvent, p1 ? n1 : 0, p2 ? n2 : 0};
    memcpy(payload.data(), head, sizeof(head));
    if (p1 && n1)
        memcpy(payload.data() + 12, p1, n1);
    if (p2 && n2)
        memcpy(payload.data() + 12 + head[1], p2, n2);
    payload.resize(12 + head[1] + head[2]);
    SimConfSendFrame(s, SIMDCS_FRAME_EVENT, payload.data(), static_cast<u32>(payload.size()));
}

// The common form of an answer: success flag and error code as the first body, and optional data
// as the second.
void CSimDcsServer::SendHead(SOCKET s, u32 dwEvent, s32 bSuccess, s32 dwError, const void* p2, u32 n2)
{
    TDcsRspHead h = {bSuccess, dwError};
    Send(s, dwEvent, &h, sizeof(h), p2, n2);
}

// An empty except leaves nobody out, because a session never has an empty number; the sender then
// hears its own notification too.
void CSimDcsServer::SendAll(TConf& c, const std::string& except, u32 dwEvent, const void* p1, u32 n1, const void* p2,
                            u32 n2)
{
    for (const std::string& u : c.users)
        if (u != except)
            Send(SocketOf(u), dwEvent, p1, n1, p2, n2);
}

// Takes m_lock itself, unlike the lookups around it, so it can be called from outside the
// service's own handlers. Empty if the number has no session or is in no conference.
std::string CSimDcsServer::ConfNameOf(const std::string& number)
{
    CSimLock::Scope scope(m_lock);
    for (auto& it : m_terms)
        if (it.second.number == number)
            if (const TConf* c = ConfOf(it.second))
                return c->name;
    return std::string();
}

// The first match is the only one, since Login ends an older session of the same number.
// INVALID_SOCKET means that the number is not logged in.
SOCKET CSimDcsServer::SocketOf(const std::string& number)
{
    for (auto& it : m_terms)
        if (it.second.number == number)
            return it.first;
    return INVALID_SOCKET;
}

// ---- conferences -------------------------------------------------------

CSimDcsServer::TConf* CSimDcsServer::ConfOf(const TTerm& t)
{
    // Null for a terminal in no conference, and also if the number it holds is no longer in the
    // map. The pointer is valid only until the conference is erased, which Quit and Release can
    // do.
    auto it = m_confs.find(t.conf);
    return t.conf.empty() || it == m_confs.end() ? nullptr : &it->second;
}

// The name comes from the session, so it stays empty for a number that is not logged in. The
// socket came from m_terms, so the lookup by it adds no entry.
tagTDCSConfUserInfo_Api CSimDcsServer::User(const TConf& c, const std::string& number)
{
    tagTDCSConfUserInfo_Api u;
    memset(&u, 0, sizeof(u));
    SimPut(u.achE164, sizeof(u.achE164), number);
    SOCKET s = SocketOf(number);
    if (s != INVALID_SOCKET)
        SimPut(u.achName, sizeof(u.achName), m_terms[s].name);
    u.bOnline = 1;
    u.bOperator = c.operators.count(number) ? 1 : 0;
    u.emUserType = number == c.manager ? 1 : 0;
    return u;
}

tagTDCSUserInfo_Api CSimDcsServer::UserInConf(const TConf& c, const std::string& number)
{
    tagTDCSUserInfo_Api u;
    memset(&u, 0, sizeof(u));
    SimPut(u.achConfE164, sizeof(u.achConfE164), c.number);
    SimPut(u.achConfName, sizeof(u.achConfName), c.name);
    u.tUserInfo = User(c, number);
    return u;
}

// Serves both making and joining: an unused number creates the conference, a known one adds the
// terminal to it. The answer goes out first, then the others hear of the join, and then the joiner
// gets the current board.
void CSimDcsServer::Create(SOCKET s, TTerm& t, const tagTDCSCreateConf_Api& req)
{
    tagTDCSCreateConfResult_Api r;
    memset(&r, 0, sizeof(r));
    std::string number = SimText(req.achConfE164, sizeof(req.achConfE164));
    SimPut(r.achConfE164, sizeof(r.achConfE164), number);
    // Copies the whole field and then sets its last byte, so a name without a terminator ends
    // inside the field.
    memcpy(r.achConfName, req.achConfName, sizeof(r.achConfName));
    r.achConfName[sizeof(r.achConfName) - 1] = '\0';
    r.emConfMode = req.emConfMode;
    r.emConfType = req.emConfType;
    SimPut(r.tConfSvrAddr.achIp, sizeof(r.tConfSvrAddr.achIp), ConfServerIp(t));
    u32 dwError = 0;
    if (number.empty() || TakeFailure("create", dwError))
    {
        r.dwErrorCode = static_cast<s32>(number.empty() ? 24002 : dwError);
        Send(s, EV_ZQVMT_DCS_CREATE_CONF_RSP, &r, sizeof(r));
        return;
    }
    // A terminal is in one conference at a time and leaves its old one first. Asking again for the
    // conference it is already in does not make it leave.
    if (TConf* old = ConfOf(t))
        if (old->number != number)
            Quit(*old, t);
    // Must be worked out before the next line, because the index operator adds the entry. Only the
    // first terminal becomes maker, manager and operator and sets the name; for later ones the
    // answer carries the conference's own name, not the requested one.
    bool bNew = !m_confs.count(number);
    TConf& c = m_confs[number];
    if (bNew)
    {
        c.number = number;
        c.name = SimText(req.achConfName, sizeof(req.achConfName));
        c.maker = c.manager = t.number;
        c.emMode = req.emConfMode;
        c.emType = req.emConfType;
        c.operators.insert(t.number);
    }
    // A repeated request gets its answer again, but no second entry in users and no second join
    // notification.
    bool bAlready = false;
    for (const std::string& u : c.users)
        bAlready = bAlready || u == t.number;
    if (!bAlready)
        c.users.push_back(t.number);
    t.conf = number;
    SimPut(r.achConfName, sizeof(r.achConfName), c.name);
    r.bSuccess = 1;
    r.bCreator = bNew ? 1 : 0;
    Send(s, EV_ZQVMT_DCS_CREATE_CONF_RSP, &r, sizeof(r));
    if (!bAlready)
    {
        tagTDCSUserInfo_Api u = UserInConf(c, t.number);
        SendAll(c, t.number, EV_ZQVMT_DCS_USER_JOIN_NTF, &u, sizeof(u));
    }
    if (!bNew)
        CatchUp(c, s);
    else if (req.emConfType == 0)
        TakeInCallPeer(c, t, req, r);
}

// An address from the settings wins, then the one this terminal resolved, then the loopback. Two
// members can therefore be given different addresses.
std::string CSimDcsServer::ConfServerIp(const TTerm& t) const
{
    return !m_settings.confIp.empty() ? m_settings.confIp : !t.resolvedIp.empty() ? t.resolvedIp : "127.0.0.1";
}

// Adds the other party of a call without a request from it. If "100" makes "100_200" or "200_100",
// a listed "200" is taken in, while "300" is logged and skipped.
void CSimDcsServer::TakeInCallPeer(TConf& c, const TTerm& maker, const tagTDCSCreateConf_Api& req,
                                   const tagTDCSCreateConfResult_Api& made)
{
    // A call's data conference is named after the call, "caller_callee": a member it does not name is
    // nobody's peer and is left out.
    const u32 n = req.dwListNum < DCS_MAX_CONF_USERS ? req.dwListNum : DCS_MAX_CONF_USERS;
    for (u32 i = 0; i < n; ++i)
    {
        const std::string number = SimText(req.atUserList[i].achE164, sizeof(req.atUserList[i].achE164));
        if (number.empty() || number == maker.number ||
            (c.number != maker.number + "_" + number && c.number != number + "_" + maker.number))
        {
            SimConfLog("dcs: member %s of %s is not the call's peer", number.c_str(), c.number.c_str());
            continue;
        }
        const SOCKET s = SocketOf(number);
        if (s == INVALID_SOCKET)
        {
            SimConfLog("dcs: call peer %s of %s is not logged in", number.c_str(), c.number.c_str());
            continue;
        }
        TTerm& x = m_terms[s];
        // A peer that is already in a conference is left where it is, not moved.
        if (!x.conf.empty())
        {
            SimConfLog("dcs: call peer %s is in data conference %s already", number.c_str(), x.conf.c_str());
            continue;
        }
        // Both sides of the membership, the terminal's conf and the conference's users, change
        // together before anyone is told.
        x.conf = c.number;
        c.users.push_back(number);
        // The peer is told as a terminal that joined an existing conference is: it then fetches the boards.
        tagTDCSCreateConfResult_Api r = made;
        r.bCreator = 0;
        SimPut(r.tConfSvrAddr.achIp, sizeof(r.tConfSvrAddr.achIp), ConfServerIp(x));
        Send(s, EV_ZQVMT_DCS_CREATE_CONF_RSP, &r, sizeof(r));
        tagTDCSUserInfo_Api u = UserInConf(c, number);
        SendAll(c, number, EV_ZQVMT_DCS_USER_JOIN_NTF, &u, sizeof(u));
        CatchUp(c, s);
        SimConfLog("dcs: call peer %s joined %s", number.c_str(), c.number.c_str());
    }
}

// Sends nothing while the conference has no current tab.
void CSimDcsServer::CatchUp(TConf& c, SOCKET s)
{
    // The joiner asks for the boards and fetches each one's element file itself.
    if (TTab* cur = Tab(c, c.curTab))
        Send(s, EV_ZQVMT_DCS_CUR_WB_NTF, Board(cur->info), DCS_WB_RECORD_LEN);
}

// Both names are escaped, so each takes exactly one segment: conference "100_200" and tab "t1" end
// in "/dcs-elements/100%5F200/t1". OnHttp splits and decodes that again.
std::string CSimDcsServer::ElementUrl(const std::string& conf, const std::string& tab) const
{
    return "http://127.0.0.1:" + std::to_string(m_wHttpPort) + "/dcs-elements/" + UrlEncode(conf) + "/" + UrlEncode(tab);
}

// Points into info itself, at the part that goes over the wire, DCS_WB_RECORD_LEN bytes long.
// Nothing is copied, so info must outlive the send.
const u8* CSimDcsServer::Board(TDcsNewWbInfo& info)
{
    return reinterpret_cast<const u8*>(&info) + DCS_WB_RECORD_AT;
}

// Takes one terminal out and tells those who remain. The last one to leave ends the conference
// with its tabs and pictures, so c must not be used after this call.
void CSimDcsServer::Quit(TConf& c, TTerm& t)
{
    // The number and the user record are taken before anything changes: the number because erasing
    // the conference destroys c, the record so that it still shows whether the leaver was an
    // operator.
    std::string number = c.number;
    tagTDCSUserInfo_Api u = UserInConf(c, t.number);
    for (size_t i = 0; i < c.users.size(); ++i)
        if (c.users[i] == t.number)
        {
            c.users.erase(c.users.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    c.operators.erase(t.number);
    t.conf.clear();
    SendAll(c, t.number, EV_ZQVMT_DCS_USER_LEFT_NTF, &u, sizeof(u));
    if (c.users.empty())
        m_confs.erase(number);
}

// Ends the conference for everyone and erases it, so c is gone afterwards. All members are
// detached before the first notification goes out.
void CSimDcsServer::Release(TConf& c)
{
    char achNumber[DCS_CONF_E164_LEN] = {};
    SimPut(achNumber, sizeof(achNumber), c.number);
    std::string number = c.number;
    std::vector<std::string> users = c.users;
    for (const std::string& u : users)
    {
        SOCKET s = SocketOf(u);
        if (s != INVALID_SOCKET)
            m_terms[s].conf.clear();
    }
    // Starts at 1 on purpose: the caller puts the terminal that asked at the front, and that one
    // gets the release answer instead of this notification.
    for (size_t i = 1; i < users.size(); ++i)
        Send(SocketOf(users[i]), EV_ZQVMT_DCS_USER_END_CONF_NTF, achNumber, sizeof(achNumber));
    m_confs.erase(number);
}

// Compares the ids of all tabs and gives null if none fits. Do not keep the pointer across a
// change to c.tabs.
CSimDcsServer::TTab* CSimDcsServer::Tab(TConf& c, const std::string& tab)
{
    for (TTab& t : c.tabs)
        if (SimText(t.info.achTabId, sizeof(t.info.achTabId)) == tab)
            return &t;
    return nullptr;
}

// Sorts a command by its name. Creating, the address answer, quitting and releasing come first
// because they work without a conference or give their own error; everything after them needs one.
// Fixed-size records must have their exact length before they are copied.
void CSimDcsServer::OnCommand(SOCKET s, TTerm& t, const std::string& func, const u8* p, u32 n)
{
    if (func == "ZqvMt_DCSCreateConfReq" && n == sizeof(tagTDCSCreateConf_Api))
    {
        // Only one create may wait for its address at a time. Another one is refused as busy, and
        // the waiting one stays untouched.
        if (!t.pendingCreate.empty())
        {
            tagTDCSCreateConfResult_Api r;
            memset(&r, 0, sizeof(r));
            memcpy(r.achConfE164, p + 4, sizeof(r.achConfE164) - 1);
            r.dwErrorCode = ERR_DCS_MT_ERR_CONF_BUSY;
            Send(s, EV_ZQVMT_DCS_CREATE_CONF_RSP, &r, sizeof(r));
            return;
        }
        tagTDCSCreateConf_Api* req = new tagTDCSCreateConf_Api;
        memcpy(req, p, sizeof(*req));
        // Asked only if the settings give a domain but no address, and only until this session has
        // resolved it once. The raw request is kept in pendingCreate and goes on when the
        // terminal's answer arrives.
        if (m_settings.confIp.empty() && !m_settings.confDomain.empty() && !t.bResolved)
        {
            // The terminal resolves the conference server's name first.
            t.pendingCreate.assign(p, p + n);
            TDcsSvrAddr a;
            memset(&a, 0, sizeof(a));
            SimPut(a.achDomain, sizeof(a.achDomain), m_settings.confDomain);
            a.dwPort = m_wLinkPort;
            Send(s, EV_ZQVMT_DCS_CONFSVR_DOMAIN_REQ, &a, sizeof(a));
        }
        else
            Create(s, t, *req);
        delete req;
        return;
    }
    if (func == "ZqvMt_DCSJoinConfDomainRsp" && n == sizeof(TDcsSvrAddr))
    {
        // An address answer that no create is waiting for is ignored.
        if (t.pendingCreate.size() != sizeof(tagTDCSCreateConf_Api))
            return;
        TDcsSvrAddr a;
        memcpy(&a, p, sizeof(a));
        tagTDCSCreateConf_Api* req = new tagTDCSCreateConf_Api;
        memcpy(req, t.pendingCreate.data(), sizeof(*req));
        // Cleared whatever the outcome, so that a failed lookup does not leave later creates
        // refused as busy.
        t.pendingCreate.clear();
        // An empty address means that the name was not resolved, and the create ends with 24003.
        if (SimText(a.achIp, sizeof(a.achIp)).empty())
        {
            tagTDCSCreateConfResult_Api r;
            memset(&r, 0, sizeof(r));
            memcpy(r.achConfE164, req->achConfE164, sizeof(r.achConfE164) - 1);
            r.dwErrorCode = 24003;
            Send(s, EV_ZQVMT_DCS_CREATE_CONF_RSP, &r, sizeof(r));
        }
        else
        {
            // Kept for the session, so its later creates skip the question.
            t.bResolved = true;
            t.resolvedIp = SimText(a.achIp, sizeof(a.achIp));
            Create(s, t, *req);
        }
        delete req;
        return;
    }
    TConf* c = ConfOf(t);
    // A record too short for the field gives an empty number, which matches no conference, since
    // Create refuses an empty one.
    std::string number = n >= DCS_CONF_E164_LEN ? DcsField(p, DCS_CONF_E164_LEN) : std::string();
    if (func == "ZqvMt_DCSQuitConfReq" || func == "ZqvMt_DCSReleaseConfReq")
    {
        bool bQuit = func == "ZqvMt_DCSQuitConfReq";
        TDcsConfResult r;
        memset(&r, 0, sizeof(r));
        SimPut(r.achConfE164, sizeof(r.achConfE164), number);
        u32 dwError = 0;
        // Checked in this order, so an armed failure is used up only by a request that names the
        // right conference. Any member may quit, but releasing is for the maker or the manager.
        if (!c || c->number != number)
            r.dwErrorId = 24004;
        else if (TakeFailure(bQuit ? "quit" : "release", dwError))
            r.dwErrorId = static_cast<s32>(dwError);
        else if (!bQuit && t.number != c->maker && t.number != c->manager)
            r.dwErrorId = 24005;
        else
            r.bSuccess = 1;
        // The answer is sent before the change, so the terminal hears it ahead of what follows.
        // Quit and Release may destroy the conference, and c is not touched after them.
        Send(s, bQuit ? EV_ZQVMT_DCS_QUIT_CONF_RSP : EV_ZQVMT_DCS_RELEASE_CONF_RSP, &r, sizeof(r));
        if (r.bSuccess && bQuit)
            Quit(*c, t);
        else if (r.bSuccess)
        {
            // The maker's own answer is the release answer; the others hear the end.
            std::vector<std::string>& u = c->users;
            // Moves the asking terminal to the front, where Release passes over it. If C releases
            // a conference of A, B and C, the list becomes C, A, B, and only A and B get the
            // notification.
            for (size_t i = 0; i < u.size(); ++i)
                if (u[i] == t.number)
                {
                    u.erase(u.begin() + static_cast<std::ptrdiff_t>(i));
                    u.insert(u.begin(), t.number);
                    break;
                }
            Release(*c);
        }
        return;
    }
    if (!c)
    {
        SimConfLog("dcs: %s from %s outside a conference", func.c_str(), t.number.c_str());
        return;
    }
    if (func == "ZqvMt_DCSGetUserListReq")
    {
        u32 dwError = 0;
        if (TakeFailure("userlist", dwError))
        {
            SendHead(s, EV_ZQVMT_DCS_GET_USER_LIST_RSP, 0, static_cast<s32>(dwError));
            return;
        }
        // The answer's second body is a 32-bit count followed by that many user records with no
        // gap between them.
        std::vector<u8> body(4 + c->users.size() * sizeof(tagTDCSConfUserInfo_Api));
        u32 dwCount = static_cast<u32>(c->users.size());
        memcpy(body.data(), &dwCount, 4);
        for (size_t i = 0; i < c->users.size(); ++i)
        {
            tagTDCSConfUserInfo_Api u = User(*c, c->users[i]);
            memcpy(body.data() + 4 + i * sizeof(u), &u, sizeof(u));
        }
        SendHead(s, EV_ZQVMT_DCS_GET_USER_LIST_RSP, 1, 0, body.data(), static_cast<u32>(body.size()));
        return;
    }
    if (func == "ZqvMt_DCSSetConfInfoReq" && n == sizeof(tagTDCSConfInfo_Api))
    {
        tagTDCSConfInfo_Api info;
        memcpy(&info, p, sizeof(info));
        c->name = SimText(info.achConfName, sizeof(info.achConfName));
        c->emMode = info.emConfMode;
        // Filled by offset: success at 0, number at 8, name at 73 and mode at 332. Everything else
        // stays zero.
        u8 rsp[336] = {};
        s32 ok = 1;
        memcpy(rsp, &ok, 4);
        SimPut(reinterpret_cast<char*>(rsp + 8), DCS_CONF_E164_LEN, c->number);
        SimPut(reinterpret_cast<char*>(rsp + 73), DCS_CONF_NAME_LEN, c->name);
        memcpy(rsp + 332, &c->emMode, 4);
        Send(s, EV_ZQVMT_DCS_SET_CONF_INFO_RSP, rsp, sizeof(rsp));
        // The notification reuses the sender's record, but its number and type are overwritten
        // from the conference, since a request changes only the name and the mode.
        SimPut(info.achConfE164, sizeof(info.achConfE164), c->number);
        info.emConfType = c->emType;
        SendAll(*c, std::string(), EV_ZQVMT_DCS_CONF_INFO_NTF, &info, sizeof(info));
        return;
    }
    // The sender's record is passed on to the others as it came. The member list is not changed
    // here; terminals enter it through Create or TakeInCallPeer.
    if (func == "ZqvMt_DCSAddMemberReq" || func == "ZqvMt_DCSDelMemberReq")
    {
        bool bAdd = func == "ZqvMt_DCSAddMemberReq";
        SendHead(s, bAdd ? EV_ZQVMT_DCS_ADD_MEMBER_RSP : EV_ZQVMT_DCS_DEL_MEMBER_RSP, 1, 0);
        SendAll(*c, t.number, bAdd ? EV_ZQVMT_DCS_ADD_MEMBER_NTF : EV_ZQVMT_DCS_DEL_MEMBER_NTF, p, n);
        return;
    }
    // The table is tried first, so an element command listed there is never caught by the looser
    // tests on parts of the name below.
    if (const TDcsOperKind* k = DcsOperKind(func.c_str()))
    {
        OnOper(s, t, *c, *k, p, n);
        return;
    }
    if (func.find("Oper") != std::string::npos && func != "ZqvMt_DCSApplyOperReq")
        OnOperators(s, t, *c, func, p, n);
    else if (func == "ZqvMt_DCSApplyOperReq")
        OnOperators(s, t, *c, func, p, n);
    else if (func.find("WhiteBoard") != std::string::npos || func == "ZqvMt_DCSSwitchReq")
        OnTabs(s, t, *c, func, p, n);
    else if (func.find("Image") != std::string::npos || func == "ZqvMt_DCSUploadDone")
        OnPictures(s, t, *c, func, p, n);
    else
        SimConfLog("dcs: unknown command %s", func.c_str());
}

// ---- operators ---------------------------------------------------------

void CSimDcsServer::OnOperators(SOCKET s, TTerm& t, TConf& c, const std::string& func, const u8* p, u32 n)
{
    u32 dwError = 0;
    if (func == "ZqvMt_DCSApplyOperReq")
    {
        if (TakeFailure("apply", dwError))
        {
            SendHead(s, EV_ZQVMT_DCS_APPLY_OPER_RSP, 0, static_cast<s32>(dwError));
            return;
        }
        // The applicant's answer says only that the request was passed on. The manager decides
        // later with an add or a reject, and hears nothing now if it is not logged in.
        SendHead(s, EV_ZQVMT_DCS_APPLY_OPER_RSP, 1, 0);
        tagTDCSUserInfo_Api u = UserInConf(c, t.number);
        Send(SocketOf(c.manager), EV_ZQVMT_DCS_APPLY_OPER_NTF, &u, sizeof(u));
        return;
    }
    // Without its fixed part the record has no count to read, so it is ignored without an answer.
    if (n < offsetof(tagTDCSOperator_Api, atUserList))
        return;
    // The batch names its users; the count is the sender's claim.
    u32 dwCount = 0;
    memcpy(&dwCount, p + offsetof(tagTDCSOperator_Api, dwListNum), 4);
    // Counts the user records that really fit into the bytes received. With a claim of 50 and room
    // for 3, three are read. The second limit keeps the batch built below inside its array.
    u32 dwFit = (n - static_cast<u32>(offsetof(tagTDCSOperator_Api, atUserList))) / sizeof(tagTDCSConfUserInfo_Api);
    if (dwCount > dwFit)
        dwCount = dwFit;
    if (dwCount > DCS_MAX_CONF_USERS)
        dwCount = DCS_MAX_CONF_USERS;
    std::vector<std::string> named;
    for (u32 i = 0; i < dwCount; ++i)
        named.push_back(DcsField(p + offsetof(tagTDCSOperator_Api, atUserList) + i * sizeof(tagTDCSConfUserInfo_Api),
                              DCS_CONF_E164_LEN));
    bool bManager = t.number == c.manager;
    if (func == "ZqvMt_DCSRejectOperatorCmd")
    {
        // Only the manager may reject. Each rejected user is told, and the manager gets the same
        // notification.
        if (!bManager)
            return;
        for (const std::string& who : named)
        {
            tagTDCSUserInfo_Api u = UserInConf(c, who);
            Send(SocketOf(who), EV_ZQVMT_DCS_REJECT_OPERATOR_NTF, &u, sizeof(u));
            Send(s, EV_ZQVMT_DCS_REJECT_OPERATOR_NTF, &u, sizeof(u));
        }
        return;
    }
    bool bAdd = func == "ZqvMt_DCSAddOperatorReq";
    if (!bAdd && func != "ZqvMt_DCSDelOperatorReq")
        return;
    u32 dwRsp = bAdd ? EV_ZQVMT_DCS_ADD_OPERATOR_RSP : EV_ZQVMT_DCS_DEL_OPERATOR_RSP;
    // The failure is taken first, so a request from someone else uses it up too; that one is still
    // answered with 24006.
    if (TakeFailure(bAdd ? "addoper" : "deloper", dwError) || !bManager)
    {
        SendHead(s, dwRsp, 0, static_cast<s32>(bManager ? dwError : 24006));
        return;
    }
    SendHead(s, dwRsp, 1, 0);
    tagTDCSOperator_Api* batch = new tagTDCSOperator_Api;
    memset(batch, 0, sizeof(*batch));
    SimPut(batch->achConfE164, sizeof(batch->achConfE164), c.number);
    SimPut(batch->achConfName, sizeof(batch->achConfName), c.name);
    for (const std::string& who : named)
    {
        if (bAdd)
            c.operators.insert(who);
        else
            c.operators.erase(who);
        // Read after the set has changed, so the operator flag in the notification shows the new
        // state.
        batch->atUserList[batch->dwListNum++] = User(c, who);
    }
    // Only the filled part of the array is sent. The length is counted from where the list begins,
    // so unused entries do not go over the wire.
    u32 dwLen = static_cast<u32>(offsetof(tagTDCSOperator_Api, atUserList) +
                                 batch->dwListNum * sizeof(tagTDCSConfUserInfo_Api));
    SendAll(c, std::string(), bAdd ? EV_ZQVMT_DCS_ADD_OPERATOR_NTF : EV_ZQVMT_DCS_DEL_OPERATOR_NTF, batch, dwLen);
    delete batch;
}

// ---- whiteboards and elements -------------------------------------------

void CSimDcsServer::OnTabs(SOCKET s, TTerm& t, TConf& c, const std::string& func, const u8* p, u32 n)
{
    u32 dwError = 0;
    if (func == "ZqvMt_DCSNewWhiteBoardReq" && n == sizeof(TDcsNewWbInfo))
    {
        TTab tab;
        memcpy(&tab.info, p, sizeof(tab.info));
        // The conference number, the owner and the element address are written by the server, so
        // whatever the sender put there is replaced.
        SimPut(tab.info.achConfE164, sizeof(tab.info.achConfE164), c.number);
        memset(tab.info.abyPad, 0, sizeof(tab.info.abyPad));
        SimPut(tab.info.achOwnerE164, sizeof(tab.info.achOwnerE164), t.number);
        tab.info.achTabName[sizeof(tab.info.achTabName) - 1] = '\0';
        // A tab id is the SDK's 65-byte field, whatever room the board record leaves it.
        std::string id = SimText(tab.info.achTabId, DCS_TAB_ID_LEN);
        // Leaves room for the terminator: an id that fills all 65 bytes is cut to 64, and every
        // later lookup uses the cut form.
        if (id.size() >= DCS_TAB_ID_LEN)
            id.resize(DCS_TAB_ID_LEN - 1);
        SimPut(tab.info.achTabId, sizeof(tab.info.achTabId), id);
        SimPut(tab.info.achElementUrl, sizeof(tab.info.achElementUrl), ElementUrl(c.number, id));
        TDcsDelWbRsp r;
        memset(&r, 0, sizeof(r));
        SimPut(r.achConfE164, sizeof(r.achConfE164), c.number);
        SimPut(r.achTabId, sizeof(r.achTabId), id);
        // Ids are unique within a conference and never empty, which the lookups by id depend on.
        // The armed failure is asked for last, so a request that is refused anyway does not use it
        // up.
        if (id.empty() || Tab(c, id) || TakeFailure("newwb", dwError))
        {
            r.dwErrorId = static_cast<s32>(dwError ? dwError : 24007);
            Send(s, EV_ZQVMT_DCS_NEW_WB_RSP, &r, sizeof(r), Board(tab.info), DCS_WB_RECORD_LEN);
            return;
        }
        c.tabs.push_back(tab);
        // The first tab becomes the current one by itself; later ones need a switch.
        if (c.curTab.empty())
            c.curTab = id;
        r.bSuccess = 1;
        // The stored copy is used from here on, since that is what later changes apply to. The
        // maker gets the answer and then the same notification as everyone else.
        TTab& added = c.tabs.back();
        Send(s, EV_ZQVMT_DCS_NEW_WB_RSP, &r, sizeof(r), Board(added.info), DCS_WB_RECORD_LEN);
        SendAll(c, std::string(), EV_ZQVMT_DCS_NEW_WB_NTF, Board(added.info), DCS_WB_RECORD_LEN);
        return;
    }
    if (func == "ZqvMt_DCSDelWhiteBoardReq" && n == DCS_CONF_E164_LEN + DCS_TAB_ID_LEN)
    {
        std::string id = DcsField(p + DCS_CONF_E164_LEN, DCS_TAB_ID_LEN);
        TDcsDelWbRsp r;
        memset(&r, 0, sizeof(r));
        SimPut(r.achConfE164, sizeof(r.achConfE164), c.number);
        SimPut(r.achTabId, sizeof(r.achTabId), id);
        size_t i = 0;
        // Stops at the tab's index or at the end; ending at the size means that the id is unknown.
        while (i < c.tabs.size() && SimText(c.tabs[i].info.achTabId, DCS_TAB_ID_LEN) != id)
            ++i;
        if (i == c.tabs.size() || TakeFailure("delwb", dwError))
        {
            r.dwErrorId = static_cast<s32>(dwError ? dwError : 24008);
            Send(s, EV_ZQVMT_DCS_DEL_WB_RSP, &r, sizeof(r));
            return;
        }
        c.tabs.erase(c.tabs.begin() + static_cast<std::ptrdiff_t>(i));
        // Keeps curTab either empty or naming a tab that exists. With tabs A and B and A current,
        // deleting A makes B current, while deleting B changes nothing.
        if (c.curTab == id)
            c.curTab = c.tabs.empty() ? std::string() : SimText(c.tabs[0].info.achTabId, DCS_TAB_ID_LEN);
        r.bSuccess = 1;
        Send(s, EV_ZQVMT_DCS_DEL_WB_RSP, &r, sizeof(r));
        TDcsDelWbNtf ntf;
        memset(&ntf, 0, sizeof(ntf));
        SimPut(ntf.achConfE164, sizeof(ntf.achConfE164), c.number);
        SimPut(ntf.achTabId, sizeof(ntf.achTabId), id);
        SimPut(ntf.achOperE164, sizeof(ntf.achOperE164), t.number);
        // Every user, the deleter too, closes the tab on the notification.
        SendAll(c, std::string(), EV_ZQVMT_DCS_DEL_WB_NTF, &ntf, sizeof(ntf));
        return;
    }
    if (func == "ZqvMt_DCSDelAllWhiteBoardReq")
    {
        // Tabs and current id go together, so CatchUp finds no board for a terminal that joins
        // afterwards.
        c.tabs.clear();
        c.curTab.clear();
        SendHead(s, EV_ZQVMT_DCS_DEL_ALL_WB_RSP, 1, 0);
        TDcsDelWbNtf ntf;
        memset(&ntf, 0, sizeof(ntf));
        SimPut(ntf.achConfE164, sizeof(ntf.achConfE164), c.number);
        SimPut(ntf.achOperE164, sizeof(ntf.achOperE164), t.number);
        SendAll(c, std::string(), EV_ZQVMT_DCS_DEL_ALL_WB_NTF, &ntf, sizeof(ntf));
        return;
    }
    if (func == "ZqvMt_DCSGetCurWhiteBoardReq" || func == "ZqvMt_DCSGetWhiteBoardReq")
    {
        bool bCur = func == "ZqvMt_DCSGetCurWhiteBoardReq";
        // 130 bytes cover the number and the tab id. A shorter record gives an empty id, which no
        // tab has, and so ends in 24008, as asking for the current tab does when there is none.
        std::string id = bCur ? c.curTab : n >= 130 ? DcsField(p + DCS_CONF_E164_LEN, DCS_TAB_ID_LEN) : std::string();
        TTab* tab = Tab(c, id);
        u32 dwRsp = bCur ? EV_ZQVMT_DCS_GET_CUR_WB_RSP : EV_ZQVMT_DCS_GET_WB_RSP;
        if (!tab)
            SendHead(s, dwRsp, 0, 24008);
        else
            SendHead(s, dwRsp, 1, 0, Board(tab->info), DCS_WB_RECORD_LEN);
        return;
    }
    if (func == "ZqvMt_DCSGetAllWhiteBoardReq")
    {
        // The count in the head tells the reader how many board records of DCS_WB_RECORD_LEN bytes
        // follow directly after it.
        std::vector<u8> body(sizeof(TDcsWbListHead) + c.tabs.size() * DCS_WB_RECORD_LEN);
        TDcsWbListHead head;
        memset(&head, 0, sizeof(head));
        SimPut(head.achConfE164, sizeof(head.achConfE164), c.number);
        head.dwCount = static_cast<u32>(c.tabs.size());
        memcpy(body.data(), &head, sizeof(head));
        for (size_t i = 0; i < c.tabs.size(); ++i)
            memcpy(body.data() + sizeof(head) + i * DCS_WB_RECORD_LEN, Board(c.tabs[i].info), DCS_WB_RECORD_LEN);
        SendHead(s, EV_ZQVMT_DCS_GET_ALL_WB_RSP, 1, 0, body.data(), static_cast<u32>(body.size()));
        return;
    }
    if (func == "ZqvMt_DCSSwitchReq" && n == sizeof(TDcsOperHeader))
    {
        TDcsOperHeader h;
        memcpy(&h, p, sizeof(h));
        std::string id = SimText(h.achTabId, sizeof(h.achTabId));
        TTab* tab = Tab(c, id);
        // The header is sent back in both cases, so the terminal can tell which switch the answer
        // belongs to.
        SendHead(s, EV_ZQVMT_DCS_SWITCH_RSP, tab ? 1 : 0, tab ? 0 : 24008, &h, sizeof(h));
        if (!tab)
            return;
        c.curTab = id;
        // The page is stored with the board, so later board queries and joiners see it too.
        tab->info.dwCurPage = h.dwPageId;
        // The others hear the board as a page notification: the board record's first 344 bytes.
        TDcsPageNtf ntf;
        memcpy(&ntf, Board(tab->info), sizeof(ntf));
        SendAll(c, t.number, EV_ZQVMT_DCS_PAGE_NTF, &ntf, sizeof(ntf));
    }
}

// Relays one element operation and keeps it for the tab's element file. The sender gets its own
// data back as the answer, and then every member, the sender included, gets the numbered
// notification.
void CSimDcsServer::OnOper(SOCKET s, TTerm& t, TConf& c, const TDcsOperKind& k, const u8* p, u32 n)
{
    // A record of another length than its kind's is not relayed: the engine
    // behind every peer reads the kind's length.
    if (n != sizeof(TDcsOperHeader) + k.dwRecordLen)
    {
        SimConfLog("dcs: %s from %s with %u bytes refused", k.pszFunc, t.number.c_str(), n);
        SendHead(s, k.dwRspEvent, 0, 24009);
        return;
    }
    TDcsOperHeader h;
    memcpy(&h, p, sizeof(h));
    std::string id = SimText(h.achTabId, sizeof(h.achTabId));
    TTab* tab = Tab(c, id);
    if (!tab)
    {
        SendHead(s, k.dwRspEvent, 0, 24008);
        return;
    }
    // The counter belongs to the conference, not the tab. If operations 5 and 7 go to one tab and
    // 6 to another, the first tab's file holds 5 and 7: gaps are normal, but the numbers rise,
    // which ParseElementFile insists on.
    TOp op;
    op.dwEvent = k.dwNtfEvent;
    op.dwSeq = c.dwNextSeq++;
    // The head is built from what the server knows. The sender's number comes from the session,
    // and the fields not set here stay zero.
    TDcsOperNtfHead nh;
    memset(&nh, 0, sizeof(nh));
    nh.dwOperType = k.dwNtfEvent;
    SimPut(nh.achTabId, sizeof(nh.achTabId), id);
    nh.dwPageId = h.dwPageId;
    nh.dwSequence = op.dwSeq;
    SimPut(nh.achFromE164, sizeof(nh.achFromE164), t.number);
    const u8* pHead = reinterpret_cast<const u8*>(&nh);
    op.header.assign(pHead, pHead + sizeof(nh));
    op.record.assign(p + sizeof(h), p + n);
    const u8* pRec = op.record.empty() ? nullptr : op.record.data();
    Send(s, k.dwRspEvent, p, sizeof(h), pRec, k.dwRecordLen);
    SendAll(c, std::string(), k.dwNtfEvent, &nh, sizeof(nh), pRec, k.dwRecordLen);
    // The head and record are stored just as they were sent, so a replayed operation matches the
    // live one.
    tab->ops.push_back(op);
}

// Writes the tab's operations in the order they came, each as an entry with both lengths, then the
// head, then the record. An unknown tab and a tab without operations both give an empty file, so
// OnHttp checks the tab first.
std::vector<u8> CSimDcsServer::ElementFile(TConf& c, const std::string& tabId)
{
    std::vector<u8> file;
    TTab* tab = Tab(c, tabId);
    if (!tab)
        return file;
    for (const TOp& op : tab->ops)
    {
        TDcsElementFileEntry e = {op.dwEvent, op.dwSeq, static_cast<u32>(op.header.size()),
                                  static_cast<u32>(op.record.size())};
        const u8* b = reinterpret_cast<const u8*>(&e);
        file.insert(file.end(), b, b + sizeof(e));
        file.insert(file.end(), op.header.begin(), op.header.end());
        file.insert(file.end(), op.record.begin(), op.record.end());
    }
    return file;
}

// ---- pictures ----------------------------------------------------------

std::string CSimDcsServer::Url(const std::string& conf, const std::string& tab, const std::string& entity) const
{
    // One escaped segment for each name after "dcs", the four parts that OnHttp expects for a
    // picture.
    return "http://127.0.0.1:" + std::to_string(m_wHttpPort) + "/dcs/" + UrlEncode(conf) + "/" + UrlEncode(tab) + "/" +
           UrlEncode(entity);
}

// Keeps a picture's path in three steps: the owner asks for an address, stores the file there over
// HTTP, and then reports it done. The number and the address in the record are written afresh from
// the conference, so those the sender gave have no effect.
void CSimDcsServer::OnPictures(SOCKET s, TTerm& t, TConf& c, const std::string& func, const u8* p, u32 n)
{
    if (n != sizeof(TDcsImageAddr))
        return;
    TDcsImageAddr a;
    memcpy(&a, p, sizeof(a));
    std::string tab = SimText(a.achTabId, sizeof(a.achTabId));
    std::string entity = SimText(a.achWbPicentityId, sizeof(a.achWbPicentityId));
    SimPut(a.achConfE164, sizeof(a.achConfE164), c.number);
    SimPut(a.achTabId, sizeof(a.achTabId), tab);
    SimPut(a.achWbPicentityId, sizeof(a.achWbPicentityId), entity);
    SimPut(a.achPicUrl, sizeof(a.achPicUrl), Url(c.number, tab, entity));
    // OnHttp builds the same key from the decoded segments of the address, so both must keep this
    // form.
    std::string key = tab + "/" + entity;
    u32 dwError = 0;
    if (func == "ZqvMt_DCSUploadImageReq")
    {
        auto it = c.pictures.find(key);
        // A picture is its owner's: another member's address for it would replace it.
        const bool bTaken = it != c.pictures.end() && it->second.owner != t.number;
        if (entity.empty() || bTaken || TakeFailure("uploadaddr", dwError))
        {
            SendHead(s, EV_ZQVMT_DCS_UPLOAD_ADDR_RSP, 0, static_cast<s32>(dwError ? dwError : 24010), &a, sizeof(a));
            return;
        }
        // The owner may ask again for its own picture. An existing entry keeps bUploaded, so a
        // stored picture stays available until a new one replaces it.
        TPicture& pic = c.pictures[key];
        pic.owner = t.number;
        pic.addr = a;
        SendHead(s, EV_ZQVMT_DCS_UPLOAD_ADDR_RSP, 1, 0, &a, sizeof(a));
    }
    else if (func == "ZqvMt_DCSDownloadImageReq")
    {
        auto it = c.pictures.find(key);
        if (TakeFailure("downloadaddr", dwError) || it == c.pictures.end() || !it->second.bUploaded)
        {
            // A picture announced but not yet stored: its owner is uploading.
            const bool bUploading = !dwError && it != c.pictures.end();
            // Without an armed code, 25711 means that the picture is known but not stored yet, and
            // 24011 that it is unknown. Only in the first case is the owner asked to upload.
            if (!dwError)
                dwError = bUploading ? 25711 : 24011;
            SendHead(s, EV_ZQVMT_DCS_DOWNLOAD_ADDR_RSP, 0, static_cast<s32>(dwError), &a, sizeof(a));
            if (bUploading)
                Send(SocketOf(it->second.owner), EV_ZQVMT_DCS_PIC_UPLOAD_REQ_NTF, &a, sizeof(a));
            return;
        }
        SendHead(s, EV_ZQVMT_DCS_DOWNLOAD_ADDR_RSP, 1, 0, &a, sizeof(a));
    }
    else if (func == "ZqvMt_DCSUploadDone")
    {
        auto it = c.pictures.find(key);
        // The report counts only from the owner and only after the file has been stored, so the
        // others are never pointed to a picture the store lacks. It gets no answer.
        if (it == c.pictures.end() || !it->second.bUploaded || it->second.owner != t.number)
            return;
        SendAll(c, t.number, EV_ZQVMT_DCS_PIC_CAN_DOWNLOAD_NTF, &a, sizeof(a));
    }
}

// Serves one request. True means that the socket has been put aside in m_held and must stay open;
// false leaves closing it to the caller, whether the request was answered or refused.
bool CSimDcsServer::OnHttp(SOCKET c)
{
    RefreshSettings();
    DWORD dwTimeout = 10000;
    setsockopt(c, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&dwTimeout), sizeof(dwTimeout));
    std::string head;
    std::vector<u8> body;
    u32 dwMax = m_settings.dwMaxFileMb * 1024u * 1024u;
    if (!HttpRead(c, head, body, dwMax))
    {
        HttpSend(c, "HTTP/1.0 413 Too Large\r\nContent-Length: 0\r\n\r\n", nullptr, 0);
        return false;
    }
    // The request line is method, path and version with single blanks between them. Without a
    // second blank the path is empty, yields no parts and ends as not found.
    std::string method = head.substr(0, head.find(' '));
    size_t a = head.find(' ') + 1, b = head.find(' ', a);
    std::string path = b == std::string::npos ? std::string() : head.substr(a, b - a);
    std::vector<std::string> parts;
    // Starts behind the leading slash. The path is split before it is decoded, so "%2F" in a name
    // does not make another segment. A segment with a bad escape still takes its place in the
    // list, so the parts after it do not move up.
    size_t at = 1;
    while (at <= path.size())
    {
        size_t next = path.find('/', at);
        if (next == std::string::npos)
            next = path.size();
        std::string seg;
        if (!UrlDecode(path.substr(at, next - at), seg))
            parts.push_back(std::string(1, '\0'));
        else
            parts.push_back(seg);
        at = next + 1;
    }
    auto NotFound = [&] {
        HttpSend(c, "HTTP/1.0 404 Not Found\r\nContent-Length: 0\r\n\r\n", nullptr, 0);
        return false;
    };
    if (parts.size() == 3 && parts[0] == "dcs-elements" && method == "GET")
    {
        std::vector<u8> file;
        auto it = m_confs.find(parts[1]);
        if (it == m_confs.end() || !Tab(it->second, parts[2]))
            return NotFound();
        // The file is what the tab holds when asked; what is drawn later reaches the terminal live.
        file = ElementFile(it->second, parts[2]);
        // The copy is made when the request comes in, so operations drawn while it is held are not
        // in the file the terminal gets later.
        if (m_bHoldDownloads)
        {
            m_held.push_back({c, file});
            return true;
        }
        AnswerElements(c, file);
        return false;
    }
    if (parts.size() != 4 || parts[0] != "dcs")
        return NotFound();
    auto conf = m_confs.find(parts[1]);
    if (conf == m_confs.end())
        return NotFound();
    std::string key = parts[2] + "/" + parts[3];
    auto pic = conf->second.pictures.find(key);
    // Names are hex in one flat folder: no name from a peer ever becomes a path.
    std::wstring file = m_store;
    // The line break keeps the conference number apart from the key in the file's name.
    for (char ch : HexName(parts[1] + "\n" + key))
        file += static_cast<wchar_t>(ch);
    if (method == "PUT")
    {
        // A picture can be stored only after its address was asked for, since OnPictures makes the
        // entry.
        if (pic == conf->second.pictures.end())
            return NotFound();
        HANDLE h = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        DWORD dwDone = 0;
        bool ok = h != INVALID_HANDLE_VALUE &&
                  (body.empty() || WriteFile(h, body.data(), static_cast<DWORD>(body.size()), &dwDone, nullptr));
        if (h != INVALID_HANDLE_VALUE)
            CloseHandle(h);
        if (!ok)
        {
            HttpSend(c, "HTTP/1.0 500 Error\r\nContent-Length: 0\r\n\r\n", nullptr, 0);
            return false;
        }
        // Set only after the write has succeeded; until then a download finds nothing.
        pic->second.bUploaded = true;
        HttpSend(c, "HTTP/1.0 200 OK\r\nContent-Length: 0\r\n\r\n", nullptr, 0);
        return false;
    }
    if (method == "GET")
    {
        if (pic == conf->second.pictures.end() || !pic->second.bUploaded)
            return NotFound();
        HANDLE h = CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        if (h == INVALID_HANDLE_VALUE)
            return NotFound();
        DWORD dwSize = GetFileSize(h, nullptr);
        std::vector<u8> data(dwSize);
        DWORD dwRead = 0;
        if (dwSize)
            ReadFile(h, data.data(), dwSize, &dwRead, nullptr);
        CloseHandle(h);
        // Cut to what was really read, so that Content-Length and the body agree.
        data.resize(dwRead);
        HttpSend(c, "HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(data.size()) + "\r\n\r\n",
                 data.empty() ? nullptr : data.data(), data.size());
        return false;
    }
    return NotFound();
}

// Used for an answer at once and for held ones. It leaves the socket open, and the caller closes
// it.
void CSimDcsServer::AnswerElements(SOCKET c, const std::vector<u8>& file)
{
    HttpSend(c, "HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(file.size()) + "\r\n\r\n",
             file.empty() ? nullptr : file.data(), file.size());
}

// Turning the hold on affects only later requests. Turning it off answers all waiting downloads in
// the order they came, then closes their sockets, which have been this list's to close since
// OnHttp returned.
void CSimDcsServer::HoldDownloads(bool bHold)
{
    CSimLock::Scope scope(m_lock);
    m_bHoldDownloads = bHold;
    if (bHold)
        return;
    for (const THeldDownload& d : m_held)
    {
        AnswerElements(d.s, d.file);
        closesocket(d.s);
    }
    m_held.clear();
}

// Writes the state as one JSON text, taken under a single lock so that its parts fit together.
// With nobody logged in and nothing held it is {"terminals":[],"conferences":[],"held":0}.
std::string CSimDcsServer::Describe()
{
    CSimLock::Scope scope(m_lock);
    std::string s = "{\"terminals\":[";
    // Puts a comma before every entry but the first. A plain index would not do here, because the
    // loop skips entries without a number.
    bool first = true;
    for (auto& it : m_terms)
    {
        if (it.second.number.empty())
            continue;
        s += (first ? "" : ",") + std::string("{\"number\":") + simconf::Quote(it.second.number) +
             ",\"conf\":" + simconf::Quote(it.second.conf) + "}";
        first = false;
    }
    s += "],\"conferences\":[";
    first = true;
    for (auto& it : m_confs)
    {
        const TConf& c = it.second;
        s += (first ? "" : ",") + std::string("{\"number\":") + simconf::Quote(c.number) + ",\"name\":" + simconf::Quote(c.name) +
             ",\"manager\":" + simconf::Quote(c.manager) + ",\"users\":[";
        for (size_t i = 0; i < c.users.size(); ++i)
            s += (i ? "," : "") + simconf::Quote(c.users[i]);
        s += "],\"operators\":[";
        bool f2 = true;
        for (const std::string& o : c.operators)
        {
            s += (f2 ? "" : ",") + simconf::Quote(o);
            f2 = false;
        }
        s += "],\"current\":" + simconf::Quote(c.curTab) + ",\"tabs\":[";
        // Gives only the number of stored operations for each tab, not the operations themselves.
        for (size_t i = 0; i < c.tabs.size(); ++i)
            s += (i ? "," : "") + std::string("{\"id\":") + simconf::Quote(SimText(c.tabs[i].info.achTabId, DCS_TAB_ID_LEN)) +
                 ",\"elements\":" + std::to_string(c.tabs[i].ops.size()) + "}";
        s += "],\"pictures\":[";
        f2 = true;
        for (auto& pic : c.pictures)
        {
            s += (f2 ? "" : ",") + std::string("{\"key\":") + simconf::Quote(pic.first) +
                 ",\"uploaded\":" + (pic.second.bUploaded ? "true" : "false") + "}";
            f2 = false;
        }
        s += "]}";
        first = false;
    }
    return s + "],\"held\":" + std::to_string(m_held.size()) + "}";
}
