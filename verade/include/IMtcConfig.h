// IMtcConfig: the configuration module as the main program sees it. The order
// of the virtual operations is part of the binary interface between the main
// program and ovra_verade.dll: operations are only ever added at the end.
// Texts are UTF-16; records are the terminal SDK's own (UTF-8 inside).
//
// Reach the module with GetConfigPtr() (VerAde.h) after InitVerAde; never free
// it. Get...Cfg operations fill the caller's record and return its address;
// GetDcsSvrCfg, GetUsedNetInfo, GetCaIdList and GetCaInfoList return the
// module's own storage, valid until FreeVerAde. Settings are read from the
// ini files at every call: a missing or malformed value gives the default.
// UI thread only.
#pragma once

#include <stdint.h>
#include <vector>

#include "DispEvent.h"
#include "LoginUserInfo.h"
#include "UIString.h"
#include "ZqvMtCfgTypes.h"

#pragma pack(push, 1)

// What the last port diagnosis found: one port for each of the kinds 4, 5, 6,
// 7, 8, 12 and 11, then the media ports.
enum { MTC_PORT_LIST_MAX = 30 };

// A snapshot of a port diagnosis that the caller owns and GetNetInfoBlock fills. Its layout is
// shared between the program and the library, so both must be rebuilt together if a field changes.
struct TMtPortInfoBlock
{
    // The index is not simply the kind minus 4. That works up to index 4 (kind 8), but index 5
    // holds kind 12 and index 6 holds kind 11. Swapping the last two would mix up their ports.
    uint32_t adwPort[7];
    // The array has a fixed size, so the record takes the same space however few media ports were
    // found. Read no further than dwListCount entries.
    uint32_t adwList[MTC_PORT_LIST_MAX];
    // Sits behind the array, at offset 28 + 120 = 148. It must not exceed 30, or a loop over
    // adwList would run into this field and beyond the record.
    uint32_t dwListCount;
};
// 7 * 4 bytes, 30 * 4 bytes and 4 bytes make 152. Raising MTC_PORT_LIST_MAX to 31 would give 156
// and stop the build here, before a program and a library with different layouts could meet.
static_assert(sizeof(TMtPortInfoBlock) == 152, "TMtPortInfoBlock layout");


#pragma pack(pop)

// Login platforms of login.ini.
enum EmMtcPlatform
{
    // Being 0, this is what a zeroed variable holds. A test for "not V4" lets it through along
    // with both V5 kinds, so check for it separately.
    emPlatformInvalid = 0,
    emPlatformV4 = 1,
    emPlatformV5Zqv = 2,
    emPlatformV5Ent = 3,
};

// Pure interface over the stored settings. Several settings exist under two similar names, one
// pair ending in Cfg or CfgCmd and one without, and they are separate operations: a caller must
// not assume that writing through one is visible through the other. Slots carry no numbers here,
// so the order of the lines is the only record of each position. Sorting or grouping the methods
// would therefore redirect existing callers.
class IMtcConfig : public CDispEvent
{
public:
    IMtcConfig() {}
    // The override keyword makes the build fail if the destructor in CDispEvent stops being
    // virtual. That matters because a virtual destructor takes a place in the table, and losing it
    // would move the operations.
    ~IMtcConfig() override {}

    virtual int GetLoginPlatformType() = 0;
    virtual int IsLoginPlatformV4() = 0;
    // Takes a plain int and not EmMtcPlatform, so the compiler accepts a value outside the
    // enumeration, such as 7. Pass one of the named constants.
    virtual void SetLoginPlatformType(int nType) = 0;
    virtual int GetPreLoginPlatformType() = 0;
    virtual void SetPreLoginPlatformType(int nType) = 0;
    virtual int SetCsuCfgFlag(int nFlag) = 0;
    virtual TMtCsuAddrCfg* GetCSUAdrCfg(TMtCsuAddrCfg* ptCfg) = 0;
    virtual int SetCSUCfgCmd(const TMtCsuAddrCfg* ptCfg) = 0;
    virtual int SetH323PxyCfgCmd(const TMtH323PxyCfg* ptCfg) = 0;
    virtual int SetTerminalName(const TMtTerminalName* ptName) = 0;
    virtual TMtTerminalName* GetTerminalNameCfg(TMtTerminalName* ptName) = 0;
    virtual TMtTerminalName* GetTerminalNameRec(TMtTerminalName* ptName) = 0;
    virtual CUIString GetLoginAccount() = 0;
    virtual void GetLoginServerInfo(TLoginUserInfo* ptInfo) = 0;
    virtual void SetUsedProxy(int bUsed) = 0;
    virtual int GetUsedProxy() = 0;
    virtual void SetProxyAddr(const CUIString& strAddr) = 0;
    virtual CUIString GetProxyAddr() = 0;
    // The proxy port is text, while SetUdpBasePort and SetTcpBasePort take numbers. Callers have
    // to format the number themselves and parse what GetProxyPort returns.
    virtual void SetProxyPort(const CUIString& strPort) = 0;
    virtual CUIString GetProxyPort() = 0;
    virtual void ConfStackOnOffCmd() = 0;
    virtual TMtH323PxyCfg* GetH323PxyCfg(TMtH323PxyCfg* ptCfg) = 0;
    virtual TMtSipSvrCfg* GetSipSvrCfg(TMtSipSvrCfg* ptCfg) = 0;
    virtual int SetSipSvrCfgCmd(const TMtSipSvrCfg* ptCfg) = 0;
    virtual int SetCallProtocolCfgCmd(int nProtocol) = 0;
    virtual int GetConfCallProtocol() = 0;
    virtual int SetSipConnectCfgCmd(int nValue) = 0;
    virtual int GetSipConnectCfg() = 0;
    virtual int SetStackOn(int bOn) = 0;
    virtual int IsStackOn() = 0;
    virtual void SetLoginAccountInfo(const TMtLoginAccount* ptAccount) = 0;
    virtual void GetLoginAccountInfo(TMtLoginAccount* ptAccount) = 0;
    virtual TMtDcsSvrCfg* GetDcsSvrCfg() = 0;
    virtual void SetDcsSvrCfg(const TMtDcsSvrCfg* ptCfg) = 0;
    virtual int SendUsedNetInfoNtf(int nValue) = 0;
    virtual int UpdateUsedNetInfo(const TMtUsedNetInfo* ptInfo) = 0;
    // The address refers to shared storage that UpdateUsedNetInfo is there to change. Copy the
    // record if two states are to be compared; two saved pointers would show the same contents.
    virtual TMtUsedNetInfo* GetUsedNetInfo() = 0;
    virtual int GetBestIP(CUIString& strBestIp) = 0;
    // The output comes first and the input second, as in strcpy. No buffer size is passed, so the
    // caller must leave enough room: a dotted IPv4 address alone takes up to 16 bytes with its
    // terminator. GetBestIP avoids this by using a CUIString.
    virtual int GetBestLocalIp(char* pchBestIp, const char* pchDestIp) = 0;
    virtual int SetUdpBasePort(int nPort) = 0;
    virtual int GetUdpBasePort() = 0;
    virtual int ForceSetH323StackCfgCmd(int nStack) = 0;
    virtual int GetForceH323StackCfg() = 0;
    virtual int GetH323Stack() = 0;
    // The stack value and the forced stack value have separate setters and getters. Choose the
    // pair deliberately, since both use the same int type.
    virtual void SetH323Stack(int nStack) = 0;
    virtual int SetServerLoginPortCfgCmd(const TMtLoginPort* ptPort) = 0;
    virtual TMtLoginPort* GetServerLoginPortCfg(TMtLoginPort* ptPort) = 0;
    virtual void SetLoginServPort(const TMtLoginPort* ptPort) = 0;
    virtual void GetLoginServPort(TMtLoginPort* ptPort) = 0;
    virtual int GetH323CallingPortRt() = 0;
    virtual int GetTcpBasePort() = 0;
    virtual int GetTcpBasePortValue() = 0;
    // Two values go in, but GetTcpBasePort and GetTcpBasePortValue each return a single int. One
    // getter call cannot restore both arguments.
    virtual int SetTcpBasePort(int nFirst, int nSecond) = 0;
    virtual TMtAsymmetricNet* GetAsymmetricNetInfo(TMtAsymmetricNet* ptInfo) = 0;
    virtual int SetAsymmetricNetInfo(const TMtAsymmetricNet* ptInfo) = 0;
    virtual TMtAudioPrior* GetAudioPriorCfg(TMtAudioPrior* ptCfg) = 0;
    virtual int SetAudioPriorCfgCmd(const TMtAudioPrior* ptCfg) = 0;
    virtual TMtPriVidPrior* GetPriVidPriorCfg(TMtPriVidPrior* ptCfg) = 0;
    virtual int SetVidPriorFormatAndRes(const TMtPriVidPrior* ptCfg) = 0;
    // Reading takes a protocol, but SetVidPriorFormatAndRes has no such parameter. A record read
    // for one protocol carries no sign in the write call of which protocol it came from.
    virtual void GetVidPriorFormatAndRes(TMtPriVidPrior* ptCfg, int nProtocol) = 0;
    virtual int GetAudAgcCfg() = 0;
    virtual int SetAudAgcCfgCmd(int nValue) = 0;
    // Not the same operation as SetAnswerModel further down. This one returns a status, while the
    // other returns nothing, so a failure there cannot be seen by the caller.
    virtual int SetAnswerModeCfgCmd(int nMode) = 0;
    virtual int GetAnswerModeCfg() = 0;
    virtual int SetIncomingCallFWCfgCmd(int nValue) = 0;
    virtual int IsUsedCallFirewall() = 0;
    virtual int GetConfEncryptTypeCfg() = 0;
    virtual int SetConfEncryptTypeCfgCmd(int nType) = 0;
    virtual int SetBandwidthCheckCfgCmd(int nValue) = 0;
    virtual int SetCallRateLevelCmd(int nLevel) = 0;
    // Each list has its own count, so the two may differ in length. Keep every pointer next to its
    // count: both pairs have the same types, and exchanging them compiles.
    virtual int SetCallCap(const int* pnList1, unsigned int dwCount1, const int* pnList2, unsigned int dwCount2) = 0;
    virtual int HasExtendedCallCap() = 0;
    virtual int SetStaticPicCfg(int nValue) = 0;
    virtual int GetStaticPicStatus() = 0;
    virtual int VidCapCtrlCmd(int nValue) = 0;
    virtual int GetVidCapCtrl() = 0;
    virtual int SetConfigState(int nState) = 0;
    virtual int GetConfigState() = 0;
    virtual int SetVidCapCtrlFlag(int nFlag) = 0;
    virtual int GetVidCapCtrlFlag() = 0;
    virtual int ConfSetRecallDial(int nValue) = 0;
    virtual int GetRecallDial() = 0;
    virtual CUIString GetRecallDialText() = 0;
    virtual int ConfDetermineRecallDial(int nValue) = 0;
    virtual int GetChatDlgCombine() = 0;
    virtual void SetChatDlgCombine(int bOn) = 0;
    virtual int GetHotKeyRemind() = 0;
    virtual void SetHotKeyRemind(int bOn) = 0;
    // Each hotkey is three separate settings: state, key and modifier. No call reads or writes
    // them together, so code that acts between two calls can see a new key with an old modifier.
    // Write all three before registering the hotkey.
    virtual int GetHKsnapgrabState() = 0;
    virtual int GetHKsnapgrabVK() = 0;
    virtual int GetHKsnapgrabSys() = 0;
    virtual void SetHKsnapgrabState(int nValue) = 0;
    virtual void SetHKsnapgrabVK(int nValue) = 0;
    virtual void SetHKsnapgrabSys(int nValue) = 0;
    virtual int GetHKRcvMsgState() = 0;
    virtual int GetHKRcvMsgVK() = 0;
    virtual int GetHKRcvMsgSys() = 0;
    virtual void SetHKRcvMsgState(int nValue) = 0;
    virtual void SetHKRcvMsgVK(int nValue) = 0;
    virtual void SetHKRcvMsgSys(int nValue) = 0;
    virtual int GetHKPublishBlogState() = 0;
    virtual int GetHKPublishBlogVK() = 0;
    virtual int GetHKPublishBlogSys() = 0;
    virtual void SetHKPublishBlogState(int nValue) = 0;
    virtual void SetHKPublishBlogVK(int nValue) = 0;
    virtual void SetHKPublishBlogSys(int nValue) = 0;
    virtual int GetHKAcceptCallState() = 0;
    virtual int GetHKAcceptCallVK() = 0;
    virtual int GetHKAcceptCallSys() = 0;
    virtual void SetHKAcceptCallState(int nValue) = 0;
    virtual void SetHKAcceptCallVK(int nValue) = 0;
    virtual void SetHKAcceptCallSys(int nValue) = 0;
    virtual int GetFireWallTipMode() = 0;
    virtual void SetFireWallTipMode(int bOn) = 0;
    virtual int GetShowConfRemainTime() = 0;
    virtual void SetShowConfRemainTime(int bOn) = 0;
    virtual int GetMeetingNotify() = 0;
    virtual void SetMeetingNotify(int bOn) = 0;
    virtual int GetDetectP2P() = 0;
    virtual void SetDetectP2P(int bOn) = 0;
    virtual int GetQuitTipMode() = 0;
    virtual void SetQuitTipMode(int bOn) = 0;
    virtual int GetConfCloseTipMode() = 0;
    virtual void SetConfCloseTipMode(int bOn) = 0;
    virtual int GetBlogTip() = 0;
    virtual void SetBlogTip(int bOn) = 0;
    virtual int GetDiagnoseTip() = 0;
    virtual void SetDiagnoseTip(int bOn) = 0;
    virtual int GetDetectAntivirus() = 0;
    virtual void SetDetectAntivirus(int bOn) = 0;
    virtual int GetPicPivraShareTip() = 0;
    virtual void SetPicPivraShareTip(int bOn) = 0;
    virtual int GetClearTipMode() = 0;
    virtual void SetClearTipMode(int bOn) = 0;
    // Each of the five sounds has a path, a state and a "pre" state, set independently. Changing
    // the path does not pass a state along, so a caller that wants both must make both calls.
    virtual CUIString GetChatMsgPath() = 0;
    virtual void SetChatMsgPath(const CUIString& strPath) = 0;
    virtual int GetChatMsgState() = 0;
    virtual void SetChatMsgState(int bOn) = 0;
    virtual int GetChatMsgPreState() = 0;
    virtual void SetChatMsgPreState(int bOn) = 0;
    virtual CUIString GetCallInPath() = 0;
    virtual void SetCallInPath(const CUIString& strPath) = 0;
    virtual int GetCallInState() = 0;
    virtual void SetCallInState(int bOn) = 0;
    virtual int GetCallInPreState() = 0;
    virtual void SetCallInPreState(int bOn) = 0;
    virtual CUIString GetCallOutPath() = 0;
    virtual void SetCallOutPath(const CUIString& strPath) = 0;
    virtual int GetCallOutState() = 0;
    virtual void SetCallOutState(int bOn) = 0;
    virtual int GetCallOutPreState() = 0;
    virtual void SetCallOutPreState(int bOn) = 0;
    virtual CUIString GetOnLinePath() = 0;
    virtual void SetOnLinePath(const CUIString& strPath) = 0;
    virtual int GetOnLineState() = 0;
    virtual void SetOnLineState(int bOn) = 0;
    virtual int GetOnLinePreState() = 0;
    virtual void SetOnLinePreState(int bOn) = 0;
    virtual CUIString GetWarningPath() = 0;
    virtual void SetWarningPath(const CUIString& strPath) = 0;
    virtual int GetWarningState() = 0;
    virtual void SetWarningState(int bOn) = 0;
    virtual int GetWarningPreState() = 0;
    virtual void SetWarningPreState(int bOn) = 0;
    virtual void SetAutoDetectBandWidth(int bOn) = 0;
    virtual int GetAutoDetectBandWidth() = 0;
    virtual void SetBandWidth(int nBandWidth) = 0;
    virtual int GetBandWidth() = 0;
    virtual int GetCallFirewall() = 0;
    virtual int SetCallFirewall(int bOn) = 0;
    virtual int GetAnswerModel() = 0;
    virtual void SetAnswerModel(int nModel) = 0;
    virtual int GetSipConnectType() = 0;
    // Separate from SetSipConnectCfgCmd, which returns a status. SetEncryptModel and
    // SetConfEncryptTypeCfgCmd are split in the same way.
    virtual void SetSipConnectType(int nType) = 0;
    virtual int GetEncryptModel() = 0;
    virtual void SetEncryptModel(int nModel) = 0;
    virtual int GetConfNeedStrongAuth() = 0;
    virtual void SetConfNeedStrongAuth(int bOn) = 0;
    virtual int GetAutoMsgInited() = 0;
    // Has the same parameter as SetAutoMsg, so the compiler cannot tell first-time filling from a
    // later change. GetAutoMsgInited lets the caller ask before deciding which to use.
    virtual void InitAutoMsg(const std::vector<CUIString>& vecMsg) = 0;
    virtual void SetAutoSendMsgTip(int bOn) = 0;
    virtual int GetAutoSendMsgTip() = 0;
    // The number of messages is its own setting next to the list. Keep the two in step, because
    // GetAutoMsg returns one text per index and callers need the count to know where to end.
    virtual void SetAutoMsgSum(int nSum) = 0;
    virtual int GetAutoMsgSum() = 0;
    virtual void SetAutoMsg(const std::vector<CUIString>& vecMsg) = 0;
    virtual CUIString GetAutoMsg(int nIndex) = 0;
    virtual void SetSelectedAutoMsg(const CUIString& strMsg) = 0;
    virtual CUIString GetSelectedAutoMsg() = 0;
    virtual int GetShieldAutoSendMsgTip() = 0;
    virtual void SetShieldAutoSendMsgTip(int bOn) = 0;
    virtual int GetChatWndCloseTipOpen() = 0;
    virtual void SetChatWndCloseTipOpen(int bOn) = 0;
    virtual int GetInputStatusNotify() = 0;
    virtual void SetInputStatusNotify(int bOn) = 0;
    virtual int GetAcceptShakeWindow() = 0;
    virtual void SetAcceptShakeWindow(int bOn) = 0;
    virtual int GetMessageMerge() = 0;
    virtual void SetMessageMerge(int bOn) = 0;
    virtual int GetOnlineModel() = 0;
    virtual void SetOnlineModel(int nModel) = 0;
    virtual int GetOnlineCount() = 0;
    virtual void SetOnlineCount(int nCount) = 0;
    virtual CUIString GetOnlineNotifyItem(int nIndex) = 0;
    virtual void SetOnlineNotifyList(const std::vector<CUIString>& vecItems) = 0;
    // The entry is named by its text, not by its index. After a deletion, read GetOnlineCount and
    // the items again instead of relying on indexes taken earlier.
    virtual void DelOnlineNotifyItem(const CUIString& strItem) = 0;
    virtual CUIString GetRecordPath() = 0;
    virtual void SetRecordPath(const CUIString& strPath) = 0;
    virtual CUIString GetSnapShortPath() = 0;
    virtual void SetSnapShortPath(const CUIString& strPath) = 0;
    virtual CUIString GetRecvPath() = 0;
    virtual void SetRecvPath(const CUIString& strPath) = 0;
    virtual CUIString GetPicPath() = 0;
    virtual CUIString GetLogPath() = 0;
    virtual void SetClearFolderNotify(int bOn) = 0;
    virtual int GetClearFolderNotify() = 0;
    virtual void SetFolderSize(int nSize) = 0;
    virtual int GetFolderSize() = 0;
    virtual int GetOpenStateSwitch() = 0;
    virtual void SetOpenStateSwitch(int bOn) = 0;
    virtual int GetWaitMin() = 0;
    virtual void SetWaitMin(int nMinutes) = 0;
    virtual int PrepareStaticPicFiles(int bKeepAvatar) = 0;
    virtual int GetStaticPicOn() = 0;
    virtual void SetStaticPicOn(int bOn) = 0;
    virtual int GetAvatarPic() = 0;
    virtual void SetAvatarPic(int nPic) = 0;
    virtual int GetLogoOn() = 0;
    virtual int GetLogoPos() = 0;
    // Sets three things at once, although each has its own getter. To move the logo only, the
    // caller must still pass the wanted on value and logo, or those are overwritten.
    virtual void SetLogo(int nOn, const CUIString& strLogo, int nPos) = 0;
    virtual CUIString GetLogoPath() = 0;
    virtual int SetAddLogoIntoEncStreamCmd() = 0;
    // Returns nothing despite its name, so the type cannot be read from the call itself.
    virtual void GetServerType() = 0;
    virtual int GetAutoLogin() = 0;
    virtual void SetAutoLogin(int bOn) = 0;
    virtual int GetAutoLoginSrvCount() = 0;
    virtual CUIString GetAutoLoginSrvList(int nIndex) = 0;
    virtual int GetServerCount() = 0;
    virtual void SetServerCount(int nCount) = 0;
    virtual CUIString GetServerAddrList(int nIndex) = 0;
    // The vector is passed by value, so the caller's list is left alone. The count has its own
    // setter, SetServerCount, and GetServerAddrList returns a single address for an index, not the
    // list.
    virtual void SetServerAddrList(std::vector<CUIString> vecAddr) = 0;
    virtual int GetDNSServerType() = 0;
    virtual void SetDNSServerType(int nType) = 0;
    virtual CUIString GetDNSServerAddr() = 0;
    virtual void SetDNSServerAddr(const CUIString& strAddr) = 0;
    virtual int GetFrontShow() = 0;
    virtual void SetFrontShow(int bOn) = 0;
    virtual int GetChatRecordMaxSize() = 0;
    virtual CUIString GetLangType() = 0;
    virtual void SetLangType(const CUIString& strLang) = 0;
    virtual int SetAudioPriorFlag(int nFlag) = 0;
    virtual CUIString GetV4AccountAlias(const CUIString& strAccount) = 0;
    virtual void SetV4AccountAlias(const CUIString& strAccount, const CUIString& strAlias) = 0;
    virtual void DelV4AccountAlias(const CUIString& strAccount) = 0;
    // Takes no interval: the caller can start the operation but cannot choose the value.
    // SetAddLogoIntoEncStreamCmd is likewise a setter without a parameter.
    virtual int SetKeepAliveInterval() = 0;
    virtual CUIString GetLiveVolume() = 0;
    // The volume travels as text and not as a number, so a caller with a numeric slider position
    // must convert in both directions.
    virtual void SetLiveVolume(const CUIString& strVolume) = 0;
    virtual int SetIsUseIpcCfgCmd(int nValue) = 0;
    virtual int GetIsUseIpcCfg() = 0;
    virtual int SetVidDecTypeModeCfgCmd(int nMode) = 0;
    virtual int SetTRtpSamePortCfgCmd(int nValue) = 0;
    virtual int DiagnoseCallGetPortInfoReq() = 0;
    // Fills the caller's block with the last diagnosis. DiagnoseCallGetPortInfoReq only asks for
    // one and returns an int, so reading directly after it may still show the earlier result.
    virtual TMtPortInfoBlock* GetNetInfoBlock(TMtPortInfoBlock* ptBlock) = 0;
    // The one bool result in this interface; other flags are int. The types differ in size, so
    // changing either one needs both sides rebuilt.
    virtual bool CheckHdCapability() = 0;
    virtual void SetV4CallRate(int nRate) = 0;
    virtual int GetV4CallRate() = 0;
    virtual int GetCaIdListReq() = 0;
    // Needs an id, so the ids are requested and read from GetCaIdList first. The id is passed by
    // value, and an element of that list can be given directly.
    virtual int GetCaInfoListReq(TMtCaId tCaId) = 0;
    virtual std::vector<TMtCaId>* GetCaIdList() = 0;
    virtual std::vector<TMtCaInfo>* GetCaInfoList() = 0;
    virtual int RecoverCaReq() = 0;
    virtual int DeleteCaReq(TMtCaId tCaId) = 0;
    virtual int ImportCACertCmd(int nValue) = 0;
    virtual int ExportCACertByIDReq(TMtCaId tCaId, int nValue) = 0;
    virtual int SetEnableStrongAuth(int nValue) = 0;
    // Two ints come back: the setting through pnValue and a separate return value. Testing the
    // call directly in an if statement examines the return value, not whether strong
    // authentication is on.
    virtual int GetEnableStrongAuth(int* pnValue) = 0;
    // One command covers two tests whose outcomes are read separately, with GetGmTestResult and
    // GetRandomTestResult. Check both, because one passing does not speak for the other.
    virtual int GmAndRandomNumSelfTestCmd() = 0;
    virtual int SecTestQTDeviceReq(int nValue) = 0;
    virtual int SetQtSettingCfgCmd(TMtQtSetting tSetting) = 0;
    virtual TMtQtSetting* GetQtSettingCfg(TMtQtSetting* ptSetting) = 0;
    virtual int SetQtKeyUpdateModeCfgCmd(TMtQtKeyUpdateMode tMode) = 0;
    virtual TMtQtKeyUpdateMode* GetQtKeyUpdateModeCfg(TMtQtKeyUpdateMode* ptMode) = 0;
    virtual int GetRandomTestResult() = 0;
    virtual int GetGmTestResult() = 0;
    virtual TMtKeyAdapter* SecKeyAdapterCreateResCfg(TMtKeyAdapter* ptAdapter) = 0;
    virtual int GetQtUkeyCheckResult() = 0;
    virtual int LoginV4GK() = 0;
};
