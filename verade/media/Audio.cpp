/*
 * Tracks the audio input and output devices and carries volume, mute and test requests to the
 * ZqvMt interface. Events from that interface update the stored lists and current devices, then go
 * to the UI through the media host. A new list is matched against the current device by identity,
 * and if that device is gone the first entry is selected. A device change is only noted at first:
 * it requests the input list again, and the UI hears of the change once that list arrives.
 */
#include "media/Audio.h"

#include <cstring>
#include <cwchar>
#include "ZqvMtApi.h"
#include "ZqvMtConf.h"
#include "ZqvMtMedia.h"
#include "conf/ConfLog.h"
#include "media/IMediaHost.h"
#include "media/MediaBody.h"

namespace
{
const unsigned short kUiWaveInList = 12017;
const unsigned short kUiWaveOutList = 12018;
const unsigned short kUiMute = 12020;
const unsigned short kUiQuiet = 12021;
const unsigned short kUiDeviceCheck = 12025;
const unsigned short kUiInVol = 12134;
const unsigned short kUiOutVol = 12135;
const unsigned short kUiPowerOut = 12365;
const unsigned short kUiPowerIn = 12366;

using media::BodyFits;
using media::KeepList;
using media::PutText;

bool SameId(const TMtDevInfo& a, const TMtDevInfo& b)
{
    return media::SameDevId(a, b);
}

// Measures against the length of body 1, so it must not be given an event's second body.
uint32_t BodyWord(void* pBody)
{
    return media::BodyWord(pBody, CDispEvent::GetBodyLen1());
}
}

CAudio::CAudio()
    : m_bMute(0), m_bQuite(0), m_nCurWaveInIndex(0), m_nNewWaveInIndex(0), m_nCurWaveOutIndex(0),
      m_nNewWaveOutIndex(0), m_bDevInserted(0), m_bDevCheckPending(0), m_bCurWaveInListed(0)
{
    // A zeroed current device has an empty achDevId, which the list handlers take to mean that no
    // device is chosen yet.
    memset(&m_tWaveInDevList, 0, sizeof(m_tWaveInDevList));
    memset(&m_tWaveOutDevList, 0, sizeof(m_tWaveOutDevList));
    memset(&m_tCurWaveInDev, 0, sizeof(m_tCurWaveInDev));
    memset(&m_tCurWaveOutDev, 0, sizeof(m_tCurWaveOutDev));
    memset(&m_tMicCheckResult, 0, sizeof(m_tMicCheckResult));
    memset(&m_tSpeakerCheckResult, 0, sizeof(m_tSpeakerCheckResult));
    // Comes last, so the state is ready before any event can be handled.
    RegisterEvents();
}

CAudio::~CAudio() {}

void CAudio::RegisterEvents()
{
    Register(EV_ZQVMT_WAVEIN_DEV_LIST_NTF, &CAudio::OnWaveInDevListNtf);
    Register(EV_ZQVMT_WAVEOUT_DEV_LIST_NTF, &CAudio::OnWaveOutDevListNtf);
    Register(EV_ZQVMT_CUR_WAVEIN_DEV_NTF, &CAudio::OnCurWaveInDevNtf);
    Register(EV_ZQVMT_CUR_WAVEOUT_DEV_NTF, &CAudio::OnCurWaveOutDevNtf);
    Register(EV_ZQVMT_CONF_MUTE_IND, &CAudio::OnMuteInd);
    Register(EV_ZQVMT_CONF_QUIET_IND, &CAudio::OnQuteInd);
    Register(EV_ZQVMT_AUD_IN_VOL_IND, &CAudio::OnInputVolInd);
    Register(EV_ZQVMT_AUD_OUT_VOL_IND, &CAudio::OnOutPutVolInd);
    Register(EV_ZQVMT_AUD_POWER_OUT, &CAudio::OnAudioPowerOut);
    Register(EV_ZQVMT_AUD_POWER_IN, &CAudio::OnAudioPowerIn);
    Register(EV_ZQVMT_AUD_DEVICE_CHECK, &CAudio::OnAudioDeviceCheck);
}

IMediaHost* CAudio::Host() const
{
    return GetMediaHost();
}

void CAudio::Send(unsigned short wId, WPARAM wParam, LPARAM lParam)
{
    if (IMediaHost* p = Host())
        p->SendUiMsg(wId, wParam, lParam);
}

int CAudio::AudGetWaveInDevListCmd()
{
    // The current device is asked for before the list, so that its identity can be stored by the
    // time the list is matched. If the list were handled first with no device known,
    // OnWaveInDevListNtf would select entry 0.
    ZqvMt_AudGetCurWaveInDevCmd(ZQVMT_SESSION);
    return ZqvMt_AudGetWaveInDevListCmd(ZQVMT_SESSION);
}

int CAudio::AudGetWaveOutDevListCmd()
{
    ZqvMt_AudGetCurWaveOutDevCmd(ZQVMT_SESSION);
    return ZqvMt_AudGetWaveOutDevListCmd(ZQVMT_SESSION);
}

// Returns the position in the new list of the last device that the old list lacks. With old A, B
// and new A, C, B, D, both C (1) and D (3) are unknown, and the result is 3. A null or empty old
// list makes every device new, so the last index is returned. The result 0 is ambiguous: the first
// device may be new, nothing may be new, or the new list may be empty.
int CAudio::FindNewDevIndex(const TMtDevList* ptOld, const TMtDevList* ptNew)
{
    int nIndex = 0;
    if (!ptNew || ptNew->byCnt == 0)
        return 0;
    // Both counts are capped at ZQVMT_MAX_DEV before they bound the loops over atDev.
    int nNew = ptNew->byCnt < ZQVMT_MAX_DEV ? ptNew->byCnt : ZQVMT_MAX_DEV;
    int nOld = ptOld ? (ptOld->byCnt < ZQVMT_MAX_DEV ? ptOld->byCnt : ZQVMT_MAX_DEV) : 0;
    for (int i = 0; i < nNew; ++i)
    {
        bool bKnown = false;
        for (int j = 0; j < nOld && !bKnown; ++j)
            bKnown = SameId(ptOld->atDev[j], ptNew->atDev[i]);
        if (!bKnown)
            nIndex = i;
    }
    return nIndex;
}

void CAudio::OnWaveInDevListNtf(void* pBody1, void* pBody2)
{
    if (!BodyFits(pBody1, CDispEvent::GetBodyLen1(), sizeof(TMtDevList)))
        return;
    TMtDevList tNew;
    KeepList(tNew, pBody1);
    // Must run before the stored list is overwritten; afterwards the two lists would be equal and
    // no device would look new.
    m_nNewWaveInIndex = FindNewDevIndex(&m_tWaveInDevList, &tNew);
    m_tWaveInDevList = tNew;
    ConfLogF(L"[CAudio::OnWaveInDevListNtf] wavein dev size is %d", m_tWaveInDevList.byCnt);
    // Cleared for every new list and set again only when the current device is found in it.
    m_bCurWaveInListed = 0;
    if (m_tWaveInDevList.byCnt == 0)
    {
        m_nCurWaveInIndex = 0;
        memset(&m_tCurWaveInDev, 0, sizeof(m_tCurWaveInDev));
    }
    else
    {
        int nFound = -1;
        // An empty current identity ends the loop before the first comparison, so nFound stays -1
        // and the first device is taken, just as when the device has disappeared.
        for (int i = 0; m_tCurWaveInDev.achDevId[0] && i < m_tWaveInDevList.byCnt && nFound < 0; ++i)
            if (SameId(m_tWaveInDevList.atDev[i], m_tCurWaveInDev))
                nFound = i;
        if (nFound < 0)
        {
            m_nCurWaveInIndex = 0;
            // Relies on the new list being stored already, since the index is checked against it.
            // If C was current and the list is now A, B, this makes A current and sends the device
            // and volume commands.
            AudSetCurWaveInDevCmd(0);
        }
        else
        {
            // The name may change while the identity stays.
            memcpy(m_tCurWaveInDev.achDevName, m_tWaveInDevList.atDev[nFound].achDevName,
                   sizeof(m_tCurWaveInDev.achDevName));
            m_nCurWaveInIndex = nFound;
            m_bCurWaveInListed = 1;
        }
    }
    // Sent after the list, index and current device agree, so a UI that reads them back on this
    // message gets the new state.
    Send(kUiWaveInList);
    if (m_bDevCheckPending)
    {
        // Reset before sending, so one device change is reported once. The first parameter is 1
        // for an insertion and 0 for a removal.
        m_bDevCheckPending = 0;
        Send(kUiDeviceCheck, static_cast<WPARAM>(m_bDevInserted), reinterpret_cast<LPARAM>(pBody2));
    }
    if (IMediaHost* p = Host())
        p->MarkWaveInArrived();
}

// Follows the same steps as the input list, but keeps no listed flag and does not report a pending
// device check.
void CAudio::OnWaveOutDevListNtf(void* pBody1, void*)
{
    if (!BodyFits(pBody1, CDispEvent::GetBodyLen1(), sizeof(TMtDevList)))
        return;
    TMtDevList tNew;
    KeepList(tNew, pBody1);
    m_nNewWaveOutIndex = FindNewDevIndex(&m_tWaveOutDevList, &tNew);
    m_tWaveOutDevList = tNew;
    ConfLogF(L"[CAudio::OnWaveOutDevListNtf] waveout dev size is %d", m_tWaveOutDevList.byCnt);
    if (m_tWaveOutDevList.byCnt == 0)
    {
        m_nCurWaveOutIndex = 0;
        memset(&m_tCurWaveOutDev, 0, sizeof(m_tCurWaveOutDev));
    }
    else
    {
        int nFound = -1;
        for (int i = 0; m_tCurWaveOutDev.achDevId[0] && i < m_tWaveOutDevList.byCnt && nFound < 0; ++i)
            if (SameId(m_tWaveOutDevList.atDev[i], m_tCurWaveOutDev))
                nFound = i;
        if (nFound < 0)
        {
            m_nCurWaveOutIndex = 0;
            AudSetCurWaveOutDevCmd(0);
        }
        else
        {
            memcpy(m_tCurWaveOutDev.achDevName, m_tWaveOutDevList.atDev[nFound].achDevName,
                   sizeof(m_tCurWaveOutDev.achDevName));
            m_nCurWaveOutIndex = nFound;
        }
    }
    Send(kUiWaveOutList);
    if (IMediaHost* p = Host())
        p->MarkWaveOutArrived();
}

void CAudio::OnCurWaveInDevNtf(void* pBody1, void*)
{
    if (!BodyFits(pBody1, CDispEvent::GetBodyLen1(), sizeof(TMtDevInfo)))
        return;
    // Replaces the device only; m_nCurWaveInIndex keeps its value until the next list is matched
    // or a device is selected.
    memcpy(&m_tCurWaveInDev, pBody1, sizeof(m_tCurWaveInDev));
    // The bytes come straight from the event body, so the texts are terminated before anything
    // reads them as strings.
    media::TerminateDev(m_tCurWaveInDev);
}

void CAudio::OnCurWaveOutDevNtf(void* pBody1, void*)
{
    if (!BodyFits(pBody1, CDispEvent::GetBodyLen1(), sizeof(TMtDevInfo)))
        return;
    memcpy(&m_tCurWaveOutDev, pBody1, sizeof(m_tCurWaveOutDev));
    media::TerminateDev(m_tCurWaveOutDev);
}

// Selects an input device by its index in the stored list. The result 0 is also returned when the
// index is out of range or the device is skipped as unchanged, so it does not tell these cases
// apart.
uint32_t CAudio::AudSetCurWaveInDevCmd(int nIndex)
{
    // An index past the list names no device.
    if (nIndex < 0 || nIndex >= m_tWaveInDevList.byCnt)
    {
        ConfLogF(L"[CAudio::AudSetCurWaveInDevCmd] nIndex = %d past the list of %d", nIndex, m_tWaveInDevList.byCnt);
        return 0;
    }
    const TMtDevInfo& tDev = m_tWaveInDevList.atDev[nIndex];
    // The same device is skipped only while the listed flag is not 1. Once a list has confirmed
    // the current device, choosing it again sends the commands anew.
    if (SameId(tDev, m_tCurWaveInDev) && m_bCurWaveInListed != 1)
    {
        ConfLogF(L"[CAudio::AudSetCurWaveInDevCmd] The same wavein device");
        return 0;
    }
    ConfLogF(L"[CAudio::AudSetCurWaveInDevCmd] nIndex = %d, achDevName = %ls", nIndex,
             static_cast<const wchar_t*>(ConfFromUtf8(tDev.achDevName, sizeof(tDev.achDevName))));
    m_tCurWaveInDev = tDev;
    m_nCurWaveInIndex = nIndex;
    ZqvMt_AudSetWaveInDevCmd(&m_tCurWaveInDev, ZQVMT_SESSION);
    // Sends the configured input volume again after the switch. The caller gets the result of this
    // volume command, not that of the device command.
    return UpdateInputVol(GetInputVol());
}

uint32_t CAudio::AudSetCurWaveOutDevCmd(int nIndex)
{
    if (nIndex < 0 || nIndex >= m_tWaveOutDevList.byCnt)
    {
        ConfLogF(L"[CAudio::AudSetCurWaveOutDevCmd] nIndex = %d past the list of %d", nIndex, m_tWaveOutDevList.byCnt);
        return 0;
    }
    const TMtDevInfo& tDev = m_tWaveOutDevList.atDev[nIndex];
    // Unlike the input side, choosing the current device again is skipped in every case, and the
    // result further down is the device command's own.
    if (SameId(tDev, m_tCurWaveOutDev))
    {
        ConfLogF(L"[CAudio::AudSetCurWaveOutDevCmd] The same waveout device");
        return 0;
    }
    ConfLogF(L"[CAudio::AudSetCurWaveOutDevCmd] nIndex = %d, achDevName = %ls", nIndex,
             static_cast<const wchar_t*>(ConfFromUtf8(tDev.achDevName, sizeof(tDev.achDevName))));
    m_tCurWaveOutDev = tDev;
    m_nCurWaveOutIndex = nIndex;
    return ZqvMt_AudSetWaveOutDevCmd(&m_tCurWaveOutDev, ZQVMT_SESSION);
}

// Judges by the number of listed devices alone and plays or records nothing: state 2 means at
// least one device, state 1 means none. Without a media host the string key itself becomes the
// text.
void CAudio::BuildCheck(TDevCheckResult& tResult, const TMtDevList& tList, const wchar_t* pszOk,
                        const wchar_t* pszNone, const wchar_t* pszReason)
{
    memset(&tResult, 0, sizeof(tResult));
    IMediaHost* p = Host();
    if (tList.byCnt > 0)
    {
        tResult.nState = 2;
        PutText(tResult.achTitle, 255, p ? p->Text(pszOk) : CUIString(pszOk));
        // The reason stays empty here because the whole result was zeroed above.
        return;
    }
    tResult.nState = 1;
    PutText(tResult.achTitle, 255, p ? p->Text(pszNone) : CUIString(pszNone));
    PutText(tResult.achReason, 513, p ? p->Text(pszReason) : CUIString(pszReason));
}

// Refreshes the stored result on every call and returns the pointer it was given, so a null
// argument still updates the member but yields null.
TDevCheckResult* CAudio::GetMicCheckResult(TDevCheckResult* ptOut)
{
    BuildCheck(m_tMicCheckResult, m_tWaveInDevList, L"STRING_MIC_WORK_NORMALLY", L"STRING_NO_VOICE_INPUT",
               L"STRING_CHECK_MIC");
    if (ptOut)
        *ptOut = m_tMicCheckResult;
    return ptOut;
}

TDevCheckResult* CAudio::GetSpeakerCheckResult(TDevCheckResult* ptOut)
{
    BuildCheck(m_tSpeakerCheckResult, m_tWaveOutDevList, L"STRING_SPEAKER_WORK_NORMALLY", L"STRING_DETECT_NO_VOICE",
               L"STRING_CHECK_SPEAKER");
    if (ptOut)
        *ptOut = m_tSpeakerCheckResult;
    return ptOut;
}

int CAudio::IsMicAvailable()
{
    TDevCheckResult t;
    // Reading nState through the returned pointer needs a non-null argument, which the local
    // result provides.
    return GetMicCheckResult(&t)->nState == 2 ? 1 : 0;
}

int CAudio::IsSpeakerAvailable()
{
    TDevCheckResult t;
    return GetSpeakerCheckResult(&t)->nState == 2 ? 1 : 0;
}

uint32_t CAudio::SpeakerTest(int bStart)
{
    ConfLogF(L"[CAudio::SpeakerTest] bStart = %d", bStart);
    // Any nonzero bStart is sent as 1; the microphone test and the local mute commands do the
    // same.
    return ZqvMt_DiagnoseAudioOutPowerTestCmd(3, 0, bStart ? 1 : 0, ZQVMT_SESSION);
}

uint32_t CAudio::MicTest(int bStart)
{
    ConfLogF(L"[CAudio::MicTest] bStart = %d", bStart);
    return ZqvMt_DiagnoseAudioInPowerTestCmd(2, 0, bStart ? 1 : 0, ZQVMT_SESSION);
}

uint32_t CAudio::MuteLocalSpeaker(int bQuiet)
{
    ConfLogF(L"[CAudio::MuteLocalSpeaker] bQuiet = %d", bQuiet);
    return ZqvMt_AudQuiteLocalSpeakerCmd(bQuiet ? 1 : 0, ZQVMT_SESSION);
}

// Sends the command without touching m_bMute, which changes only when OnMuteInd receives its
// event.
uint32_t CAudio::MuteLocalMic(int bMute)
{
    ConfLogF(L"[CAudio::MuteLocalMic] bMute = %d", bMute);
    return ZqvMt_AudMuteLocalMicCmd(bMute ? 1 : 0, ZQVMT_SESSION);
}

uint32_t CAudio::GetOutputVol()
{
    // Starts at 0, so a read that writes nothing gives 0; larger values are cut to
    // ZQVMT_AUD_VOL_MAX.
    uint32_t dw = 0;
    ZqvMt_CFGGetAudOutVolCfg(&dw, ZQVMT_SESSION);
    if (dw > ZQVMT_AUD_VOL_MAX)
        dw = ZQVMT_AUD_VOL_MAX;
    ConfLogF(L"[CAudio::GetOutputVol] dwOutputVol = %d", dw);
    return dw;
}

uint32_t CAudio::GetInputVol()
{
    uint32_t dw = 0;
    ZqvMt_CFGGetAudInVolCfg(&dw, ZQVMT_SESSION);
    if (dw > ZQVMT_AUD_VOL_MAX)
        dw = ZQVMT_AUD_VOL_MAX;
    ConfLogF(L"[CAudio::GetInputVol] dwInputVol = %d", dw);
    return dw;
}

// Passes the value on without a limit of its own; the one from GetInputVol has been capped
// already.
uint32_t CAudio::UpdateInputVol(uint32_t dwVolume)
{
    ConfLogF(L"[CAudio::UpdateInputVol] dwVolume = %d", dwVolume);
    return ZqvMt_CFGSetAudVolInCfgCmd(dwVolume, ZQVMT_SESSION);
}

uint32_t CAudio::UpdateOutputVol(uint32_t dwVolume)
{
    ConfLogF(L"[CAudio::UpdateOutputVol] dwVolume = %d", dwVolume);
    return ZqvMt_CFGSetAudVolOutCfgCmd(dwVolume, ZQVMT_SESSION);
}

void CAudio::OnMuteInd(void* pBody1, void*)
{
    // Any nonzero word becomes 1, and it is stored before the UI message so that a reader finds
    // the new state.
    m_bMute = BodyWord(pBody1) ? 1 : 0;
    ConfLogF(L"[CAudio::OnMuteInd] m_bMute =  %d", m_bMute);
    Send(kUiMute);
}

void CAudio::OnQuteInd(void* pBody1, void*)
{
    m_bQuite = BodyWord(pBody1) ? 1 : 0;
    ConfLogF(L"[CAudio::OnQuteInd] m_bQuite =  %d", m_bQuite);
    Send(kUiQuiet);
}

// The reported volume is only logged. The UI message carries no value, and GetInputVol reads the
// configured one afresh.
void CAudio::OnInputVolInd(void* pBody1, void*)
{
    ConfLogF(L"[CAudio::OnInputVolInd] dwInputVol =  %d", BodyWord(pBody1));
    Send(kUiInVol);
}

void CAudio::OnOutPutVolInd(void* pBody1, void*)
{
    ConfLogF(L"[CAudio::OnOutPutVolInd] dwOutputVol =  %d", BodyWord(pBody1));
    Send(kUiOutVol);
}

void CAudio::OnAudioPowerOut(void* pBody1, void*)
{
    TAudioPowerInd t = {};
    if (!BodyFits(pBody1, CDispEvent::GetBodyLen1(), sizeof(t)))
        return;
    memcpy(&t, pBody1, sizeof(t));
    ConfLogF(L"[CAudio::OnAudioPowerOut] dwPower = %d, emStreamIdx = %d", t.dwPower, t.emStreamIdx);
    // The power travels in the message itself, since no member keeps it; the stream index goes to
    // the log only.
    Send(kUiPowerOut, t.dwPower);
}

void CAudio::OnAudioPowerIn(void* pBody1, void*)
{
    TAudioPowerInd t = {};
    if (!BodyFits(pBody1, CDispEvent::GetBodyLen1(), sizeof(t)))
        return;
    memcpy(&t, pBody1, sizeof(t));
    ConfLogF(L"[CAudio::OnAudioPowerIn] dwPower = %d, emStreamIdx = %d", t.dwPower, t.emStreamIdx);
    Send(kUiPowerIn, t.dwPower);
}

void CAudio::OnAudioDeviceCheck(void* pBody1, void* pBody2)
{
    uint8_t byIn = 0, byOut = 0;
    // A body that does not fit counts as an empty list, so one unusable body does not stop the
    // other from being used.
    if (BodyFits(pBody1, CDispEvent::GetBodyLen1(), sizeof(TMtDevList)))
        byIn = static_cast<const TMtDevList*>(pBody1)->byCnt;
    if (BodyFits(pBody2, CDispEvent::GetBodyLen2(), sizeof(TMtDevList)))
        byOut = static_cast<const TMtDevList*>(pBody2)->byCnt;
    ConfLogF(L"[CAudio::OnAudioDeviceCheck] pInsertList = %d, pRemoveList = %d", byIn, byOut);
    if (byIn == 0 && byOut == 0)
        return;
    // An insertion wins when both lists have entries: one device added and one removed gives 1.
    m_bDevInserted = byIn > 0 ? 1 : 0;
    m_bDevCheckPending = 1;
    // The answer to this request drives OnWaveInDevListNtf, which sends the pending check after
    // the list has been renewed.
    AudGetWaveInDevListCmd();
}
