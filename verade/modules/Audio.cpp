/*
 * Asks the SDK for the microphone and speaker lists and keeps what comes back. The requests return
 * at once with the SDK's code; the lists arrive later as events, are stored, and then the hub's
 * device check is marked.
 */
#include "Audio.h"

#include <cstring>
#include "ZqvMtApi.h"
#include "core/StateMachine.h"

namespace
{
// The SDK's list as kept: the count clamped to what the record holds.
void KeepList(TMtDevList& tKept, const void* pBody)
{
    // Copies a whole record, so the body must be at least that large. The clamp keeps later loops
    // over byCnt inside the array.
    memcpy(&tKept, pBody, sizeof(tKept));
    if (tKept.byCnt > ZQVMT_MAX_DEV)
        tKept.byCnt = ZQVMT_MAX_DEV;
}
}

CAudio::CAudio()
{
    memset(&m_tWaveInDevList, 0, sizeof(m_tWaveInDevList));
    memset(&m_tWaveOutDevList, 0, sizeof(m_tWaveOutDevList));
    Register(EV_ZQVMT_WAVEIN_DEV_LIST_NTF, &CAudio::OnWaveInDevListNtf);
    Register(EV_ZQVMT_WAVEOUT_DEV_LIST_NTF, &CAudio::OnWaveOutDevListNtf);
}

CAudio::~CAudio() {}

int CAudio::AudGetWaveInDevListCmd()
{
    // This result is dropped; the caller sees only the list request's.
    ZqvMt_AudGetCurWaveInDevCmd(ZQVMT_SESSION);
    return ZqvMt_AudGetWaveInDevListCmd(ZQVMT_SESSION);
}

int CAudio::AudGetWaveOutDevListCmd()
{
    ZqvMt_AudGetCurWaveOutDevCmd(ZQVMT_SESSION);
    return ZqvMt_AudGetWaveOutDevListCmd(ZQVMT_SESSION);
}

void CAudio::OnWaveInDevListNtf(void* pBody1, void*)
{
    if (!pBody1)
        return;
    KeepList(m_tWaveInDevList, pBody1);
    if (StateMachine* pHub = StateMachine::Get())
        pHub->MarkWaveInArrived();
}

void CAudio::OnWaveOutDevListNtf(void* pBody1, void*)
{
    if (!pBody1)
        return;
    KeepList(m_tWaveOutDevList, pBody1);
    if (StateMachine* pHub = StateMachine::Get())
        pHub->MarkWaveOutArrived();
}
