// The lists of the simulated conference server and meeting manager read
// through the module in this process: running, booked and template
// conferences, instant conferences, booked meetings in the asked window,
// virtual rooms with detail and resources, and templates added, fetched,
// listed and deleted.
#include <memory>

#include "ConfPeerFixture.h"

#include "ZqvMtConfLists.h"
#include "ZqvMtConfRecords.h"

class ConfListsServer : public ConfPeerFixture
{
protected:
    static std::string Utc8(int nDays)
    {
        FILETIME ft;
        GetSystemTimeAsFileTime(&ft);
        ULARGE_INTEGER u;
        u.LowPart = ft.dwLowDateTime;
        u.HighPart = ft.dwHighDateTime;
        u.QuadPart += (static_cast<int64_t>(nDays) * 24 + 8) * 3600 * 10000000ll;
        ft.dwLowDateTime = u.LowPart;
        ft.dwHighDateTime = u.HighPart;
        SYSTEMTIME st;
        FileTimeToSystemTime(&ft, &st);
        char sz[40];
        snprintf(sz, sizeof(sz), "%04d-%02d-%02dT%02d:%02d:%02d+08:00", st.wYear, st.wMonth, st.wDay, st.wHour,
                 st.wMinute, st.wSecond);
        return sz;
    }
    static std::string Ids(const std::vector<std::vector<uint8_t>>& list, size_t nAt)
    {
        std::string out;
        for (const std::vector<uint8_t>& item : list)
            out += (out.empty() ? "" : ",") + std::string(reinterpret_cast<const char*>(item.data() + nAt));
        return out;
    }
    bool WaitHere(const std::function<bool()>& done) { return TestSupport::PumpUntil(done, 30000); }
};

TEST_F(ConfListsServer, ConferenceAndMeetingListsAndRooms)
{
    StartHere(",\"booked\": [{\"e164\": \"7201\", \"name\": \"Soon\", \"start\": \"" + Utc8(1) + "\", \"end\": \"" +
                  Utc8(6) + "\"}, {\"e164\": \"7202\", \"name\": \"Later\", \"start\": \"" + Utc8(9) +
                  "\", \"end\": \"" + Utc8(10) + "\"}, {\"e164\": \"\", \"name\": \"NoNumber\", \"end\": \"" + Utc8(2) +
                  "\"}], \"templates\": [{\"e164\": \"7301\", \"name\": \"Tmpl\"}],"
                  "\"instant\": [{\"e164\": \"7401\", \"name\": \"Open\"}], \"roomPool\": {\"total\": 10, \"used\": 3},"
                  "\"roomTypes\": [{\"name\": \"Small\", \"resolution\": 16, \"capacity\": 0, \"total\": 4, "
                  "\"used\": 1}, {\"name\": \"Big\", \"capacity\": 3, \"total\": 2, \"used\": 2}]",
              {}, "{\"e164\": \"7100\", \"name\": \"Room\"}, {\"e164\": \"7101\", \"name\": \"Other\"}");
    IMtcConf* p = GetConfPtr();
    p->CreateConf([] {
        static TMtCreateConfParam t = {};
        strcpy(t.achConfName, "Weekly");
        return &t;
    }(), 0, 1024);
    ASSERT_TRUE(WaitSeen(MTC_UI_JOIN_CONF_SUCCESS, 1, 60000));
    std::string running = GetConfPtr()->GetConfInfo()->achConfE164;

    // The running list twice: read whole each time, so no conference twice.
    ClearSeen();
    ZqvMt_ConfGetConfListReq(ZQVMT_LIST_RUNNING, 1);
    ZqvMt_ConfGetConfListReq(ZQVMT_LIST_RUNNING, 1);
    ASSERT_TRUE(WaitSeen(MTC_UI_CONFLIST_UPDATED, 2));
    EXPECT_EQ(running, Ids(*p->GetConveneConfList(), 129));
    ZqvMt_ConfGetConfListReq(ZQVMT_LIST_BOOKED, 1);
    p->ConfGetConfListReq();
    ASSERT_TRUE(WaitSeen(MTC_UI_CONFLIST_UPDATED, 3));
    EXPECT_EQ("7201,7202", Ids(*p->GetBookConfList(), 129));
    EXPECT_EQ("7301", Ids(*p->GetConfList(), 129));

    // The meeting manager's three lists: one notice once all are in.
    ClearSeen();
    p->MGRestGetConferenceListReq();
    p->GetBookMeetingListReq();
    p->MGRestGetVConfListReq();
    ASSERT_TRUE(WaitSeen(MTC_UI_CONFLIST_UPDATED));
    TestSupport::PumpFor(300);
    EXPECT_EQ(1, CountSeen(MTC_UI_CONFLIST_UPDATED));
    EXPECT_EQ(running + ",7401", Ids(*p->GetMeetingConfList(), 129));
    // Only what ends within the week asked for.
    EXPECT_EQ("7201", Ids(*p->GetBookMeetingList(), 129));
    EXPECT_EQ("7100,7101", Ids(*p->GetVirtualConfList(), 0));
    ASSERT_EQ(sizeof(TVConfInfo), (*p->GetVirtualConfList())[0].size());

    // A room's detail and the resources.
    TConfDetailInfo tDetail = {};
    std::unique_ptr<TRoomTypeList> pTypes(new TRoomTypeList());
    TestSupport::SetListener([&](const TSeenMsg& m) {
        if (m.uId == MTC_UI_CONFDETAILINFO_IND && m.wParam)
            tDetail = *reinterpret_cast<const TConfDetailInfo*>(m.wParam);
        if (m.uId == MTC_UI_VIRTUAL_CONF_RES && m.wParam)
            *pTypes = *reinterpret_cast<const TRoomTypeList*>(m.wParam);
    });
    p->ReqVirtualConfDetailInfo(CUIString(L"7101"));
    p->MGRestGetVConfResourceReq();
    p->ConfGetConfRoomNumCmd();
    ASSERT_TRUE(WaitSeen(MTC_UI_CONFDETAILINFO_IND));
    ASSERT_TRUE(WaitSeen(MTC_UI_VIRTUAL_CONF_RES));
    ASSERT_TRUE(WaitSeen(MTC_UI_CONF_ROOM_POOL_INFO_RSP));
    TestSupport::SetListener(nullptr);
    EXPECT_EQ(2, SeenOf(MTC_UI_CONFDETAILINFO_IND)[0].lParam);
    EXPECT_STREQ("Other", tDetail.achName);
    EXPECT_EQ(std::wstring(L"7101"), std::wstring(p->GetVirtualConfE164()));
    // The room types as the call-meeting logic reads them, valid since the server gave some.
    ASSERT_EQ(2u, pTypes->dwCount);
    EXPECT_EQ(1, pTypes->bValid);
    EXPECT_STREQ("Small", pTypes->atRoom[0].achName);
    EXPECT_EQ(16, pTypes->atRoom[0].nResolution);
    EXPECT_EQ(4u, pTypes->atRoom[0].dwTotal);
    EXPECT_EQ(1u, pTypes->atRoom[0].dwUsed);
    EXPECT_EQ(3, pTypes->atRoom[1].nCapacityIndex);
    EXPECT_EQ(2u, pTypes->atRoom[1].dwUsed);
    EXPECT_EQ(0x0003000A, SeenOf(MTC_UI_CONF_ROOM_POOL_INFO_RSP)[0].lParam);
    p->QuitConf(1);
}

TEST_F(ConfListsServer, TemplatesAddedFetchedListedAndDeleted)
{
    StartHere(",\"publicTemplates\": [{\"id\": \"501\", \"name\": \"Town hall\", \"bitRate\": 2048, \"scale\": 32}],"
              "\"personalTemplates\": {\"8001\": [{\"id\": \"11\", \"name\": \"One\"}, {\"id\": \"12\", \"name\": "
              "\"Two\"}, {\"id\": \"13\", \"name\": \"Three\"}, {\"id\": \"14\", \"name\": \"Four\"}], \"8002\": "
              "[{\"id\": \"21\", \"name\": \"Bobs\"}]}");
    IMtcConf* p = GetConfPtr();
    // The creation dialog hands the detail record: the name after its first field, which holds the id.
    std::unique_ptr<TPerTemplateDetail> pNew(new TPerTemplateDetail());
    strcpy(pNew->achName, "Standup");
    p->NewCreatePerTemplate(pNew.get());
    ASSERT_TRUE(WaitSeen(MTC_UI_SAVE_TEMPLATE_OK));
    EXPECT_EQ(0, SeenOf(MTC_UI_SAVE_TEMPLATE_OK)[0].lParam);
    std::unique_ptr<TPerTemplateDetail> pNoName(new TPerTemplateDetail());
    strcpy(pNoName->achReserved0, "only an id");
    p->NewCreatePerTemplate(pNoName.get());
    ASSERT_TRUE(WaitSeen(MTC_UI_SAVE_TEMPLATE_FAIL));

    // Five personal templates come in two pages, one public; the other
    // account's are not among them.
    p->RefreshTemplateList();
    EXPECT_EQ(0, p->IsTemplateListFin());
    ASSERT_TRUE(WaitSeen(MTC_UI_TEMPLATE_LIST_FIN));
    EXPECT_EQ(1, p->IsTemplateListFin());
    ASSERT_EQ(5u, p->GetNewPerTemplateList()->size());
    EXPECT_EQ("11,12,13,14,1001", Ids(*p->GetNewPerTemplateList(), 129));
    EXPECT_EQ("501", Ids(*p->GetNewPubTemplateList(), 129));

    // By id: a personal detail record with lParam 1, a public one with 0.
    std::string name;
    int nBitRate = 0, nScale = 0;
    TestSupport::SetListener([&](const TSeenMsg& m) {
        if (m.uId != MTC_UI_TEMPLATE_DETAIL_RSP || !m.wParam)
            return;
        auto take = [&](const auto* d) {
            name = d->achName;
            nBitRate = d->nBitRate;
            nScale = d->nScale;
        };
        if (m.lParam == 1)
            take(reinterpret_cast<const TPerTemplateDetail*>(m.wParam));
        else
            take(reinterpret_cast<const TPubTemplateDetail*>(m.wParam));
    });
    p->NewGetPerTemplateByID("1001");
    ASSERT_TRUE(WaitSeen(MTC_UI_TEMPLATE_DETAIL_RSP));
    EXPECT_EQ(1, SeenOf(MTC_UI_TEMPLATE_DETAIL_RSP)[0].lParam);
    EXPECT_EQ("Standup", name);
    p->NewGetPubTemplateByID("501");
    ASSERT_TRUE(WaitSeen(MTC_UI_TEMPLATE_DETAIL_RSP, 2));
    EXPECT_EQ(0, SeenOf(MTC_UI_TEMPLATE_DETAIL_RSP)[1].lParam);
    EXPECT_EQ("Town hall", name);
    EXPECT_EQ(2048, nBitRate);
    EXPECT_EQ(32, nScale);

    // Modified, then deleted: the id comes back with the answer.
    strcpy(pNew->achReserved0, "1001");
    strcpy(pNew->achName, "Daily");
    // The UI is told a modification as a save of an existing one.
    p->NewModifyPerTemplate(pNew.get());
    ASSERT_TRUE(WaitSeen(MTC_UI_SAVE_TEMPLATE_OK, 2));
    EXPECT_EQ(1, SeenOf(MTC_UI_SAVE_TEMPLATE_OK)[1].lParam);
    std::string deleted;
    TestSupport::SetListener([&](const TSeenMsg& m) {
        if ((m.uId == MTC_UI_DELETE_TEMPLATE_OK || m.uId == MTC_UI_DELETE_TEMPLATE_FAIL) && m.lParam)
            deleted = reinterpret_cast<const char*>(m.lParam);
    });
    p->NewDeletePerTemplate("12");
    ASSERT_TRUE(WaitSeen(MTC_UI_DELETE_TEMPLATE_OK));
    EXPECT_EQ("12", deleted);
    p->NewDeletePerTemplate("12");
    ASSERT_TRUE(WaitSeen(MTC_UI_DELETE_TEMPLATE_FAIL));
    TestSupport::SetListener(nullptr);
    ClearSeen();
    p->RefreshTemplateList();
    ASSERT_TRUE(WaitSeen(MTC_UI_TEMPLATE_LIST_FIN));
    EXPECT_EQ("11,13,14,1001", Ids(*p->GetNewPerTemplateList(), 129));
}
