// The simulated platform's conference service. CSimConfServer is the server
// on 127.0.0.1 (in the process that started it) that keeps terminals, calls and
// conferences; CSimConf is this process's platform side: its link to the
// server, made at gatekeeper registration, the commands it forwards and the
// events and state mirrors it receives.
#pragma once

#include <winsock2.h>
#include <windows.h>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>
#include <json/json.h>
#include "SimChatNet.h"
#include "SimLock.h"
#include "ZqvMtConfLists.h"
#include "ZqvMtConfTypes.h"
#include "ZqvSimConf.h"

namespace simconf
{
const u32 kAudioRate = 64;

inline bool Expired(DWORD dwDeadline, DWORD dwNow)
{
    return dwDeadline && static_cast<LONG>(dwNow - dwDeadline) >= 0;
}

// A tick count never 0, so that 0 stays "no deadline".
inline DWORD Deadline(u32 dwSeconds)
{
    DWORD d = GetTickCount() + dwSeconds * 1000;
    return d ? d : 1;
}

inline std::string Quote(const std::string& s)
{
    std::string out = "\"";
    for (char c : s)
    {
        if (c == '"' || c == '\\')
            out += '\\';
        if (static_cast<unsigned char>(c) >= 0x20)
            out += c;
    }
    return out + "\"";
}
}

// One whole frame of the conference road, received as needed; false on a
// closed link or a bad frame (logged).
bool SimConfReadFrame(CSimFrameReader& reader, SOCKET s, u32& dwType, std::vector<u8>& payload);
// A whole frame the reader already holds; false when it holds none, with
// bBad set (and logged) when the next one is bad.
bool SimConfTakeFrame(CSimFrameReader& reader, u32& dwType, std::vector<u8>& payload, bool& bBad);
bool SimConfSendFrame(SOCKET s, u32 dwType, const void* p, u32 n);
void SimConfLog(const char* pszFormat, ...);

// Settings of the world's "conference" section.
struct TSimConfSettings
{
    u16 wPort = 0;
    bool bHost = false;
    u32 dwMcuId = 1;
    u32 dwFirstNumber = 7000, dwLastNumber = 7999;
    u32 dwRingSeconds = 30, dwRequestSeconds = 20, dwMinuteSeconds = 60;
    u32 dwDuration = 120;
    // Account names, account ids and jids of the world's people -> E.164.
    std::map<std::string, std::string> accountNumbers;
    std::vector<std::pair<std::string, std::string>> rooms;   // e164, name
    std::map<std::string, std::string> rules;                  // number -> rule
    bool bRegAuthDeny = false;
    Json::Value section;    // the whole "conference" section: lists, templates, room passwords
    Json::Value accounts;   // login.accounts: dynamic codes by number
    Json::Value media;      // the world's "media": the dual stream's encoder
    static TSimConfSettings FromWorld(const Json::Value& root);
};

class CSimConfServer
{
public:
    static CSimConfServer& Instance();
    u16 Start(u16 wPort, const TSimConfSettings& settings);
    void Stop();
    bool IsRunning();

    void SetRule(const std::string& number, const std::string& rule);
    void FailNext(const std::string& what, u32 dwResult);
    void DropNext(const std::string& number, u32 dwEvent);
    bool BreakLink(const std::string& number);
    std::string Describe();
    u32 AddTerminals(const std::string& e164, u32 dwCount, bool bPhone);
    bool ChangeStates(const std::string& e164, u32 dwPerSecond, u32 dwSeconds);
    bool HangUpPhone(const std::string& e164, const std::string& number);

private:
    enum EmTermState { emIdle, emCalling, emRinging, emInP2P, emInConf };
    struct TTerm
    {
        SOCKET s = INVALID_SOCKET;
        CSimFrameReader reader;   // what the link has sent and is not handled yet
        std::string number, name;
        EmTermState state = emIdle;
        std::string peer;          // the other side of a call or the inviting conference
        bool bCaller = false;
        u32 dwRate = 0;
        DWORD dwDeadline = 0;      // ringing ends
        int nConf = -1;            // conference joined or inviting this terminal
        u32 dwTerId = 0;
        bool bMute = false, bQuiet = false;
        std::string pendingJoin;   // a join waiting for its password
        u32 dwPwdTries = 0;
        int nDynState = 0;         // 0 no code asked, 1 asked, 2 given
        std::string seeing;        // the member this terminal watches
        bool bDual = false;        // sends the assistant stream
        bool bCamOff = false, bStaticPic = false;   // its encoder's switch and its static picture
        u32 dwMtType = 0;          // its member record's type: a process is a video terminal
        bool bVirtual = false;     // kept by the server alone, without a process
    };
    struct TConf
    {
        int nId = 0;
        std::string e164, name;
        std::vector<std::string> members;   // in join order
        std::string chair, speaker, chime;
        std::string chairReq;
        DWORD dwChairReqDeadline = 0;
        std::string speakReq;
        DWORD dwSpeakReqDeadline = 0;
        u32 dwNextTerId = 1;
        u32 dwMinutesLeft = 0;
        DWORD dwNextMinute = 0;
        SYSTEMTIME tStart = {};
        u32 dwDualMode = 0;
        std::string password;
        u32 dwRate = 0;            // the creator's, kbit/s
        bool bEncrypted = false;
        TPollParam poll = {};
        u32 dwDiscuss = 0;
        TVmpParam vmp = {};
        std::map<std::string, TCustomVmpParam> custom;   // own views, by owner
        // The process-less terminals' state changes: rate, time span, changes made.
        u32 dwFlipRate = 0;
        DWORD dwFlipStart = 0, dwFlipEnd = 0;
        u32 dwFlipped = 0;
        std::vector<std::string> hungUpPhones;   // process-less telephones waiting for the chair's recall answer
    };

    CSimConfServer() = default;
    static unsigned __stdcall ThreadProc(void* p);
    void InviteToDataConf(TConf* c, TTerm& t);
    void Run();
    void OnFrame(SOCKET s, u32 dwType, const std::vector<u8>& payload);
    void OnCommand(TTerm& t, const std::string& func, u32 dwArg, const u8* pRec, u32 dwLen);
    void OnTimers();
    void RefreshSettings();
    void Disconnect(SOCKET s);
    // The terminal leaves its call or conference as dropped.
    void LeaveCalls(TTerm& t);

    TTerm* Find(const std::string& number);
    TConf* Conf(int nId);
    TConf* ConfByE164(const std::string& e164);
    void Send(TTerm& t, u32 dwEvent, const void* p1 = nullptr, u32 n1 = 0, const void* p2 = nullptr, u32 n2 = 0);
    void SendWord(TTerm& t, u32 dwEvent, u32 dwValue);
    void Mirror(TTerm& t);
    TCallLinkState LinkState(const TTerm& t, u32 dwKind);
    void FillAlias(TMtAliasList& list, const std::string& name, const std::string& number);
    TConfMtRecord MemberRecord(const TConf& c, const TTerm& m);
    TMtLabel Label(const TTerm& m);

    void MakeCall(TTerm& a, const std::string& target, u32 dwRate);
    void Accept(TTerm& b);
    void Hangup(TTerm& t, u32 dwReason);
    void EndCall(TTerm& a, TTerm* b, u32 dwEvent, u32 dwReason);
    void Create(TTerm& a, const std::string& name, const std::vector<std::string>& invitees, bool bRest,
                const std::string& password = std::string());
    void Join(TTerm& a, const std::string& e164, const std::string& password = std::string());
    void Invite(TConf& c, TTerm& from, const std::string& number);
    // kind: the invited party's address kind (1 an account or number, 3 a telephone).
    void InviteFailed(TTerm& to, const std::string& number, u32 dwReason, u32 dwKind = 1);
    // A telephone's rule "refuse:N" answers its invitation with reason N; no rule leaves it dialling.
    void InvitePhone(TConf& c, TTerm& from, const std::string& number);
    void EndInvitation(TTerm& t, u32 dwReason);
    void Admit(TConf& c, TTerm& t);
    void Leave(TConf& c, TTerm& t, u32 dwReason, u32 dwEventToSelf);
    void EndConf(TConf& c, u32 dwReason);
    void SendConfInfo(TConf& c, TTerm& to);
    void SendChairPos(TConf& c);
    void SendSpeakerPos(TConf& c);
    void SetChair(TConf& c, const std::string& number);
    void SetSpeaker(TConf& c, const std::string& number);
    bool IsChair(const TConf& c, const TTerm& t) const { return c.chair == t.number; }
    TTerm* MemberByLabel(TConf& c, const u8* pRec, u32 dwLen);
    std::string NewConfE164();
    void FlipStates(TConf& c, DWORD dwNow);
    // The members with a process: only they can be told anything.
    std::vector<TTerm*> LinkedMembers(const TConf& c);
    // A process-less terminal takes a place in the conference; its members are told.
    void AdmitVirtual(TConf& c, TTerm& t);
    bool OnRecallCommand(TConf& c, TTerm& t, const std::string& func, u32 dwArg, const u8* pRec, u32 dwLen);
    u32 m_dwNextVirtual = 900001;
    SOCKET m_nextVirtualKey = INVALID_SOCKET - 1;

    // Passwords and secure calls (SimConfSecure.cpp), lists, rooms and
    // templates (SimConfLists.cpp), polling, discussion, composition and
    // watching (SimConfModes.cpp): true when the command was theirs.
    bool OnSecureCommand(TTerm& t, const std::string& func, u32 dwArg, const u8* pRec, u32 dwLen);
    void AskDynamicCode(TTerm& t);
    bool OnListCommand(TTerm& t, const std::string& func, u32 dwArg, const u8* pRec, u32 dwLen);
    bool OnModeCommand(TConf& c, TTerm& t, const std::string& func, u32 dwArg, const u8* pRec, u32 dwLen);
    // Far-end camera commands and the media of calls (SimConfMedia.cpp).
    bool OnMediaCommand(TTerm& t, const std::string& func, u32 dwArg, const u8* pRec, u32 dwLen);
    bool OnCloudRecordCommand(TTerm& t, const std::string& func, const u8* pRec, u32 dwLen);
    // The others of this terminal's call or conference.
    std::vector<TTerm*> Others(TTerm& t);
    // A content frame of the terminal sending the assistant stream goes to the others.
    void RelayContent(TTerm& t, const std::vector<u8>& payload);
    // What a terminal sends as its video goes to one other, and, once it joined a call, both ways between it
    // and each of the others.
    void SendVideoState(const TTerm& from, const TTerm& to);
    void ShareVideoStates(TTerm& t);
    void ShareRunningDual(TTerm& t);
    struct TCloudRec
    {
        std::string id;
        u32 dwState = 1;   // 1 running, 3 paused
        u32 dwStartTick = 0;
    };
    std::map<std::string, TCloudRec> m_cloudRecords;   // by conference number
    u32 m_dwNextRecord = 1;
    void SendYouAreSeeing(TConf& c);
    void ListFrame(TTerm& t, u32 dwType, const std::vector<TMtConfListItem>& items);
    void CustomVmpFrame(TTerm& t, const TCustomVmpParam& param);
    std::vector<TMGTemplate>& PersonalTemplates(const std::string& number);
    std::vector<TMGTemplate>& PublicTemplates();
    bool m_bTemplatesLoaded = false;
    u32 m_dwNextTemplateId = 1001;
    std::map<std::string, std::vector<TMGTemplate>> m_personal;
    std::vector<TMGTemplate> m_public;
    std::map<std::string, Json::Value> m_templateWords;   // the world's detail words by template id

    CSimLock m_lock;
    SOCKET m_listen = INVALID_SOCKET;
    HANDLE m_hThread = nullptr;
    volatile LONG m_bStop = 0;
    u16 m_wPort = 0;
    TSimConfSettings m_settings;
    std::map<SOCKET, TTerm> m_terms;
    // Where each number was last found; checked on every use, so a stale one only costs a search.
    std::unordered_map<std::string, SOCKET> m_numberKeys;
    std::map<int, TConf> m_confs;
    int m_nNextConf = 1;
    u32 m_dwNextNumber = 0;
    std::map<std::string, std::string> m_rules;
    std::map<std::string, u32> m_failNext;
    std::vector<std::pair<std::string, u32>> m_dropNext;
    // Every invitation sent, as "conference kind address" (kind 3: a telephone).
    std::vector<std::string> m_invites;
    std::string NumberOfMember(u32 dwKind, const std::string& address) const;
};

class CSimConf
{
public:
    static CSimConf& Instance();
    void SetWorld(const Json::Value& root);
    void Reset();

    // The GK or SIP record was set: join (enabled) or leave the server.
    void OnRegistration(bool bEnable, const std::string& number, u32 dwProtocol, int nGkState);
    u32 OnCommand(const std::string& func, u32 dwArg, const void* pRecord, u32 dwLen);
    bool IsLinked();
    // The data conference shares the link: opened without a registration when
    // there is none (false without a server), and closed at its release only
    // when the GK registration does not hold it.
    bool OpenForDcs();
    void ReleaseForDcs();
    bool SendOnLink(u32 dwType, const void* p, u32 n);
    u32 GetCallState(void* pBuf, u32 dwLen);
    u32 GetMemberCount();
    u32 GetMembers(void* pBuf, u32 dwMax);
    u32 GetListCount(u32 dwType);
    u32 GetList(u32 dwType, u32 dwStart, void* pBuf, u32 dwMax);
    void GetCustomVmp(void* pBuf, u32 dwLen);
    TSimConfSettings Settings();
    bool GetFarEnd(u32 dwIndex, std::string& out);
    // A content frame to the server, from any thread; false without a link.
    bool SendContent(const std::vector<u8>& payload);
    // Whose picture a video stream shows (0 this terminal, 1 the peer or the
    // terminal seen, 7 the dual stream's sender): false when none.
    bool Source(u32 dwStream, std::string& number, std::string& name);
    // What the member of that number sends as its video, as the server last told (SIMCONF_VIDEO_*).
    u32 VideoStateOf(const std::string& number);

private:
    CSimConf() : m_hHello(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {}
    static unsigned __stdcall ThreadProc(void* p);
    void Read(SOCKET s);
    // An empty number opens the link without registering.
    bool Connect(u16 wPort, const std::string& number, const std::string& name);
    bool Hello(SOCKET s, const std::string& number, const std::string& name);
    // The server's answer to the hello of this number; false when the link
    // ended or the time passed first.
    bool AwaitHello(const std::string& number);
    // bGraceful: the server reads every frame sent before it sees the end.
    void Close(bool bGraceful = false);
    void Raise(u32 dwEvent, const void* p1 = nullptr, u32 n1 = 0, const void* p2 = nullptr, u32 n2 = 0);
    void RaiseWord(u32 dwEvent, u32 dwValue);
    void KeepMembers(u32 dwEvent, const u8* p1, u32 n1, const u8* p2, u32 n2);
    void Unreachable(const std::string& func);
    void NoteRegistration(const std::string& number);
    void KeepMedia(u32 dwEvent, const u8* p1, u32 n1);
    std::string NumberOfLabel(u32 dwMcuId, u32 dwTerId, std::string* pName);

    CSimLock m_lock;
    Json::Value m_world;
    SOCKET m_s = INVALID_SOCKET;
    CSimLock m_sendLock;   // whole frames of the conference, the data conference and the capture thread never interleave
    CSimLock m_openLock;   // the registration and the DCS login open and close the one link in turn
    HANDLE m_hThread = nullptr;
    bool m_bClosing = false;
    bool m_bRegistered = false;   // the link carries the GK registration
    u32 m_dwProtocol = 1;
    std::string m_number;
    HANDLE m_hHello;             // set at each answer to a hello and at the link's end
    std::string m_helloNumber;   // the number the server answered last on this link
    TCallLinkState m_tCallState = {};
    std::vector<TConfMtRecord> m_members;
    std::map<u32, std::vector<TMtConfListItem>> m_lists;
    TCustomVmpParam m_tCustomVmp = {};
    std::vector<std::string> m_farEnd;   // far-end camera commands received
    struct TMediaMirror
    {
        std::string regNumber;   // registered as, empty before
        u32 dwSeenMcu = 0, dwSeenTer = 0;
        bool bSeen = false;
        u32 dwDualMcu = 0, dwDualTer = 0;
        bool bRecvDual = false, bSendDual = false;
        TMtLabel tSpeaker = {}, tChair = {};   // as the conference last told them; ids 0: none
        std::map<std::string, u32> videoStates;   // the others' video, by number; absent: their camera
    };
    // Whom a multipoint conference's first stream shows while the server named no one to see.
    std::string MultipointFirstSource(std::string* pName);
    TMediaMirror m_media;
};
