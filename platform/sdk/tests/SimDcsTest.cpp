// The simulated data-conference service inside the conference server: what it
// keeps and relays, the bodies it refuses and whom it answers. Terminals here
// are raw links to the conference server speaking its frames, or this
// process's own platform logged in as a number.
#include <winsock2.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "ZqvMtApi.h"
#include "ZqvMtDcs.h"
#include "ZqvSim.h"
#include "ZqvSimConf.h"
#include "ZqvSimDcs.h"

namespace
{
// Fills a fixed text field: zeroed first, then at most n - 1 bytes copied, so it ends in a zero.
// "8001" in a field of 4 becomes "800". n must be at least 1.
void DcsPutText(char* p, size_t n, const std::string& s)
{
    memset(p, 0, n);
    memcpy(p, s.data(), s.size() < n - 1 ? s.size() : n - 1);
}

// One event with its two bodies, the same shape whether it came over a raw link or through the
// notify callback.
struct TDcsEvent
{
    u32 dwId = 0;
    std::vector<u8> b1, b2;
};

// One terminal on a raw link to the conference server.
class CDcsRawTerm
{
public:
    bool Connect(u16 wPort)
    {
        WSADATA wsa;
        WSAStartup(MAKEWORD(2, 2), &wsa);
        m_s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        // The receive timeout turns a missing answer into a failed read after 10 seconds, so a
        // test fails where it would otherwise hang.
        DWORD dwTimeout = 10000;
        setsockopt(m_s, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&dwTimeout), sizeof(dwTimeout));
        sockaddr_in a = {};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(wPort);
        return connect(m_s, reinterpret_cast<sockaddr*>(&a), sizeof(a)) == 0;
    }
    // The GK registration's side of the link: the conference server's terminal of this number.
    bool Register(const std::string& number)
    {
        // Reports only that the frame was sent; no answer is read here.
        TSimConfHello h = {};
        DcsPutText(h.achNumber, sizeof(h.achNumber), number);
        DcsPutText(h.achName, sizeof(h.achName), number);
        return Frame(SIMCONF_FRAME_HELLO, &h, sizeof(h));
    }
    // The DCS login's answer: its head, or bSuccess 0 with error -1 when none came.
    TDcsRspHead LogIn(const std::string& number)
    {
        // These values stay when the frame cannot be sent, no login answer arrives or its body is
        // shorter than a head, so callers can check bSuccess without a separate failure path.
        TDcsRspHead r = {0, -1};
        TSimDcsHello h = {};
        DcsPutText(h.achNumber, sizeof(h.achNumber), number);
        DcsPutText(h.achName, sizeof(h.achName), number);
        TDcsEvent e;
        if (Frame(SIMDCS_FRAME_LOGIN, &h, sizeof(h)) && Until(EV_ZQVMT_DCS_LOGIN_RSP, e) && e.b1.size() >= sizeof(r))
            memcpy(&r, e.b1.data(), sizeof(r));
        return r;
    }
    // Logs in without registering first, so the link has only the data-conference side.
    bool Open(u16 wPort, const std::string& number) { return Connect(wPort) && LogIn(number).bSuccess == 1; }
    ~CDcsRawTerm()
    {
        if (m_s != INVALID_SOCKET)
            closesocket(m_s);
    }
    bool Command(const char* pszFunc, const void* p, size_t n)
    {
        // The payload is a command head, with the function name and record length, followed by the
        // record itself. The names are those the SDK library forwards, so a raw link can send what
        // a real terminal would.
        std::vector<u8> payload(sizeof(TSimDcsCommandHead) + n);
        TSimDcsCommandHead head = {};
        DcsPutText(head.achFunc, sizeof(head.achFunc), pszFunc);
        head.dwRecordLen = static_cast<uint32_t>(n);
        memcpy(payload.data(), &head, sizeof(head));
        if (n)
            memcpy(payload.data() + sizeof(head), p, n);
        return Frame(SIMDCS_FRAME_COMMAND, payload.data(), payload.size());
    }
    // The next event frame (element-file frames are skipped).
    bool Next(TDcsEvent& e)
    {
        // Loops over frames until an event comes, returning false once a read fails or times out.
        for (;;)
        {
            u32 dwType = 0;
            std::vector<u8> p;
            if (!Read(dwType, p))
                return false;
            // The store's port arrives in the welcome frame and is picked up in passing, so
            // StorePort stays 0 until Next has read past that frame.
            if (dwType == SIMDCS_FRAME_WELCOME && p.size() == 4)
                memcpy(&m_dwStorePort, p.data(), 4);
            if (dwType != SIMDCS_FRAME_EVENT || p.size() < 12)
                continue;
            // An event payload starts with three words: the id, the length of the first body and
            // one more that is not used here. With h[1] = 8 in a payload of 120 bytes, b1 takes
            // bytes 12 to 19 and b2 the remaining 100.
            u32 h[3];
            memcpy(h, p.data(), 12);
            e.dwId = h[0];
            e.b1.assign(p.begin() + 12, p.begin() + 12 + h[1]);
            e.b2.assign(p.begin() + 12 + h[1], p.end());
            return true;
        }
    }
    // Events until one of this id; false when none comes.
    bool Until(u32 dwId, TDcsEvent& e)
    {
        // Events with other ids are read and dropped, so a test has to wait for events in the
        // order they are sent.
        while (Next(e))
            if (e.dwId == dwId)
                return true;
        return false;
    }
    bool Create(const std::string& conf)
    {
        // The conference number is written from byte 4 of an otherwise zero request. The result is
        // true for a joiner too, since bSuccess is checked and bCreator is not.
        std::vector<u8> c(sizeof(tagTDCSCreateConf_Api), 0);
        DcsPutText(reinterpret_cast<char*>(c.data()) + 4, DCS_CONF_E164_LEN, conf);
        TDcsEvent e;
        return Command("ZqvMt_DCSCreateConfReq", c.data(), c.size()) && Until(EV_ZQVMT_DCS_CREATE_CONF_RSP, e) &&
               reinterpret_cast<const tagTDCSCreateConfResult_Api*>(e.b1.data())->bSuccess;
    }
    u32 StorePort() const { return m_dwStorePort; }
    // The first DCS event within the time, 0 when none came.
    u32 Heard(DWORD dwMs)
    {
        // Shortens the receive timeout for one call to Next and puts the 10 seconds back
        // afterwards, or later waits would give up early. The limit counts for each receive, so
        // skipped frames can stretch the total.
        DWORD dwKeep = dwMs;
        setsockopt(m_s, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&dwKeep), sizeof(dwKeep));
        TDcsEvent e;
        bool bGot = Next(e);
        DWORD dwTimeout = 10000;
        setsockopt(m_s, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&dwTimeout), sizeof(dwTimeout));
        return bGot ? e.dwId : 0;
    }
    void Drain()
    {
        // Reads until 300 ms pass without an event. Tests call it before expecting silence,
        // because an event left from an earlier step would be taken for a new one.
        while (Heard(300))
        {
        }
    }

private:
    bool Frame(u32 dwType, const void* p, size_t n)
    {
        std::vector<u8> f(8 + n);
        // The length word counts the type word and the payload but not itself: 8 bytes of payload
        // give the length 12 and 16 bytes on the wire.
        u32 len = static_cast<u32>(4 + n);
        memcpy(f.data(), &len, 4);
        memcpy(f.data() + 4, &dwType, 4);
        if (n)
            memcpy(f.data() + 8, p, n);
        // A send that took only part of the frame counts as a failure.
        return send(m_s, reinterpret_cast<const char*>(f.data()), static_cast<int>(f.size()), 0) ==
               static_cast<int>(f.size());
    }
    bool RecvAll(void* p, size_t n)
    {
        char* b = static_cast<char*>(p);
        while (n)
        {
            // TCP may deliver a frame in pieces, so reading goes on until n bytes are in. Zero
            // means the peer closed the link; a negative result is an error or the timeout.
            int k = recv(m_s, b, static_cast<int>(n), 0);
            if (k <= 0)
                return false;
            b += k;
            n -= static_cast<size_t>(k);
        }
        return true;
    }
    bool Read(u32& dwType, std::vector<u8>& p)
    {
        u32 len = 0;
        // A length below 4 cannot hold the type word, and len - 4 would wrap to a huge size.
        if (!RecvAll(&len, 4) || len < 4 || !RecvAll(&dwType, 4))
            return false;
        p.resize(len - 4);
        return p.empty() || RecvAll(p.data(), p.size());
    }

    SOCKET m_s = INVALID_SOCKET;
    u32 m_dwStorePort = 0;
};

// Builds a drawing command: a header with only the two ids set, then nRecord bytes of byFill. The
// fill lets a test recognise the record when it is relayed.
std::vector<u8> DcsOper(const std::string& conf, const std::string& tab, size_t nRecord, u8 byFill)
{
    // The whole buffer gets the fill and the header is then copied over its start, so only the
    // record part keeps it.
    std::vector<u8> b(sizeof(TDcsOperHeader) + nRecord, byFill);
    TDcsOperHeader h;
    memset(&h, 0, sizeof(h));
    DcsPutText(h.achConfE164, sizeof(h.achConfE164), conf);
    DcsPutText(h.achTabId, sizeof(h.achTabId), tab);
    memcpy(b.data(), &h, sizeof(h));
    return b;
}

// A new-board request naming only its conference and tab; the other fields stay zero.
std::vector<u8> DcsNewTab(const std::string& conf, const std::string& tab)
{
    std::vector<u8> b(sizeof(TDcsNewWbInfo), 0);
    DcsPutText(reinterpret_cast<char*>(b.data()), DCS_CONF_E164_LEN, conf);
    DcsPutText(reinterpret_cast<char*>(b.data()) + offsetof(TDcsNewWbInfo, achTabId), DCS_TAB_ID_LEN, tab);
    return b;
}

// The record is cleared as a whole before the texts go in, so unset fields, the picture address
// among them, are sent as zeros.
std::vector<u8> DcsImageAddr(const std::string& conf, const std::string& tab, const std::string& entity)
{
    TDcsImageAddr a;
    memset(&a, 0, sizeof(a));
    DcsPutText(a.achConfE164, sizeof(a.achConfE164), conf);
    DcsPutText(a.achTabId, sizeof(a.achTabId), tab);
    DcsPutText(a.achWbPicentityId, sizeof(a.achWbPicentityId), entity);
    const u8* p = reinterpret_cast<const u8*>(&a);
    return std::vector<u8>(p, p + sizeof(a));
}

// Guards g_dcsRaised between the notify callback, which appends, and the tests, which search, copy
// and clear it.
CRITICAL_SECTION g_csDcs;
// Events raised by this process's own platform, in order of arrival; the element-file test depends
// on that order.
std::vector<TDcsEvent> g_dcsRaised;

// Copies both bodies before returning, so the kept event does not depend on the caller's buffers.
// A null body stays an empty vector.
int DcsRecordRaised(u32 dwEvent, void* p1, void* p2, u32 n1, u32 n2)
{
    TDcsEvent e;
    e.dwId = dwEvent;
    if (p1)
        e.b1.assign(static_cast<u8*>(p1), static_cast<u8*>(p1) + n1);
    if (p2)
        e.b2.assign(static_cast<u8*>(p2), static_cast<u8*>(p2) + n2);
    EnterCriticalSection(&g_csDcs);
    g_dcsRaised.push_back(e);
    LeaveCriticalSection(&g_csDcs);
    return 0;
}

// Polls every 10 ms and returns the oldest event of this id without removing it. A second wait for
// the same id finds the same event again, so tests clear the list first when they need a fresh
// one.
bool DcsWaitRaised(u32 dwId, TDcsEvent& out, DWORD dwMs = 10000)
{
    DWORD dwStart = GetTickCount();
    // The unsigned difference stays right when the tick count wraps around to zero.
    while (GetTickCount() - dwStart < dwMs)
    {
        EnterCriticalSection(&g_csDcs);
        for (const TDcsEvent& e : g_dcsRaised)
            if (e.dwId == dwId)
            {
                out = e;
                LeaveCriticalSection(&g_csDcs);
                return true;
            }
        LeaveCriticalSection(&g_csDcs);
        Sleep(10);
    }
    return false;
}
}

// Gives each test its own conference server, a world that points at it and a temporary folder. Raw
// links connect to m_wPort, while the process's own platform reaches the same server through the
// loaded world.
class DcsBodies : public ::testing::Test
{
protected:
    // Runs once, ahead of the first SetUp, which already enters this critical section.
    static void SetUpTestSuite() { InitializeCriticalSection(&g_csDcs); }
    void SetUp() override
    {
        ZqvSim_Reset();
        // The server is asked for port 0, and the port it returns is the one used from here on, in
        // the world file as well as by the raw links.
        m_wPort = ZqvSimConf_StartServer(0);
        ASSERT_NE(0, m_wPort);
        wchar_t temp[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, temp);
        // The process id keeps test processes that run at the same time out of each other's
        // folders.
        m_folder = std::wstring(temp) + L"velmora-dcsbodies-" + std::to_wstring(GetCurrentProcessId()) + L"\\";
        CreateDirectoryW(m_folder.c_str(), nullptr);
        // The 1 MB file limit set here is what the upload test later exceeds by one byte.
        std::string world = "{\"conference\":{\"server\":" + std::to_string(m_wPort) + "},\"dcs\":{\"maxFileMb\":1}}";
        ASSERT_TRUE(WriteFile(m_folder + L"world.json", world));
        ASSERT_EQ(1, ZqvSim_LoadWorld((m_folder + L"world.json").c_str()));
        // The list is emptied and the callback set last, so a test starts without events from the
        // previous one.
        EnterCriticalSection(&g_csDcs);
        g_dcsRaised.clear();
        LeaveCriticalSection(&g_csDcs);
        ZqvMt_BSSetNotify(&DcsRecordRaised);
    }
    void TearDown() override
    {
        // The callback goes first, so the reset and the server's stop no longer add to the list.
        ZqvMt_BSSetNotify(nullptr);
        ZqvSim_Reset();
        ZqvSimConf_StopServer();
        WIN32_FIND_DATAW fd;
        HANDLE h = FindFirstFileW((m_folder + L"*").c_str(), &fd);
        if (h != INVALID_HANDLE_VALUE)
        {
            // The entries "." and ".." also come up; DeleteFileW just fails on directories, and
            // its result is ignored.
            do
                DeleteFileW((m_folder + fd.cFileName).c_str());
            while (FindNextFileW(h, &fd));
            FindClose(h);
        }
        // Only an empty directory can be removed, hence the deletions before it.
        RemoveDirectoryW(m_folder.c_str());
    }
    static bool WriteFile(const std::wstring& path, const std::string& data)
    {
        HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        DWORD dw = 0;
        // The leading :: is needed because this method hides the Windows function of the same
        // name.
        bool ok = h != INVALID_HANDLE_VALUE && ::WriteFile(h, data.data(), static_cast<DWORD>(data.size()), &dw, nullptr);
        if (h != INVALID_HANDLE_VALUE)
            CloseHandle(h);
        return ok;
    }
    std::string Describe()
    {
        // Asks the service for its state as JSON text. The buffer starts zeroed, and tests search
        // the text for fragments such as "\"elements\":21".
        std::vector<char> buf(65536);
        ZqvSimDcs_Describe(buf.data(), static_cast<uint32_t>(buf.size()));
        return buf.data();
    }

    u16 m_wPort = 0;
    // Ends in a backslash, so file names are appended directly.
    std::wstring m_folder;
};

// The same create request does two jobs: the first sender makes the conference and gets bCreator
// 1, the second joins it and gets 0, and the maker is told who joined.
TEST_F(DcsBodies, CreateJoinAndTheMakersRelease)
{
    CDcsRawTerm a, b;
    ASSERT_TRUE(a.Open(m_wPort, "8001"));
    ASSERT_TRUE(b.Open(m_wPort, "8002"));
    std::vector<u8> c(sizeof(tagTDCSCreateConf_Api), 0);
    DcsPutText(reinterpret_cast<char*>(c.data()) + 4, DCS_CONF_E164_LEN, "7000");
    TDcsEvent e;
    ASSERT_TRUE(a.Command("ZqvMt_DCSCreateConfReq", c.data(), c.size()) && a.Until(EV_ZQVMT_DCS_CREATE_CONF_RSP, e));
    EXPECT_EQ(1, reinterpret_cast<const tagTDCSCreateConfResult_Api*>(e.b1.data())->bCreator);
    ASSERT_TRUE(b.Command("ZqvMt_DCSCreateConfReq", c.data(), c.size()) && b.Until(EV_ZQVMT_DCS_CREATE_CONF_RSP, e));
    EXPECT_EQ(0, reinterpret_cast<const tagTDCSCreateConfResult_Api*>(e.b1.data())->bCreator);
    ASSERT_TRUE(a.Until(EV_ZQVMT_DCS_USER_JOIN_NTF, e));
    EXPECT_STREQ("8002", reinterpret_cast<const tagTDCSUserInfo_Api*>(e.b1.data())->tUserInfo.achE164);

    // The whole fixed field is sent, the digits and their zero padding, as the SDK library packs
    // it.
    char number[65] = "7000";
    // The joiner tries first. Its refusal has to leave the conference standing, or the maker's
    // release after it could not succeed.
    ASSERT_TRUE(b.Command("ZqvMt_DCSReleaseConfReq", number, sizeof(number)) && b.Until(EV_ZQVMT_DCS_RELEASE_CONF_RSP, e));
    EXPECT_EQ(0, reinterpret_cast<const TDcsConfResult*>(e.b1.data())->bSuccess) << "only the maker or manager ends it";
    ASSERT_TRUE(a.Command("ZqvMt_DCSReleaseConfReq", number, sizeof(number)) && a.Until(EV_ZQVMT_DCS_RELEASE_CONF_RSP, e));
    EXPECT_EQ(1, reinterpret_cast<const TDcsConfResult*>(e.b1.data())->bSuccess);
    ASSERT_TRUE(b.Until(EV_ZQVMT_DCS_USER_END_CONF_NTF, e));
    // The quotes in the search text make it match the number as a complete JSON string, not as
    // part of a longer one.
    EXPECT_EQ(std::string::npos, Describe().find("\"7000\"")) << Describe();
}

// The service answers only links logged in, relays only to the members of
// a conference, and a link registered with the GK logs in as its own number.
TEST_F(DcsBodies, OnlyLoggedInMembersAreAnsweredAndHear)
{
    CDcsRawTerm a, outsider, unlogged;
    ASSERT_TRUE(a.Open(m_wPort, "8001") && a.Create("7000"));
    std::vector<u8> tab = DcsNewTab("7000", "tab-1");
    TDcsEvent e;
    ASSERT_TRUE(a.Command("ZqvMt_DCSNewWhiteBoardReq", tab.data(), tab.size()) && a.Until(EV_ZQVMT_DCS_NEW_WB_RSP, e));
    ASSERT_TRUE(outsider.Open(m_wPort, "8003"));
    ASSERT_TRUE(unlogged.Connect(m_wPort));
    // Takes away events still on their way from the setup, so that what a hears next can only come
    // from the commands below.
    a.Drain();
    const TDcsOperKind* line = DcsOperKind("ZqvMt_DCSOperLineOperInfoCmd");
    ASSERT_TRUE(line);
    // The stroke is well formed, with the right length for its kind, so a refusal can only be due
    // to who sends it.
    std::vector<u8> op = DcsOper("7000", "tab-1", line->dwRecordLen, 0x33);
    std::vector<u8> c(sizeof(tagTDCSCreateConf_Api), 0);
    DcsPutText(reinterpret_cast<char*>(c.data()) + 4, DCS_CONF_E164_LEN, "7000");
    // Neither draws into the conference nor hears of it.
    ASSERT_TRUE(unlogged.Command("ZqvMt_DCSCreateConfReq", c.data(), c.size()));
    ASSERT_TRUE(unlogged.Command(line->pszFunc, op.data(), op.size()));
    ASSERT_TRUE(outsider.Command(line->pszFunc, op.data(), op.size()));
    // This first wait of a second also gives the stray commands time to take effect before a is
    // checked for silence.
    EXPECT_EQ(0u, unlogged.Heard(1000)) << "a link not logged in was answered";
    EXPECT_EQ(0u, a.Heard(500)) << "a stranger's stroke reached the conference";
    // The maker's identical stroke is relayed, which shows that the silence before came from the
    // sender and not from the stroke.
    ASSERT_TRUE(a.Command(line->pszFunc, op.data(), op.size()) && a.Until(line->dwNtfEvent, e));
    EXPECT_EQ(0u, outsider.Heard(500)) << "a terminal outside the conference heard its stroke";
    EXPECT_EQ(0u, unlogged.Heard(200));
    // Three links sent this stroke and one element is kept, so the other two were not merely left
    // unrelayed but never stored.
    EXPECT_NE(std::string::npos, Describe().find("\"elements\":1}")) << Describe();

    CDcsRawTerm gk;
    ASSERT_TRUE(gk.Connect(m_wPort) && gk.Register("8002"));
    // Once registered, the link may log in only under its registered number: 8009 is refused with
    // 24020, and 8002 succeeds on the same link.
    TDcsRspHead r = gk.LogIn("8009");
    EXPECT_EQ(0, r.bSuccess) << "the link of 8002 logged in as 8009";
    EXPECT_EQ(24020, r.dwErrorId);
    ASSERT_EQ(1, gk.LogIn("8002").bSuccess);
    // Unregistered, the link keeps its session; registered as another number, the session ends.
    ASSERT_TRUE(gk.Register(""));
    EXPECT_TRUE(gk.Create("7000"));
    // The change of number ends the session with reason 6, and the other member sees 8002 leave,
    // the number the session was opened under.
    ASSERT_TRUE(gk.Register("8004") && gk.Until(EV_ZQVMT_DCS_LINK_STATE_NTF, e));
    EXPECT_EQ(6u, reinterpret_cast<const TDcsLinkState*>(e.b1.data())->dwReason);
    ASSERT_TRUE(a.Until(EV_ZQVMT_DCS_USER_LEFT_NTF, e));
    EXPECT_STREQ("8002", reinterpret_cast<const tagTDCSUserInfo_Api*>(e.b1.data())->tUserInfo.achE164);
}

// A call's data conference, named "caller_callee", takes in the other end of the call that its request
// lists, answered as a joiner of an existing conference; a listed number the name does not hold, a peer not
// logged in or one in another data conference is left out.
TEST_F(DcsBodies, ACallsDataConferenceTakesInTheCallsPeer)
{
    // One create by 8001: the conference's name, the single number listed, whether 8002 already
    // sits in another conference, and whether it should be taken in.
    struct TCase
    {
        const char* pszConf;
        const char* pszMember;
        bool bPeerBusy;
        bool bTakenIn;
    };
    // The first two rows show that the order of the numbers in the name does not matter. The
    // others each break one condition: 8002 is not in the name, 8002 is busy, and 8009 is in the
    // name but has no link.
    const TCase cases[] = {
        {"8001_8002", "8002", false, true},
        {"8002_8001", "8002", false, true},
        {"8001_8003", "8002", false, false},
        {"8001_8002", "8002", true, false},
        {"8001_8009", "8009", false, false},
    };
    for (const TCase& k : cases)
    {
        SCOPED_TRACE(std::string(k.pszConf) + " listing " + k.pszMember + (k.bPeerBusy ? ", busy" : ""));
        CDcsRawTerm a, b;
        ASSERT_TRUE(a.Open(m_wPort, "8001"));
        ASSERT_TRUE(b.Open(m_wPort, "8002"));
        // Puts the peer into a conference of its own before the call's conference is made.
        if (k.bPeerBusy)
            ASSERT_TRUE(b.Create("7000"));
        // Removes the answers of the peer's own create, which would otherwise break the silence
        // expected further down.
        b.Drain();
        std::vector<u8> c(sizeof(tagTDCSCreateConf_Api), 0);
        auto* req = reinterpret_cast<tagTDCSCreateConf_Api*>(c.data());
        req->emConfType = 0;
        req->emConfMode = 2;
        DcsPutText(req->achConfE164, sizeof(req->achConfE164), k.pszConf);
        // Only the first list entry is filled, and the count says so.
        req->dwListNum = 1;
        DcsPutText(req->atUserList[0].achE164, sizeof(req->atUserList[0].achE164), k.pszMember);
        TDcsEvent e;
        ASSERT_TRUE(a.Command("ZqvMt_DCSCreateConfReq", c.data(), c.size()) && a.Until(EV_ZQVMT_DCS_CREATE_CONF_RSP, e));
        // The maker's create succeeds in every row; leaving the listed peer out does not fail it.
        EXPECT_EQ(1, reinterpret_cast<const tagTDCSCreateConfResult_Api*>(e.b1.data())->bCreator);
        if (!k.bTakenIn)
        {
            // The peer gets the longer wait. After it, a short one is enough to show that the
            // maker was told of no joiner.
            EXPECT_EQ(0u, b.Heard(800)) << "a terminal that is not the call's free peer was taken in";
            EXPECT_EQ(0u, a.Heard(200));
            continue;
        }
        // The peer sent no create, yet it receives the create answer, which is how it learns of
        // the conference.
        ASSERT_TRUE(b.Until(EV_ZQVMT_DCS_CREATE_CONF_RSP, e)) << "the call's peer was not taken in";
        const auto* r = reinterpret_cast<const tagTDCSCreateConfResult_Api*>(e.b1.data());
        EXPECT_EQ(1, r->bSuccess);
        EXPECT_EQ(0, r->bCreator) << "the peer joins, it did not make the conference";
        EXPECT_STREQ(k.pszConf, r->achConfE164);
        ASSERT_TRUE(a.Until(EV_ZQVMT_DCS_USER_JOIN_NTF, e));
        EXPECT_STREQ("8002", reinterpret_cast<const tagTDCSUserInfo_Api*>(e.b1.data())->tUserInfo.achE164);

        // The maker's board and stroke reach the peer.
        std::vector<u8> tab = DcsNewTab(k.pszConf, "tab-1");
        // The stroke below names tab-1, so its board has to exist first.
        ASSERT_TRUE(a.Command("ZqvMt_DCSNewWhiteBoardReq", tab.data(), tab.size()) && a.Until(EV_ZQVMT_DCS_NEW_WB_RSP, e));
        const TDcsOperKind* line = DcsOperKind("ZqvMt_DCSOperLineOperInfoCmd");
        ASSERT_TRUE(line);
        std::vector<u8> op = DcsOper(k.pszConf, "tab-1", line->dwRecordLen, 0x44);
        ASSERT_TRUE(a.Command(line->pszFunc, op.data(), op.size()));
        ASSERT_TRUE(b.Until(line->dwNtfEvent, e)) << "the maker's stroke did not reach the peer";
        // The relayed second body is the record without the operation header that led the command.
        ASSERT_EQ(op.size() - sizeof(TDcsOperHeader), e.b2.size());
        EXPECT_EQ(0x44, e.b2.back());
    }
}

TEST_F(DcsBodies, FailNextAndTheBusyCreate)
{
    CDcsRawTerm a;
    ASSERT_TRUE(a.Open(m_wPort, "8001"));
    // Arms one failure for the next create answer, with the error code that the answer must then
    // carry.
    ZqvSimDcs_FailNext("create", 24077);
    std::vector<u8> c(sizeof(tagTDCSCreateConf_Api), 0);
    DcsPutText(reinterpret_cast<char*>(c.data()) + 4, DCS_CONF_E164_LEN, "7000");
    TDcsEvent e;
    ASSERT_TRUE(a.Command("ZqvMt_DCSCreateConfReq", c.data(), c.size()) && a.Until(EV_ZQVMT_DCS_CREATE_CONF_RSP, e));
    // The code set above comes back unchanged in the result.
    EXPECT_EQ(24077, reinterpret_cast<const tagTDCSCreateConfResult_Api*>(e.b1.data())->dwErrorCode);
    EXPECT_TRUE(a.Create("7000")) << "the failure was for the next answer only";
}

// When the world gives the conference server as a domain, a create stops halfway: the terminal is
// asked to resolve the name, and the create answer comes only after its reply.
TEST_F(DcsBodies, ConferenceServerByDomainWaitsForTheResolution)
{
    std::string world = "{\"conference\":{\"server\":" + std::to_string(m_wPort) +
                        "},\"dcs\":{\"confServer\":{\"domain\":\"dcs.conf.test\"}}}";
    // Replaces the fixture's world file and loads it again; the server from SetUp keeps running on
    // the same port.
    ASSERT_TRUE(WriteFile(m_folder + L"world.json", world));
    ASSERT_EQ(1, ZqvSim_LoadWorld((m_folder + L"world.json").c_str()));
    CDcsRawTerm a;
    ASSERT_TRUE(a.Open(m_wPort, "8001"));
    std::vector<u8> c(sizeof(tagTDCSCreateConf_Api), 0);
    DcsPutText(reinterpret_cast<char*>(c.data()) + 4, DCS_CONF_E164_LEN, "7000");
    TDcsEvent e;
    // Next is used here instead of Until because the very next event counts: a create answer sent
    // ahead of the domain request would fail the check below.
    ASSERT_TRUE(a.Command("ZqvMt_DCSCreateConfReq", c.data(), c.size()) && a.Next(e));
    ASSERT_EQ(static_cast<u32>(EV_ZQVMT_DCS_CONFSVR_DOMAIN_REQ), e.dwId);
    EXPECT_STREQ("dcs.conf.test", reinterpret_cast<const TDcsSvrAddr*>(e.b1.data())->achDomain);
    // A second create while the first runs is busy.
    ASSERT_TRUE(a.Command("ZqvMt_DCSCreateConfReq", c.data(), c.size()) && a.Next(e));
    // The busy answer goes to the second create alone; the first one still waits for its address.
    EXPECT_EQ(ERR_DCS_MT_ERR_CONF_BUSY, reinterpret_cast<const tagTDCSCreateConfResult_Api*>(e.b1.data())->dwErrorCode);
    TDcsSvrAddr zero;
    memset(&zero, 0, sizeof(zero));
    ASSERT_TRUE(a.Command("ZqvMt_DCSJoinConfDomainRsp", &zero, sizeof(zero)) && a.Next(e));
    // The failure also ends the waiting create, which is why the same request can be sent again
    // below without being busy.
    EXPECT_EQ(0, reinterpret_cast<const tagTDCSCreateConfResult_Api*>(e.b1.data())->bSuccess)
        << "an all-zero answer fails the create";

    ASSERT_TRUE(a.Command("ZqvMt_DCSCreateConfReq", c.data(), c.size()) && a.Next(e));
    ASSERT_EQ(static_cast<u32>(EV_ZQVMT_DCS_CONFSVR_DOMAIN_REQ), e.dwId);
    // Starts from the zero record, so the address is the only field that differs from the reply
    // that failed.
    TDcsSvrAddr ip = zero;
    strcpy(ip.achIp, "127.0.0.1");
    ASSERT_TRUE(a.Command("ZqvMt_DCSJoinConfDomainRsp", &ip, sizeof(ip)) && a.Next(e));
    // With an address given, the create that was waiting completes.
    EXPECT_EQ(1, reinterpret_cast<const tagTDCSCreateConfResult_Api*>(e.b1.data())->bSuccess);
}

TEST_F(DcsBodies, ElementsAboveTheirKindsSizeAreNotRelayed)
{
    CDcsRawTerm a, b;
    ASSERT_TRUE(a.Open(m_wPort, "8001") && b.Open(m_wPort, "8002"));
    ASSERT_TRUE(a.Create("7000") && b.Create("7000"));
    std::vector<u8> tab = DcsNewTab("7000", "tab-1");
    TDcsEvent e;
    ASSERT_TRUE(a.Command("ZqvMt_DCSNewWhiteBoardReq", tab.data(), tab.size()) && a.Until(EV_ZQVMT_DCS_NEW_WB_RSP, e));
    // Sends each kind with one byte too many. The answer must be the bare 8-byte head with
    // bSuccess 0.
    for (const TDcsOperKind& k : g_atDcsOperKinds)
    {
        std::vector<u8> tooLong = DcsOper("7000", "tab-1", k.dwRecordLen + 1, 0x5A);
        ASSERT_TRUE(a.Command(k.pszFunc, tooLong.data(), tooLong.size()));
        ASSERT_TRUE(a.Until(k.dwRspEvent, e)) << k.pszFunc;
        ASSERT_EQ(8u, e.b1.size()) << k.pszFunc;
        EXPECT_EQ(0, reinterpret_cast<const TDcsRspHead*>(e.b1.data())->bSuccess) << k.pszFunc;
    }
    // Then one of each, at its size: its record relayed byte for byte to both
    // terminals, the sender too, in order, under an operation head.
    u32 dwSeq = 0;
    for (const TDcsOperKind& k : g_atDcsOperKinds)
    {
        // The fill is the low byte of the kind's event id, so the record is tied to the kind it
        // was sent as.
        std::vector<u8> ok = DcsOper("7000", "tab-1", k.dwRecordLen, static_cast<u8>(k.dwNtfEvent));
        // Sets the lowest byte of the page id, which makes the word 2 on a little-endian machine.
        ok[offsetof(TDcsOperHeader, dwPageId)] = 2;
        ASSERT_TRUE(a.Command(k.pszFunc, ok.data(), ok.size()));
        // Until takes the first event of the kind. Had the overlong record been relayed earlier,
        // it would turn up here and fail the byte comparison.
        for (CDcsRawTerm* t : {&b, &a})
        {
            ASSERT_TRUE(t->Until(k.dwNtfEvent, e)) << k.pszFunc << ": the long one came first or none";
            ASSERT_EQ(sizeof(TDcsOperNtfHead), e.b1.size()) << k.pszFunc;
            const TDcsOperNtfHead* h = reinterpret_cast<const TDcsOperNtfHead*>(e.b1.data());
            EXPECT_STREQ("tab-1", h->achTabId) << k.pszFunc;
            EXPECT_STREQ("8001", h->achFromE164) << k.pszFunc;
            EXPECT_EQ(2u, h->dwPageId) << k.pszFunc;
            EXPECT_EQ(0u, h->bBypass) << k.pszFunc;
            EXPECT_EQ(k.dwNtfEvent, h->dwOperType) << k.pszFunc;
            EXPECT_GT(h->dwSequence, dwSeq) << k.pszFunc;
            EXPECT_EQ(std::vector<u8>(ok.begin() + sizeof(TDcsOperHeader), ok.end()), e.b2) << k.pszFunc;
            // Updated only after the sender's copy, the second of the two, so that both copies are
            // compared with the sequence of the previous kind.
            if (t == &a)
                dwSeq = h->dwSequence;
        }
    }
    // An overlong record that was refused but still stored would push the count past 21.
    EXPECT_NE(std::string::npos, Describe().find("\"elements\":21")) << Describe();
}

TEST_F(DcsBodies, UnterminatedIdsAreReadWithinTheirFields)
{
    CDcsRawTerm a;
    ASSERT_TRUE(a.Open(m_wPort, "8001"));
    ASSERT_TRUE(a.Create("7000"));
    std::vector<u8> tab = DcsNewTab("7000", "");
    // Fills the tab id to its last byte, leaving no ending zero. A reader that relied on one would
    // run on into the next field.
    memset(tab.data() + offsetof(TDcsNewWbInfo, achTabId), 'T', DCS_TAB_ID_LEN);
    TDcsEvent e;
    ASSERT_TRUE(a.Command("ZqvMt_DCSNewWhiteBoardReq", tab.data(), tab.size()) && a.Until(EV_ZQVMT_DCS_NEW_WB_RSP, e));
    // The answer carries the board record alone: its tab id at 272, the owner at 348.
    ASSERT_EQ(static_cast<size_t>(DCS_WB_RECORD_LEN), e.b2.size());
    // Puts back the part of the structure the answer leaves out, as zeros, so that the record can
    // be read through the normal field names.
    std::vector<u8> whole(DCS_WB_RECORD_AT, 0);
    whole.insert(whole.end(), e.b2.begin(), e.b2.end());
    const TDcsNewWbInfo* w = reinterpret_cast<const TDcsNewWbInfo*>(whole.data());
    // The id comes back cut to 64 characters with its ending zero restored, and the owner field
    // behind it is intact.
    EXPECT_EQ(64u, strnlen(w->achTabId, sizeof(w->achTabId)));
    EXPECT_STREQ("8001", w->achOwnerE164);
    // Ties the two views together: offset 272 of the bare record is achTabId of the full
    // structure.
    EXPECT_EQ(0, memcmp(e.b2.data() + 272, w->achTabId, 64));
}

TEST_F(DcsBodies, BatchCountsPastTheBodyAreClamped)
{
    CDcsRawTerm a, b;
    ASSERT_TRUE(a.Open(m_wPort, "8001") && b.Open(m_wPort, "8002"));
    ASSERT_TRUE(a.Create("7000") && b.Create("7000"));
    // The body has room for exactly one user entry, while the count written into it claims 255.
    std::vector<u8> batch(offsetof(tagTDCSOperator_Api, atUserList) + sizeof(tagTDCSConfUserInfo_Api), 0);
    u32 dwClaim = 255;
    memcpy(batch.data() + offsetof(tagTDCSOperator_Api, dwListNum), &dwClaim, 4);
    DcsPutText(reinterpret_cast<char*>(batch.data()) + offsetof(tagTDCSOperator_Api, atUserList), DCS_CONF_E164_LEN, "8002");
    TDcsEvent e;
    ASSERT_TRUE(a.Command("ZqvMt_DCSAddOperatorReq", batch.data(), batch.size()));
    ASSERT_TRUE(b.Until(EV_ZQVMT_DCS_ADD_OPERATOR_NTF, e));
    const tagTDCSOperator_Api* got = reinterpret_cast<const tagTDCSOperator_Api*>(e.b1.data());
    // The relayed record is corrected in both respects: the count says 1 and the length covers one
    // entry.
    EXPECT_EQ(1u, got->dwListNum);
    EXPECT_EQ(offsetof(tagTDCSOperator_Api, atUserList) + sizeof(tagTDCSConfUserInfo_Api), e.b1.size());
    // Only the manager grants.
    ASSERT_TRUE(b.Command("ZqvMt_DCSAddOperatorReq", batch.data(), batch.size()) && b.Until(EV_ZQVMT_DCS_ADD_OPERATOR_RSP, e));
    // By now b has been made an operator, and its grant is refused all the same: being an operator
    // is not enough.
    EXPECT_EQ(0, reinterpret_cast<const TDcsRspHead*>(e.b1.data())->bSuccess);
}

// Peers name pictures: the store keeps them under encoded names in its own folder.
TEST_F(DcsBodies, EntityNamesNeverLeaveTheStore)
{
    // Logs this process's own platform in as 8001. Its answers come through the notify callback,
    // so they are awaited with DcsWaitRaised, while the peer's arrive on its raw link.
    ASSERT_EQ(1, ZqvSimDcs_LinkAs("8001"));
    CDcsRawTerm peer;
    ASSERT_TRUE(peer.Open(m_wPort, "8002"));
    ASSERT_TRUE(peer.Create("7000"));
    std::vector<u8> c(sizeof(tagTDCSCreateConf_Api), 0);
    DcsPutText(reinterpret_cast<char*>(c.data()) + 4, DCS_CONF_E164_LEN, "7000");
    // Hands the packed record straight to the service, the same call the SDK library makes once
    // the core has agreed.
    ZqvSimDcs_OnCommand("ZqvMt_DCSCreateConfReq", c.data(), static_cast<uint32_t>(c.size()));
    TDcsEvent e;
    ASSERT_TRUE(DcsWaitRaised(EV_ZQVMT_DCS_CREATE_CONF_RSP, e));
    std::string picture(5000, 'q');
    ASSERT_TRUE(WriteFile(m_folder + L"pic.bin", picture));
    wchar_t store[MAX_PATH] = {};
    ZqvSimDcs_StoreFolder(store, MAX_PATH);
    // The file info holds a narrow path, so each wide character is cut to one byte; the path has
    // to consist of ASCII characters.
    std::string srcPath;
    for (wchar_t ch : m_folder + L"pic.bin")
        srcPath += static_cast<char>(ch);
    int nUploads = 0;
    // Each name would lead elsewhere if used as a path: up two folders, into a subfolder, or to a
    // drive's root.
    for (const char* entity : {"..\\..\\evil", "a/b", "C:\\Windows\\x"})
    {
        std::vector<u8> addr = DcsImageAddr("7000", "tab-1", entity);
        ZqvSimDcs_OnCommand("ZqvMt_DCSUploadImageReq", addr.data(), static_cast<uint32_t>(addr.size()));
        ASSERT_TRUE(DcsWaitRaised(EV_ZQVMT_DCS_UPLOAD_ADDR_RSP, e));
        // Drops this address answer together with the previous round's upload result. Without it,
        // the waits of the next round would return those old events at once.
        EnterCriticalSection(&g_csDcs);
        g_dcsRaised.clear();
        LeaveCriticalSection(&g_csDcs);
        const TDcsImageAddr* a = reinterpret_cast<const TDcsImageAddr*>(e.b2.data());
        std::string url = a->achPicUrl;
        EXPECT_EQ(std::string::npos, url.find("..")) << url;
        EXPECT_EQ(std::string::npos, url.find('\\')) << url;
        // The layout the SDK library packs for an upload: the address in its full field, then the
        // file info.
        std::vector<u8> cmd(DCS_URL_LEN + sizeof(TDcsFileInfo), 0);
        DcsPutText(reinterpret_cast<char*>(cmd.data()), DCS_URL_LEN, url);
        TDcsFileInfo f;
        memset(&f, 0, sizeof(f));
        DcsPutText(f.achFilePathName, sizeof(f.achFilePathName), srcPath);
        // Announces the file's true size; an upload longer than announced is refused.
        f.dwFileSize = static_cast<u32>(picture.size());
        memcpy(cmd.data() + DCS_URL_LEN, &f, sizeof(f));
        ZqvSimDcs_OnCommand("ZqvMt_DCSUploadFileCmd", cmd.data(), static_cast<uint32_t>(cmd.size()));
        ASSERT_TRUE(DcsWaitRaised(EV_ZQVMT_DCS_UPLOAD_FILE_NTF, e));
        EXPECT_EQ(1, reinterpret_cast<const TDcsDownloadResult*>(e.b1.data())->bSuccess) << entity;
        ++nUploads;
        // The peer is told once per picture, which shows that the odd name does not stop the
        // announcement either.
        ASSERT_TRUE(peer.Until(EV_ZQVMT_DCS_PIC_CAN_DOWNLOAD_NTF, e)) << entity;
    }
    // Every file is a plain hex name inside the store's folder.
    int nFiles = 0;
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((std::wstring(store) + L"*").c_str(), &fd);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    do
    {
        // Leaves out directories, "." and ".." among them.
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            continue;
        ++nFiles;
        for (const wchar_t* p = fd.cFileName; *p; ++p)
            EXPECT_TRUE((*p >= L'0' && *p <= L'9') || (*p >= L'a' && *p <= L'f')) << "store name with other characters";
    } while (FindNextFileW(h, &fd));
    FindClose(h);
    // Equal counts mean that the three names led to three separate files, none overwriting
    // another.
    EXPECT_EQ(nUploads, nFiles);
    // Looks at the place the first name would have reached if it had been joined to the store's
    // folder as it stands.
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW((std::wstring(store) + L"..\\..\\evil").c_str()));
}

// A picture is its owner's: another member gets no address for it and cannot announce it.
TEST_F(DcsBodies, APictureBelongsToItsOwner)
{
    CDcsRawTerm a, b;
    ASSERT_TRUE(a.Open(m_wPort, "8001") && b.Open(m_wPort, "8002"));
    ASSERT_TRUE(a.Create("7000") && b.Create("7000"));
    std::vector<u8> addr = DcsImageAddr("7000", "tab-1", "pic-1");
    TDcsEvent e;
    // The first member to ask for this picture's address becomes its owner.
    ASSERT_TRUE(a.Command("ZqvMt_DCSUploadImageReq", addr.data(), addr.size()) && a.Until(EV_ZQVMT_DCS_UPLOAD_ADDR_RSP, e));
    ASSERT_EQ(1, reinterpret_cast<const TDcsRspHead*>(e.b1.data())->bSuccess);
    const std::string url = reinterpret_cast<const TDcsImageAddr*>(e.b2.data())->achPicUrl;
    // The request is byte for byte the owner's, so only the sender can be the reason for the
    // refusal.
    ASSERT_TRUE(b.Command("ZqvMt_DCSUploadImageReq", addr.data(), addr.size()) && b.Until(EV_ZQVMT_DCS_UPLOAD_ADDR_RSP, e));
    EXPECT_EQ(0, reinterpret_cast<const TDcsRspHead*>(e.b1.data())->bSuccess) << "the address of another's picture";

    // The owner stores it; only the owner's announcement reaches the others.
    SOCKET h = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in sa = {};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port is known by now, because a has read past the welcome frame while waiting for its
    // login answer.
    sa.sin_port = htons(static_cast<u16>(a.StorePort()));
    ASSERT_EQ(0, connect(h, reinterpret_cast<sockaddr*>(&sa), sizeof(sa)));
    // Keeps the address from "/dcs/" onwards as the request path and drops the scheme, host and
    // port. The announced length of 3 matches the body "abc".
    const std::string put = "PUT " + url.substr(url.find("/dcs/")) + " HTTP/1.0\r\nContent-Length: 3\r\n\r\nabc";
    ASSERT_EQ(static_cast<int>(put.size()), send(h, put.data(), static_cast<int>(put.size()), 0));
    char answer[64] = {};
    // One byte of the zeroed buffer stays unused, so the answer is a terminated string for the
    // comparison and the failure message.
    ASSERT_GT(recv(h, answer, sizeof(answer) - 1, 0), 0);
    closesocket(h);
    EXPECT_EQ(0, strncmp(answer, "HTTP/1.0 200", 12)) << answer;
    // Clears what a may still have waiting, so that the silence below speaks of b's announcement
    // alone.
    a.Drain();
    ASSERT_TRUE(b.Command("ZqvMt_DCSUploadDone", addr.data(), addr.size()));
    EXPECT_EQ(0u, a.Heard(500)) << "a member announced another's picture";
    // The same record from the owner does reach b, so the picture was ready and b's attempt failed
    // because of its sender.
    ASSERT_TRUE(a.Command("ZqvMt_DCSUploadDone", addr.data(), addr.size()) && b.Until(EV_ZQVMT_DCS_PIC_CAN_DOWNLOAD_NTF, e));
}

TEST_F(DcsBodies, UploadsLongerThanAnnouncedOrTheLimitAndForeignAddressesAreRefused)
{
    ASSERT_EQ(1, ZqvSimDcs_LinkAs("8001"));
    std::vector<u8> c(sizeof(tagTDCSCreateConf_Api), 0);
    DcsPutText(reinterpret_cast<char*>(c.data()) + 4, DCS_CONF_E164_LEN, "7000");
    ZqvSimDcs_OnCommand("ZqvMt_DCSCreateConfReq", c.data(), static_cast<uint32_t>(c.size()));
    TDcsEvent e;
    ASSERT_TRUE(DcsWaitRaised(EV_ZQVMT_DCS_CREATE_CONF_RSP, e));
    std::vector<u8> addr = DcsImageAddr("7000", "tab-1", "pic-1");
    ZqvSimDcs_OnCommand("ZqvMt_DCSUploadImageReq", addr.data(), static_cast<uint32_t>(addr.size()));
    ASSERT_TRUE(DcsWaitRaised(EV_ZQVMT_DCS_UPLOAD_ADDR_RSP, e));
    std::string url = reinterpret_cast<const TDcsImageAddr*>(e.b2.data())->achPicUrl;
    // The big file is 1024 * 1024 + 1 = 1048577 bytes, one more than the world's limit of 1 MB.
    std::string small(1000, 's'), big(1024 * 1024 + 1, 'b');
    ASSERT_TRUE(WriteFile(m_folder + L"small.bin", small));
    ASSERT_TRUE(WriteFile(m_folder + L"big.bin", big));
    auto Path = [&](const wchar_t* name) {
        std::string s;
        for (wchar_t ch : m_folder + name)
            s += static_cast<char>(ch);
        return s;
    };
    // One transfer per row, run in order. The good upload has to come before the download from the
    // store, which fetches what that upload left there.
    struct
    {
        const char* pszWhat;
        std::string url, path;
        // The size announced in the file info. The first row says 999 for a file of 1000 bytes,
        // while the big file announces its true size, so there only the limit can refuse it.
        u32 dwSize;
        bool bUpload;
        int bSuccess;
    } const cases[] = {
        {"longer than announced", url, Path(L"small.bin"), 999, true, 0},
        {"past the limit", url, Path(L"big.bin"), static_cast<u32>(big.size()), true, 0},
        {"another host", "http://10.1.2.3:80/dcs/7000/tab%2D1/pic%2D1", Path(L"small.bin"), 1000, true, 0},
        {"a path outside the store", url.substr(0, url.find("/dcs/")) + "/../x", Path(L"small.bin"), 1000, true, 0},
        {"as announced", url, Path(L"small.bin"), 1000, true, 1},
        {"download from elsewhere", "http://127.0.0.1:1/dcs/7000/tab%2D1/pic%2D1", Path(L"got.bin"), 0, false, 0},
        {"download from the store", url, Path(L"got.bin"), 0, false, 1},
    };
    for (const auto& k : cases)
    {
        // Several rows end in the same event id, and the wait returns the oldest match, so each
        // row starts with an empty list.
        EnterCriticalSection(&g_csDcs);
        g_dcsRaised.clear();
        LeaveCriticalSection(&g_csDcs);
        std::vector<u8> cmd(DCS_URL_LEN + sizeof(TDcsFileInfo), 0);
        DcsPutText(reinterpret_cast<char*>(cmd.data()), DCS_URL_LEN, k.url);
        TDcsFileInfo f;
        memset(&f, 0, sizeof(f));
        DcsPutText(f.achFilePathName, sizeof(f.achFilePathName), k.path);
        f.dwFileSize = k.dwSize;
        memcpy(cmd.data() + DCS_URL_LEN, &f, sizeof(f));
        // Uploads and downloads share the command layout; only the function name and the event
        // that reports the outcome differ.
        ZqvSimDcs_OnCommand(k.bUpload ? "ZqvMt_DCSUploadFileCmd" : "ZqvMt_DCSDownloadFileReq", cmd.data(),
                            static_cast<uint32_t>(cmd.size()));
        ASSERT_TRUE(DcsWaitRaised(k.bUpload ? EV_ZQVMT_DCS_UPLOAD_FILE_NTF : EV_ZQVMT_DCS_DOWNLOAD_FILE_RSP, e)) << k.pszWhat;
        EXPECT_EQ(k.bSuccess, reinterpret_cast<const TDcsDownloadResult*>(e.b1.data())->bSuccess) << k.pszWhat;
    }
    HANDLE h = CreateFileW((m_folder + L"got.bin").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    // Only the last row may write this file, and its size equals the 1000 bytes uploaded.
    EXPECT_EQ(1000u, GetFileSize(h, nullptr));
    CloseHandle(h);
}

// Without a GK registration the DCS login opens the conference link itself:
// the server keeps no conference terminal for it, and the logout closes it.
TEST_F(DcsBodies, ALinkOpenedAtTheDcsLoginIsNoConferenceTerminal)
{
    // No registration comes before this login, so the link exists for the data conference only.
    ASSERT_EQ(1, ZqvSimDcs_LinkAs("8001"));
    EXPECT_EQ(0, ZqvSimConf_IsLinked()) << "the platform counts as registered";
    std::vector<char> conf(65536);
    ZqvSimConf_Describe(conf.data(), static_cast<uint32_t>(conf.size()));
    // The two descriptions have to disagree: the conference server does not list the number, while
    // the data-conference service does.
    EXPECT_EQ(std::string::npos, std::string(conf.data()).find("\"8001\"")) << conf.data();
    EXPECT_NE(std::string::npos, Describe().find("{\"number\":\"8001\"")) << Describe();
    ZqvSimDcs_OnCommand("ZqvMt_DCSLogoutReq", nullptr, 0);
    EXPECT_EQ(0, ZqvSimDcs_IsLinked());
    // The platform counts as unlinked right away, but the server learns of it on its own side of
    // the link, so its state is polled for up to 100 * 20 ms = 2 seconds.
    for (int i = 0; i < 100 && Describe().find("\"8001\"") != std::string::npos; ++i)
        Sleep(20);
    EXPECT_EQ(std::string::npos, Describe().find("\"8001\"")) << Describe();
    // Even a raw send has to fail, which shows that the connection is gone and not just the login.
    EXPECT_EQ(0, ZqvSimDcs_SendRaw("ZqvMt_DCSGetUserListReq", nullptr, 0)) << "the link stayed open";
}

TEST_F(DcsBodies, BrokenLinksReachTheTerminals)
{
    ASSERT_EQ(1, ZqvSimDcs_LinkAs("8001"));
    CDcsRawTerm peer;
    ASSERT_TRUE(peer.Open(m_wPort, "8002"));
    TDcsEvent e;
    // The link to the conference side is broken first, since breaking "dcs" ends the login itself.
    ASSERT_EQ(1, ZqvSimDcs_BreakLink("confsvr"));
    ASSERT_TRUE(DcsWaitRaised(EV_ZQVMT_DCS_CONFSVR_LINK_STATE_NTF, e));
    EXPECT_EQ(3u, reinterpret_cast<const TDcsLinkState*>(e.b1.data())->dwReason);
    ASSERT_EQ(1, ZqvSimDcs_BreakLink("dcs"));
    ASSERT_TRUE(DcsWaitRaised(EV_ZQVMT_DCS_LINK_STATE_NTF, e));
    EXPECT_EQ(0u, reinterpret_cast<const TDcsLinkState*>(e.b1.data())->dwState);
    // State 0 with reason 6, the same reason a raw link gets when it registers under another
    // number.
    EXPECT_EQ(6u, reinterpret_cast<const TDcsLinkState*>(e.b1.data())->dwReason);
    EXPECT_EQ(0, ZqvSimDcs_IsLinked());
}

// A joiner's element-file download: the answer, the start, the file's
// operations with the bypass word set, the end; held while the test asks,
// with what the tab held when asked (a stroke drawn meanwhile comes live);
// a bad file hands on nothing.
TEST_F(DcsBodies, ElementFilesReplayTheirOperationsAndWaitWhileHeld)
{
    // Here the process's platform is the joiner, so the replayed events can be read in order from
    // g_dcsRaised, while a raw link plays the maker.
    ASSERT_EQ(1, ZqvSimDcs_LinkAs("8002"));
    CDcsRawTerm maker;
    ASSERT_TRUE(maker.Open(m_wPort, "8001"));
    ASSERT_TRUE(maker.Create("7000"));
    std::vector<u8> tab = DcsNewTab("7000", "tab-1");
    TDcsEvent e;
    ASSERT_TRUE(maker.Command("ZqvMt_DCSNewWhiteBoardReq", tab.data(), tab.size()) &&
                maker.Until(EV_ZQVMT_DCS_NEW_WB_RSP, e));
    ASSERT_EQ(static_cast<size_t>(DCS_WB_RECORD_LEN), e.b2.size());
    // The board record carries the address of its element file at byte 392.
    std::string url = reinterpret_cast<const char*>(e.b2.data()) + 392;
    EXPECT_NE(std::string::npos, url.find("/dcs-elements/7000/tab")) << url;
    const TDcsOperKind* line = DcsOperKind("ZqvMt_DCSOperLineOperInfoCmd");
    const TDcsOperKind* pen = DcsOperKind("ZqvMt_DCSOperPencilOperInfoCmd");
    ASSERT_TRUE(line && pen);
    // Two different kinds with different fills, so that both the order and the contents of the
    // replay can be checked.
    std::vector<u8> a1 = DcsOper("7000", "tab-1", line->dwRecordLen, 0x11), a2 = DcsOper("7000", "tab-1", pen->dwRecordLen, 0x22);
    // Waiting for its own relayed copy before sending the next stroke fixes the order in which the
    // two are kept.
    ASSERT_TRUE(maker.Command(line->pszFunc, a1.data(), a1.size()) && maker.Until(line->dwNtfEvent, e));
    ASSERT_TRUE(maker.Command(pen->pszFunc, a2.data(), a2.size()) && maker.Until(pen->dwNtfEvent, e));

    std::vector<u8> c(sizeof(tagTDCSCreateConf_Api), 0);
    DcsPutText(reinterpret_cast<char*>(c.data()) + 4, DCS_CONF_E164_LEN, "7000");
    ZqvSimDcs_OnCommand("ZqvMt_DCSCreateConfReq", c.data(), static_cast<uint32_t>(c.size()));
    ASSERT_TRUE(DcsWaitRaised(EV_ZQVMT_DCS_CREATE_CONF_RSP, e));
    // Set before the request goes out; a hold that came later could miss the answer.
    ZqvSimDcs_HoldDownloads(1);
    std::string local;
    for (wchar_t ch : m_folder + L"tab-1.elements")
        local += static_cast<char>(ch);
    std::vector<u8> cmd(DCS_URL_LEN + sizeof(TDcsFileInfo), 0);
    DcsPutText(reinterpret_cast<char*>(cmd.data()), DCS_URL_LEN, url);
    TDcsFileInfo f;
    memset(&f, 0, sizeof(f));
    DcsPutText(f.achFilePathName, sizeof(f.achFilePathName), local);
    DcsPutText(f.achTabid, sizeof(f.achTabid), "tab-1");
    // Marks the download as an element file, so its operations are replayed after the answer;
    // bElementFile in the result confirms it.
    f.bElementCacheFile = 1;
    memcpy(cmd.data() + DCS_URL_LEN, &f, sizeof(f));
    ZqvSimDcs_OnCommand("ZqvMt_DCSDownloadFileReq", cmd.data(), static_cast<uint32_t>(cmd.size()));
    EXPECT_FALSE(DcsWaitRaised(EV_ZQVMT_DCS_DOWNLOAD_FILE_RSP, e, 700)) << "answered while held";
    std::vector<u8> a3 = DcsOper("7000", "tab-1", line->dwRecordLen, 0x33);
    // This third stroke is drawn after the download was asked for, so it must arrive live and be
    // missing from the file.
    ASSERT_TRUE(maker.Command(line->pszFunc, a3.data(), a3.size()) && maker.Until(line->dwNtfEvent, e));
    ASSERT_TRUE(DcsWaitRaised(line->dwNtfEvent, e)) << "the live stroke is not held";
    ZqvSimDcs_HoldDownloads(0);
    // The final event closes the replay, so once it is here, everything checked below is already
    // in the list.
    ASSERT_TRUE(DcsWaitRaised(EV_ZQVMT_DCS_SYN_ELEMENT_FINAL_NTF, e, 30000));

    std::vector<TDcsEvent> seen;
    EnterCriticalSection(&g_csDcs);
    // Works on a copy, so the lock is not held during the checks and the indexes stay fixed.
    seen = g_dcsRaised;
    LeaveCriticalSection(&g_csDcs);
    size_t at = 0;
    while (at < seen.size() && seen[at].dwId != EV_ZQVMT_DCS_DOWNLOAD_FILE_RSP)
        ++at;
    // Five events in a row are expected from here: the answer, the start, the two operations and
    // the end. The live stroke came while the download was held, so it lies before this point.
    ASSERT_LT(at + 4, seen.size());
    EXPECT_EQ(1, reinterpret_cast<const TDcsDownloadResult*>(seen[at].b1.data())->bSuccess);
    EXPECT_EQ(1, reinterpret_cast<const TDcsDownloadResult*>(seen[at].b1.data())->bElementFile);
    ASSERT_EQ(static_cast<u32>(EV_ZQVMT_DCS_SYN_ELEMENT_START_NTF), seen[at + 1].dwId);
    EXPECT_STREQ("tab-1", reinterpret_cast<const char*>(seen[at + 1].b1.data()));
    u32 dwFirst = 0;
    // The second body of the start event holds the sequence of the first operation to follow.
    memcpy(&dwFirst, seen[at + 1].b2.data(), 4);
    const std::vector<u8>* records[] = {&a1, &a2};
    const u32 events[] = {line->dwNtfEvent, pen->dwNtfEvent};
    u32 dwLast = 0;
    for (int i = 0; i < 2; ++i)
    {
        const TDcsEvent& op = seen[at + 2 + i];
        ASSERT_EQ(events[i], op.dwId) << i;
        const TDcsOperNtfHead* h = reinterpret_cast<const TDcsOperNtfHead*>(op.b1.data());
        // The bypass word tells a replayed operation from a live one, which carries 0.
        EXPECT_EQ(1u, h->bBypass) << i;
        EXPECT_STREQ("8001", h->achFromE164) << i;
        EXPECT_EQ(std::vector<u8>(records[i]->begin() + sizeof(TDcsOperHeader), records[i]->end()), op.b2) << i;
        if (i == 0)
        {
            EXPECT_EQ(dwFirst, h->dwSequence);
        }
        // After the loop this is the second stroke's sequence, which the final event has to name
        // as its end.
        dwLast = h->dwSequence;
    }
    ASSERT_EQ(static_cast<u32>(EV_ZQVMT_DCS_SYN_ELEMENT_FINAL_NTF), seen[at + 4].dwId);
    const TDcsSynFinalNtf* fin = reinterpret_cast<const TDcsSynFinalNtf*>(seen[at + 4].b1.data());
    EXPECT_EQ(dwLast, fin->dwEndMsgSequence);
    EXPECT_EQ(1, fin->bParseSuccess);

    // The terminal's reader: the whole file or nothing.
    std::string file;
    {
        HANDLE h = CreateFileW((m_folder + L"tab-1.elements").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                               OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, h);
        file.resize(GetFileSize(h, nullptr));
        DWORD dw = 0;
        ReadFile(h, &file[0], static_cast<DWORD>(file.size()), &dw, nullptr);
        CloseHandle(h);
    }
    // The parser returns the number of operations: 2 here, so the third stroke is not in the file.
    // -1 means refused, as for another tab's id, and an empty file is valid with 0.
    EXPECT_EQ(2, ZqvSimDcs_ParseElementFile(file.data(), static_cast<uint32_t>(file.size()), "tab-1"));
    EXPECT_EQ(-1, ZqvSimDcs_ParseElementFile(file.data(), static_cast<uint32_t>(file.size()), "tab-2"));
    EXPECT_EQ(0, ZqvSimDcs_ParseElementFile(nullptr, 0, "tab-1"));
    // One way to spoil the file: four bytes at nAt are overwritten with dwValue.
    struct TBreak
    {
        const char* pszWhat;
        size_t nAt;
        u32 dwValue;
    };
    // The second entry starts after the first one's fixed part, its notification head and its
    // record. Within an entry, the event is at 0, the sequence at 4, the head's length at 8 and
    // the record's length at 12.
    const size_t kRecordLenAt = 12, kSecond = sizeof(TDcsElementFileEntry) + sizeof(TDcsOperNtfHead) + line->dwRecordLen;
    const TBreak breaks[] = {
        {"record longer than its kind", kRecordLenAt, line->dwRecordLen + 1},
        {"unknown event", 0, 12345},
        {"header of another length", 8, 136},
        {"sequence going back", kSecond + 4, 0},
        {"record past the file", kSecond + kRecordLenAt, 0x7FFFFFFF},
    };
    for (const TBreak& b : breaks)
    {
        // Each break works on a fresh copy, so just one field is wrong at a time.
        std::string bad = file;
        memcpy(&bad[b.nAt], &b.dwValue, 4);
        EXPECT_EQ(-1, ZqvSimDcs_ParseElementFile(bad.data(), static_cast<uint32_t>(bad.size()), "tab-1")) << b.pszWhat;
    }
    // One missing byte refuses the entire file, although its first operation is still complete.
    EXPECT_EQ(-1, ZqvSimDcs_ParseElementFile(file.data(), static_cast<uint32_t>(file.size() - 1), "tab-1"));
    // Mutated files, seeded: never a crash, never a part of a file.
    const char* pszIter = getenv("VELMORA_FUZZ_ITERATIONS");
    // The environment variable sets the number of rounds; without it there are 300.
    int nIter = pszIter ? atoi(pszIter) : 300;
    // The fixed seed gives the same mutations in every run, so a failing round can be repeated by
    // its number.
    uint32_t x = 0x5EED1234u;
    for (int i = 0; i < nIter; ++i)
    {
        std::string m = file;
        for (int k = 0; k < 4; ++k)
        {
            x = x * 1103515245u + 12345u;
            // The upper bits of the generator choose the position and its top byte the new value,
            // because the low bits of such a generator repeat in short cycles.
            m[(x >> 8) % m.size()] = static_cast<char>(x >> 24);
        }
        x = x * 1103515245u + 12345u;
        // Cuts between 0 and 63 bytes off the end, so truncation is tried together with changed
        // bytes.
        m.resize(m.size() - (x >> 8) % 64);
        int n = ZqvSimDcs_ParseElementFile(m.data(), static_cast<uint32_t>(m.size()), "tab-1");
        // A changed byte may fall where the format allows it, such as inside a record, so a valid
        // count is accepted as well as -1; more than the file's two operations is not.
        EXPECT_TRUE(n >= -1 && n <= 2) << i << ": " << n;
    }
}
