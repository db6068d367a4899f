// What an open pane learns while it is open: group events collected into one
// tip line each, members joining parked and shown panes, the IM connection
// lost, the file panel's limit for outgoing files, names that arrive later
// and the calling tip.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "chatrecord/tests/MsgMgrViewRecorder.h"
#include "ContainerUI.h"
#include "Iatcontact.h"
#include "Ilinkole.h"
#include "PicembedIds.h"
#include "RichEditUI.h"
#include "chat/ChatDlgWnd.h"
#include "chat/ChatTitleDlg.h"
#include "chatdialogcontainer/ChatDialogContainer.h"
#include "chatdlg/ChatDlg.h"
#include "chatdlg/ChatMsgFields.h"
#include "chatdlg/tests/ChatWindowKit.h"
#include "chatgroup/ChatMemberList.h"
#include "log/StandInLog.h"
#include "popup/LangText.h"

namespace {

std::wstring DisplayText(CChatDlg* pDlg) { return pDlg->GetDisplay()->GetText().GetData(); }

// Counts matches that do not overlap, since each search resumes just past the last hit: "aa"
// occurs once in "aaa". The searched text must not be empty, because an empty one would match at
// the same place again and the loop would never end.
size_t Count(const std::wstring& s, const std::wstring& what)
{
    size_t n = 0;
    for (size_t at = s.find(what); at != std::wstring::npos; at = s.find(what, at + what.size()))
        ++n;
    return n;
}

// Builds the expected line from the language table with the same key as the pane is expected to
// use, so the tests hold in whatever language is loaded. The string behind that key has to take
// exactly one string argument. The result is copied out before the local CUIString goes away.
std::wstring Formatted(const wchar_t* pszKey, const std::wstring& strArg)
{
    CUIString s;
    s.Format(LangText(pszKey), strArg.c_str());
    return static_cast<const wchar_t*>(s);
}

TMultiChatMemberEvent MemberEvent(const wchar_t* pszRoom, const wchar_t* pszJid)
{
    TMultiChatMemberEvent t;
    memset(&t, 0, sizeof(t));
    PutUtf8Field(t.achRoomId, pszRoom);
    PutUtf8Field(t.achJid, pszJid);
    return t;
}

// Fills one terminal, slot 0, with type 1 and the member's own state. The connection test relies
// on that type being set, because it later expects it to have gone back to 0.
TChatRoomMember Member(const wchar_t* pszRoom, const wchar_t* pszJid, int nState)
{
    TChatRoomMember t;
    memset(&t, 0, sizeof(t));
    PutUtf8Field(t.achRoomId, pszRoom);
    PutUtf8Field(t.achJid, pszJid);
    t.nMaxState = nState;
    t.atTerminal[0].nTerminalType = 1;
    t.atTerminal[0].nState = nState;
    return t;
}

// A decline notice as the middleware hands it on: room, invitee, reason.
std::vector<char> Decline(const wchar_t* pszRoom, const wchar_t* pszJid, int32_t nReason)
{
    // The room takes bytes 65 to 193 and the jid bytes 194 to 258. Byte 259 stays zero and the
    // four bytes of the reason start at 260. The reason is copied with memcpy because the body is
    // a plain character buffer.
    std::vector<char> body(CHAT_DECLINE_BODY_SIZE, 0);
    PutUtf8Field(&body[65], 129, pszRoom);
    PutUtf8Field(&body[194], 65, pszJid);
    memcpy(&body[260], &nReason, sizeof(nReason));
    return body;
}

class ChatPaneUpdates : public CChatWindowFixture
{
protected:
    // Creates the group through the container and then looks its pane up by room id, so the result
    // is null when no pane came of it and callers must assert on it. With bShow false the pane is
    // parked without being shown. Only a persistent kind sets bPersistent, and only a conference
    // gets room type 2.
    CChatDlg* OpenGroup(const wchar_t* pszRoom, int nKind, bool bShow)
    {
        TChatGroupInfo tGroup = {};
        PutUtf8Field(tGroup.achRoomId, pszRoom);
        PutUtf8Field(tGroup.achName, L"Team");
        tGroup.nRoomType = nKind == CHAT_KIND_CONF_GROUP ? 2 : 1;
        tGroup.bPersistent = nKind == CHAT_KIND_PERSIST_GROUP;
        C().CreateMultiChat(&tGroup, bShow ? 1 : 0);
        CChatDlg* p = C().FindChatDlg(pszRoom);
        // Sets the kind outright, so a test gets the one it asked for and does not depend on what
        // was derived from the group info.
        if (p)
            p->SetChatType(nKind);
        return p;
    }
    // Polls the condition and pumps window messages between tries, without which a window timer
    // would never be delivered. The condition is tested before the clock, so one that already
    // holds succeeds without pumping. The unsigned subtraction stays right when GetTickCount wraps
    // around to 0.
    bool WaitFor(const std::function<bool()>& done, DWORD dwMs = 10000)
    {
        const DWORD dwStart = GetTickCount();
        while (!done())
        {
            if (GetTickCount() - dwStart > dwMs)
                return false;
            PumpWindows(20);
        }
        return true;
    }
};

}  // namespace

TEST_F(ChatPaneUpdates, MembersJoiningWithinASecondMakeOneTipInArrivalOrder)
{
    CChatDlg* pDlg = OpenGroup(L"tips-room", CHAT_KIND_TEMP_GROUP, true);
    ASSERT_NE(nullptr, pDlg);
    // The three events go in back to back with no pumping in this loop, so they are collected
    // before the timer gets a turn. Their order is not alphabetical, which tells arrival order
    // apart from sorting.
    for (const wchar_t* psz : {L"carol@demo.velmora", L"alice@demo.velmora", L"bob@demo.velmora"})
        C().AddMemberTipNtf(MemberEvent(L"tips-room", psz));
    // The names are joined by the ideographic comma U+3001. The literal is split after each one
    // because a hex escape takes in every hex digit that follows, and the "a" of alice and the "b"
    // of bob would become part of the character code.
    const std::wstring strFirst = Formatted(L"STRING_ENTER_GROUP_TIP", L"carol\x3001" L"alice\x3001" L"bob");
    // The group-tip timer writes them out together.
    ASSERT_TRUE(WaitFor([&] { return DisplayText(pDlg).find(strFirst) != std::wstring::npos; }))
        << "one line naming all three, unknown contacts by their account";
    // Sent only after the first line is on display, so dave belongs to a new tip. The count below
    // shows that the first line was not written a second time.
    C().AddMemberTipNtf(MemberEvent(L"tips-room", L"dave@demo.velmora"));
    const std::wstring strSecond = Formatted(L"STRING_ENTER_GROUP_TIP", L"dave");
    ASSERT_TRUE(WaitFor([&] { return DisplayText(pDlg).find(strSecond) != std::wstring::npos; }));
    EXPECT_EQ(1u, Count(DisplayText(pDlg), strFirst));

    // An empty jid names nobody; a conference group shows no member tips.
    C().AddMemberTipNtf(MemberEvent(L"tips-room", L""));
    // Read straight after the call, before a tick could empty the list, so a collected name would
    // be seen here. It also shows that the four names already written out are gone.
    EXPECT_TRUE(pDlg->GetGroupEventNames(CChatDlg::GROUP_EVENT_JOINED).empty());
    CChatDlg* pConf = OpenGroup(L"conf-room", CHAT_KIND_CONF_GROUP, true);
    ASSERT_NE(nullptr, pConf);
    C().AddMemberTipNtf(MemberEvent(L"conf-room", L"erin@demo.velmora"));
    EXPECT_TRUE(pConf->GetGroupEventNames(CChatDlg::GROUP_EVENT_JOINED).empty());
}

TEST_F(ChatPaneUpdates, DeclinesAreToldByReasonPersistentLimitFirst)
{
    CChatDlg* pDlg = OpenGroup(L"decline-room", CHAT_KIND_PERSIST_GROUP, true);
    ASSERT_NE(nullptr, pDlg);
    // The reasons arrive as 2, 1, 3 and 9, while the display is expected to tell 1, 2 and 3 in
    // that order. The order on display therefore cannot come from arrival.
    struct
    {
        const wchar_t* pszJid;
        int32_t nReason;
    } cases[] = {{L"temp@demo.velmora", 2}, {L"fixed@demo.velmora", 1}, {L"used@demo.velmora", 3},
                 {L"other@demo.velmora", 9}};
    for (const auto& c : cases)
    {
        const std::vector<char> body = Decline(L"decline-room", c.pszJid, c.nReason);
        C().DeclineNtf(body.data());
    }
    EXPECT_EQ(1u, pDlg->GetGroupEventNames(CChatDlg::GROUP_EVENT_DECLINED_PERSIST).size());
    C().DelMultiChatMember(MemberEvent(L"decline-room", L"gone@demo.velmora"));
    ASSERT_TRUE(PaneTimerTick(pDlg, CHAT_TIMER_GROUP_TIPS));
    const std::wstring s = DisplayText(pDlg);
    // The decline line and its reason are searched for as one joined string, so the reason has to
    // follow directly on the name it belongs to.
    const size_t nPersist = s.find(Formatted(L"STRING_FAIL_INVITE_SOMEONE_INTO_GROUP", L"fixed") +
                                   LangText(L"STRING_DECLINE_FOR_MAX_PERSIST_GROUP_COUNT"));
    const size_t nTemp = s.find(Formatted(L"STRING_FAIL_INVITE_SOMEONE_INTO_GROUP", L"temp") +
                                LangText(L"STRING_DECLINE_FOR_MAX_TEMP_GROUP_COUNT"));
    const size_t nUsed = s.find(Formatted(L"STRING_FAIL_INVITE_SOMEONE_INTO_GROUP", L"used") +
                                LangText(L"STRING_DECLINE_FOR_PIVRA_COMSUMED"));
    const size_t nLeft = s.find(Formatted(L"STRING_LEAVE_GROUP_TIP", L"gone"));
    // These four must be fatal. npos is the largest size_t, so a missing line would still pass as
    // the right-hand side of the order checks below.
    ASSERT_NE(std::wstring::npos, nPersist);
    ASSERT_NE(std::wstring::npos, nTemp);
    ASSERT_NE(std::wstring::npos, nUsed);
    ASSERT_NE(std::wstring::npos, nLeft);
    EXPECT_LT(nPersist, nTemp);
    EXPECT_LT(nTemp, nUsed);
    EXPECT_LT(nUsed, nLeft) << "those who left come last";
    EXPECT_EQ(std::wstring::npos, s.find(L"\"other\"")) << "another reason names no list";
    // Goes over every list, so a name left behind by reason 9 would show up here as well.
    for (int i = 0; i < CChatDlg::GROUP_EVENT_LISTS; ++i)
        EXPECT_TRUE(pDlg->GetGroupEventNames(i).empty());

    // A notice too short for its reason is not read.
    pDlg->OnInviteDeclined(Decline(L"decline-room", L"short@demo.velmora", 1).data(), 200);
    EXPECT_TRUE(pDlg->GetGroupEventNames(CChatDlg::GROUP_EVENT_DECLINED_PERSIST).empty());
}

TEST_F(ChatPaneUpdates, AMemberJoinsAParkedPaneAtOnceAndAShownOneOnTheNextTick)
{
    CChatDlg* pParked = OpenGroup(L"parked-room", CHAT_KIND_TEMP_GROUP, false);
    ASSERT_NE(nullptr, pParked);
    ASSERT_FALSE(pParked->IsActive());
    // Gives the pane its first member, so the list control exists and the next member is an
    // addition to it.
    pParked->SetMultiChatMembers({Member(L"parked-room", L"m1@demo.velmora", CONTACT_STATE_ONLINE)});
    ASSERT_NE(nullptr, pParked->GetMemberList());
    C().AddMultiChatMember(Member(L"parked-room", L"m2@demo.velmora", CONTACT_STATE_ONLINE));
    EXPECT_EQ(2u, pParked->GetMemberList()->GetMembers().size()) << "a parked pane adds the row at once";

    CChatDlg* pShown = OpenGroup(L"shown-room", CHAT_KIND_TEMP_GROUP, true);
    ASSERT_NE(nullptr, pShown);
    ASSERT_TRUE(pShown->IsActive());
    pShown->SetMultiChatMembers({Member(L"shown-room", L"m1@demo.velmora", CONTACT_STATE_ONLINE)});
    ASSERT_NE(nullptr, pShown->GetMemberList());
    C().AddMultiChatMember(Member(L"shown-room", L"m2@demo.velmora", CONTACT_STATE_ONLINE));
    C().AddMultiChatMember(Member(L"shown-room", L"m3@demo.velmora", CONTACT_STATE_OFFLINE));
    // Two stores are compared here: the list control still has only m1, while the pane's own
    // member records already hold all three. The tick then brings the control level with the
    // records.
    EXPECT_EQ(1u, pShown->GetMemberList()->GetMembers().size()) << "a shown pane waits for its member timer";
    EXPECT_EQ(3u, pShown->GetMembers().size());
    ASSERT_TRUE(PaneTimerTick(pShown, CHAT_TIMER_LOAD_MEMBERS));
    EXPECT_EQ(3u, pShown->GetMemberList()->GetMembers().size());
    // The load index has reached the end of the three records, so no member is left for a later
    // tick.
    EXPECT_EQ(3, pShown->GetMemberLoadIndex());
    // m1 and m2 are online and m3 is offline, which makes 2 of 3.
    EXPECT_EQ(2, pShown->GetMemberList()->GetOnlineCount());

    // A known member's new record updates it in place.
    C().AddMultiChatMember(Member(L"shown-room", L"m3@demo.velmora", CONTACT_STATE_ONLINE));
    EXPECT_EQ(3u, pShown->GetMembers().size());
    EXPECT_EQ(3, pShown->GetMemberList()->GetOnlineCount());
    C().MultiChatMemberStateNtf(Member(L"shown-room", L"m1@demo.velmora", CONTACT_STATE_OFFLINE));
    // m1 was set first, so it is record 0. Its going offline takes the online count from 3 back to
    // 2.
    EXPECT_EQ(CONTACT_STATE_OFFLINE, pShown->GetMembers()[0].nMaxState);
    EXPECT_EQ(2, pShown->GetMemberList()->GetOnlineCount());
}

TEST_F(ChatPaneUpdates, LosingTheImConnectionLeavesNoOneOnline)
{
    CChatDlg* pGroup = OpenGroup(L"lost-room", CHAT_KIND_TEMP_GROUP, true);
    ASSERT_NE(nullptr, pGroup);
    pGroup->SetMultiChatMembers({Member(L"lost-room", L"m1@demo.velmora", CONTACT_STATE_ONLINE),
                                 Member(L"lost-room", L"m2@demo.velmora", CONTACT_STATE_LEAVE)});
    // One member is online and the other is away in CONTACT_STATE_LEAVE, and both count as online.
    // The 0 expected later thus covers more than the plain online state.
    ASSERT_EQ(2, pGroup->GetMemberList()->GetOnlineCount());
    CChatDlg* pPeer = Open(L"lost-peer@demo.velmora");
    ASSERT_NE(nullptr, pPeer);
    TContactState tOnline;
    NewContactState(tOnline);
    PutUtf8Field(tOnline.achJid, L"lost-peer@demo.velmora");
    tOnline.dwState = CONTACT_STATE_ONLINE;
    tOnline.atTerminal[0].dwState = CONTACT_STATE_ONLINE;
    C().UpdateOnlineState(tOnline);
    ASSERT_EQ(CONTACT_STATE_ONLINE, pPeer->GetPeerState().dwState);
    // The group pane is handed the same contact state directly, although that contact is not among
    // its two members.
    pGroup->UpdateOnlineState(tOnline);

    C().OnImDisconnect();
    EXPECT_EQ(0, pGroup->GetMemberList()->GetOnlineCount());
    for (const TChatRoomMember& m : pGroup->GetMembers())
    {
        EXPECT_EQ(CONTACT_STATE_OFFLINE, m.nMaxState);
        // Member() had set this type to 1, so the terminal entry itself must have been reset and
        // not just the member's overall state.
        EXPECT_EQ(0, m.atTerminal[0].nTerminalType);
    }
    EXPECT_EQ(CONTACT_STATE_OFFLINE, pPeer->GetPeerState().dwState);
    EXPECT_EQ(CONTACT_STATE_OFFLINE, pPeer->GetPeerState().atTerminal[0].dwState);
}

TEST_F(ChatPaneUpdates, AnOutgoingFileBeyondFiftyRowsIsCancelledWithTheTip)
{
    CChatDlg* pDlg = Open(L"files-peer@demo.velmora");
    // Opened second so that it lies in front. The unread check further down needs the file pane to
    // be behind another tab.
    ASSERT_NE(nullptr, Open(L"front-peer@demo.velmora"));
    ASSERT_NE(nullptr, pDlg);
    TFileTransInfo tInfo;
    memset(&tInfo, 0, sizeof(tInfo));
    PutUtf8Field(tInfo.achPeerJid, L"files-peer@demo.velmora");
    PutUtf8Field(tInfo.achFilePath, L"C:\\a.txt");
    // 49 rows, sent and received together.
    for (int i = 0; i < 49; ++i)
        pDlg->AddFileTransfer(100 + i, tInfo, i % 2 == 0);
    ASSERT_EQ(49, pDlg->GetTransferCount());
    const std::wstring strLimit = [] {
        CUIString s;
        s.Format(LangText(L"STRING_CANNOT_SEND_FILE_FOR_COUNT_LIMIT"), 50);
        return std::wstring(static_cast<const wchar_t*>(s));
    }();
    // The edge is tried from both sides: at 49 rows the file is taken and no tip appears, while at
    // 50 the next outgoing one is refused, the count stays at 50 and the tip is written once.
    pDlg->AddFileTransfer(200, tInfo, true);
    EXPECT_EQ(50, pDlg->GetTransferCount()) << "with 49 rows it is added";
    EXPECT_EQ(std::wstring::npos, DisplayText(pDlg).find(strLimit));
    pDlg->AddFileTransfer(201, tInfo, true);
    EXPECT_EQ(50, pDlg->GetTransferCount()) << "with 50 it is not";
    EXPECT_EQ(1u, Count(DisplayText(pDlg), strLimit));

    // Offers are added whatever the count, and count unread behind another tab.
    ASSERT_FALSE(pDlg->GetRootContainer()->IsVisible());
    // Taken as a starting value because received rows were added before. The checks then ask only
    // for one more, in the pane and on its tab alike.
    const int nUnread = pDlg->GetUnreadCount();
    pDlg->AddFileTransfer(202, tInfo, false);
    EXPECT_EQ(51, pDlg->GetTransferCount());
    EXPECT_EQ(nUnread + 1, pDlg->GetUnreadCount());
    CChatDlgWnd* pWnd = C().FindChatDlgWnd(L"files-peer@demo.velmora");
    ASSERT_NE(nullptr, pWnd);
    EXPECT_EQ(static_cast<unsigned>(nUnread + 1), pWnd->FindTitle(L"files-peer@demo.velmora")->GetUnreadCount());

    // A refused cancel takes the row away.
    pDlg->OnCancelFileNack(202);
    EXPECT_EQ(50, pDlg->GetTransferCount());
}

namespace {

// The shown names of the display's link and mention objects, in order.
std::vector<std::wstring> ObjectNames(LumoraCore::CRichEditUI* pDisplay, const CLSID& clsid)
{
    std::vector<std::wstring> names;
    IRichEditOle* pOle = pDisplay->GetIRichEditOle();
    for (LONG i = 0; pOle && i < pOle->GetObjectCount(); ++i)
    {
        REOBJECT ro = {};
        // The rich edit control reads the structure's size from this field, so it must be set
        // before GetObject is called.
        ro.cbStruct = sizeof(ro);
        // REO_GETOBJ_POLEOBJ asks for the object pointer, which comes with a reference of its own.
        // Each pass that gets beyond this check has to release it at the end of the loop.
        if (FAILED(pOle->GetObject(i, &ro, REO_GETOBJ_POLEOBJ)) || !ro.poleobj)
            continue;
        BSTR b = nullptr;
        if (IsEqualCLSID(ro.clsid, clsid) && IsEqualCLSID(clsid, Picembed::CLSID_linkole))
        {
            Picembed::Ilinkole* p = nullptr;
            if (SUCCEEDED(ro.poleobj->QueryInterface(Picembed::IID_Ilinkole, reinterpret_cast<void**>(&p))) && p)
            {
                p->GetName(&b);
                p->Release();
            }
        }
        else if (IsEqualCLSID(ro.clsid, clsid))
        {
            Picembed::Iatcontact* p = nullptr;
            if (SUCCEEDED(ro.poleobj->QueryInterface(Picembed::IID_Iatcontact, reinterpret_cast<void**>(&p))) && p)
            {
                p->GetName(&b);
                p->Release();
            }
        }
        if (IsEqualCLSID(ro.clsid, clsid))
            names.push_back(b ? b : L"");
        // The caller owns the string that GetName handed out. SysFreeString accepts null, so
        // objects that gave no name need no check.
        SysFreeString(b);
        ro.poleobj->Release();
    }
    return names;
}

// Carries only time and text; the sender is passed beside it when the message is appended. That is
// why the same helper also serves the one-to-one pane.
TImChatMsg GroupText(const std::wstring& strText, uint32_t dwTime)
{
    TImChatMsg t;
    memset(&t, 0, sizeof(t));
    t.nSendTime = static_cast<int32_t>(dwTime);
    PutUtf8Field(t.achText, strText);
    return t;
}

TAccountInfo Account(const wchar_t* pszJid, const wchar_t* pszName)
{
    TAccountInfo t;
    memset(&t, 0, sizeof(t));
    PutUtf8Field(t.achJid, pszJid);
    PutUtf8Field(t.achName, pszName);
    return t;
}

// A control that cannot be found gives "<no InfoTip>" or the like instead of an empty string. The
// checks that expect an empty label then fail on a missing control instead of passing by accident.
std::wstring LabelText(CChatDlg* pDlg, const wchar_t* pszName)
{
    LumoraCore::CControlUI* p = pDlg->GetRootContainer()->FindSubControl(pszName);
    return p ? std::wstring(p->GetText().GetData()) : std::wstring(L"<no ") + pszName + L">";
}

}  // namespace

TEST_F(ChatPaneUpdates, AnAccountArrivingRenamesItsSenderLinesMentionsAndTheNewMessageBar)
{
    const wchar_t kRoom[] = L"names-room";
    const wchar_t kXavier[] = L"xavier@demo.velmora";
    CChatDlg* pDlg = OpenGroup(kRoom, CHAT_KIND_TEMP_GROUP, true);
    ASSERT_NE(nullptr, pDlg);
    pDlg->SetMultiChatMembers({Member(kRoom, kXavier, CONTACT_STATE_ONLINE)});
    // Xavier is known only by his jid: he writes twice, the second time to all members and to himself.
    pDlg->AppendMultiChatText(GroupText(L"first", 1700000000), kXavier, false, 0);
    // The text holds two mentions in the form <\@target>, first the mark for all members and then
    // Xavier's own jid. Index 0 and index 1 of the mention lists below follow this order.
    pDlg->AppendMultiChatText(GroupText(std::wstring(L"<\\@") + CHAT_ALL_MEMBERS_MARK + L"> look <\\@" + kXavier + L">",
                                        1700000100),
                              kXavier, false, 0);
    // Each message brings one link object with its sender's name, so two messages give two
    // entries. With no account known, the name is the part of the jid before the "@".
    ASSERT_EQ((std::vector<std::wstring>{L"xavier", L"xavier"}), ObjectNames(pDlg->GetDisplay(), Picembed::CLSID_linkole));
    const std::vector<std::wstring> mentionsBefore = ObjectNames(pDlg->GetDisplay(), Picembed::CLSID_atcontact);
    ASSERT_EQ(2u, mentionsBefore.size());
    // Unlike the sender line, a mention of an unknown contact shows the whole jid.
    EXPECT_EQ(std::wstring(L"@") + kXavier, mentionsBefore[1]);
    // The checks on the new message bar need an entry to work on, and back() below must not be
    // called on an empty list.
    ASSERT_FALSE(pDlg->GetNewMsgTips().empty());
    ASSERT_EQ(0u, LabelText(pDlg, L"msgcontent").find(L"xavier:")) << LabelText(pDlg, L"msgcontent");

    // An account for someone else changes nothing; his own renames everything that showed him.
    C().UpdateAccountInfo(Account(L"xavi@demo.velmora", L"Not Him"), 0);
    EXPECT_EQ(L"xavier", ObjectNames(pDlg->GetDisplay(), Picembed::CLSID_linkole)[0]);
    C().UpdateAccountInfo(Account(kXavier, L"Xavier Lin"), 0);
    EXPECT_EQ((std::vector<std::wstring>{L"Xavier Lin", L"Xavier Lin"}),
              ObjectNames(pDlg->GetDisplay(), Picembed::CLSID_linkole));
    const std::vector<std::wstring> mentionsAfter = ObjectNames(pDlg->GetDisplay(), Picembed::CLSID_atcontact);
    ASSERT_EQ(2u, mentionsAfter.size());
    EXPECT_EQ(mentionsBefore[0], mentionsAfter[0]) << "the all-members mention keeps its text";
    EXPECT_EQ(L"@Xavier Lin", mentionsAfter[1]);
    // The stored tip is checked as well as the label, since the name is kept in both places.
    EXPECT_EQ(L"Xavier Lin", std::wstring(pDlg->GetNewMsgTips().back().strName));
    EXPECT_EQ(0u, LabelText(pDlg, L"msgcontent").find(L"Xavier Lin:")) << LabelText(pDlg, L"msgcontent");
    // The message text quoted in the bar had the mention in it too, so the jid has to be gone from
    // there and not only from the start of the line.
    EXPECT_EQ(std::wstring::npos, LabelText(pDlg, L"msgcontent").find(std::wstring(L"@") + kXavier));
}

TEST_F(ChatPaneUpdates, APeersAccountAndARenamedGroupReachTheirPanes)
{
    const wchar_t kPeer[] = L"yvonne@demo.velmora";
    CChatDlg* pPeer = Open(kPeer);
    ASSERT_NE(nullptr, pPeer);
    pPeer->AppendP2PChatText(GroupText(L"hello", 1700000000), false, 0);
    ASSERT_EQ(std::vector<std::wstring>{L"yvonne"}, ObjectNames(pPeer->GetDisplay(), Picembed::CLSID_linkole));
    TAccountInfo tAccount = Account(kPeer, L"Yvonne Wu");
    // A field other than the name, so that the pane can be seen to take over the whole record.
    PutUtf8Field(tAccount.achE164, L"7001");
    C().UpdateAccountInfo(tAccount, 0);
    EXPECT_EQ(std::wstring(L"Yvonne Wu"), std::wstring(pPeer->GetShowName()));
    EXPECT_EQ(L"Yvonne Wu", LabelText(pPeer, L"ChatInfoName"));
    EXPECT_EQ("7001", FieldUtf8(pPeer->GetP2PContact().tAccount.achE164, 65)) << "the record is the pane's now";
    EXPECT_EQ(std::vector<std::wstring>{L"Yvonne Wu"}, ObjectNames(pPeer->GetDisplay(), Picembed::CLSID_linkole));

    // A group's new name: the pane, its tab and the message manager's index.
    CChatDlg* pGroup = OpenGroup(L"rename-room", CHAT_KIND_PERSIST_GROUP, true);
    ASSERT_NE(nullptr, pGroup);
    // Created once the pane is open, so that the calls taken below belong to the renaming.
    CMsgMgrViewRecorder manager;
    C().RenameChatGroup(L"rename-room", L"Night Shift");
    EXPECT_EQ(std::wstring(L"Night Shift"), std::wstring(pGroup->GetShowName()));
    EXPECT_EQ("Night Shift", FieldUtf8(pGroup->GetMultiChatInfo().achName, sizeof(TChatGroupInfo::achName)));
    const std::vector<std::string> calls = manager.Take();
    // Exactly one call is expected, although the pane and its tab both change their name.
    EXPECT_EQ(1, std::count(calls.begin(), calls.end(), "RenameChatGroupRow rename-room Night Shift"));
    CChatDlgWnd* pWnd = C().FindChatDlgWnd(L"rename-room");
    ASSERT_NE(nullptr, pWnd);
    EXPECT_EQ(std::wstring(L"Night Shift"),
              std::wstring(pWnd->FindTitle(L"rename-room")->GetNameLabel()->GetText().GetData()));
}

namespace {

// Stands in for the conference side and answers from one switch. The gatekeeper flag stays true,
// so m_bCalling alone decides between the two cases.
class CCallingConf : public IChatConfQuery
{
public:
    TChatConfState GetChatConfState() override
    {
        TChatConfState t;
        t.bGKConnected = true;
        t.bCalling = m_bCalling;
        return t;
    }
    bool m_bCalling = true;
};

// The caller owns the result, and both uses put it into a unique_ptr at once. The name is Zoe
// whatever jid is given, also for the contact made from a room id.
tagTImMemberInfo_Api* NewContact(const wchar_t* pszJid)
{
    tagTImMemberInfo_Api* p = new tagTImMemberInfo_Api();
    PutUtf8Field(p->achJid, pszJid);
    PutUtf8Field(p->tAccount.achName, L"Zoe");
    return p;
}

}  // namespace

TEST_F(ChatPaneUpdates, TheCallingTipShowsInTheCalledContactsPaneWhileTheCallRings)
{
    CCallingConf conf;
    SetChatConfQuery(&conf);
    CChatDlg* pCalled = Open(L"zoe@demo.velmora");
    CChatDlg* pOther = Open(L"other@demo.velmora");
    CChatDlg* pGroup = OpenGroup(L"call-room", CHAT_KIND_TEMP_GROUP, true);
    ASSERT_NE(nullptr, pCalled);
    ASSERT_NE(nullptr, pOther);
    ASSERT_NE(nullptr, pGroup);
    // The case of a pane behind another tab only exists when both chats share a window, so this
    // must hold first.
    ASSERT_EQ(C().FindChatDlgWnd(L"zoe@demo.velmora"), C().FindChatDlgWnd(L"other@demo.velmora"));
    std::unique_ptr<tagTImMemberInfo_Api> pZoe(NewContact(L"zoe@demo.velmora"));

    // Combined: the pane behind another tab shows it too.
    C().CallingNtf(*pZoe);
    EXPECT_NE(std::wstring::npos, LabelText(pCalled, L"InfoTip").find(LangText(L"STRING_CALLING")));
    EXPECT_EQ(L"", LabelText(pOther, L"InfoTip"));
    conf.m_bCalling = false;
    // The same contact is announced again and only the conference answer has changed. The tip
    // therefore follows the call state at the time of the notice.
    C().CallingNtf(*pZoe);
    EXPECT_EQ(L"", LabelText(pCalled, L"InfoTip")) << "no call rings: the tip goes";
    // A group pane never shows a call there.
    conf.m_bCalling = true;
    std::unique_ptr<tagTImMemberInfo_Api> pRoom(NewContact(L"call-room"));
    // The contact's jid equals the room id and a call is ringing, so nothing but the pane's kind
    // keeps the tip away.
    pGroup->UpdateCallingTip(*pRoom);
    EXPECT_EQ(L"", LabelText(pGroup, L"InfoTip"));

    // Separate windows: the window of the called contact.
    C().CloseAllChat();
    PumpWindows(30);
    SetChatDlgCombineSource([] { return 0; });
    pCalled = Open(L"zoe@demo.velmora");
    pOther = Open(L"other@demo.velmora");
    ASSERT_NE(nullptr, pCalled);
    ASSERT_NE(C().FindChatDlgWnd(L"zoe@demo.velmora"), C().FindChatDlgWnd(L"other@demo.velmora"));
    C().CallingNtf(*pZoe);
    EXPECT_NE(std::wstring::npos, LabelText(pCalled, L"InfoTip").find(L"Zoe"));
    EXPECT_EQ(L"", LabelText(pOther, L"InfoTip"));
    // Goes past the container and hands Zoe's call straight to the wrong window, so the window has
    // to do the comparing itself.
    C().FindChatDlgWnd(L"other@demo.velmora")->UpdateCallingTip(*pZoe);
    EXPECT_EQ(L"", LabelText(pOther, L"InfoTip")) << "a window shows only its own contact's call";
    // The query object is a local of this test, so the fixture's own is put back before it is
    // destroyed.
    SetChatConfQuery(&m_noConf);
}
