// The member list of a real group pane: order by presence and name, the
// count in the header, name widths beside the marks, phone members kept, and
// the member menu's items.
#include <gtest/gtest.h>

#include <windows.h>

#include "ChatGroupTestKit.h"
#include "ContainerUI.h"
#include "IMtcContact.h"
#include "LabelUI.h"
#include "ListUI.h"
#include "ZqvMtImTypes.h"
#include "chat/ChatDlgWnd.h"
#include "chatdlg/ChatDlg.h"
#include "chatgroup/ChatMemberList.h"

using namespace cgkit;

namespace {

class ChatMemberListTest : public CChatGroupFixture
{
protected:
    void SetUp() override
    {
        // The base set-up must come first, as it empties the model and installs the quiet
        // attention object before a pane is made.
        CChatGroupFixture::SetUp();
        TChatGroupInfo t = Group("room-m", L"Members", true);
        t.bOpen = 1;
        Park(t);
        // The pane belongs to the container, and this is only a borrowed pointer. The base
        // TearDown closes it through CloseAllChat.
        m_pDlg = C().FindChatDlg(L"room-m");
        ASSERT_NE(nullptr, m_pDlg);
    }
    void TearDown() override
    {
        // The self account record is shared by the whole process, and the menu tests write a jid
        // into it. It is cleared here so that the next test does not start with an own member row.
        if (TAccountInfo* p = GetContactPtr()->GetSelfDetailInfo())
            memset(p->achJid, 0, sizeof(p->achJid));
        CChatGroupFixture::TearDown();
    }
    // Zeroes the whole record first, so the cut copy of the jid is terminated and unset fields
    // read as 0. The room id has to match the pane made in SetUp. In these tests states 3 and 2
    // count as on-line and 1 does not.
    static TChatRoomMember Member(const char* pszJid, int nState, bool bOwner = false)
    {
        TChatRoomMember m;
        memset(&m, 0, sizeof(m));
        strncpy(m.achJid, pszJid, sizeof(m.achJid) - 1);
        strcpy(m.achRoomId, "room-m");
        m.nMaxState = nState;
        m.bOwner = bOwner ? 1 : 0;
        return m;
    }
    // Builds a presence update for one jid, as UpdateChatMemberState and AddMember take it. Unlike
    // Member it carries no room and no owner flag.
    static TContactState State(const char* pszJid, uint32_t dwState)
    {
        TContactState t;
        memset(&t, 0, sizeof(t));
        strncpy(t.achJid, pszJid, sizeof(t.achJid) - 1);
        t.dwState = dwState;
        return t;
    }
    // Reads the row names, which are the jids, from the list control itself. The tests thus check
    // the order on display and not only the order of the member vector.
    std::vector<std::wstring> Rows()
    {
        std::vector<std::wstring> v;
        LumoraCore::CListUI* pList = M()->GetList();
        for (int i = 0; i < pList->GetCount(); ++i)
            v.push_back(pList->GetItemAt(i)->GetName().GetData());
        return v;
    }
    std::wstring Header()
    {
        auto* pPanel = dynamic_cast<LumoraCore::CContainerUI*>(M()->GetList()->GetParent());
        LumoraCore::CControlUI* p = M()->GetList()->FindSubControl(L"ListHeaderItem");
        (void)pPanel;
        // The marker text keeps a missing header control apart from a header whose text is empty.
        return p ? p->GetText().GetData() : L"<none>";
    }
    // Finds the row by jid and only then the "showname" control inside it, as each row has a
    // control of that name. The result is the width limit, not the drawn width, and -1 means the
    // row or the control was not found.
    int NameWidth(const wchar_t* pszJid)
    {
        auto* pRow = dynamic_cast<LumoraCore::CContainerUI*>(M()->GetList()->FindSubControl(pszJid));
        LumoraCore::CControlUI* p = pRow ? pRow->FindSubControl(L"showname") : nullptr;
        return p ? p->GetMaxWidth() : -1;
    }
    // Asks the pane each time instead of keeping the pointer. The tests check it for null after
    // SetMultiChatMembers and before the first use.
    CChatMemberList* M() { return m_pDlg->GetMemberList(); }
    CChatDlg* m_pDlg = nullptr;
};

}  // namespace

TEST_F(ChatMemberListTest, MembersAreOrderedByPresenceThenName)
{
    // The members go in unsorted. The two with state 3 come first and are ordered by name, a
    // before b, then c with 2 and d with 1.
    m_pDlg->SetMultiChatMembers({Member("b@demo.velmora", 3), Member("c@demo.velmora", 2),
                                 Member("a@demo.velmora", 3), Member("d@demo.velmora", 1)});
    ASSERT_NE(nullptr, M());
    EXPECT_EQ((std::vector<std::wstring>{L"a@demo.velmora", L"b@demo.velmora", L"c@demo.velmora",
                                         L"d@demo.velmora"}),
              Rows());
    EXPECT_EQ(3, M()->GetOnlineCount()) << "away counts as on-line";
    CUIString strTitle;
    // The caption takes the on-line count first and the total second, here 3 and 4.
    strTitle.Format(English(L"STRING_GROUP_MEMBER_WITH_NUM").c_str(), 3, 4);
    EXPECT_EQ(std::wstring(strTitle), Header());

    // One member's presence moves its row.
    M()->UpdateChatMemberState(State("d@demo.velmora", 5));
    // d now has 5 and lands behind a and b with 3 but ahead of c with 2. Presence is therefore
    // ranked by what the state means, not by the size of its number.
    EXPECT_EQ(L"d@demo.velmora", Rows()[2]);
    EXPECT_EQ(4, M()->GetOnlineCount());
    // A jid that already has a row is refused with false, even when the state passed is the same.
    EXPECT_FALSE(M()->AddMember(L"a@demo.velmora", false, State("a@demo.velmora", 3))) << "one row per jid";
}

TEST_F(ChatMemberListTest, PhoneMembersStayListedAfterTheOthers)
{
    m_pDlg->SetMultiChatMembers({Member("a@demo.velmora", 3), Member("b@demo.velmora", 1)});
    ASSERT_NE(nullptr, M());
    M()->AddMember(L"5551234", false, State("5551234", 3));
    CChatMember* pPhone = nullptr;
    // The members are owned by the list, so the pointer found here is only good while the member
    // stays in it.
    for (CChatMember* p : M()->GetMembers())
        if (p->GetJid() == L"5551234")
            pPhone = p;
    ASSERT_NE(nullptr, pPhone);
    // The kind is set on the member directly, so the refresh below is needed before the order and
    // the count are checked.
    pPhone->SetKind(2);
    M()->RefreshContactState();
    // Kept, and sorted among the last bucket's members by name.
    ASSERT_EQ(3u, M()->GetMembers().size());
    EXPECT_EQ(L"a@demo.velmora", std::wstring(M()->GetMembers()[0]->GetJid()));
    // The phone member stands between a and b: behind the on-line member, and ahead of b because
    // "5" sorts before "b". It was added with state 3, yet the on-line count is 1, for a alone.
    EXPECT_EQ(pPhone, M()->GetMembers()[1]);
    EXPECT_EQ(1, M()->GetOnlineCount());
}

TEST_F(ChatMemberListTest, NamesGiveWayToTheCreatorAndSatelliteMarks)
{
    m_pDlg->SetMultiChatMembers({Member("creator@demo.velmora", 3, true), Member("sat@demo.velmora", 3),
                                 Member("both@demo.velmora", 3, true), Member("plain@demo.velmora", 3)});
    ASSERT_NE(nullptr, M());
    // Only the jid and the satellite flag are filled in, which is enough to find the member and
    // mark it.
    for (const char* jid : {"sat@demo.velmora", "both@demo.velmora"})
    {
        TAccountInfo t;
        memset(&t, 0, sizeof(t));
        strcpy(t.achJid, jid);
        t.bEnableSatellite = 1;
        M()->UpdateMemberByAccount(t);
    }
    // The rows are laid out again after the accounts have changed; the widths below are read from
    // that layout.
    M()->ResetMemberStates();
    // A plain name may take 120. The creator mark costs 19, leaving 101, and the satellite mark
    // costs 15, leaving 105. With both marks 120 - 19 - 15 leaves 86.
    EXPECT_EQ(101, NameWidth(L"creator@demo.velmora"));
    EXPECT_EQ(105, NameWidth(L"sat@demo.velmora"));
    EXPECT_EQ(86, NameWidth(L"both@demo.velmora"));
    EXPECT_EQ(120, NameWidth(L"plain@demo.velmora"));

    // The conference's group shows no creator.
    M()->SetChatType(2);
    M()->ResetMemberStates();
    // Without the creator mark the name gets its full 120 back. The type change needs its own
    // ResetMemberStates before the row is measured.
    EXPECT_EQ(120, NameWidth(L"creator@demo.velmora"));
}

TEST_F(ChatMemberListTest, TheMenuGreysWhatTheSelectedMemberCannotBeOffered)
{
    // Set before the members arrive, so that the list can tell the own row from the others.
    if (TAccountInfo* p = GetContactPtr()->GetSelfDetailInfo())
        strcpy(p->achJid, kSelfJid);
    m_pDlg->SetMultiChatMembers({Member(kSelfJid, 3, true), Member("b@demo.velmora", 3)});
    ASSERT_NE(nullptr, M());
    auto enabled = [](const std::vector<TMemberMenuItem>& items) {
        std::vector<std::wstring> v;
        for (const TMemberMenuItem& i : items)
            if (i.bEnabled)
                v.push_back(i.strName);
        return v;
    };
    auto names = [](const std::vector<TMemberMenuItem>& items) {
        std::vector<std::wstring> v;
        for (const TMemberMenuItem& i : items)
            v.push_back(i.strName);
        return v;
    };
    M()->SelectMember(L"demo1@demo.velmora");
    const std::vector<TMemberMenuItem> own = M()->MemberMenuItems();
    // All six items are listed for the own row and only ViewInfo is enabled. Items are greyed
    // rather than left out, so both the names and the enabled set are checked.
    EXPECT_EQ((std::vector<std::wstring>{L"discuss", L"AddContact", L"OutMember", L"ViewInfo", L"VideoCall",
                                         L"AudioCall"}),
              names(own));
    EXPECT_EQ(std::vector<std::wstring>{L"ViewInfo"}, enabled(own));

    M()->SelectMember(L"b@demo.velmora");
    const std::vector<std::wstring> other = enabled(M()->MemberMenuItems());
    EXPECT_EQ((std::vector<std::wstring>{L"discuss", L"AddContact", L"OutMember", L"ViewInfo"}), other)
        << "no calls without the gatekeeper";

    M()->SetChatType(2);
    // In chat type 2 the removal and the two call items are gone from the menu altogether, not
    // just greyed.
    EXPECT_EQ((std::vector<std::wstring>{L"discuss", L"AddContact", L"ViewInfo"}), names(M()->MemberMenuItems()));
    // With no other name known, the part of the jid before the "@" is shown. A jid that is not in
    // the list gives an empty string.
    EXPECT_EQ(L"b", std::wstring(M()->GetShowNameByJid(L"b@demo.velmora")));
    EXPECT_EQ(L"", std::wstring(M()->GetShowNameByJid(L"nobody@demo.velmora")));
}

namespace {
class CRecordingActions : public IChatMemberActions
{
public:
    void OpenAddContact(const tagTImMemberInfo_Api& t) override { calls.push_back(L"add " + FieldText(t.achJid)); }
    void OpenContactInfo(const tagTImMemberInfo_Api& t, const TContactState& s) override
    {
        calls.push_back(L"info " + FieldText(t.achJid) + L" " + std::to_wstring(s.dwState));
    }
    void CallMember(const CUIString& strNumber, bool bAudio) override
    {
        calls.push_back(std::wstring(bAudio ? L"audio " : L"video ") + static_cast<const wchar_t*>(strNumber));
    }
    std::vector<std::wstring> calls;
};

// This thread's visible top-level windows with the title.
int CountShownWindows(const std::wstring& strTitle)
{
    // The callback must be a plain function pointer, so the lambda captures nothing. The title and
    // the counter travel to it in this struct through the LPARAM.
    struct T
    {
        const std::wstring* p;
        int n;
    } t = {&strTitle, 0};
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND h, LPARAM l) CALLBACK -> BOOL {
            T* p = reinterpret_cast<T*>(l);
            wchar_t sz[128] = {};
            GetWindowTextW(h, sz, 128);
            // The title has to match in full. Text beyond 127 characters is cut by the buffer, so
            // a longer title would not be found.
            if (IsWindowVisible(h) && *p->p == sz)
                ++p->n;
            // TRUE keeps the enumeration going, so all matching windows are counted and not just
            // the first.
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&t));
    return t.n;
}
}  // namespace

// The member menu's commands: the detail window of the member with the presence it has, calls to its
// number (an audio call to a member that is no account goes to its jid), and the add-contact window
// for a user the directory knows, none for one it does not.
TEST_F(ChatMemberListTest, TheMenuCommandsOpenTheMembersWindowsAndCalls)
{
    if (TAccountInfo* p = GetContactPtr()->GetSelfDetailInfo())
        strcpy(p->achJid, kSelfJid);
    m_pDlg->SetMultiChatMembers({Member(kSelfJid, 3, true), Member("b@demo.velmora", 3)});
    ASSERT_NE(nullptr, M());
    CRecordingActions rec;
    // rec lives on this stack frame. The list is pointed back at the pane further down, before rec
    // goes out of scope.
    M()->SetActions(&rec);
    M()->SelectMember(L"b@demo.velmora");
    ASSERT_NE(nullptr, M()->GetSelectedMember());
    // Read from the member instead of written out, so the expected lines hold whatever number the
    // member has.
    const std::wstring e164 = static_cast<const wchar_t*>(M()->GetSelectedMember()->GetE164());
    // Each command reports that it was handled, including AddContact, although that one leaves no
    // line for b in the expected calls.
    for (const wchar_t* c : {L"AddContact", L"ViewInfo", L"VideoCall", L"AudioCall"})
        EXPECT_TRUE(M()->OnMenuCommand(c));
    M()->GetSelectedMember()->SetKind(2);
    M()->OnMenuCommand(L"AudioCall");
    // The own row is selected and AddContact still goes through, although the menu greys it there.
    // OnMenuCommand does not depend on the greying.
    M()->SelectMember(FromUtf8(kSelfJid).c_str());
    M()->OnMenuCommand(L"AddContact");
    EXPECT_EQ((std::vector<std::wstring>{L"info b@demo.velmora 3", L"video " + e164, L"audio " + e164,
                                         L"audio b@demo.velmora", L"add " + FromUtf8(kSelfJid)}),
              rec.calls);

    // The pane opens the real windows.
    M()->SetActions(m_pDlg);
    tagTImMemberInfo_Api tContact;
    memset(&tContact, 0, sizeof(tContact));
    strcpy(tContact.achJid, "b@demo.velmora");
    strcpy(tContact.tAccount.achJid, "b@demo.velmora");
    strcpy(tContact.tAccount.achName, "Bee");
    TContactState tState;
    memset(&tState, 0, sizeof(tState));
    m_pDlg->OpenContactInfo(tContact, tState);
    m_pDlg->OpenAddContact(tContact);
    // Lets the two windows finish opening before they are counted by title.
    Pump(50);
    EXPECT_EQ(1, CountShownWindows(L"CContactInfoDlg"));
    EXPECT_EQ(1, CountShownWindows(English(L"STRING_ADD_CONTACT_GROUP")));
}

TEST_F(ChatMemberListTest, AShownGroupPaneShowsItsMembers)
{
    TChatGroupInfo t = Group("room-shown", L"Shown group", true);
    // The 1 puts the pane on screen, unlike the parked pane of SetUp, so there is a window to take
    // a picture of.
    C().CreateMultiChat(&t, 1);
    CChatDlg* pDlg = C().FindChatDlg(L"room-shown");
    ASSERT_NE(nullptr, pDlg);
    pDlg->SetMultiChatMembers({Member("alice@demo.velmora", 3, true), Member("bob@demo.velmora", 1)});
    ASSERT_NE(nullptr, pDlg->GetMemberList());
    pDlg->GetMemberList()->SetPanelVisible(true);
    EXPECT_EQ(2u, pDlg->GetMemberList()->GetMembers().size());
    EXPECT_EQ(1, pDlg->GetMemberList()->GetOnlineCount());
    // The picture is optional: without a frame window, or without the picture folder set, the test
    // rests on the counts above.
    if (CChatDlgWnd* pWnd = C().FindChatDlgWnd(L"room-shown"))
        SaveShot(pWnd->GetHWND(), L"group_pane_members");
}

TEST_F(ChatMemberListTest, TheModelRecountsTheCaptionOfEveryOpenGroupPane)
{
    // A window of its own: tabbed windows recount as their tabs are shown.
    SetChatDlgCombineSource([] { return 0; });
    TChatGroupInfo t = Group("room-count", L"Counted group", true);
    // The group is put into the model as well as the container, because the recount at the end is
    // started from the model.
    L().AddChatGroup(t);
    C().CreateMultiChat(&t, 1);
    CChatDlg* pDlg = C().FindChatDlg(L"room-count");
    ASSERT_NE(nullptr, pDlg);
    pDlg->SetMultiChatMembers({Member("alice@demo.velmora", 3, true), Member("bob@demo.velmora", 1)});
    CChatMemberList* pList = pDlg->GetMemberList();
    ASSERT_NE(nullptr, pList);
    // Looks the control up anew on each call, so it gives the caption as it stands at that moment.
    auto header = [pList]() {
        LumoraCore::CControlUI* p = pList->GetList()->FindSubControl(L"ListHeaderItem");
        return p ? std::wstring(p->GetText().GetData()) : std::wstring(L"<none>");
    };
    auto title = [](int nOnline, int nAll) {
        CUIString s;
        s.Format(English(L"STRING_GROUP_MEMBER_WITH_NUM").c_str(), nOnline, nAll);
        return std::wstring(s);
    };
    // Fixes the starting point, one of two on-line. Without it the unchanged caption below would
    // prove nothing.
    ASSERT_EQ(title(1, 2), header());
    // A presence change alone leaves the caption as it was, until the model recounts.
    pList->UpdateChatMemberState(State("bob@demo.velmora", 3));
    // The list's own count moves to 2 at once while the caption still says 1 of 2. Only the
    // model's recount brings the two together.
    ASSERT_EQ(2, pList->GetOnlineCount());
    EXPECT_EQ(title(1, 2), header());
    L().RefreshMemberCountTitles();
    EXPECT_EQ(title(2, 2), header());
}
