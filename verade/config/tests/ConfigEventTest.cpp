// The SDK events the configuration module caches and the notifications of
// kind 1 they turn into.
#include <cstring>
#include <memory>

#include "ConfigTestSupport.h"
#include "VerAde.h"
#include "ZqvMtCfgEvent.h"
#include "ZqvSim.h"
#include "config/Config.h"
#include "config/ConfigLinks.h"
#include "core/MainManager.h"

namespace
{
// Seven of the nine tests here call OnEvent directly through Raise, so a message is in the sink as
// soon as the call returns. The last two go through BaseMsgNotify and CMainManager::SendMsg
// instead. The base fixture supplies the module as m_pConfig and the recording sink as m_pSink.
class ConfigEventTest : public ConfigHubFixture
{
protected:
    // Clears the sink before the event, so what it holds afterwards comes from this event alone. A
    // body left out reaches the module as null.
    void Raise(uint32_t dwEvent, const void* pBody1, const void* pBody2 = nullptr)
    {
        m_pSink->Messages().clear();
        m_pConfig->OnEvent(dwEvent, const_cast<void*>(pBody1), const_cast<void*>(pBody2));
    }
    // The one message of kind 1 the last event sent, or a zero record when none.
    TUiMsg Only()
    {
        // EXPECT is used because the ASSERT macros cannot stand in a function that returns a
        // value. The next line therefore handles an empty sink itself, where back() would be
        // undefined.
        EXPECT_EQ(1u, m_pSink->Messages().size());
        return m_pSink->Messages().empty() ? TUiMsg{0, 0, 0, {}} : m_pSink->Messages().back();
    }
};

// Stands in for event bodies of one or two words; event 1502 is the one whose second word reaches
// the message.
struct TWords
{
    uint32_t dw1;
    uint32_t dw2;
};

// -1 means the callback has not run, which keeps "not called" apart from a call with 0.
int s_nProtocolServiceStarted = -1;

// A plain function, because its address goes into the links table; the result therefore travels
// through the variable above.
void RecordProtocolService(int bStarted)
{
    s_nProtocolServiceStarted = bStarted;
}
}

// The rows share one module and run in order, so the cache keeps the value of the last row for
// each event.
TEST_F(ConfigEventTest, WordEventsUpdateTheCacheAndNotifyKindOne)
{
    // The expected parameters show what is passed on: 1493 takes lParam from the second body (17),
    // 1502 passes both words of the first body (2 and 8), and 1500 reduces its word to a flag, so
    // 5 arrives as 1.
    struct
    {
        uint32_t dwEvent;
        TWords tBody1;
        TWords tBody2;
        UINT uId;
        WPARAM wParam;
        LPARAM lParam;
    } s_atCases[] = {
        {1133, {3, 0}, {0, 0}, 12137, 3, 0},
        {2206, {0, 0}, {0, 0}, 12147, 0, 0},
        {2207, {9, 0}, {0, 0}, 12149, 9, 0},
        {1493, {4, 0}, {17, 0}, 12517, 4, 17},
        {1487, {0, 0}, {0, 0}, 12519, 0, 0},
        {1486, {0, 0}, {0, 0}, 12518, 0, 0},
        {1500, {5, 0}, {0, 0}, 12521, 1, 0},
        {1500, {0, 0}, {0, 0}, 12521, 0, 0},
        {1502, {2, 8}, {0, 0}, 12522, 2, 8},
        {1489, {0, 0}, {0, 0}, 12515, 0, 0},
    };
    for (const auto& c : s_atCases)
    {
        SCOPED_TRACE(c.dwEvent);
        Raise(c.dwEvent, &c.tBody1, &c.tBody2);
        TUiMsg msg = Only();
        EXPECT_EQ(c.uId, msg.uId);
        EXPECT_EQ(c.wParam, msg.wParam);
        EXPECT_EQ(c.lParam, msg.lParam);
    }
    // 1133 left 3 as it came. 2206 left 0, which differs from the starting value 1. 1502 carried
    // 2, which the cache keeps as 1.
    EXPECT_EQ(3, m_pConfig->GetStaticPicStatus());
    EXPECT_EQ(0, m_pConfig->GetRecallDial());
    EXPECT_EQ(1, m_pConfig->GetQtUkeyCheckResult());

    // The recall dial word is cached unchanged, so 6 reads back as 6 and is not reduced to 1.
    TWords tRecall = {6, 0};
    Raise(2206, &tRecall);
    EXPECT_EQ(6, m_pConfig->GetRecallDial());
    // A first word of 0 takes the key check result back from 1 to 0.
    TWords tNoKey = {0, 0};
    Raise(1502, &tNoKey);
    EXPECT_EQ(0, m_pConfig->GetQtUkeyCheckResult());
}

TEST_F(ConfigEventTest, FailedCertificateResultsAndNullBodiesSendNothing)
{
    // For these two events 0 is success, which sends 12519 and 12518 in the test above; a nonzero
    // result stays silent.
    TWords tFailed = {1, 0};
    for (uint32_t dwEvent : {1487u, 1486u})
    {
        Raise(dwEvent, &tFailed);
        EXPECT_TRUE(m_pSink->Messages().empty()) << dwEvent;
    }
    // A body the SDK left out is never read.
    for (uint32_t dwEvent : {1133u, 2206u, 2205u, 2207u, 7033u, 1488u, 1493u, 1481u, 1487u, 1486u, 1490u, 1500u,
                             1171u, 1502u})
    {
        // Event 1494 is not in this list because it answers a null body with a message, as
        // SelfTestResponseDecidesBothResults checks.
        Raise(dwEvent, nullptr, nullptr);
        EXPECT_TRUE(m_pSink->Messages().empty()) << dwEvent;
    }
    // These are the starting values. The recall dial staying at 1 shows that a missing body is not
    // taken for a word of 0.
    EXPECT_EQ(0, m_pConfig->GetStaticPicStatus());
    EXPECT_EQ(1, m_pConfig->GetRecallDial());
    EXPECT_TRUE(m_pConfig->GetCaIdList()->empty());
    EXPECT_TRUE(m_pConfig->GetCaInfoList()->empty());
}

// The text comes in as UTF-8, is handed out as a wide string and goes back to the SDK as UTF-8
// together with the caller's choice.
TEST_F(ConfigEventTest, RecallDialTextIsConvertedAndSentBackCut)
{
    const char szText[] = "\xE5\x9B\x9E\xE6\x8B\xA8 8001";    // "回拨 8001"
    Raise(2205, szText);
    EXPECT_EQ(12148u, Only().uId);
    EXPECT_STREQ(L"回拨 8001", m_pConfig->GetRecallDialText());

    // The sample text takes 3 + 3 + 1 + 4 = 11 bytes, so it goes back whole, after the choice 3.
    EXPECT_EQ(0, m_pConfig->ConfDetermineRecallDial(3));
    EXPECT_EQ(std::string("3 ") + szText, LastCallArgs("ZqvMt_ConfDetermineRecallDial"));

    // A long text is cut to the SDK's 32 bytes with its terminator, on a character boundary.
    std::string strLong;
    // Twenty characters make 60 bytes, well past the limit.
    for (int i = 0; i < 20; ++i)
        strLong += "\xE4\xBC\x9A";    // "会", three bytes each
    Raise(2205, strLong.c_str());
    EXPECT_EQ(0, m_pConfig->ConfDetermineRecallDial(1));
    // Of the 32 bytes one is the terminator, which leaves 31. Ten characters take 30 and an
    // eleventh would need 33, so the cut falls at 30.
    EXPECT_EQ("1 " + strLong.substr(0, 30), LastCallArgs("ZqvMt_ConfDetermineRecallDial"));
}

TEST_F(ConfigEventTest, PortInformationFillsTheBlockFromValidEntriesOnly)
{
    std::unique_ptr<TMtPortInfoList> ptList(new TMtPortInfoList());
    // Appends one entry and counts it. A negative nCount announces the number of ports given; any
    // other value is announced as it is, so a count can disagree with the items. The capture by
    // reference keeps the lambda working after ptList is reset.
    auto add = [&](uint32_t dwType, std::initializer_list<uint32_t> ports, int nCount = -1) {
        TMtPortInfoEntry& e = ptList->atEntry[ptList->byEntryCount++];
        e.dwType = dwType;
        int i = 0;
        for (uint32_t p : ports)
            e.atItem[i++].dwPort = p;
        e.byItemCount = static_cast<uint8_t>(nCount < 0 ? i : nCount);
    };
    add(4, {1720});
    add(5, {1719, 1718});           // two items: not a single port
    add(11, {60002});
    add(12, {60001});
    add(9, {999});                  // unknown kind
    // Kind 0 is the media list: all of its ports are taken, where the single-port kinds need
    // exactly one item.
    add(0, {60100, 60102, 60104});
    Raise(7033, ptList.get());
    EXPECT_EQ(12152u, Only().uId);

    TMtPortInfoBlock tBlock;
    // The fill pattern proves that the zeros checked below are written by GetNetInfoBlock.
    memset(&tBlock, 0xCC, sizeof(tBlock));
    m_pConfig->GetNetInfoBlock(&tBlock);
    // The kind decides the position, not the order in the report: kind 4 goes to index 0, kind 12
    // to index 5 and kind 11 to index 6. Kind 5 had two items and kind 9 is unknown, so neither
    // leaves a port.
    const uint32_t adwExpected[7] = {1720, 0, 0, 0, 0, 60001, 60002};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(adwExpected[i], tBlock.adwPort[i]) << i;
    EXPECT_EQ(3u, tBlock.dwListCount);
    EXPECT_EQ(60104u, tBlock.adwList[2]);
    EXPECT_EQ(0u, tBlock.adwList[3]);

    // The block is rebuilt: an empty media list leaves the count 0; counts
    // beyond what the records hold are clamped.
    ptList.reset(new TMtPortInfoList());
    add(0, {}, 0);
    Raise(7033, ptList.get());
    m_pConfig->GetNetInfoBlock(&tBlock);
    EXPECT_EQ(0u, tBlock.dwListCount);
    // The 1720 of the first report is gone, because this report has no entry of kind 4.
    EXPECT_EQ(0u, tBlock.adwPort[0]);

    ptList.reset(new TMtPortInfoList());
    // Three ports are filled in but 200 are announced.
    add(0, {1, 2, 3}, 200);
    // The entries behind the first are all zero and so look like media lists without items; they
    // must not set the count back to 0.
    ptList->byEntryCount = 250;
    Raise(7033, ptList.get());
    m_pConfig->GetNetInfoBlock(&tBlock);
    // 200 is clamped to 30. The first three places hold the ports 1, 2 and 3.
    EXPECT_EQ(30u, tBlock.dwListCount);
    EXPECT_EQ(3u, tBlock.adwList[2]);
}

// Each row sends two events: the first sets a known cipher result, the second is the one under
// test. This makes "keeps the old result" visible.
TEST_F(ConfigEventTest, SelfTestResponseDecidesBothResults)
{
    struct
    {
        const char* pszName;
        std::vector<TMtSelfTestPair> pairs;
        // Kept apart from the pairs so that a row can announce 1000 and fill one.
        uint32_t dwPairCount;       // as the SDK announces it
        uint32_t dwRandom;
        int nGmBefore;
        // A nonzero value in a pair of kind 2 fails the cipher test even when a later pair holds
        // 0. Pairs of kind 3 do not count, whatever their value.
        int nGm;
        int nRandom;
    } s_atCases[] = {
        {"all pass", {{1, 0}, {2, 0}}, 2, 0, 0, 1, 1},
        {"second fails", {{1, 0}, {2, 5}, {4, 0}}, 3, 0, 0, 0, 1},
        {"random fails", {{1, 0}}, 1, 1, 0, 1, 0},
        {"kind 3 only keeps the old result", {{3, 9}, {3, 0}}, 2, 0, 1, 1, 1},
        {"no pairs keeps the old result", {}, 0, 0, 0, 0, 1},
        {"count beyond the record", {{1, 0}}, 1000, 0, 0, 1, 1},
    };
    for (const auto& c : s_atCases)
    {
        SCOPED_TRACE(c.pszName);
        // Prime the cipher result through the SDK's own answer.
        TMtSelfTestResult tPrime = {};
        tPrime.dwPairCount = 1;
        // In a pair 0 means passed, so the flag is turned round: nGmBefore 1 becomes the value 0.
        tPrime.atPair[0] = {1, c.nGmBefore ? 0u : 1u};
        Raise(1494, &tPrime);

        TMtSelfTestResult tResult = {};
        tResult.dwPairCount = c.dwPairCount;
        for (size_t k = 0; k < c.pairs.size(); ++k)
            tResult.atPair[k] = c.pairs[k];
        // The random result uses the same sense: 0 from the SDK is reported as 1, and 1 as 0.
        tResult.dwRandomResult = c.dwRandom;
        Raise(1494, &tResult);
        TUiMsg msg = Only();
        EXPECT_EQ(12520u, msg.uId);
        EXPECT_EQ(static_cast<WPARAM>(c.nGm), msg.wParam);
        EXPECT_EQ(static_cast<LPARAM>(c.nRandom), msg.lParam);
        EXPECT_EQ(c.nGm, m_pConfig->GetGmTestResult());
        EXPECT_EQ(c.nRandom, m_pConfig->GetRandomTestResult());
    }

    // The last row left both results at 1, so the zeros in this message come from the missing body
    // and not from the cache.
    Raise(1494, nullptr);
    TUiMsg msg = Only();
    EXPECT_EQ(12520u, msg.uId);
    EXPECT_EQ(0u, msg.wParam);
    EXPECT_EQ(0, msg.lParam);

    // The strong-authentication notice reports the results as they stand.
    TWords tOn = {1, 0};
    Raise(1490, &tOn);
    EXPECT_EQ(12520u, Only().uId);
}

TEST_F(ConfigEventTest, CaListsCollectItemsAndStartEmptyAtEachRequest)
{
    TMtCaIdBatch tBatch = {};
    tBatch.byCount = 2;
    tBatch.atId[0].abyId[0] = 0xA1;
    tBatch.atId[1].abyId[0] = 0xA2;
    Raise(1488, &tBatch);
    // Batches of ids are collected silently; the notification belongs to event 1489.
    EXPECT_TRUE(m_pSink->Messages().empty());
    tBatch.byCount = 200;   // more than a batch holds
    Raise(1488, &tBatch);
    std::vector<TMtCaId>* pvecIds = m_pConfig->GetCaIdList();
    // The second batch is appended to the first, and its count of 200 is clamped to
    // MT_CA_ID_BATCH.
    ASSERT_EQ(2u + MT_CA_ID_BATCH, pvecIds->size());
    EXPECT_EQ(0xA2, (*pvecIds)[1].abyId[0]);

    std::unique_ptr<TMtCaInfo> ptInfo(new TMtCaInfo());
    memset(ptInfo->abyData, 0x5A, sizeof(ptInfo->abyData));
    ptInfo->abyData[4179] = 0x77;
    // Has to come before the event, so that the sink records the bytes behind this message when it
    // arrives.
    m_pSink->ReadPayload(12516, sizeof(TMtCaInfo));
    Raise(1481, ptInfo.get());
    TUiMsg msg = Only();
    EXPECT_EQ(12516u, msg.uId);
    ASSERT_EQ(sizeof(TMtCaInfo), msg.payload.size());
    EXPECT_EQ(0, memcmp(msg.payload.data(), ptInfo.get(), sizeof(TMtCaInfo)));
    // The message must not carry the address of the event's own body; the receiver gets a copy
    // with the same content.
    EXPECT_NE(reinterpret_cast<WPARAM>(ptInfo.get()), msg.wParam);
    ASSERT_EQ(1u, m_pConfig->GetCaInfoList()->size());

    // A new request empties both lists; their addresses stay the same.
    std::vector<TMtCaInfo>* pvecInfo = m_pConfig->GetCaInfoList();
    // Requesting the ids empties the certificate information as well. Callers may keep the list
    // pointers across requests, but not the elements.
    EXPECT_EQ(0, m_pConfig->GetCaIdListReq());
    EXPECT_EQ(pvecIds, m_pConfig->GetCaIdList());
    EXPECT_EQ(pvecInfo, m_pConfig->GetCaInfoList());
    EXPECT_TRUE(pvecIds->empty());
    EXPECT_TRUE(pvecInfo->empty());
}

TEST_F(ConfigEventTest, OnlyTheGatekeeperServiceRaisesTheProtocolServiceFlag)
{
    // The links are shared by the whole process, so the original table is kept and installed again
    // at the end.
    TConfigLinks tLinks = CConfigLinks::Get();
    // Works on a copy with one entry replaced, which leaves the other links as they were.
    TConfigLinks tTest = tLinks;
    tTest.setProtocolServiceStarted = &RecordProtocolService;
    CConfigLinks::Install(tTest);

    // The callback needs a started word of 1 and an exact name: a shorter and a longer lookalike
    // are both refused, and so is the right name with 0.
    struct
    {
        uint32_t dwStarted;
        const char* pszName;
        int nExpected;
    } s_atCases[] = {{1, "other", -1}, {0, ZQVMT_GRESHO_SERVICE_NAME, -1}, {1, "gresh", -1},
                     {1, "greshoX", -1}, {1, ZQVMT_GRESHO_SERVICE_NAME, 1}};
    for (const auto& c : s_atCases)
    {
        SCOPED_TRACE(c.pszName);
        s_nProtocolServiceStarted = -1;
        TMtServiceName tName = {};
        // The record is zeroed and one byte is held back, so the name always ends inside its
        // field.
        strncpy(tName.achName, c.pszName, sizeof(tName.achName) - 1);
        Raise(1171, &c.dwStarted, &tName);
        EXPECT_EQ(c.nExpected, s_nProtocolServiceStarted);
        EXPECT_TRUE(m_pSink->Messages().empty());
    }
    // A name without a terminator inside its field is not a name.
    s_nProtocolServiceStarted = -1;
    TMtServiceName tFull;
    memset(tFull.achName, 'g', sizeof(tFull.achName));
    uint32_t dwOne = 1;
    Raise(1171, &dwOne, &tFull);
    EXPECT_EQ(-1, s_nProtocolServiceStarted);
    // The checks above are EXPECT, so a failed one still reaches this line.
    CConfigLinks::Install(tLinks);
}

TEST_F(ConfigEventTest, EventsFromTheSdkThreadReachTheModuleThroughTheQueue)
{
    uint32_t dwStatus = 4;
    // The return value 0 says the middleware took the event; the module handles it once the
    // messages are pumped below.
    ASSERT_EQ(0, BaseMsgNotify(1133, &dwStatus, nullptr, sizeof(dwStatus), 0));
    // Without a capture the lambda converts to a function pointer, so the sink has to come in
    // through the void pointer.
    auto pred = [](void* p) { return !static_cast<CUiSink*>(p)->Messages().empty(); };
    ASSERT_TRUE(PumpMessagesUntil(pred, m_pSink, 3000));
    EXPECT_EQ(12137u, m_pSink->Messages()[0].uId);
    EXPECT_EQ(4u, m_pSink->Messages()[0].wParam);
    EXPECT_EQ(4, m_pConfig->GetStaticPicStatus());
}

TEST_F(ConfigEventTest, DeviceNotificationsOfOtherModulesReachKindOne)
{
    // These ids pass through with both parameters unchanged, whichever module sends them.
    const unsigned short s_awIds[] = {12013, 12017, 12018, 12130, 12019, 12020, 12021, 12134, 12135, 12136,
                                      12137, 12138, 12147, 12148, 12149, 12150, 12151, 12152, 12517, 12515,
                                      12516, 12520, 12521, 12518, 12519, 12522, 12153};
    for (unsigned short wId : s_awIds)
    {
        m_pSink->Messages().clear();
        CMainManager::Existing()->SendMsg(wId, 11, 22);
        // ASSERT, because the lines below index the first message.
        ASSERT_EQ(1u, m_pSink->Messages().size()) << wId;
        EXPECT_EQ(wId, m_pSink->Messages()[0].uId);
        EXPECT_EQ(11u, m_pSink->Messages()[0].wParam);
        EXPECT_EQ(22, m_pSink->Messages()[0].lParam);
    }
    m_pSink->Messages().clear();
    // 12154 is not in the list above, and the configuration module answers it with 0.
    EXPECT_EQ(0, CMainManager::Existing()->GetConfigManager()->SendMsg(12154, 0, 0));
}
