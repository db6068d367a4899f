// The video view's menus, hang-up confirmations, data-conference request and contact drops, driven in the
// test's own video window.
#include "video/tests/VideoViewFixture.h"

#include <functional>

#include "IMtcRecoder.h"
#include "LumoraDropTarget.h"
#include "MenuUI.h"
#include "MenuWnd.h"
#include "ZqvMtDcsTypes.h"
#include "organization/ContactLogic.h"
#include "popup/QuitConfOrLiveTipDlg.h"
#include "contact/ContactDrag.h"
#include "video/RecordLogic.h"
#include "video/tests/FakeRecoder.h"
#include "video/tests/FakeWbLibrary.h"
#include "video/tests/FakeWhiteBoard.h"
#include "confdlg/ConfDualHideDlg.h"
#include "confdlg/RecordDlg.h"
#include "conference/ConfCtrlLogic.h"
#include "popup/MessageBoxDlg.h"
#include <memory>
#include "whiteboard/WbSaveConfirm.h"
#include "mainpanel/tests/ThreadWindows.h"

namespace {

// Runs a step while a modal window of the class is up, once it is, on a timer of the modal loop.
std::function<void(HWND)> g_inside;
// The pointer is kept as it is given, so the name must outlive the wait; the tests pass string
// literals.
const wchar_t* g_pszModalClass = nullptr;
void CALLBACK WhileModal(HWND, UINT, UINT_PTR uId, DWORD)
{
    HWND h = ThreadWindow(g_pszModalClass);
    // Until the window exists and is visible the timer simply keeps ticking, so a dialog still
    // being created is not touched too early.
    if (!h || !IsWindowVisible(h))
        return;
    // The timer goes before the step runs, because the step may run a message loop of its own and
    // would otherwise be entered again from there.
    KillTimer(nullptr, uId);
    // The step is taken out of the global before it is called, so it runs once and may itself arm
    // another one through WhenModal.
    auto fn = g_inside;
    g_inside = nullptr;
    // The step is empty when a test has withdrawn it, or when another timer still running took it
    // first; this timer then ends without doing anything.
    if (fn)
        fn(h);
}
// Must be called before the action that opens the dialog, since that action returns only after the
// dialog has closed. Steps that capture locals by reference must run, or be withdrawn by clearing
// g_inside, before those locals go out of scope.
void WhenModal(const wchar_t* pszClass, std::function<void(HWND)> fn)
{
    g_pszModalClass = pszClass;
    g_inside = std::move(fn);
    // A timer without a window gets its id from the system; WhileModal receives that id as uId and
    // needs it to stop the timer.
    SetTimer(nullptr, 0, 30, WhileModal);
}

int CountWindows(const wchar_t* pszClass)
{
    return static_cast<int>(ThreadWindows(pszClass).size());
}

using conftest::g_wb;
using conftest::kFakeWbLib;
using conftest::TWbPlay;

// The contact module's records of the dropped contacts: one busy, one whose state is unknown.
class CDropContact : public CBarContact
{
public:
    // Only keys beginning with "acc-" have an account record. "acc-a" yields the jid "acc-a" and
    // the number "e164-a", which is what the invitations are later compared with; "8001" yields 0
    // and a cleared record.
    int GetContactInfo(const char* pszKey, tagTImMemberInfo_Api* p) override
    {
        memset(p, 0, sizeof(*p));
        const std::string key = pszKey;
        if (key.compare(0, 4, "acc-") != 0)
            return 0;
        // The record was cleared above, so copying at most one byte less than the field leaves it
        // terminated.
        strncpy(p->achJid, pszKey, sizeof(p->achJid) - 1);
        snprintf(p->tAccount.achE164, sizeof(p->tAccount.achE164), "e164-%s", pszKey + 4);
        return 2;
    }
    // The first digit decides whether a number is on record: 8001 is found, 9001 is not.
    int FindContactByNumber(const char* pszNumber, tagTImMemberInfo_Api*) override { return pszNumber[0] == '8'; }
    CUIString GetContactShowName(const tagTImMemberInfo_Api* p) override
    {
        // Each char is widened on its own, which is enough for the plain ASCII ids used here.
        return CUIString(std::wstring(p->achJid, p->achJid + strlen(p->achJid)).c_str());
    }
    // Returns 0 with a cleared record for "acc-unknown", so a missing state can be told from a
    // real one. "acc-busy" gets state 4, and other ids get 1.
    int GetContactState(const char* pszJid, TContactState* p, uint8_t) override
    {
        memset(p, 0, sizeof(*p));
        if (std::string(pszJid) == "acc-unknown")
            return 0;
        p->dwState = std::string(pszJid) == "acc-busy" ? 4 : 1;
        return 1;
    }
};

class ViewCommands : public VideoControls
{
protected:
    void SetUp() override
    {
        VideoControls::SetUp();
        CRecordLogic::SetRecoderForTest(&rec);
        CContactLogic::Instance().Reset();
        g_wb = TWbPlay();
        // Replaces the contact module by the one with the drop contacts; the other modules stay
        // those of the base fixture.
        SetConfModules(&barConf, &dropContact, &barConfig, &chat);
    }
    // The overrides are withdrawn while the fixture's members still exist, since the record logic
    // holds a pointer to rec. The menus are closed before the base is torn down because CloseMenus
    // still needs pVideo.
    void TearDown() override
    {
        SetWbLibraryForTest(nullptr);
        SetWbSaveUiForTest(nullptr);
        CRecordLogic::SetRecoderForTest(nullptr);
        CContactLogic::Instance().Reset();
        CloseMenus();
        VideoControls::TearDown();
    }
    void CloseMenus()
    {
        // The view may be gone, or may still hold the handle of a menu already destroyed, so both
        // are checked before the message is sent.
        if (HWND hMenu = pVideo ? pVideo->GetPopMenu() : nullptr)
            if (IsWindow(hMenu))
                SendMessageW(hMenu, WM_CLOSE, 0, 0);
        PumpFor(30);
    }
    // Gives the item names in menu order without the separators. A handle with no menu or no root
    // behind it gives an empty list, which then fails the caller's comparison.
    std::vector<std::wstring> MenuItems(HWND hMenu)
    {
        std::vector<std::wstring> v;
        CMenuWnd* pMenu = CMenuWnd::FromHandle(hMenu);
        CMenuUI* pRoot = pMenu ? pMenu->GetMenuRoot() : nullptr;
        for (int i = 0; pRoot && i < pRoot->GetCount(); ++i)
            if (pRoot->GetItemAt(i)->GetName() != L"Separator")
                v.push_back(pRoot->GetItemAt(i)->GetName().GetData());
        return v;
    }
    // Windows may refuse the foreground to a process that does not hold it, so this tries up to
    // five times, waiting at most a second each time. It does not fail the test itself; the caller
    // goes on either way.
    void TakeFocus()
    {
        for (int i = 0; i < 5 && GetForegroundWindow() != h; ++i)
        {
            SetForegroundWindow(h);
            PumpUntil([&] { return GetForegroundWindow() == h; }, 1000);
        }
    }
    conftest::CCountingRecoder rec;
    CDropContact dropContact;
};

}  // namespace

TEST_F(ViewCommands, TheMenusOpenOnceTrimmedForTheCall)
{
    MultipointVideo(true);
    barConf.bSpeaker = 1;
    // The menu is placed from the button's position, so the layout has to have moved the button
    // off the top edge before the menu is opened.
    ASSERT_TRUE(PumpUntil([&] { return Find(L"BtnManager")->GetPos().top > 0; }, 3000));
    TakeFocus();
    CMenuWnd* pFirst = pVideo->OpenRoleMenu(Find(L"BtnManager"), true);
    ASSERT_TRUE(pFirst);
    const HWND hFirst = pVideo->GetPopMenu();
    EXPECT_EQ(CChildVideoWnd::POP_KIND_ROLE, pVideo->GetPopKind());
    EXPECT_EQ(nullptr, pVideo->OpenRoleMenu(Find(L"BtnManager"), true)) << "a second hover opened another menu";
    EXPECT_EQ(hFirst, pVideo->GetPopMenu());
    const std::vector<std::wstring> items = MenuItems(hFirst);
    EXPECT_EQ(std::vector<std::wstring>({L"menu_conf_member_manager", L"menu_conf_info_set", L"menu_add_conf_member",
                                         L"menu_conf_vmp_ctrl", L"menu_conf_view_ctrl", L"menu_conf_poll_ctrl",
                                         L"menu_release_chairm", L"menu_apply_speaker"}),
              items);
    // Centred over the button, its foot 22 pixels above the button's top.
    RECT rcMenu = {};
    GetWindowRect(hFirst, &rcMenu);
    const RECT rcBtn = Find(L"BtnManager")->GetPos();
    POINT ptBtn = {(rcBtn.left + rcBtn.right) / 2, rcBtn.top};
    // GetPos is in client coordinates and GetWindowRect in screen coordinates, so the button's
    // point is converted before the two are compared.
    ClientToScreen(h, &ptBtn);
    // Both centres are halved as integers, hence the tolerance of two pixels; the vertical
    // distance must be exact.
    EXPECT_LE(std::abs((rcMenu.left + rcMenu.right) / 2 - ptBtn.x), 2);
    EXPECT_EQ(ptBtn.y - 22, rcMenu.bottom);
    PumpFor(150);
    KeepWindowShot(hFirst, L"ConfManagerMenu");

    // The More menu closes the first and holds what the bar moved into it.
    CMenuWnd* pMore = pVideo->OpenMoreMenu(Find(L"BtnMoreInfo"), false);
    ASSERT_TRUE(pMore);
    PumpFor(30);
    EXPECT_FALSE(IsWindow(hFirst) && IsWindowVisible(hFirst));
    EXPECT_EQ(CChildVideoWnd::POP_KIND_MORE, pVideo->GetPopKind());
    // The expected items are planned from the view's own current state, so this checks that the
    // menu shows the plan and not that the plan itself is right.
    EXPECT_EQ(KeptMenuItems(PlanMoreMenu(pVideo->ReadMenuState())), MenuItems(pVideo->GetPopMenu()));
}

TEST_F(ViewCommands, LocalRecordingDuringCloudRecordingOnlyTips)
{
    barConf.bP2P = 1;
    rec.bCloud = 1;
    // Boxes left from elsewhere on the thread would spoil an absolute count, so only the increase
    // is checked.
    const int nBefore = CountWindows(L"CMessageBoxDlg");
    pVideo->OnConfMenuItem(L"menu_record");
    ASSERT_TRUE(PumpUntil([&] { return CountWindows(L"CMessageBoxDlg") == nBefore + 1; }, 3000));
    EXPECT_FALSE(CRecordDlg::GetInstance() && IsWindowVisible(CRecordDlg::GetInstance()->GetHWND()));
    // The search starts afresh after each destroyed box and ends when none of the class is left.
    for (HWND hBox = ThreadWindow(L"CMessageBoxDlg"); hBox; hBox = ThreadWindow(L"CMessageBoxDlg"))
        DestroyWindow(hBox);
}

TEST_F(ViewCommands, HangingUpAsksWithTheTipOfTheCallKind)
{
    struct TCase
    {
        int bMulti;
        int nTip;
        const char* pszCall;
    };
    // The multipoint call expects tip 1 and "QuitConf 4", the point-to-point call tip 2 and
    // "EndP2PConf".
    for (const TCase& c : {TCase{1, 1, "QuitConf 4"}, TCase{0, 2, "EndP2PConf"}})
    {
        barConf.bMConf = c.bMulti;
        barConf.bP2P = !c.bMulti;
        barConf.calls.clear();
        int nTip = 0, nOpen = 0;
        WhenModal(L"CQuitConfDlg", [&](HWND hDlg) {
            auto* pDlg = dynamic_cast<CQuitConfOrLiveTipDlg*>(
                reinterpret_cast<LumoraCore::CWindowWnd*>(GetWindowLongPtrW(hDlg, GWLP_USERDATA)));
            // -1 marks a window that is not the expected dialog, while 0 would mean the step never
            // ran.
            nTip = pDlg ? pDlg->GetTipType() : -1;
            // A second click brings the open one forward.
            pVideo->OnCallDownClick(Find(L"BtnCallDown"));
            nOpen = CountWindows(L"CQuitConfDlg");
            if (pDlg)
                pDlg->Close(1);
        });
        pVideo->OnCallDownClick(Find(L"BtnCallDown"));
        EXPECT_EQ(c.nTip, nTip);
        EXPECT_EQ(1, nOpen);
        EXPECT_EQ(std::vector<std::string>{c.pszCall}, barConf.calls);
        // A modal dialog disables its owner, so the window must be usable again and no popup may
        // remain registered.
        EXPECT_TRUE(IsWindowEnabled(h));
        EXPECT_EQ(nullptr, CConfLogic::GetActivePopup());
    }
}

TEST_F(ViewCommands, UnsavedWhiteboardsAskInsteadOfTheConfirmation)
{
    // The callbacks below are lambdas without captures, which can reach the local whiteboard only
    // through a static.
    static IMtcWhiteBoard* s_pWb = nullptr;
    conftest::CFakeWhiteBoard wb;
    wb.bInDcs = 1;
    s_pWb = &wb;
    static TWbSaveUi ui;
    ui = {[]() { return s_pWb; }, [](const wchar_t*, int) { return g_wb.nAnswer; },
          [](const wchar_t*, std::wstring& s, bool& b) { b = false; s = L"C:\\x.png"; return true; },
          [](std::wstring&) { return 0; }};
    SetWbSaveUiForTest(&ui);
    SetWbLibraryForTest(&kFakeWbLib);
    g_wb.bNeedSave = 1;
    barConf.bMConf = 1;
    int nDialogs = 0;
    // The confirmation is not expected here. Should it come up, it is counted and closed, so the
    // test fails instead of hanging in the modal loop.
    WhenModal(L"CQuitConfDlg", [&](HWND hDlg) {
        ++nDialogs;
        PostMessageW(hDlg, WM_CLOSE, 0, 0);
    });
    pVideo->OnCallDownClick(Find(L"BtnCallDown"));
    PumpFor(100);
    EXPECT_EQ(0, nDialogs);
    EXPECT_EQ(std::vector<std::string>{"QuitConf 4"}, barConf.calls);
    EXPECT_EQ(std::vector<std::string>{"autosave off"}, g_wb.calls);
    EXPECT_EQ(1, rec.nRestCloud);
    // The step has not run and refers to the local nDialogs, so it is withdrawn before the test
    // ends.
    g_inside = nullptr;
}

TEST_F(ViewCommands, TheDataConferenceRequestCarriesItsFieldsAtTheirOffsets)
{
    // Reads by byte offset and not by field name, so a field that moves in the structure is
    // noticed; memcpy makes the read independent of alignment.
    auto Int = [](const tagTDCSCreateConf_Api& t, size_t n) {
        int32_t v = 0;
        memcpy(&v, reinterpret_cast<const char*>(&t) + n, sizeof(v));
        return v;
    };
    auto Text = [](const tagTDCSCreateConf_Api& t, size_t n) {
        return std::string(reinterpret_cast<const char*>(&t) + n);
    };
    // The structure reaches past offset 59652, so it is kept on the heap.
    std::unique_ptr<tagTDCSCreateConf_Api> p(new tagTDCSCreateConf_Api);

    barConf.bMConf = 1;
    strcpy(barConf.tInfo.achConfE164, "0512345");
    strcpy(barConf.tInfo.achConfName, "Weekly review");
    barConf.tChair = conftest::Mt(1, 3, L"Chair", L"0513333");
    ASSERT_TRUE(CChildVideoWnd::FillDataConfRequest(*p));
    EXPECT_EQ(1, Int(*p, 0));
    EXPECT_EQ("0512345", Text(*p, 4));
    EXPECT_EQ("Weekly review", Text(*p, 69));
    EXPECT_EQ(2, Int(*p, 200));
    EXPECT_EQ(0, Int(*p, 204));
    EXPECT_EQ("0513333", Text(*p, 59652));
    EXPECT_EQ(255, Int(*p, 59652 + 36));
    // In a multipoint conference the chairman's entry at 59652 is filled, and the number in the
    // peer's entry at 208 stays 0.
    EXPECT_EQ(0, Int(*p, 208 + 292));

    barConf.bMConf = 0;
    barConf.bP2P = 1;
    barConf.tPeer = conftest::Mt(0, 0, L"Peer", L"0514444");
    // The same structure is filled again without being cleared here. The empty text and the 0 at
    // the chairman's entry below therefore show that the function wipes what the first call left.
    ASSERT_TRUE(CChildVideoWnd::FillDataConfRequest(*p));
    EXPECT_EQ(0, Int(*p, 0));
    EXPECT_EQ(1, Int(*p, 204));
    EXPECT_EQ("0514444", Text(*p, 208));
    EXPECT_EQ(255, Int(*p, 208 + 292));
    EXPECT_EQ("", Text(*p, 59652));
    EXPECT_EQ(0, Int(*p, 59652 + 36));
}

TEST_F(ViewCommands, DroppedContactsAreInvitedOrNoted)
{
    TContactGroupInfo g = {};
    strcpy(g.achGroupSn, "g1");
    strcpy(g.achGroupName, "Team");
    CContactLogic::Instance().AddGroup(g, 1);
    auto Add = [](const char* pszJid, uint32_t dwType) {
        tagTImMemberInfo_Api m = {};
        snprintf(m.achMemberSn, sizeof(m.achMemberSn), "sn-%s", pszJid);
        strncpy(m.achJid, pszJid, sizeof(m.achJid) - 1);
        m.dwContactType = dwType;
        CContactLogic::Instance().AddContact(m, "g1", 0);
    };
    for (const char* psz : {"acc-a", "acc-busy", "acc-b", "acc-unknown"})
        Add(psz, ZQVMT_IM_CONTACT_ACCOUNT);
    Add("8001", ZQVMT_IM_CONTACT_PHONE);
    Add("9001", ZQVMT_IM_CONTACT_PHONE);

    class CInvites : public CBarConf
    {
    public:
        std::vector<std::string> invited;
        uint32_t Invite(TMtCallAddr t) override
        {
            // Type and alias are joined into one string, so an account call reads "1:e164-a" and a
            // call by number "3:8001".
            invited.push_back(std::to_string(t.dwType) + ":" + t.achAlias);
            return 0;
        }
    } conf;
    SetConfModules(&conf, &dropContact, &barConfig, &chat);

    const RECT rcArea = Find(L"ConfVideoArea")->GetPos();
    POINT ptIn = {(rcArea.left + rcArea.right) / 2, (rcArea.top + rcArea.bottom) / 2};
    ClientToScreen(h, &ptIn);
    POINTL ptl = {ptIn.x, ptIn.y};
    struct TOver
    {
        int bMulti, bChair;
        DWORD dwResult;
    };
    // Only the chairman of a multipoint conference may drop contacts; either condition alone gives
    // 0.
    for (const TOver& o : {TOver{1, 0, 0}, TOver{0, 1, 0}, TOver{1, 1, 1}})
    {
        conf.bMConf = o.bMulti;
        conf.bP2P = !o.bMulti;
        conf.bChair = o.bChair;
        // 7 is none of the expected results, so a handler that leaves the value unwritten is
        // noticed.
        DWORD dwResult = 7;
        Send(LumoraCore::WM_LUMORA_DRAGOVER, reinterpret_cast<WPARAM>(&ptl), reinterpret_cast<LPARAM>(&dwResult));
        EXPECT_EQ(o.dwResult, dwResult) << o.bMulti << o.bChair;
    }

    // The drop message carries the packed bytes and their size but no point, so the real cursor is
    // placed over the video area first.
    SetCursorPos(ptIn.x, ptIn.y);
    std::vector<char> bytes = PackDragItems({{"acc-a", "g1"}, {"acc-busy", "g1"}, {"acc-b", "g1"},
                                             {"acc-unknown", "g1"}, {"acc-b", ""}, {"9001", "g1"}});
    CConfNoticeLog::Instance().Clear();
    Send(LumoraCore::WM_LUMORA_DROP, reinterpret_cast<WPARAM>(bytes.data()), static_cast<LPARAM>(bytes.size()));
    // Of the six items only two are invited; the second "acc-b", which has no group, brings
    // neither another invitation nor a notice.
    EXPECT_EQ((std::vector<std::string>{"1:e164-a", "1:e164-b"}), conf.invited);
    std::wstring strNotices;
    for (const CUIString& s : CConfNoticeLog::Instance().GetLines())
        strNotices += static_cast<const wchar_t*>(s);
    EXPECT_NE(std::wstring::npos, strNotices.find(L"Contact [acc-busy] cannot be called now."));
    EXPECT_NE(std::wstring::npos, strNotices.find(L"acc-unknown"));
    EXPECT_NE(std::wstring::npos, strNotices.find(L"without phone permissions"));
    EXPECT_EQ(5u, CConfNoticeLog::Instance().GetLines().size()) << "two invited, two refused, one without right";

    // With the telephone right the phone contact on record is called by number; one unknown is noted.
    barContact.tSelf.bEnableCall = 1;
    dropContact.tSelf.bEnableCall = 1;
    conf.invited.clear();
    bytes = PackDragItems({{"8001", "g1"}, {"9001", "g1"}});
    Send(LumoraCore::WM_LUMORA_DROP, reinterpret_cast<WPARAM>(bytes.data()), static_cast<LPARAM>(bytes.size()));
    EXPECT_EQ(std::vector<std::string>{"3:8001"}, conf.invited);

    // A drop whose size does not match its count is no contact list.
    conf.invited.clear();
    bytes.resize(bytes.size() - 1);
    Send(LumoraCore::WM_LUMORA_DROP, reinterpret_cast<WPARAM>(bytes.data()), static_cast<LPARAM>(bytes.size()));
    EXPECT_TRUE(conf.invited.empty());
    // conf is a local of this test, so the fixture's conference module is put back before conf is
    // destroyed.
    SetConfModules(&barConf, &dropContact, &barConfig, &chat);
}

TEST_F(ViewCommands, ASharedWindowIsFramedAndFollowedUntilItIsHidden)
{
    barConf.bP2P = 1;
    HWND hShared = CreateWindowExW(0, L"STATIC", L"shared", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 200, 200, 400, 300,
                                   nullptr, nullptr, nullptr, nullptr);
    monitor.hDual = hShared;
    monitor.bSend = 1;
    Send(WM_CONF_DUAL_NTF, 1, 1);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(pVideo->GetDualBorder(i) && IsWindow(pVideo->GetDualBorder(i)->GetHWND())) << i;

    monitor.calls.clear();
    // The timer's handler is called directly, which spares the test the wait for real ticks.
    pVideo->OnShareFollowTimer();
    ShowWindow(hShared, SW_MINIMIZE);
    pVideo->OnShareFollowTimer();
    EXPECT_TRUE(monitor.calls.empty()) << "a minimised window stopped the share";
    // The window is restored first, so that what follows is the hiding of a normal window and not
    // of a minimised one.
    ShowWindow(hShared, SW_RESTORE);
    ShowWindow(hShared, SW_HIDE);
    pVideo->OnShareFollowTimer();
    EXPECT_TRUE(monitor.Has("send stop"));

    monitor.bSend = 0;
    Send(WM_CONF_DUAL_NTF, 1, 0);
    EXPECT_EQ(nullptr, pVideo->GetDualBorder(0));
    DestroyWindow(hShared);
}

TEST_F(ViewCommands, StartingDataCollaborationAsksThenTipsOrSendsTheRequest)
{
    static int s_nCreated = 0;
    s_nCreated = 0;
    static TWbLibrary lib;
    lib = kFakeWbLib;
    lib.pfnCreateWbConf = [](const tagTDCSCreateConf_Api* p) {
        // A request with the expected mode counts 1 and any other 100, so a wrong request can
        // never pass for the single one expected.
        s_nCreated += p && p->emConfMode == 2 ? 1 : 100;
        return 1;
    };
    SetWbLibraryForTest(&lib);
    static conftest::CFakeWhiteBoard wb;
    wb.bInDcs = 0;
    wb.bCalling = 0;
    static const TVideoViewEnv env = {&TestIsLoginV4, &TestIsDiagnosed, &TestDiagPage, &TestShowDiagnose,
                                      []() -> IMtcWhiteBoard* { return &wb; }, &TestIsDcsConnected};
    CChildVideoWnd::SetViewEnvForTest(&env);
    barConf.bMConf = 1;
    struct TCase
    {
        int bCalling, bConnected;
        int nTips, nCreated;
    };
    // A whiteboard that is already calling, or a missing connection, leaves one tip and no
    // request; only the last case creates the conference.
    for (const TCase& c : {TCase{1, 1, 1, 0}, TCase{0, 0, 1, 0}, TCase{0, 1, 0, 1}})
    {
        wb.bCalling = c.bCalling;
        g_nDcsConnected = c.bConnected;
        s_nCreated = 0;
        const int nBefore = CountWindows(L"CMessageBoxDlg");
        // Confirms the first box with OK, so a box still counted after the click is the tip.
        WhenModal(L"CMessageBoxDlg", [](HWND hBox) {
            if (auto* p = reinterpret_cast<LumoraCore::CWindowWnd*>(GetWindowLongPtrW(hBox, GWLP_USERDATA)))
                p->Close(MSGBOX_RESULT_OK);
        });
        pVideo->OnStartDataOper();
        PumpFor(100);
        EXPECT_EQ(nBefore + c.nTips, CountWindows(L"CMessageBoxDlg")) << c.bCalling << c.bConnected;
        EXPECT_EQ(c.nCreated, s_nCreated) << c.bCalling << c.bConnected;
        for (HWND hBox = ThreadWindow(L"CMessageBoxDlg"); hBox; hBox = ThreadWindow(L"CMessageBoxDlg"))
            DestroyWindow(hBox);
    }
    // The connection flag and the view environment are shared between tests, so both are put back.
    g_nDcsConnected = 1;
    CChildVideoWnd::SetViewEnvForTest(&kTestEnv);
}

// The screen-layout item opens the editor of the platform logged in to.
TEST_F(ViewCommands, TheScreenLayoutItemOpensThePlatformsEditor)
{
    MultipointVideo(true);
    for (int nV4 : {1, 0})
    {
        g_nV4 = nV4;
        pVideo->OnConfMenuItem(L"menu_conf_vmp_ctrl");
        PumpFor(50);
        const wchar_t* pszClass = nV4 ? L"CV4ConfCtrlVMPDlg" : L"CConfCtrlVMPDlg";
        const HWND hEditor = CConfCtrlLogic::Instance()->GetVmpDlgWnd();
        ASSERT_TRUE(hEditor && IsWindow(hEditor)) << nV4;
        wchar_t szClass[64] = {};
        GetClassNameW(hEditor, szClass, 64);
        EXPECT_EQ(std::wstring(pszClass), szClass);
        EXPECT_EQ(0, CConfCtrlLogic::Instance()->IsCustomVmpMode());
        // The editor is destroyed before the next round, so the handle read there belongs to the
        // other platform's editor.
        DestroyWindow(hEditor);
        PumpFor(30);
    }
}
