/*
 * Implements the functions a console user calls by name, and the per-category switches that decide
 * whether a received notification is written to a log. Most commands print their answer directly
 * through TarskPrintf; those that need data owned by the UI thread send a message to the main
 * window and wait. Receivers call PrintRecvMsg, which reads the switches that ovramsgon and
 * ovramsgoff set. The command table at the end is what makes a function a command, and
 * RegisterConsoleCommands announces the module to the framework.
 */
#include "app/ConsoleCommands.h"

#include <windows.h>

#include <string>

#include "CorvaneString.h"
#include "IMtcAudio.h"
#include "IMtcCam.h"
#include "IMtcConfig.h"
#include "IMtcContact.h"
#include "LumoraLogPrint.h"
#include "Tarsk.h"
#include "TarskCommand.h"
#include "VerAde.h"
#include "conference/ConfCtrlLogic.h"
#include "contact/ContactHistroyLogic.h"
#include "meeting/MeetingHistoryLogic.h"
#include "log/AppLog.h"
#include "mainframe/MainFrameMsg.h"
#include "mainframe/MainLogic.h"
#include "mainframe/ToolLibrary.h"
#include "organization/ArchLogic.h"
#include "app/FileCheck.h"
#include "app/OvrawndApp.h"
#include "app/VersionText.h"
#include "receiver/PivraMsgRecver.h"

namespace {

// Written by the console's thread, read by the receivers on the UI thread:
// bytes, so a change is simply seen by later notifications.
volatile uint8_t g_abMsgPrint[7] = {};

// Indexed by the RECV_MSG_ values, so the order must follow that enum. Slot 0 is a filler, because
// 0 means all categories to the switch function and is no category itself.
const char* const kCatalogNames[7] = {
    "",
    "视频会议消息( Conference Message )",
    "配置更新消息( Config Message )",
    "联系人消息  ( Contact Message )",
    "聊天相关消息( Chat Message )",
    "皮芙拉相关消息( Pivra Message )",
    "其他类型消息( Other Catalog Message )",
};

const char kSourceBranch[] = "velmora main";
const int TALLUX_SET_STATISTIC_LOG = 9;

// The text is passed as an argument, so a percent sign in it is printed as it stands.
void Print(const char* pszText) { TarskPrintf(1, 0, "%s", pszText); }

// One line for a command whose source is not offered yet.
void NotOffered(const char* pszCommand)
{
    TarskPrintf(1, 0, "[%s] not available in this build yet.\n", pszCommand);
}

// Loads the library on demand and looks the function up at each call. The pointer type must match
// the library's calling convention and parameters, since the cast switches off the compiler's
// check. The result is 0 when the export is not found, which a caller cannot tell from a 0
// returned by the function.
int CallSetStatisticLog(int bOn, int n)
{
    typedef int(__cdecl * PFN_SETSTATISTICLOG)(int, int);
    CToolLibrary& tallux = CToolLibrary::Statistics();
    tallux.Load();
    auto pfn = reinterpret_cast<PFN_SETSTATISTICLOG>(reinterpret_cast<void*>(tallux.Export(TALLUX_SET_STATISTIC_LOG)));
    return pfn ? pfn(bOn, n) : 0;
}

}  // namespace

// The status list is printed even when the index selects nothing, so an out-of-range call serves
// as a query.
void SetRecvMsgPrintSwitch(int nValue, unsigned int nIndex)
{
    // Only the low byte counts: 259 selects switch 3, 256 becomes 0 and sets all six, and -1
    // becomes 255 and changes nothing.
    const uint8_t b = static_cast<uint8_t>(nIndex & 0xFF);
    if (b >= 1 && b <= 6)
        g_abMsgPrint[b] = static_cast<uint8_t>(nValue);
    else if (b == 0)
        for (int i = 1; i <= 6; ++i)
            g_abMsgPrint[i] = static_cast<uint8_t>(nValue);
    UiLog("\tOVRA软件视频会议消息输出状态:");
    for (unsigned int i = 1; i <= 6; ++i)
        UiLog("\t%u.\t%s\t%s", i, kCatalogNames[i], g_abMsgPrint[i] ? "On" : "Off");
}

void PrintMsgCatalog()
{
    for (unsigned int i = 1; i <= 6; ++i)
        UiLog("\t%u -- %s\t", i, kCatalogNames[i]);
}

// The range test comes before the array access and keeps the index inside the seven slots.
bool IsRecvMsgPrintOn(unsigned int nCategory)
{
    const uint8_t b = static_cast<uint8_t>(nCategory & 0xFF);
    return b >= 1 && b < 7 && g_abMsgPrint[b] != 0;
}

// Conference, contact and chat notifications have their own logs; config, Pivra and other ones
// share the log behind WriteWbLog through the default branch. A null name is recorded as an empty
// one.
void PrintRecvMsg(const char* pszName, unsigned int nCategory)
{
    // Tested before any text is built, so a switched-off category costs no conversion.
    if (!IsRecvMsgPrintOn(nCategory))
        return;
    CUIString strText = L"\n[OVRA] Received Message : ";
    strText += CopyUtf8ToCStringT(pszName ? pszName : "");
    // Masked like the switch test above, so that the log chosen belongs to the switch that was
    // checked.
    switch (nCategory & 0xFF)
    {
    case RECV_MSG_CONF:
        WriteConfLog(strText);
        break;
    case RECV_MSG_CONTACT:
        WriteContactLog(strText);
        break;
    case RECV_MSG_CHAT:
        WriteChatLog(strText);
        break;
    default:
        WriteWbLog(strText);
        break;
    }
}

// Reads the registry at each call, so a change takes effect without a restart. A missing value, a
// value of another type such as the string "1", or a number other than 1 counts as off.
bool IsConsoleControlAllowed()
{
    DWORD dwValue = 0;
    DWORD cb = sizeof dwValue;
    if (RegGetValueW(HKEY_CURRENT_USER, L"Software\\Velmora\\Console", L"Control", RRF_RT_REG_DWORD, nullptr,
                     &dwValue, &cb) != ERROR_SUCCESS)
        return false;
    return dwValue == 1;
}

// Passes the framework the program's bare file name in UTF-8, taken from the running module rather
// than fixed here, so a renamed executable still registers under its real name.
void RegisterConsoleCommands()
{
    wchar_t szPath[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, szPath, MAX_PATH);
    const wchar_t* pszName = wcsrchr(szPath, L'\\');
    // Without a backslash the whole text is already the name.
    pszName = pszName ? pszName + 1 : szPath;
    char szName[MAX_PATH] = {};
    WideCharToMultiByte(CP_UTF8, 0, pszName, -1, szName, MAX_PATH, nullptr, nullptr);
    TarskRegistModule(szName);
}

// ovramsgon(4) switches on the chat category, ovramsgon(0) all six.
int ovramsgon(int n)
{
    SetRecvMsgPrintSwitch(1, static_cast<unsigned int>(n));
    return 0;
}

int ovramsgoff(int n)
{
    SetRecvMsgPrintSwitch(0, static_cast<unsigned int>(n));
    return 0;
}

// The list is written by hand and not derived from the command table, so a new command needs its
// own line here. The category names in the middle go through UiLog, while the other lines go
// through TarskPrintf.
int ovrahelp()
{
    Print("  ovraver-------------------------打印ovra版本\n");
    Print("  ovrahelp------------------------帮助命令\n");
    Print("  ovramsgon-----------------------ovra type message print on\n");
    Print("  ovramsgoff----------------------ovra type message print off\n");
    Print("  showver-----------------------------显示版本（区分代码流分支）\n");
    Print("\tmessage type as follows:\n");
    PrintMsgCatalog();
    Print("  getlocaldepver----------------------打印当前本地组织架构版本\n");
    Print("  getserverdepver---------------------打印当前服务器组织架构版本\n");
    Print("  ishdenabled-------------------------是否有高清会议权限\n");
    Print("  ispivraenabled----------------------是否有皮芙拉权限\n");
    Print("  enablemeeting-----------------------是否有会议权限\n");
    Print("  enablecalltel-----------------------是否有电话呼叫权限\n");
    Print("  showconfmchatinfo ------------------显示会议讨论组相关信息\n");
    Print("  showchatroominfo--------------------所有讨论组的基本信息\n");
    Print("  uilogon-----------------------------打印开\n");
    Print("  uilogoff----------------------------打印关\n");
    Print("  uishowhtr---------------------------打印历史信息\n");
    Print("  uishowerr---------------------------打印错误历史信息\n");
    Print("  verinfo-----------------------------获取版本信息(包括是否商用，是否OEM，是否企业版本)\n");
    Print("  confhelp----------------------------会议相关帮助命令\n");
    Print("  callhistory-------------------------讨论记录显示\n");
    Print("  confhistory-------------------------会议记录显示\n");
    Print("  showdiagresult----------------------诊断结果显示\n");
    Print("  switchlumoralogfile--------------------开关Lumora定位日志打印\n");
    Print("  statisticon-------------------------开启statistic动态库屏幕打印\n");
    Print("  statisticoff------------------------关闭statistic动态库屏幕打印\n");
    Print("  checkmd5----------------------------Md5校验打印\n");
    return 0;
}

void ovraver()
{
    char szVersion[64];
    // The version stamped into the program, which an update replaces.
    _snprintf(szVersion, sizeof szVersion, "version: OVRA.%s", GetProgramVersion());
    // _snprintf writes no terminator when the text fills the buffer, so the last byte is set by
    // hand.
    szVersion[sizeof szVersion - 1] = 0;
    TarskPrintf(1, 0, "[OVRA] %s\n", szVersion);
    // These macros give the time this source was compiled, not the time the program was linked.
    TarskPrintf(1, 0, "[OVRA] compile time:  %s  %s\n", __DATE__, __TIME__);
}

// Without a contact object there is no version to show, and the command says so instead. The cast
// matches the value to the %lld format whatever integer type the getter returns.
void getlocaldepver()
{
    IMtcContact* pContact = GetContactPtr();
    if (!pContact)
        return NotOffered("getlocaldepver");
    TarskPrintf(1, 0, "[getlocaldepver] local department version: %lld\n",
                static_cast<long long>(pContact->GetDepartmentFileVersion()));
}

void getserverdepver()
{
    IMtcContact* pContact = GetContactPtr();
    if (!pContact)
        return NotOffered("getserverdepver");
    TarskPrintf(1, 0, "[getserverdepver] local department version: %lld\n",
                static_cast<long long>(pContact->GetDepartmentServerVersion()));
}

// Prints fixed text; nothing is queried, so a different edition needs a change here.
int verinfo()
{
    char szCommercial[64];
    _snprintf(szCommercial, sizeof szCommercial, "and it is %s,", "commercial version");
    szCommercial[sizeof szCommercial - 1] = 0;
    TarskPrintf(1, 0, "%s %s %s", "It is enterprise(Velmora) version,", szCommercial, "and it is not OEM version.\n");
    return 0;
}

// The dumps read the UI's chat rooms: they run on the UI thread, which the
// synchronous message waits for.
static int DumpThroughMainWnd(UINT uMsg)
{
    // Before the main logic or its window exists the commands do nothing and return 0. Otherwise
    // the calling thread is held until the window procedure has answered, and that answer is
    // returned as an int.
    HWND hMain = g_pMainLogic ? g_pMainLogic->GetMainWnd() : nullptr;
    return hMain ? static_cast<int>(SendMessageW(hMain, uMsg, 0, 0)) : 0;
}

int showconfmchatinfo()
{
    return DumpThroughMainWnd(WM_DUMP_CONF_MULTICHAT);
}

int showchatroominfo()
{
    return DumpThroughMainWnd(WM_DUMP_CHATROOMS);
}

void confhelp()
{
    Print("  videoencode(bEncode) ----------------- 开启本地图像采集\n");
    Print("  showdiscussmode ---------------------- 会议讨论是否开启\n");
    Print("  showvmpmode -------------------------- 显示画面合成相关\n");
    Print("  showvmpparam ------------------------- 显示画面合成参数相关\n");
    Print("  confmemberlist ----------------------- 显示与会方列表信息\n");
}

// Returns -1 when refused, 0 when there is no configuration object, and otherwise what
// VidCapCtrlCmd returns.
int videoencode(int n)
{
    // Switches the camera: only with console control on.
    if (!IsConsoleControlAllowed())
    {
        TarskPrintf(1, 0, "[videoencode] refused: console control is off.\n");
        return -1;
    }
    TarskPrintf(1, 0, "[videoencode] bEncode = %d.\n", n);
    IMtcConfig* pConfig = GetConfigPtr();
    return pConfig ? pConfig->VidCapCtrlCmd(n) : 0;
}

void showver() { TarskPrintf(1, 0, "[showver] ver = %s.\n", kSourceBranch); }

void showdiscussmode()
{
    CConfCtrlLogic* pLogic = CConfCtrlLogic::Instance();
    TarskPrintf(1, 0, "[showdiscussmode] bDiscuss = %d.\n", pLogic && pLogic->IsDiscussMode() ? 1 : 0);
}

// Prints nothing itself and drops the handler's result; the printing code is PrintConfMemberList,
// which has to run on the UI thread.
void confmemberlist()
{
    DumpThroughMainWnd(WM_DUMP_CONF_MEMBERS);
}

void PrintConfMemberList()
{
    CConfCtrlLogic* pLogic = CConfCtrlLogic::Instance();
    // The loop works on a local vector, which is empty when there is no conference logic, so the
    // command then reports a size of 0.
    const std::vector<TConfMemberInfo> members = pLogic ? pLogic->GetConfMemberList() : std::vector<TConfMemberInfo>();
    TarskPrintf(1, 0, "[confmemberlist] nSize = %d.\n", static_cast<int>(members.size()));
    for (const TConfMemberInfo& m : members)
    {
        TarskPrintf(1, 0, "\n<McuId = %u, MtID = %u> m_emMtType = %u, m_bAudOnly:%u\n", m.McuId, m.MtID, m.m_emMtType,
                    m.m_bAudOnly);
        wchar_t szTexts[512];
        // The member texts are wide, so the line is put together in wide characters first and
        // converted to UTF-8 for the console afterwards. A line longer than 511 characters is cut.
        _snwprintf(szTexts, 512, L"achE164 = %s, achXMPP = %s, achAlias = %s, achName:%s\n", m.achE164, m.achXMPP,
                   m.achAlias, m.achName);
        szTexts[511] = 0;
        char szUtf8[1024] = {};
        CopyTCharToUtf8(szTexts, szUtf8, sizeof szUtf8);
        // Names and aliases are outside data and may contain percent signs, so they must not
        // become the format.
        TarskPrintf(1, 0, "%s", szUtf8);
        TarskPrintf(1, 0, "bSelf = %u, bChairm = %u, bSpeaker = %u, dwRole:%u.\n", m.bSelf, m.bChairm, m.bSpeaker,
                    m.dwRole);
        TarskPrintf(1, 0, "bIsMute = %u, bIsQuiet = %u, bSendDual:%u.\n", m.tStatus.bIsMute, m.tStatus.bIsQuiet,
                    m.bSendDual);
    }
}

void callhistory() { CContactHistroyLogic::Instance().ShowAllCallRecord(); }

void confhistory() { CMeetingHistoryLogic::Instance().ShowAllCallRecord(); }

// A missing audio or camera object prints 0, the same as a device reported as unavailable.
void showdiagresult()
{
    IMtcAudio* pAudio = GetAudioPtr();
    IMtcCam* pCam = GetCamPtr();
    TarskPrintf(1, 0, "[showdiagresult] IsMicDiagOK = %d.\n", pAudio ? pAudio->IsMicAvailable() : 0);
    TarskPrintf(1, 0, "[showdiagresult] IsSpkDiagOK = %d.\n", pAudio ? pAudio->IsSpeakerAvailable() : 0);
    TarskPrintf(1, 0, "[showdiagresult] IsCamDiagOK = %d.\n", pCam ? pCam->IsCamAvailable() : 0);
}

void switchlumoralogfile() { LumoraCore::CLumoraLogPrint::SwitchPrint(); }

// The caller's number is handed on unchanged; statisticoff passes 0 for both arguments.
int statisticon(int n) { return CallSetStatisticLog(1, n); }

int statisticoff() { return CallSetStatisticLog(0, 0); }

// The program's console commands, wherever they live, and nothing else of
// its exports: one line per command.
namespace {
// Some entries, such as checkmd5 and checkSm3, are defined in other sources and reach the table
// through the included headers. A new command needs a declaration visible here as well as its
// line.
const TTarskCommand kOvrawndConsoleCommands[] = {
    TARSK_COMMAND(ovramsgon),
    TARSK_COMMAND(ovramsgoff),
    TARSK_COMMAND(ovrahelp),
    TARSK_COMMAND(ovraver),
    TARSK_COMMAND(getlocaldepver),
    TARSK_COMMAND(getserverdepver),
    TARSK_COMMAND(verinfo),
    TARSK_COMMAND(showconfmchatinfo),
    TARSK_COMMAND(showchatroominfo),
    TARSK_COMMAND(confhelp),
    TARSK_COMMAND(videoencode),
    TARSK_COMMAND(showver),
    TARSK_COMMAND(showdiscussmode),
    TARSK_COMMAND(confmemberlist),
    TARSK_COMMAND(callhistory),
    TARSK_COMMAND(confhistory),
    TARSK_COMMAND(showdiagresult),
    TARSK_COMMAND(switchlumoralogfile),
    TARSK_COMMAND(statisticon),
    TARSK_COMMAND(statisticoff),
    TARSK_COMMAND(checkmd5),
    TARSK_COMMAND(checkSm3),
    TARSK_COMMAND(uilogon),
    TARSK_COMMAND(uilogoff),
    TARSK_COMMAND(uicpuinfo),
    TARSK_COMMAND(uishowhtr),
    TARSK_COMMAND(uishowerr),
    TARSK_COMMAND(enablemeeting),
    TARSK_COMMAND(enablecalltel),
    TARSK_COMMAND(getdepartmentfileversion),
    TARSK_COMMAND(getdepartmentserverversion),
};
}  // namespace

// RegisterConsoleCommands hands over only the module name, so the commands themselves have to be
// published by this table.
TARSK_COMMAND_TABLE(kOvrawndConsoleCommands)
