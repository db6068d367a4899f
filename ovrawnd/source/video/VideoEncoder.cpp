// The camera's encoder and the static picture sent in its place, switched through the middleware (the
// settings window's video page and the diagnosis window's camera test hold the camera while they show),
// and the call's loss as the statistics tell it.
#include "video/VideoCtrlLogic.h"

#include <algorithm>
#include <cstring>

#include "IMtcCam.h"
#include "IMtcMonitor.h"
#include "VerAde.h"
#include "confdlg/CameraCtrlDlg.h"
#include "conference/ConfLogicText.h"
#include "mainframe/ToolLibrary.h"
#include "video/ChildVideoWnd.h"

namespace {

const int kSettingsVideoPage = 13;
const int kDiagnoseCameraPage = 2;

void ProgramVideoEncode(int bOn, int nCaller) { ::VideoEncode(bOn, nCaller); }
int ProgramSendStatic(int bOn, int nCaller, int bStore) { return ::SendStatic(bOn, nCaller, bStore); }
bool ProgramSettingsShowVideo()
{
    return CToolLibrary::Settings().Call<int>(MIRVO_IS_CONFIG_PAGE_SHOW, kSettingsVideoPage) != 0;
}
void ProgramUpdateSettingsVideo() { CToolLibrary::Settings().Call<void>(MIRVO_UPDATE_CONFIG_PAGE, kSettingsVideoPage); }
bool ProgramDiagnoseShowsCamera() { return CChildVideoWnd::ViewEnv().pfnIsDiagnosePageShow(kDiagnoseCameraPage); }

const CVideoCtrlLogic::TEncoderApi kProgramApi = {&ProgramVideoEncode, &ProgramSendStatic, &ProgramSettingsShowVideo,
                                                  &ProgramUpdateSettingsVideo, &ProgramDiagnoseShowsCamera};
const CVideoCtrlLogic::TEncoderApi* g_pTestApi = nullptr;

const CVideoCtrlLogic::TEncoderApi& Api() { return g_pTestApi ? *g_pTestApi : kProgramApi; }

}  // namespace

void CVideoCtrlLogic::SetEncoderApiForTest(const TEncoderApi* p) { g_pTestApi = p; }

void CVideoCtrlLogic::EnableVideoEncode(int bOn)
{
    const TEncoderApi& api = Api();
    IMtcMonitor* pMonitor = Monitor();
    if (api.pfnSettingsShowVideo() || (pMonitor && pMonitor->IsVideoForbidden()) || api.pfnDiagnoseShowsCamera())
    {
        ConfLogF(L"[CVideoCtrlLogic::EnableVideoEncode] %d: the camera is held elsewhere or video is forbidden", bOn);
        return;
    }
    m_bEncode = bOn ? 1 : 0;
    api.pfnVideoEncode(m_bEncode, kCallerConference);
}

void CVideoCtrlLogic::SendStaticPic(bool bStatic)
{
    const TEncoderApi& api = Api();
    if (api.pfnDiagnoseShowsCamera())
    {
        // The camera test keeps its camera: only the static picture's end goes through.
        if (!bStatic)
        {
            m_bStaticPicture = false;
            api.pfnSendStatic(0, kCallerDiagnose, 1);
        }
        return;
    }
    m_bStaticPicture = bStatic;
    if (api.pfnSettingsShowVideo())
    {
        api.pfnSendStatic(bStatic ? 1 : 0, kCallerSettings, 1);
        api.pfnUpdateSettingsVideo();
        return;
    }
    api.pfnSendStatic(bStatic ? 1 : 0, kCallerConference, 1);
}

bool CVideoCtrlLogic::ReadCallLoss(uint32_t adwLoss[3])
{
    IMtcMonitor* pMonitor = Monitor();
    const TMtCallStatistic* pStat = pMonitor ? pMonitor->GetStatisticInfo() : nullptr;
    if (!pStat)
        return false;
    const size_t aOffsets[3] = {ZQVMT_STAT_VIDEO_LOSS_RECV, ZQVMT_STAT_VIDEO_LOSS_SEND1, ZQVMT_STAT_VIDEO_LOSS_SEND2};
    for (int i = 0; i < 3; ++i)
        memcpy(&adwLoss[i], pStat->abyData + aOffsets[i], sizeof(uint32_t));
    return true;
}

unsigned CVideoCtrlLogic::GetMaxLossRate()
{
    uint32_t adw[3] = {};
    if (!ReadCallLoss(adw))
        return 0;
    return std::max(adw[0], std::max(adw[1], adw[2]));
}

// Once the device lists are in, a machine without a camera sends the static picture.
void CVideoCtrlLogic::CheckNoCamera()
{
    if (!CChildVideoWnd::ViewEnv().pfnIsDiagnosed())
        return;
    IMtcCam* pCam = CCameraCtrlDlg::Cam();
    const TMtDevList* pList = pCam ? pCam->GetVidCapDevList() : nullptr;
    if (pCam && (!pList || pList->byCnt == 0))
        SendStaticPic(true);
}
