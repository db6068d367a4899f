// CCam: the camera module. It keeps the SDK's capture-device list and selects
// the camera, builds the camera's self-check result, steers a far-end
// terminal's camera in a conference, and reads, sets and reverts the local
// camera's picture parameters.
#pragma once

#include "IMtcCam.h"
#include "ZqvMtEvent.h"
#include "ZqvMtMediaTypes.h"

// Only pointers to it are used here, so the header does without its definition.
class IMediaHost;

// The getters answer from cached members and never ask the SDK, so they are only as fresh as the
// last notification or local set. The setters write the cache and send the command in one step.
class CCam : public IMtcCam
{
public:
    CCam();
    ~CCam() override;

    int GetVidCapDevListCmd() override;
    // Points at the live member, whose contents change with the next list notification; callers
    // should not hold on to entries or indexes across one.
    const TMtDevList* GetVidCapDevList() override { return &m_tVidCapDevList; }
    TDevCheckResult* GetCamCheckResult(TDevCheckResult* ptOut) override;
    int IsCamAvailable() override;
    uint32_t SetCurVidCapDevCmd(int nIndex) override;
    // Also 0 when the list is empty, so check the list's count before using it as an index.
    int GetCurVidCapDevIndex() override { return m_nCurVidCapIndex; }
    uint32_t GrabPicCmd(uint32_t dwA, uint32_t dwB, uint32_t dwC) override;
    uint32_t SavePicCmd(uint32_t dwStream, uint32_t dwA, uint32_t dwB, const char* pszPath) override;

    // The first argument is the direction: 0 up, 1 down, 2 left, 3 right. The second is 1 to start
    // and 2 to stop, as it is for focus, light and zoom. Turning left and then stopping sends (2,
    // 1) and then (2, 2).
    uint32_t FeccCameraTurnUpStart() override { return PanTilt(0, 1); }
    uint32_t FeccCameraTurnUpStop() override { return PanTilt(0, 2); }
    uint32_t FeccCameraTurnDownStart() override { return PanTilt(1, 1); }
    uint32_t FeccCameraTurnDownStop() override { return PanTilt(1, 2); }
    uint32_t FeccCameraTurnLeftStart() override { return PanTilt(2, 1); }
    uint32_t FeccCameraTurnLeftStop() override { return PanTilt(2, 2); }
    uint32_t FeccCameraTurnRightStart() override { return PanTilt(3, 1); }
    uint32_t FeccCameraTurnRightStop() override { return PanTilt(3, 2); }
    uint32_t FeccCameraAutoFocus() override;
    // Focus counts the other way round from light and zoom: minus is 1 and plus is 0, while for
    // those two plus is 1 and minus is 0.
    uint32_t FeccCameraFocusMinusStart() override { return Focus(1, 1); }
    uint32_t FeccCameraFocusMinusStop() override { return Focus(1, 2); }
    uint32_t FeccCameraFocusPlusStart() override { return Focus(0, 1); }
    uint32_t FeccCameraFocusPlusStop() override { return Focus(0, 2); }
    uint32_t FeccCameraLightPlusStart() override { return Bright(1, 1); }
    uint32_t FeccCameraLightPlusStop() override { return Bright(1, 2); }
    uint32_t FeccCameraLightMinusStart() override { return Bright(0, 1); }
    uint32_t FeccCameraLightMinusStop() override { return Bright(0, 2); }
    uint32_t FeccCameraZoomPlusStart() override { return Zoom(1, 1); }
    uint32_t FeccCameraZoomPlusStop() override { return Zoom(1, 2); }
    uint32_t FeccCameraZoomMinusStart() override { return Zoom(0, 1); }
    uint32_t FeccCameraZoomMinusStop() override { return Zoom(0, 2); }

    uint32_t CameraGetParamReq() override;
    uint32_t RevertCameraParam() override;
    // The value is passed on without a check against the parameter's range, so keeping within it
    // is up to the caller.
    uint32_t SetCameraHue(uint32_t nValue) override { return SetValue(m_tHue, nValue); }
    uint32_t SetCameraContrast(uint32_t nValue) override { return SetValue(m_tContrast, nValue); }
    uint32_t SetCameraSaturation(uint32_t nValue) override { return SetValue(m_tSaturation, nValue); }
    uint32_t SetCameraSharpness(uint32_t nValue) override { return SetValue(m_tSharpness, nValue); }
    uint32_t SetCameraBalanceAuto(uint32_t bAuto) override;
    uint32_t SetCameraBalance(uint32_t nValue) override { return SetValue(m_tBalance, nValue); }
    uint32_t GetCameraHue() override { return m_tHue.nValue; }
    uint32_t GetCameraContrast() override { return m_tContrast.nValue; }
    uint32_t GetCameraSaturation() override { return m_tSaturation.nValue; }
    uint32_t GetCameraSharpness() override { return m_tSharpness.nValue; }
    uint32_t IsCameraBalanceAuto() override { return m_tBalance.bAuto; }
    uint32_t GetCameraBalance() override { return m_tBalance.nValue; }
    // Stays zero apart from its type until OnCameraDefaultParamNtf fills it in.
    const TCameraParamRange* GetCameraHueRange() override { return &m_tHueRange; }
    const TCameraParamRange* GetCameraContrastRange() override { return &m_tContrastRange; }
    const TCameraParamRange* GetCameraSaturationRange() override { return &m_tSaturationRange; }
    const TCameraParamRange* GetCameraSharpnessRange() override { return &m_tSharpnessRange; }
    // A fixed answer, not one read from the SDK: reverting turns automatic balance on.
    uint32_t GetCameraBalanceAutoDefault() override { return 1; }
    const TCameraParamRange* GetCameraBalanceRange() override { return &m_tBalanceRange; }
    void SetFeccTargetMt(uint32_t dwMcuId, uint32_t dwTerId) override;
    int GetNewVidCapDevIndex() override { return m_nNewVidCapIndex; }

    const TTerminalId& GetFeccTargetMt() const { return m_tFeccTargetMt; }
    const TMtDevInfo& GetCurVidCapDev() const { return m_tCurVidCapDev; }

private:
    IMediaHost* Host() const;
    // Messages without data rely on the zero defaults.
    void Send(unsigned short wId, WPARAM wParam = 0, LPARAM lParam = 0);
    void RegisterEvents();
    uint32_t PanTilt(uint32_t dwDirection, uint32_t dwAction);
    uint32_t Focus(uint32_t dwValue, uint32_t dwAction);
    uint32_t Bright(uint32_t dwValue, uint32_t dwAction);
    uint32_t Zoom(uint32_t dwValue, uint32_t dwAction);
    uint32_t SetValue(TCameraParam& tParam, uint32_t nValue);
    // Both lookups return a pointer into this object, or null for an unknown type.
    TCameraParam* ParamOf(uint32_t emType);
    TCameraParamRange* RangeOf(uint32_t emType);

    void OnVidCapDevListNtf(void* pBody1, void* pBody2);
    void OnCamStartFailInd(void* pBody1, void* pBody2);
    void OnVideoDeviceCheck(void* pBody1, void* pBody2);
    void OnMediaSdkEvent(void* pBody1, void* pBody2);
    void OnIgnored(void* pBody1, void* pBody2);
    void OnCameraParamNtf(void* pBody1, void* pBody2);
    void OnCameraDefaultParamNtf(void* pBody1, void* pBody2);
    void OnConfEnded(void* pBody1, void* pBody2);

    TTerminalId m_tFeccTargetMt;
    TMtDevList m_tVidCapDevList;
    int m_nCurVidCapIndex;
    // Position in the new list of a camera the previous list lacked, worked out on each list
    // notification.
    int m_nNewVidCapIndex;
    // The configured camera as read back from the SDK when a list arrives; m_tCurVidCapDev starts
    // from it and moves on when another camera is selected.
    TMtDevInfo m_tCfgVidCapDev;
    TMtDevInfo m_tCurVidCapDev;
    TDevCheckResult m_tCamCheckResult;
    // Direction of the last plug event, meaningful while m_bDevCheckPending is set: 1 for
    // inserted, 0 for removed only.
    int m_bDevInserted;
    int m_bDevCheckPending;
    // Each keeps its emType from the constructor on, because the whole struct is sent when a value
    // is set.
    TCameraParam m_tHue, m_tContrast, m_tSaturation, m_tSharpness, m_tBalance;
    TCameraParamRange m_tHueRange, m_tContrastRange, m_tSaturationRange, m_tSharpnessRange, m_tBalanceRange;
};
