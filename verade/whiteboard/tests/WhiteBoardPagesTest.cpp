// Whiteboards, pages and elements: what goes on with each answer and peer
// operation, the records built for pages and cleared screens, and the peer
// operations that come without their bodies.
#include "WbTestSupport.h"

TEST_F(WbModuleTest, PageNotificationCarriesAHeaderBuiltFromTheBody)
{
    // The conference has to exist first: the page body holds only tab and page here, and the
    // header's number 7000 comes from the module's state. Clearing host.sent then makes the page
    // notification entry 0.
    RaiseRecord(EV_ZQVMT_DCS_CREATE_CONF_RSP, CreateResult("7000", "Weekly", 1));
    host.sent.clear();
    TDcsPageNtf n;
    memset(&n, 0, sizeof(n));
    memset(n.achTabId, 'T', sizeof(n.achTabId));   // unterminated
    n.dwPageId = 3;
    // Makes the host keep this many bytes of what wParam points to, so the header can be read
    // after Raise has returned.
    host.copyW = sizeof(TDcsOperHeader);
    RaiseRecord(EV_ZQVMT_DCS_PAGE_NTF, n);
    ASSERT_EQ(1, host.Count(MTC_UI_DCS_PAGE_NTF));
    const TDcsOperHeader* h = reinterpret_cast<const TDcsOperHeader*>(host.sent[0].w.data());
    EXPECT_STREQ("7000", h->achConfE164);
    EXPECT_EQ(64u, strnlen(h->achTabId, sizeof(h->achTabId))) << "read within the field, terminated";
    EXPECT_EQ(3u, h->dwPageId);
    EXPECT_EQ(0, host.sent[0].lParam);
}

TEST_F(WbModuleTest, ClearedScreenCarriesTabAndPage)
{
    TDcsClearScreenNtf n;
    memset(&n, 0, sizeof(n));
    strcpy(n.achTabId, "tab-1");
    n.dwPageId = 2;
    host.copyL = sizeof(TDcsClearScreenInfo);
    RaiseRecord(EV_ZQVMT_DCS_CLEAR_SCREEN_NTF, n);
    ASSERT_EQ(1, host.Count(MTC_UI_DCS_CLEAR_SCREEN_NTF));
    // wParam is the peer's own record passed through; the tab and page record checked below is a
    // second one, reached through lParam.
    EXPECT_EQ(reinterpret_cast<WPARAM>(&n), host.sent[0].wParam);
    const TDcsClearScreenInfo* r = reinterpret_cast<const TDcsClearScreenInfo*>(host.sent[0].l.data());
    EXPECT_STREQ("tab-1", r->achTabId);
    EXPECT_EQ(2u, r->dwPageId);
}

TEST_F(WbModuleTest, PeerOperationsPassTheirBodiesAndRotationsPointPastTheHead)
{
    uint8_t h[136] = {}, rec[240] = {};
    // Event 8064 passes its second body in lParam. Event 8075 comes with one body, and lParam
    // points 8 bytes into it.
    Raise(8064, h, sizeof(h), rec, sizeof(rec));
    Raise(8075, h, sizeof(h));
    Raise(8100, h, sizeof(h), rec, sizeof(rec));
    ASSERT_EQ(3u, host.sent.size());
    EXPECT_EQ(MTC_UI_DCS_LINE_OPER_NTF, host.sent[0].wId);
    EXPECT_EQ(reinterpret_cast<LPARAM>(rec), host.sent[0].lParam);
    EXPECT_EQ(MTC_UI_DCS_ROTATE_LEFT_NTF, host.sent[1].wId);
    EXPECT_EQ(reinterpret_cast<LPARAM>(h + 8), host.sent[1].lParam);
    EXPECT_EQ(12466, host.sent[2].wId);
    EXPECT_EQ(0, host.sent[2].lParam) << "the clear-screen answer carries its first body only";
}

TEST_F(WbModuleTest, PeerOperationWithoutItsBodiesIsDropped)
{
    Raise(8067);
    Raise(8064, nullptr, 0, nullptr, 0);
    EXPECT_TRUE(host.sent.empty());
    uint8_t h[136] = {};
    // With its first body present the same event goes on, even without a second one, so the
    // missing first body is what dropped it above.
    Raise(8067, h, sizeof(h));
    EXPECT_EQ(1, host.Count(MTC_UI_DCS_PENCIL_OPER_NTF));
}

TEST_F(WbModuleTest, SwitchAnswerGoesOnWhateverItsSuccess)
{
    // The head reports failure with error 5, yet the ACK id is still expected, with the second
    // body in lParam.
    TDcsRspHead failed = Head(0, 5);
    uint8_t h[136] = {};
    Raise(EV_ZQVMT_DCS_SWITCH_RSP, &failed, sizeof(failed), h, sizeof(h));
    ASSERT_EQ(1, host.Count(MTC_UI_DCS_SWITCH_WB_ACK));
    EXPECT_EQ(reinterpret_cast<LPARAM>(h), host.sent[0].lParam);
}

TEST_F(WbModuleTest, DeleteAllTellsWhoDeleted)
{
    TDcsDelWbNtf n;
    memset(&n, 0, sizeof(n));
    // wParam is 1 when the deleting number equals the module's own account. "80011" starts with
    // "8001", so comparing only the length of the own number would give 1 where 0 is expected.
    strcpy(n.achOperE164, "8001");
    RaiseRecord(EV_ZQVMT_DCS_DEL_ALL_WB_NTF, n);
    strcpy(n.achOperE164, "80011");
    RaiseRecord(EV_ZQVMT_DCS_DEL_ALL_WB_NTF, n);
    ASSERT_EQ(2u, host.sent.size());
    EXPECT_EQ(1u, host.sent[0].wParam);
    EXPECT_EQ(0u, host.sent[1].wParam) << "a longer number is another user";
}
