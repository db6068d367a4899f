/*
 * Brings up a complete client inside the test process, drives it with posted mouse input and set
 * texts, and takes it down again for the next test. Start goes from resources, data folder and
 * middleware over the receivers to the main window. Stop logs out, lets late notices run while the
 * frame and the main logic still exist, unhooks the receivers and only then destroys both. The two
 * share process-wide state, such as g_pMainLogic, the login singleton and the stored platform
 * type, which Stop clears or puts back.
 */
#include "InProcessClient.h"

#include <gtest/gtest.h>

#include "ContainerUI.h"
#include "IMtcConfig.h"
#include "MainFrameTestSupport.h"
#include "PaintManagerUI.h"
#include "VerAde.h"
#include "app/OvrawndApp.h"
#include "login/LoginLogic.h"
#include "mainframe/DialogList.h"
#include "mainframe/MainFrameWnd.h"
#include "mainframe/MainLogic.h"
#include "mainpanel/ImDlg.h"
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

// An ASSERT in here ends just this helper, so Start goes on with the next receiver. The receivers
// are singletons: a window left from an earlier start is kept and only registered again under its
// kind.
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

}  // namespace

void CInProcessClient::Start(const std::wstring& strDataDir, const wchar_t* pszAccessServer, bool bOlderPlatform)
{
    // Set before the first step that can fail, so that Stop also cleans up after a start that
    // broke off halfway.
    m_bStarted = true;
    UseProductResources();
    LoadToolLibraries();
    RedirectAppDataDir(strDataDir.c_str());
    CreateDirectoryW((strDataDir + L"Users").c_str(), nullptr);
    SetAppAccountSource(ProgramAccountSource());
    CreateDialogList();
    ASSERT_NE(0, InitVerAde());
    g_pMainLogic = new CMainLogic();
    m_pConfig = GetConfigPtr();
    ASSERT_NE(nullptr, m_pConfig);
    // Remembered because the setting outlives the test; Stop writes it back.
    m_nOldPlatform = m_pConfig->GetLoginPlatformType();
    m_pConfig->SetLoginPlatformType(bOlderPlatform ? emPlatformV4 : emPlatformV5Ent);
    m_pConfig->SetAutoLogin(0);
    m_pConfig->SetServerAddrList({CUIString(pszAccessServer)});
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

void CInProcessClient::Stop()
{
    // An explicit Stop followed by the destructor runs the teardown once.
    if (!m_bStarted)
        return;
    m_bStarted = false;
    if (IsLogin())
        LogOutVerAde();
    // The middleware's last notices reach the receivers while the frame and
    // the main logic they act on still exist: one left in a receiver's queue
    // ran in a later test's pump, on the freed frame (a crash there, on a
    // loaded machine). Nothing is posted once the receivers are unset, so what
    // is queued then is all there is.
    PumpUntil([] { return !IsLogin(); }, 10000);
    PumpFor(200);
    for (int nKind = 1; nKind <= 6; ++nKind)
        SetNotifyWnd(nKind, nullptr);
    // The high word tells which kinds of message are in the queue now. The wait ends at the first
    // look that finds neither a posted nor a sent one, or after 500 rounds of at least 10 ms.
    for (int i = 0; i < 500 && HIWORD(GetQueueStatus(QS_POSTMESSAGE | QS_SENDMESSAGE)) != 0; ++i)
        PumpFor(10);
    if (m_hFrame && IsWindow(m_hFrame))
        DestroyWindow(m_hFrame);
    m_hFrame = nullptr;
    m_pFrame = nullptr;
    MSG msg;
    // A quit left in the queue would end the next modal loop that reads it.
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

CPaintManagerUI* CInProcessClient::PM() const { return m_pFrame ? m_pFrame->GetPaintManagerPtr() : nullptr; }

void CInProcessClient::Click(const wchar_t* pszName)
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

void CInProcessClient::Type(const wchar_t* pszName, const wchar_t* pszText)
{
    CControlUI* pBox = PM()->FindControl(pszName);
    ASSERT_NE(nullptr, pBox) << pszName;
    // The text is set directly, so the change notice that typing would cause is sent by hand for
    // the panel to react to.
    pBox->SetText(pszText);
    PM()->SendNotify(pBox, L"textchanged");
}

bool CInProcessClient::MainPanelShown() const
{
    // A missing or differently typed control gives null here and the answer false.
    CContainerUI* pIM = dynamic_cast<CContainerUI*>(PM()->FindControl(L"IM"));
    return pIM && m_pFrame->GetImDlg() && pIM->GetCount() == 1 &&
           pIM->GetItemAt(0) == m_pFrame->GetImDlg()->GetRoot() && !m_pFrame->GetLoginDlg();
}
