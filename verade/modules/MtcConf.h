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

private:
    void RegisterHandlers();
    void OnStartStackTimer(void* pBody1, void* pBody2);
    void OnStackInitResNtf(void* pBody1, void* pBody2);
    void NotifyStackStarted();

    int m_bStackInit;       // the stack reported its start
    int m_bStackResNtf;     // 12004 was sent
};
