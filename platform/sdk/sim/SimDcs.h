// The simulated platform's data-conference service. CSimDcsServer runs inside
// the conference server (CSimConfServer hands it the DCS frames of its links):
// terminals, conferences by number, their users and operators, whiteboards
// with their elements in order, and a loopback HTTP store of pictures and
// element files. CSimDcs is this process's side: its DCS session on the
// conference link (opened at the DCS login when the GK registration has not),
// the commands it forwards, the transfers it makes against the store and the
// events it raises.
#pragma once

#include <winsock2.h>
#include <windows.h>
#include <map>
#include <set>
#include <string>
#include <vector>
#include <json/json.h>
#include "SimLock.h"
#include "ZqvMtDcs.h"
#include "ZqvSimDcs.h"

struct TSimDcsSettings
{
    u32 dwMaxFileMb = 8;
    std::string confIp, confDomain;
    static TSimDcsSettings FromWorld(const Json::Value& root);
};

// One operation of an element file, as the terminal hands it on.
struct TSimDcsParsedOp
{
    TDcsOperNtfHead head;
    std::vector<u8> record;
};

namespace simdcs
{
// An element file's operations for this tab; false when any entry is not an
// operation of the service (kind, lengths, sequence, tab, sender).
bool ParseElementFile(const u8* p, size_t n, const std::string& tab, std::vector<TSimDcsParsedOp>& ops);
// Store names: every byte outside [0-9A-Za-z] as %XX, so a name is never a path.
std::string UrlEncode(const std::string& s);
bool UrlDecode(const std::string& s, std::string& out);
std::string HexName(const std::string& s);
bool HttpSend(SOCKET s, const std::string& head, const void* pBody, size_t nBody);
// Reads the request or answer head and its body (at most dwMaxBody bytes).
bool HttpRead(SOCKET s, std::string& head, std::vector<u8>& body, u32 dwMaxBody);
size_t ContentLength(const std::string& head);
}

class CSimDcsServer
{
public:
    static CSimDcsServer& Instance();
    // With the conference server, which listens on wLinkPort; false when the store could not start.
    bool Start(u16 wLinkPort, const TSimDcsSettings& settings);
    void Stop();
    bool IsRunning() { return m_hThread != nullptr; }

    // From the conference server's thread: a DCS frame of link s, whose GK
    // registration names linkNumber (empty when it has none).
    void OnLinkFrame(SOCKET s, const std::string& linkNumber, u32 dwType, const std::vector<u8>& payload);
    // The link registered with the GK as this number (empty: unregistered).
    void OnLinkNumber(SOCKET s, const std::string& linkNumber);
    void OnLinkClosed(SOCKET s);
    // The name of the data conference the terminal of that number is in; empty when none.
    std::string ConfNameOf(const std::string& number);
    // Work asked from other threads that writes on the links.
    void OnTimers();

    void FailNext(const std::string& what, u32 dwErrorId);
    bool BreakLink(const std::string& what);
    std::string Describe();
    std::wstring StoreFolder() const { return m_store; }
    // While held, element-file requests wait unanswered; released, each gets the file as it was when asked.
    void HoldDownloads(bool bHold);

private:
    struct TTerm
    {
        std::string number, name;
        std::string conf;          // conference joined
        bool bDomainAsked = false; // a create waits for the terminal's name resolution
        std::vector<u8> pendingCreate;
        bool bResolved = false;
        std::string resolvedIp;   // the conference server's address the terminal resolved
    };
    struct TOp
    {
        u32 dwEvent = 0, dwSeq = 0;
        std::vector<u8> header, record;
    };
    struct TTab
    {
        TDcsNewWbInfo info;
        std::vector<TOp> ops;
    };
    struct TPicture
    {
        std::string owner;
        bool bUploaded = false;
        TDcsImageAddr addr;
    };
    struct TConf
    {
        std::string number, name, maker, manager;
        s32 emMode = 0, emType = 0;
        std::vector<std::string> users;    // in join order
        std::set<std::string> operators;
        std::vector<TTab> tabs;
        std::string curTab;
        u32 dwNextSeq = 1;
        std::map<std::string, TPicture> pictures;   // by tab and entity
    };

    CSimDcsServer() = default;
    static unsigned __stdcall ThreadProc(void* p);
    void Run();
    void Login(SOCKET s, const std::string& linkNumber, const std::vector<u8>& payload);
    // Ends the terminal's session: it leaves its conference; bTell sends it 8114.
    void EndSession(SOCKET s, bool bTell);
    void OnCommand(SOCKET s, TTerm& t, const std::string& func, const u8* p, u32 n);
    // False when the request was answered; true when it waits (the socket is kept).
    bool OnHttp(SOCKET c);
    void AnswerElements(SOCKET c, const std::vector<u8>& file);
    void RefreshSettings();

    void Send(SOCKET s, u32 dwEvent, const void* p1 = nullptr, u32 n1 = 0, const void* p2 = nullptr, u32 n2 = 0);
    void SendHead(SOCKET s, u32 dwEvent, s32 bSuccess, s32 dwError, const void* p2 = nullptr, u32 n2 = 0);
    void SendAll(TConf& c, const std::string& except, u32 dwEvent, const void* p1, u32 n1, const void* p2 = nullptr,
                 u32 n2 = 0);
    SOCKET SocketOf(const std::string& number);
    bool TakeFailure(const std::string& what, u32& dwError);

    void Create(SOCKET s, TTerm& t, const tagTDCSCreateConf_Api& req);
    // The other end of the call a point-to-point data conference was made for, named in its request, joins it.
    void TakeInCallPeer(TConf& c, const TTerm& maker, const tagTDCSCreateConf_Api& req,
                        const tagTDCSCreateConfResult_Api& made);
    std::string ConfServerIp(const TTerm& t) const;
    void Quit(TConf& c, TTerm& t);
    void Release(TConf& c);
    void CatchUp(TConf& c, SOCKET s);
    tagTDCSConfUserInfo_Api User(const TConf& c, const std::string& number);
    tagTDCSUserInfo_Api UserInConf(const TConf& c, const std::string& number);
    TConf* ConfOf(const TTerm& t);
    TTab* Tab(TConf& c, const std::string& tab);
    void OnOper(SOCKET s, TTerm& t, TConf& c, const TDcsOperKind& k, const u8* p, u32 n);
    void OnOperators(SOCKET s, TTerm& t, TConf& c, const std::string& func, const u8* p, u32 n);
    void OnTabs(SOCKET s, TTerm& t, TConf& c, const std::string& func, const u8* p, u32 n);
    void OnPictures(SOCKET s, TTerm& t, TConf& c, const std::string& func, const u8* p, u32 n);
    std::string Url(const std::string& conf, const std::string& tab, const std::string& entity) const;
    std::string ElementUrl(const std::string& conf, const std::string& tab) const;
    static const u8* Board(TDcsNewWbInfo& info);
    std::vector<u8> ElementFile(TConf& c, const std::string& tab);

    CSimLock m_lock;
    SOCKET m_http = INVALID_SOCKET;
    HANDLE m_hThread = nullptr;
    volatile LONG m_bStop = 0;
    u16 m_wLinkPort = 0, m_wHttpPort = 0;
    std::vector<std::string> m_breaks;   // asked by BreakLink, done on the links' thread
    TSimDcsSettings m_settings;
    std::wstring m_store;
    std::map<SOCKET, TTerm> m_terms;   // the links logged in, by link
    std::map<std::string, TConf> m_confs;
    std::map<std::string, u32> m_failNext;
    struct THeldDownload
    {
        SOCKET s;
        std::vector<u8> file;
    };
    bool m_bHoldDownloads = false;
    std::vector<THeldDownload> m_held;
};

class CSimDcs
{
public:
    static CSimDcs& Instance();
    void SetWorld(const Json::Value& root);
    void Reset();

    u32 OnCommand(const std::string& func, const u8* p, u32 n);
    bool IsLinked();
    TSimDcsSettings Settings();
    bool SendRaw(const std::string& func, const void* p, u32 n);
    bool LinkAs(const std::string& number);
    // From the conference link's reader: a DCS frame; the link lost.
    void OnLinkFrame(u32 dwType, const std::vector<u8>& payload);
    void OnLinkLost();
    // True while this side holds the conference link (logged in or logging in).
    bool HoldsLink();

private:
    CSimDcs() = default;
    void Login(const u8* p, u32 n);
    // Sends the login on the conference link (opened if need be); false without a link.
    bool StartLogin(const std::string& number);
    void Logout();
    void Raise(u32 dwEvent, const void* p1 = nullptr, u32 n1 = 0, const void* p2 = nullptr, u32 n2 = 0);
    void Transfer(bool bUpload, const u8* p, u32 n);
    static unsigned __stdcall FetchProc(void* p);
    void FetchElements(const std::string& url, const std::string& tab, TDcsDownloadResult& r);
    // The URL names this service's store: its path (after the port); false otherwise.
    bool StorePath(const std::string& url, std::string& path);
    bool HttpCall(const std::string& method, const std::string& path, const std::vector<u8>& body,
                  std::vector<u8>& answer, DWORD dwTimeoutMs = 20000);

    CSimLock m_lock;
    Json::Value m_world;
    bool m_bHold = false;       // the login was sent on the link
    bool m_bLinked = false;     // the service accepted it
    HANDLE m_hAnswer = nullptr; // set at the login's answer
    u16 m_wStorePort = 0;
    std::string m_number;
};
