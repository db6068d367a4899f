// The stream's address, the request the library sends and the frame lines it reads.
#include <gtest/gtest.h>

#include "FfStream.h"

// Each refused row breaks one rule of FfParseUrl: the scheme, no user part, the port's range or
// digits, no spaces, a host that is not empty.
TEST(FfStream, TakesOnlyPlainHttpAddresses)
{
    const struct
    {
        const char* pszUrl;
        bool bOk;
        const char* pszHost;
        unsigned short wPort;
        const char* pszTarget;
    } cases[] = {
        {"http://127.0.50.15:8090/vrs/hls/L1/0/a.m3u8", true, "127.0.50.15", 8090, "/vrs/hls/L1/0/a.m3u8"},
        {"http://host/a?start=5", true, "host", 80, "/a?start=5"},
        {"http://host", true, "host", 80, "/"},
        {"https://host/a", false, "", 0, ""},
        {"http://user@host/a", false, "", 0, ""},
        {"http://host:0/a", false, "", 0, ""},
        {"http://host:99999/a", false, "", 0, ""},
        {"http://host:x/a", false, "", 0, ""},
        {"http://ho st/a", false, "", 0, ""},
        {"http:///a", false, "", 0, ""},
        {"", false, "", 0, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszUrl);
        TFfUrl u;
        ASSERT_EQ(c.bOk, FfParseUrl(c.pszUrl, u));
        if (!c.bOk)
            continue;
        EXPECT_EQ(c.pszHost, u.host);
        EXPECT_EQ(c.wPort, u.wPort);
        EXPECT_EQ(c.pszTarget, u.target);
    }
}

TEST(FfStream, TheRequestCarriesOnlyWellFormedHeaderLines)
{
    TFfUrl u;
    ASSERT_TRUE(FfParseUrl("http://127.0.0.1:81/s?a=1", u));
    // The literal is split after \x01 because a following b would be read as another hex digit of
    // the escape.
    const std::string r = FfBuildRequest(
        u, "User-Agent: Velmora Live\r\nCookie: SSO_COOKIE_KEY=t1\r\nHost: elsewhere\r\nbroken line\r\nX: a\x01" "b", 1500);
    // Position 0 means the request begins with this text. The target already has a query, so the
    // start is joined with & and not with ?.
    EXPECT_EQ(0u, r.find("GET /s?a=1&start=1500 HTTP/1.1\r\nHost: 127.0.0.1:81\r\n"));
    EXPECT_NE(std::string::npos, r.find("\r\nUser-Agent: Velmora Live\r\n"));
    EXPECT_NE(std::string::npos, r.find("\r\nCookie: SSO_COOKIE_KEY=t1\r\n"));
    EXPECT_EQ(std::string::npos, r.find("elsewhere"));
    EXPECT_EQ(std::string::npos, r.find("broken"));
    EXPECT_EQ(std::string::npos, r.find("X: a"));
    // The first blank line is also the last four bytes, so no dropped header left a gap that would
    // end the head early.
    EXPECT_EQ(r.size() - 4, r.find("\r\n\r\n"));
    EXPECT_EQ(std::string::npos, FfBuildRequest(u, "", 0).find("start="));
}

TEST(FfStream, FrameLinesGiveFrameTimeColourAndName)
{
    TFfFrame f;
    ASSERT_TRUE(FfParseFrame("F 25 1000 C81E32 Stage left", f));
    EXPECT_EQ(25u, f.dwFrame);
    EXPECT_EQ(1000, f.nMs);
    EXPECT_EQ(0x00321EC8u, f.dwColour) << "RRGGBB becomes a COLORREF";
    EXPECT_EQ("Stage left", f.name);
    // "F 1 2" converts two of the three numbers needed, "X" misses the literal F, and "F a b"
    // converts none.
    for (const char* psz : {"", "F", "F 1 2", "X 1 2 000000 n", "F a b 000000 n"})
        EXPECT_FALSE(FfParseFrame(psz, f)) << psz;
}
