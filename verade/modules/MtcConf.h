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
