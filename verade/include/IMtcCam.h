// IMtcCam: the cameras module's interface, in slot order. Slot 0 is the destructor and
// slot 1 CDispEvent::OnEvent; the host calls neither and never frees the module.
#pragma once

#include <stdint.h>
#include "DispEvent.h"
#include "IMtcAudio.h"
#include "ZqvMtEvent.h"
#include "ZqvMtMediaTypes.h"

// Own methods fill slots 2 to 52, and their order must not change. Inserting one before
// GetCurVidCapDevIndex would move that from 7 to 8, and a caller built with the older header would
// reach the inserted method instead.
class IMtcCam : public CDispEvent
{
public:
    virtual int GetVidCapDevListCmd() = 0;                                   // 2
    virtual const TMtDevList* GetVidCapDevList() = 0;                        // 3
    // Uses the same result record as the audio checks, which is why IMtcAudio.h is included.
    virtual TDevCheckResult* GetCamCheckResult(TDevCheckResult* ptOut) = 0;  // 4
    virtual int IsCamAvailable() = 0;                                        // 5
    virtual uint32_t SetCurVidCapDevCmd(int nIndex) = 0;                     // 6
    virtual int GetCurVidCapDevIndex() = 0;                                  // 7
    virtual uint32_t GrabPicCmd(uint32_t dwA, uint32_t dwB, uint32_t dwC) = 0;                        // 8
    // The path is UTF-8.
    virtual uint32_t SavePicCmd(uint32_t dwStream, uint32_t dwA, uint32_t dwB, const char* pszPath) = 0;  // 9
    // Far-end camera: a start moves it until its stop.
    virtual uint32_t FeccCameraTurnUpStart() = 0;        // 10
    // A stop sits in the slot right after its start. The caller has to send it on every path that
    // ends the movement, including a lost mouse release or a closed window, because a start has no
    // duration.
    virtual uint32_t FeccCameraTurnUpStop() = 0;         // 11
    virtual uint32_t FeccCameraTurnDownStart() = 0;      // 12
    virtual uint32_t FeccCameraTurnDownStop() = 0;       // 13
    virtual uint32_t FeccCameraTurnLeftStart() = 0;      // 14
    virtual uint32_t FeccCameraTurnLeftStop() = 0;       // 15
    virtual uint32_t FeccCameraTurnRightStart() = 0;     // 16
    virtual uint32_t FeccCameraTurnRightStop() = 0;      // 17
    // The one far-end command without a stop. It shifts the pairs: starts have even slots up to 16
    // and odd slots from 19 on.
    virtual uint32_t FeccCameraAutoFocus() = 0;          // 18
    virtual uint32_t FeccCameraFocusMinusStart() = 0;    // 19
    virtual uint32_t FeccCameraFocusMinusStop() = 0;     // 20
    virtual uint32_t FeccCameraFocusPlusStart() = 0;     // 21
    virtual uint32_t FeccCameraFocusPlusStop() = 0;      // 22
    // Light and zoom list plus before minus, while focus lists minus first, so slots cannot be
    // worked out by analogy between the groups.
    virtual uint32_t FeccCameraLightPlusStart() = 0;     // 23
    virtual uint32_t FeccCameraLightPlusStop() = 0;      // 24
    virtual uint32_t FeccCameraLightMinusStart() = 0;    // 25
    virtual uint32_t FeccCameraLightMinusStop() = 0;     // 26
    virtual uint32_t FeccCameraZoomPlusStart() = 0;      // 27
    virtual uint32_t FeccCameraZoomPlusStop() = 0;       // 28
    virtual uint32_t FeccCameraZoomMinusStart() = 0;     // 29
    virtual uint32_t FeccCameraZoomMinusStop() = 0;      // 30
    // The local camera's picture parameters (answers arrive as 12023).
    virtual uint32_t CameraGetParamReq() = 0;                        // 31
    virtual uint32_t RevertCameraParam() = 0;                        // 32
    // The setters in 33 to 38, the getters in 39 to 44 and the limits and default in 45 to 50
    // follow the same order of parameters. Each step is 6 slots: hue is set in 33, read in 39 and
    // has its range in 45.
    virtual uint32_t SetCameraHue(uint32_t nValue) = 0;              // 33
    virtual uint32_t SetCameraContrast(uint32_t nValue) = 0;         // 34
    virtual uint32_t SetCameraSaturation(uint32_t nValue) = 0;       // 35
    virtual uint32_t SetCameraSharpness(uint32_t nValue) = 0;        // 36
    virtual uint32_t SetCameraBalanceAuto(uint32_t bAuto) = 0;       // 37
    virtual uint32_t SetCameraBalance(uint32_t nValue) = 0;          // 38
    virtual uint32_t GetCameraHue() = 0;                             // 39
    virtual uint32_t GetCameraContrast() = 0;                        // 40
    virtual uint32_t GetCameraSaturation() = 0;                      // 41
    virtual uint32_t GetCameraSharpness() = 0;                       // 42
    virtual uint32_t IsCameraBalanceAuto() = 0;                      // 43
    virtual uint32_t GetCameraBalance() = 0;                         // 44
    virtual const TCameraParamRange* GetCameraHueRange() = 0;        // 45
    virtual const TCameraParamRange* GetCameraContrastRange() = 0;   // 46
    virtual const TCameraParamRange* GetCameraSaturationRange() = 0; // 47
    virtual const TCameraParamRange* GetCameraSharpnessRange() = 0;  // 48
    // Automatic balance is a switch, so it has a default here in place of a range, between the
    // ranges of sharpness and balance.
    virtual uint32_t GetCameraBalanceAutoDefault() = 0;              // 49
    virtual const TCameraParamRange* GetCameraBalanceRange() = 0;    // 50
    // Takes the MCU id first, like TMtLabel, whereas TConfMtInfo::Set takes the terminal id first.
    // Both are plain 32-bit values, so the compiler does not notice when they are swapped.
    virtual void SetFeccTargetMt(uint32_t dwMcuId, uint32_t dwTerId) = 0;  // 51
    virtual int GetNewVidCapDevIndex() = 0;                          // 52
};
