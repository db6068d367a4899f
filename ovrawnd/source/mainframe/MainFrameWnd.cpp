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
LUMORA_END_MESSAGE_MAP()

CMainFrameWnd::CMainFrameWnd() : CAppWindow(kMainFrameSkin, 255, true) {}

CMainFrameWnd::~CMainFrameWnd()
{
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
    if (g_pMainLogic)
        g_pMainLogic->LogOut();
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
