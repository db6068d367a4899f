// The language window and the wizard under Xvfb, driven by posted input.
#include "ComboUI.h"
#include "ControlUI.h"
#include "InstallerDlg.h"
#include "LangSelDlg.h"
#include "OptionUI.h"
#include "SetupTestSupport.h"

using namespace SetupTest;
using namespace LumoraCore;

namespace {

// Dispatches this thread's messages and tests the condition every 10 ms or so. The windows live on
// this thread, so a plain Sleep would leave them standing still. The condition is tested at least
// once, even with a limit of 0, and before the time limit, so a success in the last round still
// counts.
template <typename Cond>
bool Pump(DWORD dwMs, Cond cond)
{
    const DWORD t0 = GetTickCount();
    for (;;)
    {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        if (cond())
            return true;
        // The unsigned difference survives the wrap of the tick count: from 0xFFFFFFF0 to 0x10 it
        // gives 32.
        if (GetTickCount() - t0 > dwMs)
            return false;
        Sleep(10);
    }
}

void PumpFor(DWORD dwMs)
{
    Pump(dwMs, [] { return false; });
}

class WizardTest : public CSetupWorld
{
protected:
    void TearDown() override
    {
        // The order matters: the window is destroyed, its remaining messages are dispatched while
        // the object still exists, and only then is the object deleted. The base class comes last
        // because it resets the logic the wizard works with.
        if (m_pWizard && IsWindow(m_pWizard->GetHWND()))
            DestroyWindow(m_pWizard->GetHWND());
        PumpFor(100);
        delete m_pWizard;
        CSetupWorld::TearDown();
    }
    void Open()
    {
        m_pWizard = new CInstallerDlg();
        ASSERT_NE(m_pWizard->Create(nullptr, L"Velmora Setup", WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_EX_LAYERED, 0, 0, 0, 0),
                  nullptr);
        m_pWizard->CenterWindow();
        ::ShowWindow(m_pWizard->GetHWND(), SW_SHOW);
        PumpFor(200);
    }
    CControlUI* Control(const wchar_t* pszName)
    {
        return m_pWizard->GetPaintManagerPtr()->FindControl(pszName);
    }
    // A missing control yields a marker text, so a comparison fails with a readable value instead
    // of a crash.
    std::wstring Text(const wchar_t* pszName)
    {
        CControlUI* p = Control(pszName);
        return p ? std::wstring(p->GetText()) : L"<none>";
    }
    // Posts a move, a press and a release at the middle of the control, then pumps so that the
    // wizard has handled them on return. A missing control ends only this helper, not the calling
    // test.
    void Click(const wchar_t* pszName)
    {
        CControlUI* p = Control(pszName);
        ASSERT_NE(p, nullptr) << "no control";
        const RECT rc = p->GetPos();
        const LPARAM lp = MAKELPARAM((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
        HWND h = m_pWizard->GetHWND();
        PostMessageW(h, WM_MOUSEMOVE, 0, lp);
        PostMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, lp);
        PostMessageW(h, WM_LBUTTONUP, 0, lp);
        PumpFor(150);
    }
    void TypeFolder(const std::wstring& strFolder)
    {
        CControlUI* p = Control(L"PathEdit");
        p->SetText(strFolder.c_str());
        // Raises the notification itself, because the text is set directly and not typed.
        m_pWizard->GetPaintManagerPtr()->SendNotify(p, L"textchanged");
    }
    CInstallerDlg* m_pWizard = nullptr;
};

// This thread's shown combo list; null when none. FindWindowW searches the
// whole desktop, which the programs of a shared test lane share.
HWND ThreadComboList()
{
    HWND hFound = nullptr;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND h, LPARAM lp) CALLBACK -> BOOL {
            wchar_t sz[64] = {};
            if (!GetClassNameW(h, sz, 64) || wcscmp(sz, L"ComboWnd") != 0 || !IsWindowVisible(h))
                return TRUE;
            *reinterpret_cast<HWND*>(lp) = h;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&hFound));
    return hFound;
}

}  // namespace

// Follows the pages 1, 2, back to 1, 2, 3 and 4, then checks the files, the started program and
// the autostart entry.
TEST_F(WizardTest, WalksItsPagesInstallsAndStartsTheLauncherWhenDone)
{
    Open();
    EXPECT_EQ(m_pWizard->CurrentPage(), 1);
    EXPECT_EQ(Text(L"ProductName"), L"Velmora");
    EXPECT_FALSE(Control(L"BtnPrevious")->IsVisible());
    Click(L"BtnNext");
    ASSERT_EQ(m_pWizard->CurrentPage(), 2);
    EXPECT_EQ(Text(L"PathEdit"), m_install);
    // 500 shifted left by 20 bits is exactly 500.00 M; the 3 GB of the next test appear in G.
    EXPECT_EQ(Text(L"InstallSpace"), L"Required space:70.00M   Available:500.00 M");
    Click(L"BtnPrevious");
    EXPECT_EQ(m_pWizard->CurrentPage(), 1);
    Click(L"BtnNext");
    Click(L"BtnNext");
    ASSERT_EQ(m_pWizard->CurrentPage(), 3);
    EXPECT_FALSE(Control(L"BtnCancelOrFinish")->IsEnabled());
    // The close box cannot interrupt the work.
    Click(L"BtnClose");
    EXPECT_TRUE(m_boxes.empty());
    // The worker runs beside this loop, and its messages arrive only while the loop pumps.
    ASSERT_TRUE(Pump(60000, [this] { return m_pWizard->CurrentPage() == 4; })) << "the work did not complete";
    EXPECT_EQ(ReadBytes(m_install + L"Velmora.exe"), PayloadFiles()[0].second);
    EXPECT_EQ(Text(L"BtnCancelOrFinish"), L"Done (<u>D</u>)");
    EXPECT_TRUE(Control(L"BtnCancelOrFinish")->IsEnabled());
    EXPECT_TRUE(m_boxes.empty()) << "no restart was needed";
    // The box starts selected, so one click clears it and the web site is not among the started
    // programs.
    Click(L"BtnWebsite");
    EXPECT_FALSE(static_cast<COptionUI*>(Control(L"BtnWebsite"))->IsSelected());
    Click(L"BtnCancelOrFinish");
    ASSERT_TRUE(Pump(5000, [this] { return !IsWindow(m_pWizard->GetHWND()); }));
    ASSERT_EQ(m_started.size(), 1u);
    // The closing blank comes from the recorder, which joins file and empty parameters; the
    // registry value further down has none.
    EXPECT_EQ(m_started[0], m_install + L"RunVelmora.exe ");
    HKEY h = OpenKey(L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run");
    ASSERT_NE(h, nullptr);
    wchar_t sz[400] = {};
    // Two bytes are held back from the zeroed buffer, so the text is terminated even if the stored
    // value is not.
    DWORD cb = sizeof sz - 2;
    EXPECT_EQ(RegQueryValueExW(h, L"Velmora", nullptr, nullptr, reinterpret_cast<BYTE*>(sz), &cb), ERROR_SUCCESS);
    EXPECT_EQ(std::wstring(sz), m_install + L"RunVelmora.exe");
    RegCloseKey(h);
}

TEST_F(WizardTest, TheFolderPageChecksTheFolderAndTheSpace)
{
    Open();
    Click(L"BtnNext");
    ASSERT_EQ(m_pWizard->CurrentPage(), 2);
    // Set before the folder is entered, as the space line is refreshed by the text change.
    m_nFreeBytes = 3ull << 30;
    TypeFolder(m_install);
    EXPECT_EQ(Text(L"InstallSpace"), L"Required space: 70.00M   Available: 3.00 G");
    struct TCase
    {
        std::wstring strFolder;
        uint64_t nFree;
        const wchar_t* pszBox;  // null: Next goes on to the installation
    };
    // 3 + 260 + 1 = 264 characters, more than the 260 of MAX_PATH.
    const std::wstring tooLong = L"C:\\" + std::wstring(260, L'a') + L"\\";
    // Each row is refused for one reason. No free space at all counts as a wrong path, while 50 MB
    // against the needed 70 gives the space message. The others have ample space but a percent
    // sign, a folder name ending in a blank, a semicolon for the colon, forward slashes or too
    // great a length.
    const TCase cases[] = {
        {L"C:\\Program Files\\Velmora\\", 0, L"Installation path is incorrect! Please select again!"},
        {L"C:\\Velmora 5\\Velmora\\", 50ull << 20,
         L"The disk space is lacking. Please select a valid path! (Space requirements for software: 70 M)"},
        {L"C:\\Vel %mora\\", 3ull << 30, L"Installation path is incorrect! Please select again!"},
        {L"C:\\Velmora \\x\\", 3ull << 30, L"Installation path is incorrect! Please select again!"},
        {L"C;\\Velmora\\", 3ull << 30, L"Installation path is incorrect! Please select again!"},
        {L"C:/Velmora/", 3ull << 30, L"Installation path is incorrect! Please select again!"},
        {tooLong, 3ull << 30, L"Installation path is incorrect! Please select again!"},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.strFolder.begin(), c.strFolder.end()));
        // Emptied for each row, so the count of 1 below speaks for this row alone.
        m_boxes.clear();
        m_nFreeBytes = c.nFree;
        TypeFolder(c.strFolder);
        if (c.nFree == 0)
            EXPECT_EQ(Text(L"InstallSpace"), L"");
        Click(L"BtnNext");
        // A refused folder keeps the wizard on page 2, where the next row continues.
        EXPECT_EQ(m_pWizard->CurrentPage(), 2);
        ASSERT_EQ(m_boxes.size(), 1u);
        EXPECT_EQ(m_boxes[0].strText, c.pszBox);
        EXPECT_EQ(m_boxes[0].hOwner, m_pWizard->GetHWND());
    }
}

// The product folder is added unless the last folder already begins with its name, in whatever
// case: Tools gains Velmora, while velmora and Velmora2 gain only the closing backslash.
TEST(WizardBrowse, TheBrowsedFolderGetsTheProductFolder)
{
    EXPECT_EQ(CPathSelImpl::BrowseResult(L"D:\\Tools"), L"D:\\Tools\\Velmora\\");
    EXPECT_EQ(CPathSelImpl::BrowseResult(L"D:\\Tools\\"), L"D:\\Tools\\Velmora\\");
    EXPECT_EQ(CPathSelImpl::BrowseResult(L"D:\\apps\\velmora"), L"D:\\apps\\velmora\\");
    EXPECT_EQ(CPathSelImpl::BrowseResult(L"D:\\Velmora2"), L"D:\\Velmora2\\");
    EXPECT_EQ(CPathSelImpl::BrowseResult(L"D:\\" + std::wstring(250, L'x')), L"");
}

TEST_F(WizardTest, AltF4DoesNothingAndTheCloseBoxAsksFirst)
{
    Open();
    PostMessageW(m_pWizard->GetHWND(), WM_SYSCOMMAND, SC_CLOSE, 0);
    // Bit 29 marks the Alt key as held down, which makes this F4 an Alt+F4.
    PostMessageW(m_pWizard->GetHWND(), WM_SYSKEYDOWN, VK_F4, 1 << 29);
    PumpFor(300);
    ASSERT_TRUE(IsWindow(m_pWizard->GetHWND()));
    EXPECT_TRUE(m_boxes.empty());
    Click(L"BtnClose");
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].strText, L"Whether you exit the installation of Velmora?");
    EXPECT_TRUE(IsWindow(m_pWizard->GetHWND()));
    // The first question got the default answer 2 and the window stayed; with 1 the cancel button
    // closes it.
    m_nBoxAnswer = 1;
    Click(L"BtnCancelOrFinish");
    EXPECT_TRUE(Pump(5000, [this] { return !IsWindow(m_pWizard->GetHWND()); }));
    EXPECT_TRUE(m_started.empty());
}

TEST_F(WizardTest, ADeclinedRestartStartsNothing)
{
    Open();
    // Set after Open and before the work begins. The default box answer 2 then declines the
    // restart offered on page 4.
    Logic().m_bNeedReboot = 1;  // as a locked file leaves it
    Click(L"BtnNext");
    Click(L"BtnNext");
    ASSERT_TRUE(Pump(60000, [this] { return m_pWizard->CurrentPage() == 4; }));
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].strText, L"Reboot your computer to complete the software installation. Reboot now?");
    COptionUI* pOpen = static_cast<COptionUI*>(Control(L"BtnExperience"));
    // After the declined restart the option to open the product is cleared and locked, so
    // finishing cannot start it.
    EXPECT_FALSE(pOpen->IsSelected());
    EXPECT_FALSE(pOpen->IsEnabled());
    Click(L"BtnWebsite");  // the web site left out as well
    Click(L"BtnCancelOrFinish");
    ASSERT_TRUE(Pump(5000, [this] { return !IsWindow(m_pWizard->GetHWND()); }));
    EXPECT_TRUE(m_started.empty());
}

TEST_F(WizardTest, TheLanguageWindowSwitchesEveryTextAtOnce)
{
    // Set before Create, so the window is first filled with Chinese texts; the fixture had chosen
    // English.
    g_emLangID = emLangIDCHN;
    CLangSelDlg lang;
    ASSERT_NE(lang.Create(nullptr, L"Velmora Setup", WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 0, 0, 0), nullptr);
    ::ShowWindow(lang.GetHWND(), SW_SHOW);
    PumpFor(200);
    CPaintManagerUI* pm = lang.GetPaintManagerPtr();
    EXPECT_EQ(std::wstring(pm->FindControl(L"BtnNext")->GetText()), L"下一步(<u>N</u>)");
    EXPECT_EQ(std::wstring(pm->FindControl(L"TitleText")->GetText()), L"Velmora 安装向导");
    // The box opens its list; the third item is English.
    const RECT rc = pm->FindControl(L"LangType")->GetPos();
    const LPARAM lp = MAKELPARAM((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
    PostMessageW(lang.GetHWND(), WM_LBUTTONDOWN, MK_LBUTTON, lp);
    PostMessageW(lang.GetHWND(), WM_LBUTTONUP, 0, lp);
    HWND hList = nullptr;
    // The list is a window of its own that appears only after the click is handled, so it is
    // awaited and then gets its own mouse messages.
    Pump(5000, [&] { return (hList = ThreadComboList()) != nullptr; });
    ASSERT_NE(hList, nullptr);
    RECT rcList;
    GetClientRect(hList, &rcList);
    // 8 pixels above the lower edge lies in the last item, whatever the height of the list.
    const LPARAM lpItem = MAKELPARAM(rcList.right / 2, rcList.bottom - 8);
    PostMessageW(hList, WM_MOUSEMOVE, 0, lpItem);
    PostMessageW(hList, WM_LBUTTONDOWN, MK_LBUTTON, lpItem);
    PostMessageW(hList, WM_LBUTTONUP, 0, lpItem);
    // The texts are read from the same controls once the language has changed, without opening the
    // window again.
    ASSERT_TRUE(Pump(5000, [] { return g_emLangID == emLangIDENG; }));
    EXPECT_EQ(std::wstring(pm->FindControl(L"BtnNext")->GetText()), L"Next (<u>N</u>)");
    EXPECT_EQ(std::wstring(pm->FindControl(L"BtnCancel")->GetText()), L"Cancel (<u>C</u>)");
    EXPECT_EQ(std::wstring(pm->FindControl(L"LangTip")->GetText()), L"Language: ");
    EXPECT_EQ(std::wstring(pm->FindControl(L"TitleText")->GetText()), L"Velmora Installation Wizard");
    // Alt+F4 leaves it; the close box asks, and a "no" keeps it.
    PostMessageW(lang.GetHWND(), WM_SYSCOMMAND, SC_CLOSE, 0);
    PumpFor(200);
    EXPECT_TRUE(IsWindow(lang.GetHWND()));
    const RECT rcClose = pm->FindControl(L"BtnClose")->GetPos();
    const LPARAM lpClose = MAKELPARAM((rcClose.left + rcClose.right) / 2, (rcClose.top + rcClose.bottom) / 2);
    PostMessageW(lang.GetHWND(), WM_LBUTTONDOWN, MK_LBUTTON, lpClose);
    PostMessageW(lang.GetHWND(), WM_LBUTTONUP, 0, lpClose);
    PumpFor(300);
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].strText, L"Whether you exit the installation of Velmora?");
    EXPECT_TRUE(IsWindow(lang.GetHWND()));
    // The declined question left the window open, so the test closes it and pumps the remaining
    // messages before lang goes out of scope.
    DestroyWindow(lang.GetHWND());
    PumpFor(100);
}
