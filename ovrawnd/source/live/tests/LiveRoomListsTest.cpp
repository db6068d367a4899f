// The live and VOD room lists: the logic's copies rebuilt from a live module stand-in, the two list controls in
// the conference tab of the panel's own layout, the search, the tab's rights texts and the login failures.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "ContainerUI.h"
#include "DialogBuilder.h"
#include "IMtcLive.h"
#include "ListContainerElementUI.h"
#include "app/OvrawndApp.h"
#include "confpage/ConferencePage.h"
#include "conference/ConfModules.h"
#include "conference/tests/ModuleStubs.h"
#include "confctrl/tests/PaintKit.h"
#include "controls/ControlFactory.h"
#include "live/LiveListLogic.h"
#include "live/LiveModule.h"
#include "live/PlayInfoDlg.h"
#include "live/VodRoomItem.h"
#include "live/RoomRowList.h"
#include "live/tests/FakeLive.h"
#include "mainframe/MainLogic.h"
#include "organization/tests/ListTestWindow.h"
#include "video/LiveState.h"
#include "confdlg/tests/WindowShot.h"

using namespace LumoraCore;

namespace {

TLiveRoomInfo LiveRoom(int nNo, const char* pszName)
{
    TLiveRoomInfo t = {};
    t.nRoomNo = nNo;
    t.nState = 1;
    strcpy(t.achName, pszName);
    snprintf(t.achPath, sizeof(t.achPath), "/vrs/live/%d.json", nNo);
    return t;
}

TVodRoomInfo VodRoom(int nNo, const char* pszName, uint32_t dwDuration = 0)
{
    TVodRoomInfo t = {};
    t.nVodNo = nNo;
    strcpy(t.achName, pszName);
    t.dwDuration = dwDuration;
    snprintf(t.achPath, sizeof(t.achPath), "/vrs/vod/%d.json", nNo);
    return t;
}

TVodProgramInfo Program(int nNo, const char* pszLabel)
{
    TVodProgramInfo t = {};
    t.nVodNo = nNo;
    strcpy(t.achLabel, pszLabel);
    return t;
}

class CLiveBuilder : public IDialogBuilderCallback
{
public:
    CPaintManagerUI* pManager = nullptr;
    CControlUI* CreateControl(LPCWSTR pstrClass) override
    {
        if (wcscmp(pstrClass, L"LiveList") == 0)
            return new CLiveList(*pManager);
        if (wcscmp(pstrClass, L"VodPlayList") == 0)
            return new CVodPlayList(*pManager);
        return CreateOvrawndControl(pstrClass);
    }
};

// The contact module's own account record: with or without the recording service.
class CSelfContact : public CContactStub
{
public:
    TAccountInfo tSelf = {};
    TAccountInfo* GetSelfDetailInfo() override { return &tSelf; }
};

class LiveRoomLists : public ::testing::Test
{
protected:
    CListTestWindow wnd;
    CFakeLive live;
    CSelfContact contact;
    CMainLogic mainLogic;
    CMainLogic* pOldMain = nullptr;
    CDialogBuilder builder;
    CLiveBuilder callback;
    CConferencePage* pPage = nullptr;
    CContainerUI* pRoot = nullptr;
    CLiveListLogic& logic = CLiveListLogic::Instance();

    void SetUp() override
    {
        ASSERT_TRUE(wnd.Create(264, 600));
        SetLiveModule(&live);
        contact.tSelf.bEnableVRS = 1;
        SetConfModules(nullptr, &contact, nullptr, nullptr);
        pOldMain = g_pMainLogic;
        mainLogic.SetMainWnd(wnd.m_hWnd);
        g_pMainLogic = &mainLogic;
        logic.Clear();
        callback.pManager = &wnd.m_pm;
        CControlUI* pPanel = builder.Create(STRINGorID(1542), L"xml", &callback, &wnd.m_pm);
        ASSERT_NE(nullptr, pPanel);
        wnd.m_pm.AttachDialog(pPanel);
        for (const wchar_t* psz : {L"ContactPage", L"V5TitleInfo"})
            if (CControlUI* p = wnd.m_pm.FindControl(psz))
                p->SetVisible(false);
        pRoot = dynamic_cast<CContainerUI*>(wnd.m_pm.FindControl(L"ConferencePage"));
        ASSERT_NE(nullptr, pRoot);
        pPage = new CConferencePage();
        pPage->InitPage(pRoot, wnd.m_hWnd, &wnd.m_pm);
        wnd.m_pm.AddNotifier(pPage);
        wnd.m_pm.AddMessageFilter(pPage);
        pRoot->SetVisible(true);
    }
    void TearDown() override
    {
        if (pPage)
        {
            wnd.m_pm.RemoveNotifier(pPage);
            wnd.m_pm.RemoveMessageFilter(pPage);
            delete pPage;
        }
        logic.Clear();
        SetLiveModule(nullptr);
        SetConfModules(nullptr, nullptr, nullptr, nullptr);
        g_pMainLogic = pOldMain;
        wnd.Destroy();
    }
    CControlUI* Find(const wchar_t* psz) { return pRoot->FindSubControl(psz); }
    bool Visible(const wchar_t* psz)
    {
        CControlUI* p = Find(psz);
        return p && p->IsVisible();
    }
    std::wstring Text(const wchar_t* psz) { return static_cast<const wchar_t*>(Find(psz)->GetText()); }
    CLiveList* LiveList() { return dynamic_cast<CLiveList*>(Find(L"LiveList")); }
    CVodPlayList* VodList() { return dynamic_cast<CVodPlayList*>(Find(L"VodPlayList")); }
    static std::wstring Eng(const wchar_t* pszKey) { return GetLanPtr()->GetText(pszKey); }
    // The names of the visible rows, top to bottom.
    template <class List>
    std::vector<std::wstring> VisibleNames(List* pList, const wchar_t* pszName)
    {
        std::vector<std::wstring> names;
        for (int i = 0; i < pList->GetCount(); ++i)
        {
            CListContainerElementUI* pRow = dynamic_cast<CListContainerElementUI*>(pList->GetItemAt(i));
            if (pRow && pRow->IsVisible())
                names.push_back(static_cast<const wchar_t*>(pRow->FindSubControl(pszName)->GetText()));
        }
        return names;
    }
    // What the panel does after a view button: the page's chosen container replaces the one shown before.
    void Show(bool (CConferencePage::*pfnView)())
    {
        (pPage->*pfnView)();
        CControlUI* pPrev = nullptr;
        CControlUI* pCur = nullptr;
        pPage->GetShownContainers(&pPrev, &pCur);
        for (const wchar_t* psz : {L"MeetingContainer", L"MeetingHistroyContainer", L"LiveContainer", L"VodPlayContainer"})
            if (CControlUI* p = Find(psz))
                p->SetVisible(p == pCur);
    }
    void PumpPosted()
    {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
    }
};

TEST_F(LiveRoomLists, DuplicateNumbersKeepTheFirstRoomAndProgrammesFollowTheirRoom)
{
    live.live = {LiveRoom(5, "Hall"), LiveRoom(5, "Copy of hall"), LiveRoom(6, "Stage-2")};
    live.vod = {VodRoom(31, "Town hall"), VodRoom(31, "Again"), VodRoom(32, "Training")};
    live.programs = {Program(32, "Training, part 1"), Program(31, "March"), Program(31, "April")};
    logic.UpdateLiveRooms();
    logic.UpdateVodRooms();
    ASSERT_EQ(2u, logic.GetLiveRooms().size());
    EXPECT_EQ(L"Hall", std::wstring(logic.GetLiveRooms()[0]->GetTitle()));
    EXPECT_EQ(L"Stage", std::wstring(logic.GetLiveRooms()[1]->GetTitle()));
    EXPECT_EQ(L"/vrs/live/6.json", std::wstring(logic.GetLiveRooms()[1]->GetPath()));
    EXPECT_EQ(L"127.0.50.15:8090", std::wstring(logic.GetLiveRooms()[1]->GetVrsAddr()));
    ASSERT_EQ(2u, logic.GetVodRooms().size());
    const CVodRoomItem* pTown = logic.FindVodRoom(L"31");
    ASSERT_NE(nullptr, pTown);
    EXPECT_EQ(L"Town hall", std::wstring(pTown->GetName()));
    EXPECT_EQ(2u, pTown->GetPrograms().size());
    EXPECT_EQ(L"March", std::wstring(pTown->GetLabel())) << "the first programme added";
    EXPECT_EQ(nullptr, logic.FindLiveRoom(L""));
    EXPECT_EQ(nullptr, logic.FindLiveRoom(L"7"));
    EXPECT_NE(nullptr, logic.FindLiveRoom(L"6"));

    // A room without a programme of its number is listed with an empty label.
    live.programs.clear();
    logic.UpdateVodRooms();
    EXPECT_EQ(L"", std::wstring(logic.FindVodRoom(L"32")->GetLabel()));

    // A refresh empties the copy before the module answers.
    logic.RefreshLiveRooms();
    EXPECT_TRUE(logic.GetLiveRooms().empty());
    EXPECT_EQ(1, live.nLiveRefreshes);
}

TEST_F(LiveRoomLists, TheAnswerFillsTheLiveTabAndAnEmptyOneShowsItsTip)
{
    Show(&CConferencePage::ShowLiveView);
    EXPECT_EQ(1, live.nLiveRefreshes);
    EXPECT_TRUE(Visible(L"LiveRefreshAnim"));
    EXPECT_EQ(Eng(L"STRING_REFRESH_LIVEG_NOTE"), Text(L"LiveRefreshNoteText"));
    live.live = {LiveRoom(12, "Product launch"), LiveRoom(7, "第12期周会"), LiveRoom(30, "周会-1")};
    logic.UpdateLiveRooms();   // sends 5203 to the window the page filters
    EXPECT_TRUE(Visible(L"LiveList"));
    EXPECT_FALSE(Visible(L"LiveRefreshAndTipContainer"));
    ASSERT_EQ(3, LiveList()->GetCount());
    EXPECT_EQ((std::vector<std::wstring>{L"Product launch", L"第12期周会", L"周会"}),
              VisibleNames(LiveList(), L"liveroomname"));
    CListContainerElementUI* pRow = dynamic_cast<CListContainerElementUI*>(LiveList()->GetItemAt(0));
    EXPECT_EQ(L"<f 2>" + Eng(L"STRING_LIVING") + L"</f>",
              std::wstring(pRow->FindSubControl(L"description")->GetText()));
    EXPECT_EQ(L"12", std::wstring(LiveList()->NodeAt(0)->data().text));
    wnd.SaveShot(L"live_list.bmp");

    live.live.clear();
    logic.UpdateLiveRooms();
    EXPECT_FALSE(Visible(L"LiveList"));
    EXPECT_TRUE(Visible(L"LiveTipContainer"));
    EXPECT_EQ(Eng(L"STRING_NO_LIVE_RES_USED"), Text(L"LiveTipNoteText"));
    wnd.SaveShot(L"live_list_empty.bmp");
}

TEST_F(LiveRoomLists, SearchFindsRoomsByNumberAndByPinyin)
{
    Show(&CConferencePage::ShowLiveView);
    live.live = {LiveRoom(12, "Product launch"), LiveRoom(7, "第12期"), LiveRoom(30, "周会"), LiveRoom(41, "Review")};
    logic.UpdateLiveRooms();
    const struct
    {
        const wchar_t* pszKey;
        bool bFound;
        std::vector<std::wstring> shown;
    } cases[] = {
        {L"12", true, {L"Product launch", L"第12期"}},   // 12 by its number, 第12期 by its name
        {L"zh", true, {L"周会"}},                        // the initials of zhou hui
        {L"zhouhui", true, {L"周会"}},
        {L"41", true, {L"Review"}},
        {L"99", false, {}},
        {L"1*", false, {L"Product launch", L"第12期", L"周会", L"Review"}},   // not searched: nothing changes
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszKey);
        logic.SetLiveSearchMode(false);
        if (wcschr(c.pszKey, L'*') == nullptr)
            logic.SetLiveSearchMode(true);
        EXPECT_EQ(c.bFound, logic.SearchLiveRooms(c.pszKey));
        EXPECT_EQ(c.shown, VisibleNames(LiveList(), L"liveroomname"));
    }
    // The search message of the bottom box takes the same road; clearing it shows every room again.
    SendMessageW(wnd.m_hWnd, WM_CONF_PAGE_SEARCH, 0, reinterpret_cast<LPARAM>(L"99"));
    EXPECT_TRUE(VisibleNames(LiveList(), L"liveroomname").empty());
    EXPECT_EQ(Eng(L"STRING_NO_MATCH_RESULT"), Text(L"LiveTipNoteText"));
    SendMessageW(wnd.m_hWnd, WM_CONF_PAGE_SEARCH, 1, 0);
    EXPECT_EQ(4u, VisibleNames(LiveList(), L"liveroomname").size());
}

TEST_F(LiveRoomLists, VodRowsShowNameDurationNewestFirstAndExactSearch)
{
    live.vod = {VodRoom(1, "Room-A", 3725), VodRoom(2, "A-B-C"), VodRoom(3, "Room-AB"), VodRoom(4, "-A"),
                VodRoom(5, "Room 1")};
    Show(&CConferencePage::ShowVodView);
    EXPECT_EQ(1, live.nVodRefreshes);
    logic.UpdateVodRooms();
    PumpPosted();   // 5294 is posted
    ASSERT_EQ(5, VodList()->GetCount());
    EXPECT_EQ((std::vector<std::wstring>{L"Room 1", L"-A", L"Room-AB", L"A-B", L"Room"}),
              VisibleNames(VodList(), L"vodplayroomname"));
    CListContainerElementUI* pLast = dynamic_cast<CListContainerElementUI*>(VodList()->GetItemAt(4));
    EXPECT_EQ(Eng(L"STRING_VOPPLAY_DURATION") + L" 01:02:05",
              std::wstring(pLast->FindSubControl(L"duration")->GetText()));
    wnd.SaveShot(L"vod_list.bmp");
    // The logic matches names as the pinyin matcher does; the list shows exactly the names it is given.
    logic.SetVodSearchMode(true);
    EXPECT_TRUE(logic.SearchVodRooms(L"Room"));
    EXPECT_EQ((std::vector<std::wstring>{L"Room 1", L"Room-AB", L"Room"}), VisibleNames(VodList(), L"vodplayroomname"));
    VodList()->SetSearchMode(true);
    VodList()->SearchVodByName(L"Room");
    EXPECT_EQ((std::vector<std::wstring>{L"Room"}), VisibleNames(VodList(), L"vodplayroomname"))
        << "Room 1 is no exact match";
    VodList()->SearchLiveByName(L"Room 1");
    EXPECT_EQ(1u, VisibleNames(VodList(), L"vodplayroomname").size()) << "the VOD list answers only its own search";
    logic.SetVodSearchMode(true);
    EXPECT_TRUE(logic.SearchVodRooms(L"3"));
    EXPECT_EQ((std::vector<std::wstring>{L"Room-AB"}), VisibleNames(VodList(), L"vodplayroomname"));
    logic.SetVodSearchMode(false);
    EXPECT_EQ(5u, VisibleNames(VodList(), L"vodplayroomname").size());
}

TEST_F(LiveRoomLists, TheTabsTellTheAccountsRights)
{
    const struct
    {
        int bLogin, bLoginOk, bAuthorized, bRight, bService;
        const wchar_t* pszLiveTip;   // null: the list loads
        const wchar_t* pszVodTip;
    } cases[] = {
        {1, 1, 1, 1, 1, nullptr, nullptr},
        {0, 0, 0, 0, 1, L"STRING_LIVE_SERV_INVALIDE", L"STRING_LIVE_SERV_INVALIDE"},
        {1, 0, 0, 0, 1, L"STRING_LIVE_SERV_INVALIDE", L"STRING_LIVE_SERV_INVALIDE"},
        {1, 1, 1, 0, 1, L"STRING_NO_LIVE_AUTH", L"STRING_VODPLAY_NO_RIGHT"},
        // An account that never bought the recording service.
        {1, 1, 1, 0, 0, L"STRING_NOT_BUY_LIVE", L"STRING_NOT_BUY_PLAY"},
        {1, 1, 0, 0, 0, L"STRING_NOT_BUY_LIVE", L"STRING_NOT_BUY_PLAY"},
        {0, 0, 0, 0, 0, L"STRING_LIVE_SERV_INVALIDE", L"STRING_LIVE_SERV_INVALIDE"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.bLogin * 10000 + c.bLoginOk * 1000 + c.bAuthorized * 100 + c.bRight * 10 + c.bService);
        contact.tSelf.bEnableVRS = c.bService;
        live.bLogin = c.bLogin, live.bLoginOk = c.bLoginOk, live.bAuthorized = c.bAuthorized;
        live.bLiveRight = live.bVodRight = c.bRight;
        live.nLiveRefreshes = live.nVodRefreshes = 0;
        Show(&CConferencePage::ShowMeetingList);
        Show(&CConferencePage::ShowLiveView);
        EXPECT_EQ(5, pPage->GetSearchKind());
        EXPECT_EQ(c.pszLiveTip ? 0 : 1, live.nLiveRefreshes);
        EXPECT_EQ(c.pszLiveTip != nullptr, Visible(L"LiveTipContainer"));
        if (c.pszLiveTip)
        {
            EXPECT_EQ(Eng(c.pszLiveTip), Text(L"LiveTipNoteText"));
        }
        EXPECT_FALSE(Find(L"BtnLive")->IsEnabled());
        // Shown again: a refresh only with the right.
        Show(&CConferencePage::ShowLiveView);
        EXPECT_EQ(c.pszLiveTip ? 0 : 2, live.nLiveRefreshes);

        Show(&CConferencePage::ShowVodView);
        EXPECT_EQ(8, pPage->GetSearchKind());
        EXPECT_EQ(c.pszVodTip ? 0 : 1, live.nVodRefreshes);
        if (c.pszVodTip)
        {
            EXPECT_EQ(Eng(c.pszVodTip), Text(L"VodPlayTipNoteText"));
        }
        EXPECT_TRUE(Find(L"BtnLive")->IsEnabled());
        EXPECT_FALSE(Find(L"BtnVodRoom")->IsEnabled());
        if (c.pszLiveTip && !c.bRight && c.bLoginOk)
            wnd.SaveShot(c.bService ? L"vod_no_right.bmp" : L"vod_not_bought.bmp");
    }
}

TEST_F(LiveRoomLists, LoginFailureCodesNameTheirReason)
{
    const struct
    {
        WPARAM wCode;
        const wchar_t* pszKey;
    } cases[] = {{6, L"STRING_USER_NAME_NOT_EXITE"}, {9, L"STRING_NO_LIVE_AUTH"},
                 {10, L"STRING_USER_INVALIDE"},      {18, L"STRING_USER_MAX"},
                 {47, L"STRING_LIVE_SERV_INVALIDE"}, {48, L"STRING_TOKEN_INVALIDE"},
                 {49, L"STRING_NO_LOGIN_VRS_AUTH"},  {3, L"STRING_LIVE_SERV_INVALIDE"}};
    Show(&CConferencePage::ShowLiveView);
    live.live = {LiveRoom(12, "Product launch")};
    logic.UpdateLiveRooms();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.wCode);
        SendMessageW(wnd.m_hWnd, WM_LIVE_LOGIN_FAILED, c.wCode, 0);
        EXPECT_EQ(Eng(c.pszKey), Text(L"LiveTipNoteText"));
        EXPECT_FALSE(Visible(L"LiveList"));
        EXPECT_TRUE(Visible(L"LiveTipContainer"));
    }
    // While the VOD tab shows, a failure changes only the live tip's text.
    Show(&CConferencePage::ShowVodView);
    const bool bVodTip = Visible(L"VodPlayTipContainer");
    SendMessageW(wnd.m_hWnd, WM_LIVE_LOGIN_FAILED, 6, 0);
    EXPECT_EQ(Eng(L"STRING_USER_NAME_NOT_EXITE"), Text(L"LiveTipNoteText"));
    EXPECT_EQ(bVodTip, Visible(L"VodPlayTipContainer"));
    // Time-outs and a failed VOD list.
    SendMessageW(wnd.m_hWnd, WM_VOD_LIST_FAILED, 0, 0);
    EXPECT_EQ(Eng(L"STRING_VODPLAY_GET_LIST_FAILED"), Text(L"VodPlayTipNoteText"));
    SendMessageW(wnd.m_hWnd, WM_VOD_LIST_TIME_OUT, 0, 0);
    EXPECT_EQ(Eng(L"STRING_LIVE_SERV_INVALIDE"), Text(L"VodPlayTipNoteText"));
    EXPECT_FALSE(Visible(L"VodPlayList"));
}

}  // namespace

namespace {

// The questions the page asked, and the answers given in order (OK once they run out).
struct TAsked
{
    std::wstring strText;
    std::wstring strTitle;
};
std::vector<TAsked> g_vecAsked;
std::vector<bool> g_vecAnswers;

bool RecordConfirm(const CUIString& strText, const wchar_t* pszTitleKey, HWND)
{
    g_vecAsked.push_back({static_cast<const wchar_t*>(strText), pszTitleKey});
    if (g_vecAnswers.empty())
        return true;
    const bool b = g_vecAnswers.front();
    g_vecAnswers.erase(g_vecAnswers.begin());
    return b;
}

class CInConfStub : public CConfStub
{
public:
    int bInConf = 0;
    int IsInConf() override { return bInConf; }
};

class OpeningRooms : public LiveRoomLists
{
protected:
    CLiveState liveState;
    CVodPlayState vodState;
    CInConfStub conf;

    void SetUp() override
    {
        LiveRoomLists::SetUp();
        SetLiveViewHooks(nullptr);
        g_pLiveState = &liveState;
        g_pVodPlayState = &vodState;
        SetConfModules(&conf, &contact, nullptr, nullptr);
        TConfPageEnv env = {};
        env.pfnConfirm = RecordConfirm;
        CConferencePage::SetEnv(env);
        g_vecAsked.clear();
        g_vecAnswers.clear();
        live.live = {LiveRoom(5, "Hall"), LiveRoom(6, "Stage")};
        live.vod = {VodRoom(31, "Town hall")};
    }
    // A tab asks the module again; its answer fills the rows.
    void ShowLive()
    {
        Show(&CConferencePage::ShowLiveView);
        logic.UpdateLiveRooms();
        PumpPosted();
    }
    void ShowVod()
    {
        Show(&CConferencePage::ShowVodView);
        logic.UpdateVodRooms();
        PumpPosted();
    }
    void TearDown() override
    {
        mainLogic.CloseTipMsgBox();
        CConferencePage::ResetEnv();
        SetConfModules(nullptr, nullptr, nullptr, nullptr);
        g_pLiveState = nullptr;
        g_pVodPlayState = nullptr;
        LiveRoomLists::TearDown();
    }
    LumoraCore::Node* LiveNode(int i) { return LiveList()->NodeAt(i); }
    std::vector<std::wstring> Titles() const
    {
        std::vector<std::wstring> v;
        for (const TAsked& a : g_vecAsked)
            v.push_back(a.strTitle);
        return v;
    }
};

// The open button of the row under the pointer: at the row's right edge, its node as tag; leaving hides it and the
// next visit shows the same button again; another row takes it away.
TEST_F(OpeningRooms, TheRowUnderThePointerShowsItsOpenButton)
{
    ShowLive();
    CContainerUI* pRow = dynamic_cast<CContainerUI*>(LiveNode(0)->data().list_elment);
    ASSERT_NE(nullptr, pRow);
    pPage->OnRoomItemEnter(pRow, false);
    CControlUI* pBtn = pRow->FindSubControl(L"BtnOpenLive");
    ASSERT_NE(nullptr, pBtn);
    EXPECT_TRUE(pBtn->IsVisible());
    EXPECT_EQ(reinterpret_cast<UINT_PTR>(LiveNode(0)), pBtn->GetTag());
    EXPECT_EQ(Eng(L"STRING_LIVE_LOOK"), std::wstring(pBtn->GetToolTip()));
    pRoot->NeedUpdate();
    PumpPosted();
    confctrltest::PaintOf(pRoot, 264, 600, L"live_row_open_button.bmp");
    pPage->OnRoomItemLeave(pRow);
    EXPECT_FALSE(pBtn->IsVisible());
    EXPECT_EQ(pRow, pPage->GetHoverRow());
    pPage->OnRoomItemEnter(pRow, false);
    EXPECT_EQ(pBtn, pRow->FindSubControl(L"BtnOpenLive"));
    EXPECT_TRUE(pBtn->IsVisible());
    pPage->OnRoomItemLeave(pRow);
    pPage->OnRoomItemEnter(LiveNode(1)->data().list_elment, false);
    EXPECT_EQ(nullptr, pRow->FindSubControl(L"BtnOpenLive"));
    EXPECT_EQ(1, pPage->GetHoverButtonCount());
}

// The rows' notices come through the paint manager, whose sender is a plain copy of the row: the button still
// goes on the row itself, and leaving hides it.
TEST_F(OpeningRooms, TheRowsNoticesPutTheButtonOnTheRowItself)
{
    ShowLive();
    CControlUI* pRow = LiveNode(1)->data().list_elment;
    wnd.m_pm.SendNotify(pRow, L"mouseenter");
    CControlUI* pBtn = dynamic_cast<CContainerUI*>(pRow)->FindSubControl(L"BtnOpenLive");
    ASSERT_NE(nullptr, pBtn);
    EXPECT_TRUE(pBtn->IsVisible());
    wnd.m_pm.SendNotify(pRow, L"mouseleave");
    EXPECT_FALSE(pBtn->IsVisible());
    EXPECT_EQ(pRow, pPage->GetHoverRow());
    ShowVod();
    CControlUI* pVodRow = VodList()->GetItemAt(0);
    wnd.m_pm.SendNotify(pVodRow, L"mouseenter");
    EXPECT_NE(nullptr, dynamic_cast<CContainerUI*>(pVodRow)->FindSubControl(L"BtnOpenPlay"));
}

// Opening a room asks what the state requires, in order, and opens only when every answer was OK.
TEST_F(OpeningRooms, TheConfirmationsFollowWhatIsWatched)
{
    // Nothing watched: the room opens at once.
    ShowLive();
    pPage->OnOpenLive(LiveNode(0));
    EXPECT_TRUE(g_vecAsked.empty());
    EXPECT_TRUE(CLiveState::IsWatching());
    EXPECT_EQ(5, liveState.GetRoomNumber());

    // The same room again: the tip, nothing changes.
    pPage->OnOpenLive(LiveNode(0));
    EXPECT_TRUE(g_vecAsked.empty());
    EXPECT_NE(nullptr, mainLogic.GetTipMsgBox());
    mainLogic.CloseTipMsgBox();

    // Another room: the switch question names both; Cancel keeps the first.
    g_vecAnswers = {false};
    pPage->OnOpenLive(LiveNode(1));
    ASSERT_EQ(1u, g_vecAsked.size());
    EXPECT_EQ(L"Are you sure to leave [Hall] and watch [Stage]?", g_vecAsked[0].strText);
    EXPECT_EQ(L"STRING_QUIT_LIVE", g_vecAsked[0].strTitle);
    EXPECT_EQ(5, liveState.GetRoomNumber());
    g_vecAsked.clear();
    pPage->OnOpenLive(LiveNode(1));
    EXPECT_EQ(6, liveState.GetRoomNumber());
    EXPECT_TRUE(CLiveState::IsWatching());

    // A programme while a live room is watched: one question, the live room closes.
    g_vecAsked.clear();
    ShowVod();
    pPage->OnOpenPlay(VodList()->NodeAt(0));
    ASSERT_EQ(std::vector<std::wstring>{L"STRING_TIP"}, Titles());
    EXPECT_EQ(Eng(L"STRING_QUIT_LIVE_AND_OPEN_VOD_PLAY"), g_vecAsked[0].strText);
    EXPECT_FALSE(CLiveState::IsWatching());
    EXPECT_EQ(0, liveState.GetRoomNumber());
    EXPECT_TRUE(CVodPlayState::IsPlaying());

    // A live room while the programme plays and a conference runs: asked twice (programme first), then the room
    // waits for the conference's end.
    g_vecAsked.clear();
    conf.bInConf = 1;
    pPage->OnOpenLive(LiveNode(0));
    ASSERT_EQ(2u, g_vecAsked.size());
    EXPECT_EQ(Eng(L"STRING_QUIT_PLAY_AND_JOIN_LIVE"), g_vecAsked[0].strText);
    EXPECT_EQ(Eng(L"STRING_QUIT_CONF_AND_OPEN_LIVE"), g_vecAsked[1].strText);
    EXPECT_FALSE(CVodPlayState::IsPlaying());
    EXPECT_FALSE(CLiveState::IsWatching());
    EXPECT_TRUE(liveState.IsPending());
    EXPECT_EQ(5, liveState.GetRoomNumber());
    // The conference's end resumes it.
    conf.bInConf = 0;
    CLiveState::ResumeLive();
    EXPECT_TRUE(CLiveState::IsWatching());
    EXPECT_FALSE(liveState.IsPending());

    // A row whose room vanished (the list is being refreshed) opens nothing.
    g_vecAsked.clear();
    liveState.Clear();
    logic.RefreshLiveRooms();
    pPage->OnOpenLive(LiveNode(1));
    EXPECT_TRUE(g_vecAsked.empty());
    EXPECT_EQ(0, liveState.GetRoomNumber());
}

// A rebuilt list takes its rows with it: the row that had the open button and the icon the pointer rested on
// are forgotten, whether rooms remain or not, so that the next hover or timer touches nothing freed.
TEST_F(OpeningRooms, ARebuiltListLeavesNothingPointingAtItsOldRows)
{
    const struct
    {
        const char* pszWhat;
        bool bVod, bEmpty;
    } cases[] = {{"live, emptied", false, true}, {"live, other rooms", false, false},
                 {"VOD, emptied", true, true}, {"VOD, other rooms", true, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszWhat);
        live.live = {LiveRoom(5, "Hall"), LiveRoom(6, "Stage")};
        live.vod = {VodRoom(31, "Town hall"), VodRoom(32, "Training")};
        c.bVod ? ShowVod() : ShowLive();
        CRoomRowList* pList = c.bVod ? static_cast<CRoomRowList*>(VodList()) : LiveList();
        ASSERT_EQ(2, pList->GetCount());
        CContainerUI* pRow = dynamic_cast<CContainerUI*>(pList->GetItemAt(0));
        ASSERT_NE(nullptr, pRow);
        pPage->OnRoomItemEnter(pRow, c.bVod);
        pPage->OnRoomItemLeave(pRow);
        ASSERT_EQ(pRow, pPage->GetHoverRow());
        if (c.bVod)
            wnd.m_pm.SendNotify(pRow->FindSubControl(L"vodplayroomicon"), L"mouseenter");

        if (c.bVod)
        {
            live.vod = c.bEmpty ? std::vector<TVodRoomInfo>{} : std::vector<TVodRoomInfo>{VodRoom(33, "Review")};
            logic.UpdateVodRooms();
            PumpPosted();
        }
        else
        {
            live.live = c.bEmpty ? std::vector<TLiveRoomInfo>{} : std::vector<TLiveRoomInfo>{LiveRoom(7, "Review")};
            logic.UpdateLiveRooms();
        }
        ASSERT_EQ(c.bEmpty ? 0 : 1, pList->GetCount());
        ASSERT_EQ(nullptr, pPage->GetHoverRow()) << "a freed row is kept as the hovered one";
        EXPECT_EQ(0, pPage->GetHoverButtonCount());
        bool bIconOfARow = false;
        for (int i = 0; i < VodList()->GetCount(); ++i)
            if (CContainerUI* p = dynamic_cast<CContainerUI*>(VodList()->GetItemAt(i)))
                bIconOfARow |= reinterpret_cast<UINT_PTR>(p->FindSubControl(L"vodplayroomicon")) == pRoot->GetTag();
        ASSERT_TRUE(pRoot->GetTag() == 0 || bIconOfARow) << "the root's tag keeps a freed icon";
        // Every timer of the page reads the tag; the next hover takes the buttons off the old row.
        for (UINT uId : {TIMER_MEETING_RETRY, TIMER_PLAY_INFO_SHOW, TIMER_PLAY_INFO_HIDE, TIMER_CONF_INFO_HIDE})
            wnd.m_pm.SendNotify(pRoot, L"timer", uId);
        EXPECT_EQ(nullptr, pPage->GetPlayInfoDlg());
        if (!c.bEmpty)
        {
            pPage->OnRoomItemEnter(pList->GetItemAt(0), c.bVod);
            EXPECT_EQ(1, pPage->GetHoverButtonCount());
        }
        // The next case starts from the meeting list.
        Show(&CConferencePage::ShowMeetingList);
    }
}

// The ten-minute timers ask for the rooms again, so that rooms that ended leave the list.
TEST_F(OpeningRooms, TheTenMinuteTimersRefreshTheRooms)
{
    ShowLive();
    ASSERT_EQ(2, LiveList()->GetCount());
    live.live = {LiveRoom(6, "Stage")};
    const int nLive = live.nLiveRefreshes;
    wnd.m_pm.SendNotify(pRoot, L"timer", TIMER_LIVE_REFRESH);
    EXPECT_EQ(nLive + 1, live.nLiveRefreshes);
    // The module answers what was asked.
    if (live.nLiveRefreshes > nLive)
        logic.UpdateLiveRooms();
    EXPECT_EQ((std::vector<std::wstring>{L"Stage"}), VisibleNames(LiveList(), L"liveroomname"));

    ShowVod();
    ASSERT_EQ(1, VodList()->GetCount());
    live.vod.clear();
    const int nVod = live.nVodRefreshes;
    wnd.m_pm.SendNotify(pRoot, L"timer", TIMER_VOD_REFRESH);
    EXPECT_EQ(nVod + 1, live.nVodRefreshes);
    if (live.nVodRefreshes > nVod)
    {
        logic.UpdateVodRooms();
        PumpPosted();
    }
    EXPECT_EQ(0, VodList()->GetCount());
    EXPECT_EQ(Eng(L"STRING_VODPLAY_NO_RESOURCE"), Text(L"VodPlayTipNoteText"));
}

// A double click on a live or programme row opens it, as its open button does.
TEST_F(OpeningRooms, ADoubleClickOnARoomOpensIt)
{
    ShowLive();
    wnd.m_pm.SendNotify(LiveNode(1)->data().list_elment, L"itemactivate");
    EXPECT_TRUE(CLiveState::IsWatching());
    EXPECT_EQ(6, liveState.GetRoomNumber());
    ShowVod();
    wnd.m_pm.SendNotify(VodList()->NodeAt(0)->data().list_elment, L"itemactivate");
    EXPECT_TRUE(CVodPlayState::IsPlaying());
    EXPECT_EQ(31, vodState.GetRoomNumber());
    EXPECT_FALSE(CLiveState::IsWatching()) << "the programme asked to close the live room";
}

// The pointer resting on a programme's icon for a second shows the room's information beside the list; the label
// gives its line to the description when the room has none, and the window hides once the pointer has left.
TEST_F(OpeningRooms, TheProgrammeIconShowsTheRoomsInformationBesideTheList)
{
    TVodRoomInfo tTown = VodRoom(31, "Town hall", 3725);
    strcpy(tTown.achDescription, "The town hall of March");
    tTown.qwStartTime = 1772352000;
    live.vod = {tTown, VodRoom(32, "Training")};
    live.programs = {Program(31, "March")};
    ShowVod();
    ASSERT_EQ(2, VodList()->GetCount());
    pRoot->NeedUpdate();
    PumpPosted();
    auto hoverIcon = [&](const wchar_t* pszName) {
        CContainerUI* pRow = nullptr;
        for (int i = 0; i < VodList()->GetCount() && !pRow; ++i)
        {
            CContainerUI* p = dynamic_cast<CContainerUI*>(VodList()->GetItemAt(i));
            if (p && std::wstring(p->FindSubControl(L"vodplayroomname")->GetText()) == pszName)
                pRow = p;
        }
        EXPECT_NE(nullptr, pRow) << "no row of that name";
        CControlUI* pIcon = pRow->FindSubControl(L"vodplayroomicon");
        const RECT rc = pIcon->GetPos();
        POINT pt = {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
        ClientToScreen(wnd.m_hWnd, &pt);
        SetCursorPos(pt.x, pt.y);
        wnd.m_pm.SendNotify(pIcon, L"mouseenter");
        return pIcon;
    };
    auto pumpFor = [&](DWORD ms) {
        for (DWORD t0 = GetTickCount(); GetTickCount() - t0 < ms; Sleep(10))
            PumpPosted();
    };
    // The timers of a loaded machine come late, never early: wait for what they bring.
    auto pumpUntil = [&](const std::function<bool()>& done) {
        for (DWORD t0 = GetTickCount(); !done() && GetTickCount() - t0 < 5000; Sleep(10))
            PumpPosted();
        return done();
    };
    CControlUI* pIcon = hoverIcon(L"Town hall");
    pumpFor(600);
    EXPECT_EQ(nullptr, pPage->GetPlayInfoDlg()) << "not before a second";
    pumpUntil([&] { return pPage->GetPlayInfoDlg() != nullptr; });
    CPlayInfoDlg* pDlg = pPage->GetPlayInfoDlg();
    ASSERT_NE(nullptr, pDlg);
    const HWND hInfo = pDlg->GetHWND();
    EXPECT_TRUE(IsWindowVisible(hInfo));
    EXPECT_NE(hInfo, GetForegroundWindow()) << "shown without taking the focus";
    pumpFor(100);
    KeepWindowShot(hInfo, L"vod-room-info");
    CPaintManagerUI* pm = pDlg->GetPaintManagerPtr();
    auto text = [&](const wchar_t* psz) { return std::wstring(pm->FindControl(psz)->GetText()); };
    const CVodRoomItem* pRoom = logic.FindVodRoom(L"31");
    EXPECT_EQ(L"Town hall", text(L"PlayRoomName"));
    EXPECT_EQ(L"创建日期 : " + std::wstring(pRoom->GetCreateDate()), text(L"PrgDuration"));
    EXPECT_EQ(L"创建时间 : " + std::wstring(pRoom->GetCreateTime()), text(L"PrgCreateTime"));
    EXPECT_EQ(L"标签 : March", text(L"PrgLable"));
    EXPECT_EQ(L"节目描述 : The town hall of March", text(L"PrgDesc"));
    EXPECT_EQ(48, pm->FindControl(L"PrgDesc")->GetFixedHeight());
    // Left of the icon there is no room in a window at the screen's left edge: it goes right of the owner.
    RECT rcInfo = {}, rcOwner = {};
    GetWindowRect(hInfo, &rcInfo);
    GetWindowRect(wnd.m_hWnd, &rcOwner);
    POINT ptIcon = {pIcon->GetPos().left, pIcon->GetPos().top};
    ClientToScreen(wnd.m_hWnd, &ptIcon);
    EXPECT_EQ(rcOwner.right, rcInfo.left);
    EXPECT_EQ(ptIcon.y - 6, rcInfo.top);
    EXPECT_EQ(400, rcInfo.right - rcInfo.left);

    // The pointer leaves the icon and the window: it hides.
    SetCursorPos(rcOwner.left + 5, rcOwner.bottom - 5);
    wnd.m_pm.SendNotify(pIcon, L"mouseleave");
    EXPECT_TRUE(pumpUntil([&] { return !IsWindowVisible(hInfo); }));

    // A room without label or description: the one window again, the description in the label's place, hidden.
    hoverIcon(L"Training");
    pumpUntil([&] { return IsWindowVisible(hInfo) && text(L"PlayRoomName") == L"Training"; });
    EXPECT_EQ(pDlg, pPage->GetPlayInfoDlg());
    EXPECT_TRUE(IsWindowVisible(hInfo));
    EXPECT_EQ(L"Training", text(L"PlayRoomName"));
    EXPECT_FALSE(pm->FindControl(L"PrgLable")->IsVisible());
    EXPECT_FALSE(pm->FindControl(L"PrgDesc")->IsVisible());
    EXPECT_EQ(48 + 16 + 16, pm->FindControl(L"PrgDesc")->GetFixedHeight());
}

}  // namespace
