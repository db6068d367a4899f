// The login panel in a real main window: its forms, the remember and
// auto-login coupling, the refusals, Enter, the panel swaps and clearing.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ButtonUI.h"
#include "CheckBoxUI.h"
#include "ComboBoxUI.h"
#include "ContainerUI.h"
#include "EditUI.h"
#include "IMtcConfig.h"
#include "MainFrameTestSupport.h"
#include "PaintManagerUI.h"
#include "PwdCipher.h"
#include "TextUI.h"
#include "VerAde.h"
#include "app/OvrawndApp.h"
#include "login/LoginCancelDlg.h"
#include "login/LoginDlg.h"
#include "login/LoginLogic.h"
#include "mainframe/DialogList.h"
#include "mainframe/MainFrameMsg.h"
#include "mainframe/MainFrameWnd.h"
#include "mainframe/MainLogic.h"
#include "mainframe/TitleInfoLogic.h"
#include "mainframe/TrayIcon.h"
#include "mainpanel/ImDlg.h"
#include "setting/IniSettings.h"
#include "system/AppPaths.h"

using namespace LumoraCore;

namespace {

// One account as Save writes it to login.ini. A null pszUserAccount means that no UserAccount key
// is written for the row.
struct TSavedAccount
{
    const wchar_t* pszNum;
    const char* pszPwd;  // null: none remembered
    bool bAuto;
    const wchar_t* pszUserAccount;
};

// A plain function because the account source takes a function pointer. It keeps returning 3 even
// in tests that switch the config to another platform type.
int PanelTestPlatform() { return 3; }

// Runs each test against a scratch data folder and a real frame window. A test normally calls Save
// to store accounts, then OpenFrame, because the form shows what was stored before the window was
// made. Much of the state is process-wide (config, CLoginLogic, g_pMainLogic), so SetUp puts it in
// a known state and TearDown undoes it.
class LoginPanel : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UseProductResources();
        LoadToolLibraries();
        // Redirected before the logic objects are created, so that they work on the scratch folder
        // and not on the user's own data.
        RedirectAppDataDir(m_data.Path().c_str());
        TAppAccountSource source = {&PanelTestPlatform, nullptr, nullptr};
        SetAppAccountSource(source);
        CreateDirectoryW((m_data.Path() + L"Users").c_str(), nullptr);
        CreateDialogList();
        g_pMainLogic = new CMainLogic();
        m_pConfig = GetConfigPtr();
        ASSERT_NE(nullptr, m_pConfig);
        // The config object outlives the test, so the two settings changed here or in the tests
        // are remembered for TearDown.
        m_nOldPlatform = m_pConfig->GetLoginPlatformType();
        m_nOldClearTip = m_pConfig->GetClearTipMode();
        m_pConfig->SetLoginPlatformType(emPlatformV5Ent);
        g_bRestart = 0;
        // The singleton keeps its last command line between tests. Parsing an empty one takes back
        // an earlier login, which would otherwise fill the form of the next test.
        CLoginLogic::Instance().SetCmdLine(L"");
        CLoginLogic::Instance().ParseCmdLine();
    }
    void TearDown() override
    {
        // The window goes first, while g_pMainLogic still exists for the code that runs as it is
        // destroyed.
        CloseFrame();
        delete g_pMainLogic;
        g_pMainLogic = nullptr;
        m_pConfig->SetLoginPlatformType(m_nOldPlatform);
        m_pConfig->SetClearTipMode(m_nOldClearTip);
        RedirectAppDataDir(L"");
        SetAppAccountSource(TAppAccountSource{});
        // Both account lists are read again after the redirect is cleared, so that the scratch
        // accounts do not stay in the singleton.
        CLoginLogic::Instance().ReadAccountList(false);
        CLoginLogic::Instance().ReadAccountList(true);
        CLoginLogic::Instance().SetCurLoginInfo(TLoginUserInfo{});
    }

    // Writes the accounts in the layout of login.ini: one section per property, with the row
    // number at the end of each key. With the prefix "Jyve", row 0 has its number in [JyveUserNum]
    // under Num0. Keys from an earlier call are overwritten but not removed; NumCount says how
    // many rows count.
    void Save(const TSavedAccount* pAccounts, int nCount, const wchar_t* pszPrefix = L"")
    {
        const std::wstring ini = m_data.Path() + L"login.ini";
        auto sec = [pszPrefix](const wchar_t* w) { return std::wstring(pszPrefix) + w; };
        WritePrivateProfileStringW(sec(L"UserNum").c_str(), L"NumCount", std::to_wstring(nCount).c_str(), ini.c_str());
        for (int i = 0; i < nCount; ++i)
        {
            const std::wstring n = std::to_wstring(i);
            const TSavedAccount& a = pAccounts[i];
            WritePrivateProfileStringW(sec(L"UserNum").c_str(), (L"Num" + n).c_str(), a.pszNum, ini.c_str());
            char achText[PWD_CIPHER_TEXT_MAX] = {};
            // The password is stored encrypted, and a row that remembers none gets an encrypted
            // empty string together with IsRem 0. A failed ASSERT ends this helper but not the
            // test that called it.
            ASSERT_TRUE(EncryptPwd(a.pszPwd ? a.pszPwd : "", achText));
            const std::wstring text(achText, achText + strlen(achText));
            WritePrivateProfileStringW(sec(L"Password").c_str(), (L"Pwd" + n).c_str(), text.c_str(), ini.c_str());
            WritePrivateProfileStringW(sec(L"Remember").c_str(), (L"IsRem" + n).c_str(), a.pszPwd ? L"1" : L"0",
                                       ini.c_str());
            WritePrivateProfileStringW(sec(L"AutoLogin").c_str(), (L"AutoLogin" + n).c_str(), a.bAuto ? L"1" : L"0",
                                       ini.c_str());
            if (a.pszUserAccount)
                WritePrivateProfileStringW(sec(L"UserAccount").c_str(), (L"UserAccount" + n).c_str(), a.pszUserAccount,
                                           ini.c_str());
        }
        // CLoginLogic holds its lists in memory, so both are read again after the file has
        // changed.
        CLoginLogic::Instance().ReadAccountList(false);
        CLoginLogic::Instance().ReadAccountList(true);
    }

    // Creates and shows the frame, then pumps messages for a moment so that the login panel is in
    // place when the test goes on.
    void OpenFrame()
    {
        m_pFrame = new CMainFrameWnd();
        m_hFrame = m_pFrame->Create(nullptr, L"Velmora", WS_OVERLAPPEDWINDOW, WS_EX_WINDOWEDGE);
        ASSERT_NE(nullptr, m_hFrame);
        // The main logic learns of the window and the frame before the window is shown, so code
        // that runs while showing can already reach them.
        g_pMainLogic->SetMainWnd(m_hFrame);
        g_pMainLogic->SetMainFrame(m_pFrame);
        ::ShowWindow(m_hFrame, SW_SHOW);
        ::UpdateWindow(m_hFrame);
        PumpFor(50);
        ASSERT_NE(nullptr, m_pFrame->GetLoginDlg());
    }
    // Can be called twice, since the handle is cleared after the first time: tests that open
    // several frames close each one themselves, and TearDown calls it again.
    void CloseFrame()
    {
        if (m_hFrame && IsWindow(m_hFrame))
            DestroyWindow(m_hFrame);
        m_hFrame = nullptr;
        m_pFrame = nullptr;
        MSG msg;
        // Destroying the main window can leave a WM_QUIT in this thread's queue. It is taken out
        // here so that the message pump of the next frame does not stop at it.
        while (PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE))
        {
        }
    }

    // Usable only between OpenFrame and CloseFrame, as it goes through m_pFrame; the lookups below
    // share that condition.
    CPaintManagerUI* PM() { return m_pFrame->GetPaintManagerPtr(); }
    template <class T>
    T* Find(const wchar_t* pszName)
    {
        // Gives null both when no control has the name and when the control is of another type.
        return dynamic_cast<T*>(PM()->FindControl(pszName));
    }
    // These accessors search again on each call and keep no pointer, because the login panels
    // leave the window when a login runs or succeeds.
    CComboBoxUI* Combo() { return Find<CComboBoxUI>(L"ComboAccount"); }
    CEditUI* Pwd() { return Find<CEditUI>(L"EditPwd"); }
    CCheckBoxUI* SavePwd() { return Find<CCheckBoxUI>(L"BtnSavePwd"); }
    CCheckBoxUI* AutoLogin() { return Find<CCheckBoxUI>(L"BtnAutoLogin"); }
    // Gives the error only while its line is visible. Text left in a hidden line counts as no
    // error, so comparing with an empty string means that the user sees none.
    std::wstring ErrorText()
    {
        CControlUI* p = PM()->FindControl(L"LoginError");
        CControlUI* pLine = PM()->FindControl(L"errorinfo");
        if (!p || !pLine || !pLine->IsVisible())
            return std::wstring();
        return static_cast<const wchar_t*>(p->GetText());
    }

    // A mouse click on the control, as the window receives it.
    void Click(CControlUI* pControl)
    {
        ASSERT_NE(nullptr, pControl);
        const RECT rc = pControl->GetPos();
        // Aims at the middle of the control: one that spans 100 to 140 across and 20 to 40 down is
        // clicked at (120, 30).
        const LPARAM lp = MAKELPARAM((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
        PostMessageW(m_hFrame, WM_MOUSEMOVE, 0, lp);
        PostMessageW(m_hFrame, WM_LBUTTONDOWN, MK_LBUTTON, lp);
        PostMessageW(m_hFrame, WM_LBUTTONUP, 0, lp);
        // The mouse messages are only posted, so they take effect during this pump; without it the
        // caller would check the state from before the click.
        PumpFor(60);
    }
    // Typing into a box: its text changes and it says so.
    void Type(CControlUI* pBox, const wchar_t* pszText)
    {
        pBox->SetText(pszText);
        PM()->SendNotify(pBox, L"textchanged");
    }
    // The keys go to the frame window, so a test picks the receiving control beforehand with
    // PM()->SetFocus. In the key-up value, the two top bits say that the key was down and is now
    // being released, as Windows sends it.
    void PressKey(WPARAM vk)
    {
        PostMessageW(m_hFrame, WM_KEYDOWN, vk, 1);
        PostMessageW(m_hFrame, WM_KEYUP, vk, 0xC0000001);
        PumpFor(40);
    }
    // The account of the last login started. Tests reset the login info first, so an empty string
    // means that no login was tried.
    std::string Attempted() { return CLoginLogic::Instance().GetCurLoginInfo().achNum; }

    // As a member, the folder exists before SetUp runs and is still there during TearDown.
    CScratchFolder m_data{L"loginpanel"};
    CMainFrameWnd* m_pFrame = nullptr;
    HWND m_hFrame = nullptr;
    IMtcConfig* m_pConfig = nullptr;
    int m_nOldPlatform = 0;
    int m_nOldClearTip = 1;
};

TEST_F(LoginPanel, WithoutSavedAccountsTheFormIsEmpty)
{
    Save(nullptr, 0);
    OpenFrame();
    ASSERT_NE(nullptr, Combo());
    CContainerUI* pIM = Find<CContainerUI>(L"IM");
    ASSERT_NE(nullptr, pIM);
    EXPECT_EQ(m_pFrame->GetLoginDlg()->GetRoot()->GetParent(), pIM) << "the panel is in IM";
    EXPECT_EQ(EnglishText(L"STRING_ENTER_ACCOUNT"), std::wstring(Combo()->GetText()));
    // The hint has a grey of its own; the refusal test sets black together with the account it
    // enters.
    EXPECT_EQ(0xFFC1C1C1u, Combo()->GetTextColor());
    EXPECT_EQ(0, Combo()->GetArrowWidth()) << "no drop-down arrow";
    EXPECT_EQ(EnglishText(L"STRING_ENTER_PSW"), std::wstring(Pwd()->GetText()));
    EXPECT_FALSE(Pwd()->IsPasswordMode()) << "the hint shows unmasked";
    EXPECT_FALSE(SavePwd()->IsSelected());
    // With no password there is nothing to remember, so the box is greyed out as well as
    // unchecked.
    EXPECT_FALSE(SavePwd()->IsEnabled());
    EXPECT_FALSE(AutoLogin()->IsSelected());
    EXPECT_NE(std::wstring::npos, std::wstring(m_pFrame->GetLoginDlg()->GetHeadImage()).find(L"default.jpg"));
}

TEST_F(LoginPanel, ShowsSavedAccountsAndFollowsWhatIsTyped)
{
    const TSavedAccount saved[] = {
        {L"alice", "Secret-1", true, nullptr},
        {L"bob", nullptr, false, nullptr},
    };
    Save(saved, 2);
    OpenFrame();
    EXPECT_EQ(2, Combo()->GetCount());
    EXPECT_GT(Combo()->GetArrowWidth(), 0) << "the drop-down arrow shows";
    EXPECT_STREQ(L"alice", Combo()->GetText());
    EXPECT_STREQ(L"Secret-1", Pwd()->GetText());
    EXPECT_TRUE(Pwd()->IsPasswordMode());
    EXPECT_TRUE(SavePwd()->IsSelected());
    EXPECT_TRUE(AutoLogin()->IsSelected());

    // One action and the form state expected after it. The steps run in one window, so each starts
    // from the state the previous one left.
    struct Step
    {
        const wchar_t* pszAccount;  // typed, or null: select row nRow
        int nRow;
        const wchar_t* pszPwd;      // typed password, or null
        const wchar_t* pszExpectPwd;
        bool bPwdMode, bSaveEnabled, bSaveChecked, bAutoChecked;
    };
    // Has to outlive the table, which keeps only the pointer from c_str().
    const std::wstring hint = EnglishText(L"STRING_ENTER_PSW");
    // bob shows an empty masked box, while an unknown account shows the unmasked hint. The fourth
    // step types a password for that unknown account, which enables Remember without checking it.
    const Step steps[] = {
        {nullptr, 1, nullptr, L"", true, false, false, false},                  // bob remembers nothing
        {nullptr, 0, nullptr, L"Secret-1", true, true, true, true},             // back to alice
        {L"newuser", -1, nullptr, hint.c_str(), false, false, false, false},    // a new account
        {nullptr, -1, L"Typed-2", L"Typed-2", false, true, false, false},       // a password enables Remember
        {nullptr, -1, L"", L"", false, false, false, false},                    // deleting it disables it again
    };
    for (const Step& s : steps)
    {
        const int nStep = static_cast<int>(&s - steps);
        if (s.pszAccount)
        {
            // Drops the row selection first, so that the typed name is not taken together with the
            // row chosen in the step before.
            Combo()->SelectItem(-1);
            Type(Combo(), s.pszAccount);
        }
        else if (s.nRow >= 0)
            Combo()->SelectItem(s.nRow);
        if (s.pszPwd)
            Type(Pwd(), s.pszPwd);
        PumpFor(20);
        EXPECT_STREQ(s.pszExpectPwd, Pwd()->GetText()) << nStep;
        // The mask is checked only where the step types no password; the false in the last two
        // rows is a filler.
        if (!s.pszPwd)
            EXPECT_EQ(s.bPwdMode, Pwd()->IsPasswordMode()) << nStep;
        EXPECT_EQ(s.bSaveEnabled, SavePwd()->IsEnabled()) << nStep;
        EXPECT_EQ(s.bSaveChecked, SavePwd()->IsSelected()) << nStep;
        EXPECT_EQ(s.bAutoChecked, AutoLogin()->IsSelected()) << nStep;
    }
}

// Starting from Remember on and Auto-login off, four clicks give off/off, on/on, off/off and
// on/off. The last one shows that checking Remember does not bring Auto-login back. The start is
// asserted because a click toggles, and a wrong start would shift each step after it.
TEST_F(LoginPanel, RememberAndAutoLoginGoTogether)
{
    const TSavedAccount saved[] = {{L"alice", "Secret-1", false, nullptr}};
    Save(saved, 1);
    OpenFrame();
    ASSERT_TRUE(SavePwd()->IsSelected());
    ASSERT_FALSE(AutoLogin()->IsSelected());
    struct Step
    {
        const wchar_t* pszClick;
        bool bSave, bAuto;
    };
    const Step steps[] = {
        {L"BtnSavePwd", false, false},   // unchecking Remember
        {L"BtnAutoLogin", true, true},   // checking Auto-login checks Remember
        {L"BtnSavePwd", false, false},   // unchecking Remember unchecks Auto-login
        {L"BtnSavePwd", true, false},
    };
    for (const Step& s : steps)
    {
        Click(PM()->FindControl(s.pszClick));
        const int nStep = static_cast<int>(&s - steps);
        EXPECT_EQ(s.bSave, SavePwd()->IsSelected()) << nStep;
        EXPECT_EQ(s.bAuto, AutoLogin()->IsSelected()) << nStep;
    }
}

// Opens a new window per row, enters the input and clicks the login button. A refused row must
// show its error and start nothing; an accepted one must fill the login info.
TEST_F(LoginPanel, RefusesInputThatCannotLogIn)
{
    struct Case
    {
        int nPlatform;
        const wchar_t* pszAccount;  // null: leave the hint
        const wchar_t* pszPwd;      // null: leave the hint
        const wchar_t* pszError;    // null: the login starts
        // The account as recorded for the attempt and the user name derived from it. They differ
        // for V4, where "301#" becomes "Jyve301#".
        const char* pszAttempt;
        const char* pszResolved;
    };
    // "Alice" is lowered to "alice". A space is refused in "al ice" but allowed in the number
    // "0571-8888 #1". The V4 row "301#" starts a login with no password typed, whereas alice on
    // V5Ent is refused without one.
    const Case cases[] = {
        {emPlatformV5Ent, nullptr, L"Secret-1", L"STRING_LOGIN_AFTER_ENTER_ACCOUNT", "", ""},
        {emPlatformV5Ent, L"alice", nullptr, L"STRING_PSW_EMPTY", "", ""},
        {emPlatformV5Ent, L"al ice", L"Secret-1", L"STRING_WRONG_ACCOUNT_FORMAT", "", ""},
        {emPlatformV5Ent, L"Alice", L"Secret-1", nullptr, "alice", "alice"},
        {emPlatformV5Ent, L"carol@example.org", L"Secret-1", nullptr, "carol@example.org", "carol@example.org"},
        {emPlatformV5Ent, L"0571-8888 #1", L"Secret-1", nullptr, "0571-8888 #1", "0571-8888 #1"},
        {emPlatformV4, L"30a", nullptr, L"STRING_WRONG_ACCOUNT_FORMAT_V4", "", ""},
        {emPlatformV4, L"301#", nullptr, nullptr, "301#", "Jyve301#"},
    };
    for (const Case& c : cases)
    {
        const int nCase = static_cast<int>(&c - cases);
        // Set before the window opens, so that the form is made for the platform of this row.
        m_pConfig->SetLoginPlatformType(c.nPlatform);
        Save(nullptr, 0);
        // Without this reset, a refused row would still find the account of an earlier accepted
        // row.
        CLoginLogic::Instance().SetCurLoginInfo(TLoginUserInfo{});
        OpenFrame();
        if (c.pszAccount)
        {
            // Sets text and colour directly and sends no "textchanged", so the form does not react
            // to the account before the button is clicked.
            Combo()->SetText(c.pszAccount);
            Combo()->SetTextColor(0xFF000000);
        }
        if (c.pszPwd)
            Type(Pwd(), c.pszPwd);
        Click(PM()->FindControl(L"BtnLogin"));
        if (c.pszError)
        {
            EXPECT_EQ(EnglishText(c.pszError), ErrorText()) << nCase;
            EXPECT_FALSE(PM()->FindControl(L"dot")->IsVisible()) << nCase;
            // The main panel is created when a login starts, so its absence shows that the refusal
            // came before that point.
            EXPECT_EQ(nullptr, m_pFrame->GetImDlg()) << nCase << ": the middleware was not asked";
        }
        else
        {
            EXPECT_EQ(L"", ErrorText()) << nCase;
            EXPECT_NE(nullptr, m_pFrame->GetImDlg()) << nCase << ": the main panel is made for the login";
        }
        const TLoginUserInfo t = CLoginLogic::Instance().GetCurLoginInfo();
        EXPECT_STREQ(c.pszAttempt, t.achNum) << nCase;
        EXPECT_STREQ(c.pszResolved, t.achUserName) << nCase;
        CloseFrame();
    }
}

// Each round puts the focus on another control of the form and presses Enter once. The login info
// is cleared in every round, as "alice" from the round before would hide a control that ignores
// the key.
TEST_F(LoginPanel, EnterAnywhereStartsTheLogin)
{
    const TSavedAccount saved[] = {{L"alice", "Secret-1", false, nullptr}};
    const wchar_t* const focus[] = {L"ComboAccount", L"EditPwd", L"BtnAutoLogin", L"BtnSavePwd"};
    Save(saved, 1);
    for (const wchar_t* pszFocus : focus)
    {
        CLoginLogic::Instance().SetCurLoginInfo(TLoginUserInfo{});
        OpenFrame();
        PM()->SetFocus(PM()->FindControl(pszFocus));
        PressKey(VK_RETURN);
        EXPECT_EQ("alice", Attempted()) << pszFocus;
        CloseFrame();
    }
}

// Drives the frame with the messages a login sends and follows which panel sits in the IM
// container. At no checked point may it hold both.
TEST_F(LoginPanel, PanelsSwapWhileALoginRunsAndFailureBringsTheFormBack)
{
    const TSavedAccount saved[] = {{L"alice", "Secret-1", false, nullptr}};
    Save(saved, 1);
    OpenFrame();
    CContainerUI* pIM = Find<CContainerUI>(L"IM");
    // Both roots are fetched before the first swap. The container is then searched for these very
    // pointers, so the check does not depend on control names.
    CControlUI* pLogin = m_pFrame->GetLoginDlg()->GetRoot();
    CControlUI* pCancel = m_pFrame->GetLoginCancelDlg()->GetRoot();
    auto inIM = [pIM](CControlUI* p) {
        for (int i = 0; i < pIM->GetCount(); ++i)
            if (pIM->GetItemAt(i) == p)
                return true;
        return false;
    };
    ::SendMessageW(m_hFrame, WM_LOGINING, 0, 0);
    ::SendMessageW(m_hFrame, WM_LOGINING, 0, 0);
    ::UpdateWindow(m_hFrame);
    PumpFor(100);
    EXPECT_TRUE(inIM(pCancel));
    EXPECT_FALSE(inIM(pLogin));
    EXPECT_EQ(1, pIM->GetCount()) << "a second notice swaps nothing more";
    // Looked up below the cancel panel's own root, and kept because the same label is read again
    // after the click on cancel.
    CControlUI* pTip = dynamic_cast<CContainerUI*>(pCancel)->FindSubControl(L"logintip");
    EXPECT_EQ(EnglishText(L"STRING_LOGINING"), std::wstring(pTip->GetText()));

    Click(dynamic_cast<CContainerUI*>(pCancel)->FindSubControl(L"BtnCancelLogin"));
    // Cancelling changes just the tip at first; the form is expected back with the failure message
    // further down.
    EXPECT_EQ(EnglishText(L"STRING_CANCELLING_LOGIN"), std::wstring(pTip->GetText()));

    // The message carries a bare pointer to this string. SendMessageW returns only after it has
    // been handled, so the string lives long enough. The text is sent before the failure and must
    // still show once the form is back.
    const std::wstring text = L"The account does not exist.";
    ::SendMessageW(m_hFrame, WM_LOGIN_ERROR_TEXT, reinterpret_cast<WPARAM>(text.c_str()), 0);
    ::SendMessageW(m_hFrame, WM_LOGIN_FAILED, 1, 0);
    EXPECT_TRUE(inIM(pLogin));
    EXPECT_FALSE(inIM(pCancel));
    EXPECT_EQ(text, ErrorText());
    ::SendMessageW(m_hFrame, WM_LOGIN_ERROR_TEXT, 0, 1);
    // With a null text pointer and 1 as the second parameter, the panel falls back to its general
    // error text.
    EXPECT_EQ(EnglishText(L"STRING_LOGIN_ERROR"), ErrorText());
    // A server message containing this phrase about a failed organisation permission check is not
    // shown as it stands; the user gets the plain login failure text.
    const std::wstring org = L"xx对API服务器进行组织架构权限认证时响应没有成功";
    ::SendMessageW(m_hFrame, WM_LOGIN_ERROR_TEXT, reinterpret_cast<WPARAM>(org.c_str()), 0);
    EXPECT_EQ(EnglishText(L"STRING_LOGIN_FAIL"), ErrorText());
}

// Follows a login from the form to the main panel, then checks that the login panels are gone, the
// password is wiped from memory and the account can be read back.
TEST_F(LoginPanel, LoginSuccessShowsTheMainPanelAndSavesTheAccount)
{
    Save(nullptr, 0);
    OpenFrame();
    Combo()->SetText(L"store.ok");
    Type(Pwd(), L"Secret-1");
    // The click works because the typed password has just enabled the box. It must be checked
    // before the login starts, or the password would not be stored.
    Click(SavePwd());
    ASSERT_TRUE(SavePwd()->IsSelected());
    Click(PM()->FindControl(L"BtnLogin"));
    // Asserted because the success message below puts this panel into the container.
    ASSERT_NE(nullptr, m_pFrame->GetImDlg());
    ::SendMessageW(m_hFrame, WM_LOGINING, 0, 0);
    ::SendMessageW(m_hFrame, WM_LOGIN_SUCCESS, 0, 0);
    PumpFor(100);  // removed controls go at the next delayed clean-up
    CContainerUI* pIM = Find<CContainerUI>(L"IM");
    ASSERT_EQ(1, pIM->GetCount());
    EXPECT_EQ(m_pFrame->GetImDlg()->GetRoot(), pIM->GetItemAt(0)) << "the main panel is in IM";
    EXPECT_EQ(nullptr, m_pFrame->GetLoginDlg());
    EXPECT_EQ(nullptr, m_pFrame->GetLoginCancelDlg());
    EXPECT_EQ(nullptr, PM()->FindControl(L"ComboAccount")) << "the login panels are gone";
    EXPECT_TRUE(CLoginLogic::Instance().IsLoginSuccess());
    const TLoginUserInfo cur = CLoginLogic::Instance().GetCurLoginInfo();
    EXPECT_STREQ("", cur.achPwd) << "the typed password is wiped after saving";
    // A separate object shares no members with the singleton, so the row it returns shows what was
    // stored. The password is back here although the current login info no longer holds it.
    CLoginLogic reread;
    TLoginUserInfo t;
    std::vector<TLoginUserInfo> list;
    reread.GetAccountList(list);
    ASSERT_TRUE(reread.GetAccountAt(0, t));
    EXPECT_STREQ("store.ok", t.achNum);
    EXPECT_STREQ("Secret-1", t.achPwd);
    // An error text after the success finds no panel.
    ::SendMessageW(m_hFrame, WM_LOGIN_ERROR_TEXT, 0, 1);
    // TearDown does not reset this flag, so a test that reaches success clears it, or the next
    // test would start as logged in.
    CLoginLogic::Instance().SetLoginSuccess(false);
}

// The tray animates while a login runs and goes on from its last frame at the
// next try; the session's media settings go first at success.
TEST_F(LoginPanel, TrayAnimatesWhileALoginRunsAndTheSessionMediaSettingsGoFirst)
{
    // The fake records the calls made to it in order. It is declared before the scope, so it is
    // destroyed after it and the scope never refers to a dead object.
    CFakeMtcSeam seam;
    CSeamScope scope(&seam);
    Save(nullptr, 0);
    OpenFrame();
    CTrayIcon& tray = CTrayIcon::Instance();
    // The ids have gaps (618 and 622 are missing), so a frame is recognised by searching this list
    // and not by a range.
    const std::vector<WORD> frames = {617, 619, 620, 621, 623, 624, 625, 626, 627, 628};
    auto isFrame = [&frames](WORD w) { return std::find(frames.begin(), frames.end(), w) != frames.end(); };

    ::SendMessageW(m_hFrame, WM_LOGINING, 0, 0);
    EXPECT_TRUE(tray.IsFlashing());
    // The counter moves on with each frame. Comparing it before and after the wait shows that the
    // timer really fires, which a single look at the icon would not.
    const int nBefore = CTrayIcon::GetFlashCounter();
    PumpFor(700);
    EXPECT_TRUE(isFrame(tray.GetIconResourceId())) << tray.GetIconResourceId();
    EXPECT_NE(nBefore, CTrayIcon::GetFlashCounter()) << "no frame advanced";

    ::SendMessageW(m_hFrame, WM_LOGIN_FAILED, 1, 0);
    EXPECT_FALSE(tray.IsFlashing());
    EXPECT_EQ(676, tray.GetIconResourceId()) << "off-line after a failure";
    EXPECT_EQ(676, g_pMainLogic->GetTrayIconId());
    // Read after the failure and compared again after 450 ms: a timer still running would have
    // moved it on. The value is also the index at which the next try has to begin.
    const int nStopped = CTrayIcon::GetFlashCounter();
    PumpFor(450);
    EXPECT_EQ(nStopped, CTrayIcon::GetFlashCounter()) << "the timer is gone";

    // The next try starts where the last one stopped.
    ::SendMessageW(m_hFrame, WM_LOGINING, 0, 0);
    ASSERT_TRUE(PumpUntil([&] { return CTrayIcon::GetFlashCounter() != nStopped; }, 2000));
    // The counter may stand at 10, one past the last frame, where the index would be out of range.
    // Otherwise the frame shown is the one at the old counter value: stopped at 3, the next try
    // begins with 621.
    if (nStopped < 10)
    {
        EXPECT_EQ(frames[nStopped], tray.GetIconResourceId());
    }
    // The own state's answer during the login leaves the animation alone.
    CTitleInfoLogic::Instance().SetSelfStateDisplay(4);
    EXPECT_TRUE(tray.IsFlashing());
    EXPECT_TRUE(isFrame(tray.GetIconResourceId())) << tray.GetIconResourceId();
    // The new state is stored as 588 in the main logic, while the tray itself goes on showing a
    // frame of the animation.
    EXPECT_EQ(588, g_pMainLogic->GetTrayIconId());

    ::SendMessageW(m_hFrame, WM_LOGIN_SUCCESS, 0, 0);
    EXPECT_FALSE(tray.IsFlashing());
    EXPECT_EQ(572, tray.GetIconResourceId()) << "on-line after the login";
    EXPECT_EQ(572, g_pMainLogic->GetTrayIconId());
    // The whole list is compared, so an additional, missing or reordered call fails the test.
    const std::vector<std::string> media = {"SetAudioPrecedenceCfg(1)", "SetLostPackResendCfg", "ResetVidBitRationCfg",
                                            "SetPcAssVideoPriorCfg(4)"};
    EXPECT_EQ(media, seam.m_calls);
    CLoginLogic::Instance().SetLoginSuccess(false);
}

// Clears the first of two saved accounts through the button in its row, then the second. Each row
// of the table checks whether the folder is deleted and that Users and its neighbour Users2
// survive.
TEST_F(LoginPanel, ClearingRemovesTheAccountAndOnlyItsOwnFolder)
{
    struct Case
    {
        int nPlatform;
        int nMode;                   // clear mode: 1 deletes the user folder
        const wchar_t* pszNum;
        const wchar_t* pszUserAccount;
        const wchar_t* pszFolder;    // made below Users\ before
        bool bFolderGone;
    };
    // The folder is named after the user account if there is one, else after the number, with
    // "Jyve" in front for V4. Mode 0 keeps it. In the last two rows the stored name would lead out
    // of Users: ".." to the data folder itself, "..\Users2" to the folder beside it. There the
    // account must go and the folders must stay.
    const Case cases[] = {
        {emPlatformV5Ent, 0, L"alice", nullptr, L"alice", false},
        {emPlatformV5Ent, 1, L"alice", nullptr, L"alice", true},
        {emPlatformV5Ent, 1, L"bob", L"bob.k", L"bob.k", true},
        {emPlatformV4, 1, L"301", nullptr, L"Jyve301", true},
        {emPlatformV5Ent, 1, L"evil", L"..", L"keep", false},
        {emPlatformV5Ent, 1, L"evil2", L"..\\Users2", L"keep", false},
    };
    for (const Case& c : cases)
    {
        const int nCase = static_cast<int>(&c - cases);
        m_pConfig->SetLoginPlatformType(c.nPlatform);
        m_pConfig->SetClearTipMode(0);
        CIniSettings::Instance().SetClearSelectMode(c.nMode);
        // The second account remembers no password, so once the first is cleared the password box
        // has no reason to show "Secret-1".
        const TSavedAccount saved[] = {{c.pszNum, "Secret-1", false, c.pszUserAccount},
                                       {L"other", nullptr, false, nullptr}};
        // V4 accounts are kept in sections of their own with the prefix "Jyve", so the row has to
        // be written where that platform reads it.
        Save(saved, 2, c.nPlatform == emPlatformV4 ? L"Jyve" : L"");
        const std::wstring folder = m_data.Path() + L"Users\\" + c.pszFolder;
        CreateDirectoryW(folder.c_str(), nullptr);
        CreateDirectoryW((m_data.Path() + L"Users2").c_str(), nullptr);
        // Puts a file into the folder, so that deleting it has to cope with a folder that is not
        // empty.
        CloseHandle(CreateFileW((folder + L"\\config.ini").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
        OpenFrame();
        ASSERT_STREQ(c.pszNum, Combo()->GetText()) << nCase;

        CControlUI* pRow = Combo()->GetItemAt(0);
        CControlUI* pButton = dynamic_cast<CContainerUI*>(pRow)->FindSubControl(L"BtnClearAccount");
        ASSERT_NE(nullptr, pButton) << nCase;
        // The notice is sent directly because the button sits in a row of the drop-down list,
        // which the test does not open.
        PM()->SendNotify(pButton, L"click");
        PumpFor(20);
        EXPECT_EQ(1, Combo()->GetCount()) << nCase;
        EXPECT_STRNE(L"Secret-1", Pwd()->GetText()) << nCase << ": the cleared account's password goes with it";
        std::vector<TLoginUserInfo> list;
        CLoginLogic::Instance().GetAccountList(list);
        ASSERT_EQ(1u, list.size()) << nCase;
        EXPECT_STREQ("other", list[0].achNum) << nCase;
        // GetFileAttributesW reports invalid attributes for a path that does not exist, which
        // serves here as the test for existence.
        EXPECT_EQ(!c.bFolderGone, GetFileAttributesW(folder.c_str()) != INVALID_FILE_ATTRIBUTES) << nCase;
        EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW((m_data.Path() + L"Users").c_str())) << nCase;
        EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW((m_data.Path() + L"Users2").c_str())) << nCase;

        // The last row cleared: the empty form again.
        CControlUI* pLast = dynamic_cast<CContainerUI*>(Combo()->GetItemAt(0))->FindSubControl(L"BtnClearAccount");
        PM()->SendNotify(pLast, L"click");
        PumpFor(20);
        EXPECT_EQ(0, Combo()->GetCount()) << nCase;
        EXPECT_EQ(EnglishText(L"STRING_ENTER_ACCOUNT"), std::wstring(Combo()->GetText())) << nCase;
        CloseFrame();
    }
}

// Opening the window must not log in by itself; WM_IM_CONNECTED triggers the saved auto-login.
// With g_bRestart set to 1 the same message must start nothing.
TEST_F(LoginPanel, AutoLoginWaitsForTheLinkAndNeverFollowsARestart)
{
    const TSavedAccount saved[] = {{L"alice", "Secret-1", true, nullptr}};
    Save(saved, 1);
    struct Case
    {
        int bRestart;
        const char* pszAttempt;
    };
    const Case cases[] = {{1, ""}, {0, "alice"}};
    for (const Case& c : cases)
    {
        g_bRestart = c.bRestart;
        CLoginLogic::Instance().SetCurLoginInfo(TLoginUserInfo{});
        OpenFrame();
        EXPECT_EQ("", Attempted()) << "opening the window logs in nobody";
        ::SendMessageW(m_hFrame, WM_IM_CONNECTED, 0, 0);
        EXPECT_EQ(c.pszAttempt, Attempted()) << c.bRestart;
        CloseFrame();
    }
    // The flag is global, so it is put back for tests outside this fixture, whose SetUp would not
    // do it.
    g_bRestart = 0;
}

// A command line's login goes once, at the link, without ticking either box,
// and its password is gone from the logic afterwards.
TEST_F(LoginPanel, ACommandLineLoginRunsOnceAndIsNotRemembered)
{
    Save(nullptr, 0);
    CLoginLogic& logic = CLoginLogic::Instance();
    // Parsed before the window opens, since the form takes the account from the command line when
    // it is created.
    logic.SetCmdLine(L"loginPlatform=3#serverAddr=vc.example.org#account=cmd.user#password=Cmd-Pw-5");
    ASSERT_EQ(LOGIN_CMDLINE_LOGIN, logic.ParseCmdLine());
    logic.SetCurLoginInfo(TLoginUserInfo{});
    OpenFrame();
    EXPECT_STREQ(L"cmd.user", Combo()->GetText());
    EXPECT_FALSE(SavePwd()->IsSelected());
    EXPECT_FALSE(AutoLogin()->IsSelected());
    ::SendMessageW(m_hFrame, WM_IM_CONNECTED, 0, 0);
    EXPECT_EQ("cmd.user", Attempted());
    // The login went through without being marked for remembering, in line with the unticked box.
    EXPECT_EQ(0, logic.GetCurLoginInfo().bIsRem);
    EXPECT_STREQ(L"", logic.GetCmdLinePassword());
    // Cleared so that a second attempt would show: the password was used up by the first link, and
    // the account must stay empty after the next.
    logic.SetCurLoginInfo(TLoginUserInfo{});
    ::SendMessageW(m_hFrame, WM_IM_CONNECTED, 0, 0);
    EXPECT_EQ("", Attempted()) << "a second link does not log in again";
}

}  // namespace
