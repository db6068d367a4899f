/*
 * Thin calls into the SDK's conference functions on the session ZQVMT_SESSION; nothing is cached,
 * so each query reflects the SDK's answer at that moment.
 */
#include "Monitor.h"

#include "ZqvMtConf.h"

CMonitor::CMonitor() : m_bVideoForbidden(0) {}

CMonitor::~CMonitor() {}

uint32_t CMonitor::GetAssSndVidStatusReq()
{
    return ZqvMt_ConfGetAssSndVidStatusReq(ZQVMT_SESSION);
}

uint32_t CMonitor::GetAssRcvVidStatusReq()
{
    return ZqvMt_ConfGetAssRcvVidStatusReq(ZQVMT_SESSION);
}

std::vector<TMtChanInfo> CMonitor::GetChanInfo()
{
    std::vector<TMtChanInfo> vt(ZQVMT_MAX_CHANNELS);
    u32 dwCount = ZQVMT_MAX_CHANNELS;
    if (ZqvMt_ConfGetChanInfo(vt.data(), &dwCount, ZQVMT_SESSION) != ZQVMT_OK)
        dwCount = 0;
    // Clamped, so a count above the capacity cannot grow the list with blank entries.
    vt.resize(dwCount < ZQVMT_MAX_CHANNELS ? dwCount : ZQVMT_MAX_CHANNELS);
    return vt;
}
