// CDispEvent: base of every feature module. Each module keeps a table from a
// 16-bit event id to one of its member handlers; the message driver offers
// every SDK event, internal event and timer to every module through OnEvent.
#pragma once

#include <stdint.h>
#include <map>

class CDispEvent
{
public:
    // A handler takes the two bodies; they are valid only during the call.
    typedef void (CDispEvent::*PFN_EventHandler)(void* pBody1, void* pBody2);

    CDispEvent();
    virtual ~CDispEvent();                                         // slot 0

    // 1 when the low 16 bits of dwEvent have a handler and it ran, else 0.
    virtual int OnEvent(uint32_t dwEvent, void* pBody1, void* pBody2);  // slot 1

    // Stores the handler for the id, replacing an earlier one.
    void Register(uint16_t wEvent, PFN_EventHandler pfnHandler);

    template <class T>
    void Register(uint16_t wEvent, void (T::*pfnHandler)(void*, void*))
    {
        Register(wEvent, static_cast<PFN_EventHandler>(pfnHandler));
    }

    // Lengths of the two bodies of the event being dispatched, so that a
    // handler never reads past them: 0 for timers, internal events and
    // outside a dispatch.
    static uint32_t GetBodyLen1();
    static uint32_t GetBodyLen2();

    // Sets both lengths for the dispatch it spans and restores the outer ones.
    class CBodyLenScope
    {
    public:
        CBodyLenScope(uint32_t dwLen1, uint32_t dwLen2);
        ~CBodyLenScope();
    private:
        uint32_t m_dwOuter1;
        uint32_t m_dwOuter2;
    };

private:
    CDispEvent(const CDispEvent&) = delete;
    CDispEvent& operator=(const CDispEvent&) = delete;

    std::map<uint16_t, PFN_EventHandler> m_mapHandlers;
};
