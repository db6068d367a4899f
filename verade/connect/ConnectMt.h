// CConnectMt: the first module the hub creates. Creating it brings up the
// Tarsk console framework for the middleware (working folder, start, prompt,
// console commands, the daily framework log file); destroying it closes that
// log file. It handles no events.
#pragma once

#include "IMtcConnectMt.h"

class CConnectMt : public IMtcConnectMt
{
public:
    CConnectMt();
    ~CConnectMt() override;

    // Always 0; a framework that cannot start is reported on its console.
    int InitializeTarsk();
};
