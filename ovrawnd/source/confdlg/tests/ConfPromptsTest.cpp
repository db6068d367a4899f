// The conference password and one-time code prompts, driven with posted input, and the call logic's
// openers around their modal loops.
#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <string>

#include "EditUI.h"
#include "MainFrameTestSupport.h"
#include "PaintManagerUI.h"
#include "conference/tests/ConfTestKit.h"
#include "confdlg/ConfPswDlg.h"
#include "confdlg/DynamicPwdDlg.h"
#include "confdlg/tests/WindowShot.h"
#include "mainframe/MainLogic.h"

using namespace LumoraCore;

namespace {

CPaintManagerUI* PromptPaint(HWND hWnd)
{
    auto* p = reinterpret_cast<CWindowWnd*>(GetWindowLongPtrW(hWnd, GWLP_USERDATA));
    auto* pApp = dynamic_cast<CAppWindow*>(p);
    return pApp ? pApp->GetPaintManagerPtr() : nullptr;
}

CControlUI* PromptControl(HWND hWnd, const wchar_t* pszName)
{
    CPaintManagerUI* pm = PromptPaint(hWnd);
    return pm ? pm->FindControl(pszName) : nullptr;
}

// Focuses the field as a click would; its own window then takes the keys. Null when it opened none.
HWND FocusField(HWND hWnd, const wchar_t* pszEdit)
{
    auto* pEdit = dynamic_cast<CEditUI*>(PromptControl(hWnd, pszEdit));
    if (!pEdit)
        return nullptr;
    // On a busy machine the prompt may not be laid out yet: the field opens its
    // own window only where it has a place.
    for (int i = 0; i < 150 && ::IsRectEmpty(&pEdit->GetPos()); ++i)
        PumpFor(20);
    // A field that already holds the focus opens no window again, and its own
    // window closes when the system's focus leaves (its close already queued
    // while it still stands): focus it afresh.
    for (int i = 0; i < 50 && (!pEdit->GetNativeWindow() || ::GetFocus() != pEdit->GetNativeWindow()); ++i)
    {
        PromptPaint(hWnd)->SetFocus(nullptr);
        PromptPaint(hWnd)->SetFocus(pEdit);
        PumpFor(20);
    }
    return pEdit->GetNativeWindow();
}

// Types as keys do.
void TypeInto(HWND hWnd, const wchar_t* pszEdit, const std::wstring& text)
{
    HWND hField = FocusField(hWnd, pszEdit);
    ASSERT_NE(nullptr, hField) << "no field to type into";
    for (wchar_t c : text)
        PostMessageW(hField, WM_CHAR, c, 1);
    PumpFor(60);
}

// Puts text in as a paste does: the masked fields take no typed blanks, a pasted text may hold them.
void PasteInto(HWND hWnd, const wchar_t* pszEdit, const std::wstring& text)
{
    HWND hField = FocusField(hWnd, pszEdit);
    ASSERT_NE(nullptr, hField) << "no field to paste into";
    SendMessageW(hField, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text.c_str()));
    PumpFor(60);
}

void PressKey(HWND hWnd, const wchar_t* pszEdit, WPARAM vk)
{
    for (int nTry = 0; nTry < 5; ++nTry)
    {
        // Another program's window may have taken the focus since the last key.
        HWND hField = FocusField(hWnd, pszEdit);
        ASSERT_NE(nullptr, hField) << "no field to press a key in";
        PostMessageW(hField, WM_KEYDOWN, vk, 1);
        PostMessageW(hField, WM_KEYUP, vk, 0xC0000001);
        PumpFor(60);
        // Taken before the key came, the focus closed the field's window with the key still queued for it:
        // the key never arrived, press it again.
        if (!IsWindow(hWnd) || IsWindow(hField))
            return;
    }
}

// Empties the field as select-all and delete do.
void ClearField(HWND hWnd, const wchar_t* pszEdit)
{
    HWND hField = FocusField(hWnd, pszEdit);
    ASSERT_NE(nullptr, hField) << "no field to clear";
    SendMessageW(hField, EM_SETSEL, 0, -1);
    PostMessageW(hField, WM_CHAR, VK_BACK, 1);
    PumpFor(60);
}

void ClickControl(HWND hWnd, const wchar_t* pszName)
{
    CControlUI* p = PromptControl(hWnd, pszName);
    ASSERT_NE(nullptr, p) << "no control";
    const RECT rc = p->GetPos();
    const LPARAM at = MAKELPARAM((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
    PostMessageW(hWnd, WM_MOUSEMOVE, 0, at);
    PostMessageW(hWnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageW(hWnd, WM_LBUTTONUP, 0, at);
    PumpFor(60);
}

std::wstring ControlText(HWND hWnd, const wchar_t* pszName)
{
    CControlUI* p = PromptControl(hWnd, pszName);
    return p ? std::wstring(static_cast<const wchar_t*>(p->GetText())) : std::wstring(L"<none>");
}

bool IsOn(HWND hWnd, const wchar_t* pszName)
{
    CControlUI* p = PromptControl(hWnd, pszName);
    return p && p->IsEnabled();
}

bool IsShown(HWND hWnd, const wchar_t* pszName)
{
    CControlUI* p = PromptControl(hWnd, pszName);
    return p && p->IsVisible();
}

// What a test does while a prompt's modal loop runs: called from a thread timer until it returns true.
std::function<bool()> s_promptAction;
const wchar_t* s_pszPromptClass = nullptr;
HWND s_hPromptSeen = nullptr;

VOID CALLBACK PromptTimerProc(HWND, UINT, UINT_PTR uId, DWORD)
{
    HWND h = FindOwnWindow(s_pszPromptClass);
    if (!h || !s_promptAction)
        return;
    KillTimer(nullptr, uId);
    s_hPromptSeen = h;
    std::function<bool()> act = s_promptAction;
    s_promptAction = nullptr;
    act();
}

// Arms the action for the next prompt of that class that shows.
void WhenPromptShows(const wchar_t* pszClass, std::function<bool()> act)
{
    s_pszPromptClass = pszClass;
    s_promptAction = std::move(act);
    s_hPromptSeen = nullptr;
    SetTimer(nullptr, 0, 50, PromptTimerProc);
}

// A prompt opened for one test and closed after it, outside a modal loop.
template <class TPrompt>
class COpenPrompt
{
public:
    explicit COpenPrompt(const wchar_t* pszTitle)
    {
        m_dlg.Create(nullptr, pszTitle, WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_EX_TOOLWINDOW);
        m_dlg.CenterWindow();
        m_dlg.ShowWindow(SW_SHOW);
        PumpFor(50);
    }
    ~COpenPrompt()
    {
        if (IsWindow(m_dlg.GetHWND()))
            DestroyWindow(m_dlg.GetHWND());
        PumpFor(20);
    }
    TPrompt& Dlg() { return m_dlg; }
    HWND Wnd() const { return m_dlg.GetHWND(); }

private:
    TPrompt m_dlg;
};

class ConfPrompts : public conftest::ConfFixture
{
protected:
    void SetUp() override
    {
        conftest::ConfFixture::SetUp();
        UseProductResources();
        CDynamicPwdDlg::SetShowErrorTip(false);
        CDynamicPwdDlg::SetTickMs(1000);
    }
    void TearDown() override
    {
        s_promptAction = nullptr;
        CDynamicPwdDlg::SetTickMs(1000);
        CDynamicPwdDlg::SetShowErrorTip(false);
        conftest::ConfFixture::TearDown();
    }
    std::string Calls() const { return conf.CallList(); }
    bool Called(const std::string& c) const { return conf.WasCalled(c); }
};

TEST_F(ConfPrompts, CodePromptKeepsOkOffForTheHintAndSendsAMaskedCode)
{
    CDynamicPwdDlg::SetShowErrorTip(true);
    COpenPrompt<CDynamicPwdDlg> open(L"CDynamicDlg");
    const HWND h = open.Wnd();
    ASSERT_TRUE(IsWindow(h));
    wchar_t szClass[32] = {};
    GetClassNameW(h, szClass, 32);
    EXPECT_STREQ(L"DynamicWnd", szClass);
    EXPECT_TRUE(IsShown(h, L"LabDynamicErrorTip")) << "a refused code shows its tip on the next prompt";
    EXPECT_FALSE(IsOn(h, L"BtnDynamicOk"));

    auto* pEdit = dynamic_cast<CEditUI*>(PromptControl(h, L"EditDynamic"));
    ASSERT_NE(nullptr, pEdit);
    EXPECT_TRUE(pEdit->IsPasswordMode()) << "the one-time code shows in plain text";

    // The hint itself typed is no code, and Enter does nothing while OK is off.
    PasteInto(h, L"EditDynamic", conftest::English(L"STRING_PLEASE_ENTER_DYNAMIC_PASSWORD"));
    EXPECT_FALSE(IsOn(h, L"BtnDynamicOk"));
    PressKey(h, L"EditDynamic", VK_RETURN);
    EXPECT_TRUE(IsWindow(h));
    EXPECT_EQ(std::string::npos, Calls().find("InputDynamicPwd")) << Calls();
    ClearField(h, L"EditDynamic");
    EXPECT_FALSE(IsOn(h, L"BtnDynamicOk"));
    EXPECT_TRUE(IsShown(h, L"LabDynamicErrorTip")) << "emptying the field leaves the tip as it was";

    TypeInto(h, L"EditDynamic", L"481516");
    EXPECT_TRUE(IsOn(h, L"BtnDynamicOk"));
    EXPECT_FALSE(IsShown(h, L"LabDynamicErrorTip"));
    // Focused again, as another program's window may have closed the field's own window meanwhile.
    HWND hField = FocusField(h, L"EditDynamic");
    ASSERT_NE(nullptr, hField);
    EXPECT_NE(0, SendMessageW(hField, EM_GETPASSWORDCHAR, 0, 0)) << "the field's own window shows the code";
    PressKey(h, L"EditDynamic", VK_RETURN);
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(h); }, 5000));
    EXPECT_TRUE(Called("InputDynamicPwd 481516")) << "the code goes as typed: " << Calls();
    EXPECT_FALSE(CDynamicPwdDlg::IsShowErrorTip());
}

TEST_F(ConfPrompts, CodePromptShowsItsHintOverTheEmptyFieldOnly)
{
    COpenPrompt<CDynamicPwdDlg> open(L"CDynamicDlg");
    const HWND h = open.Wnd();
    EXPECT_FALSE(IsShown(h, L"LabDynamicErrorTip"));
    CPaintManagerUI* pm = PromptPaint(h);
    ASSERT_NE(nullptr, pm);
    // Opened with the focus in the field: no hint over it.
    pm->SetFocus(nullptr);
    PumpFor(30);
    EXPECT_TRUE(IsShown(h, L"LabDynamicHint")) << "an empty field without the focus shows the hint";
    TypeInto(h, L"EditDynamic", L"77");
    EXPECT_FALSE(IsShown(h, L"LabDynamicHint"));
    pm->SetFocus(nullptr);
    PumpFor(30);
    EXPECT_FALSE(IsShown(h, L"LabDynamicHint")) << "the hint covers a typed code";
    EXPECT_STREQ(L"77", static_cast<const wchar_t*>(open.Dlg().GetCode()));
}

// The fields take what the module's 32-byte fields hold, never half a character.
TEST_F(ConfPrompts, FieldsTakeNoMoreThan32Utf8Bytes)
{
    struct Case
    {
        const wchar_t* pszTyped;
        const wchar_t* pszKept;
    };
    const std::wstring strAscii40(40, L'7'), strAscii32(32, L'7');
    const std::wstring strHan11(11, L'\u4f1a'), strHan10(10, L'\u4f1a');
    const std::wstring strMixed = std::wstring(30, L'a') + L"\u00e9\u00e9";  // 30 + 2 + 2 bytes
    const std::wstring strMixedKept = std::wstring(30, L'a') + L"\u00e9";
    const Case cases[] = {
        {strAscii40.c_str(), strAscii32.c_str()},
        {strHan11.c_str(), strHan10.c_str()},
        {strMixed.c_str(), strMixedKept.c_str()},
        {L"\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600",
         L"\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600"},
    };
    for (const Case& c : cases)
    {
        CUIString s = c.pszTyped;
        FitSecretToField(s);
        EXPECT_STREQ(c.pszKept, static_cast<const wchar_t*>(s)) << static_cast<int>(&c - cases);
    }
    COpenPrompt<CConfPswDlg> open(L"CPwdDlg");
    TypeInto(open.Wnd(), L"EditPwd", strHan11);
    EXPECT_EQ(strHan10, ControlText(open.Wnd(), L"EditPwd"));
    COpenPrompt<CDynamicPwdDlg> code(L"CDynamicDlg");
    TypeInto(code.Wnd(), L"EditDynamic", strAscii40);
    EXPECT_EQ(strAscii32, static_cast<const wchar_t*>(code.Dlg().GetCode()));
}

TEST_F(ConfPrompts, CodePromptLeftAloneCancelsItself)
{
    CDynamicPwdDlg::SetTickMs(5);
    pLogic->SetStrongAuth(1);
    DWORD dwOpened = 0;
    WhenPromptShows(L"DynamicWnd", [&] {
        dwOpened = GetTickCount();
        return true;
    });
    pLogic->DynamicPwdMsg(0, 0);
    EXPECT_NE(nullptr, s_hPromptSeen) << "no prompt showed";
    EXPECT_FALSE(IsWindow(s_hPromptSeen));
    EXPECT_TRUE(Called("CancelDynamicPwd")) << Calls();
    EXPECT_FALSE(pLogic->IsStrongAuth());
    EXPECT_EQ(nullptr, pLogic->GetDynPwdDlgWnd());
}

TEST_F(ConfPrompts, PasswordPromptTrimsRefusesBlanksAndKeepsTheWrongTipUntilEmptied)
{
    {
        COpenPrompt<CConfPswDlg> open(L"CPwdDlg");
        const HWND h = open.Wnd();
        EXPECT_EQ(conftest::English(L"STRING_ENTER_CONF_PSW"), ControlText(h, L"LabelTip"));
        EXPECT_FALSE(IsOn(h, L"BtnOk"));
        auto* pEdit = dynamic_cast<CEditUI*>(PromptControl(h, L"EditPwd"));
        ASSERT_NE(nullptr, pEdit);
        EXPECT_TRUE(pEdit->IsPasswordMode());
        TypeInto(h, L"EditPwd", L" ");
        EXPECT_FALSE(IsOn(h, L"BtnOk")) << "a typed blank went into the masked field";
        PasteInto(h, L"EditPwd", L"   ");
        EXPECT_TRUE(IsOn(h, L"BtnOk"));
        ClickControl(h, L"BtnOk");
        EXPECT_TRUE(IsWindow(h)) << "a password of blanks closed the prompt";
        ClearField(h, L"EditPwd");
        PasteInto(h, L"EditPwd", L" s3cret ");
        PressKey(h, L"EditPwd", VK_RETURN);
        EXPECT_TRUE(PumpUntil([&] { return !IsWindow(h); }, 5000));
        EXPECT_STREQ(L"s3cret", static_cast<const wchar_t*>(open.Dlg().GetPassword()));
    }
    // Set before the window exists, as the opener does: a new prompt.
    CConfPswDlg again;
    again.SetWrongPassword(true);
    ASSERT_TRUE(again.Create(nullptr, L"CPwdDlg", WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_EX_TOOLWINDOW));
    again.ShowWindow(SW_SHOW);
    PumpFor(50);
    const HWND h = again.GetHWND();
    const std::wstring strWrong = conftest::English(L"STRING_WRONG_CONF_PASSWORD");
    EXPECT_EQ(strWrong, ControlText(h, L"LabelTip"));
    TypeInto(h, L"EditPwd", L"ab");
    EXPECT_EQ(strWrong, ControlText(h, L"LabelTip")) << "the refusal's tip left while typing";
    ClearField(h, L"EditPwd");
    EXPECT_EQ(conftest::English(L"STRING_ENTER_CONF_PSW"), ControlText(h, L"LabelTip"));
    EXPECT_FALSE(IsOn(h, L"BtnOk"));
    TypeInto(h, L"EditPwd", L"c");
    EXPECT_EQ(conftest::English(L"STRING_ENTER_CONF_PSW"), ControlText(h, L"LabelTip"));
    DestroyWindow(h);
    PumpFor(20);
}

// The opener: the first prompt of a call asks, later ones say the password was wrong, and a call that
// returned to idle asks afresh. An accepted password goes on while the call is still being set up.
TEST_F(ConfPrompts, PasswordOpenerCountsItsPromptsAndPassesThePasswordWhileCalling)
{
    conftest::CMessageCounter mainWnd;
    g_pMainLogic = new CMainLogic;
    g_pMainLogic->SetMainWnd(mainWnd.Wnd());
    struct TEnd
    {
        ~TEnd()
        {
            delete g_pMainLogic;
            g_pMainLogic = nullptr;
        }
    } end;
    conf.bCalling = 1;
    std::wstring strTip;
    auto answer = [&](const wchar_t* pszPassword) {
        WhenPromptShows(L"CPwdDlg", [&, pszPassword] {
            strTip = ControlText(s_hPromptSeen, L"LabelTip");
            TypeInto(s_hPromptSeen, L"EditPwd", pszPassword);
            ClickControl(s_hPromptSeen, L"BtnOk");
            return true;
        });
    };
    answer(L"first");
    pLogic->ConfPwdMsg(0, 0);
    EXPECT_EQ(conftest::English(L"STRING_ENTER_CONF_PSW"), strTip);
    EXPECT_TRUE(Called("InputConfPwd first")) << Calls();
    ASSERT_GE(mainWnd.got.size(), 2u);
    EXPECT_EQ("5206:1", mainWnd.got[0]);
    EXPECT_EQ("5206:0", mainWnd.got.back()) << "the calling time-out stays paused";

    answer(L"second");
    pLogic->ConfPwdMsg(0, 0);
    EXPECT_EQ(conftest::English(L"STRING_WRONG_CONF_PASSWORD"), strTip);
    EXPECT_TRUE(Called("InputConfPwd second")) << Calls();
    EXPECT_EQ(2, pLogic->GetPwdTryCount());

    // Back to idle and a new call: its first prompt asks normally.
    pLogic->ChangeStateToNoConfd();
    answer(L"third");
    pLogic->ConfPwdMsg(0, 0);
    EXPECT_EQ(conftest::English(L"STRING_ENTER_CONF_PSW"), strTip);

    // A call that ended meanwhile takes no password, and the time-out counts on all the same.
    conf.bCalling = 0;
    conf.calls.clear();
    mainWnd.got.clear();
    answer(L"late");
    pLogic->ConfPwdMsg(0, 0);
    EXPECT_FALSE(Called("InputConfPwd late")) << Calls();
    EXPECT_EQ("5206:0", mainWnd.got.empty() ? std::string() : mainWnd.got.back());
}

TEST_F(ConfPrompts, PasswordPromptGivenUpOrClosedByTheConferenceEndQuitsWith57)
{
    conf.bMConf = 1;
    WhenPromptShows(L"CPwdDlg", [&] {
        ClickControl(s_hPromptSeen, L"BtnCancel");
        return true;
    });
    pLogic->ConfPwdMsg(0, 0);
    EXPECT_TRUE(Called("QuitConf 57")) << Calls();
    EXPECT_EQ(std::string::npos, Calls().find("InputConfPwd")) << Calls();
    EXPECT_EQ(nullptr, pLogic->GetConfPswDlgWnd());

    // The conference ends while the prompt's loop runs: the prompt closes and counts as given up.
    conf.calls.clear();
    WhenPromptShows(L"CPwdDlg", [&] {
        TypeInto(s_hPromptSeen, L"EditPwd", L"typed");
        pLogic->MultiConfEndedMsg(1);
        return true;
    });
    pLogic->ConfPwdMsg(0, 0);
    EXPECT_FALSE(IsWindow(s_hPromptSeen));
    EXPECT_TRUE(Called("QuitConf 57")) << Calls();
    EXPECT_FALSE(Called("InputConfPwd typed")) << Calls();
}

TEST_F(ConfPrompts, CancelledAuthenticationTellsItsSideAndReasonAndEndsTheCall)
{
    struct Case
    {
        int nSide, nReason;
        const wchar_t* pszKey;
    };
    const Case cases[] = {
        {0, 1, L"STRING_PEER_CANCEL"},        {1, 1, L"STRING_MY_CANCEL"},
        {0, 2, L"STRING_AUTH_FAILD"},         {2, 2, L"STRING_LOCAL_AUTH_FAILD"},
        {0, 3, L"STRING_AUTH_TIMEOUT"},       {1, 3, L"STRING_LOCAL_AUTH_TIMEOUT"},
        {0, 4, L"STRING_PEER_NOT_SET_GMTLS"}, {1, 4, L"STRING_MY_NOT_SET_GMTLS"},
        {0, 5, nullptr},                      {1, 0, nullptr},
    };
    for (const Case& c : cases)
    {
        const std::wstring strWant = c.pszKey ? conftest::English(c.pszKey) : std::wstring();
        EXPECT_EQ(strWant, static_cast<const wchar_t*>(CConfLogic::CancelAuthText(c.nSide, c.nReason)))
            << c.nSide << " " << c.nReason;
        if (c.pszKey)
            EXPECT_FALSE(strWant.empty()) << "no English text for a reason";
    }

    // Cancelled while the code prompt is open: the prompt closes, the call ends, the next cancel tells no reason.
    conf.bCalling = 1;
    pLogic->SetStrongAuth(1);
    const int nSide = 0, nReason = 3;
    WhenPromptShows(L"DynamicWnd", [&] {
        pLogic->CancelDynPwdMsg(&nSide, &nReason);
        return true;
    });
    pLogic->DynamicPwdMsg(0, 0);
    EXPECT_FALSE(IsWindow(s_hPromptSeen));
    EXPECT_TRUE(Called("CancelCalling")) << Calls();
    EXPECT_TRUE(Called("CancelDynamicPwd")) << Calls();
    EXPECT_FALSE(pLogic->IsStrongAuth());
    EXPECT_TRUE(pLogic->IsSuppressCancelTip());

    // Without its bodies the call still ends.
    conf.calls.clear();
    pLogic->SetSuppressCancelTip(0);
    pLogic->CancelDynPwdMsg(nullptr, nullptr);
    EXPECT_TRUE(Called("CancelCalling")) << Calls();
    EXPECT_TRUE(pLogic->IsSuppressCancelTip());
}

// With VELMORA_TEST_OUT set, both prompts leave their pictures: the code prompt with its tip, the
// password prompt after a refusal with bullets typed.
TEST_F(ConfPrompts, PromptsDrawTheirTexts)
{
    auto grab = [](HWND h, const wchar_t* pszName) { return KeepWindowShot(h, pszName); };
    CDynamicPwdDlg::SetShowErrorTip(true);
    {
        COpenPrompt<CDynamicPwdDlg> code(L"CDynamicDlg");
        PromptPaint(code.Wnd())->SetFocus(nullptr);
        PumpFor(100);
        EXPECT_GT(grab(code.Wnd(), L"dynamic_pwd"), 50);
        TypeInto(code.Wnd(), L"EditDynamic", L"123456");
        PumpFor(100);
        grab(code.Wnd(), L"dynamic_pwd_typed");
    }
    CConfPswDlg pwd;
    pwd.SetWrongPassword(true);
    ASSERT_TRUE(pwd.Create(nullptr, L"CPwdDlg", WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_EX_TOOLWINDOW));
    pwd.CenterWindow();
    pwd.ShowWindow(SW_SHOW);
    PumpFor(100);
    TypeInto(pwd.GetHWND(), L"EditPwd", L"secret");
    PumpFor(100);
    EXPECT_GT(grab(pwd.GetHWND(), L"conf_pwd"), 50);
    DestroyWindow(pwd.GetHWND());
    PumpFor(20);
}

}  // namespace
