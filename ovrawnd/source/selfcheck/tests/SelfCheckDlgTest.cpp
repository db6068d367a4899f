// The result page inside a net test dialog under Xvfb, its checks on fakes:
// the runs of every mode tick by tick, the results that arrive late, a
// restart, the line counts and the export file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ListUI.h"
#include "PaintManagerUI.h"
#include "ProgressUI.h"
#include "SelfCheckTestSupport.h"
#include "app/OvrawndApp.h"
#include "mainframe/MainLogic.h"
#include "popup/MessageBoxDlg.h"
#include "selfcheck/CheckContainerUI.h"
#include "selfcheck/NetTestDlg.h"
#include "selfcheck/SelfCheckDlg.h"

using namespace LumoraCore;

namespace {

// Set by the fake bandwidth call, which sends no result of its own; the tests hand one in through
// OnSpeedResult when they want it.
bool g_bBandwidthAsked = false;

// The main window's part: keeps what the page posted to it.
struct CMainStandIn
{
    // The window procedure is static and has no object at hand, so the count and the asking window
    // are kept in static members. The WPARAM of the message carries the handle of the dialog that
    // wants a path.
    static LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM w, LPARAM l)
    {
        if (m == WM_EXPORT_SELFCHECK)
        {
            ++s_nExports;
            s_hAsker = reinterpret_cast<HWND>(w);
        }
        return DefWindowProcW(h, m, w, l);
    }
    CMainStandIn()
    {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = Proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"VelmoraMainStandIn";
        // Fails harmlessly from the second object on, as the class stays registered for the life
        // of the process, and the window is then created from the existing class.
        RegisterClassW(&wc);
        hWnd = CreateWindowW(wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
        logic.SetMainWnd(hWnd);
        // The global pointer is put back in the destructor, before the logic object it pointed to
        // goes away with this one.
        pOld = g_pMainLogic;
        g_pMainLogic = &logic;
        // Counts start at zero for each object, so a loop that makes a new one per case sees only
        // that case's requests.
        s_nExports = 0;
        s_hAsker = nullptr;
    }
    ~CMainStandIn()
    {
        g_pMainLogic = pOld;
        DestroyWindow(hWnd);
    }
    HWND hWnd;
    CMainLogic logic;
    CMainLogic* pOld;
    static int s_nExports;
    static HWND s_hAsker;
};
int CMainStandIn::s_nExports = 0;
HWND CMainStandIn::s_hAsker = nullptr;

BOOL CALLBACK CollectBox(HWND h, LPARAM lp)
{
    auto* out = reinterpret_cast<std::vector<HWND>*>(lp);
    wchar_t cls[64] = {};
    GetClassNameW(h, cls, 64);
    if (wcscmp(cls, L"CMessageBoxDlg") == 0 && IsWindow(h))
        out->push_back(h);
    return TRUE;
}

// The texts of the open note boxes of this thread; closes them.
std::vector<std::wstring> TakeTipTexts()
{
    // The handles are gathered first and the windows destroyed afterwards, so the list of windows
    // does not change during the enumeration.
    std::vector<HWND> boxes;
    EnumThreadWindows(GetCurrentThreadId(), CollectBox, reinterpret_cast<LPARAM>(&boxes));
    std::vector<std::wstring> texts;
    for (HWND h : boxes)
    {
        auto* p = reinterpret_cast<CWindowWnd*>(GetWindowLongPtrW(h, GWLP_USERDATA));
        CMessageBoxDlg* box = dynamic_cast<CMessageBoxDlg*>(p);
        // The text is copied before the window is destroyed, as the control goes with it. A box
        // without a note is closed but gives no text.
        if (box && box->GetPaintManagerPtr()->FindControl(L"note"))
            texts.push_back(static_cast<LPCWSTR>(box->GetPaintManagerPtr()->FindControl(L"note")->GetText()));
        DestroyWindow(h);
    }
    PumpFor(20);
    return texts;
}

}  // namespace

// Open builds a dialog over fakes and starts the run; Tick then stands for the step timer, so a
// test moves the page one step at a time and looks at it in between. The logic is one object
// shared by all tests, which is why TearDown gives it the default system back.
class SelfCheckPageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CPaintManagerUI::SetInstance(GetModuleHandleW(nullptr));
        CPaintManagerUI::SetResourceDll(GetResourceModule());
        g_bBandwidthAsked = false;
    }
    void TearDown() override
    {
        // Some tests destroy their dialog and keep the old handle, so IsWindow is asked before it
        // is destroyed again.
        if (m_hDlg && IsWindow(m_hDlg))
            DestroyWindow(m_hDlg);
        PumpFor(20);
        TakeTipTexts();
        CSelfCheckLogic::Instance().SetSystem(DefaultSelfCheckSystem());
    }

    // Opens a dialog whose checks answer from fakes, shown on the result page.
    void Open(bool bLoggedIn, int nPlatform, const char* pszLang = "english")
    {
        TSelfCheckSystem s = FakeSystem(m_reg);
        // The platform before and after login is the same number, so a case can set the login
        // state and the platform independently.
        s.preLoginPlatform = s.loginPlatform = [nPlatform] { return nPlatform; };
        s.isLoggedIn = [bLoggedIn] { return bLoggedIn; };
        s.detectBandwidth = [] {
            g_bBandwidthAsked = true;
            return true;
        };
        // Widens the text character by character, which is right for the plain ASCII language
        // names used here.
        std::wstring lang(pszLang, pszLang + strlen(pszLang));
        s.langType = [lang] { return CUIString(lang.c_str()); };
        s.adapterCount = [] { return 1; };
        s.adapterInfo = [](int, IP_ADAPTER_INFO** pp) {
            IP_ADAPTER_INFO* p = new IP_ADAPTER_INFO[1];
            memset(p, 0, sizeof(*p));
            strcpy(p->Description, "Test NIC");
            strcpy(p->IpAddressList.IpAddress.String, "127.0.0.1");
            *pp = p;
            return TRUE;
        };
        // The fakes go in before the dialog exists, so whatever it asks while being created is
        // already answered by them.
        CSelfCheckLogic::Instance().SetSystem(s);
        m_pDlg = new CNetTestDlg();
        m_pDlg->SetCheckMode(bLoggedIn);
        m_hDlg = m_pDlg->Create(nullptr, L"self check test", 0x80CC0000, WS_EX_WINDOWEDGE);
        ASSERT_NE(nullptr, m_hDlg);
        ShowWindow(m_hDlg, SW_SHOWNOACTIVATE);
        m_pPage = m_pDlg->GetResultPage();
        ASSERT_NE(nullptr, m_pPage);
        ASSERT_NE(nullptr, m_pPage->GetList()) << "layout 1461 has no list";
        ASSERT_NE(nullptr, m_pPage->GetProgress());
        // The click leaves the start page and begins the run; afterwards the step is 1 and the
        // list is still empty.
        Pm()->SendNotify(Pm()->FindControl(L"IDC_BTN_CHECK"), L"click");
    }
    CPaintManagerUI* Pm() { return m_pDlg->GetPaintManagerPtr(); }
    // Sends the notification the list gets from its step timer, without waiting for the timer.
    void Tick() { Pm()->SendNotify(Pm()->FindControl(L"resultlist"), L"timer", SELFCHECK_STEP_TIMER); }
    void Ticks(int n)
    {
        for (int i = 0; i < n; ++i)
            Tick();
    }
    // Headings of the items in list order.
    std::vector<std::wstring> Items()
    {
        std::vector<std::wstring> out;
        static const wchar_t* const s_keys[] = {L"STRING_PC_CPU_MEMORY",  L"STRING_PC_NIC_INFO",
                                                L"STRING_SOFT_CONFLICT_DETECT", L"STRING_FIREWALL_PROXY",
                                                L"STRING_LOCAL_PORT",     L"STRING_NET_PING_CHECK",
                                                L"STRING_NET_SPEED_CHECK"};
        CListUI* list = m_pPage->GetList();
        for (int i = 0; i < list->GetCount(); ++i)
        {
            // The list holds only check items on this page, so the static cast is enough. A title
            // begins with its heading and goes on with details, hence the comparison of the prefix
            // alone; a title with no known heading shows up as "?".
            auto* item = static_cast<CheckContainerUI*>(list->GetItemAt(i));
            std::wstring title = static_cast<LPCWSTR>(item->GetTitle());
            std::wstring name = L"?";
            for (const wchar_t* k : s_keys)
                if (title.compare(0, Text(k).size(), Text(k)) == 0)
                    name = k;
            out.push_back(name);
        }
        return out;
    }
    // Waits up to five seconds for the ping to finish and then pumps 30 ms more, so that the
    // result message has reached the page as well. Without a running ping only the short pump
    // remains.
    void WaitPing() { PumpUntil([&] { return !CSelfCheckLogic::Instance().IsPingRunning(); }, 5000); PumpFor(30); }

    CScratchRegistry m_reg;
    CNetTestDlg* m_pDlg = nullptr;
    HWND m_hDlg = nullptr;
    CSelfCheckDlg* m_pPage = nullptr;
};

namespace {

// The items every mode starts with, in list order; the modes differ in what follows them.
const std::vector<std::wstring> kThree = {L"STRING_PC_CPU_MEMORY", L"STRING_PC_NIC_INFO",
                                          L"STRING_SOFT_CONFLICT_DETECT"};

}  // namespace

// The login state and the platform together decide which items a run has. A login adds the ping;
// platform 1 leaves out the firewall and port items, and also the speed item after a login.
TEST_F(SelfCheckPageTest, EachModeRunsItsItemsToItsEnd)
{
    struct Case
    {
        bool bLoggedIn;
        int nPlatform;
        int nMax;
        std::vector<std::wstring> items;
        int nLabel;  // the final label's count
    };
    std::vector<std::wstring> fourV4 = kThree, five = kThree, seven;
    fourV4.push_back(L"STRING_NET_PING_CHECK");
    five.push_back(L"STRING_FIREWALL_PROXY");
    five.push_back(L"STRING_LOCAL_PORT");
    seven = five;
    seven.push_back(L"STRING_NET_PING_CHECK");
    seven.push_back(L"STRING_NET_SPEED_CHECK");
    // The progress maximum is ten for each item: the run with seven items ends at 70, the one with
    // three at 30.
    const Case cases[] = {
        {false, 1, 30, kThree, 3},
        {true, 1, 40, fourV4, 4},
        {false, 2, 50, five, 5},
        {true, 3, 70, seven, 7},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "logged in " << c.bLoggedIn << " platform " << c.nPlatform);
        Open(c.bLoggedIn, c.nPlatform);
        EXPECT_EQ(c.nMax, m_pPage->GetProgress()->GetMaxValue());
        EXPECT_EQ(1, m_pPage->GetStep());
        // Eight ticks are more than any mode needs, so the surplus ones also show that a finished
        // run adds nothing.
        for (int i = 0; i < 8; ++i)
        {
            Tick();
            WaitPing();
        }
        if (c.bLoggedIn)
        {
            ASSERT_TRUE(g_bBandwidthAsked) << "the ping item asks for the bandwidth";
            EXPECT_TRUE(m_pPage->IsSpeedAwaited());
            // The speed item comes from this call and from no tick. With platform 1 the call is
            // made too, and the list must stay at four items.
            CSelfCheckLogic::Instance().OnSpeedResult(0, 900, 0, 2000, 0);
        }
        EXPECT_EQ(c.items, Items());
        EXPECT_EQ(c.nMax, m_pPage->GetProgress()->GetValue());
        EXPECT_EQ(Format(L"STRING_NET_TEST_TOTAL", c.nLabel), static_cast<LPCWSTR>(m_pPage->GetStepLabel()->GetText()));
        EXPECT_TRUE(m_pPage->GetStepLabel()->IsVisible());
        // Every item shows its record's state and verdict.
        CSelfCheckLogic& logic = CSelfCheckLogic::Instance();
        const TCheckResult recs[] = {logic.GetCpuResult(),     logic.GetNicResult(),  logic.GetSoftwareResult(),
                                     logic.GetFirewallResult(), logic.GetPortResult(), logic.GetPingResult(),
                                     logic.GetSpeedResult()};
        // Maps the place in the list to the index in recs. With platform 1 the fourth item is the
        // ping, so place 3 leads to record 5; on the others place 3 is the firewall. The places
        // behind it are read only by the longer lists.
        const int order[] = {0, 1, 2, c.nPlatform == 1 ? 5 : 3, 4, 5, 6};
        CListUI* list = m_pPage->GetList();
        for (int i = 0; i < list->GetCount(); ++i)
        {
            auto* item = static_cast<CheckContainerUI*>(list->GetItemAt(i));
            const TCheckResult& rec = recs[order[i]];
            // State 2 marks a problem, and the item has to show it as one.
            EXPECT_EQ(rec.nState == 2, item->IsProblem()) << i;
            EXPECT_STREQ(rec.szResult, static_cast<LPCWSTR>(item->GetResult())) << i;
            EXPECT_STREQ(rec.szTitle, static_cast<LPCWSTR>(item->GetTitle())) << i;
        }
        DestroyWindow(m_hDlg);
        // The handle is cleared so that TearDown does not take it for an open dialog.
        m_hDlg = nullptr;
        PumpFor(20);
    }
}

// The page accepts a late result only in the step that waits for it and while the dialog is shown;
// at other times the list must stay as it is.
TEST_F(SelfCheckPageTest, LateResultsAreTakenOnlyWhereTheRunWaitsForThem)
{
    // Platform 1: a ping result before the ping step is ignored.
    Open(true, 1);
    Ticks(3);
    // SendMessageW returns after the page has handled the message, so the list can be compared at
    // once.
    SendMessageW(m_hDlg, WM_SELFCHECK_PING_RESULT, 0, 0);
    EXPECT_EQ(kThree, Items());
    Tick();  // starts the ping; the step stays 5 until it answers
    WaitPing();
    EXPECT_EQ(5, m_pPage->GetStep());
    EXPECT_EQ(4u, Items().size());
    EXPECT_EQ(40, m_pPage->GetProgress()->GetValue());
    // With four items the bandwidth result is never shown.
    CSelfCheckLogic::Instance().OnSpeedResult(0, 900, 0, 2000, 0);
    EXPECT_EQ(4u, Items().size());
    DestroyWindow(m_hDlg);
    PumpFor(20);

    // Another platform: a bandwidth result nobody waits for is ignored, and
    // one for a hidden dialog too.
    Open(true, 2);
    // Six ticks bring the list to the ping item; the seventh place stays open for the bandwidth.
    Ticks(6);
    WaitPing();
    ASSERT_EQ(6u, Items().size());
    ShowWindow(m_hDlg, SW_HIDE);
    // Dropped because the dialog is hidden, yet the page goes on waiting: the same call after the
    // dialog is shown again adds the seventh item.
    CSelfCheckLogic::Instance().OnSpeedResult(0, 900, 0, 2000, 0);
    EXPECT_EQ(6u, Items().size());
    ShowWindow(m_hDlg, SW_SHOWNOACTIVATE);
    CSelfCheckLogic::Instance().OnSpeedResult(0, 900, 0, 2000, 0);
    EXPECT_EQ(7u, Items().size());
    EXPECT_FALSE(m_pPage->IsSpeedAwaited());
    // The wait ended with the first accepted result, so a second one adds no eighth item.
    CSelfCheckLogic::Instance().OnSpeedResult(0, 100, 0, 100, 0);
    EXPECT_EQ(7u, Items().size());
    EXPECT_EQ(70, m_pPage->GetProgress()->GetValue());
}

// A restart in the middle of a run must clear the list, the progress, the step and the label
// together. The seven ticks that follow then end at five items and 50, as in a fresh run, with
// nothing left of the first three.
TEST_F(SelfCheckPageTest, RestartDuringARunBeginsAgain)
{
    Open(false, 2);
    Ticks(3);
    ASSERT_EQ(3u, Items().size());
    Pm()->SendNotify(Pm()->FindControl(L"IDC_BTN_RTEST"), L"click");
    EXPECT_EQ(0u, Items().size());
    EXPECT_EQ(1, m_pPage->GetStep());
    EXPECT_EQ(0, m_pPage->GetProgress()->GetValue());
    EXPECT_FALSE(m_pPage->GetStepLabel()->IsVisible());
    Ticks(7);
    EXPECT_EQ(5u, Items().size());
    EXPECT_EQ(50, m_pPage->GetProgress()->GetValue());
}

TEST_F(SelfCheckPageTest, TheStepTimerDrivesARunByItself)
{
    Open(false, 1);
    // No Tick here: the page's own timer has to bring the three items and step 4 within eight
    // seconds.
    ASSERT_TRUE(PumpUntil([&] { return Items().size() == 3 && m_pPage->GetStep() == 4; }, 8000));
    // Further timer periods pass to show that the timer adds nothing after the end.
    PumpFor(700);
    EXPECT_EQ(3u, Items().size());
    EXPECT_EQ(30, m_pPage->GetProgress()->GetValue());
}

TEST_F(SelfCheckPageTest, LinesAreCountedWithOverflowAndLanguageSetsTheirHeight)
{
    Open(false, 2);
    HDC hDC = Pm()->GetPaintDC();
    HGDIOBJ old = SelectObject(hDC, Pm()->GetFont(0));
    std::wstring wide;
    RECT rc = {};
    // Widens the text until it measures at least 600 in the page's font, as a fixed count of
    // letters would depend on the fonts installed. The check for less than 840 below keeps it in
    // the range for which two extra lines are expected.
    do
    {
        wide += L"W";
        rc = {0, 0, 9999, 20};
        DrawTextW(hDC, wide.c_str(), static_cast<int>(wide.size()) , &rc, 0x2C11);
    } while (rc.right < 600);
    // The former font goes back into the context before the page measures with its own.
    SelectObject(hDC, old);
    ASSERT_LT(rc.right, 840);
    // One line plus one for each of the two breaks gives 3, and the wide segment adds 2 for its
    // overflow, which makes 5.
    EXPECT_EQ(5, m_pPage->CountTextLines((L"first\r\n" + wide + L"\r\nlast").c_str()));
    // The tags around the first segment must not count towards its width, so the result is the
    // same as without them.
    EXPECT_EQ(5, m_pPage->CountTextLines((L"<f 1><b><c #323232>first</c></b></f>\r\n" + wide + L"\r\nlast").c_str()));
    // The last segment adds its overflow but no line of its own.
    EXPECT_EQ(4, m_pPage->CountTextLines((L"first\r\n" + wide).c_str()));
    // The break at the end opens a line of its own: one plus two breaks gives 3.
    EXPECT_EQ(3, m_pPage->CountTextLines(L"a\r\nb\r\n"));
    EXPECT_EQ(1, m_pPage->CountTextLines(L""));
    EXPECT_EQ(18, m_pPage->GetLineHeight());
    DestroyWindow(m_hDlg);
    PumpFor(20);
    Open(false, 2, "chinese");
    EXPECT_EQ(20, m_pPage->GetLineHeight());
}

// Runs a list to its end, lets the page ask the main window for a path and then answers with one.
// The file must hold the entries in list order, as UTF-16 with a byte order mark and without tags.
// One case has five items, the other four with the ping in place of firewall and ports.
TEST_F(SelfCheckPageTest, ExportWritesEveryItemWithoutMarkup)
{
    CTempFolder tmp(L"export");
    struct Case
    {
        bool bLoggedIn;
        int nPlatform;
        int nItems;
    };
    const Case cases[] = {{false, 2, 5}, {true, 1, 4}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "platform " << c.nPlatform);
        CMainStandIn main;
        Open(c.bLoggedIn, c.nPlatform);
        for (int i = 0; i < 7; ++i)
        {
            Tick();
            WaitPing();
        }
        ASSERT_EQ(static_cast<size_t>(c.nItems), Items().size());
        Pm()->SendNotify(Pm()->FindControl(L"IDC_BTN_EXPORT"), L"click");
        PumpFor(30);
        EXPECT_EQ(1, CMainStandIn::s_nExports);
        EXPECT_EQ(m_hDlg, CMainStandIn::s_hAsker);

        const std::wstring path = tmp.Path() + L"BasicTestResult.txt";
        // The old file is longer than the new text, so a writer that did not cut it would leave a
        // tail of x behind.
        WriteFileBytes(path, std::string(20000, 'x'));  // an older, longer file
        // The path travels as a pointer in a posted message and is read after this statement ends,
        // so it is made by NewSelfCheckExportPath instead of pointing to a local string.
        PostMessageW(m_hDlg, WM_EXPORT_SELFCHECK_PATH, reinterpret_cast<WPARAM>(NewSelfCheckExportPath(path.c_str())), 0);
        PumpFor(50);
        EXPECT_TRUE(TakeTipTexts().empty()) << "no message on success";

        CSelfCheckLogic& logic = CSelfCheckLogic::Instance();
        std::vector<TCheckResult> recs = {logic.GetCpuResult(), logic.GetNicResult(), logic.GetSoftwareResult()};
        if (c.nPlatform == 1)
            recs.push_back(logic.GetPingResult());
        else
        {
            recs.push_back(logic.GetFirewallResult());
            recs.push_back(logic.GetPortResult());
        }
        std::wstring expected;
        for (const TCheckResult& r : recs)
        {
            // An entry is the title, a break, the result and a break, followed by three more
            // breaks, so two blank-line runs never depend on the texts themselves. The tags are
            // taken out of the texts before they are compared.
            std::wstring entry = std::wstring(r.szTitle) + L"\r\n" + r.szResult + L"\r\n";
            for (const wchar_t* tag : {L"<f 1>", L"<b>", L"<c #323232>", L"<c #e3170d>", L"</c>", L"</b>", L"</f>",
                                       L"<n>"})
                for (size_t at; (at = entry.find(tag)) != std::wstring::npos;)
                    entry.erase(at, wcslen(tag));
            expected += entry + L"\r\n\r\n\r\n";
        }
        std::string bytes = ReadFileBytes(path);
        // Asserted first, because the two bytes of the mark are read next and their count is
        // subtracted from the size below.
        ASSERT_GE(bytes.size(), 2u);
        EXPECT_EQ('\xFF', bytes[0]);
        EXPECT_EQ('\xFE', bytes[1]);
        // The two bytes of the mark are left out and the rest is counted in characters of two
        // bytes.
        std::wstring written(reinterpret_cast<const wchar_t*>(bytes.data() + 2), (bytes.size() - 2) / 2);
        EXPECT_EQ(expected, written);
        EXPECT_EQ(std::wstring::npos, written.find(L"<f 1>"));
        EXPECT_EQ(std::wstring::npos, written.find(L"<c #"));
        DestroyWindow(m_hDlg);
        m_hDlg = nullptr;
        PumpFor(20);
    }
}

// Walks through the ways an export can end without a file: an empty list, a cancelled choice, a
// path that cannot be opened and a pointer the page does not know. The first three each give
// exactly one message, the last gives none.
TEST_F(SelfCheckPageTest, ExportTellsWhatHappenedWhenItWritesNothing)
{
    CMainStandIn main;
    Open(false, 2);
    // Clears boxes left open before, so that each comparison below sees only its own message.
    TakeTipTexts();
    // An empty list asks for no file.
    Pm()->SendNotify(Pm()->FindControl(L"IDC_BTN_EXPORT"), L"click");
    PumpFor(30);
    EXPECT_EQ(0, CMainStandIn::s_nExports);
    EXPECT_EQ(std::vector<std::wstring>{Text(L"STRING_NO_DATA_EXPORT")}, TakeTipTexts());

    // Two items make the list worth exporting, so the next message is about the cancelling and not
    // about missing data.
    Ticks(2);
    PostMessageW(m_hDlg, WM_EXPORT_SELFCHECK_CANCEL, 0, 0);
    PumpFor(30);
    EXPECT_EQ(std::vector<std::wstring>{Text(L"STRING_HAVE_CANCELLED_EXPORT")}, TakeTipTexts());

    // A file that cannot be opened is reported, not taken for the result.
    PostMessageW(m_hDlg, WM_EXPORT_SELFCHECK_PATH,
                 reinterpret_cast<WPARAM>(NewSelfCheckExportPath(L"C:\\velmora-no-such-folder\\deeper\\BasicTestResult.txt")), 0);
    PumpFor(30);
    EXPECT_EQ(std::vector<std::wstring>{Text(L"STRING_EXPORT_FAILED")}, TakeTipTexts());

    // A path another process made up is neither read nor freed: nothing is written, nothing said.
    CTempFolder tmp(L"forged");
    const std::wstring forged = tmp.Path() + L"forged.txt";
    std::vector<wchar_t> buf(MAX_PATH, 0);
    // Copies one character less than the buffer holds, so the zero at its end stays as terminator.
    wcsncpy(buf.data(), forged.c_str(), MAX_PATH - 1);
    PostMessageW(m_hDlg, WM_EXPORT_SELFCHECK_PATH, reinterpret_cast<WPARAM>(buf.data()), 0);
    PumpFor(30);
    EXPECT_TRUE(TakeTipTexts().empty());
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(forged.c_str()));
    // The buffer belongs to the vector and must still hold its text; a page that freed or changed
    // it would break this.
    EXPECT_EQ(forged, buf.data());
}
