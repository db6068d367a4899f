// The DNS library needs winsock2 ahead of windows.h.
#include <winsock2.h>

#include "MainManager.h"

#include <cstdio>
#include <cstring>
#include <new>
#include "IMtcConfig.h"
#include "LoginManagerBase.h"
#include "MsgDriver.h"
#include "SdkEventQueue.h"
#include "StateMachine.h"
#include "StrConv.h"
#include "Tarsk.h"
#include "VerAdeMsg.h"
#include "VeradeFactory.h"
#include "VeradeSettings.h"
#include "ZqvDns.h"
#include "ZqvMtApi.h"
#include "log/LogWriter.h"
#include "login/LoginLog.h"
#include "managers/ChatManager.h"
#include "managers/ConfManager.h"
#include "managers/ContactManager.h"
#include "managers/LiveManager.h"
#include "managers/PivraManager.h"
#include "managers/RecordManager.h"
#include "managers/UpdManager.h"
#include "managers/WhiteBoardManager.h"
#include "modules/Chat.h"
#include "net/AdapterProc.h"
#include "system/DataDir.h"
#include "conf/MtcConf.h"

namespace
{
CMainManager* g_pMainManager = nullptr;
// Kept outside the class so that the static getter can reach it; the main manager's constructor
// fills it and its destructor deletes it.
LoginManagerBase* g_pLoginManager = nullptr;

// One service: its id, the file in the library's folder, the name it is started by, and the names
// of its start and stop functions.
struct TServiceDef
{
    u32 dwId;
    const char* pszFile;
    const char* pszName;
    const char* pszStart;
    const char* pszStop;
};

// Binding a service does not start it. Each name here is also in kEarlyServices, except "trosk",
// which is started on its own; a new row needs a start call as well, and the rows must fit in the
// service table's atEntry.
const TServiceDef kServices[] = {
    {123, "snevra.dll", "im", "ImStart", "ImStop"},
    {121, "tolvic.dll", "rest", "RestStart", "RestStop"},
    {111, "gresho.dll", "trosk", "TroskStart", "TroskStop"},
    {105, "vimbal.dll", "mtmp", "MtMpStart", "MtMpStop"},
    {108, "cuddra.dll", "agent", "AgentStart", "AgentStop"},
    {125, "pramek.dll", "upgrade", "UpgradeStart", "UpgradeStop"},
    {116, "frisvel.dll", "misc", "MiscStart", "MiscStop"},
    {128, "hoxlen.dll", "record", "RecordStart", "RecordStop"},
    {120, "trebba.dll", "vod", "MtVodStart", "MtVodStop"},
    {138, "selvro.dll", "dcs", "StartMtDcs", "StopMtDcs"},
};

const char* const kFrameworkModules[] = {"ovra_verade.dll", "wostra.dll", "kembrel.dll", "probita.dll",
                                         "mirvo.dll",       "tallux.dll", "lurrak.dll"};

// "trosk" starts last, after the local address is known.
const char* const kEarlyServices[] = {"im", "rest", "mtmp", "agent", "upgrade", "misc", "record", "vod", "dcs"};

// strncpy leaves no terminator when the text fills the space, so the last byte is set by hand: a
// 64-byte field takes at most 63 bytes of text. nSize must be at least 1.
void CopyText(char* pszDst, size_t nSize, const char* pszSrc)
{
    strncpy(pszDst, pszSrc, nSize - 1);
    pszDst[nSize - 1] = '\0';
}

// The library's own folder (up to and including the last backslash), UTF-8.
void GetLibraryFolderUtf8(char* pszOut, size_t nSize)
{
    // The buffer is zeroed and the call is given one character less than it holds, so the path
    // ends in a zero even when it is cut.
    wchar_t szPath[MAX_PATH] = {};
    GetModuleFileNameW(CVeradeSettings::GetModule(), szPath, MAX_PATH - 1);
    // "C:\App\ovra_verade.dll" becomes "C:\App\", ready for a file name to be added. Without a
    // backslash the result is empty, and the services are then named by file alone.
    wchar_t* pSlash = wcsrchr(szPath, L'\\');
    if (pSlash)
        pSlash[1] = L'\0';
    else
        szPath[0] = L'\0';
    CopyTCharToUtf8(szPath, pszOut, static_cast<int>(nSize));
}

// Gives null instead of throwing when memory runs out; SendMsg skips a null manager and delete
// accepts one.
template <class T>
T* Make()
{
    return new (std::nothrow) T();
}
}

// Creates the manager on first use; null when memory ran out, and the next call then tries again.
// The pointer is set only after the constructor has returned, so nothing the constructor runs may
// call this: it would begin a second manager.
CMainManager* CMainManager::Instance()
{
    if (!g_pMainManager)
        g_pMainManager = new (std::nothrow) CMainManager();
    return g_pMainManager;
}

// Never creates: null before the first Instance() and after Free().
CMainManager* CMainManager::Existing()
{
    return g_pMainManager;
}

void CMainManager::Free()
{
    CMainManager* pManager = g_pMainManager;
    if (!pManager)
        return;
    // The pointer is cleared after the delete, so code that runs during the teardown still gets
    // this object from Existing(), and Instance() does not make a new one.
    delete pManager;
    g_pMainManager = nullptr;
}

LoginManagerBase* CMainManager::GetLoginManager()
{
    return g_pLoginManager;
}

CMainManager::CMainManager()
    : m_pChatManager(nullptr), m_pConfManager(nullptr), m_pLiveManager(nullptr), m_pContactManager(nullptr),
      m_pPivraManager(nullptr), m_pConfigManager(nullptr), m_pRecordManager(nullptr), m_pUpdManager(nullptr),
      m_pWhiteBoardManager(nullptr)
{
    RegisterHandlers();
    // Made on this (the UI) thread, so that SDK events are drained here.
    CMsgDriver::Instance();
    // The hub is set before the managers are made, so that StateMachine::Get() already answers in
    // their constructors.
    StateMachine::Set(new (std::nothrow) StateMachine());
    g_pLoginManager = CVeradeFactory::NewLoginManager();
    m_pChatManager = Make<ChatManager>();
    m_pConfManager = Make<ConfManager>();
    m_pLiveManager = Make<LiveManager>();
    m_pContactManager = Make<ContactManager>();
    m_pPivraManager = Make<PivraManager>();
    m_pConfigManager = CVeradeFactory::NewConfigManager();
    m_pRecordManager = Make<RecordManager>();
    m_pUpdManager = Make<UpdManager>();
    m_pWhiteBoardManager = Make<WhiteBoardManager>();
}

// The order matters: first the SDK stops, then the network watcher, then the event queue closes
// and the hub goes, and the managers last, when nothing should be feeding them any more.
CMainManager::~CMainManager()
{
    if (!CVeradeSettings::IsWbHostMode())
        StopSdk();
    // The watcher posts to the dispatch window; it ends with the library.
    if (CAdapterProc* pAdapter = CAdapterProc::Instance())
        pAdapter->StopWatcher();
    if (StateMachine* pHub = StateMachine::Get())
    {
        // Late SDK or host threads are turned away from here on.
        CSdkEventQueue::Instance().Close();
        // The hub is withdrawn before it is deleted, so that a caller of StateMachine::Get() gets
        // null and not an object being destroyed. The managers deleted below find no hub either.
        StateMachine::Set(nullptr);
        delete pHub;
    }
    delete g_pLoginManager;
    g_pLoginManager = nullptr;
    delete m_pChatManager;
    m_pChatManager = nullptr;
    delete m_pConfManager;
    m_pConfManager = nullptr;
    delete m_pLiveManager;
    m_pLiveManager = nullptr;
    delete m_pContactManager;
    m_pContactManager = nullptr;
    delete m_pPivraManager;
    m_pPivraManager = nullptr;
    delete m_pConfigManager;
    m_pConfigManager = nullptr;
    delete m_pRecordManager;
    m_pRecordManager = nullptr;
    delete m_pUpdManager;
    m_pUpdManager = nullptr;
    delete m_pWhiteBoardManager;
    m_pWhiteBoardManager = nullptr;
}

// These handlers run only for ids that none of the other managers took, since SendMsg asks this
// table last.
void CMainManager::RegisterHandlers()
{
    Register(MTC_UI_CONNECTED, &CMainManager::MtConnected);
    Register(MTC_UI_START_STACK_TIMER, &CMainManager::OnStartStack);
    Register(MTC_UI_DIAGNOSE_AUDIO_POWER, &CMainManager::OnDiagnoseAudioPower);
    Register(MTC_UI_DIAGNOSE_AUDIO_POWER_IN, &CMainManager::OnDiagnoseAudioPowerIn);
    Register(MTC_UI_AUDIO_DEVICE_CHECK, &CMainManager::OnAudioDeviceCheck);
    Register(MTC_UI_VIDEO_DEVICE_CHECK, &CMainManager::OnVideoDeviceCheck);
    Register(MTC_UI_MEDIASDK_EVENT_MSG, &CMainManager::OnMediaSdkEvent);
    Register(MTC_UI_GET_USER_PORTRAIT_NTF_IND, &CMainManager::OnPortraitNtf);
    Register(MTC_UI_MODIFY_USER_PORTRAIT_ACK, &CMainManager::OnModifyPortraitAck);
    Register(MTC_UI_MODIFY_USER_PORTRAIT_NACK, &CMainManager::OnModifyPortraitNack);
}

// The portrait module's notifications go to the contacts window.
void CMainManager::OnPortraitNtf(WPARAM wParam, LPARAM lParam)
{
    // Notify is called even with a null window, so in callback mode the callback hears of it
    // without a hub or a contacts window.
    StateMachine* pHub = StateMachine::Get();
    Notify(pHub ? pHub->GetNotifyWnd(VERADE_WND_CONTACT) : nullptr, MTC_UI_GET_USER_PORTRAIT_NTF_IND, wParam, lParam);
}

void CMainManager::OnModifyPortraitAck(WPARAM wParam, LPARAM lParam)
{
    StateMachine* pHub = StateMachine::Get();
    Notify(pHub ? pHub->GetNotifyWnd(VERADE_WND_CONTACT) : nullptr, MTC_UI_MODIFY_USER_PORTRAIT_ACK, wParam, lParam);
}

void CMainManager::OnModifyPortraitNack(WPARAM wParam, LPARAM lParam)
{
    StateMachine* pHub = StateMachine::Get();
    Notify(pHub ? pHub->GetNotifyWnd(VERADE_WND_CONTACT) : nullptr, MTC_UI_MODIFY_USER_PORTRAIT_NACK, wParam, lParam);
}

// The first manager that holds the id ends the search and the rest never see it. If one of them
// registered MTC_UI_CONNECTED, for instance, MtConnected here would no longer run.
int CMainManager::SendMsg(unsigned short wId, WPARAM wParam, LPARAM lParam)
{
    BaseManager* const apOrder[] = {g_pLoginManager, m_pContactManager, m_pConfManager, m_pLiveManager,
                                    m_pChatManager, m_pPivraManager, m_pConfigManager, m_pRecordManager,
                                    m_pUpdManager, m_pWhiteBoardManager};
    for (BaseManager* pManager : apOrder)
    {
        if (pManager && pManager->SendMsg(wId, wParam, lParam))
            return 1;
    }
    return BaseManager::SendMsg(wId, wParam, lParam);
}

// Returns 1 whatever the steps gave, and before any service runs: StartMt only posts
// MTC_UI_CONNECTED. MtConnected later binds and starts the services, and OnStartStack sets
// Event_Finish_Init.
int CMainManager::InitService()
{
    TarskPrintf(1, 0, "[CMainManager::InitService] 开始初始化VerAde服务.\n");
    if (StateMachine* pHub = StateMachine::Get())
        pHub->SetEvent(Event_Begin_Init);
    // Registering the library makes its console commands callable.
    for (const char* pszModule : kFrameworkModules)
        TarskRegistModule(pszModule);
    StartMt();
    ZqvDnsInit();
    StartLogWriterThread();
    return 1;
}

void CMainManager::StartMt()
{
    // In callback mode the folder of the product word followed by "SDK".
    wchar_t szDir[260] = {};
    GetMtcDataDir(szDir, 260);
    char szUtf8[260] = {};
    CopyTCharToUtf8(szDir, szUtf8, sizeof(szUtf8));
    // The work folder is set ahead of ZqvMt_MtStart, so that it is known when the terminal starts.
    ZqvMt_SetSysWorkPathPrefix(szUtf8);

    TZqvMtStartInfo tInfo;
    memset(&tInfo, 0, sizeof(tInfo));
    tInfo.dwTerminalType = 16;
    CopyText(tInfo.achProductName, sizeof(tInfo.achProductName), "Velmora");
    CopyText(tInfo.achVersion, sizeof(tInfo.achVersion), GetVerAdeVersion());
    LoginLogF(L"[CMainManager::StartMt] emVelmora_Api");
    // In this mode the terminal is not started here, MtConnected returns at once and the
    // destructor skips StopSdk; the three tests belong together.
    if (!CVeradeSettings::IsWbHostMode())
        ZqvMt_MtStart(tInfo);

    if (StateMachine* pHub = StateMachine::Get())
        pHub->InitSdk();

    // Posted and not called, so that the services start from the message loop after InitService
    // has gone on to the DNS and the log thread.
    if (CMsgDriver* pDriver = CMsgDriver::Instance())
        PostMessageW(pDriver->GetHwnd(), WM_VERADE_SEND_UI_MSG, MTC_UI_CONNECTED, 0);
}

// Binds the whole table first, starts the early services, reports the local address and only then
// starts "trosk". If the table cannot be allocated, nothing is bound or started.
void CMainManager::BindAndStartServices()
{
    TZqvServiceTable* pTable = new (std::nothrow) TZqvServiceTable;
    if (!pTable)
        return;
    memset(pTable, 0, sizeof(*pTable));
    char szFolder[260] = {};
    GetLibraryFolderUtf8(szFolder, sizeof(szFolder));
    u16 wCount = 0;
    for (const TServiceDef& def : kServices)
    {
        TZqvServiceEntry& entry = pTable->atEntry[wCount++];
        entry.dwServiceId = def.dwId;
        // Folder and file are joined as they are, since the folder already ends in a backslash:
        // "C:\App\" and "snevra.dll" give "C:\App\snevra.dll".
        snprintf(entry.achPath, sizeof(entry.achPath), "%s%s", szFolder, def.pszFile);
        CopyText(entry.achName, sizeof(entry.achName), def.pszName);
        CopyText(entry.achStartFunc, sizeof(entry.achStartFunc), def.pszStart);
        CopyText(entry.achStopFunc, sizeof(entry.achStopFunc), def.pszStop);
    }
    pTable->wCount = wCount;
    ZqvMt_SYSBindService(pTable, ZQVMT_SESSION);
    delete pTable;

    for (const char* pszName : kEarlyServices)
        ZqvMt_SYSStartService(pszName, ZQVMT_SESSION);

    char szBestIp[64] = {};
    CAdapterProc* pAdapter = CAdapterProc::Instance();
    // With no adapter object or no best address, the loopback address stands in, so that the start
    // goes on without a network.
    if (!pAdapter || !pAdapter->GetBestIp(szBestIp, "", FALSE))
    {
        CopyText(szBestIp, sizeof(szBestIp), "127.0.0.1");
        LoginLogF(L"[CMainManager::OnMtConnected] GetBestIp Failed!");
    }
    DWORD adwNet[6] = {0, inet_addr(szBestIp), 0, 0, 0, 0};
    LoginLogF(L"[LoginManager::OnMtConnected]CAdapterProc::Instance().UpdateNetUsedInfo, tNetCfg.dwIp: %hs",
              szBestIp);
    if (pAdapter)
        pAdapter->UpdateNetUsedInfo(adwNet);

    ZqvMt_SYSStartService("trosk", ZQVMT_SESSION);
}

void CMainManager::MtConnected(WPARAM, LPARAM)
{
    if (CVeradeSettings::IsWbHostMode())
        return;
    LoginLogF(L"[CMainManager::MtConnected] Verade连接终端成功.");
    StateMachine* pHub = StateMachine::Get();
    // Without a hub there is no configuration interface either, and this step is skipped while the
    // services still start.
    if (IMtcConfig* pConfig = pHub ? pHub->GetConfigInterface() : nullptr)
        pConfig->LoginV4GK();
    BindAndStartServices();

    TZqvServerKindList tKinds;
    memset(&tKinds, 0, sizeof(tKinds));
    // The array, the loop and the count given to the call all say 7 and must change together.
    const u32 kKinds[] = {1, 2, 3, 6, 10, 11, 9};
    for (u32 i = 0; i < 7; ++i)
        tKinds.adwKind[i] = kKinds[i];
    ZqvMt_AgentShoudConnectServersReportCmd(&tKinds, 7, ZQVMT_SESSION);

    if (pHub)
    {
        // The stack timer is started after the services; the handler for MTC_UI_START_STACK_TIMER,
        // OnStartStack, does the last part of the start.
        if (CMtcConf* pConf = pHub->GetConfModule())
            pConf->StartStackTimer();
    }

    TZqvFecInfo tFec = {{1, 0, 0, 0, 0}};
    ZqvMt_CFGSetFecInfoCfgCmd(&tFec, ZQVMT_SESSION);
}

// Finishes the start, whether the stack came up or the timer ran out, as its log line says. The
// watcher begins here, and the destructor stops it.
void CMainManager::OnStartStack(WPARAM, LPARAM)
{
    LoginLogF(L"[CMainManager::OnStartStack] 协议栈启动成功或定时器到期");
    ZqvMt_CFGSetLoadAdaptiveVideoCfgCmd(1, ZQVMT_SESSION);
    if (CAdapterProc* pAdapter = CAdapterProc::Instance())
        pAdapter->StartWatcher();
    StateMachine* pHub = StateMachine::Get();
    if (IMtcConfig* pConfig = pHub ? pHub->GetConfigInterface() : nullptr)
    {
        pConfig->VidCapCtrlCmd(0);
        pConfig->SetStaticPicCfg(0);
        TMtCsuAddrCfg tCsu;
        memset(&tCsu, 0, sizeof(tCsu));
        pConfig->SetCSUCfgCmd(&tCsu);
    }
    // The state changes before the window is told: Notify waits for the window, whose code may ask
    // the hub at once and must find the start finished.
    if (pHub)
        pHub->SetEvent(Event_Finish_Init);
    Notify(pHub ? pHub->GetNotifyWnd(VERADE_WND_SESSION) : nullptr, MTC_UI_CONNECTED, 0, 0);
}

// Posts, so a slow window does not hold up the dispatch as Notify would. The window gets 0 for
// lParam; the callback gets the original value.
void CMainManager::OnDiagnoseAudioPower(WPARAM wParam, LPARAM lParam)
{
    StateMachine* pHub = StateMachine::Get();
    HWND hWnd = pHub ? pHub->GetNotifyWnd(VERADE_WND_DIAGNOSE) : nullptr;
    if (hWnd)
        PostMessageW(hWnd, MTC_UI_DIAGNOSE_AUDIO_POWER, wParam, 0);
    CVeradeSettings::CallBackIfEnabled(MTC_UI_DIAGNOSE_AUDIO_POWER, wParam, lParam);
}

void CMainManager::OnDiagnoseAudioPowerIn(WPARAM wParam, LPARAM lParam)
{
    StateMachine* pHub = StateMachine::Get();
    const int anKinds[] = {VERADE_WND_DIAGNOSE, VERADE_WND_SESSION};
    // Each of the two windows gets its own post if it is registered; the callback is called once,
    // after the loop.
    for (int nKind : anKinds)
    {
        HWND hWnd = pHub ? pHub->GetNotifyWnd(nKind) : nullptr;
        if (hWnd)
            PostMessageW(hWnd, MTC_UI_DIAGNOSE_AUDIO_POWER_IN, wParam, 0);
    }
    CVeradeSettings::CallBackIfEnabled(MTC_UI_DIAGNOSE_AUDIO_POWER_IN, wParam, lParam);
}

void CMainManager::PostDeviceCheck(UINT uId, WPARAM wParam, LPARAM lParam)
{
    StateMachine* pHub = StateMachine::Get();
    CChat* pChat = pHub ? pHub->GetChatModule() : nullptr;
    // Only once the main window is up; the callback hears it in every case.
    if (pChat && pChat->IsSwitchtoMainUISuccess())
    {
        HWND hWnd = pHub->GetNotifyWnd(VERADE_WND_SESSION);
        if (hWnd)
            PostMessageW(hWnd, uId, wParam, 0);
    }
    CVeradeSettings::CallBackIfEnabled(uId, wParam, lParam);
}

void CMainManager::OnAudioDeviceCheck(WPARAM wParam, LPARAM lParam)
{
    PostDeviceCheck(MTC_UI_AUDIO_DEVICE_CHECK, wParam, lParam);
}

void CMainManager::OnVideoDeviceCheck(WPARAM wParam, LPARAM lParam)
{
    PostDeviceCheck(MTC_UI_VIDEO_DEVICE_CHECK, wParam, lParam);
}

// Goes to the session window alone, with lParam unchanged; unlike the device checks it does not
// reach the callback.
void CMainManager::OnMediaSdkEvent(WPARAM wParam, LPARAM lParam)
{
    StateMachine* pHub = StateMachine::Get();
    HWND hWnd = pHub ? pHub->GetNotifyWnd(VERADE_WND_SESSION) : nullptr;
    if (hWnd)
        PostMessageW(hWnd, MTC_UI_MEDIASDK_EVENT_MSG, wParam, lParam);
}

// Shuts down the SDK's modules first and the terminal itself last. The destructor calls it while
// the hub and the managers still exist.
void CMainManager::StopSdk()
{
    ZqvMt_DCSUnInitalize();
    ZqvMt_VCUnInitalize();
    ZqvMt_MGUnInitalize();
    ZqvMt_CMUnInitalize();
    ZqvMt_DiagnoseUnInitalize();
    ZqvMt_IMUnInitalize();
    ZqvMt_BSUnInitalize();
    ZqvMt_MtStop();
}
