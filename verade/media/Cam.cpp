/*
 * Drives the local camera and far-end camera control through ZqvMt SDK calls, keeping the results
 * in the members of CCam. List and parameter requests are answered later by events, whose handlers
 * check the body's size, copy it into the members and then message the UI through the media host.
 * A camera plugged in or removed takes the longest path: the device check sets a pending flag and
 * asks for the list, and the list handler settles the current camera before it reports the change.
 * Switching to a different camera also requests that camera's picture parameters.
 */
#include "media/Cam.h"

#include <cstring>
#include "ZqvMtApi.h"
#include "ZqvMtConf.h"
#include "ZqvMtMedia.h"
#include "conf/ConfLog.h"
#include "media/Audio.h"
#include "media/IMediaHost.h"
#include "media/MediaBody.h"

namespace
{
const unsigned short kCamUiList = 12130;
const unsigned short kCamUiDeviceCheck = 12024;
const unsigned short kCamUiMediaSdk = 12022;
const unsigned short kCamUiStartFail = 12131;
// Sent for a parameter's current value and for its range alike, so the receiver has to tell the
// two apart by other means.
const unsigned short kCamUiParam = 12023;

// The order in which the parameters are read.
const uint32_t kCamReadOrder[] = {emCamParamHue, emCamParamContrast, emCamParamSaturation, emCamParamSharpness,
                               emCamParamBalance};
}

CCam::CCam()
    : m_tFeccTargetMt(), m_nCurVidCapIndex(0), m_nNewVidCapIndex(0), m_bDevInserted(0), m_bDevCheckPending(0),
      m_tHue(), m_tContrast(), m_tSaturation(), m_tSharpness(), m_tBalance(), m_tHueRange(), m_tContrastRange(),
      m_tSaturationRange(), m_tSharpnessRange(), m_tBalanceRange()
{
    // A zero count makes the list empty, so until the first list arrives SetCurVidCapDevCmd
    // refuses every index and GetCamCheckResult reports no camera.
    memset(&m_tVidCapDevList, 0, sizeof(m_tVidCapDevList));
    memset(&m_tCfgVidCapDev, 0, sizeof(m_tCfgVidCapDev));
    memset(&m_tCurVidCapDev, 0, sizeof(m_tCurVidCapDev));
    memset(&m_tCamCheckResult, 0, sizeof(m_tCamCheckResult));
    // A parameter set before its answer arrived still names its type.
    m_tHue.emType = m_tHueRange.emType = emCamParamHue;
    m_tContrast.emType = m_tContrastRange.emType = emCamParamContrast;
    m_tSaturation.emType = m_tSaturationRange.emType = emCamParamSaturation;
    m_tSharpness.emType = m_tSharpnessRange.emType = emCamParamSharpness;
    m_tBalance.emType = m_tBalanceRange.emType = emCamParamBalance;
    // Registration comes last, when the members the handlers read and write have their starting
    // values.
    RegisterEvents();
}

CCam::~CCam() {}

void CCam::RegisterEvents()
{
    Register(EV_ZQVMT_VIDCAP_DEV_LIST_NTF, &CCam::OnVidCapDevListNtf);
    Register(EV_ZQVMT_CAM_START_FAIL_IND, &CCam::OnCamStartFailInd);
    Register(EV_ZQVMT_VID_DEVICE_CHECK, &CCam::OnVideoDeviceCheck);
    Register(EV_ZQVMT_MEDIASDK_EVENT, &CCam::OnMediaSdkEvent);
    Register(EV_ZQVMT_VIDEO_IGNORED_2187, &CCam::OnIgnored);
    Register(EV_ZQVMT_CAMERA_PARAM_NTF, &CCam::OnCameraParamNtf);
    Register(EV_ZQVMT_CAMERA_DEF_PARAM_NTF, &CCam::OnCameraDefaultParamNtf);
    // The far-end target belongs to the call it was chosen in.
    Register(EV_ZQVMT_CONF_P2P_ENDED, &CCam::OnConfEnded);
    Register(EV_ZQVMT_CONF_MCONF_ENDED, &CCam::OnConfEnded);
}

// Looked up on each use instead of being stored, and callers test it for null. Without a host,
// Send drops the message silently.
IMediaHost* CCam::Host() const
{
    return GetMediaHost();
}

void CCam::Send(unsigned short wId, WPARAM wParam, LPARAM lParam)
{
    if (IMediaHost* p = Host())
        p->SendUiMsg(wId, wParam, lParam);
}

// Returns only the SDK's answer to the request; the list itself is stored by OnVidCapDevListNtf.
int CCam::GetVidCapDevListCmd()
{
    return ZqvMt_GetVidCapDevListCmd(ZQVMT_SESSION);
}

void CCam::OnVidCapDevListNtf(void* pBody1, void* pBody2)
{
    if (!media::BodyFits(pBody1, CDispEvent::GetBodyLen1(), sizeof(TMtDevList)))
        return;
    TMtDevList tNew;
    media::KeepList(tNew, pBody1);
    // Must run before the stored list is replaced, because it compares the old list with the new
    // one.
    m_nNewVidCapIndex = CAudio::FindNewDevIndex(&m_tVidCapDevList, &tNew);
    m_tVidCapDevList = tNew;
    ConfLogF(L"[CCam::OnVidCapDevListNtf] vidcap dev size is %d", m_tVidCapDevList.byCnt);
    if (m_tVidCapDevList.byCnt == 0)
    {
        m_nCurVidCapIndex = 0;
        memset(&m_tCfgVidCapDev, 0, sizeof(m_tCfgVidCapDev));
        memset(&m_tVidCapDevList, 0, sizeof(m_tVidCapDevList));
        memset(&m_tCurVidCapDev, 0, sizeof(m_tCurVidCapDev));
        // The zeroed device is sent to the SDK directly, because SetCurVidCapDevCmd(0) would
        // refuse index 0 against a count of 0.
        ZqvMt_SetVidCapDevCmd(&m_tCurVidCapDev, ZQVMT_SESSION);
    }
    else
    {
        memset(&m_tCfgVidCapDev, 0, sizeof(m_tCfgVidCapDev));
        ZqvMt_CFGGetCurVidCapDevCfg(&m_tCfgVidCapDev, ZQVMT_SESSION);
        media::TerminateDev(m_tCfgVidCapDev);
        m_tCurVidCapDev = m_tCfgVidCapDev;
        int nFound = -1;
        // An empty configured id skips the scan, so it never matches an entry. The first match
        // ends the loop.
        for (int i = 0; m_tCfgVidCapDev.achDevId[0] && i < m_tVidCapDevList.byCnt && nFound < 0; ++i)
            if (media::SameDevId(m_tVidCapDevList.atDev[i], m_tCfgVidCapDev))
                nFound = i;
        if (nFound < 0)
        {
            m_nCurVidCapIndex = 0;
            // The count is above 0 in this branch, so index 0 passes the range check and the first
            // camera replaces a configured one that is not listed.
            SetCurVidCapDevCmd(0);
        }
        else
        {
            memcpy(m_tCfgVidCapDev.achDevName, m_tVidCapDevList.atDev[nFound].achDevName,
                   sizeof(m_tCfgVidCapDev.achDevName));
            // Stored here because SetCurVidCapDevCmd returns before it sets the index when the id
            // equals that of m_tCurVidCapDev, which was copied from the configuration above.
            m_nCurVidCapIndex = nFound;
            SetCurVidCapDevCmd(nFound);
        }
    }
    Send(kCamUiList);
    // Set only by OnVideoDeviceCheck. The plug message waits until here so that the list and the
    // current index are already up to date, and clearing the flag keeps a later, ordinary list
    // answer from repeating it.
    if (m_bDevCheckPending)
    {
        m_bDevCheckPending = 0;
        Send(kCamUiDeviceCheck, static_cast<WPARAM>(m_bDevInserted), reinterpret_cast<LPARAM>(pBody2));
    }
    if (IMediaHost* p = Host())
        p->MarkVideoArrived();
}

// Returns 0 without calling the SDK when the index is out of range or the camera is already
// current; otherwise returns the SDK's result. With a list of 2, indexes 0 and 1 pass and 2 is
// refused.
uint32_t CCam::SetCurVidCapDevCmd(int nIndex)
{
    if (nIndex < 0 || nIndex >= m_tVidCapDevList.byCnt)
    {
        ConfLogF(L"[CCam::SetCurVidCapDevCmd] nIndex = %d past the list of %d", nIndex, m_tVidCapDevList.byCnt);
        return 0;
    }
    const TMtDevInfo& tDev = m_tVidCapDevList.atDev[nIndex];
    if (media::SameDevId(tDev, m_tCurVidCapDev))
        return 0;
    ConfLogF(L"[CCam::SetCurVidCapDevCmd] nIndex = %d, achDevName = %ls", nIndex,
             static_cast<const wchar_t*>(ConfFromUtf8(tDev.achDevName, sizeof(tDev.achDevName))));
    // The new choice is kept whatever the SDK command returns.
    m_tCurVidCapDev = tDev;
    m_nCurVidCapIndex = nIndex;
    uint32_t dwResult = ZqvMt_SetVidCapDevCmd(&m_tCurVidCapDev, ZQVMT_SESSION);
    // The cached picture values belong to the previous camera, so they are asked for again; the
    // answers overwrite them as they arrive.
    CameraGetParamReq();
    return dwResult;
}

void CCam::OnVideoDeviceCheck(void* pBody1, void* pBody2)
{
    // A body that does not fit leaves its count at 0 and so counts as no change on that side.
    uint8_t byIn = 0, byOut = 0;
    if (media::BodyFits(pBody1, CDispEvent::GetBodyLen1(), sizeof(TMtDevList)))
        byIn = static_cast<const TMtDevList*>(pBody1)->byCnt;
    if (media::BodyFits(pBody2, CDispEvent::GetBodyLen2(), sizeof(TMtDevList)))
        byOut = static_cast<const TMtDevList*>(pBody2)->byCnt;
    ConfLogF(L"[CAudio::OnVideoDeviceCheck] pInsertList = %d, pRemoveList = %d", byIn, byOut);
    if (byIn == 0 && byOut == 0)
        return;
    // Insertion wins when both lists have entries: 1 added and 1 removed gives 1, while 0 added
    // and 1 removed gives 0.
    m_bDevInserted = byIn > 0 ? 1 : 0;
    // Set before the request, so the list answer finds it.
    m_bDevCheckPending = 1;
    GetVidCapDevListCmd();
}

// Rebuilds the result from the current list on each call. A null ptOut is accepted, but then null
// is also what comes back.
TDevCheckResult* CCam::GetCamCheckResult(TDevCheckResult* ptOut)
{
    memset(&m_tCamCheckResult, 0, sizeof(m_tCamCheckResult));
    IMediaHost* p = Host();
    // Without a host the key itself serves as the text.
    auto text = [p](const wchar_t* pszKey) { return p ? p->Text(pszKey) : CUIString(pszKey); };
    bool bHave = m_tVidCapDevList.byCnt > 0;
    m_tCamCheckResult.nState = bHave ? 2 : 1;
    media::PutText(m_tCamCheckResult.achTitle, 255, text(bHave ? L"STRING_HAVE_CAM" : L"STRING_DETECT_NO_CAM"));
    media::PutText(m_tCamCheckResult.achReason, 513, text(bHave ? L"STRING_USE_CAM" : L"STRING_NO_CAM_REASON"));
    if (ptOut)
        *ptOut = m_tCamCheckResult;
    return ptOut;
}

int CCam::IsCamAvailable()
{
    TDevCheckResult t;
    // The state is read through the returned pointer, so a real output struct has to be passed; 2
    // means a camera is present.
    return GetCamCheckResult(&t)->nState == 2 ? 1 : 0;
}

uint32_t CCam::GrabPicCmd(uint32_t dwA, uint32_t dwB, uint32_t dwC)
{
    return ZqvMt_GrabPicCmd(dwA, dwB, dwC, ZQVMT_SESSION);
}

uint32_t CCam::SavePicCmd(uint32_t dwStream, uint32_t dwA, uint32_t dwB, const char* pszPath)
{
    return ZqvMt_SavePicCmd(dwStream, dwA, dwB, pszPath, ZQVMT_SESSION);
}

// Like the other far-end commands below, this passes the stored target, which stays all zero until
// SetFeccTargetMt is called and is zeroed again when the conference ends.
uint32_t CCam::PanTilt(uint32_t dwDirection, uint32_t dwAction)
{
    return ZqvMt_FeccCameraPantiltCmd(0, dwDirection, dwAction, &m_tFeccTargetMt, ZQVMT_SESSION);
}

uint32_t CCam::FeccCameraAutoFocus()
{
    return ZqvMt_FeccCameraAutoFocusCmd(0, &m_tFeccTargetMt, ZQVMT_SESSION);
}

uint32_t CCam::Focus(uint32_t dwValue, uint32_t dwAction)
{
    return ZqvMt_FeccCameraFocusCmd(0, dwValue, dwAction, &m_tFeccTargetMt, ZQVMT_SESSION);
}

uint32_t CCam::Bright(uint32_t dwValue, uint32_t dwAction)
{
    return ZqvMt_FeccCameraBrightCmd(0, dwValue, dwAction, &m_tFeccTargetMt, ZQVMT_SESSION);
}

uint32_t CCam::Zoom(uint32_t dwValue, uint32_t dwAction)
{
    return ZqvMt_FeccCameraZoomCmd(0, dwValue, dwAction, &m_tFeccTargetMt, ZQVMT_SESSION);
}

// Only stores the target; nothing is sent until the next far-end command.
void CCam::SetFeccTargetMt(uint32_t dwMcuId, uint32_t dwTerId)
{
    m_tFeccTargetMt.McuId = dwMcuId;
    m_tFeccTargetMt.TerId = dwTerId;
}

void CCam::OnConfEnded(void*, void*)
{
    if (m_tFeccTargetMt.McuId || m_tFeccTargetMt.TerId)
        ConfLogF(L"[CCam::OnConfEnded] far-end target {%u, %u} cleared", m_tFeccTargetMt.McuId, m_tFeccTargetMt.TerId);
    m_tFeccTargetMt = TTerminalId();
}

// Sends two requests for each of the five types, ten in all, and ignores their results. The
// returned 0 therefore says nothing about success; the values come in through the two parameter
// handlers.
uint32_t CCam::CameraGetParamReq()
{
    for (uint32_t emType : kCamReadOrder)
    {
        ZqvMt_CameraGetParamReq(emType, ZQVMT_SESSION);
        ZqvMt_CameraGetDefaultParamReq(emType, ZQVMT_SESSION);
    }
    return 0;
}

// Uses the defaults last received from the SDK, so the ranges must have arrived first; until then
// nDefault is 0 and 0 is what gets sent.
uint32_t CCam::RevertCameraParam()
{
    SetCameraHue(m_tHueRange.nDefault);
    SetCameraContrast(m_tContrastRange.nDefault);
    SetCameraSaturation(m_tSaturationRange.nDefault);
    SetCameraSharpness(m_tSharpnessRange.nDefault);
    // Goes before the balance value, because SetCameraBalance sends the whole struct and so
    // carries this flag along with the default.
    SetCameraBalanceAuto(GetCameraBalanceAutoDefault());
    SetCameraBalance(m_tBalanceRange.nDefault);
    return 0;
}

// Updates the cached struct first and sends it whole, so the getters return the new value at once,
// whatever the SDK answers. The struct's emType tells the SDK which parameter is meant.
uint32_t CCam::SetValue(TCameraParam& tParam, uint32_t nValue)
{
    tParam.nValue = nValue;
    return ZqvMt_CameraSetParamCmd(&tParam, ZQVMT_SESSION);
}

uint32_t CCam::SetCameraBalanceAuto(uint32_t bAuto)
{
    m_tBalance.bAuto = bAuto;
    return ZqvMt_CameraSetParamCmd(&m_tBalance, ZQVMT_SESSION);
}

// Maps a type from the SDK to its cached struct; an unknown type gives null, which the caller must
// test. RangeOf has to cover the same types.
TCameraParam* CCam::ParamOf(uint32_t emType)
{
    switch (emType)
    {
    case emCamParamHue:        return &m_tHue;
    case emCamParamBalance:    return &m_tBalance;
    case emCamParamContrast:   return &m_tContrast;
    case emCamParamSaturation: return &m_tSaturation;
    case emCamParamSharpness:  return &m_tSharpness;
    default:                   return nullptr;
    }
}

TCameraParamRange* CCam::RangeOf(uint32_t emType)
{
    switch (emType)
    {
    case emCamParamHue:        return &m_tHueRange;
    case emCamParamBalance:    return &m_tBalanceRange;
    case emCamParamContrast:   return &m_tContrastRange;
    case emCamParamSaturation: return &m_tSaturationRange;
    case emCamParamSharpness:  return &m_tSharpnessRange;
    default:                   return nullptr;
    }
}

void CCam::OnCameraParamNtf(void* pBody1, void* pBody2)
{
    if (!media::BodyFits(pBody1, CDispEvent::GetBodyLen1(), sizeof(TCameraParam)))
        return;
    TCameraParam t;
    memcpy(&t, pBody1, sizeof(t));
    // An unknown type is not cached, yet the UI is still told below.
    if (TCameraParam* p = ParamOf(t.emType))
        *p = t;
    Send(kCamUiParam, reinterpret_cast<WPARAM>(pBody1), reinterpret_cast<LPARAM>(pBody2));
}

void CCam::OnCameraDefaultParamNtf(void* pBody1, void* pBody2)
{
    if (!media::BodyFits(pBody1, CDispEvent::GetBodyLen1(), sizeof(TCameraParamRange)))
        return;
    TCameraParamRange t;
    memcpy(&t, pBody1, sizeof(t));
    // Stores the range whose nDefault RevertCameraParam later sends.
    if (TCameraParamRange* p = RangeOf(t.emType))
        *p = t;
    Send(kCamUiParam, reinterpret_cast<WPARAM>(pBody1), reinterpret_cast<LPARAM>(pBody2));
}

void CCam::OnCamStartFailInd(void*, void*)
{
    ConfLogF(L"[CCam::OnCamStartFailInd]");
    Send(kCamUiStartFail);
}

void CCam::OnMediaSdkEvent(void* pBody1, void* pBody2)
{
    Send(kCamUiMediaSdk, media::BodyWord(pBody1, CDispEvent::GetBodyLen1()), reinterpret_cast<LPARAM>(pBody2));
}

// Registered for an event that needs no action, so it leaves the state alone and sends nothing.
void CCam::OnIgnored(void*, void*) {}
