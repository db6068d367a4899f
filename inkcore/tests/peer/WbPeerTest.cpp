// The whiteboard engine between two processes on the simulated data-conference
// service: this test's engine as alice (8001), the conference's maker, and
// wb_peer.exe as bob (8002). Strokes and a picture each way, painted by the
// engine that received them; a late joiner that catches up with three tabs
// from their element files while a stroke is drawn during its download.
#include "DcsPeerFixture.h"
#include "WbWorldTest.h"

#include <objidl.h>
#include <gdiplus.h>
#include <sstream>

#include "IMtcConf.h"
#include "InkCore.h"
#include "VerAde.h"
#include "ZqvSimConf.h"
#include <algorithm>
#include <memory>
#include "PeerProgram.h"
#include "WbSession.h"
#include "ZqvSim.h"
#include "ZqvSimLogin.h"

namespace
{
// Accounts of their own: the peer programs of other tests keep their data in
// the same shared folder under their account's name, at the same time.
const char* const kHere = "inkalice";
const char* const kPeer = "inkbob";
// Draw takes a COLORREF, with red in the low byte, while captured pixels are 0x00RRGGBB. The same
// red is therefore 0x0000FF when drawn and 0xFF0000 when compared, so the two pairs must not be
// mixed.
const uint32_t kRed = 0x0000FF, kBlue = 0xFF0000;   // COLORREF
const uint32_t kRgbRed = 0xFF0000, kRgbBlue = 0x0000FF;

// A 200 x 100 PNG: its left half green, its right half yellow.
bool MakeTwoColourPng(const std::wstring& path)
{
    // GDI+ must be running here; the fixture's SetUp starts it. The two fills read back as
    // 0x00A000 and 0xFFDC00, the values the picture is checked against once it is painted.
    Gdiplus::Bitmap bmp(200, 100, PixelFormat32bppARGB);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x)
            bmp.SetPixel(x, y, x < 100 ? Gdiplus::Color(255, 0, 160, 0) : Gdiplus::Color(255, 255, 220, 0));
    // GDI+ picks the file format by this encoder id, not by the extension of the path.
    const CLSID png = {0x557CF406, 0x1A04, 0x11D3, {0x9A, 0x73, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
    return bmp.Save(path.c_str(), &png, nullptr) == Gdiplus::Ok;
}

// Compares the three low bytes one by one and ignores the top one; a difference equal to the
// tolerance still passes. Against 0xFF0000, 0xD01010 is near (47, 16 and 16 apart), but 0xCE0000
// is not (49 apart in red).
bool Near(uint32_t a, uint32_t b, int nTolerance = 48)
{
    for (int s = 0; s < 24; s += 8)
        if (abs(int((a >> s) & 0xFF) - int((b >> s) & 0xFF)) > nTolerance)
            return false;
    return true;
}

std::string Hex(uint32_t v)
{
    char sz[16];
    snprintf(sz, sizeof(sz), "%06x", v);
    return sz;
}

// The report's lines that start with the prefix, in order.
std::vector<std::string> Lines(const std::string& text, const std::string& prefix)
{
    // Order and duplicates are kept, so comparing two results checks sequence and count as well as
    // content. A line shorter than the prefix does not match.
    std::vector<std::string> v;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        if (line.compare(0, prefix.size(), prefix) == 0)
            v.push_back(line);
    return v;
}
}  // namespace

class WbPeer : public DcsPeerFixtureOf<WbWorldTest>
{
protected:
    WbPeer() : DcsPeerFixtureOf<WbWorldTest>(L"wb_peer.exe") {}
    const char* HereAccount() const override { return kHere; }

    void SetUp() override
    {
        DcsPeerFixtureOf<WbWorldTest>::SetUp();
        // GDI+ starts before any test body, because the PNG maker and the points handed to the
        // engine use its types.
        Gdiplus::GdiplusStartupInput in;
        Gdiplus::GdiplusStartup(&m_uGdiplus, &in, nullptr);
    }
    void TearDown() override
    {
        // The engine stops while the middleware is still logged in, and GDI+ goes last, after
        // everything that may still hold its objects.
        WbSession::Stop();
        DcsPeerFixtureOf<WbWorldTest>::TearDown();
        Gdiplus::GdiplusShutdown(m_uGdiplus);
    }
    // A failed ASSERT in here leaves only this helper; the failure is recorded and the calling
    // test goes on.
    void StartEngineHere()
    {
        LoadWorldJson(DcsSession::WorldJson({{kHere, "Alice-pw1", "8001"}, {kPeer, "Bob-pw1", "8002"}}, m_wPort));
        ASSERT_TRUE(WbSession::Start(kHere, "Alice-pw1"))
            << "login: " << TestSupport::LoginFailure() << ", linked " << ZqvSimDcs_IsLinked();
        ASSERT_TRUE(WbSession::CreateConf("7000"));
        // The second number is the message's wParam: 1 for the maker, 0 for a joiner, on which the
        // window procedure starts to synchronise.
        EXPECT_NE(std::string::npos, WbSession::MsgLines().find("29028 1\n")) << "alice made the conference";
    }
    bool WaitEntities(size_t n)
    {
        // Pumps messages while it waits, since the engine's news arrives through them. The count
        // covers the current sub-page only, and more than n is accepted too.
        return TestSupport::PumpUntil([&] { return WbSession::EntityCount() >= n; }, 60000);
    }
    std::string Path(const std::wstring& name)
    {
        return TestSupport::NarrowUtf8(Folder() + name);
    }

    static std::string DcsDescribe()
    {
        std::string s(65536, '\0');
        // A negative result becomes length 0, and the copy through c_str() below cuts the text at
        // its first NUL, so the unused part of the buffer never reaches the caller.
        s.resize(static_cast<size_t>(std::max(0, ZqvSimDcs_Describe(&s[0], static_cast<uint32_t>(s.size())))));
        return std::string(s.c_str());
    }

    ULONG_PTR m_uGdiplus = 0;
};

// Inside a video conference made here through the conference module, which
// the peer answers: the data conference is made on its number through the
// engine, and the peer joins it once told.
TEST_F(WbPeer, StrokesAndAPictureReachTheOtherCanvas)
{
    LoadWorldJson(DcsSession::WorldJson({{kHere, "Alice-pw1", "8001"}, {kPeer, "Bob-pw1", "8002"}}, m_wPort, "",
                                        "\"ringSeconds\": 30"));
    ASSERT_TRUE(WbSession::StartWithConference(Folder() + L"world.json", kHere, "Alice-pw1"))
        << "login: " << TestSupport::LoginFailure() << ", linked " << ZqvSimDcs_IsLinked();
    std::wstring png = Folder() + L"two-colours.png";
    ASSERT_TRUE(MakeTwoColourPng(png));
    std::wstring bmp = Folder() + L"peer.bmp";
    // The script captures before it draws, so the saved picture shows alice's stroke without bob's
    // own blue line. The word in "conf await data" is the one this test writes to the .go file
    // later.
    std::wstring bob = StartPeer(kPeer, "Bob-pw1",
                                 "conf wait 12031\n"
                                 "conf answer\n"
                                 "conf members 2\n"
                                 "conf await data 120\n"
                                 "create\n"
                                 "wait 29101\n"
                                 "report\n"
                                 "entities 1\n"
                                 "capture " + Path(L"peer.bmp") + "\n"
                                 "draw pencil 0xFF0000 4 100,320 200,320 300,320 400,320\n"
                                 "entities 2\n"
                                 "picture " + Path(L"two-colours.png") + "\n"
                                 "entities 3\n"
                                 "report\n"
                                 "sleep 3000\n");
    const std::string strVideoConf = MakeVideoConference(bob, "Plan review", "8002");
    ASSERT_FALSE(strVideoConf.empty()) << DcsSession::ReadText(bob);
    // The empty number makes CreateConf take number and name from the running video conference;
    // the check below looks for that number in quotes in the service's description.
    ASSERT_TRUE(WbSession::CreateConf(""));
    EXPECT_NE(std::string::npos, WbSession::MsgLines().find("29028 1\n")) << "alice made the conference";
    EXPECT_NE(std::string::npos, DcsDescribe().find("\"" + strVideoConf + "\"")) << "on the video conference's number "
                                                                                << strVideoConf << ": " << DcsDescribe();
    const std::string tab = WbSession::NewTab("Plan");
    ASSERT_FALSE(tab.empty());
    // By now the conference and its tab exist, so the peer finds a tab when it joins. Drawing
    // waits until the peer's report names that tab, so that the stroke meets a peer that is
    // already in.
    ASSERT_TRUE(DcsSession::WriteText(Folder() + L"peer-" + DcsWide(kPeer) + L".txt.go", "data\n"));
    ASSERT_TRUE(WaitReport(bob, "tab " + tab)) << DcsSession::ReadText(bob);

    // Drawn here, applied at both ends from the conference's echo.
    ASSERT_TRUE(WbSession::Draw("pencil", kRed, 6, {{100, 200}, {200, 200}, {300, 200}, {400, 200}}));
    ASSERT_TRUE(WaitEntities(1)) << WbSession::Report();
    ASSERT_TRUE(WaitReport(bob, "captured")) << DcsSession::ReadText(bob);
    std::string shot = TestSupport::ReadFileData(bmp);
    // 14 and 40 bytes of headers plus 640 x 480 x 4 bytes of pixels make 1228854. The assertion
    // also keeps the reads in Shot inside the data.
    ASSERT_EQ(14u + 40u + WbSession::kCanvasWidth * WbSession::kCanvasHeight * 4u, shot.size());
    auto Shot = [&](int x, int y) {
        // Rows are stored from the top, so pixel (250, 200) starts at 54 + (200 x 640 + 250) x 4 =
        // 513054. The copy avoids reading an integer at an unaligned address.
        uint32_t v = 0;
        memcpy(&v, shot.data() + 54 + (size_t(y) * WbSession::kCanvasWidth + x) * 4, 4);
        return v & 0xFFFFFF;
    };
    // (250, 200) lies on the red stroke between its second and third points; (250, 260) is 60 rows
    // below it and clear of the line at 320.
    EXPECT_TRUE(Near(kRgbRed, Shot(250, 200))) << Hex(Shot(250, 200));
    EXPECT_FALSE(Near(kRgbRed, Shot(250, 260))) << "only the stroke is red";
    if (!WbSession::TestOutFolder().empty())
        CopyFileW(bmp.c_str(), (WbSession::TestOutFolder() + L"\\peer.bmp").c_str(), FALSE);

    // The peer's blue line shows on this canvas.
    ASSERT_TRUE(WaitEntities(2)) << DcsSession::ReadText(bob);
    std::vector<uint32_t> px = WbSession::Capture();
    // The script's 0xFF0000 is a COLORREF as well, so it is expected here as 0x0000FF.
    EXPECT_TRUE(Near(kRgbBlue, WbSession::Pixel(px, 250, 320))) << Hex(WbSession::Pixel(px, 250, 320));
    EXPECT_TRUE(Near(kRgbRed, WbSession::Pixel(px, 250, 200))) << Hex(WbSession::Pixel(px, 250, 200));

    // The peer's picture: announced, fetched, shown in its rectangle. Its
    // states as seen from its arrival on: never broken, never back, an
    // ordered part of 4 (announced), 7 (its owner still uploading), 0
    // (fetching), 3 (shown); the engine may pass one between two looks.
    const std::string picture = tab + "/0 entity " + std::to_string(emDcsWbImage) + " ";
    std::string id;
    std::vector<int> states;
    ASSERT_TRUE(TestSupport::PumpUntil(
        [&] {
            if (id.empty())
            {
                std::vector<std::string> mine = Lines(WbSession::Report(), picture);
                if (mine.empty())
                    return false;
                id = mine[0].substr(picture.size());
                id = id.substr(0, id.find(' '));
            }
            // Only changes are recorded, so looks that find the same state add nothing. Should the
            // picture vanish after its id is known, PictureState gives -1, which the order check
            // below rejects.
            int n = WbSession::PictureState(id);
            if (states.empty() || n != states.back())
                states.push_back(n);
            return n == 3;
        },
        60000))
        << WbSession::Report() << DcsSession::ReadText(bob);
    const int kOrder[] = {4, 7, 0, 3};
    // The index only moves forward: 4, 0, 3 passes by skipping 7, while 4, 0, 7 runs off the end
    // at the second 7, because 7 stands before 0. Once it has reached 4, each later state fails
    // too.
    size_t k = 0;
    for (int n : states)
    {
        while (k < 4 && kOrder[k] != n)
            ++k;
        EXPECT_LT(k, 4u) << "state " << n << " out of order";
    }
    EXPECT_EQ(1u, Lines(WbSession::Report(), picture).size()) << WbSession::Report();
    // Byte for byte equality shows that the file arrived whole and was not encoded again.
    EXPECT_EQ(TestSupport::ReadFileData(png), TestSupport::ReadFileData(WbSession::PictureFile(id)));
    std::string line = Lines(WbSession::Report(), picture + id)[0];
    int x = 0, y = 0, w = 0, h = 0, state = 0;
    // Reads what follows the id, as in " 3 220,190 200,100": state, corner, then size.
    ASSERT_EQ(5, sscanf(line.c_str() + line.find(id) + id.size(), " %d %d,%d %d,%d", &state, &x, &y, &w, &h)) << line;
    // The earlier capture predates the picture. The points at a quarter and three quarters of the
    // width stay on either side of the colour seam whatever size the engine chose; at 200 wide
    // they are 50 and 150, with the seam at 100.
    px = WbSession::Capture();
    EXPECT_TRUE(Near(0x00A000, WbSession::Pixel(px, x + w / 4, y + h / 2))) << Hex(WbSession::Pixel(px, x + w / 4, y + h / 2));
    EXPECT_TRUE(Near(0xFFDC00, WbSession::Pixel(px, x + 3 * w / 4, y + h / 2)))
        << Hex(WbSession::Pixel(px, x + 3 * w / 4, y + h / 2));
    EXPECT_TRUE(WaitReport(bob, "done")) << DcsSession::ReadText(bob);
    EXPECT_EQ(0u, PeerExit(0)) << DcsSession::ReadText(bob);
}

// The late joiner in the same world.
class WbLateJoin : public WbPeer
{
};

TEST_F(WbLateJoin, ALateJoinerHoldsEveryTabAndTheStrokeDrawnWhileItFetched)
{
    StartEngineHere();
    std::vector<std::string> tabs;
    // NewTab makes each tab current, so the wait for 30 counts that tab's lines alone and the next
    // tab starts only when they are all applied.
    for (int t = 0; t < 3; ++t)
    {
        tabs.push_back(WbSession::NewTab("Tab " + std::to_string(t + 1)));
        for (int i = 0; i < 30; ++i)
            ASSERT_TRUE(WbSession::Draw("line", 0x008000 + t, 2, {{20 + 15 * i, 40 + 100 * t}, {30 + 15 * i, 120 + 100 * t}}));
        ASSERT_TRUE(WaitEntities(30)) << WbSession::Report();
    }
    // Set before the peer starts, so that its first download cannot slip through.
    ZqvSimDcs_HoldDownloads(1);
    // The pause between the wait and the report gives a repeated 29101 time to arrive, which the
    // count of one at the end would show.
    std::wstring bob = StartPeer(kPeer, "Bob-pw1",
                                 "create 7000\n"
                                 "wait 29101\n"
                                 "sleep 1500\n"
                                 "report\n");
    auto Held = [&] {
        std::vector<char> buf(65536);
        ZqvSimDcs_Describe(buf.data(), static_cast<uint32_t>(buf.size()));
        // The description carries this text while no download is held, so its absence means that
        // one is waiting.
        return std::string(buf.data()).find("\"held\":0}") == std::string::npos;
    };
    ASSERT_TRUE(TestSupport::PumpUntil(Held, 60000)) << DcsSession::ReadText(bob);
    // Drawn while the joiner waits for its first element file.
    ASSERT_TRUE(WbSession::Draw("rectangle", kBlue, 3, {{300, 300}, {420, 380}}));
    ASSERT_TRUE(WaitEntities(31)) << WbSession::Report();
    // Let go only after the stroke has been applied here, so it went through the conference while
    // the joiner was still waiting.
    ZqvSimDcs_HoldDownloads(0);
    ASSERT_TRUE(WaitReport(bob, "done", 120000)) << DcsSession::ReadText(bob);

    std::string here = WbSession::Report(), there = DcsSession::ReadText(bob);
    for (const std::string& tab : tabs)
    {
        // The slash keeps out the "tabs" line. Whole lines are compared, so ids, colours and
        // coordinates must agree too.
        std::vector<std::string> a = Lines(here, tab + "/"), b = Lines(there, tab + "/");
        EXPECT_EQ(tab == tabs[2] ? 31u : 30u, a.size()) << tab;
        EXPECT_EQ(a, b) << "the joiner holds every entity of " << tab << " in order, each once";
    }
    EXPECT_NE(std::string::npos, Lines(there, tabs[2] + "/0 entity ").back().find(" 0000ff "))
        << "the stroke drawn meanwhile comes after the element file's";
    EXPECT_EQ(1u, Lines(there, "msg 29101 ").size()) << there;
    EXPECT_EQ(0u, PeerExit(0)) << there;
}

TEST_F(WbPeer, TheRightAskedForIsRefusedThenGranted)
{
    StartEngineHere();
    ASSERT_FALSE(WbSession::NewTab("Plan").empty());
    // The second request follows the answer to the first, so the two can be told apart by their
    // order.
    std::wstring bob = StartPeer(kPeer, "Bob-pw1",
                                 "create 7000\n"
                                 "wait 29101\n"
                                 "apply\n"
                                 "wait 29043\n"
                                 "apply\n"
                                 "wait 29041\n"
                                 "report\n");
    std::unique_ptr<tagTDCSOperator_Api> batch(new tagTDCSOperator_Api());
    // One user is filled in, and dwListNum has to match the number of filled entries.
    memset(batch.get(), 0, sizeof(*batch));
    strcpy(batch->achConfE164, "7000");
    batch->dwListNum = 1;
    strcpy(batch->atUserList[0].achE164, "8002");
    ASSERT_TRUE(WbSession::WaitMsg(WM_WB_OPER_REQUEST_ADDED, 1)) << DcsSession::ReadText(bob);
    RefuseDcsOperator(*batch);
    // Messages are counted from the start of the session, so the second request is awaited as a
    // total of 2; asking for 1 would return at once.
    ASSERT_TRUE(WbSession::WaitMsg(WM_WB_OPER_REQUEST_ADDED, 2)) << DcsSession::ReadText(bob);
    AcceptDcsOperator(*batch);
    ASSERT_TRUE(WaitReport(bob, "done")) << DcsSession::ReadText(bob);
    const std::string there = DcsSession::ReadText(bob);
    // If the refusal were missing, find would give npos, the largest value, and the comparison
    // would fail.
    EXPECT_LT(there.find("msg 29043 "), there.find("msg 29041 ")) << "refused, then made an operator: " << there;
    EXPECT_EQ(0u, PeerExit(0)) << there;
}
