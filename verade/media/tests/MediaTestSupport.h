// What the media modules' tests share: a host that records the notifications,
// device lists built from identities, events raised with their body lengths,
// the SDK calls since a mark, and a virtual slot's index.
#pragma once

#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <vector>

#include "DispEvent.h"
#include "ZqvMtEvent.h"
#include "ZqvSim.h"
#include "media/IMediaHost.h"

namespace mediatest
{
struct TSent
{
    unsigned short wId;
    WPARAM wParam;
    LPARAM lParam;
};

class FakeMediaHost : public IMediaHost
{
public:
    std::vector<TSent> sent;
    int nWaveIn = 0, nWaveOut = 0, nVideo = 0;
    int SendUiMsg(unsigned short wId, WPARAM wParam, LPARAM lParam) override
    {
        sent.push_back({wId, wParam, lParam});
        return 1;
    }
    void MarkWaveInArrived() override { ++nWaveIn; }
    void MarkWaveOutArrived() override { ++nWaveOut; }
    void MarkVideoArrived() override { ++nVideo; }
    CUIString Text(const wchar_t* pszKey) override { return CUIString((std::wstring(L"text:") + pszKey).c_str()); }
    int Count(unsigned short wId) const
    {
        int n = 0;
        for (const TSent& m : sent)
            n += m.wId == wId;
        return n;
    }
    const TSent* Last(unsigned short wId) const
    {
        for (auto it = sent.rbegin(); it != sent.rend(); ++it)
            if (it->wId == wId)
                return &*it;
        return nullptr;
    }
};

inline TMtDevList* Devices(std::initializer_list<const char*> ids)
{
    TMtDevList* p = new TMtDevList();
    memset(p, 0, sizeof(*p));
    for (const char* id : ids)
    {
        TMtDevInfo& d = p->atDev[p->byCnt++];
        strcpy(d.achDevId, id);
        strcpy(d.achDevName, (std::string("Name of ") + id).c_str());
    }
    return p;
}

inline int Raise(CDispEvent* pModule, uint32_t dwEvent, const void* p1, uint32_t n1, const void* p2 = nullptr,
                 uint32_t n2 = 0)
{
    CDispEvent::CBodyLenScope scope(n1, n2);
    return pModule->OnEvent(dwEvent, const_cast<void*>(p1), const_cast<void*>(p2));
}

// The SDK call log from a mark on.
class CallLog
{
public:
    CallLog() { Mark(); }
    void Mark() { m_nBase = ZqvSim_GetCallCount(); }
    std::vector<std::string> Calls(const char* pszPrefix) const
    {
        std::vector<std::string> out;
        for (uint32_t i = static_cast<uint32_t>(m_nBase), n = ZqvSim_GetCallCount(); i < n; ++i)
        {
            char sz[512] = {};
            ZqvSim_GetCall(i, sz, sizeof(sz));
            if (strncmp(sz, pszPrefix, strlen(pszPrefix)) == 0)
                out.push_back(sz);
        }
        return out;
    }

private:
    size_t m_nBase = 0;
};

// The slot a virtual operation takes in the interface, counted as the main
// program counts them: the destructor is slot 0 (this compiler gives it two
// entries) and CDispEvent::OnEvent slot 1.
template <class F>
int SlotOf(F pfn)
{
    static_assert(sizeof(F) == 2 * sizeof(void*), "a member function pointer is two words here");
    uintptr_t a[2];
    memcpy(a, &pfn, sizeof(a));
    if ((a[0] & 1) == 0)
        return -1;   // not virtual
    int nEntry = static_cast<int>((a[0] - 1) / sizeof(void*));
    return nEntry >= 2 ? nEntry - 1 : nEntry;
}
}
