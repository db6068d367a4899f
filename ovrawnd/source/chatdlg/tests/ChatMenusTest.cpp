// The chat pane's pop-up menus: which rows each state offers, greys and
// checks, the menus as they open, and the dispatch of their rows.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "ContainerUI.h"
#include "IMtcConfig.h"
#include "MenuElementUI.h"
#include "MenuWnd.h"
#include "PaintManagerUI.h"
#include "RichEditUI.h"
#include "chat/RecentFaceDlg.h"
#include "chatdlg/ChatPaneMenus.h"
#include "chatdlg/tests/ChatWindowKit.h"
#include "conference/ConfModules.h"
#include "conference/tests/ModuleStubs.h"
#include "chatgroup/tests/WindowShot.h"
#include "setting/IniSettings.h"

namespace {

// The search is by exact, case-sensitive name and returns the first match, so asking for Separator
// would give the topmost one. The result points into v and is good only as long as that vector
// lives; null means the menu has no such row.
const TPaneMenuItem* FindRow(const std::vector<TPaneMenuItem>& v, const wchar_t* pszName)
{
    for (const TPaneMenuItem& t : v)
        if (t.strName == pszName)
            return &t;
    return nullptr;
}

// Joins the row names with single spaces, in menu order, so one string comparison catches a
// missing, extra or moved row. Child rows are not descended into, and an empty menu gives an empty
// string.
std::wstring Names(const std::vector<TPaneMenuItem>& v)
{
    std::wstring s;
    for (const TPaneMenuItem& t : v)
        s += (s.empty() ? L"" : L" ") + t.strName;
    return s;
}

}  // namespace

// Each table line builds one menu for one state and looks at one row of it. The full row order is
// compared afterwards, because the table would not notice two rows changing places.
TEST(PaneMenus, RowsFollowTheStateTheMenuOpensIn)
{
    // Three outcomes rather than a bool, since a row left out of the menu and a row shown greyed
    // are different results: the input menu has no MenuViewPic at all, while the display menu
    // greys it.
    enum Want
    {
        Absent,
        Enabled,
        Disabled
    };
    TPaneMenuState empty;
    TPaneMenuState selected;
    selected.bSelection = true;
    selected.nTextLength = 5;
    // A built-in face is a picture too, so both flags are set; the second one alone makes the
    // difference to the plain picture below. In the display a face can be saved but not viewed,
    // where a picture can be viewed as well.
    TPaneMenuState face;
    face.bPicture = true;
    face.bBuiltInFace = true;
    face.nTextLength = 1;
    // No selection is set here, yet MenuCopy is expected to be enabled: a picture under the click
    // is enough to copy.
    TPaneMenuState picture;
    picture.bPicture = true;
    picture.nTextLength = 1;
    TPaneMenuState clipboard;
    clipboard.bClipboardData = true;
    struct
    {
        const char* pszCase;
        EPaneMenu eMenu;
        TPaneMenuState st;
        const wchar_t* pszRow;
        Want want;
    } cases[] = {
        {"empty display", PANE_MENU_DISPLAY, empty, L"MenuCopy", Disabled},
        {"empty display", PANE_MENU_DISPLAY, empty, L"MenuAddPicToFace", Disabled},
        {"empty display", PANE_MENU_DISPLAY, empty, L"MenuSavePicAs", Disabled},
        {"empty display", PANE_MENU_DISPLAY, empty, L"MenuViewPic", Disabled},
        {"empty display", PANE_MENU_DISPLAY, empty, L"MenuClear", Disabled},
        {"empty display", PANE_MENU_DISPLAY, empty, L"MenuSelAll", Disabled},
        {"display selection", PANE_MENU_DISPLAY, selected, L"MenuCopy", Enabled},
        {"display selection", PANE_MENU_DISPLAY, selected, L"MenuClear", Enabled},
        {"display selection", PANE_MENU_DISPLAY, selected, L"MenuSavePicAs", Disabled},
        {"display picture", PANE_MENU_DISPLAY, picture, L"MenuCopy", Enabled},
        {"display picture", PANE_MENU_DISPLAY, picture, L"MenuViewPic", Enabled},
        {"display picture", PANE_MENU_DISPLAY, picture, L"MenuAddPicToFace", Enabled},
        {"display face", PANE_MENU_DISPLAY, face, L"MenuViewPic", Disabled},
        {"display face", PANE_MENU_DISPLAY, face, L"MenuSavePicAs", Enabled},
        {"input face", PANE_MENU_INPUT, face, L"MenuSavePicAs", Enabled},
        {"input face", PANE_MENU_INPUT, face, L"MenuAddPicToFace", Disabled},
        {"input face", PANE_MENU_INPUT, face, L"MenuCut", Enabled},
        {"input face", PANE_MENU_INPUT, face, L"MenuViewPic", Absent},
        {"input empty clipboard", PANE_MENU_INPUT, empty, L"MenuPaste", Disabled},
        {"input empty clipboard", PANE_MENU_INPUT, empty, L"MenuCut", Disabled},
        {"input empty clipboard", PANE_MENU_INPUT, empty, L"MenuSelAll", Disabled},
        {"input with clipboard", PANE_MENU_INPUT, clipboard, L"MenuPaste", Enabled},
        {"input with clipboard", PANE_MENU_INPUT, clipboard, L"MenuClear", Absent},
        {"send file", PANE_MENU_SEND_FILE, empty, L"MenuOpenRecvFolder", Enabled},
    };
    for (const auto& c : cases)
    {
        // The vector needs a name of its own, because FindRow returns a pointer into it that is
        // read on the following lines.
        const std::vector<TPaneMenuItem> v = PaneMenuItems(c.eMenu, c.st);
        const TPaneMenuItem* p = FindRow(v, c.pszRow);
        const Want got = !p ? Absent : p->bEnabled ? Enabled : Disabled;
        // The row name is narrowed character by character for the message, which works because the
        // names in the table are plain ASCII.
        EXPECT_EQ(c.want, got) << c.pszCase << ": " << std::string(c.pszRow, c.pszRow + wcslen(c.pszRow));
    }

    // Row order and separators as the menus show them.
    EXPECT_EQ(L"MenuCopy Separator MenuAddPicToFace MenuSavePicAs MenuViewPic Separator MenuClear MenuSelAll",
              Names(PaneMenuItems(PANE_MENU_DISPLAY, empty)));
    EXPECT_EQ(L"MenuCut MenuCopy MenuPaste Separator MenuAddPicToFace MenuSavePicAs Separator MenuSelAll Separator "
              L"MenuFont",
              Names(PaneMenuItems(PANE_MENU_INPUT, empty)));
    TPaneMenuState font;
    font.bFontBarShown = true;
    // The temporary vector lives until the end of the statement, so the pointer FindRow takes from
    // it may still be read here. The row has to exist, as the result is used without a null check.
    EXPECT_TRUE(FindRow(PaneMenuItems(PANE_MENU_INPUT, font), L"MenuFont")->bChecked);
    EXPECT_FALSE(FindRow(PaneMenuItems(PANE_MENU_INPUT, empty), L"MenuFont")->bChecked);
}

// The chat kind picks the basic set of rows, and the flags then vary it. A kind 1 chat offers
// AddContactMenu only to a stranger with the link up; kinds 3 and 4 add the shield row, and
// ownership swaps QuitGroupMenu for Invite2GroupMenu and DestroyGroupMenu.
TEST(PaneMenus, TheMoreMenuFollowsTheChatKindContactAndOwnership)
{
    struct
    {
        const char* pszCase;
        int nKind;
        bool bContact, bIm, bShielded, bOwner;
        const wchar_t* pszRows;
        const wchar_t* pszShieldImage;
    } cases[] = {
        {"stranger, link up", 1, false, true, false, false, L"FontSetMenu InsertPicMenu CreateChatgroupMenu AddContactMenu", L""},
        {"stranger, link down", 1, false, false, false, false, L"FontSetMenu InsertPicMenu CreateChatgroupMenu", L""},
        {"contact", 1, true, true, false, false, L"FontSetMenu InsertPicMenu CreateChatgroupMenu", L""},
        {"conference group", 2, true, true, false, false, L"FontSetMenu InsertPicMenu", L""},
        {"temporary group, member", 3, true, true, false, false, L"FontSetMenu InsertPicMenu ShieldGroupMenu QuitGroupMenu",
         L"SHIELDGROUP_TEMP"},
        {"temporary group shielded, owner", 3, true, true, true, true,
         L"FontSetMenu InsertPicMenu ShieldGroupMenu Invite2GroupMenu DestroyGroupMenu", L"UNSHIELDGROUP_TEMP"},
        {"fixed group, owner", 4, true, true, false, true,
         L"FontSetMenu InsertPicMenu ShieldGroupMenu Invite2GroupMenu DestroyGroupMenu", L"SHIELDGROUP"},
        {"fixed group shielded, member", 4, true, true, true, false,
         L"FontSetMenu InsertPicMenu ShieldGroupMenu QuitGroupMenu", L"UNSHIELDGROUP"},
    };
    for (const auto& c : cases)
    {
        TPaneMenuState st;
        st.nChatKind = c.nKind;
        st.bPeerIsContact = c.bContact;
        st.bImConnected = c.bIm;
        st.bShielded = c.bShielded;
        st.bOwner = c.bOwner;
        const std::vector<TPaneMenuItem> v = PaneMenuItems(PANE_MENU_MORE, st);
        EXPECT_EQ(std::wstring(c.pszRows), Names(v)) << c.pszCase;
        // Kinds 1 and 2 have no shield row, so the image is compared only where the row is found.
        // That it is there when expected has already been settled by the comparison of names
        // above.
        if (const TPaneMenuItem* p = FindRow(v, L"ShieldGroupMenu"))
            EXPECT_EQ(std::wstring(c.pszShieldImage), p->strImage) << c.pszCase;
    }
    // A default state gives the menu of a one-to-one chat. It is kept in a local because pCreate
    // points into it.
    const std::vector<TPaneMenuItem> vecOne = PaneMenuItems(PANE_MENU_MORE, TPaneMenuState());
    const TPaneMenuItem* pCreate = FindRow(vecOne, L"CreateChatgroupMenu");
    ASSERT_NE(nullptr, pCreate);
    EXPECT_EQ(L"40,0,23,0", pCreate->strCorner);
    // The two group kinds hang below the parent row as children, which is why they never show up
    // in the row lists compared above.
    EXPECT_EQ(L"MenuCreatePersistGroup MenuCreateTempGroup", Names(pCreate->vecChildren));
}

namespace {

// Keeps the merge setting in memory, so the menu command can be watched flipping it without
// touching a stored configuration. It starts at 1, so the first toggle has to write 0.
class CMergeConfig : public CConfigStub
{
public:
    int GetMessageMerge() override { return m_nMerge; }
    void SetMessageMerge(int n) override { m_nMerge = n; }
    int m_nMerge = 1;
};

class ChatPaneMenus : public CChatWindowFixture
{
protected:
    // Menus are closed before the base class takes the chat windows down, as they are owned by
    // those windows and a test may end with one still open.
    void TearDown() override
    {
        CloseMenus();
        CChatWindowFixture::TearDown();
    }
    static void CloseMenus()
    {
        // The enumeration covers this thread's top-level windows, and FromHandle tells the menus
        // from the rest. The close is posted, not sent, so no window is destroyed in the middle of
        // the enumeration; the pump afterwards lets the posted closes take effect.
        EnumThreadWindows(GetCurrentThreadId(), [](HWND h, LPARAM) CALLBACK -> BOOL {
            if (LumoraCore::CMenuWnd::FromHandle(h))
                PostMessageW(h, WM_CLOSE, 0, 0);
            // Returning TRUE keeps the enumeration going, so several open menus are closed in one
            // call.
            return TRUE;
        }, 0);
        PumpWindows(30);
    }
    // Null means either that the handle is no menu window or that the menu has no such row. A
    // control that is returned belongs to the menu and must not be used after CloseMenus.
    static LumoraCore::CControlUI* MenuRow(HWND hMenu, const wchar_t* pszName)
    {
        LumoraCore::CMenuWnd* p = LumoraCore::CMenuWnd::FromHandle(hMenu);
        return p ? p->GetPaintManager().FindControl(pszName) : nullptr;
    }
};

}  // namespace

TEST_F(ChatPaneMenus, ARightClickOnAnEmptyDisplayOpensItsMenuWithEverythingGreyed)
{
    CChatDlg* p = Open(L"menu@demo.velmora");
    ASSERT_NE(nullptr, p);
    // With its text gone the display has nothing to copy, select or clear, which is the empty
    // display state of the table test above.
    p->GetDisplay()->SetText(L"");
    LumoraCore::TNotifyUI msg;
    msg.sType = L"rbuttonup";
    // The pane picks the menu by the sender, so the display has to be named here; the mouse point
    // is left at zero, as the test does not look at where this menu opens.
    msg.pSender = msg.pOrigSender = p->GetDisplay();
    msg.dwTimestamp = 0;
    msg.ptMouse = POINT{};
    msg.wParam = msg.lParam = 0;
    p->Notify(msg);
    HWND hMenu = p->GetLastMenu();
    ASSERT_TRUE(hMenu && IsWindow(hMenu));
    EXPECT_EQ(p->GetParentHwnd(), GetWindow(hMenu, GW_OWNER));
    for (const wchar_t* psz : {L"MenuCopy", L"MenuAddPicToFace", L"MenuSavePicAs", L"MenuViewPic", L"MenuClear", L"MenuSelAll"})
    {
        LumoraCore::CControlUI* pRow = MenuRow(hMenu, psz);
        ASSERT_NE(nullptr, pRow);
        EXPECT_FALSE(pRow->IsEnabled());
        // Both sides are bools: the text with the shortcut must stand on MenuCopy and on no other
        // row. For MenuClear, for example, both comparisons have to be false.
        EXPECT_EQ(std::wstring(LangText(L"STRING_COPY_CTRL_C")) == pRow->GetText().GetData(),
                  std::wstring(psz) == L"MenuCopy");
    }
    CloseMenus();

    // The More button's menu opens under it.
    p->OnBtnMenu();
    hMenu = p->GetLastMenu();
    ASSERT_TRUE(hMenu && IsWindow(hMenu));
    RECT rcMenu = {};
    GetWindowRect(hMenu, &rcMenu);
    // The button's position is in client coordinates of the host window, while GetWindowRect gives
    // screen coordinates, hence the conversion below. A button whose bottom is at 60 puts the
    // menu's top at client row 61, one pixel under it.
    const RECT rcBtn = p->GetRootContainer()->FindSubControl(L"BtnMenu")->GetPos();
    POINT pt = {rcBtn.left, rcBtn.bottom + 1};
    ClientToScreen(p->GetParentHwnd(), &pt);
    EXPECT_EQ(pt.x, rcMenu.left);
    EXPECT_EQ(pt.y, rcMenu.top);
    EXPECT_NE(nullptr, MenuRow(hMenu, L"CreateChatgroupMenu"));
    cgkit::SaveShot(hMenu, L"pane_more_menu");
    CloseMenus();

    // A group owner's More menu, and the input menu with the font bar open.
    TChatGroupInfo tGroup = {};
    PutUtf8Field(tGroup.achRoomId, L"menu-room");
    PutUtf8Field(tGroup.achName, L"Team");
    tGroup.nRoomType = 1;
    C().CreateMultiChat(&tGroup, 1);
    CChatDlg* pGroup = C().FindChatDlg(L"menu-room");
    ASSERT_NE(nullptr, pGroup);
    // The kind and the owner flag are what the More menu goes by: without the flag the group would
    // get QuitGroupMenu, and the row looked for below would be missing.
    pGroup->SetChatType(CHAT_KIND_TEMP_GROUP);
    pGroup->SetGroupOwnerFlag(true);
    pGroup->OnBtnMenu();
    ASSERT_NE(nullptr, MenuRow(pGroup->GetLastMenu(), L"DestroyGroupMenu"));
    cgkit::SaveShot(pGroup->GetLastMenu(), L"pane_group_more_menu");
    CloseMenus();
    // This command toggles the font bar, so it is run once before the input menu opens; the menu's
    // picture then shows MenuFont checked.
    pGroup->OnMenuCommand(L"MenuFont");
    pGroup->SetCurrentEdit(pGroup->GetInput());
    pGroup->ShowInputMenu();
    // A null row stays null through the cast, so the assertion below still catches a missing one.
    auto* pFont = static_cast<LumoraCore::CMenuElementUI*>(MenuRow(pGroup->GetLastMenu(), L"MenuFont"));
    ASSERT_NE(nullptr, pFont);
    cgkit::SaveShot(pGroup->GetLastMenu(), L"pane_input_menu");
}

// A press on the arrow at a tool button's right end opens its menu under the
// button; a press on the picture beside it opens none.
TEST_F(ChatPaneMenus, TheToolBarsArrowsOpenTheirMenusAndThePicturesBesideThemDoNot)
{
    CChatDlg* p = Open(L"arrows@demo.velmora");
    ASSERT_NE(nullptr, p);
    // As for a peer on line with the conference service up.
    for (const wchar_t* psz : {L"BtnSendFile", L"BtnVideoCall"})
    {
        p->GetRootContainer()->FindSubControl(psz)->SetVisible(true);
        p->GetRootContainer()->FindSubControl(psz)->SetEnabled(true);
    }
    // Controls get their positions when the window paints, so the paint is forced and the queue
    // run before the rectangles are read.
    UpdateWindow(p->GetParentHwnd());
    PumpWindows(100);
    // The arrow cases come first, so the picture cases run with a last menu already on record and
    // have to leave that handle unchanged.
    struct
    {
        const wchar_t* pszButton;
        bool bArrow;
        const wchar_t* pszRow;  // null: no menu
    } cases[] = {
        {L"BtnCutScreen", true, L"CutScreenHide"},
        {L"BtnSendFile", true, L"MenuSendFolder"},
        {L"BtnVideoCall", true, L"AudioMenu"},
        {L"BtnSendFile", false, nullptr},
        {L"BtnCutScreen", false, nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << std::string(c.pszButton, c.pszButton + wcslen(c.pszButton))
                                        << (c.bArrow ? " arrow" : " picture"));
        LumoraCore::CControlUI* pButton = p->GetRootContainer()->FindSubControl(c.pszButton);
        ASSERT_NE(nullptr, pButton);
        const RECT rc = pButton->GetPos();
        ASSERT_EQ(46, rc.right - rc.left) << "a picture of 28 and an arrow of 18";
        // The click lands in the middle of either part, which is why the width is asserted first.
        // For a button from 100 to 146 the picture covers 100 to 128 and is hit at 114; the arrow
        // covers 128 to 146 and is hit at 137.
        const LPARAM lp = MAKELPARAM(c.bArrow ? rc.right - 9 : rc.left + 14, (rc.top + rc.bottom) / 2);
        HWND hBefore = p->GetLastMenu();
        // The messages go to the host window in client coordinates, so finding the button under
        // the pointer and telling arrow from picture are both part of what is tested.
        SendMessageW(p->GetParentHwnd(), WM_MOUSEMOVE, 0, lp);
        SendMessageW(p->GetParentHwnd(), WM_LBUTTONDOWN, MK_LBUTTON, lp);
        SendMessageW(p->GetParentHwnd(), WM_LBUTTONUP, 0, lp);
        PumpWindows(30);
        HWND hMenu = p->GetLastMenu();
        if (!c.pszRow)
        {
            EXPECT_EQ(hBefore, hMenu);
            continue;
        }
        ASSERT_TRUE(hMenu && hMenu != hBefore && IsWindow(hMenu));
        EXPECT_NE(nullptr, MenuRow(hMenu, c.pszRow));
        RECT rcMenu = {};
        GetWindowRect(hMenu, &rcMenu);
        POINT pt = {rc.left, rc.bottom + 1};
        ClientToScreen(p->GetParentHwnd(), &pt);
        EXPECT_EQ(pt.x, rcMenu.left);
        // The menu has to be gone before the next click, or that click would meet an open menu.
        CloseMenus();
    }
}

TEST_F(ChatPaneMenus, RowsDispatchByNameWithoutRegardToCase)
{
    CChatDlg* pA = Open(L"a@demo.velmora");
    CChatDlg* pB = Open(L"b@demo.velmora");
    ASSERT_TRUE(pA && pB);
    // The name is given in lower case on purpose: the lookup ignores case, and the setting reaches
    // pB although the command went to pA.
    EXPECT_TRUE(pA->OnMenuCommand(L"menusendbyctrlenter"));
    EXPECT_FALSE(pA->IsSendByEnter());
    EXPECT_FALSE(pB->IsSendByEnter()) << "every open chat takes the send key";
    EXPECT_TRUE(pA->OnMenuCommand(L"MenuSendByEnter"));
    EXPECT_TRUE(pB->IsSendByEnter());

    CMergeConfig config;
    // The modules now point at a local object, so they have to be reset before the test returns.
    SetConfModules(nullptr, nullptr, &config, nullptr);
    pB->OnMenuCommand(L"MenuCancelMsgCombine");
    EXPECT_EQ(0, config.m_nMerge);
    pB->OnMenuCommand(L"MenuCancelMsgCombine");
    EXPECT_EQ(1, config.m_nMerge) << "twice restores merging";
    SetConfModules(nullptr, nullptr, nullptr, nullptr);
    pA = pB;

    // Font and font settings toggle the same bar.
    EXPECT_FALSE(pA->MenuState(PANE_MENU_INPUT).bFontBarShown);
    // Two rows, one of the input menu and one of the More menu, drive one toggle: the first
    // command shows the bar and the second hides it, although their names differ.
    pA->OnMenuCommand(L"MenuFont");
    EXPECT_TRUE(pA->MenuState(PANE_MENU_INPUT).bFontBarShown);
    pA->OnMenuCommand(L"FontSetMenu");
    EXPECT_FALSE(pA->MenuState(PANE_MENU_INPUT).bFontBarShown);

    // Select all and clear act on the current rich edit.
    pA->GetDisplay()->SetText(L"some conversation");
    pA->SetCurrentEdit(pA->GetDisplay());
    pA->OnMenuCommand(L"MenuSelAll");
    long nStart = -1, nEnd = -1;
    pA->GetDisplay()->GetSel(nStart, nEnd);
    EXPECT_EQ(0, nStart);
    // The end of the selection may lie past the text length, because a rich edit can count its
    // closing paragraph mark in a full selection.
    EXPECT_GE(nEnd, pA->GetDisplay()->GetTextLength());
    pA->OnMenuCommand(L"MenuClear");
    EXPECT_EQ(0, pA->GetDisplay()->GetTextLength());
    // The ranges are positions in the display's text, so they have to go together with the text
    // they point into.
    EXPECT_TRUE(pA->GetMessageRanges().empty());

    EXPECT_FALSE(pA->OnMenuCommand(L"CreateChatgroupMenu")) << "a parent row is no command";
    EXPECT_FALSE(pA->OnMenuCommand(L"NoSuchRow"));
}

namespace {
class ChatPaneHover : public CChatWindowFixture
{
};
}  // namespace

// The dividing line runs from the button's top right corner to its bottom left one. In a button 40
// by 40, the point (10, 10) lies above that line and keeps the panel, (38, 38) lies below and
// closes it, and the two corners on the line count as below.
TEST_F(ChatPaneHover, TheRecentFacesCloseOnlyInThePictureButtonsLowerTriangle)
{
    CChatDlg* p = Open(L"hover@demo.velmora");
    ASSERT_NE(nullptr, p);
    CRecentFaceDlg* pRecent = CRecentFaceDlg::Instance();
    ASSERT_NE(nullptr, pRecent->Create(nullptr, L"CRecentFaceDlg", 0x80CC0000, 0x88, CW_USEDEFAULT, CW_USEDEFAULT,
                                       CW_USEDEFAULT, CW_USEDEFAULT));
    LumoraCore::CControlUI* pButton = p->GetRootContainer()->FindSubControl(L"BtnSendPic");
    ASSERT_NE(nullptr, pButton);
    // The window lays its controls out when it paints.
    UpdateWindow(p->GetParentHwnd());
    PumpWindows(100);
    const RECT rc = pButton->GetPos();
    // The inset points lie 2 pixels from a corner; in a button only 4 pixels wide and high they
    // would fall on the dividing line and test nothing.
    ASSERT_GT(rc.right - rc.left, 10);
    ASSERT_GT(rc.bottom - rc.top, 10);
    struct
    {
        POINT pt;
        bool bCloses;
    } cases[] = {
        {{rc.left + 2, rc.top + 2}, false},
        {{rc.left + (rc.right - rc.left) / 4, rc.top + (rc.bottom - rc.top) / 4}, false},
        {{rc.right - 2, rc.bottom - 2}, true},
        {{rc.right, rc.top}, true},
        {{rc.left, rc.bottom}, true},
    };
    for (const auto& c : cases)
    {
        ShowWindow(pRecent->GetHWND(), SW_SHOWNOACTIVATE);
        LumoraCore::TNotifyUI msg;
        msg.sType = L"mousemove";
        msg.pSender = msg.pOrigSender = pButton;
        msg.dwTimestamp = 0;
        msg.ptMouse = c.pt;
        msg.wParam = msg.lParam = 0;
        ASSERT_TRUE(IsWindowVisible(pRecent->GetHWND()));
        // The panel closes itself when the pointer is away from the face button: only the pane's close counts.
        MSG m;
        // The loop empties the queue of closes, however many there are, so that whatever is found
        // after Notify was posted by it.
        while (PeekMessageW(&m, pRecent->GetHWND(), WM_CLOSE, WM_CLOSE, PM_REMOVE))
        {
        }
        p->Notify(msg);
        // Nothing is pumped meanwhile: a close waiting in the queue is the pane's.
        const bool bClosed = PeekMessageW(&m, pRecent->GetHWND(), WM_CLOSE, WM_CLOSE, PM_REMOVE) != FALSE;
        EXPECT_EQ(c.bCloses, bClosed) << c.pt.x << "," << c.pt.y;
    }
    C().CloseAllChat();
    // The panel is shared through Instance(), so it is destroyed here, lest a later test find the
    // one this test made.
    CRecentFaceDlg::DestroyInstance();
    PumpWindows(30);
}
