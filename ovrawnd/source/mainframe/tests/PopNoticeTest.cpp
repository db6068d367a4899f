// The notices of the application logic: one container per kind, the
// presence, message, shake and contact texts, and hiding them all.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ContactRecords.h"
#include "MainFrameTestSupport.h"
#include "chatgroup/ChatGroupLogic.h"
#include "conference/ConfLogic.h"
#include "mainframe/MainLogic.h"
#include "mainframe/MtcSeam.h"
#include "organization/ContactLogic.h"
#include "popup/PopContainerDlg.h"

namespace {

// The four strings are non-null literals, because strcmp and strcpy read them directly. Empty is
// allowed: an empty mail or number is how the tests describe an account that lacks one.
struct TFakeContact
{
    const char* pszJid;
    const wchar_t* pszName;
    const char* pszMail;
    const char* pszE164;
};

// The contact and configuration answers the notices ask for.
class CNoticeSeam : public IMtcSeam
{
public:
    std::vector<TFakeContact> vecContacts;
    // The cases below fix the meanings: 0 announces nobody, 1 announces everyone in the roster, 2
    // announces just the ids in vecOnlineList.
    int nOnlineModel = 1;
    std::vector<CUIString> vecOnlineList;

    // Answers 0 for a null or empty key, 1 for an id it does not know and 3 for a match. On a
    // match it fills in the id, mail and number; the name is left out and comes from
    // GetContactShowName.
    int GetContactInfo(const char* pszKey, tagTImMemberInfo_Api* ptContact) override
    {
        if (!pszKey || !*pszKey)
            return 0;
        for (const TFakeContact& c : vecContacts)
            if (strcmp(c.pszJid, pszKey) == 0)
            {
                strcpy(ptContact->achJid, c.pszJid);
                strcpy(ptContact->tAccount.achentMail, c.pszMail);
                strcpy(ptContact->tAccount.achE164, c.pszE164);
                return 3;
            }
        return 1;
    }
    CUIString GetContactShowName(const tagTImMemberInfo_Api* ptContact) override
    {
        for (const TFakeContact& c : vecContacts)
            if (strcmp(c.pszJid, ptContact->achJid) == 0)
                return c.pszName;
        return CUIString(ptContact->achJid);
    }
    int GetOnlineModel() override { return nOnlineModel; }
    int GetOnlineCount() override { return static_cast<int>(vecOnlineList.size()); }
    // The index is not checked, so a caller has to stay below GetOnlineCount.
    CUIString GetOnlineNotifyItem(int nIndex) override { return vecOnlineList[nIndex]; }
};

// Each test gets a fresh CMainLogic, but the contact model, the chat groups and the seam are
// shared by the whole process. They are therefore reset on both sides of a test, so that nothing
// leaks in or out.
class PopNoticeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UseProductResources();
        m_pOldSeam = SetMtcSeam(&m_seam);
        CContactLogic& model = CContactLogic::Instance();
        model.Reset();
        // Group 7 has to be in the model before a test calls AddContact, which files its contacts
        // under that serial number.
        TContactGroupInfo tGroup = {};
        strcpy(tGroup.achGroupSn, "7");
        strcpy(tGroup.achGroupName, "Friends");
        model.AddGroup(tGroup, 1);
        CChatGroupLogic::Instance().ResetForTest();
        // Answers the screen saver question with a fixed no, so the notices do not depend on the
        // state of the machine that runs the tests.
        CPopContainerDlg::SetScreenSaverQuery(&NoScreenSaver);
        m_pLogic = new CMainLogic();
    }
    static bool NoScreenSaver() { return false; }
    void TearDown() override
    {
        CPopContainerDlg::SetScreenSaverQuery(nullptr);
        // The logic goes first, while the seam it asks is still installed. The old seam has to be
        // back before the fixture ends, since m_seam is a member and the global pointer would
        // otherwise outlive it.
        delete m_pLogic;
        CChatGroupLogic::Instance().ResetForTest();
        CContactLogic::Instance().Reset();
        SetMtcSeam(m_pOldSeam);
    }
    // Makes the contact known to the seam and, unless bInRoster is false, to the contact model
    // too. With false the result is a stranger: someone who can be looked up but is not in the
    // user's list.
    void AddContact(const TFakeContact& c, bool bInRoster = true)
    {
        m_seam.vecContacts.push_back(c);
        if (!bInRoster)
            return;
        tagTImMemberInfo_Api t = {};
        strcpy(t.achMemberSn, c.pszJid);
        strcpy(t.achJid, c.pszJid);
        t.dwContactType = 1;
        CContactLogic::Instance().AddContact(t, "7", 1);
    }
    // The latest notice, or null when there is none. It points into the logic's own list, so fetch
    // it again after a new notice or a clear instead of keeping it.
    const CMainLogic::TPopNotice* Last() const
    {
        return m_pLogic->GetPopNotices().empty() ? nullptr : &m_pLogic->GetPopNotices().back();
    }
    // The notice slides in on the container's timer.
    bool Shown(int nSlot) const
    {
        // The window is looked up again on each poll, so a container replaced meanwhile is
        // followed. A slot without a container gives a null handle, which is not visible, and the
        // wait then runs its full 30 seconds and fails.
        return PumpUntil([&] { return IsWindowVisible(PopWnd(nSlot)) != FALSE; }, 30000);
    }
    HWND PopWnd(int nSlot) const
    {
        CPopContainerDlg* p = m_pLogic->GetPopContainer(nSlot);
        return p ? p->GetHWND() : nullptr;
    }

    CNoticeSeam m_seam;
    IMtcSeam* m_pOldSeam = nullptr;
    CMainLogic* m_pLogic = nullptr;
};

// Builds the expected text from the English resource without using the logic's own FillText. The
// resource needs at least one %s: without it the first replace gets npos and throws.
std::wstring Filled(const wchar_t* pszKey, const std::wstring& strFirst, const std::wstring& strSecond = L"")
{
    std::wstring s = EnglishText(pszKey);
    size_t n = s.find(L"%s");
    s.replace(n, 2, strFirst);
    // The search resumes behind the inserted value, so a %s inside a name is not filled. With "%s:
    // %s" and "Bob %s", the first value covers 0 to 5, the search starts at 6 and finds the real
    // placeholder at 8.
    n = s.find(L"%s", n + strFirst.size());
    if (n != std::wstring::npos)
        s.replace(n, 2, strSecond);
    return s;
}

}  // namespace

// The first two names mark the limit: 25 characters are cut to 20 plus the dots, while 24 stay
// whole. The third also has 25 units, but a cut after 20 would split the surrogate pair, so it
// keeps 19.
TEST_F(PopNoticeTest, LongNamesAreCutOnACharacterAndTextsAreNeverFormats)
{
    const std::wstring str20 = L"abcdefghijklmnopqrst";
    struct
    {
        std::wstring strName;
        std::wstring strShown;
    } cases[] = {
        {str20 + L"uvwxy", str20 + L"..."},
        {str20 + L"uvwx", str20 + L"uvwx"},
        // A pair at characters 20 and 21 is left out whole.
        {str20.substr(0, 19) + L"\xD83D\xDE00" + L"uvwx", str20.substr(0, 19) + L"..."},
        {L"", L""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.strName.size() << " characters");
        EXPECT_EQ(c.strShown, std::wstring(CMainLogic::CutShowName(c.strName.c_str())));
    }
    // The first value carries a %s of its own. If the filled text were scanned again, the x would
    // land there and not in the second brackets.
    EXPECT_EQ(L"[100%s%d%n] and [x]", std::wstring(CMainLogic::FillText(L"[%s] and [%s]", L"100%s%d%n", L"x")));
    EXPECT_EQ(L"only a, %s left%s", std::wstring(CMainLogic::FillText(L"only %s, %s left%s", L"a", L"%s")))
        << "two values fill two placeholders; a value's own %s is only text";
}

// State 3 is announced as online, 1 and 0 as offline. The account shown is the mail, or the number
// if the mail is empty; ghost has neither and gets no notice. The stranger gets none either,
// although the seam can describe him.
TEST_F(PopNoticeTest, PresenceNoticeFollowsTheModeTheListAndTheAccount)
{
    AddContact({"bob@im.demo", L"Bob %s%n", "bob@mail.demo", "1001"});
    AddContact({"nomail@im.demo", L"Nomail", "", "1002"});
    AddContact({"ghost@im.demo", L"Ghost", "", ""});
    AddContact({"long@im.demo", L"abcdefghijklmnopqrstuvwxy", "long@mail.demo", ""});
    AddContact({"stranger@im.demo", L"Stranger", "s@mail.demo", ""}, false);
    struct
    {
        const char* pszJid;
        uint32_t dwState;
        int nModel;
        bool bListed;
        const wchar_t* pszTitle;  // null: no notice
        std::wstring strName;
        std::wstring strAccount;
    } cases[] = {
        {"bob@im.demo", 3, 1, false, L"STRING_ONLINE_NTF", L"Bob %s%n", L"bob@mail.demo"},
        {"bob@im.demo", 1, 1, false, L"STRING_OFFLINE_NTF", L"Bob %s%n", L"bob@mail.demo"},
        {"bob@im.demo", 0, 1, false, L"STRING_OFFLINE_NTF", L"Bob %s%n", L"bob@mail.demo"},
        {"bob@im.demo", 3, 0, false, nullptr, L"", L""},
        {"bob@im.demo", 3, 2, false, nullptr, L"", L""},
        {"bob@im.demo", 3, 2, true, L"STRING_ONLINE_NTF", L"Bob %s%n", L"bob@mail.demo"},
        {"nomail@im.demo", 3, 1, false, L"STRING_ONLINE_NTF", L"Nomail", L"1002"},
        {"ghost@im.demo", 3, 1, false, nullptr, L"", L""},
        {"long@im.demo", 1, 1, false, L"STRING_OFFLINE_NTF", L"abcdefghijklmnopqrst...", L"long@mail.demo"},
        {"stranger@im.demo", 3, 1, false, nullptr, L"", L""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.pszJid << " state " << c.dwState << " mode " << c.nModel);
        m_seam.nOnlineModel = c.nModel;
        m_seam.vecOnlineList.clear();
        // Another id is on the list every time, so mode 2 has to match the contact itself and not
        // just find a list that isn't empty. A listed contact comes second, which makes the search
        // go past the first entry.
        m_seam.vecOnlineList.push_back(L"other@im.demo");
        if (c.bListed)
            m_seam.vecOnlineList.push_back(CUIString(c.pszJid));
        // Without this, a case that expects no notice would find the one left by the case before
        // it.
        m_pLogic->ClearPopNotices();
        TContactState tState = {};
        strcpy(tState.achJid, c.pszJid);
        tState.dwState = c.dwState;
        m_pLogic->ShowOnlineNotify(tState);
        if (!c.pszTitle)
        {
            EXPECT_EQ(nullptr, Last());
            continue;
        }
        ASSERT_NE(nullptr, Last());
        EXPECT_EQ(EnglishText(c.pszTitle), std::wstring(Last()->strTitle));
        EXPECT_EQ(Filled(c.dwState == 3 ? L"STRING_ONLINE_NTF_INFO" : L"STRING_OFFLINE_NTF_INFO", c.strName,
                         c.strAccount),
                  std::wstring(Last()->strText));
        EXPECT_EQ(0, Last()->nPopType);
        CPopContainerDlg* p = m_pLogic->GetPopContainer(CMainLogic::POP_PRESENCE);
        ASSERT_NE(nullptr, p);
        EXPECT_TRUE(IsWindow(p->GetHWND()));
        EXPECT_EQ(12000, p->GetAutoCloseTime());
        // With this style a click on the notice does not take the foreground from the window the
        // user is working in.
        EXPECT_TRUE(GetWindowLongW(p->GetHWND(), GWL_EXSTYLE) & WS_EX_NOACTIVATE);
    }
}

TEST_F(PopNoticeTest, GeneralNoticesShareAContainerOnlyForOneType)
{
    m_pLogic->ShowPopNotify(L"first", L"System", 2, 3000);
    CPopContainerDlg* pFirst = m_pLogic->GetPopContainer(CMainLogic::POP_GENERAL);
    ASSERT_NE(nullptr, pFirst);
    // The handle is kept besides the pointer because a replaced container must not be touched
    // again, while IsWindow can still be asked about its old handle.
    const HWND hFirst = pFirst->GetHWND();
    EXPECT_TRUE(Shown(CMainLogic::POP_GENERAL));
    m_pLogic->ShowPopNotify(L"second", L"System", 2, 5000);
    EXPECT_EQ(pFirst, m_pLogic->GetPopContainer(CMainLogic::POP_GENERAL)) << "one type: one container";
    EXPECT_EQ(5000, pFirst->GetAutoCloseTime());
    // This is read before any messages are pumped. The timer that slides the window in needs the
    // message loop, so the state is still the one the second call left.
    EXPECT_EQ(CPopContainerDlg::STATE_HIDDEN, pFirst->GetSlideState()) << "the second restarts the slide-in";
    EXPECT_TRUE(Shown(CMainLogic::POP_GENERAL));

    // Another type replaces it, and the one replaced no longer shows its notice.
    m_pLogic->ShowPopNotify(L"hot key", L"System", 13, 3000);
    const HWND hSecond = PopWnd(CMainLogic::POP_GENERAL);
    EXPECT_TRUE(IsWindow(hSecond));
    EXPECT_NE(hFirst, hSecond);
    EXPECT_FALSE(IsWindow(hFirst)) << "the replaced container is closed";
    EXPECT_EQ(13, m_pLogic->GetPopContainer(CMainLogic::POP_GENERAL)->GetPopType());
    // The list counts notices, not containers: the first two shared a window and the first window
    // is gone, yet all three are still recorded.
    ASSERT_EQ(3u, m_pLogic->GetPopNotices().size());
    EXPECT_EQ(L"hot key", std::wstring(Last()->strText));

    // Hiding all closes the general container: the next notice makes a new window.
    m_pLogic->ShowLoginFailPop();
    // Both windows have to be up before HideAllPops, or the checks that they went away would prove
    // nothing.
    ASSERT_TRUE(Shown(CMainLogic::POP_GENERAL));
    ASSERT_TRUE(Shown(CMainLogic::POP_LOGIN_FAIL));
    m_pLogic->HideAllPops();
    EXPECT_FALSE(IsWindow(hSecond));
    EXPECT_FALSE(IsWindowVisible(PopWnd(CMainLogic::POP_LOGIN_FAIL)));
    // Unlike the general container, the login failure one survives the hiding: its window is put
    // back to the hidden state and the slot keeps its container.
    EXPECT_EQ(CPopContainerDlg::STATE_HIDDEN, m_pLogic->GetPopContainer(CMainLogic::POP_LOGIN_FAIL)->GetSlideState());
    m_pLogic->ShowPopNotify(L"again", L"System", 13, 3000);
    const HWND hThird = PopWnd(CMainLogic::POP_GENERAL);
    EXPECT_TRUE(IsWindow(hThird));
    EXPECT_NE(hSecond, hThird);

    // The containers go with the logic.
    const HWND hLoginFail = PopWnd(CMainLogic::POP_LOGIN_FAIL);
    delete m_pLogic;
    // Last, Shown and PopWnd all go through m_pLogic, so none of them may be called until the new
    // logic below is in place. The handles were taken beforehand for that reason.
    m_pLogic = nullptr;
    EXPECT_FALSE(IsWindow(hThird));
    EXPECT_FALSE(IsWindow(hLoginFail));
    m_pLogic = new CMainLogic();
}

TEST_F(PopNoticeTest, FixedNoticesUseTheirTypeTitleAndStay)
{
    m_pLogic->ShowLoginFailPop();
    m_pLogic->ShowMeetingNotify(L"meeting at 3", L"Meeting");
    m_pLogic->ShowUpdateTipPop(L"5.3 is out");
    m_pLogic->RefreshUpdateTipButtons();
    const auto& notices = m_pLogic->GetPopNotices();
    // The notices are indexed in the order of the calls above. Three is also the proof that
    // refreshing the update buttons adds no notice of its own.
    ASSERT_EQ(3u, notices.size());
    EXPECT_EQ(EnglishText(L"STRING_LOGIN_FAIL"), std::wstring(notices[0].strText));
    EXPECT_EQ(EnglishText(L"STRING_SYS_MSG"), std::wstring(notices[0].strTitle));
    EXPECT_EQ(11, notices[0].nPopType);
    EXPECT_EQ(7, notices[1].nPopType);
    EXPECT_EQ(10000, notices[1].nStayMs);
    EXPECT_EQ(EnglishText(L"STRING_UPDATE_VER_TIP"), std::wstring(notices[2].strTitle));
    EXPECT_EQ(3, notices[2].nPopType);
    for (int nSlot : {CMainLogic::POP_LOGIN_FAIL, CMainLogic::POP_MEETING, CMainLogic::POP_UPDATE_TIP})
        EXPECT_TRUE(Shown(nSlot)) << "slot " << nSlot;
    // A container whose window went is rebuilt.
    const HWND hOld = PopWnd(CMainLogic::POP_MEETING);
    // The window is destroyed behind the container's back, so the slot still holds an object whose
    // handle is dead. The next meeting notice has to notice that and not reuse it.
    DestroyWindow(hOld);
    m_pLogic->ShowMeetingNotify(L"meeting at 4", L"Meeting");
    EXPECT_NE(hOld, PopWnd(CMainLogic::POP_MEETING));
    EXPECT_TRUE(Shown(CMainLogic::POP_MEETING));
}

// A peer nobody knows is still announced, by id, but an unknown group is not. A shielded group and
// an empty id stay silent as well. The names contain %s and %n to show that they are inserted as
// plain text.
TEST_F(PopNoticeTest, NewMessageNoticeNamesThePeerOrTheGroup)
{
    AddContact({"bob@im.demo", L"Bob %s", "bob@mail.demo", ""});
    TChatGroupInfo tGroup = {};
    strcpy(tGroup.achRoomId, "room1@conf.demo");
    strcpy(tGroup.achName, "Team %n");
    CChatGroupLogic::Instance().AddChatGroup(tGroup);
    strcpy(tGroup.achRoomId, "quiet@conf.demo");
    strcpy(tGroup.achName, "Quiet");
    CChatGroupLogic::Instance().AddChatGroup(tGroup);
    CChatGroupLogic::Instance().ShieldChatGroup(L"quiet@conf.demo", 1);
    // The conference logic keeps its discussion group only while its conference runs: with none,
    // that group is as unknown as any other.
    struct
    {
        const wchar_t* pszId;
        bool bGroup;
        std::wstring strText;  // empty: no notice
    } cases[] = {
        {L"bob@im.demo", false, Filled(L"STRING_NEW_MSG_FROM_SOMEONE", L"Bob %s")},
        {L"who@im.demo", false, Filled(L"STRING_NEW_MSG_FROM_SOMEONE", L"who@im.demo")},
        {L"", false, L""},
        {L"room1@conf.demo", true, Filled(L"STRING_NEW_MSG_FROM_SOME_CHATGROUP", L"Team %n")},
        {L"quiet@conf.demo", true, L""},
        {L"confroom@conf.demo", true, L""},
        {L"gone@conf.demo", true, L""},
    };
    for (const auto& c : cases)
    {
        // The case number comes from the element's address, so c has to remain a reference into
        // the array; a copy would make the subtraction meaningless.
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        m_pLogic->ClearPopNotices();
        m_pLogic->ShowNewMsgNotify(c.pszId, c.bGroup);
        if (c.strText.empty())
        {
            EXPECT_EQ(nullptr, Last());
            continue;
        }
        ASSERT_NE(nullptr, Last());
        EXPECT_EQ(c.strText, std::wstring(Last()->strText));
        EXPECT_EQ(EnglishText(L"STRING_NEW_MSG_TIP"), std::wstring(Last()->strTitle));
        EXPECT_EQ(4, Last()->nPopType);
        EXPECT_TRUE(Shown(CMainLogic::POP_NEW_MSG));
    }
    // TearDown resets the contacts and the chat groups but not the conference logic, so its
    // process-wide instance is dropped here.
    CConfLogic::DestroyInstance();
}

TEST_F(PopNoticeTest, ShakeAndAddedContactNotices)
{
    AddContact({"bob@im.demo", L"Bob", "bob@mail.demo", ""});
    // The seam knows this contact but has an empty name for it. Left unregistered, it would be
    // shown by its id and the shake below would have a name after all.
    AddContact({"anon@im.demo", L"", "anon@mail.demo", ""});
    tagTImMemberInfo_Api tBob = {};
    strcpy(tBob.achJid, "bob@im.demo");
    strcpy(tBob.tAccount.achentMail, "bob@mail.demo");
    // tBob carries just an id and a mail, so the name Bob in the expected text has to come from
    // the contact lookup.
    m_pLogic->ShowWndShakeNotify(tBob);
    ASSERT_NE(nullptr, Last());
    EXPECT_EQ(Filled(L"STRING_WND_SHAKE_TIP_INFO", L"Bob", L"bob@mail.demo"), std::wstring(Last()->strText));
    EXPECT_EQ(6, Last()->nPopType);

    m_pLogic->ClearPopNotices();
    tagTImMemberInfo_Api tAnon = {};
    strcpy(tAnon.achJid, "anon@im.demo");
    m_pLogic->ShowWndShakeNotify(tAnon);
    EXPECT_EQ(nullptr, Last()) << "a shake without a name shows nothing";
    EXPECT_FALSE(IsWindowVisible(PopWnd(CMainLogic::POP_WND_SHAKE)));

    // The contact type picks the text: 1 gives the one that offers a chat, 2 the one for a phone
    // contact.
    tBob.dwContactType = 1;
    m_pLogic->ShowAddContactNotify(tBob);
    ASSERT_NE(nullptr, Last());
    EXPECT_EQ(Filled(L"STRING_ADD_CONTANT_SUC_AND_CHAT", L"Bob"), std::wstring(Last()->strText));
    EXPECT_EQ(EnglishText(L"STRING_SYS_MSG"), std::wstring(Last()->strTitle));
    tagTImMemberInfo_Api tPhone = {};
    tPhone.dwContactType = 2;
    strcpy(tPhone.achJid, "1003");
    // The seam does not know 1003 and would answer with the number itself, so the expected name
    // can only come from this remark.
    strcpy(tPhone.achRemarkName, "Desk %d");
    m_pLogic->ShowAddContactNotify(tPhone);
    EXPECT_EQ(Filled(L"STRING_ADD_PHONE_CONTANT_SUC", L"Desk %d"), std::wstring(Last()->strText));
    EXPECT_EQ(9, Last()->nPopType);
}
