/*
 * Requests the capture devices and, when the list event arrives, stores it before marking the
 * hub's device check, so whoever reacts to the mark finds the new list.
 */
#include "Cam.h"

#include <cstring>
#include "ZqvMtApi.h"
#include "core/StateMachine.h"

CCam::CCam() : m_bCamAvailable(0)
{
    memset(&m_tVidCapDevList, 0, sizeof(m_tVidCapDevList));
    Register(EV_ZQVMT_VIDCAP_DEV_LIST_NTF, &CCam::OnVidCapDevListNtf);
}

CCam::~CCam() {}

int CCam::GetVidCapDevListCmd()
{
    return ZqvMt_GetVidCapDevListCmd(ZQVMT_SESSION);
}

void CCam::OnVidCapDevListNtf(void* pBody1, void*)
{
    if (!pBody1)
        return;
    memcpy(&m_tVidCapDevList, pBody1, sizeof(m_tVidCapDevList));
    // Keeps loops over byCnt inside the array.
    if (m_tVidCapDevList.byCnt > ZQVMT_MAX_DEV)
        m_tVidCapDevList.byCnt = ZQVMT_MAX_DEV;
    if (StateMachine* pHub = StateMachine::Get())
        pHub->MarkVideoArrived();
}
