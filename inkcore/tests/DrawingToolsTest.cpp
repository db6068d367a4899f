// Pointer sequences per tool against the commands the module receives
// (header and record bytes); the document changes only through the echo.
#include "WbEngineTestSupport.h"

// Every test starts in draw mode on a current tab, with the same colour and width. What the engine
// sends is collected in module.calls, while ArriveStroke, or a call whose last argument is 0,
// plays the conference's side and changes the page.
class DrawingTools : public WbEngineTest
{
protected:
    void SetUp() override
    {
        WbEngineTest::SetUp();
        MakeCurrentTab();
        engine->SetFunctionMode(emFuncDraw);
        // A COLORREF keeps red in its low byte, so 0x0000FF is red; the pencil test meets it again
        // as opaque ARGB 0xFFFF0000.
        engine->SetIntParam(emArgColor, 0x0000FF);
        engine->SetIntParam(emArgWidth, 6);
    }
    // Plays one whole gesture. {A, B, C} becomes ReadyDraw(A), moves to B and C, then
    // FinishDraw(C), so the last point arrives twice, as a move and as the release. The list must
    // hold at least one point, because its first and last are read without a check.
    void Drag(std::initializer_list<Gdiplus::PointF> pts)
    {
        auto it = pts.begin();
        engine->ReadyDraw(*it);
        for (++it; it != pts.end(); ++it)
            engine->MouseMoveDrawing(*it);
        engine->FinishDraw(*(pts.end() - 1));
    }
    void ExpectHeader(const TWbModuleCall& c, uint32_t dwPage = 0)
    {
        // A wrong size leaves this helper at once, so the reads below stay inside the header
        // bytes; the calling test itself goes on.
        ASSERT_EQ(136u, c.head.size());
        EXPECT_STREQ("7770001", c.Header().achConfE164);
        EXPECT_EQ(WbTest::Utf8(strTab), c.Header().achTabId);
        EXPECT_EQ(dwPage, c.Header().dwPageId);
        // The OR is zero only if both bytes are.
        EXPECT_EQ(0, c.head[130] | c.head[131]);
    }
};

// Press and release come without a move between them, so the second point has to be made up: (100,
// 120) gives (101, 121), one further on each axis.
TEST_F(DrawingTools, AClickSendsATwoPointDotAndKeepsNothing)
{
    engine->SetEntityType(emDcsWbPencil);
    EXPECT_EQ(1, engine->ReadyDraw(Gdiplus::PointF(100, 120)));
    EXPECT_EQ(1, engine->FinishDraw(Gdiplus::PointF(100, 120)));
    // An ASSERT, since calls[0] below may only be read if the command really came.
    ASSERT_EQ(std::vector<std::string>({"OperPencilOperInfoCmd"}), module.Ops());
    const TWbModuleCall& c = module.calls[0];
    ExpectHeader(c);
    const TWbPenBody& b = c.Record<TWbPenBody>();
    EXPECT_EQ(WbTest::Utf8(strTab), b.tPage.achTabId);
    EXPECT_EQ(0u, b.tPage.dwPageId);
    EXPECT_EQ(36u, strlen(b.achEntityId));
    ASSERT_EQ(2u, b.dwPointNum);
    EXPECT_EQ(100, b.atPoints[0].x);
    EXPECT_EQ(120, b.atPoints[0].y);
    EXPECT_EQ(101, b.atPoints[1].x);
    EXPECT_EQ(121, b.atPoints[1].y);
    EXPECT_EQ(6u, b.dwWidth);
    EXPECT_EQ(0xFFFF0000u, b.dwColor);
    // Index 2 is the first slot past dwPointNum, so it shows how the rest of the fixed array is
    // filled.
    EXPECT_EQ(0, b.atPoints[2].x | b.atPoints[2].y) << "unused points are zero";
    EXPECT_TRUE(PageIds().empty()) << "the stroke enters with the conference's echo";
    // After the release the engine holds no unfinished entity either; until the echo comes the
    // stroke exists in the sent record alone.
    EXPECT_EQ(nullptr, engine->PendingEntity());
}

TEST_F(DrawingTools, ShapesSendTheirRecordAndALineBackToItsStartSendsNothing)
{
    const struct
    {
        EmDcsWbEntityType_Api eType;
        const char* pszOp;
    } kShapes[] = {{emDcsWbLine, "OperLineOperInfoCmd"},
                   {emDcsWbCircle, "OperCircleOperInfoCmd"},
                   {emDcsWbRectangle, "OperRectangleOperInfoCmd"},
                   {emDcsWbColorPen, "OperColorPenOperInfoCmd"}};
    for (const auto& s : kShapes)
    {
        // Emptied on each pass, so that calls[0] below belongs to the shape under test.
        module.calls.clear();
        engine->SetEntityType(s.eType);
        // The fractions tell rounding up from rounding to the nearest: 200.4 must arrive as 201,
        // where the nearest whole number would be 200.
        Drag({{50, 60}, {120, 90}, {200.4f, 150.5f}});
        ASSERT_EQ(1u, module.calls.size()) << s.pszOp;
        EXPECT_EQ(s.pszOp, module.calls[0].strOp);
        ExpectHeader(module.calls[0]);
        // The colour pen sends a point list, not two corners, so the shape record does not fit its
        // bytes.
        if (s.eType != emDcsWbColorPen)
        {
            const TWbShapeBody& b = module.calls[0].Record<TWbShapeBody>();
            EXPECT_EQ(50, b.x1);
            EXPECT_EQ(60, b.y1);
            EXPECT_EQ(201, b.x2);
            EXPECT_EQ(151, b.y2);
        }
    }
    module.calls.clear();
    engine->SetEntityType(emDcsWbLine);
    // Only the two ends count for a line: the detour over (120, 90) does not make it worth sending
    // once the pointer is back at (50, 60).
    Drag({{50, 60}, {120, 90}, {50, 60}});
    EXPECT_TRUE(module.calls.empty());
    // With no entity type chosen the same kind of drag has nothing to draw, even in draw mode.
    engine->SetEntityType(emDcsWbEntityNone);
    Drag({{50, 60}, {120, 90}});
    EXPECT_TRUE(module.calls.empty());
}

TEST_F(DrawingTools, AFullStrokeEndsOnceWithPointerUpAndTheCurveLimit)
{
    engine->SetEntityType(emDcsWbPencil);
    // Beyond the visible area, so that the 3000 moves skip the painting.
    engine->ReadyDraw(Gdiplus::PointF(-5000, 10));
    int nAccepted = 0;
    // The x value runs from -5000 to -5599 and y then steps by one, so no point equals the one
    // before it: i = 599 gives (-5599, 10), i = 600 gives (-5000, 11). The loop asks for 100 moves
    // more than the stroke accepts, and the sum of the return values counts the accepted ones.
    for (int i = 1; i <= 3100; ++i)
        nAccepted += engine->MouseMoveDrawing(Gdiplus::PointF(float(-5000 - i % 600), float(10 + i / 600)));
    EXPECT_EQ(0, engine->FinishDraw(Gdiplus::PointF(0, 0))) << "the stroke had ended already";
    EXPECT_EQ(3000, nAccepted) << "moves after the end are refused";
    // The engine ends the stroke by itself at the limit, and the late FinishDraw must not repeat
    // the pointer-up, the limit message or the command.
    EXPECT_EQ(1, WbTest::CountCanvas(WM_LBUTTONUP));
    EXPECT_EQ(1, WbTest::CountBoard(WM_WB_CURVE_LIMIT));
    ASSERT_EQ(1, module.Count("OperPencilOperInfoCmd"));
    EXPECT_EQ(3000u, module.calls[0].Record<TWbPenBody>().dwPointNum);
}

TEST_F(DrawingTools, RectangleErasesSendOnlyWhatTheyWouldHit)
{
    engine->SetFunctionMode(emFuncErase);
    engine->SetEarseMode(emEarseRect);
    Drag({{100, 100}, {150, 150}, {200, 200}});
    EXPECT_TRUE(module.calls.empty()) << "nothing to erase";
    EXPECT_EQ(0, engine->IsDoErasing());

    // The stroke runs along y = 300 from x = 100 to 500, so the rectangle dragged below, x 200 to
    // 250 and y 250 to 350, crosses its middle.
    ArriveStroke("s", {{100, 300}, {500, 300}});
    ClearRecords();
    // Dragged from the bottom right to the top left, so the corners must be put in order before
    // sending. The edges are cut to whole numbers, unlike stroke points, which are rounded up:
    // 250.7 becomes 250 and 200.9 becomes 200.
    Drag({{250.7f, 350.2f}, {240, 320}, {200.9f, 250.5f}});
    ASSERT_EQ(std::vector<std::string>({"OperEraseOperInfoCmd"}), module.Ops());
    ExpectHeader(module.calls[0]);
    const TWbRectEraseBody& e = module.calls[0].Record<TWbRectEraseBody>();
    EXPECT_EQ(WbTest::Utf8(strTab), e.tPage.achTabId);
    EXPECT_EQ(200, e.nLeft);
    EXPECT_EQ(250, e.nTop);
    EXPECT_EQ(250, e.nRight);
    EXPECT_EQ(350, e.nBottom);
    EXPECT_EQ(0u, e.dwZero);
    const CEntity* p = engine->Document().FindEntity(strTab, 0, L"s");
    EXPECT_EQ(0, p->GetRingIndex()) << "only tested, not applied";
    // The one undo step is the arrival of the stroke; the erase that was only asked for adds none.
    EXPECT_EQ(1u, engine->Document().GetSubPage(strTab, 0)->lstUndo.size());
}

// Both calls leave EraseRect early, the first for an area without width, the second for a tab that
// has no entities. The traces tell the two exits apart, and neither may leave m_csErase held.
TEST_F(DrawingTools, AZeroWidthEraseAnswers0AndReleasesTheLock)
{
    ArriveStroke("s", {{100, 300}, {500, 300}});
    EXPECT_EQ(0, engine->EraseRect(1, strTab, 0, Gdiplus::RectF(300, 280, 0, 40)));
    EXPECT_TRUE(WbTest::HasTrace(L"[CElectronicPenCore::EraseRect]：擦除区域为空"));
    EXPECT_EQ(0, engine->EraseRect(1, L"nowhere", 0, Gdiplus::RectF(300, 280, 10, 40)));
    EXPECT_TRUE(WbTest::HasTrace(L"[CElectronicPenCore::EraseRect]：图元列为空"));
    struct TArg
    {
        CElectronicPenCore* p;
        // Manual-reset and unsignalled at first, so the signal stays set however late the wait
        // below begins.
        HANDLE hDone;
    } arg = {engine.get(), CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    // The lock is tried from a second thread because a lock that its owner may enter again, as a
    // Windows critical section is, would let this thread in even if it had been left held.
    HANDLE hThread = CreateThread(
        nullptr, 0,
        [](LPVOID pv) WINAPI -> DWORD {
            TArg* a = static_cast<TArg*>(pv);
            a->p->m_csErase.Lock();
            a->p->m_csErase.Unlock();
            SetEvent(a->hDone);
            return 0;
        },
        &arg, 0, nullptr);
    // The wait has a limit, so a lock that is still held shows as a failed check instead of a test
    // that never ends.
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(arg.hDone, 60000)) << "another thread takes the erase lock";
    // The worker reads arg from this stack, so it is given time to return before the handles are
    // closed and arg goes away.
    WaitForSingleObject(hThread, 60000);
    CloseHandle(hThread);
    CloseHandle(arg.hDone);
}

TEST_F(DrawingTools, ClearAndUndoAskingTheConferenceLeaveTheDocumentAsItWas)
{
    ArriveStroke("a", {{100, 100}, {200, 100}});
    ArriveStroke("b", {{100, 200}, {200, 200}});
    ClearRecords();
    const SubPage* pPage = engine->Document().GetSubPage(strTab, 0);
    // The last argument 1 asks the conference and only sends; 0, used further down, applies the
    // change as the echo does.
    EXPECT_EQ(1, engine->ClearPage(strTab, 0, 1));
    EXPECT_EQ(std::vector<CUIString>({L"a", L"b"}), PageIds());
    // The two steps are the arrivals of a and b; a request must not add a step for the clear.
    EXPECT_EQ(2u, pPage->lstUndo.size());
    ASSERT_EQ(std::vector<std::string>({"OperClearScreenCmd"}), module.Ops());
    ExpectHeader(module.calls[0]);

    module.calls.clear();
    EXPECT_EQ(1, engine->Undo(strTab, 0, 1));
    EXPECT_EQ(std::vector<CUIString>({L"a", L"b"}), PageIds());
    EXPECT_EQ(2u, pPage->lstUndo.size());
    EXPECT_TRUE(pPage->lstRedo.empty());
    ASSERT_EQ(std::vector<std::string>({"OperUndoCmd"}), module.Ops());
    ExpectHeader(module.calls[0]);
    // The undo record is nothing but the page reference, so its size is that of TWbPageRef.
    ASSERT_EQ(72u, module.calls[0].record.size());
    EXPECT_EQ(WbTest::Utf8(strTab), module.calls[0].Record<TWbPageRef>().achTabId);

    // The echo applies them.
    EXPECT_EQ(1, engine->ClearPage(strTab, 0, 0));
    EXPECT_TRUE(PageIds().empty());
    // A single undo brings back both strokes, because the clear counts as one step.
    EXPECT_EQ(1, engine->Undo(strTab, 0, 0));
    EXPECT_EQ(std::vector<CUIString>({L"a", L"b"}), PageIds());
    module.calls.clear();
    EXPECT_EQ(1, engine->Redo(strTab, 0, 1));
    EXPECT_EQ(std::vector<CUIString>({L"a", L"b"}), PageIds());
    EXPECT_EQ(std::vector<std::string>({"OperRedoCmd"}), module.Ops());
}

TEST_F(DrawingTools, OutsideADataConferenceNothingIsSentOrKept)
{
    ArriveStroke("a", {{100, 100}, {300, 100}});
    ClearRecords();
    // From here on the module reports no data conference, and each tool has to notice that before
    // it sends.
    module.bInDcsConf = 0;
    engine->SetEntityType(emDcsWbPencil);
    Drag({{10, 10}, {50, 50}, {90, 90}});
    engine->SetFunctionMode(emFuncErase);
    // This drag covers y 90 to 120 and so crosses stroke a at y = 100; the erase is dropped for
    // want of a conference, not for want of a hit.
    Drag({{90, 90}, {300, 120}});
    engine->ClearPage(strTab, 0, 1);
    engine->Undo(strTab, 0, 1);
    EXPECT_TRUE(module.calls.empty());
    EXPECT_EQ(std::vector<CUIString>({L"a"}), PageIds());
    EXPECT_EQ(0, engine->Document().FindEntity(strTab, 0, L"a")->GetRingIndex());
}

TEST_F(DrawingTools, AFreeEraserDragOf4000PointsIsSentInTwoRecords)
{
    // Every move repaints the shape layer: a small canvas keeps the 4000 short.
    engine->ResetCanvas(nullptr, 200, 100);
    ArriveStroke("a", {{0, 50}, {199, 50}});
    ClearRecords();
    engine->SetFunctionMode(emFuncErase);
    engine->SetEarseMode(emEarseFree);
    engine->ReadyDraw(Gdiplus::PointF(0, 50));
    // The press and the 3999 moves give 4000 points. Split at 3001, with the joining point sent in
    // both records, that makes 3001 + 1000 - 1 = 4000, so the release adds none. Each move differs
    // from the one before it, as i % 200 changes every time.
    for (int i = 1; i < 4000; ++i)
        engine->MouseMoveDrawing(Gdiplus::PointF(float(i % 200) + 0.5f, 50));
    EXPECT_EQ(1, engine->IsDoErasing());
    engine->FinishDraw(Gdiplus::PointF(0, 50));
    EXPECT_EQ(0, engine->IsDoErasing());
    ASSERT_EQ(std::vector<std::string>({"OperReginEraseCmd", "OperReginEraseCmd"}), module.Ops());
    const TWbRegionEraseBody& first = module.calls[0].Record<TWbRegionEraseBody>();
    const TWbRegionEraseBody& second = module.calls[1].Record<TWbRegionEraseBody>();
    ExpectHeader(module.calls[0]);
    EXPECT_EQ(20u, first.dwEraserWidth);
    EXPECT_EQ(20u, first.dwEraserHeight);
    EXPECT_EQ(3001u, first.dwPointNum);
    EXPECT_EQ(1000u, second.dwPointNum) << "the second starts where the first ended";
    EXPECT_EQ(first.atPoints[3000].x, second.atPoints[0].x);
    EXPECT_EQ(2, first.atPoints[1].x) << "rounded up";
    EXPECT_EQ(50, first.atPoints[1].y);
    // The eraser went right along the stroke, yet the document's entity is untouched until the
    // echo.
    EXPECT_EQ(0, engine->Document().FindEntity(strTab, 0, L"a")->GetRingIndex());
}

TEST_F(DrawingTools, PanMovesTheViewAndSendsIt)
{
    engine->SetFunctionMode(emFuncPan);
    engine->ReadyDraw(Gdiplus::PointF(100, 100));
    engine->MouseMoveDrawing(Gdiplus::PointF(130, 90));
    EXPECT_EQ(1, engine->FinishDraw(Gdiplus::PointF(130, 90)));
    const CWbMatrix m = engine->GetTransformMatrix(strTab);
    // The shift is the pointer's way from the press: 130 - 100 = 30 and 90 - 100 = -10.
    EXPECT_EQ(30.0f, m.dx);
    EXPECT_EQ(-10.0f, m.dy);
    ASSERT_EQ(1, module.Count("OperFullScreenCmd"));
    const TWbViewBody& v = module.Last("OperFullScreenCmd")->Record<TWbViewBody>();
    // The matrix travels as text with six decimals, three fields to a row, so the shifts stand at
    // indexes 2 and 5 and the closing 1 at index 8.
    EXPECT_STREQ("1.000000", v.aachMatrix[0]);
    EXPECT_STREQ("30.000000", v.aachMatrix[2]);
    EXPECT_STREQ("-10.000000", v.aachMatrix[5]);
    EXPECT_STREQ("1.000000", v.aachMatrix[8]);
    EXPECT_EQ(0, v.abyZero[0] | v.abyZero[34]);

    // A stroke now lands in page coordinates.
    engine->SetFunctionMode(emFuncDraw);
    engine->SetEntityType(emDcsWbLine);
    // The pan is taken off again: x 130 - 30 = 100 and 230 - 30 = 200, y 90 - (-10) = 100.
    Drag({{130, 90}, {230, 90}});
    const TWbShapeBody& b = module.Last("OperLineOperInfoCmd")->Record<TWbShapeBody>();
    EXPECT_EQ(100, b.x1);
    EXPECT_EQ(100, b.y1);
    EXPECT_EQ(200, b.x2);
}

TEST_F(DrawingTools, WithoutACurrentTabThePointerDoesNothing)
{
    // An empty tab id leaves the engine without a current tab. The press is then refused, so the
    // move and the release have no gesture to carry on.
    engine->GoToPage(CUIString(), 0, 1);
    engine->SetEntityType(emDcsWbPencil);
    EXPECT_EQ(0, engine->ReadyDraw(Gdiplus::PointF(10, 10)));
    EXPECT_EQ(0, engine->IsDrawing());
    EXPECT_EQ(0, engine->MouseMoveDrawing(Gdiplus::PointF(20, 20)));
    EXPECT_EQ(0, engine->FinishDraw(Gdiplus::PointF(20, 20)));
    EXPECT_TRUE(module.calls.empty());
}
