// CMtcConf: the calls and conferences module. Built so far: the wait for the
// protocol stack, which tells the middleware manager once (UI id 12004) when
// the stack reports its start or two seconds after the wait began.
#pragma once

#include "IMtcConf.h"

class CMtcConf : public IMtcConf
{
public:
    CMtcConf();
    ~CMtcConf() override;

    void StartStackTimer() override;

    int IsStackInit() const { return m_bStackInit; }
    int IsStackResNtf() const { return m_bStackResNtf; }

    // Call and conference state, kept by the call and conference handlers.
    int IsInConf() const { return m_bInP2PConf || m_bInMConf ? 1 : 0; }
    int IsAudioCall() const { return m_bAudioCall; }
    int IsUpRateLessThan64() const { return m_bUpRateLessThan64; }
    int IsConfShareMode() const { return m_bConfShareMode; }
    int IsInP2PConf() const { return m_bInP2PConf; }
    int IsInMConf() const { return m_bInMConf; }
    // Until the call and conference handlers exist these report no call.
    int IsCalling() const { return 0; }
    int IsWaitAnswer() const { return 0; }
    int IsVideoCall() const { return 0; }
    int IsActiveCall() const { return 0; }
    int IsConfEncrypte() const { return 0; }
    int IsConfNeedPwd() const { return 0; }
    int IsChairman() const { return 0; }
    int IsSpeaker() const { return 0; }
    int IsPolling() const { return 0; }
    int IsAutoVMP() const { return 0; }
    int IsCustomVMP() const { return 0; }
    int IsAddMmbAlias() const { return 0; }
    int IsConfSeeingTer() const { return 0; }

private:
    void RegisterHandlers();
    void OnStartStackTimer(void* pBody1, void* pBody2);
    void OnStackInitResNtf(void* pBody1, void* pBody2);
    void NotifyStackStarted();

    int m_bStackInit;       // the stack reported its start
    int m_bStackResNtf;     // 12004 was sent

protected:
    int m_bInP2PConf;
    int m_bInMConf;
    int m_bAudioCall;
    int m_bUpRateLessThan64;
    int m_bConfShareMode;
};
