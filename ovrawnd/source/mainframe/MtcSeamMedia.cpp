// The seam's answers of the audio, camera and video-window modules: each asks
// the module anew and answers "none" without it.
#include "mainframe/MtcSeam.h"

#include "IMtcAudio.h"
#include "IMtcCam.h"
#include "IMtcMonitor.h"
#include "VerAde.h"

namespace
{
// Device kinds of the seam.
const int kKindMic = 0, kKindSpeaker = 1, kKindCamera = 2;

// Turns a device kind into the module's own list. Null stands for an unknown kind as well as a
// missing module, and GetDevList reports both as false.
const TMtDevList* ListOf(int nKind)
{
    IMtcAudio* pAudio = GetAudioPtr();
    IMtcCam* pCam = GetCamPtr();
    if (nKind == kKindMic)
        return pAudio ? pAudio->GetWaveInDevList() : nullptr;
    if (nKind == kKindSpeaker)
        return pAudio ? pAudio->GetWaveOutDevList() : nullptr;
    if (nKind == kKindCamera)
        return pCam ? pCam->GetVidCapDevList() : nullptr;
    return nullptr;
}

// The camera pointer is used unchecked, so the caller must have tested it, as GetCameraParamRange
// does. A parameter outside the five cases gives null.
const TCameraParamRange* RangeOf(IMtcCam* p, int nParam)
{
    switch (nParam)
    {
    case CAM_PARAM_CONTRAST:   return p->GetCameraContrastRange();
    case CAM_PARAM_SATURATION: return p->GetCameraSaturationRange();
    case CAM_PARAM_HUE:        return p->GetCameraHueRange();
    case CAM_PARAM_SHARPNESS:  return p->GetCameraSharpnessRange();
    case CAM_PARAM_BALANCE:    return p->GetCameraBalanceRange();
    default:                   return nullptr;
    }
}
}

bool IMtcSeam::IsMicAvailable()
{
    IMtcAudio* p = GetAudioPtr();
    return p && p->IsMicAvailable();
}

bool IMtcSeam::IsSpeakerAvailable()
{
    IMtcAudio* p = GetAudioPtr();
    return p && p->IsSpeakerAvailable();
}

bool IMtcSeam::IsCamAvailable()
{
    IMtcCam* p = GetCamPtr();
    return p && p->IsCamAvailable();
}

// Hands out a copy of the module's list, so the caller keeps no pointer into the module. On false
// the target is left as it was.
bool IMtcSeam::GetDevList(int nKind, TMtDevList* ptList)
{
    const TMtDevList* p = ListOf(nKind);
    if (!p || !ptList)
        return false;
    *ptList = *p;
    return true;
}

// An unknown kind and a missing module both give 0, so the result alone does not show that a
// device is selected. GetDevList can tell the caller whether there is a list at all.
int IMtcSeam::GetCurDevIndex(int nKind)
{
    IMtcAudio* pAudio = GetAudioPtr();
    IMtcCam* pCam = GetCamPtr();
    if (nKind == kKindMic)
        return pAudio ? pAudio->GetCurWaveInDevIndex() : 0;
    if (nKind == kKindSpeaker)
        return pAudio ? pAudio->GetCurWaveOutDevIndex() : 0;
    if (nKind == kKindCamera)
        return pCam ? pCam->GetCurVidCapDevIndex() : 0;
    return 0;
}

// Each branch tests the kind together with its module. A microphone request without the audio
// module therefore fails the later kind tests too and does nothing. The index is passed on
// unchecked.
void IMtcSeam::SetCurDev(int nKind, int nIndex)
{
    IMtcAudio* pAudio = GetAudioPtr();
    IMtcCam* pCam = GetCamPtr();
    if (nKind == kKindMic && pAudio)
        pAudio->AudSetCurWaveInDevCmd(nIndex);
    else if (nKind == kKindSpeaker && pAudio)
        pAudio->AudSetCurWaveOutDevCmd(nIndex);
    else if (nKind == kKindCamera && pCam)
        pCam->SetCurVidCapDevCmd(nIndex);
}

// A missing camera module and an unknown parameter both read as 0, which may also lie within a
// parameter's real range. GetCameraParamRange returns false in those two cases and so separates
// them.
int IMtcSeam::GetCameraParam(int nParam)
{
    IMtcCam* p = GetCamPtr();
    if (!p)
        return 0;
    switch (nParam)
    {
    case CAM_PARAM_CONTRAST:   return static_cast<int>(p->GetCameraContrast());
    case CAM_PARAM_SATURATION: return static_cast<int>(p->GetCameraSaturation());
    case CAM_PARAM_HUE:        return static_cast<int>(p->GetCameraHue());
    case CAM_PARAM_SHARPNESS:  return static_cast<int>(p->GetCameraSharpness());
    case CAM_PARAM_BALANCE:    return static_cast<int>(p->GetCameraBalance());
    default:                   return 0;
    }
}

// The array must have room for five ints, which the function cannot check. It is filled only when
// the range exists, so on false the caller's values stay as they were.
bool IMtcSeam::GetCameraParamRange(int nParam, int* pnRange5)
{
    IMtcCam* p = GetCamPtr();
    const TCameraParamRange* r = p ? RangeOf(p, nParam) : nullptr;
    if (!r || !pnRange5)
        return false;
    // The positions are fixed: type, minimum, maximum, default, step. Callers read them by index,
    // so a new entry belongs at the end and needs a larger array on their side.
    pnRange5[0] = static_cast<int>(r->emType);
    pnRange5[1] = static_cast<int>(r->nMin);
    pnRange5[2] = static_cast<int>(r->nMax);
    pnRange5[3] = static_cast<int>(r->nDefault);
    pnRange5[4] = static_cast<int>(r->dwStep);
    return true;
}

// The value is not clamped to the range that GetCameraParamRange reports, so keeping within it is
// up to the caller. An unknown parameter is ignored.
void IMtcSeam::SetCameraParam(int nParam, int nValue)
{
    IMtcCam* p = GetCamPtr();
    if (!p)
        return;
    // The setters take unsigned values, so a negative number wraps: -1 is handed over as
    // 4294967295.
    uint32_t v = static_cast<uint32_t>(nValue);
    switch (nParam)
    {
    case CAM_PARAM_CONTRAST:   p->SetCameraContrast(v); break;
    case CAM_PARAM_SATURATION: p->SetCameraSaturation(v); break;
    case CAM_PARAM_HUE:        p->SetCameraHue(v); break;
    case CAM_PARAM_SHARPNESS:  p->SetCameraSharpness(v); break;
    case CAM_PARAM_BALANCE:    p->SetCameraBalance(v); break;
    default:                   break;
    }
}

bool IMtcSeam::IsCameraBalanceAuto()
{
    IMtcCam* p = GetCamPtr();
    return p && p->IsCameraBalanceAuto();
}

// The module takes a number here, so the bool is written out as exactly 1 or 0.
void IMtcSeam::SetCameraBalanceAuto(bool bAuto)
{
    if (IMtcCam* p = GetCamPtr())
        p->SetCameraBalanceAuto(bAuto ? 1 : 0);
}

bool IMtcSeam::GetCameraBalanceAutoDefault()
{
    IMtcCam* p = GetCamPtr();
    return p && p->GetCameraBalanceAutoDefault();
}

void IMtcSeam::RevertCameraParam()
{
    if (IMtcCam* p = GetCamPtr())
        p->RevertCameraParam();
}

void IMtcSeam::CameraGetParamReq()
{
    if (IMtcCam* p = GetCamPtr())
        p->CameraGetParamReq();
}

// False also comes back without the audio module, so "not muted" does not prove that a microphone
// is there. IsMicAvailable answers that.
bool IMtcSeam::IsMicMute()
{
    IMtcAudio* p = GetAudioPtr();
    return p && p->IsMicMute();
}

bool IMtcSeam::IsSpeakerQuiet()
{
    IMtcAudio* p = GetAudioPtr();
    return p && p->IsSpeakerQuiet();
}

int IMtcSeam::GetInputVol()
{
    IMtcAudio* p = GetAudioPtr();
    return p ? static_cast<int>(p->GetInputVol()) : 0;
}

int IMtcSeam::GetOutputVol()
{
    IMtcAudio* p = GetAudioPtr();
    return p ? static_cast<int>(p->GetOutputVol()) : 0;
}

// Negative volumes are raised to 0 before the cast, since -1 would otherwise arrive as 4294967295.
// No upper limit is applied here.
void IMtcSeam::UpdateInputVol(int nVol)
{
    if (IMtcAudio* p = GetAudioPtr())
        p->UpdateInputVol(static_cast<uint32_t>(nVol < 0 ? 0 : nVol));
}

// The flag is passed on as an int, without being reduced to 0 or 1.
void IMtcSeam::MuteLocalMic(int bMute)
{
    if (IMtcAudio* p = GetAudioPtr())
        p->MuteLocalMic(bMute);
}

void IMtcSeam::MuteLocalSpeaker(int bMute)
{
    if (IMtcAudio* p = GetAudioPtr())
        p->MuteLocalSpeaker(bMute);
}

// This setting and the ones below go to the monitor module, not to the audio or camera module.
// Without it they are dropped silently, and the caller is not told.
void IMtcSeam::SetAudioPrecedenceCfg(int nValue)
{
    if (IMtcMonitor* p = GetMonitorPtr())
        p->SetAudioPrecedenceCfg(static_cast<uint32_t>(nValue));
}

void IMtcSeam::SetLostPackResendCfg()
{
    if (IMtcMonitor* p = GetMonitorPtr())
        p->SetLostPackResendCfg();
}

void IMtcSeam::ResetVidBitRationCfg()
{
    if (IMtcMonitor* p = GetMonitorPtr())
        p->ResetVidBitRationCfg();
}

// The priority is cast without a check, so a negative number would reach the module as a very
// large one.
void IMtcSeam::SetPcAssVideoPriorCfg(int nPriority)
{
    if (IMtcMonitor* p = GetMonitorPtr())
        p->SetPcAssVideoPriorCfg(static_cast<uint32_t>(nPriority));
}

void IMtcSeam::ReqStatisticInfo()
{
    if (IMtcMonitor* p = GetMonitorPtr())
        p->ReqStatisticInfo();
}
