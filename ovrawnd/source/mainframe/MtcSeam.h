// The middleware operations that no module interface offers yet. Every call
// site of the main program reaches them here; the default answers "not
// available" (false, 0, empty) and does nothing, so no caller ever sees a
// success it did not have. A module that grows the operation replaces its
// answer here; tests put a fake in place.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "UIString.h"

struct TAccountUpdateReq;
struct TBatchAddContactItem;
struct TAccountInfo;
struct tagTImMemberInfo_Api;
struct TMtDevList;
struct TContactState;
struct TChatRoomMember;
struct tagTMTWbParse_Zorvik_User_Api;
struct TZqvDevicePerformance;

// The camera parameters of the local camera adjustment.
enum EmCamParam
{
    CAM_PARAM_CONTRAST = 0,
    CAM_PARAM_SATURATION = 1,
    CAM_PARAM_HUE = 2,
    CAM_PARAM_SHARPNESS = 3,
    CAM_PARAM_BALANCE = 4,
};

class IMtcSeam
{
public:
    virtual ~IMtcSeam() {}
    // The middleware's IsLogin, passed through so that tests can stand in.
    virtual bool IsLogin();
    // The configuration's quit question and conference close tip, passed
    // through likewise (0 without the module).
    virtual int GetQuitTipMode();
    virtual int GetConfCloseTipMode();
    // Conference module.
    virtual bool IsCalling();
    virtual bool IsWaitAnswer();
    virtual bool IsInConf();
    // A group call may start: no call or conference, the conference server's
    // registration up, and no guest account.
    virtual bool IsGroupCallReady();
    // Ends (bEnd, the chairman) or leaves the running conference or call.
    virtual void QuitConf(int bEnd);
    virtual CUIString GetGKRegFailText();
    virtual void ReqConfInfo() {}
    // Own presence, passed through to the middleware so that tests can stand
    // in: the IM and platform-API links, the contact module's state and
    // account requests, the configuration's platform type and own pictures.
    virtual bool IsImConnected();
    virtual bool IsPivraConnected();
    virtual int ModifySelfState(int nState);
    virtual int UpdateAccountInfo(const TAccountUpdateReq* ptReq);
    virtual int GetPreLoginPlatformType();
    virtual int PrepareStaticPicFiles(int bKeepAvatar);
    // The idle check: minutes before away, the tick of the last input and now.
    virtual int GetWaitMin();
    virtual void GetInputTicks(DWORD* pdwLastInput, DWORD* pdwNow);
    virtual void SetContactLoadFin(int bTimeOut);
    // The chat module's IM time command; false without the module.
    virtual bool ModifyTimeZoneCmd();
    // Devices: what the audio and camera modules can use (none without them).
    virtual bool IsMicAvailable();
    virtual bool IsSpeakerAvailable();
    virtual bool IsCamAvailable();
    virtual int GetDiagnoseTip();
    virtual void SetDiagnoseTip(int bOn);
    virtual void SetQuitTipMode(int bOn);
    // Device lists by kind (0 microphone, 1 speaker, 2 camera): false leaves
    // the list empty; the configured device's index; selecting another.
    virtual bool GetDevList(int nKind, TMtDevList* ptList);
    virtual int GetCurDevIndex(int nKind);
    virtual void SetCurDev(int nKind, int nIndex);
    // Camera picture parameters (EmCamParam): the value, its five-integer
    // range record (minimum, maximum and default at 1, 2 and 3), a change.
    virtual int GetCameraParam(int nParam);
    virtual bool GetCameraParamRange(int nParam, int* pnRange5);
    virtual void SetCameraParam(int nParam, int nValue);
    virtual bool IsCameraBalanceAuto();
    virtual void SetCameraBalanceAuto(bool bAuto);
    virtual bool GetCameraBalanceAutoDefault();
    virtual void RevertCameraParam();
    // The main panel's questions to the contact, configuration and
    // conference modules, passed through likewise.
    virtual bool HasConfRight();
    virtual bool HaveArchAuthority();
    virtual bool IsAccountValidated();
    virtual bool IsDepartmentUserLoaded();
    virtual bool IsDepartmentUserQueried();
    virtual const TAccountInfo* GetSelfDetailInfo();
    virtual CUIString GetRecordShowName();
    virtual int GetLoginPlatformType();
    virtual bool GetUsedProxy();
    virtual CUIString GetProxyPort();
    virtual bool IsGKConnected();
    virtual void MGRestGetVConfResourceReq() {}
    virtual void CallDown() {}
    // The organisation's download and versions, and the call state the
    // organisation page's operations ask for (the conference module's, "no
    // conference" without it).
    virtual bool IsDepPrepareFin();
    virtual bool IsDepartmentLoadFin();
    virtual bool IsPlatformApiLoginSuc();
    virtual uint64_t GetDepartmentFileVersion();
    virtual uint64_t GetDepartmentServerVersion();
    virtual bool IsInP2PConf();
    virtual bool IsInMConf();
    virtual bool IsChairman();
    virtual bool IsVideoCall();
    virtual bool IsUpdateDownloading();
    // A virtual conference room is free (always, unless the platform works
    // with virtual rooms).
    virtual bool HasFreeVirtualRoom() { return true; }
    // The contact module's roster questions and additions, passed through.
    virtual bool IsMyContact(const char* pszJid);
    virtual bool IsContactInGroup(const char* pszJid, const char* pszGroupSn);
    virtual int GetRosterSize();
    // The middleware's contact groups: how many, and the sn of the last one of a name (empty for none).
    virtual int GetContactGroupCount();
    virtual std::string GetGroupSnByName(const char* pszName);
    // Removals: one roster contact by sn, one recent contact by jid or number, a group (bMove: its contacts stay, ungrouped).
    virtual int DelContact(const char* pszSn);
    virtual void DelRecentContact(const CUIString& strId);
    virtual int DelGroup(const char* pszGroupSn, uint32_t bMove);
    virtual int AddContacts(const std::vector<TBatchAddContactItem>& vecItems, const char* pszGroupSn);
    virtual void SetAddContactPending(int nCount);
    // The organisation page's person operations: one roster addition, the
    // cached presence, a fresh account query, the store's record of a jid.
    virtual int AddContact(const struct tagTImMemberInfo_Api* ptContact);
    // A roster contact into one more group (the record's group sn), or from one group into another.
    virtual int CopyContact(const struct tagTImMemberInfo_Api* ptContact);
    virtual int MoveContact(const char* pszSn, const char* pszFromGroupSn, const char* pszToGroupSn);
    // Several roster contacts by sn at once: into a group, or out of the roster.
    virtual int MoveBatchContact(const std::vector<CUIString>& vecSn, const char* pszGroupSn);
    virtual int DelBatchContact(const std::vector<CUIString>& vecSn);
    virtual CUIString GetShowNameById(const CUIString& strId);
    // The account's second right word, the older platform's login, the strong
    // authentication setting for calls (0 without the module).
    virtual uint32_t GetAccountRightB();
    virtual bool IsLoginV4();
    virtual int GetEnableStrongAuth();
    // The chat module: the persistent rooms asked again, a room's members.
    virtual int EnterPersistChatRoom();
    virtual std::vector<TChatRoomMember> GetChatRoomMembers(const char* pszRoomId);
    // The account searches: a text search page, an exact query answered to the window given as its value.
    virtual int SendListByStrQueryCmd(const void* ptQuery);
    virtual int SendAccountInfoQueryCmd(const void* ptQuery, uint32_t dwValue);
    virtual int GetContactState(const char* pszJid, TContactState* ptState, uint8_t byAsk);
    virtual int GetAccountInfo(const char* pszKey);
    virtual int GetEmployeeInfo(const char* pszKey, tagTMTWbParse_Zorvik_User_Api* ptUser);
    // The network management's device report.
    virtual void ReportDevicePerformance(const TZqvDevicePerformance* ptPerf);
    // Chat module.
    // True once the main panel replaced the login: the settings menu then
    // opens the settings, not the server settings.
    virtual bool IsSwitchtoMainUISuccess();
    virtual bool GetServerTimeCmd() { return false; }
    // Audio and camera modules.
    virtual bool IsMicMute();
    virtual bool IsSpeakerQuiet();
    virtual int GetInputVol();
    virtual int GetOutputVol();
    virtual void UpdateInputVol(int nVol);
    virtual void MuteLocalMic(int bMute);
    virtual void MuteLocalSpeaker(int bMute);
    virtual void CameraGetParamReq();
    // Video-window module: the media settings of a session, and the call
    // statistics (answered through the conference receiver).
    virtual void SetAudioPrecedenceCfg(int nValue);
    virtual void SetLostPackResendCfg();
    virtual void ResetVidBitRationCfg();
    virtual void SetPcAssVideoPriorCfg(int nPriority);
    virtual void ReqStatisticInfo();
    // Update module.
    virtual bool IsAutoVerChecking();
    virtual bool IsVerChecking();
    virtual void SetAutoVerChecking(int bOn);
    virtual void SetUpdUiFlag(int bOn);
    virtual void SetVerChecking(int bOn);
    // Chat-record database: closes every table file of the login.
    virtual void ReleaseChatRecordHandle();
    // The notices' questions to the contact and configuration modules: a
    // contact's record by key (0 empty key, 1 not found), its display name,
    // the on-line notice mode and its list of jids.
    virtual int GetContactInfo(const char* pszKey, struct tagTImMemberInfo_Api* ptContact);
    virtual int FindContactByNumber(const char* pszNumber, struct tagTImMemberInfo_Api* ptContact);
    virtual CUIString GetContactShowName(const struct tagTImMemberInfo_Api* ptContact);
    virtual int GetOnlineModel();
    virtual int GetOnlineCount();
    virtual CUIString GetOnlineNotifyItem(int nIndex);
    // The jids of the non-roster contacts, in the contact module's order.
    virtual std::vector<std::string> GetTempContactJids();
};

// The seam in force; never null.
IMtcSeam& GetMtcSeam();
// Puts another answerer in place (null: the default); the previous one.
IMtcSeam* SetMtcSeam(IMtcSeam* pSeam);
