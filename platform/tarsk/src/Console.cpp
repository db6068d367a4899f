/*
 * Serves telnet sessions on the loopback from a single thread. Start binds a port and launches
 * Run, which waits on the stop, wake, listen and session events. Accept admits a client, Receive
 * passes its bytes to Feed, EndLine hands a finished line to the line handler, and Flush sends
 * what Queue has stored. Other threads print through Broadcast, which appends to the queues and
 * sets the wake event. m_lock guards the session list, the out queues and the prompt; a session's
 * input fields belong to the console thread and are used without it.
 */
#include "Console.h"

#include <process.h>
#include <stdarg.h>
#include <stdio.h>
#include <ws2tcpip.h>

namespace {

const size_t kMaxSessions = 8;
// The asked port and the ones after it: every program of the machine running
// the framework holds one, and a busy machine runs more than ten at once.
const int kPortsTried = 100;
const size_t kMaxLine = 1024;
const size_t kMaxQueued = 256 * 1024;
const unsigned char IAC = 255, SB = 250, SE = 240, WILL = 251, DONT = 254;

}  // namespace

CConsole::CConsole() {}

CConsole::~CConsole()
{
    Stop();
}

bool CConsole::Start(WORD port, LineHandler handler, NoticeHandler notice, void* ctx)
{
    WSADATA wd;
    if (WSAStartup(MAKEWORD(2, 2), &wd) != 0)
        return false;
    m_wsa = true;
    // Set before the thread exists, as Run may need the handlers as soon as it starts.
    m_handler = handler;
    m_notice = notice;
    m_ctx = ctx;

    // Port 0 gets a single try, since Windows then picks a free port. Any other port is tried
    // upwards: with 5000 and 5001 taken, i reaches 2 and the console listens on 5002.
    for (int i = 0; i < (port ? kPortsTried : 1) && m_listen == INVALID_SOCKET; ++i) {
        SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        if (s == INVALID_SOCKET)
            break;
        // Nobody else may bind the console's port while we hold it.
        BOOL on = TRUE;
        setsockopt(s, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&on), sizeof on);
        sockaddr_in addr = {};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = htons(static_cast<u_short>(port ? port + i : 0));
        if (bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 && listen(s, 4) == 0) {
            int len = sizeof addr;
            // Reads back the port really bound, which is unknown until now when 0 was asked. Admit
            // later looks for this same address in the port table.
            getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len);
            m_port = ntohs(addr.sin_port);
            m_listenAddr = addr;
            m_listen = s;
        } else {
            closesocket(s);
        }
    }
    if (m_listen == INVALID_SOCKET) {
        Stop();
        return false;
    }
    m_listenEvent = WSACreateEvent();
    // The stop event is manual-reset and stays set once signalled. The wake event is auto-reset:
    // one wait consumes it, and several Broadcast calls may share one pass of Run.
    m_stop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    m_wake = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (m_listenEvent == WSA_INVALID_EVENT || !m_stop || !m_wake ||
        WSAEventSelect(m_listen, m_listenEvent, FD_ACCEPT) != 0) {
        Stop();
        return false;
    }
    unsigned id = 0;
    m_thread = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, ThreadProc, this, 0, &id));
    if (!m_thread) {
        Stop();
        return false;
    }
    m_threadId = id;
    return true;
}

// Also cleans up after a failed Start: each handle is tested before it is closed and reset
// afterwards, so a half-built console or a second call does no harm.
void CConsole::Stop()
{
    if (m_thread && IsConsoleThread())
        return;  // a command cannot pull the console from under itself
    if (m_thread) {
        SetEvent(m_stop);
        // The thread has to end before its sessions are deleted, because Run uses them outside the
        // lock. The wait lasts until a running command returns, so the caller must not hold
        // anything that command needs.
        WaitForSingleObject(m_thread, INFINITE);
        CloseHandle(m_thread);
        m_thread = nullptr;
        m_threadId = 0;
    }
    {
        CAutoLock hold(m_lock);
        for (Session* s : m_sessions) {
            Close(*s);
            delete s;
        }
        m_sessions.clear();
    }
    if (m_listen != INVALID_SOCKET) {
        closesocket(m_listen);
        m_listen = INVALID_SOCKET;
    }
    if (m_listenEvent != WSA_INVALID_EVENT) {
        WSACloseEvent(m_listenEvent);
        m_listenEvent = WSA_INVALID_EVENT;
    }
    if (m_stop) {
        CloseHandle(m_stop);
        m_stop = nullptr;
    }
    if (m_wake) {
        CloseHandle(m_wake);
        m_wake = nullptr;
    }
    m_port = 0;
    m_tableNamesNoOwners = false;
    if (m_wsa) {
        WSACleanup();
        m_wsa = false;
    }
}

unsigned __stdcall CConsole::ThreadProc(void* self)
{
    static_cast<CConsole*>(self)->Run();
    return 0;
}

// Once the limit is passed, the new text is replaced by the notice and later texts are discarded,
// until Flush has emptied the queue and clears dropped. The notice itself may take the queue
// slightly over kMaxQueued.
bool CConsole::Queue(Session& s, const std::string& text)
{
    if (s.dropped)
        return false;
    const bool wasEmpty = s.out.empty();
    if (s.out.size() + text.size() > kMaxQueued) {
        // A session that does not read loses output rather than memory.
        s.out += "\r\n[output dropped: the session does not read]\r\n";
        s.dropped = true;
    } else {
        s.out += text;
    }
    return wasEmpty;
}

void CConsole::Broadcast(const char* text, size_t len)
{
    if (!text || !len)
        return;
    std::string crlf;
    crlf.reserve(len + 16);
    // Turns a bare line feed into CR LF and leaves an existing pair alone: "a\nb" becomes
    // "a\r\nb".
    for (size_t i = 0; i < len; ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            crlf += '\r';
        crlf += text[i];
    }
    // Only a queue that was empty needs the console thread woken: a queue
    // with text in it is being sent or waits for its socket to take more.
    bool wake = false;
    {
        CAutoLock hold(m_lock);
        // Queue stands left of the || so that it runs for every session, even when wake is already
        // true.
        for (Session* s : m_sessions)
            wake = Queue(*s, crlf) || wake;
    }
    if (wake && m_wake)
        SetEvent(m_wake);
}

void CConsole::SetPrompt(const std::string& prompt)
{
    CAutoLock hold(m_lock);
    m_prompt = prompt;
}

size_t CConsole::SessionCount()
{
    CAutoLock hold(m_lock);
    return m_sessions.size();
}

// Frees the handles only; the caller removes the session from the list and deletes it. The fields
// are reset, so closing twice has no effect.
void CConsole::Close(Session& s)
{
    if (s.sock != INVALID_SOCKET) {
        closesocket(s.sock);
        s.sock = INVALID_SOCKET;
    }
    if (s.event != WSA_INVALID_EVENT) {
        WSACloseEvent(s.event);
        s.event = WSA_INVALID_EVENT;
    }
}

void CConsole::Notice(bool screen, const char* format, ...)
{
    if (!m_notice)
        return;
    char buf[256];
    va_list args;
    va_start(args, format);
    int n = _vsnprintf(buf, sizeof buf - 1, format, args);
    va_end(args);
    // _vsnprintf returns a negative number when the text does not fit and may leave it
    // unterminated. The zero then goes to index 255; a text of 40 characters gets it at index 40.
    buf[n < 0 || n >= int(sizeof buf) - 1 ? sizeof buf - 1 : size_t(n)] = 0;
    m_notice(buf, screen, m_ctx);
}

// Only the console's own user may drive it, where Windows tells who connects.
// A port table that named no owner once names none later: it is not read again,
// as reading it keeps every session waiting for seconds on a loaded Wine machine.
bool CConsole::Admit(const sockaddr_in& peer)
{
    DWORD pid = 0;
    const PeerOwner verdict = m_tableNamesNoOwners ? PeerOwner::Unknown : m_ownerCheck(m_listenAddr, peer, &pid);
    switch (verdict) {
    case PeerOwner::SameUser:
        return true;
    case PeerOwner::OtherUser:
        Notice(true,
               "[Tarsk] console session from 127.0.0.1:%u (process %lu) refused: not a process of this Windows user\n",
               ntohs(peer.sin_port), static_cast<unsigned long>(pid));
        return false;
    case PeerOwner::Unknown:
        // Only this verdict is remembered. After Untold the next session reads the table again, as
        // that failure may pass.
        m_tableNamesNoOwners = true;
        break;
    case PeerOwner::Untold:
        Notice(true, "[Tarsk] console session from 127.0.0.1:%u accepted; its owner could not be checked: the port "
               "table could not be read or does not show this console\n",
               ntohs(peer.sin_port));
        return true;
    }
    Notice(true, "[Tarsk] console session from 127.0.0.1:%u accepted; its owner could not be checked: the port table "
           "names no processes\n",
           ntohs(peer.sin_port));
    return true;
}

// Several programs of the machine may listen on the console's ports, and a process number alone repeats
// across Wine prefixes: the line names the process with its start time, so that a client knows whom it reached.
std::string CConsole::ProcessLine()
{
    FILETIME ftStart = {}, ftExit = {}, ftKernel = {}, ftUser = {};
    GetProcessTimes(GetCurrentProcess(), &ftStart, &ftExit, &ftKernel, &ftUser);
    // Widened before the shift, since a 32-bit value cannot be shifted by 32. High 1 and low 5
    // give 4294967301; if the times cannot be read, the line says 0.
    const unsigned long long ullStart =
        (static_cast<unsigned long long>(ftStart.dwHighDateTime) << 32) | ftStart.dwLowDateTime;
    return "process " + std::to_string(GetCurrentProcessId()) + " started " + std::to_string(ullStart) + "\r\n";
}

// Runs on the console thread, the only one that adds sessions, so the count cannot grow between
// the check and the push. The owner check comes last because it may be slow, and it runs without
// m_lock so that printing threads go on meanwhile.
void CConsole::Accept()
{
    sockaddr_in peer = {};
    int len = sizeof peer;
    SOCKET c = accept(m_listen, reinterpret_cast<sockaddr*>(&peer), &len);
    if (c == INVALID_SOCKET)
        return;
    // Bound to the loopback, yet check: the console is for this machine only.
    if (peer.sin_family != AF_INET || (ntohl(peer.sin_addr.s_addr) >> 24) != 127 || SessionCount() >= kMaxSessions ||
        !Admit(peer)) {
        closesocket(c);
        return;
    }
    CAutoLock hold(m_lock);
    Session* s = new Session;
    s->sock = c;
    s->event = WSACreateEvent();
    // This call also makes the socket non-blocking, which Receive and Flush depend on: both loop
    // until the socket reports WSAEWOULDBLOCK.
    if (s->event == WSA_INVALID_EVENT || WSAEventSelect(c, s->event, FD_READ | FD_WRITE | FD_CLOSE) != 0) {
        Close(*s);
        delete s;
        return;
    }
    m_sessions.push_back(s);
    // Ask for character mode: the console echoes, the client does not.
    const char negotiate[] = {char(IAC), char(WILL), 1, char(IAC), char(WILL), 3};
    // The negotiation bytes have no terminating zero, so their length is passed. No wake is
    // needed, as Run flushes the new session in the same pass.
    Queue(*s, std::string(negotiate, sizeof negotiate) + "Tarsk console. Type help for the commands.\r\n" +
                  ProcessLine() + m_prompt + "->");
}

void CConsole::Feed(Session& s, const char* data, int len)
{
    // Telnet clients in character mode wait for the far end to echo.
    std::string echo;
    auto flushEcho = [&]() {
        if (echo.empty())
            return;
        CAutoLock hold(m_lock);
        Queue(s, echo);
        echo.clear();
    };
    for (int i = 0; i < len && !s.closing; ++i) {
        const unsigned char c = static_cast<unsigned char>(data[i]);
        // Telnet negotiation is read and ignored.
        if (s.iac > 0) {
            // Counts down the bytes still to skip. For IAC WILL 1, IAC sets iac to 1, WILL brings
            // it to 0 and sets it to 1 again for the option byte, and the 1 ends the sequence.
            --s.iac;
            if (s.iac == 0 && c == SB)
                s.inSub = true;
            else if (s.iac == 0 && c >= WILL && c <= DONT)
                s.iac = 1;
            continue;
        }
        if (c == IAC) {
            s.iac = 1;
            continue;
        }
        if (s.inSub) {
            if (c == SE)
                s.inSub = false;
            continue;
        }
        if (c == '\r' || c == '\n') {
            if (c == '\n' && s.lastCr) {
                s.lastCr = false;
                continue;
            }
            s.lastCr = c == '\r';
            echo += "\r\n";
            // Queued before the line runs, so that the command's output comes after the echoed
            // line.
            flushEcho();
            EndLine(s);
            continue;
        }
        // Telnet sends a bare carriage return as CR NUL.
        if (c == 0 && s.lastCr) {
            s.lastCr = false;
            continue;
        }
        s.lastCr = false;
        // Backspace and delete both erase one byte: the echo steps back, overwrites with a blank
        // and steps back again. On an empty line nothing is echoed, which keeps the prompt intact.
        if (c == 8 || c == 127) {
            if (!s.line.empty()) {
                s.line.pop_back();
                echo += "\b \b";
            }
        } else if (c < 32 && c != '\t') {
            // Marks the whole line for refusal, and erasing does not undo it. An arrow key sent as
            // ESC [ A sets control at ESC, while the other two bytes join the line.
            s.control = true;
        } else if (s.line.size() < kMaxLine) {
            s.line += static_cast<char>(c);
            echo += static_cast<char>(c);
        } else {
            s.overlong = true;
        }
    }
    flushEcho();
}

void CConsole::EndLine(Session& s)
{
    std::string line;
    // Empties the session's line and, with the flags below, readies it for the next one before the
    // handler runs. A refused line never reaches the handler, but an empty one does.
    line.swap(s.line);
    const bool overlong = s.overlong, control = s.control;
    s.overlong = s.control = false;
    bool close = false;
    std::string refusal;
    if (overlong)
        refusal = "refused: the line is longer than " + std::to_string(kMaxLine) + " bytes\r\n";
    else if (control)
        refusal = "refused: the line holds control characters\r\n";
    else if (m_handler)
        m_handler(line, close, m_ctx);
    if (!refusal.empty())
        Notice(false, "[Tarsk] console line refused: %s", overlong ? "too long\n" : "control characters\n");
    // Taken only after the handler has returned, so a long command does not block printing
    // threads.
    CAutoLock hold(m_lock);
    if (!refusal.empty())
        Queue(s, refusal);
    if (close) {
        Queue(s, "bye\r\n");
        s.closing = true;
    } else {
        Queue(s, m_prompt + "->");
    }
}

bool CConsole::Receive(Session& s)
{
    char buf[512];
    for (;;) {
        int n = recv(s.sock, buf, sizeof buf, 0);
        if (n > 0) {
            Feed(s, buf, n);
            continue;
        }
        // Zero means the client has closed its side. Otherwise only WSAEWOULDBLOCK keeps the
        // session: everything that had arrived is read.
        if (n == 0)
            return false;
        return WSAGetLastError() == WSAEWOULDBLOCK;
    }
}

bool CConsole::Flush(Session& s)
{
    CAutoLock hold(m_lock);
    while (!s.out.empty()) {
        int n = send(s.sock, s.out.data(), static_cast<int>(s.out.size() > 8192 ? 8192 : s.out.size()), 0);
        if (n > 0) {
            s.out.erase(0, static_cast<size_t>(n));
            continue;
        }
        // A full socket keeps the session and its remaining text; FD_WRITE wakes the thread when
        // there is room again.
        return n < 0 && WSAGetLastError() == WSAEWOULDBLOCK;
    }
    s.dropped = false;
    // A closing session ends only here, with its queue empty, so "bye" is sent first.
    return !s.closing;
}

void CConsole::Run()
{
    for (;;) {
        // The order matters: rc is compared by position, and the lowest signalled index wins, so a
        // stop goes before other work. Eight sessions make 11 handles, well under the 64 that one
        // wait allows.
        std::vector<HANDLE> waits = {m_stop, m_wake, m_listenEvent};
        std::vector<Session*> sessions;
        {
            CAutoLock hold(m_lock);
            sessions = m_sessions;
        }
        for (Session* s : sessions)
            waits.push_back(s->event);
        DWORD rc = WaitForMultipleObjects(static_cast<DWORD>(waits.size()), waits.data(), FALSE, INFINITE);
        if (rc == WAIT_OBJECT_0 || rc == WAIT_FAILED)
            return;
        if (rc == WAIT_OBJECT_0 + 2) {
            WSANETWORKEVENTS ne;
            WSAEnumNetworkEvents(m_listen, m_listenEvent, &ne);
            if (ne.lNetworkEvents & FD_ACCEPT)
                Accept();
        }
        // Visits all sessions, whichever event fired, since a wake may concern any of them.
        // Walking the copy allows erasing from m_sessions, and its pointers stay valid because
        // only this thread deletes sessions while it runs.
        for (Session* s : sessions) {
            WSANETWORKEVENTS ne = {};
            WSAEnumNetworkEvents(s->sock, s->event, &ne);
            bool alive = true;
            // FD_CLOSE also leads to a read, as the client's last bytes may still be waiting.
            if (ne.lNetworkEvents & (FD_READ | FD_CLOSE))
                alive = Receive(*s);
            if (alive)
                alive = Flush(*s);
            if (!alive) {
                CAutoLock hold(m_lock);
                for (size_t i = 0; i < m_sessions.size(); ++i)
                    if (m_sessions[i] == s)
                        m_sessions.erase(m_sessions.begin() + static_cast<long>(i));
                Close(*s);
                delete s;
            }
        }
        // Sessions accepted just now get their greeting at once.
        {
            CAutoLock hold(m_lock);
            sessions = m_sessions;
        }
        for (Session* s : sessions)
            Flush(*s);
    }
}
