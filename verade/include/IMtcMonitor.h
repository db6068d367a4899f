// IMtcMonitor: the video windows module's interface, in slot order. Slot 0 is the destructor and
// slot 1 CDispEvent::OnEvent; the host calls neither and never frees the module.
#pragma once

#include <windows.h>
#include <stdint.h>
#include "DispEvent.h"
#include "ZqvMtConfTypes.h"
#include "ZqvMtMediaTypes.h"

// Requests and reads are separate slots: those ending in Req return only a 32-bit result, and the
// data comes from the matching getter, as slot 4 does with slot 5.
class IMtcMonitor : public CDispEvent
{
public:
    virtual void SetVideoForbidden(int bForbidden) = 0;                 // 2
    virtual int IsVideoForbidden() = 0;                                 // 3
    virtual uint32_t ReqStatisticInfo() = 0;                            // 4
    virtual const TMtCallStatistic* GetStatisticInfo() = 0;             // 5
    virtual uint32_t GetEncryptTypeReq() = 0;                           // 6
    virtual uint32_t GetEncryptType() = 0;                              // 7
    // The caller's 1,648-byte call and 2,404-byte channel records.
    virtual void* GetCallInfo(void* pOut) = 0;                          // 8
    // Both record slots take an untyped pointer, so a mix-up compiles. Passing the 1,648-byte call
    // buffer here would leave it 756 bytes short of the channel record.
    virtual void* GetChanInfo(void* pOut) = 0;                          // 9
    virtual int IsSendDual() = 0;                                       // 10
    virtual int IsRecvDual() = 0;                                       // 11
    virtual const TDualSender* GetDualSender() = 0;                     // 12
    virtual void SetDualHwnd(HWND hWnd) = 0;                            // 13
    virtual HWND GetDualHwnd() = 0;                                     // 14
    virtual int IsDeskDual() = 0;                                       // 15
    virtual uint32_t GetAssSndVidStatusReq() = 0;                       // 16
    virtual uint32_t GetAssRcvVidStatusReq() = 0;                       // 17
    virtual uint32_t SendPcAssStream(int bStart) = 0;                   // 18
    virtual uint32_t SwitchDualHwnd(HWND hWnd) = 0;                     // 19
    virtual uint32_t StopVideoEnc() = 0;                                // 20
    virtual uint32_t SetAudioPrecedenceCfg(uint32_t dwValue) = 0;       // 21
    // The value goes through the pointer, while the return is a separate 32-bit result of the same
    // type. Do not mistake one for the other.
    virtual uint32_t GetAudioPrecedence(uint32_t* pdwOut) = 0;          // 22
    virtual uint32_t SetLostPackResendCfg() = 0;                        // 23
    virtual uint32_t ResetVidBitRationCfg() = 0;                        // 24
    virtual uint32_t SetPcAssVideoPriorCfg(uint32_t dwValue) = 0;       // 25
    // 0 when all three windows are the ones held already, else 1.
    virtual int SetVideoHandle(HWND hPreview, HWND hFirst, HWND hSecond) = 0;  // 26
    // Slots 27 to 29 follow the argument order of SetVideoHandle: preview, first, second.
    virtual HWND GetPreviewHwnd() = 0;                                  // 27
    virtual HWND GetFirstVideoHwnd() = 0;                               // 28
    virtual HWND GetSecondVideoHwnd() = 0;                              // 29
    // The wide structure is named outright, so its layout does not depend on the UNICODE setting.
    // The caller provides it, and with no return value there is no status to check.
    virtual void GetSavedDisplayMode(DEVMODEW* pOut) = 0;               // 30
};
