// The engine against a loopback site: loads, redirects, drawing and links.
#include <winsock2.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LoopbackSite.h"
#include "wke.h"

namespace {

using VelmoraTest::CLoopbackSite;
using VelmoraTest::HttpPage;
using VelmoraTest::HttpRedirect;

// What the callbacks saw, in order of arrival. The fixture hands its address to the engine as the
// callback parameter, so it has to outlive the view.
struct TEvents
{
    // Final address and result code of each finished load.
    std::vector<std::pair<std::wstring, int>> finished;
    // Navigation type and address, recorded even when the navigation is then refused.
    std::vector<std::pair<int, std::wstring>> navigations;
    int nPaints = 0;
    bool bRefuse = false;
};

void WKE_CALL OnPaint(wkeWebView, void* p, const HDC, int, int, int, int) { ++static_cast<TEvents*>(p)->nPaints; }
// The return value decides whether the engine goes on: false, given while bRefuse is set, stops
// the navigation.
bool WKE_CALL OnNavigate(wkeWebView, void* p, int type, wkeString url)
{
    auto* e = static_cast<TEvents*>(p);
    e->navigations.emplace_back(type, wkeGetStringW(url));
    return !e->bRefuse;
}
void WKE_CALL OnFinish(wkeWebView, void* p, const wkeString url, int result, const wkeString)
{
    static_cast<TEvents*>(p)->finished.emplace_back(wkeGetStringW(url), result);
}

// Gives each test a fresh engine, a 400 by 300 view and an empty event record. The handlers are
// registered before a test starts its first load, so no event of that load is missed.
class WkeView : public ::testing::Test
{
protected:
    void SetUp() override
    {
        wkeInitializeEx(nullptr);
        m_view = wkeCreateWebView();
        ASSERT_NE(nullptr, m_view);
        wkeSetUserAgent(m_view, "Velmora-test/1.0");
        wkeOnPaintUpdated(m_view, OnPaint, &m_events);
        wkeOnNavigation(m_view, OnNavigate, &m_events);
        wkeOnLoadingFinish(m_view, OnFinish, &m_events);
        wkeResize(m_view, 400, 300);
    }
    void TearDown() override
    {
        wkeDestroyWebView(m_view);
        wkeFinalize();
    }
    // Pumps this thread's messages until n loads have finished.
    bool WaitFinished(size_t n)
    {
        // n counts from the start of the test, so a second load is awaited with 2. The unsigned
        // difference of tick counts stays right when the counter wraps; after 60 seconds the wait
        // gives up and returns false.
        const DWORD start = GetTickCount();
        while (m_events.finished.size() < n && GetTickCount() - start < 60000)
        {
            // Wakes after 50 ms even without a message, so that the deadline is looked at again.
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
            MSG msg;
            // The queue is emptied each time, because MsgWaitForMultipleObjects does not wake for
            // messages that were already seen and left there.
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageW(&msg);
        }
        return m_events.finished.size() >= n;
    }
    COLORREF Pixel(int x, int y) { return GetPixel(wkeGetViewDC(m_view), x, y); }
    // Widens byte by byte, which is right for the plain ASCII addresses used here.
    std::wstring W(const std::string& s) { return std::wstring(s.begin(), s.end()); }

    wkeWebView m_view = nullptr;
    TEvents m_events;
};

TEST_F(WkeView, ALoadFollowsTheSitesRedirectsAndDrawsThePage)
{
    CLoopbackSite site({{"/login?u=a", HttpRedirect("/home")},
                {"/home", HttpRedirect("/success.html")},
                {"/success.html", HttpPage("<body bgcolor='#00ff00'><a href='next.html'>Next page</a></body>")},
                {"/next.html", HttpPage("<body bgcolor='#0000ff'>done</body>")}});
    // Taken after SetUp, so paints caused by creating or resizing the view do not count for the
    // load.
    const int nPaintsBefore = m_events.nPaints;
    wkeLoadURLW(m_view, W(site.Base() + "/login?u=a").c_str());
    ASSERT_TRUE(WaitFinished(1));
    // The address reported is the one where the redirects ended, not the one asked for.
    EXPECT_EQ(W(site.Base() + "/success.html"), m_events.finished[0].first);
    EXPECT_EQ(WKE_LOADING_SUCCEEDED, m_events.finished[0].second);
    EXPECT_GT(m_events.nPaints, nPaintsBefore);
    // A point near the lower right corner of the 400 by 300 view, away from the text, shows the
    // background colour.
    EXPECT_EQ(RGB(0, 255, 0), Pixel(390, 290));
    EXPECT_EQ("Velmora-test/1.0", site.UserAgent());
    EXPECT_EQ((std::vector<std::string>{"/login?u=a", "/home", "/success.html"}), site.Requests());

    // The link is drawn at the text's start: the hand shows over it and a click follows it.
    wkeFireMouseEvent(m_view, WM_MOUSEMOVE, 20, 18, 0);
    EXPECT_EQ(WkeCursorInfoHand, wkeGetCursorInfoType(m_view));
    wkeFireMouseEvent(m_view, WM_MOUSEMOVE, 300, 250, 0);
    EXPECT_EQ(WkeCursorInfoPointer, wkeGetCursorInfoType(m_view));
    EXPECT_TRUE(wkeFireMouseEvent(m_view, WM_LBUTTONUP, 20, 18, 0));
    ASSERT_TRUE(WaitFinished(2));
    EXPECT_EQ(W(site.Base() + "/next.html"), m_events.finished[1].first);
    EXPECT_EQ(RGB(0, 0, 255), Pixel(390, 290));
    // One navigation for wkeLoadURLW and one for the click: the two redirects in between do not
    // reach OnNavigate.
    ASSERT_EQ(2u, m_events.navigations.size());
    EXPECT_EQ(WKE_NAVIGATION_TYPE_LINKCLICK, m_events.navigations[1].first);
}

TEST_F(WkeView, ARedirectToAnotherSiteIsNotFollowed)
{
    // This site has to exist first, since its address goes into the redirect of the other one.
    CLoopbackSite other({{"/steal", HttpPage("<body>other site</body>")}});
    CLoopbackSite site({{"/login", HttpRedirect(other.Base() + "/steal")}});
    wkeLoadURLW(m_view, W(site.Base() + "/login").c_str());
    ASSERT_TRUE(WaitFinished(1));
    EXPECT_EQ(WKE_LOADING_FAILED, m_events.finished[0].second);
    // The failure is reported under the address that was asked for, not under the redirect's
    // target.
    EXPECT_EQ(W(site.Base() + "/login"), m_events.finished[0].first);
    EXPECT_TRUE(other.Requests().empty());
}

TEST_F(WkeView, ARefusedNavigationLoadsNothingAndANoSiteFails)
{
    CLoopbackSite site({{"/", HttpPage("<body>x</body>")}});
    m_events.bRefuse = true;
    wkeLoadURLW(m_view, W(site.Base() + "/").c_str());
    // Cleared right after the call, so the test relies on OnNavigate being asked before
    // wkeLoadURLW returns. The next load must be allowed to start.
    m_events.bRefuse = false;
    // A closed port fails; the refused load never reached the site.
    wkeLoadURLW(m_view, L"http://127.0.0.1:1/");
    ASSERT_TRUE(WaitFinished(1));
    EXPECT_EQ(WKE_LOADING_FAILED, m_events.finished[0].second);
    EXPECT_TRUE(site.Requests().empty());
    // A file address also ends in a reported failure, through the same callback as a network
    // error.
    wkeLoadURLW(m_view, L"file:///c:/windows/win.ini");
    ASSERT_TRUE(WaitFinished(2));
    EXPECT_EQ(WKE_LOADING_FAILED, m_events.finished[1].second);
}

TEST_F(WkeView, OnlyTheLastOfTwoLoadsIsReported)
{
    CLoopbackSite site({{"/a", HttpPage("<body bgcolor=red>a</body>")}, {"/b", HttpPage("<body bgcolor=blue>b</body>")}});
    wkeLoadURLW(m_view, W(site.Base() + "/a").c_str());
    // Starts before any message is pumped for the first load, so the first is replaced while still
    // under way.
    wkeLoadURLW(m_view, W(site.Base() + "/b").c_str());
    ASSERT_TRUE(WaitFinished(1));
    // Give the first answer time to arrive too.
    for (int i = 0; i < 10; ++i)
    {
        // WaitFinished(1) would return at once here, so the queue is pumped by hand for about half
        // a second to let a late second report show itself.
        Sleep(50);
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
    }
    ASSERT_EQ(1u, m_events.finished.size());
    EXPECT_EQ(W(site.Base() + "/b"), m_events.finished[0].first);
    EXPECT_EQ(RGB(0, 0, 255), Pixel(5, 5));
}

}  // namespace
