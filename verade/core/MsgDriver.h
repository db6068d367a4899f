// CMsgDriver: the hidden dispatch window on the thread that initialised the
// library. It drains the SDK event queue, broadcasts internal events and
// timer ticks to every registered module in registration order, and sends UI
// notifications that other threads hand over.
#pragma once

#include <windows.h>
#include <stdint.h>
#include <vector>

class CDispEvent;

class CMsgDriver
{
public:
    // The single driver, created with its window on the calling thread at the
    // first call; null only when memory runs out. Never destroyed.
    static CMsgDriver* Instance();
    // The driver if it was created, without creating it.
    static CMsgDriver* Existing();

    HWND GetHwnd() const { return m_hWnd; }

    void AddDispEvent(CDispEvent* pModule);     // no duplicate check
    void UnregHandler(CDispEvent* pModule);     // removes the first match
    size_t GetModuleCount() const { return m_vtModules.size(); }
    CDispEvent* GetModule(size_t nIndex) const;

    // The drain (WM_USER+5). A burst (the presence of a whole organisation)
    // is delivered in slices of about kDrainSliceMs, so that the thread
    // serves its windows between them; the order of events is kept.
    void OnTarskMessageComing();
    static const DWORD kDrainSliceMs = 25;
    void Broadcast(uint32_t dwId, uint32_t dwParam);   // WM_USER+6
    void OnTimer(uint32_t dwTimerId);            // WM_TIMER

private:
    CMsgDriver();
    void Create();
    void Deliver(uint32_t dwEvent, void* pBody1, void* pBody2);
    // Another drain once the thread has served what waits for it.
    void DrainAgain();
    static LRESULT CALLBACK WndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);

    HWND m_hWnd;
    WNDPROC m_pfnPrevProc;
    std::vector<CDispEvent*> m_vtModules;
};
