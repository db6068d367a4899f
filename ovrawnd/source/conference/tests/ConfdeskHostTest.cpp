// The main program's side of the meeting-management program, against the
// real confdesk.exe and a loopback meeting site.
#include <winsock2.h>

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "LoopbackSite.h"
#include "app/ProcessHelper.h"
#include "conference/ConfdeskDlg.h"

namespace {

using VelmoraTest::CLoopbackSite;
using VelmoraTest::HttpPage;
using VelmoraTest::HttpRedirect;

// Each unit becomes its value above the low four bits, then those low four bits, with '0' added
// below ten and 'A' - 10 from ten up. For 0x4E2D the high part is 0x4E2, and 0x4E2 + 0x37 gives
// the single unit 0x519, followed by D for 13. The literal is split because a D right after \x519
// would be read as part of the escape.
TEST(ConfdeskHost, PasswordsAreEncodedAndTheSiteAddressEndsInMeeting)
{
    EXPECT_STREQ(L"440F8073C2368745", CConfdeskDlg::EncodePassword(L"Demo-123"));
    // A unit above 255 keeps the same rule: high part, then low four bits.
    EXPECT_STREQ(L"\x519" L"D", CConfdeskDlg::EncodePassword(L"\x4E2D"));
    // 130 units would need 260 digits, so the expected 200 is a cap on the result, worth 100
    // units.
    const std::wstring longPassword(130, L'a');
    EXPECT_EQ(200, CConfdeskDlg::EncodePassword(longPassword.c_str()).GetLength());
    CConfdeskDlg* pDesk = CConfdeskDlg::Instance();
    pDesk->SetServerUrl(L"http://m.example:8080");
    EXPECT_STREQ(L"http://m.example:8080/meeting", pDesk->GetServerUrl());
    // A base that already ends in a slash must not give a double one before "meeting".
    pDesk->SetServerUrl(L"http://m.example:8080/");
    EXPECT_STREQ(L"http://m.example:8080/meeting", pDesk->GetServerUrl());
}

// Runs the host's window on the test's own thread, so a confdesk can only be answered while a test
// pumps messages.
class ConfdeskHostProgram : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_pDesk = CConfdeskDlg::Instance();
        m_pDesk->SetProgramFolder(VELMORA_BIN_DIR L"\\");
        // The window outlives a single test: it is created only when the shared instance has none
        // yet.
        if (!m_pDesk->GetHWND())
            m_pDesk->Create(nullptr, L"ConfdeskDlg", 0x80CC0000, WS_EX_WINDOWEDGE);
    }
    void TearDown() override
    {
        // The next test counts processes from zero, so the end of this one's confdesk is awaited,
        // for 20 seconds at most.
        m_pDesk->CloseConfdesk();
        WaitForProcesses(0);
    }
    static void Pump(DWORD ms)
    {
        // The unsigned difference of tick counts stays right when GetTickCount wraps. The wait of
        // at most 20 ms returns early on input, so messages are handled promptly without a busy
        // loop.
        const DWORD start = GetTickCount();
        do
        {
            MSG msg;
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageW(&msg);
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        } while (GetTickCount() - start < ms);
    }
    template <typename F>
    static bool PumpUntil(F done, DWORD ms = 60000)
    {
        const DWORD start = GetTickCount();
        while (!done() && GetTickCount() - start < ms)
            Pump(50);
        // Asked once more after the time is up, so a condition met during the last slice still
        // counts.
        return done();
    }
    // Matching the full path leaves out a confdesk.exe running from another folder.
    size_t Running() { return CProcessHelper().FindProcessesByPath(VELMORA_BIN_DIR L"\\confdesk.exe").size(); }
    bool WaitForProcesses(size_t n)
    {
        return PumpUntil([&] { return Running() == n; }, 20000);
    }

    CConfdeskDlg* m_pDesk = nullptr;
};

TEST_F(ConfdeskHostProgram, TheGreetingIsAnsweredWithTheCredentialsAndASecondOpenOnlyRaises)
{
    // The space in the name arrives as '+', the password in its encoded form. The redirect makes a
    // second request, which is why two are awaited below.
    CLoopbackSite site({{"/meeting/velmoraLogin?username=demo+1&password=440F8073C2368745",
                         HttpRedirect("/meeting/success")},
                        {"/meeting/success", HttpPage("<body bgcolor='#2b6fd6'>Meetings of demo 1</body>")}});
    m_pDesk->SetRight(1);
    m_pDesk->SetUserName(L"demo 1");
    m_pDesk->SetPassword(L"Demo-123");
    m_pDesk->SetServerUrl(CUIString(site.Base().c_str()));
    ASSERT_EQ(1, m_pDesk->OpenConfdesk());
    ASSERT_TRUE(PumpUntil([&] { return site.Requests().size() >= 2; })) << site.Requests().size() << " requests";
    EXPECT_EQ("/meeting/velmoraLogin?username=demo+1&password=440F8073C2368745", site.Requests()[0]);
    ASSERT_NE(nullptr, m_pDesk->GetConfdeskWindow());
    EXPECT_EQ(1u, Running());

    // Asked again, the running one comes forward and nothing starts.
    EXPECT_EQ(1, m_pDesk->OpenConfdesk());
    // A wrongly started second process would give no event to wait for, so it gets time to show
    // up.
    Pump(1500);
    EXPECT_EQ(1u, Running());
    EXPECT_EQ(2u, site.Requests().size());

    // Log-out ends it and forgets the user.
    m_pDesk->LogOut();
    EXPECT_TRUE(WaitForProcesses(0));
    EXPECT_EQ(nullptr, m_pDesk->GetConfdeskWindow());
    EXPECT_EQ(0, m_pDesk->GetEncodedPassword().GetLength());
}

// Opening answers 1 here although nothing starts, so the process count is the real check.
// StartConfdesk then starts the program despite the missing right.
TEST_F(ConfdeskHostProgram, WithoutTheRightConfdeskGetsTheRefusalAndNoCredentials)
{
    CLoopbackSite site({});
    m_pDesk->SetRight(0);
    m_pDesk->SetPassword(L"secret");
    m_pDesk->SetServerUrl(CUIString(site.Base().c_str()));
    // Opened by the user, nothing starts.
    EXPECT_EQ(1, m_pDesk->OpenConfdesk());
    EXPECT_EQ(0u, Running());
    // A confdesk that greets without the right gets 23 and loads nothing.
    ASSERT_EQ(1, m_pDesk->StartConfdesk());
    // The window being known proves that the greeting arrived; without this, an empty request list
    // would prove nothing.
    ASSERT_TRUE(PumpUntil([&] { return m_pDesk->GetConfdeskWindow() != nullptr; }));
    Pump(2000);
    EXPECT_TRUE(site.Requests().empty());
}

TEST_F(ConfdeskHostProgram, AGreetingFromAnotherProgramsWindowOrADeadOneGetsNothing)
{
    m_pDesk->CloseConfdesk();
    m_pDesk->SetRight(1);
    // One handle is a live window of the test process itself, the other is already destroyed.
    // SendMessageW to a window of the same thread returns after the handler has run.
    HWND hOther = CreateWindowW(L"STATIC", L"not confdesk", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    HWND hDead = CreateWindowW(L"STATIC", L"gone", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    DestroyWindow(hDead);
    for (HWND h : {hOther, hDead})
        SendMessageW(m_pDesk->GetHWND(), CConfdeskDlg::WM_CONFDESK_COMMAND, CConfdeskDlg::CMD_HELLO,
                     reinterpret_cast<LPARAM>(h));
    Pump(200);
    EXPECT_EQ(nullptr, m_pDesk->GetConfdeskWindow());
    DestroyWindow(hOther);
}

TEST_F(ConfdeskHostProgram, AConfdeskThisHostDidNotStartGetsNoCredentials)
{
    CLoopbackSite site({});
    m_pDesk->CloseConfdesk();
    m_pDesk->SetRight(1);
    m_pDesk->SetUserName(L"demo 1");
    m_pDesk->SetPassword(L"Demo-123");
    m_pDesk->SetServerUrl(CUIString(site.Base().c_str()));
    // The same program, started by someone else with this host's handle.
    wchar_t szCmd[96];
    // The handle travels as a decimal int; window handles have only 32 significant bits, so
    // nothing is lost in a 64-bit build.
    _snwprintf(szCmd, 95, L"confdesk.exe #%d", static_cast<int>(reinterpret_cast<intptr_t>(m_pDesk->GetHWND())));
    // _snwprintf writes no terminator when the text fills the count.
    szCmd[95] = 0;
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    ASSERT_TRUE(CreateProcessW(VELMORA_BIN_DIR L"\\confdesk.exe", szCmd, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                               &pi));
    CloseHandle(pi.hThread);
    ASSERT_TRUE(WaitForProcesses(1));
    // Time for the foreign confdesk to greet and, if it were answered, to reach the site.
    Pump(3000);
    EXPECT_EQ(nullptr, m_pDesk->GetConfdeskWindow());
    EXPECT_TRUE(site.Requests().empty());
    // The host does not know this process, so the test ends it through the handle it kept.
    TerminateProcess(pi.hProcess, 0);
    CloseHandle(pi.hProcess);
}

TEST(ConfdeskHost, BothFormsOfTheSiteAddressSetTheBrowserMode)
{
    const wchar_t kKey[] = L"Software\\Microsoft\\Internet Explorer\\Main\\FeatureControl\\FEATURE_BROWSER_EMULATION";
    HKEY hKey = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &hKey,
                                             nullptr));
    for (const wchar_t* pszBase : {L"http://m.example:8080", L"http://m.example:8080/"})
    {
        // Removed before each form, so the second address cannot pass on the value the first one
        // left.
        RegDeleteValueW(hKey, L"confdesk.exe");
        CConfdeskDlg::Instance()->SetServerUrl(pszBase);
        // The size is both input and output of the query, so it is set afresh on each pass.
        DWORD dwValue = 0, dwSize = sizeof dwValue;
        EXPECT_EQ(ERROR_SUCCESS, RegQueryValueExW(hKey, L"confdesk.exe", nullptr, nullptr,
                                                  reinterpret_cast<BYTE*>(&dwValue), &dwSize));
        EXPECT_EQ(9000u, dwValue);
    }
    RegCloseKey(hKey);
}

}  // namespace
