/*
 * Checks the conference member model, CConfCtrlLogic: member order and roles, custom layouts,
 * viewing, polling, redial questions and the chairman's status questions. The fields of conf play
 * the conference module's state, and conf.calls keeps the commands the model sends, in order.
 * CMessageCounter windows placed in the model's slots record each message as two numbers joined by
 * a colon, so a test can compare the whole traffic to a dialog. Most tests set conf, run ConfStart
 * or an event, and then compare list, commands and messages. The model is a singleton and several
 * hooks are static, so tests put back what they set there.
 */
#include "conference/tests/ConfTestKit.h"

#include <cstring>
#include <functional>

using namespace conftest;

// Gives the tests a conference in which the own terminal is 1, the chairman 2 and the speaker 3,
// with three of the model's slots connected to recording windows.
class ConfMemberModel : public ConfFixture
{
protected:
    void SetUp() override
    {
        ConfFixture::SetUp();
        conf.bMConf = 1;
        conf.tSelf = Mt(1, 1, L"demo1", L"8001");
        conf.tChair = Mt(1, 2, L"demo2", L"8002");
        conf.tSpeaker = Mt(1, 3, L"demo3", L"8003");
        // The module's order is 1, 3, 2, which differs from the order the model must produce.
        // Terminal 4 has neither name nor number and terminal 6 carries a 5 as its last argument;
        // the rebuilt list contains neither of them.
        conf.vtMembers = {Mt(1, 1, L"demo1", L"8001"), Mt(1, 3, L"demo3", L"8003"), Mt(1, 2, L"demo2", L"8002"),
                          Mt(1, 4, L"", L""), Mt(1, 6, L"x", L"8006", 5)};
        pCtrl = CConfCtrlLogic::Instance();
        pCtrl->SetSlot(SLOT_CTRL_DLG, ctrl.Wnd());
        pCtrl->SetSlot(SLOT_NOTIFY, host.Wnd());
        pCtrl->SetSlot(SLOT_VMP_DLG, vmp.Wnd());
    }
    // Reduces the model's list to terminal ids, so that order and membership are compared in one
    // step.
    std::vector<uint32_t> Order() const
    {
        std::vector<uint32_t> v;
        for (const TConfMemberInfo& m : pCtrl->GetConfMemberList())
            v.push_back(m.MtID);
        return v;
    }
    CConfCtrlLogic* pCtrl = nullptr;
    // These windows live as long as the fixture because the model keeps their handles in its
    // slots.
    CMessageCounter ctrl, host, vmp;
};

TEST_F(ConfMemberModel, RebuildPutsTheChairFirstAndTheSpeakerSecond)
{
    pCtrl->ConfStart();
    // The chairman 2 moves to the front, the speaker 3 follows, and the own terminal 1 comes after
    // them.
    EXPECT_EQ((std::vector<uint32_t>{2, 3, 1}), Order());
    // The role is a bit mask: 2 for the chairman and 4 for the speaker. A terminal that is both
    // has 6.
    EXPECT_EQ(2u, pCtrl->GetConfMemberList()[0].dwRole);
    EXPECT_EQ(4u, pCtrl->GetConfMemberList()[1].dwRole);
    EXPECT_EQ(1u, pCtrl->GetConfMemberList()[2].bSelf);
    EXPECT_EQ((std::vector<std::string>{"5234:5235"}), ctrl.got);
    EXPECT_EQ((std::vector<std::string>{"5243:0"}), host.got);
}

TEST_F(ConfMemberModel, JoinsAndLeavesNotifyEvenWhenNothingChanges)
{
    pCtrl->ConfStart();
    // The messages of the rebuild are dropped so that the counts below belong to the join and
    // leave events alone.
    ctrl.got.clear();
    host.got.clear();
    conf.vtMembers.push_back(Mt(1, 7, L"demo7", L"8007"));
    // The event carries ids only. The name and number stand in the module's list, which is why the
    // terminal is added there first.
    pCtrl->OnTerJoin(Mt(1, 7, L"", L""));
    pCtrl->OnTerJoin(Mt(1, 7, L"", L""));
    EXPECT_EQ((std::vector<uint32_t>{2, 3, 1, 7}), Order());
    pCtrl->OnTerLeft(Mt(9, 9, L"", L""));
    EXPECT_EQ(4u, pCtrl->GetConfMemberList().size());
    // The three events are a real join, a repeated join and the leave of an unknown terminal. Each
    // sends its message, although only the first changes the list.
    EXPECT_EQ((std::vector<std::string>{"5234:5237", "5234:5237", "5234:5237"}), ctrl.got);
    EXPECT_EQ(3u, host.got.size());
}

TEST_F(ConfMemberModel, BothChairAndSpeakerIsRoleSix)
{
    conf.tSpeaker = conf.tChair;
    pCtrl->ConfStart();
    EXPECT_EQ(6u, pCtrl->GetConfMemberList()[0].dwRole);
    EXPECT_EQ(1u, pCtrl->GetConfMemberList()[0].bChairm);
    EXPECT_EQ(1u, pCtrl->GetConfMemberList()[0].bSpeaker);
}

TEST_F(ConfMemberModel, A64kConferenceClearsTheLayoutFlagsAndTellsOnlyTheLayoutDialog)
{
    conf.bChair = 1;
    conf.bAutoVmp = 1;
    conf.tInfo.wBitRate = 64;
    pCtrl->UpdateConfInfo();
    // The automatic layout flag was set above, yet the layout does not count as started at a rate
    // of 64.
    EXPECT_FALSE(pCtrl->IsVmpStarted());
    EXPECT_EQ(0, pCtrl->GetShowAlias());
    EXPECT_EQ((std::vector<std::string>{"5234:5236"}), vmp.got);
    EXPECT_TRUE(host.got.empty());
}

TEST_F(ConfMemberModel, LosingTheChairClosesTheChairWindows)
{
    conf.bChair = 1;
    // The own terminal has to be the chairman at the first rebuild, or there would be no role to
    // lose later.
    conf.tChair = conf.tSelf;
    pCtrl->ConfStart();
    ASSERT_TRUE(pCtrl->IsSelfChairman());
    CMessageCounter remote, view;
    pCtrl->SetSlot(SLOT_REMOTE_CTRL, remote.Wnd());
    pCtrl->SetSlot(SLOT_VIEW, view.Wnd());
    vmp.got.clear();
    conf.bChair = 0;
    conf.tChair = Mt(1, 2, L"demo2", L"8002");
    // The event passes no new chairman. The model takes the change from the module, so both the
    // flag and the chairman's entry must be changed before this call.
    pCtrl->OnMtChanged(0, 0);
    EXPECT_FALSE(pCtrl->IsSelfChairman());
    // Only the last message is compared, since other updates may reach these windows before the
    // one that closes them.
    EXPECT_EQ("5234:5239", vmp.got.back());
    EXPECT_EQ("5234:5239", remote.got.back());
    EXPECT_EQ("5234:5239", view.got.back());
    EXPECT_EQ("5234:5236", host.got.back());
}

TEST_F(ConfMemberModel, RolesOnlyRevokeTheSpeakerFromTheSpeaker)
{
    conf.bChair = 1;
    conf.tChair = conf.tSelf;
    pCtrl->ConfStart();
    // One request per row: the terminal, the role mask asked for and the commands that must go to
    // the module.
    struct Row { uint32_t ter; uint32_t role; std::vector<std::string> calls; };
    // A role of 1 takes roles away: terminal 3 is the speaker and is revoked, while terminal 2
    // holds no role and causes no command. Giving the speaker role uses SpecifySpeaker for another
    // terminal but ReqSpeaker for the own one. Asking for both roles at once, 6, sends nothing.
    const Row rows[] = {
        {2, 1, {}},
        {3, 1, {"RevokeSpeaker"}},
        {2, 2, {"SpecifyChairman 2"}},
        {2, 4, {"SpecifySpeaker 2"}},
        {1, 4, {"ReqSpeaker"}},
        {2, 6, {}},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(testing::Message() << r.ter << " role " << r.role);
        conf.calls.clear();
        pCtrl->ChangeMemberRole(1, r.ter, r.role);
        EXPECT_EQ(r.calls, conf.calls);
    }
    // The own terminal now holds both roles, so asking for role 1 gives up the chair first and the
    // speaker second. No rebuild runs in between, so the speaker is read from the module at the
    // time of the request.
    conf.tSpeaker = conf.tSelf;
    conf.calls.clear();
    pCtrl->ChangeMemberRole(1, 1, 1);
    EXPECT_EQ((std::vector<std::string>{"RevokeChairman", "RevokeSpeaker"}), conf.calls);
}

TEST_F(ConfMemberModel, HangingUpTheOwnRowQuitsAndAPhoneIsRemembered)
{
    // This terminal has its phone number as its name and no E.164 number. The last argument of 1
    // is what sets it apart from the ordinary members of SetUp.
    conf.vtMembers.push_back(Mt(1, 8, L"13800000000", L"", 1));
    pCtrl->SetMtCallDown(1, 8);
    pCtrl->SetMtCallDown(1, 1);
    // Hanging up another terminal drops it by its id, while the own row leaves the conference.
    // Only the phone enters the remembered list, so its size is 1 after both calls.
    EXPECT_EQ((std::vector<std::string>{"DropConfMt 8", "QuitConf 28"}), conf.calls);
    EXPECT_EQ(1u, pCtrl->GetHungUpPhones().size());
    EXPECT_EQ("5234:5239", ctrl.got.back());
}

TEST_F(ConfMemberModel, CustomLayoutReadsBackDenselyByPosition)
{
    pCtrl->SetCustomVmpMode(1);
    struct Row { std::vector<uint32_t> positions; uint32_t cells; };
    // The second value is the number of cells that must read back. Positions 0 and 2 need three
    // cells with a gap at 1, a position of 200 lies beyond the grid and gives 25, and an empty
    // layout gives 0.
    const Row rows[] = {{{0, 2}, 3}, {{200}, 25}, {{}, 0}};
    for (const Row& r : rows)
    {
        memset(&conf.tCustom, 0, sizeof(conf.tCustom));
        conf.tCustom.emVmpMode = 1;
        for (size_t i = 0; i < r.positions.size(); ++i)
        {
            // Entry i gets terminal 10 + i, so with positions 0 and 2 terminal 10 belongs in cell
            // 0 and terminal 11 in cell 2.
            conf.tCustom.atMember[i].dwPos = r.positions[i];
            conf.tCustom.atMember[i].dwMcuId = 1;
            conf.tCustom.atMember[i].dwTerId = static_cast<uint32_t>(10 + i);
        }
        conf.tCustom.dwCount = static_cast<uint32_t>(r.positions.size());
        TVmpParam t;
        pCtrl->GetVmpParam(t);
        uint32_t nCells = 0;
        // A cell counts when its position equals its index, and the last such cell gives the
        // total. Cell 0 cannot be judged this way, because a used cell 0 and an unused zeroed cell
        // look alike, so there the expected count decides.
        for (uint32_t i = 0; i < ZQVMT_VMP_CELLS; ++i)
            if (t.atMember[i].dwPos == i && (i == 0 ? r.cells > 0 : t.atMember[i].dwPos != 0))
                nCells = i + 1;
        EXPECT_EQ(r.cells, nCells);
        if (r.positions == std::vector<uint32_t>{0, 2})
        {
            EXPECT_EQ(10u, t.atMember[0].dwTerId);
            // The gap between the two members is a cell of its own with terminal 0. Packing the
            // members together would put terminal 11 here.
            EXPECT_EQ(0u, t.atMember[1].dwTerId);
            EXPECT_EQ(11u, t.atMember[2].dwTerId);
        }
    }
}

namespace {
// Packs the terminal id and the watched flag into one number, id * 10 + flag: 21 is terminal 2
// being watched, 30 is terminal 3 not being watched.
std::vector<uint32_t> ViewIds(const std::vector<TViewMtItem>& vt)
{
    std::vector<uint32_t> v;
    for (const TViewMtItem& i : vt)
        v.push_back(i.tMt.m_dwTerId * 10 + i.bSeeing);
    return v;
}
}

TEST_F(ConfMemberModel, ViewAndPollListsPutSpeakersFirstAndReadTheModule)
{
    pCtrl->ConfStart();
    // No event follows these changes, so the lists below must ask the module when they are built
    // and cannot rely on copies made by ConfStart.
    conf.vtSeeing = {2};
    conf.vtPolled = {1};
    // TerId and the watched flag: the speaker 3 first, the own terminal left out.
    EXPECT_EQ((std::vector<uint32_t>{30, 21}), ViewIds(pCtrl->GetViewMtList()));
    EXPECT_STREQ(L"8003", pCtrl->GetViewMtList()[0].tMt.m_strE164Name);

    const std::vector<TPollMtItem> poll = pCtrl->GetPollMtList();
    ASSERT_EQ(3u, poll.size());
    // The model's order is 2, 3, 1, and the speaker 3 moves to the front. Unlike the view list,
    // the poll list keeps the own terminal.
    EXPECT_EQ((std::vector<uint32_t>{3, 2, 1}), (std::vector<uint32_t>{poll[0].MtID, poll[1].MtID, poll[2].MtID}));
    EXPECT_EQ(1u, poll[0].bSpeaker);
    EXPECT_EQ(0u, poll[1].bSpeaker);
    EXPECT_EQ((std::vector<uint32_t>{0, 0, 1}),
              (std::vector<uint32_t>{poll[0].bInPollList, poll[1].bInPollList, poll[2].bInPollList}));
    EXPECT_EQ(1u, poll[0].bNotPolling);
    // Switching the module's flag alone must turn bNotPolling over at the next call.
    conf.bPolling = 1;
    EXPECT_EQ(0u, pCtrl->GetPollMtList()[0].bNotPolling);
}

TEST_F(ConfMemberModel, WatchingATerminalStopsThePollAndAWatchedOneOnlyRefreshes)
{
    CMessageCounter view, poll;
    pCtrl->SetSlot(SLOT_VIEW, view.Wnd());
    pCtrl->SetSlot(SLOT_POLL, poll.Wnd());
    conf.vtSeeing = {2};
    // Terminal 2 is already being watched, so the request returns false, sends no command and only
    // has the view window refreshed.
    EXPECT_FALSE(pCtrl->ReqSeeTer(Mt(1, 2, L"demo2", L"8002"), 0));
    EXPECT_TRUE(conf.calls.empty());
    EXPECT_EQ((std::vector<std::string>{"5234:5237"}), view.got);

    conf.bPolling = 1;
    EXPECT_TRUE(pCtrl->ReqSeeTer(Mt(1, 3, L"demo3", L"8003"), 0));
    // The running poll has to stop before the terminal is requested, so the order of these two
    // commands matters.
    EXPECT_EQ((std::vector<std::string>{"StopPoll", "See 3 media 3 remote 0"}), conf.calls);
    EXPECT_EQ((std::vector<std::string>{"5234:5239"}), poll.got);

    // The far-end camera asks for the video alone, with remote control.
    conf.calls.clear();
    conf.bPolling = 0;
    pCtrl->SeeTerminal(1, 3);
    EXPECT_EQ((std::vector<std::string>{"See 3 media 1 remote 1"}), conf.calls);
    EXPECT_EQ(1u, pCtrl->GetViewMediaType());
}

TEST_F(ConfMemberModel, PollSelectionStartsOnlyWithMembersAndFollowsTheModule)
{
    CMessageCounter view, poll;
    pCtrl->SetSlot(SLOT_VIEW, view.Wnd());
    pCtrl->SetSlot(SLOT_POLL, poll.Wnd());
    pCtrl->StartPoll();
    EXPECT_TRUE(conf.calls.empty()) << "an empty selection sends nothing";

    // Adding terminal 2 twice stores it once, so the single removal below takes it out completely
    // and leaves 3 and 4.
    pCtrl->SetPollMember(1, 2, true);
    pCtrl->SetPollMember(1, 2, true);
    pCtrl->SetPollMember(1, 3, true);
    pCtrl->SetPollMember(1, 4, true);
    pCtrl->SetPollMember(1, 2, false);
    ASSERT_EQ(2u, pCtrl->GetPollSelection().size());
    // The lookup passes empty names, so membership is decided by the ids.
    EXPECT_TRUE(pCtrl->IsPollMember(Mt(1, 3, L"", L"")));
    EXPECT_FALSE(pCtrl->IsPollMember(Mt(1, 2, L"", L"")));
    pCtrl->SetPollMediaType(1);
    pCtrl->SetPollInterval(10);
    conf.bSeeing = 1;
    pCtrl->StartPoll();
    // A view in progress is cancelled before the poll starts. The start command carries the media
    // type 1, the interval 10 and then the selected terminals.
    EXPECT_EQ((std::vector<std::string>{"CancelSee", "StartPoll 1 10 3 4"}), conf.calls);
    EXPECT_EQ((std::vector<std::string>{"5234:5239"}), view.got) << "the view dialog closes";

    pCtrl->SetPollSelectAll(true);
    conf.dwPollAction = 1;
    conf.wPollInterval = 30;
    pCtrl->OnPollUpdated();
    TConfPollParam t = pCtrl->GetPollParam();
    EXPECT_EQ(1u, t.bSelectAll);
    // The interval chosen above was 10. The module's 30 replaces it when the module reports the
    // poll.
    EXPECT_EQ(30, t.wInterval);
    EXPECT_EQ(3u, t.dwMediaType);
    EXPECT_EQ((std::vector<std::string>{"5234:5235"}), poll.got);
    conf.dwPollAction = 2;
    pCtrl->OnPollUpdated();
    EXPECT_EQ(0u, pCtrl->GetPollParam().bSelectAll) << "a stopped poll clears the choice of all";
    // Taking back the choice of all also empties the selection of single members, here 3 and 4.
    pCtrl->SetPollSelectAll(false);
    EXPECT_TRUE(pCtrl->GetPollSelection().empty());
}

TEST_F(ConfMemberModel, AFailedViewShowsOneBoxAtATime)
{
    pCtrl->ShowInspectFail();
    HWND hBox = pCtrl->GetSlot(SLOT_INSPECT_FAIL);
    ASSERT_TRUE(hBox && IsWindowVisible(hBox));
    wchar_t szClass[64] = {};
    GetClassNameW(hBox, szClass, 64);
    // The class name proves that the slot holds the message box and not just some visible window.
    EXPECT_STREQ(L"CMessageBoxDlg", szClass);
    pCtrl->ShowInspectFail();
    EXPECT_EQ(hBox, pCtrl->GetSlot(SLOT_INSPECT_FAIL)) << "a visible box is raised, not doubled";
    SendMessageW(hBox, WM_CLOSE, 0, 0);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&msg);
    // Closing may destroy the box or merely hide it, and both results are accepted.
    EXPECT_FALSE(IsWindow(hBox) && IsWindowVisible(hBox));
    // A box the user has closed must not keep the next failure from being shown, even if its
    // handle was still in the slot.
    pCtrl->ShowInspectFail();
    HWND hNext = pCtrl->GetSlot(SLOT_INSPECT_FAIL);
    EXPECT_TRUE(hNext && IsWindowVisible(hNext));
    SendMessageW(hNext, WM_CLOSE, 0, 0);
}

namespace {
struct TRecallAsked
{
    std::wstring note, phone;
    bool bAutoNo;
};
// The factory is a plain function pointer and cannot carry a context, so its requests are
// collected in a global, which the test must clear before use.
std::vector<TRecallAsked> g_recalls;
// Records the question and returns a real window that is never shown. It has to be real because
// the model keeps the handle and destroys the window later, which the test checks with IsWindow.
HWND OpenRecall(const CUIString& strNote, const CUIString& strPhone, bool bAutoNo)
{
    g_recalls.push_back({static_cast<const wchar_t*>(strNote), static_cast<const wchar_t*>(strPhone), bAutoNo});
    return CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
}
}

TEST_F(ConfMemberModel, ADroppedPhoneIsOfferedAgainUnlessTheChairHungItUp)
{
    g_recalls.clear();
    CConfCtrlLogic::SetRecallWndFactory(OpenRecall);
    conf.vtMembers.push_back(Mt(1, 8, L"13800000000", L"", 1));
    config.strRecallText = L"13800000000";
    pCtrl->OnRecallDial();
    EXPECT_TRUE(g_recalls.empty()) << "only the chairman is asked";

    conf.bChair = 1;
    // Hanging the phone up puts its number on the remembered list. The next redial event uses that
    // entry up: it opens no question and leaves the list empty, so a later drop of the same phone
    // is offered again.
    pCtrl->SetMtCallDown(1, 8);
    pCtrl->OnRecallDial();
    EXPECT_TRUE(g_recalls.empty()) << "the chairman hung this phone up himself";
    EXPECT_TRUE(pCtrl->GetHungUpPhones().empty());

    config.bRecallDial = 0;
    pCtrl->OnRecallDial();
    ASSERT_EQ(1u, g_recalls.size());
    EXPECT_NE(std::wstring::npos, g_recalls[0].note.find(L"[13800000000]"));
    EXPECT_EQ(L"13800000000", g_recalls[0].phone);
    // bAutoNo is the opposite of the configured bRecallDial: 0 gives true here, and 1 gives false
    // for the second question.
    EXPECT_TRUE(g_recalls[0].bAutoNo);
    ASSERT_EQ(1u, pCtrl->GetTelQuitDlgs().size());
    HWND hFirst = pCtrl->GetTelQuitDlgs()[0];

    // An application closes the open questions; so does the end of the conference.
    pCtrl->OnMtRequesting(1, Mt(1, 2, L"demo2", L"8002"));
    EXPECT_FALSE(IsWindow(hFirst));
    EXPECT_TRUE(pCtrl->GetTelQuitDlgs().empty());
    config.bRecallDial = 1;
    pCtrl->OnRecallDial();
    ASSERT_EQ(2u, g_recalls.size());
    EXPECT_FALSE(g_recalls[1].bAutoNo);
    HWND hSecond = pCtrl->GetTelQuitDlgs()[0];
    pCtrl->ConfEnd();
    EXPECT_FALSE(IsWindow(hSecond));
    EXPECT_TRUE(pCtrl->GetTelQuitDlgs().empty());

    // Without the window's factory nothing opens.
    CConfCtrlLogic::SetRecallWndFactory(nullptr);
    // The chair is set so that the missing factory is the one reason why no question opens.
    conf.bChair = 1;
    pCtrl->OnRecallDial();
    EXPECT_EQ(2u, g_recalls.size());
    EXPECT_TRUE(pCtrl->GetTelQuitDlgs().empty());
}

namespace {
// Runs the thread's timers until the predicate holds or the time is up.
bool PumpTimersUntil(const std::function<bool()>& done, DWORD dwMs)
{
    // The predicate is tested before each round, so one that already holds returns without
    // dispatching anything. The unsigned tick difference stays correct when the counter wraps.
    for (const DWORD t0 = GetTickCount(); !done(); Sleep(5))
    {
        if (GetTickCount() - t0 > dwMs)
            return false;
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
    }
    return true;
}

// Picks the status questions out of the recorded commands and keeps their order. Searching
// backwards from position 0 makes rfind a test for the prefix.
std::vector<std::string> StatusAsks(const std::vector<std::string>& calls)
{
    std::vector<std::string> v;
    for (const std::string& s : calls)
        if (s.rfind("Status ", 0) == 0)
            v.push_back(s);
    return v;
}
}  // namespace

// As chairman, a rebuild asks every other member's status once, in list order, but after it returns and
// in slices; a conference end or a rebuild drops what is still to go.
TEST_F(ConfMemberModel, TheChairmansStatusQuestionsFollowTheRebuildInSlices)
{
    conf.tChair = conf.tSelf;
    conf.vtMembers = {conf.tSelf};
    std::vector<std::string> want;
    // Makes 120 other members with the ids 2 to 121. With the own terminal, which is never asked,
    // the list has 121 entries.
    for (uint32_t i = 2; i < 2 + 120; ++i)
    {
        conf.vtMembers.push_back(Mt(1, i, L"m", std::to_wstring(8000 + i).c_str()));
        want.push_back("Status " + std::to_string(i));
    }
    pCtrl->ConfStart();
    EXPECT_EQ(121u, pCtrl->GetConfMemberList().size());
    EXPECT_TRUE(StatusAsks(conf.calls).empty()) << "the rebuild returns before its questions go";
    EXPECT_EQ(120u, pCtrl->PendingStatusAsks());
    ASSERT_TRUE(PumpTimersUntil([&] { return pCtrl->PendingStatusAsks() == 0; }, 10000));
    EXPECT_EQ(want, StatusAsks(conf.calls));

    // A second rebuild starts over; the end of the conference stops it before anything goes.
    conf.calls.clear();
    pCtrl->ConfStart();
    EXPECT_EQ(120u, pCtrl->PendingStatusAsks());
    // Waits only until the first slice has gone, so that the next rebuild arrives while questions
    // are still pending.
    ASSERT_TRUE(PumpTimersUntil([&] { return pCtrl->PendingStatusAsks() < 120; }, 10000));
    pCtrl->ConfStart();
    EXPECT_EQ(120u, pCtrl->PendingStatusAsks()) << "the new rebuild's list, whole";
    pCtrl->ConfEnd();
    EXPECT_EQ(0u, pCtrl->PendingStatusAsks());
    const size_t nSent = StatusAsks(conf.calls).size();
    EXPECT_GT(nSent, 0u);
    // Two complete rounds would be 240 questions. Fewer show that the rebuild and the end really
    // dropped the remainder.
    EXPECT_LT(nSent, 240u);
    // The predicate never holds, so this pumps for the full 200 ms and gives a timer that was left
    // running the chance to send.
    PumpTimersUntil([] { return false; }, 200);
    EXPECT_EQ(nSent, StatusAsks(conf.calls).size()) << "nothing after the end";

    // Not chairman: nothing to ask.
    conf.tChair = Mt(1, 2, L"m", L"8002");
    pCtrl->ConfStart();
    EXPECT_EQ(0u, pCtrl->PendingStatusAsks());
}

// A contact answer refills the windows only when it changed what a member shows: they look their members up
// again on every refill, and a look-up the module cannot answer from what it holds brings another answer.
TEST_F(ConfMemberModel, AContactAnswerTellsTheWindowsOnlyWhenItChangesAMember)
{
    CMessageCounter poll;
    pCtrl->ConfStart();
    pCtrl->SetSlot(SLOT_POLL, poll.Wnd());
    ctrl.got.clear();
    vmp.got.clear();
    tagTImMemberInfo_Api rec = {};
    strcpy(rec.achJid, "demo2@velmora");
    strcpy(rec.tAccount.achName, "Demo Two");
    // The contact module holds a record for 8002 alone, so a lookup of any other number finds
    // nothing.
    contact.records["8002"] = rec;
    // Returns a copy of the member with this number, or an empty one if there is none. A copy
    // keeps its values when the model changes afterwards.
    auto member = [&](const wchar_t* pszE164) {
        for (const TConfMemberInfo& m : pCtrl->GetConfMemberList())
            if (std::wstring(m.achE164) == pszE164)
                return m;
        return TConfMemberInfo{};
    };
    const std::wstring strThreeBefore = member(L"8003").achName;

    const std::vector<std::string> kOnce = {"5234:5237"};
    pCtrl->UpdateMemberName("8002");
    EXPECT_EQ(kOnce, ctrl.got);
    EXPECT_EQ(kOnce, vmp.got);
    EXPECT_EQ(kOnce, poll.got);
    EXPECT_EQ(std::wstring(L"Demo Two"), member(L"8002").achName);
    EXPECT_EQ(std::wstring(L"demo2@velmora"), member(L"8002").achXMPP);

    // The same answer again, one for nobody in the conference, one the module does not hold: nothing changed.
    for (const char* pszKey : {"8002", "8099", "8003", ""})
        pCtrl->UpdateMemberName(pszKey);
    EXPECT_EQ(kOnce, ctrl.got);
    EXPECT_EQ(kOnce, poll.got);
    EXPECT_EQ(strThreeBefore, member(L"8003").achName);
}
