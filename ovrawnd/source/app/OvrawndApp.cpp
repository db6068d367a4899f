#include "app/OvrawndApp.h"
#include "app/StartSteps.h"

#include <objidl.h>
#include <gdiplus.h>
#include <shlobj.h>
#include <wtsapi32.h>

#if __has_include(<SDL.h>)
#define SDL_MAIN_HANDLED
#include <SDL.h>
#define VELMORA_HAVE_SDL 1
#endif

#include "Bussiness.h"
#include "CorvaneString.h"
#include "DataDir.h"
#include "ITranslator.h"
#include "IMtcConfig.h"
#include "IMtcContact.h"
#include "LegacyIni.h"
#include "PaintManagerUI.h"
#include "ResourceHandle.h"
#include "SharedIni.h"
#include "SkinShadow.h"
#include "VerAde.h"
#include "afxwin.h"
#include "app/AutoStart.h"
#include "app/ConsoleCommands.h"
#include "app/CrashHandler.h"
#include "app/FirstStart.h"
#include "app/ImageCache.h"
#include "app/MediaCodecs.h"
#include "app/PerfMonitor.h"
#include "chat/FontNames.h"
#include "chatrecord/ChatRecordNotifier.h"
#include "msgbox/MsgBoxTipDlg.h"
#include "conference/ConfCtrlLogic.h"
#include "conference/ConfLogic.h"
#include "app/Shortcuts.h"
#include "app/SingleInstance.h"
#include "app/VlStartDlg.h"
#include "app/Watcher.h"
#include "login/FindPwdDlg.h"
#include "login/LoginLogic.h"
#include "mainframe/DialogList.h"
#include "mainframe/HotkeyLogic.h"
#include "mainframe/MainFrameMsg.h"
#include "mainframe/MainFrameWnd.h"
#include "mainframe/MainLogic.h"
#include "mainframe/ToolLibrary.h"
#include "organization/dialogs/AddContactDlg.h"
#include "v4/V4AddContactDlg.h"
#include "organization/PinyinMatcher.h"
#include "popup/MessageBoxDlg.h"
#include "receiver/ChatMsgRecver.h"
#include "receiver/ConfMsgRecver.h"
#include "receiver/ContactMsgRecver.h"
#include "receiver/LiveMsgRecver.h"
#include "receiver/MsgRecver.h"
#include "receiver/PivraMsgRecver.h"
#include "receiver/RecverInstance.h"
#include "log/AppLog.h"
#include "setting/IniSettings.h"
#include "system/FileHelpers.h"
#include "system/SysHelpers.h"
#include "system/AppPaths.h"
#include "whiteboard/HandleWbMsgWnd.h"
#include "whiteboard/InkPanelLibrary.h"

using LumoraCore::CPaintManagerUI;
using LumoraCore::CSkinShadow;

// Constructed before WinMain, in this order: the resource library first.
static CResourceHandle g_ResourceHandle;
COvrawndApp theApp;

HINSTANCE g_hInstance = nullptr;
int g_bRestart = 0;
CMainLogic* g_pMainLogic = nullptr;
int g_bCrashAlert = 1;

HMODULE GetResourceModule() { return g_ResourceHandle.m_hResource; }

namespace {

const wchar_t kDefaultLanguage[] = L"chinese";
const DWORD kServerLoginPort = 60080;
const DWORD kServerHttpsLoginPort = 60090;
// The drop-shadow picture among the resource library's PNG resources.
const UINT IDB_SKIN_SHADOW_RES = 1535;

CUIString DataDirText()
{
    wchar_t szDir[MAX_PATH] = {};
    GetDataDir(szDir, MAX_PATH);
    return CUIString(szDir);
}

// The per-user folder is named by the current login's account.
int AccountPlatform()
{
    IMtcConfig* pConfig = GetConfigPtr();
    return pConfig ? pConfig->GetPreLoginPlatformType() : 0;
}

bool AccountV4Login(CUIString* pAccount)
{
    IMtcConfig* pConfig = GetConfigPtr();
    if (!pConfig)
        return false;
    TLoginUserInfo tInfo = {};
    pConfig->GetLoginServerInfo(&tInfo);
    tInfo.achNum[sizeof tInfo.achNum - 1] = '\0';
    *pAccount = CopyUtf8ToCStringT(tInfo.achNum);
    return true;
}

// The custom account field of the contact module's own record; none before
// the account is validated.
bool AccountSelf(CUIString* pAccount)
{
    IMtcContact* pContact = GetContactPtr();
    const TAccountInfo* pSelf = pContact ? pContact->GetSelfDetailInfo() : nullptr;
    if (!pSelf)
        return false;
    const std::string strAccount(pSelf->achAccount, strnlen(pSelf->achAccount, sizeof(pSelf->achAccount)));
    if (strAccount.empty())
        return false;
    *pAccount = CopyUtf8ToCStringT(strAccount.c_str());
    return true;
}

}  // namespace

TAppAccountSource ProgramAccountSource()
{
    TAppAccountSource source = {AccountPlatform, AccountV4Login, AccountSelf};
    return source;
}

namespace {

template <class T>
void CreateAndRegister(T* pRecver, const wchar_t* pszName, int nKind)
{
    HWND hWnd = nullptr;
    if (pRecver)
        hWnd = pRecver->Create(nullptr, pszName, RECVER_WND_STYLE, RECVER_WND_EXSTYLE);
    if (nKind > 0)
        SetNotifyWnd(nKind, hWnd);
}

}  // namespace

int ParseRestartArgs()
{
    if (CLoginLogic::Instance().GetCmdLine().Find(L"-Restart") >= 0)
        g_bRestart = 1;
    return 1;
}

void InitLogFolder()
{
    CUIString strDataDir = DataDirText();
    if (strDataDir.IsEmpty())
        return;
    CUIString strLogDir = strDataDir;
    strLogDir += L"log";
    if (GetFileAttributesW(strLogDir) == INVALID_FILE_ATTRIBUTES)
        SHCreateDirectoryExW(nullptr, strLogDir, nullptr);
}

COvrawndApp::COvrawndApp()
    : m_gdiplusToken(0), m_hRichEdit(nullptr), m_bFirstStart(0), m_bOnlineUpdate(0), m_hHideWnd(nullptr),
      m_hDetectEvent(nullptr)
{
}

int COvrawndApp::AllowWindowMessage(UINT uMsg, bool bAllow)
{
    typedef BOOL(WINAPI * PFN_CHANGEFILTER)(UINT, DWORD);
    HMODULE hUser = LoadLibraryW(L"user32.dll");
    if (!hUser)
        return 0;
    int nResult = 0;
    auto pfn = reinterpret_cast<PFN_CHANGEFILTER>(
        reinterpret_cast<void*>(GetProcAddress(hUser, "ChangeWindowMessageFilter")));
    if (pfn)
        nResult = pfn(uMsg, bAllow ? 1 /* MSGFLT_ADD */ : 2 /* MSGFLT_REMOVE */);
    FreeLibrary(hUser);
    return nResult;
}

int COvrawndApp::GetPrivileges()
{
    HANDLE hToken = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &hToken))
    {
        UiErr(__FILE__, __LINE__);
        UiLogW(L"COvrawndApp::GetPrivileges%s", L"OpenProcessToken Error!\n");
        return 0;
    }
    TOKEN_PRIVILEGES tp = {};
    tp.PrivilegeCount = 1;
    tp.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
    SetLastError(0);
    if (LookupPrivilegeValueW(nullptr, L"SeDebugPrivilege", &tp.Privileges[0].Luid))
        AdjustTokenPrivileges(hToken, FALSE, &tp, sizeof tp, nullptr, nullptr);
    const DWORD dwError = GetLastError();
    CloseHandle(hToken);
    if (dwError == 0)
        return 1;
    UiErr(__FILE__, __LINE__);
    UiLogW(L"COvrawndApp::GetPrivileges%s", L"AdjustTokenPrivileges Failed!\n");
    return 0;
}

bool COvrawndApp::LoadLanguage()
{
    CUIString strFolder = GetModuleFullPath();
    strFolder += L"i18n\\";
    ITranslator* pTranslator = GetLanPtr();
    CUIString strLang = CIniSettings::Instance().GetLangType();
    if (pTranslator)
    {
        pTranslator->Init(strFolder, kDefaultLanguage);
        pTranslator->SetLanguage(strLang);
    }

    MarkStartStep(L"language: translator");
    // A machine where the installer did not run has no data folder yet;
    // without it no setting or log would ever be kept.
    CUIString strDataDir = DataDirText();
    if (!strDataDir.IsEmpty() && GetFileAttributesW(strDataDir) == INVALID_FILE_ATTRIBUTES)
        SHCreateDirectoryExW(nullptr, strDataDir, nullptr);

    // The other programs read the language here; the write's own error tells
    // a refused write apart.
    ConvertLegacyIniOnce(GetLoginIniPath());
    MarkStartStep(L"language: data folder and legacy ini");
    SetLastError(0);
    if (!CSharedIni::Write(GetLoginIniPath(), L"LangType", L"loginlang", strLang) &&
        GetLastError() == ERROR_ACCESS_DENIED)
        return false;
    return true;
}

void COvrawndApp::DetectAntivirus()
{
    if (!CIniSettings::Instance().GetDetectAntivirus())
        return;
    m_hDetectEvent = CreateEventW(nullptr, TRUE, FALSE, L"DetectAir");
    if (!m_hDetectEvent)
        return;
    StartWatcherAside(FormatDetectAntivirOrder(GetCurrentProcessId()));
}

void COvrawndApp::RunAlreadyRunning()
{
    // Of several new processes only the first shows the box.
    HANDLE hBoxMutex = CreateMutexW(nullptr, FALSE, L"ENSUREONEMESSAGEBOX");
    if (GetLastError() == ERROR_ALREADY_EXISTS)
    {
        if (hBoxMutex)
            CloseHandle(hBoxMutex);
        return;
    }
    ShowStartupBox(L"STRING_VL_ALREADY_RUN");
    Gdiplus::GdiplusShutdown(m_gdiplusToken);
    TerminateProcess(GetCurrentProcess(), 0);
}

void COvrawndApp::ApplyLoginPorts()
{
    IMtcConfig* pConfig = GetConfigPtr();
    if (!pConfig)
        return;
    TMtLoginPort tPort = {};
    pConfig->GetServerLoginPortCfg(&tPort);
    if (tPort.dwLoginPort == 0)
        tPort.dwLoginPort = kServerLoginPort;
    if (tPort.dwHttpsLoginPort == 0)
        tPort.dwHttpsLoginPort = kServerHttpsLoginPort;
    pConfig->SetServerLoginPortCfgCmd(&tPort);
}

namespace {

std::vector<void (*)()>& StartWorkQueue()
{
    static std::vector<void (*)()> s_queue;
    return s_queue;
}

// An idle login panel has nothing to tune; a failed start is ignored.
void StartPerfMonitor()
{
    CPerfMonitor::Instance().Start(g_pMainLogic ? g_pMainLogic->GetMainWnd() : nullptr, WM_PERF_SAMPLE);
}

}  // namespace

void RunAfterFirstPaint(void (*pfnWork)())
{
    if (pfnWork)
        StartWorkQueue().push_back(pfnWork);
}

void RunStartWorkNow()
{
    // Taken first: work that needs the queue run again finds it empty.
    std::vector<void (*)()> work;
    work.swap(StartWorkQueue());
    for (void (*pfn)() : work)
        pfn();
}

void COvrawndApp::CreateReceivers()
{
    CreateAndRegister(CMsgRecver::Instance(), L"CMsgRecver", 1);
    CreateAndRegister(CChatMsgRecver::Instance(), L"CChatMsgRecver", 2);
    CreateAndRegister(CContactMsgRecver::Instance(), L"CContactMsgRecver", 3);
    CreateAndRegister(CConfMsgRecver::Instance(), L"CConfMsgRecver", 4);
    CreateAndRegister(CLiveMsgRecver::Instance(), L"CLiveMsgRecver", 5);
    CreateAndRegister(CPivraMsgRecver::Instance(), L"CPivraMsgRecver", 6);

    CHandleWbMsgWnd* pWb = CHandleWbMsgWnd::Instance();
    // The library itself is set up at its first use, after a login.
    if (pWb && pWb->Create(nullptr, L"CHandleWbMsgWnd", RECVER_WND_STYLE, RECVER_WND_EXSTYLE))
        InkPanelLibrary::StandIn(pWb->GetHWND());
}

bool COvrawndApp::CreateMainWindow()
{
    WNDCLASSW wc = {};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = g_hInstance;
    wc.hIcon = LoadIconW(g_hInstance, MAKEINTRESOURCEW(VELMORA_ICON_APP));
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = L"Velmora";
    if (!RegisterClassW(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        return false;

    if (!m_hHideWnd)
    {
        m_hHideWnd = CreateWindowExW(0, L"Velmora", L"Velmora隐藏窗口", WS_POPUP, CW_USEDEFAULT, CW_USEDEFAULT,
                                     CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, g_hInstance, nullptr);
        if (!m_hHideWnd)
            return false;
    }

    CMainFrameWnd* pFrame = new CMainFrameWnd();
    HWND hMain = pFrame->Create(m_hHideWnd, L"Velmora", WS_OVERLAPPEDWINDOW, WS_EX_WINDOWEDGE);
    if (!hMain)
    {
        delete pFrame;
        pFrame = nullptr;
    }
    g_pMainLogic->SetMainWnd(hMain);
    g_pMainLogic->SetMainFrame(pFrame);
    if (hMain)
        WTSRegisterSessionNotification(hMain, NOTIFY_FOR_THIS_SESSION);
    CHotkeyLogic::Instance().SetWnd(hMain);
    CPerfMonitor::Instance().SetNotifyWnd(hMain);
    return true;
}

void COvrawndApp::CheckLocalSettings()
{
    m_bFirstStart = TakeFirstStartMark(GetLoginIniPath()) ? 1 : 0;
    m_bOnlineUpdate = TakeOnlineUpdateMark(HKEY_LOCAL_MACHINE, kLocalSettingsKey) ? 1 : 0;
}

void COvrawndApp::RunFirstStartWork()
{
    ShowStartGuide(WS_EX_TOOLWINDOW | WS_EX_TOPMOST);
    DeleteConferenceStillPictures(GetModuleFullPath());
    SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_FLUSH | SHCNF_FLUSHNOWAIT, nullptr, nullptr);
    RegisterPicembedFromSystemFolder();
    InitServerList();
}

int COvrawndApp::InitInstance(LPCWSTR pszCmdLine)
{
    // Where the installer did not run, the default head pictures are still beside the program, where the
    // installer takes them from; the picture module reads them from the data folder once, when it starts.
    const CUIString strDataDir = DataDirText();
    if (!strDataDir.IsEmpty())
        CopyMissingFiles(GetModuleFullPath() + L"pic\\", strDataDir + L"pic\\");
    MarkStartStep(L"pictures copied");
    CUIString strCmdLine = pszCmdLine ? pszCmdLine : L"";
    AfxWinInit(g_hInstance, nullptr, strCmdLine.GetBuffer(strCmdLine.GetLength()), SW_SHOWNORMAL);
    strCmdLine.ReleaseBuffer();

    CLoginLogic& login = CLoginLogic::Instance();
    login.SetCmdLine(strCmdLine);
    if (login.ParseCmdLine() == LOGIN_CMDLINE_MALFORMED)
        TerminateProcess(GetCurrentProcess(), 2);

    MarkStartStep(L"command line parsed");
    Gdiplus::GdiplusStartupInput gdiplusInput;
    Gdiplus::GdiplusStartup(&m_gdiplusToken, &gdiplusInput, nullptr);

    MarkStartStep(L"gdiplus started");
    NoteYaHeiFont();
    MarkStartStep(L"fonts listed");
    CIniSettings& ini = CIniSettings::Instance();
    CPaintManagerUI::SetYaHei(ini.GetYaHei());
    CPaintManagerUI::SetInstance(g_hInstance);
    CPaintManagerUI::SetResourcePath(CPaintManagerUI::GetInstancePath());
    CPaintManagerUI::SetResourceDll(GetResourceModule());
    CPaintManagerUI::SetResourceIndexFileName(L"resource.ini");
    // The drop shadow of every skinned window: one class and one picture for the process.
    CSkinShadow::Initialize(g_hInstance);
    CSkinShadow::SetImage(IDB_SKIN_SHADOW_RES, L"png", GetResourceModule());

    MarkStartStep(L"ui library set up");
    if (!LoadLanguage())
    {
        ShowStartupBox(L"STRING_ACCESS_DENIED");
        return 0;
    }

    MarkStartStep(L"language loaded");
    if (IsExistZantrixTerminal() || !CheckSingleInstance())
    {
        RunAlreadyRunning();
        return 0;
    }

    MarkStartStep(L"single instance");
    ini.SetPreLoginPlatformType(0);
    ini.SetLoginPlatformType(3);
    ParseRestartArgs();
    // The debug privilege is left off: nothing in the program needs it.
    MarkStartStep(L"platform keys");
    if (!g_bRestart)
        DetectAntivirus();
    MarkStartStep(L"anti-virus watch");
    InstallCrashHandler();
    MarkStartStep(L"crash handler");
    RunAfterFirstPaint(StartPerfMonitor);

    MarkStartStep(L"crash handler and monitor");
    CheckLocalSettings();
    if (m_bOnlineUpdate)
        RefreshShortcuts(&m_vecShortcutFolders);
    const bool bFirstInstall = ini.GetFirstInstall();
    if (bFirstInstall)
        login.SetFirstInstall();
    if (m_bFirstStart)
        RunFirstStartWork();
    MarkStartStep(L"first-start work");
    // Only the media of a call reads the drivers' registration.
    RunAfterFirstPaint(RegisterMediaCodecs);
    ini.SetFirstStart(m_bFirstStart != 0);

    MarkStartStep(L"first-start flag stored");
    m_hRichEdit = LoadLibraryW(L"riched20.dll");
#ifdef VELMORA_HAVE_SDL
    SDL_InitSubSystem(SDL_INIT_TIMER);
#endif

    MarkStartStep(L"rich edit library loaded");
    InitVerAde();
    // The middleware has started the console framework.
    RegisterConsoleCommands();
    SetAppAccountSource(ProgramAccountSource());
    if (bFirstInstall || m_bFirstStart)
        ApplyLoginPorts();
    if (IMtcConfig* pConfig = GetConfigPtr())
    {
        pConfig->SetTRtpSamePortCfgCmd(0);
        pConfig->DiagnoseCallGetPortInfoReq();
    }

    MarkStartStep(L"middleware started");
    g_pMainLogic = new CMainLogic();
    login.UpdateServerList();
    if (IMtcConfig* pConfig = GetConfigPtr())
    {
        // A first start refills the automatic-login servers with the defaults.
        if (m_bFirstStart)
            pConfig->GetServerType();
        pConfig->SetAudioPriorFlag(m_bFirstStart);
    }

    // Notifications sent while the main window is being made already find
    // their receivers.
    MarkStartStep(L"main logic and server list");
    CreateReceivers();
    InitLogFolder();

    MarkStartStep(L"receivers and log folder");
    if (!CreateMainWindow())
        return 0;

    MarkStartStep(L"main window created");
    AllowWindowMessage(WM_DROPFILES, true);
    AllowWindowMessage(WM_COPYDATA, true);
    AllowWindowMessage(0x49 /* WM_COPYGLOBALDATA */, true);
    CreateDialogList();
    RepairAutoStart();
    MarkStartStep(L"start sequence done");
    return 1;
}

int COvrawndApp::ExitInstance()
{
    // The account list of the last login or removal is written before the process goes.
    CLoginLogic::WaitForAccountWrites();
    // The monitor reads the login and conference state: it ends before them.
    CPerfMonitor::Instance().Stop();
    delete g_pMainLogic;
    g_pMainLogic = nullptr;
    CConfLogic::DestroyInstance();

#ifdef VELMORA_HAVE_SDL
    SDL_QuitSubSystem(SDL_INIT_TIMER);
#endif

    // The tool windows of the outside libraries; a library never used is
    // not loaded for this.
    CToolLibrary::Settings().CallIfLoaded(MIRVO_DESTROY_SERVER_CONFIG);
    CToolLibrary::Settings().CallIfLoaded(MIRVO_DESTROY_CONFIG);
    CToolLibrary::Diagnosis().CallIfLoaded(PROBITA_DESTROY_DIAGNOSE);
    CToolLibrary::Statistics().CallIfLoaded(TALLUX_DESTROY_STATISTIC);

    // The single instances; one never created is skipped.
    CImageCache::DestroyInstance();
    CPinyinMatcher::DestroyInstance();
    CFindPwdDlg::DestroyInstance();
    CAddContactDlg::DestroyInstance();
    CV4AddContactDlg::DestroyInstance();
    CMsgRecver::DestroyInstance();
    CChatMsgRecver::DestroyInstance();
    CContactMsgRecver::DestroyInstance();
    CConfMsgRecver::DestroyInstance();
    CPivraMsgRecver::DestroyInstance();
    CConfCtrlLogic::DestroyInstance();
    CMsgBoxTipDlg::DestroyInstance();
    CChatRecordNotifier::DestroyInstance();
    // The chat rows still waiting for their shared commit go in, and any
    // written after this commit at once. A program that never logged in has
    // not loaded the chat-record library and has no rows.
    if (GetModuleHandleW(L"pellarc.dll"))
        GetBussinessPtr()->SetCommitDelay(0);

    if (m_hHideWnd)
    {
        DestroyWindow(m_hHideWnd);
        m_hHideWnd = nullptr;
    }
    Gdiplus::GdiplusShutdown(m_gdiplusToken);
    m_gdiplusToken = 0;
    // The watchdog holds its own handle to the event.
    if (m_hDetectEvent)
    {
        CloseHandle(m_hDetectEvent);
        m_hDetectEvent = nullptr;
    }
    ReleaseSingleInstance();
    return 0;
}
