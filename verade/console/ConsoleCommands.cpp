// The middleware's console commands, exported by name and declared in the
// library's one command table (at the end), which is all the framework's
// loopback console can call. They print with TarskPrintf; what they read of
// the modules is read on the UI thread. No command prints a password.
#include <winsock2.h>
#include <windows.h>
#include <tlhelp32.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include "IMtcAudio.h"
#include "IMtcConfig.h"
#include "Tarsk.h"
#include "TarskCommand.h"
#include "VerAde.h"
#include "ZqvMtIm.h"
#include "ZqvMtLogin.h"
#include "console/ConsoleControl.h"
#include "console/OutDebug.h"
#include "console/ConsoleModules.h"
#include "console/UiCall.h"
#include "core/MainManager.h"
#include "core/StateMachine.h"
#include "live/Live.h"
#include "media/Monitor.h"
#include "conf/ConfLog.h"
#include "core/VeradeSettings.h"
#include "crashlog/CrashLogReporter.h"
#include "log/LogWriter.h"
#include "loginmgr/LoginManager.h"
#include "conf/MtcConf.h"

namespace
{
// The text goes in as an argument of "%s", so a percent sign in it is printed and not taken as a
// format.
void P(const char* pszText)
{
    TarskPrintf(TRUE, FALSE, "%s", pszText);
}

// The arrays have no end mark, so the count comes from sizeof at the call. That works only on the
// array itself, not on a pointer to it.
void PrintAll(const char* const* ppsz, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        P(ppsz[i]);
}

// The lambda writes to a local by reference, so this relies on RunOnUiThread returning only when
// the read is done. If the read does not run, the result is the empty string.
std::string OnUi(const std::function<std::string()>& read)
{
    std::string s;
    RunOnUiThread([&] { s = read(); });
    return s;
}

// Works like OnUi for numbers. A read that did not run gives 0, which the caller cannot tell from
// a real 0.
int IntOnUi(const std::function<int()>& read)
{
    int n = 0;
    RunOnUiThread([&] { n = read(); });
    return n;
}

// A right word of the login user's own account record.
int SelfRight(u32 TAccountInfo::*pField)
{
    // The member pointer picks the field, so one function serves several rights: ishdenabled
    // passes &TAccountInfo::bEnableHD. The record is looked up and read in the same UI-thread
    // call, and no record gives 0.
    return IntOnUi([pField] {
        const TAccountInfo* p = ConsoleSelfInfo();
        return p ? static_cast<int>(p->*pField) : 0;
    });
}

IMtcConfig* Config() { return ConsoleConfig(); }
CMtcConf* Conf() { return ConsoleConf(); }

// The cast gives null both when there is no manager and when it is of another class, so each
// caller tests the result. The callers use it inside their UI-thread lambdas.
LoginManager* Login()
{
    return dynamic_cast<LoginManager*>(CMainManager::GetLoginManager());
}

// The caller chooses the server by passing one of the hub's name getters. The name is copied into
// a string while still on the UI thread, so no pointer into the hub is used afterwards. A missing
// hub or a null name gives "".
std::string StateName(const char* (StateMachine::*pfn)() const)
{
    return OnUi([pfn] {
        StateMachine* pHub = StateMachine::Get();
        const char* psz = pHub ? (pHub->*pfn)() : nullptr;
        return std::string(psz ? psz : "");
    });
}

std::string Utf8(const std::wstring& w)
{
    // Only 255 of the 256 bytes are offered to the conversion, so the last one stays zero. The
    // result is therefore terminated even when the text is too long and the conversion fails.
    char sz[256] = {0};
    WideCharToMultiByte(CP_UTF8, 0, w.c_str(), -1, sz, 255, nullptr, nullptr);
    return sz;
}

// The lines of these help tables begin with a newline instead of ending with one, so the cursor
// stays on the last line printed. The texts are plain strings with no link to the functions, so a
// renamed command must be changed here by hand.
const char* const kStateHelp[] = {
    "\n----------------------服务器状态信息--------------------", "\n\t getvlstate   \t\t\t所有服务器状态显示",
    "\n\t getapsstate  \t\t\taps服务器状态显示", "\n\t getimstate   \t\t\tim服务器状态显示",
    "\n\t getapistate  \t\t\tapi服务器状态显示", "\n\t getgkstate   \t\t\tGK状态显示",
    "\n\t getconfstate \t\t\t终端会议状态显示", "\n\t getnmsstate  \t\t\tnms服务器状态显示",
    "\n\t getvrsstate  \t\t\tvrs服务器状态显示", "\n\t getdcsstate  \t\t\tdcs服务器状态显示"};
const char* const kCfgHelp[] = {
    "\n----------------------配置信息--------------------", "\n\t h323cfg   \t\t\tH323配置信息查询",
    "\n\t dcscfg    \t\t\t数据会议服务器地址信息显示", "\n\t avpriorcfg\t\t\t优选协议配置",
    "\n\t ethnetcfg \t\t\t以太网配置", "\n\t is720p    \t\t\t设备是否支持720P高清",
    "\n\t autoaccept\t\t\t设置自动应答", "\n\t firewall  \t\t\t设置来电防火墙",
    "\n\t sendstatic\t\t\t发送静态图片", "\n\t videncode \t\t\t开启摄像头",
    "\n\t logoinfo  \t\t\t台标相关信息（仅V4有效）"};
const char* const kDevHelp[] = {
    "\n----------------------设备相关信息--------------------", "\n\t audlist       \t\t\t音频设备列表",
    "\n\t audinfo       \t\t\t音频设备信息", "\n\t vidlist       \t\t\t视频设备列表",
    "\n\t vidinfo       \t\t\t视频设备信息", "\n\t diaginfo      \t\t\t设备诊断信息",
    "\n\t inputvol      \t\t\t设置输入设备（麦克风）音量", "\n\t outputvol     \t\t\t设置输出设备（扬声器）音量"};
const char* const kConfHelp[] = {
    "\n------------------------p2p会议---------------------", "\n\t caller       \t\t\t对端终端信息",
    "\n\t mtme         \t\t\t本地终端信息", "\n\t iscaller     \t\t\t是否主呼",
    "\n----------------------多点会议--------------------", "\n\t conflist     \t\t\t终端呼叫MCU时候返回的会议列表",
    "\n\t mtlist       \t\t\t多点会议中的终端列表", "\n\t chairm       \t\t\t主席信息",
    "\n\t speaker      \t\t\t主讲人信息", "\n\t reqchairlist \t\t\t申请成为主席的终端列表",
    "\n\t reqspeaklist \t\t\t申请成为发言人的终端列表", "\n\t confinfo     \t\t\t当前参加的会议信息",
    "\n\t confabout    \t\t\t会议相关状态信息", "\n\t recordinfo   \t\t\t录像相关信息",
    "\n\t pollinfo     \t\t\t管理员轮询相关信息", "\n\t vmpinfo      \t\t\t会议画面合成相关信息",
    "\n\t viewinfo     \t\t\t管理员选看相关信息", "\n\t dualinfo     \t\t\t双流(共享)相关信息",
    "\n\t playhwnd     \t\t\t图像窗口信息"};
const char* const kContactHelp[] = {
    "\n----------------------联系人信息--------------------", "\n\t selfinfo        \t\t当前登录用户信息",
    "\n\t contactstate    \t\t联系人在线状态信息", "\n\t contactgroup    \t\t联系人组信息",
    "\n\t contactmember   \t\t联系人成员信息"};
const char* const kChatHelp[] = {"\n----------------------聊天及讨论组信息--------------------",
                                 "\n\t chatroom          \t\t讨论组创建信息", "\n\t chatroommember    \t\t讨论组成员信息"};
const char* const kOtherHelp[] = {"\n----------------------其他帮助信息--------------------",
                                  "\n\t reportlog    \t\t上报模块打印开关", "\n\t logininfo    \t\tIM登录信息"};
// Printed by veradehelp after the version. The commands that print the other help tables are not
// listed here, except statehelp; veradehelp adds them from its own list.
const char* const kMainHelp[] = {
    "\n veradehelp\t\t\t帮助信息", "\n veradever\t\t\t版本信息", "\n verinfo\t\t\t获取当前版本信息",
    "\n verademsgon\t\t\t消息输出开启", "\n \t用法:\tverademsgon [x]", "\n \t\tx\t消息类别索引号",
    "\n verademsgoff\t\t\t消息输出关闭", "\n \t用法:\tverademsgoff [x]", "\n \t\tx\t消息类别索引号",
    "\n platform\t\t\t登录平台类型", "\n statehelp\t\t\t服务器状态",
    "\n writelogtotelnet\t\t应用层日志实时输出到telnet中: 1表示输出",
    "\n writelogtodisk\t\t\t将缓存中的日志写到文件中",
    "\n getthreadinformation\t\t获取线程基本信息：-1代表全部线程，其他数字为指定线程号",
    "\n getthreadcallstack\t\t获取线程调用堆栈：-1代表全部线程，其他数字为指定线程号",
    "\n getthreadidlist\t\t获取线程ID列表"};

// The format must hold exactly seven integer conversions, in the order year, month, day, hour,
// minute, second, millisecond. Nothing checks this, because the format is not a literal at the
// call below.
void PrintTime(const char* pszFormat, const FILETIME& ft)
{
    FILETIME local = {};
    SYSTEMTIME st = {};
    FileTimeToLocalFileTime(&ft, &local);
    FileTimeToSystemTime(&local, &st);
    TarskPrintf(TRUE, FALSE, pszFormat, st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond,
                st.wMilliseconds);
}

// Every thread of this process but the caller's, or the one asked for.
template <class F>
void ForThreads(int nId, F each)
{
    // A thread snapshot covers the whole system whatever process id is given, so the loop filters
    // by owner. The list is fixed at this moment: a thread may end before the callback opens it,
    // and callbacks must expect OpenThread to fail.
    HANDLE hSnap = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (hSnap == INVALID_HANDLE_VALUE)
        return;
    THREADENTRY32 te = {};
    // Thread32First fails unless the size is filled in first.
    te.dwSize = sizeof(te);
    DWORD dwPid = GetCurrentProcessId(), dwSelf = GetCurrentThreadId();
    for (BOOL b = Thread32First(hSnap, &te); b; b = Thread32Next(hSnap, &te))
    {
        // The calling thread must stay out: getthreadcallstack suspends each thread it is given,
        // and a thread that suspends itself cannot go on to resume itself.
        if (te.th32OwnerProcessID != dwPid || te.th32ThreadID == dwSelf)
            continue;
        if (nId != -1 && te.th32ThreadID != static_cast<DWORD>(nId))
            continue;
        // The callback returns true to go on and false to stop the whole walk. Leaving by break
        // still reaches CloseHandle.
        if (!each(te.th32ThreadID))
            break;
    }
    CloseHandle(hSnap);
}

// Common path of the commands that change the configuration. The control switch is tested before
// anything else, and when it is off the refusal's result is returned. After that the result is
// what the change returns, or -1 when there is no configuration module.
int GatedConfig(const char* pszCommand, const std::function<int(IMtcConfig*)>& change)
{
    if (!IsConsoleControlOn())
        return RefuseConsoleControl(pszCommand);
    int n = -1;
    RunOnUiThread([&] {
        if (IMtcConfig* p = Config())
            n = change(p);
    });
    return n;
}

// A missing conference module counts as not being in a call, so it does not block autoaccept or
// firewall.
bool InCall()
{
    return IntOnUi([] {
        CMtcConf* p = Conf();
        return p ? p->IsInConf() : 0;
    }) != 0;
}
}

extern "C" {

VERADE_API int veradever()
{
    // Date and time are those of compiling this source file. They stay the same when only other
    // files of the library are rebuilt.
    TarskPrintf(TRUE, FALSE, "[veradever] Compile Time : %s %s\n", __DATE__, __TIME__);
    TarskPrintf(TRUE, FALSE, "Version : %s\n", GetVerAdeVersion());
    TarskPrintf(TRUE, FALSE, "%s\n", "this is enterprise(Velmora) version.");
    TarskPrintf(TRUE, FALSE, "%s\n", CVeradeSettings::IsCallbackMode() ? "this is SDK version." : "this is common(not SDK) version.");
    return 0;
}

VERADE_API int verinfo()
{
    char szMiddle[64];
    snprintf(szMiddle, sizeof(szMiddle), "and it is %s,", "commercial version");
    TarskPrintf(TRUE, FALSE, "%s %s %s", "It is enterprise(Velmora) version,", szMiddle, "and it is not OEM version.\n");
    return 0;
}

VERADE_API int platform()
{
    int n = IntOnUi([] {
        IMtcConfig* p = Config();
        return p ? p->GetPreLoginPlatformType() : 0;
    });
    // The numbers do not follow the order of the names: 1 is V4, 2 is V5Zqv and 3 is V5Ent.
    // Anything else prints as invalid, including the 0 used when there is no configuration module.
    const char* psz = n == 1 ? "emPlatformV4" : n == 3 ? "emPlatformV5Ent" : n == 2 ? "emPlatformV5Zqv" : "emPlatformInvalid";
    TarskPrintf(TRUE, FALSE, "\n[verade][platform] Current platform is : %s", psz);
    return 0;
}

// The index is passed on as unsigned, so -1 arrives as 4294967295.
VERADE_API int verademsgon(int x) { SetMsgPrintSwitch(1, static_cast<unsigned>(x)); return 0; }
VERADE_API int verademsgoff(int x) { SetMsgPrintSwitch(0, static_cast<unsigned>(x)); return 0; }
VERADE_API int statehelp() { PrintAll(kStateHelp, sizeof(kStateHelp) / sizeof(kStateHelp[0])); return 0; }

VERADE_API int getconfstate()
{
    std::string s = OnUi([] {
        CMtcConf* p = Conf();
        if (!p)
            return std::string("NoConf");
        // The first true test wins, so an established conference is reported before a call being
        // set up. With none true the text is "NoConf", the same as without a conference module.
        return std::string(p->IsInP2PConf() ? "P2PConf" : p->IsInMConf() ? "MConf" : p->IsCalling() ? "Calling"
                           : p->IsWaitAnswer() ? "WaitAnswer" : "NoConf");
    });
    TarskPrintf(TRUE, FALSE, "\n\t\t [verade][getconfstate]Current Conf State is : %s\n", s.c_str());
    return 0;
}

VERADE_API int mtccfghelp() { PrintAll(kCfgHelp, sizeof(kCfgHelp) / sizeof(kCfgHelp[0])); return 0; }
VERADE_API int h323cfg() { COutDebug::ShowH323Cfg(); return 0; }
VERADE_API int dcscfg() { COutDebug::ShowDcsCfg(); return 0; }
VERADE_API int avpriorcfg() { COutDebug::ShowAVPriorCfg(); return 0; }
VERADE_API int ethnetcfg() { COutDebug::ShowEthnetCfg(); return 0; }

VERADE_API int is720p()
{
    int n = IntOnUi([] {
        IMtcConfig* p = Config();
        // The printed figure is the module's answer on extended call capability. A missing module
        // shows as 0.
        return p ? p->HasExtendedCallCap() : 0;
    });
    TarskPrintf(TRUE, FALSE, "\n\t\t [verade][is720p] 设备是否支持720P高清 : %d\n", n);
    return 0;
}

VERADE_API int autoaccept(int x)
{
    // Tested here as well as in GatedConfig, so that a refused command does not go to the UI
    // thread for the call state first.
    if (!IsConsoleControlOn())
        return RefuseConsoleControl("autoaccept");
    if (InCall())
        return -1;
    // The argument is turned round: autoaccept 0 passes 1 to the module, and any other number,
    // such as 1 or 5, passes 0.
    return GatedConfig("autoaccept", [x](IMtcConfig* p) { return p->SetAnswerModeCfgCmd(x == 0 ? 1 : 0); });
}

VERADE_API int firewall(int x)
{
    if (!IsConsoleControlOn())
        return RefuseConsoleControl("firewall");
    // As with autoaccept, a running call gives -1 and the setting is left alone. Here the argument
    // goes to the module unchanged.
    if (InCall())
        return -1;
    return GatedConfig("firewall", [x](IMtcConfig* p) { return p->SetIncomingCallFWCfgCmd(x); });
}

VERADE_API int sendstatic(int x)
{
    // While the status is nonzero nothing is changed and the result is 0. Only otherwise does x
    // reach the module, whose own result is then returned.
    return GatedConfig("sendstatic", [x](IMtcConfig* p) { return p->GetStaticPicStatus() ? 0 : p->SetStaticPicCfg(x); });
}

VERADE_API int videncode(int x)
{
    // Follows the pattern of sendstatic: a nonzero capture state gives 0 with no command issued.
    return GatedConfig("videncode", [x](IMtcConfig* p) { return p->GetVidCapCtrl() ? 0 : p->VidCapCtrlCmd(x); });
}

VERADE_API int logoinfo()
{
    int bOn = 0, nPos = 0, bExists = 0;
    std::string path;
    // All values are taken in one UI-thread call, so they belong to the same moment, and printing
    // waits until it is over. Without a configuration module the zeros and the empty path set
    // above are printed.
    RunOnUiThread([&] {
        if (IMtcConfig* p = Config())
        {
            bOn = p->GetLogoOn();
            nPos = p->GetLogoPos();
            CUIString s = p->GetLogoPath();
            path = Utf8(static_cast<const wchar_t*>(s));
            // An empty path is reported as not existing without asking the file system.
            bExists = !s.IsEmpty() && GetFileAttributesW(s) != INVALID_FILE_ATTRIBUTES;
        }
    });
    TarskPrintf(TRUE, FALSE, "\n[logoinfo]是否开启台标 : %d", bOn);
    TarskPrintf(TRUE, FALSE, "\n[logoinfo]台标类型 : %d", nPos);
    TarskPrintf(TRUE, FALSE, "\n[logoinfo]台标文件名称 : %s", path.c_str());
    TarskPrintf(TRUE, FALSE, "\n[logoinfo]台标文件是否存在 : %d", bExists);
    return 0;
}

VERADE_API int mtcdevhelp() { PrintAll(kDevHelp, sizeof(kDevHelp) / sizeof(kDevHelp[0])); return 0; }
VERADE_API int audlist() { COutDebug::ShowAudList(); return 0; }
VERADE_API int audinfo() { COutDebug::ShowAudInfo(); return 0; }
VERADE_API int vidlist() { COutDebug::ShowVidList(); return 0; }
VERADE_API int vidinfo() { COutDebug::ShowVidInfo(); return 0; }
VERADE_API int diaginfo() { COutDebug::ShowDiagInfo(); return 0; }

VERADE_API int inputvol(int nVolume)
{
    if (!IsConsoleControlOn())
        return RefuseConsoleControl("inputvol");
    // The volume belongs to the audio module, so GatedConfig does not fit and the switch is tested
    // above. A negative volume gives -1 before the cast, which would turn -1 into 4294967295. Zero
    // is accepted.
    return IntOnUi([nVolume] {
        IMtcAudio* p = GetAudioPtr();
        return p && nVolume >= 0 ? static_cast<int>(p->UpdateInputVol(static_cast<uint32_t>(nVolume))) : -1;
    });
}

VERADE_API int outputvol(int nVolume)
{
    if (!IsConsoleControlOn())
        return RefuseConsoleControl("outputvol");
    // Same rules as inputvol, applied to the output side: -1 for a negative volume or a missing
    // audio module, else the module's result.
    return IntOnUi([nVolume] {
        IMtcAudio* p = GetAudioPtr();
        return p && nVolume >= 0 ? static_cast<int>(p->UpdateOutputVol(static_cast<uint32_t>(nVolume))) : -1;
    });
}

VERADE_API int mtcconfhelp() { PrintAll(kConfHelp, sizeof(kConfHelp) / sizeof(kConfHelp[0])); return 0; }

VERADE_API int iscaller()
{
    int n = IntOnUi([] {
        CMtcConf* p = Conf();
        return p ? p->IsActiveCall() : 0;
    });
    TarskPrintf(TRUE, FALSE, "\n[verade][iscaller]是否主呼 : %d", n);
    return 0;
}

VERADE_API int conflist() { COutDebug::ShowConfList(); return 0; }
VERADE_API int mtlist() { COutDebug::ShowMtList(); return 0; }
VERADE_API int chairm() { COutDebug::ChairmMt(); return 0; }
VERADE_API int speaker() { COutDebug::SpeakerMt(); return 0; }
VERADE_API int reqchairlist() { COutDebug::ShowReqChairList(); return 0; }
VERADE_API int reqspeaklist() { COutDebug::ShowReqSpeakList(); return 0; }
// Also runs the chairm and speaker commands, so a change to either one's output shows up here too.
VERADE_API int confinfo() { COutDebug::ShowConfInfo(); chairm(); speaker(); return 0; }
VERADE_API int confabout() { COutDebug::ShowConfAbout(); return 0; }
VERADE_API int recordinfo() { COutDebug::ShowRecordInfo(); return 0; }
VERADE_API int pollinfo() { COutDebug::ShowPollInfo(); return 0; }
VERADE_API int vmpinfo() { COutDebug::ShowVMPInfo(); return 0; }
VERADE_API int viewinfo() { COutDebug::ShowViewInfo(); return 0; }
VERADE_API int dualinfo() { COutDebug::ShowDualInfo(); return 0; }

VERADE_API int playhwnd()
{
    StateMachine* pHub = StateMachine::Get();
    CMonitor* p = pHub ? pHub->GetMonitorModule() : nullptr;
    // Window handles carry only 32 significant bits, even in a 64-bit process, so the shorter
    // number still identifies the window. A missing hub or monitor prints 0x0.
    auto hex = [](HWND h) { return static_cast<unsigned>(reinterpret_cast<uintptr_t>(h)); };
    TarskPrintf(TRUE, FALSE, "\n\t\t 本地预览图像窗口(hPreview) : 0x%x", p ? hex(p->GetPreviewHwnd()) : 0u);
    TarskPrintf(TRUE, FALSE, "\n\t\t 远端第一路播放窗口(hPrimo) : 0x%x", p ? hex(p->GetFirstVideoHwnd()) : 0u);
    TarskPrintf(TRUE, FALSE, "\n\t\t 远端第二路播放窗口(hSecond) : 0x%x", p ? hex(p->GetSecondVideoHwnd()) : 0u);
    return 0;
}

VERADE_API int mtccontacthelp() { PrintAll(kContactHelp, sizeof(kContactHelp) / sizeof(kContactHelp[0])); return 0; }
VERADE_API int selfinfo() { COutDebug::ShowSelfInfo(); return 0; }
VERADE_API int contactstate() { COutDebug::ShowContactState(); return 0; }
VERADE_API int contactgroup() { COutDebug::ShowContactGroup(); return 0; }
VERADE_API int contactmember() { COutDebug::ShowContactMember(); return 0; }
VERADE_API int mtcchathelp() { PrintAll(kChatHelp, sizeof(kChatHelp) / sizeof(kChatHelp[0])); return 0; }
VERADE_API int chatroom() { COutDebug::ShowChatRoom(); return 0; }
VERADE_API int chatroommember() { COutDebug::ShowChatRoomMember(); return 0; }
VERADE_API int mtcotherhelp() { PrintAll(kOtherHelp, sizeof(kOtherHelp) / sizeof(kOtherHelp[0])); return 0; }
VERADE_API int reportlog() { return CCrashLogReporter::Instance().TogglePrint(); }
VERADE_API int writelogtodisk() { return WriteLogBufferToDisk(); }
// Returns its argument, so the console result shows the value that was set and not a success code.
VERADE_API int writelogtotelnet(int x) { SetLogTelnetEcho(x); return x; }

VERADE_API int getthreadidlist()
{
    // This snapshot is only a trial. ForThreads returns silently when it cannot take one, and the
    // totals below would then claim a single thread.
    HANDLE hSnap = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (hSnap == INVALID_HANDLE_VALUE)
        return 0;
    CloseHandle(hSnap);
    int n = 0;
    ForThreads(-1, [&](DWORD id) {
        // Only threads that can be opened are printed and counted, so one that ended since the
        // snapshot does not enter the total.
        if (HANDLE h = OpenThread(THREAD_QUERY_INFORMATION, FALSE, id))
        {
            TarskPrintf(TRUE, FALSE, "thread id:%d\n", static_cast<int>(id));
            ++n;
            CloseHandle(h);
        }
        return true;
    });
    TarskPrintf(TRUE, FALSE, "当前线程ID：%d\n", static_cast<int>(GetCurrentThreadId()));
    // The one added is the calling thread, which ForThreads leaves out: with 11 others counted,
    // the total is 12.
    TarskPrintf(TRUE, FALSE, "当前进程中线程总数为:%d\n", n + 1);
    return 0;
}

VERADE_API int getthreadinformation(int nId)
{
    // ForThreads would skip the caller's own id without a word, so this case gets a message of its
    // own. The test for -1 comes first because that value means all threads and is not an id.
    if (nId != -1 && static_cast<DWORD>(nId) == GetCurrentThreadId())
    {
        P("当前ID号为getthreadinformation所在线程ID号，不考虑此线程信息\n");
        return 0;
    }
    ForThreads(nId, [](DWORD id) {
        HANDLE h = OpenThread(THREAD_QUERY_INFORMATION, FALSE, id);
        // Returning true goes on with the next thread, so one that cannot be opened is passed over
        // without output. The same holds when the times cannot be read.
        if (!h)
            return true;
        FILETIME ftCreate = {}, ftExit = {}, ftKernel = {}, ftUser = {};
        if (GetThreadTimes(h, &ftCreate, &ftExit, &ftKernel, &ftUser))
        {
            TarskPrintf(TRUE, FALSE, "thread id:%d\n", static_cast<int>(id));
            PrintTime("\t创建时间：%04u:%02u:%02u:%02u:%02u:%02u:%3u\n", ftCreate);
            PrintTime("\t退出时间：%04u:%02u:%02u:%02u:%02u:%02u:%3u\n", ftExit);
            PrintTime("\t内核时间：%04u:%02u:%02u:%02u:%02u:%02u:%3u\n", ftKernel);
            PrintTime("\t用户时间：%04u:%02u:%02u:%02u:%02u:%02u:%3u\n", ftUser);
        }
        CloseHandle(h);
        return true;
    });
    return 0;
}

// Prints the instruction, stack and frame pointers of each thread, without walking its frames.
// Each thread is stopped only while its registers are copied, then released before the next one is
// handled.
VERADE_API int getthreadcallstack(int nId)
{
    if (nId != -1 && static_cast<DWORD>(nId) == GetCurrentThreadId())
    {
        P("当前ID号为getthreadcallstack所在线程ID号，不考虑此线程栈\n");
        return 0;
    }
    ForThreads(nId, [](DWORD id) {
        HANDLE h = OpenThread(THREAD_QUERY_INFORMATION | THREAD_SET_CONTEXT | THREAD_GET_CONTEXT |
                                  THREAD_SUSPEND_RESUME, FALSE, id);
        if (!h)
            return true;
        // A value of -1 means the thread was not suspended, so it must not be resumed. Returning
        // false ends the walk, and the remaining threads are not shown.
        if (SuspendThread(h) == static_cast<DWORD>(-1))
        {
            TarskPrintf(TRUE, FALSE, "Error suspending thread.. 0x%08x\n", static_cast<unsigned>(GetLastError()));
            CloseHandle(h);
            return false;
        }
        CONTEXT ctx = {};
        // GetThreadContext fills only the groups of registers named here, so the flags must be set
        // before the call.
        ctx.ContextFlags = CONTEXT_FULL;
        BOOL bGot = GetThreadContext(h, &ctx);
        // Saved at once, because ResumeThread and CloseHandle may overwrite the last error before
        // it is printed.
        DWORD dwErr = GetLastError();
        // Printing takes the heap and the console's lock, which the stopped
        // thread may hold: it runs on before anything is printed.
        ResumeThread(h);
        CloseHandle(h);
        if (!bGot)
        {
            TarskPrintf(TRUE, FALSE, "Error GetThreadContext 0x%08x\n", static_cast<unsigned>(dwErr));
            return false;
        }
        char szStack[2048];
#if defined(_WIN64)
        // The register names and widths differ between the two builds: 16 hex digits for 64-bit, 8
        // for 32-bit. The values come from the copy in ctx, so it does not matter that the thread
        // is running again.
        snprintf(szStack, sizeof(szStack), "  rip=0x%016llx rsp=0x%016llx rbp=0x%016llx\n",
                 static_cast<unsigned long long>(ctx.Rip), static_cast<unsigned long long>(ctx.Rsp),
                 static_cast<unsigned long long>(ctx.Rbp));
#else
        snprintf(szStack, sizeof(szStack), "  eip=0x%08lx esp=0x%08lx ebp=0x%08lx\n", ctx.Eip, ctx.Esp, ctx.Ebp);
#endif
        TarskPrintf(TRUE, FALSE, "thread id:%d,call stack: \n", static_cast<int>(id));
        TarskPrintf(TRUE, FALSE, "%s", szStack);
        // The pause adds up over all threads: 40 of them take at least 1.2 seconds.
        Sleep(30);
        return true;
    });
    return 0;
}

VERADE_API int veradehelp(int x)
{
    P(" 终端控制台动态库V5R0\n");
    veradever();
    PrintAll(kMainHelp, sizeof(kMainHelp) / sizeof(kMainHelp[0]));
    // With 0 only the names of the help commands are listed. With any other number each one is
    // also run, so the complete help is printed.
    if (x)
        statehelp();
    // Each line of text sits beside the function it announces, so a new help group needs one entry
    // here and the loop does the rest.
    const struct
    {
        const char* line;
        int (*help)();
    } groups[] = {{"\n mtccfghelp    \t\t\t配置信息查询命令", &mtccfghelp},
                  {"\n mtcdevhelp    \t\t\t设备相关命令", &mtcdevhelp},
                  {"\n mtcconfhelp   \t\t\t会议中状态信息的查询", &mtcconfhelp},
                  {"\n mtccontacthelp\t\t\t联系人信息查询", &mtccontacthelp},
                  {"\n mtcchathelp   \t\t\t讨论组信息查询", &mtcchathelp},
                  {"\n mtcotherhelp  \t\t\t其他查询命令\n", &mtcotherhelp}};
    for (const auto& g : groups)
    {
        P(g.line);
        if (x)
            g.help();
    }
    return 0;
}

VERADE_API int ishdenabled()
{
    TarskPrintf(TRUE, FALSE, "\n[ishdenabled] IsEnableHD = %d\n", SelfRight(&TAccountInfo::bEnableHD));
    return 0;
}

VERADE_API int ispivraenabled()
{
    TarskPrintf(TRUE, FALSE, "\n[ispivraenabled] IsEnablePivra = %d", SelfRight(&TAccountInfo::bEnablePivra));
    return 0;
}

VERADE_API int getapsstate()
{
    // The string returned by StateName lives until the end of this statement, so its c_str stays
    // valid during the print. Storing that pointer for later use would leave it dangling.
    TarskPrintf(TRUE, FALSE, "\n\t\t [verade][getapsstate]Current aps State is : %s\n",
                StateName(&StateMachine::GetApsStateName).c_str());
    return 0;
}

VERADE_API int getpv4state()
{
    TarskPrintf(TRUE, FALSE, "\n\t\t [verade][getpv4state]Current pv4 State is : %s\n",
                StateName(&StateMachine::GetPv4StateName).c_str());
    return 0;
}

VERADE_API int getimstate()
{
    TarskPrintf(TRUE, FALSE, "\n\t\t [verade][getimstate]Current Im State is : %s",
                StateName(&StateMachine::GetImStateName).c_str());
    // A second UI-thread call, separate from the one for the state, so the two values may come
    // from slightly different moments. Without a login manager the address reads 0.0.0.0.
    std::string ip = OnUi([] {
        LoginManager* p = Login();
        return p ? IpText(p->GetImLoginParam().dwServerIp) : std::string("0.0.0.0");
    });
    TarskPrintf(TRUE, FALSE, "\n\t\t [verade][getimstate]The Im IP is : %s\n", ip.c_str());
    return 0;
}

VERADE_API int getapistate()
{
    TarskPrintf(TRUE, FALSE, "\n\t\t [verade][getapistate]Current API State is : %s",
                StateName(&StateMachine::GetApiStateName).c_str());
    TZqvSvrAddrCfg cfg;
    // Cleared first, so that fields the call leaves untouched print as zero and empty instead of
    // stack contents.
    memset(&cfg, 0, sizeof(cfg));
    ZqvMt_CFGGetPlatformApiRtCfg(&cfg, 1);
    // The length is limited to the array, since a domain that fills it completely has no final
    // zero.
    const std::string domain(cfg.achDomain, strnlen(cfg.achDomain, sizeof(cfg.achDomain)));
    const std::string line = FormatLine("Current API IP : %s, domain : %s", IpText(cfg.dwIp).c_str(), domain.c_str());
    TarskPrintf(TRUE, FALSE, "\n\t\t [verade][getapistate]%s\n", line.c_str());
    return 0;
}

VERADE_API int getgkstate()
{
    TarskPrintf(TRUE, FALSE, "\n\t\t [verade][getgkstate]Current GK State is : %s",
                StateName(&StateMachine::GetGkStateName).c_str());
    std::string reason, ip;
    RunOnUiThread([&] {
        if (LoginManager* p = Login())
            reason = Utf8(p->GetGKFailReason());
        TMtCsuAddrCfg cfg;
        // Without a configuration module the structure stays all zero, and the address is
        // formatted from 0.
        memset(&cfg, 0, sizeof(cfg));
        if (IMtcConfig* pConfig = Config())
            pConfig->GetCSUAdrCfg(&cfg);
        ip = IpText(cfg.dwDestIp);
        // Wipes the local copy once the address has been taken. The compiler may drop a plain
        // memset on a variable that is about to go out of scope, but not this call.
        SecureZeroMemory(&cfg, sizeof(cfg));
    });
    TarskPrintf(TRUE, FALSE, "\n\t\t [verade][getgkstate]Current GK Regist Result is : %s", reason.c_str());
    TarskPrintf(TRUE, FALSE, "\n\t\t [verade][getgkstate]The GK IP is : %s\n", ip.c_str());
    return 0;
}

VERADE_API int getvrsstate()
{
    TarskPrintf(TRUE, FALSE, "\n\t\t [verade][getvrsstate]Current Vrs State is : %s",
                StateName(&StateMachine::GetVrsStateName).c_str());
    StateMachine* pHub = StateMachine::Get();
    CLive* pLive = pHub ? pHub->GetLiveModule() : nullptr;
    // Without a hub or live module the address is empty, and the line is printed all the same.
    std::string addr = pLive ? ConfToUtf8(pLive->GetVrsServerAddr()) : std::string();
    TarskPrintf(TRUE, FALSE, "\n\t\t [verade][getvrsstate]The vrs IP is : %s\n", addr.c_str());
    return 0;
}

VERADE_API int getdcsstate()
{
    TarskPrintf(TRUE, FALSE, "\n\t\t [verade][getdcsstate]Current Dcs State is : %s",
                StateName(&StateMachine::GetDcsStateName).c_str());
    std::string ip, domain;
    RunOnUiThread([&] {
        IMtcConfig* p = Config();
        if (TMtDcsSvrCfg* pCfg = p ? p->GetDcsSvrCfg() : nullptr)
        {
            unsigned dwIp = 0;
            // The raw block holds the domain in bytes 0 to 131 and the address in bytes 132 to
            // 135. It is copied with memcpy because a byte array need not be aligned for an
            // unsigned.
            memcpy(&dwIp, pCfg->abyData + 132, sizeof(dwIp));
            ip = IpText(dwIp);
            // The limit of 132 keeps an unterminated domain from running on into the address
            // bytes. With no configuration both strings stay empty.
            domain.assign(reinterpret_cast<const char*>(pCfg->abyData), strnlen(reinterpret_cast<const char*>(pCfg->abyData), 132));
        }
    });
    TarskPrintf(TRUE, FALSE, "\n\t\t [verade][getdcsstate]The Dcs IP is : %s, Domain: %s\n", ip.c_str(), domain.c_str());
    return 0;
}

VERADE_API int getnmsstate()
{
    TarskPrintf(TRUE, FALSE, "\n\t\t [verade][getnmsstate]Current NMS State is : %s\n",
                StateName(&StateMachine::GetNmsStateName).c_str());
    return 0;
}

VERADE_API int getvlstate()
{
    // Each command fetches its own values, so the list is not one snapshot: a state may change
    // between the first line and the last.
    getapsstate();
    getpv4state();
    getimstate();
    getapistate();
    getgkstate();
    getconfstate();
    getnmsstate();
    getvrsstate();
    getdcsstate();
    return 0;
}

VERADE_API int nonsysnet(int a, int b, int c)
{
    // The three arguments fill the structure in the order of its fields, and negative ones wrap to
    // large unsigned values. The lambda holds it by reference, so it must outlive the UI-thread
    // call.
    TMtAsymmetricNet net = {static_cast<u32>(a), static_cast<u32>(b), static_cast<u32>(c)};
    return GatedConfig("nonsysnet", [&net](IMtcConfig* p) { return p->SetAsymmetricNetInfo(&net); });
}

VERADE_API int caller() { COutDebug::ShowCaller(); return 0; }
VERADE_API int mtme() { COutDebug::ShowSelfTerminal(); return 0; }

VERADE_API int logininfo()
{
    std::string account, recv;
    // Both references point into the login manager, so the texts are copied out before the lambda
    // ends. The lengths are limited to the arrays in case the final zero is missing. Of the login
    // record only the account number is taken.
    RunOnUiThread([&] {
        if (LoginManager* p = Login())
        {
            const TLoginUserInfo& r = p->GetLoginRecord();
            account.assign(r.achNum, strnlen(r.achNum, sizeof(r.achNum)));
            const TImLoginParam& im = p->GetImLoginParam();
            recv.assign(im.achRecvPath, strnlen(im.achRecvPath, sizeof(im.achRecvPath)));
        }
    });
    TarskPrintf(TRUE, FALSE, "[logininfo]登录口号：%s\n", account.c_str());
    TarskPrintf(TRUE, FALSE, "[logininfo]默认文件保存路径：%s\n", recv.c_str());
    return 0;
}

}  // extern "C"

// The library's console commands, and nothing else of its exports: one line
// per command, in export order.
namespace
{
// A new command needs its line here besides its function above, and a help line if users are to
// find it. The same macro serves commands with no argument, one, or three as nonsysnet has.
const TTarskCommand kVeradeConsoleCommands[] = {
    TARSK_COMMAND(veradever),
    TARSK_COMMAND(verinfo),
    TARSK_COMMAND(platform),
    TARSK_COMMAND(verademsgon),
    TARSK_COMMAND(verademsgoff),
    TARSK_COMMAND(statehelp),
    TARSK_COMMAND(getconfstate),
    TARSK_COMMAND(mtccfghelp),
    TARSK_COMMAND(h323cfg),
    TARSK_COMMAND(dcscfg),
    TARSK_COMMAND(avpriorcfg),
    TARSK_COMMAND(ethnetcfg),
    TARSK_COMMAND(is720p),
    TARSK_COMMAND(autoaccept),
    TARSK_COMMAND(firewall),
    TARSK_COMMAND(sendstatic),
    TARSK_COMMAND(videncode),
    TARSK_COMMAND(logoinfo),
    TARSK_COMMAND(mtcdevhelp),
    TARSK_COMMAND(audlist),
    TARSK_COMMAND(audinfo),
    TARSK_COMMAND(vidlist),
    TARSK_COMMAND(vidinfo),
    TARSK_COMMAND(diaginfo),
    TARSK_COMMAND(inputvol),
    TARSK_COMMAND(outputvol),
    TARSK_COMMAND(mtcconfhelp),
    TARSK_COMMAND(iscaller),
    TARSK_COMMAND(conflist),
    TARSK_COMMAND(mtlist),
    TARSK_COMMAND(chairm),
    TARSK_COMMAND(speaker),
    TARSK_COMMAND(reqchairlist),
    TARSK_COMMAND(reqspeaklist),
    TARSK_COMMAND(confinfo),
    TARSK_COMMAND(confabout),
    TARSK_COMMAND(recordinfo),
    TARSK_COMMAND(pollinfo),
    TARSK_COMMAND(vmpinfo),
    TARSK_COMMAND(viewinfo),
    TARSK_COMMAND(dualinfo),
    TARSK_COMMAND(playhwnd),
    TARSK_COMMAND(mtccontacthelp),
    TARSK_COMMAND(selfinfo),
    TARSK_COMMAND(contactstate),
    TARSK_COMMAND(contactgroup),
    TARSK_COMMAND(contactmember),
    TARSK_COMMAND(mtcchathelp),
    TARSK_COMMAND(chatroom),
    TARSK_COMMAND(chatroommember),
    TARSK_COMMAND(mtcotherhelp),
    TARSK_COMMAND(reportlog),
    TARSK_COMMAND(writelogtodisk),
    TARSK_COMMAND(writelogtotelnet),
    TARSK_COMMAND(getthreadidlist),
    TARSK_COMMAND(getthreadinformation),
    TARSK_COMMAND(getthreadcallstack),
    TARSK_COMMAND(veradehelp),
    TARSK_COMMAND(ishdenabled),
    TARSK_COMMAND(ispivraenabled),
    TARSK_COMMAND(getapsstate),
    TARSK_COMMAND(getpv4state),
    TARSK_COMMAND(getimstate),
    TARSK_COMMAND(getapistate),
    TARSK_COMMAND(getgkstate),
    TARSK_COMMAND(getvrsstate),
    TARSK_COMMAND(getdcsstate),
    TARSK_COMMAND(getnmsstate),
    TARSK_COMMAND(getvlstate),
    TARSK_COMMAND(nonsysnet),
    TARSK_COMMAND(caller),
    TARSK_COMMAND(mtme),
    TARSK_COMMAND(logininfo),
};
}  // namespace

// Stands after the array because the name must be declared before it can be used.
TARSK_COMMAND_TABLE(kVeradeConsoleCommands)
