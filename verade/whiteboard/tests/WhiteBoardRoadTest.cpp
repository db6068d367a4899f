// The road of the data-conference notifications through the running
// middleware: every event of the module to its id at notify-window kind 10
// through the whiteboard manager, and the ids that reach no window.
#include "WbTestSupport.h"

#include <map>
#include "VerAde.h"
#include "login/LoginModules.h"
#include "managers/WhiteBoardManager.h"

namespace
{
// One message as the window received it. The parameters are stored raw: a pointer in them is good
// only while the raised buffer lives, so the tests compare addresses and do not read through them.
struct TKind10Msg
{
    UINT uId;
    WPARAM wParam;
    LPARAM lParam;
};
// Global because a window procedure has no access to the fixture. It keeps growing until a test
// clears it, so a test that counts messages clears it just before raising its event.
std::vector<TKind10Msg> g_vtKind10;

// Records ids 12369 to 12513 and answers 1. The rest must go to DefWindowProcW, creation messages
// included: CreateWindowExW fails if WM_NCCREATE is answered with 0.
LRESULT CALLBACK Kind10Proc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (uMsg >= 12369 && uMsg <= 12513)
    {
        g_vtKind10.push_back({uMsg, wParam, lParam});
        return 1;
    }
    return DefWindowProcW(hWnd, uMsg, wParam, lParam);
}
}

// Runs the whole middleware on the simulated engine and puts a message-only window at kind 10.
// SetUp has to initialise first, then set the window, then fetch the whiteboard pointer that Raise
// uses.
class WbRoadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ZqvSim_Reset();
        SetVeradeWbType(1);   // the test raises the events itself, as a host of the engine does
        ASSERT_NE(0, InitVerAde());
        WNDCLASSW wc = {};
        wc.lpfnWndProc = Kind10Proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"WbRoadTestKind10";
        // The class stays registered between tests, so from the second test on this call fails and
        // the window is created from the existing class. That is why the result is not examined.
        RegisterClassW(&wc);
        m_hWnd = CreateWindowExW(0, wc.lpszClassName, L"MsgDispatch", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                 wc.hInstance, nullptr);
        SetNotifyWnd(10, m_hWnd);
        wb = GetWhiteBoardPtr();
        ASSERT_NE(nullptr, wb);
        // The account that counts as "self": a deletion by 8001 is this terminal's own, one by
        // 8002 is a peer's.
        wb->SetCurAccountE164("8001");
        // Drops whatever reached the window during start-up, so tests begin with an empty list.
        g_vtKind10.clear();
    }
    void TearDown() override
    {
        // The middleware is stopped while its window still exists, so a message sent on the way
        // down does not go to a destroyed handle.
        FreeVerAde();
        SetVeradeWbType(0);
        DestroyWindow(m_hWnd);
        ZqvSim_Reset();
    }
    void Raise(uint32_t dwEvent, const void* p1, uint32_t n1, const void* p2 = nullptr, uint32_t n2 = 0)
    {
        // OnEvent takes two pointers and no lengths. The scope object supplies the lengths and has
        // to live until OnEvent returns.
        CDispEvent::CBodyLenScope scope(n1, n2);
        wb->OnEvent(dwEvent, const_cast<void*>(p1), const_cast<void*>(p2));
    }

    IMtcWhiteBoard* wb = nullptr;
    HWND m_hWnd = nullptr;
};

TEST(WhiteBoardManagerIds, TakesTheNotificationsAndNoOwnAnswers)
{
    size_t n = 0;
    const unsigned short* ids = WhiteBoardManager::Ids(n);
    std::vector<unsigned short> v(ids, ids + n);
    // An id added to or removed from the manager's list changes this number too.
    EXPECT_EQ(87u, v.size());
    auto Has = [&](unsigned short id) { return std::find(v.begin(), v.end(), id) != v.end(); };
    // The 22 ids from 12430 to 12496 are the answer ids of the groups in the next test. A peer's
    // operation sits two higher: 12448 must be absent here, while 12450 must be present below.
    for (unsigned short id : {12421, 12422, 12430, 12433, 12436, 12439, 12442, 12445, 12448, 12451, 12454, 12457,
                              12460, 12463, 12466, 12469, 12472, 12475, 12478, 12481, 12487, 12490, 12493, 12496,
                              12370, 12371, 12372, 12373, 12374, 12375})
        EXPECT_FALSE(Has(id)) << id;
    for (unsigned short id : {12391, 12450, 12428, 12486, 12432, 12435, 12512})
        EXPECT_TRUE(Has(id)) << id;
}

TEST_F(WbRoadTest, EveryEventReachesKindTenUnderItsId)
{
    // Serves as the body wherever the content does not matter. The longest length passed with it,
    // 20000, stays well inside its 65536 bytes.
    std::vector<uint8_t> big(64 * 1024, 0);
    TDcsRspHead ok = Head(1), nack = Head(0, 17);
    TDcsDelWbNtf del;
    memset(&del, 0, sizeof(del));
    strcpy(del.achOperE164, "8002");
    struct TCase
    {
        uint32_t dwEvent;
        const void* p1;
        uint32_t n1;
        const void* p2;
        uint32_t n2;
        UINT uId;   // 0: reaches no window
    };
    const uint8_t* z = big.data();
    const uint32_t kBig = 20000;
    // An event whose head decides the id is listed twice: 8039 goes to 12390 with ok and to 12391
    // with nack. Event 8048 reaches no window either way.
    std::vector<TCase> cases = {
        {8039, &ok, 8, nullptr, 0, 12390}, {8039, &nack, 8, nullptr, 0, 12391},
        {8040, &ok, 8, nullptr, 0, 12392}, {8040, &nack, 8, nullptr, 0, 12393},
        {8057, z, 8, nullptr, 0, 12396}, {8058, z, 8, nullptr, 0, 12397},
        {8042, &ok, 8, nullptr, 0, 12398}, {8042, &nack, 8, nullptr, 0, 12399},
        {8043, &ok, 8, nullptr, 0, 12401}, {8043, &nack, 8, nullptr, 0, 12402},
        {8044, &ok, 8, nullptr, 0, 12404}, {8044, &nack, 8, nullptr, 0, 12405},
        {8041, &nack, 8, nullptr, 0, 12384}, {8059, z, 204, nullptr, 0, 12385},
        {8052, &ok, 8, z, 2004, 12411}, {8052, &nack, 8, nullptr, 0, 12412}, {8113, z, 2004, nullptr, 0, 12413},
        {8050, &ok, 8, z, 4, 12414}, {8050, &nack, 8, nullptr, 0, 12415},
        {8051, &ok, 8, z, 2004, 12416}, {8051, &nack, 8, nullptr, 0, 12417},
        {8047, &ok, 8, z, 2004, 12418}, {8047, &nack, 8, nullptr, 0, 12419}, {8061, z, 2004, nullptr, 0, 12420},
        {8048, &ok, 140, nullptr, 0, 0}, {8048, &nack, 8, nullptr, 0, 0}, {8062, &del, sizeof(del), nullptr, 0, 12423},
        {8049, &ok, 8, nullptr, 0, 12424}, {8049, &nack, 8, nullptr, 0, 12425}, {8063, &del, sizeof(del), nullptr, 0, 12426},
        {8102, &nack, 8, z, 136, 12427}, {8079, z, 136, z, 2004, 12429},
        {8116, &ok, 8, z, 460, 12507}, {8116, &nack, 8, z, 460, 12508},
        {8119, &ok, 8, z, 460, 12503}, {8119, &nack, 8, z, 460, 12504},
        {8117, z, 460, nullptr, 0, 12512}, {8118, z, 460, nullptr, 0, 12511},
        {8122, z, 65, z, 4, 12501}, {8123, z, 76, nullptr, 0, 12502},
        {8110, z, 344, nullptr, 0, 12435}, {8077, z, 80, nullptr, 0, 12468},
    };
    // Page and element groups: the answer to this terminal reaches no window, a peer's operation does.
    const uint32_t groups[][3] = {{8093, 8070, 12430}, {8053, 0, 12433}, {8089, 8067, 12436}, {8087, 8064, 12439},
                                  {8088, 8065, 12442}, {8091, 8066, 12445}, {8090, 8068, 12448}, {8092, 8069, 12451},
                                  {8105, 8082, 12454}, {8094, 8071, 12457}, {8104, 8081, 12460}, {8095, 8072, 12463},
                                  {8100, 0, 12466}, {8097, 8074, 12469}, {8096, 8073, 12472}, {8098, 8075, 12475},
                                  {8099, 8076, 12478}, {8101, 8078, 12481}, {8106, 8083, 12487}, {8107, 8084, 12490},
                                  {8108, 8085, 12493}, {8109, 8086, 12496}};
    // A group holds the answer event, the peer event and the answer's id. {8093, 8070, 12430}
    // becomes two cases: 8093 with no window and 8070 with 12432. A zero in the middle adds no
    // peer case; 12435 and 12468 are covered above by 8110 and 8077, which come with a single
    // body.
    for (const auto& g : groups)
    {
        cases.push_back({g[0], z, 136, z, kBig, 0});
        if (g[1])
            cases.push_back({g[1], z, 136, z, kBig, g[2] + 2});
    }
    for (const TCase& c : cases)
    {
        g_vtKind10.clear();
        Raise(c.dwEvent, c.p1, c.n1, c.p2, c.n2);
        if (!c.uId)
            EXPECT_TRUE(g_vtKind10.empty()) << c.dwEvent << " reached " << (g_vtKind10.empty() ? 0 : g_vtKind10[0].uId);
        else
        {
            // Exactly one message is required, so an event sent on twice fails as well. The
            // assertion also ends the test before an empty list could be indexed.
            ASSERT_EQ(1u, g_vtKind10.size()) << c.dwEvent;
            EXPECT_EQ(c.uId, g_vtKind10[0].uId) << c.dwEvent;
        }
    }
}

TEST_F(WbRoadTest, ConferenceLifeReachesKindTen)
{
    // The events run in the order of a conference's life and share the module's state, so they
    // cannot be reordered freely.
    tagTDCSCreateConfResult_Api r = CreateResult("7000", "Weekly", 1);
    Raise(8034, &r, sizeof(r));
    TDcsRspHead ok = Head(1);
    std::vector<uint8_t> list = UserList({ConfUser("8001", 1)});
    Raise(8046, &ok, 8, list.data(), static_cast<uint32_t>(list.size()));
    tagTDCSUserInfo_Api bob = UserInConf("7000", "8002");
    Raise(8054, &bob, sizeof(bob));
    Raise(8060, &bob, sizeof(bob));
    std::vector<uint8_t> batch = Batch("7000", {"8002"});
    Raise(8111, batch.data(), static_cast<uint32_t>(batch.size()));
    Raise(8112, batch.data(), static_cast<uint32_t>(batch.size()));
    Raise(8124, &bob, sizeof(bob));
    Raise(8055, &bob, sizeof(bob));
    char number[65] = "7000";
    Raise(8056, number, sizeof(number));
    std::vector<UINT> ids;
    for (const TKind10Msg& m : g_vtKind10)
        ids.push_back(m.uId);
    // Nine events give ten messages, so at least one event is sent on more than once. Comparing
    // the whole list checks the order along with the ids.
    EXPECT_EQ((std::vector<UINT>{12376, 12409, 12388, 12394, 12406, 12408, 12400, 12403, 12395, 12382}), ids);
}

TEST_F(WbRoadTest, TabDeletedBySelfOrPeerAndPagesBuiltOnTheStack)
{
    tagTDCSCreateConfResult_Api r = CreateResult("7000", "Weekly", 1);
    Raise(8034, &r, sizeof(r));
    TDcsDelWbNtf del;
    memset(&del, 0, sizeof(del));
    strcpy(del.achTabId, "tab-1");
    strcpy(del.achOperE164, "8002");
    // Removes the message caused by creating the conference, leaving the two deletions as entries
    // 0 and 1.
    g_vtKind10.clear();
    Raise(8062, &del, sizeof(del));
    strcpy(del.achOperE164, "8001");
    Raise(8062, &del, sizeof(del));
    ASSERT_EQ(2u, g_vtKind10.size());
    // lParam tells who deleted the tab: 0 for the peer 8002, 1 for the own account 8001.
    EXPECT_EQ(0, g_vtKind10[0].lParam);
    EXPECT_EQ(1, g_vtKind10[1].lParam);
    // wParam points 65 bytes into the raised record, not at its start.
    EXPECT_EQ(reinterpret_cast<WPARAM>(reinterpret_cast<uint8_t*>(&del) + 65), g_vtKind10[1].wParam);
}

// The login states log out of the DCS through the module: the request, then the reset.
TEST_F(WbRoadTest, LoginStatesLogOutThroughTheModule)
{
    tagTDCSCreateConfResult_Api r = CreateResult("7000", "Weekly", 1);
    Raise(8034, &r, sizeof(r));
    ASSERT_EQ(1, wb->IsInDcsConf());
    // The simulator's call log already holds the calls made since start-up. Reading from this
    // index leaves them out.
    uint32_t nBase = ZqvSim_GetCallCount();
    CLoginModules modules;
    modules.LogoutDcsReq();
    EXPECT_EQ(1, wb->IsInDcsConf()) << "the request alone keeps the state";
    modules.ResetDcsState();
    EXPECT_EQ(0, wb->IsInDcsConf());
    std::vector<std::string> calls;
    for (uint32_t i = nBase; i < ZqvSim_GetCallCount(); ++i)
    {
        char sz[256] = {};
        ZqvSim_GetCall(i, sz, sizeof(sz));
        if (strncmp(sz, "ZqvMt_DCS", 9) == 0)
            calls.push_back(sz);
    }
    // One entry for both steps: the logout request reaches the engine once, and the reset adds no
    // DCS call of its own.
    EXPECT_EQ(std::vector<std::string>{"ZqvMt_DCSLogoutReq"}, calls);
}
