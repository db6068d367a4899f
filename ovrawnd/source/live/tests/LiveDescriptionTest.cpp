// A room's stream description fetched from the simulated recording server's web service in this process, read
// into stream addresses, and the live view's reading of failures, ends, limits and changes.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "live/LiveDescription.h"
#include "live/tests/VrsWorld.h"

namespace {

using vrsworld::kArea;
using vrsworld::kToken;

// Fetches descriptions over HTTP from a simulated server started once for the suite, and checks
// the status code, the addresses parsed from the reply, and the action the live view's state takes
// from both. Tests script failures and changes through ZqvSimVrs_Control before fetching. Tests of
// the index check and of malformed values also call the reading functions directly with literal
// text.
std::string ServiceAddress() { return vrsworld::Address(kArea); }

class LiveDescription : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Room 12 has one source and four sizes, 13 has two sources, and 14 has only sizes without
        // a class of their own. Room 12 carries a total time of 99 so that reading 0 from it
        // proves the field is skipped for live rooms.
        vrsworld::Start(kArea, kToken,
                        "\"liveRooms\": ["
                        "{\"name\": \"One\", \"room\": 12, \"totalTime\": 99, \"sources\": [{\"name\": \"Stage\", "
                        "\"number\": \"7001\"}], \"resolutions\": [\"1920_1080\", \"1280_720\", \"704_576\", \"352_288\"]},"
                        "{\"name\": \"Two\", \"room\": 13, \"sources\": [{\"name\": \"Stage\", \"number\": \"7001\"}, "
                        "{\"name\": \"Slides\", \"number\": \"7011\"}], \"resolutions\": [\"1280_720\"]},"
                        "{\"name\": \"Odd\", \"room\": 14, \"resolutions\": [\"9999_1\", \"640_480\"]}],"
                        "\"vodRooms\": [{\"name\": \"Programme\", \"vod\": 31, \"totalTime\": 65}]",
                        L"live_description_world.json");
    }
    static void TearDownTestSuite() { ZqvSim_Reset(); }
    // The server is shared by the whole suite, so a failure or limit scripted by one test would
    // otherwise reach the next.
    void SetUp() override { ASSERT_EQ(1, ZqvSimVrs_Control("{\"reset\": true}")); }

    static CUIString Base()
    {
        const std::string base = "http://" + ServiceAddress() + ":8090";
        // Widening byte by byte is right only while the address is plain ASCII.
        return CUIString(std::wstring(base.begin(), base.end()).c_str());
    }
    static std::vector<std::wstring> Texts(const std::vector<CUIString>& v)
    {
        std::vector<std::wstring> out;
        for (const CUIString& s : v)
            out.push_back(static_cast<const wchar_t*>(s));
        return out;
    }
    // Returns the HTTP status and leaves the body in reply; the account's own token is sent unless
    // the caller passes another.
    static int Fetch(const char* pszPath, std::string& reply, const char* pszToken = kToken)
    {
        TLiveFetchRequest r;
        r.url = "http://" + ServiceAddress() + ":8090" + pszPath;
        r.token = pszToken;
        return FetchLiveDescription(r, reply);
    }
    static std::string Status()
    {
        char sz[8192] = {};
        ZqvSimVrs_Status(sz, sizeof(sz));
        return sz;
    }
    static std::wstring W(const CUIString& s) { return static_cast<const wchar_t*>(s); }
};

TEST_F(LiveDescription, OneAndTwoSourcesGiveTheirAddressesFromTheLastIndexEntry)
{
    std::string reply;
    ASSERT_EQ(200, Fetch("/vrs/live/12.json", reply));
    TLiveDescription d;
    ASSERT_TRUE(ParseLiveDescription(reply, Base(), d));
    EXPECT_EQ(1, d.nSourceCount);
    // The server lists the sizes from the largest down, but the classes are expected from the
    // lowest up, with firstUrls in the same order: 352_288 is LD at index 0, 1920_1080 is FHD at
    // index 3.
    EXPECT_EQ((std::vector<std::wstring>{L"LD", L"SD", L"HD", L"FHD"}), Texts(d.qualities));
    ASSERT_EQ(4u, d.firstUrls.size());
    EXPECT_EQ(W(Base()) + L"/vrs/hls/L12/0/352_288.m3u8", W(d.firstUrls[0]));
    EXPECT_EQ(W(Base()) + L"/vrs/hls/L12/0/1920_1080.m3u8", W(d.firstUrls[3]));
    EXPECT_TRUE(d.secondUrls.empty());
    EXPECT_EQ(0, d.nTotalTime) << "a live room's total time is not read";

    ASSERT_EQ(200, Fetch("/vrs/live/13.json", reply));
    ASSERT_TRUE(ParseLiveDescription(reply, Base(), d));
    EXPECT_EQ(2, d.nSourceCount);
    ASSERT_EQ(1u, d.secondUrls.size());
    // The number before the file name is the source's position, 0 for the first and 1 for the
    // second.
    EXPECT_EQ(W(Base()) + L"/vrs/hls/L13/1/1280_720.m3u8", W(d.secondUrls[0]));

    // Only unknown resolutions: the one class LD.
    ASSERT_EQ(200, Fetch("/vrs/live/14.json", reply));
    ASSERT_TRUE(ParseLiveDescription(reply, Base(), d));
    // Both 9999_1 and 640_480 fall into LD, and the class is listed once, not twice.
    EXPECT_EQ((std::vector<std::wstring>{L"LD"}), Texts(d.qualities));

    ASSERT_EQ(200, Fetch("/vrs/vod/31.json", reply));
    ASSERT_TRUE(ParseLiveDescription(reply, Base(), d));
    // Type 0 is the recorded kind, for which the total time is read: 65 here, against 0 for room
    // 12.
    EXPECT_EQ(0, d.nType);
    EXPECT_EQ(65, d.nTotalTime);
}

TEST_F(LiveDescription, OnlyTheAccountsTokenGetsTheDescription)
{
    std::string reply;
    EXPECT_EQ(403, Fetch("/vrs/live/12.json", reply, "someone-else"));
    EXPECT_EQ(403, Fetch("/vrs/live/12.json", reply, ""));
    // The status alone would not show a refusal that still carried the description in its body.
    EXPECT_EQ(std::string::npos, reply.find("proList"));
    EXPECT_EQ(200, Fetch("/vrs/live/12.json", reply));
}

TEST_F(LiveDescription, FailuresEndsLimitsAndChanges)
{
    CLiveDescriptionState state;
    std::string reply;
    int nCode = Fetch("/vrs/live/12.json", reply);
    EXPECT_EQ(CLiveDescriptionState::emRestart, state.Take(nCode, reply, Base())) << "the first one always restarts";
    nCode = Fetch("/vrs/live/12.json", reply);
    EXPECT_EQ(CLiveDescriptionState::emUsable, state.Take(nCode, reply, Base()));

    // Five failures in a row are silent, the sixth shows the tip of its class.
    const struct
    {
        // Each change lasts six requests, exactly what the inner loop uses up, so the next case
        // starts with its own failure only.
        const char* pszChange;
        int nTipKind;
    } failures[] = {
        {"{\"fail\": 500, \"times\": 6}", 3},
        {"{\"fail\": 403, \"times\": 6}", 2},
        {"{\"fail\": 0, \"times\": 6}", 0},   // the connection closes without a reply
        {"{\"redirect\": \"http://127.0.0.1:9/elsewhere.json\", \"times\": 6}", 1},
    };
    // The state is not reset between cases, so the count must begin again after a tip: the first
    // 403 is the seventh failure in a row, yet it has to be silent.
    for (const auto& f : failures)
    {
        SCOPED_TRACE(f.pszChange);
        ASSERT_EQ(1, ZqvSimVrs_Control(f.pszChange));
        for (int i = 1; i <= 6; ++i)
        {
            nCode = Fetch("/vrs/live/12.json", reply);
            const CLiveDescriptionState::EAction a = state.Take(nCode, reply, Base());
            EXPECT_EQ(i < 6 ? CLiveDescriptionState::emNothing : CLiveDescriptionState::emTip, a) << i;
            // The description stops being valid at the first failure, even while the view stays
            // silent.
            EXPECT_FALSE(state.IsValid());
        }
        EXPECT_EQ(f.nTipKind, state.GetTipKind());
    }

    // A redirect within the server is followed.
    ASSERT_EQ(1, ZqvSimVrs_Control("{\"redirect\": \"/vrs/live/12.json\", \"times\": 1}"));
    // Room 13 is asked for and the redirect leads to room 12; a path without a host stays on the
    // server, unlike the address in the last failure case.
    EXPECT_EQ(200, Fetch("/vrs/live/13.json", reply));

    // Not JSON: the tip at once.
    ASSERT_EQ(1, ZqvSimVrs_Control("{\"broken\": 1}"));
    nCode = Fetch("/vrs/live/12.json", reply);
    EXPECT_EQ(200, nCode);
    // The status is 200, so this tip comes from the unreadable body and does not wait for six
    // failures.
    EXPECT_EQ(CLiveDescriptionState::emTip, state.Take(nCode, reply, Base()));
    EXPECT_EQ(0, state.GetTipKind());

    // The room's source count changes from one to two: the player starts again.
    state.Reset();
    // After Reset the next good description counts as the first again. Repeating it unchanged
    // would give emUsable, so the second restart below comes from the source count.
    nCode = Fetch("/vrs/live/12.json", reply);
    EXPECT_EQ(CLiveDescriptionState::emRestart, state.Take(nCode, reply, Base()));
    ASSERT_EQ(1, ZqvSimVrs_Control("{\"path\": \"/vrs/live/12.json\", \"sources\": 2}"));
    nCode = Fetch("/vrs/live/12.json", reply);
    EXPECT_EQ(CLiveDescriptionState::emRestart, state.Take(nCode, reply, Base()));
    EXPECT_EQ(2, state.Description().nSourceCount);
    EXPECT_FALSE(state.Description().secondUrls.empty());

    // Too many viewers, then the room's end.
    ASSERT_EQ(1, ZqvSimVrs_Control("{\"path\": \"/vrs/live/12.json\", \"viewerLimit\": 0}"));
    nCode = Fetch("/vrs/live/12.json", reply);
    EXPECT_EQ(509, nCode);
    // A 509 shows its tip on the first reply, without the silent five.
    EXPECT_EQ(CLiveDescriptionState::emTip, state.Take(nCode, reply, Base()));
    EXPECT_EQ(4, state.GetTipKind());
    ASSERT_EQ(1, ZqvSimVrs_Control("{\"path\": \"/vrs/live/12.json\", \"end\": true}"));
    nCode = Fetch("/vrs/live/12.json", reply);
    EXPECT_EQ(404, nCode);
    // A 404 means the room is over, which is reported at once as its own action instead of a tip.
    EXPECT_EQ(CLiveDescriptionState::emRoomOver, state.Take(nCode, reply, Base()));
}

TEST_F(LiveDescription, AnIndexThatCouldLeaveTheServerMakesTheDescriptionUnusable)
{
    // The index is appended directly to the base, so it must begin with a single slash:
    // "vrs/a.m3u8" would run into the port as ":8090vrs/a.m3u8". A scheme, a double slash, an @, a
    // backslash, a parent step, a control character and an empty text are refused too.
    const struct
    {
        const char* pszIndex;
        bool bSafe;
    } cases[] = {
        {"/vrs/hls/L12/0/a.m3u8", true}, {"http://elsewhere/a.m3u8", false}, {"//elsewhere/a.m3u8", false},
        {"/x@elsewhere/a.m3u8", false},  {"/vrs\\a.m3u8", false},          {"/vrs/../a.m3u8", false},
        {"/vrs/a\x01.m3u8", false},      {"vrs/a.m3u8", false},            {"", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszIndex);
        EXPECT_EQ(c.bSafe, IsSafeIndexPath(c.pszIndex));
    }
    // The same through the service: the description carries the index, the reader refuses it.
    ASSERT_EQ(1, ZqvSimVrs_Control("{\"path\": \"/vrs/live/12.json\", \"hlsIndex\": \"//elsewhere/a.m3u8\"}"));
    std::string reply;
    ASSERT_EQ(200, Fetch("/vrs/live/12.json", reply));
    TLiveDescription d;
    // The fetch itself succeeds with 200; the refusal happens only when the reply is read.
    EXPECT_FALSE(ParseLiveDescription(reply, Base(), d));
}

TEST_F(LiveDescription, ValuesOfTheWrongTypeAreUnusableNotACrash)
{
    // Apart from the bare array, these vary the text accepted at the end of the test. Two of them
    // have correct types but announce 2 or 3 streams with a single index entry. The totalTime case
    // uses type 0, the kind whose total time is read.
    const char* const cases[] = {
        "[]",
        "{\"type\": \"1\", \"streamNum\": 1, \"proList\": [{\"indexList\": [{\"hlsIndex\": \"/a\"}]}]}",
        "{\"type\": 1, \"streamNum\": \"1\", \"proList\": [{\"indexList\": [{\"hlsIndex\": \"/a\"}]}]}",
        "{\"type\": 1, \"streamNum\": 1, \"proList\": {\"indexList\": []}}",
        "{\"type\": 1, \"streamNum\": 1, \"proList\": [{\"indexList\": [{\"hlsIndex\": 5}]}]}",
        "{\"type\": 1, \"streamNum\": 1, \"resolutionList\": [1], \"proList\": [{\"indexList\": [{\"hlsIndex\": "
        "\"/a\"}]}]}",
        "{\"type\": 1, \"streamNum\": 2, \"proList\": [{\"indexList\": [{\"hlsIndex\": \"/a\"}]}]}",
        "{\"type\": 0, \"totalTime\": [], \"streamNum\": 1, \"proList\": [{\"indexList\": [{\"hlsIndex\": \"/a\"}]}]}",
        "{\"type\": 1, \"streamNum\": 3, \"proList\": [{\"indexList\": [{\"hlsIndex\": \"/a\"}]}]}",
    };
    for (const char* psz : cases)
    {
        SCOPED_TRACE(psz);
        TLiveDescription d;
        EXPECT_FALSE(ParseLiveDescription(psz, L"http://h", d));
    }
    TLiveDescription d;
    EXPECT_TRUE(ParseLiveDescription(
        "{\"type\": 1, \"streamNum\": 1, \"proList\": [{\"indexList\": [{\"hlsIndex\": \"/a\"}]}]}", L"http://h", d));
    EXPECT_EQ(L"http://h/a", W(d.firstUrls[0]));
}

}  // namespace
