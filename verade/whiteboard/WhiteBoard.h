// CWhiteBoard: the data-conference module. It forwards every data-conference
// request to one sobrek function, keeps the current conference, its users, the
// operator right of this terminal and the pending operator requests, and turns
// the SDK's data-conference events into UI notifications for the whiteboard
// engine. Its sources, one per job: WhiteBoard.cpp (the module, slots, login
// and links, the conference life cycle, users and operators), WhiteBoardPages.cpp
// (whiteboards, pages and elements) and WhiteBoardFiles.cpp (file transfer and
// element-file synchronisation).
#pragma once

#include <stdint.h>
#include <vector>
#include "IMtcWhiteBoard.h"

// A forward declaration is enough here because the class only names a pointer to it, in Host().
// The sources that call through that pointer include whiteboard/IWbHost.h themselves.
class IWbHost;

// Work runs in two halves that meet only in this object's state. A slot hands its arguments and
// the stored session id to the SDK, and returns what that call returns. The answer comes later as
// an event, and its handler checks the bodies and passes them to the engine through Send(). A
// slot's return value therefore tells nothing about the outcome at the far end.
class CWhiteBoard : public IMtcWhiteBoard
{
public:
    // The flags, buffers and session id at the end of the class have no initialisers there, so
    // their starting values have to come from the constructor. A new plain member needs the same
    // care, or it starts with an indeterminate value.
    CWhiteBoard();
    ~CWhiteBoard() override;

    // ---- IMtcWhiteBoard ----
    void ResetDcsState() override;
    void SetDcsLoginParam(const TMtDcsSvrCfg* ptParam) override;
    // Returns the address of the member itself, not a copy: what a caller writes through it
    // changes the module's login settings, and the pointer is good as long as the module lives.
    TMtDcsSvrCfg* GetDcsLoginParam() override { return &m_tDcsLoginParam; }
    uint32_t LoginDcsSrvReq(const TZqvDcsLoginReq* ptReq) override;
    uint32_t LogoutDcsReq() override;
    // Every page and file request passes this value to the SDK as its last argument, so it has to
    // be set before the first of them. A later change affects only requests made after it.
    void SetConnectSessionId(uint32_t dwSessionId) override { m_dwConnectSessionId = dwSessionId; }
    void SetCurAccountE164(const char* pchE164) override;
    // Points into the module's own buffer. The caller must not free it, and has to copy the text
    // if it must outlast a change of account.
    const char* GetCurAccountE164() override { return m_achAccountE164; }
    // Any non-zero argument is stored as 1, so 4 and 1 leave the same state. The other flag
    // setters normalise in the same way.
    void SetEnableDcs(int bEnable) override { m_bEnableDcs = bEnable ? 1 : 0; }
    void SetSdkP2PVideoConf(int bInConf) override { m_bP2PVideoConf = bInConf ? 1 : 0; }
    void SetSdkP2PVideoConfCallId(const char* pchCallId) override;
    const char* GetSdkP2PVideoConfCallId() override { return m_achP2PVideoConfCallId; }
    void SetSdkP2PVideoConfCallerName(const char* pchName) override;
    const char* GetSdkP2PVideoConfCallerName() override { return m_achP2PVideoConfCallerName; }
    void SetSdkMultiVideoConf(int bInConf) override { m_bMultiVideoConf = bInConf ? 1 : 0; }
    void SetSdkMultiVideoConfInfo(const tagTMtConfInfo_Api* ptInfo) override;
    void UpdateSdkMultiVideoConfName(const char* pchName) override;
    const char* GetSdkMultiVideoConfName() override { return m_achMultiVideoConfName; }
    tagTMtConfInfo_Api* GetSdkMultiVideoConfInfo() override { return &m_tMultiVideoConfInfo; }
    uint32_t HardMTInDcsConfNtf(const tagTDCSCreateConfResult_Api* ptResult, const char* pchAccountE164) override;
    int IsInVideoConf() override;
    uint32_t CreateDcsConf(const tagTDCSCreateConf_Api* ptConf) override;
    uint32_t NtfDcsConfSvrDomainReolveResult(const TDcsSvrAddr* ptAddr) override;
    uint32_t QuitDcsConf(const char* pchConfE164, uint32_t dwReason, int bLocal) override;
    uint32_t EndDcsConf(const char* pchConfE164, int bLocal) override;
    uint32_t OperFullScreenCmd(const TDcsOperHeader* ptHead, const void* ptRecord) override;
    // Takes no argument and can only raise the flag. Lowering it is left to the class, since the
    // member is private.
    void SetDcsConfCalling() override { m_bDcsConfCalling = 1; }
    int IsDcsConfCalling() override { return m_bDcsConfCalling; }
    int IsInDcsConf() override { return m_bInDcsConf; }
    int IsInP2PVideoConf() override;
    int IsInMultiVideoConf() override;
    uint32_t SetDcsConfInfoReq(const void* ptInfo) override;
    // Hands out the live record. GetDcsConfId() reads the conference number from this same record,
    // so overwriting it here changes the id that OnPageNtf puts into its header.
    tagTDCSConfInfo_Api* GetDcsConfInfo() override { return &m_tDcsConfInfo; }
    const char* GetDcsConfId() override { return m_tDcsConfInfo.achConfE164; }
    uint32_t AddDcsMemberReq(const void* ptReq) override;
    uint32_t DelDcsMemberReq(const void* ptReq) override;
    uint32_t ReqOperator(const char* pchConfE164) override;
    uint32_t AcceptDcsOperator(const tagTDCSOperator_Api* ptOper) override;
    uint32_t RefuseDcsOperator(const tagTDCSOperator_Api* ptOper) override;
    uint32_t AddDcsOperator(const tagTDCSOperator_Api* ptOper) override;
    uint32_t DelDcsOperator(const tagTDCSOperator_Api* ptOper) override;
    uint32_t GetDcsUserListReq(const char* pchConfE164) override;
    // The vector is the live list, not a snapshot. Adding or removing users can invalidate
    // iterators and element pointers, so a caller should not keep them across events.
    std::vector<tagTDCSConfUserInfo_Api>* GetDcsConfUserList() override { return &m_vtDcsConfUserList; }
    std::vector<tagTDCSUserInfo_Api>* GetDcsOperReqList() override { return &m_vtDcsOperReqList; }
    // Empties the same vector that GetDcsOperReqList() hands out: the pointer to the vector stays
    // valid, but pointers to its elements do not.
    void ClearDcsOperReqList() override { m_vtDcsOperReqList.clear(); }
    // Despite the wording about video, this writes the flag that IsDcsConfManager() reads. The
    // manager flag is separate from the operator flag, and setting one does not touch the other.
    void SetSdkVideoConfManager(int bManager) override { m_bDcsConfManager = bManager ? 1 : 0; }
    int IsDcsConfManager() override { return m_bDcsConfManager; }
    int IsDcsConfOperator() override { return m_bDcsConfOperator; }
    uint32_t GetCurWhiteBoardReq(const char* pchConfE164) override;
    uint32_t GetAllWhiteBoardReq(const char* pchConfE164) override;
    uint32_t GetWhiteBoardReq(const char* pchConfE164, const char* pchTabId) override;
    uint32_t NewWhiteBoardReq(const TDcsNewWbInfo* ptInfo) override;
    uint32_t DelWhiteBoardReq(const char* pchConfE164, const char* pchTabId) override;
    uint32_t DelAllWhiteBoardReq(const char* pchConfE164) override;
    // There is no record argument: the header alone names the conference, tab and page. The
    // clear-screen and rotate-left and rotate-right commands have the same shape.
    uint32_t SwitchWhiteBoardReq(const TDcsOperHeader* ptHead) override;
    uint32_t OperInsertPicCmd(const TDcsOperHeader* ptHead, const void* ptRecord) override;
    uint32_t OperPitchPicZoomCmd(const TDcsOperHeader* ptHead, const void* ptRecord) override;
    uint32_t OperPitchPicRotateCmd(const TDcsOperHeader* ptHead, const void* ptRecord) override;
    uint32_t OperPitchPicDragCmd(const TDcsOperHeader* ptHead, const void* ptRecord) override;
    uint32_t OperPitchPicDelCmd(const TDcsOperHeader* ptHead, const void* ptRecord) override;
    uint32_t OperPencilOperInfoCmd(const TDcsOperHeader* ptHead, const void* ptRecord) override;
    uint32_t OperColorPenOperInfoCmd(const TDcsOperHeader* ptHead, const void* ptRecord) override;
    uint32_t OperLineOperInfoCmd(const TDcsOperHeader* ptHead, const void* ptRecord) override;
    uint32_t OperCircleOperInfoCmd(const TDcsOperHeader* ptHead, const void* ptRecord) override;
    uint32_t OperRectangleOperInfoCmd(const TDcsOperHeader* ptHead, const void* ptRecord) override;
    uint32_t OperImageOperInfoCmd(const TDcsOperHeader* ptHead, const void* ptRecord) override;
    uint32_t OperEraseOperInfoCmd(const TDcsOperHeader* ptHead, const void* ptRecord) override;
    uint32_t OperReginEraseCmd(const TDcsOperHeader* ptHead, const void* ptRecord) override;
    uint32_t OperClearScreenCmd(const TDcsOperHeader* ptHead) override;
    uint32_t OperZoomInfoCmd(const TDcsOperHeader* ptHead, const void* ptRecord) override;
    uint32_t OperRedoCmd(const TDcsOperHeader* ptHead, const void* ptRecord) override;
    uint32_t OperUndoCmd(const TDcsOperHeader* ptHead, const void* ptRecord) override;
    uint32_t OperRotateLeftCmd(const TDcsOperHeader* ptHead) override;
    uint32_t OperRotateRightCmd(const TDcsOperHeader* ptHead) override;
    uint32_t OperScrollScreenCmd(const TDcsOperHeader* ptHead, const void* ptRecord) override;
    uint32_t GetImgFileUploadAddrReq(const TDcsImageAddr* ptAddr) override;
    // The second step of an upload. The address is delivered to the engine in the answer to
    // GetImgFileUploadAddrReq() and is not kept here, so the caller has to bring it back.
    // DownloadFileReq() depends on its own address request in the same way.
    uint32_t UploadFileReq(const char* pchUploadUrl, const TDcsFileInfo* ptFile) override;
    uint32_t GetImgFileDownloadAddrReq(const TDcsImageAddr* ptAddr) override;
    uint32_t DownloadFileReq(const char* pchDownLoadUrl, const TDcsFileInfo* ptFile) override;

    // Users of a batch or list body past this are not read.
    enum { kMaxOperReqs = 30 };

private:
    IWbHost* Host() const;
    // Some handlers pass addresses of their own locals through these parameters (OnPageNtf,
    // OnClearScreenNtf). The receiver must therefore be finished with them when Send() returns; a
    // queued delivery would leave it with dangling pointers.
    int Send(unsigned short wId, WPARAM wParam = 0, LPARAM lParam = 0);
    int HostMode();
    // The body is there and, when the dispatch knows its length, at least dwMinLen long.
    static bool Body1Ok(const void* p, uint32_t dwMinLen, const wchar_t* pszHandler);
    // Handlers that need both bodies join the two checks with || and leave on the first failure,
    // before either pointer is cast.
    static bool Body2Ok(const void* p, uint32_t dwMinLen, const wchar_t* pszHandler);
    // nField is the size of the whole array that holds the number, as the callers pass it with
    // sizeof, not the length of the text.
    bool IsSelf(const char* pchE164, size_t nField) const;
    void TakeConf(const tagTDCSCreateConfResult_Api& r);
    // Users of a batch, bounded by the field and the body.
    uint32_t BatchCount(const void* pBody);

    void RegisterEvents();
    void RegisterPageEvents();
    void RegisterFileEvents();

    // Login and links.
    void OnDcsLoginRsp(void* p1, void* p2);
    void OnDcsLinkStateNtf(void* p1, void* p2);
    void OnDcsConfSvrLinkStateNtf(void* p1, void* p2);
    void OnJyveShareDisconnectNtf(void* p1, void* p2);
    void OnDcsDisconnectNtf();
    void OnDcsConfSvrDisconnectNtf();
    void OnDcsConfSvrDomainResolveReq(void* p1, void* p2);
    // Conferences and users.
    void OnCreateDcsConfRsp(void* p1, void* p2);
    void OnQuitDcsConfRsp(void* p1, void* p2);
    void OnEndDcsConfRsp(void* p1, void* p2);
    void OnConfResult(void* p1, bool bEnd);
    void OnUserEndDcsConfNtf(void* p1, void* p2);
    void OnSetDcsConfInfoRsp(void* p1, void* p2);
    void OnDcsConfInfoNtf(void* p1, void* p2);
    void OnGetDcsConfUserListRsp(void* p1, void* p2);
    void OnDcsUserJoinNtf(void* p1, void* p2);
    void OnDcsUserLeftNtf(void* p1, void* p2);
    void OnAddMemberRsp(void* p1, void* p2);
    void OnDelMemberRsp(void* p1, void* p2);
    void OnAddMemberNtf(void* p1, void* p2);
    void OnDelMemberNtf(void* p1, void* p2);
    // Operators.
    void OnAddOperatorRsp(void* p1, void* p2);
    void OnDelOperatorRsp(void* p1, void* p2);
    void OnApplyOperRsp(void* p1, void* p2);
    void OnDcsApplyOperNtf(void* p1, void* p2);
    void OnDcsAddOperatorNtf(void* p1, void* p2);
    void OnDcsDelOperatorNtf(void* p1, void* p2);
    // Sets or clears the operator flag of the batch's users in the list, and this terminal's right.
    void MarkOperators(const void* pBatch, int bOperator);
    void OnDcsRejectOperatorNtf(void* p1, void* p2);
    // The success id comes before the failure id. Both have the same type, so the compiler does
    // not notice them swapped.
    void SendAckNack(void* p1, unsigned short wAck, unsigned short wNack, bool bErrorId, const wchar_t* pszHandler);
    // Whiteboards, pages and elements.
    void OnGetCurWbRsp(void* p1, void* p2);
    void OnCurWbNtf(void* p1, void* p2);
    void OnGetAllWbRsp(void* p1, void* p2);
    void OnGetWbRsp(void* p1, void* p2);
    void OnNewWbRsp(void* p1, void* p2);
    void OnNewWbNtf(void* p1, void* p2);
    void OnDelWbRsp(void* p1, void* p2);
    void OnDelWbNtf(void* p1, void* p2);
    void OnDelAllWbRsp(void* p1, void* p2);
    void OnDelAllWbNtf(void* p1, void* p2);
    void OnSwitchWbRsp(void* p1, void* p2);
    void OnSwitchWbNtf(void* p1, void* p2);
    void OnPageNtf(void* p1, void* p2);
    void OnClearScreenNtf(void* p1, void* p2);
    // One handler for both events of all 22 page and element groups, 44 events in total. Its
    // arguments do not say which event came, so it reads m_wCurEvent.
    void OnOperEvent(void* p1, void* p2);
    // File transfer and element-file synchronisation.
    void OnGetImgFileUploadAddrRsp(void* p1, void* p2);
    void OnUploadImgFileNtf(void* p1, void* p2);
    void OnGetImgFileDownloadAddrRsp(void* p1, void* p2);
    void OnDownloadImgFileRsp(void* p1, void* p2);
    void OnImgFileUploadNtf(void* p1, void* p2);
    void OnImgFileCanDownloadNtf(void* p1, void* p2);
    void OnSynFileElementOperStartNtf(void* p1, void* p2);
    void OnSynFileElementOperFinalNtf(void* p1, void* p2);

public:
    // The event being dispatched, for the handlers that serve a table of events.
    int OnEvent(uint32_t dwEvent, void* pBody1, void* pBody2) override;

private:
    TMtDcsSvrCfg m_tDcsLoginParam;
    // Room for 64 characters and the terminating zero. It is returned as a C string, so whatever
    // writes it has to leave it terminated.
    char m_achAccountE164[65];
    int m_bEnableDcs;
    uint32_t m_dwConnectSessionId;
    tagTDCSConfInfo_Api m_tDcsConfInfo;
    int m_bDcsConfCalling;
    int m_bInDcsConf;
    int m_bDcsConfManager;
    int m_bDcsConfOperator;
    std::vector<tagTDCSConfUserInfo_Api> m_vtDcsConfUserList;
    std::vector<tagTDCSUserInfo_Api> m_vtDcsOperReqList;
    int m_bP2PVideoConf;
    char m_achP2PVideoConfCallId[129];
    char m_achP2PVideoConfCallerName[257];
    int m_bMultiVideoConf;
    tagTMtConfInfo_Api m_tMultiVideoConfInfo;
    // The name is kept apart from m_tMultiVideoConfInfo: GetSdkMultiVideoConfName() reads this
    // buffer, so changing the record through its pointer does not change the name returned.
    char m_achMultiVideoConfName[129];

    // Must hold the event number before OnOperEvent runs. The starting 0 matches no group, so with
    // it that handler would send nothing. The width is enough for the table's numbers, whose
    // highest is 8110.
    uint16_t m_wCurEvent = 0;
};
