// Pictures and element files: the answers and results as the engine gets them.
#include "WbTestSupport.h"

// Two flags of the result pick the id: bSuccess chooses ACK or NACK, bElementFile chooses element
// file or picture. In each row the nested bElementCacheFile holds the opposite of bElementFile, so
// a choice made from that flag would fail.
TEST_F(WbModuleTest, TransferResultFollowsTheResultsOwnFlag)
{
    struct
    {
        int bSuccess, bElementFile, bCacheFlag;
        unsigned short wId;
    } const cases[] = {
        {1, 1, 0, MTC_UI_DCS_DOWNLOAD_ELEMENT_FILE_ACK},
        {0, 1, 0, MTC_UI_DCS_DOWNLOAD_ELEMENT_FILE_NACK},
        {1, 0, 1, MTC_UI_DCS_DOWNLOAD_PIC_ACK},
        {0, 0, 1, MTC_UI_DCS_DOWNLOAD_PIC_NACK},
    };
    for (const auto& c : cases)
    {
        host.sent.clear();
        TDcsDownloadResult r;
        memset(&r, 0, sizeof(r));
        r.bSuccess = c.bSuccess;
        r.bElementFile = c.bElementFile;
        r.tFileInfo.bElementCacheFile = c.bCacheFlag;
        RaiseRecord(EV_ZQVMT_DCS_DOWNLOAD_FILE_RSP, r);
        ASSERT_EQ(1u, host.sent.size());
        EXPECT_EQ(c.wId, host.sent[0].wId);
        // wParam is the address of the raised record itself, so a receiver has to read it before
        // Raise returns and r goes out of scope.
        EXPECT_EQ(reinterpret_cast<WPARAM>(&r), host.sent[0].wParam);
    }
}

TEST_F(WbModuleTest, AddressAnswersCarryTheRecordOnFailureToo)
{
    TDcsImageAddr a;
    memset(&a, 0, sizeof(a));
    strcpy(a.achWbPicentityId, "pic-1");
    for (uint32_t dwEvent : {EV_ZQVMT_DCS_UPLOAD_ADDR_RSP, EV_ZQVMT_DCS_DOWNLOAD_ADDR_RSP})
    {
        host.sent.clear();
        // One failed answer with error 44, then one success. wParam shows 44 and then 0, while
        // lParam points to the same address record both times.
        TDcsRspHead failed = Head(0, 44), ok = Head(1);
        Raise(dwEvent, &failed, sizeof(failed), &a, sizeof(a));
        Raise(dwEvent, &ok, sizeof(ok), &a, sizeof(a));
        ASSERT_EQ(2u, host.sent.size());
        EXPECT_EQ(44u, host.sent[0].wParam);
        EXPECT_EQ(reinterpret_cast<LPARAM>(&a), host.sent[0].lParam);
        EXPECT_EQ(0u, host.sent[1].wParam);
        EXPECT_EQ(reinterpret_cast<LPARAM>(&a), host.sent[1].lParam);
        EXPECT_EQ(dwEvent == EV_ZQVMT_DCS_UPLOAD_ADDR_RSP ? MTC_UI_DCS_GET_UPLOAD_ADDR_NACK
                                                          : MTC_UI_DCS_GET_DOWNLOAD_ADDR_NACK,
                  host.sent[0].wId);
    }
}

TEST_F(WbModuleTest, SynchronisationStartAndEnd)
{
    char tab[65] = "tab-1";
    uint32_t dwSeq = 12;
    // The tab id goes on by address, but the 4-byte sequence number goes on by value, so lParam is
    // 12 and not a pointer to dwSeq.
    Raise(EV_ZQVMT_DCS_SYN_ELEMENT_START_NTF, tab, sizeof(tab), &dwSeq, 4);
    TDcsSynFinalNtf f;
    memset(&f, 0, sizeof(f));
    f.dwEndMsgSequence = 40;
    f.bParseSuccess = 1;
    RaiseRecord(EV_ZQVMT_DCS_SYN_ELEMENT_FINAL_NTF, f);
    ASSERT_EQ(2u, host.sent.size());
    EXPECT_EQ(MTC_UI_DCS_SYN_FILE_ELEMENT_START_NTF, host.sent[0].wId);
    EXPECT_EQ(reinterpret_cast<WPARAM>(tab), host.sent[0].wParam);
    EXPECT_EQ(12, host.sent[0].lParam);
    EXPECT_EQ(MTC_UI_DCS_SYN_FILE_ELEMENT_FINAL_NTF, host.sent[1].wId);
    EXPECT_EQ(reinterpret_cast<WPARAM>(&f), host.sent[1].wParam);
}
