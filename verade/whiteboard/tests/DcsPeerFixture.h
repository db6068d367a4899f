// The fixture of the tests that run peers of the data conference in processes
// of their own (dcs_peer.exe, or another peer program on the same command
// line): the conference server with its data-conference service in this
// process, this test logged in as alice (8001), peers as bob (8002) and carol
// (8003) on their scripts, and their reports.
// Its base gives the test's folder and world (SimWorldTest, or a base of the
// same face for a program that runs the middleware's DLL).
#pragma once

#include <winsock2.h>
#include <gtest/gtest.h>

#include <memory>

#include "DcsSession.h"
#include "IMtcConf.h"
#include "SimWorldTest.h"
#include "VerAde.h"
#include "VerAdeWbMsg.h"
#include "ZqvSimConf.h"
#include "ZqvSimDcs.h"

inline std::wstring DcsWide(const std::string& s) { return std::wstring(s.begin(), s.end()); }

template <class TBase>
class DcsPeerFixtureOf : public TBase
{
protected:
    using TBase::ClearSeen;
    using TBase::CountSeen;
    using TBase::Folder;
    using TBase::LoadWorldJson;
    using TBase::SeenOf;

    explicit DcsPeerFixtureOf(const wchar_t* pszPeer = L"dcs_peer.exe") : TBase(L"dcs"), m_peer(pszPeer) {}

    void SetUp() override
    {
        TBase::SetUp();
        m_wPort = ZqvSimConf_StartServer(0);
        ASSERT_NE(0, m_wPort);
        TestSupport::SetRecordCopier(&DcsSession::CopyRecord);
    }
    void TearDown() override
    {
        for (HANDLE& h : m_peers)
        {
            if (WaitForSingleObject(h, 30000) != WAIT_OBJECT_0)
                TerminateProcess(h, 9);
            CloseHandle(h);
        }
        m_peers.clear();
        TestSupport::SetRecordCopier(nullptr);
        TBase::TearDown();
        ZqvSimConf_StopServer();
    }

    static std::vector<TDcsAccountSpec> Accounts()
    {
        return {{"alice", "Alice-pw1", "8001"}, {"bob", "Bob-pw1", "8002"}, {"carol", "Carol-pw1", "8003"}};
    }

    void StartHere(const std::string& dcsJson = "")
    {
        LoadWorldJson(DcsSession::WorldJson(Accounts(), m_wPort, dcsJson));
        ASSERT_TRUE(DcsSession::LogIn("alice", "Alice-pw1"));
        ClearSeen();
    }
    // The same registered with the GK, here and at the peers, for video conferences.
    void StartHereWithConferences()
    {
        LoadWorldJson(DcsSession::WorldJson(Accounts(), m_wPort, "", "\"ringSeconds\": 30"));
        ASSERT_TRUE(DcsSession::LogInWithConference(Folder() + L"world.json", "alice", "Alice-pw1"))
            << "login: " << TestSupport::LoginFailure();
        ClearSeen();
    }

    std::wstring StartPeer(const std::string& account, const std::string& password, const std::string& script)
    {
        std::wstring scriptPath = Folder() + L"peer-" + DcsWide(account) + L".txt";
        std::wstring report = Folder() + L"report-" + DcsWide(account) + L".txt";
        EXPECT_TRUE(DcsSession::WriteText(scriptPath, "ready\n" + script));
        std::wstring cmd = L"\"" + DcsSession::ExeFolder() + m_peer + L"\" \"" + Folder() + L"world.json\" " + DcsWide(account) +
                           L" " + DcsWide(password) + L" \"" + scriptPath + L"\" \"" + report + L"\"";
        STARTUPINFOW si = {};
        si.cb = sizeof(si);
        PROCESS_INFORMATION pi = {};
        EXPECT_TRUE(CreateProcessW(nullptr, &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
        CloseHandle(pi.hThread);
        m_peers.push_back(pi.hProcess);
        // A loaded machine starts a process and logs it in slowly.
        EXPECT_TRUE(WaitReport(report, "ready", 90000)) << DcsSession::ReadText(report);
        return report;
    }
    bool WaitReport(const std::wstring& report, const std::string& line, DWORD dwTimeoutMs = 60000)
    {
        return TestSupport::PumpUntil(
            [&] { return ("\n" + DcsSession::ReadText(report)).find("\n" + line) != std::string::npos; },
            dwTimeoutMs);
    }
    // The text after "prefix " on the report's first line that starts with it.
    std::string ReportValue(const std::wstring& report, const std::string& prefix)
    {
        std::string text = "\n" + DcsSession::ReadText(report);
        size_t at = text.find("\n" + prefix + " ");
        if (at == std::string::npos)
            return std::string();
        at += prefix.size() + 2;
        return text.substr(at, text.find('\n', at) - at);
    }
    bool WaitSeen(UINT uId, int nCount = 1, DWORD dwTimeoutMs = 60000)
    {
        return TestSupport::PumpUntil([&] { return CountSeen(uId) >= nCount; }, dwTimeoutMs);
    }
    DWORD PeerExit(size_t n)
    {
        DWORD dwCode = 99;
        if (n < m_peers.size() && WaitForSingleObject(m_peers[n], 60000) == WAIT_OBJECT_0)
            GetExitCodeProcess(m_peers[n], &dwCode);
        return dwCode;
    }
    void Create(const std::string& number)
    {
        tagTDCSCreateConf_Api* c = new tagTDCSCreateConf_Api();
        memset(c, 0, sizeof(*c));
        c->emConfType = 1;
        strcpy(c->achConfE164, number.c_str());
        strcpy(c->achConfName, "Weekly");
        GetWhiteBoardPtr()->CreateDcsConf(c);
        delete c;
    }
    void NewTab(const std::string& id)
    {
        TDcsNewWbInfo* w = new TDcsNewWbInfo();
        memset(w, 0, sizeof(*w));
        memcpy(w->achConfE164, GetWhiteBoardPtr()->GetDcsConfId(), 64);
        strcpy(w->achTabId, id.c_str());
        strcpy(w->achTabName, id.c_str());
        GetWhiteBoardPtr()->NewWhiteBoardReq(w);
        delete w;
    }
    void Grant(const std::string& number)
    {
        tagTDCSOperator_Api* b = new tagTDCSOperator_Api();
        memset(b, 0, sizeof(*b));
        strcpy(b->achConfE164, GetWhiteBoardPtr()->GetDcsConfId());
        b->dwListNum = 1;
        strcpy(b->atUserList[0].achE164, number.c_str());
        GetWhiteBoardPtr()->AddDcsOperator(b);
        delete b;
    }
    // A video conference made here through the conference module with the peer of that number, whose
    // script answers (its report is given); the conference's number, empty when it did not come about.
    std::string MakeVideoConference(const std::wstring& report, const char* pszName, const char* pszInvitee)
    {
        std::unique_ptr<TMtCreateConfParam> p(new TMtCreateConfParam());
        memset(p.get(), 0, sizeof(*p));
        strcpy(p->achConfName, pszName);
        p->dwInviteeCount = 1;
        p->atInvitee[0].dwType = 1;
        strcpy(p->atInvitee[0].achAlias, pszInvitee);
        GetConfPtr()->CreateConf(p.get(), 0, 1024);
        if (!WaitReport(report, "members ") ||
            !TestSupport::PumpUntil([] { return GetConfPtr()->IsInMConf() != 0; }, 30000))
            return std::string();
        const tagTMtConfInfo_Api* pInfo = GetConfPtr()->GetConfInfo();
        return pInfo ? std::string(pInfo->achConfE164, strnlen(pInfo->achConfE164, sizeof(pInfo->achConfE164)))
                     : std::string();
    }
    std::string SeenDigest(UINT uId)
    {
        std::vector<TSeenMsg> v = SeenOf(uId);
        return v.empty() ? std::string() : DcsSession::Digest(v.back().record.data(), v.back().record.size());
    }

    uint16_t m_wPort = 0;   // the conference server's
    std::vector<HANDLE> m_peers;
    std::wstring m_peer;
};

using DcsPeerFixture = DcsPeerFixtureOf<SimWorldTest>;
