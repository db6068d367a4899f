// IMtcConf: the calls and conferences module's interface, in slot order. Slot 0 is the destructor and
// slot 1 CDispEvent::OnEvent; the host calls neither and never frees the module. Operations that send a
// command return the SDK's immediate status; getters of lists and records return addresses into the
// module, valid until the next change of that state. CUIString texts are UTF-16, const char* UTF-8.
#pragma once

#include <stdint.h>
#include <vector>
#include "ConfRecords.h"
#include "DispEvent.h"
#include "UIString.h"
#include "ZqvMtConfTypes.h"

// Gives the user interface control of calls and conferences: registering with the gatekeeper,
// calling, creating and joining conferences, chairing them, polling, picture layouts and
// templates. Commands return a status at once, and the resulting state is read later through the
// Is queries and Get calls, so a status does not stand for the finished action. Terminals are
// passed around as TConfMtInfo records or shorter TMtLabel labels. Decoded sound and pictures take
// a separate path, through plain callback functions of the two types declared first.
typedef void (*PFN_ConfAudioDecPCM)(uint32_t dwChannel, const void* pData, uint32_t dwLen, void* pContext);
// dwLen counts the whole buffer. A tightly packed I420 picture needs width * height * 3 / 2 bytes,
// so 640 by 360 makes 345600. Compare the two before copying planes out, and copy within the
// callback if the picture is needed later.
typedef void (*PFN_ConfVideoDecI420)(uint32_t dwChannel, const void* pData, uint32_t dwLen, uint32_t dwWidth,
                                     uint32_t dwHeight, void* pContext);

// Callers compiled against this table hold slot numbers, not names. A method inserted after
// IsCalling (49) would push IsInP2PConf from 50 to 51, and older callers would reach the wrong
// operation. Overloading an existing name needs the same care, because Microsoft's compiler groups
// virtual functions of one name together in the table instead of following the written order.
class IMtcConf : public CDispEvent
{
public:
    virtual void StartStackTimer() = 0;                                                         // 2
    // The record is passed by value, so caller and module must agree on the exact size of
    // TConfMtInfo. A field added on one side only would shift what the other reads.
    virtual void SetSelfLabel(TConfMtInfo tMt) = 0;                                             // 3
    virtual TConfMtInfo* GetSelfLabel() = 0;                                                    // 4
    // Returns the status of the request and not the list. The entries are read afterwards with the
    // list getters below, so a caller must not expect them to be current as soon as this returns.
    virtual uint32_t MGRestGetConferenceListReq() = 0;                                          // 5
    virtual uint32_t MGRestGetVConfListReq() = 0;                                               // 6
    virtual uint32_t ConfGetConfListReq() = 0;                                                  // 7
    virtual uint32_t GetBookMeetingListReq() = 0;                                               // 8
    // Each inner vector is one record kept as raw bytes. The reader has to know the record type
    // and check the inner size before viewing the bytes as that type. All the conference and
    // template list getters here share this return type, so the compiler will not notice when the
    // wrong list is used.
    virtual std::vector<std::vector<uint8_t>>* GetConveneConfList() = 0;                        // 9
    virtual std::vector<std::vector<uint8_t>>* GetConfList() = 0;                               // 10
    virtual std::vector<std::vector<uint8_t>>* GetBookConfList() = 0;                           // 11
    virtual std::vector<std::vector<uint8_t>>* GetPerTemplateList() = 0;                        // 12
    // The untyped pointer accepts the address of any record, so a mismatch between request type
    // and operation compiles silently. The same holds for the other const void* parameters in this
    // interface.
    virtual uint32_t GetConfTmp(const void* pReq) = 0;                                          // 13
    virtual uint32_t SavePerTemplate(const void* pTemplate) = 0;                                // 14
    virtual uint32_t CreatePerTemplate(const void* pTemplate) = 0;                              // 15
    // This template family is keyed by a number, while the New... operations are keyed by UTF-8
    // text. Ids cannot be exchanged between the two families.
    virtual uint32_t DeletePerTemplate(uint32_t dwId) = 0;                                      // 16
    virtual uint32_t GetPerTemplateByID(uint32_t dwId) = 0;                                     // 17
    virtual std::vector<std::vector<uint8_t>>* GetPubTemplateList() = 0;                        // 18
    virtual uint32_t GetPubConfTmp(const void* pReq) = 0;                                       // 19
    virtual uint32_t GetPubTemplateByID(uint32_t dwId) = 0;                                     // 20
    virtual std::vector<std::vector<uint8_t>>* GetMeetingConfList() = 0;                        // 21
    virtual std::vector<std::vector<uint8_t>>* GetBookMeetingList() = 0;                        // 22
    virtual std::vector<std::vector<uint8_t>>* GetVirtualConfList() = 0;                        // 23
    virtual std::vector<std::vector<uint8_t>>* GetNewPubTemplateList() = 0;                     // 24
    virtual std::vector<std::vector<uint8_t>>* GetNewPerTemplateList() = 0;                     // 25
    virtual uint32_t NewGetConfPerTemplateList(const void* pReq) = 0;                           // 26
    virtual uint32_t NewModifyPerTemplate(const void* pTemplate) = 0;                           // 27
    virtual uint32_t NewCreatePerTemplate(const void* pTemplate) = 0;                           // 28
    // Takes a text id. A literal 0 carried over from the numeric DeletePerTemplate would still
    // compile, but as a null pointer.
    virtual uint32_t NewDeletePerTemplate(const char* pszId) = 0;                               // 29
    virtual uint32_t NewGetPerTemplateByID(const char* pszId) = 0;                              // 30
    // The parameter record is not const, and bFillDefaults lets the call complete it. Do not
    // assume that the record is unchanged afterwards, for instance when using it for a second
    // conference.
    virtual uint32_t NewCreateConf(TCreateConfParam* ptParam, int bAudioOnly, int bFillDefaults) = 0;  // 31
    virtual uint32_t NewGetConfPubTemplateList(const void* pReq) = 0;                           // 32
    virtual uint32_t NewGetPubTemplateByID(const char* pszId) = 0;                              // 33
    virtual int IsAudioCall() = 0;                                                              // 34
    virtual int IsVideoCall() = 0;                                                              // 35
    virtual int IsUpRateLessThan64() = 0;                                                       // 36
    // Two flags are followed by a rate, all plain integers. Arguments in the wrong order convert
    // silently, so check the positions at each call.
    virtual int IsBandwidthEnough(int bCallCheck, int bUseUpload, uint32_t dwRateCap) = 0;      // 37
    virtual int IsShareBandwidthEnough(int bUseConfRate) = 0;                                   // 38
    virtual int IsConfShareMode() = 0;                                                          // 39
    virtual int IsWaitAnswer() = 0;                                                             // 40
    virtual int IsJoinPending() = 0;                                                            // 41
    virtual uint32_t GetConfCapFlag() = 0;                                                      // 42
    virtual int IsGKConnected() = 0;                                                            // 43
    virtual void SetGKConnected(int bConnected) = 0;                                            // 44
    // The text is returned by value and stays valid after the registration state changes, unlike
    // the record pointers handed out by this interface. The numeric counterpart is
    // GetGKRegFailReason.
    virtual CUIString GetGKRegFailText() = 0;                                                   // 45
    virtual uint32_t GetGKRegFailReason() = 0;                                                  // 46
    virtual int IsGKRegAuth() = 0;                                                              // 47
    virtual void NotifyServerState() = 0;                                                       // 48
    virtual int IsCalling() = 0;                                                                // 49
    virtual int IsInP2PConf() = 0;                                                              // 50
    virtual int IsInMConf() = 0;                                                                // 51
    virtual int IsInConf() = 0;                                                                 // 52
    virtual int IsConfEncrypte() = 0;                                                           // 53
    virtual int IsConfNeedPwd() = 0;                                                            // 54
    // Asks about the terminal passed in, while IsChairman takes no argument. IsSpeakerMt and
    // IsSpeaker are split in the same way.
    virtual int IsChairmanMt(TConfMtInfo tMt) = 0;                                              // 55
    virtual int IsChairman() = 0;                                                               // 56
    virtual int IsSpeakerMt(TConfMtInfo tMt) = 0;                                               // 57
    virtual int IsSpeaker() = 0;                                                                // 58
    virtual int IsActiveCall() = 0;                                                             // 59
    virtual int IsLocalHangup() = 0;                                                            // 60
    virtual int IsPolling() = 0;                                                                // 61
    virtual int IsPollingPaused() = 0;                                                          // 62
    virtual int IsInPollList(const TConfMtInfo& tMt) = 0;                                       // 63
    virtual int IsAutoVMP() = 0;                                                                // 64
    virtual int IsCustomVMP() = 0;                                                              // 65
    virtual int IsAddMmbAlias() = 0;                                                            // 66
    virtual int IsConfSeeingTer() = 0;                                                          // 67
    virtual int IsSeeingTer(const TConfMtInfo& tMt) = 0;                                        // 68
    virtual int IsSeeingMyself() = 0;                                                           // 69
    // Gives a short TMtLabel, not the full TConfMtInfo that the speaker and chairman getters
    // return, so the results cannot be assigned to one another.
    virtual TMtLabel* GetSeeingTer() = 0;                                                       // 70
    virtual TConfMtInfo GetCallPeerInfo() = 0;                                                  // 71
    virtual int IsP2PCaller() = 0;                                                              // 72
    // The rate is 16 bits here but 32 bits in CreateConf and CreateConfV4. A value of 65536 passed
    // on from there would become 0 in this call.
    virtual uint32_t MakeCall(const TMtCallAddr* ptAddr, int bAudioOnly, uint16_t wRate) = 0;   // 73
    virtual uint32_t Accept() = 0;                                                              // 74
    virtual uint32_t CancelCalling() = 0;                                                       // 75
    virtual uint32_t EndP2PConf() = 0;                                                          // 76
    virtual uint32_t NegativeCalling(uint32_t dwReason) = 0;                                    // 77
    virtual uint32_t GetConfType() = 0;                                                         // 78
    virtual tagTMtConfInfo_Api* GetConfInfo() = 0;                                              // 79
    // No length goes with the buffer, so its size is agreed outside the signature. The caller must
    // provide room for the complete record before calling; a shorter buffer would be overrun.
    virtual int GetConfDetailInfo(uint8_t* pbyDetail856) = 0;                                   // 80
    virtual int GetVirtualConfDetailInfo(TConfDetailInfo* ptDetail) = 0;                        // 81
    virtual std::vector<TConfMtInfo>* GetConfMtList() = 0;                                      // 82
    // Returns a record by value and has no status, so there is no null pointer to test. Whether a
    // terminal was found has to be judged from the contents of the record.
    virtual TConfMtInfo GetMtByLabel(uint32_t dwMcuId, uint32_t dwTerId) = 0;                   // 83
    // The record is input and output at once: it is the only parameter, so it must already
    // identify the terminal before the call fills in the rest. Test the returned int before using
    // the result.
    virtual int FillMtInfo(TConfMtInfo& tMt) = 0;                                               // 84
    virtual TConfMtInfo* GetSpeakerLabel() = 0;                                                 // 85
    virtual TConfMtInfo* GetChairmanLabel() = 0;                                                // 86
    // The speaker, chairman and chime requests are held in three separate lists, each with its own
    // Clear, Accept and Refuse operation. Emptying one says nothing about the other two.
    virtual std::vector<TConfMtInfo>* GetSpeakReqList() = 0;                                    // 87
    virtual std::vector<TConfMtInfo>* GetChairReqList() = 0;                                    // 88
    virtual std::vector<TConfMtInfo>* GetChimeReqList() = 0;                                    // 89
    virtual void ClearSpeakReqList() = 0;                                                       // 90
    virtual void ClearChairReqList() = 0;                                                       // 91
    virtual void ClearChimeReqList() = 0;                                                       // 92
    virtual uint32_t GetPollMediaType() = 0;                                                    // 93
    virtual uint16_t GetPollInterval() = 0;                                                     // 94
    virtual uint32_t GetPollAction() = 0;                                                       // 95
    // Holds labels, whereas StartPoll wants full TConfMtInfo records. The running list therefore
    // cannot be passed straight back to restart a poll.
    virtual std::vector<TMtLabel>* GetPollList() = 0;                                           // 96
    virtual TVmpParam* GetVmpParam() = 0;                                                       // 97
    // Unlike GetVmpParam, this takes a record from the caller as well as returning a pointer. Its
    // type also differs from the TVmpParam that StartCustomVMP accepts, so the result cannot be
    // sent back without conversion.
    virtual TCustomVmpParam* ConfGetCurCustomVmpParam(TCustomVmpParam* ptParam) = 0;            // 98
    virtual uint32_t CreateConfV4(TV4CreateConfParam* ptParam, int bAudioOnly, uint32_t dwRate) = 0;   // 99
    // The record is again not const, as in CreateConfV4. Only JoinConf promises through its
    // signature to leave its parameter record alone.
    virtual uint32_t CreateConf(TMtCreateConfParam* ptParam, int bAudioOnly, uint32_t dwRate) = 0;     // 100
    virtual uint32_t JoinConf(const TJoinConfParam* ptParam, const char* pszConfName, int bAudioOnly,
                              uint32_t dwApplyRoles) = 0;                                       // 101
    // The argument is not an on/off value for share mode. It tells whether the interface is to be
    // informed, so passing 0 does not leave the mode.
    virtual uint32_t SetConfShareMode(int bTellUI) = 0;                                         // 102
    virtual uint32_t QuitConf(uint32_t dwReason) = 0;                                           // 103
    virtual uint32_t EndMConf() = 0;                                                            // 104
    virtual uint32_t Invite(TMtCallAddr tAddr) = 0;                                             // 105
    virtual uint32_t DropConfMt(TConfMtInfo tMt) = 0;                                           // 106
    virtual uint32_t ConfGetSpecTerStatusCmd(TConfMtInfo tMt) = 0;                              // 107
    // One operation serves both directions: nonzero bOn applies the state and 0 lifts it. Dumb
    // follows the same pattern, so there is no separate call to undo either.
    virtual uint32_t Silence(TConfMtInfo tMt, int bOn) = 0;                                     // 108
    virtual uint32_t Dumb(TConfMtInfo tMt, int bOn) = 0;                                        // 109
    virtual uint32_t ReqConfInfo() = 0;                                                         // 110
    // Takes UTF-16 text, while UpdateConfName and the template ids take UTF-8. Text shared between
    // them needs converting first. bBooked tells a booked conference from the other kind, since
    // the number alone does not.
    virtual uint32_t ReqConfDetailInfo(CUIString strE164, int bBooked) = 0;                     // 111
    virtual uint32_t ReqVirtualConfDetailInfo(CUIString strE164) = 0;                           // 112
    virtual uint32_t InputConfPwd(CUIString strPassword) = 0;                                   // 113
    virtual uint32_t InputDynamicPwd(CUIString strPassword) = 0;                                // 114
    virtual uint32_t CancelDynamicPwd() = 0;                                                    // 115
    // The count is unsigned, so a conference cannot be shortened with a negative value: -30 would
    // arrive as 65506 minutes.
    virtual uint32_t ProlongConfTime(uint16_t wMinutes) = 0;                                    // 116
    // Whether a password applies is given by bUse and not by the text alone. The text is UTF-8,
    // although InputConfPwd takes the password typed by a participant as UTF-16.
    virtual uint32_t UpdateConfPWD(int bUse, const char* pszPassword) = 0;                      // 117
    virtual uint32_t UpdateConfName(const char* pszName) = 0;                                   // 118
    virtual uint32_t UpdateConfDualType(uint32_t dwMode) = 0;                                   // 119
    virtual uint32_t ReqChairman() = 0;                                                         // 120
    virtual uint32_t RevokeChairman() = 0;                                                      // 121
    virtual uint32_t ReqSpeaker() = 0;                                                          // 122
    virtual uint32_t RevokeSpeaker() = 0;                                                       // 123
    virtual uint32_t ReqChime() = 0;                                                            // 124
    // The terminal is copied into the call. An element of GetSpeakReqList can therefore be passed
    // directly, and the copy stays intact even if that list changes while the request is handled.
    virtual uint32_t AcceptSpeak(TConfMtInfo tMt) = 0;                                          // 125
    // Names no terminal and returns nothing, so a refusal cannot be aimed at one applicant, and
    // the caller gets no status. RefuseChairman and RefuseChime have the same form.
    virtual void RefuseSpeak() = 0;                                                             // 126
    virtual uint32_t AcceptChairman(TConfMtInfo tMt) = 0;                                       // 127
    virtual void RefuseChairman() = 0;                                                          // 128
    virtual uint32_t AcceptChime(TConfMtInfo tMt) = 0;                                          // 129
    virtual void RefuseChime() = 0;                                                             // 130
    virtual uint32_t SpecifySpeaker(TConfMtInfo tMt) = 0;                                       // 131
    virtual uint32_t SpecifyChairman(TConfMtInfo tMt) = 0;                                      // 132
    // The list is passed by reference. If a caller hands over *GetConfMtList(), the parameter is
    // the module's own vector, so the implementation must not change the participants while still
    // reading vtMts. emType is a bare number, and the compiler does not check its range.
    virtual uint32_t StartPoll(uint32_t emType, uint16_t wInterval, const std::vector<TConfMtInfo>& vtMts) = 0;  // 133
    virtual uint32_t StopPoll() = 0;                                                            // 134
    virtual uint32_t PausePoll() = 0;                                                           // 135
    virtual uint32_t ResumePoll() = 0;                                                          // 136
    virtual uint32_t StartDiscuss() = 0;                                                        // 137
    virtual uint32_t StopDiscuss() = 0;                                                         // 138
    virtual uint32_t StartVMP(const TVmpParam& tParam) = 0;                                     // 139
    virtual uint32_t StopVMP() = 0;                                                             // 140
    // Shares its parameter type with StartVMP, so only the chosen method separates a custom layout
    // from an ordinary one. Each kind is also ended by its own Stop call.
    virtual uint32_t StartCustomVMP(const TVmpParam& tParam) = 0;                               // 141
    virtual uint32_t StopCustomVMP() = 0;                                                       // 142
    virtual uint32_t ReqVMP() = 0;                                                              // 143
    virtual uint32_t UpdateVMPAlias(int bAdd) = 0;                                              // 144
    // The terminal is a reference, but the media type and remote control flag are plain integers
    // that convert into each other, so swapped arguments compile.
    virtual uint32_t ReqConfSendThisTer(const TConfMtInfo& tMt, uint32_t dwMediaType, int bRemoteCtrl) = 0;  // 145
    // Takes no terminal, and GetSeeingTer returns a single label. The interface thus deals with
    // one watched terminal at a time.
    virtual uint32_t CancelConfSeeTer() = 0;                                                    // 146
    virtual uint32_t ConfGetConfRoomNumCmd() = 0;                                               // 147
    virtual uint32_t GetCallSeq() = 0;                                                          // 148
    // The pointer leads to text held by the module. Copy the characters if the id is needed after
    // the call ends, instead of keeping the address.
    virtual const char* GetP2PConfCallId() = 0;                                                 // 149
    virtual uint32_t DataConfCreatedNtfPeerCmd(uint32_t dwValue1, uint32_t dwValue2) = 0;       // 150
    virtual uint32_t P2PJoinDataConfCmd(uint32_t dwValue1, uint32_t dwValue2) = 0;              // 151
    // The record is passed as bare bytes without a length. The caller must supply all of it, and
    // StopStreamTransCmd takes its arguments in the same form.
    virtual uint32_t StartStreamTransCmd(uint32_t dwValue1, uint32_t dwValue2, const uint8_t* pbyRecord288) = 0;  // 152
    virtual uint32_t StopStreamTransCmd(uint32_t dwValue1, uint32_t dwValue2, const uint8_t* pbyRecord288) = 0;   // 153
    // Four values of one type in a row give the compiler no way to notice a changed order. Keep
    // the caller's order identical to this declaration.
    virtual uint32_t MediaDecCallBackControlCmd(uint32_t dw1, uint32_t dw2, uint32_t dw3, uint32_t dw4) = 0;     // 154
    // Accepts a function address only. A capturing lambda or a member function does not fit, and
    // the caller cannot supply the pContext value that the callback receives. The function's code
    // must stay loaded for as long as it may be called.
    virtual uint32_t SetAudioDecPCMCallBack(PFN_ConfAudioDecPCM pfnCallback) = 0;               // 155
    virtual uint32_t SetVideoDecI420CallBack(PFN_ConfVideoDecI420 pfnCallback) = 0;             // 156
    virtual const char* GetP2PPeerId() = 0;                                                     // 157
    virtual uint32_t SendConfSmsCmd(const TMtConfSms* ptSms) = 0;                               // 158
    virtual int IsTemplateListFin() = 0;                                                        // 159
    // Can only set the state, because there is no argument to clear it. IsCalling is the matching
    // query.
    virtual void SetCalling() = 0;                                                              // 160
    // Returns neither a status nor a list. IsTemplateListFin is there to ask whether the template
    // lists are complete.
    virtual void RefreshTemplateList() = 0;                                                     // 161
    virtual void ReloginGK() = 0;                                                               // 162
    virtual uint32_t GetP2PStartValue() = 0;                                                    // 163
    virtual uint32_t SetSubMtListCmd(const void* pList) = 0;                                    // 164
    // The result is UTF-16 text by value and has the type that ReqVirtualConfDetailInfo takes, so
    // it can be passed on without conversion.
    virtual CUIString GetVirtualConfE164() = 0;                                                 // 165
    // Last slot of the table. New operations belong after this one, so that every number above
    // stays as it is.
    virtual uint32_t MGRestGetVConfResourceReq() = 0;                                           // 166
};
