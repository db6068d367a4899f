// The meeting manager's lists, rooms and templates in the module, over
// injected answers: when the set is complete, what a page may hold, and the
// requests the module builds.
#include "ConfTestSupport.h"

#include "ZqvMtConfLists.h"

class ConfListsTest : public ConfModuleTest
{
protected:
    TRestRsp Rest(uint32_t dwCode)
    {
        TRestRsp r = {};
        r.dwErrorID = dwCode;
        return r;
    }
    // A page of instant conferences or booked meetings: total, count, items.
    template <class T>
    std::vector<uint8_t> Page(const std::vector<std::string>& ids, uint32_t dwClaimed = 0)
    {
        std::vector<uint8_t> page(8 + ids.size() * sizeof(T), 0);
        uint32_t head[2] = {static_cast<uint32_t>(ids.size()), dwClaimed ? dwClaimed : static_cast<uint32_t>(ids.size())};
        memcpy(page.data(), head, 8);
        for (size_t i = 0; i < ids.size(); ++i)
            strncpy(reinterpret_cast<char*>(page.data() + 8 + i * sizeof(T) + 129), ids[i].c_str(), 32);
        return page;
    }
    void Requests()
    {
        conf->MGRestGetConferenceListReq();
        conf->GetBookMeetingListReq();
        conf->MGRestGetVConfListReq();
        host.sent.clear();
    }
};

TEST_F(ConfListsTest, MeetingListsNotifyOnceInAnyEndOrder)
{
    const uint32_t orders[][3] = {{EV_ZQVMT_MG_CONF_LIST_FIN, EV_ZQVMT_MG_BOOK_LIST_FIN, EV_ZQVMT_MG_VCONF_LIST_FIN},
                                  {EV_ZQVMT_MG_VCONF_LIST_FIN, EV_ZQVMT_MG_CONF_LIST_FIN, EV_ZQVMT_MG_BOOK_LIST_FIN},
                                  {EV_ZQVMT_MG_BOOK_LIST_FIN, EV_ZQVMT_MG_VCONF_LIST_FIN, EV_ZQVMT_MG_CONF_LIST_FIN}};
    for (const auto& order : orders)
    {
        Requests();
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_EQ(0, host.Count(MTC_UI_CONFLIST_UPDATED)) << order[0] << " step " << i;
            Raise(order[i]);
        }
        EXPECT_EQ(1, host.Count(MTC_UI_CONFLIST_UPDATED)) << order[0];
    }
    // A failed room list does not hold the other two back.
    Requests();
    TVConfRsp tFail = {0, 47, "down"};
    RaiseRecord(EV_ZQVMT_MG_VCONF_LIST_RSP, tFail);
    Raise(EV_ZQVMT_MG_CONF_LIST_FIN);
    EXPECT_EQ(0, host.Count(MTC_UI_CONFLIST_UPDATED));
    Raise(EV_ZQVMT_MG_BOOK_LIST_FIN);
    EXPECT_EQ(1, host.Count(MTC_UI_CONFLIST_UPDATED));
}

TEST_F(ConfListsTest, PagesAreReadWithinTheirBodies)
{
    Requests();
    TRestRsp ok = Rest(1000);
    std::vector<uint8_t> instant = Page<TMGInstantConf>({"7001", "", "7003"});
    Raise(EV_ZQVMT_MG_CONF_LIST_RSP, &ok, sizeof(ok), instant.data(), static_cast<uint32_t>(instant.size()));
    // The instant list keeps an item without an id, the booked one skips it.
    EXPECT_EQ(3u, conf->GetMeetingConfList()->size());
    std::vector<uint8_t> booked = Page<TMGBookConf>({"7101", ""});
    Raise(EV_ZQVMT_MG_BOOK_LIST_RSP, &ok, sizeof(ok), booked.data(), static_cast<uint32_t>(booked.size()));
    ASSERT_EQ(1u, conf->GetBookMeetingList()->size());
    EXPECT_EQ(sizeof(TMGBookConf), (*conf->GetBookMeetingList())[0].size());
    // A count past the body is cut to what the body holds.
    std::vector<uint8_t> lying = Page<TMGInstantConf>({"7004"}, 5000);
    Raise(EV_ZQVMT_MG_CONF_LIST_RSP, &ok, sizeof(ok), lying.data(), static_cast<uint32_t>(lying.size()));
    EXPECT_EQ(4u, conf->GetMeetingConfList()->size());
    // An error answer adds nothing.
    TRestRsp bad = Rest(20500);
    Raise(EV_ZQVMT_MG_CONF_LIST_RSP, &bad, sizeof(bad), instant.data(), static_cast<uint32_t>(instant.size()));
    EXPECT_EQ(4u, conf->GetMeetingConfList()->size());
    // Rooms: a count past the body, an empty id skipped.
    std::vector<uint8_t> rooms(4 + 2 * sizeof(TVConfInfo), 0);
    uint32_t dwClaimed = 9;
    memcpy(rooms.data(), &dwClaimed, 4);
    strcpy(reinterpret_cast<char*>(rooms.data() + 4), "7100");
    TVConfRsp tOk = {1, 0, ""};
    Raise(EV_ZQVMT_MG_VCONF_LIST_RSP, &tOk, sizeof(tOk), rooms.data(), static_cast<uint32_t>(rooms.size()));
    EXPECT_EQ(1u, conf->GetVirtualConfList()->size());
    // A request empties its list again.
    conf->MGRestGetConferenceListReq();
    EXPECT_TRUE(conf->GetMeetingConfList()->empty());
}

TEST_F(ConfListsTest, BookedWindowEndsAWeekAheadInUtc8)
{
    conf->GetBookMeetingListReq();
    TMGBookListReq tReq = {};
    ASSERT_EQ(static_cast<int>(sizeof(tReq)),
              ZqvSim_GetLastRecord("ZqvMt_MGRestGetBookConferenceListReq", &tReq, sizeof(tReq)));
    EXPECT_EQ('\0', tReq.achStartTime[0]);
    std::string end(tReq.achEndTime);
    ASSERT_EQ(25u, end.size()) << end;
    EXPECT_EQ("+08:00", end.substr(19));
    SYSTEMTIME st = {};
    ASSERT_EQ(6, sscanf(end.c_str(), "%4hu-%2hu-%2huT%2hu:%2hu:%2hu", &st.wYear, &st.wMonth, &st.wDay, &st.wHour,
                        &st.wMinute, &st.wSecond));
    FILETIME ftEnd, ftNow;
    ASSERT_TRUE(SystemTimeToFileTime(&st, &ftEnd));
    GetSystemTimeAsFileTime(&ftNow);
    auto seconds = [](const FILETIME& ft) {
        return static_cast<int64_t>((static_cast<uint64_t>(ft.dwHighDateTime) << 32 | ft.dwLowDateTime) / 10000000ull);
    };
    // The digits are UTC+8: UTC now plus seven days and eight hours.
    int64_t dwAhead = seconds(ftEnd) - seconds(ftNow);
    EXPECT_NEAR(static_cast<double>(7 * 86400 + 8 * 3600), static_cast<double>(dwAhead), 120.0);
}

TEST_F(ConfListsTest, RoomPoolPacksUsedAndTotal)
{
    RaiseWords(EV_ZQVMT_CONF_ROOM_POOL_RSP, 10, 3);
    ASSERT_EQ(1, host.Count(MTC_UI_CONF_ROOM_POOL_INFO_RSP));
    EXPECT_EQ(0x0003000A, host.Last(MTC_UI_CONF_ROOM_POOL_INFO_RSP)->lParam);
}

TEST_F(ConfListsTest, TemplateListsFinishTogetherAndAnswersAreTold)
{
    conf->RefreshTemplateList();
    EXPECT_EQ(0, conf->IsTemplateListFin());
    Raise(EV_ZQVMT_MG_PER_TMP_LIST_FIN);
    EXPECT_EQ(0, conf->IsTemplateListFin());
    EXPECT_EQ(0, host.Count(MTC_UI_TEMPLATE_LIST_FIN));
    Raise(EV_ZQVMT_MG_PUB_TMP_LIST_FIN);
    EXPECT_EQ(1, conf->IsTemplateListFin());
    EXPECT_EQ(1, host.Count(MTC_UI_TEMPLATE_LIST_FIN));

    // A page never gives more than four templates, whatever it claims.
    TRestRsp ok = Rest(1000);
    TMGTemplatePage page = {};
    page.dwCount = 77;
    strcpy(page.atTemplate[0].achName, "Weekly");
    strcpy(page.atTemplate[0].achId, "1001");
    Raise(EV_ZQVMT_MG_PER_TMP_LIST_RSP, &ok, sizeof(ok), &page, sizeof(page));
    EXPECT_EQ(4u, conf->GetNewPerTemplateList()->size());

    // The deleted id is read within its field though unterminated.
    char szId[33];
    memset(szId, '9', sizeof(szId));
    std::string told;
    host.onSend = [&](const TSentMsg& m) {
        if (m.wId == MTC_UI_DELETE_TEMPLATE_OK)
            told = reinterpret_cast<const char*>(m.lParam);
    };
    Raise(EV_ZQVMT_MG_DEL_PER_TMP_RSP, &ok, sizeof(ok), szId, sizeof(szId));
    host.onSend = nullptr;
    ASSERT_EQ(1, host.Count(MTC_UI_DELETE_TEMPLATE_OK));
    EXPECT_EQ(std::string(32, '9'), told);
    RaiseRecord(EV_ZQVMT_MG_ADD_PER_TMP_RSP, Rest(20400));
    RaiseRecord(EV_ZQVMT_MG_MOD_PER_TMP_RSP, Rest(1000));
    EXPECT_EQ(1, host.Count(MTC_UI_SAVE_TEMPLATE_FAIL));
    EXPECT_EQ(1, host.Count(MTC_UI_MODIFY_TEMPLATE_OK));
}
