// The screen-layout editor driven as a user drives it: member rows dragged onto the preview's cells, styles
// and pages changed, the layout started, stopped and switched off, over the member model and a conference
// module of the test's own.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "ButtonUI.h"
#include "CheckBoxUI.h"
#include "ListUI.h"
#include "MainFrameTestSupport.h"
#include "OptionUI.h"
#include "PaintManagerUI.h"
#include "callmeeting/V4ConfCtrlVMPDlg.h"
#include "conference/tests/ConfTestKit.h"
#include "confctrl/ConfCtrlVMPDlg.h"
#include "confctrl/ConfCtrlVMPOption.h"
#include "confctrl/ConfCtrlVMPSubOption.h"
#include "confctrl/DragPreviewDlg.h"
#include "confctrl/VMPMemberListItem.h"
#include "confctrl/MouseButtonUI.h"
#include "confctrl/MouseLabelUI.h"
#include "confctrl/VmpLayouts.h"
#include "confdlg/tests/FakeMonitor.h"
#include "confdlg/tests/WindowShot.h"

using namespace LumoraCore;

namespace {

using conftest::Mt;

// Both ids lie above 65535, so a place that keeps 16 bits would turn them into 4464 and 4465 and
// fail the comparisons.
const uint32_t kFarMcu = 70000;
const uint32_t kFarMt = 70001;

// The composition commands, each with the record it carried.
class CVmpConf : public conftest::CFakeConf
{
public:
    // The dialog gets a pointer to this record, so tests set the conference's layout by writing to
    // it directly. The own layout is kept apart, in tCustom.
    TVmpParam tCurrent = {};
    std::vector<std::pair<std::string, TVmpParam>> sent;
    TVmpParam* GetVmpParam() override { return &tCurrent; }
    uint32_t StartVMP(const TVmpParam& t) override { return Keep("StartVMP", t); }
    uint32_t StartCustomVMP(const TVmpParam& t) override { return Keep("StartCustomVMP", t); }
    uint32_t StopVMP() override { return Keep("StopVMP", TVmpParam()); }
    uint32_t StopCustomVMP() override { return Keep("StopCustomVMP", TVmpParam()); }
    // The flag becomes part of the recorded name, since this command carries no record.
    uint32_t UpdateVMPAlias(int b) override { return Keep("UpdateVMPAlias " + std::to_string(b), TVmpParam()); }

private:
    // Commands go into one list in the order they came and change no state here. What a test sees
    // as running after a start is therefore the model's doing or what the test itself has set.
    uint32_t Keep(const std::string& s, const TVmpParam& t)
    {
        sent.push_back({s, t});
        return 0;
    }
};

// Contacts by E.164 number: a mark name in UTF-8 and an XMPP id.
class CVmpContact : public conftest::CFakeContact
{
public:
    int GetContactInfo(const char* pszKey, tagTImMemberInfo_Api* p) override
    {
        // The record is cleared first, so fields not filled below read as empty strings.
        memset(p, 0, sizeof(*p));
        const std::string key = pszKey ? pszKey : "";
        // Terminal kFarMt has the number 8070 and so is a member without a contact, for whom the
        // editor has to find a name elsewhere.
        if (key.empty() || key == "8070")
            return 0;
        if (key == "8002")
            strcpy(p->achRemarkName, "\xE5\xBC\xA0\xE4\xB8\x89");  // 张三
        // Drops the first three digits, so 8003 gives demo3 and demo3@velmora. A key needs at
        // least three characters, or substr throws.
        strcpy(p->tAccount.achName, ("demo" + key.substr(3)).c_str());
        strcpy(p->achJid, ("demo" + key.substr(3) + "@velmora").c_str());
        return 2;
    }
    CUIString GetContactShowName(const tagTImMemberInfo_Api* p) override
    {
        // Gives the account name even when a mark name is set, so a test can tell which of the two
        // a cell shows.
        return CUIString(FieldText(p->tAccount.achName).c_str());
    }
};

// Keeps the drag notices in the order they arrive and drops the rest. It is added after the
// dialog's own set-up, so it hears only what the dialog lets go on.
class DragLog : public INotifyUI
{
public:
    bool Notify(TNotifyUI& msg) override
    {
        const std::wstring s = msg.sType.GetData();
        if (s.compare(0, 9, L"MSG_DRAG_") == 0)
            drags.push_back(s);
        return false;
    }
    std::vector<std::wstring> drags;
};

// Packs client coordinates the way mouse messages carry them, 16 bits each.
LPARAM At(POINT pt) { return MAKELPARAM(pt.x, pt.y); }

POINT CentreOfRect(const RECT& rc) { return {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2}; }

// Adds to the base fixture a conference and a contact module of its own. The usual course is Open,
// then mouse messages through Click, Drag or ChooseStyle, then a look at the cells or at the
// commands in vconf.sent. Each Open sets pDlg and h anew, and the helpers use them unchecked.
class VmpEditor : public conftest::ConfFixture
{
protected:
    void SetUp() override
    {
        conftest::ConfFixture::SetUp();
        UseProductResources();
        // Replaces the modules the base set-up put in, so it has to follow that set-up and precede
        // the start of the model, which would otherwise work over the base's conference.
        SetConfModules(&vconf, &vcontact, &config, &chat);
        vconf.bMConf = 1;
        vconf.bChair = 1;
        vconf.tSelf = Mt(1, 1, L"demo1", L"8001");
        vconf.tChair = vconf.tSelf;
        vconf.tSpeaker = Mt(1, 2, L"demo2", L"8002");
        // The order matters to the tests of a leaving member: they erase index 2, which is
        // terminal 3.
        vconf.vtMembers = {Mt(1, 1, L"demo1", L"8001"), Mt(1, 2, L"demo2", L"8002"), Mt(1, 3, L"demo3", L"8003"),
                           Mt(kFarMcu, kFarMt, L"far", L"8070")};
        pCtrl = CConfCtrlLogic::Instance();
        pCtrl->ConfStart();
        pCtrl->SetChairman(true);
    }
    void TearDown() override
    {
        // The dialog pointer is used only while its window lives. The log is a member of the
        // fixture, so it is taken off before the dialog could notify it any longer.
        if (pDlg && IsWindow(h))
            pDlg->GetPaintManagerPtr()->RemoveNotifier(&log);
        if (HWND hOpen = Dlg())
            DestroyWindow(hOpen);
        if (HWND hBox = FindOwnWindow(L"CMessageBoxDlg", false))
            DestroyWindow(hBox);
        PumpFor(30);
        conftest::ConfFixture::TearDown();
    }
    // Null for a handle whose window is gone as well as for none, so comparing with null is the
    // tests' check for a closed editor. The model is asked for only if it exists.
    HWND Dlg() const
    {
        HWND hOpen = CConfCtrlLogic::HasInstance() ? CConfCtrlLogic::Instance()->GetVmpDlgWnd() : nullptr;
        return hOpen && IsWindow(hOpen) ? hOpen : nullptr;
    }
    // The older platform's editor when asked, else the newer one in the mode asked for.
    void Open(bool bCustom, bool bV4 = false)
    {
        // The older editor takes no mode, so bCustom has no effect when bV4 is set.
        pDlg = bV4 ? CV4ConfCtrlVMPDlg::Open(nullptr) : CConfCtrlVMPDlg::Open(nullptr, bCustom);
        ASSERT_NE(nullptr, pDlg);
        h = pDlg->GetHWND();
        // The opener has to register the window with the model; TearDown finds and closes the
        // editor through that entry.
        ASSERT_EQ(h, Dlg());
        // Waits for rows with a height and for a laid-out preview, because the presses and drops
        // below are computed from their rectangles.
        ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(h) && pDlg->GetRowCount() > 0 &&
                                           pDlg->GetRow(0)->GetPos().bottom > pDlg->GetRow(0)->GetPos().top &&
                                           pDlg->GetView()->GetPos().right > 0; }, 5000));
        pDlg->GetPaintManagerPtr()->AddNotifier(&log);
        SetForegroundWindow(h);
        PumpFor(50);
    }
    CControlUI* Find(const wchar_t* pszName) { return pDlg->GetPaintManagerPtr()->FindControl(pszName); }
    // Compares the terminal id alone, which is unique among the four members. Null when the row is
    // gone, which RowPoint does not check.
    CVMPMemberListItem* RowOfTer(uint32_t dwMt)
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
    CConfCtrlVMPSubOption* Cell(int n) { return pDlg->GetView()->GetCell(n); }
    POINT CellCentre(int n) { return CentreOfRect(Cell(n)->GetPos()); }
    // The press point is 150 pixels from the row's left edge at half its height; the test of the
    // dragged picture expects its offset to follow from exactly this point.
    POINT RowPoint(uint32_t dwMt)
    {
        const RECT rc = RowOfTer(dwMt)->GetPos();
        return {rc.left + 150, (rc.top + rc.bottom) / 2};
    }
    void Click(CControlUI* p)
    {
        ASSERT_NE(nullptr, p);
        conftest::ClickAt(h, conftest::CentreOf(p));
        PumpFor(80);
    }
    // Presses on the row, moves in steps to the target and, unless asked not to, releases there.
    void Drag(uint32_t dwMt, POINT to, bool bRelease = true)
    {
        const POINT from = RowPoint(dwMt);
        // A move without a button comes first, so the pointer is over the row when the press
        // arrives.
        PostMessageW(h, WM_MOUSEMOVE, 0, At(from));
        PostMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, At(from));
        PumpFor(30);
        // Four equal steps, the last exactly on the target: over 200 pixels they lie at 50, 100,
        // 150 and 200. The first has to be more than ten pixels long to begin the drag by itself,
        // which leaves three moves for the log.
        for (int i = 1; i <= 4; ++i)
        {
            const POINT p = {from.x + (to.x - from.x) * i / 4, from.y + (to.y - from.y) * i / 4};
            PostMessageW(h, WM_MOUSEMOVE, MK_LBUTTON, At(p));
            PumpFor(30);
        }
        // Without the release the drag stays open for the test to look at, and the test has to
        // send the button-up itself.
        if (bRelease)
        {
            PostMessageW(h, WM_LBUTTONUP, 0, At(to));
            PumpFor(60);
        }
    }
    // The picture's window does not exist before the first drag and is only hidden after it, so
    // both cases count as not shown.
    bool PreviewShown() const
    {
        return pDlg->GetDragPreview() && IsWindowVisible(pDlg->GetDragPreview()->GetHWND());
    }
    std::wstring CellName(int n) { return static_cast<const wchar_t*>(Cell(n)->GetMemberName()); }
    // 0 means an empty cell.
    uint32_t CellTer(int n)
    {
        uint32_t a = 0, b = 0;
        Cell(n)->GetMember(a, b);
        return b;
    }
    // Clicks a style button, turning pages to it first as a user would.
    void ChooseStyle(const wchar_t* pszButton)
    {
        CControlUI* p = Find(pszButton);
        ASSERT_NE(nullptr, p);
        // A button on a hidden page counts as not visible. Turning right first and then left
        // reaches each page from any starting page, as five turns are more than there are pages.
        for (int i = 0; i < 5 && !p->IsVisible(); ++i)
            Click(Find(L"BtnRight"));
        for (int i = 0; i < 5 && !p->IsVisible(); ++i)
            Click(Find(L"BtnLeft"));
        ASSERT_TRUE(p->IsVisible());
        PumpFor(50);
        Click(p);
    }
    // The names alone, for comparing the order of commands; their records stay in vconf.sent.
    std::vector<std::string> Sent() const
    {
        std::vector<std::string> v;
        for (const auto& s : vconf.sent)
            v.push_back(s.first);
        return v;
    }
    std::wstring E(const wchar_t* pszKey) { return conftest::English(pszKey); }

    CVmpConf vconf;
    CVmpContact vcontact;
    CConfCtrlLogic* pCtrl = nullptr;
    CConfCtrlVMPDlg* pDlg = nullptr;
    HWND h = nullptr;
    DragLog log;
};

using VmpDragDrop = VmpEditor;

TEST_F(VmpDragDrop, APressMovingTenPixelsOrLessOnlySelectsTheRow)
{
    Open(true);
    CVMPMemberListItem* pRow = RowOfTer(3);
    ASSERT_NE(nullptr, pRow);
    // Ten pixels on both axes is exactly the limit, so one step further would already be a drag.
    const POINT from = RowPoint(3), to = {from.x + 10, from.y - 10};
    PostMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, At(from));
    PostMessageW(h, WM_MOUSEMOVE, MK_LBUTTON, At(to));
    PostMessageW(h, WM_LBUTTONUP, 0, At(to));
    PumpFor(100);
    EXPECT_TRUE(pRow->IsSelected());
    EXPECT_TRUE(log.drags.empty());
    // The picture's window was not even created, which is stronger than being hidden.
    EXPECT_EQ(nullptr, pDlg->GetDragPreview()) << "no drag, no picture";
    EXPECT_NE(LoadCursorW(nullptr, IDC_WAIT), GetCursor());
}

TEST_F(VmpDragDrop, DropsPlaceReplaceOrMissAndAlwaysHideThePicture)
{
    Open(true);
    ASSERT_EQ(3, pDlg->GetView()->GetLayout()) << "the own layout opens on its first style";
    const RECT rcView = pDlg->GetView()->GetPos();
    // The cases build on one another: the first puts demo2 into cell 1, the second replaces it by
    // the far member, and the two misses have to leave that member there.
    const struct
    {
        const char* pszWhat;
        uint32_t dwMt;
        POINT to;
        uint32_t cell0, cell1;
        const wchar_t* pszName1;
    } cases[] = {
        {"onto an empty cell", 2, CellCentre(1), 0, 2, L"demo2"},
        {"onto the occupied cell", kFarMt, CellCentre(1), 0, kFarMt, L"far"},
        {"outside the preview", 3, {rcView.right + 30, rcView.top + 20}, 0, kFarMt, L"far"},
        {"between the cells", 3, {rcView.left + 3, rcView.top + 3}, 0, kFarMt, L"far"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszWhat);
        log.drags.clear();
        // Read before each drag, because the drag changes the cursor and has to restore this very
        // one.
        const HCURSOR hBefore = GetCursor();
        Drag(c.dwMt, c.to);
        // The dialog takes the beginning for itself; the moves and the release go on.
        EXPECT_EQ((std::vector<std::wstring>{L"MSG_DRAG_MOVING", L"MSG_DRAG_MOVING", L"MSG_DRAG_MOVING",
                                             L"MSG_DRAG_OVER"}),
                  log.drags);
        EXPECT_NE(nullptr, pDlg->GetDragPreview());
        EXPECT_EQ(c.cell0, CellTer(0));
        EXPECT_EQ(c.cell1, CellTer(1));
        EXPECT_EQ(std::wstring(c.pszName1), CellName(1));
        EXPECT_FALSE(PreviewShown());
        EXPECT_EQ(hBefore, GetCursor()) << "the cursor before the drag comes back";
    }
    uint32_t dwMcu = 0, dwMt = 0;
    // CellTer compares the terminal id only; here the MCU id is checked as well.
    Cell(1)->GetMember(dwMcu, dwMt);
    EXPECT_EQ(kFarMcu, dwMcu) << "both ids whole";
    EXPECT_EQ(std::wstring(L""), std::wstring(static_cast<const wchar_t*>(Cell(1)->GetMemberTip())))
        << "the far member has no contact, so no picture name";
    EXPECT_FALSE(Cell(1)->IsHot());
    // After this drop no further move is sent, so the close button has to appear from the drop
    // itself.
    Drag(3, CellCentre(0));
    EXPECT_TRUE(Cell(0)->GetCloseButton()->IsVisible()) << "a filled cell under the pointer offers its close button";
}

TEST_F(VmpDragDrop, TheAutomaticCellTakesNoMember)
{
    Open(false);
    Click(Find(L"BtnVMPOn"));  // the conference's layout opens switched off while none runs
    ASSERT_TRUE(pDlg->GetView()->IsEnabled());
    ASSERT_EQ(VMP_LAYOUT_AUTO, pDlg->GetView()->GetLayout());
    // The automatic layout does have a cell 0, and the drop lands on it, so the refusal comes from
    // the layout and not from a miss.
    Drag(2, CellCentre(0));
    EXPECT_EQ(0u, CellTer(0));
    EXPECT_FALSE(PreviewShown());
}

TEST_F(VmpDragDrop, TheRightButtonHidesThePictureAndThePictureIsTheRow)
{
    Open(true);
    CVMPMemberListItem* pRow = RowOfTer(2);
    const RECT rcRow = pRow->GetPos();
    Drag(2, CellCentre(0), false);
    ASSERT_TRUE(PreviewShown());
    // The row as its window shows it, pressed, when the drag began.
    HDC hdc = GetDC(h);
    std::vector<COLORREF> vtRow;
    // Takes a pixel every seven along the middle of the row and leaves out two at either edge. The
    // loop over the picture uses the same steps, counted from the picture's own corner, so the two
    // series can be compared one by one.
    for (int x = rcRow.left + 2; x < rcRow.right - 2; x += 7)
        vtRow.push_back(GetPixel(hdc, x, (rcRow.top + rcRow.bottom) / 2));
    ReleaseDC(h, hdc);
    CDragPreviewDlg* pPreview = pDlg->GetDragPreview();
    EXPECT_EQ(rcRow.right - rcRow.left, pPreview->GetSize().cx);
    EXPECT_EQ(rcRow.bottom - rcRow.top, pPreview->GetSize().cy);
    const POINT press = RowPoint(2);
    // The offset leads from the press point to the row's corner, here -150 across. Read back as an
    // unsigned 16-bit value it would be 65386 and throw the picture far off the pointer.
    EXPECT_EQ(rcRow.left - press.x, pPreview->GetOffset().x) << "negative offsets survive the 16-bit packing";
    EXPECT_EQ(rcRow.top - press.y, pPreview->GetOffset().y);
    HDC mem = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(mem, pPreview->GetSnapshot());
    size_t nSame = 0;
    size_t i = 0;
    for (int x = 2; x < rcRow.right - rcRow.left - 2; x += 7, ++i)
        nSame += (i < vtRow.size() && GetPixel(mem, x, (rcRow.bottom - rcRow.top) / 2) == vtRow[i]) ? 1 : 0;
    // The bitmap belongs to the preview, so it is taken out of the device context before that is
    // deleted.
    SelectObject(mem, old);
    DeleteDC(mem);
    EXPECT_EQ(vtRow.size(), nSame) << "the picture holds the row's pixels";
    EXPECT_EQ(LoadCursorW(nullptr, IDC_WAIT), GetCursor());
    KeepWindowShot(h, L"vmp_dragging");

    const POINT at = CellCentre(0);
    // The left button is still held, as the flag says; the right one alone has to end the drag.
    PostMessageW(h, WM_RBUTTONUP, MK_LBUTTON, At(at));
    PumpFor(80);
    EXPECT_FALSE(PreviewShown());
    // The left button's release comes after all and lands on a cell, but there is no drag left to
    // drop.
    PostMessageW(h, WM_LBUTTONUP, 0, At(at));
    PumpFor(60);
    EXPECT_EQ(0u, CellTer(0)) << "a drag the right button ended places nothing";
}

TEST_F(VmpEditor, MembersFollowTheirIndexToALargerStyleAndPackIntoASmallerOne)
{
    Open(false);
    Click(Find(L"BtnVMPOn"));
    ChooseStyle(L"BtnVMPNine");
    ASSERT_EQ(25, pDlg->GetView()->GetLayout());
    // Dropping through the dialog's method skips the mouse work. Cells 2, 5 and 8 leave gaps, and
    // cells 5 and 8 do not exist in the style of four.
    ASSERT_TRUE(pDlg->DropMember(CellCentre(2), 1, 2));
    ASSERT_TRUE(pDlg->DropMember(CellCentre(5), 1, 3));
    ASSERT_TRUE(pDlg->DropMember(CellCentre(8), kFarMcu, kFarMt));
    ChooseStyle(L"BtnVMPFour");
    ASSERT_EQ(10, pDlg->GetView()->GetLayout());
    EXPECT_EQ((std::vector<uint32_t>{2, 3, kFarMt, 0}),
              (std::vector<uint32_t>{CellTer(0), CellTer(1), CellTer(2), CellTer(3)}));
    EXPECT_EQ(L"demo3", CellName(1));
    EXPECT_EQ(L"demo3@velmora", std::wstring(static_cast<const wchar_t*>(Cell(1)->GetMemberTip())));
    // Back to nine cells the members keep 0, 1 and 2; their former cells 2, 5 and 8 are not
    // remembered.
    ChooseStyle(L"BtnVMPNine");
    std::vector<uint32_t> v;
    for (int i = 0; i < 9; ++i)
        v.push_back(CellTer(i));
    EXPECT_EQ((std::vector<uint32_t>{2, 3, kFarMt, 0, 0, 0, 0, 0, 0}), v);
    // Passing through the automatic layout is the way to empty the cells, and the tests of the
    // older editor use it for that.
    ChooseStyle(L"BtnVMPAuto");
    ChooseStyle(L"BtnVMPFour");
    EXPECT_EQ(0u, CellTer(0)) << "the automatic layout carries no member";
}

TEST_F(VmpEditor, TheRunningLayoutOpensWithItsMembersNamedAsTheirContacts)
{
    // The flag with the update makes the model see a running layout. The record is filled only
    // afterwards, so the editor has to read it when it opens and not rely on an earlier copy.
    vconf.bCustomVmp = 1;
    pCtrl->UpdateConfInfo();
    vconf.tCurrent.emVmpMode = 1;
    vconf.tCurrent.emStyle = 29;  // the third page
    vconf.tCurrent.dwCount = 10;
    vconf.tCurrent.atMember[0].dwMcuId = 1;
    vconf.tCurrent.atMember[0].dwTerId = 2;
    // Terminal 5 is not among the conference's members, so none of the sources of a name has
    // anything for it.
    vconf.tCurrent.atMember[2].dwMcuId = 1;
    vconf.tCurrent.atMember[2].dwTerId = 5;
    Open(false);
    EXPECT_EQ(29, pDlg->GetView()->GetLayout());
    EXPECT_TRUE(Find(L"ThirdPage")->IsVisible());
    EXPECT_FALSE(Find(L"FirstPage")->IsVisible());
    EXPECT_EQ(Find(L"BtnVMPTen"), pDlg->GetSelectedStyle());
    EXPECT_TRUE(pDlg->GetView()->IsEnabled()) << "a running layout keeps the editor on";
    // The contact's mark name is the six bytes E5 BC A0 E4 B8 89, which as UTF-8 are these two
    // characters. Read in another code page they would give a different text.
    EXPECT_EQ(std::wstring(L"\x5F20\x4E09"), CellName(0)) << "the mark name, read as UTF-8";
    EXPECT_EQ(L"demo2@velmora", std::wstring(static_cast<const wchar_t*>(Cell(0)->GetMemberTip())));
    EXPECT_EQ(0u, CellTer(1));
    EXPECT_EQ(std::wstring(L"Mcu1-Ter5"), CellName(2)) << "no name, alias or number: the ids";
    KeepWindowShot(h, L"vmp_conference");
}

TEST_F(VmpEditor, AStyleWithoutAButtonOpensSwitchedOffOrOnTheFirstStyle)
{
    // 62 is the older editor's style of twenty cells; this editor offers no button for it. Both
    // layouts get it, since each mode has its own way out.
    vconf.tCurrent.emVmpMode = 1;
    vconf.tCurrent.emStyle = 62;
    vconf.tCustom.emVmpMode = 1;
    vconf.tCustom.emStyle = 62;
    Open(false);
    EXPECT_FALSE(pDlg->GetView()->IsEnabled());
    EXPECT_FALSE(pDlg->GetMemberList()->IsEnabled());
    EXPECT_FALSE(Find(L"ckShowAlian")->IsEnabled());
    EXPECT_FALSE(Find(L"BtnVMPNine")->IsEnabled());
    // The switch keeps its state in its tag, 0 for off and 1 for on, and its picture has to agree
    // with it.
    EXPECT_EQ(0u, Find(L"BtnVMPOn")->GetTag());
    EXPECT_NE(std::wstring::npos, std::wstring(Find(L"BtnVMPOn")->GetBkImage()).find(L"IDB_BTN_VMP_STYLE_OFF"));
    EXPECT_EQ(E(L"STRING_SEL_VMP_STYLE_AFTER_START"), std::wstring(Find(L"TxVmpTip")->GetText().GetData()));
    EXPECT_EQ(0xFFF0F0F0, pDlg->GetRow(0)->GetNameLabel()->GetTextColor()) << "rows are greyed";
    KeepWindowShot(h, L"vmp_off");
    // Switching on again enables everything on the automatic layout.
    Click(Find(L"BtnVMPOn"));
    EXPECT_TRUE(pDlg->GetView()->IsEnabled());
    EXPECT_EQ(1u, Find(L"BtnVMPOn")->GetTag());
    EXPECT_TRUE(static_cast<CCheckBoxUI*>(Find(L"ckShowAlian"))->GetCheck());
    EXPECT_EQ(VMP_LAYOUT_AUTO, pDlg->GetView()->GetLayout());
    EXPECT_EQ(0xFF323232, pDlg->GetRow(0)->GetNameLabel()->GetTextColor());
    // An open editor would be raised instead of built anew, so it has to go before the other mode
    // can open.
    DestroyWindow(h);
    PumpFor(30);

    Open(true);
    // The own layout has no switch to turn off, so an unknown style falls back to the first style,
    // 3.
    EXPECT_EQ(3, pDlg->GetView()->GetLayout());
    EXPECT_EQ(Find(L"BtnVMPTwo"), pDlg->GetSelectedStyle());
    EXPECT_TRUE(static_cast<COptionUI*>(Find(L"BtnVMPTwo"))->IsSelected());
    EXPECT_EQ(nullptr, Find(L"BtnVMPOn")) << "the own layout has no switch";
    KeepWindowShot(h, L"vmp_custom");
}

TEST_F(VmpEditor, StartingWithoutMembersOnlyTipsAndTheAutomaticLayoutNeedsNone)
{
    Open(false);
    Click(Find(L"BtnVMPOn"));
    ChooseStyle(L"BtnVMPTwo");
    // A style with cells but no member in them: a tip box appears, and neither a command nor the
    // closing of the dialog may follow.
    Click(Find(L"BtnStart"));
    EXPECT_TRUE(PumpUntil([] { return FindOwnWindow(L"CMessageBoxDlg") != nullptr; }, 3000));
    EXPECT_EQ(h, Dlg()) << "the dialog stays open";
    EXPECT_TRUE(vconf.sent.empty());
    DestroyWindow(FindOwnWindow(L"CMessageBoxDlg"));

    ChooseStyle(L"BtnVMPAuto");
    // Unticked to show that the box is no condition for starting; switching on had ticked it.
    static_cast<CCheckBoxUI*>(Find(L"ckShowAlian"))->SetCheck(false);
    Click(Find(L"BtnStart"));
    ASSERT_EQ((std::vector<std::string>{"StartVMP"}), Sent());
    const TVmpParam& t = vconf.sent[0].second;
    // The automatic layout goes out as mode 2 with style 1 and no cells, where a chosen style goes
    // out as mode 1.
    EXPECT_EQ(2u, t.emVmpMode);
    EXPECT_EQ(1u, t.emStyle);
    EXPECT_EQ(1u, t.bIsBroadcast);
    EXPECT_EQ(0u, t.dwCount);
    EXPECT_EQ(nullptr, Dlg()) << "started: the dialog closed and left its slot";
}

TEST_F(VmpEditor, StartSendsEveryCellOfTheStyleAndOffStopsTheLayout)
{
    Open(false);
    Click(Find(L"BtnVMPOn"));
    ChooseStyle(L"BtnVMPFour");
    // Cells 0 and 2 are filled and 1 and 3 left empty, so the record shows whether gaps keep their
    // place.
    Drag(2, CellCentre(0));
    Drag(kFarMt, CellCentre(2));
    ASSERT_EQ(kFarMt, CellTer(2));
    Click(Find(L"BtnStart"));
    ASSERT_EQ((std::vector<std::string>{"StartVMP"}), Sent());
    // This refers into the list of sent commands and must not be used once that list is cleared
    // below.
    const TVmpParam& t = vconf.sent[0].second;
    EXPECT_EQ(1u, t.emVmpMode);
    EXPECT_EQ(10u, t.emStyle);
    EXPECT_EQ(1u, t.bIsBroadcast);
    EXPECT_EQ(1u, t.bAddMmbAlias) << "the alias box is ticked when the switch goes on";
    EXPECT_EQ(4u, t.dwCount) << "the style's cells, not the members placed";
    const uint32_t expect[4][2] = {{1, 2}, {0, 0}, {kFarMcu, kFarMt}, {0, 0}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(expect[i][0], t.atMember[i].dwMcuId) << i;
        EXPECT_EQ(expect[i][1], t.atMember[i].dwTerId) << i;
        // The position field stays 0: the place in the array alone says which cell is meant.
        EXPECT_EQ(0u, t.atMember[i].dwPos) << i;
    }
    EXPECT_EQ(nullptr, Dlg());

    // Switched off, start stops the running layout.
    vconf.sent.clear();
    // The module has to be made to report a running layout, because the start recorded above
    // changed nothing in it.
    vconf.bCustomVmp = 1;
    vconf.tCurrent.emVmpMode = 1;
    vconf.tCurrent.emStyle = 10;
    pCtrl->UpdateConfInfo();
    Open(false);
    ASSERT_TRUE(pDlg->GetView()->IsEnabled()) << "the running layout opens switched on";
    Click(Find(L"BtnVMPOn"));
    ASSERT_FALSE(pDlg->GetView()->IsEnabled());
    Click(Find(L"BtnStart"));
    EXPECT_EQ((std::vector<std::string>{"StopVMP"}), Sent());
    EXPECT_EQ(nullptr, Dlg());
}

TEST_F(VmpEditor, TheOwnLayoutStopsAndAnEditWhileItRunsOffersStartAgain)
{
    Open(true);
    Drag(3, CellCentre(1));
    Click(Find(L"BtnStart"));
    ASSERT_EQ((std::vector<std::string>{"StartCustomVMP"}), Sent());
    EXPECT_EQ(0u, vconf.sent[0].second.bAddMmbAlias);
    EXPECT_EQ(3u, vconf.sent[0].second.atMember[1].dwTerId);
    // The module only recorded the command, so it is the model that marks the own layout as
    // running.
    ASSERT_TRUE(pCtrl->IsCustomVmpRunning());
    ASSERT_EQ(nullptr, Dlg());
    // The module reports the running layout by position.
    vconf.tCustom.emVmpMode = 1;
    vconf.tCustom.emStyle = 3;
    vconf.tCustom.dwCount = 1;
    // The one entry is at index 0 but has to show in cell 1, so the own layout is read by its
    // stored position and not by its place in the array.
    vconf.tCustom.atMember[0] = {1, 1, 1, 3, 0};

    // Both ways of editing start from the same stored layout, since closing the editor without
    // starting keeps nothing.
    const struct
    {
        const char* pszEdit;
        bool bDrop;
    } edits[] = {{"a drop", true}, {"a cell emptied", false}};
    for (const auto& c : edits)
    {
        SCOPED_TRACE(c.pszEdit);
        Open(true);
        EXPECT_TRUE(Find(L"BtnStop")->IsVisible());
        EXPECT_FALSE(Find(L"BtnStart")->IsVisible());
        EXPECT_EQ(E(L"STRING_STOP_CUSTOM_VMP"), std::wstring(Find(L"BtnStop")->GetText().GetData()));
        ASSERT_EQ(3u, CellTer(1)) << "the running layout shows";
        if (c.bDrop)
            Drag(2, CellCentre(0));
        else
        {
            // The close button exists only under the pointer, so the test moves there first and
            // clicks the button once it shows.
            PostMessageW(h, WM_MOUSEMOVE, 0, At(CellCentre(1)));
            PumpFor(80);
            ASSERT_TRUE(Cell(1)->GetCloseButton()->IsVisible());
            Click(Cell(1)->GetCloseButton());
            EXPECT_EQ(0u, CellTer(1));
        }
        EXPECT_TRUE(Find(L"BtnStart")->IsVisible()) << "the new layout can be sent";
        EXPECT_FALSE(Find(L"BtnStop")->IsVisible());
        // The one command is the start from the beginning of the test: an edit by itself sends
        // nothing, and the running layout goes on.
        EXPECT_EQ(1u, vconf.sent.size()) << "nothing stopped";
        DestroyWindow(h);
        PumpFor(30);
    }
    Open(true);
    Click(Find(L"BtnStop"));
    EXPECT_EQ((std::vector<std::string>{"StartCustomVMP", "StopCustomVMP"}), Sent());
    EXPECT_FALSE(pCtrl->IsCustomVmpRunning());
    EXPECT_TRUE(Find(L"BtnStart")->IsVisible());
    EXPECT_EQ(h, Dlg()) << "stopping keeps the dialog";
}

TEST_F(VmpEditor, HoveringWhileDraggingTurnsThePageAndThenChoosesTheStyle)
{
    Open(false);
    Click(Find(L"BtnVMPOn"));
    // Without a drag, hovering waits for nothing.
    PostMessageW(h, WM_MOUSEMOVE, 0, conftest::CentreOf(Find(L"BtnRight")));
    // Nothing announces that a page did not turn, so the test can only let enough time pass and
    // look.
    PumpFor(1300);
    EXPECT_TRUE(Find(L"FirstPage")->IsVisible());
    // Leaves the arrow before the drag, so that the hovering below begins anew.
    PostMessageW(h, WM_MOUSEMOVE, 0, At(CellCentre(0)));
    PumpFor(50);

    Drag(2, CentreOfRect(Find(L"BtnRight")->GetPos()), false);
    ASSERT_TRUE(PreviewShown());
    EXPECT_EQ(Find(L"BtnRight"), pDlg->GetHoverControl());
    EXPECT_EQ(LoadCursorW(nullptr, IDC_NO), GetCursor()) << "no drop on a button";
    // The pointer rests and no mouse message is sent here, so the page has to turn by the passing
    // of time alone.
    EXPECT_TRUE(PumpUntil([&] { return Find(L"SecondPage")->IsVisible(); }, 2500));
    EXPECT_FALSE(Find(L"FirstPage")->IsVisible());
    // The wait is used up by one turn; a hover still pending would turn the next page too.
    EXPECT_EQ(nullptr, pDlg->GetHoverControl());
    PumpFor(100);
    // Read only now, after the page has turned and settled, because a button on a hidden page has
    // no useful position.
    const POINT nine = CentreOfRect(Find(L"BtnVMPNine")->GetPos());
    PostMessageW(h, WM_MOUSEMOVE, MK_LBUTTON, At(nine));
    EXPECT_TRUE(PumpUntil([&] { return pDlg->GetView()->GetLayout() == 25; }, 2500));
    // Dropping after the switch places the member into the new style.
    const POINT cell = CellCentre(4);
    // The target cell was computed after the style changed: cell 4 exists in the style of nine but
    // not in the automatic one the drag began on.
    PostMessageW(h, WM_MOUSEMOVE, MK_LBUTTON, At(cell));
    PumpFor(40);
    PostMessageW(h, WM_LBUTTONUP, 0, At(cell));
    PumpFor(60);
    EXPECT_EQ(2u, CellTer(4));
}

TEST_F(VmpEditor, ALeavingMemberLeavesTheListAndItsCells)
{
    Open(true);
    Drag(3, CellCentre(0));
    // One member may hold two cells at once, so its leaving has to empty more than the first one
    // found.
    Drag(3, CellCentre(1));
    ASSERT_EQ(3u, CellTer(0));
    ASSERT_EQ(3u, CellTer(1));
    const int nRows = pDlg->GetRowCount();
    // The module's list loses the member before the model is told, so a refill from the module
    // cannot bring it back.
    vconf.vtMembers.erase(vconf.vtMembers.begin() + 2);
    pCtrl->OnTerLeft(Mt(1, 3, L"demo3", L"8003"));
    PumpFor(50);
    EXPECT_EQ(nRows - 1, pDlg->GetRowCount());
    EXPECT_EQ(nullptr, RowOfTer(3));
    EXPECT_EQ(0u, CellTer(0));
    EXPECT_EQ(0u, CellTer(1));
}

TEST_F(VmpEditor, AnOpenEditorIsRaisedNotDoubledAndTheModelClosesIt)
{
    Open(true);
    // Asks for the other mode on purpose: neither the open dialog nor the model's flag may change.
    EXPECT_EQ(pDlg, CConfCtrlVMPDlg::Open(nullptr, false));
    EXPECT_EQ(1, pCtrl->IsCustomVmpMode()) << "raising keeps the open one's mode";
    SendMessageW(h, WM_CONFCTRL_NOTIFY, CONFCTRL_CLOSE, 0);
    PumpFor(50);
    EXPECT_FALSE(IsWindow(h));
    EXPECT_EQ(nullptr, pCtrl->GetVmpDlgWnd());
}

TEST(VmpMemberRow, AMemberWithoutBothIdsGetsAnEmptyRowAndRolesPickTheirMark)
{
    CVMPMemberListItem empty;
    // One missing id is enough: the MCU id is 0 while the terminal id is 5, and still the row gets
    // no content and reports neither.
    empty.InitItem(0, 5, CUIString(L"x"), CUIString(L"x@v"), true, true);
    // Started at 9 so that the zeros below must have been written by the call.
    uint32_t a = 9, b = 9;
    empty.GetLabel(a, b);
    EXPECT_EQ(0u, a);
    EXPECT_EQ(0u, b);
    EXPECT_EQ(0, empty.GetCount());
    const struct
    {
        bool bChair, bSpeak;
        const wchar_t* pszMark;
    } cases[] = {{true, true, L"IDB_LABEL_VMP_STYLE_SPEAK_AND_CHAIR"},
                 {true, false, L"IDB_LABEL_VMP_STYLE_CHAIR"},
                 {false, true, L"IDB_LABEL_VMP_STYLE_SPEAK"},
                 {false, false, nullptr}};
    for (const auto& c : cases)
    {
        CVMPMemberListItem row;
        row.InitItem(1, 2, CUIString(L"demo2"), CUIString(L"demo2@v"), c.bChair, c.bSpeak);
        // A row has two parts, and a third one only when there is a mark to show.
        EXPECT_EQ(c.pszMark ? 3 : 2, row.GetCount());
        // The quotes belong to the search: without them the mark for the speaker would also be
        // found inside the one for speaker and chairman.
        if (c.pszMark)
            EXPECT_NE(std::wstring::npos, std::wstring(row.GetRoleMark()->GetBkImage()).find(
                                              std::wstring(L"'") + c.pszMark + L"'"));
        EXPECT_EQ(L"demo2", std::wstring(static_cast<const wchar_t*>(row.GetShowName())));
        EXPECT_EQ(45, row.GetMinHeight());
        EXPECT_EQ(45, row.GetMaxHeight());
    }
}

// The older platform's editor: sixteen styles on three pages, members named and keyed by their names.
class V4VmpEditor : public VmpEditor
{
protected:
    void OpenV4() { Open(false, true); }
    // The conference's stored layout: members by position, the pair's terminal ids.
    void StoreLayout(uint32_t dwMode, uint32_t dwStyle, std::vector<uint32_t> vtTer)
    {
        // Starts from an empty record, so nothing stays from an earlier layout. The count is left
        // at 0 and the members are expected all the same, so this editor goes by the array and not
        // by the count.
        vconf.tCurrent = TVmpParam();
        vconf.tCurrent.emVmpMode = dwMode;
        vconf.tCurrent.emStyle = dwStyle;
        for (size_t i = 0; i < vtTer.size(); ++i)
            if (vtTer[i])
            {
                // Only the far member sits on another MCU; a 0 in the list leaves its cell empty.
                vconf.tCurrent.atMember[i].dwMcuId = vtTer[i] == kFarMt ? kFarMcu : 1;
                vconf.tCurrent.atMember[i].dwTerId = vtTer[i];
            }
    }
    std::vector<uint32_t> Cells()
    {
        std::vector<uint32_t> v;
        for (int i = 0; i < pDlg->GetView()->GetCells(); ++i)
            v.push_back(CellTer(i));
        return v;
    }
    // The names in the order of the page's children, which is the order compared. A page that does
    // not exist gives an empty list.
    std::vector<std::wstring> PageOptions(const wchar_t* pszPage)
    {
        std::vector<std::wstring> v;
        CContainerUI* pPage = static_cast<CContainerUI*>(Find(pszPage));
        for (int i = 0; pPage && i < pPage->GetCount(); ++i)
            v.push_back(pPage->GetItemAt(i)->GetName().GetData());
        return v;
    }
};

TEST_F(V4VmpEditor, SixteenStylesOnThreePagesAndNoAliasBox)
{
    // Set beforehand so that the opener has something to clear; a flag that was 0 all along would
    // prove nothing.
    pCtrl->SetCustomVmpMode(1);
    OpenV4();
    wchar_t szClass[64] = {};
    GetClassNameW(h, szClass, 64);
    EXPECT_EQ(std::wstring(L"CV4ConfCtrlVMPDlg"), szClass);
    EXPECT_EQ(0, pCtrl->IsCustomVmpMode()) << "the opener clears the own-layout flag";
    EXPECT_EQ((std::vector<std::wstring>{L"BtnVMPAuto", L"BtnVMPOne", L"BtnVMPTwo", L"BtnVMPTwoEx", L"BtnVMPThree",
                                         L"BtnVMPFour"}),
              PageOptions(L"FirstPage"));
    EXPECT_EQ((std::vector<std::wstring>{L"BtnVMPFourEx", L"BtnVMPSix", L"BtnVMPSeven", L"BtnVMPEight", L"BtnVMPNine",
                                         L"BtnVMPTenEx"}),
              PageOptions(L"SecondPage"));
    EXPECT_EQ((std::vector<std::wstring>{L"BtnVMPThirteenEx", L"BtnVMPSixteen", L"BtnVMPTwenty", L"BtnVMPTwentyFive"}),
              PageOptions(L"ThirdPage"));
    EXPECT_EQ(nullptr, Find(L"FourthPage"));
    EXPECT_FALSE(Find(L"ckShowAlian")->IsVisible());
    EXPECT_EQ(L"demo2", std::wstring(static_cast<const wchar_t*>(RowOfTer(2)->GetXmppId())))
        << "a row's key is the member's name";
    // Paging stops at the third page and comes back.
    Click(Find(L"BtnVMPOn"));
    // Three clicks for three pages: two reach the last page, and the third must change nothing.
    for (int i = 0; i < 3; ++i)
        Click(Find(L"BtnRight"));
    EXPECT_TRUE(Find(L"ThirdPage")->IsVisible());
    EXPECT_FALSE(Find(L"BtnRight")->IsEnabled());
    EXPECT_TRUE(Find(L"BtnLeft")->IsEnabled());
    ChooseStyle(L"BtnVMPTwenty");
    EXPECT_EQ(62, pDlg->GetView()->GetLayout());
    EXPECT_EQ(20, pDlg->GetView()->GetCells());
    KeepWindowShot(h, L"v4vmp_third_page");
    Click(Find(L"BtnLeft"));
    Click(Find(L"BtnLeft"));
    EXPECT_TRUE(Find(L"FirstPage")->IsVisible());
    EXPECT_FALSE(Find(L"BtnLeft")->IsEnabled());
    EXPECT_EQ(pDlg, CV4ConfCtrlVMPDlg::Open(nullptr)) << "an open editor is raised, not doubled";
}

TEST_F(V4VmpEditor, TheStoredLayoutOpensOnItsPageWithItsMembersAndOffUnlessItRuns)
{
    for (bool bRunning : {true, false})
    {
        SCOPED_TRACE(bRunning ? "running" : "stored only");
        vconf.bCustomVmp = bRunning ? 1 : 0;
        // Style 16 has six cells. Cell 1 is empty, and terminal 9 is not in the conference, so
        // cell 3 has to stay empty although the record names a member for it.
        StoreLayout(1, 16, {2, 0, kFarMt, 9});
        pCtrl->UpdateConfInfo();
        ASSERT_EQ(bRunning, pCtrl->IsVmpStarted());
        OpenV4();
        EXPECT_TRUE(Find(L"SecondPage")->IsVisible());
        EXPECT_FALSE(Find(L"FirstPage")->IsVisible());
        // A layout that is only stored still decides the page shown, but the arrow on it stays
        // disabled until the switch goes on.
        EXPECT_EQ(bRunning, Find(L"BtnLeft")->IsEnabled());
        EXPECT_EQ(bRunning, pDlg->GetView()->IsEnabled());
        if (bRunning)
        {
            EXPECT_EQ(Find(L"BtnVMPSix"), pDlg->GetSelectedStyle());
            EXPECT_EQ((std::vector<uint32_t>{2, 0, kFarMt, 0, 0, 0}), Cells()) << "a member not in the list stays out";
            // The same contact has a mark name, which the newer editor shows; this one shows the
            // member's name, and uses it as the cell's key too.
            EXPECT_EQ(L"demo2", CellName(0));
            EXPECT_EQ(L"demo2", std::wstring(static_cast<const wchar_t*>(Cell(0)->GetMemberTip())));
            EXPECT_EQ(L"far", CellName(2)) << "no contact: the alias";
            KeepWindowShot(h, L"v4vmp_running");
        }
        else
        {
            EXPECT_EQ(0u, Find(L"BtnVMPOn")->GetTag());
            // Switched on, the conference's own layout comes back with its members.
            Click(Find(L"BtnVMPOn"));
            EXPECT_TRUE(pDlg->GetView()->IsEnabled());
            EXPECT_EQ(16, pDlg->GetView()->GetLayout());
            EXPECT_EQ(Find(L"BtnVMPSix"), pDlg->GetSelectedStyle());
            EXPECT_TRUE(Find(L"SecondPage")->IsVisible());
            EXPECT_EQ((std::vector<uint32_t>{2, 0, kFarMt, 0, 0, 0}), Cells());
        }
        // The next round needs a new dialog; one still open would only be raised and keep this
        // round's state.
        DestroyWindow(h);
        PumpFor(30);
    }
    // A style no page offers, or no layout at all, opens switched off.
    for (uint32_t dwStyle : {29u, 0u})
    {
        // 29 is a style the newer editor offers and this one does not; for 0 the mode is 0 as
        // well, which stands for no layout.
        StoreLayout(dwStyle ? 1 : 0, dwStyle, {2});
        // The layout is reported as running in both cases, so being switched off has to come from
        // the style.
        vconf.bCustomVmp = 1;
        pCtrl->UpdateConfInfo();
        OpenV4();
        EXPECT_FALSE(pDlg->GetView()->IsEnabled()) << dwStyle;
        EXPECT_EQ(VMP_LAYOUT_AUTO, pDlg->GetView()->GetLayout()) << dwStyle;
        DestroyWindow(h);
        PumpFor(30);
    }
}

TEST_F(V4VmpEditor, AStyleChangeKeepsOrCompactsTheCellsByItsOwnRule)
{
    OpenV4();
    Click(Find(L"BtnVMPOn"));
    // A change to more cells keeps each member's number: from nine to sixteen, 1, 4 and 8 stay. A
    // change to fewer packs them from the front: from sixteen to nine, 1, 4 and 12 become 0, 1 and
    // 2. Whoever finds no cell drops out, as the third member does in the style of two.
    const struct
    {
        const wchar_t* pszFrom;
        std::vector<int> vtPlace;  // cell numbers that take demo2, demo3 and the far member (4 below)
        const wchar_t* pszTo;
        std::vector<uint32_t> vtFirst;  // the new style's first cells
    } cases[] = {
        {L"BtnVMPNine", {1, 4, 8}, L"BtnVMPSixteen", {0, 2, 0, 0, 3, 0, 0, 0, 4, 0}},
        {L"BtnVMPSixteen", {1, 4, 12}, L"BtnVMPNine", {2, 3, 4, 0}},
        {L"BtnVMPSixteen", {1, 4, 12}, L"BtnVMPTwentyFive", {0, 2, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 4}},
        {L"BtnVMPTwentyFive", {3, 7, 22}, L"BtnVMPTwenty", {2, 3, 4, 0}},
        {L"BtnVMPTwentyFive", {3, 7, 22}, L"BtnVMPFour", {2, 3, 4, 0}},
        {L"BtnVMPNine", {0, 1, 2}, L"BtnVMPTwo", {2, 3}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.pszFrom, c.pszFrom + wcslen(c.pszFrom)) + " to " +
                     std::string(c.pszTo, c.pszTo + wcslen(c.pszTo)));
        // Each case passes through the automatic layout first, which empties the cells the case
        // before had filled.
        ChooseStyle(L"BtnVMPAuto");
        ChooseStyle(c.pszFrom);
        const uint32_t aMember[3][2] = {{1, 2}, {1, 3}, {kFarMcu, kFarMt}};
        for (size_t i = 0; i < c.vtPlace.size(); ++i)
            ASSERT_TRUE(pDlg->DropMember(CellCentre(c.vtPlace[i]), aMember[i][0], aMember[i][1]));
        ChooseStyle(c.pszTo);
        std::vector<uint32_t> v = Cells();
        // The far member's id is written as 4 in the table, so it is replaced here before
        // comparing.
        for (uint32_t& n : v)
            n = n == kFarMt ? 4 : n;
        // Cut to the length of the table's entry: cells behind it are not compared.
        v.resize(c.vtFirst.size());
        EXPECT_EQ(c.vtFirst, v);
    }
    ChooseStyle(L"BtnVMPAuto");
    ChooseStyle(L"BtnVMPNine");
    EXPECT_EQ(std::vector<uint32_t>(9, 0), Cells()) << "the automatic layout carries nobody";
}

TEST_F(V4VmpEditor, HoverDuringADragPagesThenSelects)
{
    OpenV4();
    Click(Find(L"BtnVMPOn"));
    // The drag is left open over the arrow; the rest of the test continues it with moves and one
    // release at the end.
    Drag(2, CentreOfRect(Find(L"BtnRight")->GetPos()), false);
    ASSERT_TRUE(PreviewShown());
    EXPECT_TRUE(PumpUntil([&] { return Find(L"SecondPage")->IsVisible(); }, 2500));
    PumpFor(100);
    // The button's position is read after its page has come up, as in the newer editor's test.
    PostMessageW(h, WM_MOUSEMOVE, MK_LBUTTON, At(CentreOfRect(Find(L"BtnVMPTenEx")->GetPos())));
    EXPECT_TRUE(PumpUntil([&] { return pDlg->GetView()->GetLayout() == 27; }, 2500));
    const POINT cell = CellCentre(3);
    PostMessageW(h, WM_MOUSEMOVE, MK_LBUTTON, At(cell));
    PumpFor(40);
    PostMessageW(h, WM_LBUTTONUP, 0, At(cell));
    PumpFor(60);
    EXPECT_EQ(2u, CellTer(3));
    EXPECT_EQ(L"demo2", std::wstring(static_cast<const wchar_t*>(Cell(3)->GetMemberTip())));
    EXPECT_FALSE(PreviewShown());
}

TEST_F(V4VmpEditor, StartSendsTheCellsTipsWithoutMembersAndOffStops)
{
    OpenV4();
    Click(Find(L"BtnVMPOn"));
    ChooseStyle(L"BtnVMPFourEx");
    Click(Find(L"BtnStart"));
    EXPECT_TRUE(PumpUntil([] { return FindOwnWindow(L"CMessageBoxDlg") != nullptr; }, 3000));
    EXPECT_EQ(h, Dlg()) << "no member placed: the dialog stays";
    EXPECT_TRUE(vconf.sent.empty());
    DestroyWindow(FindOwnWindow(L"CMessageBoxDlg"));
    // The first and the last cell are filled, so the two empty ones between them have to be sent
    // in their places.
    Drag(3, CellCentre(0));
    Drag(kFarMt, CellCentre(3));
    Click(Find(L"BtnStart"));
    ASSERT_EQ((std::vector<std::string>{"StartVMP"}), Sent());
    const TVmpParam& t = vconf.sent[0].second;
    EXPECT_EQ(1u, t.emVmpMode);
    EXPECT_EQ(11u, t.emStyle);
    EXPECT_EQ(4u, t.dwCount);
    // Style 11 sends its four cells in order, each empty one as a pair of zeros, and the far
    // member with both ids whole.
    const uint32_t expect[4][2] = {{1, 3}, {0, 0}, {0, 0}, {kFarMcu, kFarMt}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(expect[i][0], t.atMember[i].dwMcuId) << i;
        EXPECT_EQ(expect[i][1], t.atMember[i].dwTerId) << i;
    }
    EXPECT_EQ(nullptr, Dlg());

    vconf.sent.clear();
    vconf.bCustomVmp = 1;
    // Style 10 has a button in this editor, so together with the running flag it opens switched
    // on, and the click below switches it off.
    StoreLayout(1, 10, {2});
    pCtrl->UpdateConfInfo();
    OpenV4();
    ASSERT_TRUE(pDlg->GetView()->IsEnabled());
    Click(Find(L"BtnVMPOn"));
    Click(Find(L"BtnStart"));
    EXPECT_EQ((std::vector<std::string>{"StopVMP"}), Sent());
    EXPECT_EQ(nullptr, Dlg()) << "stopped and closed";
}

TEST_F(V4VmpEditor, ALeavingMemberIsPrunedAndTheConferenceEndClosesIt)
{
    OpenV4();
    Click(Find(L"BtnVMPOn"));
    ChooseStyle(L"BtnVMPFour");
    Drag(3, CellCentre(1));
    ASSERT_EQ(3u, CellTer(1));
    // Removed from the module first, as the model's notice may lead to a new look at the module's
    // list.
    vconf.vtMembers.erase(vconf.vtMembers.begin() + 2);
    pCtrl->OnTerLeft(Mt(1, 3, L"demo3", L"8003"));
    PumpFor(50);
    EXPECT_EQ(nullptr, RowOfTer(3));
    EXPECT_EQ(0u, CellTer(1));
    // The message that a cell was emptied is sent with no cell behind it; the editor has to stay
    // open and go on.
    SendMessageW(h, WM_VMP_CELL_CLEARED, 0, 0);
    EXPECT_EQ(h, Dlg());
    // The conference's end reaches the editor as this message, after which both the window and the
    // model's handle to it must be gone.
    SendMessageW(h, WM_CONFCTRL_NOTIFY, CONFCTRL_CLOSE, 0);
    PumpFor(50);
    EXPECT_FALSE(IsWindow(h));
    EXPECT_EQ(nullptr, pCtrl->GetVmpDlgWnd());
}

}  // namespace
