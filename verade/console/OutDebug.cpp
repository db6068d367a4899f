/*
 * Turns the client's live state into text lines for the debug console. A typical formatter finds
 * its module through the hub, reads it and returns finished strings; COutDebug::Lines runs that
 * formatter on the UI thread, and Print writes the strings afterwards from the calling thread.
 * Formatters therefore return copies, not pointers into module data, and do no printing
 * themselves. With no hub or module they fall back to an empty result, zeros, a bare heading or an
 * error line. The functions that take a record or list as argument work from it alone and need no
 * hub.
 */
#include "console/OutDebug.h"

#include "console/ConsoleModules.h"

#include <windows.h>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "IMtcConfig.h"
#include "Tarsk.h"
#include "ZqvMtLogin.h"
#include "console/UiCall.h"
#include "core/StateMachine.h"
#include "media/Audio.h"
#include "modules/Chat.h"
#include "media/Cam.h"
#include "media/Monitor.h"
#include "media/Recoder.h"
#include "modules/Contact.h"
#include "conf/ConfLog.h"
#include "conf/MtcConf.h"

namespace
{
// COutDebug has a member function called Lines too, which hides this alias inside its members;
// code there has to spell out std::vector<std::string>.
typedef std::vector<std::string> Lines;

IMtcConfig* Config() { return ConsoleConfig(); }
CMtcConf* Conf() { return ConsoleConf(); }

// Record fields are fixed char arrays that may be filled to the last byte without a terminator.
// strnlen stops at the first zero or at n, so an 8-byte field holding eight characters yields
// those eight and nothing past the array. p must not be null, and n must be the real array size.
std::string Text(const char* p, size_t n)
{
    return std::string(p, strnlen(p, n));
}

// UTF-8 of the records, printed in the local code page.
std::string Local(const std::string& utf8)
{
    if (utf8.empty())
        return utf8;
    // A length of -1 makes both calls include the terminator, so n counts it: abc gives 4. A
    // failed conversion gives 0, and the string is then sized 1 to keep &w[0] valid; the second
    // call, told there is no room, writes nothing and the result is empty.
    int n = MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, nullptr, 0);
    std::wstring w(n > 0 ? n : 1, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, &w[0], n);
    char sz[512] = {0};
    // The limit of 511 leaves the last byte of the zeroed buffer untouched, so sz is terminated
    // whatever the call wrote.
    WideCharToMultiByte(CP_ACP, 0, w.c_str(), -1, sz, 511, nullptr, nullptr);
    return sz;
}

// Appends a count line, then two lines per device. A null list counts as empty, so the count line
// still appears with 0. byCnt is capped at ZQVMT_MAX_DEV before the loop indexes atDev with it.
// pszCountFormat must take exactly one int.
void DevList(Lines& out, const TMtDevList* p, const char* pszCountFormat)
{
    unsigned n = p ? (p->byCnt < ZQVMT_MAX_DEV ? p->byCnt : ZQVMT_MAX_DEV) : 0;
    out.push_back(FormatLine(pszCountFormat, static_cast<int>(n)));
    for (unsigned i = 0; i < n; ++i)
    {
        out.push_back(FormatLine("[%d]\t设备名称(achDevName) : %s\n", static_cast<int>(i),
                                 Local(Text(p->atDev[i].achDevName, sizeof(p->atDev[i].achDevName))).c_str()));
        out.push_back(FormatLine("    \t设备GUID(achDevGuid) : %s\n",
                                 Text(p->atDev[i].achDevId, sizeof(p->atDev[i].achDevId)).c_str()));
    }
}

// The current device of a list, by the module's index.
void CurDev(Lines& out, const TMtDevList* p, int nIndex, const char* pszNone, const char* pszIndex)
{
    int n = p ? (p->byCnt < ZQVMT_MAX_DEV ? p->byCnt : ZQVMT_MAX_DEV) : 0;
    if (n == 0)
    {
        out.push_back(pszNone);
        return;
    }
    // An index outside the list falls back to the first device, and the printed index follows it:
    // with two devices and nIndex 5 the dump shows device 0 under index 0. The return for n == 0
    // above is what makes entry 0 valid here.
    if (nIndex < 0 || nIndex >= n)
        nIndex = 0;
    const TMtDevInfo& d = p->atDev[nIndex];
    out.push_back(FormatLine(pszIndex, nIndex));
    out.push_back(FormatLine("设备名称(achDevName)  : %s\n", Local(Text(d.achDevName, sizeof(d.achDevName))).c_str()));
    out.push_back(FormatLine("设备GUID(achDevGuid) : %s\n", Text(d.achDevId, sizeof(d.achDevId)).c_str()));
}

// The configuration is fetched into a zeroed block and its leading bytes are copied into
// TZqvCsuRegFields, which gives them names. memcpy avoids a cast between unrelated types, but
// needs TMtCsuAddrCfg to be at least as large as the field view. Without a configuration interface
// no lines are returned.
Lines H323Cfg()
{
    Lines out;
    IMtcConfig* p = Config();
    if (!p)
        return out;
    TMtCsuAddrCfg cfg;
    memset(&cfg, 0, sizeof(cfg));
    p->GetCSUAdrCfg(&cfg);
    TZqvCsuRegFields f;
    memcpy(&f, &cfg, sizeof(f));
    out.push_back(FormatLine("\n 是否使用GK(bUsedCSU)\t\t: %d ", static_cast<int>(f.bEnable)));
    out.push_back(FormatLine("\n GK域名(achDomain)\t\t: %s ", Local(Text(f.achDomain, sizeof(f.achDomain))).c_str()));
    out.push_back(FormatLine("\n GKIp网络序(dwIp)\t\t: %d(%s) ", static_cast<int>(f.dwDestIp), IpText(f.dwDestIp).c_str()));
    out.push_back(FormatLine("\n 注册时使用的号码(achNumber)\t: %s ", Local(Text(f.achAlias, sizeof(f.achAlias))).c_str()));
    // Both stack copies of the registration record are wiped, after the last read of f. The
    // optimizer may drop a plain memset on a buffer that is not read again; SecureZeroMemory is
    // kept.
    SecureZeroMemory(&f, sizeof(f));
    SecureZeroMemory(&cfg, sizeof(cfg));
    return out;
}

Lines DcsCfg()
{
    Lines out;
    IMtcConfig* p = Config();
    TMtDcsSvrCfg* pCfg = p ? p->GetDcsSvrCfg() : nullptr;
    if (!pCfg)
        return out;
    // The record is read by offset: the domain takes bytes 0 to 131 and the address the four bytes
    // from 132. memcpy reads it without assuming alignment. This 132 and the one passed to Text
    // have to change together.
    unsigned dwIp = 0;
    memcpy(&dwIp, pCfg->abyData + 132, sizeof(dwIp));
    out.push_back(FormatLine("\n DCS域名(achDomain)\t\t: %s ",
                             Local(Text(reinterpret_cast<const char*>(pCfg->abyData), 132)).c_str()));
    out.push_back(FormatLine("\n DCSIp(dwIp)\t\t: %d(%s) ", static_cast<int>(dwIp), IpText(dwIp).c_str()));
    return out;
}

Lines AVPriorCfg()
{
    Lines out;
    IMtcConfig* p = Config();
    if (!p)
        return out;
    TMtPriVidPrior cfg;
    memset(&cfg, 0, sizeof(cfg));
    p->GetPriVidPriorCfg(&cfg);
    // Only a byValid of exactly 1 counts, so the loop below runs once or not at all; a value such
    // as 2 prints a count of 0 and no entry.
    int n = cfg.byValid == 1 ? 1 : 0;
    out.push_back(FormatLine("\n ShowAVPiror(byCnt)\t\t: %d\n", n));
    for (int i = 0; i < n; ++i)
    {
        out.push_back(FormatLine("[i]\t视频优选协议(emVideoFormat)\t: %d\n", static_cast<int>(cfg.dwFirst)));
        out.push_back(FormatLine("   \t分辨率优选协议(emVideoRes)\t: %d\n", static_cast<int>(cfg.dwSecond)));
    }
    return out;
}

Lines EthnetCfg()
{
    Lines out;
    IMtcConfig* p = Config();
    TMtUsedNetInfo* pInfo = p ? p->GetUsedNetInfo() : nullptr;
    if (!pInfo)
        return out;
    out.push_back(FormatLine("\n 网络类型(emUsedType)\t\t: %d", static_cast<int>(pInfo->dwType)));
    // kFormats and adw are matched by position alone: index 1 prints dwValue3 as the mask, index 2
    // prints dwReserved4 as the gateway. A new entry goes into both arrays at the same place, and
    // the loop bound of 5 must grow with them.
    const char* const kFormats[] = {"\n IP地址(dwIp)\t\t: %d(%s)", "\n 子网掩码(dwMask)\t\t: %d(%s)",
                                    "\n 网关(dwGateway)\t\t: %d(%s)", "\n DNS(dwDns)\t\t: %d(%s)",
                                    "\n DNS备份(dwDnsBackup)\t: %d(%s)"};
    const unsigned adw[] = {pInfo->dwIp, pInfo->dwValue3, pInfo->dwReserved4, pInfo->dwValue5, pInfo->dwReserved6};
    for (int i = 0; i < 5; ++i)
        out.push_back(FormatLine(kFormats[i], static_cast<int>(adw[i]), IpText(adw[i]).c_str()));
    return out;
}

// The module pointer is looked up again for each dump and not kept, so a hub that appears or goes
// away between two commands is noticed. Null means no hub or no audio module, and callers have to
// test for it.
CAudio* Audio()
{
    StateMachine* pHub = StateMachine::Get();
    return pHub ? pHub->GetAudioModule() : nullptr;
}

CCam* Cam()
{
    StateMachine* pHub = StateMachine::Get();
    return pHub ? pHub->GetCamModule() : nullptr;
}

// Microphones come first, then speakers. Without an audio module both sections still print, with a
// count of 0.
Lines AudList()
{
    Lines out;
    CAudio* p = Audio();
    DevList(out, p ? p->GetWaveInDevList() : nullptr, "\n 麦克风数量：%d\n");
    DevList(out, p ? p->GetWaveOutDevList() : nullptr, "\n 扬声器数量：%d\n");
    return out;
}

// A missing module passes a null list and index 0 to CurDev, which then prints its no-device line,
// while the flags and volumes print as 0. A zero in this dump can therefore mean a real value or
// no module.
Lines AudInfo()
{
    Lines out;
    CAudio* p = Audio();
    CurDev(out, p ? p->GetWaveInDevList() : nullptr, p ? p->GetCurWaveInDevIndex() : 0, "\n当前没有麦克风设备\n",
           "\n当前麦克风设备索引号 : %d\n");
    out.push_back(FormatLine("本地是否哑音 (0--false, 1--true) %d \n", p ? p->IsMicMute() : 0));
    out.push_back(FormatLine("输入音量  (0---255)  \t%d\n", p ? static_cast<int>(p->GetInputVol()) : 0));
    CurDev(out, p ? p->GetWaveOutDevList() : nullptr, p ? p->GetCurWaveOutDevIndex() : 0, "\n当前没有扬声器设备\n",
           "\n当前扬声器设备索引号 : %d\n");
    out.push_back(FormatLine("本地是否静音 (0--false, 1--true) %d \n", p ? p->IsSpeakerQuiet() : 0));
    out.push_back(FormatLine("输出音量  (0---255)  \t %d\n", p ? static_cast<int>(p->GetOutputVol()) : 0));
    return out;
}

Lines VidList()
{
    Lines out;
    CCam* p = Cam();
    DevList(out, p ? p->GetVidCapDevList() : nullptr, "\n 摄像头数量：%d\n");
    return out;
}

Lines VidInfo()
{
    Lines out;
    CCam* p = Cam();
    CurDev(out, p ? p->GetVidCapDevList() : nullptr, p ? p->GetCurVidCapDevIndex() : 0, "\n当前没有摄像头设备\n",
           "\n当前摄像头设备索引号 : %d\n");
    return out;
}

// As in AudInfo, 0 covers both a device reported as unavailable and a module that is not there.
Lines DiagInfo()
{
    Lines out;
    CAudio* pAudio = Audio();
    CCam* pCam = Cam();
    int bMic = pAudio ? pAudio->IsMicAvailable() : 0;
    int bSpk = pAudio ? pAudio->IsSpeakerAvailable() : 0;
    out.push_back(FormatLine("\n\t IsMicDiagOK : %d\n", bMic));
    out.push_back(FormatLine("\t IsSpkDiagOK : %d\n", bSpk));
    out.push_back(FormatLine("\t IsCamDiagOK : %d\n", pCam ? pCam->IsCamAvailable() : 0));
    return out;
}

Lines ConfAbout()
{
    Lines out;
    CMtcConf* p = Conf();
    if (!p)
        return out;
    out.push_back(FormatLine("\n [COutDebug::ShowConfAbout] IsCalling : %d.\n ", p->IsCalling()));
    // kNames and an are matched by index, and the loop bound of 7 is their common length; a new
    // flag must enter both arrays at the same position.
    const char* const kNames[] = {"IsWaitAnswer", "IsAudioCall", "IsVideoCall", "IsInConf", "IsInP2PConf",
                                  "IsInMConf", "IsActiveCall"};
    const int an[] = {p->IsWaitAnswer(), p->IsAudioCall(), p->IsVideoCall(), p->IsInConf(),
                      p->IsInP2PConf(), p->IsInMConf(), p->IsActiveCall()};
    for (int i = 0; i < 7; ++i)
        out.push_back(FormatLine(" [COutDebug::ShowConfAbout] %s : %d.\n ", kNames[i], an[i]));
    // Outside a conference the dump stops after the eight call flags. The lines that follow
    // describe a running conference and are read only when IsInConf holds.
    if (!p->IsInConf())
        return out;
    out.push_back(FormatLine(" [COutDebug::ShowConfAbout] IsConfShareMode : %d.\n ", p->IsConfShareMode()));
    out.push_back(FormatLine(" [COutDebug::ShowConfAbout] IsUpRateLessThan64 : %d.\n ", p->IsUpRateLessThan64()));
    out.push_back(FormatLine(" [COutDebug::ShowConfAbout] IsConfEncrypte:%d\n ", p->IsConfEncrypte()));
    out.push_back(FormatLine(" [COutDebug::ShowConfAbout] IsConfNeedPwd:%d\n ", p->IsConfNeedPwd()));
    out.push_back(FormatLine(" [COutDebug::ShowConfAbout] IsChairman:%d\n ", p->IsChairman()));
    out.push_back(FormatLine(" [COutDebug::ShowConfAbout] IsSpeaker:%d\n ", p->IsSpeaker()));
    // No discussion query exists: the speaker flag stands in for it.
    out.push_back(FormatLine(" [COutDebug::ShowConfAbout] IsDiscussOpen = %d\n", p->IsSpeaker()));
    out.push_back(FormatLine(" [COutDebug::ShowConfAbout] IsPolling:%d\n ", p->IsPolling()));
    out.push_back(FormatLine(" [COutDebug::ShowConfAbout] IsAutoVMP:%d\n ", p->IsAutoVMP()));
    out.push_back(FormatLine(" [COutDebug::ShowConfAbout] IsCustomVMP:%d\n ", p->IsCustomVMP()));
    out.push_back(FormatLine(" [COutDebug::ShowConfAbout] IsAddMmbAlias:%d\n ", p->IsAddMmbAlias()));
    out.push_back(FormatLine(" [COutDebug::ShowConfAbout] IsConfSeeingTer:%d\n ", p->IsConfSeeingTer()));
    return out;
}

CRecoder* Recoder()
{
    StateMachine* pHub = StateMachine::Get();
    return pHub ? pHub->GetRecoderModule() : nullptr;
}

CMonitor* Monitor()
{
    StateMachine* pHub = StateMachine::Get();
    return pHub ? pHub->GetMonitorModule() : nullptr;
}

Lines RecordInfo()
{
    Lines out;
    CRecoder* p = Recoder();
    // The path is converted twice, to UTF-8 and then to the local code page, because FormatLine
    // takes narrow text. With no recorder module the path stays empty and the flags below read 0.
    std::string path = p ? Local(ConfToUtf8(p->GetFilePath())) : std::string();
    out.push_back(FormatLine("\n [COutDebug::ShowRecordInfo] IsRunning:%d\n ", p ? p->IsRunning() : 0));
    out.push_back(FormatLine(" [COutDebug::ShowRecordInfo] IsPause:%d\n ", p ? p->IsPause() : 0));
    out.push_back(FormatLine(" [COutDebug::ShowRecordInfo] IsRecording:%d\n ", p ? p->IsRecording() : 0));
    out.push_back(FormatLine(" [COutDebug::ShowRecordInfo] IsRecSecond:%d\n ", p ? p->IsRecSecond() : 0));
    out.push_back(FormatLine(" [COutDebug::ShowRecordInfo] GetFilePath:%s\n ", path.c_str()));
    return out;
}

Lines ConfList()
{
    Lines out;
    for (const char* f : {"\n正在召开的会议数目：%d\n", "\n模板会议数目：%d\n", "\n预约会议数目：%d\n"})
        out.push_back(FormatLine(f, 0));
    return out;
}

std::string TerminalLine(const TConfMtInfo& t)
{
    return ConfToUtf8(t.Describe());
}

// Prints the flag, then the chairman's terminal. The result of GetChairmanLabel is dereferenced
// without a test, so the module must return a record even while nobody holds the chair. With no
// module only the flag line appears, showing 0.
Lines ChairmMt()
{
    CMtcConf* p = Conf();
    Lines out{FormatLine(" [COutDebug::ChairmMt] IsChairman:%d \n", p ? p->IsChairman() : 0)};
    if (p)
        out.push_back(TerminalLine(*p->GetChairmanLabel()));
    return out;
}

Lines SpeakerMt()
{
    CMtcConf* p = Conf();
    Lines out{FormatLine(" [COutDebug::ChairmMt] IsSpeaker:%d\n ", p ? p->IsSpeaker() : 0)};
    if (p)
        out.push_back(TerminalLine(*p->GetSpeakerLabel()));
    return out;
}

// One loop serves the three lists below, which differ only in the getter passed as a pointer to
// member function. The getter must return a non-null vector. There is no heading or count, so an
// empty list and a missing module both print nothing.
Lines TerminalLines(std::vector<TConfMtInfo>* (CMtcConf::*pfnList)())
{
    Lines out;
    if (CMtcConf* p = Conf())
        for (const TConfMtInfo& t : *(p->*pfnList)())
            out.push_back(TerminalLine(t));
    return out;
}

Lines MtList() { return TerminalLines(&CMtcConf::GetConfMtList); }
Lines ReqChairList() { return TerminalLines(&CMtcConf::GetChairReqList); }
Lines ReqSpeakList() { return TerminalLines(&CMtcConf::GetSpeakReqList); }

// A terminal of the composition or the watched one, completed from the member list.
std::string FilledLine(CMtcConf* p, uint32_t dwMcuId, uint32_t dwTerId)
{
    // The two ids are set before FillMtInfo is called, since they are all it is given to find the
    // terminal by. p is used without a test, so callers check it first.
    TConfMtInfo t;
    t.m_dwMcuId = dwMcuId;
    t.m_dwTerId = dwTerId;
    p->FillMtInfo(t);
    return TerminalLine(t);
}

Lines VMPInfo()
{
    CMtcConf* p = Conf();
    Lines out;
    out.push_back(FormatLine("\n [COutDebug::ShowVMPInfo] IsAutoVMP:%d \n", p ? p->IsAutoVMP() : 0));
    out.push_back(FormatLine(" [COutDebug::ShowVMPInfo] IsCustomVMP:%d \n", p ? p->IsCustomVMP() : 0));
    out.push_back(FormatLine(" [COutDebug::ShowVMPInfo] IsAddMmbAlias:%d \n", p ? p->IsAddMmbAlias() : 0));
    // The three flag lines above are added before this test, so a missing module still shows them
    // as 0; the parameters below need the module.
    if (!p)
        return out;
    const TVmpParam* v = p->GetVmpParam();
    out.push_back(FormatLine(" [COutDebug::ShowVMPInfo] vmp方式(emVmpMode):%d \n", v->emVmpMode));
    out.push_back(FormatLine(" [COutDebug::ShowVMPInfo] 画面合成风格(emStyle):%d \n", v->emStyle));
    out.push_back(FormatLine(" [COutDebug::ShowVMPInfo] 是否广播(bIsBroadcast):%d \n", v->bIsBroadcast));
    out.push_back(FormatLine(" [COutDebug::ShowVMPInfo] 是否叠加成员别名(bAddMmbAlias):%d \n", v->bAddMmbAlias));
    out.push_back(FormatLine(" [COutDebug::ShowVMPInfo] 画面合成成员数目(dwCount):%d \n", v->dwCount));
    // dwCount is printed above as received but capped here, because it bounds the index into
    // atMember. A count above ZQVMT_VMP_CELLS thus shows its own value while only ZQVMT_VMP_CELLS
    // terminals are listed.
    uint32_t n = v->dwCount < ZQVMT_VMP_CELLS ? v->dwCount : ZQVMT_VMP_CELLS;
    for (uint32_t i = 0; i < n; ++i)
        out.push_back(FilledLine(p, v->atMember[i].dwMcuId, v->atMember[i].dwTerId));
    return out;
}

// The terminal line is added whatever the flag says, so with IsConfSeeingTer at 0 it describes the
// ids the module holds at that moment.
Lines ViewInfo()
{
    CMtcConf* p = Conf();
    Lines out{FormatLine(" [COutDebug::ShowViewInfo] IsConfSeeingTer:%d\n ", p ? p->IsConfSeeingTer() : 0)};
    if (p)
        out.push_back(FilledLine(p, p->GetSeeingTer()->dwMcuId, p->GetSeeingTer()->dwTerId));
    return out;
}

// Both flags come from the monitor module, unlike ViewInfo, which reads the conference module;
// either dump can fall back to 0 while the other has data.
Lines DualInfo()
{
    CMonitor* p = Monitor();
    return Lines{FormatLine(" [COutDebug::ShowViewInfo] IsSendDual:%d\n ", p ? p->IsSendDual() : 0),
                 FormatLine(" [COutDebug::ShowViewInfo] IsRecvDual:%d\n ", p ? p->IsRecvDual() : 0)};
}

Lines PollInfo()
{
    CMtcConf* p = Conf();
    Lines out;
    out.push_back(FormatLine("\n [COutDebug::ShowPollInfo] IsPolling       : %d \n", p ? p->IsPolling() : 0));
    out.push_back(FormatLine(" [COutDebug::ShowPollInfo] IsPollingPaused   : %d \n", p ? p->IsPollingPaused() : 0));
    out.push_back(FormatLine(" [COutDebug::ShowPollInfo] emAction          : %d \n", p ? p->GetPollAction() : 0));
    out.push_back(FormatLine(" [COutDebug::ShowPollInfo] emMtMediaType     : %d \n", p ? p->GetPollMediaType() : 0));
    // Only the length of the poll list is shown, not its entries. size() is cast because %d reads
    // an int and a size_t may be wider.
    out.push_back(FormatLine(" [COutDebug::ShowPollInfo] Size of polllist  : %d \n",
                             p ? static_cast<int>(p->GetPollList()->size()) : 0));
    return out;
}

// The conference's record, without its password.
Lines ConfInfo()
{
    CMtcConf* p = Conf();
    if (!p)
        return Lines();
    const tagTMtConfInfo_Api* c = p->GetConfInfo();
    Lines out;
    // The zero padding keeps the columns fixed: year 2024, month 3, day 5, 9:07:00 prints as
    // 2024-03-05 09:07:00.
    out.push_back(FormatLine("\n\t开始时间(tStartTime): %d-%02d-%02d %02d:%02d:%02d", c->wYear, c->byMonth, c->byDay,
                             c->byHour, c->byMinute, c->bySecond));
    out.push_back(FormatLine("\n\t持续时间(wDuration): %d", c->wDuration));
    out.push_back(FormatLine("\n\t会议码率(wBitRate): %d", c->wBitRate));
    out.push_back(FormatLine("\n\t主视频格式(emPriVideoResolution): %d", 0));
    out.push_back(FormatLine("\n\t辅视频格式(emAssVideoResolution): %d", 0));
    out.push_back(FormatLine("\n\t会议名(achConfName): %s", ConfField(c->achConfName, sizeof(c->achConfName)).c_str()));
    out.push_back(FormatLine("\n\t会议E164号(achConfE164): %s", ConfField(c->achConfE164, sizeof(c->achConfE164)).c_str()));
    for (const char* f : {"\n\t会议开放方式(emOpenMode): %d", "\n\t是否占用图像处理(bOccupy_Vpu): %d",
                          "\n\t发言模式(emDual_mode): %d", "\n\t终端入会后是否初始哑音(bAllInitDumb): %d",
                          "\n\t会议是否是 免打扰模式(bConfNoDisTurb): %d", "\n\t是否是端口模式会议(bPortMode): %d"})
        out.push_back(FormatLine(f, 0));
    TConfDetailInfo tDetail = {};
    if (p->GetVirtualConfDetailInfo(&tDetail))
    {
        out.push_back(FormatLine("\n\t\t短号(achShortNo): %s", ""));
        for (const char* f : {"\n\t\t会议加密模式(dwEncryptMode): %d", "\n\t\t分辨率(emVidResolution): %d",
                              "\n\t\t开放模式(dwOpenMode): %d", "\n\t\t是否讨论会议(bIsDiscussConf): %d"})
            out.push_back(FormatLine(f, 0));
        out.push_back(FormatLine("\n\t\t创会人别名(achMasterMtAlias): %s", ""));
        for (const char* f : {"\n\t\t双流发起方式(emAssStreamMode): %d\n", "\n\t\t是否开放会议室属性(bIsPublicConf): %d\n",
                              "\n\t\t是否是端口会议(bPortMode): %d\n", "\n\t\t是否免打扰(bConfNoDisturb): %d\n",
                              "\n\t\t是否密码会议(bNeedPwd): %d\n"})
            out.push_back(FormatLine(f, 0));
    }
    return out;
}

// The caller and own terminal lines of the console's p2p commands.
Lines CallerLine()
{
    CMtcConf* p = Conf();
    // Without a conference module a default TConfMtInfo is described instead, so the command still
    // yields exactly one line.
    return Lines{TerminalLine(p ? p->GetCallPeerInfo() : TConfMtInfo())};
}

Lines SelfTerminalLine()
{
    CMtcConf* p = Conf();
    // The conditional yields a copy of the label, because its other branch is a temporary; the
    // module's own record is only read.
    return Lines{TerminalLine(p ? *p->GetSelfLabel() : TConfMtInfo())};
}

CContact* ContactModule() { return ConsoleContact(); }

Lines SelfInfo()
{
    const TAccountInfo* p = ConsoleSelfInfo();
    // With no account record the heading is returned alone. It repeats the text SelfInfoLines
    // starts with, so the two strings have to be kept in step.
    if (!p)
        return Lines{"\n----------------------当前登录用户信息--------------------\n"};
    return SelfInfoLines(*p);
}

Lines ContactGroup()
{
    CContact* p = ContactModule();
    return p ? ContactGroupLines(p->GetContactGroup()) : ContactGroupLines(nullptr);
}

Lines ContactMember()
{
    CContact* p = ContactModule();
    return p ? ContactMemberLines(p->GetContactMemberInfo()) : ContactMemberLines(nullptr);
}

Lines ContactState()
{
    CContact* p = ContactModule();
    if (!p)
        return ContactStateLines(nullptr);
    // The map is handed in as storage and the returned reference may refer to it, so the lines are
    // built while it is still in scope.
    TContactStateMap map;
    return ContactStateLines(&p->GetContactStateInfo(map));
}

CChat* ChatModule() { return ConsoleChat(); }

Lines ChatRoom()
{
    CChat* p = ChatModule();
    return ChatRoomLines(p ? p->GetChatRoomInfo() : nullptr);
}

Lines ChatRoomMember()
{
    CChat* p = ChatModule();
    // With no chat module both pointers go in as null. ChatRoomMemberLines takes the same error
    // path when just one of them is null.
    return p ? ChatRoomMemberLines(p->GetChatRoomInfo(), p->GetRoomMemberLists()) : ChatRoomMemberLines(nullptr, nullptr);
}
}

namespace
{
// A list dump's heading, then its error line when there is no module (false)
// or its count line.
template <class L>
bool DumpListHead(Lines& out, const char* pszHeading, const L* pList, const char* pszError, const char* pszCountFormat)
{
    out.push_back(pszHeading);
    // The heading is already out at this point, so a failed dump still shows which one it was. An
    // empty list is not an error: it prints a count of 0 and returns true, and the caller's loop
    // then adds nothing. pszCountFormat must take one int.
    if (!pList)
    {
        out.push_back(pszError);
        return false;
    }
    out.push_back(FormatLine(pszCountFormat, static_cast<int>(pList->size())));
    return true;
}
}

std::vector<std::string> SelfInfoLines(const TAccountInfo& a)
{
    // Ties a format to a fixed-size field. n carries the sizeof of the array, which is lost once p
    // is a plain pointer. p points into the account passed in, so the tables are valid only as
    // long as that account is.
    struct TText
    {
        const char* pszFormat;
        const char* p;
        size_t n;
    };
    const TText texts[] = {
        {"\n\t 账号kaid(achKaid): %s", a.achKaid, sizeof(a.achKaid)},
        {"\n\t xmpp账号(achJid): %s", a.achJid, sizeof(a.achJid)},
        {"\n\t 自定义账号(achAccount): %s", a.achAccount, sizeof(a.achAccount)},
        {"\n\t 邮箱(achentMail): %s", a.achentMail, sizeof(a.achentMail)},
        {"\n\t E164号(achE164): %s", a.achE164, sizeof(a.achE164)},
        {"\n\t 联系电话(achMobileNum): %s", a.achMobileNum, sizeof(a.achMobileNum)},
        {"\n\t 企业kaid(achUserDomainKaid): %s", a.achUserDomainKaid, sizeof(a.achUserDomainKaid)},
        {"\n\t 企业名(achUserDomainName): %s", a.achUserDomainName, sizeof(a.achUserDomainName)},
        {"\n\t 终端GUID(achDeviceGuid): %s", a.achDeviceGuid, sizeof(a.achDeviceGuid)},
        {"\n\t 所属NU服务器ID(achNuServerID): %s", a.achNuServerID, sizeof(a.achNuServerID)},
        {"\n\t 终端类型(achDeviceType): %s", a.achDeviceType, sizeof(a.achDeviceType)},
        {"\n\t 姓名(achDeviceType): %s", a.achName, sizeof(a.achName)},
        {"\n\t 一句话介绍(achDeviceType): %s", a.achBrief, sizeof(a.achBrief)},
        {"\n\t 用户编号(achDeviceType): %s", a.achUserNo, sizeof(a.achUserNo)},
    };
    // Kept apart from texts so that the gender line, a number, can be printed between the two
    // groups. Rows are printed in table order.
    const TText tail[] = {
        {"\n\t 分机(achDeviceType): %s", a.achExtNum, sizeof(a.achExtNum)},
        {"\n\t 座位(achDeviceType): %s", a.achSeat, sizeof(a.achSeat)},
        {"\n\t 办公地址(achDeviceType): %s", a.achOfficeAddr, sizeof(a.achOfficeAddr)},
    };
    // One row per permission; the values are cast to int when printed to match %d. A further
    // permission needs only a row here, as the loop takes its bounds from the array.
    const std::pair<const char*, uint32_t> rights[] = {
        {"\n\t 皮芙拉权限(0/1,没有/有)(bEnablePivra): %d", a.bEnablePivra},
        {"\n\t 发送会管短信权限(0/1,没有/有)(bEnableMeetingsms): %d", a.bEnableMeetingsms},
        {"\n\t 会议管理权限(0/1,没有/有)(bEnableMeeting): %d", a.bEnableMeeting},
        {"\n\t 高清权限(0/1,没有/有)(bEnableHD): %d", a.bEnableHD},
        {"\n\t 电话呼叫权限(0/1,没有/有)(bEnableCall): %d", a.bEnableCall},
        {"\n\t 漫游权限(0/1,没有/有)(bEnableRoam): %d", a.bEnableRoam},
        {"\n\t 卫星线路权限(0/1,没有/有)(bEnableSatellite): %d", a.bEnableSatellite},
        {"\n\t 卫星线路点对点会议权限(0/1,没有/有)(bEnableSatellitep2p): %d", a.bEnableSatellitep2p},
        {"\n\t 皮芙拉管理员权限(0/1,没有/有)(bPivraAdmin): %d", a.bPivraAdmin},
        {"\n\t 会议管理员权限(0/1,没有/有)(bMeetingAdmin): %d", a.bMeetingAdmin},
        {"\n\t BMC权限(0/1,没有/有)(bEnableBMC): %d", a.bEnableBMC},
        {"\n\t UMC权限(0/1,没有/有)(bEnableUMC): %d", a.bEnableUMC},
        {"\n\t DCS权限(0/1,没有/有)(bEnableDCS): %d", a.bEnableDCS},
        {"\n\t VRS权限(0/1,没有/有)(bEnableVRS): %d", a.bEnableVRS},
        {"\n\t NM权限(0/1,没有/有)(bEnableNM): %d", a.bEnableNM},
    };
    Lines out{"\n----------------------当前登录用户信息--------------------\n"};
    for (const TText& t : texts)
        out.push_back(FormatLine(t.pszFormat, Local(Text(t.p, t.n)).c_str()));
    out.push_back(FormatLine("\n\t 性别(1/0,男/女)(bMale): %d", static_cast<int>(a.bMale)));
    for (const TText& t : tail)
        out.push_back(FormatLine(t.pszFormat, Local(Text(t.p, t.n)).c_str()));
    for (const auto& r : rights)
        out.push_back(FormatLine(r.first, static_cast<int>(r.second)));
    return out;
}

std::vector<std::string> ContactGroupLines(const TContactGroupList* pList)
{
    Lines out;
    if (!DumpListHead(out, "\n\n----------------------联系人组信息--------------------\n", pList,
                      "[Verade]GetContactGroup:系统内部发生错误", "contact group total number: %d\n"))
        return out;
    // i is raised inside the argument list, so the first group is number 1. It may appear only
    // once in that call, because the order in which arguments are evaluated is not fixed.
    int i = 0;
    for (const TContactGroupInfo& g : *pList)
        out.push_back(FormatLine("%dth group sn: %s, group name: %s, parent sn: %s \n", ++i,
                                 Text(g.achGroupSn, sizeof(g.achGroupSn)).c_str(),
                                 Local(Text(g.achGroupName, sizeof(g.achGroupName))).c_str(),
                                 Text(g.achParentSn, sizeof(g.achParentSn)).c_str()));
    return out;
}

std::vector<std::string> ContactMemberLines(const TContactMemberList* pList)
{
    Lines out;
    if (!DumpListHead(out, "\n\n----------------------联系人成员信息--------------------\n", pList,
                      "[Verade]GetContactMemberInfo:系统内部发生错误", "contact total number: %d\n"))
        return out;
    int i = 0;
    // Jid and remark name go through Local since they may hold non-ASCII UTF-8; the two serial
    // numbers are printed as stored.
    for (const tagTImMemberInfo_Api& m : *pList)
        out.push_back(FormatLine("%dth contact sn: %s, jid: %s, group sn：%s, markname: %s, type：%d\n", ++i,
                                 Text(m.achMemberSn, sizeof(m.achMemberSn)).c_str(),
                                 Local(Text(m.achJid, sizeof(m.achJid))).c_str(),
                                 Text(m.achGroupSn, sizeof(m.achGroupSn)).c_str(),
                                 Local(Text(m.achRemarkName, sizeof(m.achRemarkName))).c_str(),
                                 static_cast<int>(m.dwContactType)));
    return out;
}

std::vector<std::string> ContactStateLines(const TContactStateMap* pMap)
{
    Lines out{"\n\n----------------------联系人在线状态信息--------------------\n"};
    if (!pMap)
    {
        out.push_back("[Verade]GetContactStateInfo:系统内部发生错误");
        return out;
    }
    // The table starts at state 2, hence the dwState - 2 below: 2 gives leave, 3 online, 5 conf. A
    // state above 5 has no name and prints as a number, for example enum value: 6.
    static const char* const kStates[] = {"leave", "online", "nodisturb", "conf"};
    int nPrinted = 0;
    for (const auto& kv : *pMap)
    {
        uint32_t dwState = kv.second.dwState;
        // Unknown and offline contacts are most of a large roster.
        if (dwState == 0 || dwState == 1)
            continue;
        char szKey[260] = {0};
        // The map key is wide text, so it goes straight to the local code page without the UTF-8
        // step. The buffer is zeroed and its last byte kept out of the limit, so szKey is
        // terminated even for an overlong key.
        WideCharToMultiByte(CP_ACP, 0, kv.first, -1, szKey, sizeof(szKey) - 1, nullptr, nullptr);
        std::string state = dwState >= 2 && dwState <= 5 ? kStates[dwState - 2]
                                                         : FormatLine("enum value: %d", static_cast<int>(dwState));
        out.push_back(FormatLine("%dth  jid-key：%s, jid: %s, state: %s\n", ++nPrinted, szKey,
                                 Local(Text(kv.second.achJid, sizeof(kv.second.achJid))).c_str(), state.c_str()));
    }
    // The first number is the size of the whole map, the second the contacts printed: 500 entries
    // of which 460 are in state 0 or 1 give 500 and 40. Contacts in the leave, nodisturb and conf
    // states count as online here.
    out.push_back(FormatLine("\n状态总数：%d, 在线总人数：%d\n", static_cast<int>(pMap->size()), nPrinted));
    return out;
}

std::vector<std::string> ChatRoomLines(const std::vector<TChatGroupInfo>* pRooms)
{
    Lines out;
    if (!DumpListHead(out, "\n\n----------------------讨论组信息--------------------\n", pRooms,
                      "[Verade]GetChatRoomInfo: 系统内部发生错误", "chat room total member: %d\r\n"))
        return out;
    int i = 0;
    // The room id printed here is the field by which ChatRoomMemberLines finds a room's name, so
    // the two dumps can be matched on it.
    for (const TChatGroupInfo& r : *pRooms)
        out.push_back(FormatLine("==%dth chat room:\r\n      name: %s\r\n      roomid: %s\r\n\r\n", ++i,
                                 Local(Text(r.achName, sizeof(r.achName))).c_str(),
                                 Text(r.achRoomId, sizeof(r.achRoomId)).c_str()));
    return out;
}

std::vector<std::string> ChatRoomMemberLines(const std::vector<TChatGroupInfo>* pRooms,
                                             const std::vector<TChatRoomMemberList>* pLists)
{
    Lines out{"\n\n----------------------讨论组成员列表信息--------------------\n"};
    if (!pRooms || !pLists)
    {
        out.push_back("[Verade]GetChatRoomMemberInfo: 系统内部发生错误");
        return out;
    }
    // Indexed by the state itself, starting at 0, while the table in ContactStateLines starts at
    // 2; state 3 is online in both.
    static const char* const kStates[] = {"invalid", "offline", "leave", "online", "nodisturb", "conferrnce"};
    int i = 0;
    for (const TChatRoomMemberList& list : *pLists)
    {
        const std::string strRoomId = Text(list.achRoomId, sizeof(list.achRoomId));
        std::string strName;
        // The member list carries only a room id, so the name is searched for in pRooms and the
        // first match wins. A room that is not found is still listed, with an empty name.
        for (const TChatGroupInfo& r : *pRooms)
            if (Text(r.achRoomId, sizeof(r.achRoomId)) == strRoomId)
            {
                strName = Local(Text(r.achName, sizeof(r.achName)));
                break;
            }
        out.push_back(FormatLine("==%dth chat room:\r\n      name: %s\r\n      roomid: %s\r\n      membernum: %d\r\n", ++i,
                                 strName.c_str(), strRoomId.c_str(), static_cast<int>(list.vctMember.size())));
        int j = 0;
        for (const TChatRoomMember& m : list.vctMember)
        {
            // The state is signed, so the lookup below tests both ends; -1 or 6 prints an empty
            // state instead of reading outside the table.
            const int32_t nState = m.nMaxState;
            out.push_back(FormatLine("        %dth member: %s, state: %s\r\n", ++j,
                                     Local(Text(m.achJid, sizeof(m.achJid))).c_str(),
                                     nState >= 0 && nState <= 5 ? kStates[nState] : ""));
        }
        out.push_back("\r\n");
    }
    return out;
}

// Formats into a 1024-byte stack buffer, so a result longer than 1023 bytes is cut, its trailing
// newline included. Arguments pass through varargs without conversion: callers cast sizes and
// unsigned values to int for %d and hand over c_str(), as a std::string cannot be passed for %s.
std::string FormatLine(const char* pszFormat, ...)
{
    char sz[1024];
    va_list args;
    va_start(args, pszFormat);
    vsnprintf(sz, sizeof(sz), pszFormat, args);
    va_end(args);
    sz[sizeof(sz) - 1] = 0;
    return sz;
}

std::string IpText(unsigned dwIp)
{
    char sz[20];
    snprintf(sz, sizeof(sz), "%u.%u.%u.%u", dwIp & 0xFF, (dwIp >> 8) & 0xFF, (dwIp >> 16) & 0xFF, dwIp >> 24);
    return sz;
}

// Runs the formatter on the UI thread and brings its strings back to the caller. The lambda holds
// lines by reference, so this relies on RunOnUiThread not running it after having returned. When
// the call fails, a single notice is added; an empty result from a successful call stays empty and
// prints nothing.
std::vector<std::string> COutDebug::Lines(PFN_Format pfn)
{
    std::vector<std::string> lines;
    if (!RunOnUiThread([&] { lines = pfn(); }))
        lines.push_back("\n[verade] the UI thread did not answer; nothing to show.\n");
    return lines;
}

void COutDebug::Print(PFN_Format pfn)
{
    // Printing starts only after Lines has returned, so slow console output does not hold up the
    // UI thread. The text goes through %s because names in it may contain percent signs, which
    // must not be read as format directives.
    for (const std::string& line : Lines(pfn))
        TarskPrintf(TRUE, FALSE, "%s", line.c_str());
}

// The commands from here on only choose a formatter. A new dump needs a parameterless function
// returning Lines in the unnamed namespace and a member here that passes it to Print.
void COutDebug::ShowH323Cfg() { Print(&H323Cfg); }
void COutDebug::ShowDcsCfg() { Print(&DcsCfg); }
void COutDebug::ShowAVPriorCfg() { Print(&AVPriorCfg); }
void COutDebug::ShowEthnetCfg() { Print(&EthnetCfg); }
void COutDebug::ShowAudList() { Print(&AudList); }
void COutDebug::ShowAudInfo() { Print(&AudInfo); }
void COutDebug::ShowVidList() { Print(&VidList); }
void COutDebug::ShowVidInfo() { Print(&VidInfo); }
void COutDebug::ShowDiagInfo() { Print(&DiagInfo); }
void COutDebug::ShowConfAbout() { Print(&ConfAbout); }
void COutDebug::ShowRecordInfo() { Print(&RecordInfo); }
void COutDebug::ShowSelfInfo() { Print(&SelfInfo); }
void COutDebug::ShowConfList() { Print(&ConfList); }
// The :: is needed because the member has the same name as the formatter and would hide it;
// SpeakerMt is in the same position.
void COutDebug::ChairmMt() { Print(&::ChairmMt); }
void COutDebug::SpeakerMt() { Print(&::SpeakerMt); }
void COutDebug::ShowConfInfo() { Print(&ConfInfo); }
void COutDebug::ShowContactGroup() { Print(&ContactGroup); }
void COutDebug::ShowVMPInfo() { Print(&VMPInfo); }
void COutDebug::ShowViewInfo() { Print(&ViewInfo); }
void COutDebug::ShowDualInfo() { Print(&DualInfo); }
void COutDebug::ShowMtList() { Print(&MtList); }
void COutDebug::ShowContactMember() { Print(&ContactMember); }
void COutDebug::ShowChatRoom() { Print(&ChatRoom); }
void COutDebug::ShowReqChairList() { Print(&ReqChairList); }
void COutDebug::ShowReqSpeakList() { Print(&ReqSpeakList); }
void COutDebug::ShowCaller() { Print(&CallerLine); }
void COutDebug::ShowSelfTerminal() { Print(&SelfTerminalLine); }
void COutDebug::ShowPollInfo() { Print(&PollInfo); }
void COutDebug::ShowContactState()
{
    // A large presence map must not flood the console: a pause every hundred lines.
    std::vector<std::string> lines = Lines(&ContactState);
    // The strings are complete copies by now, so the pauses below delay only the calling thread
    // and the presence map may change meanwhile without effect on the output.
    for (size_t i = 0; i < lines.size(); ++i)
    {
        TarskPrintf(TRUE, FALSE, "%s", lines[i].c_str());
        // No pause follows the first line or the last. With a pace of 100, 250 lines pause after
        // indexes 100 and 200, 600 ms in total; 201 lines pause only once, as index 200 is the
        // last.
        if (i > 0 && i % kContactStatePace == 0 && i + 1 < lines.size())
            Sleep(300);
    }
}
void COutDebug::ShowChatRoomMember() { Print(&ChatRoomMember); }
