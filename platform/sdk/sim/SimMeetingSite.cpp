/*
 * Serves a small sign-in web site over HTTP and keeps a log of the sign-in attempts. Serve starts
 * the server, whose handler passes each request text to Answer and sends back the reply. Answer
 * parses the request line, checks a login through CSimLogin and redirects to a result page, or
 * returns the log as JSON from Status. The request count and the log are shared between requests
 * and guarded by m_lock.
 */
#include "SimMeetingSite.h"

#include <winsock2.h>
#include <windows.h>

#include <cstdio>
#include <cstring>
#include "SimChatNet.h"
#include "SimHttp.h"
#include "SimLogin.h"

namespace
{
const char kPrefix[] = "/meeting/";

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// A query value by name, still form-encoded; empty when absent.
std::string QueryValue(const std::string& query, const std::string& name)
{
    size_t start = 0;
    // Walks the pairs between '&' signs; the first pair with the name wins. A pair is split at its
    // first '=', so "a=1=2" gives "1=2" for a. An empty query takes one pass over an empty pair
    // and ends.
    while (start <= query.size())
    {
        size_t end = query.find('&', start);
        if (end == std::string::npos)
            end = query.size();
        const std::string pair = query.substr(start, end - start);
        const size_t eq = pair.find('=');
        if (eq != std::string::npos && pair.compare(0, eq, name) == 0 && eq == name.size())
            return pair.substr(eq + 1);
        start = end + 1;
    }
    return std::string();
}

std::string HtmlEscape(const std::string& text)
{
    std::string out;
    for (char c : text)
    {
        switch (c)
        {
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '&': out += "&amp;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string Response(const char* pszStatus, const char* pszType, const std::string& body,
                     const std::string& location = std::string())
{
    return SimHttpReply(pszStatus, pszType, body, location);
}

std::string Page(const char* pszColour, const std::string& title, const std::string& text)
{
    return "<html><head><title>" + HtmlEscape(title) + "</title></head><body bgcolor=\"" + std::string(pszColour) +
           "\"><p>" + HtmlEscape(text) + "</p></body></html>";
}
}  // namespace

CSimMeetingSite& CSimMeetingSite::Instance()
{
    static CSimMeetingSite s_site;
    return s_site;
}

bool CSimMeetingSite::Serve(u32 dwIp, u16 wPort)
{
    // Once serving, the address is fixed: a repeated call just tells whether the address asked for
    // is the one in use.
    if (m_server.IsServing())
        return m_server.Ip() == dwIp && m_server.Port() == wPort;
    return m_server.Start(dwIp, wPort, 8, false, [this](SOCKET c) { SimHttpSend(c, Answer(SimHttpReadRequest(c))); });
}

// Turns '+' into a space and "%41" into "A". A '%' without two hex digits after it is kept as it
// stands, so "5%" comes out unchanged.
std::string CSimMeetingSite::FormDecode(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] == '+')
            out += ' ';
        else if (text[i] == '%' && i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 && HexDigit(text[i + 2]) >= 0)
        {
            out += static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
            i += 2;
        }
        else
            out += text[i];
    }
    return out;
}

// "4142" gives "AB". Empty text, an odd length or a character that is not a hex digit returns
// false; password may then hold the part decoded so far.
bool CSimMeetingSite::PasswordDecode(const std::string& text, std::string& password)
{
    password.clear();
    if (text.empty() || text.size() % 2)
        return false;
    for (size_t i = 0; i < text.size(); i += 2)
    {
        const int hi = HexDigit(text[i]), lo = HexDigit(text[i + 1]);
        if (hi < 0 || lo < 0)
            return false;
        password += static_cast<char>(hi * 16 + lo);
    }
    return true;
}

std::string CSimMeetingSite::Answer(const std::string& request)
{
    const size_t nEnd = request.find("\r\n");
    const std::string line = request.substr(0, nEnd);
    const size_t nSpace = line.find(' ', 4);
    if (line.compare(0, 4, "GET ") != 0 || nSpace == std::string::npos)
        return Response("400 Bad Request", "text/plain", "bad request\n");
    const std::string target = line.substr(4, nSpace - 4);
    const size_t nQuery = target.find('?');
    const std::string path = target.substr(0, nQuery);
    const std::string query = nQuery == std::string::npos ? std::string() : target.substr(nQuery + 1);
    if (path == "/meeting/sim-status")
        return Response("200 OK", "application/json", Status());
    {
        // Counted before the path is checked, so requests answered with 404 are included. The
        // status page and malformed requests have already returned.
        CSimLock::Scope scope(m_lock);
        ++m_dwRequests;
    }
    if (path.compare(0, sizeof(kPrefix) - 1, kPrefix) != 0)
        return Response("404 Not Found", "text/html", Page("#f0f0f0", "Not found", "There is no such page."));
    const std::string page = path.substr(sizeof(kPrefix) - 1);
    if (page == "velmoraLogin")
    {
        const std::string account = FormDecode(QueryValue(query, "username"));
        std::string password;
        // Result 1 is the starting value, so a password that does not decode is reported as a
        // wrong password and the account is not looked up.
        int nCheck = 1;
        if (PasswordDecode(FormDecode(QueryValue(query, "password")), password))
            nCheck = CSimLogin::Instance().CheckMeetingLogin(account, password);
        // Overwrites the decoded password before its memory is released; a plain assignment could
        // be optimised away.
        SecureZeroMemory(&password[0], password.size());
        // Indexed by nCheck, so CheckMeetingLogin must return 0 to 3 in this order. The words
        // serve both as the log entry and as the reason in the redirect.
        static const char* const kResults[] = {"account", "password", "right", "success"};
        {
            CSimLock::Scope scope(m_lock);
            m_logins.push_back({account, kResults[nCheck]});
        }
        if (nCheck == 3)
            return Response("302 Found", "text/html", std::string(), "/meeting/home/success");
        return Response("302 Found", "text/html", std::string(), std::string("/meeting/failure?reason=") + kResults[nCheck]);
    }
    if (page == "home/success")
        return Response("200 OK", "text/html",
                        Page("#d8e8fa", "Meeting management", "You are signed in. Booked meetings and virtual rooms are managed here."));
    if (page == "failure")
        return Response("200 OK", "text/html",
                        Page("#fbe3e3", "Meeting management", "The sign-in was refused: " + QueryValue(query, "reason") + "."));
    return Response("404 Not Found", "text/html", Page("#f0f0f0", "Not found", "There is no such page."));
}

std::string CSimMeetingSite::Status()
{
    CSimLock::Scope scope(m_lock);
    std::string json = "{\"requests\": " + std::to_string(m_dwRequests) + ", \"logins\": [";
    for (size_t i = 0; i < m_logins.size(); ++i)
    {
        std::string account;
        // Leaves out quotes, backslashes and control characters, which would break the JSON
        // string. The cast keeps UTF-8 bytes from 0x80 up, which are negative in a signed char and
        // would otherwise be dropped.
        for (char c : m_logins[i].account)
            if (c != '"' && c != '\\' && static_cast<unsigned char>(c) >= 0x20)
                account += c;
        json += (i ? ", " : "") + std::string("{\"account\": \"") + account + "\", \"result\": \"" + m_logins[i].result +
                "\"}";
    }
    return json + "]}\n";
}
