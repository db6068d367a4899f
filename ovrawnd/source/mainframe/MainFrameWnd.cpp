#include "mainframe/MainFrameWnd.h"

#include <commdlg.h>
#include <wtsapi32.h>

#include <new>

#include "IMtcConfig.h"
#include "InkPanel.h"
#include "VerAde.h"
#include "VerAdeLog.h"
#include "app/OvrawndApp.h"
#include "app/VlStartDlg.h"
#include "app/Watcher.h"
#include "controls/ControlFactory.h"
#include "mainframe/MainFrameMsg.h"
#include "mainframe/MainLogic.h"
#include "selfcheck/NetTestDlg.h"
#include "selfcheck/SelfCheckLogic.h"
#include "IMtcSus.h"
#include "log/AppLog.h"
#include "update/AboutDlg.h"
#include "update/AppDlg.h"
#include "update/UpdateMainDlg.h"

using namespace LumoraCore;

namespace {
const UINT kMainFrameSkin = 1502;
}

LUMORA_BEGIN_MESSAGE_MAP(CMainFrameWnd, CAppWindow)
LUMORA_ON_MESSAGE(CMainFrameWnd, WM_EXIT_PROGRAM, OnExitProgram)
LUMORA_ON_MESSAGE(CMainFrameWnd, WM_MENU_NETTEST, OnMenuNetTest)
LUMORA_ON_MESSAGE(CMainFrameWnd, WM_EXPORT_SELFCHECK, OnExportSelfCheck)
LUMORA_ON_NOTIFY(CMainFrameWnd, L"click", L"BtnClose", OnBtnClose)
LUMORA_ON_NOTIFY(CMainFrameWnd, L"click", L"BtnMin", OnBtnMin)
LUMORA_ON_NOTIFY(CMainFrameWnd, L"itemclick", L"menu_openguid", OnMenuOpenGuide)
LUMORA_ON_MESSAGE(CMainFrameWnd, WM_MENU_CHECK_UPDATE, OnMenuCheckUpdate)
LUMORA_ON_MESSAGE(CMainFrameWnd, WM_AUTO_CHECK_UPDATE, OnAutoCheckUpdate)
LUMORA_ON_MESSAGE(CMainFrameWnd, WM_UPDATE_INSTALL_STARTED, OnUpdateInstallStarted)
LUMORA_ON_NOTIFY(CMainFrameWnd, L"itemclick", L"menu_check_update", OnMenuCheckUpdateItem)
LUMORA_ON_NOTIFY(CMainFrameWnd, L"itemclick", L"menu_about", OnMenuAbout)
LUMORA_ON_NOTIFY(CMainFrameWnd, L"itemclick", L"menu_app", OnMenuApp)
LUMORA_END_MESSAGE_MAP()

CMainFrameWnd::CMainFrameWnd() : CAppWindow(kMainFrameSkin, 255, true) {}

CMainFrameWnd::~CMainFrameWnd()
{
    if (m_pUpdateDlg)
    {
        if (::IsWindow(m_pUpdateDlg->GetHWND()))
            ::DestroyWindow(m_pUpdateDlg->GetHWND());
        delete m_pUpdateDlg;
        m_pUpdateDlg = nullptr;
    }
    if (g_pMainLogic && g_pMainLogic->GetMainFrame() == this)
    {
        g_pMainLogic->SetMainFrame(nullptr);
        g_pMainLogic->SetMainWnd(nullptr);
    }
    // The main window's end is the program's end.
    PostQuitMessage(0);
}

LPCWSTR CMainFrameWnd::GetWindowClassName() const { return L"CMainFrameWnd"; }

LumoraCore::CControlUI* CMainFrameWnd::CreateControl(LPCWSTR pstrClass)
{
    if (LumoraCore::CControlUI* pControl = CreateOvrawndControl(pstrClass))
        return pControl;
    return CAppWindow::CreateControl(pstrClass);
}

void CMainFrameWnd::Init()
{
    // A second start finds the running instance's main window by this mark.
    SetPropW(m_hWnd, L"Velmora_Property", reinterpret_cast<HANDLE>(1));
    SetIcon(VELMORA_ICON_APP);
    m_pUpdateDlg = new (std::nothrow) CUpdateMainDlg();
    if (m_pUpdateDlg && !m_pUpdateDlg->CreateHidden())
    {
        delete m_pUpdateDlg;
        m_pUpdateDlg = nullptr;
    }
}

// Until the quit dialog exists, closing the main window quits the program
// through the exit sequence, so the middleware is always freed.
LRESULT CMainFrameWnd::OnClose(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled)
{
    if (m_bExiting)
        return CAppWindow::OnClose(uMsg, wParam, lParam, bHandled);
    bHandled = TRUE;
    PostMessage(WM_EXIT_PROGRAM, 0, 0);
    return 0;
}

bool CMainFrameWnd::OnBtnClose(TNotifyUI&)
{
    PostMessage(WM_EXIT_PROGRAM, 0, 0);
    return true;
}

bool CMainFrameWnd::OnBtnMin(TNotifyUI&)
{
    ::ShowWindow(m_hWnd, SW_MINIMIZE);
    return true;
}

bool CMainFrameWnd::OnMenuOpenGuide(TNotifyUI&)
{
    ShowStartGuideListed();
    return true;
}

LRESULT CMainFrameWnd::OnExitProgram(WPARAM wParam, LPARAM, bool& bHandled)
{
    bHandled = true;
    if (m_bExiting)
        return 0;
    m_bExiting = true;

    if (IMtcConfig* pConfig = GetConfigPtr())
        pConfig->SetTRtpSamePortCfgCmd(0);
    StartWatcherExitMode(static_cast<int>(wParam));
    ::ShowWindow(m_hWnd, SW_HIDE);

    // From here on a crash no longer raises the crash alert.
    g_bCrashAlert = 0;

    ::EnableWindow(m_hWnd, FALSE);
    Close();
    QuitWb();
    LogOutVerAde();
    WriteLogBufferToDisk();
    FreeVerAde();
    WTSUnRegisterSessionNotification(m_hWnd);
    return 0;
}

LRESULT CMainFrameWnd::OnMenuNetTest(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    CNetTestDlg::OpenOrActivate(IsLogin() != 0);
    return 0;
}

// The self check's export: the save dialog runs here, owned by the asking
// window, which gets the chosen path (5277) or the cancel (5278).
LRESULT CMainFrameWnd::OnExportSelfCheck(WPARAM wParam, LPARAM, bool& bHandled)
{
    bHandled = true;
    HWND hAsker = reinterpret_cast<HWND>(wParam);
    wchar_t szFile[MAX_PATH] = L"BasicTestResult";
    static const wchar_t s_szFilter[] = L"Export File (*.txt)\0*.txt\0Export File (*.CSV)\0*.CSV\0";
    OPENFILENAMEW ofn = {};
    ofn.lStructSize = sizeof(ofn);
    ofn.hwndOwner = IsWindow(hAsker) ? hAsker : m_hWnd;
    ofn.lpstrFilter = s_szFilter;
    ofn.lpstrFile = szFile;
    ofn.nMaxFile = MAX_PATH;
    ofn.lpstrDefExt = L"txt";
    ofn.Flags = OFN_EXPLORER | OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT;
    if (GetSaveFileNameW(&ofn))
    {
        wchar_t* pszPath = new (std::nothrow) wchar_t[MAX_PATH];
        if (pszPath)
        {
            wcsncpy(pszPath, szFile, MAX_PATH - 1);
            pszPath[MAX_PATH - 1] = 0;
            if (!::PostMessageW(hAsker, WM_EXPORT_SELFCHECK_PATH, reinterpret_cast<WPARAM>(pszPath), 0))
                delete[] pszPath;
        }
    }
    else
        ::PostMessageW(hAsker, WM_EXPORT_SELFCHECK_CANCEL, 0, 0);
    return 0;
}

LRESULT CMainFrameWnd::OnMenuCheckUpdate(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    IMtcSus* pSus = GetSusPtr();
    if (!m_pUpdateDlg || !pSus)
        return 0;
    HWND hDlg = m_pUpdateDlg->GetHWND();
    if (pSus->IsAutoVerChecking() || pSus->IsVerChecking())
    {
        wchar_t sz[160];
        _snwprintf(sz, 159,
                   L"[CMainFrameWnd::OnMenuCheckUpdate] Now is verchecking(m_bIsAutoVerChecking:%d, m_bIsVerChecking:%d), "
                   L"show UpdateMainWnd.",
                   pSus->IsAutoVerChecking(), pSus->IsVerChecking());
        sz[159] = 0;
        WriteUpdateLog(sz);
        ::ShowWindow(hDlg, SW_SHOWNORMAL);
        ::SetForegroundWindow(hDlg);
        ::PostMessageW(hDlg, WM_UPDATE_SCROLL_TOP, 0, 0);
        return 0;
    }
    m_pUpdateDlg->StartCheckVersion();
    ::ShowWindow(hDlg, SW_SHOW);
    ::SetForegroundWindow(hDlg);
    ::PostMessageW(hDlg, WM_UPDATE_SCROLL_TOP, 0, 0);
    pSus->SetUpdUiFlag(1);
    pSus->SetVerChecking(1);
    LoginSus();
    return 0;
}

LRESULT CMainFrameWnd::OnAutoCheckUpdate(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    IMtcSus* pSus = GetSusPtr();
    // A restarted program was just updated or recovered: no second check.
    if (g_bRestart || !m_pUpdateDlg || !pSus)
        return 0;
    pSus->SetAutoVerChecking(1);
    pSus->SetUpdUiFlag(1);
    pSus->SetVerChecking(1);
    m_pUpdateDlg->StartCheckVersion();
    ::ShowWindow(m_pUpdateDlg->GetHWND(), SW_HIDE);
    LoginSus();
    return 0;
}

LRESULT CMainFrameWnd::OnUpdateInstallStarted(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    if (g_pMainLogic)
        g_pMainLogic->SetExitOnClose(true);
    TNotifyUI msg = {};
    CAppWindow::OnClose(msg);
    return 0;
}

bool CMainFrameWnd::OnMenuCheckUpdateItem(TNotifyUI&)
{
    PostMessage(WM_MENU_CHECK_UPDATE, 0, 0);
    return true;
}

bool CMainFrameWnd::OnMenuAbout(TNotifyUI&)
{
    CAboutDlg::Open(m_hWnd);
    return true;
}

bool CMainFrameWnd::OnMenuApp(TNotifyUI&)
{
    CAppDlg::Run();
    return true;
}
