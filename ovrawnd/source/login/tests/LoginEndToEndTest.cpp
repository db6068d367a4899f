// The login panel end to end on the simulated platform's demo world: the real
// main window, receivers and middleware of this process, driven by input.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "ComboBoxUI.h"
#include "ContainerUI.h"
#include "EditUI.h"
#include "IMtcConfig.h"
#include "MainFrameTestSupport.h"
#include "PaintManagerUI.h"
#include "VerAde.h"
#include "app/OvrawndApp.h"
#include "chatrecord/ChatRecordTypes.h"
#include "chatrecord/DbLoadQueue.h"
#include "chatrecord/P2PChatRecord.h"
#include "login/LoginDlg.h"
#include "login/LoginLogic.h"
#include "mainframe/DialogList.h"
#include "mainframe/MainFrameWnd.h"
#include "mainframe/MainLogic.h"
#include "mainpanel/ImDlg.h"
#include "popup/LangText.h"
#include "receiver/ChatMsgRecver.h"
#include "receiver/ConfMsgRecver.h"
#include "receiver/ContactMsgRecver.h"
#include "receiver/LiveMsgRecver.h"
#include "receiver/MsgRecver.h"
#include "receiver/PivraMsgRecver.h"
#include "receiver/RecverInstance.h"
#include "system/AppPaths.h"

using namespace LumoraCore;

namespace {

const DWORD kLoginMs = 30000;

template <class T>
void StartRecver(T* pRecver, const wchar_t* pszName, int nKind)
{
    ASSERT_NE(nullptr, pRecver);
    HWND hWnd = pRecver->GetHWND();
    if (!hWnd)
        hWnd = pRecver->Create(nullptr, pszName, RECVER_WND_STYLE, RECVER_WND_EXSTYLE);
    ASSERT_NE(nullptr, hWnd);
    SetNotifyWnd(nKind, hWnd);
}

class LoginDialogEndToEnd : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UseProductResources();
        LoadToolLibraries();
        RedirectAppDataDir(m_data.Path().c_str());
        CreateDirectoryW((m_data.Path() + L"Users").c_str(), nullptr);
        SetAppAccountSource(ProgramAccountSource());
        CreateDialogList();
        ASSERT_NE(0, InitVerAde());
        g_pMainLogic = new CMainLogic();
        m_pConfig = GetConfigPtr();
        ASSERT_NE(nullptr, m_pConfig);
        m_nOldPlatform = m_pConfig->GetLoginPlatformType();
        m_pConfig->SetLoginPlatformType(emPlatformV5Ent);
        m_pConfig->SetAutoLogin(0);
        // The demo world's access server.
        m_pConfig->SetServerAddrList({CUIString(L"127.0.50.10")});
        g_bRestart = 0;
        CLoginLogic::Instance().SetCmdLine(L"");
        CLoginLogic::Instance().ParseCmdLine();
        StartRecver(CMsgRecver::Instance(), L"CMsgRecver", 1);
        StartRecver(CChatMsgRecver::Instance(), L"CChatMsgRecver", 2);
        StartRecver(CContactMsgRecver::Instance(), L"CContactMsgRecver", 3);
        StartRecver(CConfMsgRecver::Instance(), L"CConfMsgRecver", 4);
        StartRecver(CLiveMsgRecver::Instance(), L"CLiveMsgRecver", 5);
        StartRecver(CPivraMsgRecver::Instance(), L"CPivraMsgRecver", 6);

        m_pFrame = new CMainFrameWnd();
        m_hFrame = m_pFrame->Create(nullptr, L"Velmora", WS_OVERLAPPEDWINDOW, WS_EX_WINDOWEDGE);
        ASSERT_NE(nullptr, m_hFrame);
        g_pMainLogic->SetMainWnd(m_hFrame);
        g_pMainLogic->SetMainFrame(m_pFrame);
        ::ShowWindow(m_hFrame, SW_SHOW);
        ::UpdateWindow(m_hFrame);
        PumpFor(50);
        ASSERT_NE(nullptr, m_pFrame->GetLoginDlg());
    }
    void TearDown() override
    {
        if (IsLogin())
            LogOutVerAde();
        PumpFor(200);
        for (int nKind = 1; nKind <= 6; ++nKind)
            SetNotifyWnd(nKind, nullptr);
        if (m_hFrame && IsWindow(m_hFrame))
            DestroyWindow(m_hFrame);
        MSG msg;
        while (PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE))
        {
        }
        delete g_pMainLogic;
        g_pMainLogic = nullptr;
        if (m_pConfig)
            m_pConfig->SetLoginPlatformType(m_nOldPlatform);
        RedirectAppDataDir(L"");
        SetAppAccountSource(TAppAccountSource{});
        CLoginLogic::Instance().SetLoginSuccess(false);
        CLoginLogic::Instance().SetCurLoginInfo(TLoginUserInfo{});
    }

    CPaintManagerUI* PM() { return m_pFrame->GetPaintManagerPtr(); }
    std::wstring ErrorText()
    {
        CControlUI* p = PM()->FindControl(L"LoginError");
        CControlUI* pLine = PM()->FindControl(L"errorinfo");
        if (!p || !pLine || !pLine->IsVisible())
            return std::wstring();
        return static_cast<const wchar_t*>(p->GetText());
    }
    void Click(const wchar_t* pszName)
    {
        CControlUI* pControl = PM()->FindControl(pszName);
        ASSERT_NE(nullptr, pControl) << pszName;
        const RECT rc = pControl->GetPos();
        const LPARAM lp = MAKELPARAM((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
        PostMessageW(m_hFrame, WM_MOUSEMOVE, 0, lp);
        PostMessageW(m_hFrame, WM_LBUTTONDOWN, MK_LBUTTON, lp);
        PostMessageW(m_hFrame, WM_LBUTTONUP, 0, lp);
        PumpFor(60);
    }
    void Type(const wchar_t* pszName, const wchar_t* pszText)
    {
        CControlUI* pBox = PM()->FindControl(pszName);
        ASSERT_NE(nullptr, pBox) << pszName;
        pBox->SetText(pszText);
        PM()->SendNotify(pBox, L"textchanged");
    }
    // The main panel stands alone in IM.
    bool MainPanelShown()
    {
        CContainerUI* pIM = dynamic_cast<CContainerUI*>(PM()->FindControl(L"IM"));
        return pIM && m_pFrame->GetImDlg() && pIM->GetCount() == 1 &&
               pIM->GetItemAt(0) == m_pFrame->GetImDlg()->GetRoot() && !m_pFrame->GetLoginDlg();
    }

    CScratchFolder m_data{L"loginend"};
    CMainFrameWnd* m_pFrame = nullptr;
    HWND m_hFrame = nullptr;
    IMtcConfig* m_pConfig = nullptr;
    int m_nOldPlatform = 0;
};

}  // namespace

TEST_F(LoginDialogEndToEnd, AWrongPasswordIsRefusedAndTheSecondTrySucceeds)
{
    Type(L"ComboAccount", L"demo1");
    Type(L"EditPwd", L"Wrong-999");
    Click(L"BtnLogin");
    ASSERT_TRUE(PumpUntil([&] { return !ErrorText().empty(); }, kLoginMs)) << "no refusal reached the panel";
    EXPECT_EQ(std::wstring(LangText(L"STRING_WRONG_PSW")), ErrorText());
    EXPECT_FALSE(MainPanelShown());
    EXPECT_NE(nullptr, PM()->FindControl(L"ComboAccount")) << "the form is back";

    Type(L"ComboAccount", L"demo1");
    Type(L"EditPwd", L"Demo-123");
    Click(L"BtnLogin");
    ASSERT_TRUE(PumpUntil([&] { return MainPanelShown(); }, kLoginMs)) << "the main panel never replaced the login";
    PumpFor(150);  // removed controls go at the next delayed clean-up
    EXPECT_EQ(nullptr, m_pFrame->GetLoginCancelDlg());
    EXPECT_EQ(nullptr, PM()->FindControl(L"ComboAccount")) << "the login panels are gone";
    EXPECT_TRUE(CLoginLogic::Instance().IsLoginSuccess());
    EXPECT_STREQ("", CLoginLogic::Instance().GetCurLoginInfo().achPwd) << "the typed password is wiped";
}

// The platform's refusal of the account token carries its own words in GBK:
// they reach the panel whole under every code page the client runs on.
TEST_F(LoginDialogEndToEnd, APlatformRefusalInGbkShowsItsChineseText)
{
    typedef void (*PFN_REFUSE)(uint32_t, const char*);
    typedef int (*PFN_STATE)(const char*, const char*);
    HMODULE hSim = GetModuleHandleW(L"zqvsim.dll");
    ASSERT_NE(nullptr, hSim);
    auto pfnRefuse = reinterpret_cast<PFN_REFUSE>(reinterpret_cast<void*>(GetProcAddress(hSim, "ZqvSim_SetTokenRefusal")));
    auto pfnState = reinterpret_cast<PFN_STATE>(reinterpret_cast<void*>(GetProcAddress(hSim, "ZqvSim_SetServerState")));
    ASSERT_NE(nullptr, pfnRefuse);
    ASSERT_NE(nullptr, pfnState);
    struct CRefusal
    {
        PFN_REFUSE pfnRefuse;
        PFN_STATE pfnState;
        // The login still waits for the IM server: it is called off first.
        ~CRefusal()
        {
            CancelLogin();
            PumpFor(300);
            pfnRefuse(0, nullptr);
            pfnState("im", "up");
        }
    } refusal{pfnRefuse, pfnState};
    // "平台账号令牌无效"; the IM server keeps the login going meanwhile, so
    // that the panel is still there to show the refusal.
    pfnRefuse(20203, "\xE5\xB9\xB3\xE5\x8F\xB0\xE8\xB4\xA6\xE5\x8F\xB7\xE4\xBB\xA4\xE7\x89\x8C\xE6\x97\xA0\xE6\x95\x88");
    ASSERT_EQ(1, pfnState("im", "silent"));

    Type(L"ComboAccount", L"demo1");
    Type(L"EditPwd", L"Demo-123");
    Click(L"BtnLogin");
    ASSERT_TRUE(PumpUntil([&] { return !ErrorText().empty(); }, kLoginMs))
        << "no refusal reached the panel; main panel " << MainPanelShown();
    EXPECT_EQ(std::wstring(L"\x5E73\x53F0\x8D26\x53F7\x4EE4\x724C\x65E0\x6548"), ErrorText());
    EXPECT_FALSE(MainPanelShown());
}

// Once the roster is complete the chat-record store's login steps have run:
// a chat's records are written to and read back from a file in the user's
// own chat folder.
TEST_F(LoginDialogEndToEnd, AfterTheLoginChatRecordsLiveInTheUsersChatFolder)
{
    Type(L"ComboAccount", L"demo1");
    Type(L"EditPwd", L"Demo-123");
    Click(L"BtnLogin");
    ASSERT_TRUE(PumpUntil([&] { return MainPanelShown(); }, kLoginMs)) << "the login never completed";

    std::vector<uint8_t> msg(CHAT_MSG_SIZE, 0);
    const uint32_t when = 1709287200;
    memcpy(&msg[CHAT_MSG_SEND_TIME], &when, 4);
    memcpy(&msg[CHAT_MSG_SENDER], "demo2@im.demo", 13);
    memcpy(&msg[CHAT_MSG_TEXT], "hello from the demo world", 25);
    unsigned char extra[32] = {};
    std::string strPath;
    {
        CP2PChatRecord store(L"demo2@im.demo", 1, 1);
        ASSERT_EQ(1, store.InsertReceivedMsg(*reinterpret_cast<const TImChatMsg*>(msg.data()), extra));
        strPath = store.GetCurrentPath();
    }
    const std::string strData(m_data.Path().begin(), m_data.Path().end());
    ASSERT_EQ(0u, strPath.find(strData + "Users\\")) << strPath;
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(strPath.c_str())) << strPath;

    CP2PChatRecord again(L"demo2@im.demo", 1, 1);
    PumpUntil([&] {
        again.Refresh();
        return again.GetRecordCount() == 1;
    }, 5000);
    EXPECT_EQ(1, again.GetRecordCount());
    EXPECT_EQ(strPath, again.GetCurrentPath());
}
