// The texts of the meeting information window for each kind of meeting.
#include <gtest/gtest.h>

#include <ctime>

#include "meeting/MeetingInfoTexts.h"
#include "meeting/tests/MeetingTestKit.h"

using namespace meetingtest;

namespace {

// Feeds one zeroed record and a fixed clock to BuildMeetingInfoTexts and compares the result with
// the English resource strings. A test changes a few fields of the record and builds the texts
// again, so fields set earlier in the same test still hold. The clock is passed in, which keeps
// the choice between a bare time and a dated one independent of the day the tests run.
class MeetingInfoTexts : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { UseEnglishTexts(); }
    std::unique_ptr<TMeetingInfo> p{new TMeetingInfo()};
    time_t tNow = 0;
    void SetUp() override
    {
        struct tm t = {};
        // Years count from 1900 and months from 0, so this is 2026-03-10 10:00 local time; -1 lets
        // mktime work out daylight saving.
        t.tm_year = 126, t.tm_mon = 2, t.tm_mday = 10, t.tm_hour = 10, t.tm_isdst = -1;
        tNow = mktime(&t);
        strcpy(p->achNumber, "7001");
        strcpy(p->achName, "Weekly");
    }
    static std::wstring W(const CUIString& s) { return static_cast<const wchar_t*>(s); }
};

}  // namespace

TEST_F(MeetingInfoTexts, RunningConferenceEndsAsHourAndMinuteTodayElseWithItsDate)
{
    p->nKind = emMeetingRunning;
    strcpy(p->achStartTime, "2026-03-10 09:30:00");
    // 09:30 plus 90 minutes is 11:00 on the clock's own day, so no date is shown.
    p->nDuration = 90;
    EXPECT_EQ(English(L"STRING_CONF_END_TIME_WITH_COLON") + L"11:00", W(BuildMeetingInfoTexts(*p, false, tNow).strTime));
    // 1440 minutes lead to 09:30 on the next day, so the month and day come first.
    p->nDuration = 24 * 60;
    EXPECT_EQ(English(L"STRING_CONF_END_TIME_WITH_COLON") + L"03-11 09:30",
              W(BuildMeetingInfoTexts(*p, false, tNow).strTime));
    // Zero means that no end is set, which gives the manual end text instead of 09:30.
    p->nDuration = 0;
    EXPECT_EQ(English(L"STRING_CONF_END_TIME_WITH_COLON") + English(L"STRING_MANUAL_END"),
              W(BuildMeetingInfoTexts(*p, false, tNow).strTime));
    p->nDuration = 30;
    // With no start there is nothing to add the 30 minutes to, and the label stands alone.
    p->achStartTime[0] = 0;
    EXPECT_EQ(English(L"STRING_CONF_END_TIME_WITH_COLON"), W(BuildMeetingInfoTexts(*p, false, tNow).strTime));
    EXPECT_EQ(std::wstring(L"Conference No.: 7001"), W(BuildMeetingInfoTexts(*p, false, tNow).strNumber));
}

TEST_F(MeetingInfoTexts, BookedConferenceStartAndEnd)
{
    p->nKind = emMeetingBooked;
    strcpy(p->achStartTime, "2026-03-10 14:00:00");
    p->nDuration = 0;
    TMeetingInfoTexts x = BuildMeetingInfoTexts(*p, false, tNow);
    EXPECT_EQ(English(L"STRING_START_TIME") + L"14:00", W(x.strStart));
    EXPECT_EQ(English(L"STRING_END_TIME") + English(L"STRING_MANUAL_END"), W(x.strEnd));
    // Two days after the clock, so start and end both carry the date; 09:00 plus 60 minutes ends
    // at 10:00.
    strcpy(p->achStartTime, "2026-03-12 09:00:00");
    p->nDuration = 60;
    x = BuildMeetingInfoTexts(*p, false, tNow);
    EXPECT_EQ(English(L"STRING_START_TIME") + L"03-12 09:00", W(x.strStart));
    EXPECT_EQ(English(L"STRING_END_TIME") + L"03-12 10:00", W(x.strEnd));
}

TEST_F(MeetingInfoTexts, QualityShareModeScaleAndEncryption)
{
    p->nKind = emMeetingRunning;
    struct TCase
    {
        // nRes goes to slot 2 and nRate to slot 4. Code 99 gives the audio text, and the pair 0, 0
        // gives the user-defined text with no rate in brackets.
        int nRes, nRate;
        std::wstring text;
    } cases[] = {
        {17, 2048, English(L"STRING_DEFINITION") + English(L"STRING_VIDEO_HD") + L"(2048Kbps)"},
        {3, 384, English(L"STRING_DEFINITION") + English(L"STRING_VIDEO_FLUENCY") + L"(384Kbps)"},
        {99, 64, English(L"STRING_DEFINITION") + English(L"STRING_AUDIO_MEETING") + L"(64Kbps)"},
        {0, 0, English(L"STRING_DEFINITION") + English(L"STRING_USER_DEFINE")},
    };
    for (const TCase& c : cases)
    {
        p->anVideoFormat[2] = c.nRes, p->anVideoFormat[4] = c.nRate;
        EXPECT_EQ(c.text, W(BuildMeetingInfoTexts(*p, false, tNow).strDefinition)) << c.nRes;
    }
    // A mode without a text of its own falls back to the unknown text.
    p->nShareMode = 7;
    EXPECT_EQ(English(L"STRING_SHARE_MODE") + English(L"STRING_UNKONWN"), W(BuildMeetingInfoTexts(*p, false, tNow).strShareMode));
    p->nScale = 192;
    EXPECT_EQ(English(L"STRING_CONF_SCALE_WITH_COLON") + English(L"STRING_LARGE_SCALE_CONF"),
              W(BuildMeetingInfoTexts(*p, false, tNow).strScale));
    p->nScale = 32;
    EXPECT_EQ(English(L"STRING_CONF_SCALE_WITH_COLON") + English(L"STRING_SMALL_SCALE_CONF"),
              W(BuildMeetingInfoTexts(*p, false, tNow).strScale));
    // The second argument switches from the size class to the count itself: 32 reads as small
    // above and as 32 parties here.
    EXPECT_EQ(English(L"STRING_CONF_SCALE_WITH_COLON") + L"32方", W(BuildMeetingInfoTexts(*p, true, tNow).strScale));
    // Code 1 sets none of the three flags; 2, 3 and 4 set exactly one each.
    for (int n : {1, 2, 3, 4})
    {
        p->nEncryptType = n;
        TMeetingInfoTexts x = BuildMeetingInfoTexts(*p, false, tNow);
        EXPECT_EQ(n == 2, x.bAes);
        EXPECT_EQ(n == 3, x.bSm1);
        EXPECT_EQ(n == 4, x.bSm4);
    }

    p->nKind = emMeetingVirtual;
    strcpy(p->achRoomNumber, "88010");
    // In a virtual room the scale is an index: 3 stands for 192 parties, and code 48 adds the 4K
    // text.
    p->nScale = 3, p->anVideoFormat[2] = 48;
    p->nEncryptType = 3;
    TMeetingInfoTexts x = BuildMeetingInfoTexts(*p, false, tNow);
    EXPECT_EQ(std::wstring(L"Conference No.: 88010"), W(x.strNumber));
    EXPECT_EQ(std::wstring(L"会议安全：加密会议(SM1)"), W(x.strEncryptType));
    EXPECT_EQ(English(L"STRING_CONF_SCALE_WITH_COLON") + L"192方( " + English(L"STRING_VIRTUAL_RES_4K") + L" )", W(x.strScale));
    EXPECT_TRUE(x.strSponsor.IsEmpty());
    // 40 and 9 lie past their tables: the count and the cipher name are left out, while the rest
    // of each text stays.
    p->nScale = 40, p->nEncryptType = 9, p->anVideoFormat[2] = 0;
    x = BuildMeetingInfoTexts(*p, false, tNow);
    EXPECT_EQ(std::wstring(L"会议安全：加密会议"), W(x.strEncryptType)) << "no name read past the table";
    EXPECT_EQ(English(L"STRING_CONF_SCALE_WITH_COLON") + L"( 自定义 )", W(x.strScale));
    p->nEncryptType = 0;
    EXPECT_EQ(std::wstring(L"会议安全：不加密"), W(BuildMeetingInfoTexts(*p, false, tNow).strEncryptType));
}
