// The data-conference module as a test sets it: in a data conference or not, being called or not.
#pragma once
#include "IMtcWhiteBoard.h"

namespace conftest {

// Answers the data-conference interface with fixed values, so that code which only asks about the
// conference's state can run without a server. The test steers three answers through the public
// fields: being in a conference, being called, and the conference id. Requests return 0 without
// sending, storing or reporting anything, so no reply follows and the fields do not move by
// themselves. Setters drop their argument, which means that a getter never gives back what was set
// before.
class CFakeWhiteBoard : public IMtcWhiteBoard
{
public:
    // The two flags are not tied together, so a test can also set both or neither. Joining or
    // quitting through the interface leaves them as they are.
    int bInDcs = 0, bCalling = 0;
    // Only the pointer is kept, so a test that replaces it must keep the text alive as long as the
    // fake is used. It is answered even while bInDcs is 0.
    const char* pszConfId = "dcs-1";
    int IsInDcsConf() override { return bInDcs; }
    int IsDcsConfCalling() override { return bCalling; }
    const char* GetDcsConfId() override { return pszConfId; }
    // Does not touch bInDcs or bCalling: a test that expects a reset state has to set the fields
    // itself.
    void ResetDcsState() override {}
    void SetDcsLoginParam(const TMtDcsSvrCfg*) override {}
    // Null even after SetDcsLoginParam, so a caller under test must cope with missing login
    // parameters.
    TMtDcsSvrCfg* GetDcsLoginParam() override { return nullptr; }
    // Returns at once and no login result follows, so code that waits for one has to be given it
    // by the test.
    uint32_t LoginDcsSrvReq(const TZqvDcsLoginReq*) override { return 0; }
    uint32_t LogoutDcsReq() override { return 0; }
    void SetConnectSessionId(uint32_t) override {}
    void SetCurAccountE164(const char*) override {}
    // Null and not an empty string: building a std::string from it without a check would be
    // undefined behaviour.
    const char* GetCurAccountE164() override { return nullptr; }
    void SetEnableDcs(int) override {}
    void SetSdkP2PVideoConf(int) override {}
    void SetSdkP2PVideoConfCallId(const char*) override {}
    const char* GetSdkP2PVideoConfCallId() override { return nullptr; }
    void SetSdkP2PVideoConfCallerName(const char*) override {}
    const char* GetSdkP2PVideoConfCallerName() override { return nullptr; }
    void SetSdkMultiVideoConf(int) override {}
    void SetSdkMultiVideoConfInfo(const tagTMtConfInfo_Api*) override {}
    void UpdateSdkMultiVideoConfName(const char*) override {}
    const char* GetSdkMultiVideoConfName() override { return nullptr; }
    // Null whatever SetSdkMultiVideoConfInfo was given, as is the conference name above.
    tagTMtConfInfo_Api* GetSdkMultiVideoConfInfo() override { return nullptr; }
    uint32_t HardMTInDcsConfNtf(const tagTDCSCreateConfResult_Api*, const char*) override { return 0; }
    // This and the two video conference questions further down answer no, whatever bInDcs says.
    int IsInVideoConf() override { return 0; }
    uint32_t CreateDcsConf(const tagTDCSCreateConf_Api*) override { return 0; }
    uint32_t NtfDcsConfSvrDomainReolveResult(const TDcsSvrAddr*) override { return 0; }
    uint32_t QuitDcsConf(const char*, uint32_t, int) override { return 0; }
    uint32_t EndDcsConf(const char*, int) override { return 0; }
    uint32_t OperFullScreenCmd(const TDcsOperHeader*, const void*) override { return 0; }
    // Leaves bCalling alone, so IsDcsConfCalling changes only through the field.
    void SetDcsConfCalling() override {}
    int IsInP2PVideoConf() override { return 0; }
    int IsInMultiVideoConf() override { return 0; }
    uint32_t SetDcsConfInfoReq(const void*) override { return 0; }
    // There is no conference information even when bInDcs is 1, so the two answers must be handled
    // separately.
    tagTDCSConfInfo_Api* GetDcsConfInfo() override { return nullptr; }
    uint32_t AddDcsMemberReq(const void*) override { return 0; }
    uint32_t DelDcsMemberReq(const void*) override { return 0; }
    uint32_t ReqOperator(const char*) override { return 0; }
    uint32_t AcceptDcsOperator(const tagTDCSOperator_Api*) override { return 0; }
    uint32_t RefuseDcsOperator(const tagTDCSOperator_Api*) override { return 0; }
    uint32_t AddDcsOperator(const tagTDCSOperator_Api*) override { return 0; }
    uint32_t DelDcsOperator(const tagTDCSOperator_Api*) override { return 0; }
    uint32_t GetDcsUserListReq(const char*) override { return 0; }
    // Null and not an empty list, so a caller has to check the pointer before it loops. The list
    // of operator requests behaves the same.
    std::vector<tagTDCSConfUserInfo_Api>* GetDcsConfUserList() override { return nullptr; }
    std::vector<tagTDCSUserInfo_Api>* GetDcsOperReqList() override { return nullptr; }
    void ClearDcsOperReqList() override {}
    void SetSdkVideoConfManager(int) override {}
    // The local user is neither manager nor operator, whatever SetSdkVideoConfManager was told.
    int IsDcsConfManager() override { return 0; }
    int IsDcsConfOperator() override { return 0; }
    uint32_t GetCurWhiteBoardReq(const char*) override { return 0; }
    uint32_t GetAllWhiteBoardReq(const char*) override { return 0; }
    uint32_t GetWhiteBoardReq(const char*, const char*) override { return 0; }
    uint32_t NewWhiteBoardReq(const TDcsNewWbInfo*) override { return 0; }
    uint32_t DelWhiteBoardReq(const char*, const char*) override { return 0; }
    uint32_t DelAllWhiteBoardReq(const char*) override { return 0; }
    uint32_t SwitchWhiteBoardReq(const TDcsOperHeader*) override { return 0; }
    // The drawing commands from here on are swallowed as well, and no call is recorded, so a test
    // cannot tell from this fake whether one was sent.
    uint32_t OperInsertPicCmd(const TDcsOperHeader*, const void*) override { return 0; }
    uint32_t OperPitchPicZoomCmd(const TDcsOperHeader*, const void*) override { return 0; }
    uint32_t OperPitchPicRotateCmd(const TDcsOperHeader*, const void*) override { return 0; }
    uint32_t OperPitchPicDragCmd(const TDcsOperHeader*, const void*) override { return 0; }
    uint32_t OperPitchPicDelCmd(const TDcsOperHeader*, const void*) override { return 0; }
    uint32_t OperPencilOperInfoCmd(const TDcsOperHeader*, const void*) override { return 0; }
    uint32_t OperColorPenOperInfoCmd(const TDcsOperHeader*, const void*) override { return 0; }
    uint32_t OperLineOperInfoCmd(const TDcsOperHeader*, const void*) override { return 0; }
    uint32_t OperCircleOperInfoCmd(const TDcsOperHeader*, const void*) override { return 0; }
    uint32_t OperRectangleOperInfoCmd(const TDcsOperHeader*, const void*) override { return 0; }
    uint32_t OperImageOperInfoCmd(const TDcsOperHeader*, const void*) override { return 0; }
    uint32_t OperEraseOperInfoCmd(const TDcsOperHeader*, const void*) override { return 0; }
    uint32_t OperReginEraseCmd(const TDcsOperHeader*, const void*) override { return 0; }
    uint32_t OperClearScreenCmd(const TDcsOperHeader*) override { return 0; }
    uint32_t OperZoomInfoCmd(const TDcsOperHeader*, const void*) override { return 0; }
    uint32_t OperRedoCmd(const TDcsOperHeader*, const void*) override { return 0; }
    uint32_t OperUndoCmd(const TDcsOperHeader*, const void*) override { return 0; }
    uint32_t OperRotateLeftCmd(const TDcsOperHeader*) override { return 0; }
    uint32_t OperRotateRightCmd(const TDcsOperHeader*) override { return 0; }
    uint32_t OperScrollScreenCmd(const TDcsOperHeader*, const void*) override { return 0; }
    uint32_t GetImgFileUploadAddrReq(const TDcsImageAddr*) override { return 0; }
    uint32_t UploadFileReq(const char*, const TDcsFileInfo*) override { return 0; }
    uint32_t GetImgFileDownloadAddrReq(const TDcsImageAddr*) override { return 0; }
    uint32_t DownloadFileReq(const char*, const TDcsFileInfo*) override { return 0; }
};

}  // namespace conftest
