// The data-conference tests' fixtures: a module of its own over a host that
// records what it sends (and copies the records it points at while it sends),
// events handed in with their body lengths as the dispatch gives them, and the
// SDK calls the module made; and the running middleware in whiteboard-host
// mode with a window of kind 10, for the road through the whiteboard manager.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "VerAdeWbMsg.h"
#include "ZqvMtDcs.h"
#include "ZqvSim.h"
#include "whiteboard/IWbHost.h"
#include "whiteboard/WhiteBoard.h"

struct TWbSent
{
    unsigned short wId;
    WPARAM wParam;
    LPARAM lParam;
    std::vector<uint8_t> w, l;   // bytes at wParam and lParam, when the test asked for them
};

class FakeWbHost : public IWbHost
{
public:
    std::vector<TWbSent> sent;
    int hostMode = 0, inConf = 0, inP2P = 0, inMConf = 0;
    size_t copyW = 0, copyL = 0;   // bytes to copy from the pointers while sending

    int SendUiMsg(unsigned short wId, WPARAM wParam, LPARAM lParam) override
    {
        TWbSent m = {wId, wParam, lParam, {}, {}};
        if (copyW && wParam > 0xFFFF)
            m.w.assign(reinterpret_cast<const uint8_t*>(wParam), reinterpret_cast<const uint8_t*>(wParam) + copyW);
        if (copyL && lParam > 0xFFFF)
            m.l.assign(reinterpret_cast<const uint8_t*>(lParam), reinterpret_cast<const uint8_t*>(lParam) + copyL);
        sent.push_back(m);
        return 1;
    }
    int IsWbHostMode() override { return hostMode; }
    int IsInConf() override { return inConf; }
    int IsInP2PConf() override { return inP2P; }
    int IsInMConf() override { return inMConf; }

    std::vector<unsigned short> Ids() const
    {
        std::vector<unsigned short> v;
        for (const TWbSent& m : sent)
            v.push_back(m.wId);
        return v;
    }
    int Count(unsigned short wId) const
    {
        int n = 0;
        for (const TWbSent& m : sent)
            n += m.wId == wId;
        return n;
    }
    const TWbSent* Last(unsigned short wId) const
    {
        for (auto it = sent.rbegin(); it != sent.rend(); ++it)
            if (it->wId == wId)
                return &*it;
        return nullptr;
    }
};

class WbModuleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ZqvSim_Reset();
        SetWbHost(&host);
        wb = new CWhiteBoard();
        wb->SetCurAccountE164("8001");
        m_nCallBase = ZqvSim_GetCallCount();
    }
    void TearDown() override
    {
        delete wb;
        SetWbHost(nullptr);
        ZqvSim_Reset();
    }

    int Raise(uint32_t dwEvent, const void* p1 = nullptr, uint32_t n1 = 0, const void* p2 = nullptr, uint32_t n2 = 0)
    {
        CDispEvent::CBodyLenScope scope(n1, n2);
        return wb->OnEvent(dwEvent, const_cast<void*>(p1), const_cast<void*>(p2));
    }
    template <class T>
    int RaiseRecord(uint32_t dwEvent, const T& t)
    {
        return Raise(dwEvent, &t, sizeof(T));
    }

    std::vector<std::string> Calls(const char* pszPrefix = "ZqvMt_DCS")
    {
        std::vector<std::string> out;
        uint32_t n = ZqvSim_GetCallCount();
        for (uint32_t i = static_cast<uint32_t>(m_nCallBase); i < n; ++i)
        {
            char sz[512] = {};
            ZqvSim_GetCall(i, sz, sizeof(sz));
            if (strncmp(sz, pszPrefix, strlen(pszPrefix)) == 0)
                out.push_back(sz);
        }
        return out;
    }
    void ForgetCalls() { m_nCallBase = ZqvSim_GetCallCount(); }

    FakeWbHost host;
    CWhiteBoard* wb = nullptr;

private:
    size_t m_nCallBase = 0;
};

// Records filled as the data-conference service fills them.
tagTDCSCreateConfResult_Api CreateResult(const std::string& e164, const std::string& name, int bSuccess,
                                         int dwError = 0, int bCreator = 1);
tagTDCSConfUserInfo_Api ConfUser(const std::string& e164, int bOperator = 0);
tagTDCSUserInfo_Api UserInConf(const std::string& conf, const std::string& e164);
// A user batch of these numbers; the body is sized to hold them.
std::vector<uint8_t> Batch(const std::string& conf, const std::vector<std::string>& numbers);
// A user-list answer's second body.
std::vector<uint8_t> UserList(const std::vector<tagTDCSConfUserInfo_Api>& users);
TDcsRspHead Head(int bSuccess, int dwError = 0);
