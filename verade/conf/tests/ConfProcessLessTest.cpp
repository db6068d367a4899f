// Terminals that the simulated conference server keeps without a process: they join a running conference,
// change their microphone and speaker at a given rate, and obey the chair like any member; a telephone whose
// line drops asks the chair whether to dial it again.
#include <winsock2.h>
#include <gtest/gtest.h>

#include <string>

#include "ConfSession.h"
#include "SimWorldTest.h"
#include "IMtcConfig.h"
#include "VerAde.h"
#include "VerAdeConfMsg.h"
#include "ZqvSimConf.h"
#include "log/LogBuffer.h"
#include "log/LogWriter.h"

class ConfProcessLess : public SimWorldTest
{
protected:
    // The configuration module's recall-dial notice and the server's answer to the chair's choice.
    static const UINT kRecallNotice = 12148, kRecallAnswer = 12149;
    ConfProcessLess() : SimWorldTest(L"confless") {}
    void TearDown() override
    {
        SimWorldTest::TearDown();
        ZqvSimConf_StopServer();
    }
    std::string Describe()
    {
        std::string s(1 << 20, '\0');
        s.resize(static_cast<size_t>(ZqvSimConf_Describe(&s[0], static_cast<uint32_t>(s.size()))));
        return s;
    }
    // Alice alone in room 7100 of this test's server, and its chairman.
    bool JoinRoomAlone()
    {
        const uint16_t wPort = ZqvSimConf_StartServer(0);
        if (!wPort)
            return false;
        LoadWorldJson(ConfSession::WorldJson({{"alice", "Alice-pw1", "8001"}},
                                             "\"server\": " + std::to_string(wPort) +
                                                 ", \"rooms\": [{\"e164\": \"7100\", \"name\": \"Room\"}]"));
        if (!ConfSession::LogIn("alice", "Alice-pw1", "8001"))
            return false;
        IMtcConf* p = GetConfPtr();
        TJoinConfParam join = {};
        strcpy(join.achConfE164, "7100");
        return p->JoinConf(&join, "Room", 0, 0) == 0 &&
               TestSupport::PumpUntil([&] { return p->IsInMConf() && p->IsChairman() && p->GetConfMtList()->size() == 1; },
                                      20000);
    }
    int StatusCount(uint32_t dwTer = 0)
    {
        int n = 0;
        for (const TSeenMsg& m : SeenOf(MTC_UI_CONF_MTSTATUS))
            n += m.record.size() == sizeof(TMtTerStatus) && (!dwTer || m.As<TMtTerStatus>().tMt.dwTerId == dwTer);
        return n;
    }
};

TEST_F(ConfProcessLess, TerminalsWithoutAProcessJoinChangeStateAndObeyTheChair)
{
    ASSERT_TRUE(JoinRoomAlone());
    IMtcConf* p = GetConfPtr();

    EXPECT_EQ(0u, ZqvSimConf_AddTerminals("7999", 3, 0)) << "no such conference";
    EXPECT_EQ(4u, ZqvSimConf_AddTerminals("7100", 4, 0));
    EXPECT_EQ(2u, ZqvSimConf_AddTerminals("7100", 2, 1));
    ASSERT_TRUE(TestSupport::PumpUntil([&] { return p->GetConfMtList()->size() == 7; }, 20000));
    const TConfMtInfo tVideo = ConfSession::MemberByNumber(p, "900002");
    const TConfMtInfo tPhone = ConfSession::MemberByNumber(p, "900005");
    ASSERT_TRUE(tVideo.IsValid());
    ASSERT_TRUE(tPhone.IsValid());
    EXPECT_EQ(std::wstring(L"SimTer-2"), std::wstring(static_cast<const wchar_t*>(tVideo.m_strAlias)));
    EXPECT_EQ(0u, tVideo.m_emMtType);
    EXPECT_EQ(std::wstring(L"SimTel-1"), std::wstring(static_cast<const wchar_t*>(tPhone.m_strAlias)));
    EXPECT_EQ(1u, tPhone.m_emMtType);
    EXPECT_EQ(1u, tPhone.m_bAudOnly);

    // 20 changes a second for one second, the six in turn; then none. The module's own status questions
    // about the joiners are answered first.
    TestSupport::PumpFor(500);
    ClearSeen();
    ASSERT_EQ(1, ZqvSimConf_ChangeTerminalStates("7100", 20, 1));
    TestSupport::PumpFor(1500);
    EXPECT_EQ(20, StatusCount());
    EXPECT_GE(StatusCount(tVideo.m_dwTerId), 3);
    TestSupport::PumpFor(300);
    EXPECT_EQ(20, StatusCount()) << "the changes stop when their time is up";

    // The chair mutes one and drops another: the status comes back, the member leaves.
    ClearSeen();
    p->Dumb(tPhone, 1);
    ASSERT_TRUE(TestSupport::PumpUntil([&] { return StatusCount(tPhone.m_dwTerId) > 0; }, 10000));
    EXPECT_NE(std::string::npos, Describe().find("\"number\":\"900005\",\"name\":\"SimTel-1\",\"state\":\"conf\""));
    p->DropConfMt(tVideo);
    ASSERT_TRUE(TestSupport::PumpUntil([&] { return p->GetConfMtList()->size() == 6; }, 10000));
    EXPECT_FALSE(ConfSession::MemberByNumber(p, "900002").IsValid());
    p->QuitConf(1);
    ASSERT_TRUE(TestSupport::PumpUntil([&] { return p->IsInMConf() == 0; }, 20000));
}

TEST_F(ConfProcessLess, ADroppedTelephoneAsksTheChairAndComesBackOnlyWhenRecalled)
{
    ASSERT_TRUE(JoinRoomAlone());
    IMtcConf* p = GetConfPtr();
    IMtcConfig* pConfig = GetConfigPtr();
    ASSERT_NE(nullptr, pConfig);
    ASSERT_EQ(1u, ZqvSimConf_AddTerminals("7100", 1, 0));
    ASSERT_EQ(2u, ZqvSimConf_AddTerminals("7100", 2, 1));
    ASSERT_TRUE(TestSupport::PumpUntil([&] { return p->GetConfMtList()->size() == 4; }, 20000));
    const uint32_t dwFirstTerId = ConfSession::MemberByNumber(p, "900002").m_dwTerId;

    // Only a telephone of that conference drops.
    EXPECT_EQ(0, ZqvSimConf_HangUpPhone("7100", "900001")) << "a video terminal";
    EXPECT_EQ(0, ZqvSimConf_HangUpPhone("7999", "900002")) << "no such conference";
    EXPECT_EQ(0, ZqvSimConf_HangUpPhone("7100", "900009")) << "no such terminal";

    const struct
    {
        const char* pszNumber;
        int nAnswer;
        bool bBack;
    } cases[] = {{"900002", 1, true}, {"900003", 0, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszNumber);
        ClearSeen();
        ASSERT_EQ(1, ZqvSimConf_HangUpPhone("7100", c.pszNumber));
        // The server's recall question and the member's leaving are two messages in no fixed order.
        ASSERT_TRUE(TestSupport::PumpUntil(
            [&] { return CountSeen(kRecallNotice) >= 1 && CountSeen(MTC_UI_TER_LEFT_IND) >= 1; }, 10000))
            << "recall questions " << CountSeen(kRecallNotice) << ", members left " << CountSeen(MTC_UI_TER_LEFT_IND)
            << ", the telephone still listed " << ConfSession::MemberByNumber(p, c.pszNumber).IsValid();
        EXPECT_EQ(1, CountSeen(kRecallNotice));
        EXPECT_FALSE(ConfSession::MemberByNumber(p, c.pszNumber).IsValid()) << "the telephone left";
        EXPECT_EQ(1, CountSeen(MTC_UI_TER_LEFT_IND));
        EXPECT_EQ(std::wstring(TestSupport::WideUtf8(c.pszNumber)),
                  std::wstring(static_cast<const wchar_t*>(pConfig->GetRecallDialText())));
        EXPECT_EQ(0, pConfig->ConfDetermineRecallDial(c.nAnswer));
        ASSERT_TRUE(TestSupport::PumpUntil([&] { return CountSeen(kRecallAnswer) == 1; }, 10000));
        EXPECT_EQ(static_cast<WPARAM>(c.nAnswer), SeenOf(kRecallAnswer)[0].wParam);
        if (c.bBack)
        {
            ASSERT_TRUE(TestSupport::PumpUntil([&] { return ConfSession::MemberByNumber(p, c.pszNumber).IsValid(); },
                                               10000));
        }
        TestSupport::PumpFor(300);
        EXPECT_EQ(c.bBack, ConfSession::MemberByNumber(p, c.pszNumber).IsValid());
        // Answered once: a second answer finds nothing waiting.
        pConfig->ConfDetermineRecallDial(1);
        TestSupport::PumpFor(300);
        EXPECT_EQ(1, CountSeen(kRecallAnswer));
    }
    const TConfMtInfo tBack = ConfSession::MemberByNumber(p, "900002");
    EXPECT_NE(dwFirstTerId, tBack.m_dwTerId) << "recalled under a new TerId";
    EXPECT_EQ(1u, tBack.m_emMtType);
    EXPECT_EQ(std::wstring(L"SimTel-1"), std::wstring(static_cast<const wchar_t*>(tBack.m_strAlias)));
    EXPECT_EQ(3u, p->GetConfMtList()->size());
    p->QuitConf(1);
    ASSERT_TRUE(TestSupport::PumpUntil([&] { return p->IsInMConf() == 0; }, 20000));
}

// A join reloads the list from the platform, which already knows of a leaving whose event is still
// queued behind the join's: the member who left is still announced when that event comes.
TEST_F(ConfProcessLess, AMemberDroppedByAJoinsReloadIsStillAnnouncedWhenItLeaves)
{
    ASSERT_TRUE(JoinRoomAlone());
    IMtcConf* p = GetConfPtr();
    ClearSeen();
    ASSERT_EQ(2u, ZqvSimConf_AddTerminals("7100", 2, 1));
    ASSERT_TRUE(TestSupport::PumpUntil([&] { return CountSeen(MTC_UI_TER_JOIN_IND) == 2; }, 20000));
    ASSERT_TRUE(ConfSession::MemberByNumber(p, "900001").IsValid());
    ClearSeen();
    // Not pumped meanwhile: the join and the leaving wait in this thread's queue, in that order, while the
    // platform's own list has taken both.
    ASSERT_EQ(1u, ZqvSimConf_AddTerminals("7100", 1, 0));
    Sleep(300);
    ASSERT_EQ(1, ZqvSimConf_HangUpPhone("7100", "900001"));
    Sleep(300);
    ASSERT_TRUE(TestSupport::PumpUntil(
        [&] { return CountSeen(MTC_UI_TER_LEFT_IND) >= 1 && CountSeen(kRecallNotice) >= 1; }, 10000))
        << "members left " << CountSeen(MTC_UI_TER_LEFT_IND) << ", joined " << CountSeen(MTC_UI_TER_JOIN_IND);
    TestSupport::PumpFor(300);
    ASSERT_EQ(1, CountSeen(MTC_UI_TER_LEFT_IND));
    EXPECT_EQ("900001", SeenOf(MTC_UI_TER_LEFT_IND)[0].text) << "told with the member's number";
    EXPECT_FALSE(ConfSession::MemberByNumber(p, "900001").IsValid());
    EXPECT_EQ(3u, p->GetConfMtList()->size());
    p->QuitConf(1);
    ASSERT_TRUE(TestSupport::PumpUntil([&] { return p->IsInMConf() == 0; }, 20000));
}

// Every join reloads the member list from the platform. The log names each joiner once, not the whole
// list again on every join (a thousand joins left a million lines waiting), and the reloaded list keeps
// every member's texts.
TEST_F(ConfProcessLess, EachJoinLogsItsJoinerOnceAndTheListKeepsEveryMember)
{
    ASSERT_TRUE(JoinRoomAlone());
    IMtcConf* p = GetConfPtr();
    CLogBuffer::Instance().Flush(-1, "%d");
    // The log's place is fixed at its first use, in the folder of whichever test came first.
    const std::wstring path(static_cast<const wchar_t*>(GetConfLogPath()));
    for (size_t at = path.find(L'\\', 3); at != std::wstring::npos; at = path.find(L'\\', at + 1))
        CreateDirectoryW(path.substr(0, at).c_str(), nullptr);
    // Other programs of the prefix share this file and may remove it at any time: this run's lines are
    // found after a mark of its own, written in one batch with them, and only those of this process count.
    const std::wstring pid = L"[pid:" + std::to_wstring(GetCurrentProcessId()) + L",";
    const std::wstring mark = L"ConfProcessLess joins " + std::to_wstring(GetTickCount());
    WriteConfLog(mark.c_str());

    ASSERT_EQ(30u, ZqvSimConf_AddTerminals("7100", 30, 0));
    ASSERT_EQ(2u, ZqvSimConf_AddTerminals("7100", 2, 1));
    ASSERT_TRUE(TestSupport::PumpUntil([&] { return p->GetConfMtList()->size() == 33; }, 20000));
    TestSupport::PumpFor(300);
    CLogBuffer::Instance().Flush(-1, "%d");
    const std::string bytes = TestSupport::ReadFileData(path);
    std::wstring all(bytes.size() / 2, L'\0');
    if (!all.empty())
        memcpy(&all[0], bytes.data(), all.size() * 2);
    const size_t markAt = all.rfind(mark);
    ASSERT_NE(std::wstring::npos, markAt) << "the mark of this run is in the log";
    std::wstring text;
    for (size_t begin = all.find(L'\n', markAt); begin != std::wstring::npos && begin + 1 < all.size();)
    {
        const size_t end = all.find(L'\n', begin + 1);
        const std::wstring line = all.substr(begin + 1, end == std::wstring::npos ? std::wstring::npos : end - begin);
        if (line.find(pid) != std::wstring::npos)
            text += line;
        begin = end;
    }

    const std::wstring kLine = L"[CMtcConf::UpdateConfTerList]< McuId";
    int nLines = 0;
    for (size_t at = text.find(kLine); at != std::wstring::npos; at = text.find(kLine, at + 1))
        ++nLines;
    EXPECT_EQ(32, nLines);
    for (int i = 1; i <= 32; ++i)
    {
        const std::string number = std::to_string(900000 + i);
        SCOPED_TRACE(number);
        const TConfMtInfo t = ConfSession::MemberByNumber(p, number.c_str());
        ASSERT_TRUE(t.IsValid());
        const std::wstring alias = i <= 30 ? L"SimTer-" + std::to_wstring(i) : L"SimTel-" + std::to_wstring(i - 30);
        EXPECT_EQ(alias, std::wstring(static_cast<const wchar_t*>(t.m_strAlias)));
        EXPECT_EQ(i <= 30 ? 0u : 1u, t.m_emMtType);
        const std::wstring wNumber(number.begin(), number.end());
        EXPECT_NE(std::wstring::npos, text.find(L"MtAlias = " + alias + L", MtE164:" + wNumber));
    }
    p->QuitConf(1);
    ASSERT_TRUE(TestSupport::PumpUntil([&] { return p->IsInMConf() == 0; }, 20000));
}
