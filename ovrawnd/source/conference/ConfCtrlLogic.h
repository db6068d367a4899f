#pragma once
#include <windows.h>

#include <cstdint>
#include <ctime>
#include <vector>

#include "ConfRecords.h"
#include "UIString.h"
#include "ZqvMtConfTypes.h"

struct tagTImMemberInfo_Api;

// One member of the running conference as the conference windows show it; copied by value.
struct TConfMemberInfo
{
    uint32_t MtID;
    uint32_t McuId;
    uint32_t m_bAudOnly;
    wchar_t achE164[33];   // an E.164 number runs to 32 digits
    wchar_t achXMPP[64];
    wchar_t achAlias[32];
    wchar_t achName[32];
    uint32_t bSelf;
    uint32_t bChairm;
    uint32_t bSpeaker;
    uint32_t dwRole;       // 1 participant, 2 chairman, 4 speaker, 6 both
    uint32_t bSendDual;
    uint32_t m_emMtType;   // 0 video terminal, 1 telephone
    TMtStatus tStatus;     // bIsMute, bIsQuiet as last reported
};

// Codes of WM_CONFCTRL_NOTIFY in wParam.
enum : UINT
{
    WM_CONFCTRL_NOTIFY = 5234,
    CONFCTRL_FULL_UPDATE = 5235,
    CONFCTRL_STATE_CHANGED = 5236,
    CONFCTRL_MEMBERS_CHANGED = 5237,
    CONFCTRL_SHOW_LIST = 5238,
    CONFCTRL_CLOSE = 5239,
    CONFCTRL_REST_TIME = 5241,
    WM_CONF_VMP_STATE_CHANGED = 5224,
    WM_CONF_MEMBERS_CHANGED = 5243,
    WM_SHOW_CAMERA_PANEL = 5261,
};

// The windows of a running conference that the member model tells about changes.
enum EmConfCtrlSlot
{
    SLOT_CONF_INFO = 0,
    SLOT_POLL,
    SLOT_VIEW,
    SLOT_CTRL_DLG,
    SLOT_VMP_DLG,
    SLOT_SHARE_SET,
    SLOT_REMOTE_CTRL,
    SLOT_CAMERA_CTRL,
    SLOT_NOTIFY,
    SLOT_ADD_MEMBER,
    SLOT_APPLY_SPEAKER,
    SLOT_APPLY_CHAIR,
    SLOT_APPLY_CHIME,
    SLOT_INSPECT_FAIL,
    SLOT_SHORT_MSG,
    SLOT_DUAL_NOTIFY,
    SLOT_WB_NOTIFY,
    SLOT_COUNT
};

// Opens the window that answers a member's application (kind 0 chairman, 1 speaker, 2 chime).
typedef HWND (*PFN_OpenApplyWnd)(int nKind, const TConfMtInfo& tMt);
// Opens the question whether a dropped telephone is called back: the note shown, the telephone's text
// for its calling notice, and whether it answers No by itself.
typedef HWND (*PFN_OpenRecallWnd)(const CUIString& strNote, const CUIString& strPhone, bool bAutoNo);

// An entry of the choose-view list.
struct TViewMtItem
{
    TConfMtInfo tMt;
    uint32_t bSeeing;      // the conference watches this terminal
    wchar_t achName[32];
    wchar_t achXMPP[64];
};

// An entry of the poll candidate list.
struct TPollMtItem
{
    uint32_t MtID;
    uint32_t McuId;
    wchar_t achName[32];
    wchar_t achXMPP[64];
    uint32_t bSpeaker;
    uint32_t bNotPolling;  // 1 while no poll runs
    uint32_t bInPollList;
    uint32_t m_emMtType;
};

// The poll parameters: media type 3 audio and video, 1 video only; action 2 stopped, 1 started,
// 3 paused, 4 resumed.
struct TConfPollParam
{
    uint32_t dwMediaType;
    uint32_t bSelectAll;
    uint16_t wInterval;
    uint32_t dwAction;
};

// The member model: mirrors the running multipoint conference for the conference windows.
// One instance, created on first use and released by the shut-down.
class CConfCtrlLogic
{
public:
    static CConfCtrlLogic* Instance();
    static void DestroyInstance();
    static void Release() { DestroyInstance(); }
    static bool HasInstance() { return s_pInstance != nullptr; }

    // ---- windows ----
    void SetSlot(EmConfCtrlSlot eSlot, HWND hWnd) { m_ahSlot[eSlot] = hWnd; }
    HWND GetSlot(EmConfCtrlSlot eSlot) const { return m_ahSlot[eSlot]; }
    HWND GetNotifyWnd() const { return m_ahSlot[SLOT_NOTIFY]; }
    void SetNotifyWnd(HWND hWnd) { m_ahSlot[SLOT_NOTIFY] = hWnd; }
    // The conference video window, which opens the far-end camera panel.
    void SetVideoHostWnd(HWND hWnd) { m_hVideoHost = hWnd; }
    HWND GetVideoHostWnd() const { return m_hVideoHost; }
    // The video view's host, told of member changes (5243).
    void SetMemberNotifyWnd(HWND hWnd) { SetVideoHostWnd(hWnd); }
    HWND GetConfInfoSetWnd() const { return m_ahSlot[SLOT_CONF_INFO]; }
    void SetConfInfoSetWnd(HWND hWnd) { m_ahSlot[SLOT_CONF_INFO] = hWnd; }
    HWND GetPollViewWnd() const { return m_ahSlot[SLOT_POLL]; }
    HWND GetChooseViewWnd() const { return m_ahSlot[SLOT_VIEW]; }
    void SetChooseViewWnd(HWND hWnd) { m_ahSlot[SLOT_VIEW] = hWnd; }
    HWND GetConfCtrlWnd() const { return m_ahSlot[SLOT_CTRL_DLG]; }
    HWND GetShareSetWnd() const { return m_ahSlot[SLOT_SHARE_SET]; }
    void SetCameraCtrlWnd(HWND hWnd) { m_ahSlot[SLOT_CAMERA_CTRL] = hWnd; }
    void SetRemoteCtrlWnd(HWND hWnd) { m_ahSlot[SLOT_REMOTE_CTRL] = hWnd; }
    void SetShortMsgWnd(HWND hWnd) { m_ahSlot[SLOT_SHORT_MSG] = hWnd; }
    HWND GetShortMsgWnd() const { return m_ahSlot[SLOT_SHORT_MSG]; }
    void SetVmpDlgWnd(HWND hWnd) { m_ahSlot[SLOT_VMP_DLG] = hWnd; }
    HWND GetVmpDlgWnd() const { return m_ahSlot[SLOT_VMP_DLG]; }
    // The windows told when a dual stream starts and when the whiteboard conference changes.
    HWND GetDualNotifyWnd() const { return m_ahSlot[SLOT_DUAL_NOTIFY]; }
    HWND GetWbNotifyWnd() const { return m_ahSlot[SLOT_WB_NOTIFY]; }
    // Tells the control dialog that the watched terminal changed.
    void NotifyControlWnd() const { Notify(SLOT_CTRL_DLG, CONFCTRL_MEMBERS_CHANGED); }
    // The apply-answer windows are another area's; until one is set, nothing opens.
    static void SetApplyWndFactory(PFN_OpenApplyWnd pfn) { s_pfnOpenApplyWnd = pfn; }
    static void SetRecallWndFactory(PFN_OpenRecallWnd pfn) { s_pfnOpenRecallWnd = pfn; }

    // ---- the member list ----
    const std::vector<TConfMemberInfo>& GetConfMemberList() const { return m_vtConfMemberList; }
    void ConfStart();
    // The chairman's status questions of the last rebuild still to go out.
    size_t PendingStatusAsks() const { return m_vtStatusAsks.size() - m_nStatusAsked; }
    void AddMemberMt(const TConfMtInfo& tMt, bool bNotify);
    bool IsMtExist(const TConfMtInfo& tMt) const;
    void OnTerJoin(const TConfMtInfo& tMt);
    void OnTerLeft(const TConfMtInfo& tMt);
    void UpdateMemberRole();
    void OnMtChanged(WPARAM wParam, LPARAM lParam);
    void UpdateConfInfo();
    void OnMtStatus(const TMtLabel& tLabel, const TMtStatus& tStatus);
    void SetSelfMicMute(bool bMute);
    void SetSelfSpeakerQuiet(bool bQuiet);
    void UpdateMemberName(const char* pszKey);
    void SetDualSender(const CUIString& strKey);
    void SetChairman(bool bChairman);
    bool IsSelfChairman() const { return m_bChairman != 0; }
    void ConfEnd();
    void Reset();
    bool GetContactInfoByMt(const TConfMtInfo& tMt, tagTImMemberInfo_Api& tContact) const;
    bool GetContactInfoByLabel(uint32_t dwMcuId, uint32_t dwTerId, tagTImMemberInfo_Api& tContact) const;

    // ---- flags ----
    bool IsDiscussMode() const { return m_bDiscuss != 0; }
    void SetDiscussMode(bool bDiscuss) { m_bDiscuss = bDiscuss ? 1 : 0; }
    bool IsAllMute() const { return m_bAllMute != 0; }
    bool IsConfStarted() const { return m_bConfStarted != 0; }
    bool IsVmpStarted() const { return m_bVmpStarted != 0; }
    bool IsAutoVmp() const { return m_bAutoVmp != 0; }
    bool IsCustomVmp() const { return m_bCustomVmp != 0; }
    BYTE GetShowAlias() const { return m_bShowAlias; }
    void SetShowAlias(BYTE b) { m_bShowAlias = b; }
    bool IsCustomVmpRunning() const { return m_bCustomVmpRunning != 0; }
    void SetCustomVmpMode(int nMode) { m_nCustomVmpMode = nMode; }
    int IsCustomVmpMode() const { return m_nCustomVmpMode; }

    // ---- commands ----
    void ChangeMemberRole(uint32_t dwMcuId, uint32_t dwTerId, uint32_t dwRole);
    void SetMemberMute(uint32_t dwMcuId, uint32_t dwTerId, bool bMute);
    void SetMemberQuiet(uint32_t dwMcuId, uint32_t dwTerId, bool bSpeakerOn);
    void SetAllMute(bool bMute);
    void SetDiscuss(bool bOn);
    void SetMtCallDown(uint32_t dwMcuId, uint32_t dwTerId);
    void ToggleChairman();
    void ToggleSpeaker();
    void RequestChime();
    bool IsChairman() const;
    void ResetVmpParam();
    void SetVmpStyle(uint32_t dwStyle, uint32_t dwCount);
    void SetVmpMember(uint32_t dwMcuId, uint32_t dwTerId, uint32_t dwIndex);
    void StartCustomVmp();
    void StartAutoVmp();
    void UpdateVmpAlias(bool bOn);
    void StopVmp();
    void GetVmpParam(TVmpParam& tOut) const;
    // Every member but the own terminal, speakers first.
    std::vector<TViewMtItem> GetViewMtList() const;
    bool ReqSeeTer(const TConfMtInfo& tMt, int bRemoteCtrl);
    void SeeTerminal(uint32_t dwMcuId, uint32_t dwTerId);
    uint32_t GetViewMediaType() const { return m_dwViewMediaType; }
    // 3 picture and sound, 1 picture only: what the next choice of a terminal asks for.
    void SetViewMediaType(uint32_t dwType) { m_dwViewMediaType = dwType; }
    void CancelSeeTer();
    bool IsSeeingTer(const TConfMtInfo& tMt) const;
    void RefreshViewDlg();
    void StopSeeOrPoll(bool bView);
    void ShowInspectFail();
    // Every member, the own terminal too, speakers first.
    std::vector<TPollMtItem> GetPollMtList() const;
    void SetPollMember(uint32_t dwMcuId, uint32_t dwTerId, bool bAdd);
    bool IsPollMember(const TConfMtInfo& tMt) const;
    void SetPollSelectAll(bool bOn);
    const std::vector<TConfMtInfo>& GetPollSelection() const { return m_vtPollSelection; }
    void SetPollMediaType(uint32_t dwType) { m_dwPollMediaType = dwType; }
    void SetPollInterval(uint16_t wSeconds) { m_wPollInterval = wSeconds; }
    void StartPoll();
    void PausePoll();
    void ResumePoll();
    void StopPoll();
    void OnPollUpdated();
    TConfPollParam GetPollParam() const;
    void SetApplyWndPt(int nKind, HWND hWnd);
    bool IsApplying(int nKind, HWND* phWnd) const;
    void OnMtRequesting(int nKind, const TConfMtInfo& tMt);
    // The server offers to call a dropped telephone member back.
    void OnRecallDial();
    void OfferRecallPhone() { OnRecallDial(); }
    const std::vector<TConfMtInfo>& GetHungUpPhones() const { return m_vtHungUpPhones; }
    void AddTelQuitDlg(HWND hWnd);
    void RemoveTelQuitDlg(HWND hWnd);
    void CloseTelQuitDlgs();
    const std::vector<HWND>& GetTelQuitDlgs() const { return m_vtTelQuitDlgs; }
    void SetRecallDial(bool bOn);
    bool GetRecallDial() const;
    CUIString GetConfName() const;
    // Seconds since 1970 (UTC) of the conference's end; 0 without a duration.
    time_t GetConfEndTime() const;
    void RefreshInfoDlg();
    // ---- the running conference's settings (ConfCtrlSettings.cpp) ----
    // Renames only when the UTF-8 name differs from the current one.
    void UpdateConfName(const char* pszName);
    void ProlongConfTime(uint16_t wMinutes);
    // Nothing when the password is empty and the conference's need of one stays as it is.
    void UpdateConfPwd(bool bNeedPwd, const char* pszPassword);
    // 0 only the speaker sends content, 1 everyone.
    uint32_t GetConfDualType() const { return m_dwDualType; }
    void UpdateConfDualType(uint32_t dwMode);
    void SendRestTime(uint16_t wMinutes);
    void SetPopupOpen(HWND hWnd, bool bRemove);
    void ClosePopups();

private:
    CConfCtrlLogic();
    ~CConfCtrlLogic();
    CConfCtrlLogic(const CConfCtrlLogic&) = delete;
    CConfCtrlLogic& operator=(const CConfCtrlLogic&) = delete;

    void Notify(EmConfCtrlSlot eSlot, WPARAM wCode, LPARAM lParam = 0) const;
    void NotifyMembersAdded() const;
    void NotifyLosingChair(bool bRemoteToo) const;
    TConfMemberInfo* FindMember(uint32_t dwMcuId, uint32_t dwTerId);
    TConfMtInfo CompleteLabel(uint32_t dwMcuId, uint32_t dwTerId) const;
    // The members in list order with each speaker moved before all entries so far.
    std::vector<const TConfMemberInfo*> SpeakersFirst(bool bWithSelf) const;
    // A rebuild's status questions go out in slices from a timer: the conference module sends each one on,
    // and a thousand of them at once would hold the UI thread.
    enum { kStatusSlice = 50, kStatusSliceMs = 10 };
    static void CALLBACK OnStatusSliceTimer(HWND, UINT, UINT_PTR, DWORD);
    void AskStatusSlice();
    void StopStatusAsks();

    static CConfCtrlLogic* s_pInstance;
    static PFN_OpenApplyWnd s_pfnOpenApplyWnd;
    static PFN_OpenRecallWnd s_pfnOpenRecallWnd;
    HWND m_ahSlot[SLOT_COUNT];
    HWND m_hVideoHost = nullptr;
    BYTE m_bVmpStarted;
    BYTE m_bAutoVmp;
    BYTE m_bCustomVmp;
    BYTE m_bShowAlias;
    BYTE m_bDiscuss;
    BYTE m_bAllMute;
    BYTE m_bConfStarted;
    BYTE m_bChairman;
    BYTE m_bCustomVmpRunning;
    TConfMtInfo m_tOldChairman;
    std::vector<HWND> m_vtPopups;
    std::vector<TConfMtInfo> m_vtPollSelection;
    std::vector<TConfMtInfo> m_vtHungUpPhones;
    std::vector<HWND> m_vtTelQuitDlgs;
    std::vector<TConfMemberInfo> m_vtConfMemberList;
    uint32_t m_dwPollMediaType;
    uint32_t m_bPollSelectAll;
    uint16_t m_wPollInterval;
    uint32_t m_dwPollAction;
    TVmpParam m_tVmpParam;
    uint32_t m_dwViewMediaType;
    int m_nCustomVmpMode;
    std::vector<TConfMtInfo> m_vtStatusAsks;
    size_t m_nStatusAsked = 0;
    UINT_PTR m_uStatusTimer = 0;
    // The conference record does not carry the content mode: the last one set, everyone at first.
    uint32_t m_dwDualType = 1;
};
