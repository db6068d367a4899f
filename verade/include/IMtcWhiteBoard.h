// IMtcWhiteBoard: the data-conference module's interface, in slot order. Slot 0 is the destructor and slot 1
// CDispEvent::OnEvent; the host calls neither and never frees the module. Requests pass their arguments to one
// sobrek function with the SDK session last and return its status; answers arrive later as UI notifications of
// notify-window kind 10. Texts are UTF-8; getters return addresses into the module, valid until the next change.
#pragma once

#include <stdint.h>
#include <vector>
#include "DispEvent.h"
#include "ZqvMtCfgTypes.h"
#include "ZqvMtConfTypes.h"
#include "ZqvMtDcsTypes.h"
#include "ZqvMtLogin.h"

// Callers drive data conferences and their whiteboards through this purely abstract table of
// calls, so they depend on slot positions and argument layouts, not on an implementation. Calls
// fall into two kinds: setters, getters and tests that deal with state held by the module, and
// requests that return a status while the outcome comes later. Control therefore runs from a
// request, through its notification, to a getter that reads the refreshed state. Declaration order
// is part of the binary contract: moving, removing or inserting a method means rebuilding the
// caller and the library together.
class IMtcWhiteBoard : public CDispEvent
{
public:
    // The base class supplies slots 0 and 1, so numbering starts at 2 here. A virtual method added
    // to CDispEvent would push the whole table up by one.
    virtual void ResetDcsState() = 0;                                                                           // 2
    virtual void SetDcsLoginParam(const TMtDcsSvrCfg* ptParam) = 0;                                             // 3
    // The pointer is not const, so a write through it changes the module's own record without
    // passing through SetDcsLoginParam. Copy the record before editing it.
    virtual TMtDcsSvrCfg* GetDcsLoginParam() = 0;                                                               // 4
    // The return value covers the handing over of the request, not the login itself, so a good
    // status must not be read as being logged in.
    virtual uint32_t LoginDcsSrvReq(const TZqvDcsLoginReq* ptReq) = 0;                                          // 5
    virtual uint32_t LogoutDcsReq() = 0;                                                                        // 6
    virtual void SetConnectSessionId(uint32_t dwSessionId) = 0;                                                 // 7
    virtual void SetCurAccountE164(const char* pchE164) = 0;                                                    // 8
    virtual const char* GetCurAccountE164() = 0;                                                                // 9
    virtual void SetEnableDcs(int bEnable) = 0;                                                                 // 10
    virtual void SetSdkP2PVideoConf(int bInConf) = 0;                                                           // 11
    virtual void SetSdkP2PVideoConfCallId(const char* pchCallId) = 0;                                           // 12
    // Text getters hand out a borrowed address: copy the text before calling the matching setter,
    // and do not free it.
    virtual const char* GetSdkP2PVideoConfCallId() = 0;                                                         // 13
    virtual void SetSdkP2PVideoConfCallerName(const char* pchName) = 0;                                         // 14
    virtual const char* GetSdkP2PVideoConfCallerName() = 0;                                                     // 15
    virtual void SetSdkMultiVideoConf(int bInConf) = 0;                                                         // 16
    virtual void SetSdkMultiVideoConfInfo(const tagTMtConfInfo_Api* ptInfo) = 0;                                // 17
    virtual void UpdateSdkMultiVideoConfName(const char* pchName) = 0;                                          // 18
    virtual const char* GetSdkMultiVideoConfName() = 0;                                                         // 19
    // Like GetDcsLoginParam, this gives writable access to module state; treat the record as
    // read-only and change it through the setters.
    virtual tagTMtConfInfo_Api* GetSdkMultiVideoConfInfo() = 0;                                                 // 20
    virtual uint32_t HardMTInDcsConfNtf(const tagTDCSCreateConfResult_Api* ptResult, const char* pchAccountE164) = 0;// 21
    // State tests return int, not bool. Compare with zero, since the interface does not promise
    // that a true result equals 1.
    virtual int IsInVideoConf() = 0;                                                                            // 22
    virtual uint32_t CreateDcsConf(const tagTDCSCreateConf_Api* ptConf) = 0;                                    // 23
    virtual uint32_t NtfDcsConfSvrDomainReolveResult(const TDcsSvrAddr* ptAddr) = 0;                            // 24
    // The two trailing arguments are both integers, so swapping them compiles without an error:
    // (id, 1, 0) means reason 1 and bLocal 0, while (id, 0, 1) means reason 0 and bLocal 1.
    virtual uint32_t QuitDcsConf(const char* pchConfE164, uint32_t dwReason, int bLocal) = 0;                   // 25
    virtual uint32_t EndDcsConf(const char* pchConfE164, int bLocal) = 0;                                       // 26
    // This takes the same header and record pair as the drawing commands from slot 57 on, but has
    // its place here. Grouping it with them would renumber the slots in between.
    virtual uint32_t OperFullScreenCmd(const TDcsOperHeader* ptHead, const void* ptRecord) = 0;                 // 27
    // Unlike SetSdkP2PVideoConf and SetSdkMultiVideoConf this takes no flag, so a caller has no
    // value to pass that would withdraw the state.
    virtual void SetDcsConfCalling() = 0;                                                                       // 28
    virtual int IsDcsConfCalling() = 0;                                                                         // 29
    virtual int IsInDcsConf() = 0;                                                                              // 30
    virtual int IsInP2PVideoConf() = 0;                                                                         // 31
    virtual int IsInMultiVideoConf() = 0;                                                                       // 32
    // An untyped pointer accepts the address of anything, even of another pointer, so the compiler
    // cannot check the record. The caller must match the layout the implementation reads; the same
    // holds for AddDcsMemberReq and DelDcsMemberReq.
    virtual uint32_t SetDcsConfInfoReq(const void* ptInfo) = 0;                                                 // 33
    virtual tagTDCSConfInfo_Api* GetDcsConfInfo() = 0;                                                          // 34
    virtual const char* GetDcsConfId() = 0;                                                                     // 35
    virtual uint32_t AddDcsMemberReq(const void* ptReq) = 0;                                                    // 36
    virtual uint32_t DelDcsMemberReq(const void* ptReq) = 0;                                                    // 37
    virtual uint32_t ReqOperator(const char* pchConfE164) = 0;                                                  // 38
    // The four operator calls share one signature, so a mix-up between them compiles. They take
    // tagTDCSOperator_Api, whereas GetDcsOperReqList holds tagTDCSUserInfo_Api, so a list entry is
    // not passed on as it stands.
    virtual uint32_t AcceptDcsOperator(const tagTDCSOperator_Api* ptOper) = 0;                                  // 39
    virtual uint32_t RefuseDcsOperator(const tagTDCSOperator_Api* ptOper) = 0;                                  // 40
    virtual uint32_t AddDcsOperator(const tagTDCSOperator_Api* ptOper) = 0;                                     // 41
    virtual uint32_t DelDcsOperator(const tagTDCSOperator_Api* ptOper) = 0;                                     // 42
    virtual uint32_t GetDcsUserListReq(const char* pchConfE164) = 0;                                            // 43
    // A std::vector crosses the library boundary here, so both sides need the same compiler
    // runtime and container settings, or they will disagree on its layout. Growth can also move
    // the elements: keep copies, not element pointers or iterators. Reading the list right after
    // GetDcsUserListReq is too early, as the answer has not arrived.
    virtual std::vector<tagTDCSConfUserInfo_Api>* GetDcsConfUserList() = 0;                                     // 44
    virtual std::vector<tagTDCSUserInfo_Api>* GetDcsOperReqList() = 0;                                          // 45
    // Clearing a vector destroys its elements, so copy out any entry of GetDcsOperReqList that is
    // still needed beforehand.
    virtual void ClearDcsOperReqList() = 0;                                                                     // 46
    virtual void SetSdkVideoConfManager(int bManager) = 0;                                                      // 47
    virtual int IsDcsConfManager() = 0;                                                                         // 48
    virtual int IsDcsConfOperator() = 0;                                                                        // 49
    virtual uint32_t GetCurWhiteBoardReq(const char* pchConfE164) = 0;                                          // 50
    virtual uint32_t GetAllWhiteBoardReq(const char* pchConfE164) = 0;                                          // 51
    // Both arguments are plain text pointers, conference first and tab second; swapped ones still
    // compile. DelWhiteBoardReq has the same order.
    virtual uint32_t GetWhiteBoardReq(const char* pchConfE164, const char* pchTabId) = 0;                       // 52
    virtual uint32_t NewWhiteBoardReq(const TDcsNewWbInfo* ptInfo) = 0;                                         // 53
    virtual uint32_t DelWhiteBoardReq(const char* pchConfE164, const char* pchTabId) = 0;                       // 54
    virtual uint32_t DelAllWhiteBoardReq(const char* pchConfE164) = 0;                                          // 55
    virtual uint32_t SwitchWhiteBoardReq(const TDcsOperHeader* ptHead) = 0;                                     // 56
    virtual uint32_t OperInsertPicCmd(const TDcsOperHeader* ptHead, const void* ptRecord) = 0;                  // 57
    // From here many neighbours share one signature, which hides a slot shift. If a method were
    // inserted before this one, zoom would move from 58 to 59, and a caller built earlier that
    // asks for rotate at 59 would run zoom with arguments that fit.
    virtual uint32_t OperPitchPicZoomCmd(const TDcsOperHeader* ptHead, const void* ptRecord) = 0;               // 58
    virtual uint32_t OperPitchPicRotateCmd(const TDcsOperHeader* ptHead, const void* ptRecord) = 0;             // 59
    virtual uint32_t OperPitchPicDragCmd(const TDcsOperHeader* ptHead, const void* ptRecord) = 0;               // 60
    virtual uint32_t OperPitchPicDelCmd(const TDcsOperHeader* ptHead, const void* ptRecord) = 0;                // 61
    virtual uint32_t OperPencilOperInfoCmd(const TDcsOperHeader* ptHead, const void* ptRecord) = 0;             // 62
    virtual uint32_t OperColorPenOperInfoCmd(const TDcsOperHeader* ptHead, const void* ptRecord) = 0;           // 63
    virtual uint32_t OperLineOperInfoCmd(const TDcsOperHeader* ptHead, const void* ptRecord) = 0;               // 64
    virtual uint32_t OperCircleOperInfoCmd(const TDcsOperHeader* ptHead, const void* ptRecord) = 0;             // 65
    virtual uint32_t OperRectangleOperInfoCmd(const TDcsOperHeader* ptHead, const void* ptRecord) = 0;          // 66
    virtual uint32_t OperImageOperInfoCmd(const TDcsOperHeader* ptHead, const void* ptRecord) = 0;              // 67
    virtual uint32_t OperEraseOperInfoCmd(const TDcsOperHeader* ptHead, const void* ptRecord) = 0;              // 68
    virtual uint32_t OperReginEraseCmd(const TDcsOperHeader* ptHead, const void* ptRecord) = 0;                 // 69
    // No record goes with this command; the header alone carries its data, as with
    // SwitchWhiteBoardReq and the two rotate commands at slots 74 and 75.
    virtual uint32_t OperClearScreenCmd(const TDcsOperHeader* ptHead) = 0;                                      // 70
    virtual uint32_t OperZoomInfoCmd(const TDcsOperHeader* ptHead, const void* ptRecord) = 0;                   // 71
    virtual uint32_t OperRedoCmd(const TDcsOperHeader* ptHead, const void* ptRecord) = 0;                       // 72
    virtual uint32_t OperUndoCmd(const TDcsOperHeader* ptHead, const void* ptRecord) = 0;                       // 73
    virtual uint32_t OperRotateLeftCmd(const TDcsOperHeader* ptHead) = 0;                                       // 74
    virtual uint32_t OperRotateRightCmd(const TDcsOperHeader* ptHead) = 0;                                      // 75
    virtual uint32_t OperScrollScreenCmd(const TDcsOperHeader* ptHead, const void* ptRecord) = 0;               // 76
    // The result is a status, not the address. The address asked for comes with the later answer,
    // so an UploadFileReq that depends on it has to wait for that; the download pair at slots 79
    // and 80 works alike.
    virtual uint32_t GetImgFileUploadAddrReq(const TDcsImageAddr* ptAddr) = 0;                                  // 77
    virtual uint32_t UploadFileReq(const char* pchUploadUrl, const TDcsFileInfo* ptFile) = 0;                   // 78
    virtual uint32_t GetImgFileDownloadAddrReq(const TDcsImageAddr* ptAddr) = 0;                                // 79
    // Slot 80 ends the table. A method appended after it leaves the existing numbers unchanged, so
    // callers built earlier still reach the right slots.
    virtual uint32_t DownloadFileReq(const char* pchDownLoadUrl, const TDcsFileInfo* ptFile) = 0;               // 80
};
