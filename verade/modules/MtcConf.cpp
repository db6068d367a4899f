/*
 * Waits for the protocol stack and sends MTC_UI_START_STACK_TIMER to the main manager once it
 * reports or the wait runs out. The timer and the SDK event meet in NotifyStackStarted, and
 * m_bStackResNtf decides which of them gets there first. m_bStackInit is set by the event alone,
 * so after a timeout it still tells that the stack has not answered.
 */
#include "MtcConf.h"

#include <cstring>
#include "core/MainManager.h"
#include "core/MsgDriver.h"
#include "login/LoginLog.h"
#include "VerAdeMsg.h"
#include "ZqvMtEvent.h"

namespace
{
const UINT kStackWaitMs = 2000;
}

CMtcConf::CMtcConf()
    : m_bStackInit(0), m_bStackResNtf(0), m_bInP2PConf(0), m_bInMConf(0), m_bAudioCall(0),
      m_bUpRateLessThan64(0), m_bConfShareMode(0)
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
    LoginLogF(L"[CMtcConf::StartStackTimer] m_bStackInit = %d, m_bStackResNtf = %d.", m_bStackInit, m_bStackResNtf);
    if (m_bStackInit)
        return;
    // Setting it again restarts the two seconds.
    if (CMsgDriver* pDriver = CMsgDriver::Instance())
        SetTimer(pDriver->GetHwnd(), MTC_UI_START_STACK_TIMER, kStackWaitMs, nullptr);
}

void CMtcConf::NotifyStackStarted()
{
    // Set before the message goes out, so that a later timer tick or stack report finds it and
    // sends nothing more.
    m_bStackResNtf = 1;
    if (CMsgDriver* pDriver = CMsgDriver::Instance())
        KillTimer(pDriver->GetHwnd(), MTC_UI_START_STACK_TIMER);
    if (CMainManager* pManager = CMainManager::Existing())
        pManager->SendMsg(MTC_UI_START_STACK_TIMER, 0, 0);
}

void CMtcConf::OnStartStackTimer(void*, void*)
{
    LoginLogF(L"[CMtcConf::OnStartStackTimer] 定时器到时！");
    if (m_bStackResNtf)
    {
        LoginLogF(L"[CMtcConf::OnStartStackTimer] m_bStackResNtf=TRUE，直接return，不需要再发送MTC_UI_START_STACK_TIMER");
        return;
    }
    NotifyStackStarted();
}

void CMtcConf::OnStackInitResNtf(void* pBody1, void* pBody2)
{
    if (!pBody1 || !pBody2)
    {
        LoginLogF(L"[error][CMtcConf::OnStackInitResNtf] 消息体为空");
        return;
    }
    TZqvStackInitRes tRes;
    TZqvStackInitReason tReason;
    memcpy(&tRes, pBody1, sizeof(tRes));
    memcpy(&tReason, pBody2, sizeof(tReason));
    LoginLogF(L"[CMtcConf::OnStackInitResNtf] bConfProtlcol = %d, emReason =%d.", tRes.dwProtocol,
              tReason.dwReason);
    // A SIP result neither ends the wait nor marks the stack as started.
    if (tRes.dwProtocol == ZQVMT_PROTOCOL_SIP)
        return;
    // Recorded even when the timeout has already sent the message; a late report then changes this
    // flag alone.
    m_bStackInit = 1;
    if (!m_bStackResNtf)
        NotifyStackStarted();
}
