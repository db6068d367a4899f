// The configuration interface: its slot order and every operation reached
// through the pointer that GetConfigPtr hands out.
#include <winsock2.h>

#include <cstring>

#include "ConfigTestSupport.h"
#include "IMtcConfig.h"
#include "VerAde.h"
#include "ZqvMtApi.h"
#include "ZqvSim.h"
#include "ZqvSimConfig.h"
#include "config/Config.h"

namespace
{
// The virtual-table entry a pointer to a virtual member names (Itanium C++
// ABI: the pointer field holds 1 + the entry's byte offset).
template <class PMF>
int Slot(PMF pmf)
{
    // The two words of a pointer to member under the Itanium ABI, laid out so that they can be
    // read separately.
    struct
    {
        // For a virtual member this is an odd number, 1 plus a byte offset; for a non-virtual one
        // it is the address of the function.
        uintptr_t uPtr;
        // The adjustment of the object pointer. It plays no part in finding the entry, so it is
        // ignored.
        ptrdiff_t nAdj;
    } raw;
    // Stops the build under an ABI whose member pointers have another size, where the copy below
    // would read the wrong bytes.
    static_assert(sizeof(raw) == sizeof(pmf), "member pointer layout");
    // The bytes are copied because reading one type through a pointer to the other would break the
    // aliasing rules.
    memcpy(&raw, &pmf, sizeof(raw));
    // With 8-byte pointers the value 17 gives (17 - 1) / 8 = 2, the third entry. An even value is
    // not a table offset and gives -1, which matches no expected slot.
    return (raw.uPtr & 1) ? static_cast<int>((raw.uPtr - 1) / sizeof(void*)) : -1;
}

// Adds nothing to the fixture; it gives these tests a suite name of their own. The slot tests
// below use plain TEST and so run without a started middleware.
class ConfigInterfaceTest : public ConfigHubFixture
{
};
}

// The table numbers the entries as the interface documents them: 0 the
// destructor, 1 the event entry, 2 to 287 the operations. This compiler's
// ABI gives the destructor two entries, so every later entry sits one
// further on; the order is what binds.
TEST(ConfigInterfaceSlotTest, OperationsKeepTheirDocumentedOrder)
{
    // One row for each operation. Both the name and the member pointer are written out, so
    // renaming or removing an operation breaks the build here, while moving one fails the
    // comparison below.
    struct
    {
        // The number in the documented table, where the destructor takes one entry.
        int nEntry;
        // Printed when a row fails, since the numbers alone do not tell which operation moved.
        const char* pszName;
        // The index this compiler really uses, worked out by Slot when the table is initialised.
        int nSlot;
    } s_atSlots[] = {
        {2, "GetLoginPlatformType", Slot(&IMtcConfig::GetLoginPlatformType)},
        {3, "IsLoginPlatformV4", Slot(&IMtcConfig::IsLoginPlatformV4)},
        {4, "SetLoginPlatformType", Slot(&IMtcConfig::SetLoginPlatformType)},
        {5, "GetPreLoginPlatformType", Slot(&IMtcConfig::GetPreLoginPlatformType)},
        {6, "SetPreLoginPlatformType", Slot(&IMtcConfig::SetPreLoginPlatformType)},
        {7, "SetCsuCfgFlag", Slot(&IMtcConfig::SetCsuCfgFlag)},
        {8, "GetCSUAdrCfg", Slot(&IMtcConfig::GetCSUAdrCfg)},
        {9, "SetCSUCfgCmd", Slot(&IMtcConfig::SetCSUCfgCmd)},
        {10, "SetH323PxyCfgCmd", Slot(&IMtcConfig::SetH323PxyCfgCmd)},
        {11, "SetTerminalName", Slot(&IMtcConfig::SetTerminalName)},
        {12, "GetTerminalNameCfg", Slot(&IMtcConfig::GetTerminalNameCfg)},
        {13, "GetTerminalNameRec", Slot(&IMtcConfig::GetTerminalNameRec)},
        {14, "GetLoginAccount", Slot(&IMtcConfig::GetLoginAccount)},
        {15, "GetLoginServerInfo", Slot(&IMtcConfig::GetLoginServerInfo)},
        {16, "SetUsedProxy", Slot(&IMtcConfig::SetUsedProxy)},
        {17, "GetUsedProxy", Slot(&IMtcConfig::GetUsedProxy)},
        {18, "SetProxyAddr", Slot(&IMtcConfig::SetProxyAddr)},
        {19, "GetProxyAddr", Slot(&IMtcConfig::GetProxyAddr)},
        {20, "SetProxyPort", Slot(&IMtcConfig::SetProxyPort)},
        {21, "GetProxyPort", Slot(&IMtcConfig::GetProxyPort)},
        {22, "ConfStackOnOffCmd", Slot(&IMtcConfig::ConfStackOnOffCmd)},
        {23, "GetH323PxyCfg", Slot(&IMtcConfig::GetH323PxyCfg)},
        {24, "GetSipSvrCfg", Slot(&IMtcConfig::GetSipSvrCfg)},
        {25, "SetSipSvrCfgCmd", Slot(&IMtcConfig::SetSipSvrCfgCmd)},
        {26, "SetCallProtocolCfgCmd", Slot(&IMtcConfig::SetCallProtocolCfgCmd)},
        {27, "GetConfCallProtocol", Slot(&IMtcConfig::GetConfCallProtocol)},
        {28, "SetSipConnectCfgCmd", Slot(&IMtcConfig::SetSipConnectCfgCmd)},
        {29, "GetSipConnectCfg", Slot(&IMtcConfig::GetSipConnectCfg)},
        {30, "SetStackOn", Slot(&IMtcConfig::SetStackOn)},
        {31, "IsStackOn", Slot(&IMtcConfig::IsStackOn)},
        {32, "SetLoginAccountInfo", Slot(&IMtcConfig::SetLoginAccountInfo)},
        {33, "GetLoginAccountInfo", Slot(&IMtcConfig::GetLoginAccountInfo)},
        {34, "GetDcsSvrCfg", Slot(&IMtcConfig::GetDcsSvrCfg)},
        {35, "SetDcsSvrCfg", Slot(&IMtcConfig::SetDcsSvrCfg)},
        {36, "SendUsedNetInfoNtf", Slot(&IMtcConfig::SendUsedNetInfoNtf)},
        {37, "UpdateUsedNetInfo", Slot(&IMtcConfig::UpdateUsedNetInfo)},
        {38, "GetUsedNetInfo", Slot(&IMtcConfig::GetUsedNetInfo)},
        {39, "GetBestIP", Slot(&IMtcConfig::GetBestIP)},
        {40, "GetBestLocalIp", Slot(&IMtcConfig::GetBestLocalIp)},
        {41, "SetUdpBasePort", Slot(&IMtcConfig::SetUdpBasePort)},
        {42, "GetUdpBasePort", Slot(&IMtcConfig::GetUdpBasePort)},
        {43, "ForceSetH323StackCfgCmd", Slot(&IMtcConfig::ForceSetH323StackCfgCmd)},
        {44, "GetForceH323StackCfg", Slot(&IMtcConfig::GetForceH323StackCfg)},
        {45, "GetH323Stack", Slot(&IMtcConfig::GetH323Stack)},
        {46, "SetH323Stack", Slot(&IMtcConfig::SetH323Stack)},
        {47, "SetServerLoginPortCfgCmd", Slot(&IMtcConfig::SetServerLoginPortCfgCmd)},
        {48, "GetServerLoginPortCfg", Slot(&IMtcConfig::GetServerLoginPortCfg)},
        {49, "SetLoginServPort", Slot(&IMtcConfig::SetLoginServPort)},
        {50, "GetLoginServPort", Slot(&IMtcConfig::GetLoginServPort)},
        {51, "GetH323CallingPortRt", Slot(&IMtcConfig::GetH323CallingPortRt)},
        {52, "GetTcpBasePort", Slot(&IMtcConfig::GetTcpBasePort)},
        {53, "GetTcpBasePortValue", Slot(&IMtcConfig::GetTcpBasePortValue)},
        {54, "SetTcpBasePort", Slot(&IMtcConfig::SetTcpBasePort)},
        {55, "GetAsymmetricNetInfo", Slot(&IMtcConfig::GetAsymmetricNetInfo)},
        {56, "SetAsymmetricNetInfo", Slot(&IMtcConfig::SetAsymmetricNetInfo)},
        {57, "GetAudioPriorCfg", Slot(&IMtcConfig::GetAudioPriorCfg)},
        {58, "SetAudioPriorCfgCmd", Slot(&IMtcConfig::SetAudioPriorCfgCmd)},
        {59, "GetPriVidPriorCfg", Slot(&IMtcConfig::GetPriVidPriorCfg)},
        {60, "SetVidPriorFormatAndRes", Slot(&IMtcConfig::SetVidPriorFormatAndRes)},
        {61, "GetVidPriorFormatAndRes", Slot(&IMtcConfig::GetVidPriorFormatAndRes)},
        {62, "GetAudAgcCfg", Slot(&IMtcConfig::GetAudAgcCfg)},
        {63, "SetAudAgcCfgCmd", Slot(&IMtcConfig::SetAudAgcCfgCmd)},
        {64, "SetAnswerModeCfgCmd", Slot(&IMtcConfig::SetAnswerModeCfgCmd)},
        {65, "GetAnswerModeCfg", Slot(&IMtcConfig::GetAnswerModeCfg)},
        {66, "SetIncomingCallFWCfgCmd", Slot(&IMtcConfig::SetIncomingCallFWCfgCmd)},
        {67, "IsUsedCallFirewall", Slot(&IMtcConfig::IsUsedCallFirewall)},
        {68, "GetConfEncryptTypeCfg", Slot(&IMtcConfig::GetConfEncryptTypeCfg)},
        {69, "SetConfEncryptTypeCfgCmd", Slot(&IMtcConfig::SetConfEncryptTypeCfgCmd)},
        {70, "SetBandwidthCheckCfgCmd", Slot(&IMtcConfig::SetBandwidthCheckCfgCmd)},
        {71, "SetCallRateLevelCmd", Slot(&IMtcConfig::SetCallRateLevelCmd)},
        {72, "SetCallCap", Slot(&IMtcConfig::SetCallCap)},
        {73, "HasExtendedCallCap", Slot(&IMtcConfig::HasExtendedCallCap)},
        {74, "SetStaticPicCfg", Slot(&IMtcConfig::SetStaticPicCfg)},
        {75, "GetStaticPicStatus", Slot(&IMtcConfig::GetStaticPicStatus)},
        {76, "VidCapCtrlCmd", Slot(&IMtcConfig::VidCapCtrlCmd)},
        {77, "GetVidCapCtrl", Slot(&IMtcConfig::GetVidCapCtrl)},
        {78, "SetConfigState", Slot(&IMtcConfig::SetConfigState)},
        {79, "GetConfigState", Slot(&IMtcConfig::GetConfigState)},
        {80, "SetVidCapCtrlFlag", Slot(&IMtcConfig::SetVidCapCtrlFlag)},
        {81, "GetVidCapCtrlFlag", Slot(&IMtcConfig::GetVidCapCtrlFlag)},
        {82, "ConfSetRecallDial", Slot(&IMtcConfig::ConfSetRecallDial)},
        {83, "GetRecallDial", Slot(&IMtcConfig::GetRecallDial)},
        {84, "GetRecallDialText", Slot(&IMtcConfig::GetRecallDialText)},
        {85, "ConfDetermineRecallDial", Slot(&IMtcConfig::ConfDetermineRecallDial)},
        {86, "GetChatDlgCombine", Slot(&IMtcConfig::GetChatDlgCombine)},
        {87, "SetChatDlgCombine", Slot(&IMtcConfig::SetChatDlgCombine)},
        {88, "GetHotKeyRemind", Slot(&IMtcConfig::GetHotKeyRemind)},
        {89, "SetHotKeyRemind", Slot(&IMtcConfig::SetHotKeyRemind)},
        {90, "GetHKsnapgrabState", Slot(&IMtcConfig::GetHKsnapgrabState)},
        {91, "GetHKsnapgrabVK", Slot(&IMtcConfig::GetHKsnapgrabVK)},
        {92, "GetHKsnapgrabSys", Slot(&IMtcConfig::GetHKsnapgrabSys)},
        {93, "SetHKsnapgrabState", Slot(&IMtcConfig::SetHKsnapgrabState)},
        {94, "SetHKsnapgrabVK", Slot(&IMtcConfig::SetHKsnapgrabVK)},
        {95, "SetHKsnapgrabSys", Slot(&IMtcConfig::SetHKsnapgrabSys)},
        {96, "GetHKRcvMsgState", Slot(&IMtcConfig::GetHKRcvMsgState)},
        {97, "GetHKRcvMsgVK", Slot(&IMtcConfig::GetHKRcvMsgVK)},
        {98, "GetHKRcvMsgSys", Slot(&IMtcConfig::GetHKRcvMsgSys)},
        {99, "SetHKRcvMsgState", Slot(&IMtcConfig::SetHKRcvMsgState)},
        {100, "SetHKRcvMsgVK", Slot(&IMtcConfig::SetHKRcvMsgVK)},
        {101, "SetHKRcvMsgSys", Slot(&IMtcConfig::SetHKRcvMsgSys)},
        {102, "GetHKPublishBlogState", Slot(&IMtcConfig::GetHKPublishBlogState)},
        {103, "GetHKPublishBlogVK", Slot(&IMtcConfig::GetHKPublishBlogVK)},
        {104, "GetHKPublishBlogSys", Slot(&IMtcConfig::GetHKPublishBlogSys)},
        {105, "SetHKPublishBlogState", Slot(&IMtcConfig::SetHKPublishBlogState)},
        {106, "SetHKPublishBlogVK", Slot(&IMtcConfig::SetHKPublishBlogVK)},
        {107, "SetHKPublishBlogSys", Slot(&IMtcConfig::SetHKPublishBlogSys)},
        {108, "GetHKAcceptCallState", Slot(&IMtcConfig::GetHKAcceptCallState)},
        {109, "GetHKAcceptCallVK", Slot(&IMtcConfig::GetHKAcceptCallVK)},
        {110, "GetHKAcceptCallSys", Slot(&IMtcConfig::GetHKAcceptCallSys)},
        {111, "SetHKAcceptCallState", Slot(&IMtcConfig::SetHKAcceptCallState)},
        {112, "SetHKAcceptCallVK", Slot(&IMtcConfig::SetHKAcceptCallVK)},
        {113, "SetHKAcceptCallSys", Slot(&IMtcConfig::SetHKAcceptCallSys)},
        {114, "GetFireWallTipMode", Slot(&IMtcConfig::GetFireWallTipMode)},
        {115, "SetFireWallTipMode", Slot(&IMtcConfig::SetFireWallTipMode)},
        {116, "GetShowConfRemainTime", Slot(&IMtcConfig::GetShowConfRemainTime)},
        {117, "SetShowConfRemainTime", Slot(&IMtcConfig::SetShowConfRemainTime)},
        {118, "GetMeetingNotify", Slot(&IMtcConfig::GetMeetingNotify)},
        {119, "SetMeetingNotify", Slot(&IMtcConfig::SetMeetingNotify)},
        {120, "GetDetectP2P", Slot(&IMtcConfig::GetDetectP2P)},
        {121, "SetDetectP2P", Slot(&IMtcConfig::SetDetectP2P)},
        {122, "GetQuitTipMode", Slot(&IMtcConfig::GetQuitTipMode)},
        {123, "SetQuitTipMode", Slot(&IMtcConfig::SetQuitTipMode)},
        {124, "GetConfCloseTipMode", Slot(&IMtcConfig::GetConfCloseTipMode)},
        {125, "SetConfCloseTipMode", Slot(&IMtcConfig::SetConfCloseTipMode)},
        {126, "GetBlogTip", Slot(&IMtcConfig::GetBlogTip)},
        {127, "SetBlogTip", Slot(&IMtcConfig::SetBlogTip)},
        {128, "GetDiagnoseTip", Slot(&IMtcConfig::GetDiagnoseTip)},
        {129, "SetDiagnoseTip", Slot(&IMtcConfig::SetDiagnoseTip)},
        {130, "GetDetectAntivirus", Slot(&IMtcConfig::GetDetectAntivirus)},
        {131, "SetDetectAntivirus", Slot(&IMtcConfig::SetDetectAntivirus)},
        {132, "GetPicPivraShareTip", Slot(&IMtcConfig::GetPicPivraShareTip)},
        {133, "SetPicPivraShareTip", Slot(&IMtcConfig::SetPicPivraShareTip)},
        {134, "GetClearTipMode", Slot(&IMtcConfig::GetClearTipMode)},
        {135, "SetClearTipMode", Slot(&IMtcConfig::SetClearTipMode)},
        {136, "GetChatMsgPath", Slot(&IMtcConfig::GetChatMsgPath)},
        {137, "SetChatMsgPath", Slot(&IMtcConfig::SetChatMsgPath)},
        {138, "GetChatMsgState", Slot(&IMtcConfig::GetChatMsgState)},
        {139, "SetChatMsgState", Slot(&IMtcConfig::SetChatMsgState)},
        {140, "GetChatMsgPreState", Slot(&IMtcConfig::GetChatMsgPreState)},
        {141, "SetChatMsgPreState", Slot(&IMtcConfig::SetChatMsgPreState)},
        {142, "GetCallInPath", Slot(&IMtcConfig::GetCallInPath)},
        {143, "SetCallInPath", Slot(&IMtcConfig::SetCallInPath)},
        {144, "GetCallInState", Slot(&IMtcConfig::GetCallInState)},
        {145, "SetCallInState", Slot(&IMtcConfig::SetCallInState)},
        {146, "GetCallInPreState", Slot(&IMtcConfig::GetCallInPreState)},
        {147, "SetCallInPreState", Slot(&IMtcConfig::SetCallInPreState)},
        {148, "GetCallOutPath", Slot(&IMtcConfig::GetCallOutPath)},
        {149, "SetCallOutPath", Slot(&IMtcConfig::SetCallOutPath)},
        {150, "GetCallOutState", Slot(&IMtcConfig::GetCallOutState)},
        {151, "SetCallOutState", Slot(&IMtcConfig::SetCallOutState)},
        {152, "GetCallOutPreState", Slot(&IMtcConfig::GetCallOutPreState)},
        {153, "SetCallOutPreState", Slot(&IMtcConfig::SetCallOutPreState)},
        {154, "GetOnLinePath", Slot(&IMtcConfig::GetOnLinePath)},
        {155, "SetOnLinePath", Slot(&IMtcConfig::SetOnLinePath)},
        {156, "GetOnLineState", Slot(&IMtcConfig::GetOnLineState)},
        {157, "SetOnLineState", Slot(&IMtcConfig::SetOnLineState)},
        {158, "GetOnLinePreState", Slot(&IMtcConfig::GetOnLinePreState)},
        {159, "SetOnLinePreState", Slot(&IMtcConfig::SetOnLinePreState)},
        {160, "GetWarningPath", Slot(&IMtcConfig::GetWarningPath)},
        {161, "SetWarningPath", Slot(&IMtcConfig::SetWarningPath)},
        {162, "GetWarningState", Slot(&IMtcConfig::GetWarningState)},
        {163, "SetWarningState", Slot(&IMtcConfig::SetWarningState)},
        {164, "GetWarningPreState", Slot(&IMtcConfig::GetWarningPreState)},
        {165, "SetWarningPreState", Slot(&IMtcConfig::SetWarningPreState)},
        {166, "SetAutoDetectBandWidth", Slot(&IMtcConfig::SetAutoDetectBandWidth)},
        {167, "GetAutoDetectBandWidth", Slot(&IMtcConfig::GetAutoDetectBandWidth)},
        {168, "SetBandWidth", Slot(&IMtcConfig::SetBandWidth)},
        {169, "GetBandWidth", Slot(&IMtcConfig::GetBandWidth)},
        {170, "GetCallFirewall", Slot(&IMtcConfig::GetCallFirewall)},
        {171, "SetCallFirewall", Slot(&IMtcConfig::SetCallFirewall)},
        {172, "GetAnswerModel", Slot(&IMtcConfig::GetAnswerModel)},
        {173, "SetAnswerModel", Slot(&IMtcConfig::SetAnswerModel)},
        {174, "GetSipConnectType", Slot(&IMtcConfig::GetSipConnectType)},
        {175, "SetSipConnectType", Slot(&IMtcConfig::SetSipConnectType)},
        {176, "GetEncryptModel", Slot(&IMtcConfig::GetEncryptModel)},
        {177, "SetEncryptModel", Slot(&IMtcConfig::SetEncryptModel)},
        {178, "GetConfNeedStrongAuth", Slot(&IMtcConfig::GetConfNeedStrongAuth)},
        {179, "SetConfNeedStrongAuth", Slot(&IMtcConfig::SetConfNeedStrongAuth)},
        {180, "GetAutoMsgInited", Slot(&IMtcConfig::GetAutoMsgInited)},
        {181, "InitAutoMsg", Slot(&IMtcConfig::InitAutoMsg)},
        {182, "SetAutoSendMsgTip", Slot(&IMtcConfig::SetAutoSendMsgTip)},
        {183, "GetAutoSendMsgTip", Slot(&IMtcConfig::GetAutoSendMsgTip)},
        {184, "SetAutoMsgSum", Slot(&IMtcConfig::SetAutoMsgSum)},
        {185, "GetAutoMsgSum", Slot(&IMtcConfig::GetAutoMsgSum)},
        {186, "SetAutoMsg", Slot(&IMtcConfig::SetAutoMsg)},
        {187, "GetAutoMsg", Slot(&IMtcConfig::GetAutoMsg)},
        {188, "SetSelectedAutoMsg", Slot(&IMtcConfig::SetSelectedAutoMsg)},
        {189, "GetSelectedAutoMsg", Slot(&IMtcConfig::GetSelectedAutoMsg)},
        {190, "GetShieldAutoSendMsgTip", Slot(&IMtcConfig::GetShieldAutoSendMsgTip)},
        {191, "SetShieldAutoSendMsgTip", Slot(&IMtcConfig::SetShieldAutoSendMsgTip)},
        {192, "GetChatWndCloseTipOpen", Slot(&IMtcConfig::GetChatWndCloseTipOpen)},
        {193, "SetChatWndCloseTipOpen", Slot(&IMtcConfig::SetChatWndCloseTipOpen)},
        {194, "GetInputStatusNotify", Slot(&IMtcConfig::GetInputStatusNotify)},
        {195, "SetInputStatusNotify", Slot(&IMtcConfig::SetInputStatusNotify)},
        {196, "GetAcceptShakeWindow", Slot(&IMtcConfig::GetAcceptShakeWindow)},
        {197, "SetAcceptShakeWindow", Slot(&IMtcConfig::SetAcceptShakeWindow)},
        {198, "GetMessageMerge", Slot(&IMtcConfig::GetMessageMerge)},
        {199, "SetMessageMerge", Slot(&IMtcConfig::SetMessageMerge)},
        {200, "GetOnlineModel", Slot(&IMtcConfig::GetOnlineModel)},
        {201, "SetOnlineModel", Slot(&IMtcConfig::SetOnlineModel)},
        {202, "GetOnlineCount", Slot(&IMtcConfig::GetOnlineCount)},
        {203, "SetOnlineCount", Slot(&IMtcConfig::SetOnlineCount)},
        {204, "GetOnlineNotifyItem", Slot(&IMtcConfig::GetOnlineNotifyItem)},
        {205, "SetOnlineNotifyList", Slot(&IMtcConfig::SetOnlineNotifyList)},
        {206, "DelOnlineNotifyItem", Slot(&IMtcConfig::DelOnlineNotifyItem)},
        {207, "GetRecordPath", Slot(&IMtcConfig::GetRecordPath)},
        {208, "SetRecordPath", Slot(&IMtcConfig::SetRecordPath)},
        {209, "GetSnapShortPath", Slot(&IMtcConfig::GetSnapShortPath)},
        {210, "SetSnapShortPath", Slot(&IMtcConfig::SetSnapShortPath)},
        {211, "GetRecvPath", Slot(&IMtcConfig::GetRecvPath)},
        {212, "SetRecvPath", Slot(&IMtcConfig::SetRecvPath)},
        {213, "GetPicPath", Slot(&IMtcConfig::GetPicPath)},
        {214, "GetLogPath", Slot(&IMtcConfig::GetLogPath)},
        {215, "SetClearFolderNotify", Slot(&IMtcConfig::SetClearFolderNotify)},
        {216, "GetClearFolderNotify", Slot(&IMtcConfig::GetClearFolderNotify)},
        {217, "SetFolderSize", Slot(&IMtcConfig::SetFolderSize)},
        {218, "GetFolderSize", Slot(&IMtcConfig::GetFolderSize)},
        {219, "GetOpenStateSwitch", Slot(&IMtcConfig::GetOpenStateSwitch)},
        {220, "SetOpenStateSwitch", Slot(&IMtcConfig::SetOpenStateSwitch)},
        {221, "GetWaitMin", Slot(&IMtcConfig::GetWaitMin)},
        {222, "SetWaitMin", Slot(&IMtcConfig::SetWaitMin)},
        {223, "PrepareStaticPicFiles", Slot(&IMtcConfig::PrepareStaticPicFiles)},
        {224, "GetStaticPicOn", Slot(&IMtcConfig::GetStaticPicOn)},
        {225, "SetStaticPicOn", Slot(&IMtcConfig::SetStaticPicOn)},
        {226, "GetAvatarPic", Slot(&IMtcConfig::GetAvatarPic)},
        {227, "SetAvatarPic", Slot(&IMtcConfig::SetAvatarPic)},
        {228, "GetLogoOn", Slot(&IMtcConfig::GetLogoOn)},
        {229, "GetLogoPos", Slot(&IMtcConfig::GetLogoPos)},
        {230, "SetLogo", Slot(&IMtcConfig::SetLogo)},
        {231, "GetLogoPath", Slot(&IMtcConfig::GetLogoPath)},
        {232, "SetAddLogoIntoEncStreamCmd", Slot(&IMtcConfig::SetAddLogoIntoEncStreamCmd)},
        {233, "GetServerType", Slot(&IMtcConfig::GetServerType)},
        {234, "GetAutoLogin", Slot(&IMtcConfig::GetAutoLogin)},
        {235, "SetAutoLogin", Slot(&IMtcConfig::SetAutoLogin)},
        {236, "GetAutoLoginSrvCount", Slot(&IMtcConfig::GetAutoLoginSrvCount)},
        {237, "GetAutoLoginSrvList", Slot(&IMtcConfig::GetAutoLoginSrvList)},
        {238, "GetServerCount", Slot(&IMtcConfig::GetServerCount)},
        {239, "SetServerCount", Slot(&IMtcConfig::SetServerCount)},
        {240, "GetServerAddrList", Slot(&IMtcConfig::GetServerAddrList)},
        {241, "SetServerAddrList", Slot(&IMtcConfig::SetServerAddrList)},
        {242, "GetDNSServerType", Slot(&IMtcConfig::GetDNSServerType)},
        {243, "SetDNSServerType", Slot(&IMtcConfig::SetDNSServerType)},
        {244, "GetDNSServerAddr", Slot(&IMtcConfig::GetDNSServerAddr)},
        {245, "SetDNSServerAddr", Slot(&IMtcConfig::SetDNSServerAddr)},
        {246, "GetFrontShow", Slot(&IMtcConfig::GetFrontShow)},
        {247, "SetFrontShow", Slot(&IMtcConfig::SetFrontShow)},
        {248, "GetChatRecordMaxSize", Slot(&IMtcConfig::GetChatRecordMaxSize)},
        {249, "GetLangType", Slot(&IMtcConfig::GetLangType)},
        {250, "SetLangType", Slot(&IMtcConfig::SetLangType)},
        {251, "SetAudioPriorFlag", Slot(&IMtcConfig::SetAudioPriorFlag)},
        {252, "GetV4AccountAlias", Slot(&IMtcConfig::GetV4AccountAlias)},
        {253, "SetV4AccountAlias", Slot(&IMtcConfig::SetV4AccountAlias)},
        {254, "DelV4AccountAlias", Slot(&IMtcConfig::DelV4AccountAlias)},
        {255, "SetKeepAliveInterval", Slot(&IMtcConfig::SetKeepAliveInterval)},
        {256, "GetLiveVolume", Slot(&IMtcConfig::GetLiveVolume)},
        {257, "SetLiveVolume", Slot(&IMtcConfig::SetLiveVolume)},
        {258, "SetIsUseIpcCfgCmd", Slot(&IMtcConfig::SetIsUseIpcCfgCmd)},
        {259, "GetIsUseIpcCfg", Slot(&IMtcConfig::GetIsUseIpcCfg)},
        {260, "SetVidDecTypeModeCfgCmd", Slot(&IMtcConfig::SetVidDecTypeModeCfgCmd)},
        {261, "SetTRtpSamePortCfgCmd", Slot(&IMtcConfig::SetTRtpSamePortCfgCmd)},
        {262, "DiagnoseCallGetPortInfoReq", Slot(&IMtcConfig::DiagnoseCallGetPortInfoReq)},
        {263, "GetNetInfoBlock", Slot(&IMtcConfig::GetNetInfoBlock)},
        {264, "CheckHdCapability", Slot(&IMtcConfig::CheckHdCapability)},
        {265, "SetV4CallRate", Slot(&IMtcConfig::SetV4CallRate)},
        {266, "GetV4CallRate", Slot(&IMtcConfig::GetV4CallRate)},
        {267, "GetCaIdListReq", Slot(&IMtcConfig::GetCaIdListReq)},
        {268, "GetCaInfoListReq", Slot(&IMtcConfig::GetCaInfoListReq)},
        {269, "GetCaIdList", Slot(&IMtcConfig::GetCaIdList)},
        {270, "GetCaInfoList", Slot(&IMtcConfig::GetCaInfoList)},
        {271, "RecoverCaReq", Slot(&IMtcConfig::RecoverCaReq)},
        {272, "DeleteCaReq", Slot(&IMtcConfig::DeleteCaReq)},
        {273, "ImportCACertCmd", Slot(&IMtcConfig::ImportCACertCmd)},
        {274, "ExportCACertByIDReq", Slot(&IMtcConfig::ExportCACertByIDReq)},
        {275, "SetEnableStrongAuth", Slot(&IMtcConfig::SetEnableStrongAuth)},
        {276, "GetEnableStrongAuth", Slot(&IMtcConfig::GetEnableStrongAuth)},
        {277, "GmAndRandomNumSelfTestCmd", Slot(&IMtcConfig::GmAndRandomNumSelfTestCmd)},
        {278, "SecTestQTDeviceReq", Slot(&IMtcConfig::SecTestQTDeviceReq)},
        {279, "SetQtSettingCfgCmd", Slot(&IMtcConfig::SetQtSettingCfgCmd)},
        {280, "GetQtSettingCfg", Slot(&IMtcConfig::GetQtSettingCfg)},
        {281, "SetQtKeyUpdateModeCfgCmd", Slot(&IMtcConfig::SetQtKeyUpdateModeCfgCmd)},
        {282, "GetQtKeyUpdateModeCfg", Slot(&IMtcConfig::GetQtKeyUpdateModeCfg)},
        {283, "GetRandomTestResult", Slot(&IMtcConfig::GetRandomTestResult)},
        {284, "GetGmTestResult", Slot(&IMtcConfig::GetGmTestResult)},
        {285, "SecKeyAdapterCreateResCfg", Slot(&IMtcConfig::SecKeyAdapterCreateResCfg)},
        {286, "GetQtUkeyCheckResult", Slot(&IMtcConfig::GetQtUkeyCheckResult)},
        {287, "LoginV4GK", Slot(&IMtcConfig::LoginV4GK)},
    };
    // The event entry is the fixed point that the operations are measured from, which removes the
    // extra destructor entry from the comparison.
    const int nEventSlot = Slot(&IMtcConfig::OnEvent);
    // OnEvent has to override the entry inherited from CDispEvent. A changed signature would add a
    // new entry further on, and callers that hold the base class would miss the module.
    EXPECT_EQ(Slot(&CDispEvent::OnEvent), nEventSlot);
    // Entries 0 and 1 are the two destructors, so the event entry is 2 here and 1 in the
    // documented table.
    EXPECT_EQ(2, nEventSlot);
    // Entries 2 to 287 make 286 rows. A new operation needs its row and this number changed
    // together.
    ASSERT_EQ(286u, sizeof(s_atSlots) / sizeof(s_atSlots[0]));
    // Both sides are distances from the event entry. GetLoginPlatformType is entry 2 and should
    // sit in slot 3: 2 - 1 equals 3 - 2. An operation inserted in the middle shifts all later
    // rows, so the first name reported is the place to look.
    for (const auto& s : s_atSlots)
        EXPECT_EQ(s.nEntry - 1, s.nSlot - nEventSlot) << s.pszName;
    // The last two operations are checked again with their numbers written out, independent of the
    // table: LoginV4GK lies 286 entries after OnEvent.
    EXPECT_EQ(287 - 1, Slot(&IMtcConfig::LoginV4GK) - nEventSlot);
    EXPECT_EQ(286 - 1, Slot(&IMtcConfig::GetQtUkeyCheckResult) - nEventSlot);
}

// Uses plain TEST because the fixture would already have started the middleware. Fixture tests
// that run earlier in the same process must have taken their module down again.
TEST(ConfigInterfaceSlotTest, NoModuleBeforeTheMiddlewareStarts)
{
    // Callers have to expect null from GetConfigPtr until the middleware is up.
    EXPECT_EQ(nullptr, GetConfigPtr());
}

// Every operation once, through the interface, in table order; the results are
// what the module documents for a fresh installation on the simulated platform.
TEST_F(ConfigInterfaceTest, EveryOperationAnswersThroughTheInterfacePointer)
{
    // All calls below go through this pointer and therefore through the virtual table, as they do
    // for a host.
    IMtcConfig* p = GetConfigPtr();
    // The cast to the interface comes before the comparison, because a base class part can lie at
    // another address than the whole object.
    ASSERT_EQ(static_cast<IMtcConfig*>(m_pConfig), p);
    uint32_t dwWord = 0;
    // An event id that none of the event tests uses is answered with 0, with a valid body at hand.
    EXPECT_EQ(0, p->OnEvent(65000, &dwWord, nullptr));

    // Platforms and the CSU.
    EXPECT_EQ(2, p->GetLoginPlatformType());
    // The check for V4 is true for platform type 1; a fresh installation starts with type 2.
    EXPECT_EQ(0, p->IsLoginPlatformV4());
    // Type 1 stays set for the rest of this test. The asymmetric network check further down
    // depends on it.
    p->SetLoginPlatformType(1);
    EXPECT_EQ(1, p->IsLoginPlatformV4());
    EXPECT_EQ(0, p->GetPreLoginPlatformType());
    // Kept separately from the login platform. The value 3 stays set as well, and the bandwidth
    // check near the end relies on it.
    p->SetPreLoginPlatformType(3);
    EXPECT_EQ(3, p->GetPreLoginPlatformType());
    // This setter returns the flag it was given, whereas the commands that go to the SDK return 0
    // for success.
    EXPECT_EQ(1, p->SetCsuCfgFlag(1));
    TMtCsuAddrCfg tCsu = {};
    // The getters with a record fill the caller's record and return its address, so a call can be
    // followed directly by a member access.
    EXPECT_EQ(&tCsu, p->GetCSUAdrCfg(&tCsu));
    EXPECT_EQ(0, p->SetCSUCfgCmd(&tCsu));
    TMtH323PxyCfg tPxy = {};
    EXPECT_EQ(0, p->SetH323PxyCfgCmd(&tPxy));
    TMtTerminalName tName = {};
    strcpy(tName.achName, "room");
    // From here on the terminal has a name, which both the configured and the recorded name below
    // return.
    EXPECT_EQ(0, p->SetTerminalName(&tName));
    EXPECT_STREQ("room", p->GetTerminalNameCfg(&tName)->achName);
    // A separate zeroed record, so "room" can only come from the call.
    TMtTerminalName tRec = {};
    EXPECT_STREQ("room", p->GetTerminalNameRec(&tRec)->achName);
    EXPECT_TRUE(p->GetLoginAccount().IsEmpty());
    TLoginUserInfo tServer;
    // The fill pattern shows that the call really writes the record: without a login the number
    // must become an empty string, not stay at 0x11.
    memset(&tServer, 0x11, sizeof(tServer));
    p->GetLoginServerInfo(&tServer);
    EXPECT_EQ(0, tServer.achNum[0]);

    // Proxy and protocol.
    p->SetUsedProxy(0);
    EXPECT_EQ(0, p->GetUsedProxy());
    // The proxy address and port are both kept as text, so the port is set and compared as a
    // string.
    p->SetProxyAddr(L"10.2.3.4");
    EXPECT_STREQ(L"10.2.3.4", p->GetProxyAddr());
    p->SetProxyPort(L"1720");
    EXPECT_STREQ(L"1720", p->GetProxyPort());
    // Returns nothing and is called here to prove that the entry can be reached; its effect is not
    // visible through a getter.
    p->ConfStackOnOffCmd();
    // For records like this one the check covers the returned address, not the content.
    EXPECT_EQ(&tPxy, p->GetH323PxyCfg(&tPxy));
    TMtSipSvrCfg tSip = {};
    EXPECT_EQ(&tSip, p->GetSipSvrCfg(&tSip));
    EXPECT_EQ(0, p->SetSipSvrCfgCmd(&tSip));
    // The command returns 0 for success, and the getter then answers with the value just set. The
    // SIP connection type below follows the same pattern.
    EXPECT_EQ(0, p->SetCallProtocolCfgCmd(2));
    EXPECT_EQ(2, p->GetConfCallProtocol());
    EXPECT_EQ(0, p->SetSipConnectCfgCmd(1));
    EXPECT_EQ(1, p->GetSipConnectCfg());
    // Like SetCsuCfgFlag this returns the new state, so 1 is the value and not an error code.
    EXPECT_EQ(1, p->SetStackOn(1));
    EXPECT_EQ(1, p->IsStackOn());
    // The same record is used for writing and reading. That works here because the text expected
    // back differs from the text put in.
    TMtLoginAccount tAccount = {};
    strcpy(tAccount.achAccount, "8800");
    p->SetLoginAccountInfo(&tAccount);
    p->GetLoginAccountInfo(&tAccount);
    // The account read back carries a prefix in front of the 8800 that was set, so a caller cannot
    // compare it with its own input.
    EXPECT_STREQ("Jyve8800", tAccount.achAccount);

    // Data conference, network and ports.
    TMtDcsSvrCfg tDcs;
    // A uniform pattern lets a single byte far into the record stand for the whole copy.
    memset(&tDcs, 0x3C, sizeof(tDcs));
    p->SetDcsSvrCfg(&tDcs);
    // The getter takes no record and returns the module's own one. Byte 279 shows that the copy
    // reaches that far.
    EXPECT_EQ(0x3C, p->GetDcsSvrCfg()->abyData[279]);
    EXPECT_EQ(0, p->SendUsedNetInfoNtf(1));
    // inet_addr delivers the address in network byte order, and the module keeps it that way, so
    // the comparison below uses the same function.
    TMtUsedNetInfo tNet = {1, inet_addr("127.0.0.1"), 0, 0, 0, 0};
    EXPECT_EQ(0, p->UpdateUsedNetInfo(&tNet));
    // The returned pointer leads to the information stored by UpdateUsedNetInfo just before.
    EXPECT_EQ(inet_addr("127.0.0.1"), p->GetUsedNetInfo()->dwIp);
    CUIString strBest;
    EXPECT_EQ(0, p->GetBestIP(strBest));     // no CSU destination and no login platform
    char szBest[33] = {0};
    // Text that is not an address gives 0 instead of a best local address. The buffer belongs to
    // the caller.
    EXPECT_EQ(0, p->GetBestLocalIp(szBest, "no-address"));
    EXPECT_EQ(0, p->SetUdpBasePort(60000));
    EXPECT_EQ(60000, p->GetUdpBasePort());
    // The forced stack setting and the plain stack setting are two values: after forcing 2,
    // GetH323Stack still answers 0 until SetH323Stack runs.
    EXPECT_EQ(0, p->ForceSetH323StackCfgCmd(2));
    EXPECT_EQ(2, p->GetForceH323StackCfg());
    EXPECT_EQ(0, p->GetH323Stack());
    p->SetH323Stack(1);
    EXPECT_EQ(1, p->GetH323Stack());
    // The first field is the plain login port and the second the HTTPS one, as the two checks
    // below show with 80 and 443.
    TMtLoginPort tPort = {80, 443};
    EXPECT_EQ(0, p->SetServerLoginPortCfgCmd(&tPort));
    EXPECT_EQ(443u, p->GetServerLoginPortCfg(&tPort)->dwHttpsLoginPort);
    // The login server ports are a pair of their own, with a setter and a getter besides the
    // configuration command above.
    p->SetLoginServPort(&tPort);
    p->GetLoginServPort(&tPort);
    EXPECT_EQ(80u, tPort.dwLoginPort);
    // 1720 is the standard port for H.323 call signalling.
    EXPECT_EQ(1720, p->GetH323CallingPortRt());
    // The order of the arguments matters: the first comes back from GetTcpBasePortValue, the
    // second from GetTcpBasePort.
    EXPECT_EQ(0, p->SetTcpBasePort(1, 2));
    EXPECT_EQ(2, p->GetTcpBasePort());
    EXPECT_EQ(1, p->GetTcpBasePortValue());
    TMtAsymmetricNet tAsym = {1, 2, 3};
    EXPECT_EQ(0, p->SetAsymmetricNetInfo(&tAsym));
    // Cleared on purpose before the read, so that the 1 expected below has to be written by the
    // getter.
    tAsym.bEnable = 0;
    // On the older platform the file keeps no flag: the SDK's answer stands.
    EXPECT_EQ(1u, p->GetAsymmetricNetInfo(&tAsym)->bEnable);

    // Audio and video.
    TMtAudioPrior tAud = {3, 0, 0};
    // The first word of the record is the priority that the getter returns; the other two stay 0.
    EXPECT_EQ(0, p->SetAudioPriorCfgCmd(&tAud));
    EXPECT_EQ(3u, p->GetAudioPriorCfg(&tAud)->dwPrior);
    TMtPriVidPrior tVid = {};
    EXPECT_EQ(&tVid, p->GetPriVidPriorCfg(&tVid));
    // The record just filled by the getter is changed in one field and sent back, so the remaining
    // fields keep what the SDK reported.
    tVid.dwFirst = 2;
    EXPECT_EQ(0, p->SetVidPriorFormatAndRes(&tVid));
    p->GetVidPriorFormatAndRes(&tVid, 2);
    EXPECT_EQ(2u, tVid.dwFirst);
    // 0 means off here, so both the return code and the setting read 0. The first is success, the
    // second is the value.
    EXPECT_EQ(0, p->SetAudAgcCfgCmd(0));
    EXPECT_EQ(0, p->GetAudAgcCfg());
    EXPECT_EQ(0, p->SetAnswerModeCfgCmd(2));
    EXPECT_EQ(2, p->GetAnswerModeCfg());
    EXPECT_EQ(0, p->SetIncomingCallFWCfgCmd(1));
    EXPECT_EQ(1, p->IsUsedCallFirewall());
    // The encryption type goes through an SDK command here; SetEncryptModel further down is a
    // separate preference with a value of its own.
    EXPECT_EQ(0, p->SetConfEncryptTypeCfgCmd(2));
    EXPECT_EQ(2, p->GetConfEncryptTypeCfg());
    // The table has no getter for this command or the next one, so the return value is what can be
    // checked.
    EXPECT_EQ(0, p->SetBandwidthCheckCfgCmd(1));
    EXPECT_EQ(0, p->SetCallRateLevelCmd(3));
    // Both lists come with their lengths. The trailing 0 of the first list is one of its five
    // counted values, not an end mark.
    const int anList1[] = {21, 17, 5, 3, 0};
    const int anList2[] = {12, 11, 10};
    EXPECT_EQ(0, p->SetCallCap(anList1, 5, anList2, 3));
    // Answers for the capabilities just sent, so it has to follow SetCallCap.
    EXPECT_EQ(1, p->HasExtendedCallCap());
    EXPECT_EQ(0, p->SetStaticPicCfg(1));
    // The command does not touch the status. That value is cached from event 1133, which has not
    // been raised here.
    EXPECT_EQ(0, p->GetStaticPicStatus());
    // Earlier calls in this test may have sent messages; clearing them makes the count below
    // belong to this one command.
    m_pSink->Messages().clear();
    // This command raises the same notification as event 1133, but without any event from the SDK.
    EXPECT_EQ(0, p->VidCapCtrlCmd(0));
    ASSERT_EQ(1u, m_pSink->Messages().size());
    EXPECT_EQ(12137u, m_pSink->Messages()[0].uId);
    // The notification carries 1 although the command was given 0, while the getter below returns
    // the 0. A receiver should not take wParam for the setting.
    EXPECT_EQ(1u, m_pSink->Messages()[0].wParam);
    EXPECT_EQ(0, p->GetVidCapCtrl());
    // The configuration state and the capture flag below are stored as given and returned at once
    // by their setters.
    EXPECT_EQ(4, p->SetConfigState(4));
    EXPECT_EQ(4, p->GetConfigState());
    EXPECT_EQ(1, p->SetVidCapCtrlFlag(1));
    EXPECT_EQ(1, p->GetVidCapCtrlFlag());
    EXPECT_EQ(0, p->ConfSetRecallDial(1));
    EXPECT_EQ(1, p->GetRecallDial());
    // The text arrives with event 2205, so it is empty as long as that event has not come.
    EXPECT_TRUE(p->GetRecallDialText().IsEmpty());
    // Without a text to send back the call answers -1. The event test gets 0 from the same call
    // after raising a text.
    EXPECT_EQ(-1, p->ConfDetermineRecallDial(1));

    // Preferences of the user.
    struct
    {
        // Pointers to members of the interface, so that each call in the loop is still dispatched
        // through the virtual table.
        int (IMtcConfig::*pfnGet)();
        // Setters that return a value do not fit this type and are checked one by one outside the
        // table.
        void (IMtcConfig::*pfnSet)(int);
        // The value on a fresh installation, before anything has been written. It has to change
        // together with the module's own default.
        int nDefault;
    } s_atFlags[] = {
        {&IMtcConfig::GetChatDlgCombine, &IMtcConfig::SetChatDlgCombine, 1},
        {&IMtcConfig::GetHotKeyRemind, &IMtcConfig::SetHotKeyRemind, 1},
        {&IMtcConfig::GetHKsnapgrabState, &IMtcConfig::SetHKsnapgrabState, 2},
        {&IMtcConfig::GetHKsnapgrabVK, &IMtcConfig::SetHKsnapgrabVK, 67},
        {&IMtcConfig::GetHKsnapgrabSys, &IMtcConfig::SetHKsnapgrabSys, 6},
        {&IMtcConfig::GetHKRcvMsgState, &IMtcConfig::SetHKRcvMsgState, 2},
        {&IMtcConfig::GetHKRcvMsgVK, &IMtcConfig::SetHKRcvMsgVK, 90},
        {&IMtcConfig::GetHKRcvMsgSys, &IMtcConfig::SetHKRcvMsgSys, 6},
        {&IMtcConfig::GetHKPublishBlogState, &IMtcConfig::SetHKPublishBlogState, 2},
        {&IMtcConfig::GetHKPublishBlogVK, &IMtcConfig::SetHKPublishBlogVK, 84},
        {&IMtcConfig::GetHKPublishBlogSys, &IMtcConfig::SetHKPublishBlogSys, 6},
        {&IMtcConfig::GetHKAcceptCallState, &IMtcConfig::SetHKAcceptCallState, 2},
        {&IMtcConfig::GetHKAcceptCallVK, &IMtcConfig::SetHKAcceptCallVK, 88},
        {&IMtcConfig::GetHKAcceptCallSys, &IMtcConfig::SetHKAcceptCallSys, 6},
        {&IMtcConfig::GetFireWallTipMode, &IMtcConfig::SetFireWallTipMode, 1},
        {&IMtcConfig::GetShowConfRemainTime, &IMtcConfig::SetShowConfRemainTime, 1},
        {&IMtcConfig::GetMeetingNotify, &IMtcConfig::SetMeetingNotify, 1},
        {&IMtcConfig::GetDetectP2P, &IMtcConfig::SetDetectP2P, 1},
        {&IMtcConfig::GetQuitTipMode, &IMtcConfig::SetQuitTipMode, 1},
        {&IMtcConfig::GetConfCloseTipMode, &IMtcConfig::SetConfCloseTipMode, 0},
        {&IMtcConfig::GetBlogTip, &IMtcConfig::SetBlogTip, 1},
        {&IMtcConfig::GetDiagnoseTip, &IMtcConfig::SetDiagnoseTip, 1},
        {&IMtcConfig::GetDetectAntivirus, &IMtcConfig::SetDetectAntivirus, 1},
        {&IMtcConfig::GetPicPivraShareTip, &IMtcConfig::SetPicPivraShareTip, 1},
        {&IMtcConfig::GetClearTipMode, &IMtcConfig::SetClearTipMode, 1},
        {&IMtcConfig::GetChatMsgState, &IMtcConfig::SetChatMsgState, 1},
        {&IMtcConfig::GetChatMsgPreState, &IMtcConfig::SetChatMsgPreState, 1},
        {&IMtcConfig::GetCallInState, &IMtcConfig::SetCallInState, 1},
        {&IMtcConfig::GetCallInPreState, &IMtcConfig::SetCallInPreState, 1},
        {&IMtcConfig::GetCallOutState, &IMtcConfig::SetCallOutState, 1},
        {&IMtcConfig::GetCallOutPreState, &IMtcConfig::SetCallOutPreState, 1},
        {&IMtcConfig::GetOnLineState, &IMtcConfig::SetOnLineState, 1},
        {&IMtcConfig::GetOnLinePreState, &IMtcConfig::SetOnLinePreState, 1},
        {&IMtcConfig::GetWarningState, &IMtcConfig::SetWarningState, 1},
        {&IMtcConfig::GetWarningPreState, &IMtcConfig::SetWarningPreState, 1},
        {&IMtcConfig::GetAutoDetectBandWidth, &IMtcConfig::SetAutoDetectBandWidth, 1},
        {&IMtcConfig::GetAnswerModel, &IMtcConfig::SetAnswerModel, 0},
        {&IMtcConfig::GetSipConnectType, &IMtcConfig::SetSipConnectType, 0},
        {&IMtcConfig::GetConfNeedStrongAuth, &IMtcConfig::SetConfNeedStrongAuth, 0},
        {&IMtcConfig::GetAutoSendMsgTip, &IMtcConfig::SetAutoSendMsgTip, 1},
        {&IMtcConfig::GetAutoMsgSum, &IMtcConfig::SetAutoMsgSum, 0},
        {&IMtcConfig::GetShieldAutoSendMsgTip, &IMtcConfig::SetShieldAutoSendMsgTip, 0},
        {&IMtcConfig::GetChatWndCloseTipOpen, &IMtcConfig::SetChatWndCloseTipOpen, 1},
        {&IMtcConfig::GetInputStatusNotify, &IMtcConfig::SetInputStatusNotify, 1},
        {&IMtcConfig::GetAcceptShakeWindow, &IMtcConfig::SetAcceptShakeWindow, 1},
        {&IMtcConfig::GetMessageMerge, &IMtcConfig::SetMessageMerge, 1},
        {&IMtcConfig::GetOnlineModel, &IMtcConfig::SetOnlineModel, 0},
        {&IMtcConfig::GetOnlineCount, &IMtcConfig::SetOnlineCount, 0},
        {&IMtcConfig::GetClearFolderNotify, &IMtcConfig::SetClearFolderNotify, 1},
        {&IMtcConfig::GetFolderSize, &IMtcConfig::SetFolderSize, 600},
        {&IMtcConfig::GetOpenStateSwitch, &IMtcConfig::SetOpenStateSwitch, 1},
        {&IMtcConfig::GetWaitMin, &IMtcConfig::SetWaitMin, 5},
        {&IMtcConfig::GetStaticPicOn, &IMtcConfig::SetStaticPicOn, 0},
        {&IMtcConfig::GetAvatarPic, &IMtcConfig::SetAvatarPic, 0},
        {&IMtcConfig::GetAutoLogin, &IMtcConfig::SetAutoLogin, 1},
        {&IMtcConfig::GetDNSServerType, &IMtcConfig::SetDNSServerType, 0},
        {&IMtcConfig::GetFrontShow, &IMtcConfig::SetFrontShow, 0},
        {&IMtcConfig::GetV4CallRate, &IMtcConfig::SetV4CallRate, 512},
    };
    // All rows run against one module. If two settings shared a key, the earlier row would already
    // have written 1, and a later row with another default, such as 90 for GetHKRcvMsgVK, would
    // fail.
    for (const auto& f : s_atFlags)
    {
        // The default has to be read before the setter runs. GetFolderSize, for example, answers
        // 600 here and 1 after the write.
        EXPECT_EQ(f.nDefault, (p->*f.pfnGet)());
        (p->*f.pfnSet)(1);
        // All settings of the table stand at 1 from here on, and the checks below run on that
        // state.
        EXPECT_EQ(1, (p->*f.pfnGet)());
    }

    // The text settings follow the same pattern without a column for defaults, since these are not
    // compared here.
    struct
    {
        // The text is returned by value, so the result is the caller's own string.
        CUIString (IMtcConfig::*pfnGet)();
        void (IMtcConfig::*pfnSet)(const CUIString&);
    } s_atTexts[] = {
        {&IMtcConfig::GetChatMsgPath, &IMtcConfig::SetChatMsgPath},
        {&IMtcConfig::GetCallInPath, &IMtcConfig::SetCallInPath},
        {&IMtcConfig::GetCallOutPath, &IMtcConfig::SetCallOutPath},
        {&IMtcConfig::GetOnLinePath, &IMtcConfig::SetOnLinePath},
        {&IMtcConfig::GetWarningPath, &IMtcConfig::SetWarningPath},
        {&IMtcConfig::GetSelectedAutoMsg, &IMtcConfig::SetSelectedAutoMsg},
        {&IMtcConfig::GetDNSServerAddr, &IMtcConfig::SetDNSServerAddr},
        {&IMtcConfig::GetLangType, &IMtcConfig::SetLangType},
        {&IMtcConfig::GetLiveVolume, &IMtcConfig::SetLiveVolume},
    };
    // The sample mixes a Chinese character, a space and a digit, so a setting that loses
    // characters outside ASCII or cuts at the space does not come back equal.
    for (const auto& t : s_atTexts)
    {
        (p->*t.pfnSet)(L"值 7");
        EXPECT_STREQ(L"值 7", (p->*t.pfnGet)());
    }

    p->SetBandWidth(2048);
    EXPECT_EQ(2048, p->GetBandWidth());    // platform 3 was set above: its own key
    // SetCallFirewall returns a result, which is why this pair is not a row in the table of flags.
    EXPECT_EQ(0, p->GetCallFirewall());
    EXPECT_EQ(0, p->SetCallFirewall(1));
    EXPECT_EQ(1, p->GetCallFirewall());
    // Stored as given: 10 comes back as 10 and is not reduced to a flag.
    p->SetEncryptModel(10);
    EXPECT_EQ(10, p->GetEncryptModel());
    // Still 0 although the loop above has set the number of automatic messages to 1; the mark is
    // set by InitAutoMsg.
    EXPECT_EQ(0, p->GetAutoMsgInited());
    p->InitAutoMsg({L"a", L"b"});
    EXPECT_EQ(1, p->GetAutoMsgInited());
    // Replaces the whole list instead of adding to it, so index 0 now holds the new text and not
    // the "a" from InitAutoMsg.
    p->SetAutoMsg({L"c"});
    EXPECT_STREQ(L"c", p->GetAutoMsg(0));
    // The list is read by index but an entry is deleted by its text.
    p->SetOnlineNotifyList({L"x", L"y"});
    EXPECT_STREQ(L"y", p->GetOnlineNotifyItem(1));
    // Deleting "x" moves the rest up: "y" was at index 1 and is now at index 0. An index kept from
    // before a deletion is no longer valid.
    p->DelOnlineNotifyItem(L"x");
    EXPECT_STREQ(L"y", p->GetOnlineNotifyItem(0));

    // Folders and pictures.
    std::wstring strUser = m_folders.User();
    // The three folders set here are independent settings, although the test gives them the same
    // path.
    p->SetRecordPath(m_folders.Data().c_str());
    EXPECT_EQ(m_folders.Data(), std::wstring(p->GetRecordPath()));
    p->SetSnapShortPath(m_folders.Data().c_str());
    EXPECT_EQ(m_folders.Data(), std::wstring(p->GetSnapShortPath()));
    p->SetRecvPath(m_folders.Data().c_str());
    EXPECT_EQ(m_folders.Data(), std::wstring(p->GetRecvPath()));
    // The picture folder lies under the user folder and the log folder under the data folder, and
    // neither follows the paths set above. The names are appended directly, so both base paths
    // must end with a separator.
    EXPECT_EQ(strUser + L"ZQCPic", std::wstring(p->GetPicPath()));
    EXPECT_EQ(m_folders.Data() + L"log", std::wstring(p->GetLogPath()));
    // Returns 1 for success, unlike the SDK commands with their 0.
    EXPECT_EQ(1, p->PrepareStaticPicFiles(1));
    // The state before SetLogo runs: the logo is on and its position is 0.
    EXPECT_EQ(1, p->GetLogoOn());
    EXPECT_EQ(0, p->GetLogoPos());
    // The first argument switches the logo off, as the next check shows.
    p->SetLogo(0, L"", 2);
    EXPECT_EQ(0, p->GetLogoOn());
    // The path still names the file in the user folder while the logo is off.
    EXPECT_EQ(strUser + L"mylogo.bmp", std::wstring(p->GetLogoPath()));
    // Takes no argument: what is sent comes from the logo settings the module already holds.
    EXPECT_EQ(0, p->SetAddLogoIntoEncStreamCmd());

    // Servers and the login file.
    p->GetServerType();
    // The fresh installation offers two servers, so index 1 below is the last valid one.
    EXPECT_EQ(2, p->GetAutoLoginSrvCount());
    EXPECT_FALSE(p->GetAutoLoginSrvList(1).IsEmpty());
    EXPECT_EQ(1, p->GetServerCount());
    // The count is a setting of its own. It stays at 2 below although three addresses are stored.
    p->SetServerCount(2);
    EXPECT_EQ(2, p->GetServerCount());
    p->SetServerAddrList({L"s1", L"s2", L"s3"});
    // The third address can be read with a server count of 2, so the count does not limit the
    // list.
    EXPECT_STREQ(L"s3", p->GetServerAddrList(2));
    // There is no setter for this limit in the table, so 200 is what callers get.
    EXPECT_EQ(200, p->GetChatRecordMaxSize());
    // Returns the flag that was passed in, like the other flag setters of this kind.
    EXPECT_EQ(1, p->SetAudioPriorFlag(1));
    // The alias is stored under the account number, which is also the key for reading and deleting
    // it.
    p->SetV4AccountAlias(L"8001", L"会议室A");
    EXPECT_STREQ(L"会议室A", p->GetV4AccountAlias(L"8001"));
    p->DelV4AccountAlias(L"8001");
    // An account without an alias gives an empty text, so a caller needs no separate check for
    // existence.
    EXPECT_TRUE(p->GetV4AccountAlias(L"8001").IsEmpty());
    // The caller gives no interval; the module supplies it.
    EXPECT_EQ(0, p->SetKeepAliveInterval());
    // The interface has no getter for the interval, so the value is read from the simulated SDK,
    // which received 150.
    EXPECT_EQ(150u, ZqvSim_GetConfigWord("KeepAliveInterval", 0));

    // Diagnosis, certificates and key devices.
    EXPECT_EQ(0, p->SetIsUseIpcCfgCmd(1));
    EXPECT_EQ(1, p->GetIsUseIpcCfg());
    // For this command and the next one there is no getter either, so success is all that is
    // checked.
    EXPECT_EQ(0, p->SetVidDecTypeModeCfgCmd(1));
    EXPECT_EQ(0, p->SetTRtpSamePortCfgCmd(1));
    // This starts a request. The answer comes later as event 7033, which fills the block read
    // below; the road for it is tested in RequestsAreAnsweredThroughTheEventRoad.
    EXPECT_EQ(0, p->DiagnoseCallGetPortInfoReq());
    TMtPortInfoBlock tBlock;
    // Only the returned address matters here, which is why the block is not initialised first.
    EXPECT_EQ(&tBlock, p->GetNetInfoBlock(&tBlock));
    // The test does not fix the answer itself, only that two calls in a row agree.
    EXPECT_EQ(p->CheckHdCapability(), p->CheckHdCapability());
    TMtCaId tId = {};
    // 0 means the request was accepted. The ids themselves arrive with event 1488 and the
    // certificate information with event 1481.
    EXPECT_EQ(0, p->GetCaIdListReq());
    EXPECT_EQ(0, p->GetCaInfoListReq(tId));
    // Both lists exist and are empty right after a request, so a caller gets a valid pointer
    // before any answer has come.
    EXPECT_TRUE(p->GetCaIdList()->empty());
    EXPECT_TRUE(p->GetCaInfoList()->empty());
    EXPECT_EQ(0, p->RecoverCaReq());
    EXPECT_EQ(0, p->DeleteCaReq(tId));
    EXPECT_EQ(0, p->ImportCACertCmd(1));
    EXPECT_EQ(0, p->ExportCACertByIDReq(tId, 1));
    EXPECT_EQ(0, p->SetEnableStrongAuth(1));
    // The setting is returned through the pointer and the return value is a status. Starting from
    // 0 makes the 1 below come from the call.
    int nStrong = 0;
    EXPECT_EQ(0, p->GetEnableStrongAuth(&nStrong));
    EXPECT_EQ(1, nStrong);
    // Starts the self test; its results arrive with event 1494. Both getters below therefore still
    // answer 0.
    EXPECT_EQ(0, p->GmAndRandomNumSelfTestCmd());
    EXPECT_EQ(0, p->SecTestQTDeviceReq(1));
    TMtQtSetting tQt;
    // As with the data conference record, one byte near the end stands for the whole copy.
    memset(&tQt, 0x21, sizeof(tQt));
    EXPECT_EQ(0, p->SetQtSettingCfgCmd(tQt));
    // A second, zeroed record for the answer, so that the pattern cannot be left over from the
    // input.
    TMtQtSetting tQtOut = {};
    EXPECT_EQ(0x21, p->GetQtSettingCfg(&tQtOut)->abyData[303]);
    // The three values differ, so a swapped or repeated word would show.
    TMtQtKeyUpdateMode tMode = {{1, 2, 3}};
    EXPECT_EQ(0, p->SetQtKeyUpdateModeCfgCmd(tMode));
    TMtQtKeyUpdateMode tModeOut = {};
    EXPECT_EQ(3u, p->GetQtKeyUpdateModeCfg(&tModeOut)->adwValue[2]);
    // 0 is the value before any self test has answered as well as after a failed one, so it does
    // not tell these two cases apart.
    EXPECT_EQ(0, p->GetRandomTestResult());
    EXPECT_EQ(0, p->GetGmTestResult());
    TMtKeyAdapter tAdapter;
    // The record is filled for the caller and its address returned; the content is not compared.
    EXPECT_EQ(&tAdapter, p->SecKeyAdapterCreateResCfg(&tAdapter));
    // No event 1502 has come in this test, so the key check still counts as not passed.
    EXPECT_EQ(0, p->GetQtUkeyCheckResult());
    EXPECT_EQ(0, p->LoginV4GK());
}

// The requests answered by events: the answers reach the module through the
// middleware's event road and come out as notifications of kind 1.
TEST_F(ConfigInterfaceTest, RequestsAreAnsweredThroughTheEventRoad)
{
    IMtcConfig* p = GetConfigPtr();
    // The ids get the first bytes 0x40, 0x41 and 0x42, which makes their order visible when they
    // come back.
    std::vector<TMtCaId> ids(3);
    for (int i = 0; i < 3; ++i)
        ids[i].abyId[0] = static_cast<uint8_t>(0x40 + i);
    // Has to be in place before the request, because the simulated SDK answers from this list. The
    // length is given in bytes, three whole records.
    ZqvSim_SetConfig("CaIdList", ids.data(), 3 * sizeof(TMtCaId));
    // As a host does, the test hands the SDK's events to the middleware.
    struct TForward
    {
        // The SDK takes a plain function pointer, which a static member of a local struct provides
        // inside a test body.
        static int Notify(u32 dwEvent, void* pBody1, void* pBody2, u32 dwLen1, u32 dwLen2)
        {
            // Hands the result of the middleware back to the SDK unchanged.
            return BaseMsgNotify(dwEvent, pBody1, pBody2, dwLen1, dwLen2);
        }
    };
    // Must be installed before the first request, or its answers would not reach the middleware.
    ZqvMt_BSSetNotify(&TForward::Notify);

    // The order of the three requests sets the order of the notifications compared below.
    EXPECT_EQ(0, p->GetCaIdListReq());
    EXPECT_EQ(0, p->GmAndRandomNumSelfTestCmd());
    EXPECT_EQ(0, p->DiagnoseCallGetPortInfoReq());
    // Waits until the simulated SDK has finished its work. The events are then with the middleware
    // but still have to be pumped to the module.
    ASSERT_EQ(1, ZqvSim_WaitIdle(3000));
    // Looks for the answer to the last request. The answers come in order, so the earlier ones
    // have arrived by then.
    auto pred = [](void* pv) {
        for (const TUiMsg& m : static_cast<CUiSink*>(pv)->Messages())
            if (m.uId == 12152)
                return true;
        return false;
    };
    ASSERT_TRUE(PumpMessagesUntil(pred, m_pSink, 3000));
    // Removed when all answers are in, so that later SDK events no longer go to this forwarder.
    ZqvMt_BSSetNotify(nullptr);

    // The ids are collected in order of arrival, so one comparison catches a missing, an extra and
    // a misplaced notification.
    std::vector<UINT> uIds;
    for (const TUiMsg& m : m_pSink->Messages())
        uIds.push_back(m.uId);
    // The batch with the ids sends no message of its own; 12515 belongs to event 1489. The self
    // test gives 12520 and the port report 12152.
    EXPECT_EQ((std::vector<UINT>{12515, 12520, 12152}), uIds);
    // ASSERT, because the next line reads the third element.
    ASSERT_EQ(3u, p->GetCaIdList()->size());
    // The first byte was 0x40 + 2, so the third id came through as the third.
    EXPECT_EQ(0x42, (*p->GetCaIdList())[2].abyId[0]);
    // Both results start at 0, as the test above shows, so the 1 proves that the answer to the
    // self test was taken over.
    EXPECT_EQ(1, p->GetGmTestResult());
    EXPECT_EQ(1, p->GetRandomTestResult());
    TMtPortInfoBlock tBlock;
    p->GetNetInfoBlock(&tBlock);
    // Index 0 holds the port reported under kind 4, and the count below is the number of media
    // ports from kind 0.
    EXPECT_EQ(1720u, tBlock.adwPort[0]);
    EXPECT_EQ(3u, tBlock.dwListCount);
}
