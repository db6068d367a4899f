// The member dialog driven as a user drives it, over the member model and a conference module of the test's
// own: both modes and the switch between them, the row controls and toggles, the search, the hang-up question
// and the collaboration change.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "ButtonUI.h"
#include "ComboUI.h"
#include "EditUI.h"
#include "ListHeaderUI.h"
#include "ListUI.h"
#include "MainFrameTestSupport.h"
#include "MenuWnd.h"
#include "PaintManagerUI.h"
#include "ScrollBarUI.h"
#include "conference/tests/ConfTestKit.h"
#include "confctrl/ConfCtrlDlg.h"
#include "confctrl/ConfMemListItemUI.h"
#include "confdlg/tests/FakeMonitor.h"
#include "confdlg/tests/WindowShot.h"
#include "video/ChildVideoWnd.h"

using namespace LumoraCore;

namespace {

using conftest::CentreOf;
using conftest::ClickAt;
using conftest::Mt;

// Both ids lie above 65535, so an id squeezed through 16 bits on its way to a command would show:
// 70000 would arrive as 4464 and 70001 as 4465.
const uint32_t kBigMcu = 70000;
const uint32_t kBigMt = 70001;

// The conference module with the member commands noted by both ids.
class CMemberConf : public conftest::CFakeConf
{
public:
    // One entry per SetSubMtListCmd call, in call order: the first int of the record passed, or -1
    // for a null pointer.
    std::vector<int> subscriptions;
    uint32_t Dumb(TConfMtInfo t, int bOn) override { return Say("Dumb", t, bOn); }
    uint32_t Silence(TConfMtInfo t, int bOn) override { return Say("Silence", t, bOn); }
    uint32_t DropConfMt(TConfMtInfo t) override { return Say("DropConfMt", t, -1); }
    uint32_t StartDiscuss() override { return Say("StartDiscuss"); }
    uint32_t StopDiscuss() override { return Say("StopDiscuss"); }
    // Copies just the leading int out of the untyped record. The pointer itself is not kept, so
    // the caller may reuse or drop the record after the call.
    uint32_t SetSubMtListCmd(const void* p) override
    {
        int n = -1;
        if (p)
            memcpy(&n, p, sizeof(n));
        subscriptions.push_back(n);
        return 0;
    }

private:
    // Writes the command as text that the tests match whole, such as "Dumb 70000:70001 1" for MCU
    // 70000, terminal 70001, switched on. A negative nOn leaves the last part out, so DropConfMt
    // gives "DropConfMt 1:3".
    uint32_t Say(const char* psz, const TConfMtInfo& t, int nOn)
    {
        std::string s = std::string(psz) + " " + std::to_string(t.m_dwMcuId) + ":" + std::to_string(t.m_dwTerId);
        if (nOn >= 0)
            s += " " + std::to_string(nOn);
        calls.push_back(s);
        return 0;
    }
    uint32_t Say(const char* psz)
    {
        calls.push_back(psz);
        return 0;
    }
};

// The data conference: its users, and the operator changes sent, kept whole.
class CFakeDcs : public IConfCtrlDcs
{
public:
    bool bIn = true;
    std::vector<tagTDCSConfUserInfo_Api> users;
    // The flag is true for AddOperator and false for DelOperator; the bytes are the whole record
    // as it stood at the call.
    std::vector<std::pair<bool, std::vector<unsigned char>>> sent;
    bool IsInDcsConf() override { return bIn; }
    std::vector<tagTDCSConfUserInfo_Api> GetUsers() override { return users; }
    const char* GetConfId() override { return "dcs-0512"; }
    uint32_t AddOperator(const tagTDCSOperator_Api* p) override { return Keep(true, p); }
    uint32_t DelOperator(const tagTDCSOperator_Api* p) override { return Keep(false, p); }
    // The record is zeroed first, so fields the test does not name hold zero instead of stack
    // contents.
    void AddUser(const char* pszE164, bool bOnline, bool bOperator)
    {
        tagTDCSConfUserInfo_Api u = {};
        strcpy(u.achE164, pszE164);
        u.bOnline = bOnline ? 1 : 0;
        u.bOperator = bOperator ? 1 : 0;
        users.push_back(u);
    }

private:
    // Copies sizeof(*p) bytes instead of keeping the pointer, so a test can look at fixed offsets
    // after the dialog's own record has gone.
    uint32_t Keep(bool bAdd, const tagTDCSOperator_Api* p)
    {
        const unsigned char* b = reinterpret_cast<const unsigned char*>(p);
        sent.push_back({bAdd, std::vector<unsigned char>(b, b + sizeof(*p))});
        return 0;
    }
};

// Answers the next message box from inside its own modal loop; a thread timer runs in any loop.
struct TBoxAnswer
{
    // Chooses the control AnswerBox clicks: "OK" when true, "Cancel" when false.
    bool bOk = false;
    std::wstring strText;
    // Doubles as the latch: once it is above zero, later timer ticks leave further boxes alone, so
    // a box nobody expected stays open and can be noticed.
    int nAnswered = 0;
    // Visible message boxes at the moment of the answer; 1 shows that a second click opened no
    // second box.
    int nBoxes = 0;
    // Runs once, inside the box's modal loop, on a tick before the one that answers.
    std::function<void()> duringBox;
};
// A timer callback gets no user pointer, so the pending answer is reached through this global.
// Null makes a late tick do nothing; it must be cleared before the fixture that owns the answer
// goes.
TBoxAnswer* g_pAnswer = nullptr;

struct TWindowCount
{
    const wchar_t* pszClass;
    int n;
};

// Compares the class name exactly and counts visible windows alone, so a dialog that is created
// but hidden is left out. Returning TRUE keeps the enumeration going to the last window.
BOOL CALLBACK CountOne(HWND hWnd, LPARAM lParam)
{
    TWindowCount* p = reinterpret_cast<TWindowCount*>(lParam);
    wchar_t sz[64] = {};
    GetClassNameW(hWnd, sz, 64);
    p->n += (wcscmp(sz, p->pszClass) == 0 && IsWindowVisible(hWnd)) ? 1 : 0;
    return TRUE;
}

// EnumThreadWindows walks the top-level windows of the calling thread, so it must run on the
// thread that created the dialogs.
int CountOwnWindows(const wchar_t* pszClass)
{
    TWindowCount t = {pszClass, 0};
    EnumThreadWindows(GetCurrentThreadId(), CountOne, reinterpret_cast<LPARAM>(&t));
    return t.n;
}

// Each early return is a retry: the timer keeps ticking until the box exists, its button is laid
// out and the click has been sent. The test waits on nAnswered to learn that this happened.
void CALLBACK AnswerBox(HWND, UINT, UINT_PTR, DWORD)
{
    if (!g_pAnswer || g_pAnswer->nAnswered)
        return;
    HWND hBox = FindOwnWindow(L"CMessageBoxDlg");
    // The window's user data holds its CWindowWnd pointer; the dynamic_cast gives null for a
    // window that is no CAppWindow, and the tick is then skipped.
    CAppWindow* pBox =
        hBox ? dynamic_cast<CAppWindow*>(reinterpret_cast<CWindowWnd*>(GetWindowLongPtrW(hBox, GWLP_USERDATA))) : nullptr;
    if (!pBox)
        return;
    CControlUI* pButton = pBox->GetPaintManagerPtr()->FindControl(g_pAnswer->bOk ? L"OK" : L"Cancel");
    // A button without width has not been laid out yet, and the centre of its empty rectangle
    // would be a click in the wrong place.
    if (!pButton || !pButton->IsVisible() || pButton->GetPos().right <= pButton->GetPos().left)
        return;
    if (g_pAnswer->duringBox)
    {
        std::function<void()> f;
        // Swapping empties the stored function before it runs. The action can pump messages and
        // let the timer tick again, and that nested tick must not run it a second time.
        f.swap(g_pAnswer->duringBox);
        f();
        return;  // the next tick answers, once the dialog had its turn
    }
    CControlUI* pNote = pBox->GetPaintManagerPtr()->FindControl(L"note");
    // Text and box count are taken before the click, since the click closes the box and destroys
    // its controls.
    g_pAnswer->strText = pNote ? pNote->GetText().GetData() : L"";
    g_pAnswer->nBoxes = CountOwnWindows(L"CMessageBoxDlg");
    // Raised before the click is sent, so a tick that arrives while the click is being handled
    // stops at the latch above.
    ++g_pAnswer->nAnswered;
    ClickAt(hBox, CentreOf(pButton));
}

// Sets up a four-member conference in which the test's own side, demo1, is chairman. demo2 speaks
// and holds the operator right, demo3 is in the data conference without that right, and "far" has
// large ids and no place in the data conference.
class ConfCtrlDlgTest : public conftest::ConfFixture
{
protected:
    // The order matters: the modules and the data conference source are set and the members filled
    // in before ConfStart, which starts the model on them. A test that changes the chairman or the
    // member list afterwards calls ConfStart again or notifies the dialog itself.
    void SetUp() override
    {
        conftest::ConfFixture::SetUp();
        UseProductResources();
        SetConfModules(&mconf, &contact, &config, &chat);
        CConfCtrlDlg::SetDcsSource(&dcs);
        mconf.bMConf = 1;
        mconf.bChair = 1;
        mconf.tSelf = Mt(1, 1, L"demo1", L"8001");
        mconf.tChair = mconf.tSelf;
        mconf.tSpeaker = Mt(1, 2, L"demo2", L"8002");
        mconf.vtMembers = {Mt(1, 1, L"demo1", L"8001"), Mt(1, 2, L"demo2", L"8002"), Mt(1, 3, L"demo3", L"8003"),
                           Mt(kBigMcu, kBigMt, L"far", L"8070")};
        dcs.AddUser("8003", true, false);
        dcs.AddUser("8002", true, true);
        pCtrl = CConfCtrlLogic::Instance();
        pCtrl->ConfStart();
    }
    // The timer and the global go first so that no tick reaches the answer during teardown. The
    // window is destroyed and its remaining messages pumped while the fakes are still connected,
    // and then the data conference is detached, because it dies with the fixture.
    void TearDown() override
    {
        KillTimer(nullptr, uAnswerTimer);
        g_pAnswer = nullptr;
        if (HWND h = Dlg())
            DestroyWindow(h);
        PumpFor(30);
        CConfCtrlDlg::SetDcsSource(nullptr);
        conftest::ConfFixture::TearDown();
    }
    // Gives the dialog as the model knows it, through its slot. HasInstance is asked first so that
    // looking for a window needs no model, and IsWindow turns a handle left after destruction into
    // null.
    HWND Dlg() const
    {
        HWND h = CConfCtrlLogic::HasInstance() ? CConfCtrlLogic::Instance()->GetSlot(SLOT_CTRL_DLG) : nullptr;
        return h && IsWindow(h) ? h : nullptr;
    }
    // Waits for the first row's first child to have a right edge as well as for the window to
    // show, because the clicks are aimed at control positions. A failed ASSERT here leaves this
    // helper alone; the calling test carries on.
    void Open()
    {
        pDlg = CConfCtrlDlg::Open(nullptr);
        ASSERT_NE(nullptr, pDlg);
        h = pDlg->GetHWND();
        ASSERT_EQ(h, Dlg());
        ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(h) && pDlg->GetRowCount() > 0 &&
                                           pDlg->GetRow(0)->GetItemAt(0)->GetPos().right > 0; }, 5000));
        PumpFor(50);
    }
    CControlUI* Find(const wchar_t* pszName) { return pDlg->GetPaintManagerPtr()->FindControl(pszName); }
    // Matches on the terminal id and ignores the MCU id, so terminal ids must be unique within a
    // test. Ask again after a change that may build the row anew instead of holding on to the
    // pointer.
    CConfMemListItemUI* RowOfTer(uint32_t dwMt)
    {
        for (int i = 0; i < pDlg->GetRowCount(); ++i)
        {
            uint32_t a = 0, b = 0;
            pDlg->GetRow(i)->GetLabel(a, b);
            if (b == dwMt)
                return pDlg->GetRow(i);
        }
        return nullptr;
    }
    // The click goes to the centre of the control's current rectangle, so the control must be laid
    // out and in view. The 100 ms of pumping lets the resulting notifications be handled before
    // the test looks.
    void ClickControl(CControlUI* p)
    {
        ASSERT_NE(nullptr, p);
        SetForegroundWindow(h);
        ClickAt(h, CentreOf(p));
        PumpFor(100);
    }
    // Must come before the click that raises the box, because the box then runs its own modal loop
    // and the test's code does not go on until it closes. It resets the whole answer, so duringBox
    // has to be set after this call.
    void AnswerNextBox(bool bOk)
    {
        answer = TBoxAnswer();
        answer.bOk = bOk;
        g_pAnswer = &answer;
        // With a null window SetTimer makes a new timer and returns its id. Kill the previous one
        // before the next call, or its id is overwritten here and that timer keeps ticking.
        uAnswerTimer = SetTimer(nullptr, 0, 100, AnswerBox);
    }
    std::vector<std::wstring> Titles() const
    {
        std::vector<std::wstring> v;
        for (const CUIString& s : pDlg->GetColumnTitles())
            v.push_back(static_cast<const wchar_t*>(s));
        return v;
    }
    // Terminal ids of the rows in list order with hidden rows left out, so one comparison checks
    // both the filter and the sorting.
    std::vector<uint32_t> VisibleRows() const
    {
        std::vector<uint32_t> v;
        for (int i = 0; i < pDlg->GetRowCount(); ++i)
            if (pDlg->GetRow(i)->IsVisible())
            {
                uint32_t a = 0, b = 0;
                pDlg->GetRow(i)->GetLabel(a, b);
                v.push_back(b);
            }
        return v;
    }
    // Sends the notification through the paint manager as if the named control had raised it, then
    // pumps briefly for anything it posts.
    void Notify(const wchar_t* pszType, const wchar_t* pszControl)
    {
        pDlg->GetPaintManagerPtr()->SendNotify(Find(pszControl), pszType);
        PumpFor(20);
    }
    // Replaces the whole text and then sends "textchanged" by hand, so the dialog reacts as it
    // would to typing. This does not start the search; that takes the button or "return".
    void TypeSearch(const wchar_t* pszText)
    {
        static_cast<CEditUI*>(Find(L"EditSearchInfo"))->SetText(pszText);
        Notify(L"textchanged", L"EditSearchInfo");
    }
    std::wstring E(const wchar_t* pszKey) { return conftest::English(pszKey); }
    // Clicks the member's collaboration button and waits for its menu to stand; null when it never did.
    HWND OpenCollabMenu(uint32_t dwMt, CControlUI*& pOpen, CControlUI*& pClose)
    {
        ClickControl(RowOfTer(dwMt)->GetItemAt(4));
        HWND hMenu = nullptr;
        if (!PumpUntil([&] { return (hMenu = FindOwnWindow(L"CMenuWnd")) != nullptr; }, 3000))
            return nullptr;
        // Looks the menu and both items up again on every poll, since the window may not have
        // built them yet or may already be gone. An item with height tells that the menu is laid
        // out and can be clicked.
        const bool bLaidOut = PumpUntil([&] {
            CMenuWnd* pMenu = IsWindow(hMenu) ? CMenuWnd::FromHandle(hMenu) : nullptr;
            pOpen = pMenu ? pMenu->GetPaintManager().FindControl(L"MenuOpenOper") : nullptr;
            pClose = pMenu ? pMenu->GetPaintManager().FindControl(L"MenuCloseOper") : nullptr;
            return pOpen && pClose && pOpen->GetPos().bottom > pOpen->GetPos().top;
        }, 5000);
        return bLaidOut ? hMenu : nullptr;
    }

    // The model and the dialog are given the addresses of these fakes, so they must outlive both;
    // TearDown destroys the window before the fixture's members go.
    CMemberConf mconf;
    CFakeDcs dcs;
    CConfCtrlLogic* pCtrl = nullptr;
    CConfCtrlDlg* pDlg = nullptr;
    HWND h = nullptr;
    TBoxAnswer answer;
    UINT_PTR uAnswerTimer = 0;
};

// Opens as chairman, checks the manage layout, then takes the chair away under the open dialog and
// checks that the same window changes its title, columns and rows.
TEST_F(ConfCtrlDlgTest, TheChairmanManagesAndTheDialogTurnsToInformationWhenTheChairGoes)
{
    Open();
    EXPECT_TRUE(pDlg->IsManageMode());
    EXPECT_EQ((std::vector<std::wstring>{L"Name[4]", L"MIC", L"Speaker", L"Role", L"Collaboration", L"Hang up"}),
              Titles());
    EXPECT_EQ(E(L"STRING_CONF_MEMBER_MANAGE"), std::wstring(Find(L"TxWndTitle")->GetText().GetData()));
    EXPECT_TRUE(Find(L"BtnDiscuss")->IsVisible());
    EXPECT_TRUE(Find(L"BtnAllMicSilent")->IsVisible());
    EXPECT_TRUE(mconf.subscriptions.empty()) << "the chairman gets every member without asking";
    // Rows follow the model: chairman, speaker, then arrival; the collaboration marks come from the data conference.
    ASSERT_EQ(4, pDlg->GetRowCount());
    EXPECT_EQ((std::vector<uint32_t>{1, 2, 3, kBigMt}), VisibleRows());
    // Tag 1 on the collaboration button marks demo2 as operator. demo3 shows the button because it
    // is a user of the data conference, and demo1 hides it because it is not.
    EXPECT_EQ(1u, RowOfTer(2)->GetItemAt(4)->GetTag());
    EXPECT_TRUE(RowOfTer(3)->GetItemAt(4)->IsVisible());
    EXPECT_FALSE(RowOfTer(1)->GetItemAt(4)->IsVisible());
    // The columns put each row's controls under their titles.
    CListHeaderUI* pHeader = pDlg->GetList()->GetHeader();
    // Column 0 holds the name, so the check covers the five control columns. The centre of each
    // control must fall strictly between the edges of its title.
    for (int i = 1; i < 6; ++i)
    {
        const RECT rcTitle = pHeader->GetItemAt(i)->GetPos(), rcCtl = RowOfTer(3)->GetItemAt(i)->GetPos();
        const int x = (rcCtl.left + rcCtl.right) / 2;
        EXPECT_TRUE(x > rcTitle.left && x < rcTitle.right) << i << ": " << x;
        // Asks something of column 3 alone: the role combo has to be as wide as its title. The
        // other columns compare the title's width with itself.
        EXPECT_EQ(rcTitle.right - rcTitle.left, i == 3 ? rcCtl.right - rcCtl.left : rcTitle.right - rcTitle.left);
    }
    KeepWindowShot(h, L"confctrl_manage");

    mconf.bChair = 0;
    mconf.tChair = Mt(1, 2, L"demo2", L"8002");
    // The module's state is changed first, since the dialog rereads it on this message.
    // SendMessageW returns after the handler has run; the pumping that follows is for layout and
    // painting.
    SendMessageW(h, WM_CONFCTRL_NOTIFY, CONFCTRL_FULL_UPDATE, 0);
    PumpFor(100);
    EXPECT_FALSE(pDlg->IsManageMode());
    EXPECT_EQ((std::vector<std::wstring>{L"Name[4]", L"Role", L"Collaboration"}), Titles());
    EXPECT_EQ(E(L"STRING_CONF_MEMBER_INFO"), std::wstring(Find(L"TxWndTitle")->GetText().GetData()));
    EXPECT_FALSE(Find(L"BtnDiscuss")->IsVisible());
    EXPECT_FALSE(Find(L"TxAllMicSilent")->IsVisible());
    // An information row has three children, name, role and collaboration, so child indexes from
    // manage mode do not carry over.
    ASSERT_EQ(3, RowOfTer(3)->GetCount());
    EXPECT_TRUE(mconf.subscriptions.empty()) << "a mode switch leaves the subscription alone";
    PumpFor(100);
    KeepWindowShot(h, L"confctrl_info");
}

// Follows the subscription through one open and one close: opening as a plain member sends a
// record that starts with 1, closing sends one that starts with 0.
TEST_F(ConfCtrlDlgTest, AMemberSubscribesWhileTheDialogIsOpenAndTheSlotEmptiesOnClose)
{
    mconf.bChair = 0;
    mconf.tChair = Mt(1, 2, L"demo2", L"8002");
    // SetUp has already started the model with this side as chairman, so it is started again after
    // the chair has moved to demo2.
    pCtrl->ConfStart();
    Open();
    EXPECT_FALSE(pDlg->IsManageMode());
    EXPECT_EQ((std::vector<int>{1}), mconf.subscriptions);
    // demo2 is now chairman and speaker at once and gets the combined role text; child 1 is the
    // role label in this mode.
    EXPECT_EQ(E(L"STRING_MGR_SPEAKER"), std::wstring(RowOfTer(2)->GetItemAt(1)->GetText().GetData()));
    EXPECT_EQ(E(L"STRING_AUDIENCE"), std::wstring(RowOfTer(3)->GetItemAt(1)->GetText().GetData()));
    // The menu raises the open dialog instead of opening a second.
    CChildVideoWnd::Instance()->OnMenuMemberManage(TNotifyUI());
    PumpFor(50);
    EXPECT_EQ(1, CountOwnWindows(L"CConfCtrlDlg"));
    ClickControl(Find(L"BtnClose"));
    ASSERT_TRUE(PumpUntil([&] { return Dlg() == nullptr; }, 3000));
    // The whole list is compared, so raising the open dialog from the menu must not have
    // subscribed a second time.
    EXPECT_EQ((std::vector<int>{1, 0}), mconf.subscriptions);
    EXPECT_EQ(nullptr, pCtrl->GetSlot(SLOT_CTRL_DLG));
    // The video panel's item opens it again.
    CChildVideoWnd::Instance()->OnMenuMemberManage(TNotifyUI());
    ASSERT_TRUE(PumpUntil([&] { return Dlg() != nullptr; }, 3000));
    EXPECT_EQ(1, CountOwnWindows(L"CConfCtrlDlg"));
    // Releases the video panel this test brought to life, so that the next test does not inherit
    // it.
    CChildVideoWnd::FreeInstance();
}

// Drives the row buttons, the role combo and the two conference toggles, and checks for each the
// command sent and the state shown. A button's tag is 1 while the device is on, so the click that
// mutes sends "Dumb 1:3 1" and leaves tag 0.
TEST_F(ConfCtrlDlgTest, RowButtonsAndTogglesCommandTheMembers)
{
    Open();
    CConfMemListItemUI* pRow = RowOfTer(3);
    ClickControl(pRow->GetItemAt(1));
    EXPECT_TRUE(mconf.WasCalled("Dumb 1:3 1")) << mconf.CallList();
    EXPECT_EQ(0u, pRow->GetItemAt(1)->GetTag());
    EXPECT_NE(std::wstring::npos,
              std::wstring(static_cast<CButtonUI*>(pRow->GetItemAt(1))->GetNormalImage()).find(L"MICRO_OFF"));
    ClickControl(pRow->GetItemAt(1));
    EXPECT_TRUE(mconf.WasCalled("Dumb 1:3 0")) << mconf.CallList();
    ClickControl(pRow->GetItemAt(2));
    EXPECT_TRUE(mconf.WasCalled("Silence 1:3 1")) << mconf.CallList();

    mconf.calls.clear();
    CComboUI* pRole = static_cast<CComboUI*>(pRow->GetItemAt(3));
    // demo3's combo offers chairman, speaker and audience in that order, so index 1 asks for the
    // speaker role.
    pRole->SelectItem(1);
    PumpFor(50);
    EXPECT_TRUE(mconf.WasCalled("SpecifySpeaker 3")) << mconf.CallList();
    mconf.calls.clear();
    ClickControl(Find(L"BtnDiscuss"));
    EXPECT_EQ(1u, Find(L"BtnDiscuss")->GetTag());
    EXPECT_TRUE(mconf.WasCalled("StartDiscuss")) << mconf.CallList();
    ClickControl(Find(L"BtnAllMicSilent"));
    EXPECT_EQ(1u, Find(L"BtnAllMicSilent")->GetTag());
    // Everybody but the speaker is muted.
    EXPECT_TRUE(mconf.WasCalled("Dumb 1:3 1") && mconf.WasCalled("Dumb 70000:70001 1")) << mconf.CallList();
    // demo2 is the speaker at this point and must be spared by the mute-all button.
    EXPECT_FALSE(mconf.WasCalled("Dumb 1:2 1")) << mconf.CallList();
    // The model's state wins when it tells.
    pCtrl->SetDiscussMode(false);
    SendMessageW(h, WM_CONFCTRL_NOTIFY, CONFCTRL_STATE_CHANGED, 0);
    EXPECT_EQ(0u, Find(L"BtnDiscuss")->GetTag());
    EXPECT_NE(std::wstring::npos, std::wstring(Find(L"BtnDiscuss")->GetBkImage()).find(L"STYLE_OFF"));

    // The chairman takes the floor too: his own row offers chairman and speaker first, which changes nothing.
    mconf.tSpeaker = mconf.tSelf;
    pCtrl->ConfStart();
    PumpFor(50);
    mconf.calls.clear();
    CComboUI* pBoth = static_cast<CComboUI*>(RowOfTer(1)->GetItemAt(3));
    // Four entries, because the combined chairman and speaker role comes on top of the three
    // single ones.
    ASSERT_EQ(4, pBoth->GetCount());
    EXPECT_EQ(0, pBoth->GetCurSel());
    // Going from the combined role to chairman alone gives up the floor and sends RevokeSpeaker.
    // Going back to the combined entry must send nothing, which the comparison of the whole call
    // list proves.
    pBoth->SelectItem(1);
    pBoth->SelectItem(0);
    PumpFor(50);
    EXPECT_EQ("RevokeSpeaker; ", mconf.CallList()) << "only the chairman item did something";
}

// A member's state change builds its row again where it stands: every control of the row is drawn inside it,
// at the place a fresh fill gives it.
TEST_F(ConfCtrlDlgTest, ARowBuiltAgainInPlaceKeepsItsControlsInsideIt)
{
    Open();
    CConfMemListItemUI* pRow = RowOfTer(3);
    ASSERT_NE(nullptr, pRow);
    const RECT rcRow = pRow->GetPos();
    // Rectangles are kept as values, since the update may replace the row's children and leave
    // pointers to them dead.
    std::vector<RECT> vtBefore;
    for (int i = 0; i < pRow->GetCount(); ++i)
        vtBefore.push_back(pRow->GetItemAt(i)->GetPos());
    TMtStatus tStatus = {};
    tStatus.bIsMute = 1;
    // Goes in through the model, as a status report for MCU 1, terminal 3 would, so the path from
    // model to dialog to row is covered.
    pCtrl->OnMtStatus(TMtLabel{1, 3}, tStatus);
    PumpFor(100);
    // Fetched again because the row seen before the update may no longer be the one in the list.
    pRow = RowOfTer(3);
    ASSERT_NE(nullptr, pRow);
    EXPECT_TRUE(EqualRect(&rcRow, &pRow->GetPos()));
    EXPECT_NE(std::wstring::npos,
              std::wstring(static_cast<CButtonUI*>(pRow->GetItemAt(1))->GetNormalImage()).find(L"MICRO_OFF"));
    ASSERT_EQ(vtBefore.size(), static_cast<size_t>(pRow->GetCount()));
    for (int i = 0; i < pRow->GetCount(); ++i)
    {
        SCOPED_TRACE(i);
        const RECT rc = pRow->GetItemAt(i)->GetPos();
        EXPECT_TRUE(EqualRect(&vtBefore[static_cast<size_t>(i)], &rc))
            << rc.left << "," << rc.top << "," << rc.right << "," << rc.bottom;
        EXPECT_TRUE(rc.left >= rcRow.left && rc.right <= rcRow.right && rc.top >= rcRow.top && rc.bottom <= rcRow.bottom);
    }
}

// State changes go to their own rows only (no refill of the thousand): afterwards the rows show what a fresh
// fill of the same members shows, each control in the same place, and a running search keeps its rows.
TEST_F(ConfCtrlDlgTest, StateChangesOnTheirOwnRowsShowWhatAFreshFillShows)
{
    Open();
    // Turns each row into one string: its visibility, then for each child the tag, the text, the
    // left and right edges and, for a button, its picture. It reads pDlg at the time of the call,
    // so it serves both the old and the new dialog.
    const auto shown = [&] {
        std::vector<std::wstring> v;
        for (int i = 0; i < pDlg->GetRowCount(); ++i)
        {
            CConfMemListItemUI* pRow = pDlg->GetRow(i);
            std::wstring s = std::to_wstring(pRow->IsVisible());
            for (int k = 0; k < pRow->GetCount(); ++k)
            {
                CControlUI* p = pRow->GetItemAt(k);
                const RECT rc = p->GetPos();
                s += L" | " + std::to_wstring(p->GetTag()) + L" " + p->GetText().GetData() + L" " +
                     std::to_wstring(rc.left) + L"," + std::to_wstring(rc.right);
                if (CButtonUI* pButton = dynamic_cast<CButtonUI*>(p))
                    s += std::wstring(L" ") + pButton->GetNormalImage();
            }
            v.push_back(s);
        }
        return v;
    };
    TypeSearch(L"demo");
    ClickControl(Find(L"BtnSearch"));
    ASSERT_EQ(3u, VisibleRows().size());
    // demo3 and demo2 are changed twice, so the later report must win: demo3 ends muted and quiet,
    // demo2 with both devices on. Terminal 7 is no member, and its report must pass without
    // touching a row.
    const struct
    {
        uint32_t dwMcu, dwMt, bMute, bQuiet;
    } changes[] = {{1, 3, 1, 0}, {1, 2, 0, 1}, {kBigMcu, kBigMt, 1, 1}, {1, 3, 1, 1}, {1, 2, 0, 0}, {1, 7, 1, 1}};
    for (const auto& c : changes)
    {
        TMtStatus t = {};
        t.bIsMute = c.bMute;
        t.bIsQuiet = c.bQuiet;
        pCtrl->OnMtStatus(TMtLabel{c.dwMcu, c.dwMt}, t);
    }
    PumpFor(50);
    EXPECT_EQ((std::vector<uint32_t>{1, 2, 3}), VisibleRows()) << "the far member stays hidden";
    // The far member's speaker button is checked while its row is filtered out, so a hidden row
    // must take its state change too.
    EXPECT_NE(std::wstring::npos,
              std::wstring(static_cast<CButtonUI*>(RowOfTer(kBigMt)->GetItemAt(2))->GetNormalImage()).find(L"OFF"));
    // With a search standing the same button clears it, so all four rows are visible for the
    // record.
    ClickControl(Find(L"BtnSearch"));
    ASSERT_EQ(4u, VisibleRows().size());
    const std::vector<std::wstring> vtChanged = shown();
    // Only the window goes; the model keeps the members and their states, and the next Open fills
    // its rows from there.
    DestroyWindow(h);
    PumpFor(30);
    Open();
    EXPECT_EQ(shown(), vtChanged);
}

// Rows laid out out of sight come into view with every control where the first row has its own; a state
// change there shows too.
TEST_F(ConfCtrlDlgTest, RowsScrolledIntoViewHoldTheirControlsWhereTheFirstRowHoldsThem)
{
    // Adds terminals 10 to 69, which makes 60 rows on top of the fixture's four: 64 in all, with
    // terminal 69 in the last row, index 63.
    for (uint32_t i = 10; i < 70; ++i)
        mconf.vtMembers.push_back(Mt(1, i, (L"member" + std::to_wstring(i)).c_str(), (L"81" + std::to_wstring(i)).c_str()));
    pCtrl->ConfStart();
    Open();
    ASSERT_EQ(64, pDlg->GetRowCount());
    // Measures each control from its row's top left corner, so rows at different heights can be
    // compared directly.
    const auto offsets = [](CConfMemListItemUI* pRow) {
        std::vector<std::vector<long>> v;
        const RECT rcRow = pRow->GetPos();
        // The collaboration column shows for members of the data conference only.
        for (int i = 0; i < pRow->GetCount(); ++i)
        {
            const RECT rc = pRow->GetItemAt(i)->GetPos();
            if (i != 4)
                v.push_back({rc.left - rcRow.left, rc.top - rcRow.top, rc.right - rc.left, rc.bottom - rc.top});
        }
        return v;
    };
    const std::vector<std::vector<long>> vtFirst = offsets(pDlg->GetRow(1));
    TMtStatus t = {};
    t.bIsMute = 1;
    // Sent before the list is scrolled, so the last row takes the change while it is out of sight.
    pCtrl->OnMtStatus(TMtLabel{1, 69}, t);
    pDlg->GetList()->EndDown();
    PumpFor(100);
    // Paints what is still pending now, because the pixel test below reads the screen contents of
    // the window.
    UpdateWindow(h);
    CConfMemListItemUI* pLast = pDlg->GetRow(63);
    const RECT rcList = pDlg->GetList()->GetPos(), rcLast = pLast->GetPos();
    ASSERT_TRUE(rcLast.bottom <= rcList.bottom && rcLast.top >= rcList.top) << "the last row is in view";
    EXPECT_EQ(vtFirst, offsets(pLast));
    EXPECT_EQ(vtFirst, offsets(pDlg->GetRow(62)));
    EXPECT_NE(std::wstring::npos,
              std::wstring(static_cast<CButtonUI*>(pLast->GetItemAt(1))->GetNormalImage()).find(L"MICRO_OFF"));
    KeepWindowShot(h, L"confctrl_scrolled");

    // The bar draws a grey thumb at its lower end, and none of the pale outlines the library draws for
    // parts without pictures.
    CScrollBarUI* pBar = pDlg->GetList()->GetVerticalScrollBar();
    ASSERT_NE(nullptr, pBar);
    ASSERT_TRUE(pBar->IsVisible());
    const RECT rcBar = pBar->GetPos();
    HDC dc = GetDC(h);
    int nPale = 0, nThumbLow = 0, nThumbHigh = 0;
    for (int y = rcBar.top; y < rcBar.bottom; ++y)
        for (int x = rcBar.left; x < rcBar.right; ++x)
        {
            const COLORREF c = GetPixel(dc, x, y);
            const int r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
            // Counts bluish light pixels: blue above 240, green above 208 and red below 176. A
            // single one fails the test.
            nPale += (b > 0xF0 && g > 0xD0 && r < 0xB0) ? 1 : 0;
            // Samples the bar's middle column alone and takes a pixel for the thumb when red is
            // between 121 and 219 and the other two channels are within 19 of it, which means a
            // mid grey.
            if (x == (rcBar.left + rcBar.right) / 2 && r > 120 && r < 220 && std::abs(r - b) < 20 && std::abs(r - g) < 20)
                ++(y >= (rcBar.top + rcBar.bottom) / 2 ? nThumbLow : nThumbHigh);
        }
    ReleaseDC(h, dc);
    EXPECT_EQ(0, nPale);
    EXPECT_GE(nThumbLow, 10) << "no thumb at the end of the list";
    EXPECT_EQ(0, nThumbHigh) << "the thumb reaches up where the list is not";
}

// Walks the search box through its states: no match, typing again, a match, a member joining
// during the search, clearing, and searches that follow each other directly.
TEST_F(ConfCtrlDlgTest, SearchFiltersTheRowsAndKeepsFilteringThroughAMemberChange)
{
    Open();
    // The star is taken as a plain character and no member has one in its data, so it serves as a
    // key without a match.
    TypeSearch(L"*");
    Notify(L"return", L"EditSearchInfo");
    EXPECT_FALSE(pDlg->GetList()->IsVisible());
    EXPECT_TRUE(Find(L"ListConfMemberTip")->IsVisible());
    EXPECT_EQ(0u, Find(L"BtnSearch")->GetTag()) << "the button clears now";
    // Return again with the same key changes nothing.
    Notify(L"return", L"EditSearchInfo");
    EXPECT_FALSE(pDlg->GetList()->IsVisible());
    EXPECT_TRUE(Find(L"ListConfMemberTip")->IsVisible());
    KeepWindowShot(h, L"confctrl_nomatch");
    // Typing shows every row again.
    TypeSearch(L"demo");
    EXPECT_TRUE(pDlg->GetList()->IsVisible());
    EXPECT_FALSE(Find(L"ListConfMemberTip")->IsVisible());
    // Tag 1 means the button will search, tag 0 that it will clear.
    EXPECT_EQ(1u, Find(L"BtnSearch")->GetTag());
    EXPECT_EQ(4u, VisibleRows().size());

    TypeSearch(L"demo3");
    ClickControl(Find(L"BtnSearch"));
    EXPECT_EQ((std::vector<uint32_t>{3}), VisibleRows());
    EXPECT_TRUE(pDlg->IsSearching());
    // A member who also matches joins while the search stands: only matching rows show.
    mconf.vtMembers.push_back(Mt(1, 9, L"demo33", L"8009"));
    pCtrl->OnTerJoin(Mt(1, 9, L"", L""));
    PumpFor(50);
    EXPECT_EQ(5, pDlg->GetRowCount());
    EXPECT_EQ((std::vector<uint32_t>{3, 9}), VisibleRows());
    EXPECT_EQ(L"Name[5]", Titles()[0]);
    // The clear button shows everything and the hint again.
    ClickControl(Find(L"BtnSearch"));
    EXPECT_EQ(5u, VisibleRows().size());
    EXPECT_EQ(E(L"STRING_ENTER_SEARCH_KEYWORD"), std::wstring(Find(L"EditSearchInfo")->GetText().GetData()));
    // A search straight after another, no end between: the second's rows alone show.
    SendMessageW(h, WM_CONFCTRL_SEARCH, 0, reinterpret_cast<LPARAM>(L"demo3"));
    EXPECT_EQ((std::vector<uint32_t>{3, 9}), VisibleRows());
    // The narrower key must hide demo3, which the search before had left visible.
    SendMessageW(h, WM_CONFCTRL_SEARCH, 0, reinterpret_cast<LPARAM>(L"demo33"));
    EXPECT_EQ(std::vector<uint32_t>{9}, VisibleRows());
    SendMessageW(h, WM_CONFCTRL_SEARCH, 0, reinterpret_cast<LPARAM>(L"demo*"));
    EXPECT_TRUE(VisibleRows().empty()) << "a star finds nobody";
}

// Goes through Cancel, OK and OK with large ids. Cancel comes first on demo3 and must leave both
// the member and the row as they were, since the next case hangs up the same one.
TEST_F(ConfCtrlDlgTest, HangingUpAsksFirstAndCarriesLargeIdsWhole)
{
    Open();
    struct
    {
        uint32_t dwMcu, dwMt;
        bool bOk;
        const wchar_t* pszName;
        const char* pszCall;
    } const cases[] = {
        {1, 3, false, L"demo3", nullptr},
        {1, 3, true, L"demo3", "DropConfMt 1:3"},
        {kBigMcu, kBigMt, true, L"far", "DropConfMt 70000:70001"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.dwMt << (c.bOk ? " OK" : " Cancel"));
        mconf.calls.clear();
        AnswerNextBox(c.bOk);
        ClickControl(RowOfTer(c.dwMt)->GetItemAt(5));
        // Waits for the answer and for the box to disappear; the command is sent after the box has
        // closed, so looking at the answer alone would be too early.
        ASSERT_TRUE(PumpUntil([&] { return answer.nAnswered > 0 && !FindOwnWindow(L"CMessageBoxDlg"); }, 8000));
        KillTimer(nullptr, uAnswerTimer);
        EXPECT_EQ(L"Are you sure to put [" + std::wstring(c.pszName) + L"] to quit conference?", answer.strText);
        PumpFor(50);
        if (c.pszCall)
        {
            EXPECT_TRUE(mconf.WasCalled(c.pszCall)) << mconf.CallList();
        }
        else
        {
            EXPECT_TRUE(mconf.calls.empty()) << mconf.CallList();
        }
        // The popup record must be empty again after either answer, or the next question would
        // find an old one registered.
        EXPECT_EQ(nullptr, CConfLogic::GetActivePopup());
    }
}

TEST_F(ConfCtrlDlgTest, ASecondHangUpWhileTheQuestionIsOpenOnlyRaisesItAndTheOwnRowQuits)
{
    Open();
    mconf.calls.clear();
    AnswerNextBox(true);
    // Row 0 is the chairman's, which is this side's own row, so its hang-up button asks about
    // quitting instead of dropping a member.
    CControlUI* pOwnDown = pDlg->GetRow(0)->GetItemAt(5);
    // Set after AnswerNextBox, which would have wiped it. The click lands on the dialog behind the
    // box while the box's modal loop is running.
    answer.duringBox = [&] { ClickAt(h, CentreOf(pOwnDown)); };
    ClickControl(pOwnDown);
    ASSERT_TRUE(PumpUntil([&] { return answer.nAnswered > 0 && !FindOwnWindow(L"CMessageBoxDlg"); }, 8000));
    KillTimer(nullptr, uAnswerTimer);
    EXPECT_EQ(1, answer.nBoxes) << "the second click raised the open question";
    EXPECT_EQ(E(L"STRING_CONFIRM_QUIT_CONF"), answer.strText);
    ASSERT_TRUE(PumpUntil([&] { return Dlg() == nullptr; }, 3000)) << "quitting closes the dialog";
    // The whole call list is compared, so a second QuitConf or a DropConfMt for the own member
    // would fail here.
    EXPECT_EQ("QuitConf 28; ", mconf.CallList());
    // Leaves time for a question that might have been queued by the second click to appear.
    PumpFor(300);
    EXPECT_FALSE(FindOwnWindow(L"CMessageBoxDlg")) << "no second question came after";
}

// The close notification arrives from inside the question's modal loop, so the dialog has to take
// its own box down and unwind without acting on an answer.
TEST_F(ConfCtrlDlgTest, TheConferenceEndingDuringTheQuestionClosesBothAndDropsNobody)
{
    Open();
    mconf.calls.clear();
    AnswerNextBox(true);
    answer.duringBox = [&] { SendMessageW(h, WM_CONFCTRL_NOTIFY, CONFCTRL_CLOSE, 0); };
    ClickControl(RowOfTer(3)->GetItemAt(5));
    ASSERT_TRUE(PumpUntil([&] { return Dlg() == nullptr && !FindOwnWindow(L"CMessageBoxDlg"); }, 8000));
    KillTimer(nullptr, uAnswerTimer);
    PumpFor(200);
    // The tick that ran duringBox returned without answering, and later ticks find no box, so the
    // count stays at zero although OK was asked for.
    EXPECT_EQ(0, answer.nAnswered) << "the question went with the dialog";
    EXPECT_TRUE(mconf.calls.empty()) << mconf.CallList();
    EXPECT_EQ(nullptr, CConfLogic::GetActivePopup());
    EXPECT_EQ(nullptr, pCtrl->GetSlot(SLOT_CTRL_DLG));
}

// Checks the record's bytes directly first, then the same record as the menu sends it for granting
// and for taking away the right.
TEST_F(ConfCtrlDlgTest, TheCollaborationMenuSendsTheOperatorRecord)
{
    tagTDCSOperator_Api* p = new tagTDCSOperator_Api;
    ASSERT_TRUE(CConfCtrlDlg::BuildOperator("dcs-0512", L"8003", true, *p));
    // Starts as zeros and the whole record is compared, so a byte that BuildOperator leaves unset
    // shows up as a difference.
    std::vector<unsigned char> want(sizeof(*p), 0);
    memcpy(want.data(), "dcs-0512", 8);
    want[196] = 1;
    // The user part begins at byte 200 with the number. Offsets inside it are written as sums, so
    // 200 + 292 is byte 492 and 200 + 300 is byte 500, the operator flag.
    memcpy(want.data() + 200, "8003", 4);
    want[200 + 292] = 255;
    want[200 + 300] = 1;
    EXPECT_EQ(0, memcmp(want.data(), p, sizeof(*p)));
    delete p;

    Open();
    // demo3 collaborates without the right: only the open item is offered.
    CControlUI* pOpen = nullptr;
    CControlUI* pClose = nullptr;
    HWND hMenu = OpenCollabMenu(3, pOpen, pClose);
    ASSERT_NE(nullptr, hMenu);
    EXPECT_TRUE(pOpen->IsEnabled());
    EXPECT_FALSE(pClose->IsEnabled());
    ClickAt(hMenu, CentreOf(pOpen));
    ASSERT_TRUE(PumpUntil([&] { return !dcs.sent.empty(); }, 3000));
    ASSERT_EQ(1u, dcs.sent.size());
    EXPECT_TRUE(dcs.sent[0].first);
    const std::vector<unsigned char>& got = dcs.sent[0].second;
    // Nine bytes, which is the eight characters and the terminating null; the five bytes for the
    // number below include its null as well.
    EXPECT_EQ(0, memcmp(got.data(), "dcs-0512", 9));
    EXPECT_EQ(0, memcmp(got.data() + 200, "8003", 5));
    EXPECT_EQ(1, got[200 + 300]);

    hMenu = OpenCollabMenu(2, pOpen, pClose);
    ASSERT_NE(nullptr, hMenu);
    EXPECT_FALSE(pOpen->IsEnabled());
    EXPECT_TRUE(pClose->IsEnabled()) << "demo2 operates: only the close item is offered";
    ClickAt(hMenu, CentreOf(pClose));
    ASSERT_TRUE(PumpUntil([&] { return dcs.sent.size() == 2; }, 3000));
    EXPECT_FALSE(dcs.sent[1].first);
    // Taking the right away clears the same flag byte that granting it sets.
    EXPECT_EQ(0, dcs.sent[1].second[200 + 300]);

    // A member the conference module no longer knows changes nothing.
    mconf.vtMembers.erase(mconf.vtMembers.begin() + 1);
    hMenu = OpenCollabMenu(2, pOpen, pClose);
    ASSERT_NE(nullptr, hMenu);
    ClickAt(hMenu, CentreOf(pClose));
    // Nothing is expected to happen, so there is no condition to wait for and a fixed time is
    // pumped instead.
    PumpFor(300);
    EXPECT_EQ(2u, dcs.sent.size());
}

}  // namespace
