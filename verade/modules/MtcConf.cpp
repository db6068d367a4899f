#include "MtcConf.h"

#include <cstring>
#include "core/MainManager.h"
#include "core/MsgDriver.h"
#include "VerAdeMsg.h"
#include "ZqvMtEvent.h"

namespace
{
const UINT kStackWaitMs = 2000;
}

CMtcConf::CMtcConf() : m_bStackInit(0), m_bStackResNtf(0)
{
    RegisterHandlers();
}

CMtcConf::~CMtcConf() {}

void CMtcConf::RegisterHandlers()
{
    Register(MTC_UI_START_STACK_TIMER, &CMtcConf::OnStartStackTimer);
    Register(EV_ZQVMT_STACK_INIT_RES_NTF, &CMtcConf::OnStackInitResNtf);
}

void CMtcConf::StartStackTimer()
{
    if (m_bStackInit)
        return;
    // Setting it again restarts the two seconds.
    if (CMsgDriver* pDriver = CMsgDriver::Instance())
        SetTimer(pDriver->GetHwnd(), MTC_UI_START_STACK_TIMER, kStackWaitMs, nullptr);
}

void CMtcConf::NotifyStackStarted()
{
    m_bStackResNtf = 1;
    if (CMsgDriver* pDriver = CMsgDriver::Instance())
        KillTimer(pDriver->GetHwnd(), MTC_UI_START_STACK_TIMER);
    if (CMainManager* pManager = CMainManager::Existing())
        pManager->SendMsg(MTC_UI_START_STACK_TIMER, 0, 0);
}

void CMtcConf::OnStartStackTimer(void*, void*)
{
    if (m_bStackResNtf)
        return;
    NotifyStackStarted();
}

void CMtcConf::OnStackInitResNtf(void* pBody1, void* pBody2)
{
    if (!pBody1)
        return;
    TZqvStackInitRes tRes;
    memcpy(&tRes, pBody1, sizeof(tRes));
    (void)pBody2;
    if (tRes.dwProtocol == ZQVMT_PROTOCOL_SIP)
        return;
    m_bStackInit = 1;
    if (!m_bStackResNtf)
        NotifyStackStarted();
}
