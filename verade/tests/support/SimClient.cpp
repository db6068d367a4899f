/*
 * Drives the middleware as a client on the simulated platform and records what it notifies. The
 * notify windows share one procedure that appends to a single list, and the waits pump messages
 * while they test that list. StartClient comes before LogInClient, and StopClient logs out before
 * it frees the middleware. A login compares the counts taken before its call with those after it;
 * with a shared machine login it also puts lost settings back and tries again when another access
 * server was asked.
 */
#include "SimClient.h"

#include <algorithm>
#include <sstream>

#include "IMtcConfig.h"
#include "VerAde.h"
#include "ZqvSim.h"
#include "ZqvMtLogin.h"
#include "ZqvSimLogin.h"
#include "TestFolder.h"

namespace
{
const UINT kTsVerAdeReady = 12002;
const UINT kTsLoginImAck = 12166;
const UINT kTsLoginImNack = 12167;
const UINT kTsLoginApsFailed = 12277;
const UINT kTsQueryDomainIpFailed = 12329;

// In order of arrival, from all the notify windows together; it grows until ClearSeen, so waits
// compare counts rather than look for a first entry.
std::vector<TSeenMsg> g_tsSeen;
std::function<void(TSeenMsg&)> g_fnTsCopier;
std::function<void(const TSeenMsg&)> g_fnTsListener;
std::string g_strTsLoginFailure;
bool g_bTsStarted = false;
bool g_bTsSharedLogin = false;
std::wstring g_strTsAccessServer = L"127.9.0.1";

// One procedure serves every kind; the window's user data tells which kind heard the message. Ids
// outside the recorded ranges go to the default handling and leave no entry.
LRESULT CALLBACK TsRecorderProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    int nKind = static_cast<int>(GetWindowLongPtrW(hWnd, GWLP_USERDATA));
    // The whiteboard engine's window of kind 10 hears the data conference's ids up to 12513.
    bool bWb = nKind == 10 && uMsg >= 12369 && uMsg <= 12513;
    if ((uMsg < 12000 || uMsg > 12400) && !bWb)
        return DefWindowProcW(hWnd, uMsg, wParam, lParam);
    TSeenMsg m;
    m.nKind = nKind;
    m.uId = uMsg;
    m.wParam = wParam;
    m.lParam = lParam;
    // The copier runs inside the handler and before the entry is stored, so that it can read what
    // lParam points to while the sender's data is still there.
    if (g_fnTsCopier)
        g_fnTsCopier(m);
    g_tsSeen.push_back(m);
    // The entry is stored first, so a listener that counts the seen messages finds this one
    // included.
    if (g_fnTsListener)
        g_fnTsListener(g_tsSeen.back());
    return 0;
}

// Windows are made on first use and kept, one for each kind from 0 to 10; a later start of the
// client gets the same handles again. Another kind gives null.
HWND TsKindWindow(int nKind)
{
    static HWND s_ah[11] = {};
    if (nKind < 0 || nKind > 10)
        return nullptr;
    if (!s_ah[nKind])
    {
        s_ah[nKind] = TestSupport::MakeMessageWindow(L"VelmoraTestNotifySink", TsRecorderProc);
        // Messages sent during creation still read kind 0, which does no harm: they are system
        // messages below 12000 and are not recorded.
        SetWindowLongPtrW(s_ah[nKind], GWLP_USERDATA, nKind);
    }
    return s_ah[nKind];
}

}

namespace TestSupport
{
// Waiting messages are handled before the condition is tested, and the condition before the time,
// so even a timeout of 0 drains the queue and tests once. The unsigned difference holds across the
// tick count's wrap: from 0xFFFFFFF0 to 0x10 is 32 ms.
bool PumpUntil(const std::function<bool()>& done, DWORD dwTimeoutMs)
{
    DWORD dwStart = GetTickCount();
    for (;;)
    {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        if (done && done())
            return true;
        if (GetTickCount() - dwStart >= dwTimeoutMs)
            return false;
        // Wakes on input or after 5 ms, so a condition that changes without any message is still
        // noticed.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    }
}

void PumpFor(DWORD dwMs)
{
    PumpUntil(nullptr, dwMs);
}

void Settle()
{
    // A round in which the raised count stayed the same ends the loop. Handling a notification can
    // make a new request, hence the second wait after the pumping; 20 rounds bound a platform that
    // never goes quiet.
    for (int i = 0; i < 20; ++i)
    {
        uint32_t before = ZqvSim_GetRaisedCount();
        ZqvSim_WaitIdle(2000);
        PumpFor(30);
        ZqvSim_WaitIdle(2000);
        if (ZqvSim_GetRaisedCount() == before)
            break;
    }
    PumpFor(10);
}

HWND MakeMessageWindow(const wchar_t* pszClass, WNDPROC pfnProc)
{
    WNDCLASSW wc = {};
    wc.lpfnWndProc = pfnProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = pszClass;
    // Registering a name again fails and is ignored: the window then gets the procedure of the
    // first registration. Each class name must therefore keep to one procedure.
    RegisterClassW(&wc);
    return CreateWindowExW(0, pszClass, pszClass, 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
}

std::wstring MakeTestFolder(const wchar_t* pszTag, bool bNumbered)
{
    // The number is shared by all tags: if the second numbered call has tag "chat" in process
    // 4120, the folder is velmora-chat-4120-2\. Without a number, repeated calls with a tag give
    // the same folder, its contents kept.
    static int s_nRun = 0;
    wchar_t szTemp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, szTemp);
    std::wstring dir = std::wstring(szTemp) + L"velmora-" + pszTag + L"-" + std::to_wstring(GetCurrentProcessId());
    if (bNumbered)
        dir += L"-" + std::to_wstring(++s_nRun);
    dir += L"\\";
    CreateDirectoryW(dir.c_str(), nullptr);
    CreateDirectoryW((dir + L"user\\").c_str(), nullptr);
    return dir;
}

void RemoveFolderTree(const std::wstring& dir) { VelmoraTest::RemoveFolderTree(dir); }

bool WriteFileData(const std::wstring& path, const void* pData, size_t nSize)
{
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    DWORD n = 0;
    // An empty file needs no write, so pData may be null when nSize is 0. A short write counts as
    // a failure.
    bool ok = !nSize || (WriteFile(h, pData, static_cast<DWORD>(nSize), &n, nullptr) && n == nSize);
    CloseHandle(h);
    return ok;
}

std::string ReadFileData(const std::wstring& path)
{
    std::string out;
    // Sharing deletion too: the other side replaces the file by a rename, which fails while it is held without.
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    // A file that cannot be opened gives the same empty text as an empty file; callers cannot tell
    // them apart.
    if (h == INVALID_HANDLE_VALUE)
        return out;
    DWORD size = GetFileSize(h, nullptr);
    out.resize(size);
    DWORD n = 0;
    if (size && !ReadFile(h, &out[0], size, &n, nullptr))
        n = 0;
    out.resize(n);
    CloseHandle(h);
    return out;
}

// Escapes just quotes and backslashes, so a"b becomes "a\"b"; the text must hold no control
// characters, which JSON wants escaped as well.
std::string JsonQuote(const std::string& s)
{
    std::string out = "\"";
    for (char c : s)
    {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

// Fixed-size fields may be filled to the last byte with no terminator, so the length stops at
// nSize as well as at the first NUL. Null gives "".
std::string FieldText(const char* p, size_t nSize)
{
    size_t len = 0;
    while (p && len < nSize && p[len])
        ++len;
    return p ? std::string(p, len) : std::string();
}

std::string LoginSectionJson(const std::vector<TSimAccount>& accounts)
{
    std::ostringstream login;
    for (size_t i = 0; i < accounts.size(); ++i)
    {
        const TSimAccount& a = accounts[i];
        // Gives each account its own salt: the first ends in 10, the second in 11. The length
        // stays at 16 digits up to 90 accounts.
        std::string salt = "00112233445566" + std::to_string(10 + i);
        char hash[65] = {};
        ZqvSim_HashPassword(salt.c_str(), a.password.c_str(), hash);
        login << (i ? "," : "") << "{\"account\":" << JsonQuote(a.account) << ",\"salt\":" << JsonQuote(salt)
              << ",\"sha256\":" << JsonQuote(hash) << ",\"e164\":" << JsonQuote(a.e164) << ",\"rights\":[\"conf\"]}";
    }
    // A bare member without outer braces, for the caller to place inside its world object. The
    // "aps" address equals the access server the client uses by default.
    return "\"login\":{\"servers\":{\"aps\":{\"ip\":\"127.9.0.1\"},\"api\":{\"ip\":\"127.9.0.2\"},"
           "\"im\":{\"ip\":\"127.9.0.3\",\"domain\":\"im.test\",\"port\":5222}},\"accounts\":[" +
           login.str() + "]}";
}

std::vector<TSeenMsg>& Seen() { return g_tsSeen; }

// Returns copies, which stay valid when the list grows or is cleared.
std::vector<TSeenMsg> SeenOf(UINT uId)
{
    std::vector<TSeenMsg> out;
    for (const TSeenMsg& m : g_tsSeen)
        if (m.uId == uId)
            out.push_back(m);
    return out;
}

int CountSeen(UINT uId)
{
    int n = 0;
    for (const TSeenMsg& m : g_tsSeen)
        n += m.uId == uId;
    return n;
}

void ClearSeen() { g_tsSeen.clear(); }
void SetRecordCopier(const std::function<void(TSeenMsg&)>& fnCopier) { g_fnTsCopier = fnCopier; }
void SetListener(const std::function<void(const TSeenMsg&)>& fnListener) { g_fnTsListener = fnListener; }

namespace
{
std::wstring WorldApsServer();
}

bool StartClient(const std::vector<int>& vecKinds)
{
    if (g_bTsStarted)
        return true;
    if (!InitVerAde())
    {
        g_strTsLoginFailure = "the middleware did not start";
        return false;
    }
    // Set before the ready wait, so that StopClient still frees the middleware when that wait
    // fails.
    g_bTsStarted = true;
    // The ready notification is counted through these windows, so they must be set before the
    // wait.
    for (int nKind : vecKinds)
        SetNotifyWnd(nKind, TsKindWindow(nKind));
    if (!PumpUntil([] { return CountSeen(kTsVerAdeReady) > 0; }))
    {
        g_strTsLoginFailure = "the middleware never reported ready";
        return false;
    }
    IMtcConfig* pConfig = GetConfigPtr();
    pConfig->SetAutoLogin(0);
    // Processes that share the machine's file all write their world's own
    // server: a default written by one would send another's login elsewhere.
    const std::wstring server = g_bTsSharedLogin ? WorldApsServer() : std::wstring();
    pConfig->SetServerAddrList({CUIString((server.empty() ? g_strTsAccessServer : server).c_str())});
    return true;
}

// Widens byte by byte, which suits ASCII addresses. StartClient alone reads the value, so a change
// afterwards waits for the next start.
void SetAccessServer(const std::string& address) { g_strTsAccessServer.assign(address.begin(), address.end()); }

bool IsClientStarted() { return g_bTsStarted; }

void SetSharedMachineLogin(bool bShared) { g_bTsSharedLogin = bShared; }

namespace
{
std::wstring ConfiguredServer()
{
    IMtcConfig* pConfig = GetConfigPtr();
    return pConfig ? std::wstring(static_cast<const wchar_t*>(pConfig->GetServerAddrList(0))) : std::wstring();
}

// Server addresses are ASCII; anything else shows as '?'.
std::string AsciiText(const std::wstring& text)
{
    std::string out;
    for (wchar_t ch : text)
        out += ch < 0x80 ? static_cast<char>(ch) : '?';
    return out;
}

// Whether the attempt since the call log's entry asked the access server
// named, by its address text.
bool AskedServer(size_t nCallsFrom, const std::wstring& server)
{
    // The last list record may stem from an earlier attempt, so the call log must first show that
    // this attempt reached the access server's login.
    TZqvXapList list;
    if (SimCalls(nCallsFrom, "ZqvMt_LoginApsServerCmd").empty() ||
        ZqvSim_GetLastRecord("ZqvMt_CFGSetXAPListCfgCmd", &list, sizeof(list)) <= 0)
        return false;
    for (int i = 0; i < list.byCount && i < ZQVMT_MAX_XAP; ++i)
    {
        const char* p = list.atEntry[i].achAddr;
        std::string text(p, strnlen(p, sizeof(list.atEntry[i].achAddr)));
        if (std::wstring(text.begin(), text.end()) == server)
            return true;
    }
    return false;
}

// One login call and its wait: 1 on the IM login's acceptance, 0 on its
// refusal or the access server's, -1 when the access server's login failed
// and it was not the server set (the login read another from the file: the
// default server or a stale one), -2 on no answer, -3 when the call itself
// refused (the failure then says why).
int LogInOnce(const std::string& account, const std::string& password, const std::wstring& server,
              DWORD dwTimeoutMs, const std::function<bool()>& bRefused)
{
    // Counts from before the call keep the answers to an earlier login from deciding this one.
    int nAcks = CountSeen(kTsLoginImAck), nNacks = CountSeen(kTsLoginImNack);
    int nApsFails = CountSeen(kTsLoginApsFailed) + CountSeen(kTsQueryDomainIpFailed);
    const size_t nCallsFrom = SimCallCount();
    TLoginUserInfo record;
    memset(&record, 0, sizeof(record));
    // The cleared record and the size less one keep both fields terminated; longer texts are cut.
    strncpy(record.achNum, account.c_str(), sizeof(record.achNum) - 1);
    strncpy(record.achPwd, password.c_str(), sizeof(record.achPwd) - 1);
    int nResult = Login(&record);
    // Wipes the password copy; unlike memset, this call is not optimised away.
    SecureZeroMemory(&record, sizeof(record));
    if (nResult != 1)
    {
        g_strTsLoginFailure = "the login call returned " + std::to_string(nResult);
        return -3;
    }
    int nOutcome = -2;
    PumpUntil(
        [&] {
            if (CountSeen(kTsLoginImAck) > nAcks)
                nOutcome = 1;
            else if (CountSeen(kTsLoginImNack) > nNacks || (bRefused && bRefused()))
                nOutcome = 0;
            else if (g_bTsSharedLogin &&
                     CountSeen(kTsLoginApsFailed) + CountSeen(kTsQueryDomainIpFailed) > nApsFails)
                nOutcome = AskedServer(nCallsFrom, server) ? 0 : -1;
            return nOutcome != -2;
        },
        dwTimeoutMs);
    return nOutcome;
}

// The access server the loaded world names; empty when it names none.
std::wstring WorldApsServer()
{
    char sz[32] = {};
    if (!ZqvSimLogin_GetServerIp("aps", sz, sizeof(sz)))
        return std::wstring();
    std::string text(sz);
    return std::wstring(text.begin(), text.end());
}

// The world's access server: the file's own entry may be the one another
// program's rewrite left.
std::wstring WorldServer()
{
    const std::wstring server = WorldApsServer();
    return server.empty() ? ConfiguredServer() : server;
}

// How far an unanswered login got: the platform calls it made and the
// notifications it heard, so that a failure says which step never answered.
std::string LoginSteps(size_t nCallsFrom, size_t nSeenFrom)
{
    std::string text = "; calls:";
    // Skipping six characters drops "ZqvMt_", so one call shows as "LoginApsServerCmd x1".
    for (const char* pszCall : {"ZqvMt_CFGSetXAPListCfgCmd", "ZqvMt_LoginApsServerCmd",
                                "ZqvMt_MGRestGetPlatformAccountTokenReq", "ZqvMt_IMLoginCmd"})
        text += std::string(" ") + (pszCall + 6) + " x" + std::to_string(SimCalls(nCallsFrom, pszCall).size());
    text += "; heard:";
    // Lists at most the last 40: with 100 seen and a start at 10, it begins at 60. If the list was
    // cleared meanwhile and is shorter than the start, it begins at 0.
    const size_t nFrom = nSeenFrom > g_tsSeen.size() ? 0 : std::max(nSeenFrom, g_tsSeen.size() - std::min<size_t>(g_tsSeen.size(), 40));
    for (size_t i = nFrom; i < g_tsSeen.size(); ++i)
        text += " " + std::to_string(g_tsSeen[i].uId);
    text += "; access server " + AsciiText(ConfiguredServer()) + ", the world's " + AsciiText(WorldServer());
    TZqvXapList list;
    if (ZqvSim_GetLastRecord("ZqvMt_CFGSetXAPListCfgCmd", &list, sizeof(list)) > 0)
    {
        text += "; the platform was given:";
        for (int i = 0; i < list.byCount && i < ZQVMT_MAX_XAP; ++i)
        {
            const char* p = list.atEntry[i].achAddr;
            text += " '" + std::string(p, strnlen(p, sizeof(list.atEntry[i].achAddr))) + "'/" +
                    std::to_string(list.atEntry[i].dwIp);
        }
    }
    return text;
}

// What the login reads from the shared file, set again where another
// program's rewrite lost it.
void RestoreLoginSettings(const std::wstring& server)
{
    IMtcConfig* pConfig = GetConfigPtr();
    // Each setting is written only when it differs, which spares the other programs needless
    // rewrites of the file.
    if (pConfig->GetAutoLogin())
        pConfig->SetAutoLogin(0);
    if (!server.empty() && ConfiguredServer() != server)
        pConfig->SetServerAddrList({CUIString(server.c_str())});
}
}

bool LogInClient(const std::string& account, const std::string& password, DWORD dwTimeoutMs,
                 const std::function<bool()>& bRefused)
{
    const std::wstring server = g_bTsSharedLogin ? WorldApsServer() : std::wstring();
    const DWORD dwStart = GetTickCount();
    int nOutcome = -2;
    const size_t nCallsFrom = SimCallCount();
    const size_t nSeenFrom = g_tsSeen.size();
    for (int nTry = 0;; ++nTry)
    {
        // All tries share one time budget: after 4000 of 15000 ms, the next try may wait 11000.
        DWORD dwSpent = GetTickCount() - dwStart;
        if (dwSpent >= dwTimeoutMs)
            break;
        if (g_bTsSharedLogin)
            RestoreLoginSettings(server);
        nOutcome = LogInOnce(account, password, server, dwTimeoutMs - dwSpent, bRefused);
        // Only the wrong-server outcome is worth another try, and the fifth try is the last.
        if (nOutcome != -1 || nTry == 4)
            break;
        // The other program's rewrite ends first.
        Settle();
        PumpFor(200);
    }
    if (nOutcome == 1)
    {
        g_strTsLoginFailure.clear();
        return true;
    }
    // LogInOnce has already stored the call's own result as the reason; the texts below would
    // overwrite it.
    if (nOutcome == -3)
        return false;
    g_strTsLoginFailure = nOutcome == 0 ? "the IM login was refused"
                        : nOutcome == -1 ? "the login asked another access server than " + AsciiText(server) + " (the file names " +
                                               AsciiText(ConfiguredServer()) + ")"
                                         : "no IM login answer in " + std::to_string(dwTimeoutMs) + " ms" +
                                               LoginSteps(nCallsFrom, nSeenFrom);
    return false;
}

const std::string& LoginFailure() { return g_strTsLoginFailure; }
void SetLoginFailure(const std::string& why) { g_strTsLoginFailure = why; }

void LogOutClient()
{
    if (!g_bTsStarted)
        return;
    LogOutVerAde();
    // The result is not needed: after 2 s the queue is settled even if the link is still up.
    PumpUntil([] { return !IsImConnected(); }, 2000);
    Settle();
}

void StopClient()
{
    if (!g_bTsStarted)
        return;
    // Logging out needs the middleware, so it comes before the free. The cleared flag lets
    // StartClient begin anew.
    LogOutClient();
    FreeVerAde();
    g_bTsStarted = false;
}

void Inject(uint32_t dwEvent, const std::vector<unsigned char>& b1, const std::vector<unsigned char>& b2)
{
    // An empty buffer goes as null with size 0.
    ZqvSim_InjectEvent(dwEvent, b1.empty() ? nullptr : b1.data(), static_cast<uint32_t>(b1.size()),
                       b2.empty() ? nullptr : b2.data(), static_cast<uint32_t>(b2.size()));
}

std::vector<std::string> SimCalls(size_t nFrom, const char* pszPrefix)
{
    std::vector<std::string> out;
    char sz[512];
    size_t n = strlen(pszPrefix);
    // Take nFrom from SimCallCount before an action to get just the calls that follow it. The
    // count is read anew each round, so calls logged meanwhile are included.
    for (uint32_t i = static_cast<uint32_t>(nFrom); i < ZqvSim_GetCallCount(); ++i)
        if (ZqvSim_GetCall(i, sz, sizeof(sz)) >= 0 && strncmp(sz, pszPrefix, n) == 0)
            out.push_back(sz);
    return out;
}

size_t SimCallCount() { return ZqvSim_GetCallCount(); }
}
