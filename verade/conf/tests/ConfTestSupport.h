// The conference module tests' fixture: a module of its own over a host that
// records what the module sends and asks, events handed in with their body
// lengths as the dispatch gives them, and the SDK calls the module made.
#pragma once

#include <gtest/gtest.h>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "VerAdeConfMsg.h"
#include "VerAdeMsg.h"
#include "ZqvMtConf.h"
#include "ZqvMtEvent.h"
#include "ZqvSim.h"
#include "conf/IConfHost.h"
#include "conf/MtcConf.h"

// Holds the bare parameter values. Where one is a pointer, what it points to is not copied, so a
// test that needs the contents must read them in onSend.
struct TSentMsg
{
    unsigned short wId;
    WPARAM wParam;
    LPARAM lParam;
};

// Answers the module's questions from public fields, which a test sets before the step that reads
// them, and logs what the module sends, in order. Nothing is posted to a window and no timer runs:
// a test raises the follow-up itself.
class FakeConfHost : public IConfHost
{
public:
    std::vector<TSentMsg> sent;
    std::vector<std::string> timers;   // "set 12004 2000", "kill 12085"
    std::vector<int> loginEvents;
    std::vector<int> videoManager;
    int protocol = 1, platform = 2, bandwidth = 1024, autoDetect = 0, usedProxy = 0, hd = 0, mainUi = 1;
    bool asymmetric = false;
    uint32_t asymUp = 0, asymDown = 0;
    bool detectOk = false;
    uint32_t detUp = 0, detDown = 0;
    CUIString proxyPort;
    std::string selfE164 = "8001", selfName = "Alice";
    std::vector<TConfChanEntry> channels;
    int assRequests = 0;
    // A hook run on each send, as the main program's receiver would react.
    std::function<void(const TSentMsg&)> onSend;

    int SendUiMsg(unsigned short wId, WPARAM wParam, LPARAM lParam) override
    {
        TSentMsg m = {wId, wParam, lParam};
        // Recorded before the hook runs, so the hook already finds the message in sent. The hook
        // gets the local copy, because a further send from inside it may reallocate the vector.
        sent.push_back(m);
        if (onSend)
            onSend(m);
        return 1;
    }
    void SetTimer(unsigned uId, unsigned uPeriodMs) override
    {
        timers.push_back("set " + std::to_string(uId) + " " + std::to_string(uPeriodMs));
    }
    void KillTimer(unsigned uId) override { timers.push_back("kill " + std::to_string(uId)); }
    int GetConfCallProtocol() override { return protocol; }
    int GetPreLoginPlatformType() override { return platform; }
    int GetBandWidth() override { return bandwidth; }
    int GetAutoDetectBandWidth() override { return autoDetect; }
    // Both figures are written even when the answer is false, so only the return value tells
    // whether they count. GetBandwidthDetect works the same way.
    bool GetAsymmetricNet(uint32_t& dwUp, uint32_t& dwDown) override
    {
        dwUp = asymUp;
        dwDown = asymDown;
        return asymmetric;
    }
    int GetUsedProxy() override { return usedProxy; }
    CUIString GetProxyPort() override { return proxyPort; }
    uint32_t GetAudioPrior() override { return 7; }
    bool GetBandwidthDetect(uint32_t& dwUp, uint32_t& dwDown) override
    {
        dwUp = detUp;
        dwDown = detDown;
        return detectOk;
    }
    std::string GetSelfE164() override { return selfE164; }
    std::string GetSelfName() override { return selfName; }
    int HasHDRight() override { return hd; }
    int GetAccountRightA() override { return 1; }
    int GetAccountRightB() override { return 0; }
    std::string GetMeetingText() override { return "Conference"; }
    int IsSwitchtoMainUISuccess() override { return mainUi; }
    void GetAssSndVidStatusReq() override { ++assRequests; }
    void GetAssRcvVidStatusReq() override { ++assRequests; }
    std::vector<TConfChanEntry> GetChanInfo() override { return channels; }
    void GetDualSender(uint32_t& dwMcuId, uint32_t& dwTerId) override { dwMcuId = dwTerId = 0; }
    void SetSdkVideoConfManager(int bManager) override { videoManager.push_back(bManager); }
    CUIString GetGKRegFailText() override { return CUIString(L"refused"); }
    uint32_t GetGKRegFailReason() override { return 2; }
    void NotifyServerState() override {}
    void FeedLoginEvent(int nEvent) override { loginEvents.push_back(nEvent); }
    bool IsV4GkLoginRunning() override { return false; }
    void RegisterV4Gk() override {}

    int Count(unsigned short wId) const
    {
        int n = 0;
        for (const TSentMsg& m : sent)
            n += m.wId == wId;
        return n;
    }
    // Searches from the newest message back and gives null if there is none. The pointer leads
    // into sent, so it may not be kept across another send.
    const TSentMsg* Last(unsigned short wId) const
    {
        for (auto it = sent.rbegin(); it != sent.rend(); ++it)
            if (it->wId == wId)
                return &*it;
        return nullptr;
    }
};

class ConfModuleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The simulator is cleared first and the host is in place before the module is
        // constructed. The call base is taken last, so calls made by the constructor do not appear
        // in Calls.
        ZqvSim_Reset();
        SetConfHost(&host);
        conf = new CMtcConf();
        m_nCallBase = ZqvSim_GetCallCount();
    }
    void TearDown() override
    {
        // The module is deleted while its host is still installed; only then is the host pointer
        // cleared, before the fixture's host member goes away.
        delete conf;
        SetConfHost(nullptr);
        ZqvSim_Reset();
    }

    // An event as the dispatch hands it: the bodies with their lengths.
    int Raise(uint32_t dwEvent, const void* p1 = nullptr, uint32_t n1 = 0, const void* p2 = nullptr, uint32_t n2 = 0)
    {
        // The named scope object lives until OnEvent has returned, which keeps the lengths in
        // force for the whole handling.
        CDispEvent::CBodyLenScope scope(n1, n2);
        return conf->OnEvent(dwEvent, const_cast<void*>(p1), const_cast<void*>(p2));
    }
    // The body length is sizeof(T), so T must be the exact record type of the event and hold its
    // data in itself.
    template <class T>
    int RaiseRecord(uint32_t dwEvent, const T& t)
    {
        return Raise(dwEvent, &t, sizeof(T));
    }
    int RaiseWord(uint32_t dwEvent, uint32_t dwValue) { return Raise(dwEvent, &dwValue, 4); }
    // The bodies are the addresses of the parameters, valid only during the call.
    int RaiseWords(uint32_t dwEvent, uint32_t dw1, uint32_t dw2) { return Raise(dwEvent, &dw1, 4, &dw2, 4); }

    // Returns the logged SDK calls whose text begins with the prefix, oldest first; an empty
    // prefix matches every call.
    std::vector<std::string> Calls(const char* pszPrefix)
    {
        std::vector<std::string> out;
        uint32_t n = ZqvSim_GetCallCount();
        // Log indexes are absolute, so the loop starts at the base: with base 5 and 8 calls logged
        // it reads 5, 6 and 7.
        for (uint32_t i = static_cast<uint32_t>(m_nCallBase); i < n; ++i)
        {
            char sz[512] = {};
            ZqvSim_GetCall(i, sz, sizeof(sz));
            if (strncmp(sz, pszPrefix, strlen(pszPrefix)) == 0)
                out.push_back(sz);
        }
        return out;
    }
    // Only moves the base; the simulator's log and the messages in host.sent stay.
    void ForgetCalls() { m_nCallBase = ZqvSim_GetCallCount(); }

    FakeConfHost host;
    CMtcConf* conf = nullptr;

private:
    size_t m_nCallBase = 0;
};

// Records filled as the conference server fills them.
TMtAliasList AliasList(const std::string& name, const std::string& e164);
TCallLinkState LinkState(const std::string& name, const std::string& e164, uint32_t dwRate, uint32_t dwKind,
                         uint32_t bCaller);
TConfMtRecord MemberRecord(uint32_t dwMcuId, uint32_t dwTerId, const std::string& name, const std::string& e164);
tagTMtConfInfo_Api ConfInfo(const std::string& name, const std::string& e164, TMtLabel tChair = {0, 0},
                            TMtLabel tSpeaker = {0, 0});
std::string Narrow(const CUIString& s);
