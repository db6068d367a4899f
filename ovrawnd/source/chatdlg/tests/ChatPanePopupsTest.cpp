// The pane's small pop-ups in a real chat window: the picture toolbar over a
// custom picture under the pointer, and the tool buttons' hover rules that
// close the recent faces.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "ControlUI.h"
#include "PaintManagerUI.h"
#include "RichEditUI.h"
#include "chat/ChatDlgWnd.h"
#include "chat/FaceToolbarDlg.h"
#include "chat/RecentFaceDlg.h"
#include "chat/tests/FaceTestKit.h"
#include "chatdlg/ChatDlg.h"
#include "chatdlg/tests/ChatWindowKit.h"
#include "popup/LangText.h"

namespace {

// Hands the pane an event directly, without the window's own hit test. The point goes through
// unchanged, in the same coordinates as a control's GetPos, and the real cursor does not move. The
// result is the pane's own answer from Notify.
bool SendPaneEvent(CChatDlg* pDlg, LumoraCore::CControlUI* pFrom, const wchar_t* pszType, POINT pt)
{
    LumoraCore::TNotifyUI msg;
    msg.sType = pszType;
    msg.pSender = pFrom;
    msg.pOrigSender = pFrom;
    msg.dwTimestamp = 0;
    msg.ptMouse = pt;
    msg.wParam = 0;
    msg.lParam = 0;
    return pDlg->Notify(msg);
}

// Accepts a null handle and one whose window has been destroyed, so callers can use it after a
// pop-up may have gone.
bool Shown(HWND h) { return h && IsWindow(h) && IsWindowVisible(h); }

// The tip boxes open on this thread.
int TipBoxCount()
{
    // Title and counter travel through the LPARAM, because a lambda passed as a Windows callback
    // cannot capture.
    struct TCount
    {
        std::wstring strTitle;
        int n;
    } count = {static_cast<const wchar_t*>(LangText(L"STRING_TIP")), 0};
    EnumThreadWindows(GetCurrentThreadId(), [](HWND h, LPARAM lp) CALLBACK -> BOOL {
        auto* p = reinterpret_cast<TCount*>(lp);
        wchar_t sz[64] = {};
        // At most 63 characters of the caption are read and then compared whole, so a window whose
        // caption merely begins with the tip title is not counted.
        GetWindowTextW(h, sz, 64);
        if (IsWindowVisible(h) && p->strTitle == sz)
            ++p->n;
        return TRUE;
    }, reinterpret_cast<LPARAM>(&count));
    return count.n;
}

// Gives each test a picture file of its own making and puts back the user's pointer, which these
// tests really move.
class ChatPanePopups : public CChatWindowFixture
{
protected:
    void SetUp() override
    {
        CChatWindowFixture::SetUp();
        // A fatal failure in the base class only returns from the base's SetUp, so it has to be
        // asked for here before going on.
        if (HasFatalFailure())
            return;
        wchar_t szTemp[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, szTemp);
        m_strPicture = std::wstring(szTemp) + L"pane_popup_pic.png";
        // The size matters: PointAtFirstPicture aims 10 pixels into the picture and would miss a
        // much smaller one.
        ASSERT_TRUE(WriteFacePicture(m_strPicture, 40, 40, RGB(30, 120, 200)));
        GetCursorPos(&m_ptSaved);
    }
    void TearDown() override
    {
        SetCursorPos(m_ptSaved.x, m_ptSaved.y);
        CloseChatTipBoxes();
        // A test may have deleted the picture already; the call then simply fails, and its result
        // is not looked at.
        DeleteFileW(m_strPicture.c_str());
        CChatWindowFixture::TearDown();
    }

    // Puts the pointer on the input's first character, where a picture of
    // 40 x 40 sits, as the mouse would: the cursor and the host's move message.
    void PointAtFirstPicture(CChatDlg* pDlg)
    {
        LumoraCore::CRichEditUI* pInput = pDlg->GetInput();
        const POINT ptChar = pInput->PosFromChar(0);
        POINT pt = {ptChar.x + 10, ptChar.y + 10};
        const HWND hHost = pDlg->GetParentHwnd();
        POINT ptScreen = pt;
        ClientToScreen(hHost, &ptScreen);
        // Both steps are needed. The move message makes the pane look at what is under the
        // pointer, and the toolbar's timer later goes by where the cursor really is, so the two
        // must agree.
        SetCursorPos(ptScreen.x, ptScreen.y);
        SendMessageW(hHost, WM_MOUSEMOVE, 0, MAKELPARAM(pt.x, pt.y));
        PumpWindows(30);
    }

    std::wstring m_strPicture;
    POINT m_ptSaved = {};
};

}  // namespace

// The toolbar is followed through its life: hidden at first, shown beside the picture by a pointer
// move, kept while the pointer is on the toolbar or the picture, and taken away by the first tick
// that finds the pointer on neither.
TEST_F(ChatPanePopups, ThePictureToolbarStandsBesideACustomPictureAndGoesWhenThePointerLeaves)
{
    CChatDlg* pDlg = Open(L"toolbar@demo.velmora");
    ASSERT_NE(nullptr, pDlg);
    CChatDlgWnd* pWnd = C().FindChatDlgWnd(L"toolbar@demo.velmora");
    ASSERT_NE(nullptr, pWnd);
    CFaceToolbarDlg* pBar = pWnd->GetFaceToolbarDlg();
    ASSERT_TRUE(pBar && IsWindow(pBar->GetHWND())) << "the window makes its toolbar hidden";
    EXPECT_FALSE(Shown(pBar->GetHWND()));
    PumpWindows(200);
    // The number 100 makes this a custom picture for the pane; the next test inserts the same file
    // as number 7, a built-in face, and gets no toolbar.
    ASSERT_TRUE(pDlg->GetInput()->InsertPic(m_strPicture.c_str(), 100, 1, true));
    PumpWindows(100);

    PointAtFirstPicture(pDlg);
    ASSERT_TRUE(Shown(pBar->GetHWND())) << "a custom picture under the pointer shows the toolbar";
    // The cast gives the address of the interface part of the pane, which is the pointer the
    // toolbar keeps.
    EXPECT_EQ(static_cast<IFaceToolBarEvent*>(pDlg), pBar->GetEventSink());
    RECT rcPic = pDlg->GetInput()->GetLastImageOleRect();
    // A RECT is passed as two points, so both corners go from the host's client coordinates to the
    // screen, where the toolbar's window rectangle is measured.
    MapWindowPoints(pDlg->GetParentHwnd(), nullptr, reinterpret_cast<POINT*>(&rcPic), 2);
    RECT rcBar = {};
    GetWindowRect(pBar->GetHWND(), &rcBar);
    EXPECT_EQ(64, rcBar.right - rcBar.left);
    EXPECT_EQ(30, rcBar.bottom - rcBar.top);
    // With a picture whose right edge is at 140 and bottom at 240, the 64 by 30 bar covers 140 to
    // 204 across and 210 to 240 down.
    EXPECT_EQ(rcPic.right, rcBar.left) << "right of a picture at the input's left edge";
    EXPECT_EQ(rcPic.bottom, rcBar.bottom) << "level with the picture's bottom";
    EXPECT_TRUE(EqualRect(&rcBar, &pDlg->GetPicToolbarRect()));
    LumoraCore::CPaintManagerUI* pBarPm = pBar->GetPaintManagerPtr();
    for (const wchar_t* pszButton : {L"SaveAs", L"AddFace"})
        EXPECT_TRUE(pBarPm->FindControl(pszButton) && pBarPm->FindControl(pszButton)->IsVisible()) << pszButton;
    ASSERT_NE(nullptr, pBarPm->FindControl(L"ViewPic"));
    EXPECT_FALSE(pBarPm->FindControl(L"ViewPic")->IsVisible()) << "two buttons fill the 64 pixels";

    // The pointer on its way into the toolbar keeps it; anywhere else the next tick takes it away.
    SetCursorPos(rcBar.left + 20, rcBar.top + 10);
    // The test raises the ticks itself, so it can move the cursor between them and need not wait
    // for the real timer.
    EXPECT_TRUE(PaneTimerTick(pDlg, CHAT_TIMER_PIC_TOOLBAR));
    EXPECT_TRUE(Shown(pBar->GetHWND())) << "the pointer on the toolbar";
    SetCursorPos(rcPic.left + 5, rcPic.top + 5);
    PaneTimerTick(pDlg, CHAT_TIMER_PIC_TOOLBAR);
    EXPECT_TRUE(Shown(pBar->GetHWND())) << "the pointer back on the picture";
    // 200 pixels to the right is well past the 64 pixel bar, and 150 up is above both rectangles,
    // so the point is on neither.
    SetCursorPos(rcPic.right + 200, rcPic.top - 150);
    PaneTimerTick(pDlg, CHAT_TIMER_PIC_TOOLBAR);
    EXPECT_FALSE(Shown(pBar->GetHWND())) << "the pointer away from both";
    // An empty rectangle is how the pane records that no toolbar stands anywhere.
    EXPECT_TRUE(IsRectEmpty(&pDlg->GetPicToolbarRect()));
}

TEST_F(ChatPanePopups, NoToolbarOverABuiltInFaceNorInAParkedPane)
{
    CChatDlg* pDlg = Open(L"faces@demo.velmora");
    ASSERT_NE(nullptr, pDlg);
    CFaceToolbarDlg* pBar = C().FindChatDlgWnd(L"faces@demo.velmora")->GetFaceToolbarDlg();
    ASSERT_NE(nullptr, pBar);
    PumpWindows(200);
    // A built-in face's number, whatever its picture.
    ASSERT_TRUE(pDlg->GetInput()->InsertPic(m_strPicture.c_str(), 7, 1, true));
    PumpWindows(100);
    PointAtFirstPicture(pDlg);
    EXPECT_FALSE(Shown(pBar->GetHWND())) << "faces are neither saved nor added";
    EXPECT_TRUE(IsRectEmpty(&pDlg->GetPicToolbarRect()));

    // The face has to go first, because PointAtFirstPicture aims at the first character and the
    // new picture must take that place.
    pDlg->GetInput()->SetText(L"");
    ASSERT_TRUE(pDlg->GetInput()->InsertPic(m_strPicture.c_str(), 101, 1, true));
    PumpWindows(100);
    pDlg->SetActive(false);
    PointAtFirstPicture(pDlg);
    EXPECT_FALSE(Shown(pBar->GetHWND())) << "an inactive pane shows no toolbar";
    pDlg->SetActive(true);
    // The cursor already stands on the picture; the move message sent again is what gives the
    // active pane its chance to show the toolbar.
    PointAtFirstPicture(pDlg);
    EXPECT_TRUE(Shown(pBar->GetHWND()));
    pDlg->ClosePopups();
    EXPECT_FALSE(Shown(pBar->GetHWND())) << "closing the pop-ups takes the toolbar too";
}

// The command carries no picture with it, so the pane has to remember which one the toolbar stood
// over. The test sees this by the error for the deleted file.
TEST_F(ChatPanePopups, AToolbarCommandActsOnThePictureItStoodOverOnlyInAnActivePane)
{
    CChatDlg* pDlg = Open(L"command@demo.velmora");
    ASSERT_NE(nullptr, pDlg);
    CFaceToolbarDlg* pBar = C().FindChatDlgWnd(L"command@demo.velmora")->GetFaceToolbarDlg();
    ASSERT_NE(nullptr, pBar);
    PumpWindows(200);
    ASSERT_TRUE(pDlg->GetInput()->InsertPic(m_strPicture.c_str(), 102, 1, true));
    PumpWindows(100);
    PointAtFirstPicture(pDlg);
    ASSERT_TRUE(Shown(pBar->GetHWND()));
    // Its file is gone: adding it to the faces must say so in a tip box,
    // which shows the command reached the picture the toolbar stood over.
    ASSERT_TRUE(DeleteFileW(m_strPicture.c_str()));
    // The count below has to begin at zero, so boxes left open from before are closed first.
    CloseChatTipBoxes();
    ASSERT_EQ(0, TipBoxCount());

    pDlg->SetActive(false);
    // The event is handed to the pane directly, to show that the pane itself checks whether it is
    // active.
    pDlg->OnFaceToolBarEvent(IFaceToolBarEvent::FACE_TOOLBAR_ADD_FACE);
    PumpWindows(100);
    EXPECT_EQ(0, TipBoxCount()) << "a parked pane runs no toolbar command";
    pDlg->SetActive(true);

    LumoraCore::CControlUI* pAdd = pBar->GetPaintManagerPtr()->FindControl(L"AddFace");
    ASSERT_NE(nullptr, pAdd);
    pAdd->Activate();
    // Nothing has been pumped since the button was activated, so the toolbar must be hidden within
    // the command itself; the tip box may come later and is waited for.
    EXPECT_FALSE(Shown(pBar->GetHWND())) << "a command hides the toolbar first";
    EXPECT_TRUE(WaitForChatUi([&] { return TipBoxCount() == 1; }, 3000)) << "the missing file is told";
}

TEST_F(ChatPanePopups, TheRecentFacesCloseWhenThePointerHeadsAwayFromTheFaceButton)
{
    CChatDlg* pDlg = Open(L"hover@demo.velmora");
    ASSERT_NE(nullptr, pDlg);
    PumpWindows(200);
    LumoraCore::CPaintManagerUI* pm = pDlg->GetPaintManager();
    LumoraCore::CControlUI* pFace = pm->FindControl(L"BtnFace");
    LumoraCore::CControlUI* pSendPic = pm->FindControl(L"BtnSendPic");
    ASSERT_TRUE(pFace && pSendPic);
    // Layout 1468 has no BtnFontSet: a control of that name stands in for one.
    LumoraCore::CControlUI fontSet;
    fontSet.SetName(L"BtnFontSet");
    // The control is in no window and gets a fixed square. Its dividing line runs from (100, 100)
    // to (130, 130): the point (101, 129) lies in the lower left half and closes the panel, (129,
    // 101) lies in the upper right and keeps it.
    fontSet.SetPos(RECT{100, 100, 130, 130});
    CRecentFaceDlg* pRecent = CRecentFaceDlg::Instance();
    ASSERT_NE(nullptr, pRecent);
    // An earlier user of the shared panel may have left its window open, so one is created only if
    // there is none.
    if (!IsWindow(pRecent->GetHWND()))
        ASSERT_TRUE(pRecent->Create(pDlg->GetParentHwnd(), L"CRecentFaceDlg", WS_POPUP, WS_EX_TOOLWINDOW, 0, 0, 164,
                                    160));

    const RECT f = pFace->GetPos();
    const RECT s = pSendPic->GetPos();
    const RECT t = fontSet.GetPos();
    // Leaving the face button keeps the panel within a margin of 2 pixels around its upper part:
    // left - 2 stays, left - 3 closes. A leave at (-1, -1) carries no position and so decides
    // nothing.
    struct
    {
        LumoraCore::CControlUI* pFrom;
        const wchar_t* pszType;
        POINT pt;
        bool bCloses;
        const char* pszWhy;
    } cases[] = {
        {pFace, L"mouseleave", {-1, -1}, false, "a leave without a position"},
        {pFace, L"mouseleave", {f.left - 2, f.top - 2}, false, "within the 2 pixels around the top"},
        {pFace, L"mouseleave", {f.right + 1, (f.top + f.bottom) / 2}, false, "within the 2 pixels on the right"},
        {pFace, L"mouseleave", {f.left - 3, (f.top + f.bottom) / 2}, true, "beyond them on the left"},
        {pFace, L"mouseleave", {(f.left + f.right) / 2, f.bottom - 1}, true, "down into the narrowed bottom"},
        {pSendPic, L"mousemove", {s.right - 2, s.bottom - 1}, true, "the send-picture button's lower right half"},
        {pSendPic, L"mousemove", {s.left + 1, s.top + 1}, false, "its upper left, on the way to the panel"},
        {pSendPic, L"mousemove", {s.right, s.top}, true, "its triangle's corner counts as inside"},
        {&fontSet, L"mousemove", {t.left + 1, t.bottom - 1}, true, "the font button's lower left half"},
        {&fontSet, L"mousemove", {t.right - 1, t.top + 1}, false, "its upper right"},
    };
    for (const auto& c : cases)
    {
        // Shown anew for each case, since the closing cases before it really take the panel off
        // the screen.
        pRecent->ShowWindow(SW_SHOWNOACTIVATE);
        PumpWindows(20);
        ASSERT_TRUE(Shown(pRecent->GetHWND()));
        EXPECT_TRUE(SendPaneEvent(pDlg, c.pFrom, c.pszType, c.pt)) << c.pszWhy;
        // The close is carried out by the pump, so visibility can be read only after it. Notify
        // returns true whether or not the panel is to close.
        PumpWindows(50);
        EXPECT_EQ(c.bCloses, !Shown(pRecent->GetHWND())) << c.pszWhy;
    }

    // A hidden panel is left alone.
    ::ShowWindow(pRecent->GetHWND(), SW_HIDE);
    // This point is far outside the margin and would close a visible panel; here it must neither
    // fail nor bring the hidden one back.
    EXPECT_TRUE(SendPaneEvent(pDlg, pFace, L"mouseleave", POINT{f.left - 50, f.top}));
    PumpWindows(30);
    EXPECT_FALSE(Shown(pRecent->GetHWND()));
    CRecentFaceDlg::DestroyInstance();
    PumpWindows(30);
}
