// inkcore.dll's exports as the window library calls them: fixed answers
// without an engine, the engine's life cycle, and host mode.
#include <gtest/gtest.h>

#include "InkCore.h"

TEST(EngineExports, EveryQueryWithoutAnEngineAnswersItsFixedValue)
{
    // An engine left over from an earlier test would give its own answers, so it is removed first;
    // the call must also do no harm when there is none.
    QuitWbSdk();
    const CUIString t(L"tab");
    int nOpenResult = 0;
    CUIString strId;
    EXPECT_EQ(0, NewPage(L"n", strId, emDcsWbModeNormal, 1, 0, 0, 0, CUIString(), 0, 0, 0));
    // The fixed answers other than 0 are checked one by one: a zoom of 100, and 1 for every
    // question whether something is empty or closed.
    EXPECT_EQ(100u, GetTabPageZoomValue(t));
    EXPECT_EQ(1, IsUndoSetEmpty(t, 0));
    EXPECT_EQ(1, IsRedoSetEmpty(t, 0));
    EXPECT_EQ(1, IsTabPageInfoEmpty(t));
    EXPECT_EQ(1, IsWbAllTabClosed());
    EXPECT_EQ(0, IsLock());
    EXPECT_TRUE(GetTabPageName(t).IsEmpty());
    EXPECT_TRUE(GetCurTabId().IsEmpty());
    EXPECT_TRUE(GetSynFinshTabId().IsEmpty());
    EXPECT_TRUE(GetWbImageSavePath().IsEmpty());
    EXPECT_TRUE(GetWbConfName().IsEmpty());
    // The calls run in the order written while the array is being filled, and the number in a
    // failure message is the position in this list, counted from 0. A new export belongs here only
    // if its answer without an engine is 0.
    const int kZero[] = {GetAnonymousIndexForNewPage(), RemoveSelectPage(t, 1), ClearPage(t, 0, 1), Undo(t, 0, 1),
                         Redo(t, 0, 1), SetTabPageName(t, L"x"), GetCurSubPageId(t), GetSubPageCount(t),
                         IsTagPageHasImage(t, 0), static_cast<int>(GetTabImageCount(t, 0)), IsNeedSaveTabPage(t),
                         IsWbSynFinished(), SetFunctionMode(emFuncErase), static_cast<int>(GetFunMode()),
                         SetEntityType(emDcsWbLine), static_cast<int>(GetEntityType()), SetEarseMode(emEarseFree),
                         static_cast<int>(GetEraseMode()), ReadyDraw(Gdiplus::PointF(1, 1)),
                         MouseMoveDrawing(Gdiplus::PointF(2, 2)), FinishDraw(Gdiplus::PointF(3, 3)), IsDoErasing(),
                         OnDraw(nullptr, emDrawAll), DoZoomChange(150), SetTrackerCursor(HTCLIENT),
                         IsNeedShowToolbar(), OpenDocFile(L"C:\\a.png", nOpenResult, t, 0),
                         SaveToImage(t, 0, L"C:\\a.png"), SaveTabToImage(t, L"C:\\a.png"),
                         SaveAllTabToImage(L"C:\\"), IsSaving(), IsNeedAutoSave(), IsEnableReqOper(), SynDcsConf(),
                         SetWhiteBoardWnd(nullptr), SetCanvasWnd(nullptr), ResetCanvas(nullptr, 10, 10),
                         ResetWbSdk(), static_cast<int>(GetCanvasWidth()), static_cast<int>(GetCanvasHeight())};
    for (size_t i = 0; i < sizeof(kZero) / sizeof(kZero[0]); ++i)
        EXPECT_EQ(0, kZero[i]) << "query " << i;
    // Both outputs start with values that must not survive, which shows that the call clears them
    // even without an engine.
    int bMore = 7;
    CUIString strTab = L"stale";
    EXPECT_EQ(0, IsWbNeedSave(bMore, strTab));
    EXPECT_EQ(0, bMore);
    EXPECT_TRUE(strTab.IsEmpty());
    const EarseData e = GetEraseData();
    EXPECT_EQ(20, e.nWidth);
    EXPECT_EQ(20, e.nHeight);
    const Gdiplus::Rect rc = GetTrackerRect();
    EXPECT_EQ(0, rc.Width);
    // The matrix scales by 2 and shifts by 5, so a width of 0 shows that no canvas size was there
    // to be transformed.
    Gdiplus::Matrix m(2, 0, 0, 2, 5, 5);
    const Gdiplus::RectF rcCanvas = GetCanvasRect(&m);
    EXPECT_EQ(0.0f, rcCanvas.Width);
    // Unlike IsWbNeedSave, this call must leave the caller's variable alone, so a default stored
    // in it beforehand stays valid.
    unsigned n = 42;
    GetIntParam(emArgColor, n);
    EXPECT_EQ(42u, n) << "unchanged without an engine";
    EXPECT_EQ(nullptr, GetCanvasWnd());
    // Without the middleware's module the conference exports answer 0 or null.
    EXPECT_EQ(0, IsInDcsConf());
    EXPECT_EQ(nullptr, GetDcsConfId());
    EXPECT_EQ(0, RemoveAllWb());
    std::vector<tagTDCSUserInfo_Api> req;
    EXPECT_EQ(0, GetDcsOperReqList(req));
    std::vector<tagTDCSConfUserInfo_Api> users;
    EXPECT_EQ(0, GetDcsConfUserList(users));
    // Nothing here must crash either.
    DragImage(1, 1);
    // These return nothing, so getting past them is the whole check.
    ScaleImage(2, 2);
    RotateImage(45);
    DeleteImage();
    ResetEntityTracker();
    ShowThumbnail();
    GoToPage(t, 1, 0);
}

TEST(EngineExports, InitReplacesTheEngineAndResetRestoresItsFlags)
{
    ASSERT_EQ(1, InitWbSdk(0));
    CUIString strId;
    ASSERT_EQ(1, NewPage(L"First", strId, emDcsWbModeNormal, 2, 0, 0, 1, CUIString(), 0, 0, 0));
    EXPECT_EQ(0, IsWbAllTabClosed());
    EXPECT_EQ(2, GetSubPageCount(strId));
    // A second start without a quit between them is allowed, and it drops the tab that the first
    // engine held.
    ASSERT_EQ(1, InitWbSdk(0));
    EXPECT_EQ(1, IsWbAllTabClosed()) << "the second engine starts with no tabs";

    ASSERT_EQ(1, NewPage(L"Second", strId, emDcsWbModeNormal, 1, 0, 0, 1, CUIString(), 0, 0, 0));
    // The two flags, the eraser mode and the function mode are moved off their defaults here, and
    // a tab is open, so each check after ResetWbSdk would fail if the reset skipped its part.
    SetNeedAutoSave(0);
    EnableReqOper(0);
    SetEarseMode(emEarseFree);
    SetFunctionMode(emFuncErase);
    EXPECT_EQ(0, IsNeedAutoSave());
    EXPECT_EQ(1, ResetWbSdk());
    EXPECT_EQ(1, IsWbSynFinished());
    EXPECT_EQ(1, IsNeedAutoSave());
    EXPECT_EQ(1, IsEnableReqOper());
    EXPECT_EQ(emEarseRect, GetEraseMode());
    EXPECT_EQ(emFuncDraw, GetFunMode());
    EXPECT_EQ(1, IsWbAllTabClosed());

    // The tip list is the engine's own copy.
    std::list<tagTImageStateTipText> tips(1);
    tips.front().nState = 3;
    SetImageStateTipTxtList(tips);
    // Emptying the caller's list and then quitting shows that neither the engine nor its end
    // depends on the caller's nodes.
    tips.clear();
    QuitWbSdk();
    // With the engine gone this is the fixed answer again, not a count of tabs.
    EXPECT_EQ(1, IsWbAllTabClosed());
    DestroyMsgDispatchWnd();
}

TEST(EngineExports, HostModeIsHandedToTheMiddleware)
{
    // The mode is set while no engine exists, so this test relies on the one before it having quit
    // its own.
    SetWbSdkVeradeType(1);
    EXPECT_EQ(0, ResetWbSdk()) << "without an engine the middleware's log is flushed instead";
    // Put back because the mode does not belong to an engine and would otherwise carry over into
    // later tests.
    SetWbSdkVeradeType(0);
    // A null window is accepted and still answers 1.
    EXPECT_EQ(1, SetSdkMsgCbWnd(nullptr));
    EXPECT_EQ(1, SetWbMsgCbWndToVerade());
    DestroyMsgDispatchWnd();
}
