// The member entry: typed addresses, the account query, the admission checks
// with their refusals, invitations and the call-meeting record.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "ZqvMtOrgTypes.h"
#include "callmeeting/MemberEntry.h"
#include "callmeeting/tests/CallMeetingTestHost.h"
#include "popup/LangText.h"

using namespace CallMeetingTest;

namespace
{
// Brings wide text into the narrow form that the expected values and failure messages use.
std::string U(const std::wstring& s)
{
    return N(s.c_str());
}


// Records what the entry asks of its dialog. Tips pile up, so their number and order can be
// checked, while the list tip keeps only the latest. The timer is just a flag: no time passes, and
// a test calls OnAccountQueryTimeout itself.
class CEntryView : public IMemberEntryView
{
public:
    void ShowErrorTip(const std::wstring& s) override { tips.push_back(U(s)); }
    void FocusTypedBox() override {}
    std::wstring GetTypedText() override { return typed; }
    void EnableAddButton(bool b) override { addEnabled = b; }
    void FocusAddButton() override {}
    void SelectTypedText() override {}
    void ShowArchListTip(const std::wstring& s) override { archTip = U(s); }
    void StartQueryTimer() override { timer = true; }
    void KillQueryTimer() override { timer = false; }
    void EnableOk() override { ok = true; }
    HWND Window() override { return nullptr; }

    std::wstring typed;
    std::vector<std::string> tips;
    std::string archTip;
    bool addEnabled = true, timer = false, ok = false;
};

// The host and the view are declared before the entry because members are constructed in that
// order and the entry's constructor is given both. They also outlive it.
class MemberEntryTest : public ::testing::Test, public CallMeetingFixture
{
protected:
    MemberEntryTest() : entry(eh, view) {}
    // Expected tips come from the same string table as the real ones, so the tests hold whatever
    // the wording is. Only the first %s is replaced.
    std::string Tip(const wchar_t* key, const std::string& arg = "")
    {
        std::string t = U(LangText(key));
        const size_t at = t.find("%s");
        if (at != std::string::npos)
            t.replace(at, 2, arg);
        return t;
    }
    // The keys in list order, so comparing them also checks the order of adding.
    std::vector<std::string> Keys()
    {
        std::vector<std::string> v;
        for (const TCallMeetingMemberItem& i : entry.GetSelected())
            v.push_back(U(i.strKey.GetData()));
        return v;
    }
    // Types a text and presses the add button; the tips it gave.
    std::vector<std::string> Type(const std::wstring& text)
    {
        // Tips from earlier steps are dropped first, so the result belongs to this press alone.
        view.tips.clear();
        view.typed = text;
        entry.OnBtnAddMember();
        return view.tips;
    }
    CEntryHost eh;
    CEntryView view;
    CMemberEntry entry;
};
}  // namespace

TEST_F(MemberEntryTest, TypedAddresses)
{
    // Each row gives the typed text, the tips it must cause and the key it must add, empty for
    // none. Two digits are too few and 33 too many, a letter among digits is refused, and the
    // user's own mail address is recognised in capitals.
    const std::string wrong = Tip(L"STRING_ENTER_RIGHT_ACCOUNT_INFO");
    struct Case { std::wstring text; std::vector<std::string> tips; std::string added; } cases[] = {
        {L"+8613900001111", {}, "+8613900001111"},  // the sign is kept
        {L"139*0001*", {}, "139*0001"},             // the last star goes
        {L"8002000000000", {}, "e13@im.test"},      // 13 digits: the E.164 path
        {L"8002000000001", {Tip(L"STRING_PARTICIPANT_INFO_ERROR", "8002000000001")}, ""},
        {L"12", {wrong}, ""},
        {std::wstring(33, L'1'), {wrong}, ""},
        {L"12a45", {wrong}, ""},
        {L"", {Tip(L"STRING_ENTER_E164_PHONE_EMAIL")}, ""},
        {L"DEMO1@MAIL.TEST", {Tip(L"STRING_CANNOT_CALL_SELF")}, ""},
        {L"demo2@im.test", {}, "demo2@im.test"},    // a known e-mail-like key
    };
    for (const Case& c : cases)
    {
        // Without this the keys of earlier rows would still be listed and the comparison below
        // would fail.
        entry.ClearSelected();
        EXPECT_EQ(c.tips, Type(c.text)) << U(c.text);
        // An empty key stands for an empty list, not for a list holding one empty string.
        EXPECT_EQ(c.added.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.added}, Keys()) << U(c.text);
    }
    // The own number typed as 13 digits is refused; so is a telephone without the right.
    strcpy(eh.self.achE164, "8001000000000");
    entry.ClearSelected();
    EXPECT_EQ(std::vector<std::string>{Tip(L"STRING_CANNOT_CALL_SELF")}, Type(L"8001000000000"));
    // The right is withdrawn after the entry was constructed, so it has to be looked up at the
    // moment of adding and not remembered from the start.
    eh.self.bEnableCall = 0;
    EXPECT_EQ(std::vector<std::string>{Tip(L"STRING_CANNOT_ADD_PHONE_FOR_NO_RIGHT")}, Type(L"13900001111"));
    EXPECT_TRUE(Keys().empty());
}

TEST_F(MemberEntryTest, AccountQueryAnswerRefusalAndTimeout)
{
    Type(L"Nobody@Mail.Test");
    // The address is put into lower case before it is sent.
    ASSERT_EQ(std::vector<std::string>{"nobody@mail.test"}, eh.queries);
    EXPECT_TRUE(entry.IsQueryPending());
    EXPECT_FALSE(view.addEnabled);
    EXPECT_TRUE(view.timer);

    // The contacts receiver's copy: a count, the account records; the one matching the
    // query in any case is added.
    std::vector<uint8_t> answer(4 + 2 * sizeof(TAccountInfo), 0);
    // The count claims nine records but the body has room for two, so the number read must be
    // limited by the size passed in. Trusting the count would read past the buffer.
    uint32_t count = 9;  // more than the body holds
    memcpy(answer.data(), &count, 4);
    // The records follow the four-byte count directly.
    TAccountInfo* a = reinterpret_cast<TAccountInfo*>(answer.data() + 4);
    strcpy(a[0].achentMail, "other@mail.test");
    strcpy(a[1].achentMail, "NOBODY@mail.test");
    strcpy(a[1].achJid, "nobody@im.test");
    strcpy(a[1].achE164, "8100");
    memset(a[1].achName, 'N', sizeof(a[1].achName));  // unterminated: read within its field
    // The host must know the contact as well: an account unknown to the contact module is refused,
    // as the admission test shows with its stranger.
    eh.Add(Member("nobody@im.test", 1, "Nobody", "8100"), {"nobody@im.test"});
    entry.OnAccountQueryAck(answer.data(), answer.size());
    // The member is listed under its account identifier, not under the mail address that was
    // queried.
    EXPECT_EQ(std::vector<std::string>{"nobody@im.test"}, Keys());
    EXPECT_FALSE(entry.IsQueryPending());
    EXPECT_TRUE(view.addEnabled);
    EXPECT_FALSE(view.timer);

    // Refused by the platform: the tip names the typed text; the timer still ends the wait.
    view.tips.clear();
    view.typed = L"ghost@mail.test";
    entry.OnBtnAddMember();
    // A refusal shows its tips but leaves the query pending. Only the timeout below ends the wait,
    // and it adds a tip of its own.
    entry.OnAccountQueryNack();
    EXPECT_EQ(Tip(L"STRING_NO_MATCH_RESULT"), view.archTip);
    EXPECT_EQ(std::vector<std::string>{Tip(L"STRING_WRONG_SOMEONE_MAIL", "ghost@mail.test")}, view.tips);
    EXPECT_TRUE(entry.IsQueryPending());
    view.tips.clear();
    entry.OnAccountQueryTimeout();
    EXPECT_FALSE(entry.IsQueryPending());
    EXPECT_EQ(std::vector<std::string>{Tip(L"STRING_ENTER_RIGHT_ACCOUNT_INFO")}, view.tips);
    view.tips.clear();
    // An answer that comes after the timeout finds no query pending and must stay silent.
    entry.OnAccountQueryNack();
    EXPECT_TRUE(view.tips.empty()) << "no query pending: nothing more";
}

TEST_F(MemberEntryTest, AdmissionChecksInTheirOrder)
{
    // Looks up the record's index by key and returns a copy, so a test may change it without
    // touching the host. The key has to be one the host was filled with.
    auto record = [&](const char* key) { return eh.records[eh.found[key].second]; };
    entry.AddMemberRecord(record("demo2@im.test"));
    view.tips.clear();
    // The second adding of the same contact is refused as a duplicate, and the tip shows the name,
    // not the key.
    entry.AddMemberRecord(record("demo2@im.test"));
    EXPECT_EQ(std::vector<std::string>{Tip(L"STRING_CONTACT_ADDED", "Demo two")}, view.tips);
    view.tips.clear();
    entry.AddMemberRecord(record("dnd@im.test"));
    EXPECT_EQ(std::vector<std::string>{Tip(L"STRING_CANNOT_CALL_FOR_NO_DISTURB", "Busy one")}, view.tips);
    // Oneself: allowed, unless in a conference.
    eh.selfState.dwState = 5;
    view.tips.clear();
    entry.AddMemberRecord(record("demo1@im.test"));
    EXPECT_EQ(std::vector<std::string>{Tip(L"STRING_CANNOT_CALL_FOR_IN_CONF", "Demo one")}, view.tips);
    // With state 5 the user counted as being in a conference and was refused; with 3 the same
    // record is admitted.
    eh.selfState.dwState = 3;
    entry.AddMemberRecord(record("demo1@im.test"));
    // The contact that is not to be disturbed has left no trace in the list.
    EXPECT_EQ((std::vector<std::string>{"demo2@im.test", "demo1@im.test"}), Keys());
    // Unknown to the contact module.
    view.tips.clear();
    entry.AddMemberRecord(Member("stranger@im.test", 1, "Stranger", "8200"));
    EXPECT_EQ(std::vector<std::string>{Tip(L"STRING_PARTICIPANT_INFO_ERROR", "Stranger")}, view.tips);

    // The 192nd is refused.
    for (int i = 0; Keys().size() < 191; ++i)
    {
        // Starting at ten million keeps eight digits after the prefix, so each number has eleven
        // and none repeats. Two members are already listed, so 189 are added, 13910000000 to
        // 13910000188. The loop ends only by the list's size: if numbers were refused before 191,
        // it would not finish.
        const std::string number = "139" + std::to_string(10000000 + i);
        entry.AddTemporaryNumber(std::wstring(number.begin(), number.end()));
    }
    view.tips.clear();
    // This number is new and well formed, so the limit is the only reason left to refuse it.
    entry.AddTemporaryNumber(L"13800000000");
    EXPECT_EQ(std::vector<std::string>{Tip(L"STRING_ALREADY_REACH_CONF_MEMBER_LIMIT", "13800000000")}, view.tips);
    EXPECT_EQ(191u, entry.GetSelected().size());
    // The refused number was not appended, so the last item is still one from the loop.
    const TCallMeetingMemberItem& phone = entry.GetSelected().back();
    EXPECT_EQ(2, phone.nContactType);
    EXPECT_EQ(3, phone.nState);
    EXPECT_EQ(2, phone.nPreferredKind);
    EXPECT_EQ(1, entry.GetSelected()[0].nCallKinds) << "an account without an extension: video only";
    EXPECT_EQ(1, entry.GetSelected()[0].nPreferredKind);
}

TEST_F(MemberEntryTest, InvitationsIntoTheRunningConference)
{
    auto record = [&](const char* key) { return eh.records[eh.found[key].second]; };
    entry.AddMemberRecord(record("demo2@im.test"));
    entry.AddMemberRecord(record("noe164@im.test"));
    entry.AddMemberRecord(record("demo3@im.test"));
    entry.AddTemporaryNumber(L"13900001111");
    entry.AddTemporaryNumber(L"13900002222");
    view.tips.clear();
    entry.InviteMeetingMember();
    // Each text is the address kind and the number: 1 for an extension, 3 for a telephone. The
    // member without a number is second in the list, yet those after it are still invited, so one
    // failure does not stop the round.
    EXPECT_EQ((std::vector<std::string>{"1 8002", "1 8003", "3 13900001111", "3 13900002222"}), eh.invites);
    EXPECT_EQ(std::vector<std::string>{Tip(L"STRING_CANNOT_CALL_FOR_NO_E164", "No number")}, view.tips);
    // Four notices name the invited members one by one. The fifth is a common waiting notice,
    // because two telephones were called; with a single one, further down, the notice carries its
    // number.
    ASSERT_EQ(5u, eh.notices.size());
    EXPECT_EQ(Tip(L"STRING_ADD_MEETING_CONTACT", "13900002222"), eh.notices[3]);
    EXPECT_EQ(U(LangText(L"STRING_CALL_TELEPHONE_WAIT")), eh.notices[4]);
    EXPECT_TRUE(eh.boxes.empty()) << "6 parties of 192";

    // Nine parties at scale 8 warn, and all are still invited; one phone waits by name.
    eh.scale = 8;
    // Eight terminals and one invited telephone make nine, one above the scale. The box only
    // warns: the invitation still goes out.
    eh.terminals = 8;
    eh.invites.clear();
    eh.notices.clear();
    entry.ClearSelected();
    entry.AddTemporaryNumber(L"13900003333");
    entry.InviteMeetingMember();
    EXPECT_EQ(std::vector<std::string>{U(LangText(L"STRING_INVITE_EXCEED_CONF_MAX_MT"))}, eh.boxes);
    EXPECT_EQ(std::vector<std::string>{"3 13900003333"}, eh.invites);
    EXPECT_EQ(Tip(L"STRING_CALLING_PHONE_WAIT", "13900003333"), eh.notices.back());

    // The older platform skips an address that does not parse.
    TV4ContactInfo room;
    // Leaves the strings terminated and every field not set below at zero.
    memset(&room, 0, sizeof(room));
    strcpy(room.achAlias, "room-a");
    strcpy(room.achIp, "10.1.2.3");
    eh.v4 = {room};
    eh.invites.clear();
    // The first name has an entry in the host's V4 contacts and goes out as kind 0 with no number.
    // The second has none and goes out as its own number. The 130 characters yield no invitation
    // at all.
    entry.InviteV4Members({L"room-a", L"6005", std::wstring(130, L'x')});
    EXPECT_EQ((std::vector<std::string>{"0 ", "1 6005"}), eh.invites);
}

TEST_F(MemberEntryTest, CallMeetingRecordRoundTrip)
{
    auto record = [&](const char* key) { return eh.records[eh.found[key].second]; };
    tagTImMemberInfo_Api withKaid = record("demo2@im.test");
    // Only this copy gets the identifier; the host's record stays without it. Loading therefore
    // cannot match on the identifier field and has to build the contact's key.
    strcpy(withKaid.tAccount.achKaid, "kaid-demo2");
    entry.AddMemberRecord(withKaid);
    entry.AddMemberRecord(record("demo3@im.test"));
    entry.AddTemporaryNumber(L"13900001111");
    CMessageSink sink;
    // The window must be set before saving, or the message that saving sends would not reach the
    // sink.
    CCallMeetingLogic::Instance().SetCallMeetingWnd(sink.Wnd());
    entry.SaveCallMeetingMembers();
    ASSERT_EQ(1u, sink.msgs.size());
    EXPECT_EQ(8u, sink.msgs[0].wParam);
    // Saving writes into the shared current template, and the loading below reads from the same
    // one.
    const TConfTemplateInfo& t = CCallMeetingLogic::Instance().CurTemplate();
    ASSERT_EQ(3, t.nMemberCount);
    // The account identifier takes precedence over the extension: the first contact has both and
    // is stored by its identifier with kind 5. The second has only its extension, kind 1, and the
    // telephone is kind 3.
    EXPECT_STREQ("kaid-demo2", t.atMember[0].achNumber);
    EXPECT_EQ(5, t.atMember[0].nAddrKind);
    EXPECT_STREQ("8003", t.atMember[1].achNumber);
    EXPECT_EQ(1, t.atMember[1].nAddrKind);
    EXPECT_STREQ("13900001111", t.atMember[2].achNumber);
    EXPECT_EQ(3, t.atMember[2].nAddrKind);

    // Loading: the account id finds its contact with the own domain.
    entry.ClearSelected();
    // The list was emptied just before, so the keys that follow can come only from the template.
    // The saved identifier and numbers have to turn back into the original keys in the original
    // order.
    entry.LoadCallMeetingMembers();
    EXPECT_EQ((std::vector<std::string>{"demo2@im.test", "demo3@im.test", "13900001111"}), Keys());
    // The logic object is shared and outlives this test, while the sink ends with it, so the
    // window is taken back before it goes.
    CCallMeetingLogic::Instance().SetCallMeetingWnd(nullptr);
}
