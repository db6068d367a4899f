// The engine against a loopback site: loads, redirects, drawing and links.
#include <winsock2.h>

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "wke.h"

namespace {

// A one-thread HTTP server on 127.0.0.1: path -> answer.
class CSite
{
public:
    explicit CSite(std::map<std::string, std::string> answers) : m_answers(std::move(answers))
    {
        WSADATA wsa;
        WSAStartup(MAKEWORD(2, 2), &wsa);
        m_s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in a = {};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_s, reinterpret_cast<sockaddr*>(&a), sizeof a);
        int n = sizeof a;
        getsockname(m_s, reinterpret_cast<sockaddr*>(&a), &n);
        m_nPort = ntohs(a.sin_port);
        listen(m_s, 8);
        m_thread = std::thread([this] { Serve(); });
    }
    ~CSite()
    {
        m_bStop = true;
        m_thread.join();
        closesocket(m_s);
        WSACleanup();
    }
    std::string Base() const { return "http://127.0.0.1:" + std::to_string(m_nPort); }
    int Port() const { return m_nPort; }
    std::vector<std::string> Requests()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_requests;
    }
    std::string UserAgent()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_agent;
    }

private:
    void Serve()
    {
        while (!m_bStop)
        {
            fd_set set;
            FD_ZERO(&set);
            FD_SET(m_s, &set);
            timeval tv = {0, 50000};
            if (select(0, &set, nullptr, nullptr, &tv) <= 0)
                continue;
            SOCKET c = accept(m_s, nullptr, nullptr);
            if (c == INVALID_SOCKET)
                continue;
            std::string req;
            char buf[2048];
            int r;
            while (req.find("\r\n\r\n") == std::string::npos && (r = recv(c, buf, sizeof buf, 0)) > 0)
                req.append(buf, static_cast<size_t>(r));
            const size_t sp = req.find(' ');
            const std::string path = req.substr(sp + 1, req.find(' ', sp + 1) - sp - 1);
            std::string answer = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n";
            {
                std::lock_guard<std::mutex> guard(m_lock);
                m_requests.push_back(path);
                const size_t ua = req.find("User-Agent: ");
                if (ua != std::string::npos)
                    m_agent = req.substr(ua + 12, req.find("\r\n", ua) - ua - 12);
                auto it = m_answers.find(path);
                if (it != m_answers.end())
                    answer = it->second;
            }
            send(c, answer.data(), static_cast<int>(answer.size()), 0);
            shutdown(c, SD_SEND);
            closesocket(c);
        }
    }

    std::map<std::string, std::string> m_answers;
    SOCKET m_s = INVALID_SOCKET;
    int m_nPort = 0;
    std::atomic<bool> m_bStop{false};
    std::thread m_thread;
    std::mutex m_lock;
    std::vector<std::string> m_requests;
    std::string m_agent;
};

std::string Page(const std::string& body)
{
    return "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

std::string Redirect(const std::string& to)
{
    return "HTTP/1.1 302 Found\r\nLocation: " + to + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
}

struct TEvents
{
    std::vector<std::pair<std::wstring, int>> finished;
    std::vector<std::pair<int, std::wstring>> navigations;
    int nPaints = 0;
    bool bRefuse = false;
};

void WKE_CALL OnPaint(wkeWebView, void* p, const HDC, int, int, int, int) { ++static_cast<TEvents*>(p)->nPaints; }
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
        const DWORD start = GetTickCount();
        while (m_events.finished.size() < n && GetTickCount() - start < 60000)
        {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
            MSG msg;
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageW(&msg);
        }
        return m_events.finished.size() >= n;
    }
    COLORREF Pixel(int x, int y) { return GetPixel(wkeGetViewDC(m_view), x, y); }
    std::wstring W(const std::string& s) { return std::wstring(s.begin(), s.end()); }

    wkeWebView m_view = nullptr;
    TEvents m_events;
};

TEST_F(WkeView, ALoadFollowsTheSitesRedirectsAndDrawsThePage)
{
    CSite site({{"/login?u=a", Redirect("/home")},
                {"/home", Redirect("/success.html")},
                {"/success.html", Page("<body bgcolor='#00ff00'><a href='next.html'>Next page</a></body>")},
                {"/next.html", Page("<body bgcolor='#0000ff'>done</body>")}});
    const int nPaintsBefore = m_events.nPaints;
    wkeLoadURLW(m_view, W(site.Base() + "/login?u=a").c_str());
    ASSERT_TRUE(WaitFinished(1));
    EXPECT_EQ(W(site.Base() + "/success.html"), m_events.finished[0].first);
    EXPECT_EQ(WKE_LOADING_SUCCEEDED, m_events.finished[0].second);
    EXPECT_GT(m_events.nPaints, nPaintsBefore);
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
    ASSERT_EQ(2u, m_events.navigations.size());
    EXPECT_EQ(WKE_NAVIGATION_TYPE_LINKCLICK, m_events.navigations[1].first);
}

TEST_F(WkeView, ARedirectToAnotherSiteIsNotFollowed)
{
    CSite other({{"/steal", Page("<body>other site</body>")}});
    CSite site({{"/login", Redirect(other.Base() + "/steal")}});
    wkeLoadURLW(m_view, W(site.Base() + "/login").c_str());
    ASSERT_TRUE(WaitFinished(1));
    EXPECT_EQ(WKE_LOADING_FAILED, m_events.finished[0].second);
    EXPECT_EQ(W(site.Base() + "/login"), m_events.finished[0].first);
    EXPECT_TRUE(other.Requests().empty());
}

TEST_F(WkeView, ARefusedNavigationLoadsNothingAndANoSiteFails)
{
    CSite site({{"/", Page("<body>x</body>")}});
    m_events.bRefuse = true;
    wkeLoadURLW(m_view, W(site.Base() + "/").c_str());
    m_events.bRefuse = false;
    // A closed port fails; the refused load never reached the site.
    wkeLoadURLW(m_view, L"http://127.0.0.1:1/");
    ASSERT_TRUE(WaitFinished(1));
    EXPECT_EQ(WKE_LOADING_FAILED, m_events.finished[0].second);
    EXPECT_TRUE(site.Requests().empty());
    wkeLoadURLW(m_view, L"file:///c:/windows/win.ini");
    ASSERT_TRUE(WaitFinished(2));
    EXPECT_EQ(WKE_LOADING_FAILED, m_events.finished[1].second);
}

TEST_F(WkeView, OnlyTheLastOfTwoLoadsIsReported)
{
    CSite site({{"/a", Page("<body bgcolor=red>a</body>")}, {"/b", Page("<body bgcolor=blue>b</body>")}});
    wkeLoadURLW(m_view, W(site.Base() + "/a").c_str());
    wkeLoadURLW(m_view, W(site.Base() + "/b").c_str());
    ASSERT_TRUE(WaitFinished(1));
    // Give the first answer time to arrive too.
    for (int i = 0; i < 10; ++i)
    {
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
