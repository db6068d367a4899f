// The configuration module's calls into the terminal SDK.
#include <winsock2.h>

#include <cstring>

#include "ConfigTestSupport.h"
#include "ZqvMtCfgApi.h"
#include "ZqvSim.h"
#include "ZqvSimConfig.h"
#include "config/Config.h"
#include "config/ConfigLinks.h"
#include "core/StateMachine.h"
#include "modules/Chat.h"

namespace
{
// Cases that need neither the state machine nor fed events run on this fixture; they check CConfig
// against the simulated SDK alone.
class ConfigSdkTest : public ConfigFixture
{
};

// The cases on this fixture go through StateMachine, to mark the main window as shown or to choose
// the login platform.
class ConfigSdkHubTest : public ConfigHubFixture
{
};

// Reads back the record the simulator holds under a name. The byte count it returns must equal the
// size of T, so a record stored with another layout fails here. The failure is not fatal and t is
// still returned.
template <class T>
T Kept(const char* pszName)
{
    T t;
    // The 0xEE fill keeps bytes the simulator did not write from passing as a valid zero.
    memset(&t, 0xEE, sizeof(t));
    EXPECT_EQ(static_cast<int>(sizeof(T)), ZqvSim_GetConfig(pszName, &t, sizeof(t))) << pszName;
    return t;
}

// -1 means the callback has not run, which 0 or 1 could not show. It is a file-level variable
// because the link takes a plain function with no context argument.
int s_nGkConnected = -1;
void RecordGk(int bConnected)
{
    s_nGkConnected = bConnected;
}
}

TEST_F(ConfigSdkTest, ValueCommandsReachTheSdkWithTheirArgumentAndReturnItsResult)
{
    // Each row pairs the SDK call name, used to script a result, with the name its value is kept
    // under and the CConfig method that should reach it.
    struct
    {
        const char* pszCall;
        const char* pszKept;
        int (CConfig::*pfn)(int);
    } s_atCases[] = {
        {"ZqvMt_CFGSetAudAgcCfgCmd", "AudAgc", &CConfig::SetAudAgcCfgCmd},
        {"ZqvMt_CFGSetBandwidthCheckCfgCmd", "BandwidthCheck", &CConfig::SetBandwidthCheckCfgCmd},
        {"ZqvMt_CFGSetCallRateLevelCmd", "CallRateLevel", &CConfig::SetCallRateLevelCmd},
        {"ZqvMt_ConfSetRecallDial", "RecallDial", &CConfig::ConfSetRecallDial},
        {"ZqvMt_CFGSetIsUseIpcCfgCmd", "IsUseIpc", &CConfig::SetIsUseIpcCfgCmd},
        {"ZqvMt_CFGSetVidDecTypeModeCfgCmd", "VidDecTypeMode", &CConfig::SetVidDecTypeModeCfgCmd},
        {"ZqvMt_CFGSetAnswerModeCfgCmd", "AnswerMode", &CConfig::SetAnswerModeCfgCmd},
        {"ZqvMt_CFGSetTRtpSamePortCfgCmd", "TRtpSamePort", &CConfig::SetTRtpSamePortCfgCmd},
        {"ZqvMt_CFGSetIncomingCallFWCfgCmd", "CallFirewall", &CConfig::SetIncomingCallFWCfgCmd},
        {"ZqvMt_CFGSetConfEncryptTypeCfgCmd", "ConfEncryptType", &CConfig::SetConfEncryptTypeCfgCmd},
        {"ZqvMt_CFGSetSipConnectCfgCmd", "SipConnect", &CConfig::SetSipConnectCfgCmd},
    };
    for (const auto& c : s_atCases)
    {
        SCOPED_TRACE(c.pszCall);
        EXPECT_EQ(0, (m_pConfig->*c.pfn)(37));
        EXPECT_EQ(37u, ZqvSim_GetConfigWord(c.pszKept, 0));
        // The scripted result belongs to this row's call alone. The method must hand back 19, and
        // the kept word must stay 37 because the failed call does not store 38.
        ZqvSim_SetResult(c.pszCall, 19);
        EXPECT_EQ(19, (m_pConfig->*c.pfn)(38));
        EXPECT_EQ(37u, ZqvSim_GetConfigWord(c.pszKept, 0));
    }
}

TEST_F(ConfigSdkTest, GettersFillTheirCachesFromTheSdk)
{
    ZqvSim_SetConfigWord("AudAgc", 3);
    ZqvSim_SetConfigWord("AnswerMode", 2);
    ZqvSim_SetConfigWord("CallFirewall", 1);
    ZqvSim_SetConfigWord("ConfEncryptType", 4);
    ZqvSim_SetConfigWord("IsUseIpc", 1);
    ZqvSim_SetConfigWord("SipConnect", 2);
    ZqvSim_SetConfigWord("CallProtocol", 2);
    EXPECT_EQ(3, m_pConfig->GetAudAgcCfg());
    EXPECT_EQ(2, m_pConfig->GetAnswerModeCfg());
    EXPECT_EQ(1, m_pConfig->IsUsedCallFirewall());
    EXPECT_EQ(4, m_pConfig->GetConfEncryptTypeCfg());
    EXPECT_EQ(1, m_pConfig->GetIsUseIpcCfg());
    EXPECT_EQ(2, m_pConfig->GetSipConnectCfg());
    EXPECT_EQ(2, m_pConfig->GetConfCallProtocol());

    // An SDK that does not answer leaves the last value.
    ZqvSim_SetResult("ZqvMt_CFGGetConfCallProtocol", 5);
    // The simulator now holds 1 while its call fails with 5, so a 2 can come only from the value
    // cached by the earlier read.
    ZqvSim_SetConfigWord("CallProtocol", 1);
    EXPECT_EQ(2, m_pConfig->GetConfCallProtocol());
}

TEST_F(ConfigSdkTest, CsuAndSipRecordsStayZeroUntilTheCsuIsConfigured)
{
    // Both records are in the SDK before the first read, so the zeros expected below come from
    // CConfig holding them back and not from missing data.
    TMtCsuAddrCfg tCsu = {};
    tCsu.dwDestIp = inet_addr("10.1.2.3");
    tCsu.abyHead[0] = 7;
    ZqvSim_SetConfig("CsuAddr", &tCsu, sizeof(tCsu));
    TMtSipSvrCfg tSip;
    memset(&tSip, 0x44, sizeof(tSip));
    ZqvSim_SetConfig("SipSvr", &tSip, sizeof(tSip));

    TMtCsuAddrCfg tOut;
    // Filling with 0xCC shows that the getter writes zeros itself and does not just leave the
    // caller's record alone.
    memset(&tOut, 0xCC, sizeof(tOut));
    m_pConfig->GetCSUAdrCfg(&tOut);
    EXPECT_EQ(0u, tOut.dwDestIp);
    EXPECT_EQ(0, tOut.abyHead[0]);
    TMtSipSvrCfg tSipOut;
    EXPECT_EQ(&tSipOut, m_pConfig->GetSipSvrCfg(&tSipOut));
    EXPECT_EQ(0, tSipOut.abyData[0]);
    // The check comes before the SDK is asked: no call is made while the CSU is not configured.
    EXPECT_EQ(0, CountCalls("ZqvMt_CFGGetCSUAdrCfg"));

    // A successful set also opens the SIP record, which the next reads show without any SIP setter
    // being called.
    EXPECT_EQ(0, m_pConfig->SetCSUCfgCmd(&tCsu));
    m_pConfig->GetCSUAdrCfg(&tOut);
    EXPECT_EQ(tCsu.dwDestIp, tOut.dwDestIp);
    m_pConfig->GetSipSvrCfg(&tSipOut);
    // A byte far into the record is checked so that a partial copy would show.
    EXPECT_EQ(0x44, tSipOut.abyData[487]);

    EXPECT_EQ(0, m_pConfig->SetCsuCfgFlag(0));
    // tOut still holds the address from the read before, so a zero here means the getter cleared
    // it once the flag was off.
    m_pConfig->GetCSUAdrCfg(&tOut);
    EXPECT_EQ(0u, tOut.dwDestIp);
}

TEST_F(ConfigSdkTest, PortsAndStackValuesFollowTheirRecordLayouts)
{
    EXPECT_EQ(0, m_pConfig->SetUdpBasePort(60000));
    // Both setters share one record, so this call must keep the UDP port set just before. The
    // arguments land in reverse order: 5000 goes to wTcpSecond and 6000 to wTcpFirst, and the two
    // TCP getters read one each.
    EXPECT_EQ(0, m_pConfig->SetTcpBasePort(5000, 6000));
    TMtUdpTcpBasePort tPort = Kept<TMtUdpTcpBasePort>("UdpTcpBasePort");
    EXPECT_EQ(60000u, tPort.dwUdpBasePort);
    EXPECT_EQ(6000, tPort.wTcpFirst);
    EXPECT_EQ(5000, tPort.wTcpSecond);
    EXPECT_EQ(60000, m_pConfig->GetUdpBasePort());
    EXPECT_EQ(6000, m_pConfig->GetTcpBasePort());
    EXPECT_EQ(5000, m_pConfig->GetTcpBasePortValue());

    struct
    {
        uint32_t dwSdk;
        // The result is the low 16 bits minus one. 0x10000 | 5061 drops its upper half and gives
        // 5060, 1721 gives 1720, and 0 gives -1.
        int nExpected;
    } s_atCalling[] = {{0, -1}, {1721, 1720}, {0x10000 | 5061, 5060}};
    for (const auto& c : s_atCalling)
    {
        ZqvSim_SetConfigWord("H323CallingPort", c.dwSdk);
        EXPECT_EQ(c.nExpected, m_pConfig->GetH323CallingPortRt()) << c.dwSdk;
    }

    EXPECT_EQ(0, m_pConfig->ForceSetH323StackCfgCmd(3));
    // The setter takes one value but the SDK gets two: a force mark of 1, then the value.
    EXPECT_EQ("1 3", LastCallArgs("ZqvMt_CFGForceSetH323StackCfgCmd"));
    EXPECT_EQ(3, m_pConfig->GetForceH323StackCfg());
    // With the first field 0 the record is not in force, so the getter must answer 0 and not the 9
    // beside it.
    TMtForceH323Stack tNotForced = {0, 9};
    ZqvSim_SetConfig("ForceH323Stack", &tNotForced, sizeof(tNotForced));
    EXPECT_EQ(0, m_pConfig->GetForceH323StackCfg());

    // Nothing has been stored yet, so this read must yield the default ports and not the zeros the
    // record starts with.
    TMtLoginPort tLogin = {};
    m_pConfig->GetServerLoginPortCfg(&tLogin);
    EXPECT_EQ(60080u, tLogin.dwLoginPort);
    EXPECT_EQ(60090u, tLogin.dwHttpsLoginPort);
    TMtLoginPort tSet = {7000, 7443};
    EXPECT_EQ(0, m_pConfig->SetServerLoginPortCfgCmd(&tSet));
    m_pConfig->GetServerLoginPortCfg(&tLogin);
    EXPECT_EQ(7443u, tLogin.dwHttpsLoginPort);
}

TEST_F(ConfigSdkTest, KeepAliveIsRaisedOnlyWhenItIsThirtySecondsOrLess)
{
    struct
    {
        uint32_t dwSdk;
        uint32_t dwAfter;
        // The rows sit on both sides of the limit: 30 is raised to 150 while 31 stays and sends
        // nothing. 0 counts as too short and is raised as well.
        int nSets;
    } s_atCases[] = {{30, 150, 1}, {31, 31, 0}, {0, 150, 1}, {300, 300, 0}};
    for (const auto& c : s_atCases)
    {
        SCOPED_TRACE(c.dwSdk);
        // Clearing the simulator on each pass makes the call count belong to this row alone.
        ZqvSim_Reset();
        ZqvSim_SetConfigWord("KeepAliveInterval", c.dwSdk);
        EXPECT_EQ(0, m_pConfig->SetKeepAliveInterval());
        EXPECT_EQ(c.dwAfter, ZqvSim_GetConfigWord("KeepAliveInterval", 0));
        EXPECT_EQ(c.nSets, CountCalls("ZqvMt_CFGSetKeepAliveItrvlCfgCmd"));
    }
}

TEST_F(ConfigSdkTest, PriorityVideoKeepsTheLastValidRecord)
{
    TMtPriVidPrior tValid = {};
    tValid.dwFirst = 5;
    tValid.byValid = 1;
    ZqvSim_SetConfig("PriVidPrior", &tValid, sizeof(tValid));
    TMtPriVidPrior tOut;
    m_pConfig->GetPriVidPriorCfg(&tOut);
    EXPECT_EQ(5u, tOut.dwFirst);

    // byValid is 0 here, so the 9 must not replace the 5 already held.
    TMtPriVidPrior tInvalid = {};
    tInvalid.dwFirst = 9;
    ZqvSim_SetConfig("PriVidPrior", &tInvalid, sizeof(tInvalid));
    // Cleared so that the 5 expected next cannot be left over from the first read.
    memset(&tOut, 0, sizeof(tOut));
    m_pConfig->GetPriVidPriorCfg(&tOut);
    EXPECT_EQ(5u, tOut.dwFirst);
    EXPECT_EQ(1, tOut.byValid);
}

TEST_F(ConfigSdkTest, TerminalNameIsKeptAndNormalisesTheOlderPlatformsAccount)
{
    TMtTerminalName tName = {};
    strcpy(tName.achE164, "8001");
    strcpy(tName.achName, "12345");
    tName.wValue = 0x1234;
    ZqvSim_SetConfig("TerminalName", &tName, sizeof(tName));
    // The platform type has to be in the file before the name is read, since that read also sets
    // the login account.
    WriteIni(m_folders.LoginIni(), L"PreLoginPlatform", L"PlatformType", L"1");

    TMtTerminalName tOut;
    EXPECT_EQ(&tOut, m_pConfig->GetTerminalNameCfg(&tOut));
    EXPECT_STREQ("12345", tOut.achName);
    TMtTerminalName tRec;
    m_pConfig->GetTerminalNameRec(&tRec);
    EXPECT_STREQ("8001", tRec.achE164);
    EXPECT_EQ(0x1234, tRec.wValue);
    // The prefix goes into the login account alone: 12345 becomes Jyve12345 there, while the
    // record handed to the caller keeps 12345.
    EXPECT_STREQ(L"Jyve12345", m_pConfig->GetLoginAccount());

    EXPECT_EQ(0, m_pConfig->SetTerminalName(&tName));
    EXPECT_EQ(1, CountCalls("ZqvMt_CFGSetTerminalNameCfgCmd"));
}

TEST_F(ConfigSdkTest, GatekeeperProxyIsSentOnlyWhenItChanges)
{
    // Proxy off and already disabled: nothing is sent.
    EXPECT_EQ(0, m_pConfig->LoginV4GK());
    EXPECT_EQ(0, CountCalls("ZqvMt_CFGSetH323PxyCfgCmd"));

    // Proxy off but enabled in the SDK: a disabled record with the default port.
    TMtH323PxyCfg tOn = {};
    // Differs from the configuration, where the proxy is off, and so forces a record to be sent.
    tOn.bEnable = 1;
    tOn.dwIp = inet_addr("10.0.0.9");
    ZqvSim_SetConfig("H323Pxy", &tOn, sizeof(tOn));
    EXPECT_EQ(1, m_pConfig->LoginV4GK());
    TMtH323PxyCfg tSent = Kept<TMtH323PxyCfg>("H323Pxy");
    EXPECT_EQ(0u, tSent.bEnable);
    EXPECT_EQ(0u, tSent.dwIp);
    EXPECT_EQ(2776, tSent.wPort);

    // Proxy on: the first server address and the proxy port.
    m_pConfig->SetUsedProxy(1);
    m_pConfig->SetServerAddrList({L"192.168.5.7"});
    m_pConfig->SetProxyPort(L"1819");
    EXPECT_EQ(1, m_pConfig->LoginV4GK());
    tSent = Kept<TMtH323PxyCfg>("H323Pxy");
    EXPECT_EQ(1u, tSent.bEnable);
    EXPECT_EQ(inet_addr("192.168.5.7"), tSent.dwIp);
    EXPECT_EQ(1819, tSent.wPort);
    EXPECT_EQ(0, m_pConfig->LoginV4GK());     // unchanged now

    // A host name is not an address.
    m_pConfig->SetServerAddrList({L"gk.example.com"});
    EXPECT_EQ(1, m_pConfig->LoginV4GK());
    // inet_addr answers INADDR_NONE for a host name, so the 0 expected here shows that this value
    // is not passed on. The record is still sent because it differs from the one holding
    // 192.168.5.7.
    EXPECT_EQ(0u, Kept<TMtH323PxyCfg>("H323Pxy").dwIp);
}

TEST_F(ConfigSdkTest, StackRestartRunsOffThenOnOutsideASession)
{
    TMtH323PxyCfg tOn = {};
    // The SDK has the proxy enabled while the configuration has it off. This difference is what
    // triggers the restart.
    tOn.bEnable = 1;
    ZqvSim_SetConfig("H323Pxy", &tOn, sizeof(tOn));
    m_pConfig->ConfStackOnOffCmd();
    std::vector<std::string> calls = SdkCalls();
    std::vector<std::string> stack;
    // Picks out the stack calls in their order. 24 is the length of the call name, and the
    // argument follows after a space.
    for (const std::string& s : calls)
        if (s.compare(0, 24, "ZqvMt_ConfStackOnOff_Cmd") == 0)
            stack.push_back(s);
    // Fatal on purpose, because the lines below index both entries.
    ASSERT_EQ(2u, stack.size());
    EXPECT_EQ("ZqvMt_ConfStackOnOff_Cmd 0", stack[0]);
    EXPECT_EQ("ZqvMt_ConfStackOnOff_Cmd 1", stack[1]);
    // 0 although the last call switched the stack on: the value is not the SDK's stack state. It
    // becomes 1 when a restart inside a session is left to the main program.
    EXPECT_EQ(0, m_pConfig->IsStackOn());

    // Nothing changed: no restart at all.
    ZqvSim_Reset();
    m_pConfig->ConfStackOnOffCmd();
    EXPECT_EQ(0, CountCalls("ZqvMt_ConfStackOnOff_Cmd"));
}

TEST_F(ConfigSdkTest, UsedNetworkRecordKeepsWhatTheSdkIsTold)
{
    // The 99s mark fields that must not reach the SDK as given. The fourth is sent as 0 and the
    // fifth takes the 53 passed to SendUsedNetInfoNtf, while type 2 is sent as 4.
    TMtUsedNetInfo tInfo = {2, inet_addr("172.16.0.4"), 7, 99, 99, 99};
    EXPECT_EQ(0, m_pConfig->UpdateUsedNetInfo(&tInfo));
    EXPECT_EQ(0, m_pConfig->SendUsedNetInfoNtf(53));
    TMtUsedNetInfo tSent = Kept<TMtUsedNetInfo>("UsedNetInfo");
    EXPECT_EQ(4u, tSent.dwType);
    EXPECT_EQ(inet_addr("172.16.0.4"), tSent.dwIp);
    EXPECT_EQ(7u, tSent.dwValue3);
    EXPECT_EQ(0u, tSent.dwReserved4);
    EXPECT_EQ(53u, tSent.dwValue5);
    // Compares the whole record, so fields without a check of their own must match too.
    EXPECT_EQ(0, memcmp(&tSent, m_pConfig->GetUsedNetInfo(), sizeof(tSent)));
}

TEST_F(ConfigSdkTest, RecallDialNeedsATextFromTheSdk)
{
    // No text has been supplied, so the method gives up with -1 before it reaches the SDK.
    EXPECT_EQ(-1, m_pConfig->ConfDetermineRecallDial(1));
    EXPECT_EQ(0, CountCalls("ZqvMt_ConfDetermineRecallDial"));
}

TEST_F(ConfigSdkTest, KeyAdapterCheckSetsTheKeyDeviceResult)
{
    TMtKeyAdapter tAdapter = {};
    tAdapter.dwCheck = 1;
    ZqvSim_SetConfig("KeyAdapter", &tAdapter, sizeof(tAdapter));
    TMtKeyAdapter tOut;
    m_pConfig->SecKeyAdapterCreateResCfg(&tOut);
    EXPECT_EQ(1, m_pConfig->GetQtUkeyCheckResult());
    // A second read with another value shows that the result follows the latest record: 1 gives 1,
    // and 2 takes it back to 0.
    tAdapter.dwCheck = 2;
    ZqvSim_SetConfig("KeyAdapter", &tAdapter, sizeof(tAdapter));
    m_pConfig->SecKeyAdapterCreateResCfg(&tOut);
    EXPECT_EQ(0, m_pConfig->GetQtUkeyCheckResult());
}

TEST_F(ConfigSdkHubTest, CallProtocolSwitchInASessionWaitsWithoutBlocking)
{
    TConfigLinks tLinks = CConfigLinks::Get();
    // A copy with one link replaced, so the other links keep working. The original set is
    // installed again at the end because the links outlive this test.
    TConfigLinks tTest = tLinks;
    tTest.setGkConnected = &RecordGk;
    CConfigLinks::Install(tTest);
    s_nGkConnected = -1;

    // The same protocol: nothing at all.
    EXPECT_EQ(0, m_pConfig->SetCallProtocolCfgCmd(1));
    EXPECT_EQ(0, CountCalls("ZqvMt_CFGSetCallProtocolCfgCmd"));

    // Before the main window is shown only the protocol is set.
    EXPECT_EQ(0, m_pConfig->SetCallProtocolCfgCmd(2));
    EXPECT_EQ("2", LastCallArgs("ZqvMt_CFGSetCallProtocolCfgCmd"));
    EXPECT_TRUE(FedEvents().empty());

    // From here on a switch counts as inside a session: it leaves first, waits, and registers
    // later.
    StateMachine::Get()->GetChatModule()->SetSwitchtoMainUISuccess();
    DWORD dwStart = GetTickCount();
    EXPECT_EQ(0, m_pConfig->SetCallProtocolCfgCmd(1));
    // The upper limit shows that the call returns without sitting through the wait, which the
    // check further down puts at 1900 ms or more.
    EXPECT_LT(GetTickCount() - dwStart, 1000u);
    // Event 21 is the leave, fed at once; event 20 is the registration that follows the wait.
    EXPECT_EQ(std::vector<int>{21}, FedEvents());
    EXPECT_EQ(0, s_nGkConnected);
    EXPECT_EQ("1", LastCallArgs("ZqvMt_CFGSetCallProtocolCfgCmd"));
    EXPECT_TRUE(m_pConfig->IsProtocolSwitchPending());

    // A second switch during the wait leaves again and restarts the wait:
    // one registration follows, with the last protocol.
    EXPECT_EQ(0, m_pConfig->SetCallProtocolCfgCmd(2));
    EXPECT_EQ((std::vector<int>{21, 21}), FedEvents());
    EXPECT_EQ("2", LastCallArgs("ZqvMt_CFGSetCallProtocolCfgCmd"));

    // Captures nothing, since the state it needs is reached through the fixture's static method.
    auto pred = [](void*) { return ConfigHubFixture::FedEventsSeen(3); };
    EXPECT_TRUE(PumpMessagesUntil(pred, nullptr, 5000));
    EXPECT_GE(GetTickCount() - dwStart, 1900u);
    // The predicate is never true, so this pumps for the full 100 ms. A registration left over
    // from the first switch would then appear as a fourth event.
    PumpMessagesUntil([](void*) { return false; }, nullptr, 100);
    EXPECT_EQ((std::vector<int>{21, 21, 20}), FedEvents());
    EXPECT_FALSE(m_pConfig->IsProtocolSwitchPending());
    CConfigLinks::Install(tLinks);
}

TEST_F(ConfigSdkHubTest, StackRestartInASessionIsLeftToTheMainProgram)
{
    TMtH323PxyCfg tOn = {};
    tOn.bEnable = 1;
    ZqvSim_SetConfig("H323Pxy", &tOn, sizeof(tOn));
    StateMachine::Get()->GetChatModule()->SetSwitchtoMainUISuccess();
    m_pConfig->ConfStackOnOffCmd();
    // The restart is only noted: the flag reads 1 and no stack call is made, unlike the off and on
    // pair sent outside a session.
    EXPECT_EQ(1, m_pConfig->IsStackOn());
    EXPECT_EQ(0, CountCalls("ZqvMt_ConfStackOnOff_Cmd"));
}

TEST_F(ConfigSdkHubTest, OlderPlatformRaisesTheAudioPriorityOnceAndKeepsCapturesInThePictureFolder)
{
    TMtAudioPrior tKept = {3, 1, 2};
    ZqvSim_SetConfig("AudioPrior", &tKept, sizeof(tKept));
    // Arms a single raise. The read below on the other platform must not use it up, or the later
    // raise to 8 would not happen.
    EXPECT_EQ(1, m_pConfig->SetAudioPriorFlag(1));
    TMtAudioPrior tOut;
    m_pConfig->GetAudioPriorCfg(&tOut);
    EXPECT_EQ(3u, tOut.dwPrior);                // not on the older platform
    EXPECT_EQ(0, CountCalls("ZqvMt_CFGSetAudioPriorCfgCmd"));

    StateMachine::Get()->SetLoginPlatform(1);
    // This getter also writes: it raises 3 to 8 and sends the record back to the SDK, with
    // dwValue2 still 1.
    m_pConfig->GetAudioPriorCfg(&tOut);
    EXPECT_EQ(8u, tOut.dwPrior);
    EXPECT_EQ(1, CountCalls("ZqvMt_CFGSetAudioPriorCfgCmd"));
    EXPECT_EQ(8u, Kept<TMtAudioPrior>("AudioPrior").dwPrior);
    EXPECT_EQ(1u, Kept<TMtAudioPrior>("AudioPrior").dwValue2);
    // Puts the 3 back, so that the missing second raise is due to the spent flag and not to a
    // priority that is already 8.
    ZqvSim_SetConfig("AudioPrior", &tKept, sizeof(tKept));
    m_pConfig->GetAudioPriorCfg(&tOut);
    EXPECT_EQ(3u, tOut.dwPrior);                // the flag was used up
    EXPECT_EQ(1, CountCalls("ZqvMt_CFGSetAudioPriorCfgCmd"));

    EXPECT_EQ(m_folders.Data() + L"Pic\\ZQCCap", std::wstring(m_pConfig->GetSnapShortPath()));
}
