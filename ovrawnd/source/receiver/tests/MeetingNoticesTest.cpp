// The meeting manager's notices through the platform-account receiver: byte records per kind as the middleware
// hands them on, and the texts of the meeting pop-up compared with the English texts.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "RecverTestKit.h"
#include "mainpanel/tests/PanelTestKit.h"
#include "popup/PopContainerDlg.h"
#include "ZqvMtRest.h"
#include "conference/ConfModules.h"
#include "conference/tests/ModuleStubs.h"
#include "receiver/NoticeText.h"
#include "receiver/PivraMsgRecver.h"
#include "receiver/RecverInstance.h"

namespace {

std::wstring En(const wchar_t* pszKey) { return recvkit::English(pszKey); }

// The English text with its places filled in order.
std::wstring EnFilled(const wchar_t* pszKey, const std::vector<std::wstring>& vecValues)
{
    return recvkit::FilledText(En(pszKey), vecValues);
}

// Clears the whole field, then copies at most N bytes. A text of N bytes or more fills the field
// without a terminator, so the receiver has to read such fields by their width.
template <size_t N>
void Put(char (&ach)[N], const char* psz)
{
    memset(ach, 0, N);
    strncpy(ach, psz, N);
}

// A contact module that knows the user's own account and at most one contact. Tests change its
// fields directly between notifications.
class CSelfContact : public CContactStub
{
public:
    TAccountInfo tSelf = {};
    std::string strKnownId;
    std::string strKnownMark;
    TAccountInfo* GetSelfDetailInfo() override { return &tSelf; }
    // Answers 2 and fills in the remark name for the known id; otherwise answers 0 and leaves the
    // record untouched. With strKnownId empty, no key with text in it is found.
    int GetContactInfo(const char* pszKey, tagTImMemberInfo_Api* pt) override
    {
        if (!pszKey || strKnownId != pszKey)
            return 0;
        Put(pt->achRemarkName, strKnownMark.c_str());
        return 2;
    }
};

// Runs notices through the real receiver window and reads the result from the notices CMainLogic
// keeps for its pop-ups. The contact module and the main logic are put in place before the
// receiver is created.
class MeetingNotices : public ::testing::Test
{
protected:
    void SetUp() override
    {
        recvkit::UseEnglishTexts();
        m_hMain = recvkit::MakeFakeWindow(L"MeetingNoticeMain");
        m_logic.SetMainWnd(m_hMain);
        g_pMainLogic = &m_logic;
        // Both values decide whether a meeting is the user's own: booked notices compare the
        // organiser's id, while regular meetings and meeting records compare the mail address.
        Put(m_contact.tSelf.achKaid, "kaid-self");
        Put(m_contact.tSelf.achentMail, "me@example.com");
        SetConfModules(nullptr, &m_contact, nullptr, nullptr);
        m_hRecver = CPivraMsgRecver::Instance()->Create(nullptr, L"CPivraMsgRecver", RECVER_WND_STYLE, RECVER_WND_EXSTYLE);
        ASSERT_NE(nullptr, m_hRecver);
    }
    void TearDown() override
    {
        // The receiver goes first, while the contact module and the main logic it works with are
        // still in place. The pop-ups are hidden before the global pointer is cleared.
        CPivraMsgRecver::DestroyInstance();
        SetConfModules(nullptr, nullptr, nullptr, nullptr);
        m_logic.HideAllPops();
        g_pMainLogic = nullptr;
        DestroyWindow(m_hMain);
    }
    // The texts the meeting pop-up showed for one notification, under the meeting title.
    std::vector<std::wstring> Shown(UINT uMsg, const void* pw, LPARAM lParam)
    {
        // Notices pile up in the main logic, so the old ones are cleared to leave only those of
        // this message.
        m_logic.ClearPopNotices();
        // SendMessageW returns after the receiver has handled the message, so the record behind pw
        // may be a local of the caller and the notices can be read at once.
        SendMessageW(m_hRecver, uMsg, reinterpret_cast<WPARAM>(pw), lParam);
        std::vector<std::wstring> out;
        for (const CMainLogic::TPopNotice& t : m_logic.GetPopNotices())
        {
            // Title and type are checked here for every notice, which lets the tests compare texts
            // only.
            EXPECT_EQ(En(L"STRING_MEETING_MANAGE_MSG"), std::wstring(t.strTitle));
            EXPECT_EQ(7, t.nPopType);
            out.push_back(static_cast<const wchar_t*>(t.strText));
        }
        return out;
    }
    // For messages that must show exactly one notice. With none it records the failure and returns
    // an empty text instead of reading past the end of the vector.
    std::wstring ShownOne(UINT uMsg, const void* pw, LPARAM lParam)
    {
        const std::vector<std::wstring> v = Shown(uMsg, pw, lParam);
        EXPECT_EQ(1u, v.size());
        return v.empty() ? L"" : v[0];
    }
    // The notice header: the text field with the kind after it.
    struct TNoticeHeader
    {
        char achText[72];
        int32_t nKind;
    };
    std::wstring NoticeById(int32_t nKind, const TZqvNoticeBody* pBody)
    {
        TNoticeHeader h = {};
        h.nKind = nKind;
        const std::vector<std::wstring> v = Shown(12321, &h, reinterpret_cast<LPARAM>(pBody));
        return v.empty() ? L"<none>" : v[0];
    }
    CMainLogic m_logic;
    CSelfContact m_contact;
    HWND m_hMain = nullptr, m_hRecver = nullptr;
};

// Builds a weekly series whose dates, times and organiser name are fixed. The mail address decides
// whether it counts as the user's own, and the interval and the weekday list shape the sentence
// about the repetition.
std::unique_ptr<TZqvRegularMeeting> Regular(const char* pszMail, uint32_t dwInterval, const char* pszDays)
{
    // The parentheses zero the record, so fields that are not set below are empty.
    std::unique_ptr<TZqvRegularMeeting> p(new TZqvRegularMeeting());
    Put(p->achSubject, "Weekly sync");
    Put(p->achFirstDate, "2026-01-05");
    Put(p->achLastDate, "2026-06-29");
    Put(p->achOrganiser, "Li Na");
    Put(p->achOrganiserMail, pszMail);
    Put(p->achStartTime, "09:00");
    Put(p->achEndTime, "10:00");
    p->dwInterval = dwInterval;
    Put(p->achWeekdays, pszDays);
    return p;
}

}  // namespace

// Surplus values are dropped and places without a value become empty. A value put in is not
// scanned again, so "%s%d%n" comes out as it is, and only "%s" counts as a place: "%%" and "%d"
// stay in the text.
TEST(NoticeText, PlacesAreFilledInOrderByReplacement)
{
    const struct
    {
        const wchar_t* pszText;
        std::vector<CUIString> values;
        const wchar_t* pszOut;
    } cases[] = {
        {L"[%s] and [%s]", {L"a", L"b"}, L"[a] and [b]"},
        {L"[%s]", {L"a", L"b", L"c"}, L"[a]"},
        {L"[%s] [%s] [%s]", {L"a"}, L"[a] [] []"},
        {L"%s", {L"%s%d%n"}, L"%s%d%n"},
        {L"100%% %d", {L"x"}, L"100%% %d"},
        {L"", {L"x"}, L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(std::wstring(c.pszOut), std::wstring(FillPlaceholders(c.pszText, c.values)));
}

TEST(NoticeText, FieldsAreReadWithinTheirWidthAndCutOnCharacters)
{
    // Four letters and no terminator: the read has to stop at the given width.
    const char ach[4] = {'a', 'b', 'c', 'd'};
    EXPECT_EQ(L"abcd", std::wstring(Utf8Field(ach, sizeof(ach))));
    EXPECT_EQ(L"ab", std::wstring(AnsiField(ach, 2)));
    EXPECT_EQ("ab", Utf8Cut(L"ab\x00E9", 3)) << "a two-byte character that does not fit whole goes";
    EXPECT_EQ("ab\xC3\xA9", Utf8Cut(L"ab\x00E9", 4));
    // This character takes three bytes in UTF-8, so with room for two nothing is left.
    EXPECT_EQ("", Utf8Cut(L"\x4E2D", 2));
}

TEST_F(MeetingNotices, RegularMeetingsReadTheirSeries)
{
    // The series ends the text as a space, the first date, a dash and the last date. The weekday
    // names before it are joined with the full-width comma U+FF0C.
    const std::wstring strSeries = L" 2026-01-05-2026-06-29";
    const std::wstring strMonWedFri = En(L"STRING_MONDAY") + L"\xFF0C" + En(L"STRING_WEDNESDAY") + L"\xFF0C" +
                                      En(L"STRING_FRIDAY");
    // Weekdays are digits counted from 0 for Sunday, so "1,3,5" is Monday, Wednesday and Friday.
    // An interval of 1 is not written out, while 2 puts the number before the word for weeks.
    auto p = Regular("li@example.com", 1, "1,3,5");
    EXPECT_EQ(EnFilled(L"STRING_INVITE_MEETING", {L"Li Na", L"Weekly sync", L"09:00", L"10:00"}) + En(L"STRING_EVERY") +
                  En(L"STRING_WEEKS") + strMonWedFri + strSeries,
              ShownOne(12320, p.get(), 105));
    p->dwInterval = 2;
    EXPECT_EQ(EnFilled(L"STRING_INVITE_MEETING", {L"Li Na", L"Weekly sync", L"09:00", L"10:00"}) + En(L"STRING_EVERY") +
                  L"2" + En(L"STRING_WEEKS") + strMonWedFri + strSeries,
              ShownOne(12320, p.get(), 105));
    // Characters other than the digits 0 to 6 and commas are dropped.
    auto pOwn = Regular("me@example.com", 1, "0x,97");
    // Of "0x,97" only the 0 and the comma survive, which gives Sunday followed by a full-width
    // comma with nothing after it.
    EXPECT_EQ(EnFilled(L"STRING_CREATE_MEETING_SUCC", {L"Weekly sync", L"09:00", L"10:00"}) + En(L"STRING_EVERY") +
                  En(L"STRING_WEEKS") + En(L"STRING_SUNDAY") + L"\xFF0C" + strSeries,
              ShownOne(12320, pOwn.get(), 105));
    // The interval of p is still 2 here, but the update text does not show it and names the
    // weekdays straight after its fixed wording.
    EXPECT_EQ(EnFilled(L"STRING_ORG_UPDATE_MEETING", {L"Li Na", L"Weekly sync"}) + En(L"STRING_CALL_TIME") + L"09:00" +
                  En(L"STRING_FROM") + L"10:00" + En(L"STRING_END_EVERYWEEK") + strMonWedFri + strSeries,
              ShownOne(12320, p.get(), 106));
    // A deleted series shows its first and last dates instead of its times, and the organiser is
    // named only when it is someone else's.
    EXPECT_EQ(EnFilled(L"STRING_DEL_MEETING", {L"Weekly sync", L"2026-01-05", L"2026-06-29"}),
              ShownOne(12320, pOwn.get(), 107));
    EXPECT_EQ(EnFilled(L"STRING_DEL_UPDATE_MEETING", {L"Li Na", L"Weekly sync", L"2026-01-05", L"2026-06-29"}),
              ShownOne(12320, p.get(), 107));
    // The organiser is the user only by the exact address.
    auto pCase = Regular("ME@example.com", 1, "");
    EXPECT_EQ(EnFilled(L"STRING_DEL_UPDATE_MEETING", {L"Li Na", L"Weekly sync", L"2026-01-05", L"2026-06-29"}),
              ShownOne(12320, pCase.get(), 107));
    // Kind 108 shows nothing under this message, although 12322 has a text for it. A null record
    // shows nothing either.
    EXPECT_TRUE(Shown(12320, p.get(), 108).empty());
    EXPECT_TRUE(Shown(12320, nullptr, 105).empty());
}

TEST_F(MeetingNotices, BookedMeetingsKeepTheirLabelsWhateverTheTimes)
{
    std::unique_ptr<TZqvNoticeBody> p(new TZqvNoticeBody());
    TZqvBookedNotice& t = p->tBooked;
    Put(t.achSubject, "Budget");
    Put(t.achOrganiser, "Li Na");
    Put(t.achOrganiserId, "kaid-li");
    // A time of more than three characters loses its last three, the seconds: "10:00:00" becomes
    // "10:00", and by the same rule "abcd" becomes "a". An empty end reads as ended by hand, but
    // an empty start stays empty.
    const struct
    {
        const char* pszStart;
        const char* pszEnd;
        std::wstring strStart, strEnd;
    } times[] = {
        {"2026-12-16 10:00:00", "2026-12-16 11:30:00", L"2026-12-16 10:00", L"2026-12-16 11:30"},
        {"2026-12-16 10:00:00", "", L"2026-12-16 10:00", En(L"STRING_MANUAL_END")},
        {"9:5", "10", L"9:5", L"10"},   // short times stay whole
        {"", "abcd", L"", L"a"},
    };
    for (const auto& c : times)
    {
        SCOPED_TRACE(c.pszStart);
        Put(t.achStartTime, c.pszStart);
        Put(t.achEndTime, c.pszEnd);
        EXPECT_EQ(EnFilled(L"STRING_INVITE_MEETING_TIP", {L"Li Na", L"Budget"}) + En(L"STRING_MEETING") +
                      En(L"STRING_START_TIME") + c.strStart + L"\n" + En(L"STRING_END_TIME") + c.strEnd + L"\n\n",
                  NoticeById(102, p.get()));
    }
    // A video meeting without rooms names the room label and ends the line at once.
    Put(t.achStartTime, "10:00:00");
    Put(t.achEndTime, "");
    // The flag puts the word for video before the word for meeting. In the cases above, without
    // it, missing rooms left an empty line instead of the room label.
    t.bVideo = 1;
    const std::wstring strHead = En(L"STRING_START_TIME") + L"10:00\n" + En(L"STRING_END_TIME") + En(L"STRING_MANUAL_END") + L"\n";
    EXPECT_EQ(EnFilled(L"STRING_INVITE_MEETING_TIP", {L"Li Na", L"Budget"}) + En(L"STRING_VIDEO") + En(L"STRING_MEETING") +
                  strHead + En(L"STRING_MEETING_ROOM") + L"\n",
              NoticeById(102, p.get()));
    // Three rooms, the middle one nameless; the own meeting by the organiser's id.
    t.bVideo = 0;
    // This is the id SetUp gave to the user's own account, so the invitation turns into the text
    // for a created meeting, which names no organiser.
    Put(t.achOrganiserId, "kaid-self");
    t.dwRoomCount = 3;
    // atRoom[1] is left zeroed. Its empty name still keeps its place in the list, hence the two
    // separators in a row between North and South.
    Put(t.atRoom[0].achName, "North");
    Put(t.atRoom[2].achName, "South");
    EXPECT_EQ(EnFilled(L"STRING_CREATE_MEETING_TIP", {L"Budget"}) + En(L"STRING_MEETING") + strHead +
                  En(L"STRING_MEETING_ROOM") + L"North\x3001\x3001South\n",
              NoticeById(102, p.get()));
    // A count past the record is cut to it; a name without its terminator ends at its field.
    t.dwRoomCount = 100000;
    memset(t.atRoom[0].achName, 'R', sizeof(t.atRoom[0].achName));
    const std::wstring strMany = NoticeById(102, p.get());
    EXPECT_NE(std::wstring::npos, strMany.find(std::wstring(64, L'R') + L"\x3001\x3001South\x3001"));
    size_t nSeparators = 0;
    for (wchar_t ch : strMany)
        nSeparators += ch == L'\x3001';
    // Every room of the array is listed, named or not, and n rooms have n - 1 separators between
    // them.
    EXPECT_EQ(static_cast<size_t>(ZQVMT_MAX_NOTICE_ROOMS - 1), nSeparators);
    EXPECT_EQ(L"<none>", NoticeById(102, nullptr));
}

TEST_F(MeetingNotices, UpdatedMeetingsKeepTheTimesWholeAndNameTheOrganiserFromTheContacts)
{
    std::unique_ptr<TZqvNoticeBody> p(new TZqvNoticeBody());
    // Unlike a booked notice, an updated one keeps its seconds, and an empty end time stays empty
    // instead of reading as ended by hand.
    TZqvUpdatedNotice& t = p->tUpdated;
    Put(t.achSubject, "Budget");
    Put(t.achStartTime, "10:00:00");
    Put(t.achOrganiserId, "kaid-li");
    // The notice carries only the organiser's id; the name shown is the remark name the contact
    // module returns for it.
    m_contact.strKnownId = "kaid-li";
    m_contact.strKnownMark = "Li Na";
    const std::wstring strTail = En(L"STRING_MEETING") + En(L"STRING_START_TIME") + L"10:00:00\n" +
                                 En(L"STRING_END_TIME") + L"\n\n";
    EXPECT_EQ(EnFilled(L"STRING_ORG_UPDATE_MEETING_TIP", {L"Li Na", L"Budget"}) + strTail, NoticeById(103, p.get()));
    m_contact.strKnownId.clear();
    EXPECT_EQ(EnFilled(L"STRING_ORG_UPDATE_MEETING_TIP", {L"", L"Budget"}) + strTail, NoticeById(103, p.get()))
        << "an organiser who is no contact has no name";
    EXPECT_EQ(EnFilled(L"STRING_FREE_MEETING_TIP", {L"Budget"}), NoticeById(110, p.get()));
    // Kind 111 has a fixed text and needs no body. Kind 104 shows nothing here even with one, and
    // without a header there is no kind to go by.
    EXPECT_EQ(En(L"STRING_DEADLINE_CHANGE"), NoticeById(111, nullptr));
    EXPECT_EQ(L"<none>", NoticeById(104, p.get()));
    EXPECT_TRUE(Shown(12321, nullptr, 0).empty());
}

namespace {
// Builds a reply from "kaid-zhao", who is the second entry in Participants. It carries an id but
// no name, so the name has to come from a participant list.
std::unique_ptr<TZqvNoticeBody> Reply(int32_t nReply, int32_t nWay, int32_t nReason, int32_t bWayGiven)
{
    std::unique_ptr<TZqvNoticeBody> p(new TZqvNoticeBody());
    p->tReply.dwSubjectId = 77;
    Put(p->tReply.achParticipantId, "kaid-zhao");
    p->tReply.nReply = nReply;
    p->tReply.nWay = nWay;
    p->tReply.nReason = nReason;
    p->tReply.bWayGiven = bWayGiven;
    return p;
}

// Two entries are filled whatever dwCount says, so a test can claim fewer entries than there are
// or far more than the block holds.
std::unique_ptr<TZqvParticipantBlock> Participants(uint32_t dwCount)
{
    std::unique_ptr<TZqvParticipantBlock> p(new TZqvParticipantBlock());
    p->dwCount = dwCount;
    Put(p->atEntry[0].achId, "kaid-qian");
    Put(p->atEntry[0].achName, "Qian");
    Put(p->atEntry[1].achId, "kaid-zhao");
    Put(p->atEntry[1].achName, "Zhao");
    return p;
}

// The times carry seconds, which the texts leave out, and the rooms are one ready string that is
// shown as it stands.
std::unique_ptr<TZqvMeetingRecord> Meeting(const char* pszSubject, const char* pszMail)
{
    std::unique_ptr<TZqvMeetingRecord> p(new TZqvMeetingRecord());
    Put(p->achSubject, pszSubject);
    Put(p->achStartTime, "2026-12-16 10:00:00");
    Put(p->achEndTime, "2026-12-16 11:00:00");
    Put(p->achOrganiser, "Li Na");
    Put(p->achOrganiserMail, pszMail);
    Put(p->achRooms, "North, South");
    return p;
}
}  // namespace

// A reply takes three messages of kind 112. 12321 brings the reply and 12322 the meeting with its
// subject, and both show nothing; the participant list in 12324 supplies the name and brings up
// the notice.
TEST_F(MeetingNotices, AReplyIsShownWithTheParticipantAndTheSubject)
{
    // Reply 2 accepts and 1 refuses. The way counts only when bWayGiven is set: way 3 reads as
    // phone with it and as attending in person without it. An unknown way such as 9 takes the text
    // without a method, and a refusal is worded by its reason.
    const struct
    {
        int32_t nReply, nWay, nReason, bWayGiven;
        std::wstring strText;
    } cases[] = {
        {2, 3, 0, 1, EnFilled(L"STRING_ACCEPT_CONF_BY_METHOD", {L"Budget %s", En(L"STRING_CONF_TYPE_PHONE")})},
        {2, 1, 0, 1, EnFilled(L"STRING_ACCEPT_CONF_BY_METHOD", {L"Budget %s", En(L"STRING_CONF_TYPE_ENTITY")})},
        {2, 3, 0, 0, EnFilled(L"STRING_ACCEPT_CONF_BY_METHOD", {L"Budget %s", En(L"STRING_CONF_TYPE_ENTITY")})},
        {2, 2, 0, 1, EnFilled(L"STRING_ACCEPT_CONF_BY_METHOD", {L"Budget %s", L"Personal client (tablet/Velmora)"})},
        {2, 9, 0, 1, EnFilled(L"STRING_ACCEPT_CONF_BY_METHOD_DEFAULT", {L"Budget %s"})},
        {1, 0, 1, 0, En(L"STRING_REFUSE_BY_CONFLIT")},
        {1, 0, 0, 0, En(L"STRING_REFUSE_NO_REASON")},
    };
    // A subject holding a place of its own is shown as it is.
    auto pMeeting = Meeting("Budget %s", "li@example.com");
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.nReply << "/" << c.nWay << "/" << c.bWayGiven);
        auto pReply = Reply(c.nReply, c.nWay, c.nReason, c.bWayGiven);
        EXPECT_EQ(L"<none>", NoticeById(112, pReply.get()));
        EXPECT_TRUE(Shown(12322, pMeeting.get(), 112).empty());
        auto pPeople = Participants(2);
        EXPECT_EQ(L"Zhao" + c.strText, ShownOne(12324, pPeople.get(), 112));
        // The members keep the reply: a later list shows it again.
        EXPECT_EQ(L"Zhao" + c.strText, ShownOne(12324, pPeople.get(), 112));
    }
    // The meeting pop-up with the last reply, for a look.
    CPopContainerDlg* pPop = m_logic.GetPopContainer(CMainLogic::POP_MEETING);
    ASSERT_NE(nullptr, pPop);
    RECT rc = {};
    // The pop-up slides in on its own timer.
    for (DWORD dwStart = GetTickCount(); GetTickCount() - dwStart < 20000;)
    {
        GetWindowRect(pPop->GetHWND(), &rc);
        if (rc.bottom - rc.top == 250 && IsWindowVisible(pPop->GetHWND()))
            break;
        recvkit::PumpOwn(nullptr);
        Sleep(20);
    }
    EXPECT_EQ(400, rc.right - rc.left);
    EXPECT_EQ(250, rc.bottom - rc.top);
    SaveWindowPicture(pPop->GetHWND(), L"meeting_reply_pop");
    // The stored text has a place of its own, so the tablet case above proves that the receiver
    // fills it before putting it into the sentence.
    EXPECT_EQ(std::wstring(L"Personal client (tablet/%s)"), En(L"STRING_CONF_TYPE_TERMINAL"));
}

TEST_F(MeetingNotices, ParticipantListsShowOnlyTheRepliedOne)
{
    auto pReply = Reply(1, 0, 1, 0);
    // Sent only to make the receiver keep the reply, which then serves all the lists below. No
    // meeting record is needed because the refusal texts do not name the subject.
    NoticeById(112, pReply.get());
    // With a count of 1 only the first entry, Qian, may be read, although Zhao is present in the
    // second.
    auto pPeople = Participants(1);
    EXPECT_TRUE(Shown(12324, pPeople.get(), 112).empty()) << "the participant is not among the first entry";
    pPeople = Participants(0xFFFFFFFF);   // a count past the block is cut to it
    EXPECT_EQ(L"Zhao" + En(L"STRING_REFUSE_BY_CONFLIT"), ShownOne(12324, pPeople.get(), 112));
    EXPECT_TRUE(Shown(12324, pPeople.get(), 113).empty());
    EXPECT_TRUE(Shown(12324, nullptr, 112).empty());
    // An id that fills its whole field still matches only itself.
    std::unique_ptr<TZqvNoticeBody> pLong(Reply(1, 0, 0, 0));
    // The id now has no terminator, so it must be read by the width of its field and not up to the
    // next zero byte.
    memset(pLong->tReply.achParticipantId, 'k', sizeof(pLong->tReply.achParticipantId));
    NoticeById(112, pLong.get());
    memset(pPeople->atEntry[1].achId, 'k', sizeof(pPeople->atEntry[1].achId));
    EXPECT_TRUE(Shown(12324, pPeople.get(), 112).empty());
    // Filled to its end, the entry's id did not match the reply. Ended after 67 characters it
    // does, so the whole ids are compared and a common beginning is not enough.
    pPeople->atEntry[1].achId[67] = 0;
    EXPECT_EQ(L"Zhao" + En(L"STRING_REFUSE_NO_REASON"), ShownOne(12324, pPeople.get(), 112));
}

TEST_F(MeetingNotices, MeetingInformationTextsByKind)
{
    auto pOther = Meeting("Budget", "li@example.com");
    auto pOwn = Meeting("Budget", "me@example.com");
    // S3 and S4 are the record's times without the seconds: "2026-12-16 10:00:00" is shown as
    // "2026-12-16 10:00".
    const std::wstring S1 = L"Budget", S2 = L"Li Na", S3 = L"2026-12-16 10:00", S4 = L"2026-12-16 11:00";
    const std::wstring strRooms = En(L"STRING_MEETING_LIST") + L"North, South";
    // Kinds 104 and 108 have one text for the user's own meeting and another for someone else's,
    // picked by the organiser's mail. The order of the values differs by kind, and only 108 adds
    // the room list.
    const struct
    {
        const TZqvMeetingRecord* p;
        LPARAM lKind;
        std::wstring strText;
    } cases[] = {
        {pOwn.get(), 104, EnFilled(L"STRING_DEL_MEETING_TIP", {S1})},
        {pOther.get(), 104, EnFilled(L"STRING_ORG_DEL_MEETING_TIP", {S2, S1})},
        {pOwn.get(), 108, EnFilled(L"STRING_UPDATE_TIME", {S1, S3, S4}) + strRooms},
        {pOther.get(), 108, EnFilled(L"STRING_OUT_MEETING", {S2, S2, S1, S3, S4}) + strRooms},
        {pOther.get(), 109, EnFilled(L"STRING_REMIND", {S1, S2, S3, S4})},
        {pOther.get(), 115, EnFilled(L"STRING_START_TIME_ACHIEVE", {S1, S3, S4})},
        {pOther.get(), 116, EnFilled(L"STRING_NORMAL_START", {S1, S2, S3, S4})},
        {pOther.get(), 117, EnFilled(L"STRING_START_MEETING_REMIND", {S1, S2, S3, S4})},
        {pOther.get(), 118, EnFilled(L"STRING_START_BEFORE_MEETING", {S1, S2, S3, S4})},
        {pOther.get(), 119, EnFilled(L"STRING_REMING_AGAIN", {S1, S2, S3, S4})},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.lKind);
        EXPECT_EQ(c.strText, ShownOne(12322, c.p, c.lKind));
    }
    Put(pOwn->achEndTime, "");
    Put(pOwn->achStartTime, "10");
    // The short start "10" is kept whole and the empty end reads as ended by hand, as in the
    // booked notices.
    EXPECT_EQ(EnFilled(L"STRING_UPDATE_TIME", {S1, L"10", En(L"STRING_MANUAL_END")}) + strRooms,
              ShownOne(12322, pOwn.get(), 108));
    EXPECT_TRUE(Shown(12322, pOther.get(), 105).empty());
    EXPECT_TRUE(Shown(12322, nullptr, 104).empty());
}

TEST_F(MeetingNotices, RoomsDefaultAndCreatedNotices)
{
    TZqvRoomRecord t = {};
    Put(t.achName, "North");
    EXPECT_EQ(EnFilled(L"STRING_MEETING_FORBIDEN", {L"North"}), ShownOne(12323, &t, 113));
    EXPECT_EQ(EnFilled(L"STRING_MEETING_DELED", {L"North"}), ShownOne(12323, &t, 114));
    // Kind 115 has a text under 12322 but none here: a kind counts only together with the message
    // that carries it.
    EXPECT_TRUE(Shown(12323, &t, 115).empty());
    EXPECT_TRUE(Shown(12323, nullptr, 113).empty());
    EXPECT_EQ(En(L"STRING_MEETING_NOTIFY"), ShownOne(12325, nullptr, 0));
    // For 12080 the wParam is the wide text itself. It is not treated as a pattern, so the "%s" in
    // it stays, and a null pointer still gives one notice, with an empty text.
    EXPECT_EQ(L"Created: Budget %s", ShownOne(12080, L"Created: Budget %s", 0));
    EXPECT_EQ(L"", ShownOne(12080, nullptr, 0)) << "shown unchanged, even empty";
    EXPECT_TRUE(Shown(12081, "x", 0).empty());
}
