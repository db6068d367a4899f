// CSimMeetingSite: the meeting-management web site on the world's meeting
// server address. Its login page checks the account, its "meeting" right and
// its password (as the main program encodes it: each character as hex digits)
// and redirects to the success page or to the failure page. The first process
// that finds the address free serves it, as with the conference server.
#pragma once

#include <string>
#include <vector>
#include "ZqvMtDefs.h"
#include "SimHttpServer.h"
#include "SimLock.h"

class CSimMeetingSite
{
public:
    static CSimMeetingSite& Instance();

    // Serves dwIp (network order, 127.0.0.0/8 only) and wPort from now on;
    // false when the address is not on this machine or another process has it.
    bool Serve(u32 dwIp, u16 wPort);

    // The login page's own reading of its values, for the tests.
    static std::string FormDecode(const std::string& text);
    // Two hex digits per character; false when the text is not that form.
    static bool PasswordDecode(const std::string& text, std::string& password);

private:
    CSimMeetingSite() = default;
    struct TLogin
    {
        std::string account;
        std::string result;   // "success", "password", "right", "account"
    };

    std::string Answer(const std::string& request);
    std::string Status();

    CSimLock m_lock;
    CSimHttpServer m_server;
    u32 m_dwRequests = 0;   // every request but the status page's
    std::vector<TLogin> m_logins;
};
