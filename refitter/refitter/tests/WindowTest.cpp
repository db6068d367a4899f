// The update installer's window under Xvfb: its pages by the messages the
// work posts, in each language, the closing rules and the animated picture.
#include <gtest/gtest.h>

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <cwchar>

#include "ControlUI.h"
#include "PaintManagerUI.h"
#include "PumpUntil.h"
#include "RefitterDlg.h"
#include "RefitterText.h"
#include "SkinShadow.h"
#include "UpdateChainFixture.h"

using namespace LumoraCore;

namespace {

// Opens the real update dialog with its worker stopped, posts the messages a worker would post,
// and reads texts, visibility and flags back from the controls. The environment prepares COM, GDI+
// and the skin library before the first window opens. Window tests share a fixture whose Open and
// TearDown bracket one dialog, and they pump this thread's message queue, since the pages change
// as messages are handled. One test instead drives a picture built in memory, and the last runs
// the finished program as a process of its own.
class CUiEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        CoInitialize(nullptr);
        Gdiplus::GdiplusStartupInput input;
        Gdiplus::GdiplusStartup(&m_gdiplus, &input, nullptr);
        CPaintManagerUI::SetInstance(GetModuleHandleW(nullptr));
        CPaintManagerUI::SetResourceDll(GetModuleHandleW(nullptr));
        CSkinShadow::Initialize(GetModuleHandleW(nullptr));
    }

private:
    ULONG_PTR m_gdiplus = 0;
};
// Registered while statics are initialised, so the environment is known before the tests run. The
// test framework owns the object and deletes it.
const ::testing::Environment* const g_ui = ::testing::AddGlobalTestEnvironment(new CUiEnvironment);

using SetupTest::PumpUntil;

class RefitterWindowTest : public ::testing::Test
{
protected:
    void Open(int nLang)
    {
        g_nRefitterLang = nLang;
        TUpdateWork work;
        work.bPauses = true;
        // The dialog writes its restart wish through the pointer to m_bRestart, so the fixture can
        // still read the result after the window is gone.
        m_pDlg = new CRefitterDlg(L"C:\\no-such-installation", L"C:\\no-such-download", L"5.10.2", work, &m_bRestart);
        m_hWnd = m_pDlg->Create(nullptr, RefitterText(RT_TITLE), WS_CAPTION | WS_THICKFRAME, WS_EX_WINDOWEDGE,
                                CW_USEDEFAULT, CW_USEDEFAULT, 0, 0, nullptr);
        ASSERT_TRUE(m_hWnd);
        // The pages come from the test's messages alone: the work posts nothing.
        m_pDlg->Operator().Stop();
        m_pDlg->ShowWindow(SW_SHOWNORMAL);
        // The condition is never true, so this pumps for the full 200 ms and lets the new window
        // settle.
        PumpUntil([] { return false; }, 200);
    }
    // May run twice for one window: the failure test calls it by hand after each pass and the
    // framework calls it again at the end. The second call finds IsWindow false and destroys
    // nothing.
    void TearDown() override
    {
        if (IsWindow(m_hWnd))
            DestroyWindow(m_hWnd);
        PumpUntil([] { return false; }, 100);
        g_nRefitterLang = 0;
    }
    // TextOf and Visible use the result without a null check, so a name must belong to a control
    // of the loaded window.
    CControlUI* Find(const wchar_t* pszName) { return m_pDlg->PaintManager().FindControl(pszName); }
    std::wstring TextOf(const wchar_t* pszName) { return Find(pszName)->GetText().GetData(); }
    bool Visible(const wchar_t* pszName) { return Find(pszName)->IsVisible(); }

    CRefitterDlg* m_pDlg = nullptr;
    HWND m_hWnd = nullptr;
    bool m_bRestart = false;
};

TEST_F(RefitterWindowTest, EachFailureShowsItsTextAndOnlyProcessesMayBeRetried)
{
    struct TText
    {
        int nType;
        // Indexed by language: 0 Chinese, 1 English, 2 Japanese, the same order as kClose.
        const wchar_t* apsz[3];
    } texts[] = {
        {1,
         {L"下述进程关闭失败，请手动结束下述进程后，点击重试\n",
          L"Failed to close the following processes. Please close these processes and then retry\n",
          L"次のプロセスが閉じることができません、手動で終了してからもう一度実行してください\n"}},
        {2,
         {L"升级包解压失败，无法进行更新操作！", L"Failed to unzip update package, couldn't update.",
          L"アップグレードパッケージ解凍失敗、更新できませんでした"}},
        {3,
         {L"没有更新文件，无法进行更新操作！", L"You couldn't update without update files.",
          L"アップグレードパッケージ解凍失敗更新操作できない！"}},
        {4,
         {L"更新过程中出现问题，请到门户网站上下载最新的\nVelmora安装程序，手动安装！",
          L"There are problems during the update. Please download the latest setup from portal website and then "
          L"install by hand!",
          L"更新プロセスに問題があります、手動でVelmoraの最新インストーラーをダウンロードしてください！"}},
    };
    const wchar_t* const kClose[3] = {L"关  闭", L"Close", L"閉じる"};
    for (int nLang = 0; nLang < 3; ++nLang)
        for (const TText& t : texts)
        {
            SCOPED_TRACE(testing::Message() << "language " << nLang << ", type " << t.nType);
            Open(nLang);
            EXPECT_FALSE(Find(L"BtnComplete")->IsEnabled());
            EXPECT_FALSE(Visible(L"BtnClose"));
            // Posted, as the worker does, so the page changes once the queue is pumped; the checks
            // therefore wait for the text first.
            PostMessageW(m_hWnd, WM_UPDATE_FAILED, static_cast<WPARAM>(t.nType), 0);
            ASSERT_TRUE(PumpUntil([&] { return TextOf(L"LbInstallingNote") == t.apsz[nLang]; }))
                << TextOf(L"LbInstallingNote");
            EXPECT_EQ(t.nType == 1, Visible(L"BtnRetry"));
            EXPECT_TRUE(Visible(L"BtnClose"));
            EXPECT_TRUE(Find(L"BtnComplete")->IsEnabled());
            EXPECT_EQ(kClose[nLang], TextOf(L"BtnComplete"));
            EXPECT_EQ(nullptr, m_pDlg->Gif());
            // Closes this pass's window before the next Open overwrites m_hWnd; three languages by
            // four types make twelve windows.
            TearDown();
        }
}

TEST_F(RefitterWindowTest, AltF4DoesNothingAndTheFinishedPageClosesWithARestart)
{
    Open(1);
    EXPECT_EQ(L"Check update", TextOf(L"CheckUpdate"));
    EXPECT_EQ(L"Cancel", TextOf(L"BtnComplete"));
    ASSERT_NE(nullptr, m_pDlg->Gif());
    // Alt+F4 reaches a window as this system command. The pumping after it gives a close that was
    // merely queued time to show.
    SendMessageW(m_hWnd, WM_SYSCOMMAND, SC_CLOSE, 0);
    PumpUntil([] { return false; }, 200);
    ASSERT_TRUE(IsWindow(m_hWnd));
    PostMessageW(m_hWnd, WM_UPDATE_PROGRESS, 40, 0);
    PostMessageW(m_hWnd, WM_UPDATE_DONE, 0, 0);
    ASSERT_TRUE(PumpUntil([&] { return m_pDlg->State() == 1; }));
    EXPECT_EQ(L"Finish", TextOf(L"BtnComplete"));
    EXPECT_TRUE(Find(L"BtnComplete")->IsEnabled());
    EXPECT_EQ(L"Completed to update. Your software is the latest version!", TextOf(L"LbInstallFinNote"));
    EXPECT_TRUE(Visible(L"InstallFin"));
    EXPECT_FALSE(Visible(L"Installing"));
    EXPECT_TRUE(m_bRestart);
    // Raises the click directly, without mouse input. The window may go away later through the
    // queue, hence the wait.
    m_pDlg->PaintManager().SendNotify(Find(L"BtnComplete"), L"click");
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(m_hWnd); }));
    EXPECT_TRUE(m_bRestart);
}

TEST_F(RefitterWindowTest, TheRebootPageOffersTheRebootAndNoRestart)
{
    Open(0);
    // A wParam of 1 says a reboot is needed: two buttons take the place of BtnComplete and the
    // restart flag stays false.
    PostMessageW(m_hWnd, WM_UPDATE_DONE, 1, 0);
    ASSERT_TRUE(PumpUntil([&] { return m_pDlg->State() == 1; }));
    EXPECT_EQ(L"需要计算机重启后才能完成软件的更新，是否立即重启？", TextOf(L"LbInstallFinNote"));
    EXPECT_TRUE(Visible(L"BtnRestartSys"));
    EXPECT_TRUE(Visible(L"BtnDonotRestart"));
    EXPECT_FALSE(Visible(L"BtnComplete"));
    EXPECT_EQ(L"暂不重启", TextOf(L"BtnDonotRestart"));
    EXPECT_FALSE(m_bRestart);
    m_pDlg->PaintManager().SendNotify(Find(L"BtnDonotRestart"), L"click");
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(m_hWnd); }));
    EXPECT_FALSE(m_bRestart);
}

// A 2 x 2 GIF whose frames carry the given delays (hundredths of a second).
std::string GifWithDelays(const std::vector<uint16_t>& delays)
{
    std::string g = "GIF89a";
    // The length is given because the bytes contain zeros, at which a plain literal would end.
    g += std::string("\x02\x00\x02\x00\x80\x00\x00", 7);
    g += std::string("\xff\x00\x00\x00\x00\xff", 6);  // two colours
    for (uint16_t d : delays)
    {
        g += std::string("\x21\xf9\x04\x00", 4);
        // Low byte first: a delay of 300 is 0x012C and is written as 0x2C, 0x01.
        g += static_cast<char>(d & 0xff);
        g += static_cast<char>(d >> 8);
        g += std::string("\x00\x00", 2);
        g += std::string("\x2c\x00\x00\x00\x00\x02\x00\x02\x00\x00", 10);
        // Minimum code size 2; a clear code before each of the four pixels, 3-bit codes.
        const int codes[] = {4, 1, 4, 0, 4, 0, 4, 1, 5};
        uint32_t acc = 0;
        int bits = 0;
        std::string data;
        // Packs the codes from the lowest bit up. The first three, 4, 1 and 4, give 4 + 8 + 256 =
        // 0x10C in 9 bits: 0x0C is written and one bit stays in acc. Nine codes make 27 bits, so
        // three whole bytes and a fourth for the last 3 bits.
        for (int c : codes)
        {
            acc |= static_cast<uint32_t>(c) << bits;
            bits += 3;
            while (bits >= 8)
            {
                data += static_cast<char>(acc & 0xff);
                acc >>= 8;
                bits -= 8;
            }
        }
        if (bits)
            data += static_cast<char>(acc & 0xff);
        g += '\x02';
        g += static_cast<char>(data.size());
        g += data;
        g += '\x00';
    }
    g += '\x3b';
    return g;
}

TEST_F(RefitterWindowTest, EveryFrameShowsForItsDelayButAtLeastATenthOfASecond)
{
    Open(1);
    // Hundredths become milliseconds with a floor of 100: 5 gives 50 and so 100, 25 gives 250, 10
    // gives 100. After frame 2 the picture wraps to frame 0. No messages are pumped after Start,
    // so the frames advance by the direct OnTimer calls alone.
    const std::string gif = GifWithDelays({5, 25, 10});
    CRefitterGif pic(m_hWnd, Find(L"InstallGifCtrl"), RGB(24, 141, 51));
    ASSERT_TRUE(pic.LoadBytes(gif.data(), static_cast<DWORD>(gif.size())));
    ASSERT_EQ(3u, pic.FrameCount());
    pic.Start();
    EXPECT_EQ(100u, pic.TimerDelay());
    const UINT expected[] = {250, 100, 100, 250};  // frames 1, 2, 0, 1
    for (UINT ms : expected)
    {
        pic.OnTimer();
        EXPECT_EQ(ms, pic.TimerDelay()) << "frame " << pic.CurrentFrame();
    }
    pic.Stop();
}

TEST(RefitterProgramTest, AFailedUnpackEndsWithoutAWindow)
{
    UpdateTest::CLogMark log;
    const UpdateTest::TRun run = UpdateTest::RunToEnd(std::wstring(VELMORA_BIN_DIR) + L"\\refitter.exe",
                                                      L"-i \"C:\\Velmora\" -p \"C:\\dl\" -c \"1.0\" -l \"1.1\" -u \"0\"");
    // The exit code is 0 although the update failed, so the log text and the absence of a window
    // are what show the failure.
    EXPECT_EQ(0u, run.dwExit);
    EXPECT_FALSE(run.bAnyWindow);
    const std::wstring text = log.Since();
    EXPECT_NE(std::wstring::npos, text.find(L"升级包解压结果：0")) << text;
    EXPECT_NE(std::wstring::npos, text.find(L"传入参数有误，不能启动refitter.exe，升级失败")) << text;
}

}  // namespace
