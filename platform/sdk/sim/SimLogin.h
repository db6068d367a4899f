// CSimLogin: the simulated platform's servers and accounts. It answers the
// login commands as the servers would: a right account gets the addresses of
// the world's servers, a wrong one is refused, a silent server never answers.
#pragma once

#include <map>
#include <string>
#include "ZqvMtDefs.h"
#include "ZqvMtLogin.h"
#include "ZqvMtNms.h"
#include "SimLock.h"
#include "SimWorld.h"

class CSimLogin
{
public:
    // The world's server of a kind as dotted text; empty when it names none.
    std::string ServerIpText(const char* kind);
    static CSimLogin& Instance();

    bool LoadFile(const std::wstring& path);
    // Takes the "login" section of a loaded world.
    void SetWorld(const Json::Value& root);
    void Reset();
    bool SetServerState(const std::string& kind, const std::string& state);
    // The API server refuses the account token from now on (code 0: accepts it again).
    void SetTokenRefusal(u32 dwCode, const std::string& text);

    void OnCall(const std::string& func, const void* pRecord, u32 dwLen);
    u32 GetCallCount(const std::string& func);
    // The NMS configuration the SDK learnt from the last validated account.
    void GetNmsSvrCfg(TZqvNmsSvrCfg& cfg);
    // The hardware record the terminal handed in last; false when none.
    bool GetNmsHwInfo(TZqvNmsClientHwInfo& info);

    // The account validated last and its number; false after log-out.
    bool GetValidated(std::string& account, std::string& e164);
    // The access server's last answer; false while no account is validated.
    bool GetAccountReply(TZqvAccountReply& reply);
    // An IM login toward that server address: -1 no answer (silent or not
    // this server), 0 refused (server refuses, account not validated), 1 accepted.
    int CheckImLogin(const std::string& account, u32 dwServerIp);
    // A server of the world by kind; false when it names none.
    bool GetServerAddress(const std::string& kind, std::string& domain, u32& dwIp);
    // A server's state: 0 up, 1 silent (or not in the world), 2 refusing.
    int GetServerState(const char* kind);

    // SHA-256 of the salt bytes and the password, as 64 lower-case hex digits.
    static bool HashPassword(const std::string& saltHex, const std::string& password, std::string& hex);
    // The salted hash the world keeps for an account now; false when unknown.
    bool GetAccountHash(const std::string& account, std::string& salt, std::string& hash);
    // The meeting site's login: 0 unknown account, 1 wrong password, 2 no
    // "meeting" right, 3 accepted.
    int CheckMeetingLogin(const std::string& account, const std::string& password);
    // The older platform's login: the account whose number it is; 0 none, 1 wrong password, 2 right.
    int CheckByNumber(const std::string& number, const std::string& password);
    // An access server validated an account and it has not logged out since.
    bool IsValidated();
    // Whether the world gives the account the "meeting" right.
    bool CheckMeetingRight(const std::string& account);
    // Whether the world gives the account the "dcs" right.
    bool CheckDcsRight(const std::string& account);
    // The recording server's authorisation the account has of its own ("vrsRights"); false when it names
    // none and the recording server's own rights hold.
    bool GetVrsRights(const std::string& account, bool& bLive, bool& bVod);

private:
    CSimLogin() = default;
    void LoadDefaultOnce();

    enum EmState { emUp, emSilent, emRefuse };
    struct TServer
    {
        u32 dwIp = 0;
        std::string domain;
        u16 wPort = 0;
        EmState state = emUp;
        // The API server's refusal of the account token: its code (0: none) and description.
        u32 dwTokenError = 0;
        std::string tokenText;
    };
    struct TAccount
    {
        std::string salt;
        std::string hash;
        std::string e164;
        u32 dwRights = 0;
        bool bBackup = false;
        bool bMeeting = false;     // may manage meetings
        bool bSatellite = false;   // logs in from a satellite terminal
        std::string mail;
        bool bOwnVrsRights = false;
        bool bLive = false;
        bool bVod = false;
    };

    TServer Server(const char* kind);
    // 0: unknown account, 1: wrong password, 2: right.
    int Check(const std::string& account, const std::string& password);
    bool Matches(const TServer& s, u32 dwIp, const std::string& text) const;
    void OnLoginAps(const void* pRecord, u32 dwLen);
    // Password change and password by mail (SimPassword.cpp).
    void OnUpdatePassword(const void* pRecord, u32 dwLen);
    void OnPasswordByMail(const std::string& mail);
    void Raise(u32 dwEvent, const void* p1 = nullptr, u32 n1 = 0, const void* p2 = nullptr, u32 n2 = 0);

    CSimLock m_lock;
    bool m_bLoaded = false;
    std::map<std::string, TServer> m_servers;
    std::map<std::string, TAccount> m_accounts;
    std::map<std::string, u32> m_calls;
    std::string m_xapText[10];
    u32 m_xapIp[10] = {};
    u32 m_nXap = 0;
    std::string m_loggedIn;    // account validated last, "" after log-out
    TZqvAccountReply m_tReply = {};  // the access server's last answer, kept for the configuration
    TZqvNmsSvrCfg m_tNmsCfg = {};
    TZqvNmsClientHwInfo m_tHwInfo = {};
    bool m_bHwInfo = false;
    bool m_bApiLoggedIn = false;
};
