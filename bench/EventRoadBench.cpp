// The event road under load: SDK events per second from an SDK thread through
// the queue to the module handlers, and UI notifications per second from an
// SDK event to a notify window, with 1 and with 16 modules registered.
#include <windows.h>

#include <cstdio>
#include <thread>
#include <vector>

#include "DispEvent.h"
#include "VerAde.h"
#include "core/BaseManager.h"
#include "core/MainManager.h"
#include "core/MsgDriver.h"
#include "core/StateMachine.h"
#include "core/VeradeFactory.h"

namespace
{
const uint16_t kEventPlain = 600;    // handled by every probe
const uint16_t kEventNotify = 601;   // the first probe turns it into a UI notification
const unsigned short kUiId = 45000;

volatile long g_nHandled = 0;
volatile long g_nWindowed = 0;
HWND g_hSink = nullptr;

class CProbe : public CDispEvent
{
public:
    explicit CProbe(bool bFirst) : m_bFirst(bFirst)
    {
        Register(kEventPlain, &CProbe::OnPlain);
        Register(kEventNotify, &CProbe::OnNotify);
    }

private:
    void OnPlain(void* p1, void*)
    {
        if (m_bFirst && p1)
            ++g_nHandled;
    }
    void OnNotify(void* p1, void*)
    {
        if (m_bFirst && p1)
            CMainManager::Existing()->SendMsg(kUiId, reinterpret_cast<WPARAM>(p1), 0);
    }
    bool m_bFirst;
};

class CBenchManager : public BaseManager
{
public:
    CBenchManager() { RegisterHandlers(); }
    void RegisterHandlers() override { Register(kUiId, &CBenchManager::OnUi); }
    void OnUi(WPARAM w, LPARAM l) { Notify(g_hSink, kUiId, w, l); }
};

BaseManager* NewBenchManager() { return new CBenchManager(); }

LRESULT CALLBACK SinkProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (uMsg == kUiId)
    {
        ++g_nWindowed;
        return 1;
    }
    return DefWindowProcW(hWnd, uMsg, wParam, lParam);
}

void PumpUntil(volatile long& counter, long target)
{
    while (counter < target)
    {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
        if (counter < target)
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 1, QS_ALLINPUT);
    }
}

// Seconds for nEvents events of the given id sent from an SDK thread.
double Run(uint16_t wEvent, long nEvents, volatile long& counter)
{
    counter = 0;
    LARGE_INTEGER f, t0, t1;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&t0);
    std::thread sdk([&] {
        unsigned char body[64] = {1};
        for (long i = 0; i < nEvents; ++i)
        {
            BaseMsgNotify(wEvent, body, body, sizeof(body), sizeof(body));
            if ((i & 4095) == 4095)
                Sleep(0);   // an SDK thread has other work between events
        }
    });
    PumpUntil(counter, nEvents);
    QueryPerformanceCounter(&t1);
    sdk.join();
    return double(t1.QuadPart - t0.QuadPart) / double(f.QuadPart);
}
}

int main()
{
    WNDCLASSW wc = {};
    wc.lpfnWndProc = &SinkProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"EventRoadBenchSink";
    RegisterClassW(&wc);
    g_hSink = CreateWindowExW(0, wc.lpszClassName, L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, wc.hInstance,
                              nullptr);

    CVeradeFactory::RegisterConfigManager(&NewBenchManager);
    SetVeradeWbType(1);   // no SDK: the bench is the SDK thread
    if (!InitVerAde())
        return 1;
    CMsgDriver* pDriver = CMsgDriver::Instance();

    // The hub's own modules stand aside so that the module count is exact.
    std::vector<CDispEvent*> hubModules;
    for (size_t i = 0; i < pDriver->GetModuleCount(); ++i)
        hubModules.push_back(pDriver->GetModule(i));
    for (CDispEvent* p : hubModules)
        pDriver->UnregHandler(p);

    const long kEvents = 200000;
    for (int nModules : {1, 16})
    {
        std::vector<CProbe*> probes;
        for (int i = 0; i < nModules; ++i)
        {
            probes.push_back(new CProbe(i == 0));
            pDriver->AddDispEvent(probes.back());
        }
        double dEvents = Run(kEventPlain, kEvents, g_nHandled);
        printf("sdk_events_per_sec modules=%d: %.0f\n", nModules, kEvents / dEvents);
        double dNotify = Run(kEventNotify, kEvents, g_nWindowed);
        printf("ui_notifications_per_sec modules=%d: %.0f\n", nModules, kEvents / dNotify);
        fflush(stdout);
        for (CProbe* p : probes)
        {
            pDriver->UnregHandler(p);
            delete p;
        }
    }

    for (CDispEvent* p : hubModules)
        pDriver->AddDispEvent(p);
    FreeVerAde();
    DestroyWindow(g_hSink);
    return 0;
}
