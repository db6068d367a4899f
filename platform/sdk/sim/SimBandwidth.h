// CSimBandwidth: the simulated platform's network test server. An HTTP
// endpoint on 127.0.0.1 (a port the system chooses) serves and takes a fixed
// amount of bytes, paced to the world's rates as caps; a measurement times a
// download and an upload against it with libcurl on a thread of its own.
#pragma once

#include <string>
#include "ZqvMtDefs.h"

class CSimBandwidth
{
public:
    // Bytes each direction moves: small enough to keep a check short even at
    // a few hundred kbit/s.
    enum { kTransferBytes = 32 * 1024 };

    static CSimBandwidth& Instance();

    // The endpoint's port, starting it on first use; 0 when it cannot listen.
    u16 Port();
    // Measures on a new thread and raises the bandwidth result with the
    // measured rates (kbit/s); a failed transfer reports type 1 and rate 0.
    void StartMeasure(u32 dwType, u32 dwUpCapKbps, u32 dwDownCapKbps);
    // A reset of the platform drops the results of measurements under way.
    void Cancel();

private:
    CSimBandwidth() = default;
    static unsigned long __stdcall ServeThread(void* p);
    static unsigned long __stdcall MeasureThread(void* p);
    void Serve();

    unsigned long long m_listen = ~0ull;
    u16 m_wPort = 0;
    volatile long m_nGeneration = 0;
};
