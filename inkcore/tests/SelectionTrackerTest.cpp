// The selection tracker: its geometry, and the drag loop fed posted mouse and key messages.
#include "WbEngineTestSupport.h"

// Track runs its own message loop and returns once that loop ends, so these tests queue the mouse
// and key input first and make the call afterwards. Points and rectangles are in canvas client
// coordinates.
class SelectionTracker : public WbEngineTest
{
protected:
    void SetUp() override
    {
        WbEngineTest::SetUp();
        engine->InitEntityTracker(nullptr, nullptr, nullptr, nullptr, LoadCursorW(nullptr, (LPCWSTR)IDC_SIZEALL));
        MakeCurrentTab();
    }
    CEntityTracker& T() { return engine->Tracker(); }
    // What the drag loop asks of the selection, step by step, in place of the engine's moves.
    struct TStep
    {
        int bScale;
        float a, b;
    };
    std::vector<TStep> steps;
    // Replaces both callbacks, so a drag started after this changes the tracker's rectangle while
    // no entity moves. A step with bScale 0 carries a shift in pixels, one with 1 a pair of scale
    // factors.
    void RecordSteps()
    {
        T().m_fnMove = [this](float a, float b) { steps.push_back({0, a, b}); };
        T().m_fnScale = [this](float a, float b) { steps.push_back({1, a, b}); };
    }
    // Queues the message without handling it. For key messages the point is 0, 0 and wParam holds
    // the key.
    void Post(UINT uMsg, int x, int y, WPARAM wParam = 0)
    {
        PostMessageW(hCanvas, uMsg, wParam, MAKELPARAM(x, y));
    }
    CEntityImage* AddPicture(const char* pszId, float x, float y, float w, float h)
    {
        CEntityImage* p = new CEntityImage;
        p->SetId(pszId);
        p->m_rc = Gdiplus::RectF(x, y, w, h);
        EXPECT_EQ(1, engine->Document().InsertEntity(strTab, 0, p, 1));
        return p;
    }
};

TEST_F(SelectionTracker, EngineConfigurationAndGeometry)
{
    EXPECT_EQ(82, T().m_nStyle);
    EXPECT_EQ(0, T().m_bResizable);
    EXPECT_EQ(COLORREF(0xF2AF00), T().m_clr);
    // Before any selection the rectangle is inverted, with right less than left and bottom less
    // than top.
    RECT hidden = {-1, -2, -3, -4};
    EXPECT_TRUE(EqualRect(&hidden, &T().m_rect));
    ASSERT_EQ(4, T().m_nHandleSize) << "the system profile's default";
    EXPECT_EQ(5, T().HandleSize());

    // Bit n of the mask stands for handle n. The corners are bits 0 to 3; a middle handle needs
    // room along its side, so 40 x 16 adds the top and bottom ones (0x50) and 16 x 40 the left and
    // right ones (0xA0).
    const struct
    {
        RECT rc;
        unsigned mask;
    } kMasks[] = {{{0, 0, 16, 16}, 0x0F}, {{0, 0, 20, 20}, 0xFF}, {{0, 0, 40, 16}, 0x5F}, {{0, 0, 16, 40}, 0xAF}};
    for (const auto& c : kMasks)
    {
        T().m_rect = c.rc;
        EXPECT_EQ(c.mask, T().HandleMask()) << c.rc.right << "x" << c.rc.bottom;
    }

    SetRect(&T().m_rect, 10, 10, 110, 50);
    // The anchor is the point that stays put while a handle is dragged: for handle 0, top left, it
    // is the bottom right 110, 50, and for handle 5, the right side, the middle of the left side.
    // Inside (8) and outside (-1) both give the centre.
    const struct
    {
        int nHit;
        POINT pt;
    } kAnchors[] = {{0, {110, 50}}, {1, {10, 50}}, {2, {10, 10}}, {3, {110, 10}}, {4, {60, 50}},
                    {5, {10, 30}},  {6, {60, 10}}, {7, {110, 30}}, {8, {60, 30}}, {-1, {60, 30}}};
    for (const auto& c : kAnchors)
    {
        const POINT pt = T().Anchor(c.nHit);
        EXPECT_EQ(c.pt.x, pt.x) << c.nHit;
        EXPECT_EQ(c.pt.y, pt.y) << c.nHit;
    }

    const RECT rcTrue = T().TrueRect();
    EXPECT_EQ(10 - 6, rcTrue.left) << "handle size - 1 plus the line width";
    EXPECT_EQ(110 + 6, rcTrue.right);
    EXPECT_EQ(8, T().HitTest(60, 30));
    EXPECT_EQ(-1, T().HitTest(200, 200));
    // The outer edge lies at 110 + 6 = 116, so 117 is just past it.
    EXPECT_EQ(-1, T().QuickHitTest(117, 30));
    EXPECT_EQ(0, T().HitTest(7, 7)) << "the top-left handle sits on the frame line";
    EXPECT_EQ(2, T().HitTest(113, 53));

    SetRect(&T().m_rect, 0, 0, 100, 40);
    T().Turn();
    // The centre 50, 20 stays: 20 to either side gives 30 to 70 across, and 50 up and down gives
    // -30 to 70.
    RECT turned = {30, -30, 70, 70};
    EXPECT_TRUE(EqualRect(&turned, &T().m_rect)) << "40 x 100 about the same centre";
}

TEST_F(SelectionTracker, TheCursorIsSetOnlyWhereTheTrackerMayAct)
{
    SetRect(&T().m_rect, 100, 100, 300, 200);
    POINT pt = {96, 96};   // over the top-left handle
    // SetTrackerCursor gets a hit code and no point, so the real pointer is moved, and
    // SetCursorPos wants screen coordinates.
    ClientToScreen(hCanvas, &pt);
    SetCursorPos(pt.x, pt.y);
    EXPECT_EQ(0, engine->SetTrackerCursor(HTCLIENT)) << "not resizable: handles do nothing";
    pt = {200, 150};
    ClientToScreen(hCanvas, &pt);
    SetCursorPos(pt.x, pt.y);
    EXPECT_EQ(1, engine->SetTrackerCursor(HTCLIENT));
    // The pointer is still inside the rectangle; the hit code alone makes the call decline.
    EXPECT_EQ(0, engine->SetTrackerCursor(HTCAPTION));
}

TEST_F(SelectionTracker, EscapeRestoresTheRectangleButKeepsTheMovesMade)
{
    SetRect(&T().m_rect, 100, 100, 300, 200);
    const RECT saved = T().m_rect;
    RecordSteps();
    // Seen from the press at 200, 150 this is one step of 30, 20.
    Post(WM_MOUSEMOVE, 230, 170);
    Post(WM_KEYDOWN, 0, 0, 'A');   // discarded
    Post(WM_KEYDOWN, 0, 0, VK_ESCAPE);
    Post(WM_MOUSEMOVE, 400, 400);  // after the loop: never seen by it
    EXPECT_EQ(0, T().Track(hCanvas, 8, 200, 150));
    EXPECT_TRUE(EqualRect(&saved, &T().m_rect));
    // The restored rectangle comes without an opposite step, so what the callback has moved stays
    // moved after Escape.
    ASSERT_EQ(1u, steps.size());
    EXPECT_EQ(0, steps[0].bScale);
    EXPECT_EQ(30.0f, steps[0].a);
    EXPECT_EQ(20.0f, steps[0].b);
    EXPECT_NE(hCanvas, GetCapture());
    WbTest::PumpMessages();
}

TEST_F(SelectionTracker, AMoveKeepsTheSizeAndMovesBySteps)
{
    SetRect(&T().m_rect, 100, 100, 300, 200);
    RecordSteps();
    // Taken from point to point, the steps are 10, 5, then 40, -15, then 10, 10 for the button-up.
    // They add up to 60, 0, the whole way from 200, 150 to 260, 150.
    Post(WM_MOUSEMOVE, 210, 155);
    Post(WM_MOUSEMOVE, 250, 140);
    Post(WM_LBUTTONUP, 260, 150);
    EXPECT_EQ(1, T().Track(hCanvas, 8, 200, 150));
    RECT moved = {160, 100, 360, 200};
    EXPECT_TRUE(EqualRect(&moved, &T().m_rect));
    ASSERT_EQ(3u, steps.size());
    float dx = 0, dy = 0;
    for (const auto& s : steps)
        dx += s.a, dy += s.b;
    EXPECT_EQ(60.0f, dx);
    EXPECT_EQ(0.0f, dy);
    // The canvas procedure records a posted notice when the queue is pumped. One is expected for
    // each of the three steps.
    WbTest::PumpMessages();
    EXPECT_EQ(3, WbTest::CountCanvas(WM_WB_TRACKER_CHANGED));
}

TEST_F(SelectionTracker, TheRightEdgeStopsAtTheMinimumWidth)
{
    // The engine starts with resizing off, so a side drag needs this first.
    T().m_bResizable = 1;
    SetRect(&T().m_rect, 100, 100, 300, 200);
    RecordSteps();
    Post(WM_MOUSEMOVE, 150, 150);
    Post(WM_MOUSEMOVE, 20, 150);   // left of the left edge
    Post(WM_LBUTTONUP, 20, 150);
    // Handle 5 is the right side, gripped at x = 300. The first move puts it at 150 and leaves 50
    // of 200; the second asks for 20, and the width stops at m_sizeMin.cx instead of flipping
    // over.
    T().Track(hCanvas, 5, 300, 150);
    EXPECT_EQ(100, T().m_rect.left);
    EXPECT_EQ(100 + T().m_sizeMin.cx, T().m_rect.right);
    EXPECT_EQ(100, T().m_rect.top);
    EXPECT_EQ(200, T().m_rect.bottom) << "a side handle keeps the other axis";
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(1, steps[0].bScale);
    EXPECT_FLOAT_EQ(0.25f, steps[0].a) << "200 wide to 50";
    EXPECT_FLOAT_EQ(1.0f, steps[0].b);
}

TEST_F(SelectionTracker, TheSelectToolPicksPicturesAndDragsThem)
{
    engine->SetFunctionMode(emFuncImageSelect);
    // The two overlap from 150 to 300 across and 120 to 200 down, and the pick point 200, 150 lies
    // in there.
    AddPicture("lower", 100, 100, 200, 100);
    AddPicture("upper", 150, 120, 200, 100);
    // A point pick where both overlap takes only the upper one.
    EXPECT_EQ(1, engine->ReadyDraw(Gdiplus::PointF(200, 150)));
    EXPECT_EQ(1, engine->IsSelecting());
    engine->FinishDraw(Gdiplus::PointF(200, 150));
    ASSERT_EQ(1u, engine->Selection().size());
    EXPECT_EQ(CUIString(L"upper"), engine->Selection()[0]->GetId());
    EXPECT_EQ(1, engine->IsTrackerShown());
    RECT upper = {150, 120, 350, 220};
    EXPECT_TRUE(EqualRect(&upper, &T().m_rect));
    EXPECT_EQ(1, WbTest::CountCanvas(WM_WB_TRACKER_CHANGED));

    // A rubber band over both keeps their order.
    engine->ResetEntityTracker();
    engine->ReadyDraw(Gdiplus::PointF(50, 50));
    engine->MouseMoveDrawing(Gdiplus::PointF(400, 300));
    engine->FinishDraw(Gdiplus::PointF(400, 300));
    ASSERT_EQ(2u, engine->Selection().size());
    // The selection has the upper picture first, the reverse of the page list, where it comes
    // last.
    EXPECT_EQ(CUIString(L"upper"), engine->Selection()[0]->GetId());
    EXPECT_EQ(std::vector<CUIString>({L"lower", L"upper"}), PageIds());
    RECT both = {100, 100, 350, 220};
    EXPECT_TRUE(EqualRect(&both, &T().m_rect));

    // Down on the tracker runs the drag loop.
    Post(WM_MOUSEMOVE, 215, 160);
    // Queued ahead of the press, because ReadyDraw returns after the loop has ended. From 200, 150
    // the drag covers 15, 10.
    Post(WM_LBUTTONUP, 215, 160);
    engine->ReadyDraw(Gdiplus::PointF(200, 150));
    EXPECT_EQ(0, engine->IsDrawing());
    RECT moved = {115, 110, 365, 230};
    EXPECT_TRUE(EqualRect(&moved, &T().m_rect));
    EXPECT_EQ(0, engine->FinishDraw(Gdiplus::PointF(215, 160))) << "the loop ended the operation";
    // The drag moved both pictures and told the conference.
    EXPECT_FLOAT_EQ(15.0f, engine->Selection()[0]->m_matrix.dx);
    EXPECT_FLOAT_EQ(10.0f, engine->Selection()[1]->m_matrix.dy);
    ASSERT_GE(module.Count("OperPitchPicDragCmd"), 1);
    EXPECT_EQ(2u, module.Last("OperPitchPicDragCmd")->Record<TWbPictureRecord>().dwCount);

    // A drag cancelled with Escape leaves the cursor free as well.
    Post(WM_MOUSEMOVE, 230, 170);
    Post(WM_KEYDOWN, 0, 0, VK_ESCAPE);
    // The press at 215, 160 is inside the moved rectangle, so it starts another drag, and Escape
    // brings back the rectangle from before that press.
    engine->ReadyDraw(Gdiplus::PointF(215, 160));
    EXPECT_TRUE(EqualRect(&moved, &T().m_rect));
    RECT rcClip = {}, rcCanvas = {};
    GetClipCursor(&rcClip);
    GetWindowRect(hCanvas, &rcCanvas);
    EXPECT_FALSE(EqualRect(&rcClip, &rcCanvas)) << "the cursor is no longer confined to the canvas";

    // Nothing under a rubber band hides the tracker.
    engine->ReadyDraw(Gdiplus::PointF(500, 400));
    engine->FinishDraw(Gdiplus::PointF(520, 420));
    EXPECT_EQ(0, engine->IsTrackerShown());
    EXPECT_TRUE(engine->Selection().empty());
}
