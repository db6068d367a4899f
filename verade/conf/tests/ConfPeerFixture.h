// The fixture of the tests that confer with conf_peer.exe processes over the
// simulated conference server: the server in this process, this test logged
// in as alice (8001), peers as bob (8002) and carol (8003) on their scripts.
#pragma once

#include <winsock2.h>
#include <gtest/gtest.h>
#include <cstring>
#include <map>
#include <vector>

#include "ConfSession.h"
#include "PeerProgram.h"
#include "SimWorldTest.h"
#include "VerAde.h"
#include "VerAdeConfMsg.h"
#include "ZqvMtConf.h"
#include "ZqvSimConf.h"

inline std::wstring ConfTestExeFolder()
{
    wchar_t sz[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, sz, MAX_PATH);
    std::wstring path = sz;
    return path.substr(0, path.find_last_of(L'\\') + 1);
}

// One whole frame of the conference road from a raw link: its type and payload.
inline bool ReadConfFrame(SOCKET s, uint32_t& dwType, std::vector<char>& payload)
{
    auto all = [s](void* p, uint32_t n) {
        for (uint32_t got = 0; got < n;)
        {
            const int r = recv(s, static_cast<char*>(p) + got, static_cast<int>(n - got), 0);
            if (r <= 0)
                return false;
            got += static_cast<uint32_t>(r);
        }
        return true;
    };
    uint32_t head[2];
    if (!all(head, sizeof(head)) || head[0] < 4 || head[0] > SIMCONF_FRAME_MAX)
        return false;
    dwType = head[1];
    payload.assign(head[0] - 4, 0);
    return payload.empty() || all(payload.data(), static_cast<uint32_t>(payload.size()));
}

// Frames up to the server's answer to the hello of the number; false when the link ends first.
inline bool AwaitHelloAnswer(SOCKET s, const char* pszNumber)
{
    uint32_t dwType = 0;
    std::vector<char> payload;
    while (ReadConfFrame(s, dwType, payload))
    {
        TSimConfHello hello;
        if (dwType != SIMCONF_FRAME_HELLO || payload.size() != sizeof(hello))
            continue;
        memcpy(&hello, payload.data(), sizeof(hello));
        if (strncmp(hello.achNumber, pszNumber, sizeof(hello.achNumber)) == 0)
            return true;
    }
    return false;
}

class ConfPeerFixture : public SimWorldTest
{
protected:
    ConfPeerFixture() : SimWorldTest(L"conf") {}

    void SetUp() override
    {
        SimWorldTest::SetUp();
        m_wPort = ZqvSimConf_StartServer(0);
        ASSERT_NE(0, m_wPort);
    }

    void TearDown() override
    {
        for (HANDLE& h : m_peers)
        {
            if (WaitForSingleObject(h, 20000) != WAIT_OBJECT_0)
                TerminateProcess(h, 9);
            CloseHandle(h);
        }
        m_peers.clear();
        SimWorldTest::TearDown();
        ZqvSimConf_StopServer();
    }

    static std::vector<TConfAccountSpec> Accounts()
    {
        return {{"alice", "Alice-pw1", "8001"}, {"bob", "Bob-pw1", "8002"}, {"carol", "Carol-pw1", "8003"}};
    }

    // How long a call or invitation rings unanswered: long enough for a peer
    // whose UI thread a loaded machine holds for seconds to answer still.
    unsigned m_uRingSeconds = 30;

    // accountJson: fields added to an account's entry, by its number.
    void StartHere(const std::string& conferenceJson = "", const std::map<std::string, std::string>& accountJson = {},
                   const std::string& roomsJson = "{\"e164\": \"7100\", \"name\": \"Room\"}")
    {
        std::string world = ConfSession::WorldJson(Accounts(), "\"server\": " + std::to_string(m_wPort) +
                                                                   ", \"ringSeconds\": " + std::to_string(m_uRingSeconds) +
                                                                   ", \"rooms\": [" + roomsJson +
                                                                   "]" + conferenceJson);
        for (const auto& it : accountJson)
        {
            std::string key = "\"e164\":\"" + it.first + "\"";
            size_t at = world.find(key);
            if (at != std::string::npos)
                world.insert(at + key.size(), "," + it.second);
        }
        LoadWorldJson(world);
        ASSERT_TRUE(ConfSession::LogIn("alice", "Alice-pw1", "8001"));
        ASSERT_EQ(1, ZqvSimConf_IsLinked());
        ClearSeen();
    }

    std::wstring PeerFile(const char* pszKind, const std::string& account)
    {
        return Folder() + TestSupport::WideUtf8(pszKind + ("-" + account)) + L".txt";
    }

    // A peer process on its script, not waited for; its report file.
    std::wstring LaunchPeer(const std::string& account, const std::string& password, const std::string& script)
    {
        std::wstring scriptPath = PeerFile("peer", account);
        std::wstring report = PeerFile("report", account);
        EXPECT_TRUE(ConfSession::WriteText(scriptPath, "ready\n" + script));
        std::wstring cmd = L"\"" + ConfTestExeFolder() + L"conf_peer.exe\" \"" + Folder() + L"world.json\" " +
                           TestSupport::WideUtf8(account) + L" " + TestSupport::WideUtf8(password) + L" \"" +
                           scriptPath + L"\" \"" + report + L"\"";
        STARTUPINFOW si = {};
        si.cb = sizeof(si);
        PROCESS_INFORMATION pi = {};
        EXPECT_TRUE(CreateProcessW(nullptr, &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
        CloseHandle(pi.hThread);
        m_peers.push_back(pi.hProcess);
        return report;
    }

    // A peer started and logged in.
    std::wstring StartPeer(const std::string& account, const std::string& password, const std::string& script)
    {
        std::wstring report = LaunchPeer(account, password, script);
        // A loaded machine starts a process and logs it in slowly.
        EXPECT_TRUE(WaitReport(report, "ready", 60000)) << ConfSession::ReadText(report);
        return report;
    }

    // Lets a peer past its "await WORD" line.
    void Signal(const std::string& account, const std::string& word)
    {
        ConfSession::AppendLine(PeerFile("peer", account) + L".go", word);
    }

    // The first line of the report that starts with the prefix.
    std::string ReportLine(const std::wstring& report, const std::string& prefix)
    {
        std::string text = "\n" + ConfSession::ReadText(report);
        size_t at = text.find("\n" + prefix);
        return at == std::string::npos ? std::string() : text.substr(at + 1, text.find('\n', at + 1) - at - 1);
    }
    int CountReportLines(const std::wstring& report, const std::string& prefix)
    {
        std::string text = "\n" + ConfSession::ReadText(report);
        int n = 0;
        for (size_t at = text.find("\n" + prefix); at != std::string::npos; at = text.find("\n" + prefix, at + 1))
            ++n;
        return n;
    }

    bool WaitReport(const std::wstring& report, const std::string& line, DWORD dwTimeoutMs = 60000)
    {
        return TestSupport::PumpUntil(
            [&] { return ("\n" + ConfSession::ReadText(report)).find("\n" + line) != std::string::npos; },
            dwTimeoutMs);
    }
    bool WaitSeen(UINT uId, int nCount = 1, DWORD dwTimeoutMs = 20000)
    {
        return TestSupport::PumpUntil([&] { return CountSeen(uId) >= nCount; }, dwTimeoutMs);
    }
    DWORD PeerExit(size_t n = 0)
    {
        DWORD dwCode = 99;
        if (n < m_peers.size() && WaitForSingleObject(m_peers[n], 20000) == WAIT_OBJECT_0)
            GetExitCodeProcess(m_peers[n], &dwCode);
        return dwCode;
    }
    // Creates a conference here with the numbers invited.
    void CreateWith(const char* pszName, std::initializer_list<const char*> invitees)
    {
        TMtCreateConfParam* ptParam = new TMtCreateConfParam();
        memset(ptParam, 0, sizeof(*ptParam));
        strcpy(ptParam->achConfName, pszName);
        for (const char* number : invitees)
        {
            TMtCreateInvitee& inv = ptParam->atInvitee[ptParam->dwInviteeCount++];
            inv.dwType = 1;
            strcpy(inv.achAlias, number);
        }
        GetConfPtr()->CreateConf(ptParam, 0, 1024);
        delete ptParam;
    }
    void Call(const std::string& number)
    {
        TMtCallAddr addr = ConfSession::Address(number);
        GetConfPtr()->MakeCall(&addr, 0, 768);
    }

    uint16_t m_wPort = 0;
    std::vector<HANDLE> m_peers;
};

