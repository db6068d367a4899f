// The meeting web view: its texts, and its window in this process, driven by a
// host window of the test as the main program drives it, over a loopback site.
#include <winsock2.h>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "ConfdeskLog.h"
#include "ConfdeskText.h"
#include "ITranslator.h"
#include "LoopbackSite.h"
#include "MainFrameDlg.h"
#include "PaintManagerUI.h"
#include "WkeWebkitUI.h"

using namespace LumoraCore;
using VelmoraTest::CLoopbackSite;
using VelmoraTest::HttpPage;
using VelmoraTest::HttpRedirect;

namespace {

// A space becomes a plus, letters, digits and -_.~ stay, and the rest becomes percent codes of its
// UTF-8 bytes, three for each of the Chinese characters.
TEST(ConfdeskText, TheLoginAddressCarriesFormEncodedValues)
{
    const struct
    {
        const wchar_t* in;
        const wchar_t* out;
    } cases[] = {
        {L"demo 1", L"demo+1"},
        {L"a&b=c", L"a%26b%3Dc"},
        {L"\u5f20\u4e09", L"%E5%BC%A0%E4%B8%89"},
        {L"Az09-_.~", L"Az09-_.~"},
        {L"p@ss/w?rd#", L"p%40ss%2Fw%3Frd%23"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.out, ConfdeskFormEncode(c.in)) << c.out;
    EXPECT_EQ(L"http://m:81/velmoraLogin?username=demo+1&password=a%26b",
              ConfdeskLoginAddress(L"http://m:81", L"demo 1", L"a&b"));
    // Over 1,023 characters the address is not made: 35 follow the server.
    const std::wstring server = L"http://" + std::wstring(1023 - 35 - 7, L'x');
    // The 35 are 23 for the path and user key, 10 for the password key and one for each value. The
    // server is 7 + 981 = 988 characters, so the sum is exactly 1,023; one more must give an empty
    // address.
    EXPECT_EQ(1023u, ConfdeskLoginAddress(server, L"u", L"p").size());
    EXPECT_TRUE(ConfdeskLoginAddress(server + L"x", L"u", L"p").empty());
    EXPECT_EQ(L"http://m/velmoraLogin", ConfdeskWithoutQuery(L"http://m/velmoraLogin?username=u&password=p"));
}

// Covers what the window reads from outside: records of a length the sender chose, and the host's
// handle in the command line.
TEST(ConfdeskText, RecordsAreCutAndCommandLinesReadAfterTheLastHash)
{
    const std::wstring longText(300, L'a');
    COPYDATASTRUCT cds = {2, static_cast<DWORD>(longText.size() * 2), const_cast<wchar_t*>(longText.c_str())};
    // 300 characters arrive as 600 bytes, and 255 are kept.
    EXPECT_EQ(255u, ConfdeskRecordText(cds).size());
    cds.cbData = 7;  // three characters and a half
    EXPECT_EQ(L"aaa", ConfdeskRecordText(cds));
    // The size counts all 12 bytes, but the text must end at the first zero inside it.
    const wchar_t withZero[] = L"ab\0cd";
    COPYDATASTRUCT z = {3, sizeof withZero, const_cast<wchar_t*>(withZero)};
    EXPECT_EQ(L"ab", ConfdeskRecordText(z));
    // A size without data must not be read; it gives an empty text.
    COPYDATASTRUCT none = {4, 10, nullptr};
    EXPECT_EQ(L"", ConfdeskRecordText(none));
    // The folder holds a # as well, so only the part after the last one may count as the handle.
    EXPECT_EQ(reinterpret_cast<HWND>(1234), ConfdeskHostFromCommandLine(L"\"C:\\a#b\\confdesk.exe\" #1234"));
    EXPECT_EQ(nullptr, ConfdeskHostFromCommandLine(L"confdesk.exe"));
    EXPECT_EQ(nullptr, ConfdeskHostFromCommandLine(L"confdesk.exe #0"));
    EXPECT_EQ(nullptr, ConfdeskHostFromCommandLine(L"confdesk.exe #x"));
}

// The host side: a window that answers the hello with the records.
struct THost
{
    HWND hWnd = nullptr;
    // Filled by HostProc from the hello; the tests wait for it to know that the window has
    // reported.
    HWND hConfdesk = nullptr;
    std::wstring server, user, password;
    // When false, the hello is noted but gets no records, so a test can send its own.
    bool bAnswer = true;
};
// HostProc has no object of its own and finds the current test's host here. It is null between
// tests, and a hello then gets the default handling.
THost* g_pHost = nullptr;

void SendRecord(HWND hTo, HWND hFrom, ULONG_PTR code, const std::wstring& text)
{
    // The size is in bytes and includes the closing zero: one character makes 4 bytes.
    COPYDATASTRUCT cds = {code, static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)), const_cast<wchar_t*>(text.c_str())};
    // Sent, not posted, because the data of WM_COPYDATA is valid only during the call. wParam
    // names the sender, which the window compares with its host.
    SendMessageW(hTo, WM_COPYDATA, reinterpret_cast<WPARAM>(hFrom), reinterpret_cast<LPARAM>(&cds));
}

LRESULT CALLBACK HostProc(HWND h, UINT m, WPARAM w, LPARAM l)
{
    if (m == WM_CONFDESK_COMMAND && w == CONFDESK_CMD_HELLO && g_pHost)
    {
        g_pHost->hConfdesk = reinterpret_cast<HWND>(l);
        if (g_pHost->bAnswer)
        {
            SendRecord(g_pHost->hConfdesk, h, CONFDESK_DATA_SERVER_URL, g_pHost->server);
            SendRecord(g_pHost->hConfdesk, h, CONFDESK_DATA_USER_NAME, g_pHost->user);
            SendRecord(g_pHost->hConfdesk, h, CONFDESK_DATA_PASSWORD, g_pHost->password);
            // Posted, so it is handled from the message queue after the three records, which were
            // sent directly, are already in.
            PostMessageW(g_pHost->hConfdesk, WM_CONFDESK_COMMAND, CONFDESK_CMD_LOGIN, 0);
        }
        return 0;
    }
    return DefWindowProcW(h, m, w, l);
}

// Runs the real window on the test's own thread. Host and window share that thread's message
// queue, so a test must pump messages for anything to move on.
class ConfdeskWindow : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        const std::wstring bin = std::wstring(VELMORA_BIN_DIR) + L"\\";
        // Must come before a window is created: the first call fixes the engine's folder, which
        // may not be the folder of the test program.
        WkeApi(bin);
        CPaintManagerUI::SetInstance(GetModuleHandleW(nullptr));
        CPaintManagerUI::SetResourcePath(bin.c_str());
        if (ITranslator* pLang = GetLanPtr())
        {
            pLang->Init((bin + L"i18n\\").c_str(), L"chinese");
            // The notice texts are compared in English, so the language must be set before a
            // window is made.
            pLang->SetLanguage(L"english");
        }
        // Maps the DLL for its resources without running its start code or loading what it depends
        // on.
        s_hResource = LoadLibraryExW((bin + L"ovraresource.dll").c_str(), nullptr, DONT_RESOLVE_DLL_REFERENCES);
        CPaintManagerUI::SetResourceDll(s_hResource);
        CPaintManagerUI::SetResourceIndexFileName(L"resource.ini");
        WNDCLASSW wc = {};
        wc.lpfnWndProc = HostProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"ConfdeskTestHost";
        RegisterClassW(&wc);
    }
    void SetUp() override
    {
        // One flag for the whole process, so each test sets it back to the state before a login.
        g_bConfdeskFirstPage = true;
        m_host.hWnd = CreateWindowW(L"ConfdeskTestHost", L"host", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                                    nullptr, nullptr);
        g_pHost = &m_host;
    }
    // The window goes first, then what is still in the queue is handled while its object exists,
    // and only then is the object deleted. The host outlives both, so late messages still find it.
    void TearDown() override
    {
        if (m_pDlg && IsWindow(m_pDlg->GetHWND()))
            DestroyWindow(m_pDlg->GetHWND());
        Pump(100);
        delete m_pDlg;
        DestroyWindow(m_host.hWnd);
        g_pHost = nullptr;
    }
    void Open(const std::wstring& commandLine)
    {
        m_pDlg = new CMainFrameDlg(commandLine.c_str());
        // Set before Create, so the window never starts watching the host: that would end the test
        // process with it.
        m_pDlg->SetWatchHost(false);
        m_pDlg->Create(nullptr, L"Conference management", WS_OVERLAPPEDWINDOW, WS_EX_APPWINDOW, 0, 0, 1056, 720);
        m_pDlg->ShowWindow(SW_SHOW);
    }
    // Writes the handle as a decimal number after the #, the form the command line reader expects.
    std::wstring HostArg() const { return L"confdesk.exe #" + std::to_wstring(reinterpret_cast<uintptr_t>(m_host.hWnd)); }
    // Handles messages for about the given time, with at least one round even for 0.
    static void Pump(DWORD ms)
    {
        const DWORD start = GetTickCount();
        do
        {
            MSG msg;
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
            // Sleeps until new input or for 20 ms, so waiting does not keep the processor busy.
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        } while (GetTickCount() - start < ms);
    }
    // Checks the condition between rounds of 20 ms and once more at the end, so a condition met in
    // the last round still counts.
    template <typename F>
    bool PumpUntil(F done, DWORD ms = 60000)
    {
        const DWORD start = GetTickCount();
        while (!done() && GetTickCount() - start < ms)
            Pump(20);
        return done();
    }
    CControlUI* Find(const wchar_t* name) { return m_pDlg->GetPaintManagerPtr()->FindControl(name); }
    // A control that is not in the layout counts as hidden.
    bool Visible(const wchar_t* name)
    {
        CControlUI* p = Find(name);
        return p && p->IsVisible();
    }
    // Returns the raw text, link marks such as {a} included.
    std::wstring Notice() { return static_cast<const wchar_t*>(Find(L"ErrorMessage")->GetText()); }
    // Reads the file as raw wide characters. A missing file gives an empty text, so its size can
    // serve as the starting point before the first line is written.
    static std::wstring ReadLog()
    {
        FILE* f = _wfopen(ConfdeskLogPath().c_str(), L"rb");
        std::wstring text;
        if (!f)
            return text;
        wchar_t buf[512];
        size_t n;
        while ((n = fread(buf, sizeof(wchar_t), 512, f)) > 0)
            text.append(buf, n);
        fclose(f);
        return text;
    }

    THost m_host;
    CMainFrameDlg* m_pDlg = nullptr;
    static HMODULE s_hResource;
};
HMODULE ConfdeskWindow::s_hResource = nullptr;

// Follows one whole login: hello, records, login order, two redirects, success page, and the
// notice giving way to the page.
TEST_F(ConfdeskWindow, TheHostsRecordsLogTheUserInAndTheSitesPageShows)
{
    // The first address is the encoded form of the user and password set below; a different
    // encoding would not match this page.
    CLoopbackSite site({{"/velmoraLogin?username=demo+1%26x&password=p%40ss+word", HttpRedirect("/welcome")},
                        {"/welcome", HttpRedirect("/login-success.html")},
                        {"/login-success.html", HttpPage("<title>Meetings</title><body bgcolor='#ffcc00'>Welcome</body>")}});
    m_host.server = L"http://127.0.0.1:" + std::to_wstring(site.Port());
    m_host.user = L"demo 1&x";
    m_host.password = L"p@ss word";
    // Earlier tests and runs may have filled the log, so only what is added from here on is
    // examined.
    const size_t nLogBefore = ReadLog().size();
    Open(HostArg());
    ASSERT_TRUE(PumpUntil([&] { return m_host.hConfdesk != nullptr; })) << "no hello";
    EXPECT_EQ(m_pDlg->GetHWND(), m_host.hConfdesk);
    EXPECT_NE(0, SendMessageW(m_pDlg->GetHWND(), WM_GETICON, ICON_BIG, 0)) << "icon 108";
    EXPECT_NE(0, SendMessageW(m_pDlg->GetHWND(), WM_GETICON, ICON_SMALL, 0)) << "icon 107";
    // Can be checked without more pumping, because the records were sent while the host answered
    // the hello.
    EXPECT_EQ(m_host.server, m_pDlg->Server());
    EXPECT_EQ(L"demo 1&x", m_pDlg->User());
    ASSERT_TRUE(PumpUntil([&] { return Visible(L"webbrowser"); })) << "the page never showed; notice: " << m_pDlg->NoticeState();
    EXPECT_FALSE(Visible(L"ErrorMessage"));
    EXPECT_EQ(CONFDESK_NOTICE_NONE, m_pDlg->NoticeState());
    // Login, welcome and success page make three requests, so one try was enough.
    ASSERT_EQ(3u, site.Requests().size());
    EXPECT_EQ(0u, site.UserAgent().find("Velmora/5.2 Mozilla/5.0"));
    // The page is in the engine's window.
    CControlUI* pWeb = Find(L"webbrowser");
    // GetInterface returns a void pointer to the CWkeWebkitUI itself, hence the direct cast.
    HWND hEngine = static_cast<CWkeWebkitUI*>(pWeb->GetInterface(L"WbkWebkit"))->EngineWindow();
    ASSERT_TRUE(hEngine);
    RECT rc = {};
    GetClientRect(hEngine, &rc);
    // The window is 1056 wide, so this shows that the view fills nearly all of it and was not left
    // at an empty size.
    EXPECT_GT(rc.right, 1000);
    // The log names the finished address without its query, never the password.
    const std::wstring log = ReadLog().substr(nLogBefore);
    EXPECT_NE(std::wstring::npos, log.find(L"[confdesk]CMainFrameDlg::OnLoadingFinished http://127.0.0.1"));
    // The password is looked for in both its encoded and its plain form.
    EXPECT_EQ(std::wstring::npos, log.find(L"p%40ss"));
    EXPECT_EQ(std::wstring::npos, log.find(L"p@ss"));
    EXPECT_EQ(std::wstring::npos, log.find(L"password"));

    // Later loads never start the login again.
    const size_t nRequests = site.Requests().size();
    SendMessageW(m_pDlg->GetHWND(), WM_CONFDESK_COMMAND, CONFDESK_CMD_FRONT, 0);
    // Gives an unwanted request the time to reach the site before the count is compared.
    Pump(300);
    EXPECT_EQ(nRequests, site.Requests().size());
}

// The site answers each login with an ordinary page and no redirect, so the load itself succeeds
// but the login does not.
TEST_F(ConfdeskWindow, ASiteThatNeverSaysSuccessGetsThreeTriesThenTheReloadNotice)
{
    CLoopbackSite site({{"/velmoraLogin?username=u&password=p", HttpPage("<body>Wrong password</body>")}});
    m_host.server = L"http://127.0.0.1:" + std::to_wstring(site.Port());
    m_host.user = L"u";
    m_host.password = L"p";
    Open(HostArg());
    ASSERT_TRUE(PumpUntil([&] { return m_pDlg->NoticeState() == CONFDESK_NOTICE_CANNOT_LOAD; }))
        << "state " << m_pDlg->NoticeState();
    // Waits on after the notice, so that a fourth try would show up in the count.
    Pump(500);
    EXPECT_EQ(3u, site.Requests().size());
    EXPECT_TRUE(Visible(L"ErrorMessage"));
    EXPECT_FALSE(Visible(L"webbrowser"));
    EXPECT_NE(std::wstring::npos, Notice().find(L"{a}reload{/a}"));
    // The reload link starts three more tries.
    m_pDlg->GetPaintManagerPtr()->SendNotify(Find(L"ErrorMessage"), L"link");
    // Three old requests and three new ones: the link must start the count of tries afresh.
    ASSERT_TRUE(PumpUntil([&] { return site.Requests().size() == 6; }));
}

TEST_F(ConfdeskWindow, NoRightBeforeAnyLoginShowsOnlyItsNotice)
{
    m_host.bAnswer = false;
    Open(HostArg());
    ASSERT_TRUE(PumpUntil([&] { return m_host.hConfdesk != nullptr; }));
    // Sent directly on the same thread, so the notice is already set when the call returns.
    SendMessageW(m_pDlg->GetHWND(), WM_CONFDESK_COMMAND, CONFDESK_CMD_NO_RIGHT, 0);
    EXPECT_EQ(CONFDESK_NOTICE_NO_RIGHT, m_pDlg->NoticeState());
    EXPECT_EQ(L"Sorry, you haven't the permissions, please contact with administrator!", Notice());
    EXPECT_FALSE(Visible(L"webbrowser"));
    // Without a server and password a login order does nothing.
    SendMessageW(m_pDlg->GetHWND(), WM_CONFDESK_COMMAND, CONFDESK_CMD_LOGIN, 0);
    EXPECT_EQ(CONFDESK_NOTICE_NO_RIGHT, m_pDlg->NoticeState());
}

// The other window has the host's class but another handle, so the class alone must not be enough.
TEST_F(ConfdeskWindow, RecordsFromAnotherWindowAreIgnored)
{
    m_host.bAnswer = false;
    Open(HostArg());
    ASSERT_TRUE(PumpUntil([&] { return m_host.hConfdesk != nullptr; }));
    HWND hOther = CreateWindowW(L"ConfdeskTestHost", L"other", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                                nullptr);
    SendRecord(m_pDlg->GetHWND(), hOther, CONFDESK_DATA_SERVER_URL, L"http://127.0.0.1:1");
    SendRecord(m_pDlg->GetHWND(), hOther, CONFDESK_DATA_PASSWORD, L"x");
    EXPECT_TRUE(m_pDlg->Server().empty());
    EXPECT_FALSE(m_pDlg->HasPassword());
    // The same kind of record from the real host is taken, which shows that the sender made the
    // difference; its 400 characters are cut to 255.
    SendRecord(m_pDlg->GetHWND(), m_host.hWnd, CONFDESK_DATA_SERVER_URL, std::wstring(400, L's'));
    EXPECT_EQ(255u, m_pDlg->Server().size());
    DestroyWindow(hOther);
}

TEST(ConfdeskProgram, CarriesTheWindowsSmallAndLargeIcons)
{
    const std::wstring exe = std::wstring(VELMORA_BIN_DIR) + L"\\confdesk.exe";
    // Maps the program as data only, so its icons can be read without starting it.
    HMODULE h = LoadLibraryExW(exe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(nullptr, h);
    // Pairs of icon number and expected width: 107 is the small one of 16 pixels, 108 the large
    // one of 32.
    for (const auto& icon : {std::make_pair(107, 16), std::make_pair(108, 32)})
    {
        HICON hIcon = static_cast<HICON>(LoadImageW(h, MAKEINTRESOURCEW(icon.first), IMAGE_ICON, icon.second,
                                                    icon.second, LR_DEFAULTCOLOR));
        EXPECT_NE(nullptr, hIcon) << icon.first;
        ICONINFO info = {};
        // GetIconInfo makes new bitmaps for the colours and the mask, and the caller must delete
        // both.
        if (hIcon && GetIconInfo(hIcon, &info))
        {
            BITMAP bm = {};
            GetObjectW(info.hbmColor, sizeof(bm), &bm);
            EXPECT_EQ(icon.second, bm.bmWidth) << icon.first;
            DeleteObject(info.hbmColor);
            DeleteObject(info.hbmMask);
        }
        if (hIcon)
            DestroyIcon(hIcon);
    }
    FreeLibrary(h);
}

// One line has no handle at all, the other a number that should not be a window; both must end
// with the window closed.
TEST_F(ConfdeskWindow, WithoutAHostWindowTheWindowCloses)
{
    for (const std::wstring& line : {std::wstring(L"confdesk.exe"), std::wstring(L"confdesk.exe #99999")})
    {
        Open(line);
        // The object outlives its window, so its handle can still be asked for after the close.
        EXPECT_TRUE(PumpUntil([&] { return !IsWindow(m_pDlg->GetHWND()); }, 10000)) << std::string(line.begin(), line.end());
        delete m_pDlg;
        // Cleared so that the next round starts anew and TearDown does not delete the object
        // again.
        m_pDlg = nullptr;
    }
}

}  // namespace
