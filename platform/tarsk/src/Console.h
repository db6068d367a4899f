#pragma once
#include <winsock2.h>
#include <windows.h>
#include <string>
#include <vector>

#include "Lock.h"
#include "PeerOwner.h"

// The telnet console: a listening socket on 127.0.0.1, its sessions, and the
// thread that reads their lines and writes what is printed to them. Nothing
// blocks a printing thread: text is queued and the console thread sends it.
class CConsole
{
public:
    // Runs a typed line on the console thread; sets close to end the session.
    typedef void (*LineHandler)(const std::string& line, bool& close, void* ctx);
    // A line about a session (who connected, what was refused) for the log,
    // and for the console's own notices on screen when screen is set.
    typedef void (*NoticeHandler)(const char* text, bool screen, void* ctx);

    CConsole();
    ~CConsole();
    CConsole(const CConsole&) = delete;
    CConsole& operator=(const CConsole&) = delete;

    // Listens on the first free port of port..port+9 (or any port for 0).
    bool Start(WORD port, LineHandler handler, NoticeHandler notice, void* ctx);
    void Stop();
    WORD Port() const { return m_port; }
    bool IsConsoleThread() const { return GetCurrentThreadId() == m_threadId; }

    // Who connected, as the console asks it; a test hands a stand-in before Start.
    typedef PeerOwner (*OwnerCheck)(const sockaddr_in& listen, const sockaddr_in& peer, DWORD* pid);
    void SetOwnerCheck(OwnerCheck check) { m_ownerCheck = check; }

    void Broadcast(const char* text, size_t len);
    void SetPrompt(const std::string& prompt);
    // Framework notices go through here so the owner can keep them off screen.
    size_t SessionCount();

private:
    struct Session {
        SOCKET sock = INVALID_SOCKET;
        WSAEVENT event = WSA_INVALID_EVENT;
        std::string line;
        std::string out;
        int iac = 0;      // telnet negotiation bytes still to skip
        bool inSub = false;
        bool lastCr = false;
        bool overlong = false;  // the line passed its limit: refused at its end
        bool control = false;   // the line holds control bytes: refused at its end
        bool dropped = false;
        bool closing = false;
    };

    static unsigned __stdcall ThreadProc(void* self);
    void Run();
    void Accept();
    static std::string ProcessLine();
    bool Receive(Session& s);
    void Feed(Session& s, const char* data, int len);
    bool Flush(Session& s);
    void Close(Session& s);
    bool Admit(const sockaddr_in& peer);
    void Notice(bool screen, const char* format, ...);
    void EndLine(Session& s);
    // m_lock held; true when the session's queue was empty before.
    bool Queue(Session& s, const std::string& text);

    SOCKET m_listen = INVALID_SOCKET;
    WSAEVENT m_listenEvent = WSA_INVALID_EVENT;
    HANDLE m_stop = nullptr;
    HANDLE m_wake = nullptr;
    HANDLE m_thread = nullptr;
    DWORD m_threadId = 0;
    WORD m_port = 0;
    bool m_wsa = false;
    LineHandler m_handler = nullptr;
    NoticeHandler m_notice = nullptr;
    sockaddr_in m_listenAddr = {};
    OwnerCheck m_ownerCheck = CheckPeerOwner;
    bool m_tableNamesNoOwners = false;  // console thread only
    void* m_ctx = nullptr;

    CLock m_lock;  // guards the sessions' out queues and the prompt
    std::vector<Session*> m_sessions;
    std::string m_prompt = "Tarsk";
};
